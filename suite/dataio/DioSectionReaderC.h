// Reads a binary section of a data file (rows of doubles) the way cat reads a file: read() of large
// blocks into one reused buffer, no mapping. Each block of rows is gathered into one buffer per column,
// allocated once and never zero-filled, so that the columns can be written a chunk at a time.
#pragma once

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

    // Hands out the columns `chunkRows` rows at a time (the last block may be shorter).
    DioSectionReaderC(const DioSectionT& section, std::vector<ColumnT> columns, int64_t chunkRows);
    ~DioSectionReaderC();
    DioSectionReaderC(const DioSectionReaderC&) = delete;
    DioSectionReaderC& operator=(const DioSectionReaderC&) = delete;

    // Reads the next block: the number of rows gathered, 0 at the end of the section, -1 on error.
    int64_t Next(DioErrorT& error);
    // The values of column j in the block Next gave last. Each column has room for a whole block: in a
    // shorter last block the rest of that room holds zeros, so that it can be written as a whole chunk.
    const double* Column(size_t j) const { return columns_[j].values; }
    int64_t Room() const { return chunkRows_; }

private:
    struct StagedT {
        ColumnT at;
        double* values = nullptr;
    };
    bool Fill(size_t bytes, DioErrorT& error);
    void Gather(const double* block, int64_t r0, int64_t n);

    const DioSectionT& section_;
    std::vector<StagedT> columns_;
    int sweepColumn_ = -1; // the column that holds the sweep, or -1
    int64_t chunkRows_;
    int64_t readRows_; // rows per read()
    int64_t done_ = 0;
    int fd_ = -1;
    struct FreeT {
        FreeT() : bytes(0) {}
        explicit FreeT(size_t b) : bytes(b) {}
        size_t bytes; // as allocated: large buffers are kept for the next section
        void operator()(void* p) const;
    };
    std::unique_ptr<double, FreeT> block_;   // rows as read
    std::unique_ptr<double, FreeT> staging_; // the columns, one after another
};
