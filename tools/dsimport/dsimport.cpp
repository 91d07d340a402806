// dsimport: turns a simulator's result file (SPICE raw, Touchstone or CSV) into a dataset file.
//   dsimport [-k KIND] [-a NAME=VALUE]... [-v VARIABLE:NAME=VALUE]... INPUT OUTPUT.ds
// The kind is guessed from the input's extension when not given (docs/dataset-format.md lists them).
// -a adds a display attribute to the dataset, -v an attribute to a variable's values (a measurement's
// plotting marks, e.g. -v Pout:PVSCommand=autoPlot=yes); each may be given more than once.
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
    std::fprintf(stderr, "usage: dsimport [-k KIND] [-a NAME=VALUE]... [-v VARIABLE:NAME=VALUE]... INPUT OUTPUT.ds\n"
                         "  KIND: 1 Touchstone 1.0, 2 Touchstone 2.0, 3 CSV, 4 SPICE raw\n"
                         "  -a: a display attribute of the dataset; -v: an attribute of a variable's values\n");
    return 2;
}

// NAME=VALUE split at its first "=" (a value may hold more); false without one or without a name.
bool SplitAssignment(const std::string& text, std::string& name, std::string& value) {
    const size_t eq = text.find('=');
    if (eq == std::string::npos || eq == 0) return false;
    name = text.substr(0, eq);
    value = text.substr(eq + 1);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    int kind = 0;
    DioFileEntryT entry;
    int first = 1;
    for (; first + 1 < argc && argv[first][0] == '-' && argv[first][1] && !argv[first][2]; first += 2) {
        const char option = argv[first][1];
        const std::string value = argv[first + 1];
        std::string name, text;
        if (option == 'k') {
            char* end = nullptr;
            kind = int(std::strtol(value.c_str(), &end, 10));
            if (!end || *end || kind <= 0) return Usage();
        } else if (option == 'a') {
            if (!SplitAssignment(value, name, text)) return Usage();
            entry.datasetAttributes.emplace_back(name, text);
        } else if (option == 'v') {
            // The name ends at the last ":" before the "=": a variable's name may hold colons, a value anything.
            std::string target;
            if (!SplitAssignment(value, target, text)) return Usage();
            const size_t colon = target.rfind(':');
            if (colon == std::string::npos || colon == 0 || colon + 1 == target.size()) return Usage();
            entry.variableAttributes.push_back({target.substr(0, colon), target.substr(colon + 1), text});
        } else {
            return Usage();
        }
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
    entry.name = input;
    entry.kind = kind;
    if (dio_read_data_dftool(&entry, dm.get()) != DioOkE) {
        std::fprintf(stderr, "dsimport: %s\n", dio_error_message(&entry).c_str());
        return 1;
    }
    std::printf("%s: %zu variables\n", output.c_str(), entry.produced.size());
    return 0;
}
