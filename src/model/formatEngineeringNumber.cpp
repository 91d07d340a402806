// The engineering form: the mantissa printed with printf's "%#g", then the unit text and the prefix letter.
#include "model/formatEngineeringNumber.h"

#include "model/printfToBuffer.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

namespace {

// Magnitudes from 1e-18 up to 1e15 take a prefix letter; each row covers [factor, next factor).
struct PrefixRow {
    double upper;
    double factor;
    char letter;
};

constexpr PrefixRow kPrefixes[] = {
    {1e-15, 1e-18, 'a'}, {1e-12, 1e-15, 'f'}, {1e-9, 1e-12, 'p'}, {1e-6, 1e-9, 'n'},
    {1e-3, 1e-6, 'u'},   {1, 1e-3, 'm'},      {1e3, 1, ' '},      {1e6, 1e3, 'k'},
    {1e9, 1e6, 'M'},     {1e12, 1e9, 'G'},    {1e15, 1e12, 'T'},
};

// x / 10^p, also for the smallest doubles, whose power of ten is not representable.
double scaleByPowerOfTen(double x, int p) {
    if (p < -290) return (x * 1e300) / std::pow(10.0, p + 300);
    return x / std::pow(10.0, p);
}

} // namespace

bool formatEngineeringNumber(int width, int precision, double x, char* buffer, size_t size,
                             const char* unit) {
    if (!buffer || !std::isfinite(x)) return false;
    const int64_t available = static_cast<int64_t>(size);
    // A text never fits when its field or its significant digits alone are as long as the buffer.
    const int64_t fieldWidth = static_cast<int64_t>(width) - 1;
    if (available < width || fieldWidth <= -available || precision >= available) return false;
    const int w = static_cast<int>(fieldWidth);
    if (!unit) unit = "";

    thread_local std::vector<char> printed;
    std::string_view text;
    const double m = std::fabs(x);
    if (x == 0) {
        text = printfToBuffer(printed, "%*.*f%s", w, precision, x, unit);
    } else if (m < 1e-18 || m >= 1e15) {
        const int p = 3 * static_cast<int>(std::trunc(std::floor(std::log10(m)) / 3));
        text = printfToBuffer(printed, "%#*.*gE%d", w, precision, scaleByPowerOfTen(x, p), p);
    } else {
        const PrefixRow* row = kPrefixes;
        while (m >= row->upper)
            ++row;
        text = printfToBuffer(printed, "%#*.*g%s%c", w, precision, x / row->factor, unit, row->letter);
    }
    // An empty text is printf's own failure.
    if (text.empty() || text.size() >= size) return false;
    std::memcpy(buffer, text.data(), text.size());
    buffer[text.size()] = '\0';
    return true;
}
