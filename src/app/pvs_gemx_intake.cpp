// A handler may pump UI events; a message delivered meanwhile goes back into the queue, so that every
// message is handled once, after the one in progress.
#include "app/pvs_gemx_intake.h"

#include "app/pvs_app_callbacks.h"
#include "app/pvs_gemx_commands.h"
#include "app/pvs_startup.h"
#include "cmdsrv/genserver.h"
#include "gemx/aemx.h"
#include "gemx/gemx.h"
#include "model/pvs_version.h"
#include "system/PVdefaultsC.h"
#include "system/PVsysC.h"
#include "zsl/Aval.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Longest payload text handed on, without its terminating zero; also the command server's reply buffer.
constexpr size_t kMaxPayloadText = 5799;
constexpr const char* kServerName = "qyvaximpvs";

bool gServerBusy = false;
bool gMergedBusy = false;
// Set by a script that wants a message its interpreter took to run as a parent command all the same.
bool gPassOn = false;

// Commands the merged callback hands to the parent-command table without the start-up and without the
// command server.
const char* const kDirectCommands[] = {"START_ZSL_DEBUGGER", "PVS_PROXY_ABOUT_NOLT"};
constexpr const char* kProfilerPrefix = "START_ZSL_PROFILER";
constexpr const char* kRenamePrefix = "D_dataset_rename_delete";

const char* const kPlainContexts[] = {"SET_NOLT_CONTEXT", "SET_JORIX_CONTEXT", "SET_QWD_CONTEXT",
                                      "SET_ZQ_CONTEXT", "SET_TEST_CONTEXT"};
const char* const kStandaloneContexts[] = {"SET_SA_ZQ_CONTEXT", "SET_SA_XOL_CONTEXT",
                                           "SET_STANDALONE_CONTEXT", "SET_SA_TEST_CONTEXT"};

template <size_t N> bool isOneOf(const char* text, const char* const (&words)[N]) {
    return std::any_of(std::begin(words), std::end(words),
                       [text](const char* w) { return std::strcmp(text, w) == 0; });
}

class BusyScope {
public:
    explicit BusyScope(bool& flag) : flag_(flag), before_(flag) { flag_ = true; }
    ~BusyScope() { flag_ = before_; }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    bool& flag_;
    // A category-8 message handled inside another must not clear the outer message's flag.
    bool before_;
};

// The context command writes the defaults the start-up reads, so it runs before the start-up.
std::unique_ptr<GemxReplyT> runContextCommand(const char* text, int handle, bool withMonitor) {
    if (!pvs_defaults_registry()) pvs_defaults_registry() = new PVdefaultsC();
    auto reply = pvs_parse_gemx_command(text, handle);
    pvs_startup_once(withMonitor);
    return reply;
}

bool startsWith(const char* text, const char* prefix) {
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

bool takePassOn() {
    const bool passOn = gPassOn;
    gPassOn = false;
    return passOn;
}

void reportSendFailure() {
    std::fprintf(stderr, "<pvs_send_done_or_error>gemx_send_msg()failed\n");
}

} // namespace

AvalT* pvs_handle_messages() {
    gPassOn = true;
    return nullptr;
}

void pvs_send_done_or_error(int handle, const GemxReplyT* reply) {
    if (!reply || !gemx_send_msg(handle, reply->category, reply->Text(), 0)) reportSendFailure();
}

int pvs_send_title(int handle) {
    if (!gemx_send_msg(handle, 11, pvs_version_text(), 0))
        std::fprintf(stderr, "<pvs_gemx_cb>\nFail sending TITLE strings\n");
    const auto reply = GemxReplyT::Init();
    pvs_send_done_or_error(handle, reply.get());
    return reply->category == GemxReplyT::kError ? -1 : 0;
}

