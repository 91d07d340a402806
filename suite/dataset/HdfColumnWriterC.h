// One column of a dataset being written. The stored column is made at its first append, so that its
// chunks can be sized to that block: a column written in one go takes the room of its values, not of a
// whole large chunk. Columns shared between variables are hard links, made once the column exists.
#pragma once

#include "dataset/HdfColumnC.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class HdfColumnWriterC {
public:
    // Runs on the stored column right after it is made (its own attributes, for example).
    using DecorateFnT = std::function<bool(hid_t set)>;

    HdfColumnWriterC() = default;
    // A column to be stored at the absolute path in file; words as for HdfColumnC::Create.
    HdfColumnWriterC(hid_t file, const std::string& path, int type, int words, DecorateFnT decorate);

    bool Valid() const { return state_ != nullptr; }
    // True once the stored column exists (after an append or Finish).
    bool Made() const { return state_ && state_->made; }
    int Type() const { return state_ ? state_->type : 0; }
    int Words() const { return state_ ? state_->words : 0; }

    // Chunks of n values instead of the first block's size, when set before the column is stored.
    void SetChunkValues(int64_t n) {
        if (state_ && !state_->made) state_->chunkValues = n;
    }
    // The length the column will reach (see HdfColumnC::ExpectLength); Finish trims the rest.
    void ExpectLength(int64_t n);
    // As HdfColumnC::Append.
    bool Append(const void* values, int64_t n, int64_t room = 0);
    bool AppendStrings(const std::string* values, int64_t n);
    // This column, also stored under path (absolute, in the same file); false when the link fails.
    bool SharedAt(const std::string& path, HdfColumnWriterC& out) const;
    // Makes a column that nothing was appended to (it stays empty); cuts the stored extent to the values
    // appended.
    bool Finish();

    int64_t StoredLength() const { return Made() ? state_->column.StoredLength() : 0; }
    bool Read(int64_t start, int64_t n, void* values) const;

private:
    struct StateT {
        HdfHandleC file;
        std::string path;
        std::vector<std::string> links;
        int type = 0;
        int words = 0;
        DecorateFnT decorate;
        HdfColumnC column;
        bool made = false;
        int64_t chunkValues = 0; // 0: the first block's size
        int64_t expected = 0;    // see ExpectLength
    };
    std::shared_ptr<StateT> state_;

    bool Make(int64_t firstBlock);
};
