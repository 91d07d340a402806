// Opening and saving: the dialogs' answers, the save check, the save chain through the menu command,
// reading files by kind, documents already open, blank documents and templates.
#include "FileOpsTest.h"

#include "command/opdefs_file_support.h"
#include "model/PVgocFactoryC.h"
#include "system/pvs_user_messages.h"
#include "view/PVobjC.h"
#include "view/PVpageC.h"
#include "view/PVpageOwnerC.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

// Command numbers handed to the operations and to Action. The same operation can behave
// differently by number; 10, 11 and 242 are written out where they are used.
constexpr int32_t kMenuFileOpen = 6;
constexpr int32_t kMenuFileSave = 8;
constexpr int32_t kMenuFileSaveAs = 9;
constexpr int32_t kMenuInsertTemplate = 71;

// A document file as the script library writes one: it names the document after the file.
std::string documentText(const std::string& body) {
    // The naming lines come before the body, so the body runs in a document that already has its
    // path and name.
    return FileOpsTest::GoodText("set(pvoId, \"Path\", pvs_get_exec_path(what_file(0)));\n"
                                 "set(pvoId, \"Name\", pvs_get_exec_file(what_file(0)));\n" +
                                 body);
}

// The saved text without the lines that record when it was written.
std::string withoutTimes(const std::string& text) {
    // Goes line by line and drops those holding "DateAndTime". From "a\nDateAndTime 5\nb" it keeps
    // "a\nb".
    std::string out, line;
    for (size_t at = 0; at < text.size();) {
        const size_t end = text.find('\n', at);
        // The newline stays with its line. A last line without one is taken to the end of the
        // text, and the next step then ends the loop.
        line = text.substr(at, end == std::string::npos ? std::string::npos : end - at + 1);
        at = end == std::string::npos ? text.size() : end + 1;
        if (line.find("DateAndTime") == std::string::npos) out += line;
    }
    return out;
}

std::string textOf(PVobjC* document, const char* name) {
    return opdefs_text_property(document, name).str();
}

size_t kidCount(PVpageC* page) {
    size_t n = 0;
    IterIdC it;
    // GetFirst's result is the first loop condition, so a page without kids counts 0.
    for (int more = page->GetFirst("Kid", it); more; more = page->GetNext(it))
        ++n;
    return n;
}

using OpenSave = FileOpsTest;

// One answer of the script's open dialog, with the result and file name it must lead to. The
// answer is pasted into an assignment to openAnswer, so it has to be a valid script expression.
struct DialogCase {
    const char* what;
    const char* answer; // script expression
    int result;
    const char* fileName;
};

TEST_F(OpenSave, OpenDialogAnswersAreAcceptedOnlyAsTwoStrings) {
    const DialogCase cases[] = {
        {"name and folder", "list(\"a.pvs\", \"~/d\")", PVopNullE, "a.pvs"},
        {"path as name", "list(\"/x/y/a.pvs\", \"/x/y\")", PVopNullE, "a.pvs"},
        {"two empty strings", "list(\"\", \"\")", PVopCancelE, ""},
        {"one string", "list(\"a.pvs\")", PVopCancelE, ""},
        {"three strings", "list(\"a\", \"b\", \"c\")", PVopCancelE, ""},
        {"no list", "NULL", PVopCancelE, ""},
    };
    for (const DialogCase& c : cases) {
        SCOPED_TRACE(c.what);
        // dialogState is set to -1 before each run, so the 1 checked below was put there by this
        // run and not by the case before.
        ASSERT_TRUE(Run(std::string("openAnswer = ") + c.answer + "; dialogState = -1;"));
        const std::string none;
        EXPECT_EQ(RunOp("FILEOPENDIALOG", Document(), kMenuFileOpen, "", &none), c.result);
        // A path given as the name is cut to its last part: "/x/y/a.pvs" becomes "a.pvs". A
        // refused answer leaves the name empty.
        EXPECT_EQ(lastContext.fileName.str(), c.fileName);
        EXPECT_EQ(Eval("dialogState"), "1");
        // The dialog flag has to be down again after accepted and refused answers alike.
        EXPECT_EQ(sys->State() & PVsysC::SystemDialogOpenE, 0);
    }
    ASSERT_TRUE(Run("openAnswer = list(\"a.pvs\", \"~/d\");"));
    RunOp("FILEOPENDIALOG", Document(), kMenuFileOpen, "", nullptr);
    // A leading "~" in the folder is replaced by the home directory, so "~/d" ends up as the home
    // path plus "/d".
    EXPECT_EQ(lastContext.directory.str(), QDir::homePath().toStdString() + "/d");
    // Other commands show nothing and keep the op context.
    EXPECT_EQ(RunOp("FILEOPENDIALOG", Document(), 5, "kept"), PVopNullE);
    EXPECT_EQ(lastContext.fileName.str(), "kept");
    // Command 0 is an error, unlike command 5, which passes the context through.
    EXPECT_EQ(RunOp("FILEOPENDIALOG", Document(), 0, "kept"), PVopErrorE);
}

