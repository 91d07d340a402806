// The shape traces' common part: construction from the Trace defaults, copy and destruction, the internal
// equation, the axis transforms of the write-back, the vertices read from the equation's data, the pick
// tolerance and the shape style.
#include "shape/PVgraphicalTraceC.h"

#include "data/DSStraceC.h"
#include "data/PVdssObjC.h"
#include "data/PVexpressC.h"
#include "marker/pvs_readout_placement.h"
#include "model/IterIdC.h"
#include "model/PVdefaultsI.h"
#include "plot/PVrectAxisC.h"
#include "plot/PVxformLogPhysC.h"
#include "plot/RcsC.h"
#include "view/PVviewC.h"
#include "view/TextC.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace {

// Plot types on which the constructor sets kComplexPlotE. That bit later picks the complex point
// maker in CreatePoints and the "a + jb" form of the drag readout.
constexpr int32_t kGoTypePolarPlot = 10;
constexpr int32_t kGoTypeSmithChart = 11;
constexpr int32_t kGoTypeAntennaPlot = 35;
// Codes compared with GetDataType. A type of 0 is not listed, but readReal and isRealType treat it
// like kInteger.
enum DataTypeE : int32_t { kInteger = 2, kReal = 3, kComplex = 4 };
// The internal equation's name is made from this much of the trace's equation text: a vertex list of
// thousands of numbers must not become a name of thousands of digits.
constexpr size_t kNameSourceLength = 32;

int32_t traceDefaultInt(const char* name) {
    return pvs_get_default(PVtraceC::kGoType, name).AsInt();
}

// Through the dataset object that holds it; an equation held by none is deleted here.
void dropEquation(PVexpressC* e) {
    // A false answer of RemoveExpression means the dataset object does not hold the equation, so
    // the delete falls to this function. Callers clear their own pointer first and must not use e
    // afterwards.
    PVdssObjC* dss = e->DatasetObject();
    if (!dss || !dss->RemoveExpression(e)) delete e;
}

// Integer and real data of one side, as doubles.
bool readReal(PVexpressC& e, int block, int side, int32_t type, int64_t k, double& out) {
    // A null pointer from the equation becomes false and leaves out as it was, so the caller must
    // test the answer before using the value.
    if (type == kReal) {
        const double* v = e.GetRealDataAt(block, side, k);
        return v ? (out = *v, true) : false;
    }
    if (type == kInteger || type == 0) {
        const int32_t* v = e.GetIntDataAt(block, side, k);
        return v ? (out = *v, true) : false;
    }
    return false;
}

// These are the types readReal can read. A type added to one of the two functions has to be added
// to the other, or ReadVertices refuses data it could read or fails at the first point.
bool isRealType(int32_t type) {
    return type == 0 || type == kInteger || type == kReal;
}

} // namespace

PVgraphicalTraceC::PVgraphicalTraceC(GraphObjC* plot, const StringC& xAxisName, const StringC& yAxisName,
                                     PVexpressC* expression)
    : PVcomplexTraceC(plot, xAxisName, yAxisName, expression) {
    SetFlagBits(kStatusShapeE | kStatusGraphicalE, true);
    graphical_ = 1;
    // These three bits are the gate of GetAxisTransforms. While kFreshShapeE is set nothing is
    // written back; RefreshShapeBox clears it at the start of a draw. kGeometryDirtyE starts on
    // and goes off once the data were read or the geometry was written.
    uint32_t f = traceFlags_ | kFreshShapeE | kUpdateFromGraphicsE | kGeometryDirtyE;
    if (traceDefaultInt("MaskFilledOnOff")) f |= kMaskFilledE;
    if (traceDefaultInt("IndicatorFilledOnOff")) f |= kIndicatorFilledE;
    if (traceDefaultInt("UpdateInternalExpressionOnOff")) f |= kUpdateInternalE;
    f |= kGraphicalOnAxisE;
    if (traceDefaultInt("MaskHideOnAxisOnOff")) f |= kHideOnAxisE;
    if (traceDefaultInt("MaskHideOnLegendOnOff")) f |= kHideOnLegendE;
    if (traceDefaultInt("MaskHideEquationOnOff")) f |= kHideEquationE;
    if (plot) {
        const int32_t type = plot->GoTypeId();
        if (type == kGoTypePolarPlot || type == kGoTypeSmithChart || type == kGoTypeAntennaPlot) f |= kComplexPlotE;
    }
    // The bits are gathered in a local and stored here in one step, so HasFlag does not see them
    // before this line.
    traceFlags_ = f;
    // The setter turns a negative default into 0, while the fill pattern below is taken as it is,
    // since negative patterns such as kOutlineOnlyE have a meaning.
    SetIndicatorSize(traceDefaultInt("IndicatorSize"));
    fillPattern_ = traceDefaultInt("MaskFillPattern");
    SetColor(traceDefaultInt("MaskColor"));
    colourLocked_ = 1;
}

