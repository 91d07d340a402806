// The command line of pvsctl.
#pragma once

#include <string>
#include <vector>

struct PvsctlOptions {
    enum ModeE { SendE, OpenE, NewE };

    ModeE mode = SendE;
    std::string program;            // the program to start; empty: found by FindProgram
    std::string attach;             // address of a running program; empty: start one
    bool keep = false;              // leave the started program running after "send"
    bool wait = false;              // after "send", serve the program until it ends (the user closes it)
    int timeoutSeconds = 60;        // for the start and for each reply
    std::vector<std::string> words; // commands (send) or files (open, new)

    // Fills options from argv; false with error set on a bad command line.
    static bool Parse(int argc, char** argv, PvsctlOptions* options, std::string* error);
    static const char* Usage();
};