TEST_F(OpenSave, DebugDumpIsProposedBesideTheDocument) {
    const std::string folder = scratch.path().toStdString();
    // Only the folder is set at first; the document gets its name for the second run, which shows
    // both forms of the proposal.
    Document()->Set("Path", PVvalT::InitString(StringC(folder)));
    chosenFile = QString::fromStdString(folder + "/out/dump.txt");
    EXPECT_EQ(RunOp("FILEOPENDIALOG", Document(), 242, ""), PVopNullE);
    // The chosen path is split at its last slash: "out/dump.txt" under the scratch folder gives
    // the name "dump.txt" and the folder ending in "/out".
    EXPECT_EQ(lastContext.fileName.str(), "dump.txt");
    EXPECT_EQ(lastContext.directory.str(), folder + "/out");
    NameDocument(Document(), "doc");
    // An empty choice counts as cancelled.
    chosenFile.clear();
    EXPECT_EQ(RunOp("FILEOPENDIALOG", Document(), 242, ""), PVopCancelE);
    // The start path is noted for the cancelled run as well. Without a document name the proposal
    // is "pvs_debug_dump.txt"; with the name "doc" it gets "doc_" in front.
    EXPECT_EQ(chooserStarts,
              (std::vector<std::string>{folder + "/pvs_debug_dump.txt", folder + "/doc_pvs_debug_dump.txt"}));
    EXPECT_EQ(chooserTitles[0], "Write Debug Dump");
}

TEST_F(OpenSave, SaveDialogIsSkippedForANamedDocument) {
    // The document has no file name yet, so the first save has to ask and takes "b" from this
    // answer.
    ASSERT_TRUE(Run("saveAnswer = list(\"b\", \"" + scratch.path().toStdString() + "\");"));
    const std::string none;
    EXPECT_EQ(RunOp("FILESAVEDIALOG", Document(), kMenuFileSave, "", &none), PVopNullE);
    EXPECT_EQ(lastContext.fileName.str(), "b");
    EXPECT_EQ(Eval("dialogState"), "1");
    NameDocument(Document(), "doc");
    // Cleared so that a dialog shown by the next save would leave its arguments here; it must
    // still be NULL afterwards.
    ASSERT_TRUE(Run("dialogArgs = NULL;"));
    EXPECT_EQ(RunOp("FILESAVEDIALOG", Document(), kMenuFileSave, "", &none), PVopNullE);
    // With the dialog skipped, name and folder come from the document itself, the folder with a
    // slash at its end.
    EXPECT_EQ(lastContext.fileName.str(), "doc");
    EXPECT_EQ(lastContext.directory.str(), scratch.path().toStdString() + "/");
    EXPECT_EQ(Eval("dialogArgs"), "NULL");
    // Save as always asks, with the current name and whether a copy is saved.
    ASSERT_TRUE(Run("saveAnswer = NULL;"));
    // Command 10 saves a copy, which is what the TRUE in the second argument reports. The NULL
    // answer cancels.
    EXPECT_EQ(RunOp("FILESAVEASDIALOG", Document(), 10, "", &none), PVopCancelE);
    EXPECT_EQ(Eval("nth(1, dialogArgs)"), "doc");
    EXPECT_EQ(Eval("nth(2, dialogArgs)"), "TRUE");
}

