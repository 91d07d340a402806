// Requests on the files and byte channels that clients open through the in-process dataset server.
#include "data/DssExprStoreC.h"
#include "data/DssFileTableC.h"
#include "data/DssHandlers.h"
#include "data/DssNotifierC.h"
#include "dataset/DSexpr_ifc.h"
#include "dataset/DSnotify.h"
#include "dataset/QYdatasetFileC.h"
#include "gemx/gemx.h"

#include <charconv>
#include <cstdio>
#include <vector>

namespace dss {

namespace {

constexpr int kFlagBits = 7;
// The data manager's kind of file controls: datasets.
constexpr int kDatasetKind = 4;
// In Read and Write a data piece starts with its byte count as decimal text in a field of this
// many characters; the bytes follow directly.
constexpr size_t kChunkHeader = 10;

DssFileTableC& Table() {
    return DssFileTableC::Instance();
}

DssFileT* FileOf(const DssRequestC& r, size_t word) {
    int64_t id = 0;
    return r.Int(word, id) ? Table().File(id) : nullptr;
}

// A key takes two consecutive words, so with the key at word 1 the next argument is word 3. Words
// that do not parse and a key that is not open both give null.
DssChannelT* ChannelOf(const DssRequestC& r, size_t word) {
    DssChannelKeyT key;
    return r.Unsigned(word, key.key1) && r.Unsigned(word + 1, key.key2) ? Table().Channel(key) : nullptr;
}

// Goes through the file id instead of a stored pointer, so a channel whose file is gone gives
// null.
QYvmControl* ControlOf(const DssChannelT& c) {
    DssFileT* f = Table().File(c.fileId);
    return f ? f->control : nullptr;
}

// "D%lld %llu %llu" needs the channel; "D%llu %llu" does not.
int OpenChannel(const DssRequestC& r, DssFileT& f, const std::string& stream, bool write, bool withSize) {
    const int vm = f.control->open(stream, write ? 1 : 0, 0);
    if (vm < 0) return -1;
    DssChannelT& c = Table().NewChannel(f.fileId, vm);
    char text[96];
    if (withSize) {
        // A failed size query does not fail the open; the reply then carries -2 in place of the
        // size.
        const int64_t size = f.control->size(vm);
        std::snprintf(text, sizeof text, "D%lld %llu %llu", (long long)(size < 0 ? -2 : size),
                      (unsigned long long)c.key.key1, (unsigned long long)c.key.key2);
    } else {
        std::snprintf(text, sizeof text, "D%llu %llu", (unsigned long long)c.key.key1,
                      (unsigned long long)c.key.key2);
    }
    return r.Reply(text, 0);
}

// Seeks to the position in word i when the request has one.
bool SeekOptional(const DssRequestC& r, size_t i, QYvmControl& control, int vm) {
    // Without that word the channel stays at its current position, which counts as success.
    if (r.Count() <= i) return true;
    int64_t position = 0;
    return r.Int(i, position) && control.seek(vm, position) >= 0;
}

} // namespace

int New(const DssRequestC& r) {
    int64_t flags = 0, a = 0, b = 0, c = 0;
    if (r.Count() < 6 || !r.Int(2, flags) || !r.Int(3, a) || !r.Int(4, b) || !r.Int(5, c)) return -1;
    DSexpr_ifc_init_dm_db();
    QYvmParamsT params;
    params.name = r.Word(1);
    params.a = a, params.b = b, params.c = c;
    // Keeps the low three bits: a request value of 13 passes on 5.
    params.flags = int(flags) & kFlagBits;
    // The control is made before a slot is taken, so a failure here leaves no used slot without a
    // control.
    QYvmControl* control = QYvmControl_new(kDatasetKind, params);
    if (!control) return -1;
    QYvmControl_assign_debug(control);
    DssFileT& f = Table().NewFile();
    f.params = params;
    f.control = control;
    f.client = r.client();
    char text[64];
    std::snprintf(text, sizeof text, "D%lld %s", (long long)f.fileId,
                  QYvmControl_64_bit_support(control) ? "1" : "0");
    r.Reply(text, 0);
    DssNotifierC::Instance().DataChanged();
    return 0;
}

int IsWritable(const DssRequestC& r) {
    DssFileT* f = FileOf(r, 1);
    if (!f) return -1;
    return r.Reply(f->control->writable() ? "D1" : "D0", 0);
}

int GetByteorder(const DssRequestC& r) {
    DssFileT* f = FileOf(r, 1);
    if (!f) return -1;
    return r.Reply("D" + std::to_string(f->control->byteorder()), 0);
}

int Open(const DssRequestC& r) {
    DssFileT* f = r.Count() >= 3 ? FileOf(r, 1) : nullptr;
    return f ? OpenChannel(r, *f, r.Word(2), false, false) : -1;
}

int Open2(const DssRequestC& r) {
    DssFileT* f = r.Count() >= 4 ? FileOf(r, 1) : nullptr;
    if (!f) return -1;
    // A word that is empty or starts with 0 opens for reading; another first character opens for
    // writing.
    const bool write = !r.Word(2).empty() && r.Word(2)[0] != '0';
    return OpenChannel(r, *f, r.Word(3), write, true);
}

int GetSize(const DssRequestC& r) {
    DssChannelT* c = ChannelOf(r, 1);
    QYvmControl* control = c ? ControlOf(*c) : nullptr;
    if (!control) return -1;
    return r.Reply("D" + std::to_string(control->size(c->vmChannel)), 0);
}

// Streams up to count bytes as data pieces, then an end message, then the reply. When word 4 is
// present, the channel is first moved to that position.
int Read(const DssRequestC& r) {
    int64_t count = 0;
    DssChannelT* c = ChannelOf(r, 1);
    QYvmControl* control = c ? ControlOf(*c) : nullptr;
    if (!control || !r.Int(3, count) || !SeekOptional(r, 4, *control, c->vmChannel)) return -1;
    char end[96];
    // The end text names the channel by its table slot and repeats the requested count, not the
    // number of bytes delivered.
    std::snprintf(end, sizeof end, "D_read %lld %lld", (long long)Table().SlotOf(*c), (long long)count);
    std::vector<char> message(kChunkHeader + DssSendC::PieceBytes + 1);
    int64_t remaining = count;
    while (remaining > 0) {
        const int64_t ask = std::min<int64_t>(remaining, int64_t(DssSendC::PieceBytes));
        const int64_t n = control->read(c->vmChannel, message.data() + kChunkHeader, ask);
        if (n < 0) return -1;
        if (n > 0) {
            char head[32];
            // Left-aligned and padded to ten characters: 512 becomes its three digits and seven
            // spaces. The copy below takes exactly ten characters, leaving out the terminating
            // null.
            std::snprintf(head, sizeof head, "%-10lld", (long long)n);
            std::copy(head, head + kChunkHeader, message.data());
            r.Send().Bytes(message.data(), size_t(n) + kChunkHeader);
        }
        remaining -= n;
        // A short read ends the transfer, so asking for more than is left delivers fewer bytes and
        // still ends normally. This also stops the loop when read returns 0.
        if (n < ask) break;
    }
    r.Send().End(end);
    return r.Reply(" ", 0);
}

int Seek(const DssRequestC& r) {
    int64_t position = 0;
    DssChannelT* c = ChannelOf(r, 1);
    QYvmControl* control = c ? ControlOf(*c) : nullptr;
    if (!control || !r.Int(3, position) || control->seek(c->vmChannel, position) < 0) return -1;
    return r.Reply("", 0);
}

int Close(const DssRequestC& r) {
    DssChannelT* c = ChannelOf(r, 1);
    if (!c) return -1;
    // The channel leaves the table even when the control's close fails, so a second Close with the
    // same key answers -1 as well.
    return Table().CloseChannel(c->key) ? r.Reply("D", 0) : -1;
}

int Flush(const DssRequestC& r) {
    DssFileT* f = FileOf(r, 1);
    if (!f) return -1;
    // Open channels are flushed first, then the control as a whole; the reply does not depend on
    // the outcome.
    for (DssChannelT* c : Table().ChannelsOf(f->fileId))
        f->control->flush(c->vmChannel);
    QYvmControl_flush(f->control);
    return r.Reply("D", 0);
}

int Delete(const DssRequestC& r) {
    DssFileT* f = FileOf(r, 1);
    if (!f) return -1;
    Table().DeleteFile(f->fileId);
    return r.Reply("D", 0);
}

int RegisterVar(const DssRequestC& r) {
    DssFileT* f = r.Count() >= 3 ? FileOf(r, 1) : nullptr;
    if (!f) return -1;
    // The variable is identified by the canonical form of the path given to New, together with its
    // name.
    const int64_t id = DSnotify_get_DSCEID(QYdatasetFileC::Canonical(f->params.name), r.Word(2));
    return r.Reply(id < 0 ? "E-1" : "D" + std::to_string(id), 0);
}

int UnregisterVar(const DssRequestC& r) {
    return r.Count() >= 3 && FileOf(r, 1) ? 0 : -1;
}

// Receives an upload: after the request is accepted, the client's data messages are read here one
// by one and written to the channel at its current position. The outcome goes out through Error or
// End of the sender, not through Reply.
int Write(const DssRequestC& r) {
    const DssSendC& send = r.Send();
    if (r.Count() < 4) {
        send.Error("Not enough parameters for D_write");
        return -1;
    }
    DssChannelT* c = ChannelOf(r, 1);
    QYvmControl* control = c ? ControlOf(*c) : nullptr;
    // An upload to a channel that is not open is refused before anything is read or written.
    if (!control || !SeekOptional(r, 4, *control, c->vmChannel)) {
        send.Error("");
        return -1;
    }
    const int vm = c->vmChannel;
    for (;;) {
        GemxMessage m;
        if (!gemx_read_and_process_data_message(r.client(), &m) ||
            m.category() == DssSendC::UploadEndCategory)
            break;
        // Other messages of the client do not belong to the upload and change nothing.
        if (m.category() != DssSendC::DataCategory || m.size() < kChunkHeader) continue;
        // Stays 0 when the header does not start with a number, and the piece is then skipped.
        // Parsing stops at the padding, so 512 followed by spaces gives 512.
        int64_t n = 0;
        const char* p = m.data();
        std::from_chars(p, p + kChunkHeader, n);
        if (n <= 0) continue;
        // Checks the announced length against what arrived: a header of 20 in a 25-byte message
        // has only 15 data bytes behind it, so the upload ends before any of that piece is
        // written.
        if (size_t(n) > m.size() - kChunkHeader) {
            send.Error("Data write failure (insufficient data written)");
            return -1;
        }
        const int64_t written = control->write(vm, p + kChunkHeader, n);
        if (written < 0 || written < n) {
            send.Error(written < 0 ? "Data write failure" : "Data write failure (insufficient data written)");
            return -1;
        }
    }
    send.End("");
    return 0;
}

int Notify(const DssRequestC& r) {
    int64_t notice = 0, kind = 0;
    if (r.Count() < 4 || !FileOf(r, 1) || !r.Int(2, notice) || !r.Int(3, kind) || kind < 1 || kind > 3)
        return -1;
    // The volatile rows are marked before the notice is sent, the order MarkVolatileChanged is
    // meant for.
    DssExprStoreC::Instance().MarkVolatileChanged();
    return DSnotify_send_notify(notice, int(kind)) == 0 ? 0 : -1;
}

} // namespace dss
