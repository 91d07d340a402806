// Links, queue and delivery of the process's channel.
#include "gemx/GemxChannel.h"

#include "gemx/GemxRuntimeDir.h"
#include "gemx/GemxSocket.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <poll.h>
#include <unistd.h>

namespace gemx {

namespace {

using Clock = std::chrono::steady_clock;

int MillisecondsLeft(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// Reads and clears an environment setting, so that processes started later do not inherit it.
std::string TakeEnvironment(const char* name) {
    const char* value = getenv(name);
    std::string text = value ? value : "";
    unsetenv(name);
    return text;
}

std::string ReadLink(const std::string& path) {
    char buffer[GEMX_ADDRESS_MAX];
    const ssize_t n = readlink(path.c_str(), buffer, sizeof buffer - 1);
    return n > 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string();
}

} // namespace

GemxChannel::GemxChannel() = default;

GemxChannel::~GemxChannel() {
    if (!closed_) Shutdown();
}

// The socket listens before the parent is contacted because the greeting sent by Connect carries
// address_. The server name is taken from the environment only once the parent link stands. A
// failure on the way returns early and leaves what was opened to Shutdown.
bool GemxChannel::Open(const std::string& programName, std::string* error) {
    programName_ = programName;
    dir_ = RuntimeDirPath();
    if (std::string why = PrepareRuntimeDir(dir_); !why.empty()) {
        *error = why;
        return false;
    }
    static int opened = 0;
    // The process id separates processes and the counter separates channels opened in the same
    // process: the first one in process 512 gets gemx-512-1.sock.
    address_ = dir_ + "/gemx-" + std::to_string(getpid()) + "-" + std::to_string(++opened) + ".sock";
    listenFd_ = ListenAt(address_, error);
    if (listenFd_ < 0) return false;
    listenNotifier_ = std::make_unique<QSocketNotifier>(listenFd_, QSocketNotifier::Read);
    QObject::connect(listenNotifier_.get(), &QSocketNotifier::activated, &context_,
                     [this] { OnAcceptable(); });

    if (const std::string parent = TakeEnvironment(GEMX_ENV_PARENT); !parent.empty()) {
        std::string why;
        parentHandle_ = Connect(parent, &why);
        if (parentHandle_ < 0) {
            *error = "cannot reach the parent: " + why;
            return false;
        }
    }
    if (const std::string name = TakeEnvironment(GEMX_ENV_SERVER_NAME); !name.empty())
        return RegisterServer(name, error);
    return true;
}

void GemxChannel::CloseListener() {
    if (listenFd_ < 0) return;
    listenNotifier_->setEnabled(false);
    listenNotifier_.release()->deleteLater();
    close(listenFd_);
    listenFd_ = -1;
    unlink(address_.c_str());
}

// Output is flushed while the links still exist, for up to three seconds. Once closed_ is set,
// ScheduleDispatch and Dispatch do nothing, so messages left in the inbox are not delivered.
void GemxChannel::Shutdown() {
    FlushAll(3000);
    for (const std::string& name : serverNames_) {
        const std::string link = ServerLinkPath(dir_, name);
        // Another process may have taken the name over since, so the link is removed only while it
        // still points at this channel's address.
        if (ReadLink(link) == address_) unlink(link.c_str());
    }
    serverNames_.clear();
    peers_.clear();
    CloseListener();
    closed_ = true;
}

GemxPeer* GemxChannel::Peer(int handle) const {
    auto it = peers_.find(handle);
    return it != peers_.end() && it->second->identified ? it->second.get() : nullptr;
}

// The handlers capture the handle instead of the peer and look it up again when they run, so a
// peer dropped in the meantime is simply not found.
void GemxChannel::Watch(GemxPeer& peer) {
    const int handle = peer.handle();
    peer.readNotifier = std::make_unique<QSocketNotifier>(peer.fd(), QSocketNotifier::Read);
    QObject::connect(peer.readNotifier.get(), &QSocketNotifier::activated, &context_,
                     [this, handle] { OnReadable(handle); });
    peer.writeNotifier = std::make_unique<QSocketNotifier>(peer.fd(), QSocketNotifier::Write);
    // A socket with room in its buffer is writable nearly all the time; left enabled, this
    // notifier would fire without pause.
    peer.writeNotifier->setEnabled(false);
    QObject::connect(peer.writeNotifier.get(), &QSocketNotifier::activated, &context_,
                     [this, handle] { OnWritable(handle); });
}

int GemxChannel::Connect(const std::string& address, std::string* error) {
    for (const auto& [handle, peer] : peers_)
        if (peer->identified && peer->address == address) return handle;
    const int fd = ConnectTo(address, error);
    if (fd < 0) return -1;
    uid_t uid = 0;
    pid_t pid = 0;
    if (!PeerCredentials(fd, &uid, &pid) || uid != geteuid()) {
        close(fd);
        *error = "the process at \"" + address + "\" belongs to another user";
        return -1;
    }
    const int handle = nextHandle_++;
    auto peer = std::make_unique<GemxPeer>(handle, fd, pid);
    // The address is already known on the connecting side, so the link counts as identified at
    // once and messages can follow the greeting without waiting for the answer.
    peer->identified = true;
    peer->address = address;
    Watch(*peer);
    if (!SendHello(*peer, error)) return -1;
    peers_[handle] = std::move(peer);
    return handle;
}

int GemxChannel::FindByPid(long pid) const {
    for (const auto& [handle, peer] : peers_)
        if (peer->identified && peer->pid() == pid) return handle;
    return -1;
}

// The payload is the listening address and the program name, each ended by a zero byte; OnFrame
// relies on both zeros to split it.
bool GemxChannel::SendHello(GemxPeer& peer, std::string* error) {
    std::string hello = address_;
    hello += '\0';
    hello += programName_;
    hello += '\0';
    return peer.Send(kCategoryHello, hello.data(), hello.size(), error);
}

bool GemxChannel::Send(int handle, int category, const void* payload, size_t size, std::string* error) {
    if (category < 0) {
        *error = "category " + std::to_string(category) + " is reserved for the channel";
        return false;
    }
    if (size > GEMX_PAYLOAD_MAX) {
        *error = "a payload of " + std::to_string(size) + " bytes is more than the channel carries";
        return false;
    }
    // A message to this process skips the sockets but still goes through the inbox, so the
    // callback runs later from the event loop and not inside Send.
    if (handle == kOwnHandle) {
        std::string bytes(static_cast<const char*>(payload), size);
        inbox_.push_back({std::make_unique<GemxMessage>(kOwnHandle, category, std::move(bytes)), -1});
        ScheduleDispatch();
        return true;
    }
    GemxPeer* peer = Peer(handle);
    if (!peer) {
        *error = "no peer with handle " + std::to_string(handle);
        return false;
    }
    if (!peer->Send(category, payload, size, error)) {
        DropPeer(handle, *error, true);
        return false;
    }
    return true;
}

// The notice joins the end of the inbox, so messages already queued from the peer stay ahead of
// it. A peer that has not completed its greeting disappears without a notice, since Peer does not
// hand it out before then.
void GemxChannel::DropPeer(int handle, const std::string& reason, bool report) {
    auto it = peers_.find(handle);
    if (it == peers_.end()) return;
    const bool known = it->second->identified;
    if (known && report)
        fprintf(stderr, "gemx: link to peer %d (%s) dropped: %s\n", handle, it->second->address.c_str(),
                reason.c_str());
    peers_.erase(it);
    if (known) {
        inbox_.push_back({nullptr, handle});
        ScheduleDispatch();
    }
}

// The name is a symbolic link in the runtime directory that points at the socket address. A link
// whose target no longer listens is a leftover and gets replaced; one with a live server behind it
// makes the call fail. A name that already points here succeeds without being added again.
bool GemxChannel::RegisterServer(const std::string& name, std::string* error) {
    if (!ValidServerName(name)) {
        *error = "\"" + name + "\" is not a valid server name";
        return false;
    }
    const std::string link = ServerLinkPath(dir_, name);
    const std::string current = ReadLink(link);
    if (current == address_) return true;
    if (!current.empty() && Listening(current)) {
        *error = "a running server already has the name \"" + name + "\"";
        return false;
    }
    // rename replaces an existing link in one step, so readers see either the old target or the
    // new one, whereas symlink fails on an existing path. For that reason a temporary link left
    // behind under the same process id is unlinked first.
    const std::string temporary = link + "." + std::to_string(getpid()) + ".new";
    unlink(temporary.c_str());
    if (symlink(address_.c_str(), temporary.c_str()) != 0 || rename(temporary.c_str(), link.c_str()) != 0) {
        unlink(temporary.c_str());
        *error = "cannot register the server name \"" + name + "\"";
        return false;
    }
    serverNames_.push_back(name);
    return true;
}

// One notifier signal can stand for several waiting connections, so accepting goes on until
// AcceptOne yields no descriptor. The new peers are unidentified, and Peer does not return them
// until their greeting arrives.
void GemxChannel::OnAcceptable() {
    for (;;) {
        const int fd = AcceptOne(listenFd_);
        if (fd < 0) return;
        uid_t uid = 0;
        pid_t pid = 0;
        if (!PeerCredentials(fd, &uid, &pid) || uid != geteuid()) {
            fprintf(stderr, "gemx: refused a link from user %u\n", static_cast<unsigned>(uid));
            close(fd);
            continue;
        }
        const int handle = nextHandle_++;
        auto peer = std::make_unique<GemxPeer>(handle, fd, pid);
        Watch(*peer);
        peers_[handle] = std::move(peer);
    }
}

void GemxChannel::OnFrame(GemxPeer& peer, FrameT&& frame, std::string* failure) {
    if (frame.category == kCategoryHello) {
        const std::string& p = frame.payload;
        const size_t zero = p.find('\0');
        const size_t end = zero == std::string::npos ? std::string::npos : p.find('\0', zero + 1);
        if (end == std::string::npos) {
            *failure = "the peer sent a broken greeting";
            return;
        }
        // Only the accepting side answers: the connecting side marked its peer identified in
        // Connect, so the reply is not answered in turn and the exchange stops after two
        // greetings. A later greeting changes the name but not the address.
        const bool answer = !peer.identified;
        if (answer) peer.address = p.substr(0, zero);
        peer.name = p.substr(zero + 1, end - zero - 1);
        peer.identified = true;
        if (answer) SendHello(peer, failure);
        return;
    }
    if (!peer.identified || frame.category < 0) {
        *failure = "the peer broke the protocol";
        return;
    }
    inbox_.push_back(
        {std::make_unique<GemxMessage>(peer.handle(), frame.category, std::move(frame.payload)), -1});
}

void GemxChannel::ReadPeer(int handle) {
    auto it = peers_.find(handle);
    if (it == peers_.end()) return;
    GemxPeer& peer = *it->second;
    std::string failure;
    std::string why;
    // DropPeer destroys the peer, so it waits until Read has returned; frames after the first
    // failure are ignored. A link that merely ends is dropped without a line on stderr, while a
    // protocol failure is reported.
    const bool open = peer.Read(
        [&](FrameT&& frame) {
            if (failure.empty()) OnFrame(peer, std::move(frame), &failure);
        },
        &why);
    if (!failure.empty())
        DropPeer(handle, failure, true);
    else if (!open)
        DropPeer(handle, why, false);
}

void GemxChannel::OnReadable(int handle) {
    ReadPeer(handle);
    Dispatch();
}

void GemxChannel::OnWritable(int handle) {
    auto it = peers_.find(handle);
    if (it == peers_.end()) return;
    std::string why;
    if (!it->second->Flush(&why)) DropPeer(handle, why, true);
}

// The handles are copied beside the descriptors, with 0 for the listener, because handling one
// event can add or drop peers; a handler for a peer that is gone returns without effect. Received
// messages are only queued here, and their delivery is left to a scheduled dispatch.
void GemxChannel::Pump(int timeoutMs) {
    std::vector<pollfd> fds;
    std::vector<int> handles;
    if (listenFd_ >= 0) {
        fds.push_back({listenFd_, POLLIN, 0});
        handles.push_back(0);
    }
    for (const auto& [handle, peer] : peers_) {
        fds.push_back({peer->fd(), short(POLLIN | (peer->HasPendingOutput() ? POLLOUT : 0)), 0});
        handles.push_back(handle);
    }
    if (poll(fds.data(), fds.size(), timeoutMs) <= 0) return;
    const size_t before = inbox_.size();
    for (size_t i = 0; i < fds.size(); ++i) {
        const short ev = fds[i].revents;
        if (!ev) continue;
        if (handles[i] == 0) {
            OnAcceptable();
            continue;
        }
        if (ev & POLLOUT) OnWritable(handles[i]);
        if (ev & (POLLIN | POLLHUP | POLLERR)) ReadPeer(handles[i]);
    }
    if (inbox_.size() != before) ScheduleDispatch();
}

void GemxChannel::FlushAll(int timeoutMs) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        bool pending = false;
        for (const auto& [handle, peer] : peers_)
            pending = pending || peer->HasPendingOutput();
        const int left = MillisecondsLeft(deadline);
        if (!pending || left == 0) return;
        Pump(left);
    }
}

