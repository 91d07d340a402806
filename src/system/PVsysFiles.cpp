// Finding an open document by its file, splitting paths, the open-file history, and saving the current
// document before the parent's next one.
#include "system/PVsysC.h"

#include "model/PVdefaultsI.h"
#include "model/pvsZslIdType.h"
#include "model/pvs_path_utils.h"
#include "system/GemxReplyT.h"
#include "view/PVobjC.h"
#include "zsl/Autil.h"

#include <filesystem>

namespace {

bool endsWith(const std::string& text, const std::string& tail) {
    // The size is compared first because the subtraction is unsigned and would wrap for a shorter
    // text. "a.pvs" has 5 characters, so its last 4 are compared from position 1. Case counts.
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// The path split into directory and file name and joined again, so equal files give equal texts.
StringC splitAndJoin(const StringC& path, const StringC& base) {
    StringC fileName, directory;
    pvs_split_path(path, base, fileName, directory);
    return directory + fileName;
}

// The longest reply text the parent takes from the script.
constexpr size_t kMaxReplyText = 4096;

StringC textProperty(PVobjC* document, const char* name) {
    PVvalT v;
    document->Get(name, v);
    return v.AsString();
}

} // namespace

bool PVsysC::FindObjectByPath(const StringC& fileName, const StringC& directory, IterIdC& it) {
    // The wanted file and each document's own file are put together in the same way and split
    // against the same base, so their texts can be compared. "plot" and "plot.pvs" in "C:\work"
    // both become "C:\work\plot.pvs" before the split.
    std::string target = directory.str() + "\\" + fileName.str();
    if (!endsWith(fileName.str(), ".pvs")) target += ".pvs";
    const StringC wanted = splitAndJoin(StringC(target), newObjPath_);
    for (const auto& d : documents_) {
        PVvalT real;
        if (!d->Get("HasARealName", real) || !real.IsInt(1)) continue;
        const StringC file(textProperty(d.get(), "Path").str() + "\\" + textProperty(d.get(), "Name").str() +
                           ".pvs");
        const StringC own = splitAndJoin(file, newObjPath_);
        // The path comparison runs only when the texts differ. The first match in list order wins.
        if (own == wanted || pvs_paths_equivalent(own, wanted)) {
            Place(it, KindObjectE, "Object", d.get());
            return true;
        }
    }
    // Clears whatever the caller's iterator stood on before, so a failed search leaves no old
    // document in it.
    it.Reset();
    return false;
}

void PVsysC::AddFileToHistory(const StringC& path) {
    AvalT* text = aval_copy_string(path.c_str());
    AvalT* result = nullptr;
    autil_callv("PVS_ZSL", "pvs_add_file_to_file_open_history", &result, 1, &text);
    // The script's answer is freed unread, so the caller does not learn whether the entry was
    // made.
    aval_free_value(result);
    aval_free_value(text);
}

bool PVsysC::FindObjectByFile(const StringC& fileName, const StringC& directory, IterIdC& it) {
    std::error_code ec;
    std::string canonical = std::filesystem::canonical(directory.str(), ec).string();
    // A directory that does not exist stays as given; the lookup then compares texts.
    if (ec) canonical = directory.str();
    // "/data" becomes "/data/", while a path that already ends with the separator is not given a
    // second one.
    if (canonical.empty() || canonical.back() != '/') canonical += '/';
    return FindObjectByPath(fileName, StringC(canonical), it);
}

int PVsysC::SplitPathAndName(const StringC& path, StringC& fileName, StringC& directory) const {
    pvs_split_path(path, newObjPath_, fileName, directory);
    return 1;
}

std::unique_ptr<GemxReplyT> PVsysC::SaveAndGetNext(const PVvalT& argument) {
    PVdefaultsI* defaults = pvs_defaults();
    // The old value must be read before the switch to ActionSaveE, because it is put back at the
    // end. A new early return in between would leave the operation set to save.
    const PVvalT kept = pvs_get_default(-1, "SysOperation");
    if (defaults) defaults->SetGlobalDefault("SysOperation", PVvalT::InitInt(ActionSaveE));
    AvalT* arg = argument.ToZsl();
    AvalT* result = nullptr;
    autil_callv("PVS_ZSL", "pvs_save_and_get_next", &result, 1, &arg);
    aval_free_value(arg);
    // Made before the answer is looked at, so a script that returns nothing still produces a
    // reply, just without a text set here.
    std::unique_ptr<GemxReplyT> reply = GemxReplyT::Init();
    if (result) {
        AvalT* text = nullptr;
        const char* form = aval_string_data(result);
        // An answer that is not a string is turned into one by the script function "str". `form`
        // then points into `text`, otherwise into `result`, so both must stay alive until the text
        // has been copied.
        if (!form && autil_callv("ZSL", "str", &text, 1, &result)) form = aval_string_data(text);
        // A text of 5000 characters is cut to its first 4096.
        if (form) reply->SetText(std::string(form).substr(0, kMaxReplyText).c_str());
        aval_free_value(text);
        aval_free_value(result);
    }
    if (defaults) defaults->SetGlobalDefault("SysOperation", kept);
    return reply;
}
