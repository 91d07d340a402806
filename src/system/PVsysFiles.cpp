// Finding an open document by its file, and the open-file history.
#include "system/PVsysC.h"

#include "model/pvsZslIdType.h"
#include "model/pvs_path_utils.h"
#include "view/PVobjC.h"
#include "zsl/Autil.h"

namespace {

bool endsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// The path split into directory and file name and joined again, so equal files give equal texts.
StringC splitAndJoin(const StringC& path, const StringC& base) {
    StringC fileName, directory;
    pvs_split_path(path, base, fileName, directory);
    return directory + fileName;
}

StringC textProperty(PVobjC* document, const char* name) {
    PVvalT v;
    document->Get(name, v);
    return v.AsString();
}

} // namespace

bool PVsysC::FindObjectByPath(const StringC& fileName, const StringC& directory, IterIdC& it) {
    std::string target = directory.str() + "\\" + fileName.str();
    if (!endsWith(fileName.str(), ".pvs")) target += ".pvs";
    const StringC wanted = splitAndJoin(StringC(target), newObjPath_);
    for (const auto& d : documents_) {
        PVvalT real;
        if (!d->Get("HasARealName", real) || !real.IsInt(1)) continue;
        const StringC file(textProperty(d.get(), "Path").str() + "\\" + textProperty(d.get(), "Name").str() +
                           ".pvs");
        const StringC own = splitAndJoin(file, newObjPath_);
        if (own == wanted || pvs_paths_equivalent(own, wanted)) {
            Place(it, KindObjectE, "Object", d.get());
            return true;
        }
    }
    it.Reset();
    return false;
}

void PVsysC::AddFileToHistory(const StringC& path) {
    AvalT* text = aval_copy_string(path.c_str());
    AvalT* result = nullptr;
    autil_callv("PVS_ZSL", "pvs_add_file_to_file_open_history", &result, 1, &text);
    aval_free_value(result);
    aval_free_value(text);
}
