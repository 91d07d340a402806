// The connection to the dataset server: one request at a time, its bulk messages and its reply.
#pragma once

#include <string>
#include <vector>

struct DssReplyT {
    bool ok = false;               // a category-8 reply came
    std::string text;              // the reply text
    std::vector<std::string> data; // category-11 payloads before it, as sent
    // The payload of data message i as a text (up to its first zero byte); "" past the end.
    std::string Text(size_t i) const;
};

class DataServerC {
public:
    explicit DataServerC(int handle) : handle_(handle) {}
    int handle() const { return handle_; }
    // Sends the words (word 0 is the request; each is quoted) and waits for the reply; change notices
    // that arrive meanwhile are handed back to the channel's callback afterwards.
    DssReplyT Ask(const std::vector<std::string>& words);

    static std::string Quote(const std::string& word);

private:
    int handle_;
};
