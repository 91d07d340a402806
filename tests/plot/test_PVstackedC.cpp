// The stacked container, its adapters and the stacked plot without data: membership and what a plot
// member gets from the stack and gives back when it leaves, the container's layout of locked members,
// the stack's size from the defaults, its pass-through properties and its script texts.
#include "PlotTestSupport.h"

#include "model/CallContextT.h"
#include "model/DragC.h"
#include "model/DragImageC.h"
#include "model/HitRecordT.h"
#include "model/PVgocFactoryC.h"
#include "model/XactionIDC.h"
#include "plot/PVplotCtrC.h"
#include "plot/PVstackedGoAdapterC.h"
#include "plot/PVstackedPlotTextC.h"
#include "plot/PVviewBoxC.h"
#include "plot/RcsC.h"
#include "plotdev/GPlot.h"
#include "view/BoxC.h"
#include "view/PVdeviceRefT.h"
#include "view/PVshapeKinds.h"
#include "view/PVviewC.h"

#include <string>

namespace {

PVgocC* makeRectPlot(PVgocFactoryC& factory) {
    return new RcsC(factory);
}

class StackTest : public plottest::PlotTest {
protected:
    PVpageOwnerC document;
    PVpageC* page = nullptr;
    PVplotCtrC* stack = nullptr;