// One folder and file name put to the save check. An empty message means that the check must pass
// in silence.
struct CheckCase {
    const char* what;
    const char* directory; // "{s}" is the scratch folder
    const char* fileName;
    int result;
    const char* message; // the message or its start, "{s}" the scratch folder
};

TEST_F(OpenSave, SaveCheckRefusesWhatCannotBeWritten) {
    WriteFile("there.pvs", "kept");
    const CheckCase cases[] = {
        {"no directory", "", "a", PVopCancelE,
         "A directory name is required during the save operation.\nThe file save operation has been "
         "aborted!\n\nDirectory Name:  <NULL>"},
        {"missing directory", "{s}/none", "a", PVopCancelE,
         "The save directory does not exist.\nThe file save operation has been aborted!\n\nDirectory Name: "
         "{s}/none"},
        {"no file name", "{s}/", "", PVopCancelE,
         "A file name is required during the save operation.\nThe file save operation has been "
         "aborted!\n\nDirectory Name: {s}/\nFile Name: <NULL>"},
        {"cannot be created", "{s}/", "none/a", PVopCancelE,
         "Unable to create the file for the save operation.\nThe file save operation has been aborted!\n\n"
         "Directory Name: {s}/\nFile Name:  none/a.pvs\n\nError message: "},
        {"new file", "{s}/", "a", PVopNullE, ""},
        {"existing file, name with extension", "{s}/", "there.pvs", PVopNullE, ""},
    };
    // Puts the scratch folder's path in place of each "{s}", since that path is known only at run
    // time.
    const auto fill = [this](std::string text) {
        for (size_t at; (at = text.find("{s}")) != std::string::npos;)
            text.replace(at, 3, scratch.path().toStdString());
        return text;
    };
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Messages are collected across runs, so the list is emptied to count those of one case.
        messages.clear();
        const std::string directory = fill(c.directory);
        EXPECT_EQ(RunOp("CHECKSAVENAMEANDPATH", Document(), kMenuFileSave, c.fileName, &directory), c.result);
        if (c.result == PVopNullE) {
            EXPECT_TRUE(messages.empty());
        } else {
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_EQ(messages[0].title, "File Save Error");
            // rfind with position 0 matches only at the start of the text. The expected text may
            // therefore stop early, as it does after "Error message: ", where the reason given by
            // the system follows.
            EXPECT_EQ(messages[0].text.rfind(fill(c.message), 0), 0u) << messages[0].text;
        }
    }
    // A passed check must leave the disk as it was: no empty "a.pvs" from trying whether the file
    // can be created, and the existing file unchanged.
    EXPECT_EQ(ReadFile("a.pvs"), "<none>");
    EXPECT_EQ(ReadFile("there.pvs"), "kept");
}

TEST_F(OpenSave, MenuSaveWritesTheDocumentAndRotatesTheOldFile) {
    NameDocument(Document(), "doc");
    AddBox();
    // The mark is set by hand, so that finding it gone below is the work of the save.
    Document()->Set("PVOstateSet", PVvalT::InitInt(PVobjC::ModifiedE));
    // A short text that is easy to recognize: it has to turn up in "doc.pvs~" once the new file is
    // in place.
    WriteFile("doc.pvs", "n");
    // Goes through the menu command rather than a single operation, so the name check, the backup,
    // the write and the history entry are tested together.
    ASSERT_TRUE(Action(kMenuFileSave));
    const std::string saved = ReadFile("doc.pvs");
    EXPECT_EQ(saved.rfind("defun pvs_load_document()\n{\n// Plotview Object:\n", 0), 0u) << saved;
    EXPECT_NE(saved.find("get_new(pageId, \"Box\")"), std::string::npos);
    EXPECT_EQ(ReadFile("doc.pvs~"), "n");
    EXPECT_EQ(Document()->State() & PVobjC::ModifiedE, 0);
    EXPECT_EQ(Eval("history"), "list(\"" + Path("doc.pvs") + "\")");
    EXPECT_TRUE(messages.empty());
}

