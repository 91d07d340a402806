// Deleting, undoing and redoing, and cut, copy and paste, through menu actions and the delete tool.
#include "SelectionOpsTest.h"

#include "command/opdefs_delete_ops.h"
#include "model/DragC.h"
#include "model/TransactionC.h"
#include "system/MouseInC.h"
#include "system/PVsysC.h"
#include "view/PVobjC.h"

namespace {

using DeleteOps = SelectionOpsTest;
using ClipboardOps = SelectionOpsTest;

constexpr int32_t kLeftClick = MouseInC::LeftClickE;
// Menu command ids.
constexpr int32_t kUndo = 22;
constexpr int32_t kRedo = 23;
constexpr int32_t kCut = 25;
constexpr int32_t kCopy = 26;
constexpr int32_t kDelete = 30;
constexpr int32_t kSelectAll = 31;

// Deleted kids can still stand in the draw list, so its size would count too many; only entries
// with a kid that is not marked deleted are counted.
size_t LiveKids(PVgocC* page) {
    size_t n = 0;
    for (const auto& entry : page->DrawList())
        if (entry.Kid() && !entry.Kid()->IsDeleted()) ++n;
    return n;
}

TEST_F(DeleteOps, DeleteThenUndoRestoresTheDocumentAndRedoDeletesAgain) {
    AddBox({100, 100, 300, 300});
    AddBox({400, 400, 600, 600});
    AddBox({700, 700, 900, 900});
    const std::string before = DocumentText();
    Action(kSelectAll);
    ASSERT_EQ(SelectedCount(), 3u);
    Action(kDelete);
    EXPECT_EQ(SelectedCount(), 0u);
    EXPECT_EQ(LiveKids(Page()), 0u);
    // Kept for the redo check below: a redo must give exactly this text again, not just an empty
    // page.
    const std::string deleted = DocumentText();
    EXPECT_NE(deleted, before);
    PVvalT state;
    doc->Get("PVOstate", state);
    EXPECT_TRUE(state.AsInt() & 1);
    // The delete command ended: its cross hair went with it.
    EXPECT_NE(Called().find(" pvs_deinstall_cross_hair pvs_deinstall_cross_hair"), std::string::npos);

    Action(kUndo);
    EXPECT_EQ(DocumentText(), before);
    EXPECT_EQ(LiveKids(Page()), 3u);
    Action(kRedo);
    EXPECT_EQ(DocumentText(), deleted);
    EXPECT_EQ(LiveKids(Page()), 0u);
}

TEST_F(DeleteOps, TheDeleteToolStaysAndDeletesEachClickedShape) {
    BoxC* a = AddBox({100, 100, 300, 300});
    BoxC* b = AddBox({400, 400, 600, 600});
    // With nothing selected, the action deletes nothing at once but waits for clicks, unlike in
    // the test above, where the selection went immediately.
    Action(kDelete);
    // A click on empty space deletes nothing and the tool stays.
    Mouse(kLeftClick, 2000, 2000);
    EXPECT_EQ(LiveKids(Page()), 2u);
    // This point lies on the top edge of the first box (x 200 between 100 and 300, y 100). The
    // click at 600, 500 is on the right edge of the second, and works without choosing Delete
    // again.
    Mouse(kLeftClick, 200, 100);
    EXPECT_TRUE(a->IsDeleted());
    EXPECT_FALSE(b->IsDeleted());
    Mouse(kLeftClick, 600, 500);
    EXPECT_TRUE(b->IsDeleted());
}

TEST_F(DeleteOps, NothingSelectedDeletesNothing) {
    AddBox({100, 100, 300, 300});
    TransactionC* history = sys->CurrentContext()->front().undoStack;
    // The length is compared after both calls, so an operation that finds nothing to delete must
    // not leave an empty undo step.
    const size_t before = history->UndoHistory().size();
    EXPECT_EQ(RunOp("Delete"), PVopNullE);
    EXPECT_EQ(RunOp("DeleteSpecial"), PVopNullE);
    EXPECT_EQ(history->UndoHistory().size(), before);
    EXPECT_EQ(RunOp("DeleteAxisLabel"), PVopErrorE);
}

TEST_F(DeleteOps, AShapeIsItsOwnDeleteTarget) {
    BoxC* a = AddBox({100, 100, 300, 300});
    IterIdC kid;
    Page()->GetIterOn(kid, "Kid", a);
    EXPECT_EQ(opdefs_delete_target(kid).GetObject(), a);
}

TEST_F(ClipboardOps, CopyThenPasteAddsCopiesAndUndoTakesThemAway) {
    AddBox({100, 100, 300, 300});
    AddBox({400, 400, 600, 600});
    Action(kSelectAll);
    Action(kCopy);
    EXPECT_EQ(sys->Clipboard().size(), 2u);
    EXPECT_EQ(LiveKids(Page()), 2u);
    // Taken after the copy and before the first paste; the two undos at the end must lead back to
    // this text.
    const std::string before = DocumentText();

    EXPECT_EQ(RunOp("PasteFromClipboard"), PVopNullE);
    EXPECT_EQ(LiveKids(Page()), 4u);
    EXPECT_EQ(SelectedCount(), 0u);
    TransactionC* history = sys->CurrentContext()->front().undoStack;
    EXPECT_EQ(history->UndoHistory().front().Name(), StringC("Paste From Clipboard"));
    // The same clipboard pastes again.
    EXPECT_EQ(RunOp("PasteFromClipboard"), PVopNullE);
    EXPECT_EQ(LiveKids(Page()), 6u);
    // Each paste is one undo step of its own, so it takes two undos to go from 6 shapes back to 2.
    Action(kUndo);
    Action(kUndo);
    EXPECT_EQ(DocumentText(), before);
}

TEST_F(ClipboardOps, CutThenPasteAtTheDropPointAndUndoBoth) {
    AddBox({100, 100, 300, 300});
    const std::string before = DocumentText();
    Mouse(kLeftClick, 200, 100);
    Action(kCut);
    EXPECT_EQ(sys->Clipboard().size(), 1u);
    EXPECT_EQ(LiveKids(Page()), 0u);
    TransactionC* history = sys->CurrentContext()->front().undoStack;
    // A cut is listed in the undo history under the name of the delete it performs.
    EXPECT_EQ(history->UndoHistory().front().Name(), StringC("Delete"));

    DragC drag;
    // The paste is shifted by drop point minus start point, here 50 across and 30 down, so the
    // left edge goes from 100 to 150 and the top from 100 to 130.
    drag.startPoint = {100, 100};
    drag.dropPoint = {150, 130};
    opContext.drag = &drag;
    EXPECT_EQ(RunOp("PasteFromClipboard", kLeftClick, 150, 130), PVopNullE);
    // The drag is a local of this test, so the shared context must not keep pointing to it.
    opContext.drag = nullptr;
    ASSERT_EQ(LiveKids(Page()), 1u);
    auto* pasted = dynamic_cast<PVgocC*>(Page()->DrawList().back().Kid());
    ASSERT_NE(pasted, nullptr);
    EXPECT_EQ(pasted->GetBbox().left, 150);
    EXPECT_EQ(pasted->GetBbox().top, 130);

    // The first undo takes the pasted box away, the second brings back the one that was cut.
    Action(kUndo);
    EXPECT_EQ(LiveKids(Page()), 0u);
    Action(kUndo);
    EXPECT_EQ(DocumentText(), before);
}

TEST_F(ClipboardOps, AnEmptySelectionLeavesTheClipboardAsItWas) {
    AddBox({100, 100, 300, 300});
    Mouse(kLeftClick, 200, 100);
    Action(kCopy);
    ASSERT_EQ(sys->Clipboard().size(), 1u);
    // A click on empty space clears the selection. Copy and cut then give different answers, but
    // both must keep the one shape copied earlier.
    Mouse(kLeftClick, 2000, 2000);
    EXPECT_EQ(RunOp("CopyToClipboard"), PVopNullE);
    EXPECT_EQ(RunOp("CutToClipboard"), PVopCancelE);
    EXPECT_EQ(sys->Clipboard().size(), 1u);
    EXPECT_EQ(LiveKids(Page()), 1u);
}

} // namespace
