#include "FileOpsTest.h"

#include "command/pvs_file_chooser.h"
#include "model/PVdefaultsI.h"
#include "system/pvs_user_messages.h"
#include "view/PVobjC.h"
#include "view/PVshapeKinds.h"
#include "zsl/Autil.h"

#include <fstream>
#include <sstream>

void FileOpsTest::SetUp() {
    RootCommandTest::SetUp();
    ASSERT_TRUE(scratch.isValid());
    pvs_register_shape_kinds();
    ASSERT_NE(autil_read_file("PVS_ZSL", PVS_ZSL_LIBRARY "/PVOSnapShot.zsl"), 0);
    // The script fakes leave their traces in global variables that a test reads afterwards. The
    // dialog fakes note their arguments and the root's State at the moment of the call, and answer
    // NULL, as a cancelled dialog would, until the test sets openAnswer or saveAnswer.
    ASSERT_TRUE(
        Run("decl history = list(), writerTexts = list(), writerCalls = 0, destroyRefused = 0;"
            "defun pvs_add_file_to_file_open_history(p) { history = append(history, p); }"
            "defun pvs_set_destroy_cancel_hack() { destroyRefused = destroyRefused + 1; }"
            "decl openAnswer = NULL, saveAnswer = NULL, dialogArgs = NULL, dialogState = 0;"
            "defun pvFileOpenDialog(d) { dialogArgs = list(d); dialogState = get(get_pvs(), \"State\", 512);"
            "  return openAnswer; }"
            "defun pvFileSaveDialog(d, n, c) { dialogArgs = list(d, n, c);"
            "  dialogState = get(get_pvs(), \"State\", 512); return saveAnswer; }"));
    pvs_set_message_answerer([this](PvsMessageKindE kind, const QString& title, const QString& text) {
        messages.push_back({int(kind), title.toStdString(), text.toStdString()});
        // A critical message is recorded but takes no answer from the queue. With answers holding
        // just 0, a critical message gets 1, the next question gets 0 and the one after that gets
        // 1 again.
        if (kind == PvsMessageKindE::CriticalE || answers.empty()) return 1;
        const int answer = answers.front();
        answers.pop_front();
        return answer;
    });
    pvs_set_file_chooser([this](PvsFileChoiceE, const QString& title, const QString& start, const QString&) {
        chooserTitles.push_back(title.toStdString());
        chooserStarts.push_back(start.toStdString());
        return chosenFile;
    });
}

void FileOpsTest::TearDown() {
    pvs_set_message_answerer(nullptr);
    pvs_set_file_chooser(nullptr);
    // Cleared while the root still exists, so that the script variable does not keep naming a
    // document of this test.
    Run("pvoId = NULL;");
    RootCommandTest::TearDown();
}

std::string FileOpsTest::Path(const std::string& name) const {
    return scratch.filePath(QString::fromStdString(name)).toStdString();
}

void FileOpsTest::WriteFile(const std::string& name, const std::string& text) const {
    // Replaces an existing file of that name; the stream closes on return, so an operation run
    // next can read the whole text.
    std::ofstream out(Path(name));
    out << text;
}

std::string FileOpsTest::ReadFile(const std::string& name) const {
    std::ifstream in(Path(name));
    // An existing but empty file gives an empty string, which keeps it distinct from a missing
    // one.
    if (!in) return "<none>";
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void FileOpsTest::SetDefault(const char* name, const PVvalT& value) {
    pvs_defaults()->SetGlobalDefault(name, value);
}

int FileOpsTest::RunOp(const char* operation, PVobjC* document, int32_t code, const std::string& fileName,
                       const std::string* directory, PVwinBaseC* window) {
    OpContextT context;
    context.fileName = StringC(fileName);
    context.directory = StringC(directory ? *directory : scratch.path().toStdString() + "/");
    // Handlers take the address of a context pointer, hence the extra variable. The context lives
    // on this stack frame and ends with the call, so the names the operation may have changed are
    // copied to lastContext below. The default directory ends in a slash, and a caller's own
    // directory is passed on exactly as given.
    OpContextT* slot = &context;
    if (!window) window = sys->CurrentWindow();
    ActionInC action(code, pvs_win_inst(window ? window->WinInst() : nullptr), ZslWinInstC());
    action.owner = window;
    const int result =
        LookupOp(operation, nullptr)(document, nullptr, code ? &action : nullptr, nullptr, &slot);
    lastContext.fileName = context.fileName;
    lastContext.directory = context.directory;
    return result;
}

void FileOpsTest::WriterTexts(const std::vector<std::string>& texts) {
    if (texts.empty()) {
        // Reading the library script again redefines PVOSnapShot and so undoes an earlier
        // replacement by this method.
        ASSERT_NE(autil_read_file("PVS_ZSL", PVS_ZSL_LIBRARY "/PVOSnapShot.zsl"), 0);
        return;
    }
    // The count of calls restarts with every new set of texts.
    std::string list = "writerCalls = 0; writerTexts = list(";
    for (size_t i = 0; i < texts.size(); ++i) {
        std::string quoted;
        // The text becomes a script string literal, so line breaks, quotes and backslashes are
        // escaped: a"b is written as a\"b. Unescaped, a quote would end the literal early.
        for (char ch : texts[i]) {
            if (ch == '\n')
                quoted += "\\n";
            else if (ch == '"' || ch == '\\')
                quoted += std::string("\\") + ch;
            else
                quoted += ch;
        }
        list += (i ? ", \"" : "\"") + quoted + "\"";
    }
    list += ");";
    // The index is the smaller of the call count and the last position: with texts A and B, three
    // calls write A, B and B. A call whose file cannot be opened answers FALSE but still counts,
    // so the next call moves on to the following text. Both snapshot functions share this one
    // counter.
    ASSERT_TRUE(Run(list + "defun pvs_test_writer(f, h) { decl fp, n = listlen(writerTexts) - 1;"
                           "  if (writerCalls < n) n = writerCalls;"
                           "  writerCalls = writerCalls + 1;"
                           "  fp = fopen(f, \"w\"); if (is_null(fp)) return FALSE;"
                           "  fputs(fp, nth(n, writerTexts)); fclose(fp); return TRUE; }"
                           "defun PVOSnapShot(f, h) { return pvs_test_writer(f, h); }"
                           "defun TplSnapShot(f, h) { return pvs_test_writer(f, h); }"));
}

std::string FileOpsTest::GoodText(const std::string& body) {
    // The text defines a function and then calls it, so the body runs when the file is read as a
    // script.
    return "defun pvs_load_document()\n{\n" + body + "\n}\npvs_load_document();\n";
}

void FileOpsTest::AddBox() {
    ASSERT_TRUE(
        Run("decl q, g; q = get_first(get(get_pvs(), \"CurrentObject\"), \"Page\");"
            "g = get_new(q, \"Box\"); set(g, \"Right\", 300); set(g, \"Bottom\", 200); q = NULL; g = NULL;"));
}

void FileOpsTest::NameDocument(PVobjC* document, const std::string& name) {
    // Path is the folder with its closing slash and Name the bare file name, so the two joined
    // give the full path.
    document->Set("Path", PVvalT::InitString(StringC(scratch.path().toStdString() + "/")));
    document->Set("Name", PVvalT::InitString(StringC(name)));
}