TEST_F(OpenSave, SavedDocumentReadsBackAndSavesToTheSameText) {
    NameDocument(Document(), "doc");
    AddBox();
    ASSERT_EQ(RunOp("PVOBJECTWRITE", Document(), kMenuFileSave, "doc"), PVopNullE);
    const std::string first = ReadFile("doc.pvs");
    // Closed first, since a document that is still open would be shown instead of read from its
    // file. Its pointer is dead from here on, so the test asks Document() again after the read.
    sys->CloseObject(Document());
    ASSERT_EQ(RunOp("PVOBJECTREAD", nullptr, 0, "doc.pvs"), PVopNullE);
    ASSERT_NE(Document(), nullptr);
    EXPECT_EQ(textOf(Document(), "Name"), "doc");
    ASSERT_EQ(RunOp("PVOBJECTWRITE", Document(), kMenuFileSave, "doc"), PVopNullE);
    // The two saves happen at different times, so the lines holding the time are left out of the
    // comparison.
    EXPECT_EQ(withoutTimes(ReadFile("doc.pvs")), withoutTimes(first));
}

TEST_F(OpenSave, FailedMenuSaveKeepsThePreviousFileAndTheModifiedMark) {
    NameDocument(Document(), "doc");
    Document()->Set("PVOstateSet", PVvalT::InitInt(PVobjC::ModifiedE));
    WriteFile("doc.pvs", "n");
    WriteFile("doc.pvs~", "n-1");
    // The writer is made to deliver a text that breaks off before its closing brace, which must
    // not be accepted as a document.
    WriterTexts({"defun pvs_load_document()\n{\n"});
    ASSERT_TRUE(Action(kMenuFileSave));
    // Both generations must be as before: the failed save may neither overwrite "doc.pvs" nor push
    // the older backup out.
    EXPECT_EQ(ReadFile("doc.pvs"), "n");
    EXPECT_EQ(ReadFile("doc.pvs~"), "n-1");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].title, "File Save Error");
    // The message lists two rejected files, one to a line, so the user can find them.
    EXPECT_NE(messages[0].text.find(Path("doc.pvs_corrupt_1") + "\n" + Path("doc.pvs_corrupt_2")),
              std::string::npos);
    EXPECT_EQ(Document()->State() & PVobjC::ModifiedE, PVobjC::ModifiedE);
    // The history gets a path from a successful save, not from a failed one.
    EXPECT_EQ(Eval("history"), "list()");
}

TEST_F(OpenSave, AFailedSaveUnderANewNameLeavesTheDocumentModified) {
    // The mark is cleared first, so the failed save itself has to set it.
    Document()->Set("PVOstateClear", PVvalT::InitInt(PVobjC::ModifiedE));
    WriterTexts({"broken"});
    EXPECT_EQ(RunOp("PVOBJECTWRITE", Document(), kMenuFileSaveAs, "other"), PVopCancelE);
    // The new name stays although the write failed. No file holds the document under that name,
    // which is why it must count as modified.
    EXPECT_EQ(textOf(Document(), "Name"), "other");
    EXPECT_EQ(Document()->State() & PVobjC::ModifiedE, PVobjC::ModifiedE);
    EXPECT_EQ(ReadFile("other.pvs"), "<none>");
}

TEST_F(OpenSave, OneExtensionRuleForCheckBackupAndWrite) {
    // The name contains ".pvs" but does not end in it, so the extension is added and the target is
    // "a.pvs.old.pvs". The file called exactly "a.pvs.old" belongs to someone else and must
    // survive.
    WriteFile("a.pvs.old", "precious");
    WriteFile("a.pvs.old.pvs", "n");
    // Run in the order of a real save: the backup has to move the old file away before the write
    // makes the new one. If one operation formed the name differently, the backup or the untouched
    // file checked below would be wrong.
    for (const char* op : {"CHECKSAVENAMEANDPATH", "BACKUPFILE", "PVOBJECTWRITE"})
        ASSERT_EQ(RunOp(op, Document(), kMenuFileSaveAs, "a.pvs.old"), PVopNullE) << op;
    EXPECT_EQ(ReadFile("a.pvs.old"), "precious");
    EXPECT_EQ(ReadFile("a.pvs.old.pvs~"), "n");
    EXPECT_EQ(ReadFile("a.pvs.old.pvs").rfind("defun pvs_load_document()", 0), 0u);
    EXPECT_EQ(textOf(Document(), "Name"), "a.pvs.old");
}

