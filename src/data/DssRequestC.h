// One request to the in-process dataset server as its handlers see it: the client, the parsed words
// (word 0 is the request name) and the reply buffer.
#pragma once

#include "data/DssSendC.h"

#include <cstdint>
#include <string>
#include <vector>

class DssRequestC {
public:
    DssRequestC(int client, const std::vector<std::string>& words, char* reply, int replyLength)
        : client_(client), words_(words), reply_(reply), replyLength_(replyLength), send_(client) {}

    int client() const { return client_; }
    size_t Count() const { return words_.size(); }
    const std::string& Word(size_t i) const { return words_[i]; }
    const DssSendC& Send() const { return send_; }
    int ReplyLength() const { return replyLength_; }

    // The whole word i as a decimal integer; false when it is missing or not one.
    bool Int(size_t i, int64_t& v) const;
    bool Unsigned(size_t i, uint64_t& v) const;
    // An index vector from word i on: a count and that many integers, all within the words.
    bool Index(size_t i, std::vector<int64_t>& index) const;

    // Writes the reply text (cut to the buffer) and answers result.
    int Reply(const std::string& text, int result) const;
    // "E" and the text, answering -1.
    int Fail(const std::string& text) const { return Reply("E" + text, -1); }

private:
    int client_;
    const std::vector<std::string>& words_;
    char* reply_;
    int replyLength_;
    DssSendC send_;
};
