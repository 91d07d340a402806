/*
 * Formats log texts and appends them to the file named by QYdebug_filename, or to stderr, but only
 * while both flags are non-zero. A caller stamps a QYdebugTimeT first and passes it back later to
 * log the milliseconds since then.
 */
#include "dataset/QYdebug.h"

#include <cstdarg>
#include <cstdio>

int QYdebug_instrument = 0;
int QYdebug_instrument_do_timings = 0;
const char* QYdebug_filename = nullptr;

namespace {

int depth = 0;

void Write(const char* format, va_list args) {
    // Opened and closed again for every message, so a new file name takes effect at the next one.
    // A file that cannot be opened falls back to stderr, which must stay open.
    FILE* out = QYdebug_filename && *QYdebug_filename ? std::fopen(QYdebug_filename, "a") : stderr;
    if (!out) out = stderr;
    std::vfprintf(out, format, args);
    if (out == stderr)
        std::fflush(out);
    else
        std::fclose(out);
}

void Print(const char* format, ...) {
    va_list args;
    va_start(args, format);
    Write(format, args);
    va_end(args);
}

} // namespace

bool QYdebug_active() {
    return QYdebug_instrument && QYdebug_instrument_do_timings;
}

void QYdebug_display_message(const char* format, ...) {
    if (!QYdebug_active() || !format) return;
    va_list args;
    va_start(args, format);
    Write(format, args);
    va_end(args);
}

// Counts even while logging is off, so switching the flags between enter and leave cannot
// unbalance it.
void QYdebug_enter() {
    ++depth;
}

void QYdebug_leave() {
    if (depth > 0) --depth;
}

int QYdebug_depth() {
    return depth;
}

void QYdebug_time_set_start_time(QYdebugTimeT* t) {
    if (t) t->start = std::chrono::steady_clock::now();
}

void QYdebug_time_dump_elapsed_time(const QYdebugTimeT* t) {
    if (!t || !QYdebug_active()) return;
    const std::chrono::duration<double, std::milli> ms = std::chrono::steady_clock::now() - t->start;
    Print("%.3f ms\n", ms.count());
}