TEST_F(OpenSave, CopyAndTemplateSavesLeaveTheDocumentAsItWas) {
    // Set so that the check below can tell that neither save clears it, as a normal save would.
    Document()->Set("PVOstateSet", PVvalT::InitInt(PVobjC::ModifiedE));
    const std::string name = textOf(Document(), "Name");
    EXPECT_EQ(RunOp("PVOBJECTCOPYWRITE", Document(), 10, "copy"), PVopNullE);
    EXPECT_EQ(RunOp("TEMPLATEWRITE", Document(), 11, "tpl"), PVopNullE);
    EXPECT_EQ(ReadFile("copy.pvs").rfind("defun pvs_load_document()", 0), 0u);
    // A template gets its own extension and its own function name, so it cannot be taken for a
    // document.
    EXPECT_EQ(ReadFile("tpl.pvt").rfind("defun pvs_load_template()", 0), 0u);
    EXPECT_EQ(textOf(Document(), "Name"), name);
    EXPECT_EQ(Document()->State() & PVobjC::ModifiedE, PVobjC::ModifiedE);
    // The operation also empties the file name in the context, so no later step works on the name
    // of the copy.
    EXPECT_EQ(lastContext.fileName.str(), "");
    // A failed write is an error answer, so a parent command does not report it as done.
    WriterTexts({"broken"});
    EXPECT_EQ(RunOp("TEMPLATEWRITE", Document(), 11, "tpl"), PVopErrorE);
    EXPECT_EQ(RunOp("PVOBJECTCOPYWRITE", Document(), 10, "copy"), PVopErrorE);
}

// One file to read, with the result, the script's mark, the number of windows and the title of the
// message. The window the test starts with is counted, so 1 means that none was added.
struct ReadCase {
    const char* what;
    const char* fileName;
    int result;
    const char* mark; // what the file read left in readMark
    size_t windows;   // windows afterwards
    const char* message;
};

TEST_F(OpenSave, FilesAreReadByTheExtensionThatEndsTheirName) {
    // Declared here once, so that the scripts in the files can assign to it and show which of them
    // ran.
    ASSERT_TRUE(Run("decl readMark = \"\";"));
    WriteFile("doc.pvs", documentText("readMark = \"doc\";"));
    WriteFile("plain.pvs", documentText("readMark = \"plain\";"));
    WriteFile("x.rdx.pvs", documentText("readMark = \"rdx.pvs\";"));
    WriteFile("s.zsl", "readMark = \"zsl\";\n");
    WriteFile("t.pvt", "readMark = \"pvt\";\n");
    WriteFile("x.txt", "readMark = \"txt\";\n");
    // Read as a script by its ending; taking the ".pvs" inside the name for the extension would
    // open a document window.
    WriteFile("a.pvs.zsl", "readMark = \"pvs.zsl\";\n");
    const ReadCase cases[] = {
        {"document", "doc.pvs", PVopNullE, "doc", 2, ""},
        {"no dot", "plain", PVopNullE, "plain", 2, ""},
        {"rdx inside a document name", "x.rdx.pvs", PVopNullE, "rdx.pvs", 2, ""},
        {"script", "s.zsl", PVopNullE, "zsl", 1, ""},
        {"template", "t.pvt", PVopNullE, "pvt", 1, ""},
        {"script whose name holds .pvs", "a.pvs.zsl", PVopNullE, "pvs.zsl", 1, ""},
        {"other extension", "x.txt", PVopErrorE, "", 1, "File Open Error"},
        // Nobody can answer the translation dialog here: nothing is made, and no window stays for it.
        {"rdx", "x.rdx", PVopErrorE, "", 1, ""},
        {"missing document", "none.pvs", PVopErrorE, "", 1, "PVS File Load Error"},
        {"empty name", "", PVopNullE, "", 1, ""},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.what);
        AddBox(); // the current document is never replaced
        messages.clear();
        // Reset so that a file that is not read leaves an empty mark instead of the one before it.
        ASSERT_TRUE(Run("readMark = \"\";"));
        // A name without a dot gets the document extension, so "plain" reads "plain.pvs".
        EXPECT_EQ(RunOp("PVOBJECTREAD", Document(), kMenuFileOpen, c.fileName), c.result);
        EXPECT_EQ(Eval("readMark"), c.mark);
        EXPECT_EQ(sys->Windows().size(), c.windows);
        if (*c.message) {
            ASSERT_FALSE(messages.empty());
            EXPECT_EQ(messages[0].title, c.message);
        } else {
            EXPECT_TRUE(messages.empty());
        }
        // Closes the added windows from the newest back to the first, so that each case starts
        // with a single window.
        while (sys->Windows().size() > 1)
            sys->CloseWindow(sys->Windows().back().get(), 0);
    }
}

