// What the rectangular plot answers by name itself: scrolling state, history depth, log values at the
// graph point, the legend's lists of per-trace texts and the reference-marker readouts. Every other
// name is the plot base's.
#include "plot/RcsC.h"

#include "model/PVnameTableT.h"
#include "plot/PVaxisC.h"
#include "plot/PVplotTraceI.h"

#include <algorithm>

namespace {

enum class GetE {
    None,
    CanScrollLeft,
    CanScrollRight,
    HistoryDepth,
    LogX,
    LogY,
    LegendGetStrings,
    LegendTraceNames,
    LegendTraceSubNames,
    LegendTraceIcons,
    LegendTuneNames,
    LegendTuneComments,
    PlaceReadoutsAbovePlot,
    ReferenceMarkerValue,
    ReferenceMarker,
    ReferenceMarkerName,
    ReferenceMarkerListValues,
    ReferenceMarkerList,
};

// The table turns a name into the case that Get switches on. Two names share ReferenceMarkerValue,
// and Get passes the name it was given on to the traces, so they can still tell the two apart.
const PVnameTableT<GetE> kGetNames = {
    {"CanScrollLeft", GetE::CanScrollLeft},
    {"CanScrollRight", GetE::CanScrollRight},
    {"HistoryDepth", GetE::HistoryDepth},
    {"LogX", GetE::LogX},
    {"LogY", GetE::LogY},
    {"LegendGetStrings", GetE::LegendGetStrings},
    {"LegendTraceNames", GetE::LegendTraceNames},
    {"LegendTraceSubNames", GetE::LegendTraceSubNames},
    {"LegendTraceIcons", GetE::LegendTraceIcons},
    {"LegendTuneNames", GetE::LegendTuneNames},
    {"LegendTuneComments", GetE::LegendTuneComments},
    {"PlaceReadoutsAbovePlot", GetE::PlaceReadoutsAbovePlot},
    {"ReferenceMarkerValue", GetE::ReferenceMarkerValue},
    {"ReferenceMarkerNameValue", GetE::ReferenceMarkerValue},
    {"ReferenceMarker", GetE::ReferenceMarker},
    {"ReferenceMarkerName", GetE::ReferenceMarkerName},
    {"ReferenceMarkerListValues", GetE::ReferenceMarkerListValues},
    {"ReferenceMarkerList", GetE::ReferenceMarkerList},
};

// The legend lists and the trace property each collects, in the order "LegendGetStrings" names them.
struct LegendListT {
    const char* list;
    const char* property;
};
// Each legend case in Get that collects texts needs a row here, because legendProperty finds the
// trace property by the list's name.
constexpr LegendListT kLegendLists[] = {
    {"LegendTraceNames", "LegendTraceName"},      {"LegendTraceIcons", "TraceIcon"},
    {"LegendTraceSubNames", "FormattedSweepValues"}, {"LegendTuneNames", "TuneStateName"},
    {"LegendTuneComments", "TuneComment"},
};

// Gives null for a list without a row. Get hands the result straight to a StringC, so it calls
// this only for names that have one.
const char* legendProperty(const StringC& list) {
    for (const LegendListT& row : kLegendLists)
        if (list == row.list) return row.property;
    return nullptr;
}

} // namespace

