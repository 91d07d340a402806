// The program started by pvsctl, headless, with its message channel in a scratch folder: "{dir}" in a
// command stands for that folder.
#pragma once

#include <QProcessEnvironment>
#include <QStringList>

#include <string>

struct PvsctlRunT {
    bool finished = false;
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Runs pvsctl with the commands; extra settings are added to the environment, options (such as --wait)
// go before "send".
PvsctlRunT pvs_run_pvsctl(const QString& dir, const QStringList& commands,
                          const QProcessEnvironment& extra = QProcessEnvironment(),
                          const QStringList& options = QStringList());