// The text comes from the source's live internal equation or, when it has none, from the text it
// had saved itself, so a copy of a copy still knows its vertices. The equation and readout
// pointers keep their null initializers: the destructor releases both, so two traces must not
// share them. lastReadHeld_ also starts false, which makes the copy read its vertices anew.
PVgraphicalTraceC::PVgraphicalTraceC(const PVgraphicalTraceC& o)
    : PVcomplexTraceC(o), vertexList_(o.vertexList_),
      savedInternalText_(o.internalExpression_ ? o.internalExpression_->Text() : o.savedInternalText_),
      indicatorSize_(o.indicatorSize_) {
    SetFlagBits(kStatusShapeE | kStatusGraphicalE, true);
    graphical_ = 1;
    traceFlags_ |= (o.traceFlags_ & (kIndicatorFilledE | kMaskFilledE | kUpdateInternalE)) | kFreshShapeE |
                   kUpdateFromGraphicsE | kGeometryDirtyE;
    colourLocked_ = 1;
}

PVgraphicalTraceC::~PVgraphicalTraceC() {
    delete readoutText_;
    // The member is nulled before the equation goes, so an UpdateExpression arriving during the
    // removal no longer takes it for the trace's own.
    if (internalExpression_) dropEquation(std::exchange(internalExpression_, nullptr));
    IterIdC::InvalidateObject(this);
}

// Internal equation.

void PVgraphicalTraceC::SetInternalExpression(const StringC& text) {
    // An existing equation changes only while kUpdateInternalE is set and the text differs; the
    // same text returns early and keeps the data already read. The first creation further down
    // does not ask for that bit.
    if (internalExpression_) {
        if (!HasFlag(kUpdateInternalE) || internalExpression_->Text() == text) return;
        internalExpression_->SetExpressionText(text);
        // The trace's equation names the internal one: it is read again.
        if (expression_) expression_->Refresh();
        // This raises dataGeneration_, so VerticesUnchanged fails and the next draw takes the
        // vertices from the new text.
        DeleteOldData();
        return;
    }
    PVdssObjC* dss = DatasetObject();
    if (!dss) return;
    // The text must be taken before SetExpression below replaces it with the bare name. A shorter
    // or empty text is used whole, and MakeUniqueExpressionName settles clashes between traces
    // that share the first 32 characters.
    const std::string source = EquationText().str().substr(0, kNameSourceLength);
    const StringC name = dss->MakeUniqueExpressionName(StringC(source));
    auto* e = new PVexpressC(dss->GetLink(), name, text, PVexpressC::OrdinaryE);
    // The equation joins the dataset object before SetExpression points the trace at its name.
    // internalExpression_ is also set before that call, so an UpdateExpression coming out of it is
    // recognised as being about the trace's own equation.
    dss->AddExpression(e);
    e->SetUsageKind(HasFlag(kHideEquationE) ? 0 : 1);
    e->Activate();
    internalExpression_ = e;
    SetExpression(name);
    // The name may be the text the trace's equation had already: it is read again either way.
    if (expression_) expression_->Refresh();
    DeleteOldData();
}

StringC PVgraphicalTraceC::GetInternalExpressionText() const {
    return internalExpression_ ? internalExpression_->Text() : StringC();
}

// Raises kUpdateInternalE for one call, because SetInternalExpression would otherwise leave an
// existing equation untouched, and then puts the bit back as it was.
void PVgraphicalTraceC::ForceInternalExpression(const StringC& text) {
    const bool was = HasFlag(kUpdateInternalE);
    SetTraceFlag(kUpdateInternalE, true);
    SetInternalExpression(text);
    SetTraceFlag(kUpdateInternalE, was);
}

