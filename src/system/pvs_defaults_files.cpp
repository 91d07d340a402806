/*
 * Asks the registry for the start-up files' names, then searches for and runs each in turn, so a
 * later file can build on an earlier one.
 */
#include "system/pvs_defaults_files.h"

#include "system/PVdefaultsC.h"

#include "zsl/Autil.h"

namespace {

constexpr const char* kFileDefaults[] = {"DefaultsSiteFileName", "DefaultsUserFileName", "StartupFileName"};
// The file search answers the path it found in a buffer of this size.
constexpr size_t kPathBuffer = 4096;

bool foundAlongSearchPath(const StringC& name) {
    char path[kPathBuffer];
    int found = autil_find_file(name.c_str(), path, sizeof path);
    return found == 2 || found == 3;
}

} // namespace

std::vector<StringC> pvs_defaults_file_names(PVdefaultsC& registry) {
    std::vector<StringC> names;
    for (const char* name : kFileDefaults) {
        PVvalT v;
        registry.GetDefault(v, -1, StringC(name), PVvalT::Null());
        if (v.IsText() && !v.AsString().IsEmpty()) names.push_back(v.AsString());
    }
    return names;
}

int pvs_load_defaults_files(PVdefaultsC& registry, PVzslFileLoaderT load) {
    int ran = 0;
    // The search comes first, so the loader sees only names that were found. A null loader runs
    // nothing, and a file whose loader answers 0 is not counted.
    for (const StringC& name : pvs_defaults_file_names(registry))
        if (foundAlongSearchPath(name) && load && load(name.c_str())) ++ran;
    return ran;
}