// A document asking for plots this build cannot make opens without them, and the user is told once, by
// the file's name, that saving would leave them out; a document without them tells nothing.
TEST_F(OpenSave, PlotsOfKindsNotBuiltAreLeftOutWithAWarning) {
    // The script records what get_new gave it: NULL for the two missing kinds and an object for
    // the box. Two polar plots are asked for, yet the warning names the kind once.
    WriteFile("polar.pvs",
              documentText("decl q = get_first(pvoId, \"Page\");"
                           "decl a = get_new(q, \"PolarPlot\"), b = get_new(q, \"SmithChart\"),"
                           "  c = get_new(q, \"PolarPlot\"), d = get_new(q, \"Box\");"
                           "if (a == NULL && b == NULL && d != NULL) kindsMade = \"box only\";"));
    WriteFile("plain.pvs", documentText("decl e = get_new(get_first(pvoId, \"Page\"), \"Box\");"));
    // Other tests of this program install every plot kind; this one is about a build without three of them.
    PVgocFactoryC::RegisterKind("PolarPlot", nullptr);
    PVgocFactoryC::RegisterKind("SmithChart", nullptr);
    PVgocFactoryC::RegisterKind("AntennaPlot", nullptr);
    // What an earlier script asked for is not blamed on the document read next.
    ASSERT_TRUE(Run("decl kindsMade = \"\", stray = get_new(get_first(get(get_pvs(), \"CurrentObject\"),"
                    " \"Page\"), \"AntennaPlot\");"));
    messages.clear();
    ASSERT_EQ(RunOp("PVOBJECTREAD", Document(), kMenuFileOpen, "polar.pvs"), PVopNullE);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].kind, int(PvsMessageKindE::WarningE));
    EXPECT_EQ(messages[0].text,
              "polar.pvs holds polar plots and Smith charts, which this version cannot show yet. "
              "They are left out of the window, and saving the document leaves them out of "
              "the file.");
    EXPECT_EQ(Eval("kindsMade"), "box only");
    // Emptied so that the second read is judged by itself: the kinds missed in the first document
    // must not be reported again.
    messages.clear();
    ASSERT_EQ(RunOp("PVOBJECTREAD", Document(), kMenuFileOpen, "plain.pvs"), PVopNullE);
    EXPECT_TRUE(messages.empty());
}

TEST_F(OpenSave, AnOpenDocumentIsShownInsteadOfReadAgain) {
    ASSERT_TRUE(Run("decl readMark = 0;"));
    // The script counts its own runs, so a second read of the file would show as 2.
    WriteFile("doc.pvs", documentText("readMark = readMark + 1;"));
    // The box keeps the first document from being blank, so the read opens a second window instead
    // of replacing it.
    AddBox();
    PVobjC* first = Document();
    ASSERT_EQ(RunOp("PVOBJECTREAD", first, kMenuFileOpen, "doc"), PVopNullE);
    PVobjC* opened = Document();
    ASSERT_NE(opened, first);
    // "doc" and "doc.pvs" must be recognized as the same file. The answer is PVopErrorE because
    // nothing was read, although the document is shown.
    EXPECT_EQ(RunOp("PVOBJECTREAD", first, kMenuFileOpen, "doc.pvs", nullptr, sys->Windows().front().get()),
              PVopErrorE);
    EXPECT_EQ(Eval("readMark"), "1");
    EXPECT_EQ(sys->Windows().size(), 2u);
    // The history gets an entry for the second request too, so the path is there twice.
    EXPECT_EQ(Eval("history"), "list(\"" + Path("doc.pvs") + "\", \"" + Path("doc.pvs") + "\")");
}

