// The gemx_* calls: the process-wide channel behind them, and the answers the program relies on.
#include "gemx/gemx.h"

#include "gemx/GemxChannel.h"
#include "gemx/GemxRuntimeDir.h"
#include "gemx/GemxSocket.h"

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <unistd.h>

using gemx::GemxChannel;

namespace {

// The one channel of the process: null until gemx_init succeeds and again after gemx_deinit.
// Callers must not keep the bare pointer across gemx_deinit.
std::unique_ptr<GemxChannel> gChannel;
// A channel ended inside one of its own callbacks lives on, closed, until no callback runs.
std::unique_ptr<GemxChannel> gRetired;
// Holds the reason of the latest failure. A success does not clear it, so it means something only
// right after a call that failed.
std::string gLastError;
int gWaitTimeoutMs = 30000;
int gStallMs = 10000;
// Kept apart from the channel: a server installs its hooks before the channel starts.
GemxPeerLostFn gPeerLost = nullptr;

// Always answers 0, so that a gemx_* call can record its reason and report failure in one return.
int Fail(const std::string& why) {
    gLastError = why;
    return 0;
}

// Entry check of the calls that need a running channel. It also deletes a retired channel once its
// callback depth is back at 0, which gemx_deinit could not do from inside a callback.
GemxChannel* Channel() {
    if (gRetired && gRetired->depth() == 0) gRetired.reset();
    if (!gChannel) {
        gLastError = "the GEMX channel is not initialised";
        return nullptr;
    }
    return gChannel.get();
}

// A null buffer means the caller does not want this value. The buffer must hold GEMX_ADDRESS_MAX
// bytes; longer text is cut, and a terminating zero is always written.
void CopyAddress(const std::string& address, char* buffer) {
    if (!buffer) return;
    snprintf(buffer, GEMX_ADDRESS_MAX, "%s", address.c_str());
}

} // namespace

// Unlike Channel(), this neither records an error nor deletes a retired channel.
gemx::GemxChannel* gemx::ActiveChannel() {
    return gChannel.get();
}

int gemx_init(int* argc, char** argv, int* ownHandle) {
    // A repeated call keeps the running channel and answers with the same own handle; its argc and
    // argv are not looked at.
    if (gChannel) {
        if (ownHandle) *ownHandle = GemxChannel::kOwnHandle;
        return 1;
    }
    if (!QCoreApplication::instance()) return Fail("the GEMX channel needs a Qt application object");
    const char* program = argc && argv && *argc > 0 && argv[0] ? argv[0] : "";
    const char* base = strrchr(program, '/');
    auto channel = std::make_unique<GemxChannel>();
    std::string why;
    // The channel is opened under the program's name without its folder: "/opt/bin/view" gives
    // "view". It becomes gChannel only after Open worked, so a failed start leaves none behind and
    // can be tried again.
    if (!channel->Open(base ? base + 1 : program, &why)) {
        fprintf(stderr, "gemx: %s\n", why.c_str());
        return Fail(why);
    }
    gChannel = std::move(channel);
    // Passes on a hook that was installed before there was a channel to hold it.
    gChannel->SetPeerLost(gPeerLost);
    if (ownHandle) *ownHandle = GemxChannel::kOwnHandle;
    return 1;
}

int gemx_chan_type() {
    return GEMX_CHAN_LOCAL_STREAM;
}

int gemx_set_chan_mode(int mode) {
    if (!Channel()) return 0;
    if (mode != GEMX_CHAN_MODE_OVERLAPPED)
        return Fail("channel mode " + std::to_string(mode) + " is not supported");
    return 1;
}

int gemx_set_callback(GemxCallbackFn callback) {
    GemxChannel* channel = Channel();
    if (!channel) return 0;
    if (!callback) return Fail("no callback given");
    channel->SetCallback(callback);
    return 1;
}

// Works with or without a channel, and gives back the former hook so that a caller can restore or
// chain it.
GemxPeerLostFn gemx_set_peer_lost_callback(GemxPeerLostFn callback) {
    GemxPeerLostFn before = gPeerLost;
    gPeerLost = callback;
    if (gChannel) gChannel->SetPeerLost(callback);
    return before;
}

int gemx_dataset_is_merged() {
    const char* mode = getenv(GEMX_ENV_DSS_MODE);
    // Unset, empty and "merged" all mean merged; only "separate" answers 0. Any other value is
    // reported once per process and treated as merged.
    if (!mode || !*mode || strcmp(mode, "merged") == 0) return 1;
    if (strcmp(mode, "separate") == 0) return 0;
    static bool told = false;
    if (!told)
        fprintf(stderr,
                "gemx: %s=\"%s\" is neither \"merged\" nor \"separate\"; the dataset server stays merged\n",
                GEMX_ENV_DSS_MODE, mode);
    told = true;
    return 1;
}

void gemx_deinit() {
    if (!gChannel) return;
    gChannel->Shutdown();
    // Above depth 0 one of the channel's callbacks is still on the stack, and deleting the channel
    // would pull the object away under it. The move leaves gChannel null, so the reset below then
    // does nothing.
    if (gChannel->depth() > 0) gRetired = std::move(gChannel);
    gChannel.reset();
}

const char* gemx_last_error() {
    return gLastError.c_str();
}

const char* gemx_own_address() {
    return gChannel ? gChannel->address().c_str() : "";
}

GemxMessage* gemx_get_received_message_for_callback(int handle) {
    return gChannel ? gChannel->Current(handle) : nullptr;
}

void gemx_put_message_in_queue(GemxMessage* message) {
    if (gChannel) gChannel->Requeue(message);
}

