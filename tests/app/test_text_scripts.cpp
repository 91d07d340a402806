// Texts as scripts make and save them: a text written as its script block and read back into a new text
// keeps its angle, string, font size, outline, box and the number format of its references.
#include "../model/ObjectWorld.h"

#include "app/pvs_vocabulary.h"

#include "plotdev/GPlot.h"
#include "view/PVdeviceRefT.h"
#include "view/PVshapeKinds.h"
#include "view/PVviewC.h"
#include "view/TextC.h"

#include <cmath>
#include <memory>
#include <numbers>
#include <sstream>
#include <string>

namespace {

class TextScripts : public ObjectWorld {
protected:
    void SetUp() override {
        ObjectWorld::SetUp();
        pvs_register_shape_kinds();
        Run("decl page, t, u; page = get_new(get_pvs(), \"Page\");");
    }
    // Draws the text in a window of 400 by 300 pixels at `zoom` pixels to the page unit.
    static void DrawAt(TextC* text, double zoom) {
        std::unique_ptr<GPlot, int (*)(GPlot*)> dev(gplot_open(GPLOT_RECORD, nullptr, 0, 0, nullptr, 400, 300),
                                                     gplot_close);
        ASSERT_TRUE(dev);
        gplot_set_world(dev.get(), 0, int(300 / zoom), int(400 / zoom), 0);
        auto holder = std::make_shared<PVdeviceRefT>();
        holder->device = dev.get();
        PVviewC view(PVrectT::Init(0, 0, 300, 400), PVrectT::Init(0, 0, 300, 400), zoom, 1);
        view.SetDevice(holder);
        text->Draw(&view, nullptr);
    }
    // The box lines of the text's script block.
    std::string SavedBox(const char* variable) {
        std::istringstream in(Eval(std::string("get(") + variable + ", \"SelfSnapshot\", \"goId\")").AsString().str());
        std::string line, box;
        while (std::getline(in, line))
            for (const char* side : {"\"Left\"", "\"Right\"", "\"Top\"", "\"Bottom\""})
                if (line.find(side) != std::string::npos) box += line + "\n";
        return box;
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

// What a document keeps of a text does not depend on the view the text was last drawn in: drawn at two
// zooms, or read back and not drawn at all, it saves the same box.
TEST_F(TextScripts, TheSavedBoxDoesNotDependOnTheZoomOfTheLastDraw) {
    Run("t = get_new(page, \"Text\"); set(t, \"String\", \"Bandwidth 12.5 MHz\"); set(t, \"FontSize\", 140);");
    auto* t = dynamic_cast<TextC*>(ObjectOf("t"));
    ASSERT_NE(t, nullptr);
    t->SetBbox(PVrectT::Init(1000, 1000, 1100, 1100));
    DrawAt(t, 0.096);
    const PVrectT onScreen = t->GetTextBox();
    EXPECT_GT(onScreen.right - onScreen.left, 100) << "the draw fits the box to the text";
    const std::string screen = SavedBox("t");
    DrawAt(t, 0.37);
    EXPECT_EQ(SavedBox("t"), screen);
    // The drawing's own box stays as the view fitted it.
    DrawAt(t, 0.096);
    EXPECT_EQ(t->GetTextBox(), onScreen);

    const std::string text = Eval("get(t, \"SelfSnapshot\", \"goId\")").AsString().str();
    Run("defun restore(goId) {\n" + text + "}");
    Run("u = get_new(page, \"Text\"); restore(u);");
    EXPECT_EQ(SavedBox("u"), screen);
    // Moved, it saves the moved box of the same size.
    t->Move(PVpointT::Init(10, 20), nullptr);
    std::string moved = SavedBox("t");
    EXPECT_NE(moved, screen);
    DrawAt(t, 0.37);
    EXPECT_EQ(SavedBox("t"), moved);
}

// A text a script makes and saves before anything drew it keeps the number format its references are shown
// in: the saved block carries it, and the text read back from the block has it.
TEST_F(TextScripts, TheNumberFormatIsSavedBeforeTheFirstDraw) {
    ASSERT_NE(pvs_register_vocabulary(), 0);
    Run("t = get_new(page, \"Text\"); set(t, \"Format\", pvsFormatScientific); set(t, \"NumDigits\", 5);"
        " set(t, \"ComplexNumberFormat\", pvsComplexFormatdBPhase); set(t, \"String\", \"peak @peak dB\");");
    const std::string text = Eval("get(t, \"SelfSnapshot\", \"goId\")").AsString().str();
    EXPECT_NE(text.find("// Embedded Expressions:\n\tset(goId, \"ComplexNumberFormat\", pvsComplexFormatdBPhase);\n"
                        "\tset(goId, \"Format\", pvsFormatScientific);\n\tset(goId, \"NumDigits\", 5);\n"),
              std::string::npos)
        << text;
    Run("defun restore(goId) {\n" + text + "}");
    Run("u = get_new(page, \"Text\"); restore(u);");
    EXPECT_EQ(Eval("get(u, \"Format\")").AsInt(), 2);
    EXPECT_EQ(Eval("get(u, \"NumDigits\")").AsInt(), 5);
    EXPECT_EQ(Eval("get(u, \"ComplexNumberFormat\")").AsInt(), 2);
}
