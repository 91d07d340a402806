// Dataset operations of the in-process dataset server, shared by its requests and its call interface:
// existence, use, deletion, moving to a new name (also over an existing dataset) and reset, each with
// the change notices that follow.
#pragma once

#include <string>

class DssDatasetOpsC {
public:
    // Its file exists and is a dataset.
    static bool Exists(const std::string& path);
    // Readable: it can be opened read-only.
    static bool Readable(const std::string& path);
    // Another program holds it: this process does not have it open, it can be read but not written.
    static bool InUse(const std::string& path);

    // Erases the dataset when it is not in use; true when erased.
    static bool Delete(const std::string& path);
    // Moves from to a new name that must not exist; false when from cannot be read (it is kept).
    static bool Move(const std::string& from, const std::string& to);
    // Moves from over to (replaced only once the data is in place); false when from is missing,
    // unreadable or in use, or to is in use. The status callback gets "1" before and "0" after when
    // withStatus.
    static bool MoveOver(const std::string& from, const std::string& to, bool withStatus);
    // Re-reads the dataset in every context and tells the clients; mode 2 when the file existed, 3 when
    // not.
    static void Reset(const std::string& path);

    // Announces a changed dataset: volatile rows, the interface library's notices, contexts reading it.
    static void AnnounceChanged(const std::string& path);
    // "NOTIFY DATASETCHANGE" to the clients, then the data-changed callback.
    static void AnnounceDatasets(int mode);
};
