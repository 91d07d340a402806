// Parent commands run in-process on a root: document lists, page and named-view queries, the open-dialog
// guard, and the ways argument texts are cut.
#include "app/pvs_gemx_commands.h"
#include "app/pvs_gemx_words.h"
#include "app/pvs_modal_dialogs.h"
#include "app/pvs_startup.h"
#include "command/CmdVenturiC.h"
#include "data/PVdssObjC.h"
#include "model/GraphObjC.h"
#include "model/IterIdC.h"
#include "system/PVdefaultsC.h"
#include "system/PVmemoryTraceI.h"
#include "system/PVsysC.h"
#include "view/PVobjC.h"
#include "view/PVpageC.h"
#include "view/PVpageOwnerC.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// Reads a missing text as empty, so replies compare as strings. A test that must tell the two
// apart has to ask Text() itself.
std::string queryReplyText(const GemxReplyT& reply) {
    return reply.Text() ? reply.Text() : "";
}

// Runs commands in this process against a fresh root and a fresh defaults registry. Both are
// reached through process-wide pointers, so SetUp keeps the old ones and TearDown puts them back;
// otherwise documents and defaults would leak into other tests.
class ParentQueries : public testing::Test {
protected:
    void SetUp() override {
        // The accessor returns a reference to the registry pointer, so the exchange swaps the
        // registry itself and hands back the old one for TearDown.
        savedDefaults_ = std::exchange(pvs_defaults_registry(), new PVdefaultsC());
        savedRoot_ = PVsysC::Root();
        root_ = std::make_unique<PVsysC>();
        root_->SetCmdVenturi(std::make_unique<CmdVenturiC>());
        PVsysC::InstallRoot(root_.get());
        // Comes last on purpose: TearDown runs even when this fails, and by now both saved
        // pointers are set.
        ASSERT_TRUE(dir_.isValid());
    }
    void TearDown() override {
        // The old root is installed before this one is destroyed, so the installed pointer never
        // dangles. The test's registry goes last and is still in place while the root is torn
        // down.
        PVsysC::InstallRoot(savedRoot_);
        root_.reset();
        delete std::exchange(pvs_defaults_registry(), savedDefaults_);
    }

    // A document without window; named ones get a folder (and so a file name of their own).
    PVobjC* AddDocument(const char* name, bool named, bool modified) {
        IterIdC it;
        EXPECT_TRUE(root_->GetNew("Object", it, PVvalT::Null()));
        // A new document becomes the current one, which is how it is found here. Tests that need a
        // particular current document add it last.
        PVobjC* document = root_->CurrentDocument();
        if (named) {
            document->Set("Path", PVvalT::InitString(dir_.path().toStdString()));
            document->Set("Name", PVvalT::InitString(name));
        }
        // PVOstateSet turns on the given bit; its counterpart PVOstateClear is used further down
        // to turn it off.
        if (modified) document->Set("PVOstateSet", PVvalT::InitInt(PVobjC::ModifiedE));
        return document;
    }
    // Also serves for documents the test gave no name, where the program's own choice is the
    // expected text.
    std::string Name(PVobjC* document) {
        PVvalT v;
        document->Get("Name", v);
        return v.AsString().str();
    }
    std::unique_ptr<GemxReplyT> Run(const std::string& command) {
        return pvs_parse_gemx_command(command.c_str(), 3);
    }
    // The file lists answer with resolved paths, so the scratch folder is resolved too, in case
    // the temporary directory is reached through a symbolic link. The slash lets file names be
    // appended directly.
    std::string Folder() const { return QDir(dir_.path()).canonicalPath().toStdString() + "/"; }
    // WriteOnly empties an existing file, so one name can be reused from case to case. The file
    // closes when the helper returns, so the text is on disk before a command reads it.
    void WriteFile(const char* name, const std::string& text) {
        QFile file(dir_.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.c_str(), qint64(text.size()));
    }

