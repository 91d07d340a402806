// The plot's script form: the plot's own block, the blocks that make or find its title, axes, traces,
// legends and line markers again, the plot-logo line, the closing "InitPlot" and the script that empties
// a plot. The snapshot mode of the call context decides whether kids are made anew (with or without
// "decl" lines) or found again with get_first and get_next.
#include "plot/LcsC.h"

#include "model/CallContextT.h"
#include "model/GraphObjC.h"
#include "model/pvs_text_utils.h"
#include "plot/PVaxisC.h"
#include "plot/PVlegendC.h"
#include "plot/PVplotTraceI.h"
#include "plot/PVtextAxisC.h"
#include "plot/pvs_line_marker_script.h"

#include <cmath>
#include <new>
#include <string>

namespace {

enum class ScriptE { None, Self, Kid, DeleteContents, Snapshot };

ScriptE scriptName(const StringC& name) {
    if (name == "SelfSnapshot") return ScriptE::Self;
    if (name == "KidSnapshot") return ScriptE::Kid;
    if (name == "DeleteContentsSnapshot") return ScriptE::DeleteContents;
    if (name == "Snapshot") return ScriptE::Snapshot;
    return ScriptE::None;
}

// How kids come back when the text runs: made with "decl" lines, made without them (the save script
// declares its variables itself), or found again among the kids that exist.
enum class KidWayE { Create, Save, Locate };

constexpr int32_t kModeLocateItem = 24;
constexpr int32_t kModeToggleActivation = 168;
constexpr int32_t kModeLegendsFirst = 179;
constexpr int32_t kModeLegendsLast = 180;
constexpr int32_t kModeStackMember = 181;
constexpr int32_t kModeHideLogo = 235;
constexpr int32_t kModeShowLogo = 236;
constexpr int32_t kModeScrollFirst = 141;
constexpr int32_t kModeScrollLast = 150;

KidWayE kidWay(int32_t mode) {
    if (mode == 0 || mode == 7 || mode == 21 || mode == 210) return KidWayE::Create;
    if (mode >= 8 && mode <= 11) return KidWayE::Save;
    return KidWayE::Locate;
}

bool isLogoMode(int32_t mode) {
    return mode == kModeHideLogo || mode == kModeShowLogo;
}

const char* truth(int32_t v) {
    return v ? "TRUE" : "FALSE";
}

std::string str(const StringC& s) {
    return s.str();
}

std::string setLine(const std::string& var, const char* name, const std::string& value) {
    return "\tset(" + var + ", \"" + name + "\", " + value + ");\n";
}

// The creation, or the step of the walk, that leads into a kid's block.
std::string leadIn(KidWayE way, bool first, const std::string& var, const std::string& plot, const char* kind,
                   const std::string& args) {
    switch (way) {
    case KidWayE::Create:
        return "decl " + var + ";\n" + var + " = get_new(" + plot + ", \"" + kind + "\"" + args + ");\n";
    case KidWayE::Save:
        return var + " = get_new(" + plot + ", \"" + kind + "\"" + args + ");\n";
    case KidWayE::Locate:
        break;
    }
    if (first) return "decl " + var + ";\n" + var + " = get_first(" + plot + ", \"" + kind + "\");\n";
    return var + " = get_next(" + var + ");\n";
}

// A kid's own "Snapshot" for its script variable, in the plot's call context; false when the kid could
// not write it.
bool kidBlock(PVbaseC* kid, const char* asked, const char* var, CallContextT* context, std::string& text) {
    PVvalT block;
    PVvalT kidArg = PVvalT::InitString(var);
    kidArg.SetContext(context);
    if (!kid->Get(asked, block, kidArg)) return false;
    if (block.IsText()) text += str(block.AsString());
    return true;
}

// A value of the plot, as an integer rounded to the nearest.
int32_t roundedValue(LcsC& plot, const char* name) {
    PVvalT v;
    if (!plot.Get(name, v)) return 0;
    if (v.Type() != PVrealE) return v.AsInt();
    const double r = std::nearbyint(v.AsReal());
    if (!(r == r)) return 0;
    return r > 2147483647.0 ? 2147483647 : r < -2147483648.0 ? int32_t(-2147483647 - 1) : int32_t(r);
}

StringC textValue(LcsC& plot, const char* name) {
    PVvalT v;
    return plot.Get(name, v) && v.IsText() ? v.AsString() : StringC();
}

const char* axisKindConstant(int32_t orientation) {
    switch (orientation) {
    case 2:
        return "pvsYaxis";
    case 4:
        return "pvsRightYaxis";
    case 3:
        return "pvsZaxis";
    default:
        return "pvsXaxis";
    }
}

// The kind word of a trace by its flags, tested in this order.
const char* traceKindWord(uint32_t flags) {
    static const struct {
        uint32_t bit;
        const char* word;
    } kinds[] = {{0x1, "MemoryTrace"},   {0x2, "BoxTrace"},     {0x80, "SimGoalTrace"},
                 {0x4, "LineTrace"},     {0x8, "PolygonTrace"}, {0x20, "PolylineTrace"},
                 {0x10, "PointerTrace"}, {0x40, "CircleTrace"}, {0x1000000, "OptimizationTrace"}};
    for (const auto& k : kinds)
        if (flags & k.bit) return k.word;
    return "Trace";
}

// Writes the plot's texts for one request; every block either completes or makes the request fail.
class PlotScriptWriter {
public:
    PlotScriptWriter(LcsC& plot, const std::string& var, int32_t mode, CallContextT* context)
        : plot_(plot), var_(var), mode_(mode), way_(kidWay(mode)), context_(context) {}

