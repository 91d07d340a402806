// pvs_mutate [--steps N] [--ordinary] [--non-finite] SEED FILE: writes FILE's document text mutated by
// SEED to standard output (tools/resave-campaign runs it over the examples). --ordinary leaves out the
// numbers at the ends of what values hold and the flag words, --non-finite adds values that are no finite
// numbers.
#include "PvsMutator.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

int main(int argc, char** argv) {
    pvsmutate::OptionsT options;
    int i = 1;
    for (; i < argc && std::strncmp(argv[i], "--", 2) == 0; ++i) {
        if (std::strcmp(argv[i], "--non-finite") == 0) {
            options.nonFinite = true;
        } else if (std::strcmp(argv[i], "--ordinary") == 0) {
            options.ordinary = true;
        } else if (std::strcmp(argv[i], "--steps") == 0 && i + 1 < argc) {
            options.steps = std::atoi(argv[++i]);
        } else {
            std::fprintf(stderr, "pvs_mutate: unknown option %s\n", argv[i]);
            return 2;
        }
    }
    if (argc - i != 2) {
        std::fprintf(stderr, "usage: pvs_mutate [--steps N] [--ordinary] [--non-finite] SEED FILE\n");
        return 2;
    }
    char* end = nullptr;
    const unsigned long long seed = std::strtoull(argv[i], &end, 10);
    std::ifstream in(argv[i + 1], std::ios::binary);
    if (!end || *end || !in) {
        std::fprintf(stderr, "pvs_mutate: no seed or no file %s\n", argv[i + 1]);
        return 2;
    }
    std::ostringstream text;
    text << in.rdbuf();
    const std::string out = pvsmutate::Mutate(text.str(), seed, options);
    std::fwrite(out.data(), 1, out.size(), stdout);
    return 0;
}
