// Properties and script blocks of the shape traces: the common names (update switches, fill, indicator,
// the internal equation, edges), the rectangle mask's and the limit line's own names, and the blocks
// "SelfSnapshot" appends to the rectangular trace's.
#include "shape/PVboxTraceC.h"
#include "shape/PVsimGoalC.h"

#include "data/PVdssObjC.h"
#include "data/PVexpressC.h"
#include "model/CallContextT.h"
#include "model/DragC.h"
#include "model/pvs_text_utils.h"
#include "view/TextC.h"

#include <cmath>
#include <string>
#include <utility>

namespace {

// These words go into the snapshot unquoted, as bare names of the script language, since setLine
// inserts its value as it stands.
const char* truth(bool on) {
    return on ? "TRUE" : "FALSE";
}

// On for the text "TRUE" or a nonzero integer; other value types are refused (and read as off).
bool booleanOf(const PVvalT& v, bool& accepted) {
    accepted = v.IsText() || v.Type() == PVintE;
    // The comparison is exact: the text "true" or "1" counts as accepted but reads as off, so
    // SetBoolean clears the flag and still reports success.
    if (v.IsText()) return v.AsString() == "TRUE";
    return v.Type() == PVintE && v.AsInt() != 0;
}

// The value is inserted verbatim, so a caller with a text value must bring its own quotes. With v
// as "go", the name "GateIndicator" and the value "2", the line reads set(go, "GateIndicator", 2);
// after two tabs.
std::string setLine(const std::string& v, const char* name, const std::string& value) {
    return "\t\tset(" + v + ", \"" + name + "\", " + value + ");\n";
}

// The block text after the base's; the base's answer stays the answer.
int appendBlock(int answer, PVvalT& out, const std::string& block) {
    // The block is added to what out already holds, so the base's Get has to fill out before this
    // is called.
    out.SetString(StringC(out.AsString().str() + block));
    return answer;
}

} // namespace

// Shared by the on/off properties in Set. With inverted, the property means the opposite of its
// flag: "MaskLockPositionOnOff" set to "TRUE" clears kUpdateInternalE, and set to 0 it turns the
// flag on.
int PVgraphicalTraceC::SetBoolean(uint32_t bit, const PVvalT& value, bool inverted) {
    bool accepted = false;
    const bool on = booleanOf(value, accepted);
    // A value that is no boolean is refused and changes nothing (a real 1.0 must not switch a flag off).
    if (!accepted) return 0;
    SetTraceFlag(bit, inverted ? !on : on);
    return 1;
}

// The rectangular trace's snapshot comes first and this block follows it. Box and limit line then
// append their own blocks, so the script grows from the general to the special. The block tests
// the script variable against NULL before setting anything.
int PVgraphicalTraceC::GraphicalSnapshot(PVvalT& out, const PVvalT& arg) {
    const int answer = PVrectTraceC::Get(StringC("SelfSnapshot"), out, arg);
    const std::string v = VariableName(arg, "goId").str();
    // The equation may itself hold characters that need escaping in a script string, so its text
    // passes through quoteZslString before setLine inserts it unquoted.
    const StringC internal = internalExpression_ ? quoteZslString(internalExpression_->Text()) : StringC("\"\"");
    // Built as a growing string: a long vertex text (a polygon of many vertices) is written whole.
    return appendBlock(answer, out,
                       "// Graphical Trace:\n\tif (" + v + " != NULL) {\n" +
                           setLine(v, "UpdateInternalExpressionOnOff", truth(HasFlag(kUpdateInternalE))) +
                           setLine(v, "UpdateInternalExpressionUsingGraphicsOnOff", truth(HasFlag(kUpdateFromGraphicsE))) +
                           setLine(v, "MaskFilledOnOff", truth(HasFlag(kMaskFilledE))) +
                           setLine(v, "InternalExpression", internal.str()) + "\t}\n");
}

// Gives a list of two lists, the x texts first and the y texts second. Two vertices therefore
// yield two inner lists of two texts each, not two pairs.
PVvalT PVgraphicalTraceC::TextLists(const VertexItemsT& x, const VertexItemsT& y) {
    auto texts = [](const VertexItemsT& items) {
        std::vector<PVvalT> values;
        for (const StringC& i : items) values.push_back(PVvalT::InitString(i));
        PVvalT::ListT raw;
        // The pointers are taken in a second loop, once values is complete: a push_back may
        // reallocate the vector, and pointers taken earlier would dangle.
        for (PVvalT& v : values) raw.push_back(&v);
        return PVvalT::InitList(raw);
    };
    PVvalT xs = texts(x), ys = texts(y);
    return PVvalT::InitList({&xs, &ys});
}

