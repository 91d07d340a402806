// The trace's script form: the "// Trace:" block (short while a document is saved or a window closes,
// full otherwise), the "// Rect trace:" block of the rectangular trace and the lines that make or find
// its trace markers again. Every text value is written as a ZSL literal.
#include "trace/PVrectTraceC.h"

#include "data/PVexpressC.h"
#include "trace/PVaxisLabelTextC.h"
#include "model/CallContextT.h"
#include "model/PVdefaultsI.h"
#include "model/pvs_text_utils.h"

#include <string>

namespace {

// Status bits that belong to the moment, not to the trace: the highlight mark and the temporary
// unselectable and invisible marks.
constexpr int32_t kTransientStatus =
    PVbaseC::FlagHighlightedE | PVbaseC::FlagUnselectableTempE | PVbaseC::FlagInvisibleTempE;

constexpr int32_t kDensityType = 8;

const char* const kTraceTypeNames[] = {
    "pvsAutomaticTraceType", "pvsLinearTraceType",  "pvsSpectralTraceType",
    "pvsHistogramTraceType", "pvsScatterTraceType", "pvsDigitalTraceType",
    "pvsBusTraceType",       "pvsSampledTraceType", "pvsDensityTraceType",
};
const char* const kLineTypeNames[] = {
    "pvsSolidLineType",        "pvsDotLineType",      "pvsDotDotLineType",      "pvsShortDashLineType",
    "pvsShortDotDashLineType", "pvsLongDashLineType", "pvsLongDotDashLineType",
};
const char* const kSymbolNames[] = {
    "pvsDotSymbol",
    "pvsSquareSymbol",
    "pvsCircleSymbol",
    "pvsTriangleSymbol",
    "pvsReverseTriangleSymbol",
    "pvsDiamondSymbol",
    "pvsStarSymbol",
    "pvsXSymbol",
    "pvsCrossSymbol",
    "pvsFilledSquareSymbol",
    "pvsFilledCircleSymbol",
    "pvsFilledTriangleSymbol",
    "pvsFilledReverseTriangleSymbol",
    "pvsFilledDiamondSymbol",
};

// The name of a code in a column of constants; a code outside the column names code 0.
template <size_t N> const char* constantName(const char* const (&names)[N], int32_t code) {
    return code >= 0 && size_t(code) < N ? names[code] : names[0];
}

const char* truth(int32_t v) {
    return v ? "TRUE" : "FALSE";
}

bool isShortBlockMode(int32_t mode) {
    return mode == 7 || (mode >= 8 && mode <= 11) || mode == 21 || mode == 210;
}

bool isSaveMode(int32_t mode) {
    return mode >= 8 && mode <= 11;
}

std::string set(const char* indent, const std::string& v, const char* name, const std::string& value) {
    return std::string(indent) + "set(" + v + ", \"" + name + "\", " + value + ");\n";
}

std::string quoted(const StringC& text) {
    return quoteZslString(text).str();
}

int32_t modeOf(const PVvalT& arg) {
    const CallContextT* context = arg.GetContext();
    return context ? context->operation : 0;
}

// The lines that give a trace's axis labels back what the trace's expression does not: a label the user
// titled, and a label kept hidden. Labels come with their trace, so the lines find each one by its side
// with get; a saved file must not walk kids with get_first and get_next (the save's read-back check
// takes those for a damaged file). Labels that the expression rebuilds as they were write nothing.
std::string axisLabelLines(const std::vector<PVbaseC*>& labels, const std::string& owner, int32_t mode,
                           CallContextT* context) {
    std::string s;
    for (PVbaseC* kid : labels) {
        auto* label = dynamic_cast<PVaxisLabelTextC*>(kid);
        if (!label || !(label->IsUserLabel() || label->KeptHidden())) continue;
        const char* side =
            label->Kind() == PVaxisLabelTextC::kIndependent ? "IndependentAxisLabel" : "DependentAxisLabel";
        s += "labelID = get(" + owner + ", \"" + side + "\");\nif (labelID != NULL) {\n";
        if (label->IsUserLabel()) {
            PVvalT block;
            PVvalT labelArg = PVvalT::InitChars("labelID");
            labelArg.SetContext(context);
            if (label->Get("SelfSnapshot", block, labelArg) && block.IsText()) s += block.AsString().str();
        }
        if (label->KeptHidden()) s += "\tset(labelID, \"Invisible\", 1);\n";
        s += "}\n";
    }
    if (s.empty() || isSaveMode(mode)) return s;
    return "decl labelID;\n" + s;
}

} // namespace

StringC PVtraceC::GetQuotedExpression() {
    if (displayName_.IsEmpty()) displayName_ = EquationText();
    if (expression_) return expression_->GetQuotedText();
    // A deactivated trace keeps its equation only as its name.
    if (IsDeactivatedGo()) return quoteZslString(displayName_);
    return StringC();
}

