// The files that clients of the in-process dataset server opened ("D_new") and the byte channels they
// opened on them ("D_open", "D_open2"), each found through a hash index. Slots are reused; the tables
// grow by doubling.
#pragma once

#include "dataset/QYvmControl.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

struct DssFileT {
    int64_t fileId = 0;
    int32_t used = 0;
    int32_t client = -1;
    QYvmParamsT params;
    QYvmControl* control = nullptr;
};

struct DssChannelKeyT {
    uint64_t key1 = 0, key2 = 0;
    bool operator==(const DssChannelKeyT& o) const { return key1 == o.key1 && key2 == o.key2; }
};

struct DssChannelT {
    int32_t used = 0;
    DssChannelKeyT key;
    int64_t fileId = 0;
    int32_t vmChannel = -1;
};

class DssFileTableC {
public:
    static DssFileTableC& Instance();
    ~DssFileTableC();

    // A used file slot with a new id; its control is still null.
    DssFileT& NewFile();
    // The open file of that id, or null.
    DssFileT* File(int64_t fileId);
    // Closes every channel of the file, deletes its control and frees the slot.
    void DeleteFile(int64_t fileId);
    // DeleteFile for every file that client opened.
    void DropClient(int client);

    // A used channel slot with the next key.
    DssChannelT& NewChannel(int64_t fileId, int vmChannel);
    DssChannelT* Channel(const DssChannelKeyT& key);
    // The slot index of a channel in the table.
    size_t SlotOf(const DssChannelT& channel) const;
    // Removes the channel from the table, then closes it in its file's control; false when that fails.
    bool CloseChannel(const DssChannelKeyT& key);
    // The used channels of a file.
    std::vector<DssChannelT*> ChannelsOf(int64_t fileId);

    size_t OpenFiles() const { return fileIndex_.size(); }
    size_t OpenChannels() const { return channelIndex_.size(); }

private:
    struct KeyHashT {
        size_t operator()(const DssChannelKeyT& k) const {
            return std::hash<uint64_t>()(k.key1 ^ (k.key2 << 1));
        }
    };
    DssFileTableC();

    std::vector<DssFileT> files_;
    std::unordered_map<int64_t, size_t> fileIndex_;
    int64_t nextFileId_ = 0;
    std::vector<DssChannelT> channels_;
    std::unordered_map<DssChannelKeyT, size_t, KeyHashT> channelIndex_;
    DssChannelKeyT lastKey_;
};
