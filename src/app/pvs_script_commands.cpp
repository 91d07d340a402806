#include "app/pvs_script_commands.h"

#include "app/pvs_gemx_words.h"
#include "app/pvs_vocabulary.h"
#include "model/pvs_zsl_calls.h"
#include "sys/astr.h"
#include "system/PVsysC.h"
#include "system/pvs_arg_text.h"
#include "system/pvs_zsl_files.h"
#include "zsl/Aval.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr const char* kOwnEnvironment = "qyvaximpvs";
std::unique_ptr<GemxReplyT> doneOrError(bool ok) {
    return ok ? GemxReplyT::Init() : GemxReplyT::Error();
}

} // namespace

std::unique_ptr<GemxReplyT> pvs_gemx_load_zsl(PVsysC*, const GemxInC& event, int) {
    if (!event.text) return GemxReplyT::Error();
    const std::string name = pvs_strip_quotes(event.text);
    return doneOrError(pvs_load_zsl_file(name.c_str(), nullptr, 0, kPvsVocabularyName) != 0);
}

std::unique_ptr<GemxReplyT> pvs_gemx_run_zsl(PVsysC*, const GemxInC& event, int) {
    if (!event.text) return GemxReplyT::Error();
    return doneOrError(pvs_run_zsl_statement(event.text) != 0);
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
