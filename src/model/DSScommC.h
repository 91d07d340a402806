// The document's link to the dataset server as the page owner uses it: it registers expressions, giving
// each a server handle, and names those handles by text for the server's change notices. A small
// in-process stand-in until the dataset subsystem supplies the real link.
#pragma once

#include "sys/StringC.h"

#include <cstdint>
#include <map>

class PVexpressC;

class DSScommC {
public:
    explicit DSScommC(const StringC& name) : name_(name) {}

    // The link's name: the text a page owner passes when it asks for a page owner sharing this link.
    const StringC& Name() const { return name_; }
    // A new, never reused server handle for the expression.
    int64_t Register(PVexpressC* expression);
    void Unregister(int64_t handle) { byHandle_.erase(handle); }
    // The handle a notice names by text; 0 when the text names no registered expression.
    int64_t ExpressionFromHandle(const StringC& text) const;
    static StringC HandleText(int64_t handle);

private:
    StringC name_;
    int64_t next_ = 1;
    std::map<int64_t, PVexpressC*> byHandle_;
};
