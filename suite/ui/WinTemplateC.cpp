/*
 * Keeps a script function and the value to pass to it; setting a new pair releases the previous
 * value, and calling without a function does nothing.
 */
#include "ui/WinTemplateC.h"

#include "ui/ApplicationC.h"
#include "zsl/Autil.h"

void WinTemplateC::set_window_destroy_func(const char* function, const AvalT* value) {
    destroyFunc_ = function ? function : "";
    aval_free_value(destroyValue_);
    destroyValue_ = value ? aval_dup_value(value) : aval_create_null();
}

void WinTemplateC::CallDestroyFunc() const {
    if (destroyFunc_.empty()) return;
    const AvalT* args[] = {destroyValue_};
    autil_callv(ui_callback_vocabulary(), destroyFunc_.c_str(), nullptr, 1, args);
}
