// The plot base's tune traces and handle routing: which traces may be tuned, folding tune traces back
// (and when not), following pasted sources, and finding the kid that stands for a plot's kid after undo.
#include "PlotTestSupport.h"

#include "plot/PVtuneTraceI.h"

#include <vector>

namespace {

using plottest::PlotTest;
using plottest::TestKidC;
using plottest::TestTraceC;

// A trace that makes tune copies of itself and hands its markers (counted) over.
class TuneTraceC : public TestTraceC, public PVtuneTraceI {
public:
    int32_t source = 0, copiedFrom = 0;
    uint8_t hasTune = 0;
    int markers = 0;
    StringC state;

    int32_t SourceTraceId() const override { return source; }
    void SetSourceTraceId(int32_t uid) override { source = uid; }
    int32_t CopiedFrom() const override { return copiedFrom; }
    const StringC& TuneStateName() const override { return state; }
    void SetHasTuneTraces(uint8_t on) override { hasTune = on; }
    void BecomeMemoryTraceOf(GraphObjC&, const StringC&, const StringC&) override {}
    GraphObjC* MakeTuneTrace(const StringC&) override {
        auto* copy = new TuneTraceC();
        copy->flags = 0x1000000;
        copy->source = Uid();
        copy->markers = markers;
        markers = 0;
        hasTune = 1;
        return copy;
    }
    void MoveTraceMarkersTo(GraphObjC& target) override {
        if (auto* t = dynamic_cast<TuneTraceC*>(&target)) t->markers += markers;
        markers = 0;
    }
};

class PlotTune : public PlotTest {
protected:
    PVpageOwnerC document;
    LcsC* plot = nullptr;

    void SetUp() override {
        PlotTest::SetUp();
        plot = new LcsC();
        ASSERT_FALSE(document.Pages().at(0)->AddKid(plot).IsEmpty());
    }
    TuneTraceC* AddTrace(uint32_t flags, int32_t uid) {
        auto* t = new TuneTraceC();
        t->flags = flags;
        t->SetUidValue(uid);
        EXPECT_FALSE(plot->AddKid(t).IsEmpty());
        return t;
    }
};

TEST_F(PlotTune, OnlyPlainDataTracesAreTuned) {
    ASSERT_NE(plot->GetDatasetObject(), nullptr);
    const struct {
        uint32_t flags;
        bool tuned;
    } cases[] = {{0, true}, {0x1, false}, {0x1000000, false}, {0x2, false}, {0x80, false}, {0x10000000, true}};
    int32_t uid = 100;
    for (const auto& c : cases) {
        TuneTraceC* source = AddTrace(c.flags, ++uid);
        GraphObjC* made = plot->AddTuneTrace(source, "");
        EXPECT_EQ(made != nullptr, c.tuned) << std::hex << c.flags;
        if (!made) continue;
        // The copy is the plot's kid, not moveable, and answers to the plot.
        EXPECT_EQ(made->GetOwner() ? made->FindApplicationOwner() : nullptr, plot);
        EXPECT_TRUE(made->HasFlag(0x2000));
        EXPECT_EQ(dynamic_cast<TuneTraceC*>(made)->plot, plot);
    }
}

TEST_F(PlotTune, TuneTracesFoldBackUnlessTuningIsOn) {
    TuneTraceC* source = AddTrace(0, 7);
    source->markers = 2;
    IterIdC it;
    ASSERT_EQ(plot->GetNew("OptimizationTrace", it, PVvalT::InitInt(7), PVvalT::Null()), 1);
    auto* tune = dynamic_cast<TuneTraceC*>(it.GetObject());
    ASSERT_NE(tune, nullptr);
    EXPECT_EQ(tune->markers, 2);
    EXPECT_EQ(source->hasTune, 1);

    // Tuning is on: "PostUndoRedo" leaves the tune trace in place.
    SetGlobal("OptimizationTuneMode", PVvalT::InitInt(1));
    ASSERT_EQ(plot->Set("PostUndoRedo", PVvalT::Null()), 1);
    EXPECT_FALSE(tune->IsDeleted());

    // Tuning over: the markers go home and the tune trace is deleted.
    SetGlobal("OptimizationTuneMode", PVvalT::InitInt(0));
    ASSERT_EQ(plot->Set("PostUndoRedo", PVvalT::Null()), 1);
    EXPECT_TRUE(tune->IsDeleted());
    EXPECT_EQ(source->markers, 2);
    EXPECT_EQ(source->hasTune, 0);
}

TEST_F(PlotTune, ATuneTraceWithoutItsSourceStays) {
    TuneTraceC* orphan = AddTrace(0x1000000, 5);
    orphan->source = 999;
    orphan->markers = 1;
    plot->RemoveTuneTraces();
    EXPECT_FALSE(orphan->IsDeleted());
    EXPECT_EQ(orphan->markers, 1);

    // An unknown source id or none at all makes nothing and clears the handle.
    IterIdC it;
    ASSERT_EQ(plot->GetFirst("Trace", it), 1);
    EXPECT_EQ(plot->GetNew("OptimizationTrace", it, PVvalT::InitInt(999), PVvalT::Null()), 0);
    EXPECT_TRUE(it.IsNull());
    EXPECT_EQ(plot->Traces().size(), 1u);
}

TEST_F(PlotTune, RemovingOneTuneTraceCanTakeItOutOfThePlot) {
    TuneTraceC* source = AddTrace(0, 7);
    GraphObjC* tune = plot->AddTuneTrace(source, "");
    ASSERT_NE(tune, nullptr);
    ASSERT_EQ(plot->Traces().size(), 2u);
    plot->RemoveTuneTrace(tune, 1);
    EXPECT_EQ(plot->Traces(), (std::vector<GraphObjC*>{source}));
}

TEST_F(PlotTune, TuneTracesFollowThePastedCopiesOfTheirSources) {
    TuneTraceC* tune = AddTrace(0x1000000, 5);
    tune->source = 7;
    TuneTraceC* pasted = AddTrace(0, 12);
    pasted->copiedFrom = 7;
    plot->RelinkTuneTraces();
    EXPECT_EQ(tune->source, 12);
}

TEST_F(PlotTune, FindMeFindsTheLiveKidOfAnIdThroughThePlotsOwner) {
    plot->SetUidValue(40);
    auto* gone = new TestKidC(LcsC::kGoTypeLineMarker);
    gone->SetUidValue(77);
    auto* standIn = new TestKidC(LcsC::kGoTypeLineMarker);
    standIn->SetUidValue(77);
    ASSERT_FALSE(plot->AddKid(gone).IsEmpty());
    ASSERT_FALSE(plot->AddKid(standIn).IsEmpty());
    gone->SetFlagBits(PVbaseC::FlagDeletedE, true);

    IterIdC it;
    ASSERT_EQ(plot->SetIter("FindMe", PVvalT::InitInt(77), it, PVvalT::Null()), 1);
    EXPECT_EQ(it.GetObject(), standIn);
    EXPECT_EQ(plot->SetIter("FindMe", PVvalT::InitInt(78), it, PVvalT::Null()), 0);

    // A plot nobody holds finds nothing.
    LcsC alone;
    IterIdC none;
    EXPECT_EQ(alone.SetIter("FindMe", PVvalT::InitInt(77), none, PVvalT::Null()), 0);
}

} // namespace
