// New windows and the three closes: the save question, what each answer does to the document, its
// windows and its file, and the closes of a document shown in two windows.
#include "FileOpsTest.h"

#include "command/OpDefTable.h"
#include "command/opdefs_file_support.h"
#include "view/PVobjC.h"

#include <memory>

#include <gtest/gtest.h>

namespace {

struct CloseOpT {
    const char* operation;
    int32_t code;
    // A refused destruction tells the framework to keep the window.
    bool tellsFramework;
};

const CloseOpT kCloseOps[] = {
    {"FILECLOSE", 210, false},
    {"WINDOWCLOSE", 7, false},
    {"WINDOWDESTROY", 21, true},
};

struct CloseCase {
    const char* what;
    bool modified;
    bool named;
    int answer;            // to the save question
    const char* directory; // where a named document lives; "{s}" the scratch folder
    int result;
    bool closed;
    const char* file;                // doc.pvs afterwards; "{saved}" a written document
    std::vector<std::string> titles; // of the messages, in order
};

std::string textOf(PVobjC* document) {
    return opdefs_text_property(document, "Name").str();
}

class CloseOps : public FileOpsTest, public testing::WithParamInterface<std::tuple<CloseOpT, CloseCase>> {};

TEST_P(CloseOps, AModifiedDocumentIsClosedOnlyAsTheUserAnswers) {
    const auto& [op, c] = GetParam();
    WriteFile("doc.pvs", "n");
    PVobjC* document = Document();
    if (c.named) {
        std::string directory = c.directory;
        if (directory == "{s}") directory = scratch.path().toStdString() + "/";
        document->Set("Path", PVvalT::InitString(StringC(directory)));
        document->Set("Name", PVvalT::InitString(StringC("doc")));
    }
    if (c.modified) document->Set("PVOstateSet", PVvalT::InitInt(PVobjC::ModifiedE));
    answers = {c.answer};
    EXPECT_EQ(RunOp(op.operation, document, op.code, ""), c.result);
    EXPECT_EQ(sys->Documents().empty(), c.closed);
    EXPECT_EQ(sys->Windows().empty(), c.closed);
    const std::string file = ReadFile("doc.pvs");
    if (std::string(c.file) == "{saved}")
        EXPECT_EQ(file.rfind("defun pvs_load_document()", 0), 0u) << file;
    else
        EXPECT_EQ(file, c.file);
    std::vector<std::string> titles;
    for (const MessageT& m : messages)
        titles.push_back(m.title);
    EXPECT_EQ(titles, c.titles);
    if (c.modified) {
        ASSERT_FALSE(messages.empty());
        EXPECT_EQ(messages[0].text,
                  "Save changes to \"" + (c.named ? std::string("doc") : textOf(document)) + "\"?");
    }
    const bool refused = !c.closed && c.result == PVopCancelE;
    EXPECT_EQ(Eval("destroyRefused"), refused && op.tellsFramework ? "1" : "0");
}

const std::vector<std::string> kAsked = {"Save changes"};
const std::vector<std::string> kSaveFailed = {"Save changes", "File Save Error"};

INSTANTIATE_TEST_SUITE_P(
    Closes, CloseOps,
    testing::Combine(
        testing::ValuesIn(kCloseOps),
        testing::Values(CloseCase{"unmodified", false, true, 1, "{s}", PVopNullE, true, "n", {}},
                        CloseCase{"no", true, true, 0, "{s}", PVopNullE, true, "n", kAsked},
                        CloseCase{"cancel", true, true, -1, "{s}", PVopCancelE, false, "n", kAsked},
                        CloseCase{"yes", true, true, 1, "{s}", PVopNullE, true, "{saved}", kAsked},
                        // No name yet: the save dialog is cancelled, which shows nothing more.
                        CloseCase{"yes, dialog cancelled", true, false, 1, "", PVopCancelE, false, "n",
                                  kAsked},
                        CloseCase{"yes, folder gone", true, true, 1, "/no/such/folder/", PVopCancelE, false,
                                  "n", kSaveFailed})),
    [](const testing::TestParamInfo<std::tuple<CloseOpT, CloseCase>>& info) {
        std::string name =
            std::string(std::get<0>(info.param).operation) + "_" + std::get<1>(info.param).what;
        for (char& ch : name)
            if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

// A window whose framework reports its destruction back, as the close box's callback does.
class ReportingWinC : public PVwinBaseC {
public:
    ReportingWinC() : inst_(aval_copy_string("win")) {}
    ~ReportingWinC() override { aval_free_value(inst_); }
    const void* WinInst() const override { return inst_; }
    void DestroyUiWindow() override {
        ActionInC action(21, pvs_win_inst(inst_), ZslWinInstC());
        action.owner = this;
        OpContextT context;
        OpContextT* slot = &context;
        *reported = LookupOp("WINDOWDESTROY", nullptr)(Document(), nullptr, &action, nullptr, &slot);
    }
    std::shared_ptr<int> reported = std::make_shared<int>(-100);

private:
    AvalT* inst_;
};

using TwoWindows = FileOpsTest;

TEST_F(TwoWindows, TheFrameworksReportOfAClosingWindowIsNotAskedAgain) {
    auto reported = std::make_shared<int>(-100);
    PVsysC::SetWindowFactory([reported](int32_t, int32_t, int32_t, int32_t) {
        auto window = std::make_unique<ReportingWinC>();
        window->reported = reported;
        return window;
    });
    ASSERT_TRUE(sys->NewWindow(100, 100, 0, 0));
    PVwinBaseC* window = sys->CurrentWindow();
    Document()->Set("PVOstateSet", PVvalT::InitInt(PVobjC::ModifiedE));
    answers = {0};
    EXPECT_EQ(RunOp("WINDOWCLOSE", Document(), 7, "", nullptr, window), PVopNullE);
    EXPECT_EQ(*reported, PVopCancelE);
    EXPECT_EQ(messages.size(), 1u);
    EXPECT_EQ(Eval("destroyRefused"), "0");
    EXPECT_EQ(sys->Windows().size(), 1u);
}

TEST_F(TwoWindows, OnlyTheLastWindowOfADocumentAsks) {
    PVobjC* document = Document();
    PVwinBaseC* first = sys->CurrentWindow();
    IterIdC it;
    ASSERT_TRUE(sys->GetNew("Window", it, PVvalT(), PVvalT()));
    PVwinBaseC* second = sys->Windows().back().get();
    second->SetDocument(document);
    document->Set("PVOstateSet", PVvalT::InitInt(PVobjC::ModifiedE));
    answers = {0};
    EXPECT_EQ(RunOp("WINDOWCLOSE", document, 7, "", nullptr, first), PVopNullE);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(sys->Documents().size(), 1u);
    EXPECT_EQ(RunOp("WINDOWCLOSE", document, 7, "", nullptr, second), PVopNullE);
    EXPECT_EQ(messages.size(), 1u);
    EXPECT_TRUE(sys->Documents().empty());
}

TEST_F(TwoWindows, FileCloseAsksOnceAndClosesBoth) {
    PVobjC* document = Document();
    IterIdC it;
    ASSERT_TRUE(sys->GetNew("Window", it, PVvalT(), PVvalT()));
    sys->Windows().back()->SetDocument(document);
    document->Set("PVOstateSet", PVvalT::InitInt(PVobjC::ModifiedE));
    answers = {0};
    EXPECT_EQ(RunOp("FILECLOSE", document, 210, ""), PVopNullE);
    EXPECT_EQ(messages.size(), 1u);
    EXPECT_TRUE(sys->Windows().empty());
    EXPECT_TRUE(sys->Documents().empty());
}

// The parent ends the program without asking anything, so File > Exit asks first about every modified
// document, exactly as the close of its last window does, and a cancel keeps the program running.
TEST_F(TwoWindows, ExitAsksAboutEveryModifiedDocumentFirst) {
    ASSERT_TRUE(SysTest::Run("exits = 0; defun api_application_exit() { exits = exits + 1; }"));
    PVobjC* first = Document();
    NameDocument(first, "doc");
    ASSERT_TRUE(sys->NewWindow(100, 100, 0, 0));
    PVobjC* untouched = Document();
    ASSERT_NE(untouched, first);
    first->Set("PVOstateSet", PVvalT::InitInt(PVobjC::ModifiedE));
    PVvalT state;
    first->Get("PVOstate", state);
    ASSERT_TRUE(state.AsInt() & PVobjC::ModifiedE) << state.AsInt();
    ASSERT_EQ(sys->Documents().size(), 2u);

    struct Case {
        int answer;
        const char* exits;
        const char* file;
    } const cases[] = {{-1, "0", "<none>"}, {0, "1", "<none>"}, {1, "2", "{saved}"}};
    for (const Case& c : cases) {
        messages.clear();
        answers = {c.answer};
        EXPECT_EQ(RunOp("EXITAPP", untouched, 20, ""), PVopCancelE);
        ASSERT_EQ(messages.size(), 1u) << c.answer;
        EXPECT_EQ(messages[0].text, "Save changes to \"doc\"?");
        EXPECT_EQ(Eval("exits"), c.exits) << c.answer;
        const std::string file = ReadFile("doc.pvs");
        if (std::string(c.file) == "{saved}")
            EXPECT_EQ(file.rfind("defun pvs_load_document()", 0), 0u) << file;
        else
            EXPECT_EQ(file, c.file);
    }
    // Saved: nothing is left to ask about.
    messages.clear();
    EXPECT_EQ(RunOp("EXITAPP", untouched, 20, ""), PVopCancelE);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(Eval("exits"), "3");
    EXPECT_EQ(sys->Documents().size(), 2u) << "the parent closes the documents when it ends the program";
}

TEST_F(TwoWindows, ClosesWithoutAWindowDoNothing) {
    for (const CloseOpT& op : kCloseOps)
        EXPECT_EQ(RunOp(op.operation, Document(), 0, ""), PVopNullE) << op.operation;
    EXPECT_EQ(sys->Windows().size(), 1u);
}

TEST_F(TwoWindows, NewWindowStartsInTheCurrentDocumentsFolder) {
    const std::string folder = scratch.path().toStdString() + "/";
    Document()->Set("Path", PVvalT::InitString(StringC(folder)));
    const StringC kept = sys->NewObjPath();
    EXPECT_EQ(RunOp("NEWWINDOWNEWOBJECT", Document(), 5, ""), PVopNullE);
    EXPECT_EQ(sys->Windows().size(), 2u);
    EXPECT_EQ(opdefs_text_property(Document(), "Path").str(), folder);
    EXPECT_EQ(sys->NewObjPath(), kept);
}

} // namespace

namespace {

// A design session's window holding plots is the only copy of what the parent plotted: closing it asks
// as for unsaved changes, and "Yes" asks where to save (the session's title is no file the user chose).
// An empty session window closes without a word.
TEST_F(FileOpsTest, SessionWindowsHoldingPlotsAskBeforeClosing) {
    const struct {
        bool holdsPlots;
        int answer;
        bool asked, closed;
    } cases[] = {{false, 1, false, true}, {true, 1, true, false}, {true, 0, true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.holdsPlots ? "holding plots" : "empty") + ", answer " + std::to_string(c.answer));
        TearDown();
        SetUp();
        PVobjC* document = Document();
        document->Set("NOLTSessionId", PVvalT::InitString(StringC("s1")));
        document->Set("Path", PVvalT::InitString(StringC(scratch.path().toStdString())));
        document->Set("Name", PVvalT::InitString(StringC("Gain")));
        if (c.holdsPlots) AddBox();
        // The user cancels the save dialog that "Yes" opens: the window stays and nothing is written.
        chosenFile.clear();
        answers = {c.answer};
        RunOp("WINDOWCLOSE", document, 7, "");
        EXPECT_EQ(!messages.empty() && messages[0].title == "Save changes", c.asked);
        EXPECT_EQ(sys->Documents().empty(), c.closed);
        EXPECT_EQ(ReadFile("Gain.pvs"), "<none>") << "nothing is saved without the user naming the file";
    }
}

} // namespace
