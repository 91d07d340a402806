// Standard words for files and scripts: what_file, load, file_exists, getenv.
#include "zsl/Autil.h"
#include "zsl/Interp.h"
#include "zsl/StdWords.h"

#include <cstdlib>
#include <sys/stat.h>

namespace zsl {

namespace {

// what_file(n): the file being run n levels out from the innermost; NULL outside files.
AvalT* WhatFile() {
    int64_t n = 0;
    // An absent or null argument leaves n at 0, the innermost file.
    if (ArgCount() > 0 && !Arg(0).IsNull() && !ArgInteger(0, n)) return nullptr;
    const auto& files = InterpC::Get().files;
    if (n < 0 || uint64_t(n) >= files.size()) return nullptr;
    // The innermost file is the last entry: with three files, n = 0 reads index 2 and n = 2 reads
    // index 0. The range test above keeps this subtraction from wrapping.
    return ReturnString(files[files.size() - 1 - size_t(n)]);
}

AvalT* Load() {
    std::string path;
    if (!ArgString(0, path)) return nullptr;
    AvocC* module = InterpC::Get().currentModule;
    // The script is loaded into the module that is running now, or into "ZSL" when there is none.
    if (!autil_load_file(module ? module->name.c_str() : "ZSL", path.c_str())) {
        aerr_error(("loading \"" + path + "\" failed").c_str());
        return nullptr;
    }
    return ReturnInteger(1);
}

AvalT* FileExists() {
    std::string path;
    if (!ArgString(0, path)) return nullptr;
    struct stat st;
    // Whatever stat can reach counts, so a directory gives 1 as well.
    return ReturnInteger(::stat(path.c_str(), &st) == 0);
}

AvalT* Getenv() {
    std::string name;
    if (!ArgString(0, name)) return nullptr;
    const char* value = std::getenv(name.c_str());
    // An unset variable comes back as a null pointer, from which no string can be built, so it
    // gives NULL.
    return value ? ReturnString(value) : nullptr;
}

constexpr NativeRowT kFileWords[] = {
    {"what_file", WhatFile},
    {"load", Load},
    {"file_exists", FileExists},
    {"getenv", Getenv},
};

} // namespace

void RegisterFileWords(AvocC* voc) {
    DefineNatives(voc, kFileWords);
}

} // namespace zsl
