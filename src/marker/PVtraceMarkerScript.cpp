// The trace marker as script text: the lines a document, a copy or an undo record holds about it in each
// snapshot mode, and the block written for a handle on its readout box or indicator. Every text goes out
// as a quoted ZSL literal, so a name with a quote or a backslash reads back unchanged and cannot end the
// statement early.
#include "marker/PVtraceMarkerC.h"

#include "marker/PVmarkerIndicatorC.h"
#include "model/CallContextT.h"
#include "model/pvs_text_utils.h"
#include "plot/PVviewBoxC.h"

#include <cstdio>
#include <string>

namespace {

// Snapshot modes that write something other than the full form.
constexpr int32_t kModeDeltaOn = 88;
constexpr int32_t kModeDeltaOff = 89;
constexpr int32_t kModeOffsetOn = 201;
constexpr int32_t kModeOffsetOff = 202;
constexpr int32_t kModeLayout = 181;

int32_t snapshotMode(const PVvalT& arg) {
    const CallContextT* call = arg.GetContext();
    return call && call->operation ? call->operation : PVbaseC::GlobalDefault("SysOperation").AsInt();
}

std::string realText(double v) {
    char text[40];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

// One property line: its indentation ("\t\t", or "\t\t " inside a sub-object block), the variable, the
// name and the value as written.
class LinesT {
public:
    LinesT(std::string variable, const char* indent) : v_(std::move(variable)), indent_(indent) {}
    void Header(const char* comment) { text_ += std::string(comment) + "\n\tif (" + v_ + " != NULL) {\n"; }
    void Close() { text_ += "\t}\n"; }
    void Int(const char* name, int64_t value) { Line(name, std::to_string(value)); }
    void Text(const char* name, const StringC& value) { Line(name, quoteZslString(value).str()); }
    void Real(const char* name, double value) { Line(name, realText(value)); }
    void Word(const char* name, bool on) { Line(name, on ? "TRUE" : "FALSE"); }
    void Append(const StringC& s) { text_ += s.str(); }
    void SetIndent(const char* indent) { indent_ = indent; }
    std::string& Result() { return text_; }

private:
    void Line(const char* name, const std::string& value) {
        text_ += indent_ + "set(" + v_ + ", \"" + name + "\", " + value + ");\n";
    }
    std::string v_;
    std::string indent_;
    std::string text_;
};

} // namespace

// The lines of the "// Marker:" block both script forms write.
template <class LinesF> void PVtraceMarkerC::AppendMarkerBlock(LinesF& lines) const {
    lines.Text("DataScript", dataScript_);
    lines.Int("DeltaModeStatus", mode_);
    lines.Int("MkrType", GetSearchType());
    lines.Int("Format", mainFormat_.type);
    lines.Int("NumDigits", mainFormat_.digits);
    lines.Int("ComplexNumberFormat", mainFormat_.complexForm);
    lines.Int("AuxFormat", auxFormat_.type);
    lines.Int("AuxNumDigits", auxFormat_.digits);
    lines.Int("AuxType", auxType_);
    lines.Text("AuxZ", auxZ_);
    lines.Int("AuxComplexNumberFormat", auxFormat_.complexForm);
    lines.Int("ReadoutChartVisualLabel", switches_[ChartE]);
    lines.Int("ReadoutSweepVisualLabel", switches_[SweepE]);
    lines.Int("ReadoutTypeVisualLabel", switches_[TypeE]);
    lines.Int("ReadoutOutlineVisualLabel", switches_[OutlineE]);
    lines.Int("ReadoutIndeVisualLabel", switches_[IndeE]);
    lines.Int("ReadoutDepeVisualLabel", switches_[DepeE]);
    lines.Int("ReadoutNameVisualLabel", switches_[NameE]);
    lines.Int("ReadoutVisualLabel", switches_[ReadoutE]);
    lines.Int("SymbolVisualLabel", symbolOn_);
    lines.Int("NameVisualLabel", nameLabelVisible_);
    lines.Int("MkrDontMoveReadoutWithPlot", switches_[DontMoveE]);
}

PVrectT PVtraceMarkerC::ReadoutExtent() const {
    // The rectangle the box shows on the page, which its edges set again.
    auto* box = dynamic_cast<PVviewBoxC*>(readoutViewBox_);
    return box ? box->Extent() : PVrectT{};
}

bool PVtraceMarkerC::GetSelfSnapshot(StringC& out, const PVvalT& arg) {
    const std::string variable = arg.IsText() && !arg.AsString().IsEmpty() ? arg.AsString().str() : "goId";
    const int32_t mode = snapshotMode(arg);
    if (mode == kModeDeltaOn || mode == kModeDeltaOff || mode == kModeOffsetOn || mode == kModeOffsetOff) {
        out = CommandSnapshot(variable, mode, arg);
        return true;
    }
    if (mode == kModeLayout) {
        // A stacked plot's layout: where the readout box stands, nothing without one.
        if (!readoutViewBox_) return out = StringC(), true;
        const PVrectT b = ReadoutExtent();
        LinesT lines(variable, "\t\t");
        lines.Header("// Marker Readout:");
        lines.Int("MkrReadoutLeft", b.left);
        lines.Int("MkrReadoutRight", b.right);
        lines.Int("MkrReadoutBottom", b.bottom);
        lines.Int("MkrReadoutTop", b.top);
        lines.Close();
        out = StringC(lines.Result());
        return true;
    }
    out = FullSnapshot(variable, arg);
    return !out.IsEmpty();
}

StringC PVtraceMarkerC::CommandSnapshot(const std::string& variable, int32_t mode, const PVvalT& arg) {
    (void)mode;
    (void)arg;
    // The record of a delta or offset command: the line that makes the mode again.
    if (mode_ == kModeDelta || mode_ == kModeOffset)
        return StringC("set(" + variable + ", \"" + (mode_ == kModeDelta ? "DeltaModeOn" : "OffsetModeOn") +
                       "\", " + quoteZslString(referenceName_).str() + ");\n");
    std::string text = "set(" + variable + ", \"DeltaMode\", 0);\n";
    if (PVmarkerIndicatorC* indicator = Indicator()) text += indicator->OriginSnapshot(StringC(variable)).str();
    return StringC(text);
}

StringC PVtraceMarkerC::FullSnapshot(const std::string& variable, const PVvalT& arg) {
    PVvalT base;
    writingBaseLines_ = true;
    const int made = GraphObjC::Get("SelfSnapshot", base, arg);
    writingBaseLines_ = false;
    if (!made || !base.IsText() || base.AsString().IsEmpty()) return StringC();
    auto integer = [this](const char* name) -> int64_t {
        PVvalT v;
        return Get(name, v) && (v.Type() == PVintE || v.Type() == PVunsignedE || v.Type() == PVrealE) ? v.AsInt() : 0;
    };
    auto text = [this](const char* name) {
        PVvalT v;
        return Get(name, v) && v.IsText() ? v.AsString() : StringC();
    };
    const PVrectT box = ReadoutExtent();
    LinesT lines(variable, "\t\t");
    lines.Append(base.AsString());
    lines.Header("// Marker:");
    AppendMarkerBlock(lines);
    lines.Int("MkrSweepExpressionsEnabled", sweepExpressionsEnabled_ ? 1 : 0);
    lines.Close();
    lines.Header("// More marker:");
    lines.Text("MkrLabelFont", text("MkrLabelFont"));
    lines.Int("MkrLabelFontSize", integer("MkrLabelFontSize"));
    lines.Int("MkrLabelColor", integer("MkrLabelColor"));
    lines.Text("MkrReadoutFont", text("MkrReadoutFont"));
    lines.Int("MkrReadoutFontSize", integer("MkrReadoutFontSize"));
    lines.Int("MkrReadoutColor", integer("MkrReadoutColor"));
    lines.Int("MkrReadoutLeft", box.left);
    lines.Int("MkrReadoutRight", box.right);
    lines.Int("MkrReadoutBottom", box.bottom);
    lines.Int("MkrReadoutTop", box.top);
    lines.Int("MkrIndicatorColor", integer("MkrIndicatorColor"));
    lines.Int("MkrIndicatorSize", integer("MkrIndicatorSize"));
    lines.Int("MkrIndicatorType", integer("MkrIndicatorType"));
    lines.Close();
    lines.Header("// Marker Types:");
    lines.Real("MkrOffsetValue", offsetValue_);
    lines.Int("MkrAperturePercentX", apertureX_);
    lines.Int("MkrAperturePercentY", apertureY_);
    lines.Word("DrawApertureOnOff", (flags_ & kDrawApertureE) != 0);
    lines.Close();
    return StringC(lines.Result());
}

bool PVtraceMarkerC::GetSubObjectSnapshot(StringC& out, const StringC& variable) {
    const std::string v = variable.IsEmpty() ? std::string("goId") : variable.str();
    auto integer = [this](const char* name) -> int64_t {
        PVvalT value;
        return Get(name, value) && (value.Type() == PVintE || value.Type() == PVunsignedE) ? value.AsInt() : 0;
    };
    auto text = [this](const char* name) {
        PVvalT value;
        return Get(name, value) && value.IsText() ? value.AsString() : StringC();
    };
    LinesT lines(v, "\t\t ");
    lines.Header("\t// Attributes set at marker level:");
    lines.Text("MkrLabelFont", text("MkrLabelFont"));
    lines.Int("MkrLabelFontSize", integer("MkrLabelFontSize"));
    lines.Int("MkrLabelColor", integer("MkrLabelColor"));
    lines.Text("MkrReadoutFont", text("MkrReadoutFont"));
    lines.Text("MkrLabelString", text("MkrLabelString"));
    lines.Int("MkrReadoutFontSize", integer("MkrReadoutFontSize"));
    lines.Int("MkrReadoutColor", integer("MkrReadoutColor"));
    lines.Int("MkrIndicatorColor", integer("MkrIndicatorColor"));
    lines.Int("MkrIndicatorSize", integer("MkrIndicatorSize"));
    lines.Int("MkrIndicatorType", integer("MkrIndicatorType"));
    lines.Close();
    lines.Header("\t// Marker:");
    AppendMarkerBlock(lines);
    lines.Close();
    // The indicator's own lines only: its base lines would name the marker's variable with the
    // indicator's name and Uid.
    if (PVmarkerIndicatorC* indicator = Indicator()) lines.Append(indicator->OriginSnapshot(StringC(v)));
    // The last block without the blank.
    lines.SetIndent("\t\t");
    lines.Header("\t// Marker Types:");
    lines.Real("MkrOffsetValue", offsetValue_);
    lines.Int("MkrAperturePercentX", apertureX_);
    lines.Int("MkrAperturePercentY", apertureY_);
    lines.Word("DrawApertureOnOff", (flags_ & kDrawApertureE) != 0);
    lines.Text("ReferenceMarkerName", text("ReferenceMarkerName"));
    lines.Close();
    out = StringC(lines.Result());
    return true;
}
