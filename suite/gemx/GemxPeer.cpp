// Framing and non-blocking I/O of one peer link.
#include "gemx/GemxPeer.h"

#include "gemx/gemx.h"

#include <QSocketNotifier>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

namespace gemx {

namespace {

// Fill asks the socket for at least this much, and for more, up to kReadChunkMax, when the header
// of a waiting frame says that more is missing.
constexpr size_t kReadChunk = 64 * 1024;
constexpr size_t kReadChunkMax = 4 * 1024 * 1024;
// Output kept for a peer that does not read; beyond it the peer counts as stuck.
constexpr size_t kPendingMax = 2 * GEMX_PAYLOAD_MAX;

// Shifting fixes the byte order on the wire whatever the machine's own order is: 258 is stored as
// 2, 1, 0, 0.
void PutLE32(unsigned char* p, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<unsigned char>(v >> (8 * i));
}

uint32_t GetLE32(const char* p) {
    uint32_t v = 0;
    // Without the cast to unsigned char, a byte of 0x80 or more could be sign-extended and set the
    // higher bits too.
    for (int i = 0; i < 4; ++i)
        v |= uint32_t(static_cast<unsigned char>(p[i])) << (8 * i);
    return v;
}

bool WouldBlock(int e) {
    return e == EAGAIN || e == EWOULDBLOCK;
}

} // namespace

GemxPeer::GemxPeer(int handle, int fd, pid_t pid) : handle_(handle), fd_(fd), pid_(pid) {}

GemxPeer::~GemxPeer() {
    // The notifiers may be inside their own signal; let the event loop delete them.
    for (auto* n : {&readNotifier, &writeNotifier}) {
        if (*n) {
            (*n)->setEnabled(false);
            // release() gives up ownership, so that the unique_ptr does not delete the notifier a
            // second time.
            n->release()->deleteLater();
        }
    }
    // Closed after the notifiers are disabled, so that none still watches a descriptor number the
    // system may hand out again.
    close(fd_);
}

bool GemxPeer::Send(int32_t category, const void* payload, size_t size, std::string* error) {
    unsigned char header[kFrameHeader];
    PutLE32(header, static_cast<uint32_t>(size));
    PutLE32(header + 4, static_cast<uint32_t>(category));
    // Bytes already sent but still lying in front of outPos_ do not count. The test comes before
    // any write, so a refused frame leaves nothing half sent on the link.
    if (out_.size() - outPos_ + kFrameHeader + size > kPendingMax) {
        *error = "the peer does not read its messages";
        return false;
    }
    size_t written = 0;
    // A direct write is tried only while nothing is queued; otherwise this frame would overtake
    // older bytes and break the framing.
    if (!HasPendingOutput()) {
        iovec iov[2] = {{header, kFrameHeader}, {const_cast<void*>(payload), size}};
        msghdr msg{};
        msg.msg_iov = iov;
        msg.msg_iovlen = size ? 2 : 1;
        ssize_t n;
        do
            n = sendmsg(fd_, &msg, MSG_NOSIGNAL);
        while (n < 0 && errno == EINTR);
        if (n < 0 && !WouldBlock(errno)) {
            *error = std::string("write failed: ") + strerror(errno);
            return false;
        }
        written = n < 0 ? 0 : static_cast<size_t>(n);
    }
    if (written == kFrameHeader + size) return true;
    if (outPos_ == out_.size()) {
        out_.clear();
        outPos_ = 0;
    }
    // A short write can end inside the header or inside the payload. With a payload of 100 bytes,
    // 5 written bytes leave 3 of the header and all 100; 50 written bytes leave no header and the
    // payload from byte 42 on.
    if (written < kFrameHeader)
        out_.append(reinterpret_cast<const char*>(header) + written, kFrameHeader - written);
    const size_t from = written > kFrameHeader ? written - kFrameHeader : 0;
    out_.append(static_cast<const char*>(payload) + from, size - from);
    if (writeNotifier) writeNotifier->setEnabled(true);
    return true;
}

bool GemxPeer::Flush(std::string* error) {
    while (outPos_ < out_.size()) {
        const ssize_t n = send(fd_, out_.data() + outPos_, out_.size() - outPos_, MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EINTR) continue;
            // A full socket is not a failure: the rest stays queued from outPos_ on, and the write
            // notifier keeps its state for the next try.
            if (WouldBlock(errno)) return true;
            *error = std::string("write failed: ") + strerror(errno);
            return false;
        }
        outPos_ += static_cast<size_t>(n);
    }
    out_.clear();
    outPos_ = 0;
    // A socket with room counts as writable all the time, so an enabled notifier would keep firing
    // with nothing to send.
    if (writeNotifier) writeNotifier->setEnabled(false);
    return true;
}

int GemxPeer::Fill(std::string* error) {
    // The consumed front is cut off only once it makes up at least half of the buffer, so an erase
    // never moves more bytes than were consumed.
    if (inPos_ > 0 && inPos_ * 2 >= in_.size()) {
        in_.erase(0, inPos_);
        inPos_ = 0;
    }
    size_t want = kReadChunk;
    const size_t have = in_.size() - inPos_;
    if (have >= kFrameHeader) {
        // A header announcing 1,000,000 bytes with 200,000 bytes buffered gives a frame of
        // 1,000,008 and a read of 800,008 instead of many small ones. The clamp keeps a huge
        // announced length from sizing the buffer in one step.
        const size_t frame = kFrameHeader + GetLE32(in_.data() + inPos_);
        if (frame > have) want = std::clamp(frame - have, kReadChunk, kReadChunkMax);
    }
    const size_t old = in_.size();
    in_.resize(old + want);
    ssize_t n;
    do
        n = recv(fd_, in_.data() + old, want, 0);
    while (n < 0 && errno == EINTR);
    // Trims the buffer to what really arrived, also after an error or the end of the link; the
    // filler bytes would otherwise be parsed as input.
    in_.resize(old + (n > 0 ? static_cast<size_t>(n) : 0));
    if (n > 0) return 1;
    if (n < 0 && WouldBlock(errno)) return 0;
    *error = n == 0 ? "the peer closed the link" : std::string("read failed: ") + strerror(errno);
    return -1;
}

bool GemxPeer::NextFrame(FrameT* frame, bool* complete, std::string* error) {
    const size_t have = in_.size() - inPos_;
    *complete = false;
    if (have < kFrameHeader) return true;
    const char* p = in_.data() + inPos_;
    const size_t size = GetLE32(p);
    // Judged from the header alone, so an oversized frame is refused before its payload is waited
    // for.
    if (size > GEMX_PAYLOAD_MAX) {
        *error = "the peer sent a frame of " + std::to_string(size) + " bytes, more than the limit";
        return false;
    }
    // An incomplete frame is no error: inPos_ stays at its header, and the same frame is tried
    // again after the next Fill.
    if (have < kFrameHeader + size) return true;
    frame->category = static_cast<int32_t>(GetLE32(p + 4));
    frame->payload.assign(p + kFrameHeader, size);
    inPos_ += kFrameHeader + size;
    *complete = true;
    return true;
}

} // namespace gemx
