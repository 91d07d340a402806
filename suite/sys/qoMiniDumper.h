// The crash reporter: while one lives, a fatal signal writes a short report to stderr before the
// process ends as it would have.
#pragma once

#include <string>

class qoMiniDumper {
public:
    qoMiniDumper(const char* program, const char* version, const char* product, void* context,
                 const char* extraText, int flags);
    ~qoMiniDumper();
    qoMiniDumper(const qoMiniDumper&) = delete;
    qoMiniDumper& operator=(const qoMiniDumper&) = delete;

    // The report line written for a signal, as the handler writes it.
    static std::string ReportText(int signal);
};