StringC PVgraphicalTraceC::DropInternalExpression() {
    if (!internalExpression_) return StringC();
    // The text is copied first, since the equation may be deleted by the next line. It goes back
    // to the caller; savedInternalText_ is not set here.
    const StringC text = internalExpression_->Text();
    dropEquation(std::exchange(internalExpression_, nullptr));
    return text;
}

// The base handles the change first, and its answer stands for other equations and for a null
// pointer. For the internal equation the geometry is marked dirty, the data are dropped and the
// answer is 1.
int PVgraphicalTraceC::UpdateExpression(const PVvalT& arg) {
    const int answer = PVcomplexTraceC::UpdateExpression(arg);
    auto* e = static_cast<PVexpressC*>(arg.GetPointer());
    if (!e || e != internalExpression_) return answer;
    SetTraceFlag(kGeometryDirtyE, true);
    // The trace's equation names the internal one: its data changed with it.
    DeleteOldData();
    return 1;
}

void PVgraphicalTraceC::CreatePoints() {
    // Making points drops the old ones first; that is no change of the data the vertices came from.
    const uint64_t generation = dataGeneration_;
    // Both values are put back at the end, because dropping the old points can run this class's
    // DeleteOldData. With a generation of 5 in the last key, a count left at 6 would make
    // VerticesUnchanged fail and cause a needless read.
    const bool held = lastReadHeld_;
    // On a rectangular plot the vertices are (independent, dependent) pairs: the rectangular trace's points.
    if (HasFlag(kComplexPlotE))
        PVcomplexTraceC::CreatePoints();
    else
        PVrectTraceC::CreatePoints();
    dataGeneration_ = generation;
    lastReadHeld_ = held;
}

// Write-back and reading.

bool PVgraphicalTraceC::GetAxisTransforms(PVxformLogPhysC*& x, PVxformLogPhysC*& y) {
    // Callers must go by the answer and not by the pointers: when one axis has no transform the
    // result is false, although the other pointer may be set.
    x = y = nullptr;
    if (HasFlag(kFreshShapeE) || !HasFlag(kGeometryDirtyE) || !HasFlag(kUpdateFromGraphicsE)) return false;
    auto* plot = dynamic_cast<RcsC*>(plot_);
    if (!plot) return false;
    x = plot->GetAxisXform(xAxisName_);
    y = plot->GetAxisXform(yAxisName_);
    return x && y;
}

// Kind 0 here and kind 2 in LogicalY match the kinds UnmovedValue gets in WriteVertexShape; a
// value converted with the other kind would come back at a different place.
double PVgraphicalTraceC::LogicalX(const PVxformLogPhysC& x, int32_t coordinate) {
    return x.ToLogical(coordinate, 0);
}

double PVgraphicalTraceC::LogicalY(const PVxformLogPhysC& y, int32_t coordinate) {
    return y.ToLogical(coordinate, 2);
}

double PVgraphicalTraceC::UnmovedValue(const PVxformLogPhysC& t, int32_t kind, int32_t coordinate,
                                       std::initializer_list<const StringC*> current) {
    for (const StringC* text : current) {
        if (!text || !isPlainNumber(*text)) continue;
        const double v = std::strtod(text->c_str(), nullptr);
        if (std::isfinite(v) && t.ToPhysical(v, kind) == coordinate) return v;
    }
    return t.ToLogical(coordinate, kind);
}

bool PVgraphicalTraceC::GetDataFromEquation(int32_t block, int32_t minimum) {
    DSStraceC step("PVgraphicalTraceC::GetDataFromEquation");
    // The box is recomputed after a failed read too, because ReadVertices may have emptied the
    // list and the old box would no longer belong to it.
    dataRead_ = ReadVertices(block, minimum);
    UpdateVertexBox();
    return dataRead_;
}

bool PVgraphicalTraceC::ReadShapeVertices(int32_t block, int32_t minimum) {
    // Cleared first, so a failed read leaves no key that VerticesUnchanged could match. A key is
    // stored just for vertices that came from the data; the fallback shape is worked out again at
    // the next call, which lets data that have become usable replace it.
    lastReadHeld_ = false;
    bool ok = GetDataFromEquation(block, minimum);
    // A text that gives no data draws the kind's fallback shape, unless the shape was drawn on screen.
    if (!ok) ok = !screenEdited_ && DefaultVertices(minimum);
    if (ok && dataRead_) {
        lastRead_ = ReadKey(block, minimum);
        lastReadHeld_ = true;
    }
    return ok;
}

