/*
 * Provides the logo picture of a plot, whose visibility is a switch held by the owning plot and by
 * the document, not by the logo. Deleting or undeleting the logo therefore flips the plot's switch
 * and leaves an undo record, while the object itself stays. Highlighting asks the same switches
 * and does nothing while the logo is hidden. A new logo takes its image name from the defaults
 * table.
 */
#include "plot/PVplotLogoC.h"

#include "model/GoTables.h"
#include "model/PVdefaultsI.h"
#include "model/XactionIDC.h"
#include "ui/UiIcons.h"

#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <cmath>

namespace {

constexpr uint32_t kLogoStatusBits = 0xF800;
constexpr const char* kDefaultImage = "XOL_darker";

// Our own picture for the default image name: a dark tile with a swept response curve and its
// sample points. Drawn once, only when the framework knows no icon of that name.
void ensureDefaultImage(const StringC& name) {
    // QPixmap needs a running QGuiApplication, so without one no picture is made.
    if (!(name == kDefaultImage) || !QGuiApplication::instance()) return;
    const QString key = QString::fromLatin1(kDefaultImage);
    QPixmap existing;
    if (api_get_icon(existing, key)) return;
    QImage image(256, 197, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, 197);
    g.setColorAt(0, QColor(52, 64, 84));
    g.setColorAt(1, QColor(24, 30, 42));
    p.setBrush(g);
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(4, 4, 248, 189), 22, 22);
    p.setPen(QPen(QColor(120, 140, 170), 2));
    for (int x = 40; x <= 216; x += 44)
        p.drawLine(x, 30, x, 167);
    p.drawLine(28, 150, 228, 150);
    QPainterPath curve;
    for (int i = 0; i <= 100; ++i) {
        const double t = i / 100.0;
        const double x = 28 + 200 * t;
        // A bell curve over a baseline at y = 150. Image y grows downwards, so subtracting lifts
        // the curve: at t = 0.5 it peaks at 150 - 110 = 40, and at t = 0.3 it is near 127.
        const double y = 150 - 110 * std::exp(-std::pow((t - 0.5) / 0.16, 2));
        if (i == 0)
            curve.moveTo(x, y);
        else
            curve.lineTo(x, y);
    }
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(255, 196, 64), 7, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(curve);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(240, 244, 250));
    // The same formula as the curve's, so that the dots sit on it, at x = 88, 128 and 168. A
    // change to one must be made to the other.
    for (double t : {0.3, 0.5, 0.7})
        p.drawEllipse(QPointF(28 + 200 * t, 150 - 110 * std::exp(-std::pow((t - 0.5) / 0.16, 2))), 7, 7);
    // Painting has to end before the image is turned into a pixmap.
    p.end();
    api_register_icon(key, QPixmap::fromImage(image));
}

// A missing object or one that does not know the switch counts as 0, which means not hidden.
int32_t switchOf(PVbaseC* object) {
    PVvalT v;
    return object && object->Get("PlotLogoHideOnOff", v) ? v.AsInt() : 0;
}

} // namespace

PVplotLogoC::PVplotLogoC() {
    SetGoTypeId(kGoType);
    SetTypeName(GoTypeName(kGoType));
    const PVvalT name = pvs_get_default(kGoType, "PlotLogoImageName");
    const StringC image = name.IsText() ? name.AsString() : StringC(kDefaultImage);
    // The icon is registered before the picture is given its name.
    ensureDefaultImage(image);
    SetImageName(image);
    SetDrawRectangle(false);
    SetFlagBits(kLogoStatusBits, true);
}

PVplotLogoC::PVplotLogoC(const PVplotLogoC& o) : PVpictureC(o) {
    SetGoTypeId(kGoType);
    SetTypeName(GoTypeName(kGoType));
    SetDrawRectangle(false);
}

GraphObjC* PVplotLogoC::Make() {
    return new PVplotLogoC;
}

int PVplotLogoC::Copy(PVgocC*& out, CallContextT*) {
    out = new PVplotLogoC(*this);
    return 1;
}

// Either switch can hide the logo; it shows only when both are 0.
bool PVplotLogoC::IsShown() const {
    return switchOf(GetOwner()) == 0 && switchOf(FindDocumentObject()) == 0;
}

int PVplotLogoC::Highlite(PVviewC* view, const PVvalT& arg) {
    return IsShown() ? PVpictureC::Highlite(view, arg) : 0;
}

int PVplotLogoC::Unhighlite(PVviewC* view, const PVvalT& arg) {
    return IsShown() ? PVpictureC::Unhighlite(view, arg) : 0;
}

// Hides or shows the logo through its plot and records the change. Without an owner there is no
// switch to set, and the answer is 0.
int PVplotLogoC::SwitchPlot(int32_t hide, const PVvalT& arg, PVvalT* aux) {
    PVbaseC* plot = GetOwner();
    if (!plot) return 0;
    const StringC var = arg.IsText() && !arg.AsString().IsEmpty() ? arg.AsString() : StringC("goId");
    const std::string head = "set(" + var.str() + ",\"PlotLogoHideOnOff\",";
    XactionIDC record;
    // The undo line is built from the switch's present value, so it must be written before the
    // plot is set. Deleting a visible logo records 0 for undo and 1 for redo.
    record.SetUndoScript(StringC(head + (switchOf(plot) > 0 ? "1);" : "0);")));
    record.SetRedoScript(StringC(head + (hide ? "1);" : "0);")));
    // The record's handle stands on the logo, not the plot. Set below passes "PlotLogoHideOnOff"
    // on to the owner, so a script run on the logo still reaches the switch.
    plot->GetIterOn(record.Object(), StringC("Kid"), this);
    plot->Set("PlotLogoHideOnOff", PVvalT::InitInt(hide));
    if (aux) {
        if (const XactionIDC* held = aux->XactionPtr(); held && !held->IsEmpty()) {
            // A record already in aux is extended, not replaced, so that earlier steps of the same
            // action can be undone along with this one.
            XactionIDC joined = *held;
            joined.Records().push_back(record);
            aux->SetXaction(joined);
        } else {
            aux->SetXaction(record);
        }
    }
    return 1;
}

int PVplotLogoC::Set(const StringC& name, const PVvalT& value, const PVvalT& arg, PVvalT* aux) {
    // The logo takes no part in its container's deletes.
    if (name == "ContainerDelete" || name == "ContainerUndelete") return 1;
    if (name == "Delete") return SwitchPlot(1, arg, aux);
    if (name == "Undelete") return SwitchPlot(0, arg, aux);
    if (name == "Highlite") return IsShown() ? PVpictureC::Set(name, value, arg, aux) : 0;
    if (name == "PlotLogoHideOnOff") {
        PVbaseC* plot = GetOwner();
        return plot ? plot->Set(name, value, arg, aux) : 0;
    }
    return PVpictureC::Set(name, value, arg, aux);
}