// The vertices become the shape's internal equation as plot_vs text. The minimum is the smallest
// number of vertices the caller's kind accepts; it is handed to readDataPointsList, whose refusal
// leaves the equation and the flags alone.
int PVgraphicalTraceC::SetVertexList(const PVvalT& value, int32_t minimum) {
    VertexItemsT x, y;
    int32_t numeric = 0;
    // A value of the wrong shape is refused: writing the empty text of empty lists would lose the shape
    // and still report success.
    if (!readDataPointsList(value, minimum, x, y, numeric)) return 0;
    ForceInternalExpression(writePlotVs(x, y));
    // The equation now comes from the caller's texts and not from the drawn shape, so the flag
    // that WriteMovedShape sets after a move is taken back.
    SetTraceFlag(kUpdateFromGraphicsE, false);
    return 1;
}

// Tries the text as an equation and reports through out: a list of a flag, 1 or 0, and a message.
// The return value is 1 for a faulty text too, so a caller has to read the flag for the verdict.
// Without a dataset object the answer is 0 and out stays untouched.
int PVgraphicalTraceC::CheckPoint(const PVvalT& arg, PVvalT& out) {
    PVdssObjC* dss = DatasetObject();
    if (!dss) return 0;
    const StringC text = arg.AsString();
    // A trial equation on the document's datasets, never added to the document.
    PVexpressC e(dss->GetLink(), dss->MakeUniqueExpressionName(StringC("MaskPointCheck")), text, PVexpressC::OrdinaryE);
    e.Activate();
    e.SetUsageKind(0);
    const bool valid = e.ValidateHandle() != 0;
    // An invalid equation keeps this message of its own; for a valid one, either branch below
    // replaces it.
    StringC message = e.GetErrorMessage();
    int32_t ok = 0;
    if (valid) {
        // The block count is tested first so that block 0 is asked for its points only if it
        // exists. A first block of one point passes; one of 101 points gets flag 0 and the scalar
        // message.
        if (e.GetNumBlocks() > 0 && e.GetNumPoints(0) == 1) {
            message = StringC("No errors found for the selected data point");
            ok = 1;
        } else {
            message = text + ": variable/function must return a scalar value\n  to be utilized as a data point";
        }
    }
    PVvalT flag = PVvalT::InitInt(ok), said = PVvalT::InitString(message);
    out = PVvalT::InitList({&flag, &said});
    return 1;
}

// Starts a drag for the "DragImage" property: finds the context, makes a new readout, lets Drag do
// its part and then updates the drag's image. The answer tells only whether a readout could be
// made; what Drag returns is not used.
int PVgraphicalTraceC::StartDragReadout(const PVvalT& value, const PVvalT& arg) {
    // The context may arrive in either of two ways, as the argument's context or as the pointer of
    // an info value. If both fail, an empty local one takes its place, so the code below can
    // dereference context without testing it.
    CallContextT* context = arg.GetContext();
    if (!context && arg.Type() == PVinfoE) context = static_cast<CallContextT*>(arg.GetInfo());
    CallContextT empty;
    if (!context) context = &empty;
    auto* drag = static_cast<DragC*>(value.GetDrag());
    // A readout left from an earlier drag is made again for this one.
    delete std::exchange(readoutText_, nullptr);
    // EnsureReadout hands back an existing readout unchanged, which is why the old one had to be
    // deleted first. It needs a view, and without one it yields null.
    const bool made = EnsureReadout(context->View()) != nullptr;
    Drag(drag, context);
    if (drag) drag->UpdateImage(context->dragImage, kReadoutImageFlags, this, context->View());
    return made ? 1 : 0;
}

int PVgraphicalTraceC::SetEdge(const StringC& name, const PVvalT& value) {
    SetTraceFlag(kGeometryDirtyE, true);
    PVrectT b = GetBbox();
    const int32_t v = value.AsInt();
    // At most one of the four names matches, so the other edges stay and the box is resized, not
    // moved: with Left 100 and Right 300, setting "Left" to 40 widens it from 200 to 260.
    if (name == "Top") b.top = v;
    if (name == "Left") b.left = v;
    if (name == "Bottom") b.bottom = v;
    if (name == "Right") b.right = v;
    SetBbox(b);
    // The write-back comes last because the box must hold the new edge before the shape's geometry
    // is turned into equation text.
    WriteShapeExpression();
    return 1;
}

