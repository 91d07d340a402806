// A command from the parent process: its index in the parent-command table and the rest of its line.
// Parent commands are run by the system object, never by the command controller.
#pragma once
#include "system/FromUIC.h"

#include <cstring>

class GemxInC : public FromUIC {
public:
    // Keeps its own copy of the text; a null text stays null.
    GemxInC(int32_t commandIndex, const char* arguments) : index(commandIndex), text(Duplicate(arguments)) {}
    GemxInC(const GemxInC& o) : FromUIC(), index(o.index), text(Duplicate(o.text)) { AssignBase(o); }
    GemxInC& operator=(const GemxInC& o) {
        AssignBase(o);
        Assign(o);
        return *this;
    }
    ~GemxInC() override { delete[] text; }

    virtual void Assign(const GemxInC& o) {
        if (this == &o) return;
        index = o.index;
        delete[] text;
        text = Duplicate(o.text);
    }
    virtual bool Equals(const GemxInC& o) const {
        if (index != o.index) return false;
        if (!text || !o.text) return text == o.text;
        return std::strcmp(text, o.text) == 0;
    }
    virtual bool NotEquals(const GemxInC& o) const { return !Equals(o); }

    int32_t index = 0;
    // Null when the command came without arguments.
    char* text = nullptr;

private:
    static char* Duplicate(const char* s) {
        if (!s) return nullptr;
        const size_t n = std::strlen(s) + 1;
        char* copy = new char[n];
        std::memcpy(copy, s, n);
        return copy;
    }
};
