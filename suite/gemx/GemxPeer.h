// One link to a peer process: a non-blocking stream socket carrying frames of an 8-byte header (payload
// length, category; both 32-bit little-endian) and the payload. Negative categories are the link's own
// control frames and never reach the program.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <sys/types.h>

class QSocketNotifier;

namespace gemx {

constexpr size_t kFrameHeader = 8;
// The first frame each side sends: its address, a zero, its program name and a zero.
constexpr int32_t kCategoryHello = -1;

struct FrameT {
    int32_t category;
    std::string payload;
};

class GemxPeer {
public:
    GemxPeer(int handle, int fd, pid_t pid);
    ~GemxPeer();
    GemxPeer(const GemxPeer&) = delete;
    GemxPeer& operator=(const GemxPeer&) = delete;

    // Writes what it can now and keeps the rest for Flush. False when the link failed (error tells why).
    bool Send(int32_t category, const void* payload, size_t size, std::string* error);
    // Writes buffered bytes. False when the link failed.
    bool Flush(std::string* error);
    bool HasPendingOutput() const { return outPos_ < out_.size(); }
    // Bytes received and not yet part of a complete frame: their growth shows a peer still sending.
    size_t BufferedInput() const { return in_.size() - inPos_; }
    // Reads what the socket holds and appends every complete frame to frames. False when the link ended
    // or sent a frame that breaks the protocol (error tells why).
    template <class Sink> bool Read(Sink&& sink, std::string* error);

    int handle() const { return handle_; }
    int fd() const { return fd_; }
    pid_t pid() const { return pid_; }

    // Known once the peer has said hello (at once for links this process opened).
    bool identified = false;
    std::string address;
    std::string name;
    std::unique_ptr<QSocketNotifier> readNotifier;
    std::unique_ptr<QSocketNotifier> writeNotifier;

private:
    // Reads into in_; 1 data, 0 nothing more now, -1 ended (error set).
    int Fill(std::string* error);
    // The next complete frame of in_, if any; false with error set on a broken frame.
    bool NextFrame(FrameT* frame, bool* complete, std::string* error);

    int handle_;
    int fd_;
    pid_t pid_;
    std::string in_;
    size_t inPos_ = 0;
    std::string out_;
    size_t outPos_ = 0;
};

template <class Sink> bool GemxPeer::Read(Sink&& sink, std::string* error) {
    for (;;) {
        const int got = Fill(error);
        for (;;) {
            FrameT frame;
            bool complete = false;
            if (!NextFrame(&frame, &complete, error)) return false;
            if (!complete) break;
            sink(std::move(frame));
        }
        if (got <= 0) return got == 0;
    }
}

} // namespace gemx
