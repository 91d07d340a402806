/*
 * Answers the parent's tool commands: a handler takes the event and returns an empty reply, a text
 * or an error. The debugger, profiler and save-state commands are passed to script functions
 * through pvs_gemx_call; the others act on the root, the help viewer, stderr or the debug log. The
 * debug-log handlers work as a set over the process-wide QYdebug settings and a file name and
 * timer kept here: start opens a timed section, messages go into it, stop closes it. Handlers that
 * use the root do nothing without one but still send a reply.
 */
#include "app/pvs_tool_commands.h"

#include "app/pvs_gemx_script.h"
#include "app/pvs_gemx_words.h"
#include "dataset/QYdebug.h"
#include "gemx/gemx.h"
#include "model/pvs_version.h"
#include "sys/gfile.h"
#include "system/PVsysC.h"
#include "system/pvs_arg_text.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

// The parent's log step, timed from START_DEBUG_LOG to STOP_DEBUG_LOG.
constexpr const char* kLogStep = "PVsysC::GemxEventIn";
// Command indices of the context lock.
constexpr int32_t kStartCommandMode = 63;

// The log's file name lives here, since the library keeps only a pointer to it.
std::string& debugLogFile() {
    static std::string file;
    return file;
}

QYdebugTimeT& debugLogTimer() {
    static QYdebugTimeT timer;
    return timer;
}

} // namespace

std::unique_ptr<GemxReplyT> pvs_gemx_get_save_state_file(PVsysC*, const GemxInC& event, int) {
    AvalPtrT file =
        pvs_gemx_call("pvs_get_save_state_file", {aval_copy_string(event.text ? event.text : "")});
    // A null answer from the script gives an empty reply, which is not the same as a reply with an
    // empty text.
    return file ? GemxReplyT::WithText(pvs_gemx_answer_text(file.get()).c_str()) : GemxReplyT::Init();
}

std::unique_ptr<GemxReplyT> pvs_gemx_start_zsl_debugger(PVsysC*, const GemxInC&, int) {
    pvs_gemx_call("start_debugger", {});
    return GemxReplyT::Init();
}

std::unique_ptr<GemxReplyT> pvs_gemx_start_zsl_profiler(PVsysC*, const GemxInC& event, int) {
    if (!event.text)
        return GemxReplyT::Error("This profiler command requires a directory to place results into.");
    // Quotes come off first, because the file checks and the profiler need the bare path.
    const std::string directory = pvs_strip_quotes(event.text);
    if (!gfile_exists(directory.c_str()))
        return GemxReplyT::Error("The profile results directory doesn't exist.");
    if (!gfile_is_dir(directory.c_str()))
        return GemxReplyT::Error("The profile results directory isn't a directory.");
    pvs_gemx_call("zsl_start_profiler", {aval_copy_string(directory.c_str())});
    return GemxReplyT::Init();
}

std::unique_ptr<GemxReplyT> pvs_gemx_stop_zsl_profiler(PVsysC*, const GemxInC&, int) {
    pvs_gemx_call("zsl_stop_profiler", {});
    return GemxReplyT::Init();
}

std::unique_ptr<GemxReplyT> pvs_gemx_open_url(PVsysC*, const GemxInC& event, int) {
    if (!event.text) return GemxReplyT::Error("The OPEN_URL command requires a URL execute.");
    gemx_help_open_url(event.text);
    return GemxReplyT::Init();
}

std::unique_ptr<GemxReplyT> pvs_gemx_display_version(PVsysC*, const GemxInC&, int) {
    pvs_print_version();
    return GemxReplyT::Init();
}

std::unique_ptr<GemxReplyT> pvs_gemx_proxy_about_nolt(PVsysC* root, const GemxInC&, int) {
    if (root) root->SendToNoltParent(7, "ABOUT_NOLT");
    return GemxReplyT::Init();
}

// One handler serves both commands and tells them apart by the event's index: 63 locks the
// context, and an index other than that unlocks it.
std::unique_ptr<GemxReplyT> pvs_gemx_command_mode(PVsysC* root, const GemxInC& event, int) {
    if (root)
        root->Set(event.index == kStartCommandMode ? "LockCurrentContext" : "UnlockCurrentContext",
                  PVvalT::InitInt(1));
    return GemxReplyT::Init();
}

std::unique_ptr<GemxReplyT> pvs_gemx_start_debug_log(PVsysC*, const GemxInC& event, int) {
    std::fputs("Debug Log Mode Enabled\n", stderr);
    QYdebug_instrument = 1;
    QYdebug_instrument_do_timings = 1;
    const std::vector<std::string> words = pvs_gemx_word_list(event.text);
    if (!words.empty()) {
        // Assigning can move the string's buffer, so QYdebug_filename is taken again right after.
        // Only the first word counts, and without one the earlier name stays in force.
        debugLogFile() = words[0];
        std::fprintf(stderr, "Debug Log File = %s\n", debugLogFile().c_str());
        QYdebug_filename = debugLogFile().c_str();
    }
    // Asked only after the switches and the file name are set, so that the opening lines are
    // written under the new settings.
    if (QYdebug_active()) {
        QYdebug_display_message("BEGIN %s : \n", kLogStep);
        QYdebug_enter();
        QYdebug_time_set_start_time(&debugLogTimer());
    }
    return GemxReplyT::Init();
}

std::unique_ptr<GemxReplyT> pvs_gemx_stop_debug_log(PVsysC*, const GemxInC&, int) {
    std::fputs("Debug Log Mode Disabled\n", stderr);
    // The closing lines have to come before the switches are cleared. They mirror the start: leave
    // undoes enter, then END and the elapsed time follow.
    if (QYdebug_active()) {
        QYdebug_leave();
        QYdebug_display_message("END   %s : ", kLogStep);
        QYdebug_time_dump_elapsed_time(&debugLogTimer());
    }
    QYdebug_instrument = 0;
    QYdebug_instrument_do_timings = 0;
    return GemxReplyT::Init();
}

std::unique_ptr<GemxReplyT> pvs_gemx_message_debug_log(PVsysC*, const GemxInC& event, int) {
    // The text goes in as an argument and not as the format, so a percent sign in it is not taken
    // for a conversion.
    if (QYdebug_active()) QYdebug_display_message("%s\n", event.text ? event.text : "");
    return GemxReplyT::Init();
}

std::unique_ptr<GemxReplyT> pvs_gemx_debug_print(PVsysC* root, const GemxInC&, int) {
    if (root) root->DebugDump(stderr, "");
    return GemxReplyT::Init();
}
