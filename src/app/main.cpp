// Plotview Server's entry point.
#include <cstdio>
#include <cstring>
#include <string>

namespace {

const char* const kReleaseNumber = "510";
const char* const kBuildTag = "shp";

std::string versionText() {
    char buf[128];
    std::snprintf(buf, sizeof buf, "Plotview Server (*) %s.%s %s (64-bit)", kReleaseNumber, kBuildTag, __DATE__);
    return buf;
}

} // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (argv[i][0] == '-' && argv[i][1] == 'v') {
            std::fprintf(stderr, "%s\n", versionText().c_str());
            return 0;
        }
    }
    std::fprintf(stderr, "%s\nplotview: the program needs a parent process (see tools/pvsctl)\n",
                 versionText().c_str());
    return 1;
}
