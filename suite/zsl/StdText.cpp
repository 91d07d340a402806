// Standard words for text: strlen, strcat, substr, strstr, toupper, tolower, sprintf, atoi, atof, itoa, str,
// identify_value.
#include "zsl/StdWords.h"
#include "sys/NumberText.h"
#include "zsl/ValueOps.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>

namespace zsl {

namespace {

// The text of a value within the interpreter's string limit; false with an error beyond it.
bool TextWithinLimit(const AvalT& v, bool source, std::string& out) {
    if (AppendText(out, v, source)) return true;
    // Cleared so that no partial text is left for the caller.
    out.clear();
    aerr_error("string too long");
    return false;
}

AvalT* Strlen() {
    std::string s;
    return ArgString(0, s) ? ReturnInteger(int64_t(s.size())) : nullptr;
}

AvalT* Strcat() {
    std::string out;
    for (int i = 0; i < ArgCount(); ++i) {
        if (!AppendText(out, Arg(i), false)) {
            aerr_error("string too long");
            return nullptr;
        }
    }
    return ReturnString(std::move(out));
}

AvalT* Substr() {
    std::string s;
    int64_t start = 0, count = -1;
    if (!ArgString(0, s) || !ArgInteger(1, start)) return nullptr;
    if (ArgCount() > 2 && !Arg(2).IsNull() && !ArgInteger(2, count)) return nullptr;
    int64_t size = int64_t(s.size());
    // Positions outside the text are pulled in, not refused: for "hello", -2 becomes 0, and 9
    // becomes 5, which leaves an empty result.
    start = std::clamp<int64_t>(start, 0, size);
    // A negative or absent count means the rest of the text. Comparing count with size - start
    // avoids the sum start + count, which could overflow for a huge count. For "hello" with start
    // 3 and count 10, count becomes 2 and the result is "lo".
    if (count < 0 || count > size - start) count = size - start;
    return ReturnString(s.substr(size_t(start), size_t(count)));
}

AvalT* Strstr() {
    std::string s, sub;
    if (!ArgString(0, s) || !ArgString(1, sub)) return nullptr;
    size_t at = s.find(sub);
    // The result is a byte offset from 0. An empty sub is found at 0.
    return ReturnInteger(at == std::string::npos ? -1 : int64_t(at));
}

AvalT* ChangeCase(int (*change)(int)) {
    std::string s;
    if (!ArgString(0, s)) return nullptr;
    for (char& c : s)
        c = char(change(static_cast<unsigned char>(c)));
    return ReturnString(std::move(s));
}
AvalT* Toupper() {
    return ChangeCase(::toupper);
}
AvalT* Tolower() {
    return ChangeCase(::tolower);
}

AvalT* Atoi() {
    std::string s;
    // Base 0 lets the prefix choose the base: "0x1F" gives 31 and "010" gives 8. Text after the
    // number is ignored, text without a number gives 0, and a number out of range becomes the
    // nearest limit.
    return ArgString(0, s) ? ReturnInteger(std::strtoll(s.c_str(), nullptr, 0)) : nullptr;
}

AvalT* Atof() {
    std::string s;
    return ArgString(0, s) ? Return(AvalT::Real(sys_parse_real(s.c_str()))) : nullptr;
}

AvalT* Itoa() {
    int64_t n;
    return ArgInteger(0, n) ? ReturnString(std::to_string(n)) : nullptr;
}

AvalT* Str() {
    std::string s;
    return ArgsAtLeast(1) && TextWithinLimit(Arg(0), false, s) ? ReturnString(std::move(s)) : nullptr;
}
AvalT* IdentifyValue() {
    std::string s;
    // Differs from Str only in the true passed on to AppendText as its source flag.
    return ArgsAtLeast(1) && TextWithinLimit(Arg(0), true, s) ? ReturnString(std::move(s)) : nullptr;
}

// One conversion of sprintf: spec is "%[flags][width][.precision]" without the conversion letter.
bool FormatOne(std::string& out, std::string spec, char conversion, int argIndex) {
    // Width and precision have at most three digits each. The longest number is then a huge double
    // under "%.999f": a sign, 309 digits, the point and 999 decimals, about 1310 characters.
    char buf[2048];
    spec += conversion;
    switch (conversion) {
    case 'd':
    case 'i':
    case 'u':
    case 'x':
    case 'X':
    case 'o':
    case 'c': {
        int64_t n;
        if (!ArgInteger(argIndex, n)) return false;
        if (conversion == 'c') {
            std::snprintf(buf, sizeof buf, spec.c_str(), int(n));
        } else {
            // The value is passed as a long long, so the length goes in front of the letter: "%5d"
            // becomes "%5lld". The 'c' case above passes an int and must stay without it.
            spec.insert(spec.size() - 1, "ll");
            if (conversion == 'd' || conversion == 'i')
                std::snprintf(buf, sizeof buf, spec.c_str(), static_cast<long long>(n));
            else
                std::snprintf(buf, sizeof buf, spec.c_str(), static_cast<unsigned long long>(n));
        }
        out += buf;
        return true;
    }
    case 'f':
    case 'F':
    case 'e':
    case 'E':
    case 'g':
    case 'G': {
        double x;
        if (!ArgNumber(argIndex, x)) return false;
        sys_format_number(buf, sizeof buf, spec.c_str(), x);
        out += buf;
        return true;
    }
    case 's': {
        if (!ArgsAtLeast(argIndex + 1)) return false;
        std::string text;
        if (!TextWithinLimit(Arg(argIndex), false, text)) return false;
        // A string may be longer than any fixed buffer, so this first call only measures. For
        // "%5s" and "ab" it returns 5; six bytes are then reserved, because snprintf also writes a
        // terminating zero, and the resize cuts that off again.
        int need = std::snprintf(nullptr, 0, spec.c_str(), text.c_str());
        if (need < 0) return false;
        std::string formatted(size_t(need) + 1, '\0');
        std::snprintf(formatted.data(), formatted.size(), spec.c_str(), text.c_str());
        formatted.resize(size_t(need));
        out += formatted;
        return true;
    }
    default:
        // Length modifiers end here as well: in "%ld" the 'l' is taken for the conversion letter.
        aerr_error(("unknown conversion '%" + std::string(1, conversion) + "' in sprintf").c_str());
        return false;
    }
}

AvalT* Sprintf() {
    std::string format;
    if (!ArgString(0, format)) return nullptr;
    std::string out;
    // Argument 0 is the format, so the first conversion takes argument 1. Surplus arguments are
    // ignored, and a missing one is reported by the helpers that FormatOne calls.
    int next = 1;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%') {
            out += format[i];
            continue;
        }
        // Handled before a spec is built, so "%%" uses up no argument.
        if (i + 1 < format.size() && format[i + 1] == '%') {
            out += '%';
            ++i;
            continue;
        }
        std::string spec = "%";
        size_t j = i + 1;
        while (j < format.size() && std::string_view("-+ #0").find(format[j]) != std::string_view::npos)
            spec += format[j++];
        // Width and precision are bounded so that one conversion fits the buffer.
        for (int part = 0; part < 2; ++part) {
            // The first pass reads the width, the second the point and the precision. For "%-8.3f"
            // the flag loop has taken "-", then come "8" and ".3", and j is left at the 'f'.
            if (part == 1) {
                if (j >= format.size() || format[j] != '.') break;
                spec += format[j++];
            }
            size_t digits = 0;
            while (j < format.size() && std::isdigit(static_cast<unsigned char>(format[j]))) {
                if (++digits > 3) {
                    aerr_error("sprintf width or precision too large");
                    return nullptr;
                }
                spec += format[j++];
            }
        }
        // A format that ends inside a conversion, such as "%5", has no letter left, and format[j]
        // below must not be used for one.
        if (j >= format.size()) {
            aerr_error("incomplete conversion in sprintf");
            return nullptr;
        }
        if (!FormatOne(out, spec, format[j], next++)) return nullptr;
        // Leaves i on the conversion letter; the loop's own step then moves past it.
        i = j;
        if (out.size() > kMaxStringLength) {
            aerr_error("string too long");
            return nullptr;
        }
    }
    return ReturnString(std::move(out));
}

constexpr NativeRowT kTextWords[] = {
    {"strlen", Strlen},   {"strcat", Strcat},   {"substr", Substr},   {"strstr", Strstr},
    {"toupper", Toupper}, {"tolower", Tolower}, {"sprintf", Sprintf}, {"atoi", Atoi},
    {"atof", Atof},       {"itoa", Itoa},       {"str", Str},         {"identify_value", IdentifyValue},
};

} // namespace

void RegisterTextWords(AvocC* voc) {
    DefineNatives(voc, kTextWords);
}

} // namespace zsl
