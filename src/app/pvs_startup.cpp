// Start-up of the object world. The flag is raised before anything is built, so that a message arriving
// while the start-up scripts run cannot start a second world.
#include "app/pvs_startup.h"

#include "app/pvs_data_hooks.h"
#include "app/pvs_vocabulary.h"
#include "command/CmdVenturiC.h"
#include "gemx/gemx.h"
#include "marker/pvs_line_marker_kinds.h"
#include "model/pvs_zsl_calls.h"
#include "sys/astr.h"
#include "system/PVdefaultsC.h"
#include "system/PVsysC.h"
#include "system/PVwinC.h"
#include "system/pvs_zsl_files.h"
#include "trace/pvs_plot_kinds.h"
#include "view/PVshapeKinds.h"
#include "zsl/Aval.h"

#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

bool gStarted = false;

const char* const kStartupScripts[] = {"pvswin", "pvtempl", "pvgodefs"};
// Product scripts, the first whose global default is 1 wins.
const struct {
    const char* flag;
    const char* script;
} kProductScripts[] = {{"IsNOLT", "pvmarlin"}, {"IsJORIX", "pvjorix"}};
const char* const kUserScriptDefaults[] = {"DefaultsSiteFileName", "DefaultsUserFileName", "StartupFileName"};

bool defaultIsOne(const char* name) {
    PVvalT v = pvs_get_default(-1, name);
    return !v.IsNull() && v.AsInt() == 1;
}

void loadUserScripts() {
    for (const char* name : kUserScriptDefaults) {
        PVvalT v = pvs_get_default(-1, name);
        if (v.IsNull()) continue;
        const std::string file = v.AsString().str();
        if (pvs_find_zsl_file(file.c_str(), nullptr))
            pvs_load_zsl_file(file.c_str(), nullptr, 0, kPvsVocabularyName);
    }
}

// The dataset server's own start-up script, when the environment names it and its folder.
void loadDatasetServerScript() {
    astr_set_environment("qyvaximpvs");
    char* path = astr_environment_value("DSS_ZSL_PATH");
    char* script = astr_environment_value("QYVAXIMDSS_ZSL");
    if (path && script) pvs_load_zsl_file(script, path, 0, kZslVocabularyName);
    astr_free_string(path);
    astr_free_string(script);
}

void userMessage(const std::string& text) {
    AvalT* args[] = {aval_copy_string("PVS Dataset Monitor Startup"), aval_copy_string(text.c_str())};
    pvs_call_zsl_function(kPvsVocabularyName, "PVSuserMessage", 0, 2, args);
    for (AvalT* a : args)
        aval_free_value(a);
}

} // namespace

PVdefaultsC*& pvs_defaults_registry() {
    static PVdefaultsC* registry = nullptr;
    return registry;
}

bool pvs_startup_done() {
    return gStarted;
}

void pvs_startup_once(bool withMonitor) {
    if (gStarted) return;
    gStarted = true;
    if (!pvs_defaults_registry()) pvs_defaults_registry() = new PVdefaultsC();
    pvs_startup();
    if (!gemx_help_invoke()) std::fprintf(stderr, "%s\n", gemx_help_get_error_message());
    if (withMonitor) pvs_start_dataset_monitor();
}

int pvs_startup() {
    pvs_register_shape_kinds();
    pvs_register_line_marker_kinds();
    pvs_register_plot_kinds();
    pvs_register_plot_logo();
    pvs_install_data_hooks();
    auto* root = new PVsysC();
    PVsysC::InstallRoot(root);
    PVsysC::SetWindowFactory([](int32_t height, int32_t width, int32_t x, int32_t y) -> std::unique_ptr<PVwinBaseC> {
        return std::make_unique<PVwinC>(height, width, x, y);
    });
    root->SetCmdVenturi(std::make_unique<CmdVenturiC>());
    for (const char* script : kStartupScripts)
        pvs_load_zsl_file(script, nullptr, 0, kPvsVocabularyName);
    for (const auto& product : kProductScripts) {
        if (!defaultIsOne(product.flag)) continue;
        pvs_load_zsl_file(product.script, nullptr, 0, kPvsVocabularyName);
        break;
    }
    loadUserScripts();
    loadDatasetServerScript();
    const int32_t merged = gemx_dataset_is_merged() ? 1 : 0;
    if (PVdefaultsC* defaults = pvs_defaults_registry()) {
        defaults->Set("DssTransferMode", PVvalT::InitInt(merged));
        defaults->Set("DssIsMerged", PVvalT::InitInt(merged));
    }
    return 1;
}

