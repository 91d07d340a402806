// Short questions for scripts: what the words hand to an answerer and what they answer for each reply,
// and that without a screen and without an answerer no dialog opens and the answer is Cancel or No.
#include "UiTestSupport.h"

#include "ui/InputWords.h"
#include "ui/TextChoiceDialogC.h"

#include <QButtonGroup>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

#include <optional>
#include <vector>

using uitest::Value;

namespace {

class InputWordsTest : public ::testing::Test {
protected:
    void SetUp() override {
        uitest::SetUp();
        ui::SetInputAnswerer([this](const ui::InputQuestionT& q) {
            asked.push_back(q);
            return reply;
        });
    }
    void TearDown() override { ui::SetInputAnswerer(nullptr); }

    std::vector<ui::InputQuestionT> asked;
    std::optional<QString> reply;
};

TEST_F(InputWordsTest, TextQuestionAnswersTheTextOrNullOnCancel) {
    struct Case {
        std::optional<QString> reply;
        const char* answer;
    };
    const Case cases[] = {{QString("page 2"), "\"page 2\""}, {QString(""), "\"\""}, {std::nullopt, "NULL"}};
    for (const Case& c : cases) {
        reply = c.reply;
        EXPECT_EQ(Value("api_input_text(\"Rename Page\", \"Page name:\", \"page 1\")"), c.answer);
    }
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_TRUE(asked[0].isText);
    EXPECT_EQ(asked[0].title, "Rename Page");
    EXPECT_EQ(asked[0].prompt, "Page name:");
    EXPECT_EQ(asked[0].proposed, "page 1");
}

TEST_F(InputWordsTest, ChoiceQuestionHandsOverItsChoicesAndAnswersTheText) {
    reply = QString("dB(v(out))");
    EXPECT_EQ(Value("api_input_choice(\"Trace Options\", \"Plot v(out) as:\", list(\"As it is\", \"dB\"),"
                    " list(\"v(out)\", \"dB(v(out))\"), \"v(out)\")"),
              "\"dB(v(out))\"");
    reply = std::nullopt;
    EXPECT_EQ(Value("api_input_choice(\"T\", \"P\", list(\"a\"), list(\"x\"))"), "NULL");
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_TRUE(asked[0].isText);
    EXPECT_EQ(asked[0].choiceLabels, (QStringList{"As it is", "dB"}));
    EXPECT_EQ(asked[0].choiceTexts, (QStringList{"v(out)", "dB(v(out))"}));
    EXPECT_EQ(asked[0].proposed, "v(out)");
    EXPECT_EQ(asked[1].proposed, "");
    // Labels without a text each, or texts that are no strings, ask nothing.
    EXPECT_EQ(Value("api_input_choice(\"T\", \"P\", list(\"a\", \"b\"), list(\"x\"), \"\")"), "NULL");
    EXPECT_EQ(Value("api_input_choice(\"T\", \"P\", list(\"a\"), list(1), \"\")"), "NULL");
    EXPECT_EQ(asked.size(), 2u);
}

// The dialog itself: a choice writes its text into the line, the line stays editable, and a text typed
// that equals a choice's checks that choice (any other text checks none).
TEST(TextChoiceDialog, ChoicesAndTheLineFollowEachOther) {
    uitest::SetUp();
    ui::InputQuestionT q{true, "Trace Options", "Plot v(out) as:", "v(out)"};
    q.choiceLabels = QStringList{"As it is", "dB", "Phase"};
    q.choiceTexts = QStringList{"v(out)", "dB(v(out))", "phase(v(out))"};
    ui::TextChoiceDialogC d(nullptr, q);
    QButtonGroup* g = d.Choices();
    EXPECT_EQ(g->checkedId(), 0);
    g->button(1)->click();
    EXPECT_EQ(d.Line()->text(), "dB(v(out))");
    d.Line()->clear();
    QTest::keyClicks(d.Line(), "phase(v(out))");
    EXPECT_EQ(g->checkedId(), 2);
    QTest::keyClicks(d.Line(), "*2");
    EXPECT_EQ(g->checkedId(), -1);
    EXPECT_EQ(d.Line()->text(), "phase(v(out))*2");
}

TEST_F(InputWordsTest, YesNoQuestionAnswersTruth) {
    reply = QString();
    EXPECT_EQ(Value("api_ask_yes_no(\"Delete Page\", \"Delete?\")"), "TRUE");
    reply = std::nullopt;
    EXPECT_EQ(Value("api_ask_yes_no(\"Delete Page\", \"Delete?\")"), "FALSE");
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_FALSE(asked[0].isText);
    EXPECT_EQ(asked[0].prompt, "Delete?");
}

// A message for the user is shown (here: handed to the answerer), not only printed.
TEST_F(InputWordsTest, MessageIsShownToTheUser) {
    EXPECT_EQ(Value("api_show_message(\"Recent Files\", \"The file is gone.\")"), "TRUE");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_TRUE(asked[0].isMessage);
    EXPECT_EQ(asked[0].title, "Recent Files");
    EXPECT_EQ(asked[0].prompt, "The file is gone.");
    EXPECT_EQ(Value("api_show_message(\"only a title\")"), "NULL");
    EXPECT_EQ(asked.size(), 1u);
}

TEST_F(InputWordsTest, WrongArgumentsAskNothing) {
    EXPECT_EQ(Value("api_input_text(1, \"x\")"), "NULL");
    EXPECT_EQ(Value("api_ask_yes_no(\"t\")"), "NULL");
    EXPECT_TRUE(asked.empty());
}

TEST_F(InputWordsTest, WithoutScreenNoDialogOpens) {
    ui::SetInputAnswerer(nullptr);
    EXPECT_EQ(Value("api_input_text(\"New Page\", \"Page name:\")"), "NULL");
    EXPECT_EQ(Value("api_ask_yes_no(\"Delete Page\", \"Delete?\")"), "FALSE");
}

} // namespace
