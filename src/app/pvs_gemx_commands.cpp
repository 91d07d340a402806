// The parent-command table and its dispatcher. Commands act on the root directly, not through the command
// controller.
#include "app/pvs_gemx_commands.h"

#include "app/pvs_context_commands.h"
#include "app/pvs_dataset_alias_commands.h"
#include "app/pvs_dataset_change_command.h"
#include "app/pvs_dataset_commands.h"
#include "app/pvs_dataset_notices.h"
#include "app/pvs_dataset_swap_commands.h"
#include "app/pvs_document_commands.h"
#include "app/pvs_document_contents.h"
#include "app/pvs_document_lists.h"
#include "app/pvs_exit_command.h"
#include "app/pvs_export_commands.h"
#include "app/pvs_file_commands.h"
#include "app/pvs_memory_trace_commands.h"
#include "app/pvs_modal_dialogs.h"
#include "app/pvs_script_commands.h"
#include "app/pvs_session_plot_commands.h"
#include "app/pvs_tool_commands.h"
#include "app/pvs_tune_commands.h"
#include "app/pvs_window_commands.h"
#include "system/PVsysC.h"
#include "system/PVwinC.h"

#include <QWidget>

#include <cctype>
#include <cstring>
#include <string>

namespace {

using GemxHandlerFn = std::unique_ptr<GemxReplyT> (*)(PVsysC* root, const GemxInC& event, int handle);

// One row of the dispatch table. A row's position in the table is the command's index, the number
// that the lookup returns and that a GemxInC carries to its handler, so putting a row in the
// middle renumbers every row after it. Rows are filled by position, so the order of the fields
// here must match the braces in the table.
struct GemxCommandEntry {
    // Must be in upper case and hold no blank: callers raise the typed word to upper case before
    // an exact comparison, and the parser cuts the word at the first blank, so any other spelling
    // could not be reached by name.
    const char* word;
    // The command refuses to run while a modal dialog is open.
    bool guarded;
    // Null while the command is not available in this program: it answers an empty error reply.
    GemxHandlerFn handler;
};

// Index 76 repeats index 17's word; the lookup stops at the first match, so 76 is never selected.
const GemxCommandEntry kGemxCommands[kGemxCommandCount] = {
    {"LOAD_ZSL", false, pvs_gemx_load_zsl},                                   // 0
    {"RUN_ZSL", true, pvs_gemx_run_zsl},                                      // 1
    {"ZSL", true, pvs_gemx_run_zsl},                                          // 2
    {"NEW_WIN", true, pvs_gemx_new_win},                                      // 3
    {"CLOSE_WIN", true, pvs_gemx_close_win},                                  // 4
    {"OPEN_FILE", true, pvs_gemx_open_file},                                  // 5
    {"OF", true, pvs_gemx_open_file},                                         // 6
    {"CHDIR", false, pvs_gemx_chdir},                                         // 7
    {"MAP_WIN", false, pvs_gemx_map_win},                                     // 8
    {"UNMAP_WIN", false, pvs_gemx_unmap_win},                                 // 9
    {"SAVE_AND_GET_NEXT", true, pvs_gemx_save_and_get_next},                  // 10
    {"EXIT_IMMEDIATELY", false, pvs_gemx_exit_immediately},                   // 11
    {"GET_SAVE_STATE_FILE", false, pvs_gemx_get_save_state_file},             // 12
    {"NOTIFY", false, pvs_gemx_notify},                                       // 13
    {"MOST_LIKELY_DATASET", false, pvs_gemx_most_likely_dataset},             // 14
    {"SET_DEFAULT_DATASET", false, pvs_gemx_set_default_dataset},             // 15
    {"DATASET_SWAP", false, pvs_gemx_dataset_swap},                           // 16
    {"SET_JORIX_CONTEXT", false, pvs_gemx_set_context},                       // 17
    {"SET_NOLT_CONTEXT", false, pvs_gemx_set_context},                        // 18
    {"SET_QWD_CONTEXT", false, pvs_gemx_set_context},                         // 19
    {"SET_ZQ_CONTEXT", false, pvs_gemx_set_context},                          // 20
    {"SET_STANDALONE_CONTEXT", false, pvs_gemx_set_context},                  // 21
    {"SET_TEST_CONTEXT", false, pvs_gemx_set_context},                        // 22
    {"INSERT_TEMPLATE", true, pvs_gemx_open_file},                            // 23
    {"SAVE_AS_TEMPLATE", false, pvs_gemx_save_as_template},                   // 24
    {"DESTROY_SESSION_WIN", true, pvs_gemx_destroy_session_win},              // 25
    {"OPEN_SESSION_WIN", false, pvs_gemx_open_session_win},                   // 26
    {"QUICKPLOT", false, pvs_gemx_probe_circuit},                             // 27
    {"QUICKPLOT_SETUP", false, nullptr},                                      // 28
    {"QUICKPLOT_DATATYPES", false, pvs_gemx_session_datatypes},               // 29
    {"PROMPT_FOR_SAVE", true, pvs_gemx_prompt_for_save},                      // 30
    {"AUTOPLOT", false, pvs_gemx_autoplot},                                   // 31
    {"PROBECIRCUIT", false, pvs_gemx_probe_circuit},                          // 32
    {"PROBECIRCUIT_DATATYPES", false, pvs_gemx_session_datatypes},            // 33
    {"EXIT_FOR_REAL", false, pvs_exit_for_real},                              // 34
    {"PREVIEW_MODE", false, pvs_gemx_preview_mode},                           // 35
    {"GETENV", false, pvs_gemx_getenv},                                       // 36
    {"START_DEBUG_LOG", false, pvs_gemx_start_debug_log},                     // 37
    {"STOP_DEBUG_LOG", false, pvs_gemx_stop_debug_log},                       // 38
    {"MESSAGE_DEBUG_LOG", false, pvs_gemx_message_debug_log},                 // 39
    {"ADD_MEMORY_TRACE", false, pvs_gemx_add_memory_trace},                   // 40
    {"DELETE_MEMORY_TRACE", false, pvs_gemx_delete_memory_trace},             // 41
    {"RENAME_MEMORY_TRACE", false, pvs_gemx_rename_memory_trace},             // 42
    {"SHOW_MEMORY_TRACE", false, pvs_gemx_show_memory_trace},                 // 43
    {"HIDE_MEMORY_TRACE", false, pvs_gemx_hide_memory_trace},                 // 44
    {"OPEN_WINDOW_LIST", false, pvs_gemx_open_window_list},                   // 45
    {"DATASET_CHANGED", false, pvs_gemx_dataset_changed},                     // 46
    {"DATASET_DELETED", false, pvs_gemx_dataset_changed},                     // 47
    {"DATASET_ADDED", false, pvs_gemx_dataset_changed},                       // 48
    {"CREATE_OR_OPEN_FILE", true, pvs_gemx_create_or_open_file},              // 49
    {"COOF", true, pvs_gemx_create_or_open_file},                             // 50
    {"CLOSE_FILE", true, pvs_gemx_close_file},                                // 51
    {"RENAME_FILE", true, pvs_gemx_rename_file},                              // 52
    {"DELETE_FILE", true, pvs_gemx_delete_file},                              // 53
    {"COPY_FILE", true, pvs_gemx_copy_file},                                  // 54
    {"SAVE_FILE", true, pvs_gemx_save_file},                                  // 55
    {"OPEN_FILE_LIST", false, pvs_gemx_open_file_list},                       // 56
    {"MODIFIED_FILE_LIST", false, pvs_gemx_modified_file_list},               // 57
    {"ADD_DATASET_ALIAS", false, pvs_gemx_add_dataset_alias},                 // 58
    {"START_ZSL_DEBUGGER", false, pvs_gemx_start_zsl_debugger},               // 59
    {"START_ZSL_PROFILER", false, pvs_gemx_start_zsl_profiler},               // 60
    {"STOP_ZSL_PROFILER", false, pvs_gemx_stop_zsl_profiler},                 // 61
    {"SET_DEFAULT_DATASET_AS_ALIAS", false, pvs_gemx_default_dataset_alias},  // 62
    {"START_COMMAND_MODE", false, pvs_gemx_command_mode},                     // 63
    {"STOP_COMMAND_MODE", false, pvs_gemx_command_mode},                      // 64
    {"PVS_PROXY_ABOUT_NOLT", false, pvs_gemx_proxy_about_nolt},               // 65
    {"OPEN_BOOK", false, pvs_gemx_open_book},                                 // 66
    {"OPEN_URL", false, pvs_gemx_open_url},                                   // 67
    {"DISPLAY_VERSION", false, pvs_gemx_display_version},                     // 68
    {"OPEN_TEMPLATE_BROWSER", true, pvs_gemx_open_template_browser},          // 69
    {"START_OPTIMIZATION_TUNE", false, pvs_gemx_start_optimization_tune},     // 70
    {"END_OPTIMIZATION_TUNE", false, pvs_gemx_end_optimization_tune},         // 71
    {"MODIFIED_NEW_OBJECT_LIST", false, pvs_gemx_modified_new_object_list},   // 72
    {"MODIFIED_OBJECT_LIST", false, pvs_gemx_modified_object_list},           // 73
    {"CLOSE_UNMODIFIED_OBJECTS", true, pvs_gemx_close_unmodified_objects},    // 74
    {"SET_SA_XOL_CONTEXT", false, pvs_gemx_set_context},                      // 75
    {"SET_JORIX_CONTEXT", false, pvs_gemx_set_context},                       // 76
    {"SET_SA_ZQ_CONTEXT", false, pvs_gemx_set_context},                       // 77
    {"SET_SA_TEST_CONTEXT", false, pvs_gemx_set_context},                     // 78
    {"GET_PAGES", false, pvs_gemx_get_pages},                                 // 79
    {"GET_NAMED_VIEWS", false, pvs_gemx_get_named_views},                     // 80
    {"EXPORT_SVG", false, pvs_gemx_export_svg},                               // 81
    {"EXPORT_EMF", false, pvs_gemx_export_emf},                               // 82
    {"CREATE_OR_OVERWRITE_FILE", true, pvs_gemx_create_or_overwrite_file},    // 83
    {"OPEN_RECENT_FILE", true, pvs_gemx_open_file},                           // 84
    {"FILE_ARCHIVE_BEGIN", false, pvs_gemx_file_archive_begin},               // 85
    {"FILE_ARCHIVE_DONE", false, pvs_gemx_file_archive_done},                 // 86
    {"END_TUNE_MODE", false, pvs_gemx_end_tune_mode},                         // 87
    {"HOTKEY", false, pvs_gemx_hotkey},                                       // 88
    {"GET_OPEN_MODAL_DIALOG_COUNT", false, pvs_gemx_open_modal_dialog_count}, // 89
    {"ASK_TO_CLOSE_MODAL_DIALOG", false, pvs_gemx_ask_to_close_modal_dialog}, // 90
    {"DEBUG_PRINT", false, pvs_gemx_debug_print},                             // 91
};

// Takes its argument by value, so the caller's text keeps its own case. This is what makes command
// words case-insensitive: "coof" becomes "COOF" and finds index 50. Arguments are not passed
// through here, since file names must keep their case.
std::string upperCase(std::string word) {
    // The loop variable is a reference, so the copy is changed in place. The cast to unsigned char
    // is needed because toupper is defined only for EOF and the values of an unsigned char, and a
    // byte above 127 can be negative as a plain char.
    for (char& c : word)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return word;
}

} // namespace