    std::string AxesOnly() {
        std::string text = "decl axisId;\n";
        bool first = true;
        for (PVaxisC* axis : plot_.Axes()) {
            text += first ? "axisId = get_first(" + var_ + ", \"Axis\");\n" : "axisId = get_next(axisId);\n";
            first = false;
            PVvalT block;
            if (axis->Get("Snapshot", block, PVvalT::InitString("axisId")) && block.IsText())
                text += str(block.AsString());
        }
        return text;
    }

    std::string ToggleActivation() const { return "set(" + var_ + ", \"ToggleActivationState\", 0);"; }

    std::string PlotBaseBlock() const {
        const LcsC::FieldsT& f = plot_.Fields();
        std::string text = "// Plot base...\n";
        text += setLine(var_, "LegendOnOff", truth(f.legendOn));
        text += setLine(var_, "LeftMargin", std::to_string(f.leftMargin));
        text += setLine(var_, "RightMargin", std::to_string(f.rightMargin));
        text += setLine(var_, "TopMargin", std::to_string(f.topMargin));
        text += setLine(var_, "BottomMargin", std::to_string(f.bottomMargin));
        if (plot_.HasFlag(GraphObjC::kFlagAutoPlotE))
            text += "// Enable AutoPlot...\n" + setLine(var_, "IsAutoPlotObject", "1");
        return text;
    }

    std::string LogoLine() const {
        PVbaseC* owner = plot_.GetOwner();
        if (!owner || owner->GoTypeId() == LcsC::kGoTypeStackedPlot) return std::string();
        return setLine(var_, "PlotLogoHideOnOff", truth(plot_.Fields().plotLogoHidden));
    }

    std::string TitleBlock() {
        std::string text = "// Plot Title...\n";
        text += setLine(var_, "Title", str(quoteZslString(textValue(plot_, "Title"))));
        text += setLine(var_, "TitleFont", str(quoteZslString(textValue(plot_, "TitleFont"))));
        text += setLine(var_, "TitleFontSize", std::to_string(roundedValue(plot_, "TitleFontSize")));
        text += setLine(var_, "TitleColor", std::to_string(roundedValue(plot_, "TitleColor")));
        return text;
    }

    bool AxisBlock(std::string& text) {
        bool first = true;
        for (PVaxisC* axis : plot_.Axes()) {
            // A list's independent columns are made again from its traces.
            if (dynamic_cast<PVtextAxisC*>(axis)) continue;
            const std::string args = std::string(", ") + axisKindConstant(axis->Orientation()) + ", " +
                                     str(quoteZslString(axis->AxisName()));
            text += leadIn(way_, first, "axisID", var_, "Axis", args);
            first = false;
            if (!kidBlock(axis, "Snapshot", "axisID", context_, text)) return false;
        }
        return true;
    }

