#include "ui/GraphC.h"

#include "plotdev/GPlot.h"
#include "ui/ApplicationC.h"
#include "ui/UiHandles.h"
#include "ui/ViewWidgetC.h"
#include "zsl/Autil.h"

#include <QTimer>
#include <algorithm>
#include <cmath>

namespace {

GraphRectT Normalised(GraphRectT r) {
    if (r.x1 > r.x2) std::swap(r.x1, r.x2);
    if (r.y1 > r.y2) std::swap(r.y1, r.y2);
    return r;
}

} // namespace

GraphC::GraphC(ViewWidgetC* widget) : id_(ui::Graphs().Add(this)), widget_(widget) {}

GraphC::~GraphC() {
    Retire();
    for (HandlerT& h : handlers_)
        aval_free_value(h.user);
}

void GraphC::Retire() {
    ui::Graphs().Remove(id_);
}

GPlot* GraphC::device() const {
    return widget_ ? widget_->device() : nullptr;
}

QSize GraphC::PixelSize() const {
    return widget_ ? widget_->size() : QSize();
}

void GraphC::SetWorld(GraphRectT r) {
    world_ = Normalised(r);
    RectsChanged();
}

void GraphC::JustifyWorld(GraphRectT r) {
    r = Normalised(r);
    if (!view_.IsEmpty()) {
        r.x1 = std::min(r.x1, view_.x1);
        r.y1 = std::min(r.y1, view_.y1);
        r.x2 = std::max(r.x2, view_.x2);
        r.y2 = std::max(r.y2, view_.y2);
    }
    SetWorld(r);
}

bool GraphC::SetView(GraphRectT r) {
    r = Normalised(r);
    if (r.IsEmpty()) return false;
    // The program sets the view it read back from the device after each redraw; that must not ask for
    // another redraw.
    if (r == view_) return true;
    view_ = r;
    if (GPlot* dev = device()) gplot_set_world(dev, r.x1, r.y1, r.x2, r.y2);
    RectsChanged();
    ScheduleExpose();
    return true;
}

double GraphC::UnitsPerPixel() const {
    const QSize s = PixelSize();
    return s.width() > 0 && !view_.IsEmpty() ? double(view_.x2 - view_.x1) / s.width() : 1.0;
}

bool GraphC::Scroll(bool vertical, int step) {
    if (view_.IsEmpty() || step == 0) return false;
    GraphRectT v = view_;
    if (vertical) {
        const int32_t h = v.y2 - v.y1;
        int32_t d = -step * std::max(1, h / 10);
        d = std::clamp(d, std::min(0, world_.y1 - v.y1), std::max(0, world_.y2 - v.y2));
        v.y1 += d;
        v.y2 += d;
    } else {
        const int32_t w = v.x2 - v.x1;
        int32_t d = step * std::max(1, w / 10);
        d = std::clamp(d, std::min(0, world_.x1 - v.x1), std::max(0, world_.x2 - v.x2));
        v.x1 += d;
        v.x2 += d;
    }
    if (v == view_) return false;
    SetView(v);
    // The scroll redraws the area, so a drag under way must draw its rubber band again.
    if (leftHeld) DeliverMouse(0, lastPixel, ResetE);
    return true;
}

void GraphC::ScrollTo(int hPixels, int vPixels) {
    if (view_.IsEmpty()) return;
    const double upp = UnitsPerPixel();
    GraphRectT v = view_;
    const int32_t w = v.x2 - v.x1, h = v.y2 - v.y1;
    v.x1 = world_.x1 + int32_t(std::lround(hPixels * upp));
    v.x2 = v.x1 + w;
    v.y2 = world_.y2 - int32_t(std::lround(vPixels * upp));
    v.y1 = v.y2 - h;
    if (!(v == view_)) SetView(v);
}

QPointF GraphC::ToUser(QPointF pixel) const {
    const QSize s = PixelSize();
    if (view_.IsEmpty() || s.isEmpty()) return pixel / uu2db_;
    const double x = view_.x1 + pixel.x() * (view_.x2 - view_.x1) / double(s.width());
    const double y = view_.y2 - pixel.y() * (view_.y2 - view_.y1) / double(s.height());
    return QPointF(x, y) / uu2db_;
}

QPointF GraphC::ToPixel(double xUser, double yUser) const {
    const QSize s = PixelSize();
    if (view_.IsEmpty() || s.isEmpty()) return QPointF(xUser, yUser) * uu2db_;
    const double x = (xUser * uu2db_ - view_.x1) * s.width() / double(view_.x2 - view_.x1);
    const double y = (view_.y2 - yUser * uu2db_) * s.height() / double(view_.y2 - view_.y1);
    return QPointF(x, y);
}

void GraphC::AddHandler(int code, const std::string& name, const std::string& callback, const AvalT* user) {
    handlers_.push_back({code, name, callback, user ? aval_dup_value(user) : aval_create_null()});
}

bool GraphC::RemoveHandler(const std::string& name) {
    auto it =
        std::find_if(handlers_.begin(), handlers_.end(), [&](const HandlerT& h) { return h.name == name; });
    if (it == handlers_.end()) return false;
    aval_free_value(it->user);
    handlers_.erase(it);
    return true;
}

bool GraphC::HasHandler(int code) const {
    return std::any_of(handlers_.begin(), handlers_.end(), [&](const HandlerT& h) { return h.code == code; });
}