void GemxChannel::SetCallback(GemxCallbackFn callback) {
    callback_ = callback;
    // Dispatch stops at the first message it could deliver while no callback is set, so what has
    // queued up needs a new start here.
    if (!inbox_.empty()) ScheduleDispatch();
}

GemxMessage* GemxChannel::Current(int handle) const {
    for (auto it = frames_.rbegin(); it != frames_.rend(); ++it)
        if (*it && (*it)->sender() == handle) return it->get();
    return nullptr;
}

// The message moves out of its frame without being copied, so the object stays at the same
// address. During a callback it waits in deferred_ until the outermost callback returns; put back
// at once, it could be delivered again within the same nested run.
void GemxChannel::Requeue(GemxMessage* message) {
    if (!message) return;
    std::unique_ptr<GemxMessage> owned;
    for (auto& frame : frames_)
        if (frame.get() == message) owned = std::move(frame);
    deferred_.push_back(owned ? std::move(owned) : std::make_unique<GemxMessage>(*message));
    if (depth_ == 0) {
        // Taking from the back and pushing to the front keeps the order: deferred A, B ends up as
        // A, B ahead of the rest.
        while (!deferred_.empty()) {
            inbox_.push_front({std::move(deferred_.back()), -1});
            deferred_.pop_back();
        }
        ScheduleDispatch();
    }
}

