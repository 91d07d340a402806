// Starting and ending the program under pvsctl.
#include "ChildProcess.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

// Runs one child process and collects its exit status. Start spawns it with this process's
// environment plus one setting, WaitEnd polls until it has been reaped, and Kill builds on WaitEnd
// to stop it. The status read by EndedWell and EndText has a meaning only after WaitEnd has reaped
// the child.
extern char** environ;

bool ChildProcess::Start(const std::string& program, const std::vector<std::string>& arguments,
                         const std::string& environment, std::string* error) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (char** e = environ; *e; ++e)
        envp.push_back(*e);
    envp.push_back(const_cast<char*>(environment.c_str()));
    envp.push_back(nullptr);
    const int rc = posix_spawnp(&pid_, program.c_str(), nullptr, nullptr, argv.data(), envp.data());
    // posix_spawnp returns the error number itself, so errno is not consulted; pid_ goes back to
    // -1 to mark that there is no child.
    if (rc != 0) {
        pid_ = -1;
        *error = "cannot start \"" + program + "\": " + strerror(rc);
        return false;
    }
    return true;
}

bool ChildProcess::WaitEnd(int timeoutMs) {
    // A child that was never started counts as ended, so callers need not ask first.
    if (ended_ || pid_ < 0) return true;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        const pid_t r = waitpid(pid_, &status_, WNOHANG);
        if (r == pid_ || (r < 0 && errno != EINTR)) {
            ended_ = true;
            return true;
        }
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

void ChildProcess::Kill() {
    // Once reaped, the process id may belong to another process and must not be signalled.
    if (ended_ || pid_ < 0) return;
    kill(pid_, SIGTERM);
    if (!WaitEnd(2000)) {
        kill(pid_, SIGKILL);
        WaitEnd(10000);
    }
}

bool ChildProcess::EndedWell() const {
    return ended_ && WIFEXITED(status_) && WEXITSTATUS(status_) == 0;
}

std::string ChildProcess::EndText() const {
    if (WIFSIGNALED(status_)) return "was killed by signal " + std::to_string(WTERMSIG(status_));
    return "exited with code " + std::to_string(WEXITSTATUS(status_));
}
