/*
 * Builds a top-level window around a drawing widget and passes its tab clicks and close requests
 * to script functions. Scrolling runs both ways: the graph reports changed rectangles to
 * UpdateScrollBars, and a bar moved by the user calls the graph's ScrollTo, with updatingBars_
 * keeping the first path from setting off the second. The window enters the handle registry in its
 * constructor and leaves it in Destroy or, at the latest, in the destructor.
 */
#include "ui/WinInstC.h"

#include "ui/ApplicationC.h"
#include "ui/GraphC.h"
#include "ui/UiApi.h"
#include "ui/UiHandles.h"
#include "ui/ViewWidgetC.h"
#include "ui/WinMenusC.h"
#include "zsl/Autil.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QScrollBar>
#include <QStatusBar>
#include <QTabBar>
#include <algorithm>
#include <climits>
#include <cmath>

QRect WinInstC::SaneGeometry(int64_t x, int64_t y, int64_t width, int64_t height) {
    // Clamping happens in 64 bits, before the narrowing to int. A width of 100000 becomes 32767
    // and one of -5 becomes 0, while a position may be negative: -100000 becomes -32767.
    const auto side = [](int64_t v) { return int(std::clamp<int64_t>(v, 0, kMaxWindowSide)); };
    const auto place = [](int64_t v) { return int(std::clamp<int64_t>(v, -kMaxWindowSide, kMaxWindowSide)); };
    return QRect(place(x), place(y), side(width), side(height));
}

WinInstC::WinInstC(int type, const QString& title, int64_t x64, int64_t y64, int64_t width64, int64_t height64)
    : id_(ui::Windows().Add(this)), template_(title.toStdString(), nullptr, type) {
    const QRect geometry = SaneGeometry(x64, y64, width64, height64);
    const int x = geometry.x(), y = geometry.y(), width = geometry.width(), height = geometry.height();
    setWindowTitle(title);
    auto* central = new QWidget(this);
    auto* grid = new QGridLayout(central);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    tabs_ = new QTabBar(central);
    tabs_->setExpanding(false);
    view_ = new ViewWidgetC(central, std::max(16, width), std::max(16, height));
    hbar_ = new QScrollBar(Qt::Horizontal, central);
    vbar_ = new QScrollBar(Qt::Vertical, central);
    // The drawing widget is the first item of the layout, where the program looks for it.
    grid->addWidget(view_, 1, 0);
    grid->addWidget(tabs_, 0, 0, 1, 2);
    grid->addWidget(vbar_, 1, 1);
    grid->addWidget(hbar_, 2, 0);
    setCentralWidget(central);
    statusBar()->setSizeGripEnabled(false);
    menus_ = std::make_unique<WinMenusC>(this);
    if (width > 0 && height > 0) setGeometry(x, y, width, height);

    Graph()->onRectsChanged = [this] { UpdateScrollBars(); };
    auto scrolled = [this] {
        if (!updatingBars_) Graph()->ScrollTo(hbar_->value(), vbar_->value());
    };
    connect(hbar_, &QScrollBar::valueChanged, this, scrolled);
    connect(vbar_, &QScrollBar::valueChanged, this, scrolled);
    connect(tabs_, &QTabBar::tabBarClicked, this, &WinInstC::TabClicked);
}

WinInstC::~WinInstC() {
    ui::Windows().Remove(id_);
    // The function captures this window, and the view that owns the graph is a child widget,
    // deleted by Qt only after this body has run. Cleared here, it cannot reach a half-destroyed
    // window.
    Graph()->onRectsChanged = nullptr;
    for (CloseCallbackT& c : closeCallbacks_)
        aval_free_value(c.value);
}

GraphC* WinInstC::Graph() const {
    return view_->graph();
}

// Deletion is left to the event loop because a script may ask for it from a callback that runs
// inside one of this window's own handlers, which still use the object when the callback returns.
void WinInstC::Destroy() {
    ui::Windows().Remove(id_);
    Graph()->Retire();
    hide();
    deleteLater();
}

QStringList WinInstC::Tabs() const {
    QStringList names;
    for (int i = 0; i < tabs_->count(); ++i)
        names << tabs_->tabText(i);
    return names;
}

void WinInstC::SetTabs(const QStringList& names) {
    const QSignalBlocker block(tabs_);
    const QString current = tabs_->currentIndex() >= 0 ? tabs_->tabText(tabs_->currentIndex()) : QString();
    while (tabs_->count())
        tabs_->removeTab(0);
    for (const QString& n : names)
        tabs_->addTab(n);
    // The current tab is kept by name, not by position: with B current, a change from A, B, C to
    // B, D selects index 0. If the name is gone, the first tab is current.
    const int keep = names.indexOf(current);
    if (keep >= 0) tabs_->setCurrentIndex(keep);
}

