// The graphic-object base: its box and properties, its script block, triggers and interactive operations.
#include "GraphicTestSupport.h"

#include "model/DragC.h"
#include "model/HitRecordT.h"
#include "model/PVpropsC.h"

#include <cmath>

using namespace gotest;

namespace {

// The page takes the box over through AddKid, so no test deletes it. The plain pointer serves to
// call the object directly, while the handle is how the page names it.
class GraphObj : public GraphicTest {
protected:
    PVgocC page;
    BoxC* box = nullptr;
    IterIdC handle;

    void SetUp() override {
        GraphicTest::SetUp();
        page.SetKidMaskWord(-1);
        // Rectangles are given as top, left, bottom, right: this box is 20 wide and 100 high, and
        // the numbers expected in the tests start from it.
        box = new BoxC(PVrectT::Init(0, 10, 100, 30), "b");
        handle = page.AddKid(box).Object();
    }
    void TearDown() override {
        handle.Reset();
        GraphicTest::TearDown();
    }
    PVrectT Box() { return box->GetBbox(); }
};

// A native trigger that answers what the test wants and records the handle it got.
int gAnswer = 3;
// Lives on from test to test like gAnswer, so a test that counts calls sets it to 0 first, and one
// that needs an answer sets that too.
int gCalls = 0;
PVbaseC* gSeen = nullptr;
int nativeTrigger(const IterIdC& handle, int32_t) {
    ++gCalls;
    gSeen = handle.GetObject();
    return gAnswer;
}

// Registers a callback in a method row through the object's method items.
void setMethodTrigger(GraphObjC& o, int32_t row, const char* place, const PVvalT& callback) {
    IterIdC item;
    // A failed ASSERT leaves only this helper; the calling test goes on, marked as failed.
    ASSERT_TRUE(o.GetFirst("Method", item));
    // GetFirst already stands on row 1, so row n takes n - 1 steps and row 1 takes none.
    for (int32_t r = 1; r < row; ++r)
        ASSERT_TRUE(o.GetNext(item));
    EXPECT_EQ(o.SetIter(place, callback, item, PVvalT::Null()), 1);
}

} // namespace

TEST_F(GraphObj, SidesKeepTheBoxNormalised) {
    struct Case {
        const char* name;
        int32_t value;
        PVrectT expected;
    } cases[] = {
        {"Left", 50, PVrectT::Init(0, 50, 100, 50)},
        {"Right", 5, PVrectT::Init(0, 5, 100, 5)},
        {"Top", 120, PVrectT::Init(120, 5, 120, 5)},
        {"Bottom", -3, PVrectT::Init(-3, 5, -3, 5)},
    };
    // Each case starts from the box the one before left. The side being set wins and the opposite
    // one follows if it would be crossed: Left 50 passes Right 30 and makes it 50, then Right 5
    // pulls Left back to 5.
    for (const Case& c : cases) {
        EXPECT_EQ(box->Set(c.name, PVvalT::InitInt(c.value)), 1);
        EXPECT_EQ(Box(), c.expected) << c.name;
    }
    // Given with bottom 20 above top 70 and right 10 before left 110; both pairs are swapped.
    box->Set("Bbox", PVvalT::InitRect(PVrectT::Init(70, 110, 20, 10)));
    EXPECT_EQ(Box(), PVrectT::Init(20, 10, 70, 110));
    box->Set("Left", PVvalT::InitReal(11.5));
    EXPECT_EQ(Box().left, 12) << "reals round as floor(x + 0.5)";
}