    std::unique_ptr<PVsysC> root_;
    QTemporaryDir dir_;

private:
    PVdefaultsC* savedDefaults_ = nullptr;
    PVsysC* savedRoot_ = nullptr;
};

// An empty list still has its count and separator: a semicolon for files and objects, a comma for
// windows. The dialog count is a bare number.
TEST_F(ParentQueries, ListsWithoutDocuments) {
    const std::pair<const char*, const char*> cases[] = {
        {"OPEN_FILE_LIST", "0;"},       {"MODIFIED_FILE_LIST", "0;"}, {"MODIFIED_NEW_OBJECT_LIST", "0;"},
        {"MODIFIED_OBJECT_LIST", "0;"}, {"OPEN_WINDOW_LIST", "0,"},   {"GET_OPEN_MODAL_DIALOG_COUNT", "0"},
    };
    for (const auto& [command, expected] : cases) {
        const auto reply = Run(command);
        EXPECT_EQ(reply->category, GemxReplyT::kDone) << command;
        EXPECT_EQ(queryReplyText(*reply), expected) << command;
    }
}

// The four documents cover each pairing of named or not with modified or not. The file lists take
// only named ones and answer with paths; the object lists answer with names. No document has a
// window, so the window list stays empty.
TEST_F(ParentQueries, ListsPickDocumentsByNameAndModifiedBit) {
    AddDocument("saved", true, false);
    AddDocument("edited", true, true);
    PVobjC* fresh = AddDocument("", false, true);
    AddDocument("", false, false);
    const std::string path = Folder();
    const std::pair<const char*, std::string> cases[] = {
        {"OPEN_FILE_LIST", "2;" + path + "saved.pvs;" + path + "edited.pvs"},
        {"MODIFIED_FILE_LIST", "1;" + path + "edited.pvs"},
        {"MODIFIED_NEW_OBJECT_LIST", "1;" + Name(fresh)},
        {"MODIFIED_OBJECT_LIST", "2;edited;" + Name(fresh)},
        {"OPEN_WINDOW_LIST", "0,"},
    };
    for (const auto& [command, expected] : cases)
        EXPECT_EQ(queryReplyText(*Run(command)), expected) << command;
}

// The file text and the reply are strings, not pointers, because the cases join them from pieces
// at run time.
struct PagesCase {
    const char* name;
    const char* command;
    std::string fileText;
    std::string reply;
};

// The line that starts a page in a stored file; a name line counts only after such a marker.
const std::string kPage = "pageId = get_new(pvoId, \"Page\");\n";
const std::string kView = "goId0 = get_new(pageId, \"NamedView\");\n";

// Names are joined by semicolons, and a semicolon inside a name gets a backslash: the pages "a;b"
// and "say \"hi\"" answer a\;b;say "hi", with the file's own quote escapes removed. A file whose
// last page has no name answers "page 1" alone, while a view without a name adds nothing.
TEST_F(ParentQueries, PagesAndNamedViewsOfAStoredFile) {
    const PagesCase cases[] = {
        {"TwoPages", "GET_PAGES",
         kPage + "set(pageId, \"Name\", \"one\");\n" + kPage + "  set(pageId,   \"Name\", \"two\");\n",
         "one;two"},
        {"EscapedNames", "GET_PAGES",
         kPage + "set(pageId, \"Name\", \"a;b\");\n" + kPage + "set(pageId, \"Name\", \"say \\\"hi\\\"\");\n",
         "a\\;b;say \"hi\""},
        {"NameLineOnlyAfterAMarker", "GET_PAGES", "set(pageId, \"Name\", \"stray\");\n" + kPage, "page 1"},
        {"LastPageUnnamed", "GET_PAGES", kPage + "set(pageId, \"Name\", \"one\");\n" + kPage, "page 1"},
        {"CurrentPageMarker", "GET_PAGES",
         "pageId = get(pvoId, \"CurrentPage\");\nset(pageId, \"Name\", \"cur\");\n", "cur"},
        {"EmptyFile", "GET_PAGES", "", ""},
        {"NamedViews", "GET_NAMED_VIEWS",
         kPage + "set(pageId, \"Name\", \"p\");\n" + kView + "set(goId0, \"Name\", \"zoomed\");\n", "zoomed"},
        {"NoNamedViews", "GET_NAMED_VIEWS", kPage + "set(pageId, \"Name\", \"p\");\n" + kView, ""},
    };
    for (const PagesCase& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile("doc.pvs", c.fileText);
        // Each case runs with and without the extension; both must reach the same doc.pvs and give
        // the same reply.
        for (const std::string& argument :
             {dir_.filePath("doc.pvs").toStdString(), dir_.filePath("doc").toStdString()}) {
            const auto reply = Run(std::string(c.command) + " " + argument);
            EXPECT_EQ(reply->category, GemxReplyT::kDone);
            EXPECT_EQ(queryReplyText(*reply), c.reply) << argument;
        }
    }
}