// Finds the table position of a word by an exact, case-sensitive comparison, so callers raise the
// word to upper case first. The word must not be null, because strcmp reads it at once.
int pvs_gemx_command_index(const char* word) {
    // kGemxCommandCount has to match the number of rows. With more rows than that the table does
    // not compile; with fewer, the remaining entries are zero-filled and strcmp would be given a
    // null word as soon as a search ran past the last real row.
    for (int i = 0; i < kGemxCommandCount; ++i)
        if (std::strcmp(word, kGemxCommands[i].word) == 0) return i;
    // Outside the range of valid positions, so it cannot be mistaken for LOAD_ZSL at 0; callers
    // test for a negative value.
    return -1;
}

// Splits one line of text into word and arguments, looks up the word and passes both to the
// dispatcher. For example "close_file a.pvs;0" is cut at position 10, giving the word
// "close_file", which is found as index 51, and the arguments "a.pvs;0". The handle is passed on
// untouched.
std::unique_ptr<GemxReplyT> pvs_parse_gemx_command(const char* payload, int handle) {
    // A null payload is treated as empty text, which gives an empty word and so ends in the
    // invalid-command reply.
    const std::string text = payload ? payload : "";
    // The word ends at the first blank; only a text without blanks may end it at a tab.
    size_t end = text.find(' ');
    if (end == std::string::npos) end = text.find('\t');
    // When neither separator was found, end is npos and substr returns the whole text, so a
    // command without arguments needs no case of its own.
    const std::string word = text.substr(0, end);
    // Only the one separator is dropped. Further blanks stay at the front of the arguments, and
    // blanks inside them, as in a path, are kept.
    std::string arguments = end == std::string::npos ? std::string() : text.substr(end + 1);
    const int index = pvs_gemx_command_index(upperCase(word).c_str());
    if (index < 0) {
        // An unknown word is answered with a text, unlike a known word without a handler, which
        // gets the plain error reply from the dispatcher. The category is set by hand to mark this
        // text as an error.
        auto reply = GemxReplyT::WithText("NO_AUTH invalid command");
        reply->category = GemxReplyT::kError;
        return reply;
    }
    // Missing and empty arguments both reach the handler as null. The local string lives until the
    // dispatcher has returned, so the pointer stays valid while the command runs.
    const GemxInC event(index, arguments.empty() ? nullptr : arguments.c_str());
    return pvs_gemx_event_in(PVsysC::Root(), event, handle);
}

