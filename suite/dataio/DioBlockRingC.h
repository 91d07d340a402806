// Reads a binary section's rows block after block, in a fixed order, into a ring of a few blocks: on a
// thread of its own, which reads the next blocks while the caller gathers and writes the last one, or in
// the caller's thread (one block, read when asked for) where a second core would only take turns.
#pragma once

#include "dataio/DioDataC.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

class DioBlockRingC {
public:
    // Blocks of `readRows` rows within chunks of `chunkRows` rows (a chunk's last block may be shorter)
    // over the section's rows, into `slots` blocks of `slotBytes` bytes from `memory` (at least one
    // block of readRows rows each). With one slot no thread is started.
    DioBlockRingC(const DioSectionT& section, int64_t chunkRows, int64_t readRows, double* memory,
                  size_t slotBytes, int slots);
    // Stops the reading thread (it finishes the block it reads, at most) and waits for it.
    ~DioBlockRingC();
    DioBlockRingC(const DioBlockRingC&) = delete;
    DioBlockRingC& operator=(const DioBlockRingC&) = delete;

    // The next block's rows, or nullptr with the error (the file could not be opened or read, or it
    // became shorter). The block stays as it is until the following call; the one before is given back.
    const double* Next(DioErrorT& error);
    // Gives the last block back before the next call: the caller is done with it.
    void GiveBack();
    // Whether the blocks are read on a thread of their own.
    bool Ahead() const { return thread_.joinable(); }

    // Whether a reading thread can run beside the caller's: two cores or more, in this process's affinity.
    static bool TwoCores();

private:
    // Rows of block i of the fixed order, and the row it starts at.
    int64_t Rows(int64_t i, int64_t& first) const;
    bool Read(int64_t i, DioErrorT& error);
    static void KeepOff(int cpu);
    void Run();

    const DioSectionT& section_;
    int64_t chunkRows_;
    int64_t readRows_;
    int64_t blocks_ = 0; // in the whole section
    double* memory_;
    size_t slotDoubles_;
    int slots_;
    int fd_ = -1;
    DioErrorT openError_;
    int64_t next_ = 0; // the caller's next block

    // Shared with the reading thread, under mutex_.
    std::mutex mutex_;
    std::condition_variable filled_; // the reader read a block (or failed)
    std::condition_variable freed_;  // the caller gave a block back, or stops the reader
    int64_t read_ = 0;               // blocks read
    int64_t given_ = 0;              // blocks the caller has given back
    bool failed_ = false;            // block read_ could not be read: error_ says why
    bool stop_ = false;
    bool callerWaits_ = false, readerWaits_ = false;
    DioErrorT error_;
    std::thread thread_;
};
