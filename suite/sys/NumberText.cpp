// Locale-proof number text: a per-thread switch to the "C" numeric locale around the C library's calls.
#include "sys/NumberText.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace {

// Made once, at the first call, and shared by all threads for the life of the process; null if
// newlocale fails.
locale_t cNumericLocale() {
    static const locale_t c = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
}

} // namespace

// uselocale answers the locale it replaces, which the destructor puts back, so scopes may nest.
// Without a "C" locale previous_ stays null and neither end changes anything.
CNumericScope::CNumericScope() : previous_(cNumericLocale() ? uselocale(cNumericLocale()) : nullptr) {}

CNumericScope::~CNumericScope() {
    if (previous_) uselocale(previous_);
}

int sys_format_number(char* buffer, size_t size, const char* format, ...) {
    CNumericScope c;
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(buffer, size, format, args);
    va_end(args);
    return n;
}

std::string sys_format_number(const char* format, ...) {
    CNumericScope c;
    char small[256];
    va_list args, again;
    va_start(args, format);
    // The first vsnprintf uses up args, so a second pass over a long text needs its own copy.
    va_copy(again, args);
    const int n = std::vsnprintf(small, sizeof small, format, args);
    va_end(args);
    std::string out;
    if (n < 0) {
        va_end(again);
        return out;
    }
    // The length leaves out the terminator: 255 characters still fit in the buffer, 256 take the
    // second pass.
    if (size_t(n) < sizeof small) {
        out.assign(small, size_t(n));
    } else {
        out.resize(size_t(n) + 1);
        std::vsnprintf(out.data(), out.size(), format, again);
        out.resize(size_t(n));
    }
    va_end(again);
    return out;
}

double sys_parse_real(const char* text, char** end) {
    CNumericScope c;
    return std::strtod(text, end);
}
