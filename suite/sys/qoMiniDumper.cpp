// The crash reporter.
#include "sys/qoMiniDumper.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {

const int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr int kCount = int(sizeof kSignals / sizeof kSignals[0]);

// Filled before the handler is installed; the handler only reads it.
char gReport[kCount][256];
// The actions found at installation, in the order of kSignals; the handler and the destructor put
// them back.
struct sigaction gPrevious[kCount];
// Counts living qoMiniDumper objects; only the first installs and only the last removes.
int gInstalled = 0;
// The handler runs here, so that a stack overflow still gets its report line.
alignas(16) char gAltStack[64 * 1024];
stack_t gPreviousAltStack;
bool gAltStackSet = false;

int slot(int sig) {
    for (int i = 0; i < kCount; ++i)
        if (kSignals[i] == sig) return i;
    return -1;
}

// Uses write on text prepared beforehand, because formatting or allocating is not allowed in a
// signal handler that may have interrupted malloc.
void onFatalSignal(int sig) {
    int i = slot(sig);
    if (i >= 0) {
        ssize_t ignored = write(STDERR_FILENO, gReport[i], std::strlen(gReport[i]));
        (void)ignored;
        // The earlier action must be back before raise, so that the repeated signal reaches it.
        // The signal is blocked while this handler runs, so it is delivered once the handler
        // returns.
        sigaction(sig, &gPrevious[i], nullptr);
    } else {
        std::signal(sig, SIG_DFL);
    }
    raise(sig);
}

} // namespace

std::string qoMiniDumper::ReportText(int sig) {
    int i = slot(sig);
    // Empty until a first qoMiniDumper has filled the lines, and for signals outside kSignals.
    return i >= 0 ? gReport[i] : std::string();
}

qoMiniDumper::qoMiniDumper(const char* program, const char* version, const char* product, void*,
                           const char* extraText, int) {
    // A nested object changes nothing, so the reports keep the texts of the first one.
    if (gInstalled++) return;
    stack_t ss{};
    ss.ss_sp = gAltStack;
    ss.ss_size = sizeof gAltStack;
    gAltStackSet = sigaltstack(&ss, &gPreviousAltStack) == 0;
    for (int i = 0; i < kCount; ++i) {
        std::snprintf(gReport[i], sizeof gReport[i], "*** %s %s (%s) ended by signal %d (%s)%s%s ***\n",
                      program ? program : "?", version ? version : "", product ? product : "", kSignals[i],
                      strsignal(kSignals[i]), extraText && *extraText ? ": " : "",
                      extraText ? extraText : "");
        struct sigaction sa {};
        sa.sa_handler = onFatalSignal;
        sigemptyset(&sa.sa_mask);
        // SA_RESETHAND drops this handler on entry, so it does not run again for the same signal;
        // SA_ONSTACK selects the alternate stack.
        sa.sa_flags = SA_RESETHAND | SA_ONSTACK;
        sigaction(kSignals[i], &sa, &gPrevious[i]);
    }
}

qoMiniDumper::~qoMiniDumper() {
    if (--gInstalled) return;
    for (int i = 0; i < kCount; ++i) sigaction(kSignals[i], &gPrevious[i], nullptr);
    if (gAltStackSet) sigaltstack(&gPreviousAltStack, nullptr);
    gAltStackSet = false;
}
