// The plot base's kids by kind: walks over the active inner page, creation of axes and traces from
// argument lists (and what is refused without touching anything), plot values and plot commands.
#include "PlotTestSupport.h"

#include "data/PVdssObjC.h"
#include "data/PVexpressC.h"
#include "model/PVslotC.h"
#include "plot/PVaxisC.h"

#include <vector>

namespace {

using plottest::PlotTest;
using plottest::TestKidC;
using plottest::TestTraceC;

// A plot whose factories make test axes and traces, refusing a taken axis name as plot kinds do.
class FactoryPlotC : public LcsC {
public:
    // When set, CreateTrace records the type bits and then returns null, so a test can tell a
    // refusal by the factory from arguments that never reached it.
    bool refuseTraces = false;
    int tracesMade = 0;
    int32_t lastTypeBits = -1;

    // The name is checked before anything is allocated. An empty handle from AddKid means the plot
    // did not take the axis, so it must be deleted here or it would leak; otherwise the plot holds
    // it.
    GraphObjC* CreateAxis(int32_t orientation, const StringC& name) override {
        if (FindAxisByName(name)) return nullptr;
        auto* axis = plottest::makeAxis(name.c_str(), orientation);
        if (AddKid(axis).IsEmpty()) {
            delete axis;
            return nullptr;
        }
        return axis;
    }
    // The type bits are stored before the refusal check, so lastTypeBits is updated even by a
    // refused call. The axis names are kept exactly as passed in, which lets the tests see what
    // names the plot chose. tracesMade counts only traces that AddKid accepted.
    GraphObjC* CreateTrace(PVexpressC* expression, const StringC& x, const StringC& y, int32_t typeBits,
                           PVvalT*) override {
        lastTypeBits = typeBits;
        if (refuseTraces || !expression) return nullptr;
        auto* trace = new TestTraceC();
        trace->xAxis = x;
        trace->yAxis = y;
        if (AddKid(trace).IsEmpty()) {
            delete trace;
            return nullptr;
        }
        ++tracesMade;
        return trace;
    }
};

// A list value of the given items (the list keeps copies).
PVvalT listOf(std::vector<PVvalT> items) {
    // The pointers lead into the by-value parameter, which ends with this function, so they serve
    // only while InitList runs.
    PVvalT::ListT pointers;
    for (PVvalT& v : items)
        pointers.push_back(&v);
    return PVvalT::InitList(pointers);
}

PVvalT text(const char* s) {
    return PVvalT::InitString(s);
}

// Fixture with a factory plot on the first page of a real document, so the plot can reach a
// dataset through its owners. Tests keep plain pointers to the plot and its kids and never delete
// them.
class PlotKids : public PlotTest {
protected:
    PVpageOwnerC document;
    FactoryPlotC* plot = nullptr;

