// Properties of the shape traces drawn through a shape object (circle, line, polygon, polyline) and of the
// pointer: their vertex lists as "DataPointsList", the geometry and style passed on to the shape, and the
// pointer's angle, origin, label and its script block.
#include "shape/PVcircleTraceC.h"
#include "shape/PVlineTraceC.h"
#include "shape/PVpointerTextC.h"
#include "shape/PVpointerTraceC.h"
#include "shape/PVpolygonTraceC.h"
#include "shape/PVpolylineTraceC.h"

#include "model/pvs_text_utils.h"

#include <string>

namespace {

bool isOneOf(const StringC& name, std::initializer_list<const char*> names) {
    for (const char* n : names)
        if (name == n) return true;
    return false;
}

// Names the trace passes on to its shape before taking them itself.
bool isShapeStyle(const StringC& name) {
    return isOneOf(name, {"FillPattern", "LineThick", "LineWidth", "LineType"});
}

// The shape object a "Circle", "Line", "Polygon" or "Polyline" value holds, as a copy the trace owns (the
// value's object stays its owner's); null for a value of another kind.
template <class T>
std::unique_ptr<T> shapeOfValue(const PVvalT& value) {
    // The type is checked before the object is asked for. The cast also accepts a class derived
    // from T, and then the copy keeps just the T part of it.
    auto* shape = value.Type() == PVgoE ? dynamic_cast<T*>(value.GetGo()) : nullptr;
    return shape ? std::make_unique<T>(*shape) : nullptr;
}

// The words go unquoted into the script block that the pointer's snapshot writes.
const char* truth(bool on) {
    return on ? "TRUE" : "FALSE";
}

} // namespace

// Circle.

int PVcircleTraceC::Get(const StringC& name, PVvalT& out, const PVvalT& arg) {
    return PVgraphicalTraceC::Get(name, out, arg);
}

// Geometry names change the circle first and then have the equation written from it; style names
// go to both the circle and the trace, so a circle built later can take them from the trace; other
// names fall through to the base class.
int PVcircleTraceC::Set(const StringC& name, const PVvalT& value, const PVvalT& arg, PVvalT* aux) {
    if (isOneOf(name, {"Center", "CenterX", "CenterY", "Start", "StartX", "StartY"})) {
        // A default circle is made when none exists yet, so a script can set the centre or start
        // before there is data.
        if (!shape_) shape_ = std::make_unique<CircleC>();
        const int answer = shape_->Set(name, value, arg, aux);
        // The prefix test matches "Start", "StartX" and "StartY" but not "CenterX". The mark has
        // to be set before the geometry is written, because the radius is measured again at that
        // point.
        if (name.str().rfind("Start", 0) == 0) radiusStale_ = true;
        WriteSetGeometry();
        return answer;
    }
    if (name == "Circle") {
        auto shape = shapeOfValue<CircleC>(value);
        if (!shape) return 0;
        shape_ = std::move(shape);
        // The kept radius belongs to the circle just replaced, so it is marked before the write
        // below.
        radiusStale_ = true;
        WriteSetGeometry();
        return 1;
    }
    if (name == "Color" || name == "LineColor") {
        if (shape_) {
            shape_->Set("Color", value);
            // The fill follows the line colour, so a filled circle has one colour throughout.
            shape_->Set("FillColor", value);
        }
        return PVgraphicalTraceC::Set(StringC("Color"), value, arg, aux);
    }
    if (isShapeStyle(name)) {
        if (shape_) shape_->Set(name, value, arg);
        return PVgraphicalTraceC::Set(name, value, arg, aux);
    }
    if (name == "MaskFilledOnOff" || name == "GraphicalTraceFilledOnOff") {
        // The base class takes the value first, because the next line reads the flag and the fill
        // pattern from the trace.
        const int answer = PVgraphicalTraceC::Set(StringC("MaskFilledOnOff"), value, arg, aux);
        // With the fill off the circle gets the outline pattern while fillPattern_ keeps its
        // value, so switching the fill on again brings the same pattern back.
        if (shape_) shape_->Set("FillPattern", PVvalT::InitInt(HasFlag(kMaskFilledE) ? fillPattern_ : kOutlineOnlyE));
        return answer;
    }
    if (name == "InternalExpression") {
        const int answer = PVgraphicalTraceC::Set(name, value, arg, aux);
        // A new equation can describe another circle, so the radius kept from the old one no
        // longer counts.
        radiusStale_ = true;
        return answer;
    }
    return PVgraphicalTraceC::Set(name, value, arg, aux);
}

// Line.

int PVlineTraceC::Get(const StringC& name, PVvalT& out, const PVvalT& arg) {
    if (name == "DataPointsList") {
        VertexItemsT x, y;
        // The list is taken from the vertex text and not from shape_, so it can be asked for
        // before a line object exists.
        getLineVertexTexts(VertexText(), x, y);
        return out = TextLists(x, y), 1;
    }
    return PVgraphicalTraceC::Get(name, out, arg);
}

