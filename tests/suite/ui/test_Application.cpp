// The application object: option parsing, the init callback, and quit requests that the exit callback
// may refuse.
#include "UiTestSupport.h"

#include "ui/ApplicationC.h"
#include "zsl/Autil.h"

#include <QTimer>
#include <cstring>
#include <gtest/gtest.h>

namespace {

// One command line without its program name, and what must be read back after parsing it. The log
// value is compared just for cases that expect the flag.
struct OptionCase {
    std::vector<const char*> args;
    bool debuglog;
    int64_t logValue;
    const char* debugfile; // null: not given
    const char* workCursor;
    size_t errors;
};

class OptionsTest : public ::testing::TestWithParam<OptionCase> {};

TEST_P(OptionsTest, ParsesLongAndShortNamesOfEveryKind) {
    const OptionCase& c = GetParam();
    CommandOptionT table[] = {
        {"drawCursor", nullptr, CommandOptionT::FrameworkE, {}},
        {"workCursor", nullptr, CommandOptionT::FrameworkE, {}},
        {"debuglog", "l", CommandOptionT::FlagE, {}},
        {"debugfile", "f", CommandOptionT::TextE, {}},
    };
    ApplicationC app("opt", "O", nullptr, nullptr, nullptr, 1, table, 4, "PVS_ZSL", "LIST");
    // The program name takes the first place, as in main; with nothing behind it, parsing must
    // report no errors.
    std::vector<char*> argv{const_cast<char*>("prog")};
    for (const char* a : c.args)
        argv.push_back(const_cast<char*>(a));
    EXPECT_EQ(app.ParseOptions(int(argv.size()), argv.data()).size(), c.errors);
    CommandOptionT value{};
    // The lookup names no application, so it has to answer for the one constructed above. It
    // returns 1 for an option that was given and 0 otherwise.
    EXPECT_EQ(get_cmd_option_long("debuglog", &value), c.debuglog ? 1 : 0);
    if (c.debuglog) {
        EXPECT_EQ(value.value.number, c.logValue);
    }
    EXPECT_EQ(get_cmd_option_long("debugfile", &value), c.debugfile ? 1 : 0);
    if (c.debugfile) {
        EXPECT_STREQ(value.value.text, c.debugfile);
    }
    EXPECT_EQ(app.OptionText("workCursor"), c.workCursor);
}

// A bare flag counts as 1 and takes a following number as its value, but not a following "x.pvs".
// Text after the first equals sign is kept whole, so "a=b" survives. The short name with two
// dashes neither sets the flag nor counts as an error, while a missing text or a flag value of
// "yes" does.
INSTANTIATE_TEST_SUITE_P(
    Options, OptionsTest,
    ::testing::Values(OptionCase{{}, false, 0, nullptr, "", 0}, OptionCase{{"-l"}, true, 1, nullptr, "", 0},
                      OptionCase{{"--debuglog=0"}, true, 0, nullptr, "", 0},
                      OptionCase{{"-debuglog", "0"}, true, 0, nullptr, "", 0},
                      OptionCase{{"-l", "x.pvs"}, true, 1, nullptr, "", 0},
                      OptionCase{{"-f", "log.txt"}, false, 0, "log.txt", "", 0},
                      OptionCase{{"--debugfile=a=b"}, false, 0, "a=b", "", 0},
                      OptionCase{{"-workCursor", "busy", "--l"}, false, 0, nullptr, "busy", 0},
                      OptionCase{{"-f"}, false, 0, nullptr, "", 1},
                      OptionCase{{"--debuglog=yes"}, false, 0, nullptr, "", 1}));

// The loop test's callbacks and what they saw.
struct LoopLogT {
    int inits = 0;
    int exitAsks = 0;
    // Raised by a timer that fires after the refused request, which proves that the loop went on.
    int ticksAfterRefusal = 0;
    std::vector<std::string> argv;
} gLog;

int LoopExit() {
    // The first request is refused; the program must keep running until the second.
    return ++gLog.exitAsks >= 2 ? 1 : 0;
}

// Runs before the event loop, so the first exit request is put on a zero timer and arrives once
// the loop is running. Returning 1 lets the program start.
int LoopInit(int argc, char** argv) {
    ++gLog.inits;
    for (int i = 0; i < argc; ++i)
        gLog.argv.push_back(argv[i]);
    QTimer::singleShot(0, [] {
        autil_perform("ZSL", "api_application_exit();");
        // Started after the refused request: had the loop ended there, this timer would not fire
        // and the second request would not be made.
        QTimer::singleShot(20, [] {
            ++gLog.ticksAfterRefusal;
            autil_perform("ZSL", "api_application_exit();");
        });
    });
    return 1;
}

// A result of 0 refuses the start.
int RefusingInit(int, char**) {
    return 0;
}

TEST(ApplicationTest, ExitRefusalKeepsTheLoopRunning) {
    uitest::SetUp();
    // The callbacks are plain functions and share this global, so counts from an earlier run must
    // go.
    gLog = {};
    CommandOptionT table[] = {{"debuglog", "l", CommandOptionT::FlagE, {}}};
    ApplicationC app("loop", "L", LoopInit, LoopExit, nullptr, ApplicationC::StayWithoutWindowsF, table, 1,
                     "PVS_ZSL", "API_PVS_RESOURCE_LIST");
    char* argv[] = {const_cast<char*>("prog"), const_cast<char*>("-l")};
    // Returns after the second exit request is granted, so the counts below are final.
    EXPECT_EQ(api_ui_init(2, argv), 0);
    EXPECT_EQ(gLog.inits, 1);
    EXPECT_EQ(gLog.exitAsks, 2);
    EXPECT_EQ(gLog.ticksAfterRefusal, 1);
    EXPECT_EQ(gLog.argv, (std::vector<std::string>{"prog", "-l"}));
    // The short name works for the lookup too, and a null value pointer just asks whether the
    // option was given.
    EXPECT_EQ(get_cmd_option_long("l", nullptr), 1);
}

TEST(ApplicationTest, InitRefusalEndsWithoutALoop) {
    ApplicationC app("refuse", "R", RefusingInit, nullptr, nullptr, 1, nullptr, 0, "PVS_ZSL", "");
    char* argv[] = {const_cast<char*>("prog")};
    EXPECT_EQ(api_ui_init(1, argv), 1);
}

} // namespace
