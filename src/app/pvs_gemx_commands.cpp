// The parent-command table and its dispatcher. Commands act on the root directly, not through the command
// controller.
#include "app/pvs_gemx_commands.h"

#include "app/pvs_context_commands.h"
#include "app/pvs_exit_command.h"
#include "app/pvs_script_commands.h"
#include "system/PVsysC.h"

#include <cctype>
#include <cstring>
#include <string>

namespace {

using GemxHandlerFn = std::unique_ptr<GemxReplyT> (*)(PVsysC* root, const GemxInC& event, int handle);

struct GemxCommandEntry {
    const char* word;
    // Null while the command is not available in this program: it answers an empty error reply.
    GemxHandlerFn handler;
};

// Index 76 repeats index 17's word; the lookup stops at the first match, so 76 is never selected.
const GemxCommandEntry kGemxCommands[kGemxCommandCount] = {
    {"LOAD_ZSL", pvs_gemx_load_zsl},                  // 0
    {"RUN_ZSL", pvs_gemx_run_zsl},                    // 1
    {"ZSL", pvs_gemx_run_zsl},                        // 2
    {"NEW_WIN", nullptr},                             // 3
    {"CLOSE_WIN", nullptr},                           // 4
    {"OPEN_FILE", nullptr},                           // 5
    {"OF", nullptr},                                  // 6
    {"CHDIR", pvs_gemx_chdir},                        // 7
    {"MAP_WIN", nullptr},                             // 8
    {"UNMAP_WIN", nullptr},                           // 9
    {"SAVE_AND_GET_NEXT", nullptr},                   // 10
    {"EXIT_IMMEDIATELY", pvs_gemx_exit_immediately},  // 11
    {"GET_SAVE_STATE_FILE", nullptr},                 // 12
    {"NOTIFY", nullptr},                              // 13
    {"MOST_LIKELY_DATASET", nullptr},                 // 14
    {"SET_DEFAULT_DATASET", nullptr},                 // 15
    {"DATASET_SWAP", nullptr},                        // 16
    {"SET_JORIX_CONTEXT", pvs_gemx_set_context},      // 17
    {"SET_NOLT_CONTEXT", pvs_gemx_set_context},       // 18
    {"SET_QWD_CONTEXT", pvs_gemx_set_context},        // 19
    {"SET_ZQ_CONTEXT", pvs_gemx_set_context},         // 20
    {"SET_STANDALONE_CONTEXT", pvs_gemx_set_context}, // 21
    {"SET_TEST_CONTEXT", pvs_gemx_set_context},       // 22
    {"INSERT_TEMPLATE", nullptr},                     // 23
    {"SAVE_AS_TEMPLATE", nullptr},                    // 24
    {"DESTROY_SESSION_WIN", nullptr},                 // 25
    {"OPEN_SESSION_WIN", nullptr},                    // 26
    {"QUICKPLOT", nullptr},                           // 27
    {"QUICKPLOT_SETUP", nullptr},                     // 28
    {"QUICKPLOT_DATATYPES", nullptr},                 // 29
    {"PROMPT_FOR_SAVE", nullptr},                     // 30
    {"AUTOPLOT", nullptr},                            // 31
    {"PROBECIRCUIT", nullptr},                        // 32
    {"PROBECIRCUIT_DATATYPES", nullptr},              // 33
    {"EXIT_FOR_REAL", pvs_exit_for_real},             // 34
    {"PREVIEW_MODE", nullptr},                        // 35
    {"GETENV", pvs_gemx_getenv},                      // 36
    {"START_DEBUG_LOG", nullptr},                     // 37
    {"STOP_DEBUG_LOG", nullptr},                      // 38
    {"MESSAGE_DEBUG_LOG", nullptr},                   // 39
    {"ADD_MEMORY_TRACE", nullptr},                    // 40
    {"DELETE_MEMORY_TRACE", nullptr},                 // 41
    {"RENAME_MEMORY_TRACE", nullptr},                 // 42
    {"SHOW_MEMORY_TRACE", nullptr},                   // 43
    {"HIDE_MEMORY_TRACE", nullptr},                   // 44
    {"OPEN_WINDOW_LIST", nullptr},                    // 45
    {"DATASET_CHANGED", nullptr},                     // 46
    {"DATASET_DELETED", nullptr},                     // 47
    {"DATASET_ADDED", nullptr},                       // 48
    {"CREATE_OR_OPEN_FILE", nullptr},                 // 49
    {"COOF", nullptr},                                // 50
    {"CLOSE_FILE", nullptr},                          // 51
    {"RENAME_FILE", nullptr},                         // 52
    {"DELETE_FILE", nullptr},                         // 53
    {"COPY_FILE", nullptr},                           // 54
    {"SAVE_FILE", nullptr},                           // 55
    {"OPEN_FILE_LIST", nullptr},                      // 56
    {"MODIFIED_FILE_LIST", nullptr},                  // 57
    {"ADD_DATASET_ALIAS", nullptr},                   // 58
    {"START_ZSL_DEBUGGER", nullptr},                  // 59
    {"START_ZSL_PROFILER", nullptr},                  // 60
    {"STOP_ZSL_PROFILER", nullptr},                   // 61
    {"SET_DEFAULT_DATASET_AS_ALIAS", nullptr},        // 62
    {"START_COMMAND_MODE", nullptr},                  // 63
    {"STOP_COMMAND_MODE", nullptr},                   // 64
    {"PVS_PROXY_ABOUT_NOLT", nullptr},                // 65
    {"OPEN_BOOK", nullptr},                           // 66
    {"OPEN_URL", nullptr},                            // 67
    {"DISPLAY_VERSION", nullptr},                     // 68
    {"OPEN_TEMPLATE_BROWSER", nullptr},               // 69
    {"START_OPTIMIZATION_TUNE", nullptr},             // 70
    {"END_OPTIMIZATION_TUNE", nullptr},               // 71
    {"MODIFIED_NEW_OBJECT_LIST", nullptr},            // 72
    {"MODIFIED_OBJECT_LIST", nullptr},                // 73
    {"CLOSE_UNMODIFIED_OBJECTS", nullptr},            // 74
    {"SET_SA_XOL_CONTEXT", pvs_gemx_set_context},     // 75
    {"SET_JORIX_CONTEXT", pvs_gemx_set_context},      // 76
    {"SET_SA_ZQ_CONTEXT", pvs_gemx_set_context},      // 77
    {"SET_SA_TEST_CONTEXT", pvs_gemx_set_context},    // 78
    {"GET_PAGES", nullptr},                           // 79
    {"GET_NAMED_VIEWS", nullptr},                     // 80
    {"EXPORT_SVG", nullptr},                          // 81
    {"EXPORT_EMF", nullptr},                          // 82
    {"CREATE_OR_OVERWRITE_FILE", nullptr},            // 83
    {"OPEN_RECENT_FILE", nullptr},                    // 84
    {"FILE_ARCHIVE_BEGIN", nullptr},                  // 85
    {"FILE_ARCHIVE_DONE", nullptr},                   // 86
    {"END_TUNE_MODE", nullptr},                       // 87
    {"HOTKEY", nullptr},                              // 88
    {"GET_OPEN_MODAL_DIALOG_COUNT", nullptr},         // 89
    {"ASK_TO_CLOSE_MODAL_DIALOG", nullptr},           // 90
    {"DEBUG_PRINT", nullptr},                         // 91
};

} // namespace

