// The picture engine. The parsed picture and the work buffers live per thread and keep their storage
// between calls, so repeated readout formatting neither parses its picture again nor allocates.
#include "model/formatPictureNumber.h"

#include "model/printfToBuffer.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

enum class TokenE { zeroPlace, hashPlace, literal };

struct Token {
    TokenE kind;
    char c;
};

bool isPlace(const Token& t) {
    return t.kind != TokenE::literal;
}

// One section of a picture, split into its integer, fraction and exponent pictures.
struct Picture {
    std::string source;
    std::vector<Token> tokens;
    size_t fractionBegin = 0;
    size_t exponentBegin = 0;
    bool hasExponent = false;
    char exponentLetter = 'E';
    char exponentSign = '+';
    bool grouping = false;
    int percents = 0;
    long intPlaces = 0;
    long fractionPlaces = 0;
    long exponentPlaces = 0;
    // Position among the fraction's digit places of its last "0" place; -1 when there is none.
    long lastZero = -1;
};

constexpr size_t kMinBuffer = 512;

struct Work {
    Work() {
        picture.tokens.reserve(64);
        for (std::string* s : {&picture.source, &part, &result})
            s->reserve(kMinBuffer);
    }
    Picture picture;
    std::vector<char> printed;
    std::string part;
    std::string result;
};

Work& work() {
    thread_local Work w;
    return w;
}

// The first section for a non-negative x, the second (after the first unescaped ";") for a negative one.
std::string_view chooseSection(const char* picture, double& x) {
    const std::string_view all(picture);
    for (size_t i = 0; i < all.size(); ++i) {
        if (all[i] == '\\') {
            ++i;
        } else if (all[i] == ';') {
            if (x >= 0 || std::isnan(x)) return all.substr(0, i);
            x = -x;
            return all.substr(i + 1);
        }
    }
    return all;
}

void parseSection(std::string_view text, Picture& pic) {
    if (!pic.source.empty() && text == pic.source) return;
    pic.source.assign(text);
    pic.tokens.clear();
    bool hasFraction = false;
    pic.hasExponent = pic.grouping = false;
    pic.percents = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const char next = i + 1 < text.size() ? text[i + 1] : '\0';
        if (c == '\\') {
            if (i + 1 < text.size()) pic.tokens.push_back({TokenE::literal, text[++i]});
        } else if (c == '%') {
            ++pic.percents;
            pic.tokens.push_back({TokenE::literal, '%'});
        } else if (c == ',') {
            pic.grouping = true;
        } else if (c == '.' && !hasFraction && !pic.hasExponent) {
            hasFraction = true;
            pic.fractionBegin = pic.tokens.size();
        } else if ((c == 'E' || c == 'e') && !pic.hasExponent && (next == '+' || next == '-')) {
            pic.hasExponent = true;
            pic.exponentBegin = pic.tokens.size();
            pic.exponentLetter = c;
            pic.exponentSign = next;
            ++i;
        } else if (c == '0' || c == '#') {
            pic.tokens.push_back({c == '0' ? TokenE::zeroPlace : TokenE::hashPlace, c});
        } else {
            pic.tokens.push_back({TokenE::literal, c});
        }
    }
    if (!pic.hasExponent) pic.exponentBegin = pic.tokens.size();
    if (!hasFraction) pic.fractionBegin = pic.exponentBegin;

    const Token* tokens = pic.tokens.data();
    const Token* fraction = tokens + pic.fractionBegin;
    const Token* exponent = tokens + pic.exponentBegin;
    pic.intPlaces = std::count_if(tokens, fraction, isPlace);
    pic.fractionPlaces = std::count_if(fraction, exponent, isPlace);
    pic.exponentPlaces = std::count_if(exponent, tokens + pic.tokens.size(), isPlace);
    pic.lastZero = -1;
    long place = 0;
    for (const Token* t = fraction; t != exponent; ++t) {
        if (t->kind == TokenE::zeroPlace) pic.lastZero = place;
        place += isPlace(*t);
    }
}

