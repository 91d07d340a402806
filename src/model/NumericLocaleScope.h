// Makes the calling thread print and read numbers in the "C" locale while the scope lives, so texts
// always use "." as the decimal point whatever LC_NUMERIC the application was started with.
#pragma once

#include <clocale>
#include <locale.h>

class NumericLocaleScope {
public:
    NumericLocaleScope() : previous_(cLocale() ? uselocale(cLocale()) : nullptr) {}
    ~NumericLocaleScope() {
        if (previous_) uselocale(previous_);
    }
    NumericLocaleScope(const NumericLocaleScope&) = delete;
    NumericLocaleScope& operator=(const NumericLocaleScope&) = delete;

private:
    static locale_t cLocale() {
        static const locale_t c = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(nullptr));
        return c;
    }
    locale_t previous_;
};