TEST_F(ParentQueries, PagesOfADocumentTheProgramSaved) {
    // PVS_FIXTURES must be a string literal, since it is joined to its neighbours at compile time.
    const auto reply = Run("GET_PAGES " PVS_FIXTURES "/document/two_pages_mode8.pvs");
    EXPECT_EQ(reply->category, GemxReplyT::kDone);
    // Two names: the first holds plain quotes, the second two backslashes in a row and a real line
    // break, so a reply can span lines.
    EXPECT_EQ(queryReplyText(*reply), "first \"page\";back\\\\slash\nnew line");
}

// Three stages fail in turn: no argument, no such folder, no such file. The last text says
// "missing.pvs" though the command said "missing", so the extension is added before the file is
// looked for.
TEST_F(ParentQueries, PagesFailuresSayWhy) {
    const std::string folder = dir_.path().toStdString();
    const std::pair<std::string, std::string> cases[] = {
        {"GET_PAGES",
         "The GET_PAGES command failed. The command requires the PVS file path and file name to execute."},
        {"GET_NAMED_VIEWS " + folder + "/none/a.pvs",
         "The GET_NAMED_VIEWS command failed. The directory \"" + folder + "/none/\" doesn't exist."},
        {"GET_PAGES " + folder + "/missing",
         "The GET_PAGES command failed. The PVS file \"missing.pvs\" doesn't exist."},
    };
    for (const auto& [command, text] : cases) {
        const auto reply = Run(command);
        EXPECT_EQ(reply->category, GemxReplyT::kError) << command;
        EXPECT_EQ(queryReplyText(*reply), text) << command;
    }
}

TEST_F(ParentQueries, PathWithEscapedBackslashesReadsAsSlashes) {
    WriteFile("doc.pvs", kPage + "set(pageId, \"Name\", \"one\");\n");
    std::string escaped = dir_.filePath("doc.pvs").toStdString();
    std::string doubled;
    // Each slash becomes two backslash characters, so /tmp/x turns into \\tmp\\x.
    for (char c : escaped)
        doubled += c == '/' ? std::string("\\\\") : std::string(1, c);
    // The second blank and the trailing tab must not end up in the path either.
    EXPECT_EQ(queryReplyText(*Run("GET_PAGES  " + doubled + "\t")), "one");
}

// The open document and the file on disk carry different page names, so the reply shows which of
// them was asked.
TEST_F(ParentQueries, OpenDocumentAnswersInsteadOfItsFile) {
    PVobjC* document = AddDocument("doc", true, false);
    WriteFile("doc.pvs", kPage + "set(pageId, \"Name\", \"on disk\");\n");
    PVvalT own;
    document->Get("PageNames", own);
    const auto reply = Run("GET_PAGES " + dir_.filePath("doc.pvs").toStdString());
    EXPECT_EQ(reply->category, GemxReplyT::kDone);
    EXPECT_EQ(queryReplyText(*reply), own.AsString().str());
    // Guards the check above: it would prove nothing if the document's own names happened to equal
    // the file's.
    EXPECT_NE(queryReplyText(*reply), "on disk");
}

