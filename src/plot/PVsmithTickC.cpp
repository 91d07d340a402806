#include "plot/PVsmithTickC.h"

#include "plot/PVaxisC.h"
#include "plot/PVsmithAxisC.h"
#include "plot/pvs_smith_density.h"
#include "plot/pvs_smith_grid.h"
#include "plot/pvs_smith_labels.h"
#include "view/PVviewC.h"

#include <cmath>
#include <map>
#include <string>
#include <utility>

PVsmithTickC::PVsmithTickC() {
    SetTickLength(0);
}

PVsmithTickC::PVsmithTickC(const PVtickC& o) : PVtickC(o) {
    SetTickLength(0);
    if (auto* s = dynamic_cast<const PVsmithTickC*>(&o)) zoom_ = s->zoom_;
}

void PVsmithTickC::ComputeTicks() {
    PVaxisC* axis = Axis();
    if (!axis) return;
    double rho = axis->Maximum();
    if (axis->Autoscale()) {
        rho = pvs_smith_autoscale_rho(rho);
        axis->SetRange(-rho, rho);
        axis->Transform().SetLogicalRange(-rho, 2 * rho);
    }
    if (!(rho > 0)) rho = 1.0;
    zoom_ = rho;
    SetStep(rho);
}

int32_t PVsmithTickC::Density() const {
    auto* axis = dynamic_cast<const PVsmithAxisC*>(Axis());
    return axis ? axis->GridDensity() : 0;
}

bool PVsmithTickC::Frame(double& x0, double& y0, double& unit) const {
    const PVpointT a = StartPoint();
    const PVpointT b = EndPoint();
    x0 = (double(a.x) + b.x) / 2;
    y0 = (double(a.y) + b.y) / 2;
    const double length = std::hypot(double(b.x) - a.x, double(b.y) - a.y);
    unit = length / (2 * zoom_);
    return length >= 1 && std::isfinite(unit) && unit > 0;
}

void PVsmithTickC::SetStyle(PVviewC* view) const {
    view->SetLineType(GridLineType());
    view->SetLineWidth(LineThickness());
    view->SetForegroundColor(Color());
    view->SetFillPattern(-1);
}

namespace {

constexpr double kPageLimit = 1e9;

bool pagePoint(double x0, double y0, double unit, double u, double v, PVpointT& p) {
    const double x = x0 + u * unit, y = y0 - v * unit;
    if (!(std::abs(x) < kPageLimit && std::abs(y) < kPageLimit)) return false;
    p = PVpointT::Init(int32_t(std::lround(x)), int32_t(std::lround(y)));
    return true;
}

// Draws pieces in page units: v grows upwards on the page, so a counter-clockwise sweep is negated.
void drawPieces(PVviewC* view, const std::vector<PVsmithPieceT>& pieces, bool mirror, double x0, double y0,
                double unit) {
    const double s = mirror ? -1.0 : 1.0;
    for (const PVsmithPieceT& p : pieces) {
        PVpointT c, start, end;
        if (!pagePoint(x0, y0, unit, s * p.su, p.sv, start)) continue;
        if (pagePoint(x0, y0, unit, s * p.cu, p.cv, c)) {
            view->DrawArc(c, start, -s * p.sweep);
            continue;
        }
        // Zoomed far in, a curve's centre lies beyond the page's reach while the piece in view bends by
        // far less than a page unit: it is drawn as the straight line it looks.
        const double bend = p.radius * unit * (1 - std::cos(p.sweep / 2));
        const double a = std::atan2(p.sv - p.cv, p.su - p.cu) + p.sweep;
        if (!(std::abs(bend) < 0.25) ||
            !pagePoint(x0, y0, unit, s * (p.cu + p.radius * std::cos(a)), p.cv + p.radius * std::sin(a), end))
            continue;
        view->DrawLine(start, end);
    }
}

class ViewMetricsT : public PVsmithTextMetricsT {
public:
    ViewMetricsT(PVviewC* view, double unit) : view_(view), unit_(unit) {}
    void Size(const StringC& text, double& width, double& height) const override {
        // The placement measures each value several times (against each neighbour, and the arc labels
        // against the circle labels): measured once.
        auto it = sizes_.find(text.str());
        if (it == sizes_.end()) {
            int32_t w = 0, h = 0;
            view_->GetTextSize(text, w, h);
            it = sizes_.emplace(text.str(), std::make_pair(w / unit_, h / unit_)).first;
        }
        width = it->second.first;
        height = it->second.second;
    }
    // A digit's width: the view's average character width is that of outline fonts only, 0 for the
    // stroke fonts the grid labels use, which put the labels on the outer circle and on the real axis.
    double CharWidth() const override {
        double w = 0, h = 0;
        Size("0", w, h);
        return w;
    }

private:
    PVviewC* view_;
    double unit_;
    mutable std::map<std::string, std::pair<double, double>> sizes_;
};

} // namespace

