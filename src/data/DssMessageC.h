// The message texts of the in-process dataset server ("E_get_error", "E_get_warning", "E_get_status"):
// "D<location>\1<text>\1" for a message, "D" for none, taken from the expression or its context.
#pragma once

#include <cstdint>
#include <string>

struct AexprMessageT;

class DssMessageC {
public:
    // kind 2 error, 1 warning, 0 status. id -1 asks for the context's message. reply gets the text;
    // the answer is 0, or -1 for an id or context that is not valid (reply then "E").
    static int Text(int64_t id, int64_t context, bool hasContext, int kind, size_t replyLength,
                    std::string& reply);
    static std::string Format(const AexprMessageT& message, int kind, size_t replyLength);
};
