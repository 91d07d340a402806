// pvsctl: a small parent for the program. It starts the program (or attaches to a running one), sends
// parent commands over GEMX and prints every message the program sends back as "CATEGORY TEXT".
#include "PvsctlOptions.h"
#include "PvsctlSession.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv) {
    PvsctlOptions options;
    std::string error;
    if (!PvsctlOptions::Parse(argc, argv, &options, &error)) {
        fprintf(stderr, "pvsctl: %s\n%s", error.c_str(), PvsctlOptions::Usage());
        return PvsctlSession::kNoProgram;
    }
    QCoreApplication app(argc, argv);
    PvsctlSession session(options);
    return session.Run(&argc, argv);
}
