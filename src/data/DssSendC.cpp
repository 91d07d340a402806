#include "data/DssSendC.h"

#include "gemx/gemx.h"

#include <cstdio>

// Sends use the variant that gives up the client, not the process, when it cannot be written to: one
// vanished client must not end every open document of the user.
int DssSendC::Text(const std::string& text) const {
    return QY_gemx_send_msg_die(client_, DataCategory, text.c_str(), text.size() + 1);
}

int DssSendC::Bytes(const void* data, size_t n) const {
    // A length of 0 would mean "a text up to its zero"; no bytes are sent as an empty payload.
    return QY_gemx_send_msg_die(client_, DataCategory, n ? data : nullptr, n);
}

int DssSendC::End(const std::string& text) const {
    return gemx_send_msg(client_, EndCategory, text.c_str(), text.size() + 1);
}

int DssSendC::Error(const std::string& text) const {
    return gemx_send_msg(client_, ErrorCategory, text.c_str(), text.size() + 1);
}

int DssSendC::Large(const void* data, size_t n) const {
    const size_t pieces = n == 0 ? 0 : (n + PieceBytes - 1) / PieceBytes;
    const size_t last = n == 0 ? 0 : n - (pieces - 1) * PieceBytes;
    char head[64];
    std::snprintf(head, sizeof head, "%lld %d %lld", (long long)pieces, int(PieceBytes), (long long)last);
    if (!Text(head)) return 0;
    const char* p = static_cast<const char*>(data);
    for (size_t i = 0; i < pieces; ++i)
        if (!Bytes(p + i * PieceBytes, i + 1 == pieces ? last : PieceBytes)) return 0;
    return 1;
}
