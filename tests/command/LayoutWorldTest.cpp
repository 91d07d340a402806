/*
 * Adds plots, selections and direct operation calls to the window world of the base fixture.
 * Objects are put on the page and selected through the front context entry's selection owner, and
 * an operation then finds them there, whether it is run by RunOp or by an input. File choices and
 * messages are answered by callbacks that refer to this fixture; the ones in force before are kept
 * in SetUp and put back in TearDown, ahead of the base class's own tear-down.
 */
#include "LayoutWorldTest.h"

#include "command/OpDefTable.h"
#include "command/pvs_file_chooser.h"
#include "model/HitRecordT.h"
#include "model/PVgocFactoryC.h"
#include "plot/RcsC.h"
#include "system/ActionInC.h"
#include "system/PVctxListT.h"
#include "system/PVsysC.h"
#include "system/pvs_user_messages.h"
#include "trace/pvs_plot_kinds.h"
#include "ui/WinInstC.h"
#include "view/PVobjC.h"

void LayoutWorldTest::SetUp() {
    DragWorldTest::SetUp();
    pvs_register_plot_kinds();
    previousChooser = pvs_set_file_chooser(
        [this](PvsFileChoiceE, const QString&, const QString&, const QString&) { return chosen; });
    // Every message gets the answer 0, whatever its kind, and its title and text are kept for the
    // test to compare.
    previousAnswerer = pvs_set_message_answerer([this](PvsMessageKindE, const QString& title, const QString& text) {
        shown << title + ": " + text;
        return 0;
    });
}

void LayoutWorldTest::TearDown() {
    pvs_set_file_chooser(previousChooser);
    pvs_set_message_answerer(previousAnswerer);
    DragWorldTest::TearDown();
}

// The plot joins the page before its box and margins are set, and the margins are locked before
// they get their values. Since the final drawing may change the box, a test should read it back
// from the plot instead of relying on the one it passed. The result is null when the factory makes
// no RcsC.
RcsC* LayoutWorldTest::AddPlot(const PVrectT& box, int32_t leftMargin, int32_t rightMargin) {
    PVgocFactoryC factory(&Page());
    auto* plot = dynamic_cast<RcsC*>(factory.create("Plot", PVvalT::Null(), PVvalT::Null()));
    EXPECT_TRUE(plot);
    if (!plot) return nullptr;
    EXPECT_FALSE(Page().AddKid(plot).IsEmpty());
    plot->Set("Bbox", PVvalT::InitRect(box));
    // Margins the user fixed: the layout keeps them.
    plot->Fields().leftMarginLock = plot->Fields().rightMarginLock = 1;
    plot->Set("LeftMargin", PVvalT::InitInt(leftMargin));
    plot->Set("RightMargin", PVvalT::InitInt(rightMargin));
    // Laid out as the window shows it: drawing settles the box around the plot's labels.
    plot->Draw(Entry().MainView(), nullptr);
    return plot;
}

void LayoutWorldTest::Select(PVgocC* container, PVbaseC* object) {
    HitRecordT hit;
    // The object must be found among the container's own "Kid" entries. The container may be
    // something other than the page, but the record still goes to the selection owner of the front
    // entry.
    ASSERT_TRUE(container->GetIterOn(hit.Object(), "Kid", object));
    CallContextT call;
    call.objectType = object->GoTypeId();
    call.SetView(Entry().MainView());
    hit.SetCallContext(&call);
    hit.SetContextList(PVvalT::InitCtxList(PVctxListT(*sys->CurrentContext())));
    ASSERT_TRUE(dynamic_cast<PVgocC*>(Entry().selectOwner)->AddToSelection(hit, 0));
}

PVopResultE LayoutWorldTest::RunOp(const char* name, int32_t command, OpContextT* context) {
    const OpHandlerT handler = LookupOp(name, nullptr);
    EXPECT_NE(handler, nullptr) << name;
    ActionInC action(command, pvs_win_inst(win->WinInst()), ZslWinInstC());
    OpContextT* op = context;
    // Without a context the handler gets a null pointer, not the address of a null one; likewise
    // command 0 means no action at all.
    return handler(doc, nullptr, command ? &action : nullptr, nullptr, op ? &op : nullptr);
}

bool LayoutWorldTest::Modified() {
    PVvalT state;
    doc->Get("PVOstate", state);
    // Masks out the one bit, so other state bits that are set do not make the document count as
    // modified.
    return state.AsInt() & PVobjC::ModifiedE;
}

void LayoutWorldTest::ClearModified() {
    doc->Set("PVOstateClear", PVvalT::InitInt(PVobjC::ModifiedE));
}

std::vector<PVbaseC*> LayoutWorldTest::SelectedObjects() {
    std::vector<PVbaseC*> out;
    // A missing list gives an empty result, and empty records are skipped, so the result can be
    // shorter than the list.
    const PVgocC::SelectListT* list = dynamic_cast<PVgocC*>(Entry().selectOwner)->SelectList();
    if (list)
        for (const auto& record : *list)
            if (!record->IsEmpty()) out.push_back(record->Object().GetObject());
    return out;
}
