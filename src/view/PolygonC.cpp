/*
 * Draws, hit-tests, moves and drags a filled polygon by letting PolylineC handle the open chain of
 * vertices and adding the closing segment and the inside. Hit codes tie the methods together:
 * HitTestPt yields k for a vertex, -k for a segment or kHitInside, Select stores the code in the
 * call context, and Move and Drag read it there. The polyline's Move and Drag refuse the closing
 * segment's code, so it is handled here. Hit tests borrow start_, end_ and the box, so UpdateBbox
 * must follow them.
 */
#include "view/PolygonC.h"

#include "model/CallContextT.h"
#include "model/DragC.h"
#include "model/printfToBuffer.h"
#include "view/PVshapeSupport.h"

#include <string>

namespace {

PVpointT plus(const PVpointT& p, const PVpointT& d) {
    return PVpointT::Init(PVsatAdd(p.x, d.x), PVsatAdd(p.y, d.y));
}

} // namespace

PolygonC::PolygonC() {
    // The base constructor has already set the polyline's type and line defaults, so the polygon's
    // own are set over them.
    SetGoTypeId(kGoType);
    SetTypeName(GoTypeName(kGoType));
    SetColor(pvs_shape_default(kGoType, "LineColor"));
    SetLineWidth(pvs_shape_default(kGoType, "LineThick"));
    SetLineType(pvs_shape_default(kGoType, "LineType"));
    fillColor_ = pvs_shape_default(kGoType, "FillColor");
    fillPattern_ = pvs_shape_default(kGoType, "FillPattern");
}

PolygonC::PolygonC(VertexListT vertices) : PolylineC(std::move(vertices)) {
    SetGoTypeId(kGoType);
    SetTypeName(GoTypeName(kGoType));
    fillColor_ = pvs_shape_default(kGoType, "FillColor");
    fillPattern_ = pvs_shape_default(kGoType, "FillPattern");
    SetColor(pvs_shape_default(kGoType, "LineColor"));
    SetLineWidth(pvs_shape_default(kGoType, "LineThick"));
    SetLineType(pvs_shape_default(kGoType, "LineType"));
}

PolygonC::PolygonC(const PolygonC& o) : PolylineC(o), fillColor_(o.fillColor_), fillPattern_(o.fillPattern_) {
    // The base copy marks the object as a polyline, so the type is set again. Line colour, width
    // and type have already come from the source through the base.
    SetKidMask(0, 0);
    SetGoTypeId(kGoType);
    SetTypeName(GoTypeName(kGoType));
    UpdateBbox();
}

int PolygonC::Get(const StringC& name, PVvalT& out, const PVvalT& arg) {
    if (name == "FillColor") return out.SetInt(fillColor_), 1;
    if (name == "FillPattern") return out.SetInt(fillPattern_), 1;
    if (name == "Marker") {
        PVbaseC* owner = GetOwner();
        return owner ? owner->Get(name, out, arg) : 0;
    }
    if (!(name == "SelfSnapshot")) return PolylineC::Get(name, out, arg);
    if (arg.Type() == PVintE && arg.AsInt() == 0) return 0;
    const int answer = PolylineC::Get(name, out, arg);
    const StringC var = VariableName(arg);
    std::vector<char> buffer;
    const std::string block(
        printfToBuffer(buffer, "// Polygon:\n\tset(%s, \"%s\", %d);\n\tset(%s, \"%s\", %d);\n", var.c_str(),
                       "FillPattern", fillPattern_, var.c_str(), "FillColor", fillColor_));
    out.SetString(StringC(block) + out.AsString());
    return answer;
}

int PolygonC::Set(const StringC& name, const PVvalT& value, const PVvalT& arg, PVvalT* aux) {
    if (name == "FillColor") return fillColor_ = value.AsInt(), 1;
    if (name == "FillPattern") return fillPattern_ = value.AsInt(), 1;
    return PolylineC::Set(name, value, arg, aux);
}

