/*
 * Keeps one column of typed values as an HDF5 data set that grows along its first dimension.
 * Create starts an empty chunked column and Open checks a stored one against the expected type and
 * shape. Append may enlarge the file's extent ahead of the values, so length_ counts real values
 * while extent_ is what the file claims; Trim brings the two together again. Reads and writes move
 * whole chunks directly when the stored bytes equal the memory form, and otherwise select a range
 * and let the library convert. Texts have their own append and read, because HDF5 passes them as
 * pointers.
 */
#include "dataset/HdfColumnC.h"

#include "dataset/QYtypes.h"

#include <algorithm>

namespace {

// Largest chunks: block reads move whole chunks. Texts are references into the heap, read fewer at once.
constexpr int64_t maxChunkValues = 1 << 16;
constexpr int64_t maxChunkStrings = 1 << 12;
// Smallest chunk, for a column that starts with a tiny block and then grows.
constexpr int64_t minChunkValues = 1 << 8;

// The form values have in the caller's buffers. Each call returns a type id of its own, and an
// invalid handle for an unknown code.
HdfHandleC MemoryType(int type) {
    switch (type) {
    case QYindexT:
    case QYintegerT:
        return HdfHandleC(H5Tcopy(H5T_NATIVE_INT32));
    case QYbooleanT:
        return HdfHandleC(H5Tcopy(H5T_NATIVE_UINT8));
    case QYrealT:
        return HdfHandleC(H5Tcopy(H5T_NATIVE_DOUBLE));
    case QYwideT:
        return HdfHandleC(H5Tcopy(H5T_NATIVE_UINT32));
    case QYcomplexT: {
        // Field names r and i are what h5py writes for numpy's complex128.
        HdfHandleC t(H5Tcreate(H5T_COMPOUND, 16));
        // Two doubles at offsets 0 and 8 fill the 16 bytes, the same layout as
        // std::complex<double>.
        H5Tinsert(t.get(), "r", 0, H5T_NATIVE_DOUBLE);
        H5Tinsert(t.get(), "i", 8, H5T_NATIVE_DOUBLE);
        return t;
    }
    case QYstringT: {
        HdfHandleC t(H5Tcopy(H5T_C_S1));
        // With variable length, a value in memory is a char pointer; AppendStrings and ReadStrings
        // rely on that.
        H5Tset_size(t.get(), H5T_VARIABLE);
        H5Tset_cset(t.get(), H5T_CSET_UTF8);
        return t;
    }
    default:
        return HdfHandleC();
    }
}

// Numbers are stored little-endian whatever the machine. Where that is also the native order, file
// and memory types are equal and the direct chunk paths become possible. Complex values and texts
// are stored in their memory type.
HdfHandleC FileType(int type) {
    switch (type) {
    case QYindexT:
    case QYintegerT:
        return HdfHandleC(H5Tcopy(H5T_STD_I32LE));
    case QYbooleanT:
        return HdfHandleC(H5Tcopy(H5T_STD_U8LE));
    case QYrealT:
        return HdfHandleC(H5Tcopy(H5T_IEEE_F64LE));
    case QYwideT:
        return HdfHandleC(H5Tcopy(H5T_STD_U32LE));
    default:
        return MemoryType(type);
    }
}

// A stored integer or float whose layout the library can convert without reading outside a value: a
// damaged type (a field beyond the value's bytes, a size no machine has) takes the conversion off the
// end of its buffers.
bool SaneNumber(hid_t t) {
    const H5T_class_t c = H5Tget_class(t);
    const size_t size = H5Tget_size(t);
    const int precision = int(H5Tget_precision(t));
    const int offset = H5Tget_offset(t);
    if (c != H5T_INTEGER && c != H5T_FLOAT) return false;
    if (size != 1 && size != 2 && size != 4 && size != 8) return false;
    // The used bits must fit the value: 12 bits at offset 24 of a 4-byte number would end at 36,
    // past 32, and are refused.
    if (precision < 1 || offset < 0 || offset + precision > int(size * 8)) return false;
    if (c == H5T_INTEGER) return true;
    size_t spos, epos, esize, mpos, msize;
    if (H5Tget_fields(t, &spos, &epos, &esize, &mpos, &msize) < 0) return false;
    const size_t bits = size * 8;
    // Sign, exponent and mantissa must each lie inside the value. An IEEE double has its sign at
    // 63, 11 exponent bits from 52 and 52 mantissa bits from 0, which all fit in 64.
    return esize >= 1 && msize >= 1 && spos < bits && epos + esize <= bits && mpos + msize <= bits &&
           esize < 64 && msize < 64;
}

// Whether a stored type converts to the memory type of a code.
bool Compatible(hid_t fileType, int type) {
    H5T_class_t c = H5Tget_class(fileType);
    if (c == H5T_INTEGER || c == H5T_FLOAT) {
        if (!SaneNumber(fileType)) return false;
    }
    switch (type) {
    case QYindexT:
    case QYintegerT:
    case QYbooleanT:
    case QYwideT:
        return c == H5T_INTEGER;
    case QYrealT:
        // Integers may be read as reals, but a stored float is not accepted for an integer column.
        return c == H5T_INTEGER || c == H5T_FLOAT;
    case QYstringT:
        // Fixed-length texts are refused, since ReadStrings expects the library to fill in
        // pointers.
        return c == H5T_STRING && H5Tis_variable_str(fileType) > 0;
    case QYcomplexT: {
        if (c != H5T_COMPOUND) return false;
        // Every member must lie inside the compound value, or the conversion copies from beyond it.
        const size_t size = H5Tget_size(fileType);
        const int members = H5Tget_nmembers(fileType);
        if (size < 2 || size > 64 || members < 2 || members > 16) return false;
        for (int k = 0; k < members; ++k) {
            HdfHandleC m(H5Tget_member_type(fileType, unsigned(k)));
            const size_t at = H5Tget_member_offset(fileType, unsigned(k));
            const size_t msize = m.valid() ? H5Tget_size(m.get()) : 0;
            // Testing at > size first keeps the unsigned subtraction from wrapping. In a 16-byte
            // value, an 8-byte member at offset 12 fails because only 4 bytes remain.
            if (msize == 0 || at > size || msize > size - at) return false;
        }
        // The parts are found by name, so their order and further members do not matter; each part
        // must be a number by itself.
        for (const char* f : {"r", "i"}) {
            int idx = H5Tget_member_index(fileType, f);
            if (idx < 0) return false;
            HdfHandleC m(H5Tget_member_type(fileType, unsigned(idx)));
            if (H5Tget_class(m.get()) != H5T_FLOAT && H5Tget_class(m.get()) != H5T_INTEGER) return false;
            if (!SaneNumber(m.get())) return false;
        }
        return true;
    }
    default:
        return false;
    }
}

} // namespace