// Collects what the page position of the vertices depends on: the data generation, the block, the
// minimum and five numbers for each axis. A zoom or a change to a log scale thus forces a new
// read, although the data are the same.
PVgraphicalTraceC::ReadKeyT PVgraphicalTraceC::ReadKey(int32_t block, int32_t minimum) const {
    ReadKeyT key;
    key.generation = dataGeneration_;
    key.block = block;
    key.minimum = minimum;
    auto* plot = dynamic_cast<LcsC*>(plot_);
    const PVxformLogPhysC* X = plot ? plot->GetAxisXform(xAxisName_) : nullptr;
    const PVxformLogPhysC* Y = plot ? plot->GetAxisXform(yAxisName_) : nullptr;
    int i = 0;
    for (const PVxformLogPhysC* t : {X, Y}) {
        if (!t) {
            // An axis without a transform leaves its five places at zero. The index still moves
            // on, so the y axis stays in places 5 to 9.
            i += 5;
            continue;
        }
        key.axes[i++] = t->LogicalMinimum();
        key.axes[i++] = t->GetScale();
        key.axes[i++] = t->PhysicalOrigin();
        key.axes[i++] = t->PhysicalEnd();
        key.axes[i++] = t->IsLog();
    }
    return key;
}

bool PVgraphicalTraceC::VerticesUnchanged(int32_t block, int32_t minimum) const {
    if (!lastReadHeld_ || !(lastRead_ == ReadKey(block, minimum))) return false;
    // A deactivated equation counts as changed, so the caller goes on to ReadVertices, which can
    // activate it.
    return expression_ && !expression_->IsDeactivated();
}

void PVgraphicalTraceC::DeleteOldData() {
    ++dataGeneration_;
    lastReadHeld_ = false;
    PVcomplexTraceC::DeleteOldData();
}

StringC PVgraphicalTraceC::VertexText() const {
    if (internalExpression_) return internalExpression_->Text();
    // A copy or a deleted trace keeps its text aside: its hand-written items are still the user's.
    return savedInternalText_.IsEmpty() ? EquationText() : savedInternalText_;
}

// A kind without vertex texts keeps this answer. DefaultVertices then fails, and ReadShapeVertices
// reports false when the data fail.
bool PVgraphicalTraceC::VertexTextsFor(const StringC&, VertexTextsT&) const {
    return false;
}

// Compares pairs up to the shorter list, so empty lists answer true; a caller that needs a number
// of vertices has to check the count itself.
bool PVgraphicalTraceC::AllPlainNumbers(const VertexTextsT& texts) {
    for (size_t i = 0; i < texts.x.size() && i < texts.y.size(); ++i)
        if (!arePlainNumbers(texts.x[i], texts.y[i])) return false;
    return true;
}

// The points are built aside and moved into vertexList_ once every text proved to be a number, so
// a failure keeps the old vertices. dataRead_ stays false, which tells RefreshFromData that this
// shape did not come from the data.
bool PVgraphicalTraceC::DefaultVertices(int32_t minimum) {
    VertexTextsT texts;
    if (!VertexTextsFor(VertexText(), texts) || int32_t(texts.x.size()) < minimum) return false;
    auto* plot = dynamic_cast<LcsC*>(plot_);
    const PVxformLogPhysC* X = plot ? plot->GetAxisXform(xAxisName_) : nullptr;
    const PVxformLogPhysC* Y = plot ? plot->GetAxisXform(yAxisName_) : nullptr;
    if (!X || !Y) return false;
    std::vector<PVpointT> points;
    for (size_t i = 0; i < texts.x.size() && i < texts.y.size(); ++i) {
        if (!arePlainNumbers(texts.x[i], texts.y[i])) return false;
        points.push_back({X->ToPhysical(std::strtod(texts.x[i].c_str(), nullptr), 0),
                          Y->ToPhysical(std::strtod(texts.y[i].c_str(), nullptr), 2)});
    }
    vertexList_ = std::move(points);
    UpdateVertexBox();
    return true;
}

