// Short questions for scripts: what the words hand to an answerer and what they answer for each reply,
// and that without a screen and without an answerer no dialog opens and the answer is Cancel or No.
#include "UiTestSupport.h"

#include "ui/InputWords.h"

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
