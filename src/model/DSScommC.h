// The document's link to the dataset server as the page owner uses it: it registers expressions, giving
// each a server handle, and names those handles by text for the server's change notices. A small
// in-process stand-in until the dataset subsystem supplies the real link.
#pragma once

#include "sys/StringC.h"

#include <complex>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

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
    // The registered expression of that name, or null.
    PVexpressC* FindByName(const StringC& name) const;
    const std::map<int64_t, PVexpressC*>& Registered() const { return byHandle_; }

    // The dataset the link reads: named variables over one sweep. A stand-in for the dataset server.
    struct VariableT {
        std::vector<double> sweep;
        std::vector<std::complex<double>> values;
        bool isComplex = false;
        StringC unit;
    };
    void SetVariable(const StringC& name, const VariableT& variable) { variables_[name.str()] = variable; }
    const VariableT* FindVariable(const StringC& name) const;

private:
    StringC name_;
    int64_t next_ = 1;
    std::map<int64_t, PVexpressC*> byHandle_;
    std::map<std::string, VariableT> variables_;
};
