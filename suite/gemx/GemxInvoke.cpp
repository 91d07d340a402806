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
#include <spawn.h>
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

// Servers started and not yet seen to end: each is this process's child until it ends.
std::vector<pid_t>& Started() {
    static std::vector<pid_t> started;
    return started;
}

// Takes the ended servers' exit states, so that none of them stays behind as a zombie.
void ReapEnded() {
    std::erase_if(Started(), [](pid_t pid) {
        int status = 0;
        const pid_t got = waitpid(pid, &status, WNOHANG);
        return got == pid || (got < 0 && errno == ECHILD);
    });
}

// Runs program in a session of its own; answers 0 when exec worked, else its errno. It is spawned, not
// forked: a fork copies this process's page tables and leaves every page it writes afterwards to be
// faulted in again, which for a program holding large results costs more than the server's whole start.
int SpawnDetached(const std::string& program, const std::vector<std::string>& arguments,
                  const std::vector<std::string>& environment) {
    ReapEnded();
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& e : environment)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);

    posix_spawnattr_t attributes;
    if (const int e = posix_spawnattr_init(&attributes); e != 0) return e;
    // Its own session: a terminal's interrupt for the program does not end the server with it.
    int e = posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    pid_t child = -1;
    if (e == 0) e = posix_spawn(&child, argv[0], nullptr, &attributes, argv.data(), envp.data());
    posix_spawnattr_destroy(&attributes);
    if (e == 0) Started().push_back(child);
    return e;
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
    return gemx_wait_server(name, handle, timeoutSeconds, error);
}

int gemx_wait_server(const char* name, int* handle, int timeoutSeconds, std::string* error) {
    if (!handle || !name) return Fail(error, "no handle or name given");
    gemx::GemxChannel* channel = gemx::ActiveChannel();
    if (!channel) return Fail(error, "the GEMX channel is not initialised");
    *handle = -1;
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
