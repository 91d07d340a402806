// The memory of the machine, so that a load that could never fit is refused before it is tried.
#pragma once

#include <cstdint>

// The memory this process may have, in bytes: the machine's physical memory, or less where a control group
// or a resource limit (address space, data) holds the process to less (what a setting for tests put in
// its place, when one did).
int64_t gmem_machine_bytes();
// Whether a load of that many bytes fits in gmem_machine_bytes. A load under a megabyte always does (no
// process that got as far as loading is held below that) and is answered without asking the system,
// unless a size was put in place of the machine's.
bool gmem_machine_holds(int64_t bytes);
// Puts a size in place of the machine's memory; 0 restores the machine's own.
void gmem_set_machine_bytes(int64_t bytes);
// A size as people read it: "6.4 GB", "512.0 MB".
const char* gmem_size_text(int64_t bytes, char* buffer, int length);
