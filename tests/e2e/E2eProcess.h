// Running the program's tools as separate processes and reading the replies pvsctl prints.
#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QStringList>
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

struct ProcessRun {
    int code = -1;
    std::string out;
    std::string err;
};

// Runs the program in the folder (empty: this process's) and waits up to five minutes; code -1 when it
// did not end normally.
inline ProcessRun runProcess(const QString& program, const QStringList& arguments,
                             const QProcessEnvironment& env, const QString& folder = QString()) {
    QProcess p;
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(folder);
    p.start(program, arguments);
    ProcessRun r;
    if (!p.waitForFinished(300000)) {
        p.kill();
        p.waitForFinished();
        return r;
    }
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput().toStdString();
    r.err = p.readAllStandardError().toStdString();
    return r;
}

// The replies to the commands, without the notices (category 11) between them.
inline std::vector<std::string> replies(const std::string& out) {
    std::vector<std::string> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("11", 0) != 0) lines.push_back(line);
    return lines;
}

// A fixture on Base whose tests read the example datasets, made from the example circuits once per suite;
// its tests are skipped where ngspice, which makes them, is not installed.
template <class Base>
class WithExampleData : public Base {
protected:
    static void SetUpTestSuite() {
        if (QStandardPaths::findExecutable("ngspice").isEmpty()) return;
        const ProcessRun made = runProcess(QString(PVS_SOURCE_DIR) + "/tools/make-example-data", {PVS_BUILD_DIR},
                                           QProcessEnvironment::systemEnvironment());
        dataMade_ = made.code == 0;
        dataError_ = made.err;
    }
    void SetUp() override {
        if (QStandardPaths::findExecutable("ngspice").isEmpty())
            GTEST_SKIP() << "ngspice is not installed, so the example datasets cannot be made";
        ASSERT_TRUE(dataMade_) << dataError_;
        Base::SetUp();
    }

private:
    static inline bool dataMade_ = false;
    static inline std::string dataError_;
};
