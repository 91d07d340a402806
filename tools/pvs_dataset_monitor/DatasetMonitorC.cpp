/*
 * Tells client programs over gemx messages when datasets appear, change or vanish in the folders
 * they asked for. Take registers clients and their folders, a timer polls each watched folder, and
 * Tell sends every change to the clients of that folder. clients_ maps a handle to its folders,
 * while folders_ holds one shared watcher per folder; a watcher lives as long as some client names
 * its folder. When Lost removes the last client, the application quits.
 */
#include "DatasetMonitorC.h"

#include "gemx/gemx.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

namespace {

constexpr int kCommand = 7;
constexpr int kNoReply = 11;
constexpr int kError = 12;
constexpr const char* kInvoke = "Invoke";
constexpr const char* kMonitorDirectory = "MONITOR_DIRECTORY ";

const char* CommandOf(DatasetFolderC::ChangeE kind) {
    static const std::map<DatasetFolderC::ChangeE, const char*> commands = {
        {DatasetFolderC::ChangeE::Added, "DATASET_ADDED"},
        {DatasetFolderC::ChangeE::Changed, "DATASET_CHANGED"},
        {DatasetFolderC::ChangeE::Deleted, "DATASET_DELETED"},
    };
    return commands.at(kind);
}

} // namespace

// A negative parent means there is none. The monitor then starts without clients and keeps
// running, because only Lost checks whether any are left.
DatasetMonitorC::DatasetMonitorC(int parent, int pollMilliseconds) {
    if (parent >= 0) AddClient(parent);
    poll_.setInterval(pollMilliseconds);
    connect(&poll_, &QTimer::timeout, this, [this] { PollFolders(); });
    poll_.start();
}

// Invoke and MONITOR_DIRECTORY are accepted only in the no-reply category; the same text sent as a
// command is answered with an error.
void DatasetMonitorC::Take(int handle, int category, const std::string& text) {
    if (category == kNoReply && text == kInvoke) {
        AddClient(handle);
    } else if (category == kNoReply && text.rfind(kMonitorDirectory, 0) == 0) {
        const QString folder = QString::fromStdString(text.substr(std::strlen(kMonitorDirectory))).trimmed();
        if (folder.isEmpty()) {
            fprintf(stderr, "pvs_dataset_monitor: \"%s\" names no folder\n", text.c_str());
            return;
        }
        Watch(handle, folder);
    } else if (category == kError) {
        fprintf(stderr, "pvs_dataset_monitor: a program refused a dataset notice%s%s\n",
                text.empty() ? "" : ": ", text.c_str());
    } else if (category == kCommand) {
        // Whoever waits for an answer gets one.
        const std::string why = "pvs_dataset_monitor does not know \"" + text + "\"";
        gemx_send_msg(handle, kError, why.c_str(), 0);
    }
}

void DatasetMonitorC::AddClient(int handle) {
    // A handle already known keeps the folders it has.
    clients_.try_emplace(handle);
}

void DatasetMonitorC::Watch(int handle, const QString& given) {
    // One folder named two ways ("./data" and its full path) is watched, and told of, once; the program
    // gets full paths, which stay right when it changes its working folder.
    const QFileInfo info(given);
    // Empty when the folder does not exist; the cleaned absolute path then serves as the key.
    const QString canonical = info.canonicalFilePath();
    const QString folder = canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
    AddClient(handle);
    clients_[handle].insert(folder);
    // A second client of a folder joins the existing watcher, so it hears of later changes, not of
    // the files already there.
    if (!folders_.count(folder)) folders_[folder] = std::make_unique<DatasetFolderC>(folder);
}

void DatasetMonitorC::Lost(int handle) {
    const auto client = clients_.find(handle);
    if (client == clients_.end()) return;
    // Copied because erasing the client destroys its set, which the loop below still needs.
    const std::set<QString> watched = client->second;
    clients_.erase(client);
    for (const QString& folder : watched) {
        bool used = false;
        for (const auto& [other, folders] : clients_)
            used = used || folders.count(folder);
        if (!used) folders_.erase(folder);
    }
    EndWhenUnused();
}

void DatasetMonitorC::EndWhenUnused() {
    if (clients_.empty()) QCoreApplication::quit();
}

void DatasetMonitorC::PollFolders() {
    // Telling may drop a program that went away, and with it folders: look first, tell after.
    std::vector<std::pair<QString, DatasetFolderC::ChangeT>> changes;
    // Lost may erase entries of folders_, which would break this loop if messages were sent from
    // inside it.
    for (const auto& [folder, watched] : folders_)
        for (DatasetFolderC::ChangeT& change : watched->Poll())
            changes.emplace_back(folder, std::move(change));
    for (const auto& [folder, change] : changes)
        Tell(folder, change);
}

void DatasetMonitorC::Tell(const QString& folder, const DatasetFolderC::ChangeT& change) {
    // The dispatcher takes one pair of double quotes off, so paths with blanks arrive whole.
    const std::string command =
        std::string(CommandOf(change.kind)) + " \"" + change.path.toStdString() + "\"";
    // The handles are gathered first for the same reason: a send that drops a client would change
    // clients_ during the loop over it.
    std::vector<int> told;
    for (const auto& [handle, folders] : clients_)
        if (folders.count(folder)) told.push_back(handle);
    for (int handle : told)
        if (!gemx_send_msg(handle, kCommand, command.c_str(), 0))
            fprintf(stderr, "pvs_dataset_monitor: cannot tell a program of %s: %s\n", command.c_str(),
                    gemx_last_error());
}
