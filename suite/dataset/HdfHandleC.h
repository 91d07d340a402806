// Owner of one HDF5 identifier, plus the attribute helpers the dataset files use.
#pragma once

#include <hdf5.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class HdfHandleC {
public:
    HdfHandleC() = default;
    explicit HdfHandleC(hid_t id) : id_(id) {}
    ~HdfHandleC() { reset(); }
    HdfHandleC(HdfHandleC&& o) noexcept : id_(o.id_) { o.id_ = H5I_INVALID_HID; }
    HdfHandleC& operator=(HdfHandleC&& o) noexcept;
    HdfHandleC(const HdfHandleC&) = delete;
    HdfHandleC& operator=(const HdfHandleC&) = delete;

    hid_t get() const { return id_; }
    bool valid() const { return id_ >= 0; }
    void reset();

    // Silences the library's own error printing once per process; our callers report failures themselves.
    static void QuietErrors();

    // Attributes of a group or dataset; absent or mistyped attributes read as nullopt.
    static bool HasAttr(hid_t obj, const char* name);
    static std::optional<std::string> ReadStringAttr(hid_t obj, const char* name);
    static std::optional<std::vector<std::string>> ReadStringListAttr(hid_t obj, const char* name);
    static std::optional<std::vector<int64_t>> ReadIntListAttr(hid_t obj, const char* name);
    static std::optional<int64_t> ReadIntAttr(hid_t obj, const char* name);

    static bool WriteStringAttr(hid_t obj, const char* name, const std::string& value);
    // Strings are written with a fixed length (old files with variable-length strings still read); a
    // scalar attribute holds exactly one value.
    static bool WriteStringListAttr(hid_t obj, const char* name, const std::vector<std::string>& values,
                                    bool scalar = false);
    static bool WriteIntListAttr(hid_t obj, const char* name, const std::vector<int64_t>& values);
    static bool WriteIntAttr(hid_t obj, const char* name, int64_t value);

private:
    hid_t id_ = H5I_INVALID_HID;
};