namespace {

constexpr const char* kMonitorName = "pvs_dataset_monitor";
constexpr int32_t kMonitorNoReply = PVsysC::kCategoryNoReply;
// How often a started monitor is looked for while the program waits for nothing else.
constexpr int kMonitorLookMs = 20;

// How long a started monitor may take to register.
constexpr int kMonitorStartSeconds = 30;

// A monitor started and not yet registered: the program goes on meanwhile (its start costs a program's
// start-up, which the first document need not wait for), until the time it may take.
bool gMonitorPending = false;
std::chrono::steady_clock::time_point gMonitorDeadline;
// What the program told the monitor while it was starting, in order: sent once it is adopted.
std::vector<std::string> gMonitorQueue;

void monitorFailed(const std::string& error) {
    userMessage("WARNING: The dataset monitor failed to start.\n         " + error +
                "\n         Not automatically monitoring for dataset changes.\n");
}

// Takes the registered monitor as the program's: asks it to serve this program and keeps its handle.
void adoptMonitor(int handle) {
    std::vector<std::string> queued;
    queued.swap(gMonitorQueue);
    if (!gemx_send_msg(handle, 11, "Invoke", 0)) {
        userMessage("WARNING: The dataset monitor failed to invoke correctly.\n"
                    "         Not automatically monitoring for dataset changes.\n");
        return;
    }
    if (PVdefaultsC* defaults = pvs_defaults_registry())
        defaults->Set("DatasetMonitorGemxId", PVvalT::InitInt(handle));
    if (PVsysC* root = PVsysC::Root())
        for (const std::string& text : queued)
            root->SendToDatasetMonitor(kMonitorNoReply, text);
}

// Adopts the started monitor once it has registered; with wait, waits for it (or its time-out).
void finishMonitor(bool wait) {
    if (!gMonitorPending) return;
    char address[GEMX_ADDRESS_MAX] = {};
    const auto now = std::chrono::steady_clock::now();
    if (!wait && now < gMonitorDeadline && !gemx_query_server_address(kMonitorName, address)) {
        QTimer::singleShot(kMonitorLookMs, [] { finishMonitor(false); });
        return;
    }
    gMonitorPending = false;
    const auto left = std::chrono::ceil<std::chrono::seconds>(gMonitorDeadline - now).count();
    int handle = -1;
    std::string error;
    if (!gemx_wait_server(kMonitorName, &handle, int(std::max<int64_t>(left, 1)), &error)) {
        // A monitor that did not come has nothing to be told.
        gMonitorQueue.clear();
        monitorFailed(error);
        return;
    }
    adoptMonitor(handle);
}

} // namespace

void pvs_start_dataset_monitor() {
    char address[GEMX_ADDRESS_MAX] = {};
    int handle = -1;
    if (gemx_query_server_address(kMonitorName, address) && gemx_query_gemx_handle(&handle, address)) {
        adoptMonitor(handle);
        return;
    }
    std::string error;
    if (!gemx_invoke(&handle, kMonitorName, nullptr, nullptr, 0, &error, 0)) {
        monitorFailed(error);
        return;
    }
    gMonitorPending = true;
    gMonitorDeadline = std::chrono::steady_clock::now() + std::chrono::seconds(kMonitorStartSeconds);
    finishMonitor(false);
}

void pvs_dataset_monitor_ready() {
    finishMonitor(true);
}

int pvs_tell_dataset_monitor(const std::string& text) {
    if (gMonitorPending) {
        gMonitorQueue.push_back(text);
        return 1;
    }
    PVsysC* root = PVsysC::Root();
    return root ? root->SendToDatasetMonitor(kMonitorNoReply, text) : 0;
}
