// The legend menu on a real window: legends inserted into the selected plots as one undo step, the
// layout mode of the selected legends, and the plot that owns a selected legend selected in its place.
#include "LayoutWorldTest.h"

#include "app/pvs_vocabulary.h"
#include "command/OpDefTable.h"
#include "model/TransactionC.h"
#include "plot/PVlegendC.h"
#include "plot/RcsC.h"
#include "system/PVctxStackT.h"
#include "system/PVsysC.h"
#include "view/TextC.h"

namespace {

constexpr int32_t kInsertLegend = 177, kSelectLegendOwner = 178, kNormalMode = 179, kIndentedMode = 180;

class LegendOps : public LayoutWorldTest {
protected:
    RcsC* first = nullptr;
    RcsC* second = nullptr;
    void SetUp() override {
        LayoutWorldTest::SetUp();
        // The words the plots' undo scripts use.
        static const int words = pvs_register_vocabulary();
        ASSERT_NE(words, 0);
        first = AddPlot(PVrectT::Init(1000, 1000, 3000, 4000), 500, 100);
        second = AddPlot(PVrectT::Init(4000, 1000, 6000, 4000), 500, 100);
    }
    std::vector<PVlegendC*> Legends(RcsC* plot) {
        std::vector<PVlegendC*> out;
        IterIdC it;
        for (int more = plot->GetFirst("Legend", it); more && it.IsValid(); more = plot->GetNext(it))
            if (auto* legend = dynamic_cast<PVlegendC*>(it.GetObject())) out.push_back(legend);
        return out;
    }
    PVopResultE RunWithCommand(const char* name, int32_t command) {
        OpContextT op;
        op.command = command;
        OpContextT* p = &op;
        return LookupOp(name, nullptr)(doc, nullptr, nullptr, nullptr, &p);
    }
    bool HistoryOpen() { return Entry().undoStack->IsOpen(); }
};

TEST_F(LegendOps, TwoSelectedPlotsGetOneLegendEachAndOneUndoRemovesBoth) {
    Select(&Page(), first);
    Select(&Page(), second);
    ClearModified();
    Action(kInsertLegend);
    EXPECT_EQ(Legends(first).size(), 1u);
    EXPECT_EQ(Legends(second).size(), 1u);
    EXPECT_EQ(UndoNames(), std::vector<std::string>{"InsertLegend"});
    EXPECT_TRUE(Modified());
    EXPECT_EQ(sys->Contexts().Flags() & PVctxStackT::kBaseOnly, 0);
    Entry().undoStack->Undo();
    EXPECT_TRUE(Legends(first).empty());
    EXPECT_TRUE(Legends(second).empty());
}

TEST_F(LegendOps, WithoutAPlotSelectedNothingIsLeftBehind) {
    IterIdC it;
    ASSERT_TRUE(Page().GetNew("Text", it, PVvalT::Null(), PVvalT::Null()));
    Select(&Page(), it.GetObject());
    ClearModified();
    EXPECT_EQ(RunOp("INSERTLEGEND"), PVopNullE);
    EXPECT_TRUE(UndoNames().empty()) << "no empty step";
    EXPECT_FALSE(HistoryOpen());
    EXPECT_FALSE(Modified());
    EXPECT_EQ(sys->Contexts().Flags(), 0);
    EXPECT_EQ(RunWithCommand("SETLEGENDMODE", kIndentedMode), PVopNullE);
    EXPECT_TRUE(UndoNames().empty());
    EXPECT_FALSE(HistoryOpen());

    // Without a current context: no flags are left set and no step is opened.
    TransactionC* history = Entry().undoStack;
    sys->Contexts().Clear();
    EXPECT_EQ(RunOp("INSERTLEGEND"), PVopCancelE);
    EXPECT_EQ(sys->Contexts().Flags(), 0);
    EXPECT_EQ(RunWithCommand("SETLEGENDMODE", kIndentedMode), PVopCancelE);
    EXPECT_FALSE(history->IsOpen());
}

TEST_F(LegendOps, TheModeFollowsTheCommand) {
    Select(&Page(), first);
    Action(kInsertLegend);
    ASSERT_EQ(Legends(first).size(), 1u);
    PVlegendC* legend = Legends(first)[0];
    // A new legend is indented; any command but the indented mode's sets the normal layout.
    struct {
        int32_t command;
        int32_t mode;
        PVopResultE result;
    } const cases[] = {{kIndentedMode, 1, PVopNullE},
                       {kNormalMode, 0, PVopCancelE},
                       {kIndentedMode, 1, PVopCancelE},
                       {kInsertLegend, 0, PVopCancelE},
                       {kIndentedMode, 1, PVopCancelE}};
    for (const auto& c : cases) {
        const size_t steps = UndoNames().size();
        EXPECT_EQ(RunWithCommand("SETLEGENDMODE", c.command), c.result) << c.command;
        PVvalT mode;
        legend->Get("LegendIndentableOnOff", mode);
        EXPECT_EQ(mode.AsInt(), c.mode) << c.command;
        EXPECT_EQ(UndoNames().size(), steps + 1) << "one step each time, also when nothing changed";
        EXPECT_EQ(UndoNames().front(), "LegendSetMode");
        EXPECT_FALSE(HistoryOpen());
    }
    // Without the command's context the step is not opened at all.
    EXPECT_EQ(RunOp("SETLEGENDMODE"), PVopCancelE);
    EXPECT_FALSE(HistoryOpen());
    // Undo gives the mode before the last change back.
    Entry().undoStack->Undo();
    PVvalT mode;
    legend->Get("LegendIndentableOnOff", mode);
    EXPECT_EQ(mode.AsInt(), 0);
}

TEST_F(LegendOps, ASelectedLegendsOwnerEndsSelected) {
    Select(&Page(), first);
    Action(kInsertLegend);
    ASSERT_EQ(Legends(first).size(), 1u);
    Entry().selectOwner->Set("UnselectAll", PVvalT::Null());
    Select(first, Legends(first)[0]);
    ASSERT_EQ(SelectedObjects(), std::vector<PVbaseC*>{Legends(first)[0]});
    Action(kSelectLegendOwner);
    EXPECT_EQ(SelectedObjects(), std::vector<PVbaseC*>{first});
}

} // namespace