int PVlineTraceC::Set(const StringC& name, const PVvalT& value, const PVvalT& arg, PVvalT* aux) {
    if (name == "DataPointsList") return SetVertexList(value, 2);
    if (isOneOf(name, {"Start", "StartX", "StartY", "End", "EndX", "EndY"})) {
        // As with the circle, a default line is made so that the end points can be set one at a
        // time and in either order.
        if (!shape_) shape_ = std::make_unique<LineC>();
        const int answer = shape_->Set(name, value, arg, aux);
        WriteSetGeometry();
        return answer;
    }
    if (name == "Line") {
        auto shape = shapeOfValue<LineC>(value);
        if (!shape) return 0;
        shape_ = std::move(shape);
        WriteSetGeometry();
        return 1;
    }
    if (name == "Color" || name == "LineColor") {
        if (shape_) shape_->Set("Color", value);
        return PVgraphicalTraceC::Set(StringC("Color"), value, arg, aux);
    }
    // A line has no area to fill, so "FillPattern" skips the shape and reaches the trace alone
    // through the last return.
    if (isShapeStyle(name) && name != "FillPattern") {
        if (shape_) shape_->Set(name, value, arg);
        return PVgraphicalTraceC::Set(name, value, arg, aux);
    }
    return PVgraphicalTraceC::Set(name, value, arg, aux);
}

// Polygon.

int PVpolygonTraceC::Get(const StringC& name, PVvalT& out, const PVvalT& arg) {
    if (name == "DataPointsList") {
        VertexItemsT x, y;
        getVertexTexts(VertexText(), 2, x, y);
        return out = TextLists(x, y), 1;
    }
    return PVgraphicalTraceC::Get(name, out, arg);
}

int PVpolygonTraceC::Set(const StringC& name, const PVvalT& value, const PVvalT& arg, PVvalT* aux) {
    if (name == "DataPointsList") return SetVertexList(value, 3);
    if (name == "Polygon") {
        auto shape = shapeOfValue<PolygonC>(value);
        if (!shape) return 0;
        shape_ = std::move(shape);
        // The copy arrives with the style of the polygon in the value; the trace's own style
        // replaces it before the geometry is written.
        ApplyShapeStyle(*shape_, true);
        WriteSetGeometry();
        return 1;
    }
    if (name == "Color" || name == "LineColor") {
        if (shape_) {
            shape_->Set("Color", value);
            shape_->Set("FillColor", value);
        }
        return PVgraphicalTraceC::Set(StringC("Color"), value, arg, aux);
    }
    if (isShapeStyle(name)) {
        // Unlike the line and polyline, the polygon has an area to fill, so "FillPattern" is
        // passed on to the shape too.
        if (shape_) shape_->Set(name, value, arg);
        return PVgraphicalTraceC::Set(name, value, arg, aux);
    }
    if (name == "MaskFilledOnOff" || name == "GraphicalTraceFilledOnOff") {
        const int answer = PVgraphicalTraceC::Set(StringC("MaskFilledOnOff"), value, arg, aux);
        // The shape's pattern is worked out from the flag the base class has just set:
        // fillPattern_ when filled, the outline pattern when not.
        if (shape_) shape_->Set("FillPattern", PVvalT::InitInt(HasFlag(kMaskFilledE) ? fillPattern_ : kOutlineOnlyE));
        return answer;
    }
    return PVgraphicalTraceC::Set(name, value, arg, aux);
}

// Polyline.

int PVpolylineTraceC::Get(const StringC& name, PVvalT& out, const PVvalT& arg) {
    if (name == "DataPointsList") {
        VertexItemsT x, y;
        // The texts are read without calling Shape(), so asking for the list of a long polyline
        // does not make its pending shape object.
        getVertexTexts(VertexText(), 1, x, y);
        return out = TextLists(x, y), 1;
    }
    return PVgraphicalTraceC::Get(name, out, arg);
}

int PVpolylineTraceC::Set(const StringC& name, const PVvalT& value, const PVvalT& arg, PVvalT* aux) {
    if (name == "DataPointsList") return SetVertexList(value, 2);
    if (name == "Polyline") {
        auto shape = shapeOfValue<PolylineC>(value);
        if (!shape) return 0;
        shape_ = std::move(shape);
        // The vertices that were waiting for a shape are superseded by the given polyline. Left
        // set, the flag would make ShapePending() report a shape still to be made, and a copy of
        // the trace would inherit it.
        shapePending_ = false;
        WriteSetGeometry();
        return 1;
    }
    // A long polyline waiting for its shape keeps waiting: the shape takes the trace's style when made.
    PolylineC* shape = shape_.get();
    if (name == "Color" || name == "LineColor") {
        if (shape) shape->Set("Color", value);
        return PVgraphicalTraceC::Set(StringC("Color"), value, arg, aux);
    }
    if (isShapeStyle(name) && name != "FillPattern") {
        if (shape) shape->Set(name, value, arg);
        return PVgraphicalTraceC::Set(name, value, arg, aux);
    }
    return PVgraphicalTraceC::Set(name, value, arg, aux);
}