bool PVgraphicalTraceC::ReadVertices(int32_t block, int32_t minimum) {
    if (!expression_) return false;
    // A shape's equation is read when drawn; a new one is not evaluated yet.
    if (expression_->IsDeactivated() && !IsDeactivatedGo()) expression_->Activate();
    // The check follows the activation above, since an equation that has just been activated may
    // have only now got its data.
    if (!expression_->ValidateHandle()) return false;
    PVexpressC& e = *expression_;
    const int64_t n = e.GetNumPoints(block);
    if (n < minimum || n <= 0) return false;
    // Too few points returned above with the old vertices kept. From here on a failure leaves the
    // list empty, and VertexBox then answers false.
    vertexList_.clear();
    auto* plot = dynamic_cast<LcsC*>(plot_);
    if (!plot) return false;
    const PVxformLogPhysC* X = plot->GetAxisXform(xAxisName_);
    const PVxformLogPhysC* Y = plot->GetAxisXform(yAxisName_);
    if (!X || !Y) return false;
    // Conversion kinds for the two values of a vertex. They are 0 and 2 when the x axis name
    // stands for an axis of kind 1, and swap to 2 and 0 for kinds 2 and 4. Another kind gives no
    // vertices.
    int32_t kx = 0, ky = 2;
    switch (plot->GetAxisKind(xAxisName_)) {
    case 1:
        break;
    case 2:
    case 4:
        kx = 2, ky = 0;
        break;
    default:
        return false;
    }
    const int dep = PVexpressC::kDependent, ind = PVexpressC::kIndependent;
    const int32_t D = e.GetDataType(dep);
    vertexList_.reserve(size_t(n));
    // Complex data hold both coordinates in the dependent side as pairs, so vertex 3 comes from
    // c[6] and c[7]. The independent side is not looked at.
    if (D == kComplex) {
        const double* c = e.GetComplexData(block, dep);
        if (!c) return false;
        for (int64_t k = 0; k < n; ++k)
            vertexList_.push_back({X->ToPhysical(c[2 * k], kx), Y->ToPhysical(c[2 * k + 1], ky)});
        return true;
    }
    const int32_t I = e.GetDataType(ind);
    if (!isRealType(D) || !isRealType(I)) return false;
    // Whole blocks of doubles are read in one loop (the common case); integer data point by point.
    if (D == kReal && I == kReal) {
        const double* x = e.GetRealData(block, ind);
        const double* y = e.GetRealData(block, dep);
        if (!x || !y) return false;
        // The list is sized after both pointers were checked; sizing it earlier would leave n zero
        // points behind when one of them is null.
        vertexList_.resize(size_t(n));
        PVpointT* out = vertexList_.data();
        for (int64_t k = 0; k < n; ++k) out[k] = {X->ToPhysical(x[k], kx), Y->ToPhysical(y[k], ky)};
        return true;
    }
    // Reached when at least one side is integer, for example integer x with real y. A point that
    // cannot be read throws away those before it, so no half shape is drawn.
    for (int64_t k = 0; k < n; ++k) {
        double x = 0, y = 0;
        if (!readReal(e, block, ind, I, k, x) || !readReal(e, block, dep, D, k, y)) {
            vertexList_.clear();
            return false;
        }
        vertexList_.push_back({X->ToPhysical(x, kx), Y->ToPhysical(y, ky)});
    }
    return true;
}

bool PVgraphicalTraceC::VertexBox(PVrectT& out) const {
    if (vertexList_.empty()) return false;
    out = vertexBox_;
    return true;
}

void PVgraphicalTraceC::UpdateVertexBox() {
    // Starting from the opposite extremes lets the first point set all four edges. The points (10,
    // 40) and (30, 20) give top 20, left 10, bottom 40 and right 30. An empty list gets a default
    // rectangle, not these extremes.
    int32_t top = INT32_MAX, left = INT32_MAX, bottom = INT32_MIN, right = INT32_MIN;
    for (const PVpointT& p : vertexList_) {
        top = std::min(top, p.y), bottom = std::max(bottom, p.y);
        left = std::min(left, p.x), right = std::max(right, p.x);
    }
    vertexBox_ = vertexList_.empty() ? PVrectT() : PVrectT::Init(top, left, bottom, right);
}

PVrectT PVgraphicalTraceC::GetDataBbox(int32_t block) {
    BuildShape(block);
    return GetBbox();
}

void PVgraphicalTraceC::SetBbox(const PVrectT& box) {
    SetDataBbox(box);
    // Without this mark RefreshFromData would not write the new box into the equation. The draws
    // call SetDataBbox directly, so that a box read from the data is not taken for an edit.
    screenEdited_ = true;
}

void PVgraphicalTraceC::SetDataBbox(const PVrectT& box) {
    // The call names GraphObjC on purpose: this class's own SetBbox calls SetDataBbox and would
    // recurse without end.
    GraphObjC::SetBbox(box);
}

