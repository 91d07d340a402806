/*
 * Carries out one request to the dataset server as a blocking exchange: the words become one
 * quoted text, then messages are read until a reply of category 8 or 12 ends the wait. Bulk
 * payloads met on the way are collected in order, and change notices are set aside and requeued
 * only after the exchange.
 */
#include "dataserver/DataServerC.h"

#include "gemx/gemx.h"

#include <cstring>

std::string DssReplyT::Text(size_t i) const {
    if (i >= data.size()) return "";
    return std::string(data[i].c_str());
}

std::string DataServerC::Quote(const std::string& word) {
    std::string q = "\"";
    for (char c : word) {
        if (c == '"' || c == '\\') q += '\\';
        q += c;
    }
    return q + "\"";
}

// If reading fails before a reply, ok stays false although data may already hold payloads, so
// callers must check ok first.
DssReplyT DataServerC::Ask(const std::vector<std::string>& words) {
    DssReplyT r;
    std::string text;
    for (const auto& w : words)
        text += (text.empty() ? "" : " ") + (&w == &words[0] ? w : Quote(w));
    if (!gemx_send_msg(handle_, 7, text.c_str(), 0)) return r;
    std::vector<GemxMessage> notices;
    for (;;) {
        GemxMessage m;
        if (!gemx_read_and_process_data_message(handle_, &m)) break;
        // Notices are texts sent with their zero; strings of a read travel without one.
        if (m.category() == 11 && std::strncmp(m.text(), "NOTIFY ", 7) == 0 &&
            m.size() == std::strlen(m.text()) + 1) {
            notices.push_back(std::move(m));
            continue;
        }
        if (m.category() == 11) {
            r.data.push_back(m.payload());
            continue;
        }
        if (m.category() == 8 || m.category() == 12) {
            r.ok = m.category() == 8;
            r.text = m.text();
            break;
        }
    }
    // This also runs when the exchange broke off, so notices already read are not lost.
    for (auto& n : notices)
        gemx_put_message_in_queue(&n);
    return r;
}
