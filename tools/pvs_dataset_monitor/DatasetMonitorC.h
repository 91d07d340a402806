// The dataset monitor: programs ask it ("Invoke", "MONITOR_DIRECTORY <folder>", category 11) to watch
// folders; it tells each program of every dataset added to, changed in or deleted from its folders with
// the parent commands "DATASET_ADDED", "DATASET_CHANGED" and "DATASET_DELETED" (category 7) and the
// file's path in double quotes. It ends once its parent and every program it served have gone.
#pragma once

#include "DatasetFolderC.h"

#include <QObject>
#include <QTimer>

#include <map>
#include <memory>
#include <set>
#include <string>

class DatasetMonitorC : public QObject {
public:
    // parent: the handle of the program that started it, -1 for none.
    DatasetMonitorC(int parent, int pollMilliseconds);

    // One message of a peer (the channel callback hands them on).
    void Take(int handle, int category, const std::string& text);
    // A peer went away.
    void Lost(int handle);

private:
    // The folders each program asked for, as full paths.
    std::map<int, std::set<QString>> clients_;
    std::map<QString, std::unique_ptr<DatasetFolderC>> folders_;
    QTimer poll_;

    void AddClient(int handle);
    void Watch(int handle, const QString& given);
    void PollFolders();
    void Tell(const QString& folder, const DatasetFolderC::ChangeT& change);
    void EndWhenUnused();
};
