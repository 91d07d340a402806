// Reads a binary section of a data file (rows of doubles) the way cat reads a file: read() of large
// blocks into one reused buffer, no mapping. Each block of rows is gathered into one buffer per column,
// allocated once and never zero-filled, so that the columns can be written a chunk at a time. On two
// cores a thread reads and gathers the next chunks while the caller writes the last one.
#pragma once

#include "dataio/DioReadAheadC.h"
#include "dataio/DioDataC.h"

#include <cstdint>
#include <memory>
#include <vector>

class DioSectionReaderC {
public:
    // A column of the section: `per` doubles (1, or 2 for complex values) from double `first` of a row.
    struct ColumnT {
        size_t first = 0;
        int per = 1;
    };

    // Who reads the file: a thread of its own where that pays (two cores, a section of several chunks
    // and read blocks, its chunks not too wide to keep a few), or always (several chunks), or never.
    enum ThreadsT { AutoThreads, ReadAhead, OneThread };

    // Hands out the columns `chunkRows` rows at a time (the last block may be shorter).
    DioSectionReaderC(const DioSectionT& section, std::vector<ColumnT> columns, int64_t chunkRows,
                      ThreadsT threads = AutoThreads);
    ~DioSectionReaderC();
    DioSectionReaderC(const DioSectionReaderC&) = delete;
    DioSectionReaderC& operator=(const DioSectionReaderC&) = delete;

    // Reads the next block: the number of rows gathered, 0 at the end of the section, -1 on error.
    int64_t Next(DioErrorT& error);
    // The values of column j in the block Next gave last. Each column has room for a whole block: in a
    // shorter last block the rest of that room holds zeros, so that it can be written as a whole chunk.
    const double* Column(size_t j) const { return current_ + columns_[j].offset; }
    int64_t Room() const { return chunkRows_; }
    // Whether a thread of its own reads the file.
    bool ReadsAhead() const { return ahead_ && ahead_->Ahead(); }

private:
    struct StagedT {
        ColumnT at;
        size_t offset = 0; // of its values in a chunk's staging
    };
    // Reads chunk i into staging slot `slot` through read block `worker`: false with the error.
    bool Make(int64_t i, int slot, int worker, DioErrorT& error);
    bool Fill(int worker, int64_t row, int64_t n, DioErrorT& error);
    void Gather(const double* block, double* staging, int64_t r0, int64_t n);

    const DioSectionT& section_;
    std::vector<StagedT> columns_;
    int sweepColumn_ = -1; // the column that holds the sweep, or -1
    int64_t chunkRows_;
    int64_t readRows_; // rows per read()
    int64_t done_ = 0;
    int fd_ = -1;
    DioErrorT openError_;
    size_t blockDoubles_ = 0, stagingDoubles_ = 0; // per read block, per chunk's staging
    const double* current_ = nullptr;              // the staging of the chunk Next gave last
    struct FreeT {
        FreeT() : bytes(0) {}
        explicit FreeT(size_t b) : bytes(b) {}
        size_t bytes; // as allocated: large buffers are kept for the next section
        void operator()(void* p) const;
    };
    std::unique_ptr<double, FreeT> blocks_;   // rows as read: the caller's block, the thread's
    std::unique_ptr<double, FreeT> staging_;  // per slot, a chunk of the columns, one after another
    std::unique_ptr<DioReadAheadC> ahead_;    // after the buffers it fills
};
