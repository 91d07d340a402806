/*
 * Stores byte streams inside an HDF5 dataset file, each as a growable one-dimensional dataset of
 * bytes. QYvmControl_new opens or creates the file, and open() then gives out small channel
 * numbers that index a table of dataset handles. Each channel keeps its own position, which read,
 * write and seek move, while the length is asked of HDF5 every time, so two channels on one stream
 * see each other's growth. Failures come back as -1 or null, not as exceptions.
 */
#include "dataset/QYvmControl.h"

#include "dataset/QYdataManager.h"
#include "dataset/QYdatasetFileC.h"
#include "dataset/QYdebug.h"

#include <bit>
#include <filesystem>

namespace {

// Counted in elements, which are single bytes here, so a chunk holds 65536 bytes.
constexpr hsize_t streamChunk = 1 << 16;

std::string StreamPath(const std::string& name) {
    return "streams/" + name;
}

// Stream names become link names: no separators, nothing that HDF5 reads as a path.
bool ValidStreamName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

int64_t Length(hid_t set) {
    HdfHandleC space(H5Dget_space(set));
    hsize_t dims[1] = {0};
    // The rank is tested first because dims has room for one value only; a stored dataset of
    // higher rank would overrun it.
    return H5Sget_simple_extent_ndims(space.get()) == 1 &&
                   H5Sget_simple_extent_dims(space.get(), dims, nullptr) >= 0
               ? int64_t(dims[0])
               : -1;
}

} // namespace

// Members are destroyed in reverse order of declaration, so the channels go before this control
// gives up its share of the file.
QYvmControl::~QYvmControl() = default;

const std::string& QYvmControl::path() const {
    return file_->path();
}

int QYvmControl::byteorder() const {
    return std::endian::native == std::endian::little ? 1 : 2;
}

void QYvmControl::Log(const std::string& text) const {
    if (debug_) QYdebug_display_message("      %s\n", text.c_str());
}

// Null stands both for a number out of range and for a closed slot, so callers need one test. The
// sign is checked before the cast, which would turn -1 into a huge index.
QYvmControl::ChannelT* QYvmControl::Channel(int channel) {
    return channel >= 0 && size_t(channel) < channels_.size() ? channels_[size_t(channel)].get() : nullptr;
}

int QYvmControl::open(const std::string& stream, int write, int) {
    if (!ValidStreamName(stream) || (write && !writable_)) return -1;
    const hid_t f = file_->id();
    const std::string p = StreamPath(stream);
    HdfHandleC set;
    // The group is asked for first because H5Lexists reports an error, not absence, when an
    // earlier part of the path is missing.
    if (H5Lexists(f, "streams", H5P_DEFAULT) > 0 && H5Lexists(f, p.c_str(), H5P_DEFAULT) > 0) {
        set = HdfHandleC(H5Dopen2(f, p.c_str(), H5P_DEFAULT));
        HdfHandleC type(set.valid() ? H5Dget_type(set.get()) : H5I_INVALID_HID);
        // An existing dataset serves as a stream only if it is one-dimensional with one-byte
        // integers; its content is kept, even when opened for writing.
        if (!type.valid() || H5Tget_class(type.get()) != H5T_INTEGER || H5Tget_size(type.get()) != 1 ||
            Length(set.get()) < 0)
            return -1;
    } else {
        if (!write) return -1;
        if (H5Lexists(f, "streams", H5P_DEFAULT) <= 0 &&
            !HdfHandleC(H5Gcreate2(f, "streams", H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT)).valid())
            return -1;
        // HDF5 allows an unlimited dimension only with chunked layout, hence the chunk property
        // below.
        hsize_t dims[1] = {0}, maxDims[1] = {H5S_UNLIMITED}, chunk[1] = {streamChunk};
        HdfHandleC space(H5Screate_simple(1, dims, maxDims));
        HdfHandleC props(H5Pcreate(H5P_DATASET_CREATE));
        H5Pset_chunk(props.get(), 1, chunk);
        set = HdfHandleC(
            H5Dcreate2(f, p.c_str(), H5T_STD_U8LE, space.get(), H5P_DEFAULT, props.get(), H5P_DEFAULT));
    }
    if (!set.valid()) return -1;
    auto ch = std::make_unique<ChannelT>();
    ch->set = std::move(set);
    ch->write = write != 0;
    // Reuse a closed slot so that channel numbers stay small.
    size_t slot = 0;
    // With channels 0, 1 and 2 open, closing 1 makes the next open return 1 again, so a client
    // must forget a number once it has closed it.
    while (slot < channels_.size() && channels_[slot])
        ++slot;
    if (slot == channels_.size()) channels_.emplace_back();
    channels_[slot] = std::move(ch);
    Log("open " + stream + " as channel " + std::to_string(slot));
    return int(slot);
}