// The last field is the expected outcome: whether a dialog in this state is counted.
struct DialogCase {
    const char* name;
    Qt::WindowModality modality;
    const char* title;
    bool shown;
    bool counts;
};

// A dialog counts when it is visible, modal to its window or the application, and has a title. The
// last three cases each take away one of these conditions.
TEST_F(ParentQueries, OnlyShownTitledModalDialogsCount) {
    const DialogCase cases[] = {
        {"Modal", Qt::ApplicationModal, "Plot setup", true, true},
        {"WindowModal", Qt::WindowModal, "Plot setup", true, true},
        {"Hidden", Qt::ApplicationModal, "Plot setup", false, false},
        {"NotModal", Qt::NonModal, "Plot setup", true, false},
        {"Untitled", Qt::ApplicationModal, "", true, false},
    };
    for (const DialogCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Lives for one pass only, so a counted dialog is gone before the next case looks.
        QDialog dialog;
        dialog.setWindowModality(c.modality);
        dialog.setWindowTitle(c.title);
        dialog.setVisible(c.shown);
        QStringList titles;
        QWidget* last = nullptr;
        // Starts as true so that the check below proves the call writes false, whether or not it
        // finds a dialog.
        bool fileDialog = true;
        EXPECT_EQ(pvs_find_open_modal_dialog(&titles, &last, &fileDialog), c.counts ? 1 : 0);
        EXPECT_EQ(last, c.counts ? &dialog : nullptr);
        EXPECT_FALSE(fileDialog);
        EXPECT_EQ(queryReplyText(*Run("GET_OPEN_MODAL_DIALOG_COUNT")), c.counts ? "1" : "0");
    }
}

// The refusal quotes the title of the open dialog, and it comes before the command does anything.
TEST_F(ParentQueries, GuardedCommandsRefuseWhileADialogIsOpen) {
    QFileDialog dialog;
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.setWindowTitle("Open Plot");
    dialog.show();
    bool fileDialog = false;
    // The title list and the widget are optional; null is passed for both.
    ASSERT_EQ(pvs_find_open_modal_dialog(nullptr, nullptr, &fileDialog), 1);
    EXPECT_TRUE(fileDialog);
    const std::string notice =
        "\n\nERROR: The Plotview dialog named \"Open Plot\" must be closed before the current "
        "command can be completed. Please close the dialog and retry the command.\n\n";
    for (const char* command : {"RUN_ZSL x = 1;", "NEW_WIN", "CLOSE_UNMODIFIED_OBJECTS", "OPEN_FILE a.pvs"}) {
        const auto reply = Run(command);
        EXPECT_EQ(reply->category, GemxReplyT::kError) << command;
        EXPECT_EQ(queryReplyText(*reply), notice) << command;
    }
    // Added directly on the root, not by command, so the open dialog doesn't stand in the way. It
    // is unmodified, so the refused command would have closed it.
    AddDocument("kept", true, false);
    EXPECT_EQ(Run("CLOSE_UNMODIFIED_OBJECTS")->category, GemxReplyT::kError);
    EXPECT_EQ(root_->Documents().size(), 1u);
    // Commands without the guard still run.
    EXPECT_EQ(queryReplyText(*Run("OPEN_FILE_LIST")), "1;" + Folder() + "kept.pvs");
    EXPECT_EQ(Run("MOST_LIKELY_DATASET x.ds")->category, GemxReplyT::kDone);
}

// The modified document stands between two unmodified ones, one named and one not, so neither
// position nor name can be what saves it.
TEST_F(ParentQueries, CloseUnmodifiedKeepsOnlyModifiedDocuments) {
    AddDocument("a", true, false);
    PVobjC* edited = AddDocument("b", true, true);
    AddDocument("", false, false);
    EXPECT_EQ(Run("CLOSE_UNMODIFIED_OBJECTS")->category, GemxReplyT::kDone);
    ASSERT_EQ(root_->Documents().size(), 1u);
    EXPECT_EQ(root_->Documents().front().get(), edited);
}