int32_t PolygonC::EdgeCrossing(const PVpointT& a, const PVpointT& b, const PVpointT& p) {
    // The smaller y is excluded and the larger included, so a ray through a vertex joining two
    // rising edges counts once. With p = (5, 10), the edge (10, 0) to (10, 10) gives 1, and (10,
    // 10) to (10, 20) gives 0 because 10 < 10 fails. Leaving out horizontal edges also keeps the
    // divisor below from being 0.
    if (!(std::min(a.y, b.y) < p.y && p.y <= std::max(a.y, b.y) && p.x <= std::max(a.x, b.x) && a.y != b.y))
        return 0;
    bool counts = a.x == b.x;
    if (!counts) {
        // 64-bit product: far out on a large page the 32-bit one overflows.
        const int64_t x = a.x + (int64_t(b.x) - a.x) * (int64_t(p.y) - a.y) / (int64_t(b.y) - a.y);
        // For a = (0, 0), b = (10, 20) and p = (3, 10), x is 10 * 10 / 20 = 5; 5 >= 3, so the edge
        // counts.
        counts = x >= p.x;
    }
    if (!counts) return 0;
    return a.y < b.y ? 1 : -1;
}

int32_t PolygonC::PointInPolygon(const PVpointT& p) const {
    const size_t n = vertices_.size();
    if (n == 0) return 0;
    int32_t winding = 0;
    // The modulo joins the last vertex to the first. In the square (0, 0), (10, 0), (10, 10), (0,
    // 10) the point (5, 5) gets +1 from the edge at x = 10 and 0 from the others, so it is inside.
    for (size_t i = 0; i < n; ++i)
        winding += EdgeCrossing(vertices_[i], vertices_[(i + 1) % n], p);
    return winding != 0 ? kHitInside : 0;
}

int32_t PolygonC::HitTestPt(const PVpointT& p, PVviewC* view, int32_t mode) {
    if (HasFlag(FlagInvisibleE | FlagNotSelectableE)) return 0;
    int32_t hit = PolylineC::HitTestPt(p, view, mode);
    // A kHitInside from the polyline means no vertex or segment was hit, so the closing segment
    // still gets its turn. LineC tests the line in start_ and end_, so they and the box are lent
    // to it, and UpdateBbox puts them back. After a miss hit is 0 and the winding number decides.
    if ((hit == 0 || hit == kHitInside) && !vertices_.empty()) {
        start_ = vertices_.front();
        end_ = vertices_.back();
        GraphObjC::SetBbox(PVrectT::FromPoints(start_, end_));
        hit = LineC::HitTestPt(p, view, mode) ? -int32_t(vertices_.size()) : 0;
    }
    UpdateBbox();
    return hit != 0 ? hit : PointInPolygon(p);
}

bool PolygonC::IsInside(const PVpointT& p, IterIdC& out, int32_t) {
    if (!PointInPolygon(p)) return false;
    if (PVbaseC* owner = GetOwner()) owner->GetIterOn(out, "Kid", this);
    return true;
}

int PolygonC::Select(CallContextT** out, int32_t hitCode) {
    if (int32_t t = PreTrigger(GoSelectE)) return t == PVtriggerListT::HandledE;
    PolylineC::Select(out, hitCode);
    // PolylineC::Select stores kHitInside for a negative code, so the segment code is written
    // again: for -4 the base leaves 100000001 and this line restores -4, which Move and Drag need.
    if (out && *out) (*out)->hitCode = hitCode != 0 ? hitCode : kHitInside;
    PostTrigger(GoSelectE);
    return 1;
}

int PolygonC::Move(const PVpointT& d, CallContextT* context) {
    if (int32_t t = PreTrigger(GoMoveE)) return t == PVtriggerListT::HandledE;
    const int32_t h = context ? context->hitCode : 0;
    const int64_t n = int64_t(vertices_.size());
    // The polyline's Move returns 0 for code -n, which here is the closing segment: with four
    // vertices and code -4, vertices 1 and 4 move. h is widened before it is negated, as negating
    // the smallest int32_t would overflow.
    if (!PolylineC::Move(d, context) && n > 0 && -int64_t(h) == n) {
        vertices_.front() = plus(vertices_.front(), d);
        vertices_.back() = plus(vertices_.back(), d);
    }
    UpdateBbox();
    PostTrigger(GoMoveE);
    return 1;
}

