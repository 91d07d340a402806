/*
 * Prints into the caller's buffer and, when vsnprintf reports a longer text, grows it and prints
 * once more.
 */
#include "model/printfToBuffer.h"

#include "model/NumericLocaleScope.h"

#include <cstdarg>
#include <cstdio>

namespace {
constexpr size_t kMinSize = 512;
constexpr size_t kSlack = 40;
} // namespace

std::string_view printfToBuffer(std::vector<char>& buffer, const char* format, ...) {
    NumericLocaleScope cLocale;
    if (buffer.size() < kMinSize) buffer.resize(kMinSize);
    va_list args;
    va_start(args, format);
    va_list again;
    // The first print uses up args; a second one needs its own copy.
    va_copy(again, args);
    int n = std::vsnprintf(buffer.data(), buffer.size(), format, args);
    if (n >= 0 && static_cast<size_t>(n) >= buffer.size()) {
        // n leaves out the terminator: 512 characters need more than a buffer of 512, and get 552.
        buffer.resize(static_cast<size_t>(n) + kSlack);
        n = std::vsnprintf(buffer.data(), buffer.size(), format, again);
    }
    va_end(again);
    va_end(args);
    return std::string_view(buffer.data(), n < 0 ? 0 : static_cast<size_t>(n));
}