TEST_F(GraphObj, NamesAndGraphicPropertyRows) {
    PVvalT out = PVvalT::InitInt(-1);
    EXPECT_EQ(box->Get("BBOX", out), 1);
    EXPECT_TRUE(out.IsInt(-1)) << "BBOX answers nothing";
    EXPECT_EQ(box->Get("LEFT", out), 1);
    EXPECT_TRUE(out.IsInt(10));
    EXPECT_EQ(box->Get("Bbox", out), 1);
    EXPECT_EQ(out.GetRect(), PVrectT::Init(0, 10, 100, 30));
    EXPECT_EQ(box->Get("Inside", out), 0) << "without a point Inside is not a name";
    EXPECT_EQ(box->Get("Type", out), 1);
    EXPECT_EQ(out.AsString(), StringC("Box"));
    EXPECT_EQ(box->Get("Color", out), 1);
    EXPECT_TRUE(out.IsInt(7)) << "the colour starts as WinFGColor";
    EXPECT_EQ(box->Get("NoSuchName", out), 0);
    EXPECT_EQ(box->Set("NoSuchName", PVvalT::InitInt(1)), 0);
    // SetGoProp takes the value's integer, not the raw bits of a real.
    EXPECT_EQ(box->SetGoProp(GoLeftE, PVvalT::InitReal(4.6)), 1);
    EXPECT_EQ(Box().left, 5);
    EXPECT_EQ(box->SetGoProp(20, PVvalT::InitInt(1)), 0);
    EXPECT_EQ(box->GetGoProp(0, out), 0);
    // DeleteKid marks the box as deleted but does not free it, so it can still be asked through
    // the plain pointer.
    page.DeleteKid(box);
    EXPECT_EQ(box->Get("Status", out), 1);
    EXPECT_TRUE(out.AsInt() & PVbaseC::FlagDeletedE);
}

TEST_F(GraphObj, GraphicBlockLongAndShortForms) {
    box->Set("LineColor", PVvalT::InitInt(3));
    box->Set("LineWidth", PVvalT::InitInt(2));
    box->Set("Zrot", PVvalT::InitReal(0.5));
    // These flags go three ways in the text: not-movable becomes the Moveable line, the highlight
    // mark is left out, and 0x8 alone stays in Status, which is why 8 is expected there.
    box->SetFlagBits(PVbaseC::FlagNotMovableE | PVbaseC::FlagHighlightedE | 0x8, true);
    PVvalT out;
    ASSERT_EQ(box->Get("SelfSnapshot", out, PVvalT::InitString("g")), 1);
    const std::string text = out.AsString().str();
    const std::string block =
        "// Graphical Object:\n\tset(g, \"Right\", 30);\n\tset(g, \"Bottom\", 100);\n"
        "\tset(g, \"Left\", 10);\n\tset(g, \"Top\", 0);\n\tset(g, \"Zrot\", 0.500000);\n"
        "\tset(g, \"Yrot\", 0.000000);\n\tset(g, \"Xrot\", 0.000000);\n"
        "\tset(g, \"Status\", 8);\n\tset(g, \"LineColor\", 3);\n\tset(g, \"LineType\", 0);\n"
        "\tset(g, \"LineWidth\", 2);\n\tset(g, \"Moveable\", FALSE);\n"
        "\tset(g, \"Selectable\", TRUE);\n\tset(g, \"Invisible\", FALSE);\n";
    // Without this check a shorter text would make the unsigned subtraction below wrap round and
    // substr throw.
    ASSERT_GE(text.size(), block.size());
    EXPECT_EQ(text.substr(0, text.find("// Graphical Object:")).find("// Base Class Object:"), 0u);
    EXPECT_EQ(text.substr(text.size() - block.size()), block) << text;

    CallContextT move;
    // Operation 3 in the context asks for the short form: just the four sides, without the leading
    // tabs.
    move.operation = 3;
    PVvalT arg = PVvalT::InitString("g");
    arg.SetContext(&move);
    PVvalT shortText;
    box->Get("SelfSnapshot", shortText, arg);
    const std::string shortBlock = "// Graphical Object:\nset(g, \"Right\", 30);\nset(g, \"Bottom\", 100);\n"
                                   "set(g, \"Left\", 10);\nset(g, \"Top\", 0);\n";
    EXPECT_EQ(shortText.AsString().str().substr(shortText.AsString().str().size() - shortBlock.size()),
              shortBlock);
}

