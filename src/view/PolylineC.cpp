/*
 * Keeps an open chain of vertices and draws, hits, moves and drags it segment by segment. Scripts
 * reach the vertices through iterator handles whose position is a heap int holding the vertex
 * index; the iterator methods recognise such a handle and pass others to LineC. Hit codes are
 * 1-based, k for a vertex and -k for the segment from vertex k to k + 1, and Move and Drag read
 * them from the call context. start_, end_ and the box are derived from the vertices and borrowed
 * during hit tests, so UpdateBbox has to run afterwards.
 */
#include "view/PolylineC.h"

#include "model/CallContextT.h"
#include "model/DragC.h"
#include "model/printfToBuffer.h"
#include "view/PVshapeSupport.h"

#include <cstdlib>
#include <string>

namespace {

constexpr int32_t kMaxVertices = 2147483646;

// One value shared by every polyline and polygon.
PVvalT& popupValue() {
    static PVvalT popup;
    return popup;
}

PVpointT plus(const PVpointT& p, const PVpointT& d) {
    // Signed overflow is undefined for a plain addition, hence PVsatAdd for both coordinates.
    return PVpointT::Init(PVsatAdd(p.x, d.x), PVsatAdd(p.y, d.y));
}

bool isVertexRelation(const StringC& r) {
    return r == "Point" || r == "Pt";
}

// The point a new vertex takes: a point value, a list whose first item is a point, or a list of two
// numbers (x, y), which is how a script passes one; else (0, 0).
PVpointT vertexPoint(const PVvalT& value) {
    if (value.Type() == PVptE) return value.GetPoint();
    const PVvalT::ListT* list = value.Type() == PVlistE ? value.GetList() : nullptr;
    if (!list || list->empty() || !(*list)[0]) return PVpointT();
    if ((*list)[0]->Type() == PVptE) return (*list)[0]->GetPoint();
    auto number = [](const PVvalT* v) { return v && (v->Type() == PVintE || v->Type() == PVrealE); };
    // Exactly two numbers are needed: the list (3, 4) gives the point (3, 4), while three numbers
    // give (0, 0).
    if (list->size() == 2 && number((*list)[0]) && number((*list)[1]))
        return PVpointT::Init((*list)[0]->AsInt(), (*list)[1]->AsInt());
    return PVpointT();
}

} // namespace

PolylineC::PolylineC() {
    SetKidMask(0, 0);
    SetGoTypeId(kGoType);
    SetTypeName(GoTypeName(kGoType));
    SetColor(pvs_shape_default(kGoType, "LineColor"));
    SetLineWidth(pvs_shape_default(kGoType, "LineThick"));
    SetLineType(pvs_shape_default(kGoType, "LineType"));
}

PolylineC::PolylineC(VertexListT vertices) : PolylineC() {
    vertices_ = std::move(vertices);
    UpdateBbox();
}

// The base is built afresh with LineC() instead of being copied, so just the members named below
// carry over. A new member has to be added here and in AssignPolyline.
PolylineC::PolylineC(const PolylineC& o) : LineC() {
    polyFlags_ = o.polyFlags_;
    SetGoTypeId(kGoType);
    SetTypeName(GoTypeName(kGoType));
    vertices_ = o.vertices_;
    SetColor(o.Color());
    SetLineWidth(o.LineWidth());
    SetLineType(o.LineType());
    UpdateBbox();
}

// This has to happen in this destructor: once it ends, a virtual call on the object no longer
// reaches this class's DeleteIteratorPtr.
PolylineC::~PolylineC() {
    // Vertex handles hold positions only this class can release.
    IterIdC::InvalidateObject(this);
}

PolylineC& PolylineC::AssignPolyline(const PolylineC& o) {
    SetGoTypeId(kGoType);
    SetTypeName(GoTypeName(kGoType));
    polyFlags_ = o.polyFlags_;
    vertices_ = o.vertices_;
    SetColor(o.Color());
    SetLineWidth(o.LineWidth());
    SetLineType(o.LineType());
    UpdateBbox();
    return *this;
}

