/*
 * Carries out operations on whole dataset files and spreads the news of each change. Access is
 * judged from the data manager's file status and from whether this process has the dataset open;
 * moves go through PlaceFile. After a change, AnnounceChanged reaches the expression store and the
 * notification library, while DssNotifierC reaches the clients. The file work comes first and the
 * notices after it, because a context that is told drops its data and reads the file again on its
 * next use.
 */
#include "data/DssDatasetOpsC.h"

#include "data/DssExprStoreC.h"
#include "data/DssNotifierC.h"
#include "dataset/DSnotify.h"
#include "dataset/QYdataManager.h"
#include "dataset/QYdatasetFileC.h"
#include "dataset/QYvmControl.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// File states of the data manager: 0 valid and writable, 1 valid and read-only, 2 open for writing here.
constexpr int32_t kReadOnlyState = 1;
// States from this one on count as unreadable; 0 to 4 pass Readable.
constexpr int32_t kUnreadableFrom = 5;

bool State(const std::string& path, int32_t& state) {
    QYfileStatusT status;
    // A status call that fails leaves state untouched and returns false, which both callers take
    // as a refusal.
    if (QYdataManager_get_file_status(path.c_str(), &status) != 0) return false;
    state = status.words[1];
    return true;
}

// Puts the file of from at to: renamed when possible, else copied beside to, renamed over it and then
// from erased. to is never removed before the new data is complete.
bool PlaceFile(const std::string& from, const std::string& to) {
    std::error_code ec;
    fs::rename(from, to, ec);
    if (!ec) return true;
    // The copy lies in the folder of to, so the second rename stays within one file system and can
    // replace to in a single step. A failure on the way erases the copy and leaves from and to as
    // they were.
    const std::string temp = to + ".moving";
    if (!fs::copy_file(from, temp, fs::copy_options::overwrite_existing, ec)) {
        fs::remove(temp, ec);
        return false;
    }
    fs::rename(temp, to, ec);
    if (ec) {
        fs::remove(temp, ec);
        return false;
    }
    fs::remove(from, ec);
    return true;
}

std::string Canonical(const std::string& path) {
    return QYdatasetFileC::Canonical(path);
}

} // namespace

bool DssDatasetOpsC::Exists(const std::string& path) {
    // Starts at 1, so a call that never sets the flag counts as "not a dataset".
    int flag = 1;
    return QYvmFile_exists(path.c_str(), &flag) == 1 && flag == 0;
}

bool DssDatasetOpsC::Readable(const std::string& path) {
    int32_t state = 0;
    return State(path, state) && state < kUnreadableFrom;
}

bool DssDatasetOpsC::InUse(const std::string& path) {
    const int open = QYvmControl_is_open(path.c_str(), QYdatasetKind);
    int32_t state = 0;
    // Open here, as 1 or 2, is not use by another program. Otherwise the read-only state is the
    // sign, so a dataset whose file is merely write-protected is also reported as in use.
    return open != 1 && open != 2 && State(path, state) && state == kReadOnlyState;
}

void DssDatasetOpsC::AnnounceChanged(const std::string& path) {
    // Volatile rows are marked first, so the notices sent at the end can cover them. The store
    // compares paths as text and therefore needs the canonical form.
    DssExprStoreC::Instance().MarkVolatileChanged();
    DssExprStoreC::Instance().DatasetChanged(Canonical(path));
    DSnotify_check_and_send_notifies_by_name(Canonical(path));
}

void DssDatasetOpsC::AnnounceDatasets(int mode) {
    DssNotifierC::Instance().DatasetChanged(mode);
    DssNotifierC::Instance().DataChanged();
}

bool DssDatasetOpsC::Delete(const std::string& path) {
    if (InUse(path)) return false;
    std::error_code ec;
    // remove also returns false when there was nothing to erase, so a missing file yields false
    // and no notices.
    if (!fs::remove(path, ec)) return false;
    AnnounceChanged(path);
    return true;
}

bool DssDatasetOpsC::Move(const std::string& from, const std::string& to) {
    // A source that cannot be read now may be readable later (a lock, a permission): it stays.
    if (!Readable(from)) return false;
    std::error_code ec;
    if (fs::exists(to, ec) || InUse(to)) return false;
    if (!PlaceFile(from, to)) return false;
    // Contexts reading the old name only have their data dropped; the full announcement is for the
    // new name. The dataset list notice is left to the caller.
    DssExprStoreC::Instance().DatasetChanged(Canonical(from));
    AnnounceChanged(to);
    DssNotifierC::Instance().DataChanged();
    return true;
}

bool DssDatasetOpsC::MoveOver(const std::string& from, const std::string& to, bool withStatus) {
    std::error_code ec;
    if (!fs::exists(from, ec) || !Readable(from) || InUse(from)) return false;
    if (fs::exists(to, ec) && InUse(to)) return false;
    if (withStatus) DssNotifierC::Instance().Status("1");
    const bool placed = PlaceFile(from, to);
    // Nothing is announced when the file could not be placed, but the closing "0" below is sent
    // either way, so a client that got "1" is not left waiting.
    if (placed) {
        DssExprStoreC::Instance().DatasetChanged(Canonical(from));
        AnnounceChanged(to);
        AnnounceDatasets(1);
    }
    if (withStatus) DssNotifierC::Instance().Status("0");
    return placed;
}

void DssDatasetOpsC::Reset(const std::string& path) {
    std::error_code ec;
    const bool existed = fs::exists(path, ec);
    // Only an existing file is announced to the contexts; the clients are told in both cases.
    if (existed) AnnounceChanged(path);
    DssNotifierC::Instance().DatasetChanged(existed ? 2 : 3);
    DssNotifierC::Instance().DataChanged();
}
