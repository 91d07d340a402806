// The plot base's values: what Get answers by name (margins, defaults, title, axis and memory-trace
// lists, auto-plot state) and the names whose Set stores a plot value. Commands are in LcsCCommands.cpp.
#include "plot/LcsC.h"

#include "model/GraphObjC.h"
#include "model/PVdefaultsI.h"
#include "model/PVnameTableT.h"
#include "plot/PVaxisC.h"
#include "plot/PVplotTraceI.h"

#include <algorithm>
#include <cstdio>

namespace {

// None stands for a name the table lacks, which lets Get pass the request on to the base class.
enum class GetE {
    None,
    AxisList,
    BottomMargin,
    LeftMargin,
    RightMargin,
    TopMargin,
    DefaultLeftMargin,
    DefaultRightMargin,
    DefaultTopMargin,
    DefaultBottomMargin,
    ExpandBbox,
    Inside,
    IsAutoPlotObject,
    IsAllContainedAutoPlotObjects,
    LastAxisNameUsed,
    LastDatasetUsed,
    LegendOnOff,
    MemoryTraceList,
    MorphedLogXaxis,
    MorphedLogYaxis,
    NumberOfTraces,
    PlotLogoHideOnOff,
    PrintSelectedBBox,
    TempLockBbox,
    Title,
    TitleColor,
    TitleFont,
    TitleFontSize,
    Xlog,
    Ylog,
};

// A new readable value needs an enumerator, a row here and a case in GetValue; without the row the
// name goes to the base class.
const PVnameTableT<GetE> kGetNames = {
    {"AxisList", GetE::AxisList},
    {"BottomMargin", GetE::BottomMargin},
    {"LeftMargin", GetE::LeftMargin},
    {"RightMargin", GetE::RightMargin},
    {"TopMargin", GetE::TopMargin},
    {"DefaultLeftMargin", GetE::DefaultLeftMargin},
    {"DefaultRightMargin", GetE::DefaultRightMargin},
    {"DefaultTopMargin", GetE::DefaultTopMargin},
    {"DefaultBottomMargin", GetE::DefaultBottomMargin},
    {"ExpandBbox", GetE::ExpandBbox},
    {"Inside", GetE::Inside},
    {"IsAutoPlotObject", GetE::IsAutoPlotObject},
    {"IsAllContainedAutoPlotObjects", GetE::IsAllContainedAutoPlotObjects},
    {"LastAxisNameUsed", GetE::LastAxisNameUsed},
    {"LastDatasetUsed", GetE::LastDatasetUsed},
    {"LegendOnOff", GetE::LegendOnOff},
    {"MemoryTraceList", GetE::MemoryTraceList},
    {"MorphedLogXaxis", GetE::MorphedLogXaxis},
    {"MorphedLogYaxis", GetE::MorphedLogYaxis},
    {"NumberOfTraces", GetE::NumberOfTraces},
    {"PlotLogoHideOnOff", GetE::PlotLogoHideOnOff},
    {"PrintSelectedBBox", GetE::PrintSelectedBBox},
    {"TempLockBbox", GetE::TempLockBbox},
    {"Title", GetE::Title},
    {"TitleColor", GetE::TitleColor},
    {"TitleFont", GetE::TitleFont},
    {"TitleFontSize", GetE::TitleFontSize},
    {"Xlog", GetE::Xlog},
    {"Ylog", GetE::Ylog},
};

// The default margins are fractions of the drawing resolution.
int32_t resolutionPart(int32_t divisor) {
    // Integer division drops the remainder, so a resolution of 300 split by 8 gives 37. The
    // default is read on each call, so a changed resolution shows at once.
    return pvs_get_default(-1, "DrawResolution").AsInt() / divisor;
}

// A list value that owns copies of the items.
PVvalT listOf(const std::vector<PVvalT>& items) {
    PVvalT::ListT pointers;
    // The copies are complete before their addresses are taken; adding to this vector afterwards
    // could move the items and leave the pointers dangling.
    std::vector<PVvalT> copies(items);
    for (PVvalT& v : copies)
        pointers.push_back(&v);
    return PVvalT::InitList(pointers);
}

// The four margin names share one enumerator, and SetValue tells them apart by the name again.
enum class SetE {
    None,
    Margin,
    LegendOnOff,
    GraphX,
    GraphY,
    LastDatasetUsed,
    LastAxisNameUsed,
    MorphedLogXaxis,
    MorphedLogYaxis,
    ExpandBbox,
    TempLockBbox,
    IsAutoPlotObject,
    Title,
    TitleColor,
    TitleFont,
    TitleFontSize,
    PlotLogoHideOnOff,
};

// "Color" is a second name for the title colour when setting only; the Get table has no such row.
// GraphX and GraphY are likewise only set here, and are read back through Xlog and Ylog.
const PVnameTableT<SetE> kSetNames = {
    {"BottomMargin", SetE::Margin},
    {"LeftMargin", SetE::Margin},
    {"RightMargin", SetE::Margin},
    {"TopMargin", SetE::Margin},
    {"LegendOnOff", SetE::LegendOnOff},
    {"GraphX", SetE::GraphX},
    {"GraphY", SetE::GraphY},
    {"LastDatasetUsed", SetE::LastDatasetUsed},
    {"LastAxisNameUsed", SetE::LastAxisNameUsed},
    {"MorphedLogXaxis", SetE::MorphedLogXaxis},
    {"MorphedLogYaxis", SetE::MorphedLogYaxis},
    {"ExpandBbox", SetE::ExpandBbox},
    {"TempLockBbox", SetE::TempLockBbox},
    {"IsAutoPlotObject", SetE::IsAutoPlotObject},
    {"Title", SetE::Title},
    {"TitleColor", SetE::TitleColor},
    {"Color", SetE::TitleColor},
    {"TitleFont", SetE::TitleFont},
    {"TitleFontSize", SetE::TitleFontSize},
    {"PlotLogoHideOnOff", SetE::PlotLogoHideOnOff},
};

} // namespace

