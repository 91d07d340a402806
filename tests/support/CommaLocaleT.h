// A decimal-comma numeric locale for the tests that check numbers never follow the process locale.
#pragma once

#include <string>

class CommaLocaleT {
public:
    // Switches LC_NUMERIC to a locale whose decimal point is ",": an installed one, or one generated
    // once into a cache under the temporary folder. Active() tells whether that worked; Why() says why not.
    CommaLocaleT();
    // Puts the previous numeric locale back.
    ~CommaLocaleT();
    CommaLocaleT(const CommaLocaleT&) = delete;
    CommaLocaleT& operator=(const CommaLocaleT&) = delete;

    bool Active() const { return active_; }
    const std::string& Why() const { return why_; }
    // The locale's name and, for a generated one, the folder to give as LOCPATH (empty otherwise): what
    // a child process needs in its environment to run under the same locale.
    const std::string& Name() const { return name_; }
    const std::string& LocalePath() const { return localePath_; }

private:
    bool Use(const std::string& name);

    std::string previous_;
    std::string previousLocPath_;
    bool hadLocPath_ = false;
    bool active_ = false;
    std::string name_;
    std::string localePath_;
    std::string why_;
};

// Skips the current test with the reason when no comma locale could be had.
#define PVS_NEED_COMMA_LOCALE(scope)                                                                         \
    if (!(scope).Active()) GTEST_SKIP() << "no decimal-comma locale: " << (scope).Why()