int64_t QYvmControl::read(int channel, void* buffer, int64_t max) {
    ChannelT* ch = Channel(channel);
    if (!ch || max < 0) return -1;
    const int64_t len = Length(ch->set.get());
    // With 10 bytes stored and the position at 8, a request for 5 gives 2; at or past the end the
    // result is 0.
    const int64_t n = std::max<int64_t>(0, std::min(max, len - ch->position));
    if (n == 0) return 0;
    hsize_t off[1] = {hsize_t(ch->position)}, cnt[1] = {hsize_t(n)};
    HdfHandleC fs(H5Dget_space(ch->set.get()));
    HdfHandleC ms(H5Screate_simple(1, cnt, nullptr));
    if (H5Sselect_hyperslab(fs.get(), H5S_SELECT_SET, off, nullptr, cnt, nullptr) < 0 ||
        H5Dread(ch->set.get(), H5T_NATIVE_UINT8, ms.get(), fs.get(), H5P_DEFAULT, buffer) < 0)
        return -1;
    // Moved only after success, so a failed read can be repeated from the same place.
    ch->position += n;
    return n;
}

int64_t QYvmControl::write(int channel, const void* buffer, int64_t n) {
    ChannelT* ch = Channel(channel);
    if (!ch || !ch->write || n < 0) return -1;
    if (n == 0) return 0;
    const int64_t len = Length(ch->set.get());
    // Never shrinks the stream: with 100 bytes stored, writing 20 at 40 keeps 100, while writing
    // 20 at 90 gives 110.
    hsize_t newLen[1] = {hsize_t(std::max(len, ch->position + n))};
    if (H5Dset_extent(ch->set.get(), newLen) < 0) return -1;
    hsize_t off[1] = {hsize_t(ch->position)}, cnt[1] = {hsize_t(n)};
    // Fetched after the resize, since a dataspace is a copy of the extent at that moment and the
    // old one would not hold the new bytes.
    HdfHandleC fs(H5Dget_space(ch->set.get()));
    HdfHandleC ms(H5Screate_simple(1, cnt, nullptr));
    if (H5Sselect_hyperslab(fs.get(), H5S_SELECT_SET, off, nullptr, cnt, nullptr) < 0 ||
        H5Dwrite(ch->set.get(), H5T_NATIVE_UINT8, ms.get(), fs.get(), H5P_DEFAULT, buffer) < 0)
        return -1;
    ch->position += n;
    return n;
}

int QYvmControl::seek(int channel, int64_t position) {
    ChannelT* ch = Channel(channel);
    if (!ch || position < 0) return -1;
    // Reading past the end is refused; writing there grows the stream.
    if (!ch->write && position > Length(ch->set.get())) return -1;
    // Seeking alone leaves the length unchanged; it is the next write of at least one byte that
    // extends the stream.
    ch->position = position;
    return 0;
}

int64_t QYvmControl::size(int channel) {
    ChannelT* ch = Channel(channel);
    return ch ? Length(ch->set.get()) : -1;
}

int QYvmControl::flush(int channel) {
    ChannelT* ch = Channel(channel);
    return ch && H5Dflush(ch->set.get()) >= 0 ? 0 : -1;
}

int QYvmControl::close(int channel) {
    ChannelT* ch = Channel(channel);
    if (!ch) return -1;
    Log("close channel " + std::to_string(channel));
    // The slot is emptied, not erased, so the other channels keep their numbers.
    channels_[size_t(channel)].reset();
    return 0;
}

QYvmControl* QYvmControl_new(int kind, const QYvmParamsT& params) {
    if (kind != QYdatasetKind || params.name.empty()) return nullptr;
    std::unique_ptr<QYvmControl> c(new QYvmControl);
    const bool write = (params.flags & QYvmParamsT::WriteF) != 0;
    std::string error;
    std::error_code ec;
    if (!std::filesystem::exists(params.name, ec)) {
        // CreateF counts only for a missing file; one that exists goes to Open.
        if (!(params.flags & QYvmParamsT::CreateF)) return nullptr;
        c->file_ = QYdatasetFileC::Create(params.name, params.name, error);
    } else {
        c->file_ = QYdatasetFileC::Open(params.name, write, 0, 0, error);
    }
    if (!c->file_) return nullptr;
    // Taken from the file object, not from the requested flags; open() relies on it to refuse
    // write channels.
    c->writable_ = c->file_->write();
    return c.release();
}

void QYvmControl_assign_debug(QYvmControl* control) {
    // Copied once, so a later change of the debug state is noticed only when this is called again.
    if (control) control->debug_ = QYdebug_active();
}

int QYvmControl_64_bit_support(const QYvmControl* control) {
    return control ? 1 : 0;
}

int QYvmControl::FlushFile() {
    // Global scope covers the whole file, so the channels need no flush of their own.
    return H5Fflush(file_->id(), H5F_SCOPE_GLOBAL) >= 0 ? 0 : -1;
}

int QYvmControl_flush(QYvmControl* control) {
    return control ? control->FlushFile() : -1;
}

void QYvmControl_delete(QYvmControl* control) {
    delete control;
}

int QYvmControl_is_open(const char* path, int kind) {
    return path && kind == QYdatasetKind ? QYdatasetFileC::OpenState(path) : 0;
}

int QYvmFile_exists(const char* path, int* flag) {
    std::error_code ec;
    // A directory counts as missing, and flag is then left untouched.
    if (!path || !std::filesystem::is_regular_file(path, ec)) return 0;
    std::string error;
    // A dataset this process already has open is valid without a second open; otherwise a trial
    // read-only open decides.
    const bool valid = QYdatasetFileC::OpenState(path) != 0 || QYdatasetFileC::Open(path, false, 0, 0, error);
    if (flag) *flag = valid ? 0 : 1;
    return 1;
}