    void SetUp() override {
        PlotTest::SetUp();
        SetGlobal("PlotWidth", PVvalT::InitInt(3000));
        SetGlobal("PlotHeight", PVvalT::InitInt(1854));
        pvs_register_shape_kinds();
        PVgocFactoryC::RegisterKind("Plot", makeRectPlot);
        page = document.Pages().at(0);
        stack = new PVplotCtrC();
        ASSERT_FALSE(page->AddKid(stack).IsEmpty());
    }
    void TearDown() override {
        page->DeleteAllKids();
        PlotTest::TearDown();
    }
    RcsC* NewPlot() {
        IterIdC it;
        if (!stack->GetNew("Plot", it, PVvalT::Null(), PVvalT::Null())) return nullptr;
        return dynamic_cast<RcsC*>(PVstackedC::Unwrap(it.GetObject()));
    }
    static PVstackedGoAdapterC* AdapterOf(PVplotCtrC* s, LcsC* plot) {
        for (PVstackedGoAdapterC* a : s->PlotAdapters())
            if (a->Plot() == plot) return a;
        return nullptr;
    }
    StringC Text(const char* name, const char* variable, int32_t mode) {
        CallContextT context;
        context.operation = mode;
        PVvalT arg = PVvalT::InitChars(variable);
        arg.SetContext(&context);
        PVvalT out;
        EXPECT_TRUE(stack->Get(name, out, arg)) << name;
        return out.AsString();
    }
    int32_t IntOf(PVbaseC* object, const char* name) {
        PVvalT v;
        EXPECT_TRUE(object->Get(name, v)) << name;
        return v.AsInt();
    }
};

TEST_F(StackTest, AFactoryStackTakesTheDefaultPlotSizeWithGapAndMarginAround) {
    EXPECT_EQ(stack->GoTypeId(), 13);
    EXPECT_EQ(stack->TypeName(), StringC("StackedPlot"));
    EXPECT_EQ(stack->GetBbox(), PVrectT::Init(0, 0, 2054, 3200));
    EXPECT_EQ(IntOf(stack, "StackedGap"), 100);
    EXPECT_EQ(IntOf(stack, "StackedMargin"), 100);
    // Empty until its title is asked for: then the title and the spacer box appear.
    EXPECT_EQ(IntOf(stack, "NumberStackedObjects"), 0);
    PVvalT title;
    ASSERT_TRUE(stack->Get("Title", title));
    EXPECT_EQ(title.AsString(), StringC(""));
    IterIdC box;
    ASSERT_TRUE(stack->GetFirst("Box", box));
    EXPECT_EQ(PVstackedC::Unwrap(box.GetObject())->GoTypeId(), BoxC::kGoType);
    EXPECT_TRUE(PVstackedC::Unwrap(box.GetObject())->HasFlag(PVbaseC::FlagNotSelectableE));
    EXPECT_EQ(IntOf(stack, "NumberStackedObjects"), 2);
    // Asking again makes nothing more.
    stack->Get("Title", title);
    EXPECT_EQ(IntOf(stack, "NumberStackedObjects"), 2);
}

TEST_F(StackTest, TheContainerPlacesLockedAndSharedMembers) {
    PVstackedC container;
    container.SetKidMaskWord(-1);
    container.SetBbox(PVrectT::Init(0, 0, 1000, 400));
    container.SetStackedGap(10);
    container.SetStackedMargin(20);
    std::vector<BoxC*> boxes;
    for (int32_t lock : {-1, 500, -1}) {
        auto* b = new BoxC();
        ASSERT_FALSE(container.AddAdaptedKid(b).IsEmpty());
        boxes.push_back(b);
        IterIdC it;
        ASSERT_TRUE(container.GetIterOn(it, "StackedGo", b));
        EXPECT_EQ(IntOf(it.GetObject(), "IsStackedGoAdapter"), 1);
        EXPECT_EQ(it.GetObject()->Set("StackedLockHeight", PVvalT::InitInt(lock)), 1);
        // A real value is not a setting: answered, but the lock stays.
        EXPECT_EQ(it.GetObject()->Set("StackedLockHeight", PVvalT::InitReal(12.0)), 1);
        EXPECT_EQ(IntOf(it.GetObject(), "StackedLockHeight"), lock);
    }
    EXPECT_EQ(IntOf(&container, "NumberStackedObjects"), 3);
    ASSERT_TRUE(container.LayoutNeeded());
    container.LayoutStack(nullptr, nullptr);
    EXPECT_FALSE(container.LayoutNeeded());
    EXPECT_EQ(boxes[0]->GetBbox(), PVrectT::Init(20, 20, 240, 380));
    EXPECT_EQ(boxes[1]->GetBbox(), PVrectT::Init(250, 20, 750, 380));
    EXPECT_EQ(boxes[2]->GetBbox(), PVrectT::Init(760, 20, 980, 380));

    // A member dragged along interactively leaves the layout alone; one moved by itself does not.
    IterIdC it;
    container.GetIterOn(it, "StackedGo", boxes[1]);
    auto* adapter = dynamic_cast<PVgocC*>(it.GetObject());
    ASSERT_TRUE(adapter);
    CallContextT drag;
    drag.hitCode = 100000001;
    adapter->Move(PVpointT::Init(5, 5), &drag);
    EXPECT_FALSE(container.LayoutNeeded());
    CallContextT plain;
    adapter->Move(PVpointT::Init(-5, -5), &plain);
    EXPECT_TRUE(container.LayoutNeeded());
    container.DeleteAllKids();
}

TEST_F(StackTest, APlotMemberIsPreparedForTheStackAndRestoredWhenItLeaves) {
    RcsC* plot = NewPlot();
    ASSERT_TRUE(plot);
    // The member took the stack's box for now.
    EXPECT_EQ(plot->GetBbox(), stack->GetBbox());
    PVstackedGoAdapterC* adapter = AdapterOf(stack, plot);
    ASSERT_TRUE(adapter);
    EXPECT_TRUE(adapter->WrapsPlot());
    EXPECT_EQ(adapter->GoTypeId(), LcsC::kGoType);
    const LcsC::FieldsT& f = plot->Fields();
    EXPECT_EQ(f.expandBox, 0);
    EXPECT_EQ(f.axisLabelTruncation, 1);
    EXPECT_EQ(f.leftMarginLock + f.rightMarginLock + f.topMarginLock + f.bottomMarginLock, 4);
    // A plot in a stack is never hit or copied by itself.
    EXPECT_EQ(adapter->HitTestPt(PVpointT::Init(10, 10), nullptr, 0), 0);
    PVgocC* copy = nullptr;
    EXPECT_EQ(adapter->Copy(copy, nullptr), 0);
    EXPECT_EQ(copy, nullptr);

    // Moved to the page, it is an ordinary plot again: its own margins, growing box, labels, no adapter.
    EXPECT_FALSE(stack->MoveKid(plot, page).IsEmpty());
    EXPECT_EQ(f.expandBox, 1);
    EXPECT_EQ(f.axisLabelTruncation, 0);
    EXPECT_EQ(f.leftMarginLock + f.rightMarginLock + f.topMarginLock + f.bottomMarginLock, 0);
    IterIdC onPage;
    ASSERT_TRUE(page->GetIterOn(onPage, "Kid", plot));
    EXPECT_EQ(onPage.GetObject(), plot);
    EXPECT_EQ(IntOf(stack, "NumPlots"), 0);
    EXPECT_TRUE(stack->LayoutNeeded());
}

TEST_F(StackTest, AMemberDetachedInPlaceIsPreparedAgainAtTheNextLayout) {
    RcsC* plot = NewPlot();
    ASSERT_TRUE(plot);
    PVstackedGoAdapterC* adapter = AdapterOf(stack, plot);
    ASSERT_TRUE(adapter);
    EXPECT_EQ(adapter->Set("DeInit", PVvalT::Null()), 1);
    EXPECT_EQ(plot->Fields().expandBox, 1);
    EXPECT_EQ(plot->Fields().axisLabelTruncation, 0);
    stack->SetLayoutNeeded(true);
    stack->LayoutStack(nullptr, nullptr);
    const LcsC::FieldsT& f = plot->Fields();
    EXPECT_EQ(f.axisLabelTruncation, 1);
    EXPECT_EQ(f.leftMarginLock + f.rightMarginLock + f.topMarginLock + f.bottomMarginLock, 4);
}

TEST_F(StackTest, PlotPropertiesPassThroughToTheMembers) {
    std::vector<RcsC*> plots;
    for (int i = 0; i < 3; ++i)
        plots.push_back(NewPlot());
    ASSERT_TRUE(plots[0] && plots[1] && plots[2]);
    EXPECT_EQ(IntOf(stack, "NumberOfTraces"), 3);
    EXPECT_EQ(IntOf(stack, "NumPlots"), 3);
    plots[0]->Fields().leftMargin = 450;
    EXPECT_EQ(IntOf(stack, "LeftMargin"), 550);
    // The walk of "Plot" visits the three plots, in order.
    std::vector<PVbaseC*> walked;
    IterIdC it;
    for (int ok = stack->GetFirst("Plot", it); ok; ok = stack->GetNext(it))
        walked.push_back(PVstackedC::Unwrap(it.GetObject()));
    EXPECT_EQ(walked, (std::vector<PVbaseC*>{plots[0], plots[1], plots[2]}));
    // With the title and spacer box the stack holds five members: an edge stays the stack's own.
    PVvalT title;
    stack->Get("Title", title);
    const int32_t plotBottom = plots[2]->GetBbox().bottom;
    EXPECT_TRUE(stack->Set("Bottom", PVvalT::InitInt(5000)));
    EXPECT_EQ(stack->GetBbox().bottom, 5000);
    EXPECT_EQ(plots[2]->GetBbox().bottom, plotBottom);
    // A new gap waits for the next layout; texts are not members a script can make.
    stack->SetLayoutNeeded(false);
    EXPECT_TRUE(stack->Set("StackedGap", PVvalT::InitInt(200)));
    EXPECT_EQ(IntOf(stack, "StackedGap"), 200);
    EXPECT_FALSE(stack->LayoutNeeded());
    EXPECT_EQ(stack->GetNew("Text", it, PVvalT::Null(), PVvalT::Null()), 0);
}

TEST_F(StackTest, UndoingTheDeleteOfAStackBringsItsTitleBack) {
    NewPlot();
    stack->Set("Title", PVvalT::InitChars("Keep me"));
    EXPECT_EQ(stack->Set("Delete", PVvalT::Null()), 1);
    EXPECT_EQ(stack->Set("Undelete", PVvalT::Null()), 1);
    PVvalT title;
    ASSERT_TRUE(stack->Get("Title", title));
    EXPECT_EQ(title.AsString(), StringC("Keep me"));
    // Deleting the title itself empties it; its undo record carries the text.
    IterIdC onTitle;
    ASSERT_TRUE(stack->GetIterOn(onTitle, "Kid", stack->FindTitle()));
    PVvalT record;
    EXPECT_EQ(stack->SetIter("Delete", PVvalT::InitInt(1), onTitle, PVvalT::Null(), &record), 1);
    stack->Get("Title", title);
    EXPECT_EQ(title.AsString(), StringC(""));
    const XactionIDC* undo = record.XactionPtr();
    ASSERT_TRUE(undo);
    EXPECT_NE(undo->UndoScript().AsString().str().find("Keep me"), std::string::npos) << undo->UndoScript().AsString().str();
    EXPECT_EQ(undo->RedoScript().AsString().str().find("Keep me"), std::string::npos);
    EXPECT_EQ(undo->Object().GetObject(), stack->FindTitle());
    EXPECT_FALSE(stack->FindTitle()->IsDeleted());
}

TEST_F(StackTest, AnEmptyPlotIsKeptWhenTheStackLoads) {
    RcsC* plot = NewPlot();
    ASSERT_TRUE(plot);
    stack->LoadData(nullptr, nullptr);
    EXPECT_EQ(IntOf(stack, "NumPlots"), 1);
    EXPECT_FALSE(plot->IsDeleted());
    EXPECT_EQ(stack->FrameRect(), stack->GetBbox());
}

TEST_F(StackTest, ACopyCarriesTheTitleAndEveryPlot) {
    NewPlot();
    NewPlot();
    stack->Set("Title", PVvalT::InitChars("Pair"));
    PVgocC* made = nullptr;
    ASSERT_EQ(stack->Copy(made, nullptr), 1);
    std::unique_ptr<PVgocC> copy(made);
    auto* twin = dynamic_cast<PVplotCtrC*>(copy.get());
    ASSERT_TRUE(twin);
    EXPECT_EQ(IntOf(twin, "NumPlots"), 2);
    PVvalT title;
    ASSERT_TRUE(twin->Get("Title", title));
    EXPECT_EQ(title.AsString(), StringC("Pair"));
    // Title, spacer and two plots, each plot behind an adapter of the copy's own.
    EXPECT_EQ(IntOf(twin, "NumberStackedObjects"), 4);
    for (LcsC* plot : twin->Plots())
        EXPECT_EQ(plot->GetOwner(), twin);
    EXPECT_EQ(IntOf(stack, "NumPlots"), 2);
}

TEST_F(StackTest, TheLastPlotOfAStackWithALineMarkerIsNotDeleted) {
    RcsC* plot = NewPlot();
    ASSERT_TRUE(plot);
    auto* marker = new plottest::TestKidC(LcsC::kGoTypeLineMarker);
    ASSERT_FALSE(stack->AddKid(marker).IsEmpty());
    EXPECT_EQ(IntOf(stack, "LineMkrStackOn"), 1);
    IterIdC it;
    ASSERT_TRUE(stack->GetFirst("Plot", it));
    EXPECT_EQ(stack->SetIter("Delete", PVvalT::InitInt(1), it, PVvalT::Null()), 0);
    EXPECT_FALSE(plot->IsDeleted());
    EXPECT_EQ(IntOf(stack, "NumPlots"), 1);
    // Loading the line markers leaves the caller's context as it was.
    CallContextT caller;
    caller.objectType = 2;
    stack->LoadData(nullptr, &caller);
    EXPECT_EQ(caller.objectType, 2);
    // With a second plot the first may go.
    NewPlot();
    ASSERT_TRUE(stack->GetFirst("Plot", it));
    EXPECT_NE(stack->SetIter("Delete", PVvalT::InitInt(1), it, PVvalT::Null()), 0);
    EXPECT_EQ(IntOf(stack, "NumPlots"), 1);
}

TEST_F(StackTest, TheFrameGrowsAroundAPlotWiderThanItsRoom) {
    // A plot keeps a least width of its own (its margins and a third of an inch).
    stack->SetBbox(PVrectT::Init(0, 0, 2054, 300));
    RcsC* plot = NewPlot();
    ASSERT_TRUE(plot);
    stack->LoadData(nullptr, nullptr);
    const PVrectT frame = stack->FrameRect();
    const PVrectT b = plot->GetBbox();
    EXPECT_GE(b.right - b.left, 1000 / 3);
    // The frame holds the plot with the stack's margin on both sides.
    EXPECT_LE(frame.left + 100, b.left);
    EXPECT_GE(frame.right - 100, b.right);
    EXPECT_EQ(frame, stack->GetBbox());
}

// A kid that records the notices it receives.
// The members share their x range and side margins, so a layout reads every member's data, also of a
// member the screen does not show whole (below a window's edge): laid out without it, that member kept
// an axis range of -1 to 1, which a save then wrote.
TEST_F(StackTest, ALayoutReadsTheDataOfAMemberOffTheScreenToo) {
    RcsC* upper = NewPlot();
    RcsC* lower = NewPlot();
    ASSERT_TRUE(upper && lower);
    auto* shown = new plottest::TestTraceC();
    auto* hidden = new plottest::TestTraceC();
    ASSERT_FALSE(upper->AddKid(shown).IsEmpty());
    ASSERT_FALSE(lower->AddKid(hidden).IsEmpty());
    stack->LoadData(nullptr, nullptr);
    const PVrectT top = upper->GetBbox();
    ASSERT_LT(top.bottom, lower->GetBbox().bottom);

    // A screen that shows the upper member whole and only the top of the lower one.
    const PVrectT page = stack->GetBbox();
    PVviewC view(page, page, 1.0, 1);
    GPlot* device = gplot_open(GPLOT_SCREEN, nullptr, 0, 0, nullptr, 400, 400);
    ASSERT_TRUE(device);
    gplot_set_world(device, page.left, page.top, page.right, top.bottom + 10);
    auto holder = std::make_shared<PVdeviceRefT>();
    holder->device = device;
    view.SetDevice(holder);
    ASSERT_TRUE(view.RectFitsDevice(top));
    ASSERT_FALSE(view.RectFitsDevice(lower->GetBbox()));

    shown->evaluated = hidden->evaluated = shown->loaded = hidden->loaded = 0;
    stack->Set("InitPlot", PVvalT::InitInt(0));
    stack->LoadData(&view, nullptr);
    EXPECT_GT(shown->evaluated, 0);
    EXPECT_GT(hidden->evaluated, 0);
    EXPECT_GT(shown->loaded, 0);
    EXPECT_GT(hidden->loaded, 0);

    // Without a new layout a member off the screen is left alone.
    shown->evaluated = hidden->evaluated = 0;
    stack->LoadData(&view, nullptr);
    EXPECT_GT(shown->evaluated, 0);
    EXPECT_EQ(hidden->evaluated, 0);
    holder->Detach();
    gplot_close(device);
}

class NoticedKidC : public plottest::TestKidC {
public:
    using TestKidC::TestKidC;
    std::vector<int32_t> codes;
    int HandleEvent(CallContextT* context) override {
        codes.push_back(context->operation);
        return 1;
    }
};

TEST_F(StackTest, APasteTellsTheMarkersTwiceAndGivesTheCodeBack) {
    auto* marker = new NoticedKidC(LcsC::kGoTypeLineMarker);
    auto* legend = new NoticedKidC(LcsC::kGoTypeLegend);
    ASSERT_FALSE(stack->AddKid(marker).IsEmpty());
    ASSERT_FALSE(stack->AddKid(legend).IsEmpty());
    CallContextT paste;
    paste.operation = 27;
    EXPECT_EQ(stack->HandleEvent(&paste), 1);
    // The paste itself reaches every kid; markers then hear 219 and 29.
    EXPECT_EQ(marker->codes, (std::vector<int32_t>{27, 219, 29}));
    EXPECT_EQ(legend->codes, (std::vector<int32_t>{27}));
    EXPECT_EQ(paste.operation, 27);
    // Any other notice goes to every kid.
    CallContextT other;
    other.operation = 36;
    EXPECT_EQ(stack->HandleEvent(&other), 1);
    EXPECT_EQ(legend->codes, (std::vector<int32_t>{27, 36}));
}

TEST_F(StackTest, AWholeMoveDragsTheViewBoxesAlong) {
    NewPlot();
    auto* box = new PVviewBoxC();
    box->SetBbox(PVrectT::Init(10, 10, 40, 60));
    ASSERT_FALSE(stack->AddKid(box).IsEmpty());
    auto* hidden = new PVviewBoxC();
    hidden->SetFlagBits(PVbaseC::FlagInvisibleE, true);
    ASSERT_FALSE(stack->AddKid(hidden).IsEmpty());
    // The stack's own image, then the visible view box's.
    DragC move;
    CallContextT whole;
    whole.hitCode = 100000001;
    stack->Drag(&move, &whole);
    EXPECT_EQ(move.Images().size(), 2u);
    // A corner resizes the stack alone.
    DragC resize;
    CallContextT corner;
    corner.hitCode = BoxC::HitBottomRightE;
    stack->Drag(&resize, &corner);
    EXPECT_EQ(resize.Images().size(), 1u);
}

GraphObjC* makeStackLogo() {
    return new plottest::TestKidC(LcsC::kGoTypePlotLogo);
}

TEST_F(StackTest, TheLogoSitsInTheCornerOrBelowATitleInItsWayAndHidesOnRequest) {
    plottest::standIn().values[{LcsC::kGoTypePlotLogo, "PlotLogoWidth"}] = PVvalT::InitInt(90);
    plottest::standIn().values[{LcsC::kGoTypePlotLogo, "PlotLogoHeight"}] = PVvalT::InitInt(30);
    plottest::standIn().values[{LcsC::kGoTypePlotLogo, "PlotLogoMargin"}] = PVvalT::InitInt(10);
    LcsC::InstallLogoMaker(makeStackLogo);
    stack->SetBbox(PVrectT::Init(100, 200, 2000, 3000));
    stack->LoadData(nullptr, nullptr);
    GraphObjC* logo = stack->PlotLogo();
    ASSERT_TRUE(logo);
    EXPECT_EQ(logo->GetOwner(), stack);
    EXPECT_EQ(logo->GetBbox(), PVrectT::Init(110, 210, 140, 300));
    // Placing it made the title; the next load lays that out and leaves the logo as it is.
    stack->LoadData(nullptr, nullptr);
    EXPECT_FALSE(stack->LayoutNeeded());
    EXPECT_EQ(stack->PlotLogo(), logo);
    EXPECT_EQ(logo->GetBbox(), PVrectT::Init(110, 210, 140, 300));

    // A title whose left edge the logo would reach pushes it below the title.
    PVstackedPlotTextC* title = stack->FindOrCreateTitle();
    ASSERT_TRUE(title);
    title->Set("String", PVvalT::InitChars("Stack"));
    title->SetBbox(PVrectT::Init(120, 250, 180, 400));
    stack->PlacePlotLogo(nullptr);
    EXPECT_EQ(logo->GetBbox(), PVrectT::Init(190, 210, 220, 300));

    EXPECT_TRUE(stack->Set("PlotLogoHideOnOff", PVvalT::InitInt(1)));
    stack->PlacePlotLogo(nullptr);
    EXPECT_TRUE(logo->HasFlag(PVbaseC::FlagInvisibleE));
    // Hiding or showing the logo writes the logo line alone.
    EXPECT_EQ(Text("SelfSnapshot", "sp", 235), StringC("\tset(sp, \"PlotLogoHideOnOff\", TRUE);\n"));
    LcsC::InstallLogoMaker(nullptr);
}

TEST_F(StackTest, HitsOnItsKidsBelongToTheStack) {
    RcsC* plot = NewPlot();
    ASSERT_TRUE(plot);
    auto* box = new PVviewBoxC();
    box->SetBbox(PVrectT::Init(10, 10, 40, 60));
    ASSERT_FALSE(stack->AddKid(box).IsEmpty());
    std::vector<HitRecordT> hits;
    ASSERT_EQ(stack->HitTestRectAll(PVrectT::Init(0, 0, 3000, 4000), nullptr, hits, 0), 1);
    bool sawBox = false;
    for (const HitRecordT& hit : hits) {
        // A plot in the stack is never hit by itself.
        EXPECT_NE(PVstackedC::Unwrap(hit.Object().GetObject()), plot);
        if (hit.Object().GetObject() != box) continue;
        sawBox = true;
        EXPECT_TRUE(hit.flags & HitRecordT::SelectOwnerSetE);
        EXPECT_EQ(hit.SelectOwner(), stack);
    }
    EXPECT_TRUE(sawBox);
}

TEST_F(StackTest, ScriptTextsUseTheCallersVariable) {
    NewPlot();
    NewPlot();
    stack->Set("Title", PVvalT::InitChars("Two \"quoted\" plots"));
    // Create mode: the plots are cleared first and made again.
    const std::string create = Text("KidSnapshot", "goId", 0).str();
    EXPECT_EQ(create.rfind("set(goId,\"DeleteAllPlots\",);\n", 0), 0u) << create;
    EXPECT_NE(create.find("\tset(goId, \"Title\", \"Two \\\"quoted\\\" plots\");\n"), std::string::npos) << create;
    EXPECT_NE(create.find("\tset(goId, \"PlotLogoHideOnOff\", FALSE);\n"), std::string::npos);
    EXPECT_NE(create.find("decl plotId;\nplotId = get_new(goId, \"Plot\");\nif (plotId != NULL) {\n"),
              std::string::npos)
        << create;
    const std::string named = Text("KidSnapshot", "sp", 0).str();
    EXPECT_EQ(named.rfind("set(sp,\"DeleteAllPlots\",);\n", 0), 0u);
    EXPECT_EQ(named.find("goId"), std::string::npos) << named;
    // Save mode declares nothing; locate mode walks the plots that are there.
    const std::string save = Text("KidSnapshot", "sp", 8).str();
    EXPECT_EQ(save.find("DeleteAllPlots"), std::string::npos);
    EXPECT_EQ(save.find("decl plotId"), std::string::npos);
    const std::string locate = Text("KidSnapshot", "sp", 5).str();
    EXPECT_NE(locate.find("plotId = get_first(sp, \"Plot\");\n"), std::string::npos) << locate;
    EXPECT_NE(locate.find("plotId = get_next(plotId);\n"), std::string::npos);
    // The activation toggle and the block of a dragged move name the stack by the caller's variable.
    EXPECT_EQ(Text("Snapshot", "sp", 168), StringC("set(sp, \"ToggleActivationState\", 0);"));
    const std::string moved = Text("Snapshot", "sp", 3).str();
    EXPECT_EQ(moved.rfind("set(sp, \"Right\", 3200);\nset(sp, \"Bottom\", 2054);\n", 0), 0u) << moved;
    EXPECT_NE(moved.find("decl stackedGoId = get_first(sp, \"StackedGo\");\n"), std::string::npos);
    EXPECT_NE(moved.find("\tset(stackedGoId, \"InitPlot\", 0);\n}\n"), std::string::npos);
    EXPECT_EQ(moved.find("goId,"), std::string::npos);
}

} // namespace
