// A pass-band mask in a plot on the page of a real window, dragged by its top-left handle through the real
// controller: the readout follows every motion, the drop moves only the left and top edges and rewrites
// the mask's equation in one undo step, the end of the move removes the readout, and undo gives the
// equation text back as it was.
#include "DragWorldTest.h"

#include "app/pvs_vocabulary.h"
#include "command/OpContextT.h"
#include "command/opdefs_drag_ops.h"
#include "command/opdefs_drag_support.h"
#include "command/opdefs_move_ops.h"

#include "../data/TableLinkC.h"

#include "data/PVdssObjC.h"
#include "data/PVexpressC.h"
#include "expr/aexpr.h"
#include "model/CallContextT.h"
#include "model/DragC.h"
#include "model/HitRecordT.h"
#include "model/PVgocFactoryC.h"
#include "model/TransactionC.h"
#include "plot/PVaxisC.h"
#include "plot/PVxformLogPhysC.h"
#include "plot/RcsC.h"
#include "shape/PVboxTraceC.h"
#include "system/MouseInC.h"
#include "system/PVctxListT.h"
#include "system/PVdefaultsC.h"
#include "system/PVgoDefC.h"
#include "system/PVsysC.h"
#include "trace/pvs_plot_kinds.h"
#include "view/PVviewC.h"
#include "view/TextC.h"
#include "zsl/Aval.h"

namespace {

class ShapeTraceDrag : public DragWorldTest {
protected:
    TableLinkC link;
    RcsC* plot = nullptr;
    PVboxTraceC* mask = nullptr;
    const std::string kText = "plot_vs([20,10,10,20,20],[5,5,15,15,5])";

