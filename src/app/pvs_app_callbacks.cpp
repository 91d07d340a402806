// Library set-up in the order the dataset server's mode needs, and the negotiated shut-down.
#include "app/pvs_app_callbacks.h"
#include "system/pvs_user_messages.h"

#include "app/pvs_data_folders.h"
#include "app/pvs_gemx_commands.h"
#include "app/pvs_gemx_intake.h"
#include "app/pvs_parent_watch.h"
#include "app/pvs_script_library.h"
#include "app/pvs_startup.h"
#include "app/pvs_vocabulary.h"
#include "cmdsrv/genserver.h"
#include "data/dss_server.h"
#include "dataserver/dsetsrv.h"
#include "dataset/DSexpr_ifc.h"
#include "dataset/DSnotify.h"
#include "dataset/QYdatasetFileC.h"
#include "dataset/QYdebug.h"
#include "expr/aexpr.h"
#include "gemx/aemx.h"
#include "gemx/gemx.h"
#include "system/PVdefaultsC.h"
#include "ui/ApplicationC.h"

#include <cstdio>
#include <cstdlib>
#include <iterator>

namespace {

// Filled by gemx_init in merged mode and by zslemx_init in separate mode.
int gOwnGemxHandle = -1;

CommandOptionT gOptions[] = {
    {"drawCursor", nullptr, CommandOptionT::FrameworkE, {}},
    {"workCursor", nullptr, CommandOptionT::FrameworkE, {}},
    {"debuglog", "l", CommandOptionT::FlagE, {}},
    {"debugfile", "f", CommandOptionT::TextE, {}},
};

[[noreturn]] void fatal(const char* line) {
    std::fputs(line, stderr);
    std::exit(1);
}

// The file name counts only together with "debuglog": given alone, "debugfile" is never looked at
// and both switches are set to 0. With logging on but no file name, QYdebug_filename keeps the
// value it had.
void setUpDebugLog() {
    ApplicationC* app = ApplicationC::Instance();
    CommandOptionT option{};
    if (app && app->get_cmd_option_long("debuglog", &option) && option.value.number != 0) {
        std::fputs("Debug Log Mode Enabled\n", stderr);
        QYdebug_instrument = 1;
        QYdebug_instrument_do_timings = 1;
        CommandOptionT file{};
        if (app->get_cmd_option_long("debugfile", &file) && file.value.text) {
            std::fprintf(stderr, "Debug Log File = %s\n", file.value.text);
            QYdebug_filename = file.value.text;
        }
        return;
    }
    QYdebug_instrument = 0;
    QYdebug_instrument_do_timings = 0;
}

// Set-up for a dataset server that lives in this process. Each checked failure ends the process on
// the spot, so a return is always 1. argc is a reference because the GEMX calls take its address
// and may change the count that later calls see.
int initMerged(int& argc, char** argv) {
    DS_set_exprlib_mode(1);
    QYcnotify_set_fcns(nullptr, nullptr, nullptr, nullptr);
    DSnotify_set_general_callbacks(dss_dataset_changed);
    if (!dss_server_init()) {
        std::fprintf(stderr, "%s: Unable to initialize data_connection ZSL!\n", argv[0]);
        std::exit(1);
    }
    aexpr_initialize();
    genfunlib_init(1);
    aemx_coexist_initialize(1, 300, -1);
    amisc_initialize();
    genzsl_initialize();
    genserver_set_prefix("QYVAXIMDSS");
    genserver_set_default_vocabulary(kZslVocabularyName);
    if (!gemx_init(&argc, argv, &gOwnGemxHandle)) fatal("*** FATAL ERROR: Unable to initialize GEMX ***\n");
    // Only channel types 0 and 1 are switched to mode 1. Any other type skips the call and does
    // not count as a failure.
    const int type = gemx_chan_type();
    if ((type == 0 || type == 1) && !gemx_set_chan_mode(1))
        fatal("*** FATAL ERROR: Unable to set GEMX overlapped mode ***\n");
    if (!gemx_set_callback(pvs_gemx_merged_cb)) fatal("*** FATAL ERROR: Could not set GEMX CALLBACK ***\n");
    if (!pvs_register_vocabulary()) {
        std::fprintf(stderr, "%s: FATAL ERROR: failed zsl vocabulary init\n", argv[0]);
        std::exit(1);
    }
    // The handle from this call is dropped, because gemx_init has already filled gOwnGemxHandle;
    // writing it there would replace the program's own handle.
    int handle = -1;
    zslemx_init(&argc, argv, &handle);
    return 1;
}

// Set-up for a separate dataset server. zslemx_init has to run first, since it fills the handle
// that aemx_coexist_initialize receives at the end, where merged mode passes -1. A vocabulary
// failure returns 0 before that last step and leaves the decision to the framework.
int initSeparate(int& argc, char** argv) {
    zslemx_init(&argc, argv, &gOwnGemxHandle);
    gemx_set_callback(pvs_gemx_server_cb);
    genfunlib_init(1);
    aexpr_initialize();
    if (!pvs_register_vocabulary()) return 0;
    aemx_coexist_initialize(1, 300, gOwnGemxHandle);
    return 1;
}

} // namespace

CommandOptionT* pvs_command_options() {
    return gOptions;
}

int pvs_command_option_count() {
    return int(std::size(gOptions));
}

int pvs_own_gemx_handle() {
    return gOwnGemxHandle;
}

// The steps both modes share run first, with the debug switches set before any of the libraries
// started by initMerged or initSeparate. The mode is read only at the end and picks one of the
// two.
int pvs_app_init_cb(int argc, char** argv) {
    dataset_merge(1);
    pvs_answer_messages_without_screen();
    setUpDebugLog();
    pvs_install_parent_commands();
    pvs_use_script_library();
    pvs_use_data_folders();
    pvs_watch_parent();
    return gemx_dataset_is_merged() ? initMerged(argc, argv) : initSeparate(argc, argv);
}

int pvs_app_exit_cb() {
    char name[GEMX_ADDRESS_MAX] = {};
    char address[GEMX_ADDRESS_MAX] = {};
    int parent = -1;
    // Both a parent address and a handle for it are needed. If either lookup fails, the program
    // quits as if it had no parent instead of waiting for an answer that cannot come.
    if (gemx_get_parent_info(name, address) && gemx_query_gemx_handle(&parent, address)) {
        gemx_send_msg(parent, 7, "START_EXIT_SEQUENCE", 0);
        return 0;
    }
    delete pvs_defaults_registry();
    // The registry pointer is cleared after the delete because other code, such as
    // pvs_gemx_set_context, tests it for null before use.
    pvs_defaults_registry() = nullptr;
    return 1;
}

void pvs_app_window_cb(const AvalT*) {}