int pvs_gemx_command_index(const char* word) {
    for (int i = 0; i < kGemxCommandCount; ++i)
        if (std::strcmp(word, kGemxCommands[i].word) == 0) return i;
    return -1;
}

std::unique_ptr<GemxReplyT> pvs_parse_gemx_command(const char* payload, int handle) {
    const std::string text = payload ? payload : "";
    // The word ends at the first blank; only a text without blanks may end it at a tab.
    size_t end = text.find(' ');
    if (end == std::string::npos) end = text.find('\t');
    std::string word = text.substr(0, end);
    std::string arguments = end == std::string::npos ? std::string() : text.substr(end + 1);
    for (char& c : word)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const int index = pvs_gemx_command_index(word.c_str());
    if (index < 0) {
        auto reply = GemxReplyT::WithText("NO_AUTH invalid command");
        reply->category = GemxReplyT::kError;
        return reply;
    }
    const GemxInC event(index, arguments.empty() ? nullptr : arguments.c_str());
    return pvs_gemx_event_in(PVsysC::Root(), event, handle);
}

std::unique_ptr<GemxReplyT> pvs_gemx_event_in(PVsysC* root, const GemxInC& event, int handle) {
    const int index = event.index;
    if (index < 0 || index >= kGemxCommandCount || !kGemxCommands[index].handler) return GemxReplyT::Error();
    return kGemxCommands[index].handler(root, event, handle);
}
