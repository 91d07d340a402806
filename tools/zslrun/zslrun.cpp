// zslrun: runs one ZSL file with the standard words.
//   zslrun [-m MODULE] [-I DIR]... FILE.zsl
// Errors go to stderr as FILE:LINE:COL: message; the exit code is 0 when the file ran to its end, else 1.
#include "zsl/Autil.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {
int Usage() {
    std::fputs("usage: zslrun [-m MODULE] [-I DIR]... FILE.zsl\n", stderr);
    return 1;
}
} // namespace

int main(int argc, char** argv) {
    std::string module = "ZSL";
    std::string path;
    const char* file = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-m") == 0 && i + 1 < argc) {
            module = argv[++i];
        } else if (std::strcmp(argv[i], "-I") == 0 && i + 1 < argc) {
            path += (path.empty() ? "" : ":") + std::string(argv[++i]);
        } else if (argv[i][0] == '-' || file) {
            return Usage();
        } else {
            file = argv[i];
        }
    }
    if (!file) return Usage();
    if (!path.empty()) AutilPath = path;
    int ok = autil_read_file(module.c_str(), file);
    std::fflush(stdout);
    return ok ? 0 : 1;
}
