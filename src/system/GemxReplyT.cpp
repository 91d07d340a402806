/*
 * Builds heap replies that the caller owns; a text always goes in through SetText, which resets
 * kind and category too.
 */
#include "system/GemxReplyT.h"

std::unique_ptr<GemxReplyT> GemxReplyT::Init() {
    return std::make_unique<GemxReplyT>();
}

std::unique_ptr<GemxReplyT> GemxReplyT::WithText(const char* text) {
    auto reply = Init();
    reply->SetText(text);
    return reply;
}

std::unique_ptr<GemxReplyT> GemxReplyT::Error() {
    auto reply = Init();
    reply->category = kError;
    return reply;
}

std::unique_ptr<GemxReplyT> GemxReplyT::Error(const char* text) {
    auto reply = WithText(text);
    // Set after WithText, since SetText puts the category back to done.
    reply->category = kError;
    return reply;
}

void GemxReplyT::SetText(const char* text) {
    kind = 0;
    category = kDone;
    if (!text) {
        text_.clear();
        size_ = 0;
        return;
    }
    text_ = text;
    // "abc" gives 4 and an empty text 1, so Text() is null only after a null text.
    size_ = text_.size() + 1;
}
