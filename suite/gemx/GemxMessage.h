// One GEMX message: who sent it, its category and its payload bytes.
#pragma once

#include <cstddef>
#include <string>

class GemxMessage {
public:
    GemxMessage() = default;
    GemxMessage(int sender, int category, std::string payload)
        : sender_(sender), category_(category), payload_(std::move(payload)) {}

    int sender() const { return sender_; }
    int category() const { return category_; }
    // The payload as a zero-ended text: it stops at the first zero byte; always readable, also for raw
    // payloads and for a message sent without text (then empty).
    const char* text() const { return payload_.c_str(); }
    const char* data() const { return payload_.data(); }
    // Bytes as sent, with the terminating zero when the sender counted it.
    size_t size() const { return payload_.size(); }
    const std::string& payload() const { return payload_; }

private:
    int sender_ = -1;
    int category_ = 0;
    std::string payload_;
};
