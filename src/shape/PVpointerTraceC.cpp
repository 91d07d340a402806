// The pointer shape trace: construction from the Line defaults, copy, the origin's write-back, the layout
// of arrow head, stem, frame and label by direction class, and drawing.
#include "shape/PVpointerTraceC.h"

#include "model/PVdefaultsI.h"
#include "plot/PVxformLogPhysC.h"
#include "shape/PVpointerTextC.h"
#include "view/PVviewC.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>

namespace {

constexpr int32_t kGoTypeLine = 1;
constexpr int32_t kShapeStatus = 0x1404000;
// The three bits add up to 0x1404000, the same value as kShapeStatus.
constexpr int32_t kLineStatus = 0x1000000 | 0x400000 | 0x4000;
constexpr int32_t kLabelStatus = 0x100b000;

int32_t lineDefault(const char* name) {
    return pvs_get_default(kGoTypeLine, name).AsInt();
}

// Polygons of the pointer highlight without vertex handles.
void stylePart(PolygonC& p) {
    p.Set("VertexSelect", PVvalT::InitInt(0));
    p.SetFlagBits(kShapeStatus, true);
}

} // namespace

std::string PVpointerTraceC::ExactText(double v) {
    // Six digits as "%g" writes them where they hold the value: a pointer written back stays put.
    char buffer[40];
    // Stops at the first precision that reads back as the same double: 0.1 already does at 6
    // digits, a third needs 16. Seventeen digits suffice for any finite double, so the loop need
    // not go further.
    for (int p = 6; p <= 17; ++p) {
        std::snprintf(buffer, sizeof buffer, "%.*g", p, v);
        if (std::strtod(buffer, nullptr) == v) break;
    }
    return buffer;
}

PVpointerTraceC::PVpointerTraceC(GraphObjC* plot, const StringC& xAxisName, const StringC& yAxisName,
                                 PVexpressC* expression)
    : PVgraphicalTraceC(plot, xAxisName, yAxisName, expression) {
    traceFlags_ = (traceFlags_ & ~kMaskFilledE) | kPointerE | kIndicatorFilledE;
    lineThickness_ = lineDefault("LineThick");
    SetColor(lineDefault("LineColor"));
    traceLineType_ = lineDefault("LineType");
    // Line, head and frame are made here and replaced but never left empty, because drawing,
    // layout and recolouring use them without a null test.
    pointerLine_ = std::make_unique<LineC>();
    pointerLine_->SetFlagBits(kLineStatus, true);
    labelFrame_ = MakeTagPolygon();
    arrowHead_ = MakeTagPolygon();
    arrowHead_->Set("FillPattern", PVvalT::InitInt(kSolidFillE));
    auto* label = new PVpointerTextC();
    label->Set("Font", PVvalT::InitString(Font()));
    label->SetFontSize(FontSize());
    AdoptLabel(label);
}

PVpointerTraceC::PVpointerTraceC(const PVpointerTraceC& o)
    : PVgraphicalTraceC(o), origin_(o.origin_), angle_(o.angle_) {
    SetColor(o.Color());
    lineThickness_ = o.lineThickness_;
    traceLineType_ = o.traceLineType_;
    // The copy is marked fresh and dirty, so its geometry is written again when it is added. The
    // head's fill follows the source, while the mask fill stays off as in a new pointer.
    traceFlags_ = (traceFlags_ & ~(kMaskFilledE | kIndicatorFilledE)) | kPointerE | kFreshShapeE | kGeometryDirtyE |
                  (o.traceFlags_ & kIndicatorFilledE);
    pointerLine_ = std::make_unique<LineC>(*o.pointerLine_);
    arrowHead_ = std::make_unique<PolygonC>(*o.arrowHead_);
    labelFrame_ = std::make_unique<PolygonC>(*o.labelFrame_);
    // The copied kids include the source's label: that copy is the label of this pointer.
    pointerText_ = nullptr;
    for (PVbaseC* kid : LiveKids())
        if (auto* label = dynamic_cast<PVpointerTextC*>(kid)) pointerText_ = label;
    // Only if no label came along with the kids is one made from the source's, so the copy does
    // not end up with two.
    if (!pointerText_ && o.pointerText_) AdoptLabel(new PVpointerTextC(static_cast<const TextC&>(*o.pointerText_)));
}

PVpointerTraceC::~PVpointerTraceC() = default;

std::unique_ptr<PolygonC> PVpointerTraceC::MakeTagPolygon() {
    auto p = std::make_unique<PolygonC>();
    stylePart(*p);
    return p;
}

