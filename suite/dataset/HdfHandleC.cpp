/*
 * Closes HDF5 identifiers by their kind and reads and writes string and integer attributes.
 * Readers open the attribute, check its class, shape and stored size, and only then let the
 * library copy values into buffers sized from those figures; a failed check gives nullopt. Writers
 * first delete an attribute of the same name, then create and fill a new one. The intermediate ids
 * sit in handles, so every early return releases them.
 */
#include "dataset/HdfHandleC.h"

#include <algorithm>
#include <cstring>

namespace {

HdfHandleC VlenStringType() {
    HdfHandleC t(H5Tcopy(H5T_C_S1));
    H5Tset_size(t.get(), H5T_VARIABLE);
    H5Tset_cset(t.get(), H5T_CSET_UTF8);
    return t;
}

// Attributes are written as fixed-length strings: their bytes sit in the attribute itself, where a reader
// can check their size, instead of in a heap that a damaged file can make the library misread.
HdfHandleC FixedStringType(size_t width) {
    HdfHandleC t(H5Tcopy(H5T_C_S1));
    // HDF5 refuses a string type of size zero, so a list of empty strings still gets one byte
    // each.
    H5Tset_size(t.get(), width < 1 ? 1 : width);
    // With null padding a value may fill the whole width without a terminator.
    H5Tset_strpad(t.get(), H5T_STR_NULLPAD);
    H5Tset_cset(t.get(), H5T_CSET_UTF8);
    return t;
}

// Reads all string values of an attribute whose element type is a variable or fixed length string.
std::optional<std::vector<std::string>> ReadStrings(hid_t attr) {
    HdfHandleC ftype(H5Aget_type(attr));
    if (!ftype.valid() || H5Tget_class(ftype.get()) != H5T_STRING) return std::nullopt;
    HdfHandleC space(H5Aget_space(attr));
    hssize_t n = H5Sget_simple_extent_npoints(space.get());
    // A negative count is a library error. The cap of 16,777,216 values bounds the allocations
    // below, and scalars and one-dimensional lists pass.
    if (n < 0 || n > (1 << 24) || H5Sget_simple_extent_ndims(space.get()) > 1) return std::nullopt;
    std::vector<std::string> out;
    out.reserve(size_t(n));
    if (H5Tis_variable_str(ftype.get()) > 0) {
        HdfHandleC mtype = VlenStringType();
        // Read in the file's own character set: the library refuses to convert between sets.
        H5Tset_cset(mtype.get(), H5Tget_cset(ftype.get()));
        // The library allocates each string and stores its pointer here; a pointer left null
        // becomes an empty string.
        std::vector<char*> ptrs(static_cast<size_t>(n), nullptr);
        if (n > 0 && H5Aread(attr, mtype.get(), ptrs.data()) < 0) return std::nullopt;
        for (char* p : ptrs)
            out.emplace_back(p ? p : "");
        // Frees the strings the library allocated, which is possible only once they have been
        // copied to out.
        if (n > 0) H5Dvlen_reclaim(mtype.get(), space.get(), H5P_DEFAULT, ptrs.data());
        return out;
    }
    size_t w = H5Tget_size(ftype.get());
    // One value may take at most 1,048,576 bytes, which also bounds the buffer size computed from
    // it.
    if (w == 0 || w > (1u << 20)) return std::nullopt;
    // The stored bytes must be exactly what the type and count say before the library copies them.
    if (H5Aget_storage_size(attr) != hsize_t(n) * w) return std::nullopt;
    HdfHandleC mtype(H5Tcopy(H5T_C_S1));
    H5Tset_size(mtype.get(), w);
    H5Tset_strpad(mtype.get(), H5T_STR_NULLPAD);
    // The library converts between character sets only by refusing to: read in the file's own.
    H5Tset_cset(mtype.get(), H5Tget_cset(ftype.get()));
    std::vector<char> buf(size_t(n) * w);
    if (n > 0 && H5Aread(attr, mtype.get(), buf.data()) < 0) return std::nullopt;
    for (hssize_t i = 0; i < n; ++i) {
        const char* p = buf.data() + size_t(i) * w;
        // Stops at the first null or at the full width: with w = 5, "abc" and two nulls give
        // "abc", while "abcde" gives all five bytes.
        out.emplace_back(p, strnlen(p, w));
    }
    return out;
}

// H5Acreate2 fails on a name already in use, so writers clear it first. The old value is gone even
// if the write that follows fails.
bool Replace(hid_t obj, const char* name) {
    return !(H5Aexists(obj, name) > 0 && H5Adelete(obj, name) < 0);
}

} // namespace

// Closes the id held so far before taking over the other's, which is left empty so that only one
// handle closes it. The self check keeps an object from closing the id it is about to keep.
HdfHandleC& HdfHandleC::operator=(HdfHandleC&& o) noexcept {
    if (this != &o) {
        reset();
        id_ = o.id_;
        o.id_ = H5I_INVALID_HID;
    }
    return *this;
}

void HdfHandleC::reset() {
    if (id_ < 0) return;
    // Each kind of id has its own close call, so the library is asked what this one is. Closing
    // drops one reference; the object stays open while others remain.
    switch (H5Iget_type(id_)) {
    case H5I_FILE:
        H5Fclose(id_);
        break;
    case H5I_GROUP:
        H5Gclose(id_);
        break;
    case H5I_DATASET:
        H5Dclose(id_);
        break;
    case H5I_DATASPACE:
        H5Sclose(id_);
        break;
    case H5I_DATATYPE:
        H5Tclose(id_);
        break;
    case H5I_ATTR:
        H5Aclose(id_);
        break;
    case H5I_GENPROP_LST:
        H5Pclose(id_);
        break;
    default:
        break;
    }
    id_ = H5I_INVALID_HID;
}

