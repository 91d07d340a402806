// Debug tracing of dataset-link operations.
#include "data/DSStraceC.h"

// Samples the debug state once into on_, so that even if tracing is switched in between, the
// destructor leaves a level exactly when the constructor entered one.
DSStraceC::DSStraceC(const char* name, const char* detail) : name_(name), on_(QYdebug_active()) {
    if (!on_) return;
    if (detail)
        QYdebug_display_message("BEGIN %s : %s\n", name_, detail);
    else
        QYdebug_display_message("BEGIN %s : \n", name_);
    QYdebug_enter();
    QYdebug_time_set_start_time(&timer_);
}

DSStraceC::~DSStraceC() {
    if (!on_) return;
    QYdebug_leave();
    QYdebug_display_message("END   %s : ", name_);
    QYdebug_time_dump_elapsed_time(&timer_);
}