int PolylineC::UpdateBbox() {
    // The box starts inside out so that the first vertex replaces each side: (3, 7) and (1, 9)
    // give left 1, top 7, right 3, bottom 9. With no vertices the inverted box is stored as it is,
    // and start_ and end_ keep their old values.
    PVrectT b = PVrectT::Init(2000000000, 2000000000, -2000000000, -2000000000);
    for (const PVpointT& v : vertices_) {
        b.right = std::max(b.right, v.x);
        b.bottom = std::max(b.bottom, v.y);
        b.left = std::min(b.left, v.x);
        b.top = std::min(b.top, v.y);
    }
    GraphObjC::SetBbox(b);
    if (!vertices_.empty()) {
        start_ = vertices_.front();
        end_ = vertices_.back();
    }
    return 1;
}

// Measures to the endless line through a and b, not to the segment. For a sloped line the
// difference is taken along x if it is steep and along y if not, so the divisor is never 0. With a
// = (0, 0), b = (10, 5) and p = (4, 3) it is 4 * 5 / 10 - 3 = -1, near enough for a tolerance of
// 1.
int PolylineC::PointNearLine(const PVpointT& a, const PVpointT& b, const PVpointT& p, int32_t tol) const {
    if (a == b) return 0;
    if ((a.y == b.y && std::llabs(int64_t(p.y) - a.y) <= tol) ||
        (a.x == b.x && std::llabs(int64_t(p.x) - a.x) <= tol))
        return 1;
    if (a.y == b.y || a.x == b.x) return 0;
    const int64_t dx = int64_t(b.x) - a.x, dy = int64_t(b.y) - a.y;
    const int64_t d = std::llabs(dx) < std::llabs(dy) ? a.x + (int64_t(p.y) - a.y) * dx / dy - p.x
                                                      : (int64_t(p.x) - a.x) * dy / dx + a.y - p.y;
    return std::llabs(d) <= tol ? 1 : 0;
}

// Gives -1 for a handle that is not a vertex handle of this very object, and the callers then fall
// back to LineC. The index can lie past the end if vertices were cleared since, so check it
// against the size before use.
int32_t PolylineC::VertexIndex(const IterIdC& it) const {
    if (it.Issuer() != this || it.Kind() != kVertexKind || !it.Position()) return -1;
    return *static_cast<const int32_t*>(it.Position());
}

int PolylineC::GetFirst(const StringC& relation, IterIdC& it) {
    if (!isVertexRelation(relation)) return LineC::GetFirst(relation, it);
    if (vertices_.empty()) return 0;
    it.Place(this, this, kVertexKind, relation, new int32_t(0));
    return 1;
}

int PolylineC::GetNext(IterIdC& it) {
    const int32_t index = VertexIndex(it);
    if (index < 0) return LineC::GetNext(it);
    // On the last vertex the handle stays where it is and 0 ends the walk.
    if (int64_t(index) + 1 >= int64_t(vertices_.size())) return 0;
    it.SetPosition(new int32_t(index + 1));
    return 1;
}

int PolylineC::GetNew(const StringC& kind, IterIdC& it, const PVvalT& args, const PVvalT& aux) {
    if (!vertices_.empty()) start_ = vertices_.front();
    if (!isVertexRelation(kind)) return PVgocC::GetNew(kind, it, args, aux);
    // With at most 2147483646 vertices before the push, the new index and its 1-based hit code
    // both still fit an int32_t.
    if (vertices_.size() > size_t(kMaxVertices)) return 0;
    // The box is not recomputed here, so a caller that adds points should finish with Set
    // "UpdateBBox" or another call that runs UpdateBbox.
    vertices_.push_back(vertexPoint(args));
    end_ = vertices_.back();
    it.Place(this, this, kVertexKind, kind, new int32_t(int32_t(vertices_.size() - 1)));
    return 1;
}