// Only ".ds" and ".DS" are cut off; the mixed "amp.Ds" stays whole. Quotes keep a name with a
// blank together, and a missing argument sets an empty name.
TEST_F(ParentQueries, MostLikelyDatasetDropsOnlyExactDsExtensions) {
    const std::pair<const char*, const char*> cases[] = {
        {"MOST_LIKELY_DATASET amp.ds", "amp"},
        {"MOST_LIKELY_DATASET \"my amp.DS\"", "my amp"},
        {"MOST_LIKELY_DATASET amp.Ds", "amp.Ds"},
        {"MOST_LIKELY_DATASET", ""},
    };
    for (const auto& [command, name] : cases) {
        // Reset for each case, so that a command that writes nothing fails, also where the
        // expected name is empty.
        root_->SetDefaultDatasetName("before");
        EXPECT_EQ(Run(command)->category, GemxReplyT::kDone) << command;
        EXPECT_EQ(root_->DefaultDatasetName().str(), name) << command;
    }
}

TEST_F(ParentQueries, CommandsWithoutTheirArgumentRefuse) {
    for (const char* command : {"OPEN_FILE", "OF", "INSERT_TEMPLATE", "OPEN_RECENT_FILE", "SAVE_AS_TEMPLATE",
                                "SET_DEFAULT_DATASET", "PREVIEW_MODE"}) {
        const auto reply = Run(command);
        EXPECT_EQ(reply->category, GemxReplyT::kError) << command;
        // Asks for the null itself, as queryReplyText would make a missing text and an empty one
        // look alike.
        EXPECT_EQ(reply->Text(), nullptr) << command;
    }
    const std::pair<const char*, const char*> texts[] = {
        {"START_ZSL_PROFILER", "This profiler command requires a directory to place results into."},
        {"START_ZSL_PROFILER /no/such/folder", "The profile results directory doesn't exist."},
        {"OPEN_URL", "The OPEN_URL command requires a URL execute."},
    };
    for (const auto& [command, text] : texts) {
        const auto reply = Run(command);
        EXPECT_EQ(reply->category, GemxReplyT::kError) << command;
        EXPECT_EQ(queryReplyText(*reply), text) << command;
    }
    // An existing path that is no folder has a text of its own, apart from the one for a path that
    // doesn't exist.
    WriteFile("plain", "");
    const auto reply = Run("START_ZSL_PROFILER \"" + dir_.filePath("plain").toStdString() + "\"");
    EXPECT_EQ(queryReplyText(*reply), "The profile results directory isn't a directory.");
}

// An unknown id, or none, still answers done but closes nothing; a document without an id is not
// taken as a match for the missing argument.
TEST_F(ParentQueries, SessionDocumentsAreFoundByTheirId) {
    PVobjC* session = AddDocument("s", true, false);
    session->Set("NOLTSessionId", PVvalT::InitString("17"));
    AddDocument("other", true, false);
    EXPECT_EQ(Run("DESTROY_SESSION_WIN 99")->category, GemxReplyT::kDone);
    EXPECT_EQ(root_->Documents().size(), 2u);
    EXPECT_EQ(Run("DESTROY_SESSION_WIN")->category, GemxReplyT::kDone);
    EXPECT_EQ(Run("DESTROY_SESSION_WIN 17")->category, GemxReplyT::kDone);
    ASSERT_EQ(root_->Documents().size(), 1u);
    // The session's document is closed by now, so the pointer may only be compared, not followed.
    EXPECT_NE(root_->Documents().front().get(), session);
}

