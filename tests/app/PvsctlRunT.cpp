/*
 * Builds the environment and argument list for one pvsctl run, waits for its end and returns exit
 * code and both output streams.
 */
#include "PvsctlRunT.h"

#include <QProcess>

PvsctlRunT pvs_run_pvsctl(const QString& dir, const QStringList& commands, const QProcessEnvironment& extra,
                          const QStringList& options) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("PVS_GEMX_DIR", dir + "/gemx");
    env.insert("LSAN_OPTIONS", "detect_leaks=0");
    env.insert("ZSL_PATH", PVS_ZSL_LIBRARY);
    // Inserted last, so a caller's setting replaces one of the same name above.
    env.insert(extra);
    p.setProcessEnvironment(env);
    QStringList arguments = QStringList{"--program", PVS_PLOTVIEW, "--timeout", "60"} + options + QStringList{"send"};
    // Taken by value, since replace() changes the string in place and the caller's list is const.
    for (QString command : commands)
        arguments << command.replace("{dir}", dir);
    p.start(PVS_PVSCTL, arguments);
    PvsctlRunT run;
    run.finished = p.waitForFinished(90000);
    run.exitCode = p.exitCode();
    run.out = p.readAllStandardOutput().toStdString();
    run.err = p.readAllStandardError().toStdString();
    return run;
}