// A rotation that is not a finite number (set from the program, past the script's refusal) is written as a
// text that reads back, never as "nan" or "inf"; a user property likewise.
TEST_F(GraphObj, NumbersThatAreNotFiniteAreWrittenSoTheyReadBack) {
    box->Set("Zrot", PVvalT::InitReal(std::nan("")));
    // HUGE_VAL is infinity with IEEE doubles. The literal 1e999 lies beyond the largest double,
    // about 1.8e308, so reading it gives infinity again, and 0.0/0.0 gives NaN.
    box->Set("Xrot", PVvalT::InitReal(HUGE_VAL));
    box->Set("Yrot", PVvalT::InitReal(-HUGE_VAL));
    PVvalT out;
    ASSERT_EQ(box->Get("SelfSnapshot", out, PVvalT::InitString("g")), 1);
    const std::string text = out.AsString().str();
    EXPECT_NE(text.find("\tset(g, \"Zrot\", (0.0/0.0));\n\tset(g, \"Yrot\", -1e999);\n"
                        "\tset(g, \"Xrot\", 1e999);\n"),
              std::string::npos)
        << text;
    PVpropsC props;
    props.AddProp("Ratio", PVvalT::InitReal(std::nan("")), 0);
    EXPECT_EQ(props.GetSnapshot("g").str(), "\tset(g, \"Ratio\", (0.0/0.0));\n");
}

// Writing Status neither clears nor sets the highlight bit: 0 leaves a set bit on, and the bit
// itself leaves a clear one off.
TEST_F(GraphObj, RestoringStatusKeepsTheHighlightMarkOfTheContainer) {
    box->SetFlagBits(PVbaseC::FlagHighlightedE, true);
    box->Set("Status", PVvalT::InitInt(0));
    EXPECT_TRUE(box->HasFlag(PVbaseC::FlagHighlightedE));
    box->SetFlagBits(PVbaseC::FlagHighlightedE, false);
    box->Set("Status", PVvalT::InitInt(PVbaseC::FlagHighlightedE));
    EXPECT_FALSE(box->HasFlag(PVbaseC::FlagHighlightedE));
}

// Ids only go up: after 1 is removed the next callback gets 3. Whoever still keeps the id 1
// therefore finds nothing instead of another callback.
TEST(TriggerList, IdsAreNeverHandedOutTwice) {
    PVtriggerListT list;
    EXPECT_EQ(list.Add(PVvalT::InitChars("~a")), 1);
    EXPECT_EQ(list.Add(PVvalT::InitChars("~b")), 2);
    EXPECT_TRUE(list.Remove(1));
    EXPECT_FALSE(list.Remove(1));
    EXPECT_EQ(list.Add(PVvalT()), 3);
    EXPECT_EQ(list.Find(1), nullptr);
    ASSERT_NE(list.Find(2), nullptr);
    EXPECT_EQ(list.Find(2)->AsString(), StringC("~b"));
    EXPECT_EQ(runCallbackByKey(list, 3, IterIdC()), 3) << "a null callback runs nothing";
    EXPECT_EQ(runCallbackByKey(list, 9, IterIdC()), 3);
}

