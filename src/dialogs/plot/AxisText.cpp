#include "dialogs/plot/AxisText.h"

#include <QRegularExpression>

#include <cmath>

namespace {

// The order of magnitude of a number, shifted so that it is never negative for usable values.
int magnitude(double x) {
    if (x == 0 || !std::isfinite(x)) return 25;
    return int(std::trunc(std::log10(std::fabs(x) * 1e25)));
}

struct PlanT {
    int32_t notation;
    int32_t digits;
};

int32_t orAutomatic(int32_t type, int32_t automatic) {
    if (type == pvsFormatAutomatic) return automatic;
    // Base two has no text for reals: the range is shown in full so that it reads back as it was.
    if (type == pvsFormatBinary) return pvsFormatFull;
    return type;
}

PlanT plan(double v, double r, const NumberFormatT& f) {
    const int base = std::abs(magnitude(v) - magnitude(r));
    const int d = std::max(base, int(f.digits));
    const double a = std::fabs(v);
    const double whole = std::floor(a);
    const double fraction = a - whole;
    if (whole >= 10000) return {orAutomatic(f.type, pvsFormatScientific), d};
    if (whole > 0) return {orAutomatic(f.type, pvsFormatFull), a == whole ? 0 : d + int(std::log10(whole))};
    if (!(fraction > 0)) return {orAutomatic(f.type, pvsFormatFull), 0};
    const int fractionDigits = d - int(std::trunc(std::log10(fraction)));
    if (fraction <= 1e-5) {
        // A small fraction in a notation of plain decimals would show only zeros and read back as 0: it
        // gets the digits that reach its first significant one.
        const int32_t notation = orAutomatic(f.type, pvsFormatScientific);
        const bool decimals = notation == pvsFormatFull || notation == pvsFormatHex || notation == pvsFormatOctal;
        return {notation, decimals ? fractionDigits : d};
    }
    return {orAutomatic(f.type, pvsFormatFull), fractionDigits};
}

QString planned(double v, double r, const NumberFormatT& f) {
    const PlanT p = plan(v, r, f);
    NumberFormatT working = NumberFormatT::Init(p.notation, p.digits, 0);
    return formatTrimmedReal(v, working);
}

NumberFormatT readingFormat(const NumberFormatT& f) {
    return NumberFormatT::Init(f.type == pvsFormatEngineering ? pvsFormatEngineering : pvsFormatAutomatic, 25, 1);
}

// The last position of the kept digits: back over zeros, never past the point.
int lastKept(const QString& t, int from, int point) {
    int i = from;
    while (i > point && t[i] == '0') --i;
    return i;
}

} // namespace

QString formatTrimmedReal(double value, NumberFormatT& format) {
    QString t = QString::fromLocal8Bit(formatRealValue(value, format).c_str());
    const int point = t.indexOf('.');
    if (format.type == pvsFormatScientific) {
        const int e = t.indexOf('e');
        if (e >= 2 && point >= 0 && point < e) {
            format.digits = lastKept(t, e - 1, point) - point;
            t = QString::fromLocal8Bit(formatRealValue(value, format).c_str());
        }
    } else if (format.type == pvsFormatFull && format.digits > 0) {
        const int end = int(t.size()) - 1;
        if (end > 0 && point >= 0) {
            format.digits = lastKept(t, end, point) - point;
            t = QString::fromLocal8Bit(formatRealValue(value, format).c_str());
        }
    }
    return t;
}

QString axisValueText(double value, double reference, const NumberFormatT& format) {
    return planned(value, reference, format);
}

double readAxisText(const QString& text, const NumberFormatT& format) {
    return parseEngineeringNumber(StringC(text.trimmed().toLocal8Bit().constData()), readingFormat(format));
}

QString normalizeAxisText(const QString& valueText, const QString& referenceText, const NumberFormatT& format) {
    return planned(readAxisText(valueText, format), readAxisText(referenceText, format), format);
}

bool axisTextIsNumber(const QString& text) {
    static const QRegularExpression number(R"(^\s*[+-]?(\d+\.?\d*|\.\d+))");
    return number.match(text).hasMatch();
}
