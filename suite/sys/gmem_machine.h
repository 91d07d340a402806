// The memory of the machine, so that a load that could never fit is refused before it is tried.
#pragma once

#include <cstdint>

// The machine's physical memory in bytes (what a setting for tests put in its place, when one did).
int64_t gmem_machine_bytes();
// Puts a size in place of the machine's memory; 0 restores the machine's own.
void gmem_set_machine_bytes(int64_t bytes);
// A size as people read it: "6.4 GB", "512.0 MB".
const char* gmem_size_text(int64_t bytes, char* buffer, int length);