// The arguments are dataset, subfolder, base folder and session id. With only the dataset given,
// the subfolder is "data" and the base is the document's own folder; "sim /base" gives /base/sim.
// Id 17 picks the session's document although another is current, and the unknown 99 falls back to
// the current one.
TEST_F(ParentQueries, DefaultDatasetGoesToTheSessionOrCurrentDocument) {
    PVobjC* session = AddDocument("s", true, false);
    session->Set("NOLTSessionId", PVvalT::InitString("17"));
    PVobjC* current = AddDocument("c", true, false);
    // Taken unresolved, unlike Folder(), because it must match the Path text that AddDocument
    // stored.
    const std::string folder = dir_.path().toStdString();
    const struct {
        const char* command;
        PVobjC* target;
        const char* dataset;
        std::string directory;
    } cases[] = {
        {"SET_DEFAULT_DATASET amp.ds", current, "amp", folder + "/data"},
        {"SET_DEFAULT_DATASET \"my amp\" sim /base", current, "my amp", "/base/sim"},
        {"SET_DEFAULT_DATASET noise.DS data /b 17", session, "noise", "/b/data"},
        {"SET_DEFAULT_DATASET other data /b 99", current, "other", "/b/data"},
    };
    for (const auto& c : cases) {
        // Clears the bit first, so that finding it set afterwards shows this command marked the
        // document as modified.
        c.target->Set("PVOstateClear", PVvalT::InitInt(PVobjC::ModifiedE));
        EXPECT_EQ(Run(c.command)->category, GemxReplyT::kDone) << c.command;
        const PVdssObjC* dataset = c.target->PageOwner()->GetDatasetObject();
        ASSERT_NE(dataset, nullptr);
        EXPECT_EQ(dataset->DefaultDataset().str(), c.dataset) << c.command;
        EXPECT_EQ(dataset->DefaultDatasetPath().str(), c.directory) << c.command;
        EXPECT_TRUE(c.target->State() & PVobjC::ModifiedE) << c.command;
    }
}

// With no document to take it, the name lands on the root, again without its extension. The
// subfolder argument doesn't hinder this.
TEST_F(ParentQueries, DefaultDatasetWithoutDocumentsIsTheRootsDefault) {
    EXPECT_EQ(Run("SET_DEFAULT_DATASET amp.ds sim")->category, GemxReplyT::kDone);
    EXPECT_EQ(root_->DefaultDatasetName().str(), "amp");
}

// The lock is a state of the root that lasts between commands, so a start needs its stop.
TEST_F(ParentQueries, CommandModeLocksTheCurrentContext) {
    EXPECT_EQ(Run("START_COMMAND_MODE")->category, GemxReplyT::kDone);
    EXPECT_TRUE(root_->ContextLocked());
    EXPECT_EQ(Run("STOP_COMMAND_MODE")->category, GemxReplyT::kDone);
    EXPECT_FALSE(root_->ContextLocked());
}

// Leading digits are read and the rest ignored: "12x" gives 12. Text without digits gives 0 and is
// not refused, unlike a command with no argument at all.
TEST_F(ParentQueries, PreviewModeReadsADecimalNumber) {
    const std::pair<const char*, int> cases[] = {
        {"PREVIEW_MODE 1", 1}, {"PREVIEW_MODE 12x", 12}, {"PREVIEW_MODE x", 0}};
    for (const auto& [command, value] : cases) {
        EXPECT_EQ(Run(command)->category, GemxReplyT::kDone) << command;
        PVvalT out;
        pvs_defaults_registry()->Get("PreviewMode", out);
        EXPECT_TRUE(out.IsInt(value)) << command;
    }
}

// A plot that writes down what the memory-trace commands told it.
class TracePlotC : public GraphObjC, public PVmemoryTraceI {
public:
    // The log is borrowed. The document holding the plot lasts until TearDown, after the test's
    // local vector is gone, so nothing may be written to it on destruction.
    explicit TracePlotC(std::vector<std::string>* log) : log_(log) { SetGoTypeId(9); }
    // The bar keeps the two arguments apart in the log, so a test sees where the command cut its
    // text.
    int AddMemoryTraces(const StringC& a, const StringC& b) override {
        return Note("add " + a.str() + "|" + b.str());
    }
    int DeleteMemoryTrace(const StringC& n) override { return Note("delete " + n.str()); }
    int ShowMemoryTrace(const StringC& n) override { return Note("show " + n.str()); }
    // Deleting all traces arrives as a property write, not as a call of the trace interface, so it
    // is caught here. Other properties pass on to GraphObjC, so the plot still behaves as a normal
    // object.
    int Set(const StringC& name, const PVvalT& value, const PVvalT& arg = PVvalT::Null(),
            PVvalT* aux = nullptr) override {
        if (name == StringC("DeleteAllMemoryTraces")) return Note("delete all");
        return GraphObjC::Set(name, value, arg, aux);
    }

private:
    // Answers 1 to whoever called, the same for each kind of request.
    int Note(const std::string& what) {
        log_->push_back(what);
        return 1;
    }
    std::vector<std::string>* log_;
};

