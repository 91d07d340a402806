// The Text menu's font and size commands through the real controller: every selected text in one undo
// step, or the default of new texts when nothing is selected.
#include "TextEntryTest.h"

#include "CommandTestSupport.h"
#include "command/opdefs_text_font_ops.h"
#include "model/PVdefaultsI.h"
#include "model/TransactionC.h"
#include "system/ActionInC.h"
#include "system/PVdefaultsC.h"
#include "view/TextC.h"

namespace {

constexpr int32_t kMenuTextFont = 95, kMenuTextLarger = 96, kMenuTextSmaller = 97, kMenuText14 = 102,
                  kMenuTextSize = 106, kMenuSelectAll = 31;

class TextFonts : public TextEntryTest {
protected:
    void TearDown() override {
        for (const auto& [name, value] : saved) {
            pvs_defaults()->SetGlobalDefault(name.c_str(), value);
            pvsDefaultsRegistry->Record(TextC::kGoType)->Set(name.c_str(), value);
        }
        TextEntryTest::TearDown();
    }
    // Keeps the global default to put it back after the test.
    void Keep(const char* name) { saved.emplace_back(name, pvs_get_default(TextC::kGoType, name)); }
    void FontAction(const char* font) {
        ActionInC action(kMenuTextFont, pvs_win_inst(win->WinInst()), ZslWinInstC(), StringC(font));
        sys->DispatchActionEvent(action);
    }
    std::vector<std::pair<std::string, PVvalT>> saved;
};

TEST_F(TextFonts, PointsArePageUnitsRoundedFromTheDrawingResolution) {
    const struct {
        double points;
        int32_t units;
    } cases[] = {{1, 14}, {12, 167}, {14, 194}, {24, 333}};
    for (const auto& c : cases)
        EXPECT_EQ(opdefs_points_to_units(c.points), c.units) << c.points;
}

TEST_F(TextFonts, ASizeCommandChangesEverySelectedTextAsOneStep) {
    for (int i = 0; i < 3; ++i)
        EnterText({1000, 1000 + 1000 * i}, QString("Label %1").arg(i));
    ASSERT_EQ(Texts().size(), 3u);
    const int32_t before = Texts().front()->GetFontSize();
    Action(kMenuSelectAll);
    const size_t undo = UndoNames().size();
    Action(kMenuText14);
    for (TextC* text : Texts())
        EXPECT_EQ(text->GetFontSize(), 194);
    ASSERT_EQ(UndoNames().size(), undo + 1);
    EXPECT_EQ(UndoNames().front(), "Change Font Size");
    EXPECT_EQ(Entry().undoStack->UndoHistory().front().Records().size(), 3u);
    Entry().undoStack->Undo();
    for (TextC* text : Texts())
        EXPECT_EQ(text->GetFontSize(), before);
}

TEST_F(TextFonts, LargerSmallerAndFontChangeTheSelectedTexts) {
    EnterText({1000, 1000}, "Gain");
    Action(kMenuSelectAll);
    TextC* text = Texts().front();
    const int32_t size = text->GetFontSize();
    Action(kMenuTextLarger);
    EXPECT_EQ(text->GetFontSize(), size + 14);
    Action(kMenuTextSmaller);
    Action(kMenuTextSmaller);
    EXPECT_EQ(text->GetFontSize(), size - 14);
    // The size dialog belongs to the script side: the command itself changes nothing.
    Action(kMenuTextSize);
    EXPECT_EQ(text->GetFontSize(), size - 14);
    FontAction("Times");
    EXPECT_EQ(text->FontName().str(), "Times");
    EXPECT_EQ(UndoNames().front(), "Change Font");
    Entry().undoStack->Undo();
    EXPECT_NE(text->FontName().str(), "Times");
}

// With nothing selected the defaults change, and the next new text takes them.
TEST_F(TextFonts, WithNothingSelectedTheDefaultsOfNewTextsChange) {
    Keep("FontSize");
    Keep("Font");
    const int32_t size = pvs_get_default(-1, "FontSize").AsInt();
    Action(kMenuTextLarger);
    EXPECT_EQ(pvs_get_default(-1, "FontSize").AsInt(), size + 14);
    FontAction("Times");
    // The font's name, not the number 0, which names no font.
    EXPECT_EQ(pvs_get_default(TextC::kGoType, "Font").AsString().str(), "Times");
    EXPECT_TRUE(UndoNames().empty());
    EnterText({1000, 1000}, "Next");
    ASSERT_EQ(Texts().size(), 1u);
    EXPECT_EQ(Texts().front()->GetFontSize(), size + 14);
}

} // namespace
