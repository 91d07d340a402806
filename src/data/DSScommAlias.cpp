// Dataset aliases: "$name" stands for a dataset file that the current document names by an alias.
#include "data/DSScommC.h"

#include "model/IterIdC.h"
#include "model/PVbaseC.h"
#include "model/PVrootLinkT.h"
#include "model/pvs_path_utils.h"

#include <string>

namespace {

// The object a property answered: a handle's object or a plain object pointer.
PVbaseC* objectOf(const PVvalT& value) {
    if (const IterIdC* it = value.IterPtr()) return it->GetObject();
    return value.GetGo();
}

// The file of the alias of that name among the dataset object's aliases; false when there is none.
bool findAliasFile(PVbaseC* dss, const StringC& alias, StringC& file) {
    IterIdC h;
    for (int ok = dss->GetFirst("DatasetAlias", h); ok && h.IsValid(); ok = dss->GetNext(h)) {
        PVvalT name;
        if (!dss->GetIter("DatasetAliasName", name, h, PVvalT::Null()) || !(name.AsString() == alias))
            continue;
        PVvalT value;
        dss->GetIter("DatasetAliasFile", value, h, PVvalT::Null());
        file = value.AsString();
        return true;
    }
    return false;
}

// Splits at the last "/", else the last "\", else after the first ":" (the directory keeps it).
// False for a bare file name.
bool splitFile(const std::string& file, StringC& directory, StringC& name) {
    size_t at = file.rfind('/');
    if (at == std::string::npos) at = file.rfind('\\');
    if (at != std::string::npos) {
        // A file in the root folder keeps the root as its directory.
        directory = at == 0 ? file.substr(0, 1) : file.substr(0, at);
        name = file.substr(at + 1);
        return true;
    }
    at = file.find(':');
    if (at == std::string::npos) return false;
    directory = file.substr(0, at + 1);
    name = file.substr(at + 1);
    return true;
}

} // namespace

PVbaseC* DSScommC::CurrentDatasetObject() {
    PVbaseC* root = PVrootLinkT::Root();
    PVvalT document;
    if (!root || !root->Get("CurrentObject", document)) return nullptr;
    PVbaseC* doc = objectOf(document);
    PVvalT dataset;
    if (!doc || !doc->Get("DatasetServer", dataset)) return nullptr;
    return objectOf(dataset);
}

void DSScommC::ResolveDatasetAlias(StringC& dataset, StringC& directory) {
    if (dataset.IsEmpty() || dataset[0] != '$') return;
    PVbaseC* dss = CurrentDatasetObject();
    StringC file;
    if (!dss || !findAliasFile(dss, dataset.Mid(1), file)) return;
    StringC dir;
    StringC name;
    if (!splitFile(file.str(), dir, name)) {
        dataset = file;
        return;
    }
    dataset = name;
    if (!pvs_path_is_relative(dir)) {
        directory = dir;
        return;
    }
    // Without a directory of the caller's, the alias's directory stays relative to the working one.
    StringC base = pvs_normalize_path(directory);
    if (base.IsEmpty()) base = ".";
    directory = pvs_normalize_path(base + "/" + dir);
}
