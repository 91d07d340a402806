// Texts as scripts make and save them: a text written as its script block and read back into a new text
// keeps its angle, string, font size, outline and box.
#include "../model/ObjectWorld.h"

#include "view/PVshapeKinds.h"
#include "view/TextC.h"

#include <cmath>
#include <numbers>

namespace {

class TextScripts : public ObjectWorld {
protected:
    void SetUp() override {
        ObjectWorld::SetUp();
        pvs_register_shape_kinds();
        Run("decl page, t, u; page = get_new(get_pvs(), \"Page\");");
    }
};

} // namespace

TEST_F(TextScripts, AngleAndAttributesSurviveSaveAndReopen) {
    for (double angle : {std::numbers::pi / 2, -std::numbers::pi / 2, 0.3}) {
        Run("t = get_new(page, \"Text\");");
        auto* t = dynamic_cast<TextC*>(ObjectOf("t"));
        ASSERT_NE(t, nullptr);
        Run("set(t, \"String\", \"Gain \\\"in\\\" dB\"); set(t, \"Xrot\", " + std::to_string(angle) +
            "); set(t, \"FontSize\", 33); set(t, \"LineThick\", 2); set(t, \"OutlineOnOff\", 1);");
        t->SetBbox(PVrectT::Init(10, 20, 50, 220));
        const std::string text = Eval("get(t, \"SelfSnapshot\", \"goId\")").AsString().str();
        Run("defun restore(goId) {\n" + text + "}");
        Run("u = get_new(page, \"Text\"); restore(u);");
        auto* u = dynamic_cast<TextC*>(ObjectOf("u"));
        ASSERT_NE(u, nullptr);
        EXPECT_NEAR(u->Angle(), angle, 1e-5) << text;
        EXPECT_EQ(u->GetString().str(), "Gain \"in\" dB");
        EXPECT_EQ(u->GetFontSize(), 33);
        EXPECT_EQ(u->GetOutlineOnOff(), 1);
        EXPECT_EQ(u->LineWidth(), 2);
        EXPECT_EQ(u->GetTextBox(), t->GetTextBox());
        EXPECT_EQ(u->GetBbox(), t->GetBbox());
    }
}
