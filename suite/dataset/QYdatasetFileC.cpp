#include "dataset/QYdatasetFileC.h"

#include <filesystem>
#include <map>
#include <utility>

namespace {

struct OpenCountT {
    int readers = 0;
    int writers = 0;
};

// Never destroyed: files held by other static objects close after static destruction has begun.
std::map<std::string, OpenCountT>& OpenTable() {
    static auto* table = new std::map<std::string, OpenCountT>;
    return *table;
}

struct NoticesT {
    QYcnotifyFn written = nullptr, openedRead = nullptr, openedWrite = nullptr, closed = nullptr;
};

NoticesT& Notices() {
    static NoticesT n;
    return n;
}

void Notify(QYcnotifyFn fn, const std::string& path) {
    if (fn) fn(path.c_str());
}

} // namespace

void QYcnotify_set_fcns(QYcnotifyFn written, QYcnotifyFn openedRead, QYcnotifyFn openedWrite,
                        QYcnotifyFn closed) {
    Notices() = NoticesT{written, openedRead, openedWrite, closed};
}

void QYcnotify_written(const std::string& path) {
    Notify(Notices().written, path);
}

std::string QYdatasetFileC::Canonical(const std::string& path) {
    std::error_code ec;
    auto p = std::filesystem::weakly_canonical(std::filesystem::absolute(path, ec), ec);
    return ec ? std::filesystem::path(path).lexically_normal().string() : p.string();
}

QYdatasetFileC::QYdatasetFileC(HdfHandleC file, std::string path, const std::string& tablePath, bool write)
    : file_(std::move(file)), path_(std::move(path)), key_(Canonical(tablePath)), write_(write) {
    auto& c = OpenTable()[key_];
    (write_ ? c.writers : c.readers)++;
    Notify(write_ ? Notices().openedWrite : Notices().openedRead, key_);
}

QYdatasetFileC::~QYdatasetFileC() {
    Close();
}

void QYdatasetFileC::Close() {
    if (!file_.valid()) return;
    file_.reset();
    Notify(Notices().closed, key_);
    auto it = OpenTable().find(key_);
    if (it != OpenTable().end()) {
        (write_ ? it->second.writers : it->second.readers)--;
        if (it->second.readers <= 0 && it->second.writers <= 0) OpenTable().erase(it);
    }
}

int QYdatasetFileC::OpenState(const std::string& path) {
    auto it = OpenTable().find(Canonical(path));
    if (it == OpenTable().end()) return 0;
    return it->second.writers > 0 ? 2 : 1;
}

std::shared_ptr<QYdatasetFileC> QYdatasetFileC::Open(const std::string& path, bool write, int64_t cacheKb,
                                                     int64_t cacheSlots, std::string& error) {
    HdfHandleC::QuietErrors();
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        error = path + ": no such dataset file";
        return nullptr;
    }
    if (H5Fis_hdf5(path.c_str()) <= 0) {
        error = path + ": not a dataset file (not HDF5)";
        return nullptr;
    }
    HdfHandleC fapl(H5Pcreate(H5P_FILE_ACCESS));
    if (cacheKb > 0) {
        // Slots are a prime-ish count above 64 per unit, as the chunk cache wants.
        const size_t slots = size_t(cacheSlots > 0 ? cacheSlots : 8) * 64 + 1;
        H5Pset_cache(fapl.get(), 0, slots, size_t(cacheKb) * 1024, 0.75);
    }
    HdfHandleC file(H5Fopen(path.c_str(), write ? H5F_ACC_RDWR : H5F_ACC_RDONLY, fapl.get()));
    if (!file.valid()) {
        error = path + ": cannot open the dataset file" + (write ? " for writing" : "");
        return nullptr;
    }
    auto format = HdfHandleC::ReadStringAttr(file.get(), "format");
    auto version = HdfHandleC::ReadIntAttr(file.get(), "version");
    if (!format || *format != FormatName || !version) {
        error = path + ": not a dataset file (no \"format\" = \"pvs-dataset\" mark)";
        return nullptr;
    }
    if (*version < 1 || *version > FormatVersion) {
        error = path + ": dataset format version " + std::to_string(*version) + " is not supported";
        return nullptr;
    }
    return std::shared_ptr<QYdatasetFileC>(new QYdatasetFileC(std::move(file), path, path, write));
}

std::shared_ptr<QYdatasetFileC> QYdatasetFileC::Create(const std::string& path, const std::string& tablePath,
                                                       std::string& error) {
    HdfHandleC::QuietErrors();
    // Chunks of 256 KiB or more (the largest, those of long columns) start on 256 KiB boundaries, and
    // the small records written between them gather in blocks of 32 KiB: the page cache then takes each
    // chunk in large pages, which writes a large file about a quarter faster than at odd offsets. The
    // cost is a gap before the chunk that follows a new block of records (0.7% of a 100 MB import) and,
    // in a small file, the unused rest of its last block of records (about 12 KiB more on 33 KiB).
    HdfHandleC fapl(H5Pcreate(H5P_FILE_ACCESS));
    H5Pset_alignment(fapl.get(), hsize_t(256) << 10, hsize_t(256) << 10);
    H5Pset_meta_block_size(fapl.get(), hsize_t(32) << 10);
    HdfHandleC file(H5Fcreate(path.c_str(), H5F_ACC_TRUNC, H5P_DEFAULT, fapl.get()));
    if (!file.valid()) {
        error = path + ": cannot create the dataset file";
        return nullptr;
    }
    HdfHandleC vars(H5Gcreate2(file.get(), "vars", H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT));
    if (!vars.valid() || !HdfHandleC::WriteStringAttr(file.get(), "format", FormatName) ||
        !HdfHandleC::WriteIntAttr(file.get(), "version", FormatVersion)) {
        error = path + ": cannot write the dataset file";
        return nullptr;
    }
    return std::shared_ptr<QYdatasetFileC>(new QYdatasetFileC(std::move(file), path, tablePath, true));
}
