/*
 * Delays creating an HDF5 column until its first non-empty append or Finish, when the size of the
 * first block is known. Copies of a writer and the writers made by SharedAt hold one state, so
 * they all append to the same column. Make applies the links and expected length gathered so far;
 * later ones go straight to the stored column.
 */
#include "dataset/HdfColumnWriterC.h"

#include "dataset/QYtypes.h"

#include <utility>

HdfColumnWriterC::HdfColumnWriterC(hid_t file, const std::string& path, int type, int words,
                                   DecorateFnT decorate)
    : state_(std::make_shared<StateT>()) {
    // The state's handle closes its id when it dies; the extra reference keeps the caller's own id
    // usable.
    H5Iinc_ref(file);
    state_->file = HdfHandleC(file);
    state_->path = path;
    state_->type = type;
    state_->words = words;
    state_->decorate = std::move(decorate);
}

bool HdfColumnWriterC::Make(int64_t firstBlock) {
    if (!state_) return false;
    if (state_->made) return true;
    StateT& s = *state_;
    const hid_t file = s.file.get();
    const int64_t chunk = s.chunkValues > 0 ? s.chunkValues : firstBlock;
    if (!HdfColumnC::Create(file, s.path, s.type, s.words, chunk, s.column)) return false;
    s.column.ExpectLength(s.expected);
    if (s.decorate && !s.decorate(s.column.Id())) return false;
    for (const std::string& link : s.links)
        if (H5Lcreate_hard(file, s.path.c_str(), file, link.c_str(), H5P_DEFAULT, H5P_DEFAULT) < 0)
            return false;
    s.links.clear();
    s.made = true;
    return true;
}

void HdfColumnWriterC::ExpectLength(int64_t n) {
    if (!state_) return;
    state_->expected = n;
    if (state_->made) state_->column.ExpectLength(n);
}

bool HdfColumnWriterC::Append(const void* values, int64_t n, int64_t room) {
    // An empty block must not create the column, or its chunks would be sized to zero values.
    if (n == 0) return Valid();
    return n > 0 && Type() != QYstringT && Make(n) && state_->column.Append(values, n, room);
}

bool HdfColumnWriterC::AppendStrings(const std::string* values, int64_t n) {
    if (n == 0) return Valid();
    return n > 0 && Type() == QYstringT && Make(n) && state_->column.AppendStrings(values, n);
}

bool HdfColumnWriterC::SharedAt(const std::string& path, HdfColumnWriterC& out) const {
    if (!state_) return false;
    if (state_->made) {
        const hid_t file = state_->file.get();
        if (H5Lcreate_hard(file, state_->path.c_str(), file, path.c_str(), H5P_DEFAULT, H5P_DEFAULT) < 0)
            return false;
    } else {
        // No column exists to link to yet, so a failing link shows up later, as a failed Make.
        state_->links.push_back(path);
    }
    out.state_ = state_;
    return true;
}

bool HdfColumnWriterC::Finish() {
    return Make(0) && state_->column.Trim();
}

bool HdfColumnWriterC::Read(int64_t start, int64_t n, void* values) const {
    // A column not yet stored reads as empty: only zero values from position 0 succeed.
    if (!Made()) return start == 0 && n == 0;
    return state_->column.Read(start, n, values);
}