// The text is cut at its first semicolon only: "m1;v(out);x" gives the name m1 and the rest
// "v(out);x". A rename reaches the plot as a delete followed by an add, and a delete without a
// name becomes the delete-all property.
TEST_F(ParentQueries, MemoryTraceCommandsReachEveryPlot) {
    PVobjC* document = AddDocument("plots", true, false);
    ASSERT_FALSE(document->PageOwner()->Pages().empty());
    std::vector<std::string> log;
    // The commands find the plot by way of the document's pages, so it has to hang on one of them;
    // a non-empty id shows that it does.
    ASSERT_FALSE(document->PageOwner()->Pages().front()->AddKid(new TracePlotC(&log)).IsEmpty());
    const struct {
        const char* command;
        std::vector<std::string> told;
    } cases[] = {
        {"ADD_MEMORY_TRACE m1;v(out);x", {"add m1|v(out);x"}},
        {"ADD_MEMORY_TRACE m2", {"add m2|"}},
        {"DELETE_MEMORY_TRACE m1", {"delete m1"}},
        {"DELETE_MEMORY_TRACE", {"delete all"}},
        {"RENAME_MEMORY_TRACE m2;v(in)", {"delete m2", "add m2|v(in)"}},
        {"SHOW_MEMORY_TRACE m2", {"show m2"}},
    };
    for (const auto& c : cases) {
        // Emptied for each case, so the comparison covers exactly what this command told the plot,
        // in order.
        log.clear();
        EXPECT_EQ(Run(c.command)->category, GemxReplyT::kDone) << c.command;
        EXPECT_EQ(log, c.told) << c.command;
    }
}

TEST(ArgumentTexts, AreCutAsEachCommandNeeds) {
    std::string many;
    for (int i = 0; i < 36; ++i)
        many += std::to_string(i) + " ";
    const std::vector<std::string> words = pvs_gemx_word_list(many.c_str());
    // The list stops at 35 words: of the 36 given, "0" to "35", the last one is dropped and "34"
    // ends the list.
    ASSERT_EQ(words.size(), 35u);
    EXPECT_EQ(words.back(), "34");
    EXPECT_EQ(pvs_gemx_word_list(" a\t b ").size(), 2u);
    EXPECT_TRUE(pvs_gemx_word_list(nullptr).empty());

    // Quotes hold a word with blanks together, and an empty pair still counts as a word.
    EXPECT_EQ(pvs_split_gemx_words("\"a b\" c \"\""), (std::vector<std::string>{"a b", "c", ""}));
    // Here empty pieces are dropped, both between two semicolons and after the last.
    EXPECT_EQ(pvs_split_semicolons("a;;b;"), (std::vector<std::string>{"a", "b"}));

    // Only the first semicolon cuts, and an empty part is kept: ";rest" gives an empty first part.
    // Text without one is all first part, and null gives two empty parts.
    const std::tuple<const char*, const char*, const char*> splits[] = {
        {"name", "name", ""}, {"a;b;c", "a", "b;c"}, {";rest", "", "rest"}, {nullptr, "", ""}};
    for (const auto& [text, first, rest] : splits) {
        const PvsFirstSplitT split = pvs_split_first(text);
        EXPECT_EQ(split.first, first);
        EXPECT_EQ(split.rest, rest);
    }
}

} // namespace
