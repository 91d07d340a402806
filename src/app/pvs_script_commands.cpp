#include "app/pvs_script_commands.h"

#include "app/pvs_gemx_words.h"
#include "app/pvs_parent_watch.h"
#include "app/pvs_vocabulary.h"
#include "command/opdefs_view_ops.h"
#include "gemx/gemx.h"
#include "model/pvs_zsl_calls.h"
#include "sys/astr.h"
#include "system/PVsysC.h"
#include "system/pvs_arg_text.h"
#include "system/pvs_zsl_files.h"
#include "view/PVobjC.h"
#include "zsl/Autil.h"
#include "zsl/Aval.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr const char* kOwnEnvironment = "qyvaximpvs";
constexpr int32_t kNoticeCategory = 11;

// Runs a script for the parent while keeping the interpreter's messages: they still go to stderr, and a
// failure's reply carries them (file, line, column and reason), so the parent learns why without a
// terminal. The script's printed output is flushed first, so it arrives before the reply.
// A parent's script may change anything a page shows (an axis range, a zoom, a text), and nothing marks
// what it changed: every open document's windows are drawn again once it has run, failed or not.
// A parent that did not start the program (pvsctl --attach) does not have its standard output: what the
// script prints reaches it as notices, one per line, before the reply.
template <class RunT>
std::unique_ptr<GemxReplyT> runForParent(PVsysC* root, int handle, RunT run, const std::string& fallback) {
    ZslMessageRecordT record;
    ZslMessageRecordT* outer = catch_zsl_messages(&record, 1);
    const bool toNotices = pvs_peer_without_output(handle);
    std::string printed;
    if (toNotices)
        zsl_set_output([](const char* text, size_t length, void* into) {
            static_cast<std::string*>(into)->append(text, length);
        }, &printed);
    const bool ok = run();
    if (toNotices) zsl_set_output(nullptr, nullptr);
    catch_zsl_messages(outer, 0);
    if (!printed.empty()) {
        if (printed.back() == '\n') printed.pop_back();
        size_t start = 0;
        for (size_t end = printed.find('\n'); start <= printed.size(); end = printed.find('\n', start)) {
            if (end == std::string::npos) end = printed.size();
            std::string line = printed.substr(start, end - start);
            if (!line.empty() && line.back() == '\r') line.pop_back();
            gemx_send_msg(handle, kNoticeCategory, line.c_str(), 0);
            start = end + 1;
        }
    }
    if (root) {
        std::vector<PVobjC*> documents;
        for (const auto& document : root->Documents())
            documents.push_back(document.get());
        for (PVobjC* document : documents)
            opdefs_view_redraw_view(document, nullptr, nullptr, nullptr, nullptr);
    }
    std::string text;
    for (const ZslMessageT& m : record.messages) {
        zsl_report_message(m);
        if (!text.empty()) text += "; ";
        text += m.Format();
    }
    std::fflush(stdout);
    if (ok) return GemxReplyT::Init();
    // One reply is one line for the parent.
    for (char& c : text)
        if (c == '\n' || c == '\r') c = ' ';
    return GemxReplyT::Error(text.empty() ? fallback.c_str() : text.c_str());
}

} // namespace

std::unique_ptr<GemxReplyT> pvs_gemx_load_zsl(PVsysC* root, const GemxInC& event, int handle) {
    if (!event.text || !*event.text) return GemxReplyT::Error("LOAD_ZSL: no file named.");
    const std::string name = pvs_strip_quotes(event.text);
    return runForParent(root, handle, [&] { return pvs_load_zsl_file(name.c_str(), nullptr, 0, kPvsVocabularyName) != 0; },
                        name + ": the script file was not found along the script path, or it did not run.");
}

std::unique_ptr<GemxReplyT> pvs_gemx_run_zsl(PVsysC* root, const GemxInC& event, int handle) {
    if (!event.text) return GemxReplyT::Error("RUN_ZSL: no statement given.");
    const std::string text = event.text;
    return runForParent(root, handle, [&] { return pvs_run_zsl_statement(text.c_str()) != 0; },
                        "statement: the statement failed: " + text);
}

std::unique_ptr<GemxReplyT> pvs_gemx_chdir(PVsysC* root, const GemxInC& event, int) {
    if (!event.text) return GemxReplyT::Error();
    std::string folder = pvs_strip_quotes(event.text);
    // A failed change keeps the old folder for new documents, and a relative name is kept as the
    // absolute folder it named: later relative names are taken from the new working folder.
    if (::chdir(folder.c_str()) != 0) return GemxReplyT::Error();
    if (char* absolute = ::getcwd(nullptr, 0)) {
        folder = absolute;
        std::free(absolute);
    }
    if (root) root->SetNewObjPath(StringC(folder.c_str()));
    AvalT* args[] = {aval_copy_string(folder.c_str())};
    pvs_call_zsl_function(kPvsVocabularyName, "pvs_tools_chdir", 0, 1, args);
    aval_free_value(args[0]);
    return GemxReplyT::Init();
}

std::unique_ptr<GemxReplyT> pvs_gemx_getenv(PVsysC*, const GemxInC& event, int) {
    const std::vector<std::string> list = pvs_gemx_word_list(event.text);
    if (list.empty()) {
        auto reply = GemxReplyT::WithText("No parameters passed");
        reply->category = GemxReplyT::kError;
        return reply;
    }
    const std::string environment = list.size() > 1 ? list[1] : kOwnEnvironment;
    const char* current = astr_get_environment();
    if (!current || environment != current) astr_set_environment(environment.c_str());
    char* value = astr_environment_value(list[0].c_str());
    auto reply = GemxReplyT::WithText(value ? value : "");
    astr_free_string(value);
    if (environment != kOwnEnvironment) astr_set_environment(kOwnEnvironment);
    return reply;
}
