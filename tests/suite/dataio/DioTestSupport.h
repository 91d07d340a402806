// Helpers of the data-file tests: importing a file into a dataset and reading variables back.
#pragma once

#include "dataio/dio.h"
#include "dataset/QYdataManager.h"

#include <complex>
#include <string>
#include <vector>

namespace diotest {

// Imports path as the given kind into the dataset; answers the error code and leaves the entry.
inline int Import(const std::string& path, int kind, const std::string& dataset, DioFileEntryT& entry) {
    entry = DioFileEntryT{};
    entry.name = path;
    entry.kind = kind;
    std::string error;
    auto dm = QYdataManager::dm_new(QYdatasetKind, dataset,
                                    {1024, 8, QYdmParamsT::ReadF | QYdmParamsT::WriteF}, &error);
    if (!dm) return -1;
    return dio_read_data(&entry, dm.get());
}

inline std::unique_ptr<QYdataManager> Open(const std::string& dataset) {
    std::string error;
    return QYdataManager::dm_new(QYdatasetKind, dataset, {}, &error);
}

// All values of one column of the node at index (reals), or complex values.
inline std::vector<double> Reals(QYvar* v, int column, const std::vector<int64_t>& index = {}) {
    QYdatanodeT node;
    if (!v || !QYvar_locate_data_node(v, index, node)) return {};
    std::vector<double> out(size_t(node.npoints));
    if (QYdatanode_read_values(node, column, 0, node.npoints, out.data()) != node.npoints) return {};
    return out;
}

inline std::vector<std::complex<double>> Complexes(QYvar* v, const std::vector<int64_t>& index = {}) {
    QYdatanodeT node;
    if (!v || !QYvar_locate_data_node(v, index, node)) return {};
    std::vector<std::complex<double>> out(size_t(node.npoints));
    if (QYdatanode_read_values(node, 0, 0, node.npoints, out.data()) != node.npoints) return {};
    return out;
}

inline bool Near(double a, double b, double rel) {
    return std::abs(a - b) <= rel * std::max(std::abs(a), std::abs(b)) + 1e-300;
}

} // namespace diotest