// The first block's size guides the chunk: 10 values give 256, 1000 stay 1000, and a million give
// 65536, or 4096 for texts.
int64_t HdfColumnC::ChunkValues(int type, int64_t firstBlock) {
    const int64_t most = type == QYstringT ? maxChunkStrings : maxChunkValues;
    return std::clamp(firstBlock, minChunkValues, most);
}

bool HdfColumnC::Create(hid_t group, const std::string& name, int type, int words, int64_t firstBlock,
                        HdfColumnC& out) {
    // A wide column has two dimensions, a growing count of cells and a fixed number of words per
    // cell. Chunks span the full cell, so no cell is split between chunks.
    const int rank = type == QYwideT ? 2 : 1;
    if (!QYtype_info(type) || (rank == 2 && (words < 1 || words > QYmaxCellWords))) return false;
    hsize_t dims[2] = {0, hsize_t(words)};
    hsize_t maxDims[2] = {H5S_UNLIMITED, hsize_t(words)};
    hsize_t chunk[2] = {hsize_t(ChunkValues(type, firstBlock)), hsize_t(words)};
    HdfHandleC space(H5Screate_simple(rank, dims, maxDims));
    HdfHandleC props(H5Pcreate(H5P_DATASET_CREATE));
    H5Pset_chunk(props.get(), rank, chunk);
    // Appends fill whole chunks; prefilling them would only be overwritten (texts need their fill).
    if (type != QYstringT) H5Pset_fill_time(props.get(), H5D_FILL_TIME_NEVER);
    // Without a chunk cache, whole chunks go straight to the file instead of being staged in memory.
    HdfHandleC access(H5Pcreate(H5P_DATASET_ACCESS));
    H5Pset_chunk_cache(access.get(), 0, 0, 1.0);
    HdfHandleC ftype = FileType(type);
    HdfHandleC set(
        H5Dcreate2(group, name.c_str(), ftype.get(), space.get(), H5P_DEFAULT, props.get(), access.get()));
    if (!set.valid()) return false;
    out.set_ = std::move(set);
    out.memType_ = MemoryType(type);
    out.type_ = type;
    out.words_ = rank == 2 ? words : 0;
    // The data set starts with no values. While expected_ is 0, Append enlarges the extent only as
    // far as it needs.
    out.length_ = 0;
    out.extent_ = 0;
    out.expected_ = 0;
    return true;
}