    static void SetUpTestSuite() { genfunlib_init(1); }
    void SetUp() override {
        DragWorldTest::SetUp();
        pvs_register_plot_kinds();
        // The script words the undo records of a trace use.
        static const int words = pvs_register_vocabulary();
        ASSERT_NE(words, 0);
        PVgocFactoryC factory(&Page());
        plot = dynamic_cast<RcsC*>(factory.create("Plot", PVvalT::Null(), PVvalT::Null()));
        ASSERT_TRUE(plot);
        ASSERT_FALSE(Page().AddKid(plot).IsEmpty());
        plot->Set("Bbox", PVvalT::InitRect(PVrectT::Init(1000, 1000, 5000, 7000)));
        PVdssObjC* dss = Page().GetDatasetObject();
        ASSERT_TRUE(dss);
        // A data trace first: it gives the plot its axes.
        std::vector<double> x;
        for (int i = 0; i <= 30; ++i) x.push_back(i);
        link.results["v"] = TableLinkC::Sweep(x);
        auto* data = new PVexpressC(&link, dss->MakeUniqueExpressionName("d"), "v", 0);
        dss->AddExpression(data);
        ASSERT_EQ(data->Activate(), 1);
        ASSERT_TRUE(plot->CreateTrace(data, "X Axis", "Y Axis", 0));
        auto* e = new PVexpressC(&link, dss->MakeUniqueExpressionName("t"), "PassBand", 0);
        dss->AddExpression(e);
        mask = dynamic_cast<PVboxTraceC*>(plot->CreateTrace(e, "X Axis", "Y Axis", 2));
        ASSERT_TRUE(mask);
        // The plot makes its axes when first drawn.
        Redraw();
        for (const char* name : {"X Axis", "Y Axis"}) {
            PVaxisC* axis = plot->FindAxisByName(name);
            ASSERT_TRUE(axis) << name;
            axis->SetAutoscale(0);
            axis->SetRange(0, 30);
        }
        mask->Set("InternalExpression", PVvalT::InitString(StringC(kText)));
        Redraw();
        ASSERT_EQ(mask->GetInternalExpressionText().str(), kText);
    }
    void Redraw() { plot->Draw(Entry().MainView(), nullptr); }
    PVpointT At(double x, double y) const {
        return {plot->GetAxisXform("X Axis")->ToPhysical(x, 0), plot->GetAxisXform("Y Axis")->ToPhysical(y, 2)};
    }
    // Selects the mask as a click on the point in the plot does.
    void Select(const PVpointT& at) {
        HitRecordT hit;
        hit.mode = 1;
        // Traces are kids of the plot's inner page.
        auto* inner = dynamic_cast<PVgocC*>(mask->GetOwner());
        ASSERT_TRUE(inner);
        ASSERT_EQ(inner->HitTestPtRecord(at, Entry().MainView(), hit, 0), 100000002);
        ASSERT_EQ(hit.Object().GetObject(), mask);
        hit.SetContextList(PVvalT::InitCtxList(PVctxListT(*sys->CurrentContext())));
        dynamic_cast<PVgocC*>(Entry().selectOwner)->AddToSelection(hit, 2);
    }
    MouseInC At(int32_t type, const PVpointT& p) {
        MouseInC mouse;
        mouse.winInst = pvs_win_inst(win->WinInst());
        mouse.flags = FromUIC::kCoordinatesFinal;
        mouse.eventType = type, mouse.x = p.x, mouse.y = p.y;
        return mouse;
    }
    std::string Readout() { return mask->ReadoutText() ? mask->ReadoutText()->GetString().str() : "<none>"; }
};

TEST_F(ShapeTraceDrag, DraggingTheTopLeftHandleMovesOnlyThatCornerInOneUndoStep) {
    const PVrectT before = mask->GetBbox();
    const PVpointT corner = At(5, 20);
    ASSERT_EQ(corner.x, before.left);
    ASSERT_EQ(corner.y, before.top);
    Select(corner);
    const size_t steps = UndoNames().size();
    // To (3, 24) through (4, 22), in page units the pointer's travel.
    const PVpointT middle = At(4, 22), to = At(3, 24);
    // The drag command's operations in their order, with the selection the click left: the selection's
    // images, the pointer's start, its motions and its drop, the move.
    OpContextT op;
    OpContextT* ops = &op;
    opdefs_drag_init(doc, nullptr, nullptr, nullptr, &ops);
    ASSERT_EQ(opdefs_drag_selected_image_setup(doc, nullptr, nullptr, nullptr, &ops), PVopPushDragCmdE);
    ASSERT_NE(op.drag, nullptr);
    ASSERT_FALSE(op.drag->Images().empty());
    EXPECT_EQ(op.drag->Images()[0]->flags & 0x62, 0x62) << "the box image of the top-left corner";
    for (const auto& [type, p] : {std::pair{MouseInC::LeftDragStartE, corner}, {MouseInC::LeftDragE, middle}}) {
        MouseInC m = At(type, p);
        opdefs_drag_hand_off(*op.drag, &m);
    }
    EXPECT_EQ(Readout(), "X = 4.0\nY = 22.0");
    MouseInC m = At(MouseInC::LeftDragE, to);
    opdefs_drag_hand_off(*op.drag, &m);
    EXPECT_EQ(Readout(), "X = 3.0\nY = 24.0");
    m = At(MouseInC::LeftDragStopE, to);
    EXPECT_EQ(opdefs_drag_hand_off(*op.drag, &m), DragC::EndedE);
    EXPECT_EQ(opdefs_move_do(doc, &m, nullptr, nullptr, &ops), PVopNullE);
    opdefs_drag_cleanup(doc, nullptr, nullptr, nullptr, &ops);
    EXPECT_EQ(mask->ReadoutText(), nullptr) << "the end of the move removes the readout";

    Redraw();
    EXPECT_EQ(mask->GetBbox(), PVrectT::Init(to.y, to.x, before.bottom, before.right));
    // The right and bottom edges keep their values; the dragged corner takes the drop's.
    EXPECT_EQ(mask->GetInternalExpressionText().str(),
              "plot_vs([24.000000,10.000000,10.000000,24.000000,24.000000],"
              "[3.000000,3.000000,15.000000,15.000000,3.000000])");
    ASSERT_EQ(UndoNames().size(), steps + 1);
    EXPECT_EQ(UndoNames().front(), "Move (Same Container)");

    Entry().undoStack->Undo();
    EXPECT_EQ(mask->GetInternalExpressionText().str(), kText) << "undo gives the text back as it was";
    Redraw();
    EXPECT_EQ(mask->GetBbox(), before);
    Entry().undoStack->Redo();
    Redraw();
    EXPECT_EQ(mask->GetBbox(), PVrectT::Init(to.y, to.x, before.bottom, before.right));
}

// A selected shape carries the mask pop-up menu where a data trace carries the trace menu.
TEST_F(ShapeTraceDrag, ASelectedShapeCarriesTheMaskPopupMenu) {
    auto* registry = dynamic_cast<PVdefaultsC*>(pvs_defaults());
    ASSERT_TRUE(registry);
    PVgoDefC* record = registry->Record(PVtraceC::kGoType);
    ASSERT_TRUE(record);
    for (const auto& [name, id] : {std::pair{"DefaultTracePU", 2.0}, std::pair{"DefaultMaskPU", 4.0}}) {
        IterIdC menu;
        ASSERT_EQ(record->GetNew("PopupMenu", menu, PVvalT::Null(), PVvalT::Null()), 1);
        record->SetIter("Name", PVvalT::InitChars(name), menu, PVvalT::Null());
        AvalT* handle = aval_create_complex(id, 0);
        PVvalT held;
        held.SetFromZsl(handle);
        aval_free_value(handle);
        record->SetIter("PopupMenuHandle", held, menu, PVvalT::Null());
    }
    CallContextT* context = nullptr;
    ASSERT_EQ(mask->Select(&context, 100000002), 1);
    ASSERT_TRUE(context);
    EXPECT_EQ(context->hitCode, 100000002);
    const PVvalT* menu = context->Value(1);
    ASSERT_TRUE(menu && menu->GetZsl());
    double re = 0, im = 0;
    aval_complex_value(menu->GetZsl(), &re, &im);
    EXPECT_EQ(re, 4);
    delete context;
}

} // namespace