PVplotTraceI::ScriptFieldsT PVtraceC::ScriptFields() {
    ScriptFieldsT f;
    f.quotedExpression = GetQuotedExpression();
    f.xAxis = xAxisName_;
    f.yAxis = yAxisName_;
    f.stateName = tuneStateName_;
    f.legendName = legendName_;
    f.tuneComment = tuneComment_;
    f.sourceExpression = sourceExpressionText_;
    f.sourceTraceId = sourceTraceId_;
    return f;
}

StringC PVtraceC::TraceBlock(const StringC& variable, int32_t mode) {
    const std::string v = variable.str();
    const int32_t type = traceType_;
    std::string s = "// Trace:\n\tif (" + v + " != NULL) {\n";
    if (isShortBlockMode(mode)) {
        if (type == kDensityType) {
            // Readers that draw fewer trace types show a density trace as a scatter trace.
            s += "\t\tif (PVSnumTraceTypes > 8)\n" +
                 set("\t\t\t", v, "TraceType", constantName(kTraceTypeNames, type)) + "\t\telse\n" +
                 set("\t\t\t", v, "TraceType", "pvsScatterTraceType");
        } else {
            s += set("\t\t", v, "TraceType", constantName(kTraceTypeNames, type));
        }
    } else {
        // An empty argument would pass NULL; a trace without equation writes the empty text.
        const StringC expression = GetQuotedExpression();
        s += set("\t\t", v, "Expression", expression.IsEmpty() ? "\"\"" : expression.str());
        s += set("\t\t", v, "XaxisName", quoted(xAxisName_));
        s += set("\t\t", v, "YaxisName", quoted(yAxisName_));
        s += set("\t\t", v, "TraceType", constantName(kTraceTypeNames, type));
    }
    s += set("\t\t", v, "Color", std::to_string(Color()));
    s += set("\t\t", v, "Uid", std::to_string(uint32_t(Uid())));
    s += set("\t\t", v, "UIIndex", std::to_string(uiIndex_));
    s += set("\t\t", v, "Status", std::to_string(Flags() & ~kTransientStatus));
    s += "\t}\n";
    return StringC(std::move(s));
}

int PVtraceC::GetTraceScript(const StringC& name, PVvalT& out, const PVvalT& arg, bool& handled) {
    handled = name == "SelfSnapshot";
    if (!handled) return 0;
    if (arg.IsInt(0)) return 0;
    out.SetChars(TraceBlock(VariableName(arg, "goId"), modeOf(arg)).c_str());
    return 1;
}

StringC PVrectTraceC::RectBlock(const StringC& variable) const {
    const std::string v = variable.str();
    std::string s = "// Rect trace:\n\tif (" + v + " != NULL) {\n";
    const uint32_t seq = AutoSequenceFlags();
    const struct {
        const char* name;
        std::string value;
    } lines[] = {
        {"LineThick", std::to_string(lineThickness_)},
        {"LineType", constantName(kLineTypeNames, traceLineType_)},
        {"FillPattern", std::to_string(fillPattern_)},
        {"SymbolType", constantName(kSymbolNames, symbolType_)},
        {"SymbolsOnOff", truth(symbolsOn_)},
        {"DisplaySinglePointSymbols", truth(SinglePointSymbols())},
        {"SymbolsSpacing", std::to_string(symbolSpacing_)},
        {"AlwaysDisplayTransitions", truth(alwaysDisplayTransitions_)},
        {"SpectralArrowheadsOnOff", truth(spectralArrowheads_)},
        {"LabelSubtracesOnOff", truth(LabelSubtraces())},
        {"FillHistogramsOnOff", truth(FillHistograms())},
        {"Format", numberFormatName(NumberFormat())},
        {"NumDigits", std::to_string(NumberFormat().digits)},
        {"Font", quoted(Font())},
        {"FontSize", std::to_string(FontSize())},
        {"LineColorAutoSequence", truth(seq & kColourSequenceE)},
        {"LineTypeAutoSequence", truth(seq & kLineTypeSequenceE)},
        {"SymbolTypeAutoSequence", truth(seq & kSymbolSequenceE)},
        {"LineColorAutoSequenceOrder", std::to_string(ColourOrder())},
        {"LineTypeAutoSequenceOrder", std::to_string(LineTypeOrder())},
        {"SymbolTypeAutoSequenceOrder", std::to_string(SymbolOrder())},
    };
    for (const auto& line : lines)
        s += set("\t\t", v, line.name, line.value);
    if (!SequenceSweepName().IsEmpty()) {
        s += set("\t\t", v, "AutoSequenceIndependentSweepName", quoted(SequenceSweepName()));
        s += set("\t\t", v, "AutoSequenceNumberBuckets", std::to_string(BucketCountMinusOne() + 1));
    }
    s += "\t\tif (PVSnumTraceTypes > 8) {\n";
    s += set("\t\t\t", v, "NumberOfDensityColors", std::to_string(uint32_t(DensityColours())));
    s += set("\t\t\t", v, "DensityColorOffset", std::to_string(DensityColourOffset()));
    s += set("\t\t\t", v, "DensityStartColor", std::to_string(DensityStartColour()));
    s += set("\t\t\t", v, "DensitySymbolType", constantName(kSymbolNames, DensitySymbolType()));
    s += "\t\t}\n";
    s += SettingLines(v);
    s += "\t}\n";
    return StringC(std::move(s));
}