// Each "return out.SetX(...), 1" fills out and then answers 1 through the comma operator. Names
// not handled here go on to the rectangular trace.
int PVgraphicalTraceC::Get(const StringC& name, PVvalT& out, const PVvalT& arg) {
    const std::string& n = name.str();
    if (n == "Bbox") return out.SetRect(GetDataBbox(0)), 1;
    if (n == "Top" || n == "Left" || n == "Bottom" || n == "Right") {
        // The edges are read from the box of the data in block 0, as for "Bbox", so the five names
        // agree with each other.
        const PVrectT b = GetDataBbox(0);
        return out.SetInt(n == "Top" ? b.top : n == "Left" ? b.left : n == "Bottom" ? b.bottom : b.right), 1;
    }
    if (n == "InternalExpression") {
        // Without an internal equation the answer is 0 and out is not written, which a caller can
        // tell apart from an equation.
        if (!internalExpression_) return 0;
        return out.SetString(internalExpression_->Text()), 1;
    }
    if (n == "IndicatorFilledOnOff") return out.SetInt(HasFlag(kIndicatorFilledE)), 1;
    if (n == "IndicatorSize") return out.SetInt(indicatorSize_), 1;
    if (n == "MaskFilledOnOff" || n == "GraphicalTraceFilledOnOff") return out.SetInt(HasFlag(kMaskFilledE)), 1;
    // The lock has no state of its own: it is kUpdateInternalE read the other way round, so
    // exactly one of this and "UpdateInternalExpressionOnOff" is 1.
    if (n == "MaskLockPositionOnOff") return out.SetInt(!HasFlag(kUpdateInternalE)), 1;
    if (n == "UpdateInternalExpressionOnOff") return out.SetInt(HasFlag(kUpdateInternalE)), 1;
    if (n == "UpdateInternalExpressionUsingGraphicsOnOff") return out.SetInt(HasFlag(kUpdateFromGraphicsE)), 1;
    // This asks about the argument, not about the trace: 1 only for a character value whose text
    // is a plain number.
    if (n == "IsValueNumeric") return out.SetInt(arg.Type() == PVcharE && isPlainNumber(arg.AsString())), 1;
    // An integer 0 as argument declines the snapshot: nothing is written and the answer is 0.
    if (n == "SelfSnapshot") return arg.IsInt(0) ? 0 : GraphicalSnapshot(out, arg);
    if (n == "CheckPointAndGetZslErrors") return CheckPoint(arg, out);
    return PVrectTraceC::Get(name, out, arg);
}

int PVgraphicalTraceC::Set(const StringC& name, const PVvalT& value, const PVvalT& arg, PVvalT* aux) {
    const std::string& n = name.str();
    if (n == "Bbox") {
        SetTraceFlag(kGeometryDirtyE, true);
        return PVrectTraceC::Set(name, value, arg, aux);
    }
    if (n == "Top" || n == "Left" || n == "Bottom" || n == "Right") return SetEdge(name, value);
    if (n == "DragImage") return StartDragReadout(value, arg);
    if (n == "InternalExpression") {
        // The empty text a shape without internal equation writes names none: the trace's own text stays.
        const StringC text = value.AsString();
        if (!internalExpression_ && text.IsEmpty()) return 1;
        return ForceInternalExpression(text), 1;
    }
    if (n == "IndicatorFilledOnOff") return SetBoolean(kIndicatorFilledE, value);
    if (n == "IndicatorSize") return SetIndicatorSize(value.AsInt()), 1;
    if (n == "MaskFilledOnOff" || n == "GraphicalTraceFilledOnOff") return SetBoolean(kMaskFilledE, value);
    if (n == "MaskLockPositionOnOff") return SetBoolean(kUpdateInternalE, value, true);
    if (n == "UpdateInternalExpressionOnOff") return SetBoolean(kUpdateInternalE, value);
    if (n == "UpdateInternalExpressionUsingGraphicsOnOff") return SetBoolean(kUpdateFromGraphicsE, value);
    if (n == "Expression") {
        // The base takes the new expression first. Then the internal equation is dropped, which
        // hands back its text, and made again from that text, so the shape keeps its own equation
        // across the change.
        const int answer = PVrectTraceC::Set(name, value, arg, aux);
        if (internalExpression_) {
            const StringC text = DropInternalExpression();
            SetInternalExpression(text);
        }
        return answer;
    }
    if (n == "Delete" || n == "ContainerDelete") {
        // The text is saved before the base deletes the trace, because dropping the equation is
        // what yields it. "Undelete" builds the equation again from this copy.
        if (internalExpression_) savedInternalText_ = DropInternalExpression();
        return PVrectTraceC::Set(name, value, arg, aux);
    }
    if (n == "Undelete" || n == "ContainerUndelete") {
        SetTraceFlag(kGeometryDirtyE, true);
        const int answer = PVrectTraceC::Set(name, value, arg, aux);
        // The equation returns only after the base has restored the trace, the reverse of the
        // order used on deletion.
        SetInternalExpression(savedInternalText_);
        return answer;
    }
    return PVrectTraceC::Set(name, value, arg, aux);
}

// Rectangle mask.