// Lays the digits into the picture tokens [first, last), which hold `places` digit places, from right
// to left. Digits left over at the leftmost place are all written there. Without any digit place they
// stand at the right end when `keepLeftovers` is set, so a picture such as ".00" loses no digit.
void layDigits(const Token* first, const Token* last, long places, std::string_view digits, bool grouping,
               bool minus, bool keepLeftovers, std::string& out) {
    out.clear();
    size_t left = digits.size();
    size_t written = 0;
    auto put = [&](char d) {
        if (grouping && written > 0 && written % 3 == 0) out += ',';
        out += d;
        ++written;
    };
    if (places == 0 && keepLeftovers)
        while (left > 0)
            put(digits[--left]);
    long seen = 0;
    for (const Token* t = last; t != first;) {
        --t;
        if (!isPlace(*t)) {
            out += t->c;
        } else if (++seen == places && left > 0) {
            while (left > 0)
                put(digits[--left]);
        } else if (left > 0) {
            put(digits[--left]);
        } else if (t->kind == TokenE::zeroPlace) {
            put('0');
        }
    }
    if (minus) out += '-';
    std::reverse(out.begin(), out.end());
}

// d into [1, 10) one factor of ten at a time, as readouts have always been normalized.
int normalize(double& d) {
    int e = 0;
    if (d == 0) return 0;
    while (d < 0.9999999999999998) {
        d *= 10;
        --e;
    }
    while (d >= 10) {
        d /= 10;
        ++e;
    }
    return e;
}

// d (finite, not negative) with `decimals` digits after the point, as printf's "%.*f" writes it in the
// "C" locale: the exact value rounded half to even. Readouts format two numbers a marker; printf's
// general engine is many times the code and the time of this one.
std::string_view fixedDigits(std::vector<char>& buffer, double d, int decimals) {
    // The integer part of a double has at most 309 digits.
    const size_t need = 312 + size_t(decimals);
    if (buffer.size() < need) buffer.resize(need);
    const auto [end, error] =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), d, std::chars_format::fixed, decimals);
    if (error != std::errc()) return printfToBuffer(buffer, "%.*f", decimals, d);
    return std::string_view(buffer.data(), size_t(end - buffer.data()));
}

} // namespace

bool formatPictureNumber(const char* picture, double x, char* buffer, size_t size) {
    if (!picture) return true;
    if (!buffer) return false;
    Work& w = work();
    Picture& pic = w.picture;
    parseSection(chooseSection(picture, x), pic);
    for (int i = 0; i < pic.percents; ++i)
        x *= 100;
    if (!std::isfinite(x)) return false;

    // A negative zero shows its sign like any other negative number.
    const bool minus = std::signbit(x);
    double d = std::fabs(x);
    const int exponent = pic.hasExponent ? normalize(d) : 0;

    const std::string_view digits = fixedDigits(w.printed, d, int(std::min<long>(pic.fractionPlaces, 1000000)));
    if (digits.empty()) return false;
    const size_t point = std::min(digits.find('.'), digits.size());
    size_t fractionEnd = digits.size();
    while (fractionEnd > point + 1 + static_cast<size_t>(pic.lastZero + 1) && digits[fractionEnd - 1] == '0')
        --fractionEnd;
    const size_t intStart = digits.find_first_not_of('0');
    const size_t intDigits = intStart < point ? point - intStart : 0;

    const Token* tokens = pic.tokens.data();
    const Token* fraction = tokens + pic.fractionBegin;
    const Token* exponentPicture = tokens + pic.exponentBegin;
    std::string& r = w.result;
    // A section without digit places is text only: it shows neither digits nor a sign.
    const bool showsNumber = pic.intPlaces > 0 || pic.fractionPlaces > 0;
    layDigits(tokens, fraction, pic.intPlaces, digits.substr(point - intDigits, intDigits), pic.grouping,
              minus && showsNumber, pic.fractionPlaces > 0, r);

    if (pic.fractionPlaces > 0) {
        r += '.';
        size_t next = point + 1;
        for (const Token* t = fraction; t != exponentPicture; ++t) {
            if (!isPlace(*t))
                r += t->c;
            else if (next < fractionEnd)
                r += digits[next++];
            else if (t->kind == TokenE::zeroPlace)
                r += '0';
        }
    }

    if (pic.hasExponent) {
        r += pic.exponentLetter;
        if (exponent < 0)
            r += '-';
        else if (pic.exponentSign == '+')
            r += '+';
        char magnitude[16];
        const char* magnitudeEnd =
            std::to_chars(magnitude, magnitude + sizeof magnitude, exponent < 0 ? -exponent : exponent).ptr;
        layDigits(exponentPicture, tokens + pic.tokens.size(), pic.exponentPlaces,
                  std::string_view(magnitude, static_cast<size_t>(magnitudeEnd - magnitude)), false, false,
                  true, w.part);
        r += w.part;
    }

    if (r.size() >= size) return false;
    std::memcpy(buffer, r.c_str(), r.size() + 1);
    return true;
}
