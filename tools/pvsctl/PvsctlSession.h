// One run of pvsctl: reach the program (start it or attach), send the commands, print every message it
// sends back, and end it.
#pragma once

#include "ChildProcess.h"
#include "PvsctlOptions.h"

#include <string>

class GemxMessage;

class PvsctlSession {
public:
    // Exit codes.
    static constexpr int kDone = 0;
    static constexpr int kErrorReply = 1;
    static constexpr int kNoProgram = 2;

    explicit PvsctlSession(const PvsctlOptions& options) : options_(options) {}
    int Run(int* argc, char** argv);

    // A message as pvsctl prints it: the category, and a blank and the text when there is one; control
    // characters and backslashes escaped C-style, so that each message is one line.
    static std::string Line(const GemxMessage& message);

private:
    enum class ReplyE { Done, Error, Gone, TimedOut };

    bool Reach();
    // Sends a category-7 command and prints messages until its reply (category 8 or 12) arrives.
    ReplyE Command(const std::string& text);
    void Print(const GemxMessage& message);
    // Waits for the program to end after EXIT_FOR_REAL (printing what it still sends); the exit code.
    int AwaitEnd();
    // Prints messages until the program ends, answering its exit request.
    int Serve();
    int Fail(const std::string& why);
    std::string Program() const;

    const PvsctlOptions& options_;
    ChildProcess child_;
    int handle_ = -1;
    bool errorReply_ = false;
    // The program told of its last window closing and has opened none since.
    bool noWindow_ = false;
    bool exitSent_ = false; // EXIT_FOR_REAL went out: the program's end is expected
};