// Makes a separate int with the same index, because DeleteIteratorPtr deletes the position of the
// handle it is given; two handles sharing one int would delete it twice.
void* PolylineC::NewIteratorPtr(const IterIdC& it) {
    const int32_t index = VertexIndex(it);
    return index < 0 ? LineC::NewIteratorPtr(it) : new int32_t(index);
}

void PolylineC::DeleteIteratorPtr(IterIdC& it) {
    if (VertexIndex(it) < 0) return LineC::DeleteIteratorPtr(it);
    delete static_cast<int32_t*>(it.Position());
}

int PolylineC::GetIter(const StringC& name, PVvalT& out, IterIdC& it, const PVvalT& arg) {
    const int32_t index = VertexIndex(it);
    if (index < 0) return LineC::GetIter(name, out, it, arg);
    if (size_t(index) >= vertices_.size()) return 0;
    const PVpointT& v = vertices_[size_t(index)];
    if (name == "X") return out.SetInt(v.x), 1;
    if (name == "Y") return out.SetInt(v.y), 1;
    if (name == "SelfSnapshot" && !(arg.Type() == PVintE && arg.AsInt() == 0)) {
        std::vector<char> buffer;
        const char* var = "plyPtId";
        out.SetChars(std::string(printfToBuffer(buffer, "set(%s, \"%s\", %d);\nset(%s, \"%s\", %d);\n", var,
                                                "X", v.x, var, "Y", v.y))
                         .c_str());
        return 1;
    }
    return 0;
}

int PolylineC::SetIter(const StringC& name, const PVvalT& value, IterIdC& it, const PVvalT& arg,
                       PVvalT* aux) {
    const int32_t index = VertexIndex(it);
    if (index < 0) return LineC::SetIter(name, value, it, arg, aux);
    if (size_t(index) >= vertices_.size()) return 0;
    const bool x = name == "X";
    // An unknown name is accepted with 1, while a value that is not an int is refused with 0. As
    // in GetNew, the box is left for UpdateBbox.
    if (!x && !(name == "Y")) return 1;
    if (value.Type() != PVintE) return 0;
    (x ? vertices_[size_t(index)].x : vertices_[size_t(index)].y) = value.AsInt();
    return 1;
}

int PolylineC::Get(const StringC& name, PVvalT& out, const PVvalT& arg) {
    // DisplaySelectRectangle and VertexSelect are stored as their opposite, so a cleared bit reads
    // as 1; HighliteArea is stored as it is.
    if (name == "DisplaySelectRectangle") return out.SetInt((polyFlags_ & NoSelectRectangleE) ? 0 : 1), 1;
    if (name == "HighliteArea") return out.SetInt((polyFlags_ & HighliteAreaE) ? 1 : 0), 1;
    if (name == "VertexSelect") return out.SetInt((polyFlags_ & NoVertexSelectE) ? 0 : 1), 1;
    if (name == "Popup") return out = popupValue(), 1;
    if (!(name == "SelfSnapshot")) return LineC::Get(name, out, arg);
    if (arg.Type() == PVintE && arg.AsInt() == 0) return 0;
    const int32_t mode = SnapshotMode(arg);
    const int answer = LineC::Get(name, out, arg);
    if (vertices_.empty()) return answer;
    const std::string var = VariableName(arg).str();
    // In these modes each vertex is written with get_new; in the others the script walks existing
    // vertices. Two vertices thus give get_new twice, or get_first followed by get_next.
    const bool creates = mode == 7 || (mode >= 8 && mode <= 11) || mode == 21 || mode == 210;
    std::string text;
    if (mode >= 8 && mode <= 11)
        text = "// Polyline:\n";
    else
        text = "decl plyPtId;\n";
    IterIdC vertex;
    for (size_t i = 0; i < vertices_.size(); ++i) {
        if (creates)
            text += "plyPtId = get_new(" + var + ", \"Point\");\n";
        else if (i == 0)
            text += "plyPtId = get_first(" + var + ", \"Point\");\n";
        else
            text += "plyPtId = get_next(plyPtId);\n";
        // The handle is placed by hand so that GetIter can write the X and Y lines of this vertex.
        vertex.Place(this, this, kVertexKind, "Point", new int32_t(int32_t(i)));
        PVvalT block;
        GetIter("SelfSnapshot", block, vertex, PVvalT::InitChars("plyPtId"));
        text += block.AsString().str();
    }
    vertex.Reset();
    out.SetString(StringC(std::move(text)) + out.AsString());
    return answer;
}

