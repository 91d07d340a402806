// The reply of a parent command: an optional text and the category it is sent with (8 done, 12 error).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

class GemxReplyT {
public:
    static constexpr int32_t kDone = 8;
    static constexpr int32_t kError = 12;

    // An empty reply: no text, done.
    static std::unique_ptr<GemxReplyT> Init();
    // A reply owning a copy of text (null: no text), done.
    static std::unique_ptr<GemxReplyT> WithText(const char* text);
    // An empty error reply.
    static std::unique_ptr<GemxReplyT> Error();
    // An error reply saying why.
    static std::unique_ptr<GemxReplyT> Error(const char* text);

    void SetText(const char* text);
    // The text, null for a reply without one.
    const char* Text() const { return size_ ? text_.c_str() : nullptr; }
    // Bytes of the owned text with its terminating zero; 0 without text.
    uint64_t Size() const { return size_; }

    int32_t kind = 0;
    int32_t category = kDone;

private:
    std::string text_;
    uint64_t size_ = 0;
};
