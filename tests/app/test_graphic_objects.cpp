// Graphic objects as scripts reach them: property writes through kid handles, their script block, and
// ZSL trigger functions that refuse an operation or act on the object through the handle they receive.
#include "../model/ObjectWorld.h"

#include "model/GraphObjC.h"

namespace {

// The script variable b and the pointer box name the same object, so a test can write through one
// and check through the other. The page is made by script, the box in C++.
class GraphicScripts : public ObjectWorld {
protected:
    GraphObjC* box = nullptr;

    void SetUp() override {
        ObjectWorld::SetUp();
        Run("decl page, b; page = get_new(get_pvs(), \"Page\");");
        auto* page = dynamic_cast<PVgocC*>(ObjectOf("page"));
        ASSERT_NE(page, nullptr);
        box = new GraphObjC;
        box->SetGoTypeId(2);
        box->SetTypeName("Box");
        // The order is top, left, bottom, right: this box spans 10 to 30 across and 0 to 100 down.
        box->SetBbox(PVrectT::Init(0, 10, 100, 30));
        ASSERT_FALSE(page->AddKid(box).IsEmpty());
        Run("b = get_first(page, \"Kid\");");
    }
};

} // namespace

TEST_F(GraphicScripts, LeftKeepsTheBoxNormalisedAndTheBlockFollows) {
    Run("set(b, \"Left\", 50);");
    // Left 50 lies beyond the old right edge of 30, so the right edge is pulled along to 50 and
    // the box is left with no width.
    EXPECT_EQ(box->GetBbox(), PVrectT::Init(0, 50, 100, 50));
    Run("set(b, \"LineColor\", 4); set(b, \"Moveable\", 0);");
    // The third argument is the name the block uses for the object; restore below has a parameter
    // of that name, so the text can serve as its body.
    const std::string text = Eval("get(b, \"SelfSnapshot\", \"goId\")").AsString().str();
    const std::string block =
        "// Graphical Object:\n\tset(goId, \"Right\", 50);\n\tset(goId, \"Bottom\", 100);\n"
        "\tset(goId, \"Left\", 50);\n\tset(goId, \"Top\", 0);\n"
        "\tset(goId, \"Zrot\", 0.000000);\n\tset(goId, \"Yrot\", 0.000000);\n"
        "\tset(goId, \"Xrot\", 0.000000);\n\tset(goId, \"Status\", 0);\n"
        "\tset(goId, \"LineColor\", 4);\n\tset(goId, \"LineType\", 0);\n"
        "\tset(goId, \"LineWidth\", 0);\n\tset(goId, \"Moveable\", FALSE);\n"
        "\tset(goId, \"Selectable\", TRUE);\n\tset(goId, \"Invisible\", FALSE);\n";
    // The sizes are unsigned, so without this check the subtraction below could wrap. Only the end
    // of the text is compared.
    ASSERT_GE(text.size(), block.size());
    EXPECT_EQ(text.substr(text.size() - block.size()), block);
    // The block rebuilds the same box on another object.
    Run("decl c; c = get_new(page, \"Box\");");
    Run("defun restore(goId) {\n" + text + "}");
    auto* other = new GraphObjC;
    other->SetGoTypeId(2);
    auto* page = dynamic_cast<PVgocC*>(ObjectOf("page"));
    page->AddKid(other);
    // The page's kids are now b, c and the new box, hence two steps from the first.
    Run("decl o; o = get_next(get_next(get_first(page, \"Kid\"))); restore(o);");
    EXPECT_EQ(other->GetBbox(), box->GetBbox());
    EXPECT_TRUE(other->HasFlag(PVbaseC::FlagNotMovableE));
}

// The pre-trigger's return value decides: 2 leaves the rectangle as it was, 0 lets the move go on.
TEST_F(GraphicScripts, AMoveTriggerAnswering2BlocksTheMove) {
    Run("defun refuse(h) { return 2; }"
        "defun rename(h) { set(h, \"Name\", \"moved\"); return 0; }");
    Run("set(get_first(b, \"Method\"), \"TriggerPre\", \"~refuse\");");
    Run("set(b, \"MoveWholeObject\", list(5, 6));");
    EXPECT_EQ(box->GetBbox(), PVrectT::Init(0, 10, 100, 30));
    EXPECT_EQ(Eval("get(get_first(b, \"Method\"), \"Name\")").AsString(), StringC("MOVE"));
    EXPECT_EQ(Eval("get(get_first(b, \"Method\"), \"TriggerPre\")").AsString(), StringC("~refuse"));
    // The callback's handle reaches the object itself.
    Run("set(get_first(b, \"Method\"), \"TriggerPre\", \"~rename\");");
    Run("set(b, \"MoveWholeObject\", list(5, 6));");
    // The list holds the horizontal step first: 5 is added to left and right, 6 to top and bottom.
    EXPECT_EQ(box->GetBbox(), PVrectT::Init(6, 15, 106, 35));
    EXPECT_EQ(box->Name(), StringC("moved"));
    EXPECT_EQ(box->Triggers().Count(), 1u) << "registering again replaced the first callback";
}
