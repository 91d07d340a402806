// The dataset files (*.ds, any case) of one folder as last seen, and what changed since.
#pragma once

#include <QString>

#include <cstdint>
#include <map>
#include <vector>

class DatasetFolderC {
public:
    enum class ChangeE { Added, Changed, Deleted };
    struct ChangeT {
        ChangeE kind;
        QString path; // the folder as it was given, "/", the file name
    };

    // Takes the folder's present datasets as known: they are not reported as added.
    explicit DatasetFolderC(const QString& folder);

    const QString& Folder() const { return folder_; }
    // Looks again. A file is reported once it looked the same on two looks in a row, so that a file
    // still being written is reported when it is complete, not on every write.
    std::vector<ChangeT> Poll();

private:
    struct FileStateT {
        int64_t size = 0;
        int64_t modified = 0; // ns since the epoch
        uint64_t inode = 0;
        bool operator==(const FileStateT&) const = default;
    };
    using SnapshotT = std::map<QString, FileStateT>;

    QString folder_;
    SnapshotT reported_;
    SnapshotT lastSeen_;

    SnapshotT Scan() const;
};