// Data that were read win over an edit on screen: both marks are dropped and nothing is written.
// Without data, an edited shape is written back, and an unedited one leaves the text alone.
void PVgraphicalTraceC::RefreshFromData() {
    if (dataRead_) {
        SetTraceFlag(kGeometryDirtyE, false);
        screenEdited_ = false;
    } else if (screenEdited_) {
        WriteShapeExpression();
        // A cleared kGeometryDirtyE is the sign that the write-back ran. When GetAxisTransforms
        // refused it, the bit is still set and the edit stays marked for the next draw.
        if (!HasFlag(kGeometryDirtyE)) screenEdited_ = false;
    }
}

// Interaction support.

int32_t PVgraphicalTraceC::GetPickTolerance(PVviewC* view) const {
    // The pixel size is held between 4 and 100, and a missing view counts as 4. With a pixel size
    // of 20 and a line thickness of 10, a highlight width of 3 gives 5 + 60 = 65 and a width of 1
    // gives 5 + 20 = 25. At a pixel size of 100 and width 1 the last line gives 5 + 400 = 405.
    const int32_t p = std::clamp(view ? view->GetPixelSize() : 4, 4, 100);
    const int32_t w = GlobalDefault("HighliteLineWidth").AsInt() * p;
    const int32_t c = lineThickness_ / 2;
    if (w > p) return c + w;
    if (p < 100) return c + p;
    return c + 4 * p;
}

void PVgraphicalTraceC::UpdateDragReadout(int32_t x, int32_t y, PVviewC* view) {
    // A drag that reached here without making its readout makes it now.
    if (!EnsureReadout(view)) return;
    auto* plot = dynamic_cast<LcsC*>(plot_);
    const PVxformLogPhysC* X = plot ? plot->GetAxisXform(xAxisName_) : nullptr;
    const PVxformLogPhysC* Y = plot ? plot->GetAxisXform(yAxisName_) : nullptr;
    if (!X || !Y) return;
    const double lx = LogicalX(*X, x), ly = LogicalY(*Y, y);
    // Each value as its axis writes its labels.
    auto text = [&](const StringC& axis, double v) {
        auto* a = dynamic_cast<PVrectAxisC*>(plot->FindAxisByName(axis));
        return a ? a->FormatAxisValue(v, 1).str() : formatRealValue(v, NumberFormatT::InitDefault()).str();
    };
    std::string readout;
    if (HasFlag(kComplexPlotE))
        readout = text(xAxisName_, lx) + (ly < 0 ? " - j" : " + j") + text(yAxisName_, std::fabs(ly));
    else
        readout = "X = " + text(xAxisName_, lx) + "\nY = " + text(yAxisName_, ly);
    view->SetExtentClip(false);
    // The text of the last motion goes with the page drawn again under it (an erase would punch a hole
    // in the grid and the traces it covered), then the new one is drawn beside the pointer.
    if (readoutDrawn_ && MarkForRedraw(readoutText_->GetBbox(), 0, MarkEraseFirstE)) FlushRedraw(0, 0);
    readoutText_->SetString(StringC(readout));
    int32_t w = 0, h = 0;
    // Measured after the new string is set, since the width and height decide where the box goes.
    readoutText_->MeasureText(view, w, h);
    readoutText_->SetBbox(
        pvs_place_readout_at_point(PVpointT::Init(x, y), w, h, ReadoutGap(view),
                                                   HasFlag(kComplexPlotE) ? PVrectT() : PlotRegion()));
    readoutText_->Draw(view, nullptr);
    readoutDrawn_ = true;
}

void PVgraphicalTraceC::ApplyShapeStyle(GraphObjC& shape, bool withFill) const {
    shape.SetFlagBits(kStatusShapeE, true);
    shape.SetColor(Color());
    shape.SetLineWidth(lineThickness_);
    shape.SetLineType(traceLineType_);
    if (!withFill) return;
    shape.Set("FillColor", PVvalT::InitInt(Color()));
    // fillPattern_ itself is not changed while the mask is unfilled, so turning the fill on again
    // brings the same pattern back.
    shape.Set("FillPattern", PVvalT::InitInt(HasFlag(kMaskFilledE) ? fillPattern_ : kOutlineOnlyE));
}