// Pointer.

int PVpointerTraceC::Get(const StringC& name, PVvalT& out, const PVvalT& arg) {
    // This is the angle as it was set, not the direction it is laid out in: 100 reads back as 100
    // although the nearest class is 90.
    if (name == "Angle") return out = PVvalT::InitReal(angle_), 1;
    if (name == "Origin") return out = PVvalT::InitPoint(origin_), 1;
    // These belong to the label object, so without a label the answer is 0 and out is left alone.
    if (isOneOf(name, {"String", "Font", "FontSize", "TextColor", "TextEditOnOff"}))
        return pointerText_ ? pointerText_->Get(name, out, arg) : 0;
    if (name == "SelfSnapshot") {
        if (arg.IsInt(0)) return 0;
        // The common snapshot fills out first; the pointer's block is appended to that text
        // further down, so this call must stay ahead of it.
        const int answer = GraphicalSnapshot(out, arg);
        // The block has to address the trace by the script variable that stands for it, so the
        // name is derived from the same arg the common snapshot gets.
        const std::string v = VariableName(arg, "goId").str();
        PVvalT label;
        if (pointerText_) pointerText_->Get("String", label);
        const bool editable = pointerText_ && pointerText_->Editable();
        // Each call makes one script line, with the value inserted as it stands: for variable p
        // and angle 90 the line is set(p, "Angle", 90); after two tabs. Text therefore has to
        // arrive already quoted, as the label does.
        auto line = [&](const char* n, const std::string& value) {
            return "\t\tset(" + v + ", \"" + n + "\", " + value + ");\n";
        };
        // The angle with the digits it needs to read back equal.
        const std::string block = "// Pointer:\n\tif (" + v + " != NULL) {\n" + line("Angle", ExactText(angle_)) +
                                  line("String", quoteZslString(label.AsString()).str()) +
                                  line("IndicatorSize", std::to_string(indicatorSize_)) +
                                  line("IndicatorFilledOnOff", truth(HasFlag(kIndicatorFilledE))) +
                                  line("TextEditOnOff", truth(editable)) + "\t}\n";
        out.SetString(StringC(out.AsString().str() + block));
        return answer;
    }
    return PVgraphicalTraceC::Get(name, out, arg);
}

int PVpointerTraceC::Set(const StringC& name, const PVvalT& value, const PVvalT& arg, PVvalT* aux) {
    if (name == "Angle") {
        // The angle is stored unrounded; choosing one of the four directions is left to the
        // layout.
        angle_ = value.AsReal();
        // The label turns at the next draw.
        RequestLayout();
        return 1;
    }
    if (name == "Origin") {
        // The origin is assigned before the write because the pointer's equation is made from it.
        // Unlike Move, which shifts the parts itself, this leaves them in place until the
        // requested layout runs.
        origin_ = value.GetPoint();
        WriteSetGeometry();
        RequestLayout();
        return 1;
    }
    if (name == "String") {
        if (!pointerText_) return 0;
        const int answer = pointerText_->Set(name, value, arg, aux);
        // The equation holds the origin and not the text, so it is not rewritten here; the change
        // is recorded in the trace flags alone.
        SetTraceFlag(kFreshShapeE, false);
        SetTraceFlag(kGeometryDirtyE, true);
        return answer;
    }
    if (name == "Font" || name == "FontSize") {
        if (!pointerText_) return 0;
        // The trace and the label both take the font, and the label's answer is the one returned.
        // Without a label the check above has already left, so the trace's font stays as it was.
        PVgraphicalTraceC::Set(name, value, arg, aux);
        return pointerText_->Set(name, value, arg, aux);
    }
    if (name == "AllFonts") {
        // In contrast to "Font", this reaches the trace even when there is no label, and then the
        // trace's answer counts.
        const int answer = PVgraphicalTraceC::Set(name, value, arg, aux);
        return pointerText_ ? pointerText_->Set(name, value, arg, aux) : answer;
    }
    // The trace does not take these two itself: they go to the label, or answer 0 without one.
    if (name == "TextColor" || name == "TextEditOnOff") return pointerText_ ? pointerText_->Set(name, value, arg, aux) : 0;
    if (name == "Selectable") {
        // The label is an object with its own setting, so it is told as well; otherwise the label
        // and the trace could disagree on being selectable.
        if (pointerText_) pointerText_->Set(name, value, arg, aux);
        return PVgraphicalTraceC::Set(name, value, arg, aux);
    }
    return PVgraphicalTraceC::Set(name, value, arg, aux);
}