bool HdfColumnC::Open(hid_t group, const std::string& name, int type, int words, HdfColumnC& out,
                      std::string& error) {
    // Asked before opening so that a missing column and a link to something else get different
    // messages.
    if (H5Lexists(group, name.c_str(), H5P_DEFAULT) <= 0) {
        error = "missing column \"" + name + "\"";
        return false;
    }
    HdfHandleC set(H5Dopen2(group, name.c_str(), H5P_DEFAULT));
    if (!set.valid()) {
        error = "column \"" + name + "\" is not a data set";
        return false;
    }
    HdfHandleC ftype(H5Dget_type(set.get()));
    if (!Compatible(ftype.get(), type)) {
        error = "column \"" + name + "\" does not hold " + QYtype_info(type)->name + " values";
        return false;
    }
    HdfHandleC space(H5Dget_space(set.get()));
    const int rank = H5Sget_simple_extent_ndims(space.get());
    hsize_t dims[2] = {0, 0};
    const int wantRank = type == QYwideT ? 2 : 1;
    // The rank is compared first, because the library writes one size per dimension and dims has
    // room for two.
    if (rank != wantRank || H5Sget_simple_extent_dims(space.get(), dims, nullptr) < 0 ||
        (wantRank == 2 && (dims[1] != hsize_t(words) || words < 1 || words > QYmaxCellWords))) {
        error = "column \"" + name + "\" has the wrong shape";
        return false;
    }
    out.set_ = std::move(set);
    out.memType_ = MemoryType(type);
    out.type_ = type;
    out.words_ = wantRank == 2 ? words : 0;
    // The stored extent is taken as the number of values, which is why a writer has to Trim what
    // it reserved.
    out.length_ = int64_t(dims[0]);
    out.extent_ = out.length_;
    return true;
}

HdfColumnC HdfColumnC::Share() const {
    HdfColumnC c;
    // Both columns will hold the same HDF5 ids, and each handle gives up one reference, so the
    // count is raised before the new handles take them.
    for (hid_t id : {set_.get(), memType_.get()})
        if (id >= 0) H5Iinc_ref(id);
    c.set_ = HdfHandleC(set_.get());
    c.memType_ = HdfHandleC(memType_.get());
    c.type_ = type_;
    c.words_ = words_;
    // The length is copied as it is now; later appends through the original do not show in the
    // copy.
    c.length_ = length_;
    c.extent_ = extent_;
    return c;
}

// Asks the file instead of length_. The two differ while Append has space reserved or after the
// data set grew through another handle; -1 means that the size could not be read.
int64_t HdfColumnC::StoredLength() const {
    HdfHandleC space(H5Dget_space(set_.get()));
    hsize_t dims[2] = {0, 0};
    return H5Sget_simple_extent_dims(space.get(), dims, nullptr) < 0 ? -1 : int64_t(dims[0]);
}

bool HdfColumnC::Select(int64_t start, int64_t n, HdfHandleC& fileSpace, HdfHandleC& memSpace) const {
    // Written as n > length_ - start because start + n could overflow. The bound is length_, not
    // extent_, so reserved places cannot be selected and an append has to raise length_ first.
    if (start < 0 || n < 0 || start > length_ || n > length_ - start) return false;
    const int rank = words_ ? 2 : 1;
    hsize_t off[2] = {hsize_t(start), 0};
    hsize_t cnt[2] = {hsize_t(n), hsize_t(words_)};
    fileSpace = HdfHandleC(H5Dget_space(set_.get()));
    memSpace = HdfHandleC(H5Screate_simple(rank, cnt, nullptr));
    return H5Sselect_hyperslab(fileSpace.get(), H5S_SELECT_SET, off, nullptr, cnt, nullptr) >= 0;
}