TEST_F(OpenSave, ABlankCurrentDocumentIsReplacedByTheDocumentRead) {
    WriteFile("doc.pvs", documentText(""));
    WriteFile("s.zsl", "x = 1;\n");
    PVobjC* blank = Document();
    // A script makes no document, so the blank one has to stay; the next read still uses its
    // pointer.
    EXPECT_EQ(RunOp("PVOBJECTREAD", blank, kMenuFileOpen, "s.zsl"), PVopNullE);
    EXPECT_EQ(sys->Documents().size(), 1u);
    EXPECT_EQ(RunOp("PVOBJECTREAD", blank, kMenuFileOpen, "doc.pvs"), PVopNullE);
    ASSERT_EQ(sys->Documents().size(), 1u);
    // The blank document is gone by now; its pointer is compared but not followed.
    EXPECT_NE(Document(), blank);
    EXPECT_EQ(textOf(Document(), "Name"), "doc");
}

// A document whose script makes its own window is shown in that window alone: the window made for the
// file, left blank, goes again.
TEST_F(OpenSave, ADocumentThatMakesItsOwnWindowLeavesNoBlankWindow) {
    // Once the script has made its window, CurrentObject is the document in it, so the box lands
    // there and not in the window made for the file.
    WriteFile("own.pvs", documentText("decl w = get_new(get_pvs(), \"WindowAndObject\");"
                                      "g = get_new(get_first(get(get_pvs(), \"CurrentObject\"), \"Page\"), \"Box\");"));
    // Makes the user's document non-blank, so the read may not replace it and its window must be
    // among the two counted below.
    AddBox();
    PVobjC* first = Document();
    ASSERT_EQ(sys->Windows().size(), 1u);
    ASSERT_EQ(RunOp("PVOBJECTREAD", first, kMenuFileOpen, "own.pvs"), PVopNullE);
    ASSERT_EQ(sys->Windows().size(), 2u) << "the user's window and the document's own";
    ASSERT_EQ(sys->Documents().size(), 2u);
    EXPECT_NE(Document(), first);
    // The document shown must be the one with the box, not the empty one made for the file.
    EXPECT_FALSE(opdefs_document_is_blank(Document()));
}

TEST_F(OpenSave, TemplateLandsOnTheCurrentPageAndAddsItsFurtherPages) {
    // A two-page document with a box on each page, saved as a template.
    ASSERT_TRUE(Run("decl q, g; q = get_first(get(get_pvs(), \"CurrentObject\"), \"Page\");"
                    "g = get_new(q, \"Box\"); q = get_new(get(get_pvs(), \"CurrentObject\"), \"Page\");"
                    "g = get_new(q, \"Box\"); q = NULL; g = NULL;"));
    ASSERT_EQ(RunOp("TEMPLATEWRITE", Document(), 11, "amp"), PVopNullE);
    sys->CloseObject(Document());
    // A new window brings a fresh document, so the pages and boxes found later come from the
    // template and from AddBox alone.
    ASSERT_TRUE(sys->NewWindow(100, 100, 0, 0));
    PVobjC* target = Document();
    AddBox();
    // AddBox may have marked the document, so the mark is cleared to let the template set it.
    target->Set("PVOstateClear", PVvalT::InitInt(PVobjC::ModifiedE));
    ASSERT_EQ(RunOp("TEMPLATEREAD", target, kMenuInsertTemplate, "amp"), PVopNullE);
    const std::vector<PVpageC*> pages = target->PageOwner()->Pages();
    ASSERT_EQ(pages.size(), 2u);
    // The box added here and the one from the template's first page make 2. The template's second
    // page becomes a new page with its single box.
    EXPECT_EQ(kidCount(pages[0]), 2u);
    EXPECT_EQ(kidCount(pages[1]), 1u);
    EXPECT_EQ(target->State() & PVobjC::ModifiedE, PVobjC::ModifiedE);
    EXPECT_EQ(lastContext.fileName.str(), "");
    // One undo takes the template's objects off the current page again.
    target->Set("Undo", PVvalT());
    // Back from 2 to 1: the box that was there before the template stays.
    EXPECT_EQ(kidCount(target->PageOwner()->Pages()[0]), 1u);
}

} // namespace