void PVpointerTraceC::AdoptLabel(PVpointerTextC* label) {
    label->SetFlagBits(kLabelStatus, true);
    uint32_t low = 0, high = 0;
    GetKidMask(low, high);
    // The kid mask is opened fully for this one AddKid, so the label is taken whatever kinds the
    // trace admits, and then put back as it was.
    SetKidMask(0xffffffffu, 0xffffffffu);
    AddKid(label);
    SetKidMask(low, high);
    pointerText_ = label;
}

int32_t PVpointerTraceC::DirectionClass(double angle) {
    // The class whose direction is nearest the angle (a quarter turn each, 0 to the right, 90 up).
    const double turns = angle / (std::numbers::pi / 2);
    // The remainder of a negative number is negative in C++, so 4 is added and the remainder taken
    // again: an angle of -pi/2 gives -1, then 3, thus 270. A full turn more changes nothing: 5
    // quarters give 1, thus 90.
    const int64_t quarter = ((int64_t(std::llround(turns)) % 4) + 4) % 4;
    return int32_t(quarter * 90);
}

// Only the first vertex counts, as the arrow's tip. Without data the old origin stays. The parts
// are not built here but in LayoutPointer, which needs a view to measure the label.
void PVpointerTraceC::BuildShape(int32_t block) {
    if (!GetDataFromEquation(block, 1) || vertexList_.empty()) return;
    origin_ = vertexList_.front();
    RequestLayout();
}

// Converts the origin from screen to axis values and writes it as the internal equation. Without
// both axis transforms nothing is written and the flags stay as they are.
void PVpointerTraceC::WriteShapeExpression() {
    PVxformLogPhysC *X = nullptr, *Y = nullptr;
    if (!GetAxisTransforms(X, Y)) return;
    const double x = LogicalX(*X, origin_.x), y = LogicalY(*Y, origin_.y);
    // For x = 2 and y = 3 a complex plot gets "(2+j*3)" and any other "plot_vs([3],[2])", where y
    // comes first.
    const std::string text = HasFlag(kComplexPlotE) ? "(" + ExactText(x) + "+j*" + ExactText(y) + ")"
                                                    : "plot_vs([" + ExactText(y) + "],[" + ExactText(x) + "])";
    SetInternalExpression(StringC(text));
    // This toggles the bit, so it clears it only if it was set: callers mark the geometry dirty
    // before writing, as WriteMovedShape and SetEdge do.
    traceFlags_ ^= kGeometryDirtyE;
    RequestLayout();
}

void PVpointerTraceC::LayoutPointer(PVviewC* view) {
    if (!HasFlag(kPointerLayoutPendingE)) return;
    SetTraceFlag(kPointerLayoutPendingE, false);
    // All offsets are whole pixels. With the origin at (100,100), size 10 and class 0, the head's
    // base runs from (110,95) to (110,105) and the stem from (110,100) to (115,100). Class 90
    // subtracts from y, since y grows downwards on the screen.
    const int32_t x = origin_.x, y = origin_.y, s = indicatorSize_, h = s / 2, t = lineThickness_;
    const int32_t cls = DirectionClass(angle_);
    // Arrow head (tip at the origin) and stem, by class.
    struct ArmT {
        PVpointT a, b, start, end;
    };
    const ArmT arm = cls == 0    ? ArmT{{x + s, y - h}, {x + s, y + h}, {x + s, y}, {x + s + h, y}}
                     : cls == 90 ? ArmT{{x - h, y - s}, {x + h, y - s}, {x, y - s}, {x, y - s - h}}
                     : cls == 270 ? ArmT{{x - h, y + s}, {x + h, y + s}, {x, y + s}, {x, y + s + h}}
                                  : ArmT{{x - s, y - h}, {x - s, y + h}, {x - s, y}, {x - s - h, y}};
    arrowHead_ = std::make_unique<PolygonC>(PolylineC::VertexListT{arm.a, origin_, arm.b});
    stylePart(*arrowHead_);
    arrowHead_->Set("FillPattern", PVvalT::InitInt(HasFlag(kIndicatorFilledE) ? kSolidFillE : kOutlineOnlyE));
    pointerLine_->Set("Start", PVvalT::InitPoint(arm.start));
    pointerLine_->Set("End", PVvalT::InitPoint(arm.end));

    int32_t W = 0, H = 0;
    if (pointerText_ && view) {
        pointerText_->MeasureText(view, W, H);
        pointerText_->PlaceTextBox(view, W, H);
    }
    // g is half the text height and u the margin, twice the line width. For class 0 with the
    // stem's end at (115,100), W = 40, H = 12 and t = 1, the frame opens from its tip to x = 123,
    // y = 92 to 108, and ends at x = 165. The text spans 123 to 163 and 94 to 106.
    const int32_t ex = arm.end.x, ey = arm.end.y, g = H / 2, u = 2 * t;
    PolylineC::VertexListT frame;
    PVrectT text;
    switch (cls) {
    case 0:
        frame = {{ex + g + 2 * u + W, ey - g - u}, {ex + g + u, ey - g - u}, {ex, ey}, {ex + g + u, ey + g + u},
                 {ex + g + 2 * u + W, ey + g + u}};
        text = PVrectT::Init(ey - g, ex + g + u, ey + g, ex + g + u + W);
        break;
    case 90:
        frame = {{ex - g - u, ey - g - 2 * u - W}, {ex - g - u, ey - g - u}, {ex, ey}, {ex + g + u, ey - g - u},
                 {ex + g + u, ey - g - 2 * u - W}};
        // The label is turned by its angle, so the frame extends by W along y, while the text's
        // own box stays W wide and H high.
        text = PVrectT::Init(ey - g - u - H, ex - g, ey - g - u, ex - g + W);
        break;
    case 270:
        frame = {{ex - g - u, ey + g + 2 * u + W}, {ex - g - u, ey + g + u}, {ex, ey}, {ex + g + u, ey + g + u},
                 {ex + g + u, ey + g + 2 * u + W}};
        text = PVrectT::Init(ey + g + u, ex - g, ey + g + u + H, ex - g + W);
        break;
    default:
        frame = {{ex - g - 2 * u - W, ey - g - u}, {ex - g - u, ey - g - u}, {ex, ey}, {ex - g - u, ey + g + u},
                 {ex - g - 2 * u - W, ey + g + u}};
        text = PVrectT::Init(ey - g, ex - g - u - W, ey + g, ex - g - u);
        break;
    }
    auto newFrame = std::make_unique<PolygonC>(frame);
    stylePart(*newFrame);
    // The frame is a new polygon on each layout, so its fill pattern is carried over before the
    // old one is released.
    newFrame->Set("FillPattern", PVvalT::InitInt(labelFrame_->FillPattern()));
    labelFrame_ = std::move(newFrame);
    if (pointerText_) {
        // A pointer to the left keeps its label level, as half a turn would put the text upside
        // down.
        pointerText_->SetAngle(cls == 180 ? 0.0 : angle_);
        pointerText_->SetBbox(text);
    }
    // The stem can be left out of the union: it runs from the head's base to the frame's tip.
    GraphObjC::SetBbox(arrowHead_->GetBbox().Union(labelFrame_->GetBbox()));
}

