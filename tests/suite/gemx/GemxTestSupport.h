// Shared set-up of the channel tests: a private runtime folder, the channel of the test process, and
// the test child started as this process's child.
#pragma once

#include "gemx/gemx.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace gemxtest {

// Every test gets its own runtime folder and channel; the channel ends with the test.
class ChannelTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        qputenv(GEMX_ENV_DIR, dir_.path().toLocal8Bit());
        char name[] = "test_gemx";
        char* argv[] = {name, nullptr};
        int argc = 1;
        ASSERT_TRUE(gemx_init(&argc, argv, &own_)) << gemx_last_error();
        gemx_set_wait_timeout(10000);
    }
    void TearDown() override {
        gemx_deinit();
        qunsetenv(GEMX_ENV_DIR);
    }
    QTemporaryDir dir_;
    int own_ = -1;
};

// The test child, started with this process as its parent.
class Child {
public:
    explicit Child(const std::vector<std::string>& extraEnv = {}) {
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e)
            env.push_back(*e);
        env.push_back(std::string(GEMX_ENV_PARENT) + "=" + gemx_own_address());
        for (const std::string& e : extraEnv)
            env.push_back(e);
        std::vector<char*> envp;
        for (std::string& e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        char* argv[] = {const_cast<char*>(GEMX_TEST_CHILD), nullptr};
        if (posix_spawn(&pid_, GEMX_TEST_CHILD, nullptr, nullptr, argv, envp.data()) != 0) pid_ = -1;
        if (pid_ > 0 && !gemx_wait_peer(pid_, &handle_, 10000)) handle_ = -1;
    }
    ~Child() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    int handle() const { return handle_; }
    pid_t pid() const { return pid_; }
    // Waits for the end; the raw wait status.
    int Reap() {
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        return status;
    }

private:
    pid_t pid_ = -1;
    int handle_ = -1;
};

// Sends a category-7 command and collects messages up to the reply (8 or 12).
inline std::vector<GemxMessage> Ask(int handle, const std::string& command) {
    std::vector<GemxMessage> replies;
    if (!gemx_send_msg(handle, 7, command.c_str(), 0)) return replies;
    for (;;) {
        GemxMessage m;
        if (!gemx_read_and_process_data_message(handle, &m)) return replies;
        replies.push_back(m);
        if (m.category() == 8 || m.category() == 12) return replies;
    }
}

} // namespace gemxtest