// Returns 1 when the name was answered and 0 when it was not. A name missing from the table falls
// out of the switch to LcsC::Get.
int RcsC::Get(const StringC& name, PVvalT& out, const PVvalT& arg) {
    switch (kGetNames.Find(name, GetE::None)) {
    case GetE::None:
        break;
    case GetE::CanScrollLeft:
    case GetE::CanScrollRight: {
        const bool left = name == "CanScrollLeft";
        bool can = false;
        // One horizontal axis that can still scroll is enough. Left maps to the axis's down
        // direction and right to its up direction.
        for (PVaxisC* axis : Axes())
            if (axis->Orientation() == XaxisE && (left ? axis->CanScrollDown() : axis->CanScrollUp())) can = true;
        out.SetInt(can ? 1 : 0);
        return 1;
    }
    case GetE::HistoryDepth: {
        // The deepest trace decides: depths 3, 8 and 5 give 8. Starting from 0 makes a plot
        // without traces answer 0.
        int32_t depth = 0;
        for (GraphObjC* trace : Traces()) {
            PVvalT d;
            if (trace->Get("HistoryDepth", d)) depth = std::max(depth, d.AsInt());
        }
        out.SetInt(depth);
        return 1;
    }
    case GetE::LogX:
    case GetE::LogY: {
        // Without the default axis of that name the value is not answered.
        const StringC axis(name == "LogX" ? "X Axis" : "Y Axis");
        if (!FindAxisByName(axis)) return 0;
        out.SetReal(AxisWorldToValue(axis, name == "LogX" ? Fields().graphX : Fields().graphY));
        return 1;
    }
    case GetE::LegendGetStrings: {
        std::vector<PVvalT> names;
        for (const LegendListT& row : kLegendLists)
            names.push_back(PVvalT::InitChars(row.list));
        // The list holds pointers into names, so names must be complete first: a later push_back
        // could move its elements.
        PVvalT::ListT items;
        for (PVvalT& v : names)
            items.push_back(&v);
        out = PVvalT::InitList(items);
        return 1;
    }
    case GetE::LegendTraceNames:
    case GetE::LegendTraceSubNames:
    case GetE::LegendTraceIcons:
    case GetE::LegendTuneNames:
    case GetE::LegendTuneComments:
        // out is also an input here: a list it already holds is kept and the new rows follow it.
        return CollectLegendValues(StringC(legendProperty(name)), out, arg) ? 1 : 0;
    case GetE::PlaceReadoutsAbovePlot:
        out.SetInt(readoutsAbove_ ? 1 : 0);
        return 1;
    case GetE::ReferenceMarkerValue:
        return ReferenceMarkerFromTraces(name, out, arg);
    case GetE::ReferenceMarker:
    case GetE::ReferenceMarkerName: {
        // The traces are asked under the value name, for example "ReferenceMarkerNameValue" for
        // "ReferenceMarkerName". If none answers, the application owner is asked under the
        // original name.
        const StringC own(name == "ReferenceMarker" ? "ReferenceMarkerValue" : "ReferenceMarkerNameValue");
        if (ReferenceMarkerFromTraces(own, out, arg)) return 1;
        PVbaseC* app = FindApplicationOwner();
        // Without the comparison with this, a plot that is its own application owner would call
        // itself without end.
        return app && app != this ? app->Get(name, out, arg) : 0;
    }
    case GetE::ReferenceMarkerListValues:
        // Every trace gets the same out in turn and its return value is ignored, so the answer is
        // 1 even when there are no traces.
        for (GraphObjC* trace : Traces())
            trace->Get(name, out, arg);
        return 1;
    case GetE::ReferenceMarkerList: {
        PVbaseC* app = FindApplicationOwner();
        return app && app != this ? app->Get(name, out, arg) : 0;
    }
    }
    return LcsC::Get(name, out, arg);
}

// The first trace that answers wins, so the order of Traces() matters.
int RcsC::ReferenceMarkerFromTraces(const StringC& name, PVvalT& out, const PVvalT& arg) {
    for (GraphObjC* trace : Traces())
        if (trace->Get(name, out, arg)) return 1;
    return 0;
}

bool RcsC::CollectLegendValues(const StringC& property, PVvalT& value, const PVvalT&) {
    std::vector<PVvalT> rows;
    // The held items are copied before value is replaced at the end. A null item becomes an empty
    // value and so keeps its place.
    if (const PVvalT::ListT* held = value.GetList())
        for (const PVvalT* item : *held)
            rows.push_back(item ? *item : PVvalT());
    // Rows held from before do not count as found: if no trace adds one, the result is false and
    // value stays as it was.
    const size_t before = rows.size();
    const bool nameRows = property == "LegendTraceName";
    int32_t counted = 0;
    for (GraphObjC* trace : Traces()) {
        if (trace->HasFlag(FlagInvisibleE)) continue;
        if (PVplotTraceI* t = TraceOf(trace); t && (t->TraceFlags() & 0x8000000)) continue;
        PVvalT n;
        trace->Get("NumSubTraces", n);
        const int32_t subTraces = n.AsInt();
        // A trace with a single sub-trace is asked without an index and leaves the count alone, so
        // it still gets its row after the limit is reached.
        if (subTraces == 1) {
            PVvalT answer;
            if (trace->Get(property, answer)) rows.push_back(answer);
            continue;
        }
        // Only sub-trace rows count towards the limit, and a trace stops once the count exceeds it.
        for (int32_t i = 0; i < subTraces; ++i) {
            // With a limit of 10 the counts 0 to 10 pass, so 11 sub-traces are asked across all
            // traces. One that gives no answer has still been counted.
            if (counted > legendRowLimit_) break;
            ++counted;
            PVvalT answer;
            // Name rows are asked without an index; every other property gets the sub-trace's
            // index, starting at 0.
            const PVvalT context = nameRows ? PVvalT() : PVvalT::InitInt(i);
            if (trace->Get(property, answer, context)) rows.push_back(answer);
        }
    }
    if (rows.size() == before) return false;
    PVvalT::ListT items;
    for (PVvalT& v : rows)
        items.push_back(&v);
    value = PVvalT::InitList(items);
    return true;
}