void PVsmithTickC::DrawXTicks(PVviewC* view) {
    double x0 = 0, y0 = 0, unit = 0;
    if (!view || !Frame(x0, y0, unit)) return;
    SetStyle(view);
    const double rho = zoom_;
    for (const PVsmithCurveT& c : pvs_smith_circles(Density(), rho)) {
        // The unit circle is drawn twice as wide; its mirror keeps the grid's width.
        if (c.value == 0) view->SetLineWidth(2 * LineThickness());
        drawPieces(view, pvs_smith_circle_pieces(c.value, c.end, rho), IsAdmittance(), x0, y0, unit);
        view->SetLineWidth(LineThickness());
        if (rho > 1.01) drawPieces(view, pvs_smith_circle_pieces(-c.value - 2, c.end, rho), IsAdmittance(), x0, y0, unit);
    }
    DrawLabels(view, true);
}

void PVsmithTickC::DrawYTicks(PVviewC* view) {
    double x0 = 0, y0 = 0, unit = 0;
    if (!view || !Frame(x0, y0, unit)) return;
    SetStyle(view);
    for (const PVsmithCurveT& c : pvs_smith_arcs(Density(), zoom_))
        drawPieces(view, pvs_smith_arc_row(c.value, c.end, zoom_), IsAdmittance(), x0, y0, unit);
    DrawLabels(view, false);
}

int32_t PVsmithTickC::LabelFontSize(PVviewC* view) const {
    auto* axis = dynamic_cast<const PVsmithAxisC*>(Axis());
    if (!axis) return 0;
    const int32_t stored = Density() == 6 ? axis->FineGridLabelFontSize() : axis->CoarseGridLabelFontSize();
    if (!view) return stored;
    // Page units a device pixel, along the chart's diameter (across for the X axis, down for the Y axis).
    const PVpointT a = StartPoint(), b = EndPoint();
    const PVpointT da = view->PortToDevice(a), db = view->PortToDevice(b);
    const double pixels = std::hypot(double(db.x) - da.x, double(db.y) - da.y);
    const double length = std::hypot(double(b.x) - a.x, double(b.y) - a.y);
    return pvs_smith_label_size(stored, pixels > 0 ? length / pixels : 0.0);
}

void PVsmithTickC::DrawLabels(PVviewC* view, bool circles) {
    const int32_t density = Density();
    auto* axis = dynamic_cast<const PVsmithAxisC*>(Axis());
    double x0 = 0, y0 = 0, unit = 0;
    if (!labelsShown_ || !axis || density < 3 || density > 6 || !Frame(x0, y0, unit)) return;
    SetStyle(view);
    // The impedance grid's values in the colour of the outer circle: in the light colour of the grid
    // lines they were hard to read. The admittance grid keeps its own colour, which tells its values apart.
    if (!IsAdmittance()) view->SetForegroundColor(axis->LabelColor());
    view->SetFont(axis->TickFont());
    view->SetFontSize(LabelFontSize(view));
    const ViewMetricsT metrics(view, unit);
    const std::vector<PVsmithLabelT> labels = pvs_smith_placed_labels(density, zoom_, metrics, IsAdmittance(), circles);
    for (const PVsmithLabelT& l : labels) {
        PVpointT p;
        if (!pagePoint(x0, y0, unit, l.u, l.v, p)) continue;
        view->SetTextAngle(l.angle);
        view->MoveTo(p);
        view->DrawText(l.text);
    }
    view->SetTextAngle(0);
}
