// One column of a dataset file: an HDF5 dataset of values of one type code, read and written in blocks.
#pragma once

#include "dataset/HdfHandleC.h"

#include <cstdint>
#include <string>
#include <vector>

class HdfColumnC {
public:
    // Creates an empty, growable column; words is the word count of a multi-word integer (else 0). Its
    // chunks hold ChunkValues(type, firstBlock) values.
    static bool Create(hid_t group, const std::string& name, int type, int words, int64_t firstBlock,
                       HdfColumnC& out);
    // Values per chunk of a column whose first block has that many values: the block itself, so that a
    // column written at once takes the room of its values, within bounds that keep a column that grows
    // from a tiny block in a sane number of chunks and a block read within one chunk.
    static int64_t ChunkValues(int type, int64_t firstBlock);
    // Opens a column and checks that its stored type can be read as the type code; error text on failure.
    static bool Open(hid_t group, const std::string& name, int type, int words, HdfColumnC& out,
                     std::string& error);

    // Another owner of the same stored column.
    HdfColumnC Share() const;

    int64_t Length() const { return length_; }
    // The length in the file now, which differs from Length() when another writer shares the column.
    int64_t StoredLength() const;
    int Type() const { return type_; }
    hid_t Id() const { return set_.get(); }
    int Words() const { return words_; }

    // Values in their memory form: 100/300 int32, 200 uint8, 400 double, 500 (re, im) doubles,
    // 700 words uint32 per value. A buffer of `room` values (room > n) whose values past n are zeros
    // lets a last, partly filled chunk go to the file whole, as the full ones do.
    bool Append(const void* values, int64_t n, int64_t room = 0);
    // The length the column is expected to reach: appends then grow the stored extent once, to that
    // length, instead of at every block. Trim cuts it back to what was appended.
    void ExpectLength(int64_t n) { expected_ = n; }
    bool Trim();
    bool AppendStrings(const std::string* values, int64_t n);
    bool Read(int64_t start, int64_t n, void* values) const;
    bool ReadStrings(int64_t start, int64_t n, std::vector<std::string>& values) const;

private:
    HdfHandleC set_;
    HdfHandleC memType_;
    int type_ = 0;
    int words_ = 0;
    int64_t length_ = 0;
    int64_t extent_ = 0;   // the stored extent: length_, or more while appends are expected
    int64_t expected_ = 0; // see ExpectLength

    bool Select(int64_t start, int64_t n, HdfHandleC& fileSpace, HdfHandleC& memSpace) const;
    bool ReadSelected(int64_t start, int64_t n, void* values) const;
    // Whole chunks stored exactly as memory holds them can be read straight into the caller's buffer
    // (one copy, as fread makes) instead of through the library's chunk buffer.
    struct DirectT {
        bool known = false;
        bool possible = false;
        int64_t chunk = 0;
        size_t bytes = 0; // of one value
    };
    mutable DirectT direct_;
    bool DirectPossible() const;
    bool ReadDirect(int64_t start, int64_t n, void* values) const;
};