int PolylineC::Set(const StringC& name, const PVvalT& value, const PVvalT& arg, PVvalT* aux) {
    auto flag = [&](int32_t bit, bool on) {
        polyFlags_ = on ? (polyFlags_ | bit) : (polyFlags_ & ~bit);
        return 1;
    };
    // Clearing leaves the box and the two ends as they were until UpdateBbox next runs.
    if (name == "ClearPointList") return vertices_.clear(), 1;
    if (name == "DisplaySelectRectangle") return flag(NoSelectRectangleE, value.AsInt() < 1);
    if (name == "HighliteArea") return flag(HighliteAreaE, value.AsInt() > 0);
    if (name == "VertexSelect") return flag(NoVertexSelectE, value.AsInt() < 1);
    if (name == "Popup") return popupValue() = value, 1;
    if (name == "UpdateBBox") return UpdateBbox();
    const int answer = LineC::Set(name, value, arg, aux);
    // Whatever LineC did to the ends or the box is replaced, since here they follow from the
    // vertices.
    UpdateBbox();
    return answer;
}

// Returns k for a vertex, else -k for a segment, else 0; vertices come first, or the segments
// meeting there would hide them. The limits are exclusive: with a tolerance of 3 a vertex at x =
// 10 is hit from 8 to 12. The segment loop overwrites start_, end_ and the box, so the caller must
// run UpdateBbox.
int32_t PolylineC::HitTestParts(const PVpointT& p, PVviewC* view, int32_t mode) {
    if (!VertexSelectOn()) return 0;
    const int64_t tol = pvs_highlite_tolerance(view);
    for (size_t i = 0; i < vertices_.size(); ++i) {
        const PVpointT& v = vertices_[i];
        if (v.x - tol < p.x && p.x < v.x + tol && v.y - tol < p.y && p.y < v.y + tol) return int32_t(i + 1);
    }
    for (size_t k = 1; k < vertices_.size(); ++k) {
        start_ = vertices_[k - 1];
        end_ = vertices_[k];
        GraphObjC::SetBbox(PVrectT::FromPoints(start_, end_));
        if (LineC::HitTestPt(p, view, mode)) return -int32_t(k);
    }
    return 0;
}

int32_t PolylineC::HitTestPt(const PVpointT& p, PVviewC* view, int32_t mode) {
    if (int32_t t = PreTrigger(GoHitTestPtE)) return t == PVtriggerListT::HandledE;
    if (HasFlag(FlagInvisibleE | FlagNotSelectableE)) return 0;
    int32_t hit = HitTestParts(p, view, mode);
    // Puts back the box of the whole figure, or the test below would work with that of the last
    // segment tried.
    UpdateBbox();
    if (hit == 0 && GraphObjC::HitTestPt(p, view, mode)) hit = kHitInside;
    PostTrigger(GoHitTestPtE);
    return hit;
}

int32_t PolylineC::HitTestRect(const PVrectT& rect, PVviewC* view, int32_t mode) {
    if (int32_t t = PreTrigger(GoHitTestRectE)) return t == PVtriggerListT::HandledE;
    if (HasFlag(FlagNotSelectableE)) return 0;
    if (GraphObjC::HitTestRect(rect, view, mode)) return kHitInside;
    PostTrigger(GoHitTestRectE);
    return 0;
}

int PolylineC::Select(CallContextT** out, int32_t hitCode) {
    if (int32_t t = PreTrigger(GoSelectE)) return t == PVtriggerListT::HandledE;
    GraphObjC::Select(out, hitCode);
    // Segment codes are negative and become kHitInside here, so a selected segment stands for the
    // whole polyline. PolygonC writes the code back after this call.
    if (out && *out) (*out)->hitCode = hitCode > 0 ? hitCode : kHitInside;
    PostTrigger(GoSelectE);
    return 1;
}