std::string PVrectTraceC::SettingLines(const std::string& v) const {
    // Settings the lines above leave out, written only where they differ from what a new trace takes
    // from the trace defaults, so that a document without them reads as before.
    auto byDefault = [](const char* name) { return pvs_get_default(kGoType, name).AsInt(); };
    std::string s;
    auto onOff = [&](const char* name, int32_t value) {
        if ((value != 0) != (byDefault(name) != 0)) s += set("\t\t", v, name, truth(value));
    };
    onOff("ClipTracesOnOff", ClipTraces());
    onOff("ClipZoomedTracesOnlyOnOff", ClipZoomedTracesOnly());
    onOff("UseFastTraceDisplay", FastDisplay());
    onOff("UseDisplayHashTable", DisplayHashTable());
    if (DensityPixels() != byDefault("NumberOfDensityPixels"))
        s += set("\t\t", v, "NumberOfDensityPixels", std::to_string(DensityPixels()));
    // With a sweep name the count goes out beside it, above.
    if (SequenceSweepName().IsEmpty() &&
        BucketCountMinusOne() != BucketCountFrom(pvs_get_default(kGoType, "AutoSequenceNumberBuckets")))
        s += set("\t\t", v, "AutoSequenceNumberBuckets", std::to_string(int64_t(BucketCountMinusOne()) + 1));
    return s;
}

StringC PVrectTraceC::MarkerKidLines(const StringC& owner, int32_t mode, CallContextT* context) {
    const std::vector<PVbaseC*> markers = LiveKidsOfType(kGoTypeMarker);
    if (markers.empty()) return StringC();
    const std::string o = owner.str();
    std::string s = isSaveMode(mode) ? std::string() : std::string("decl markerID;\n");
    const bool create = isShortBlockMode(mode) || mode == 24;
    bool first = true;
    for (PVbaseC* marker : markers) {
        auto text = [&](const char* name) {
            PVvalT v;
            return marker->Get(name, v) && v.IsText() ? v.AsString() : StringC();
        };
        auto number = [&](const char* name) {
            PVvalT v;
            return marker->Get(name, v) ? v.AsInt() : 0;
        };
        if (create) {
            StringC independent = text("IndependentValueText");
            // String-valued sweeps keep their quotes inside the value.
            if (!IsDeactivatedGo() && expression_ &&
                expression_->GetDataType(PVexpressC::kIndependent) == 5 &&
                !(!independent.IsEmpty() && independent[0] == '"'))
                independent = StringC("\"" + independent.str() + "\"");
            const int32_t markerMode = number("MkrMode");
            const bool referenced = markerMode == 1 || markerMode == 2;
            // The reference by its marker's name, which a document keeps, in both places: the name of its
            // expression is made afresh on reading, in the order of the file, and may be another marker's
            // by then. A reference that is no marker keeps its text and names no marker.
            const StringC delta = referenced ? text("DeltaReferenceText") : StringC();
            const StringC reference = SavedReferenceName(delta, marker);
            s += "markerID = get_new(" + o + ", \"MarkerNew\", " + quoted(text("Name")) + ", " +
                 quoted(independent) + ", " + std::to_string(number("SweepIndex")) + ", " +
                 quoted(reference.IsEmpty() ? delta : reference) + ", " + quoted(text("DependentValueText")) +
                 ", " + std::to_string(number("SearchType")) + ", " + quoted(reference) + ");\n";
        } else {
            s += first ? "markerID = get_first(" + o + ", \"MarkerNew\");\n"
                       : std::string("markerID = get_next(markerID);\n");
        }
        first = false;
        PVvalT block;
        PVvalT markerArg = PVvalT::InitChars("markerID");
        markerArg.SetContext(context);
        if (marker->Get("Snapshot", block, markerArg) && block.IsText()) s += block.AsString().str();
    }
    return StringC(std::move(s));
}

int PVrectTraceC::GetRectTraceScript(const StringC& name, PVvalT& out, const PVvalT& arg, bool& handled) {
    const bool self = name == "SelfSnapshot";
    handled = self || name == "KidSnapshot";
    if (!handled) return 0;
    if (self) {
        if (arg.IsInt(0)) return 0;
        // A stacked plot writes its members' traces itself.
        if (modeOf(arg) == 181) return 1;
        const StringC v = VariableName(arg, "goId");
        PVvalT block;
        bool baseHandled = false;
        const int answer = GetTraceScript(name, block, arg, baseHandled);
        out.SetString(StringC(block.AsString().str() + RectBlock(v).str()));
        return answer;
    }
    CallContextT* context = arg.GetContext();
    const int32_t mode = context ? context->operation : GlobalDefault("SysOperation").AsInt();
    const StringC owner = VariableName(arg, "pvsId");
    out.SetString(StringC(MarkerKidLines(owner, mode, context).str() +
                          axisLabelLines(LiveKidsOfType(PVaxisLabelTextC::kGoType), owner.str(), mode, context)));
    return 1;
}