void GraphC::Deliver(int code, std::initializer_list<const AvalT*> args) {
    // Copies, since a handler may add or remove handlers while it runs.
    std::vector<std::pair<std::string, AvalT*>> calls;
    for (const HandlerT& h : handlers_)
        if (h.code == code) calls.emplace_back(h.callback, aval_dup_value(h.user));
    AvalT* graph = ui::MakeGraphValue(this);
    for (auto& [callback, user] : calls) {
        std::vector<const AvalT*> values{user, graph};
        values.insert(values.end(), args.begin(), args.end());
        autil_callv(ui_callback_vocabulary(), callback.c_str(), nullptr, int(values.size()), values.data());
        aval_free_value(user);
    }
    aval_free_value(graph);
    // Handlers draw into the device's image; the widget shows it at its next paint.
    if (widget_ && !calls.empty()) widget_->update();
}

void GraphC::DeliverMouse(int modifiers, QPointF pixel, int code) {
    lastPixel = pixel;
    QPointF p = ToUser(pixel);
    if (!snapFunction_.empty()) p = Snapped(p);
    AvalT* m = aval_copy_integer(modifiers);
    AvalT* x = aval_copy_real(p.x());
    AvalT* y = aval_copy_real(p.y());
    AvalT* c = aval_copy_integer(code);
    Deliver(GraphMouseE, {m, x, y, c});
    aval_free_value(m);
    aval_free_value(x);
    aval_free_value(y);
    aval_free_value(c);
}

QPointF GraphC::Snapped(QPointF p) const {
    AvalT* args[] = {aval_copy_real(p.x()), aval_copy_real(p.y())};
    AvalT* answer = nullptr;
    autil_callv(ui_callback_vocabulary(), snapFunction_.c_str(), &answer, 2, args);
    aval_free_values(2, args);
    // Anything but a list of two numbers leaves the point where it was.
    double xy[2] = {p.x(), p.y()};
    bool ok = answer && aval_type(answer) == AvalList && aval_list_length(answer) == 2;
    for (int i = 0; ok && i < 2; ++i) {
        const AvalT* v = aval_nth_list(answer, i);
        if (aval_type(v) == AvalInteger)
            xy[i] = double(aval_integer_value(v));
        else if (aval_type(v) == AvalReal)
            xy[i] = aval_real_value(v);
        else
            ok = false;
    }
    aval_free_value(answer);
    return ok ? QPointF(xy[0], xy[1]) : p;
}

void GraphC::Resized(QSize oldSize, QSize newSize) {
    if (!view_.IsEmpty() && oldSize.width() > 0 && oldSize.height() > 0 && !newSize.isEmpty()) {
        // Keep the scale and the top-left corner; the view grows or shrinks with the area.
        const double upx = double(view_.x2 - view_.x1) / oldSize.width();
        const double upy = double(view_.y2 - view_.y1) / oldSize.height();
        GraphRectT v = view_;
        v.x2 = v.x1 + std::max<int32_t>(1, int32_t(std::lround(newSize.width() * upx)));
        v.y1 = v.y2 - std::max<int32_t>(1, int32_t(std::lround(newSize.height() * upy)));
        view_ = v;
        if (GPlot* dev = device()) gplot_set_world(dev, v.x1, v.y1, v.x2, v.y2);
        RectsChanged();
    }
    resizePending_ = true;
    drawnSize_ = QSize();
    ScheduleExpose();
}

void GraphC::ScheduleExpose() {
    if (exposePending_ || !widget_) return;
    exposePending_ = true;
    QTimer::singleShot(0, widget_, [this] { FlushEvents(); });
}

void GraphC::FlushEvents() {
    // A flush that an earlier one already covered (see below) has nothing left to deliver.
    if (!exposePending_) return;
    // A window about to be shown is drawn at the size it shows with (this may note a resize).
    if (widget_) widget_->SettleHiddenSize();
    exposePending_ = false;
    const bool resized = resizePending_;
    resizePending_ = false;
    const QSize s = PixelSize();
    AvalT* w = aval_copy_integer(s.width());
    AvalT* h = aval_copy_integer(s.height());
    if (resized && HasHandler(GraphResizeE)) {
        Deliver(GraphResizeE, {w, h});
    } else {
        AvalT* whole = aval_copy_boolean(1);
        Deliver(GraphExposeE, {whole, w, h});
        aval_free_value(whole);
    }
    aval_free_value(w);
    aval_free_value(h);
    // The whole-area notice only tells the new size and view; the drawing itself is asked for as the
    // damaged rectangle, here all of the view.
    if (view_.IsEmpty()) return;
    // A view the handlers set meanwhile (the page fitted to a new size) asked for another flush; the
    // damage below draws all of that view already, so drawing it once more would only repeat it. A size
    // changed meanwhile still gets its own flush.
    if (!resizePending_) exposePending_ = false;
    DeliverDamage(view_);
    drawnSize_ = s;
}

void GraphC::DeliverDamage(GraphRectT r) {
    AvalT* whole = aval_copy_boolean(0);
    AvalT* corners[4] = {aval_copy_integer(r.x1), aval_copy_integer(r.y1), aval_copy_integer(r.x2),
                         aval_copy_integer(r.y2)};
    Deliver(GraphExposeE, {whole, corners[0], corners[1], corners[2], corners[3]});
    aval_free_value(whole);
    for (AvalT* c : corners)
        aval_free_value(c);
}

void GraphC::RectsChanged() {
    if (onRectsChanged) onRectsChanged();
}