int PolygonC::Drag(DragC* drag, CallContextT* context) {
    PolylineC::Drag(drag, context);
    const int64_t n = int64_t(vertices_.size());
    if (!drag || !context || n < 3) return 1;
    PVviewC* view = context->View();
    const int32_t h = context->hitCode;
    const PVpointT v1 = vertices_.front(), vn = vertices_.back();
    // Read before snapped computes another offset: for the whole figure, vertex 1 or vertex n it
    // is the one the polyline's Drag has just used, so the closing segment meets the chain.
    const PVpointT s = SnapOffset();
    auto snapped = [&](const PVpointT& v) {
        ComputeSnapOffset(view, v);
        return plus(v, SnapOffset());
    };
    const int32_t g = context->dragImage;
    if (h == 0 || h == kHitInside) {
        drag->AddImage(DragC::LineE, plus(v1, s), plus(vn, s), g);
    } else if (-int64_t(h) == n) {
        const PVpointT a = snapped(v1), b = snapped(vn);
        const int32_t group = drag->AddImage(0x40001, a, b);
        context->dragImage = group;
        drag->AddImage(97, a, vertices_[1], group);
        drag->AddImage(97, b, vertices_[size_t(n - 2)], group);
    } else if (h == -1) {
        // From here on one end of the closing segment moves and the other stays, and the image
        // joins the group the polyline started. Codes that move neither end add nothing.
        drag->AddImage(97, snapped(v1), vn, g);
    } else if (-int64_t(h) == n - 1) {
        drag->AddImage(25, v1, snapped(vn), g);
    } else if (h == 1) {
        drag->AddImage(97, plus(v1, s), vn, g);
    } else if (h == n) {
        drag->AddImage(25, v1, plus(vn, s), g);
    }
    return 1;
}

int PolygonC::Draw(PVviewC* view, CallContextT* context) {
    if (HasFlag(FlagInvisibleE)) return 0;
    if (int32_t t = PreTrigger(GoDrawE)) return t == PVtriggerListT::HandledE;
    if (view) {
        // The fill comes first so that the outline lies on top of it. PolylineC::Draw then
        // switches to the line colour, which the closing line uses too.
        view->SetForegroundColor(fillColor_);
        view->SetLineType(LineType());
        view->SetLineWidth(LineWidth());
        view->SetFillPattern(fillPattern_);
        view->DrawPolygon(vertices_);
    }
    PolylineC::Draw(view, context);
    if (view && !vertices_.empty()) view->DrawLine(vertices_.front(), vertices_.back());
    PostTrigger(GoDrawE);
    return 1;
}

int PolygonC::Erase(PVviewC* view, const PVvalT& arg) {
    if (int32_t t = PreTrigger(GoEraseE)) return t == PVtriggerListT::HandledE;
    PolylineC::Erase(view, arg);
    if (view && !vertices_.empty()) {
        // A copy takes the line settings, so the caller's view keeps its own.
        PVviewC copy(*view);
        copy.SetLineType(LineType());
        copy.SetLineWidth(LineWidth());
        copy.EraseLine(vertices_.front(), vertices_.back());
        copy.ErasePolygon(vertices_);
    }
    PostTrigger(GoEraseE);
    return 1;
}

void PolygonC::DrawHighliteFigure(PVviewC* view, bool unhighlite) {
    if (!view) return;
    if (polyFlags_ & HighliteAreaE) {
        const int32_t mode = view->DrawMode();
        if (mode != 1) {
            view->SetForegroundColor(PVbaseC::GlobalDefault("HighliteLineColor").AsInt());
            view->SetDrawMode(1);
        }
        view->SetFillPattern(fillPattern_);
        view->DrawPolygon(VertexListT(vertices_));
        if (mode != 1) {
            // The old draw mode comes back, but the foreground becomes the window colour, not the
            // one set before. A view already in mode 1 keeps its mode and colour throughout.
            view->SetDrawMode(mode);
            view->SetForegroundToWindowColor();
        }
        return;
    }
    if (unhighlite)
        PolylineC::Unhighlite(view, PVvalT::Null());
    else
        PolylineC::Highlite(view, PVvalT::Null());
    if (!vertices_.empty()) view->DrawHighliteLine(vertices_.front(), vertices_.back());
}

int PolygonC::Highlite(PVviewC* view, const PVvalT&) {
    if (int32_t t = PreTrigger(GoHighliteE)) return t == PVtriggerListT::HandledE;
    DrawHighliteFigure(view, false);
    PostTrigger(GoHighliteE);
    return 1;
}

int PolygonC::Unhighlite(PVviewC* view, const PVvalT&) {
    if (int32_t t = PreTrigger(GoUnhighliteE)) return t == PVtriggerListT::HandledE;
    DrawHighliteFigure(view, true);
    PostTrigger(GoUnhighliteE);
    return 1;
}

int PolygonC::Copy(PVgocC*& out, CallContextT*) {
    out = new PolygonC(*this);
    return 1;
}
