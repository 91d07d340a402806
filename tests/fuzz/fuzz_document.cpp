// Fuzzing target of whole documents: the input is a document's text, opened as the parent opens one
// (the script parser, the run that builds the pages, plots, axes and traces, and the plot's first
// layout), its windows mapped and drawn, and every document closed again. A refusal or a message is
// fine; a crash, a hang or a sanitizer report is not. The program's home and settings are a scratch
// folder; datasets named relative to the document are those of examples/.
#include "app/pvs_gemx_commands.h"
#include "app/pvs_startup.h"
#include "app/pvs_vocabulary.h"
#include "system/PVsysC.h"
#include "system/PVwinBaseC.h"
#include "system/pvs_user_messages.h"
#include "ui/ApplicationC.h"
#include "ui/UiWords.h"
#include "view/PVobjC.h"
#include "zsl/Autil.h"

#include <QApplication>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

void Discard(const char*, size_t, void*) {}

int RefuseQuit() {
    return 0;
}

std::string Send(const std::string& command) {
    const auto reply = pvs_parse_gemx_command(command.c_str(), 3);
    return reply && reply->Text() ? reply->Text() : "";
}

// The scratch folder the documents are written to, beside a link to the examples' datasets.
const std::string& Folder() {
    static QTemporaryDir dir(QDir::tempPath() + "/pvs-fuzz-document-XXXXXX");
    static const std::string path = [] {
        const std::string p = dir.path().toStdString();
        std::error_code ec;
        std::filesystem::create_directory_symlink(PVS_EXAMPLES "/data", p + "/data", ec);
        for (const char* sub : {"/home", "/config", "/gemx"})
            std::filesystem::create_directory(p + sub, ec);
        return p;
    }();
    return path;
}

bool Start() {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const std::string& folder = Folder();
    setenv("HOME", (folder + "/home").c_str(), 1);
    setenv("PVS_CONFIG_DIR", (folder + "/config").c_str(), 1);
    setenv("PVS_SETTINGS_DIR", (folder + "/config").c_str(), 1);
    setenv("PVS_GEMX_DIR", (folder + "/gemx").c_str(), 1);
    setenv("ZSL_PATH", PVS_ZSL_LIBRARY, 1);
    static int argc = 1;
    static char name[] = "fuzz_document";
    static char* argv[] = {name, nullptr};
    // Never torn down: at exit, the windows and Qt's own statics would go in an order Qt cannot take.
    static auto* qt = new QApplication(argc, argv);
    static auto* app = new ApplicationC("qyvaximpvs", "PVS", nullptr, RefuseQuit, nullptr,
                                        ApplicationC::StayWithoutWindowsF, nullptr, 0, kPvsVocabularyName, "");
    (void)qt, (void)app;
    // Questions are answered Cancel and messages dropped: nothing waits for a user.
    pvs_set_message_answerer([](PvsMessageKindE kind, const QString&, const QString&) {
        return kind == PvsMessageKindE::YesNoCancelE ? -1 : 0;
    });
    zsl_set_output(Discard, nullptr);
    autil_set_iteration_limit(100000);
    pvs_install_parent_commands();
    if (!pvs_register_vocabulary() || !ui_register_words()) return false;
    pvs_startup_once(false);
    if (!PVsysC::Root()) return false;
    Send("SET_STANDALONE_CONTEXT");
    return true;
}

// Every document and window goes, so that one input does not meet the leftovers of another.
void CloseAll() {
    PVsysC* root = PVsysC::Root();
    // Each close must take one away; one that does not ends the walk rather than spinning.
    for (size_t n = root->Documents().size(); n > 0 && n == root->Documents().size(); --n)
        root->CloseObject(root->Documents().front().get());
    for (size_t n = root->Windows().size(); n > 0 && n == root->Windows().size(); --n)
        root->CloseWindow(root->Windows().front().get(), 0);
    QApplication::processEvents();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool started = Start();
    if (!started) {
        std::fprintf(stderr, "fuzz_document: the program did not start\n");
        std::abort();
    }
    const std::string path = Folder() + "/doc.pvs";
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    ZslMessageRecordT record;
    ZslMessageRecordT* previous = catch_zsl_messages(&record, 1);
    Send("OPEN_FILE " + path);
    Send("MAP_WIN");
    QApplication::processEvents();
    CloseAll();
    catch_zsl_messages(previous, 0);
    return 0;
}