void HdfHandleC::QuietErrors() {
    // A local static is initialised exactly once, even when several threads make the first call
    // together.
    static const bool done = [] {
        H5Eset_auto2(H5E_DEFAULT, nullptr, nullptr);
        return true;
    }();
    (void)done;
}

bool HdfHandleC::HasAttr(hid_t obj, const char* name) {
    return H5Aexists(obj, name) > 0;
}

std::optional<std::string> HdfHandleC::ReadStringAttr(hid_t obj, const char* name) {
    if (!HasAttr(obj, name)) return std::nullopt;
    HdfHandleC attr(H5Aopen(obj, name, H5P_DEFAULT));
    auto v = ReadStrings(attr.get());
    // A list of no strings or of several is refused rather than cut to its first value.
    if (!v || v->size() != 1) return std::nullopt;
    return (*v)[0];
}

std::optional<std::vector<std::string>> HdfHandleC::ReadStringListAttr(hid_t obj, const char* name) {
    if (!HasAttr(obj, name)) return std::nullopt;
    HdfHandleC attr(H5Aopen(obj, name, H5P_DEFAULT));
    return ReadStrings(attr.get());
}

std::optional<std::vector<int64_t>> HdfHandleC::ReadIntListAttr(hid_t obj, const char* name) {
    if (!HasAttr(obj, name)) return std::nullopt;
    HdfHandleC attr(H5Aopen(obj, name, H5P_DEFAULT));
    HdfHandleC ftype(H5Aget_type(attr.get()));
    // Floating-point attributes are refused here; the library would otherwise convert them to
    // integers silently.
    if (H5Tget_class(ftype.get()) != H5T_INTEGER) return std::nullopt;
    const size_t size = H5Tget_size(ftype.get());
    if (size != 1 && size != 2 && size != 4 && size != 8) return std::nullopt;
    HdfHandleC space(H5Aget_space(attr.get()));
    hssize_t n = H5Sget_simple_extent_npoints(space.get());
    if (n < 0 || n > (1 << 24) || H5Sget_simple_extent_ndims(space.get()) > 1) return std::nullopt;
    // Three 4-byte integers must occupy exactly 12 bytes; any other stored size is refused before
    // reading.
    if (H5Aget_storage_size(attr.get()) != hsize_t(n) * size) return std::nullopt;
    std::vector<int64_t> out(static_cast<size_t>(n));
    // The library widens the stored integers and fixes their byte order while reading, so out
    // always holds native 64-bit values.
    if (n > 0 && H5Aread(attr.get(), H5T_NATIVE_INT64, out.data()) < 0) return std::nullopt;
    return out;
}

std::optional<int64_t> HdfHandleC::ReadIntAttr(hid_t obj, const char* name) {
    auto v = ReadIntListAttr(obj, name);
    if (!v || v->size() != 1) return std::nullopt;
    return (*v)[0];
}

bool HdfHandleC::WriteStringAttr(hid_t obj, const char* name, const std::string& value) {
    return WriteStringListAttr(obj, name, {value}, true);
}

// Every value takes the width of the longest, counted in bytes, not characters: {"a", "abc"} gives
// width 3 and a 6-byte buffer, with "a" followed by two nulls.
bool HdfHandleC::WriteStringListAttr(hid_t obj, const char* name, const std::vector<std::string>& values,
                                     bool scalar) {
    if (!Replace(obj, name)) return false;
    size_t width = 1;
    for (const auto& s : values)
        width = std::max(width, s.size());
    HdfHandleC type = FixedStringType(width);
    hsize_t n = values.size();
    HdfHandleC space(scalar ? H5Screate(H5S_SCALAR) : H5Screate_simple(1, &n, nullptr));
    HdfHandleC attr(H5Acreate2(obj, name, type.get(), space.get(), H5P_DEFAULT, H5P_DEFAULT));
    // The zero fill supplies the padding after shorter values, as only their own bytes are copied
    // in.
    std::vector<char> bytes(size_t(n) * width, '\0');
    for (size_t i = 0; i < values.size(); ++i)
        std::memcpy(bytes.data() + i * width, values[i].data(), values[i].size());
    // An empty list still creates the attribute, with no elements and nothing to write, and reads
    // back as an empty list.
    return attr.valid() && (n == 0 || H5Awrite(attr.get(), type.get(), bytes.data()) >= 0);
}

bool HdfHandleC::WriteIntListAttr(hid_t obj, const char* name, const std::vector<int64_t>& values) {
    if (!Replace(obj, name)) return false;
    hsize_t n = values.size();
    HdfHandleC space(H5Screate_simple(1, &n, nullptr));
    // The file holds little-endian 64-bit integers on every machine; H5Awrite converts from the
    // native order.
    HdfHandleC attr(H5Acreate2(obj, name, H5T_STD_I64LE, space.get(), H5P_DEFAULT, H5P_DEFAULT));
    return attr.valid() && (n == 0 || H5Awrite(attr.get(), H5T_NATIVE_INT64, values.data()) >= 0);
}

bool HdfHandleC::WriteIntAttr(hid_t obj, const char* name, int64_t value) {
    if (!Replace(obj, name)) return false;
    // A scalar space counts as one element with no dimensions, so ReadIntAttr accepts it just like
    // a list of one.
    HdfHandleC space(H5Screate(H5S_SCALAR));
    HdfHandleC attr(H5Acreate2(obj, name, H5T_STD_I64LE, space.get(), H5P_DEFAULT, H5P_DEFAULT));
    return attr.valid() && H5Awrite(attr.get(), H5T_NATIVE_INT64, &value) >= 0;
}