// The pre trigger's answer decides: 2 refuses and the call returns 0, 1 takes over and the call
// returns 1 without doing its own work, 0 lets the work run and the post trigger after it.
TEST_F(GraphObj, PreTriggersTakeOverOrRefuseAndReceiveTheKidHandle) {
    const PVvalT cb = PVvalT::InitTriggerCb(reinterpret_cast<void*>(&nativeTrigger));
    setMethodTrigger(*box, GoMoveE, "TriggerPre", cb);
    setMethodTrigger(*box, GoMoveE, "TriggerPost", cb);
    gCalls = 0;
    gAnswer = 2;
    EXPECT_EQ(box->Move(PVpointT::Init(5, 5), nullptr), 0);
    EXPECT_EQ(Box(), PVrectT::Init(0, 10, 100, 30));
    EXPECT_EQ(gCalls, 1) << "the post trigger does not run";
    EXPECT_EQ(gSeen, box) << "the callback's handle reaches the object";
    gAnswer = 0;
    EXPECT_EQ(box->Move(PVpointT::Init(5, 5), nullptr), 1);
    EXPECT_EQ(gCalls, 3);
    EXPECT_EQ(Box(), PVrectT::Init(5, 15, 105, 35));

    setMethodTrigger(*box, GoSelectE, "TriggerPre", cb);
    gAnswer = 1;
    CallContextT* made = nullptr;
    EXPECT_EQ(box->Select(&made, 1), 1);
    EXPECT_EQ(made, nullptr);
    // Registering a row again replaces its entry.
    setMethodTrigger(*box, GoSelectE, "TriggerPre", cb);
    EXPECT_EQ(box->Triggers().Count(), 3u);
    IterIdC item;
    box->GetFirst("Method", item);
    PVvalT out;
    EXPECT_EQ(box->GetIter("Name", out, item, PVvalT::Null()), 1);
    EXPECT_EQ(out.AsString(), StringC("MOVE"));
    box->GetNext(item);
    EXPECT_EQ(box->GetIter("TriggerPost", out, item, PVvalT::Null()), 0) << "DRAW has no post trigger";
    // A copy keeps the ids but runs nothing: its list is empty.
    BoxC copy(*box);
    EXPECT_EQ(copy.Triggers().Count(), 0u);
    EXPECT_EQ(copy.MethodTriggers(GoMoveE).pre, box->MethodTriggers(GoMoveE).pre);
    // If the copy ran the trigger its id still names, this 2 would refuse the move and Move would
    // return 0.
    gAnswer = 2;
    EXPECT_EQ(copy.Move(PVpointT::Init(1, 0), nullptr), 1);
}

TEST_F(GraphObj, PropertyItemsReadAndWriteByRow) {
    IterIdC item;
    ASSERT_TRUE(box->GetFirst("GoProperty", item));
    ASSERT_TRUE(box->GetNext(item)); // LEFT
    PVvalT out;
    EXPECT_EQ(box->GetIter("Value", out, item, PVvalT::Null()), 1);
    EXPECT_TRUE(out.IsInt(10));
    EXPECT_EQ(box->SetIter("Value", PVvalT::InitInt(3), item, PVvalT::Null()), 1);
    EXPECT_EQ(Box().left, 3);
    const PVvalT cb = PVvalT::InitTriggerCb(reinterpret_cast<void*>(&nativeTrigger));
    box->SetIter("SetTriggerPre", cb, item, PVvalT::Null());
    gAnswer = 2;
    EXPECT_EQ(box->SetIter("Value", PVvalT::InitInt(9), item, PVvalT::Null()), 0);
    EXPECT_EQ(Box().left, 3);
}

TEST_F(GraphObj, HighliteEraseAndTheirMargins) {
    box->Set("LineWidth", PVvalT::InitInt(5));
    // Each logged rectangle is the box grown on all sides. With line width 5, Erase clears 2 more
    // (0 to -2, 30 to 32) and Highlite draws 6 more (0 to -6, 30 to 36).
    box->Erase(View(), ContextArg());
    box->Highlite(View(), ContextArg());
    // The fake layer caps this at 100. The highlight margin grows with the pixel size, here to 150
    // on each side: 0 becomes -150 and 100 becomes 250.
    view0.pixelSize = 250;
    box->Unhighlite(View(), ContextArg());
    EXPECT_EQ(drawLog(), (std::vector<std::string>{"erase b", "clear -2,8,102,32", "xor -6,4,106,36",
                                                   "xor -150,-140,250,180"}));
}

