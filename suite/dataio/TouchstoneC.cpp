#include "dataio/TouchstoneC.h"

#include "dataio/DioTextC.h"
#include "sys/NumberText.h"

#include <cmath>
#include <cstring>
#include <numbers>

namespace {

const std::pair<const char*, double> units[] = {{"Hz", 1.0}, {"kHz", 1e3}, {"MHz", 1e6}, {"GHz", 1e9}};
const char* const forms[] = {"", "RI", "MA", "DB"};
const char parameters[] = "SYZHG";

} // namespace

bool TouchstoneC::ParseOptions(std::string_view text, TouchstoneOptionsT& o, std::string& error) {
    const auto words = DioTextC::Words(text);
    for (size_t i = 0; i < words.size(); ++i) {
        const std::string w = DioTextC::Lower(words[i]);
        bool known = false;
        for (const auto& [name, mult] : units)
            if (w == DioTextC::Lower(name)) o.unit = mult, known = true;
        for (int f = 1; f <= 3; ++f)
            if (w == DioTextC::Lower(forms[f])) o.form = f, known = true;
        if (w.size() == 1)
            for (const char* p = parameters; *p; ++p)
                if (std::toupper(static_cast<unsigned char>(w[0])) == *p) o.parameter = *p, known = true;
        if (w == "r") {
            if (i + 1 >= words.size() || !DioTextC::ToDouble(words[i + 1], o.reference) ||
                !(o.reference > 0)) {
                error = "\"R\" needs a positive reference impedance";
                return false;
            }
            ++i;
            known = true;
        }
        if (!known) {
            error = "unknown option \"" + std::string(words[i]) + "\"";
            return false;
        }
    }
    return true;
}

std::string TouchstoneC::FormatOptions(const TouchstoneOptionsT& o) {
    char r[64];
    sys_format_number(r, sizeof r, "%.12g", o.reference);
    return std::string("# ") + UnitName(o.unit) + " " + o.parameter + " " + forms[o.form] + " R " + r;
}

const char* TouchstoneC::UnitName(double unit) {
    for (const auto& [name, mult] : units)
        if (mult == unit) return name;
    return "Hz";
}

std::complex<double> TouchstoneC::FromPair(double a, double b, int form) {
    const double rad = b * std::numbers::pi / 180.0;
    switch (form) {
    case 1:
        return {a, b};
    case 3:
        return std::polar(std::pow(10.0, a / 20.0), rad);
    default:
        return std::polar(a, rad);
    }
}

void TouchstoneC::ToPair(std::complex<double> v, int form, double& a, double& b) {
    switch (form) {
    case 1:
        a = v.real(), b = v.imag();
        return;
    case 3:
        a = 20.0 * std::log10(std::abs(v)), b = std::arg(v) * 180.0 / std::numbers::pi;
        return;
    default:
        a = std::abs(v), b = std::arg(v) * 180.0 / std::numbers::pi;
        return;
    }
}

double TouchstoneC::NormalisationFactor(char parameter, int row, int col, double reference) {
    switch (parameter) {
    case 'Z':
        return reference;
    case 'Y':
        return 1.0 / reference;
    case 'H':
        return row == 1 && col == 1 ? reference : row == 2 && col == 2 ? 1.0 / reference : 1.0;
    case 'G':
        return row == 1 && col == 1 ? 1.0 / reference : row == 2 && col == 2 ? reference : 1.0;
    default:
        return 1.0;
    }
}

bool TouchstoneC::ParseCellName(const std::string& name, char& parameter, int& row, int& col) {
    if (name.size() < 6 || !name[0] || !std::strchr(parameters, name[0]) || name[1] != '[' ||
        name.back() != ']')
        return false;
    const size_t comma = name.find(',');
    int64_t r, c;
    if (comma == std::string::npos || !DioTextC::ToLong(std::string_view(name).substr(2, comma - 2), r) ||
        !DioTextC::ToLong(std::string_view(name).substr(comma + 1, name.size() - comma - 2), c) || r < 1 ||
        c < 1 || r > INT32_MAX || c > INT32_MAX)
        return false;
    parameter = name[0], row = int(r), col = int(c);
    return true;
}
