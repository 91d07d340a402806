// Fuzzing target of the dataset reader: the input is opened as a dataset file and every value of every
// variable is read; a refusal is fine, a crash, a hang or a sanitizer report is not.
#include "dataset/QYdataManager.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

void ReadNode(QYvar* v, std::vector<int64_t>& index) {
    QYdatanodeT node;
    if (!QYvar_locate_data_node(v, index, node)) return;
    const int64_t n = std::min<int64_t>(node.npoints, 1 << 16);
    if (!QYdatanode_is_innermost(node)) {
        for (int64_t i = 0; i < std::min<int64_t>(n, 64); ++i) {
            index.push_back(i);
            ReadNode(v, index);
            index.pop_back();
        }
        return;
    }
    std::vector<double> buffer(size_t(n) * 64 + 64);
    std::vector<std::string> texts;
    for (int c = -1; c < int(v->deps().size()); ++c) {
        const int type = c < 0 ? v->indeps()[size_t(node.level)].type : v->deps()[size_t(c)].type;
        if (type == QYstringT)
            QYdatanode_read_strings(node, c, 0, n, texts);
        else
            QYdatanode_read_values(node, c, 0, n, buffer.data());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path =
        (std::filesystem::temp_directory_path() / ("pvs_fuzz_dataset_" + std::to_string(getpid()) + ".ds"))
            .string();
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), long(size));
    std::string error;
    auto dm = QYdataManager::dm_new(QYdatasetKind, path, {}, &error);
    if (dm)
        dm->dm_foreach_var(0, [](QYvar* v) {
            std::vector<int64_t> index;
            if (!v->indeps().empty()) ReadNode(v, index);
            return true;
        });
    return 0;
}