int PolylineC::Move(const PVpointT& d, CallContextT* context) {
    if (int32_t t = PreTrigger(GoMoveE)) return t == PVtriggerListT::HandledE;
    const int32_t h = context ? context->hitCode : 0;
    const int64_t n = int64_t(vertices_.size());
    auto moveVertex = [&](int64_t k) {
        // A number outside 1 to n is ignored, so an old hit code cannot reach past the vertices.
        if (k >= 1 && k <= n) vertices_[size_t(k - 1)] = plus(vertices_[size_t(k - 1)], d);
    };
    if (h < 0) {
        const int64_t k = -int64_t(h);
        // An open chain has no segment n, so nothing moves; PolygonC relies on this 0 to move its
        // closing segment itself.
        if (k == n) return 0;
        // A segment moves by its two ends: code -2 moves vertices 2 and 3.
        moveVertex(k);
        moveVertex(k + 1);
    } else if (h > 0 && h != kHitInside) {
        moveVertex(h);
    } else {
        for (PVpointT& v : vertices_)
            v = plus(v, d);
    }
    UpdateBbox();
    PostTrigger(GoMoveE);
    return 1;
}

int PolylineC::Drag(DragC* drag, CallContextT* context) {
    if (int32_t t = PreTrigger(GoDragE)) return t == PVtriggerListT::HandledE;
    const int64_t n = int64_t(vertices_.size());
    const int32_t h = context ? context->hitCode : 0;
    // The chain needs two vertices, and a part hit code must name one of them.
    if (!context || !drag || n < 2 || (h != kHitInside && (h > n || -int64_t(h) > n))) return 0;
    PVviewC* view = context->View();
    auto V = [&](int64_t k) { return vertices_[size_t(k - 1)]; };
    auto snapped = [&](int64_t k) {
        ComputeSnapOffset(view, V(k));
        return plus(V(k), SnapOffset());
    };
    if (h < 0) {
        const int64_t k = -int64_t(h);
        if (k == n) return 0;
        int32_t g;
        // The segment takes its two ends along, and its neighbours stretch from them to fixed
        // vertices. The first and last segments have one neighbour, and a chain of two vertices
        // has none, hence the test n > 2. The first image starts the group the others join.
        if (k == 1) {
            const PVpointT v2 = snapped(2);
            g = drag->AddImage(0x40001, snapped(1), v2);
            if (n > 2) drag->AddImage(25, V(3), v2, g);
        } else if (k == n - 1) {
            const PVpointT last = snapped(n - 1);
            g = drag->AddImage(0x40001, snapped(n), last);
            drag->AddImage(25, V(n - 2), last, g);
        } else {
            const PVpointT vk = snapped(k);
            g = drag->AddImage(0x40019, V(k - 1), vk);
            const PVpointT next = snapped(k + 1);
            drag->AddImage(1, next, vk, g);
            drag->AddImage(97, next, V(k + 2), g);
        }
        context->dragImage = g;
    } else if (h == 0 || h == kHitInside) {
        const PVrectT b = GetBbox();
        // One offset, taken at the top left corner of the box, serves the whole chain; snapping
        // the vertices one by one would distort the shape.
        ComputeSnapOffset(view, PVpointT::Init(b.left, b.top));
        const PVpointT s = SnapOffset();
        if (!(polyFlags_ & NoSelectRectangleE))
            context->dragImage = drag->AddImage(DragC::RectE, PVpointT::Init(b.left + s.x, b.top + s.y),
                                                PVpointT::Init(b.right + s.x, b.bottom + s.y));
        PVpointT previous = plus(V(2), s);
        const int32_t g = drag->AddImage(0x40001, plus(V(1), s), previous);
        // Replaces the id of the select rectangle, if one was added, with that of the chain's
        // group.
        context->dragImage = g;
        for (int64_t i = 3; i <= n; ++i) {
            const PVpointT next = plus(V(i), s);
            drag->AddImage(DragC::LineE, previous, next, g);
            previous = next;
        }
        return h;
    } else {
        const int64_t k = h;
        // An end vertex pulls one segment, an inner vertex two. In the end cases the last offset
        // computed is that of the moved vertex, which PolygonC::Drag reads afterwards for its
        // closing segment.
        if (k == 1) {
            context->dragImage = drag->AddImage(0x40061, snapped(1), V(2));
        } else if (k == n) {
            context->dragImage = drag->AddImage(0x40061, snapped(n), V(n - 1));
        } else {
            const PVpointT vk = snapped(k);
            const int32_t g = drag->AddImage(0x40019, V(k - 1), vk);
            drag->AddImage(25, V(k + 1), vk, g);
            context->dragImage = g;
        }
    }
    PostTrigger(GoDragE);
    return 1;
}

