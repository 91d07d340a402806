// The process's end of the channel: its listening socket, its links to peers, the queue of received
// messages and their delivery to the program's callback on the Qt event loop.
#pragma once

#include "gemx/GemxMessage.h"
#include "gemx/GemxPeer.h"
#include "gemx/gemx.h"

#include <QObject>

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace gemx {

class GemxChannel {
public:
    // The handle of this process itself: a message sent to it is delivered here.
    static constexpr int kOwnHandle = 1;

    GemxChannel();
    ~GemxChannel();
    GemxChannel(const GemxChannel&) = delete;
    GemxChannel& operator=(const GemxChannel&) = delete;

    // Listens, connects to the parent of the environment and registers the server name of the
    // environment. False with error set when any of it fails.
    bool Open(const std::string& programName, std::string* error);
    // Flushes, closes every link, removes the socket and the server names.
    void Shutdown();
    bool closed() const { return closed_; }
    int depth() const { return depth_; }

    const std::string& address() const { return address_; }
    const std::string& dir() const { return dir_; }
    int parentHandle() const { return Alive(parentHandle_) ? parentHandle_ : -1; }
    // The identified, connected peer of that handle, or null.
    GemxPeer* Peer(int handle) const;
    bool Alive(int handle) const { return handle == kOwnHandle || Peer(handle) != nullptr; }

    // The live peer at address, connecting when there is none; -1 with error set on failure.
    int Connect(const std::string& address, std::string* error);
    int FindByPid(long pid) const;
    bool Send(int handle, int category, const void* payload, size_t size, std::string* error);
    // Closes the link; the peer-lost callback hears of it after the peer's last messages.
    void DropPeer(int handle, const std::string& reason, bool report);

    bool RegisterServer(const std::string& name, std::string* error);

    void SetCallback(GemxCallbackFn callback);
    void SetPeerLost(GemxPeerLostFn callback) { peerLost_ = callback; }
    GemxMessage* Current(int handle) const;
    void Requeue(GemxMessage* message);
    // The next message of that peer, past the callback; waits up to timeout milliseconds. While it waits
    // the event loop runs (other peers' messages reach the callback, whose busy test decides); a peer
    // that sends nothing more for stallMs (when > 0) is dropped, so that it cannot hold the program.
    bool TakeNext(int handle, GemxMessage* out, int timeoutMs, int stallMs = 0);
    // One round of waiting for socket events (up to timeout milliseconds) and handling them.
    void Pump(int timeoutMs);
    // Pumps until every link's buffered output is written or the time is up.
    void FlushAll(int timeoutMs);

private:
    struct EntryT {
        std::unique_ptr<GemxMessage> message;
        int lostHandle = -1; // a peer-lost notice instead of a message
    };

    void Watch(GemxPeer& peer);
    void OnAcceptable();
    void OnReadable(int handle);
    void OnWritable(int handle);
    void ReadPeer(int handle);
    // failure gets the reason when the link must end.
    void OnFrame(GemxPeer& peer, FrameT&& frame, std::string* failure);
    bool SendHello(GemxPeer& peer, std::string* error);
    void ScheduleDispatch();
    void Dispatch();
    void Deliver(std::unique_ptr<GemxMessage> message);
    void CloseListener();

    QObject context_; // owns timers and notifiers' connections; dies with the channel
    std::string dir_;
    std::string address_;
    std::string programName_;
    int listenFd_ = -1;
    std::unique_ptr<class QSocketNotifier> listenNotifier_;
    std::map<int, std::unique_ptr<GemxPeer>> peers_;
    int nextHandle_ = kOwnHandle + 1;
    int parentHandle_ = -1;
    std::vector<std::string> serverNames_;

    GemxCallbackFn callback_ = nullptr;
    GemxPeerLostFn peerLost_ = nullptr;
    std::deque<EntryT> inbox_;
    std::deque<std::unique_ptr<GemxMessage>> deferred_;
    std::vector<std::unique_ptr<GemxMessage>> frames_; // messages of the running callbacks, innermost last
    std::vector<int> awaited_; // peers whose next messages a TakeNext waits for: never dispatched
    int depth_ = 0;
    bool dispatchScheduled_ = false;
    bool closed_ = false;
};

// The channel of gemx_init, or null.
GemxChannel* ActiveChannel();

} // namespace gemx
