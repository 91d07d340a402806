// The dataset object's default dataset: choosing it from a directory's datasets, the predefined
// expressions that describe its file, and the rescan of its analyses when the file changed.
#include "data/DSScommC.h"
#include "data/DSStraceC.h"
#include "data/DataHooksT.h"
#include "data/PVdssObjC.h"
#include "data/PVexpressC.h"
#include "model/PVrootLinkT.h"
#include "sys/gfile.h"

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

namespace {

// Root state bit: a window is being built.
constexpr int32_t kBuildingWindow = 0x40;
// Stands in the size, time and date expressions whenever the file cannot be examined or a format
// gives no text.
constexpr const char* kNotSet = "Not Set";

// A null list gives no names, and entries without text are skipped, so the result can be shorter
// than the list.
std::vector<StringC> namesOf(const AvalT* list) {
    std::vector<StringC> names;
    const int n = list ? aval_list_length(list) : 0;
    for (int i = 0; i < n; ++i)
        if (const char* text = aval_string_data(aval_nth_list(list, i))) names.emplace_back(text);
    return names;
}

bool contains(const std::vector<StringC>& names, const StringC& name) {
    for (const StringC& n : names)
        if (n == name) return true;
    return false;
}

// A global default may hold text or a number: the text "1" and the number 1 both answer 1, and
// text that does not start with a number answers 0.
int globalInt(const char* name) {
    const PVvalT v = PVbaseC::GlobalDefault(name);
    return v.IsText() ? std::atoi(v.AsChars()) : v.AsInt();
}

// The file time in local time by a strftime format default; empty when nothing came out.
std::string formatTime(int64_t seconds, const char* formatDefault) {
    const PVvalT format = PVbaseC::GlobalDefault(formatDefault);
    if (!format.IsText()) return {};
    const std::time_t t = std::time_t(seconds);
    std::tm local{};
    localtime_r(&t, &local);
    char buffer[128];
    // strftime answers 0 when the text does not fit the buffer, and the buffer's contents are then
    // unspecified. Building the string from n gives an empty one in that case.
    const size_t n = std::strftime(buffer, sizeof buffer, format.AsChars(), &local);
    return std::string(buffer, n);
}

} // namespace

// Settles the name first, then compares it and the directory with the old ones, and tells the link
// only when something differs. With datasets "a" and "b" in the directory, asking for "c" ends
// with "a" as the default.
void PVdssObjC::MonitorDatasetDirectory(const StringC& directory, const StringC& name) {
    // Both members can be overwritten below, so the old values are copied for the comparisons that
    // decide whether anything changed.
    const StringC oldPath = defaultDatasetPath_;
    const StringC oldName = defaultDataset_;
    const AvalPtrT list = link_ ? link_->GetDatasetList(directory) : AvalPtrT(aval_create_list(0));
    const std::vector<StringC> datasets = namesOf(list.get());
    // An empty name keeps the present choice. Only when there is none does the first dataset, or
    // the name "dataset" in an empty directory, take its place.
    if (name.IsEmpty()) {
        if (defaultDataset_.IsEmpty())
            defaultDataset_ = datasets.empty() ? StringC("dataset") : datasets.front();
    } else {
        defaultDataset_ = name;
    }
    bool found = contains(datasets, defaultDataset_);
    // Data already read from the dataset before stays in the traces and equations until they are told.
    const bool wasRead = defaultDatasetSet_ != 0;
    bool changed = false;
    if (!found && datasets.empty()) {
        // The link leaves the dataset it read before: equations of a document whose data folder is
        // missing show no values rather than another folder's values under this dataset's name.
        if (link_ && defaultDatasetSet_) {
            link_->ChangeDefaultDataset(directory, defaultDataset_);
            changed = true;
        }
        // With the flag cleared, MonitorDefaultDatasetDirectory looks in the directory again on
        // its next call.
        defaultDatasetSet_ = 0;
    } else if (!found) {
        defaultDataset_ = datasets.front();
        found = true;
    }
    defaultDatasetPath_ = directory;
    const bool pathChanged = !(oldPath == defaultDatasetPath_);
    if (found && (!defaultDatasetSet_ || pathChanged || !(oldName == defaultDataset_))) {
        // Reads the default path and name from the members, so both must have their final values
        // by now.
        ManagePreDefinedExpressions();
        // The monitor watches directories, so another dataset name in the same directory sends no
        // message.
        if ((!defaultDatasetSet_ || pathChanged) && globalInt("IsStandAlone") == 1 &&
            DataHooksT::Get().sendToDatasetMonitor)
            DataHooksT::Get().sendToDatasetMonitor(StringC("MONITOR_DIRECTORY ") + defaultDatasetPath_);
        defaultDatasetSet_ = 1;
        if (link_) {
            link_->ChangeDefaultDataset(defaultDatasetPath_, defaultDataset_);
            changed = true;
        }
        // No file time of 0 or later equals -1, so the next RefreshDatasetContents that gets past
        // its first check scans the new dataset.
        lastModified_ = -1;
    }
    if (changed && wasRead && DataHooksT::Get().defaultDatasetChanged)
        DataHooksT::Get().defaultDatasetChanged(this);
    if (DataHooksT::Get().displayDefaultDatasetList) DataHooksT::Get().displayDefaultDatasetList(this);
}