// Asks the script names first, then the plot values, then the base class. The handled flag decides
// who answers, not the return value: a 0 with handled true is a refusal and ends the search.
int LcsC::Get(const StringC& name, PVvalT& out, const PVvalT& arg) {
    bool handled = false;
    const int script = GetScript(name, out, arg, handled);
    if (handled) return script;
    const int answer = GetValue(name, out, arg, handled);
    return handled ? answer : PVpagedGoC::Get(name, out, arg);
}

// Sets handled for every name in the table, even where the answer is 0, as for "Inside" on an
// invisible plot. The title names only choose a property in the switch and share the code after
// it.
int LcsC::GetValue(const StringC& name, PVvalT& out, const PVvalT& arg, bool& handled) {
    const GetE what = kGetNames.Find(name, GetE::None);
    handled = what != GetE::None;
    const char* titleProperty = nullptr;
    switch (what) {
    case GetE::None:
        return 0;
    case GetE::AxisList: {
        std::vector<PVvalT> names;
        // An integer argument limits the list to one orientation; an argument of another type
        // lists them all.
        const bool kindGiven = arg.Type() == PVintE;
        PVbaseC* owner = GetOwner();
        if (owner && owner->GoTypeId() == kGoTypeStackedPlot) {
            // A plot in a stack shares its stack's axes: only its first x and left y axis count.
            PVaxisC* x = FindAxis(XaxisE, 0);
            PVaxisC* y = FindAxis(LeftYaxisE, 0);
            if ((!kindGiven || arg.AsInt() == XaxisE) && x) names.push_back(PVvalT::InitString(x->AxisName()));
            if ((!kindGiven || arg.AsInt() == LeftYaxisE) && y) names.push_back(PVvalT::InitString(y->AxisName()));
        } else {
            for (PVaxisC* axis : Axes())
                if (!kindGiven || axis->Orientation() == arg.AsInt())
                    names.push_back(PVvalT::InitString(axis->AxisName()));
        }
        out = listOf(names);
        return 1;
    }
    case GetE::BottomMargin:
        return out.SetInt(fields_.bottomMargin), 1;
    case GetE::LeftMargin:
        return out.SetInt(fields_.leftMargin), 1;
    case GetE::RightMargin:
        return out.SetInt(fields_.rightMargin), 1;
    case GetE::TopMargin:
        return out.SetInt(fields_.topMargin), 1;
    // With a resolution of 1000 the defaults are 500 for left and bottom, 100 for right and 125
    // for top.
    case GetE::DefaultLeftMargin:
        return out.SetInt(resolutionPart(2)), 1;
    case GetE::DefaultRightMargin:
        return out.SetInt(resolutionPart(10)), 1;
    case GetE::DefaultTopMargin:
        return out.SetInt(resolutionPart(8)), 1;
    case GetE::DefaultBottomMargin:
        return out.SetInt(resolutionPart(2)), 1;
    case GetE::ExpandBbox:
        return out.SetInt(fields_.expandBox), 1;
    case GetE::Inside:
        // Hit tests pass through invisible plots.
        if (HasFlag(FlagInvisibleE)) return 0;
        return PVpagedGoC::Get(name, out, arg);
    case GetE::IsAutoPlotObject:
        return out.SetInt(HasFlag(kFlagAutoPlotE) ? 1 : 0), 1;
    case GetE::IsAllContainedAutoPlotObjects: {
        // The answer is 1 only if the plot, its title, every trace and every line marker say so. A
        // plot without a title gives 0, while one without traces or markers can still give 1. The
        // title is looked up with FindPlotTitle, so that asking does not create one.
        int32_t all = HasFlag(kFlagAutoPlotE) ? 1 : 0;
        PVvalT v;
        if (all) {
            GraphObjC* title = FindPlotTitle();
            all = title && title->Get("IsAutoPlotObject", v) && v.AsInt() ? 1 : 0;
        }
        for (GraphObjC* trace : Traces()) {
            if (!all) break;
            // Traces and markers are asked the containing question under the same name, whereas
            // the title was asked only for its own flag.
            all = trace->Get(name, v) && v.AsInt() ? 1 : 0;
        }
        for (GraphObjC* marker : InnerKids(kGoTypeLineMarker)) {
            if (!all) break;
            all = marker->Get(name, v) && v.AsInt() ? 1 : 0;
        }
        return out.SetInt(all), 1;
    }
    case GetE::LastAxisNameUsed:
        return out.SetString(fields_.lastAxisNameUsed), 1;
    case GetE::LastDatasetUsed:
        return out.SetString(fields_.lastDatasetUsed), 1;
    case GetE::LegendOnOff:
        return out.SetInt(fields_.legendOn), 1;
    case GetE::MemoryTraceList: {
        std::fputs(" getting here, now get the list of memory traces\n", stderr);
        std::vector<PVvalT> names;
        for (GraphObjC* trace : Traces()) {
            PVplotTraceI* t = TraceOf(trace);
            // Bit 0x1 marks a memory trace. One without a display name is listed as "memoryTrace",
            // so several unnamed ones give equal entries.
            if (!t || !(t->TraceFlags() & 0x1)) continue;
            if (!t->DisplayName().IsEmpty()) {
                names.push_back(PVvalT::InitString(t->DisplayName()));
            } else {
                std::fprintf(stderr, "found a memorytrace*** %s\n", t->DisplayName().c_str());
                names.push_back(PVvalT::InitChars("memoryTrace"));
            }
        }
        out = listOf(names);
        return 1;
    }
    case GetE::MorphedLogXaxis:
        return out.SetInt(fields_.morphedLogX ? 1 : 0), 1;
    case GetE::MorphedLogYaxis:
        return out.SetInt(fields_.morphedLogY ? 1 : 0), 1;
    case GetE::NumberOfTraces:
        // Counts the live traces in the draw list of the active inner page, and gives 0 when there
        // is no such page.
        return out.SetInt(int32_t(Traces().size())), 1;
    case GetE::PlotLogoHideOnOff:
        return out.SetInt(fields_.plotLogoHidden), 1;
    case GetE::PrintSelectedBBox: {
        // The qualified call starts from the object base's box, whatever GetBbox a derived class
        // defines. Each live kid is then asked the same name and its box is merged in: a plot left
        // of 10 and a kid left of 5 give 5.
        PVrectT box = GraphObjC::GetBbox();
        if (Kids())
            for (const auto& slot : *Kids()) {
                PVbaseC* kid = slot->IsLive() ? slot->GetTarget() : nullptr;
                PVvalT v;
                // A kid that cannot answer, or answers with something other than a rectangle,
                // leaves the box as it is.
                if (!kid || !kid->Get(name, v) || v.Type() != PVrectE) continue;
                const PVrectT r = v.GetRect();
                box.top = std::min(box.top, r.top);
                box.left = std::min(box.left, r.left);
                box.bottom = std::max(box.bottom, r.bottom);
                box.right = std::max(box.right, r.right);
            }
        out = PVvalT::InitRect(box);
        return 1;
    }
    case GetE::TempLockBbox:
        return out.SetInt(fields_.tempLockBox), 1;
    case GetE::Title:
        titleProperty = "String";
        break;
    case GetE::TitleColor:
        titleProperty = "TextColor";
        break;
    case GetE::TitleFont:
        titleProperty = "Font";
        break;
    case GetE::TitleFontSize:
        titleProperty = "FontSize";
        break;
    case GetE::Xlog:
        // No log flag is read for Xlog or Ylog: the stored graphX or graphY is converted through
        // the axis name given here.
        out = PVvalT::InitReal(AxisWorldToValue("X Axis", fields_.graphX));
        return 1;
    case GetE::Ylog:
        out = PVvalT::InitReal(AxisWorldToValue("Y Axis", fields_.graphY));
        return 1;
    }
    // Only the four title names get this far. Reading one of them creates the title if the plot
    // has none; if the title cannot be added, the answer is 0.
    GraphObjC* title = GetOrCreatePlotTitle();
    return title ? title->Get(titleProperty, out, arg) : 0;
}

