#include "sys/gmem_machine.h"

#include <cstdio>
#include <unistd.h>

namespace {
int64_t gMachineBytes = 0;
} // namespace

int64_t gmem_machine_bytes() {
    if (gMachineBytes > 0) return gMachineBytes;
    const long pages = sysconf(_SC_PHYS_PAGES), size = sysconf(_SC_PAGESIZE);
    return pages > 0 && size > 0 ? int64_t(pages) * size : INT64_MAX;
}

void gmem_set_machine_bytes(int64_t bytes) {
    gMachineBytes = bytes > 0 ? bytes : 0;
}

const char* gmem_size_text(int64_t bytes, char* buffer, int length) {
    const double b = double(bytes);
    if (b >= 1e9)
        std::snprintf(buffer, size_t(length), "%.1f GB", b / 1e9);
    else
        std::snprintf(buffer, size_t(length), "%.1f MB", b / 1e6);
    return buffer;
}