// The inbox is searched before the clock is checked, so a timeout of 0 still returns a message
// already queued. A lost notice found first ends the wait but stays queued for the peer-lost
// callback.
bool GemxChannel::TakeNext(int handle, GemxMessage* out, int timeoutMs, int stallMs) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    auto lastSign = Clock::now();
    awaited_.push_back(handle);
    // What was held back for this wait goes to the callback once the wait ends.
    struct PopT {
        GemxChannel* channel;
        ~PopT() {
            channel->awaited_.pop_back();
            if (!channel->inbox_.empty()) channel->ScheduleDispatch();
        }
    } pop{this};
    for (;;) {
        for (auto it = inbox_.begin(); it != inbox_.end(); ++it) {
            if (it->lostHandle == handle) return false;
            if (it->message && it->message->sender() == handle) {
                *out = std::move(*it->message);
                inbox_.erase(it);
                return true;
            }
        }
        const int left = MillisecondsLeft(deadline);
        if (!Alive(handle) || left == 0 || closed_) return false;
        if (stallMs > 0 && Clock::now() - lastSign > std::chrono::milliseconds(stallMs)) {
            const std::string span = stallMs % 1000 == 0 ? std::to_string(stallMs / 1000) + " seconds"
                                                          : std::to_string(stallMs) + " ms";
            DropPeer(handle, "sent nothing for " + span, true);
            return false;
        }
        // Short rounds: the user interface and the other peers are served in between.
        GemxPeer* peer = Peer(handle);
        const size_t had = peer ? peer->BufferedInput() : 0;
        Pump(std::min(left, 50));
        // Pump may have dropped the peer, so it is looked up again. A change in the buffered input
        // counts as a sign of life, so a large message that arrives in pieces does not trip the
        // stall limit.
        peer = Peer(handle);
        if (peer && peer->BufferedInput() != had) lastSign = Clock::now();
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
    }
}