int PVboxTraceC::Get(const StringC& name, PVvalT& out, const PVvalT& arg) {
    if (name == "DataPointsList") {
        VertexItemsT x, y;
        getBoxCornerTexts(VertexText(), x, y);
        return out = TextLists(x, y), 1;
    }
    if (name == "GateIndicator") return out.SetInt(GateIndicator()), 1;
    // Limit lines share this class but are kept out by kSimGoalE, and other trace types by the
    // type test. They and an argument of 0 fall through to the general Get below.
    if (name == "SelfSnapshot" && !arg.IsInt(0) && GoTypeId() == kGoType && !HasFlag(kSimGoalE)) {
        const int answer = PVgraphicalTraceC::Get(name, out, arg);
        const std::string v = VariableName(arg, "goId").str();
        return appendBlock(answer, out,
                           "// Rectangle Mask:\n\tif (" + v + " != NULL) {\n" +
                               setLine(v, "GateIndicator", std::to_string(GateIndicator())) +
                               setLine(v, "IndicatorSize", std::to_string(indicatorSize_)) +
                               setLine(v, "IndicatorFilledOnOff", truth(HasFlag(kIndicatorFilledE))) + "\t}\n");
    }
    return PVgraphicalTraceC::Get(name, out, arg);
}

int PVboxTraceC::Set(const StringC& name, const PVvalT& value, const PVvalT& arg, PVvalT* aux) {
    if (name == "DataPointsList") {
        VertexItemsT x, y;
        int32_t numeric = 0;
        // A value of the wrong shape is refused: the shape keeps its text (writing the empty text of
        // empty lists would lose it and still report success).
        if (!readDataPointsList(value, 2, x, y, numeric) || x.size() != 2) return 0;
        // Exactly two vertices get this far, since three would pass the reader's minimum of 2 but
        // fail the size test. They are opposite corners, which expandBoxCorners turns into the
        // equation text.
        ForceInternalExpression(expandBoxCorners(x, y));
        SetTraceFlag(kUpdateFromGraphicsE, false);
        return 1;
    }
    if (name == "GateIndicator") {
        // Both flags are written on each call, so at most one is on afterwards: 1 sets low, 2 sets
        // high, and another number clears both. Going from 1 to 2 needs no reset in between.
        const int32_t g = value.AsInt();
        SetTraceFlag(kGateIndicatorLowE, g == 1);
        SetTraceFlag(kGateIndicatorHighE, g == 2);
        return 1;
    }
    return PVgraphicalTraceC::Set(name, value, arg, aux);
}

// Limit line.

int PVsimGoalC::Get(const StringC& name, PVvalT& out, const PVvalT& arg) {
    if (name == "LimitLineType") return out.SetString(LimitLineTypeName(limitLineType_)), 1;
    if (name == "LimitLineColor") return out = PVvalT::InitColor(Color()), 1;
    if (name == "LimitLineGreaterThanFillPattern") return out.SetInt(greaterThanFillPattern_), 1;
    if (name == "LimitLineLessThanFillPattern") return out.SetInt(lessThanFillPattern_), 1;
    if (name == "SelfSnapshot" && !arg.IsInt(0)) {
        // Calls the general shape's Get and not the box's, so the script gets no rectangle mask
        // block ahead of the limit line's.
        const int answer = PVgraphicalTraceC::Get(name, out, arg);
        const std::string v = VariableName(arg, "goId").str();
        return appendBlock(answer, out,
                           "// Limit Line:\n\tif (" + v + " != NULL) {\n" +
                               setLine(v, "LimitLineType", std::string("\"") + LimitLineTypeName(limitLineType_) + "\"") +
                               setLine(v, "LimitLineColor", std::to_string(Color())) +
                               setLine(v, "LimitLineGreaterThanFillPattern", std::to_string(greaterThanFillPattern_)) +
                               setLine(v, "LimitLineLessThanFillPattern", std::to_string(lessThanFillPattern_)) +
                               "\t}\n");
    }
    return PVboxTraceC::Get(name, out, arg);
}

int PVsimGoalC::Set(const StringC& name, const PVvalT& value, const PVvalT& arg, PVvalT* aux) {
    if (name == "LimitLineType") {
        // Only text names a type: an integer is refused and the present type stays.
        if (!value.IsText()) return 0;
        // Inside is the fallback: a text that matches no name in the loop leaves it in place and
        // still answers 1. The loop runs up to EqualE, so a type added after that would need a new
        // end.
        limitLineType_ = InsideE;
        for (int32_t t = OutsideE; t <= EqualE; ++t)
            if (value.AsString() == LimitLineTypeName(t)) limitLineType_ = t;
        return 1;
    }
    if (name == "LimitLineColor") return SetColor(value.AsInt()), 1;
    if (name == "LimitLineGreaterThanFillPattern") return greaterThanFillPattern_ = value.AsInt(), 1;
    if (name == "LimitLineLessThanFillPattern") return lessThanFillPattern_ = value.AsInt(), 1;
    return PVboxTraceC::Set(name, value, arg, aux);
}