    void SetUp() override {
        PlotTest::SetUp();
        plot = new FactoryPlotC();
        ASSERT_FALSE(document.Pages().at(0)->AddKid(plot).IsEmpty());
    }
    // Hands the kid to the plot and returns it with its own type, so tests can read the counters
    // and fields of the test classes afterwards.
    template <class T> T* Add(T* kid) {
        EXPECT_FALSE(plot->AddKid(kid).IsEmpty());
        return kid;
    }
    // The objects a walk of the kind visits, through get_first and get_next.
    std::vector<PVbaseC*> Walk(const char* kind) {
        std::vector<PVbaseC*> out;
        IterIdC it;
        // Each step goes through the issuer stored in the handle, not through the plot directly,
        // so a handle without the right issuer would fail here. The walk ends when GetNext answers
        // 0, and by then the handle must be null; the same holds for a kind with no objects, where
        // GetFirst already fails.
        for (int ok = plot->GetFirst(kind, it); ok && it.IsValid(); ok = it.Issuer()->GetNext(it))
            out.push_back(it.GetObject());
        EXPECT_TRUE(it.IsNull());
        return out;
    }
};

TEST_F(PlotKids, WalksFindTheirKindsOnTheActiveInnerPage) {
    auto* x = Add(plottest::makeAxis("X Axis", LcsC::XaxisE));
    auto* t1 = Add(new TestTraceC());
    auto* m1 = Add(new TestKidC(LcsC::kGoTypeLineMarker));
    auto* y = Add(plottest::makeAxis("Y Axis", LcsC::LeftYaxisE));
    auto* t2 = Add(new TestTraceC());
    auto* m2 = Add(new TestKidC(LcsC::kGoTypeLineMarker));
    // Bit 0x1 alone puts t2 into the memory walk. The two bits on t1 together make it an
    // optimization trace and keep it out of the user walk, yet both traces still count as system
    // traces below.
    t2->flags = 0x1;
    t1->flags = 0x1000000 | 0x10000000;

    EXPECT_EQ(Walk("Axis"), (std::vector<PVbaseC*>{x, y}));
    EXPECT_EQ(Walk("Trace"), (std::vector<PVbaseC*>{t1, t2}));
    EXPECT_EQ(Walk("LineMarker"), (std::vector<PVbaseC*>{m1, m2}));
    // The script form's name walks the same markers.
    EXPECT_EQ(Walk("LineMarkerNew"), (std::vector<PVbaseC*>{m1, m2}));
    // Two axes, two traces and two markers were added, which gives 6.
    EXPECT_EQ(Walk("PlotKids").size(), 6u);
    EXPECT_EQ(Walk("MemoryTrace"), (std::vector<PVbaseC*>{t2}));
    EXPECT_EQ(Walk("OptimizationTrace"), (std::vector<PVbaseC*>{t1}));
    EXPECT_EQ(Walk("SystemTraceType"), (std::vector<PVbaseC*>{t1, t2}));
    // Memory traces are user traces unless flagged otherwise.
    EXPECT_EQ(Walk("UserTraceType"), (std::vector<PVbaseC*>{t2}));
    EXPECT_TRUE(Walk("Legend").empty());

    // A copied handle keeps its own position and steps on independently.
    IterIdC it;
    ASSERT_EQ(plot->GetFirst("Axis", it), 1);
    // The copy is taken on the first axis. Moving the original on to y must leave the copy on x,
    // and the copy then needs two steps of its own: one to y, and one that fails and clears it.
    IterIdC copy(it);
    ASSERT_EQ(plot->GetNext(it), 1);
    EXPECT_EQ(it.GetObject(), y);
    EXPECT_EQ(copy.GetObject(), x);
    EXPECT_EQ(plot->GetNext(copy), 1);
    EXPECT_EQ(copy.GetObject(), y);
    EXPECT_EQ(plot->GetNext(copy), 0);
    EXPECT_TRUE(copy.IsNull());
}

TEST_F(PlotKids, AxesAreMadeFromTheirListAndATakenNameMakesNone) {
    IterIdC it;
    // One integer: the kind is taken, the name stays "Y Axis" even for an x axis.
    ASSERT_EQ(plot->GetNew("Axis", it, listOf({PVvalT::InitInt(1)}), PVvalT::Null()), 1);
    auto* axis = dynamic_cast<PVaxisC*>(it.GetObject());
    ASSERT_NE(axis, nullptr);
    EXPECT_EQ(axis->AxisName(), StringC("Y Axis"));
    EXPECT_EQ(axis->Orientation(), LcsC::XaxisE);

    // The same orientation as before is accepted, because only the name has to be new.
    ASSERT_EQ(plot->GetNew("Axis", it, listOf({PVvalT::InitInt(1), text("X Axis")}), PVvalT::Null()), 1);
    EXPECT_EQ(dynamic_cast<PVaxisC*>(it.GetObject())->AxisName(), StringC("X Axis"));

    // A taken name, or no list at all: nothing is made and the handle is cleared.
    EXPECT_EQ(plot->GetNew("Axis", it, listOf({PVvalT::InitInt(2), text("X Axis")}), PVvalT::Null()), 0);
    EXPECT_TRUE(it.IsNull());
    EXPECT_EQ(plot->GetNew("Axis", it, PVvalT::InitInt(2), PVvalT::Null()), 0);
    // The two axes are "Y Axis" and "X Axis" from the successful calls; neither refusal added a
    // third.
    EXPECT_EQ(plot->Axes().size(), 2u);
}

TEST_F(PlotKids, TracesBindToNamedAxesOrTheDefaults) {
    // GetNew has to turn the text v(out) into an expression, since the factory refuses a null one.
    // Without a dataset the rows below could not be judged.
    ASSERT_NE(plot->GetDatasetObject(), nullptr);
    Add(plottest::makeAxis("Freq", LcsC::XaxisE));
    struct {
        const char* x;
        const char* y;
        const char* boundX;
        const char* boundY;
    } cases[] = {
        {"Freq", "", "Freq", ""},        // a name the plot has, and an empty one
        {"Time", "Gain", "X Axis", "Y Axis"}, // names of no axis keep the defaults
    };
    // The plot holds no axis but "Freq". In the first row "Freq" is found and the empty y name is
    // passed on as empty, not replaced. In the second row "Time" and "Gain" match nothing, so the
    // factory receives "X Axis" and "Y Axis", even though no axes of those names exist yet.
    for (const auto& c : cases) {
        IterIdC it;
        ASSERT_EQ(plot->GetNew("Trace", it, listOf({text("v(out)"), text(c.x), text(c.y)}), PVvalT::Null()), 1);
        auto* trace = dynamic_cast<TestTraceC*>(it.GetObject());
        ASSERT_NE(trace, nullptr);
        EXPECT_EQ(trace->xAxis, StringC(c.boundX));
        EXPECT_EQ(trace->yAxis, StringC(c.boundY));
        EXPECT_EQ(it.Issuer(), plot);
    }
}

TEST_F(PlotKids, RefusedCreationsTouchNothingTheyShouldNot) {
    auto* axis = Add(plottest::makeAxis("X Axis", LcsC::XaxisE));
    IterIdC placed;
    // The handle is set on a real axis first, so that a refusal which moved or cleared it would
    // show.
    ASSERT_EQ(plot->GetFirst("Axis", placed), 1);

    // A word the plot does not know, a missing expression, a raw pointer where a list belongs: failure,
    // and the handle still stands where it stood.
    int local = 7;
    // In order: a bare raw pointer, a list holding a raw pointer, a list with an empty expression
    // text, and no value at all.
    const PVvalT refusedArgs[] = {PVvalT::InitVoidPtr(&local), listOf({PVvalT::InitVoidPtr(&local)}),
                                  listOf({text("")}), PVvalT::Null()};
    EXPECT_EQ(plot->GetNew("NoSuchKind", placed, listOf({text("v(out)")}), PVvalT::Null()), 0);
    EXPECT_EQ(placed.GetObject(), axis);
    for (const PVvalT& args : refusedArgs) {
        EXPECT_EQ(plot->GetNew("Trace", placed, args, PVvalT::Null()), 0);
        EXPECT_EQ(placed.GetObject(), axis);
    }
    EXPECT_EQ(plot->tracesMade, 0);

    // Legends are not built: refused without a handle or a kid.
    EXPECT_EQ(plot->GetNew("Legend", placed, listOf({PVvalT::InitInt(1), PVvalT::InitInt(2)}), PVvalT::Null()), 0);
    EXPECT_TRUE(plot->InnerKids(LcsC::kGoTypeLegend).empty());
    EXPECT_TRUE(placed.IsNull());
    // The legend case left the handle null, so it is placed again; otherwise the next check for a
    // cleared handle would prove nothing.
    ASSERT_EQ(plot->GetFirst("Axis", placed), 1);

    // A factory that refuses: no trace, the handle cleared.
    plot->refuseTraces = true;
    // The arguments are good here and the refusal comes from the factory. That is the difference
    // for the handle: unusable arguments leave it standing, a factory that returns null clears it.
    EXPECT_EQ(plot->GetNew("Trace", placed, listOf({text("v(out)")}), PVvalT::Null()), 0);
    EXPECT_TRUE(placed.IsNull());
    EXPECT_TRUE(plot->Traces().empty());
    // A refused graphical trace leaves no equation behind.
    const size_t equations = document.GetDatasetObject()->GetExpressions()->size();
    EXPECT_EQ(plot->GetNew("BoxTrace", placed, listOf({text("v(out)")}), PVvalT::Null()), 0);
    EXPECT_EQ(document.GetDatasetObject()->GetExpressions()->size(), equations);
    EXPECT_TRUE(placed.IsNull());
    // Graphical kinds reach the factory with their type bits and are placed as traces.
    plot->refuseTraces = false;
    // Each kind has a single bit of its own, from 2 for BoxTrace up to 128 for SimGoalTrace.
    const std::pair<const char*, int32_t> kinds[] = {{"BoxTrace", 2},      {"SimGoalTrace", 128}, {"LineTrace", 4},
                                                     {"PolygonTrace", 8},  {"PolylineTrace", 32}, {"PointerTrace", 16},
                                                     {"CircleTrace", 64}};
    for (const auto& [kind, bits] : kinds) {
        EXPECT_EQ(plot->GetNew(kind, placed, listOf({text("plot_vs([1],[2])")}), PVvalT::Null()), 1) << kind;
        EXPECT_EQ(plot->lastTypeBits, bits) << kind;
        EXPECT_FALSE(placed.IsNull()) << kind;
    }
    // The refused requests left no trace, so the total equals the seven rows of the table.
    EXPECT_EQ(plot->Traces().size(), std::size(kinds));
}

TEST_F(PlotKids, MemoryTracesRememberTheirSourceAndCountOnIt) {
    auto* source = Add(new TestTraceC());
    // The two traces differ in their expression text, which is what decides the trace that the
    // memory trace counts on.
    source->expressionText = "v(out)";
    auto* other = Add(new TestTraceC());
    other->expressionText = "v(in)";
    IterIdC it;
    // The list works by position: the expression, the names of the x and y axes, then the state
    // name. The last item is the text of the source trace.
    const PVvalT seven = listOf({text("v(out)"), text(""), text(""), text("state 1"), text("legend"),
                                 text("comment"), text("v(out)")});
    ASSERT_EQ(plot->GetNew("MemoryTrace", it, seven, PVvalT::Null()), 1);
    auto* memory = dynamic_cast<TestTraceC*>(it.GetObject());
    ASSERT_NE(memory, nullptr);
    // The memory mark is in the trace's own flags field, the same bit the MemoryTrace walk selects
    // by, while the next check reads a flag through HasFlag.
    EXPECT_EQ(memory->flags & 0x1u, 0x1u);
    EXPECT_TRUE(memory->HasFlag(0x10000));
    EXPECT_EQ(memory->stateName, StringC("state 1"));
    EXPECT_EQ(memory->sourceExpression, StringC("v(out)"));
    // Seven items give source id 0 but still count on the source.
    EXPECT_EQ(memory->sourceId, 0);
    // The count goes to the trace whose text is v(out); the one with v(in) must stay at 0.
    EXPECT_EQ(source->memoryCount, 1);
    EXPECT_EQ(other->memoryCount, 0);

    PVvalT eight = listOf({text("v(out)"), text(""), text(""), text("s"), text(""), text(""), text("v(out)"),
                           text("not an id")});
    ASSERT_EQ(plot->GetNew("MemoryTrace", it, eight, PVvalT::Null()), 1);
    // The eighth item is text and cannot serve as an id, yet the trace ends up with the id of the
    // v(out) trace. Its count rises from 1 to 2.
    EXPECT_EQ(dynamic_cast<TestTraceC*>(it.GetObject())->sourceId, source->Uid());
    EXPECT_EQ(source->memoryCount, 2);
    EXPECT_EQ(Walk("MemoryTrace").size(), 2u);

    PVvalT names;
    ASSERT_EQ(plot->Get("NumberOfTraces", names), 1);
    // The two plain traces and the two memory traces are counted together.
    EXPECT_EQ(names.AsInt(), 4);
}

TEST_F(PlotKids, KidsOfADeactivatedPlotAreDeactivatedAtOnce) {
    // The plot is switched off before the trace exists, so the trace's state can only come from
    // its being added, not from a command passed down to it.
    ASSERT_EQ(plot->Set("Deactivate", PVvalT::InitInt(1)), 1);
    IterIdC it;
    ASSERT_EQ(plot->GetNew("Trace", it, listOf({text("v(out)")}), PVvalT::Null()), 1);
    EXPECT_TRUE(dynamic_cast<GraphObjC*>(it.GetObject())->IsDeactivatedGo());
}

// Values.

TEST_F(PlotKids, DefaultMarginsAreFractionsOfTheDrawResolution) {
    // Left and bottom are equal; right is a fifth of them (500 / 5 = 100) and top a quarter (500 /
    // 4 = 125).
    const struct {
        const char* name;
        int32_t expected;
    } cases[] = {{"DefaultLeftMargin", 500},
                 {"DefaultRightMargin", 100},
                 {"DefaultTopMargin", 125},
                 {"DefaultBottomMargin", 500}};
    for (const auto& c : cases) {
        PVvalT v;
        ASSERT_EQ(plot->Get(c.name, v), 1) << c.name;
        EXPECT_EQ(v.AsInt(), c.expected) << c.name;
    }
}

TEST_F(PlotKids, ValuesOfTheWrongTypeAreRefusedAndChangeNothing) {
    // Cleared first, so that a refused Set that still marked the plot would show up as a nonzero
    // value.
    plot->Fields().changeBits = 0;
    // No conversion is made between number types: a whole-valued real is refused where an integer
    // is wanted, and an integer is refused by GraphX.
    EXPECT_EQ(plot->Set("LeftMargin", PVvalT::InitReal(3.0)), 0);
    EXPECT_EQ(plot->Set("GraphX", PVvalT::InitInt(3)), 0);
    EXPECT_EQ(plot->Set("LastDatasetUsed", PVvalT::InitInt(3)), 0);
    EXPECT_EQ(plot->Fields().changeBits, 0);
    EXPECT_EQ(plot->Set("LeftMargin", PVvalT::InitInt(300)), 1);
    PVvalT v;
    ASSERT_EQ(plot->Get("LeftMargin", v), 1);
    EXPECT_EQ(v.AsInt(), 300);
    // The bits started at 0 and the three refusals left them so, hence the 2 comes from the one
    // accepted value.
    EXPECT_EQ(plot->Fields().changeBits, 2);

    // Unlocking the box lets it grow again.
    ASSERT_EQ(plot->Set("TempLockBbox", PVvalT::InitInt(1)), 1);
    EXPECT_EQ(plot->Fields().expandBox, 0);
    ASSERT_EQ(plot->Set("TempLockBbox", PVvalT::InitInt(0)), 1);
    EXPECT_EQ(plot->Fields().expandBox, 1);
    EXPECT_EQ(plot->Fields().tempLockBox, 0);
}

TEST_F(PlotKids, AxisListAndMemoryTraceList) {
    Add(plottest::makeAxis("X Axis", LcsC::XaxisE));
    Add(plottest::makeAxis("Z", 3));
    PVvalT v;
    // The optional argument selects by orientation: with 3 only "Z" is listed, without it both
    // axes are. The items are the axis names as text.
    ASSERT_EQ(plot->Get("AxisList", v, PVvalT::InitInt(3)), 1);
    ASSERT_NE(v.GetList(), nullptr);
    ASSERT_EQ(v.GetList()->size(), 1u);
    EXPECT_EQ((*v.GetList())[0]->AsString(), StringC("Z"));
    ASSERT_EQ(plot->Get("AxisList", v), 1);
    EXPECT_EQ(v.GetList()->size(), 2u);
    ASSERT_EQ(plot->Get("MemoryTraceList", v), 1);
    // With no memory traces the answer is an empty list, not a missing one, so callers may read
    // its size.
    ASSERT_NE(v.GetList(), nullptr);
    EXPECT_TRUE(v.GetList()->empty());
}

// Commands.

TEST_F(PlotKids, InitPlotMarksBit32WhileADocumentOpens) {
    const struct {
        int32_t sysOperation;
        PVvalT value;
        int32_t bits;
    } cases[] = {{0, PVvalT::InitInt(0), 2}, {0, PVvalT::InitInt(4), 6}, {0, text("x"), 2},
                 {6, PVvalT::InitInt(0), 32}};
    // With operation 0 the integer value is combined with bit 2, so 4 gives 4 | 2 = 6, and a text
    // value counts as 0. With operation 6 the result is 32 alone, without bit 2.
    for (const auto& c : cases) {
        SetGlobal("SysOperation", PVvalT::InitInt(c.sysOperation));
        plot->Fields().changeBits = 0;
        EXPECT_EQ(plot->Set("InitPlot", c.value), 1);
        EXPECT_EQ(plot->Fields().changeBits, c.bits);
        EXPECT_TRUE(plot->HasDataChanged());
    }
}

TEST_F(PlotKids, ToggleActivationTwiceRestoresTheFirstState) {
    auto* trace = Add(new TestTraceC());
    EXPECT_FALSE(plot->IsDeactivatedGo());
    ASSERT_EQ(plot->Set("ToggleActivationState", PVvalT::Null()), 1);
    EXPECT_TRUE(plot->IsDeactivatedGo());
    // The new state must reach the kids as well as the plot, and bit 0x10 of the plot's state has
    // to follow it both ways.
    EXPECT_TRUE(trace->IsDeactivatedGo());
    EXPECT_TRUE(plot->GocState() & 0x10);
    ASSERT_EQ(plot->Set("ToggleActivationState", PVvalT::Null()), 1);
    EXPECT_FALSE(plot->IsDeactivatedGo());
    EXPECT_FALSE(trace->IsDeactivatedGo());
    EXPECT_FALSE(plot->GocState() & 0x10);
}

TEST_F(PlotKids, DeactivationAndDeletionRefreshTheEquationDialogs) {
    // Static because the callback captures nothing and so cannot reach a local vector. It is
    // cleared next since it would keep its entries if the test ran again in the same process.
    static std::vector<int32_t> refreshes;
    refreshes.clear();
    LcsC::InstallDialogRefresh([](int32_t rebuild) { refreshes.push_back(rebuild); });
    ASSERT_EQ(plot->Set("Activate", PVvalT::Null()), 1);
    EXPECT_TRUE(refreshes.empty());
    ASSERT_EQ(plot->Set("Deactivate", PVvalT::Null()), 1);
    ASSERT_EQ(plot->Set("Delete", PVvalT::Null()), 1);
    ASSERT_EQ(plot->Set("ContainerDelete", PVvalT::Null()), 1);
    // Activate added nothing, and the three commands after it give two calls, both with argument
    // 1, so one of the three must not refresh.
    EXPECT_EQ(refreshes, (std::vector<int32_t>{1, 1}));
    // The callback is installed for the whole class, so it is removed to keep later tests from
    // calling into this one.
    LcsC::InstallDialogRefresh(nullptr);
}

TEST_F(PlotKids, DeleteLeavesAxesAndMemoryTraceClearingResetsCounts) {
    auto* axis = Add(plottest::makeAxis("X Axis", LcsC::XaxisE));
    auto* trace = Add(new TestTraceC());
    trace->memoryCount = 3;
    ASSERT_EQ(plot->Set("Delete", PVvalT::Null()), 1);
    // Delete on the plot must not mark the axis deleted or drop it from the list. The trace object
    // must also stay alive, because it is read again below.
    EXPECT_FALSE(axis->IsDeleted());
    EXPECT_EQ(plot->Axes().size(), 1u);

    plot->Fields().changeBits = 0;
    ASSERT_EQ(plot->Set("DeleteAllMemoryTraces", PVvalT::Null()), 1);
    // The stored count goes from 3 to 0 although no memory trace exists, and clearing must not ask
    // for a new initialisation.
    EXPECT_EQ(trace->memoryCount, 0);
    EXPECT_EQ(plot->Fields().changeBits, 0);
}

TEST_F(PlotKids, ErasePlotWantsAContextListAndAnOwner) {
    EXPECT_EQ(plot->Set("ErasePlot", PVvalT::InitInt(1)), 0);
    int local = 0;
    EXPECT_EQ(plot->Set("ErasePlot", PVvalT::InitVoidPtr(&local)), 0);
    // This plot was never put on a page, so even the null argument is refused.
    LcsC alone;
    EXPECT_EQ(alone.Set("ErasePlot", PVvalT::Null()), 0);
}

TEST_F(PlotKids, AddTraceTakesAnExpressionOnlyFromAHandleAndReportsRefusals) {
    // The expression lives on the stack and is only referred to by the handle, so it has to
    // outlive the handles and the lists built from them.
    PVexpressC expression(nullptr);
    auto* axis = Add(plottest::makeAxis("X Axis", LcsC::XaxisE));
    IterIdC onExpression, onAxis;
    onExpression.Place(plot, &expression, IterIdC::KindNoneE, "Object", nullptr);
    onAxis.Place(plot, axis, IterIdC::KindNoneE, "Object", nullptr);
    // Each row breaks one thing in an otherwise usable argument. The last three are a number in
    // place of the x axis name, a missing y axis name, and a bare handle outside a list.
    const PVvalT refused[] = {
        listOf({PVvalT::InitVoidPtr(&expression), text("X Axis"), text("Y Axis")}), // a raw pointer
        listOf({PVvalT::InitIter(onAxis), text("X Axis"), text("Y Axis")}),         // a handle of no expression
        listOf({PVvalT::InitIter(onExpression), PVvalT::InitInt(1), text("Y Axis")}),
        listOf({PVvalT::InitIter(onExpression), text("X Axis")}),
        PVvalT::InitIter(onExpression),
    };
    for (const PVvalT& v : refused)
        EXPECT_EQ(plot->Set("AddTrace", v), 0);
    EXPECT_EQ(plot->tracesMade, 0);

    const PVvalT good = listOf({PVvalT::InitIter(onExpression), text("X Axis"), text("Y Axis")});
    // The same list is refused and then accepted with only the factory's switch changed, so the 0
    // here is the factory's refusal passed on. "Y Axis" names no axis of this plot, and that does
    // not stop the trace.
    plot->refuseTraces = true;
    EXPECT_EQ(plot->Set("AddTrace", good), 0);
    plot->refuseTraces = false;
    EXPECT_EQ(plot->Set("AddTrace", good), 1);
    EXPECT_EQ(plot->tracesMade, 1);
}

TEST_F(PlotKids, AddAxisNeedsAKindAndANameAndReportsATakenName) {
    EXPECT_EQ(plot->Set("AddAxis", listOf({PVvalT::InitInt(1), text("X Axis")})), 1);
    EXPECT_EQ(plot->Set("AddAxis", listOf({PVvalT::InitInt(2), text("X Axis")})), 0);
    // GetNew accepts a lone integer and supplies a name; this command does not.
    EXPECT_EQ(plot->Set("AddAxis", listOf({PVvalT::InitInt(1)})), 0);
    EXPECT_EQ(plot->Set("AddAxis", listOf({text("1"), text("Y")})), 0);
    // The name is free, but the command does not take kind 3, although an axis with that
    // orientation can be added directly as a kid.
    EXPECT_EQ(plot->Set("AddAxis", listOf({PVvalT::InitInt(3), text("Z")})), 0);
    EXPECT_EQ(plot->Axes().size(), 1u);
}

TEST_F(PlotKids, AutoscaleAnswersWhetherAnAxisAccepted) {
    // With no axes on the plot none can accept, so the answer is 0, but the plot must still read
    // as changed afterwards.
    EXPECT_EQ(plot->Set("AutoscaleOnOff", PVvalT::InitInt(1)), 0);
    EXPECT_TRUE(plot->HasDataChanged());
}

} // namespace
