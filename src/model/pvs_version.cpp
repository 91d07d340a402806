// The version text: release, build tag and the date this file was compiled.
#include "model/pvs_version.h"

#include "zsl/Aval.h"

#include <cstdio>

namespace {

const char* const kReleaseNumber = "510";
const char* const kBuildTag = "shp";

} // namespace

const char* pvs_version_text() {
    static char text[128] = {};
    if (!text[0])
        std::snprintf(text, sizeof text, "Plotview Server (*) %s.%s %s (64-bit)", kReleaseNumber, kBuildTag,
                      __DATE__);
    return text;
}

void pvs_print_version() {
    std::fprintf(stderr, "%s\n", pvs_version_text());
}

StringC pvs_get_version_string() {
    return StringC(pvs_version_text());
}

AvalT* pvsGetVersion2C() {
    return aval_copy_string(pvs_version_text());
}