void PVdssObjC::MonitorDefaultDatasetDirectory() {
    if (!defaultDatasetSet_) MonitorDatasetDirectory(defaultDatasetPath_, defaultDataset_);
}

// Matches on the flag as well as the name, so an ordinary equation of the same name is not
// returned. Without build, a missing expression answers null.
PVexpressC* PVdssObjC::PreDefinedExpression(const StringC& name, bool build) {
    if (expressions_)
        for (PVexpressC* e : *expressions_)
            if (e->HasFlag(PVexpressC::kPreDefinedFlag) && e->Name() == name) return e;
    if (!build) return nullptr;
    auto* e = new PVexpressC(link_.get(), name, StringC("\"\""), PVexpressC::OrdinaryE);
    e->Activate();
    e->SetUsageKind(0);
    e->SetFlagBits(PVexpressC::kPreDefinedFlag, true);
    AddExpression(e);
    return e;
}

void PVdssObjC::ManagePreDefinedExpressions() {
    DSStraceC trace("PVdssObjC::ManagePreDefinedExpressions");
    std::string size = kNotSet, time = kNotSet, date = kNotSet;
    const std::string file = defaultDatasetPath_.str() + "/" + defaultDataset_.str() + ".ds";
    const int64_t bytes = gsl_stat(file.c_str());
    const int64_t modified = gsl_mtime(file.c_str());
    if (bytes >= 0 && modified >= 0) {
        size = std::to_string(bytes);
        if (std::string t = formatTime(modified, "TimeFormatString"); !t.empty()) time = t;
        if (std::string d = formatTime(modified, "DateFormatString"); !d.empty()) date = d;
    }
    // RefreshDatasetContents returns at once while this is set, so a call arriving between these
    // changes starts no scan.
    suppressRefresh_ = true;
    const std::pair<const char*, std::string> values[] = {
        {"Default_Dataset_Name", defaultDataset_.str()},
        {"Default_Dataset_Path", defaultDatasetPath_.str()},
        {"Default_Dataset_Size", size},
        {"Default_Dataset_Modified_Time", time},
        {"Default_Dataset_Modified_Date", date},
    };
    // The quotes make each value a text in the expression: a size of 2048 is set as "2048", not as
    // a number.
    for (const auto& [name, value] : values)
        PreDefinedExpression(StringC(name), true)->SetExpressionText(StringC("\"" + value + "\""));
    suppressRefresh_ = false;
}

void PVdssObjC::RefreshDatasetContents(int force) {
    DSStraceC trace("PVdssObjC::RefreshDatasetContents");
    // force overrides only the check for a window being built, not suppressRefresh_. Returning
    // here leaves needsRefresh_ as it was, so a pending refresh stays pending.
    if (suppressRefresh_ || ((PVrootLinkT::RootState() & kBuildingWindow) && !force)) return;
    needsRefresh_ = 0;
    const std::string file = defaultDatasetPath_.str() + "/" + defaultDataset_.str() + ".ds";
    const int64_t modified = gsl_mtime(file.c_str());
    if (modified < 0) {
        // A missing file forgets the last time, so its return counts as a change even if it
        // carries the same time as before.
        lastModified_ = -1;
    } else {
        if (modified == lastModified_) return;
        lastModified_ = modified;
    }
    if (link_) link_->ScanDatasetAnalyses(defaultDataset_, defaultDatasetPath_);
}