// A value of the wrong type gives 0 with handled true and leaves the field untouched. Names that
// store only a last-used name or a morphed-log state do not call SetDataChanged.
int LcsC::SetValue(const StringC& name, const PVvalT& value, bool& handled) {
    const SetE what = kSetNames.Find(name, SetE::None);
    handled = what != SetE::None;
    const char* titleProperty = nullptr;
    switch (what) {
    case SetE::None:
        return 0;
    case SetE::Margin: {
        if (value.Type() != PVintE) return 0;
        // The last branch takes any remaining name as the top margin, so a fifth name mapped to
        // Margin in the table would write there. The margin locks are not consulted, as they only
        // hold back FitMargins.
        int32_t& margin = name == "BottomMargin" ? fields_.bottomMargin
                          : name == "LeftMargin" ? fields_.leftMargin
                          : name == "RightMargin" ? fields_.rightMargin
                                                  : fields_.topMargin;
        margin = value.AsInt();
        SetDataChanged(2);
        return 1;
    }
    case SetE::LegendOnOff:
        if (value.Type() != PVintE) return 0;
        fields_.legendOn = value.AsInt();
        SetDataChanged(2);
        return 1;
    case SetE::GraphX:
    case SetE::GraphY:
        // Only a real is accepted, so an integer 3 is refused rather than converted.
        if (value.Type() != PVrealE) return 0;
        (what == SetE::GraphX ? fields_.graphX : fields_.graphY) = value.AsReal();
        SetDataChanged(2);
        return 1;
    case SetE::LastDatasetUsed:
    case SetE::LastAxisNameUsed:
        if (!value.IsText()) return 0;
        (what == SetE::LastDatasetUsed ? fields_.lastDatasetUsed : fields_.lastAxisNameUsed) = value.AsString();
        return 1;
    case SetE::MorphedLogXaxis:
        fields_.morphedLogX = value.AsInt() ? 1 : 0;
        return 1;
    case SetE::MorphedLogYaxis:
        fields_.morphedLogY = value.AsInt() ? 1 : 0;
        return 1;
    case SetE::ExpandBbox:
        // Only an integer 0 switches this off; other values switch it on.
        fields_.expandBox = value.IsInt(0) ? 0 : 1;
        SetDataChanged(1);
        return 1;
    case SetE::TempLockBbox:
        // The two flags are written as opposites: locking stops FitMargins from moving the box,
        // and unlocking turns expanding on whatever it was before.
        if (value.Type() == PVintE && value.AsInt() != 0) {
            fields_.tempLockBox = 1;
            fields_.expandBox = 0;
        } else {
            fields_.tempLockBox = 0;
            fields_.expandBox = 1;
        }
        return 1;
    case SetE::IsAutoPlotObject: {
        // The title is created if needed and given the same value, because
        // IsAllContainedAutoPlotObjects checks both. Traces and markers are not changed here.
        SetFlagBits(kFlagAutoPlotE, value.AsInt() != 0);
        if (GraphObjC* title = GetOrCreatePlotTitle()) title->Set(name, value);
        return 1;
    }
    case SetE::PlotLogoHideOnOff: {
        const uint8_t hidden = value.AsInt() ? 1 : 0;
        // Setting the state it already has returns early, so the command below runs only on a real
        // change.
        if (hidden == fields_.plotLogoHidden) return 1;
        // The command gets 1 for hiding and for showing alike, so the new state is held only by
        // this field, which is stored before the call.
        fields_.plotLogoHidden = hidden;
        bool done = false;
        return SetCommand("PlotLogoHide", PVvalT::InitInt(1), PVvalT::Null(), nullptr, done);
    }
    case SetE::Title:
        titleProperty = "String";
        break;
    case SetE::TitleColor:
        titleProperty = "TextColor";
        break;
    case SetE::TitleFont:
        titleProperty = "Font";
        break;
    case SetE::TitleFontSize:
        titleProperty = "FontSize";
        break;
    }
    // The title properties are stored on the title object, which is created if missing. The plot
    // is marked as changed even when the title refuses the value, and the title's own answer is
    // returned.
    GraphObjC* title = GetOrCreatePlotTitle();
    if (!title) return 0;
    const int answer = title->Set(titleProperty, value);
    SetDataChanged(2);
    return answer;
}
