// The program pvsctl starts: its process id, its end and its exit status.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

class ChildProcess {
public:
    ChildProcess() = default;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Starts program with arguments and one extra environment setting; stdin, stdout and stderr are
    // shared. False with error set when it cannot run.
    bool Start(const std::string& program, const std::vector<std::string>& arguments,
               const std::string& environment, std::string* error);
    pid_t pid() const { return pid_; }
    // True once the process has ended (reaped); waits up to timeout milliseconds.
    bool WaitEnd(int timeoutMs);
    // Ends it: SIGTERM, then SIGKILL after a grace time, and reaps it.
    void Kill();
    // After the end: true when it exited with code 0.
    bool EndedWell() const;
    // After the end: "exited with code N" or "was killed by signal N".
    std::string EndText() const;

private:
    pid_t pid_ = -1;
    bool ended_ = false;
    int status_ = 0;
};