// Adds n values from the buffer; room is how many values can be read there, which may exceed n.
// Values past n may then be written to fill a last chunk, but length_ does not count them.
bool HdfColumnC::Append(const void* values, int64_t n, int64_t room) {
    if (n == 0) return true;
    if (type_ == QYstringT || n < 0) return false;
    // Each growth of the extent rewrites the column's description in the file (several microseconds): a
    // column whose length is known grows once.
    if (length_ + n > extent_) {
        // With 10000 values expected and blocks of 100, the first append sets the extent to 10000
        // and the next 99 leave it alone.
        const int64_t to = std::max(length_ + n, expected_);
        hsize_t dims[2] = {hsize_t(to), hsize_t(words_)};
        if (H5Dset_extent(set_.get(), dims) < 0) return false;
        extent_ = to;
    }
    const int64_t start = length_;
    length_ += n;
    // Whole chunks from a chunk boundary go straight to the file: the selection and conversion
    // machinery costs as much per chunk as a small write, and there is nothing to convert.
    int64_t done = 0;
    if (DirectPossible() && start % direct_.chunk == 0) {
        const char* at = static_cast<const char*>(values);
        const size_t chunkBytes = size_t(direct_.chunk) * direct_.bytes;
        // With chunks of 256, n = 300 and room = 512, two whole chunks are written and nothing
        // remains. With room = 0 only the first is, and the other 44 values go through the
        // selection below.
        for (; done < n && std::max(n, room) - done >= direct_.chunk; done += direct_.chunk) {
            hsize_t offset = hsize_t(start + done);
            if (H5Dwrite_chunk(set_.get(), H5P_DEFAULT, 0, &offset, chunkBytes, at + size_t(done) * direct_.bytes) < 0) {
                // The count returns to its old value, so a failed append adds no values even if
                // some chunks were written or the extent has grown.
                length_ = start;
                return false;
            }
        }
    }
    if (done >= n) return true;
    HdfHandleC fs, ms;
    if (!Select(start + done, n - done, fs, ms) ||
        H5Dwrite(set_.get(), memType_.get(), ms.get(), fs.get(), H5P_DEFAULT,
                 static_cast<const char*>(values) + (done ? size_t(done) * direct_.bytes : 0)) < 0) {
        length_ = start;
        return false;
    }
    return true;
}

// Belongs after the last append: cuts the extent back to the real values, as a later Open would
// count reserved places too. Clearing expected_ first keeps further appends from reserving again.
bool HdfColumnC::Trim() {
    expected_ = 0;
    if (extent_ <= length_) return true;
    hsize_t dims[2] = {hsize_t(length_), hsize_t(words_)};
    if (H5Dset_extent(set_.get(), dims) < 0) return false;
    extent_ = length_;
    return true;
}

bool HdfColumnC::AppendStrings(const std::string* values, int64_t n) {
    if (type_ != QYstringT || n < 0) return false;
    if (n == 0) return true;
    // The write takes an array of pointers into the caller's strings, so a text ends at its first
    // zero byte.
    std::vector<const char*> ptrs(static_cast<size_t>(n));
    for (int64_t i = 0; i < n; ++i)
        ptrs[size_t(i)] = values[i].c_str();
    hsize_t dims[1] = {hsize_t(length_ + n)};
    if (H5Dset_extent(set_.get(), dims) < 0) return false;
    length_ += n;
    // Texts grow exactly by n and ignore expected_.
    extent_ = length_;
    HdfHandleC fs, ms;
    if (!Select(length_ - n, n, fs, ms) ||
        H5Dwrite(set_.get(), memType_.get(), ms.get(), fs.get(), H5P_DEFAULT, ptrs.data()) < 0) {
        length_ -= n;
        return false;
    }
    return true;
}

bool HdfColumnC::Read(int64_t start, int64_t n, void* values) const {
    if (type_ == QYstringT) return false;
    // An empty read is valid at any position up to and including the end.
    if (n == 0) return start >= 0 && start <= length_;
    if (start < 0 || n < 0 || start > length_ || n > length_ - start) return false;
    // A range shorter than a chunk can't be relied on to hold a whole one, so the direct way is
    // not tried.
    if (DirectPossible() && n >= direct_.chunk) return ReadDirect(start, n, values);
    return ReadSelected(start, n, values);
}

