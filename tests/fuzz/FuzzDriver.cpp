// Runs a libFuzzer entry point without libFuzzer: every corpus file once, then byte mutations of them
// (flips, inserts, deletions, splices) for a bounded time, from a fixed seed. Built with the regular
// compiler so that the test suite keeps every fuzzing target and its corpus running; with clang the same
// entry points link against libFuzzer instead (PVS_FUZZ).
// Usage: TARGET [-max_total_time=S] [-seed=N] [-timeout=S] [-artifact_prefix=PREFIX] PATH...
// With an artifact prefix each input is written to PREFIX"current-input" before it runs, so that the input
// of a crash, a sanitizer abort or a run past the timeout (which ends the process) is left behind.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) __attribute__((weak));

namespace {

std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string artifact; // where each input is written before it runs, when given
unsigned timeoutSeconds = 0;

void Run(const std::string& input) {
    if (!artifact.empty()) std::ofstream(artifact, std::ios::binary | std::ios::trunc) << input;
    if (timeoutSeconds) alarm(timeoutSeconds); // the default action ends the process
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(input.data()), input.size());
    if (timeoutSeconds) alarm(0);
}

std::string Mutate(std::string s, const std::vector<std::string>& corpus, std::mt19937_64& rng) {
    const int edits = 1 + int(rng() % 4);
    for (int e = 0; e < edits; ++e) {
        const size_t at = s.empty() ? 0 : size_t(rng() % s.size());
        switch (rng() % 6) {
        case 0: // flip a bit
            if (!s.empty()) s[at] = char(s[at] ^ (1 << (rng() % 8)));
            break;
        case 1: // a byte that often matters to parsers
            if (!s.empty()) s[at] = "\n\"[]#;,.-0199(){}\\\0\xff"[rng() % 21];
            break;
        case 2: // insert a run of one byte
            s.insert(at, size_t(1 + rng() % 16), char(rng()));
            break;
        case 3: // delete a run
            if (!s.empty()) s.erase(at, size_t(1 + rng() % 16));
            break;
        case 4: { // splice in a piece of another input
            const std::string& o = corpus[rng() % corpus.size()];
            if (o.empty()) break;
            const size_t from = size_t(rng() % o.size());
            s.insert(at, o.substr(from, size_t(1 + rng() % 64)));
            break;
        }
        default: { // a large number where one was
            static const char* const numbers[] = {"2147483647", "-2147483648", "4294967296", "1e308", "nan",
                                                  "-1",         "0",           "9223372036854775807"};
            s.insert(at, numbers[rng() % (sizeof numbers / sizeof *numbers)]);
            break;
        }
        }
    }
    return s;
}

} // namespace

int main(int argc, char** argv) {
    if (LLVMFuzzerInitialize) LLVMFuzzerInitialize(&argc, &argv);
    double seconds = 5;
    unsigned long long seed = 20260112;
    std::vector<std::string> corpus;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "-max_total_time=", 16) == 0) {
            seconds = std::atof(argv[i] + 16);
            continue;
        }
        if (std::strncmp(argv[i], "-seed=", 6) == 0) {
            seed = std::strtoull(argv[i] + 6, nullptr, 10);
            continue;
        }
        if (std::strncmp(argv[i], "-timeout=", 9) == 0) {
            timeoutSeconds = unsigned(std::atoi(argv[i] + 9));
            continue;
        }
        if (std::strncmp(argv[i], "-artifact_prefix=", 17) == 0) {
            artifact = std::string(argv[i] + 17) + "current-input";
            continue;
        }
        if (argv[i][0] == '-') continue; // other libFuzzer flags mean nothing here
        std::error_code ec;
        if (std::filesystem::is_directory(argv[i], ec)) {
            // Hidden folders are passed over: tests run side by side make the example data in one that
            // comes and goes meanwhile. A folder that cannot be read ends the walk, not the run.
            namespace fs = std::filesystem;
            for (fs::recursive_directory_iterator it(argv[i], fs::directory_options::skip_permission_denied, ec), done;
                 !ec && it != done; it.increment(ec)) {
                if (it->path().filename().string().rfind('.', 0) == 0) {
                    it.disable_recursion_pending();
                    continue;
                }
                if (it->is_regular_file(ec)) corpus.push_back(ReadAll(it->path()));
            }
        } else {
            corpus.push_back(ReadAll(argv[i]));
        }
    }
    if (corpus.empty()) corpus.push_back("");
    for (const std::string& input : corpus)
        Run(input);
    std::mt19937_64 rng(seed);
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    long runs = long(corpus.size());
    while (std::chrono::steady_clock::now() < end) {
        Run(Mutate(corpus[rng() % corpus.size()], corpus, rng));
        ++runs;
    }
    if (!artifact.empty()) std::remove(artifact.c_str());
    std::printf("%ld inputs run without a crash\n", runs);
    return 0;
}