void GemxChannel::ScheduleDispatch() {
    if (dispatchScheduled_ || closed_) return;
    dispatchScheduled_ = true;
    QTimer::singleShot(0, &context_, [this] {
        // Cleared before Dispatch, so that a callback which runs the event loop can have another
        // dispatch scheduled.
        dispatchScheduled_ = false;
        Dispatch();
    });
}

void GemxChannel::Dispatch() {
    // Messages (and the loss) of a peer that a handler waits for stay for that handler.
    const auto awaited = [this](const EntryT& e) {
        const int handle = e.message ? e.message->sender() : e.lostHandle;
        return std::find(awaited_.begin(), awaited_.end(), handle) != awaited_.end();
    };
    for (;;) {
        if (closed_) return;
        // The search starts afresh each round because a callback can change both the inbox and
        // awaited_, which would invalidate a kept iterator. An entry is erased before its callback
        // runs for the same reason.
        auto next = std::find_if_not(inbox_.begin(), inbox_.end(), awaited);
        if (next == inbox_.end()) return;
        if (next->lostHandle >= 0) {
            const int handle = next->lostHandle;
            inbox_.erase(next);
            if (peerLost_) peerLost_(handle);
            continue;
        }
        if (!callback_) return;
        std::unique_ptr<GemxMessage> message = std::move(next->message);
        inbox_.erase(next);
        Deliver(std::move(message));
    }
}

// The message sits in frames_ while the callback runs, where Current finds it by the handle, the
// callback's sole argument. It is destroyed on return unless Requeue moved it out.
void GemxChannel::Deliver(std::unique_ptr<GemxMessage> message) {
    const int handle = message->sender();
    frames_.push_back(std::move(message));
    ++depth_;
    // A callback that processes events gets the messages queued behind its own (its busy test decides).
    if (!inbox_.empty()) ScheduleDispatch();
    callback_(handle);
    --depth_;
    frames_.pop_back();
    if (depth_ == 0 && !deferred_.empty() && !closed_) {
        while (!deferred_.empty()) {
            inbox_.push_front({std::move(deferred_.back()), -1});
            deferred_.pop_back();
        }
        ScheduleDispatch();
    }
}

} // namespace gemx