bool HdfColumnC::ReadSelected(int64_t start, int64_t n, void* values) const {
    // ReadDirect passes empty ranges here when a read starts or ends on a chunk boundary.
    if (n == 0) return true;
    HdfHandleC fs, ms;
    return Select(start, n, fs, ms) &&
           H5Dread(set_.get(), memType_.get(), ms.get(), fs.get(), H5P_DEFAULT, values) >= 0;
}

// Decides whether chunks can be moved as raw bytes: one dimension, chunked layout, no filters, and
// a stored type equal to the memory type. The answer is worked out once and kept in direct_, along
// with the chunk length and value size that the direct paths use.
bool HdfColumnC::DirectPossible() const {
    if (direct_.known) return direct_.possible;
    direct_.known = true;
    if (words_ != 0 || !set_.valid()) return false;
    HdfHandleC plist(H5Dget_create_plist(set_.get()));
    HdfHandleC ftype(H5Dget_type(set_.get()));
    hsize_t chunk = 0;
    if (!plist.valid() || !ftype.valid() || H5Pget_layout(plist.get()) != H5D_CHUNKED ||
        H5Pget_nfilters(plist.get()) != 0 || H5Pget_chunk(plist.get(), 1, &chunk) != 1 || chunk == 0 ||
        H5Tequal(ftype.get(), memType_.get()) <= 0)
        return false;
    direct_.chunk = int64_t(chunk);
    direct_.bytes = H5Tget_size(memType_.get());
    direct_.possible = direct_.bytes > 0;
    return direct_.possible;
}

bool HdfColumnC::ReadDirect(int64_t start, int64_t n, void* values) const {
    const int64_t c = direct_.chunk;
    const int64_t end = start + n;
    const int64_t first = (start + c - 1) / c * c; // the first chunk that starts inside the range
    const int64_t last = end / c * c;              // the end of the last chunk that ends inside it
    // With chunks of 256, reading 700 values from 100 gives first = 256 and last = 768: 156 values
    // before, two whole chunks, 32 after. Reading 300 from 100 gives 256 for both, so no whole
    // chunk lies inside.
    if (first >= last) return ReadSelected(start, n, values);
    char* out = static_cast<char*>(values);
    const size_t chunkBytes = size_t(c) * direct_.bytes;
    if (!ReadSelected(start, first - start, out)) return false;
    for (int64_t k = first; k < last; k += c) {
        char* at = out + size_t(k - start) * direct_.bytes;
        hsize_t offset = hsize_t(k);
        hsize_t stored = 0;
        uint32_t filters = 0;
        // Only a chunk stored whole and plain may land in the buffer as it is (a damaged file could
        // claim any size); anything else goes the library's way.
        const bool whole = H5Dget_chunk_storage_size(set_.get(), &offset, &stored) >= 0 && stored == chunkBytes;
        if (!(whole && H5Dread_chunk(set_.get(), H5P_DEFAULT, &offset, &filters, at) >= 0 && filters == 0) &&
            !ReadSelected(k, c, at))
            return false;
    }
    return ReadSelected(last, end - last, out + size_t(last - start) * direct_.bytes);
}

bool HdfColumnC::ReadStrings(int64_t start, int64_t n, std::vector<std::string>& values) const {
    // Cleared before any check, so a failed read leaves no old texts behind.
    values.clear();
    if (type_ != QYstringT) return false;
    if (n == 0) return start >= 0 && start <= length_;
    HdfHandleC fs, ms;
    if (!Select(start, n, fs, ms)) return false;
    std::vector<char*> ptrs(static_cast<size_t>(n), nullptr);
    if (H5Dread(set_.get(), memType_.get(), ms.get(), fs.get(), H5P_DEFAULT, ptrs.data()) < 0) return false;
    values.reserve(size_t(n));
    // A null pointer, as an unwritten text may give, becomes an empty string.
    for (char* p : ptrs)
        values.emplace_back(p ? p : "");
    // The library allocated the texts during the read; they are released only after being copied,
    // with the same type and memory space that the read used.
    H5Dvlen_reclaim(memType_.get(), ms.get(), H5P_DEFAULT, ptrs.data());
    return true;
}