PVviewC PVgraphicalTraceC::ClippedView(PVviewC& view) {
    // The clip is set on a copy, so the caller's view keeps its own clip for what is drawn after
    // the shape.
    PVviewC copy(view);
    copy.SetClipRect(PlotRegion());
    return copy;
}

// The order matters. The fresh bit must be off before RefreshFromData, or GetAxisTransforms would
// refuse the write-back. The box must be fetched before it too, because a data read made on the
// way sets the dataRead_ it decides by.
void PVgraphicalTraceC::RefreshShapeBox() {
    SetTraceFlag(kFreshShapeE, false);
    SetDataBbox(GetDataBbox(0));
    RefreshFromData();
}

int PVgraphicalTraceC::DrawShapeKind(PVviewC* view, CallContextT* context, bool invisibleFirst) {
    if (invisibleFirst && IsInvisible()) return 0;
    // Done before the second test, so a trace that is invisible or has no view still gets its box
    // and its write-back, unless invisibleFirst ended the call above.
    RefreshShapeBox();
    if (IsInvisible() || !view) return 0;
    return DrawShapeObject(view, context);
}

int PVgraphicalTraceC::DrawShapeObject(PVviewC* view, CallContextT* context) {
    GraphObjC* shape = ShapeObject();
    if (!shape) return 0;
    PVviewC clipped = ClippedView(*view);
    const int answer = shape->Draw(&clipped, context);
    clipped.SetExtentClip(false);
    // The kids are drawn on the caller's view, outside the shape's clip. Their result is dropped;
    // the answer is that of the shape.
    GraphObjC::Draw(view, context);
    return answer;
}

// The high bit wins if both are set.
int32_t PVgraphicalTraceC::GateIndicator() const {
    return HasFlag(kGateIndicatorHighE) ? 2 : HasFlag(kGateIndicatorLowE) ? 1 : 0;
}

void PVgraphicalTraceC::TakeCopyFlags(const PVgraphicalTraceC& o, uint32_t kindBits) {
    // The kind bits are cleared before the new one is set, so the trace does not carry two kinds.
    // o is not read: its fill, indicator and update bits were already taken by the copy
    // constructor.
    traceFlags_ = (traceFlags_ & ~kKindMaskE) | kindBits | kFreshShapeE | kGeometryDirtyE;
    (void)o;
}

void PVgraphicalTraceC::WriteVertexShape(const std::vector<PVpointT>& points, int32_t minimum) {
    PVxformLogPhysC *X = nullptr, *Y = nullptr;
    if (!GetAxisTransforms(X, Y)) return;
    std::vector<double> x, y;
    x.reserve(points.size());
    y.reserve(points.size());
    // A vertex that did not move keeps its value exactly (a drag of one vertex moves no other).
    const StringC current = VertexText();
    VertexItemsT cx, cy;
    // If the current text does not parse for this number of points, cx and cy stay empty and every
    // coordinate is converted from page units.
    PlotVsParseT parse(current);
    if (parse.parsePlotVs(int32_t(points.size()))) cx = parse.x, cy = parse.y;
    for (size_t i = 0; i < points.size(); ++i) {
        const bool held = i < cx.size() && i < cy.size();
        x.push_back(UnmovedValue(*X, 0, points[i].x, {held ? &cx[i] : nullptr}));
        y.push_back(UnmovedValue(*Y, 2, points[i].y, {held ? &cy[i] : nullptr}));
    }
    SetInternalExpression(buildVertexExpression(current, minimum, x, y));
    // GetAxisTransforms lets the call through only with this bit set, so the toggle clears it.
    // Used without that check it could turn the bit on, and RefreshFromData would take the
    // write-back as not done.
    traceFlags_ ^= kGeometryDirtyE;
}

PVrectT PVgraphicalTraceC::VertexShapeDataBbox(int32_t block) {
    BuildShape(block);
    // Uses the box of the vertices themselves; without a shape or vertices the current box is
    // kept.
    if (HasShape() && !vertexList_.empty()) return vertexBox_;
    return GetBbox();
}

void PVgraphicalTraceC::VertexTextsOrDefault(const StringC& text, int32_t minimum, VertexTextsT& out) {
    getVertexTexts(text, minimum, out.x, out.y);
    // A single text that is not a plain number replaces the whole list, so given vertices and
    // fallback ones are not mixed in one shape.
    if (!AllPlainNumbers(out)) getVertexTexts(StringC(), minimum, out.x, out.y);
}
