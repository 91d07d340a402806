// dsimport: turns a simulator's result file (SPICE raw, Touchstone or CSV) into a dataset file.
//   dsimport [-k KIND] INPUT OUTPUT.ds
// The kind is guessed from the input's extension when not given (docs/dataset-format.md lists them).
#include "dataio/dio.h"
#include "dataset/QYdataManager.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

struct KindByExtensionT {
    const char* extension;
    int kind;
};

constexpr KindByExtensionT kindsByExtension[] = {
    {".raw", DioSpiceRawK}, {".csv", DioCsvK}, {".ts", DioTouchstone2K},
    {".s1p", DioTouchstone1K}, {".s2p", DioTouchstone1K}, {".s3p", DioTouchstone1K}, {".s4p", DioTouchstone1K},
};

int GuessKind(const std::string& path) {
    for (const auto& row : kindsByExtension) {
        const size_t n = std::strlen(row.extension);
        if (path.size() > n && path.compare(path.size() - n, n, row.extension) == 0) return row.kind;
    }
    return 0;
}

int Usage() {
    std::fprintf(stderr, "usage: dsimport [-k KIND] INPUT OUTPUT.ds\n"
                         "  KIND: 1 Touchstone 1.0, 2 Touchstone 2.0, 3 CSV, 4 SPICE raw\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    int kind = 0;
    int first = 1;
    if (argc > 2 && std::strcmp(argv[1], "-k") == 0) {
        char* end = nullptr;
        kind = int(std::strtol(argv[2], &end, 10));
        if (!end || *end || kind <= 0) return Usage();
        first = 3;
    }
    if (argc - first != 2) return Usage();
    const std::string input = argv[first];
    const std::string output = argv[first + 1];
    if (kind == 0) kind = GuessKind(input);
    if (kind == 0) {
        std::fprintf(stderr, "dsimport: %s: cannot tell the file's kind from its name; give -k\n", input.c_str());
        return 2;
    }

    QYdmParamsT params;
    params.flags = QYdmParamsT::WriteF;
    std::string error;
    auto dm = QYdataManager::dm_new(QYdatasetKind, output, params, &error);
    if (!dm) {
        std::fprintf(stderr, "dsimport: %s: %s\n", output.c_str(), error.c_str());
        return 1;
    }
    DioFileEntryT entry;
    entry.name = input;
    entry.kind = kind;
    if (dio_read_data_dftool(&entry, dm.get()) != DioOkE) {
        std::fprintf(stderr, "dsimport: %s\n", dio_error_message(&entry).c_str());
        return 1;
    }
    std::printf("%s: %zu variables\n", output.c_str(), entry.produced.size());
    return 0;
}