    bool TraceBlock(std::string& text) {
        bool first = true;
        const std::vector<GraphObjC*> traces = plot_.Traces();
        for (GraphObjC* trace : traces) {
            PVplotTraceI* t = LcsC::TraceOf(trace);
            if (!t) continue;
            const uint32_t flags = t->TraceFlags();
            const bool memory = flags & 0x1;
            const bool tune = flags & 0x1000000;
            const PVplotTraceI::ScriptFieldsT f = t->ScriptFields();
            const std::string expression = str(f.quotedExpression);
            if (way_ != KidWayE::Locate && expression.empty()) continue;
            if (memory && (way_ == KidWayE::Save || (way_ == KidWayE::Create && mode_ != 0))) continue;
            if (tune && way_ == KidWayE::Save) continue;
            const std::string x = str(quoteZslString(f.xAxis));
            const std::string y = str(quoteZslString(f.yAxis));
            std::string args;
            const char* kind = traceKindWord(flags);
            if (way_ == KidWayE::Create && mode_ == 0 && memory) {
                args = ", " + expression + ", " + x + ", " + y + ", " + str(quoteZslString(f.stateName)) +
                       ", " + str(quoteZslString(f.legendName)) + ", " + str(quoteZslString(f.tuneComment)) +
                       ", " + str(quoteZslString(f.sourceExpression)) + ", " +
                       std::to_string(f.sourceTraceId);
            } else if (way_ == KidWayE::Create && mode_ == 0 && tune) {
                args = ", " + expression + ", " + std::to_string(f.sourceTraceId);
            } else {
                args = ", " + expression + ", " + x + ", " + y;
            }
            text += leadIn(way_, first, "traceID", var_, way_ == KidWayE::Locate ? "Trace" : kind, args);
            first = false;
            // Traces made anew write their full block, so they take on every value they had.
            const int32_t saved = context_->operation;
            if (way_ == KidWayE::Create) context_->operation = kModeLocateItem;
            const bool ok = kidBlock(trace, "Snapshot", "traceID", context_, text);
            context_->operation = saved;
            if (!ok) return false;
            if (way_ == KidWayE::Save && !TuneTracesOf(trace, traces, text)) return false;
        }
        return true;
    }

    bool LegendBlock(std::string& text) {
        bool first = true;
        const PVrectT box = plot_.GetBbox();
        for (GraphObjC* legend : plot_.InnerKids(LcsC::kGoTypeLegend)) {
            // The legend's place is its offset from the plot, wherever its table lies.
            auto* l = dynamic_cast<PVlegendC*>(legend);
            const PVrectT r = legend->GetBbox();
            const PVpointT offset =
                l ? l->ComputeOffset() : PVpointT::Init(r.left - box.left, r.top - box.top);
            const std::string args = ", " + std::to_string(offset.x) + ", " + std::to_string(offset.y);
            text += leadIn(way_, first, "legendID", var_, "Legend", args);
            first = false;
            if (!kidBlock(legend, "Snapshot", "legendID", context_, text)) return false;
        }
        return true;
    }

    bool MarkerBlock(std::string& text) {
        const std::vector<GraphObjC*> markers = plot_.InnerKids(LcsC::kGoTypeLineMarker);
        if (markers.empty()) return true;
        if (way_ != KidWayE::Save) text += "decl markerID;\n";
        const bool create = way_ != KidWayE::Locate || mode_ == kModeLocateItem;
        bool first = true;
        for (GraphObjC* marker : markers) {
            if (create) {
                text += "markerID = get_new(" + var_ + ", \"LineMarkerNew\", " + pvs_line_marker_arguments(*marker) + ");\n";
            } else {
                text += first ? "markerID = get_first(" + var_ + ", \"LineMarkerNew\");\n"
                              : std::string("markerID = get_next(markerID);\n");
            }
            first = false;
            if (!kidBlock(marker, "Snapshot", "markerID", context_, text)) return false;
        }
        return true;
    }

    std::string Closing() const { return "// Initialize plot\n" + setLine(var_, "InitPlot", "0"); }

private:
    // Save mode: the tune traces taken of this trace follow its block.
    bool TuneTracesOf(GraphObjC* trace, const std::vector<GraphObjC*>& traces, std::string& text) {
        for (GraphObjC* other : traces) {
            PVplotTraceI* t = LcsC::TraceOf(other);
            if (!t || !(t->TraceFlags() & 0x1000000) || t->ScriptFields().sourceTraceId != trace->Uid())
                continue;
            return kidBlock(other, "KidSnapshot", "traceID", context_, text);
        }
        return true;
    }