// The common path of both entrances, the text parser and the installed parent handler: check the
// index, check for an open dialog, run the handler, then ask the windows to repaint.
std::unique_ptr<GemxReplyT> pvs_gemx_event_in(PVsysC* root, const GemxInC& event, int handle) {
    const int index = event.index;
    // The range is tested before the table is read, so a bad index from any caller is refused
    // without touching memory outside it. QUICKPLOT_SETUP at 28 also ends here, its handler being
    // null.
    if (index < 0 || index >= kGemxCommandCount || !kGemxCommands[index].handler) return GemxReplyT::Error();
    const GemxCommandEntry& command = kGemxCommands[index];
    std::unique_ptr<GemxReplyT> refusal;
    // The dialog check runs before the handler, so a refused command has changed nothing. It is
    // called only for guarded rows; a false result means stop, and the reply it was given to fill
    // is returned.
    if (command.guarded && !pvs_report_open_dialog(&refusal)) return refusal;
    // The handler gets the whole event, index included, because several words share one handler:
    // DATASET_CHANGED, DATASET_DELETED and DATASET_ADDED differ only by index 46, 47 or 48. The
    // reply is held back so that the repaint can be requested first, and that step asks for the
    // root again instead of relying on the pointer passed in.
    std::unique_ptr<GemxReplyT> reply = command.handler(root, event, handle);
    // What the command drew went into the windows' images; their widgets show it at their next paint,
    // which only a user's own event would ask for otherwise.
    if (PVsysC* after = PVsysC::Root())
        for (const auto& window : after->Windows())
            if (auto* own = dynamic_cast<PVwinC*>(window.get()); own && own->ViewWidget()) own->ViewWidget()->update();
    return reply;
}

// Connects the root's parent-command hook to the same table and dispatcher. The lambda captures
// nothing and asks for the root at each call, so it holds no pointer that could go stale.
void pvs_install_parent_commands() {
    // Word and arguments arrive already separated here, so there is nothing to split. The result
    // is 1 only when the reply's category is kDone.
    PVsysC::SetParentCommandHandler([](const std::string& command, const std::string& arguments) {
        const int index = pvs_gemx_command_index(upperCase(command).c_str());
        // An unknown word gives 0, the same result as a command that was refused or failed; the
        // caller cannot tell these apart.
        if (index < 0) return 0;
        const GemxInC event(index, arguments.empty() ? nullptr : arguments.c_str());
        // No sender: nobody waits for the reply.
        return pvs_gemx_event_in(PVsysC::Root(), event, -1)->category == GemxReplyT::kDone ? 1 : 0;
    });
}
