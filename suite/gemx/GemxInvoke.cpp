// gemx_invoke: starts a server program detached from this process and waits until it has registered.
#include "gemx/gemx.h"

#include "gemx/GemxChannel.h"
#include "gemx/GemxRuntimeDir.h"

#include <QCoreApplication>
#include <QStandardPaths>
#include <QStringList>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

int Fail(std::string* error, const std::string& why) {
    if (error) *error = why;
    return 0;
}

// True when the environment entry sets variable.
bool Names(const char* entry, const char* variable) {
    const size_t n = strlen(variable);
    return strncmp(entry, variable, n) == 0 && entry[n] == '=';
}

std::string FindProgram(const std::string& name) {
    QStringList folders;
    if (const char* path = getenv(GEMX_ENV_SERVER_PATH); path && *path)
        folders = QString::fromLocal8Bit(path).split(':', Qt::SkipEmptyParts);
    folders << QCoreApplication::applicationDirPath();
    QString found = QStandardPaths::findExecutable(QString::fromStdString(name), folders);
    if (found.isEmpty()) found = QStandardPaths::findExecutable(QString::fromStdString(name));
    return found.toStdString();
}

// Runs program in a grandchild (so that no zombie is left); answers 0 when exec worked, else its errno.
int SpawnDetached(const std::string& program, const std::vector<std::string>& arguments,
                  const std::vector<std::string>& environment) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& e : environment)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);

    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) return errno;
    const pid_t child = fork();
    if (child < 0) {
        const int e = errno;
        close(report[0]);
        close(report[1]);
        return e;
    }
    if (child == 0) {
        setsid();
        if (fork() == 0) {
            execve(argv[0], argv.data(), envp.data());
            const int e = errno;
            (void)!write(report[1], &e, sizeof e);
        }
        _exit(0);
    }
    close(report[1]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    int execError = 0;
    ssize_t n;
    do
        n = read(report[0], &execError, sizeof execError);
    while (n < 0 && errno == EINTR);
    close(report[0]);
    return n == sizeof execError ? execError : 0;
}

} // namespace

int gemx_invoke(int* handle, const char* name, const char* arguments, const char* program, int wait,
                std::string* error, int timeoutSeconds) {
    if (!handle || !name) return Fail(error, "no handle or name given");
    gemx::GemxChannel* channel = gemx::ActiveChannel();
    if (!channel) return Fail(error, "the GEMX channel is not initialised");
    *handle = -1;
    if (!gemx::ValidServerName(name))
        return Fail(error, std::string("\"") + name + "\" is not a valid server name");
    const std::string path = program && *program ? program : FindProgram(name);
    if (path.empty()) return Fail(error, std::string("the server program \"") + name + "\" was not found");

    std::vector<std::string> words;
    std::istringstream split(arguments ? arguments : "");
    for (std::string w; split >> w;)
        words.push_back(w);
    std::vector<std::string> environment;
    for (char** e = environ; *e; ++e)
        if (!Names(*e, GEMX_ENV_PARENT) && !Names(*e, GEMX_ENV_SERVER_NAME)) environment.push_back(*e);
    environment.push_back(std::string(GEMX_ENV_PARENT) + "=" + gemx_own_address());
    environment.push_back(std::string(GEMX_ENV_SERVER_NAME) + "=" + name);

    if (const int e = SpawnDetached(path, words, environment); e != 0)
        return Fail(error, "cannot start \"" + path + "\": " + strerror(e));
    if (!wait) return 1;

    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds > 0 ? timeoutSeconds : 30);
    char address[GEMX_ADDRESS_MAX];
    while (!gemx_query_server_address(name, address)) {
        if (std::chrono::steady_clock::now() >= deadline)
            return Fail(error,
                        std::string("the server \"") + name + "\" started but did not register in time");
        channel->Pump(50);
    }
    if (!gemx_query_gemx_handle(handle, address)) return Fail(error, gemx_last_error());
    return 1;
}
