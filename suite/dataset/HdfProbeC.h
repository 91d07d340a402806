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

    // A probe forks this process: the copy of its page tables and the copy-on-write faults on every page
    // it writes afterwards cost as much as first touching all its memory again, far more than reading a
    // large variable. A file passed once is therefore not probed again while it is the same file.
    // The file's identity now (device, inode, size, change and modification times), or nothing when it
    // cannot be read; with quiet, also nothing when it changed in the last seconds, since a rewrite
    // within the file system's time granularity would leave the times as they are.
    struct IdentityT {
        unsigned long long dev = 0, ino = 0;
        long long size = 0, mtimeS = 0, mtimeNs = 0, ctimeS = 0, ctimeNs = 0;
        auto operator<=>(const IdentityT&) const = default;
    };
    static bool Identify(const std::string& path, bool quiet, IdentityT& out);
    // Whether the file, as it is now, passed a probe or was written whole by this process.
    static bool Known(const std::string& path);
    static void Remember(const IdentityT& id);
    // Remembers a file this process has just written whole (it needs no probe).
    static void RememberWritten(const std::string& path);
};
