// How the in-process dataset server talks to a client besides its reply: texts and raw bytes as data
// messages (category 11), the end of a transfer (8), an error (12), and large blocks in pieces.
#pragma once

#include <cstddef>
#include <string>

class DssSendC {
public:
    static constexpr int DataCategory = 11;
    static constexpr int EndCategory = 8;
    static constexpr int ErrorCategory = 12;
    static constexpr int UploadEndCategory = 10;
    // Bytes of one data piece of a chunked or large transfer.
    static constexpr size_t PieceBytes = 65536;

    explicit DssSendC(int client) : client_(client) {}
    int client() const { return client_; }

    // A text with its terminating zero. Non-zero when sent.
    int Text(const std::string& text) const;
    int Bytes(const void* data, size_t n) const;
    int End(const std::string& text) const;
    int Error(const std::string& text) const;
    // "pieces 65536 last" and then the pieces; the last one is 65536 when n is a multiple of it.
    int Large(const void* data, size_t n) const;

private:
    int client_;
};
