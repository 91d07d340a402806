/*
 * Keeps files and channels in two slot tables, each with a hash index from id or key to slot.
 * Creating an entry marks the slot used and adds it to the index; removal undoes both. A table can
 * move when it grows, so a pointer or reference into it holds only until the next new entry there.
 */
#include "data/DssFileTableC.h"

namespace {

constexpr size_t kFirstFileSlots = 10;
constexpr size_t kFirstChannelSlots = 100;

// Returns the lowest free slot without marking it used. With 10 file slots all used, the vector
// grows to 20 and slot 10 is returned.
template <class T> size_t FreeSlot(std::vector<T>& slots, size_t first) {
    for (size_t i = 0; i < slots.size(); ++i)
        if (!slots[i].used) return i;
    const size_t at = slots.size();
    slots.resize(slots.empty() ? first : 2 * slots.size());
    return at;
}

} // namespace

DssFileTableC& DssFileTableC::Instance() {
    static DssFileTableC table;
    return table;
}

DssFileTableC::DssFileTableC() = default;

DssFileTableC::~DssFileTableC() {
    for (DssFileT& f : files_)
        if (f.used) QYvmControl_delete(f.control);
}

DssFileT& DssFileTableC::NewFile() {
    const size_t slot = FreeSlot(files_, kFirstFileSlots);
    DssFileT& f = files_[slot];
    f = DssFileT();
    f.used = 1;
    // Ids are not reused, so an old id cannot reach the file that later takes the same slot.
    f.fileId = nextFileId_++;
    fileIndex_[f.fileId] = slot;
    return f;
}

DssFileT* DssFileTableC::File(int64_t fileId) {
    auto it = fileIndex_.find(fileId);
    if (it == fileIndex_.end() || !files_[it->second].used) return nullptr;
    return &files_[it->second];
}

void DssFileTableC::DeleteFile(int64_t fileId) {
    DssFileT* f = File(fileId);
    if (!f) return;
    // Channels go first: closing them needs the file's index entry and its control.
    for (DssChannelT* c : ChannelsOf(fileId))
        CloseChannel(c->key);
    QYvmControl_delete(f->control);
    fileIndex_.erase(fileId);
    *f = DssFileT();
}

void DssFileTableC::DropClient(int client) {
    std::vector<int64_t> ids;
    for (const DssFileT& f : files_)
        if (f.used && f.client == client) ids.push_back(f.fileId);
    for (int64_t id : ids)
        DeleteFile(id);
}

DssChannelT& DssFileTableC::NewChannel(int64_t fileId, int vmChannel) {
    const size_t slot = FreeSlot(channels_, kFirstChannelSlots);
    // Counts the pair as one number with key2 as the high half: the first key is 1, 0, and key1
    // carries into key2 when it wraps to 0.
    if (++lastKey_.key1 == 0) ++lastKey_.key2;
    DssChannelT& c = channels_[slot];
    c.used = 1;
    c.key = lastKey_;
    c.fileId = fileId;
    c.vmChannel = vmChannel;
    channelIndex_[c.key] = slot;
    return c;
}

DssChannelT* DssFileTableC::Channel(const DssChannelKeyT& key) {
    auto it = channelIndex_.find(key);
    if (it == channelIndex_.end() || !channels_[it->second].used) return nullptr;
    return &channels_[it->second];
}

size_t DssFileTableC::SlotOf(const DssChannelT& channel) const {
    return size_t(&channel - channels_.data());
}

bool DssFileTableC::CloseChannel(const DssChannelKeyT& key) {
    DssChannelT* c = Channel(key);
    if (!c) return false;
    const int64_t fileId = c->fileId;
    const int vm = c->vmChannel;
    // DeleteFile passes the key stored in the slot itself, so the index entry must go before the
    // slot is reset.
    channelIndex_.erase(key);
    *c = DssChannelT();
    DssFileT* f = File(fileId);
    return f && f->control && f->control->close(vm) >= 0;
}

std::vector<DssChannelT*> DssFileTableC::ChannelsOf(int64_t fileId) {
    std::vector<DssChannelT*> out;
    for (DssChannelT& c : channels_)
        if (c.used && c.fileId == fileId) out.push_back(&c);
    return out;
}