    LcsC& plot_;
    std::string var_;
    int32_t mode_;
    KidWayE way_;
    CallContextT* context_;
};

// The loops step on with get_next after each delete rather than start over with get_first: a kid that
// refuses to be deleted (a memory trace does) would otherwise come back first for ever. Memory traces go
// through the plot's own command, which lifts their refusal.
std::string deleteContentsScript(const std::string& v, uint32_t status) {
    const std::string hidden = std::to_string(int32_t(status | 0x400));
    const std::string shown = std::to_string(int32_t(status & ~uint32_t(0x400)));
    std::string s = "decl obj;decl obj1, obj1type;decl obj2;\n";
    s += "set(" + v + ",\"Status\"," + hidden + ");";
    s += "set(" + v + ", \"DeleteAllMemoryTraces\", 1);";
    s += "obj = get_first(" + v +
         ", \"Trace\");while (obj) {obj1 = get_first(obj, \"Kid\");while (obj1) {"
         "obj2 = get_first(obj1, \"Kid\");if (obj2) {set(obj2, \"Delete\", 1);obj2 = get_first(obj1, "
         "\"Kid\");}\n"
         "obj1type = get(obj1, \"Type\");if (obj1type != \"AxisLabel\") set(obj1, \"Delete\", 1);"
         "obj1 = get_next(obj1);}\n"
         "set(obj, \"Delete\", 1);obj = get_next(obj);}\n";
    for (const char* kind : {"Axis", "LineMarker", "Kid"})
        s += std::string("obj = get_first(") + v + ", \"" + kind +
             "\");while (obj) {set(obj, \"Delete\", 1);obj = get_next(obj);}\n";
    s += "set(" + v + ",\"Status\"," + shown + ");";
    return s;
}

} // namespace

int LcsC::GetScript(const StringC& name, PVvalT& out, const PVvalT& arg, bool& handled) {
    const ScriptE what = scriptName(name);
    handled = what != ScriptE::None && what != ScriptE::Snapshot;
    if (what == ScriptE::None) return 0;
    const std::string var = str(VariableName(arg));
    CallContextT* given = arg.GetContext() ? arg.GetContext() : out.GetContext();
    const int32_t mode = given ? given->operation : 0;
    try {
        switch (what) {
        case ScriptE::None:
            return 0;
        case ScriptE::Snapshot: {
            // The object base writes both parts but cannot tell a kid that failed from a plot that has
            // no kid part in this mode; a failed block must fail the whole text.
            if (arg.IsInt(0)) return 0;
            handled = true;
            PVvalT self;
            PVvalT kids;
            if (!Get("SelfSnapshot", self, arg)) return 0;
            const bool kidsWritten = Get("KidSnapshot", kids, arg);
            if (!kidsWritten && mode != kModeToggleActivation) return 0;
            std::string text = self.IsText() ? str(self.AsString()) : std::string();
            if (kidsWritten && kids.IsText()) text += str(kids.AsString());
            out.SetString(StringC(std::move(text)));
            return 1;
        }
        case ScriptE::DeleteContents:
            out.SetString(StringC(deleteContentsScript(var, uint32_t(Flags()))));
            return 1;
        case ScriptE::Self: {
            if (arg.IsInt(0)) return PVpagedGoC::Get(name, out, arg);
            PlotScriptWriter writer(*this, var, mode, given);
            if (given) {
                if (mode >= kModeScrollFirst && mode <= kModeScrollLast)
                    return out.SetString(StringC(writer.AxesOnly())), 1;
                if (mode == kModeToggleActivation)
                    return out.SetString(StringC(writer.ToggleActivation())), 1;
                if (mode == kModeStackMember) return 1;
                if (isLogoMode(mode)) return out.SetString(StringC(writer.LogoLine())), 1;
            }
            PVvalT base;
            const int answer = PVpagedGoC::Get(name, base, arg);
            std::string text = base.IsText() ? str(base.AsString()) : std::string();
            text += writer.PlotBaseBlock();
            out.SetString(StringC(std::move(text)));
            return answer;
        }
        case ScriptE::Kid: {
            if (mode == kModeToggleActivation) return 0;
            // Kids see the plot's mode; without a context they see mode 0.
            CallContextT fallback;
            CallContextT* context = given ? given : &fallback;
            PlotScriptWriter writer(*this, var, mode, context);
            std::string text;
            if (mode == 0) text += deleteContentsScript(var, uint32_t(Flags()));
            if (mode == kModeLegendsFirst || mode == kModeLegendsLast) {
                if (!writer.LegendBlock(text)) return 0;
            } else if (mode == kModeStackMember) {
                if (!writer.TraceBlock(text)) return 0;
            } else if (isLogoMode(mode)) {
                out.SetString(StringC(writer.LogoLine()));
                return 1;
            } else {
                text += writer.TitleBlock();
                if (!writer.AxisBlock(text) || !writer.TraceBlock(text) || !writer.LegendBlock(text) ||
                    !writer.MarkerBlock(text))
                    return 0;
                text += writer.LogoLine();
            }
            text += writer.Closing();
            out.SetString(StringC(std::move(text)));
            return 1;
        }
        }
    } catch (const std::bad_alloc&) {
        // No room for the text: the request fails rather than answer part of it.
        handled = true;
        return 0;
    }
    return 0;
}