int PolylineC::Draw(PVviewC* view, CallContextT*) {
    if (HasFlag(FlagInvisibleE)) return 0;
    if (int32_t t = PreTrigger(GoDrawE)) return t == PVtriggerListT::HandledE;
    if (view) {
        view->SetForegroundColor(Color());
        view->SetLineType(LineType());
        view->SetLineWidth(LineWidth());
        // n vertices give n - 1 lines, so a single vertex draws nothing.
        for (size_t i = 1; i < vertices_.size(); ++i)
            view->DrawLine(vertices_[i - 1], vertices_[i]);
    }
    PostTrigger(GoDrawE);
    return 1;
}

int PolylineC::Erase(PVviewC* view, const PVvalT&) {
    if (!view) return 1;
    // Line type and width are set on a copy, so the caller's view keeps its own.
    PVviewC copy(*view);
    if (int32_t t = PreTrigger(GoEraseE)) return t == PVtriggerListT::HandledE;
    copy.SetLineType(LineType());
    copy.SetLineWidth(LineWidth());
    for (size_t i = 1; i < vertices_.size(); ++i)
        copy.EraseLine(vertices_[i - 1], vertices_[i]);
    PostTrigger(GoEraseE);
    return 1;
}

// For each segment Highlite draws the line and then the square at its start, and Unhighlite goes
// the other way round, square before line.
void PolylineC::DrawVertexHighlite(PVviewC* view, bool squareFirst) {
    if (!view) return;
    const int32_t t = pvs_highlite_tolerance(view);
    const bool squares = VertexSelectOn();
    auto square = [&](const PVpointT& v) {
        view->DrawHighliteRect(PVpointT::Init(v.x - t, v.y - t), PVpointT::Init(v.x + t, v.y + t));
    };
    for (size_t i = 1; i < vertices_.size(); ++i) {
        if (squares && squareFirst) square(vertices_[i - 1]);
        view->DrawHighliteLine(vertices_[i - 1], vertices_[i]);
        if (squares && !squareFirst) square(vertices_[i - 1]);
    }
    // The loop marks the start of each segment, so the last vertex is still due. If it coincides
    // with the first, that spot already has its square.
    if (squares && !vertices_.empty() && vertices_.back().NotEquals(vertices_.front()))
        square(vertices_.back());
}

int PolylineC::Highlite(PVviewC* view, const PVvalT&) {
    if (int32_t t = PreTrigger(GoHighliteE)) return t == PVtriggerListT::HandledE;
    DrawVertexHighlite(view, false);
    PostTrigger(GoHighliteE);
    return 1;
}

int PolylineC::Unhighlite(PVviewC* view, const PVvalT&) {
    if (int32_t t = PreTrigger(GoUnhighliteE)) return t == PVtriggerListT::HandledE;
    DrawVertexHighlite(view, true);
    PostTrigger(GoUnhighliteE);
    return 1;
}

int PolylineC::Copy(PVgocC*& out, CallContextT*) {
    // If a trigger stops the copy, out is left untouched.
    if (int32_t t = PreTrigger(GoCopyE)) return t == PVtriggerListT::HandledE;
    out = new PolylineC(*this);
    PostTrigger(GoCopyE);
    return 1;
}