TEST_F(GraphObj, HitTestsInsideTestAndSelection) {
    struct Case {
        PVpointT p;
        int32_t hit;
    } points[] = {{{30, 50}, PVgocC::kHitInside}, {{31, 50}, 0}, {{10, 0}, PVgocC::kHitInside}, {{9, 0}, 0}};
    // The left and right edges count as inside: x 10 and 30 hit, 9 and 31 miss.
    for (const Case& c : points)
        EXPECT_EQ(box->HitTestPt(c.p, View(), 0), c.hit) << c.p.x << "," << c.p.y;
    // A rectangle hits when it holds the whole box. One equal to the box does; one that starts at
    // 11 leaves out the box's left edge and misses.
    EXPECT_EQ(box->HitTestRect(PVrectT::Init(0, 10, 100, 30), View(), 0), PVgocC::kHitInside);
    EXPECT_EQ(box->HitTestRect(PVrectT::Init(0, 11, 100, 30), View(), 0), 0);
    IterIdC found;
    EXPECT_TRUE(box->IsInside(PVpointT::Init(0, 50), found, 10));
    EXPECT_EQ(found.GetObject(), box);
    EXPECT_FALSE(box->IsInside(PVpointT::Init(-1, 50), found, 10));
    EXPECT_DOUBLE_EQ(box->GetHitArea(0), 2000.0);

    box->SetItemValue(3, PVvalT::InitInt(33));
    box->SetFlagBits(PVbaseC::FlagInvisibleE, true);
    CallContextT* made = nullptr;
    EXPECT_EQ(box->Select(&made, 7), 0) << "an invisible object hands out a record and answers false";
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->hitCode, 7);
    EXPECT_EQ(made->objectType, 2);
    ASSERT_NE(made->Value(5), nullptr) << "item value 3 goes to the fourth slot";
    EXPECT_TRUE(made->Value(5)->IsInt(33));
    // The caller owns the record that Select hands out, even when the answer was 0.
    delete made;
    EXPECT_EQ(box->HitTestPt(PVpointT::Init(20, 50), View(), 0), 0);
}

TEST_F(GraphObj, MoveCommandsAndDrag) {
    // The list must hold both distances. With none or one the command answers 0 and moves nothing,
    // so the first real move still starts from the original box.
    EXPECT_EQ(box->Set("MoveWholeObject", PVvalT::InitList({})), 0);
    PVvalT five = PVvalT::InitInt(5), six = PVvalT::InitInt(6);
    EXPECT_EQ(box->Set("MoveWholeObject", PVvalT::InitList({&five})), 0);
    EXPECT_EQ(box->Set("MoveWholeObject", PVvalT::InitList({&five, &six})), 1);
    EXPECT_EQ(Box(), PVrectT::Init(6, 15, 106, 35));
    // Points are x, y while rectangles start with the top: x 10 moves left from 15 to 25, y -5
    // moves top from 6 to 1.
    EXPECT_EQ(box->Set("MOVE", PVvalT::InitPoint(PVpointT::Init(10, -5))), 1);
    EXPECT_EQ(Box(), PVrectT::Init(1, 25, 101, 45));
    box->SetFlagBits(GraphObjC::kFlagNoSnapE, true);
    DragC drag;
    EXPECT_EQ(box->Set("DragImage", PVvalT::InitDrag(&drag), ContextArg()), 1);
    ASSERT_EQ(drag.Images().size(), 1u);
    const auto& image = dynamic_cast<const DragImage2ptC&>(*drag.Images()[0]);
    EXPECT_EQ(image.cur0, PVpointT::Init(25, 1));
    EXPECT_EQ(image.cur1, PVpointT::Init(45, 101));
    EXPECT_EQ(box->SnapOffset(), PVpointT());
}

TEST_F(GraphObj, DrawAndHighliteCommandsNeedAView) {
    EXPECT_EQ(box->Set("Draw", PVvalT::Null()), 0);
    EXPECT_EQ(box->Set("Highlite", PVvalT::Null()), 0);
    EXPECT_EQ(box->Set("Draw", PVvalT::Null(), ContextArg()), 1);
    page.DeleteKid(box);
    EXPECT_EQ(box->Set("Draw", PVvalT::Null(), ContextArg()), 0);
    // BoxC logs on entering Draw, so a single entry shows that the call without a view and the one
    // on the deleted box never got that far.
    EXPECT_EQ(drawLog(), (std::vector<std::string>{"draw b"}));
}
