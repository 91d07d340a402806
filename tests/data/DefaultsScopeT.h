// Integer global defaults for one test: installed as the defaults reader while the scope lives.
#pragma once

#include "model/PVbaseC.h"

#include <map>
#include <string>
#include <utility>

// Puts a table of integers behind the defaults reader shared by all PVbaseC objects. The reader
// captures nothing and finds the table through a static, so scopes must not overlap: a second
// replaces the first's values, and either destructor removes the reader.
class DefaultsScopeT {
public:
    explicit DefaultsScopeT(std::map<std::string, int> values) {
        table() = std::move(values);
        PVbaseC::SetGlobalDefaultReader([](const char* name, PVvalT& out) {
            auto it = table().find(name);
            if (it == table().end()) return false;
            out.SetInt(it->second);
            return true;
        });
    }
    ~DefaultsScopeT() { PVbaseC::SetGlobalDefaultReader(nullptr); }
    DefaultsScopeT(const DefaultsScopeT&) = delete;
    DefaultsScopeT& operator=(const DefaultsScopeT&) = delete;

private:
    static std::map<std::string, int>& table() {
        static std::map<std::string, int> t;
        return t;
    }
};
