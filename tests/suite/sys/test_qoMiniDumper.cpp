#include "sys/qoMiniDumper.h"

#include <csignal>
#include <gtest/gtest.h>

TEST(QoMiniDumperDeathTest, FatalSignalWritesReportAndEndsTheProcess) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            qoMiniDumper dumper("qyvaximpvs", "2020 510.shp", "suite", nullptr, "", 25);
            std::raise(SIGSEGV);
        },
        "\\*\\*\\* qyvaximpvs 2020 510.shp \\(suite\\) ended by signal 11");
}

TEST(QoMiniDumper, HandlersComeAndGoWithTheObject) {
    struct sigaction before {}, during {}, after {};
    sigaction(SIGFPE, nullptr, &before);
    {
        qoMiniDumper dumper("p", "v", "s", nullptr, "extra", 0);
        sigaction(SIGFPE, nullptr, &during);
        EXPECT_NE(during.sa_handler, before.sa_handler);
        EXPECT_NE(qoMiniDumper::ReportText(SIGFPE).find("p v (s) ended by signal"), std::string::npos);
        EXPECT_NE(qoMiniDumper::ReportText(SIGFPE).find(": extra"), std::string::npos);
    }
    sigaction(SIGFPE, nullptr, &after);
    EXPECT_EQ(after.sa_handler, before.sa_handler);
}

namespace {

volatile bool gStop = false;

// Recursion the compiler cannot turn into a loop; it only ends by running out of stack.
int Deep(int n) {
    volatile char pad[512];
    pad[0] = char(n);
    if (gStop) return pad[0];
    return Deep(n + 1) + pad[0];
}

} // namespace

// The report is written on a stack of its own: a stack overflow leaves none to run the handler on.
TEST(QoMiniDumperDeathTest, StackOverflowStillWritesTheReport) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            qoMiniDumper dumper("deep", "1", "suite", nullptr, "", 0);
            Deep(0);
        },
        "\\*\\*\\* deep 1 \\(suite\\) ended by signal 11");
}
