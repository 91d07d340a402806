// The data manager's debug log: step lines and elapsed times, written only while both flags are on.
#pragma once

#include <chrono>

extern int QYdebug_instrument;
extern int QYdebug_instrument_do_timings;
// Log file to append to; null writes to stderr. The caller keeps the text alive.
extern const char* QYdebug_filename;

// True when both flags are on.
bool QYdebug_active();
// Writes a printf-style line as given (callers use "BEGIN %s : \n", "END   %s : " and "      %s\n").
void QYdebug_display_message(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Nesting of logged steps.
void QYdebug_enter();
void QYdebug_leave();
int QYdebug_depth();

struct QYdebugTimeT {
    std::chrono::steady_clock::time_point start;
};
void QYdebug_time_set_start_time(QYdebugTimeT* t);
// Writes the time since the start as "%.3f ms\n".
void QYdebug_time_dump_elapsed_time(const QYdebugTimeT* t);