bool WinInstC::SetCurrentTab(const QString& name) {
    const int i = Tabs().indexOf(name);
    if (i < 0) return false;
    const QSignalBlocker block(tabs_);
    tabs_->setCurrentIndex(i);
    return true;
}

void WinInstC::SetTabCallback(const std::string& callback, int code) {
    tabCallback_ = callback;
    tabCode_ = code;
}

void WinInstC::TabClicked(int index) {
    // Qt reports a click on the bar beside the tabs as index -1.
    if (index < 0 || tabCallback_.empty()) return;
    AvalT* code = aval_copy_integer(tabCode_);
    AvalT* win = ui::MakeWinInstValue(this);
    AvalT* graph = ui::MakeGraphValue(Graph());
    AvalT* name = aval_copy_string(tabs_->tabText(index).toLocal8Bit().constData());
    AvalT* args[] = {code, win, graph, name};
    autil_callv(ui_callback_vocabulary(), tabCallback_.c_str(), nullptr, 4, args);
    aval_free_values(4, args);
    // The script may have changed what the page shows. The view still exists even if the script
    // destroyed the window, since Destroy only schedules the deletion.
    view_->update();
}

void WinInstC::SetStatusText(const QString& text) {
    statusBar()->showMessage(text);
}

void WinInstC::SetPointerText(const QString& text) {
    if (!pointerLabel_) {
        pointerLabel_ = new QLabel(statusBar());
        pointerLabel_->setObjectName("PointerStatus");
        statusBar()->addPermanentWidget(pointerLabel_);
    }
    pointerLabel_->setText(text);
}

QString WinInstC::PointerText() const {
    return pointerLabel_ ? pointerLabel_->text() : QString();
}

void WinInstC::AddCloseCallback(const std::string& callback, int code, const AvalT* value) {
    // The window owns this value until its destructor frees it. A missing value is stored as a
    // null value, so the callback gets three arguments in either case.
    closeCallbacks_.push_back({callback, code, value ? aval_dup_value(value) : aval_create_null()});
}

void WinInstC::closeEvent(QCloseEvent* event) {
    if (!template_.HasDestroyFunc() && closeCallbacks_.empty()) {
        event->accept();
        Destroy();
        return;
    }
    // The scripts decide whether and how the window goes.
    event->ignore();
    template_.CallDestroyFunc();
    AvalT* win = ui::MakeWinInstValue(this);
    // A callback may add another one and so move the vector's storage; the loop therefore runs
    // over a copy. The copy shares the value pointers, which still belong to closeCallbacks_ and
    // must not be freed here.
    const auto callbacks = closeCallbacks_;
    for (const CloseCallbackT& c : callbacks) {
        AvalT* code = aval_copy_integer(c.code);
        const AvalT* args[] = {c.value, win, code};
        autil_callv(ui_callback_vocabulary(), c.callback.c_str(), nullptr, 3, args);
        aval_free_value(code);
    }
    aval_free_value(win);
}

void WinInstC::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    opened_ = true;
}

void WinInstC::UpdateScrollBars() {
    GraphC* g = Graph();
    const GraphRectT w = g->World(), v = g->View();
    if (v.IsEmpty()) return;
    const double upp = g->UnitsPerPixel();
    // Differences of coordinates near the 32-bit limits are taken in doubles and the pixel counts
    // saturated: a scroll bar cannot hold more than an int.
    auto px = [upp](double units) {
        const double p = std::round(units / upp);
        // Only NaN differs from itself. The clamp would let it through, and its conversion to int
        // is undefined.
        return p != p ? 0 : int(std::clamp(p, -double(INT_MAX / 2), double(INT_MAX / 2)));
    };
    auto span = [](int32_t a, int32_t b) { return double(b) - double(a); };
    // Setting a range can itself change a bar's value and emit valueChanged; without the flag the
    // graph would be scrolled while the bars are half updated.
    updatingBars_ = true;
    // With a world of 0 to 1000, a view of 200 to 600 and 2 units per pixel, the range is 0 to
    // 300, the page 200 and the value 100. The range comes before the value because Qt limits the
    // value to the range in force.
    hbar_->setRange(0, std::max(0, px(span(w.x1, w.x2) - span(v.x1, v.x2))));
    hbar_->setPageStep(std::max(1, px(span(v.x1, v.x2))));
    hbar_->setValue(px(span(w.x1, v.x1)));
    vbar_->setRange(0, std::max(0, px(span(w.y1, w.y2) - span(v.y1, v.y2))));
    vbar_->setPageStep(std::max(1, px(span(v.y1, v.y2))));
    // Measured from the upper y limits: the bar stands at 0, its top, when the view's y2 meets the
    // world's y2.
    vbar_->setValue(px(span(v.y2, w.y2)));
    updatingBars_ = false;
}

WinTemplateC* ui_window_template(const AvalT* winInst) {
    WinInstC* w = ui::ToWindow(winInst);
    return w ? &w->windowTemplate() : nullptr;
}
