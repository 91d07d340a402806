// The stacked plot's script texts: its block in documents, templates and undo records (title, logo,
// member plots), the block of a dragged move or copy, and the activation toggle.
#include "plot/PVplotCtrC.h"

#include "model/CallContextT.h"
#include "model/pvs_text_utils.h"
#include "plot/LcsC.h"
#include "plot/PVstackedPlotTextC.h"

#include <cstdio>
#include <string>

namespace {

constexpr int32_t kModeDraggedMove = 3;
constexpr int32_t kModeToggleActivation = 168;
constexpr int32_t kModeLegendsOnly1 = 179;
constexpr int32_t kModeLegendsOnly2 = 180;
constexpr int32_t kModeTracesOnly = 181;

// In these modes the script makes each plot with get_new; outside them and the save modes it walks
// the plots already there.
bool createMode(int32_t mode) {
    return mode == 0 || mode == 7 || mode == 21 || mode == 210;
}

// Save modes also make their plots with get_new, but StackedPlotBlock writes no "decl plotId;"
// line for them.
bool saveMode(int32_t mode) {
    return mode >= 8 && mode <= 11;
}

// Builds one script line. The value goes in as it stands, so text must be quoted by the caller:
// with a tab, goId, "Left" and 40 the result is a tabbed set(goId, "Left", 40); and a line break.
std::string setLine(const char* lead, const StringC& v, const char* name, const std::string& value) {
    return std::string(lead) + "set(" + v.str() + ", \"" + name + "\", " + value + ");\n";
}

std::string intText(int32_t n) {
    return std::to_string(n);
}

// A missing object or an unanswered property gives empty text, and intOf gives 0 likewise, so a
// stack without a title still yields complete lines.
std::string textOf(PVbaseC* object, const char* name) {
    PVvalT v;
    return object && object->Get(name, v) ? v.AsString().str() : std::string();
}

int32_t intOf(PVbaseC* object, const char* name) {
    PVvalT v;
    return object && object->Get(name, v) ? v.AsInt() : 0;
}

} // namespace

StringC PVplotCtrC::PlotLogoLine(const StringC& variable) const {
    return StringC("\tset(" + variable.str() + ", \"PlotLogoHideOnOff\", " + (logoHidden_ ? "TRUE" : "FALSE") +
                   ");\n");
}

// Writes the script that rebuilds or updates the stack's contents: flags and title first, then
// each plot's block, then the line markers. The context's operation decides whether plots are
// created or looked up.
StringC PVplotCtrC::StackedPlotBlock(const PVvalT& arg) {
    const StringC v = VariableName(arg);
    CallContextT fresh;
    // The local context stands in when the caller passes none. It must live until the end of the
    // method, because the plots and markers are given a pointer to it.
    CallContextT* context = arg.GetContext() ? arg.GetContext() : &fresh;
    const int32_t mode = context->operation;
    // Legends are written by the plots' own legend blocks; a stack writes nothing for these modes.
    if (mode == kModeLegendsOnly1 || mode == kModeLegendsOnly2) return StringC();

    std::string text;
    // In this mode the target is emptied first, so the plots created below replace the old ones
    // instead of joining them.
    if (mode == 0) text += "set(" + v.str() + ",\"DeleteAllPlots\",);\n";
    if (HasFlag(kFlagAutoPlotE)) text += "// Enable AutoPlot...\n" + setLine("\t", v, "IsAutoPlotObject", "1");
    PVstackedPlotTextC* title = FindOrCreateTitle();
    text += "// Plot Title...\n";
    text += setLine("\t", v, "Title", quoteZslString(StringC(textOf(title, "String"))).str());
    text += setLine("\t", v, "TitleFont", quoteZslString(StringC(textOf(title, "Font"))).str());
    text += setLine("\t", v, "TitleFontSize", intText(intOf(title, "FontSize")));
    text += setLine("\t", v, "TitleColor", intText(intOf(title, "TextColor")));
    text += PlotLogoLine(v).str();

    const std::vector<LcsC*> plots = Plots();
    if (!saveMode(mode)) text += "decl plotId;\n";
    bool first = true;
    for (LcsC* plot : plots) {
        // For three existing plots the script reads get_first, get_next, get_next, which matches
        // the order of Plots(). The script's walk and this loop must stay in step, or a block
        // would reach the wrong plot.
        if (createMode(mode) || saveMode(mode))
            text += "plotId = get_new(" + v.str() + ", \"Plot\");\n";
        else if (first)
            text += "plotId = get_first(" + v.str() + ", \"Plot\");\n";
        else
            text += "plotId = get_next(plotId);\n";
        first = false;
        PVvalT block;
        // Each plot writes its lines for the script variable plotId and sees the same operation as
        // the stack.
        PVvalT plotArg = PVvalT::InitChars("plotId");
        plotArg.SetContext(context);
        if (plot->Get("Snapshot", block, plotArg)) text += "if (plotId != NULL) {\n" + block.AsString().str() + "}\n";
    }
    // After the plots: the markers' trace lists name their traces.
    text += LineMarkerBlock(v, context).str();
    return StringC(std::move(text));
}

// Answers the two modes whose text the stack writes whole. The handled flag tells an answer from
// none, since empty text alone would not.
StringC PVplotCtrC::OwnSnapshot(const PVvalT& arg, bool& handled) {
    handled = false;
    const StringC v = VariableName(arg);
    const int32_t mode = SnapshotMode(arg);
    if (mode == kModeToggleActivation) {
        handled = true;
        // The caller's variable: the line must reach this stack whatever the script calls it.
        return StringC("set(" + v.str() + ", \"ToggleActivationState\", 0);");
    }
    if (mode != kModeDraggedMove) return StringC();
    handled = true;
    const PVrectT b = GetBbox();
    // The stack's edges come before those of its members. In a stack of fewer than three members,
    // setting an edge also sets it on the plots, so member boxes written earlier would be
    // overwritten.
    std::string text = setLine("", v, "Right", intText(b.right)) + setLine("", v, "Bottom", intText(b.bottom)) +
                       setLine("", v, "Left", intText(b.left)) + setLine("", v, "Top", intText(b.top));
    const std::vector<PVbaseC*> members = StackedMembers();
    if (members.empty()) return StringC(std::move(text));
    const StringC id("stackedGoId");
    text += "decl stackedGoId = get_first(" + v.str() + ", \"StackedGo\");\n";
    // This is a copy, so changing the operation for the members does not alter the caller's
    // context.
    CallContextT tracesOnly = arg.GetContext() ? *arg.GetContext() : CallContextT();
    tracesOnly.operation = kModeTracesOnly;
    for (size_t i = 0; i < members.size(); ++i) {
        PVbaseC* member = Unwrap(members[i]);
        auto* shown = dynamic_cast<GraphObjC*>(member);
        const PVrectT r = shown ? shown->GetBbox() : PVrectT();
        text += "if (stackedGoId != NULL) {\n" + setLine("\t", id, "Right", intText(r.right)) +
                setLine("\t", id, "Bottom", intText(r.bottom)) + setLine("\t", id, "Left", intText(r.left)) +
                setLine("\t", id, "Top", intText(r.top)) + setLine("\t", id, "InitPlot", "0") + "}\n";
        PVvalT block;
        PVvalT memberArg = PVvalT::InitChars("stackedGoId");
        memberArg.SetContext(&tracesOnly);
        if (member->Get("Snapshot", block, memberArg)) text += block.AsString().str();
        // The step is written only between members: three members need two.
        if (i + 1 < members.size()) text += "stackedGoId = get_next(stackedGoId);\n";
    }
    return StringC(std::move(text));
}
