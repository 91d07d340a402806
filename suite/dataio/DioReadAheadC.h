// Makes items 0, 1, 2... in order into a ring of a few slots, on a thread of its own a few items ahead
// of the caller, while the caller works on the last one; the caller makes an item itself when that
// thread has fallen behind (its core busy with other work). Without a second core, or with one slot,
// the caller makes every item when it asks for it.
#pragma once

#include "dataio/DioDataC.h"

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class DioReadAheadC {
public:
    // Makes item i into slot `slot`, with the caller's (worker 0) or the thread's (1) own scratch
    // buffers; false with the error. Runs on either thread, never twice at once with one worker.
    using MakeT = std::function<bool(int64_t item, int slot, int worker, DioErrorT& error)>;

    DioReadAheadC(int64_t items, int slots, MakeT make);
    // Stops the thread (it finishes the item it makes, at most) and waits for it.
    ~DioReadAheadC();
    DioReadAheadC(const DioReadAheadC&) = delete;
    DioReadAheadC& operator=(const DioReadAheadC&) = delete;

    // The slot that holds the next item, or -1 with the error of the first item that could not be made.
    // The slot stays as it is until the following call; the one before is given back.
    int Next(DioErrorT& error);
    // Whether the items are made on a thread of their own.
    bool Ahead() const { return thread_.joinable(); }

    // Whether a thread can run beside the caller's: two cores or more, in this process's affinity.
    static bool TwoCores();

private:
    void Run();
    static void KeepOff(int cpu);

    int64_t items_;
    int slots_;
    MakeT make_;
    int64_t next_ = 0; // the caller's next item

    // Shared with the thread, under mutex_. Items are taken in order, each by the thread that makes
    // it: mostly the ahead thread, the caller where it finds its next item not taken.
    std::mutex mutex_;
    std::condition_variable made_;  // the thread made an item (or failed)
    std::condition_variable freed_; // the caller gave a slot back, or stops the thread
    int64_t taken_ = 0;             // items taken to be made
    int64_t given_ = 0;             // items the caller has given back
    std::vector<int64_t> ready_;    // per slot, the item the thread made into it, or -1
    int64_t failedAt_ = -1;         // the item the thread could not make: error_ says why
    bool stop_ = false;
    bool callerWaits_ = false, threadWaits_ = false;
    DioErrorT error_;
    std::thread thread_;
};