int gemx_read_and_process_data_message(int handle, GemxMessage* message) {
    GemxChannel* channel = Channel();
    if (!channel || !message) return 0;
    // A peer that sends nothing at all for this long in the middle of a transfer is dropped.
    const int stallMs = gStallMs > 0 ? std::min(gStallMs, gWaitTimeoutMs) : 0;
    if (!channel->TakeNext(handle, message, gWaitTimeoutMs, stallMs))
        return Fail("no message from peer " + std::to_string(handle));
    return 1;
}

int gemx_await_reply(int handle, GemxMessage* message) {
    GemxChannel* channel = Channel();
    if (!channel || !message) return 0;
    // No stall limit: a peer busy with its user sends nothing until the user answers, and one that died
    // closed its link, which ends the wait by itself.
    if (!channel->TakeNext(handle, message, gWaitTimeoutMs))
        return Fail("no message from peer " + std::to_string(handle));
    return 1;
}

void gemx_set_wait_timeout(int milliseconds) {
    gWaitTimeoutMs = milliseconds > 0 ? milliseconds : 0;
}

void gemx_set_stall_timeout(int milliseconds) {
    gStallMs = milliseconds > 0 ? milliseconds : 0;
}

// Length 0 with a text means a zero-ended string: "ok" goes out as 3 bytes, and "" still as 1. An
// empty payload is sent by passing a null text; a non-zero length sends exactly that many bytes.
int gemx_send_msg(int handle, int category, const void* text, size_t length) {
    GemxChannel* channel = Channel();
    if (!channel) return 0;
    size_t size = length;
    if (!text)
        size = 0;
    else if (length == 0)
        size = strlen(static_cast<const char*>(text)) + 1;
    std::string why;
    if (!channel->Send(handle, category, text ? text : "", size, &why)) return Fail(why);
    return 1;
}

// For messages whose loss makes the link useless: a failure is reported on stderr and the peer is
// dropped, but the process goes on and the caller gets 0.
int QY_gemx_send_msg_die(int handle, int category, const void* text, size_t length) {
    if (gemx_send_msg(handle, category, text, length)) return 1;
    fprintf(stderr, "gemx: sending a category-%d message to peer %d failed: %s; the peer is dropped\n",
            category, handle, gLastError.c_str());
    if (gChannel) gChannel->DropPeer(handle, gLastError, false);
    return 0;
}

int gemx_status_display_de(int handle, int line, const char* text, int, int) {
    const std::string status = std::to_string(line) + " " + (text ? text : "");
    return gemx_send_msg(handle, GEMX_CATEGORY_STATUS, status.c_str(), 0);
}

int gemx_get_parent_info(char* name, char* address) {
    GemxChannel* channel = Channel();
    if (!channel) return 0;
    const gemx::GemxPeer* parent = channel->Peer(channel->parentHandle());
    if (!parent) return Fail("no parent");
    // The name goes through CopyAddress too, so its buffer also needs GEMX_ADDRESS_MAX bytes.
    CopyAddress(parent->name, name);
    CopyAddress(parent->address, address);
    return 1;
}

int gemx_query_gemx_handle(int* handle, const char* address) {
    GemxChannel* channel = Channel();
    if (!channel || !handle || !address) return 0;
    // The process's own address is answered without a connection to itself.
    if (channel->address() == address) {
        *handle = GemxChannel::kOwnHandle;
        return 1;
    }
    std::string why;
    const int h = channel->Connect(address, &why);
    if (h < 0) return Fail(why);
    *handle = h;
    return 1;
}

int gemx_query_server_address(const char* name, char* address) {
    if (!name || !gemx::ValidServerName(name))
        return Fail(std::string("\"") + (name ? name : "") + "\" is not a valid server name");
    char target[GEMX_ADDRESS_MAX];
    const std::string link = gemx::ServerLinkPath(gemx::RuntimeDirPath(), name);
    // readlink writes no terminating zero, so the text is built from the returned length. An empty
    // target is treated like a missing link.
    const ssize_t n = readlink(link.c_str(), target, sizeof target - 1);
    if (n <= 0) return Fail(std::string("no server \"") + name + "\" is registered");
    const std::string server(target, static_cast<size_t>(n));
    // The link can outlive a server that died, so the name counts only while something accepts
    // connections at its address.
    if (!gemx::Listening(server)) return Fail(std::string("the server \"") + name + "\" does not run");
    CopyAddress(server, address);
    return 1;
}

int gemx_register_server(const char* name) {
    GemxChannel* channel = Channel();
    if (!channel) return 0;
    std::string why;
    if (!channel->RegisterServer(name ? name : "", &why)) return Fail(why);
    return 1;
}

int gemx_query_handle_address(int handle, char* address) {
    GemxChannel* channel = Channel();
    if (!channel) return 0;
    // The own handle has no peer entry, so it is answered from the channel itself.
    if (handle == GemxChannel::kOwnHandle) {
        CopyAddress(channel->address(), address);
        return 1;
    }
    const gemx::GemxPeer* peer = channel->Peer(handle);
    if (!peer) return Fail("no peer with handle " + std::to_string(handle));
    CopyAddress(peer->address, address);
    return 1;
}

int gemx_wait_peer(long pid, int* handle, int timeoutMilliseconds) {
    GemxChannel* channel = Channel();
    if (!channel || !handle) return 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMilliseconds);
    for (;;) {
        // Looked up before the time is checked, so a process that is already connected is found
        // even with a timeout of 0.
        if (const int h = channel->FindByPid(pid); h >= 0) {
            *handle = h;
            return 1;
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now())
                .count();
        if (left <= 0) return Fail("process " + std::to_string(pid) + " did not connect");
        // Pump gets only the time that is left, so repeated rounds do not stretch the wait past
        // the deadline; after each round the process id is looked up again.
        channel->Pump(static_cast<int>(left));
    }
}
