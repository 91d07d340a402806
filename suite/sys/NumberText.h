// Numbers as text for scripts, documents, defaults files, data files and replies: always "." as the
// decimal point, whatever numeric locale the process runs under (Qt sets the user's at start-up).
#pragma once

#include <cstddef>
#include <locale.h>
#include <string>

// Makes the calling thread print and read numbers in the "C" locale while the scope lives.
class CNumericScope {
public:
    CNumericScope();
    ~CNumericScope();
    CNumericScope(const CNumericScope&) = delete;
    CNumericScope& operator=(const CNumericScope&) = delete;

private:
    locale_t previous_;
};

// snprintf in the "C" numeric locale; the same answer as snprintf.
int sys_format_number(char* buffer, size_t size, const char* format, ...) __attribute__((format(printf, 3, 4)));
// The whole text of one printf format in the "C" numeric locale, however long.
std::string sys_format_number(const char* format, ...) __attribute__((format(printf, 1, 2)));
// strtod in the "C" numeric locale.
double sys_parse_real(const char* text, char** end = nullptr);
