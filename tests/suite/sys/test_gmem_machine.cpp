#include "sys/gmem_machine.h"

#include <gtest/gtest.h>

#include <string>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The memory a child process held to a limit of its own sees; the test process keeps its limits.
int64_t SeenUnderLimit(int resource, int64_t bytes) {
    int fds[2];
    if (pipe(fds) != 0) return -1;
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        rlimit limit{};
        getrlimit(resource, &limit);
        limit.rlim_cur = rlim_t(bytes);
        // Nothing is allocated after this: the limit may lie below what the process already holds.
        const int64_t seen = setrlimit(resource, &limit) == 0 ? gmem_machine_bytes() : -2;
        _exit(write(fds[1], &seen, sizeof seen) == sizeof seen ? 0 : 1);
    }
    close(fds[1]);
    int64_t seen = -1;
    if (read(fds[0], &seen, sizeof seen) != sizeof seen) seen = -1;
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return seen;
}

// A process held by ulimit -v or -d to less than the machine has cannot hold more than its limit: a load
// is measured against the smaller.
TEST(MachineMemory, AResourceLimitBelowTheMachineIsTheMemoryAProcessHas) {
    const int64_t machine = gmem_machine_bytes();
    ASSERT_GT(machine, int64_t(1) << 26);
    const struct {
        const char* name;
        int resource;
    } cases[] = {{"address space", RLIMIT_AS}, {"data", RLIMIT_DATA}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SeenUnderLimit(c.resource, machine / 2), machine / 2);
        EXPECT_EQ(SeenUnderLimit(c.resource, machine * 2), machine) << "a limit above the machine changes nothing";
    }
    gmem_set_machine_bytes(12345678);
    EXPECT_EQ(gmem_machine_bytes(), 12345678);
    gmem_set_machine_bytes(0);
    EXPECT_EQ(gmem_machine_bytes(), machine);
}

// A load fits when it is no larger than the memory the process has; a size put in place of the machine's
// holds small loads to it as well, while the machine's own is not asked about loads under a megabyte.
TEST(MachineMemory, ALoadFitsWhenNoLargerThanTheMemory) {
    const int64_t machine = gmem_machine_bytes();
    const struct {
        int64_t setting, bytes;
        bool fits;
    } cases[] = {
        {0, 0, true},        {0, 4000, true},         {0, (1 << 20) + 1, true},
        {0, machine, true},  {0, machine + 1, false}, {4000, 4000, true},
        {4000, 4001, false}, {4000, 64, true},        {12345678, 12345679, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.setting) + " " + std::to_string(c.bytes));
        gmem_set_machine_bytes(c.setting);
        EXPECT_EQ(gmem_machine_holds(c.bytes), c.fits);
    }
    gmem_set_machine_bytes(0);
}

} // namespace