int PVpointerTraceC::Draw(PVviewC* view, CallContextT* context) {
    SetTraceFlag(kFreshShapeE, false);
    // The order matters: BuildShape sets the origin and requests the layout, and LayoutPointer
    // then places the parts from it. This happens before the visibility test, so an invisible
    // pointer has its box up to date too.
    BuildShape(0);
    RefreshFromData();
    LayoutPointer(view);
    colourLocked_ = 1;
    if (IsInvisible() || !view) return 0;
    if (int32_t t = PreTrigger(GoDrawE)) return t == PVtriggerListT::HandledE;
    // Line type, width and colour are set on a clipped copy, so the caller's view keeps its own
    // settings.
    PVviewC v = ClippedView(*view);
    v.SetLineType(traceLineType_);
    v.SetLineWidth(lineThickness_);
    v.SetForegroundColor(Color());
    for (GraphObjC* part : {static_cast<GraphObjC*>(arrowHead_.get()), static_cast<GraphObjC*>(pointerLine_.get()),
                            static_cast<GraphObjC*>(labelFrame_.get())}) {
        part->SetColor(Color());
        part->Draw(&v, context);
    }
    if (pointerText_) {
        pointerText_->SetTextColor(Color());
        pointerText_->Draw(&v, context);
    }
    // The label is drawn above; as a kid it would be drawn twice.
    const bool editable = pointerText_ && pointerText_->Editable();
    if (editable) pointerText_->SetLayerId(PVpointerTextC::kHiddenLayer);
    GraphObjC::Draw(view, context);
    if (editable) pointerText_->SetLayerId(0);
    PostTrigger(GoDrawE);
    v.SetExtentClip(false);
    return 1;
}

void PVpointerTraceC::ExpressionChanged(int32_t colour) {
    // The base runs first because Color() is read after it, and that colour, not the parameter, is
    // passed on to the parts.
    PVgraphicalTraceC::ExpressionChanged(colour);
    const int32_t c = Color();
    for (PolygonC* part : {arrowHead_.get(), labelFrame_.get()}) {
        part->SetColor(c);
        part->Set("FillColor", PVvalT::InitInt(c));
    }
    pointerLine_->SetColor(c);
    if (pointerText_) pointerText_->SetTextColor(c);
}

int PVpointerTraceC::Copy(PVgocC*& out, CallContextT*) {
    // No flags are handed over as for the line: the copy constructor has set them already.
    return CopyKind<PVpointerTraceC>(out);
}