int pvs_gemx_cb(int handle, int category, const char* text) {
    std::unique_ptr<GemxReplyT> reply;
    switch (category) {
    case 7:
        if (std::strcmp(text, "TITLE") == 0) return pvs_send_title(handle);
        if (isOneOf(text, kPlainContexts)) {
            reply = runContextCommand(text, handle, false);
        } else if (isOneOf(text, kStandaloneContexts)) {
            reply = runContextCommand(text, handle, true);
        } else {
            pvs_startup_once(false);
            reply = pvs_parse_gemx_command(text, handle);
        }
        pvs_send_done_or_error(handle, reply.get());
        break;
    case 11:
        pvs_startup_once(false);
        reply = pvs_parse_gemx_command(text, handle);
        break;
    case 8:
    case 13:
        pvs_startup_once(false);
        return -1;
    case 9:
        pvs_startup_once(false);
        if (!gemx_send_msg(handle, GemxReplyT::kError, nullptr, 0)) reportSendFailure();
        return -1;
    default:
        std::fprintf(stderr, "<pvs_gemx_cb>\ncategory %d is not supported by Plotview Server\n", category);
        return -1;
    }
    return reply->category == GemxReplyT::kError ? -1 : 0;
}

void pvs_gemx_server_cb(int handle) {
    GemxMessage* message = gemx_get_received_message_for_callback(handle);
    if (!message) return;
    // A start-up trigger (category 8) is harmless inside another message and is taken at once.
    if (gServerBusy && message->category() != 8) {
        gemx_put_message_in_queue(message);
        return;
    }
    BusyScope busy(gServerBusy);
    if (handle != pvs_own_gemx_handle() && aemx_handles_this_message(handle)) {
        aemx_handle_message(message);
        return;
    }
    const std::string text(message->text(), std::min(std::strlen(message->text()), kMaxPayloadText));
    pvs_gemx_cb(handle, message->category(), text.c_str());
}

namespace {

// A category-7 text in merged mode: the command server answers what it knows, the rest is a parent
// command unless a script's own link takes it.
void mergedCommand(int handle, GemxMessage* message) {
    const char* text = message->text();
    if (std::strcmp(text, "TITLE") == 0) {
        pvs_send_title(handle);
        return;
    }
    std::unique_ptr<GemxReplyT> reply;
    if (isOneOf(text, kPlainContexts)) {
        reply = runContextCommand(text, handle, false);
    } else if (isOneOf(text, kStandaloneContexts)) {
        reply = runContextCommand(text, handle, true);
    } else if (isOneOf(text, kDirectCommands) || startsWith(text, kProfilerPrefix)) {
        reply = pvs_parse_gemx_command(text, handle);
    } else {
        if (PVsysC* root = PVsysC::Root(); root && startsWith(text, kRenamePrefix))
            root->Set("DatasetRenameMessage", PVvalT::InitString(text));
        pvs_startup_once(false);
        char buffer[kMaxPayloadText + 1] = {};
        const int served = genserver_process_GEMX_command(handle, text, buffer, int(sizeof buffer));
        if (served >= 1) {
            genserver_send_response(kServerName, handle, buffer);
            return;
        }
        if (served == 0) {
            const std::string failed = std::string("ECommand \"") + text + "\": ZSL execution error";
            genserver_send_response(kServerName, handle, failed.substr(0, kMaxPayloadText).c_str());
            return;
        }
        const bool taken = aemx_handle_message(message) != 0;
        if (taken && !takePassOn()) return;
        gPassOn = false;
        reply = pvs_parse_gemx_command(text, handle);
    }
    pvs_send_done_or_error(handle, reply.get());
}

} // namespace

void pvs_gemx_merged_cb(int handle) {
    GemxMessage* message = gemx_get_received_message_for_callback(handle);
    if (!message) return;
    if (gMergedBusy) {
        // A sender that has gone cannot take an answer any more.
        if (gemx_query_handle_address(handle, nullptr)) gemx_put_message_in_queue(message);
        return;
    }
    BusyScope busy(gMergedBusy);
    const char* text = message->text();
    switch (message->category()) {
    case 7:
        mergedCommand(handle, message);
        break;
    case 9:
        pvs_startup_once(false);
        if (!aemx_handle_message(message)) genserver_process_GEMX_data_KLUDGE(kServerName, handle, text);
        break;
    case 11:
        pvs_startup_once(false);
        if ((!aemx_handle_message(message) || gPassOn) &&
            genserver_process_GEMX_data_internal(kServerName, handle, 11, text, 1, nullptr, 1, 0) < 0)
            pvs_parse_gemx_command(text, handle);
        gPassOn = false;
        break;
    default:
        pvs_startup_once(false);
        aemx_handle_message(message);
        break;
    }
}
