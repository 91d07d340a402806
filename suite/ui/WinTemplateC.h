// The framework template of a window instance: what kind of window it is, and the script function that
// runs when the user asks to close it.
#pragma once

#include "zsl/Aval.h"

#include <string>

class WinTemplateC {
public:
    WinTemplateC(std::string name, void* resource, int type)
        : name_(std::move(name)), resource_(resource), type_(type) {}
    ~WinTemplateC() { aval_free_value(destroyValue_); }
    WinTemplateC(const WinTemplateC&) = delete;
    WinTemplateC& operator=(const WinTemplateC&) = delete;

    const std::string& name() const { return name_; }
    void* resource() const { return resource_; }
    int type() const { return type_; }

    // The function called with the value when the window is asked to close (an empty name removes it).
    void set_window_destroy_func(const char* function, const AvalT* value);
    bool HasDestroyFunc() const { return !destroyFunc_.empty(); }
    void CallDestroyFunc() const;

private:
    std::string name_;
    void* resource_;
    int type_;
    std::string destroyFunc_;
    AvalT* destroyValue_ = nullptr;
};
