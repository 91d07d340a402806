// Runs a read of a dataset file's description in a child process first: the HDF5 library trusts what a
// file says about its own structure (heap collections, string lengths, conversions), and a damaged file
// can crash it or keep it busy for minutes. Only a file whose description the child read to the end is
// then opened by the program itself. A file that failed is remembered (by path, size and modification
// time) and not read again until it changes, so one damaged file costs one check, not one per use.
#pragma once

#include <functional>
#include <string>

class HdfProbeC {
public:
    // How long the child may take; a description reads in well under a second (a few under the
    // sanitizers). The child's CPU limit is the same, so that it ends even when nobody waits for it.
    static constexpr int kTimeoutMs = 5000;

    // Runs check in a child process. True when the child finished and check answered true; false with
    // error set to check's error, or to a damage text when the child crashed or ran out of time.
    static bool Run(const std::string& path, const std::function<bool(std::string&)>& check,
                    std::string& error, int timeoutMs = kTimeoutMs);

    // True inside the child, so that the check does not probe again.
    static bool InChild();

    // How many children Run has started (tests see that a failed file is not checked again).
    static int ChildrenStarted();
};
