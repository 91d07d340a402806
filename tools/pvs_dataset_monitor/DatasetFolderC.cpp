/*
 * Finds out what changed among a folder's dataset files by comparing snapshots of size, time and
 * inode. Each look is held against two older states: the previous look, which tells whether a file
 * has settled, and the state last reported, which tells whether there is news.
 */
#include "DatasetFolderC.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

DatasetFolderC::DatasetFolderC(const QString& folder) : folder_(folder) {
    reported_ = Scan();
    lastSeen_ = reported_;
}

DatasetFolderC::SnapshotT DatasetFolderC::Scan() const {
    SnapshotT files;
    const QDir dir(folder_);
    for (const QFileInfo& info : dir.entryInfoList({"*.ds"}, QDir::Files | QDir::Readable | QDir::Hidden)) {
        struct stat st {};
        if (::stat(QFile::encodeName(info.filePath()).constData(), &st) != 0) continue; // just went
        // A dataset replaced by renaming a new file over it may keep its size and time; not its inode.
        files[info.fileName()] =
            FileStateT{int64_t(st.st_size), int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
                       uint64_t(st.st_ino)};
    }
    return files;
}

std::vector<DatasetFolderC::ChangeT> DatasetFolderC::Poll() {
    const SnapshotT now = Scan();
    std::vector<ChangeT> changes;
    const QString prefix = folder_.endsWith('/') ? folder_ : folder_ + '/';
    for (const auto& [name, state] : now) {
        const auto seen = lastSeen_.find(name);
        // A new file seen first on one look and unchanged on the next is reported on that second
        // look; each further change starts the wait again.
        if (seen == lastSeen_.end() || !(seen->second == state)) continue; // still settling
        const auto known = reported_.find(name);
        if (known == reported_.end())
            changes.push_back({ChangeE::Added, prefix + name});
        else if (!(known->second == state))
            changes.push_back({ChangeE::Changed, prefix + name});
        reported_[name] = state;
    }
    // A deletion is reported at once, without settling. A file that came and went before it
    // settled was never in reported_, so nothing is said of it.
    for (auto it = reported_.begin(); it != reported_.end();) {
        if (now.count(it->first)) {
            ++it;
            continue;
        }
        changes.push_back({ChangeE::Deleted, prefix + it->first});
        it = reported_.erase(it);
    }
    lastSeen_ = now;
    return changes;
}
