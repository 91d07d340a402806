// What every dataset link shares because it is built only on the other link operations: variable lists
// from the servers' name records, describing an expression without keeping it, the attributes that
// simulators store in internal dataset variables, and the state of a dataset file.
#include "data/DSScommC.h"

#include "data/DSStraceC.h"
#include "data/DatasetAnalysisT.h"
#include "data/ExpressInfoC.h"
#include "dataserver/dsetsrv.h"
#include "dataset/QYdataManager.h"
#include "model/pvs_path_utils.h"
#include "sys/gfile.h"

#include <algorithm>
#include <cctype>

namespace {

// Converts server name records into typed variable lists and answers queries by evaluating
// temporary expressions through the link's virtual operations. Both expression queries follow one
// cycle: hold change notices, register under a reserved name, validate, read, delete the handle,
// let notices through again. Since notice calls nest, each path that turns them off must reach the
// matching call that turns them on. The file status query needs no handle: it asks the data
// manager first and the disk only when that fails.
struct CodeMapT {
    int from;
    int32_t to;
};

// Server data-type codes of usable variables; 100 (index only) and unknown codes are skipped.
constexpr CodeMapT kVariableTypes[] = {{200, 1}, {300, 2}, {400, 3}, {500, 4}, {600, 5}, {700, 6}};

// Leaves out untouched when no row has the code, so the caller can drop the item; 300, for
// example, gives 2.
bool mapCode(const CodeMapT* begin, const CodeMapT* end, int code, int32_t& out) {
    const CodeMapT* row = std::find_if(begin, end, [code](const CodeMapT& r) { return r.from == code; });
    if (row == end) return false;
    out = row->to;
    return true;
}

struct InternalVariableT {
    const char* variable;
    const char* attribute;
};

// Rows are tried in this order and a hit does not end the search, so an attribute whose two
// spellings both evaluate is listed under each.
constexpr InternalVariableT kInternalVariables[] = {
    {"__internal_dataset_variable__.DatasetTemplate", "DatasetTemplate"},
    {"__internal_dataset_variable__.DatasetTemplate.DatasetTemplate", "DatasetTemplate"},
    {"__internal_dataset_variable__.AnalysisFlag", "AnalysisFlag"},
    {"__internal_dataset_variable__.AnalysisFlag.AnalysisFlag", "AnalysisFlag"},
    {"__internal_dataset_variable__.SimulationResultFlag", "SimulationResultFlag"},
    {"__internal_dataset_variable__.SimulationResultFlag.SimulationResultFlag", "SimulationResultFlag"},
    {"__internal_dataset_variable__.GriddedDatasetName", "GriddedDatasetName"},
    {"__internal_dataset_variable__.GriddedDatasetName.GriddedDatasetName", "GriddedDatasetName"},
    {"__internal_dataset_variable__.DatasetTemplateString", "DatasetTemplateString"},
    {"__internal_dataset_variable__.DatasetTemplateString.DatasetTemplateString", "DatasetTemplateString"},
};

constexpr const char* kNewInfoName = "__DSScommC__GetNewExpressInfo__Expression__Name__";
constexpr const char* kAttrListName = "__DSScommC__GetDatasetAttrList__Expression__Name__";
constexpr int kStringType = 5;
// A usable dataset file state of the data manager is below this one.
constexpr int32_t kUnusableState = 5;

void appendBoolean(AvalT* list, bool value) {
    aval_append_list_item(list, value ? AvalTrue : AvalFalse);
}

} // namespace

void DSScommC::ConvertNameInfo(const DatasetNameInfo* record, NameTypeListT& list) {
    DSStraceC trace("DSScommC::ConvertNameInfo");
    if (!record) return;
    list.reserve(list.size() + record->items.size());
    for (const DatasetNameItemT& item : record->items) {
        NameTypePairC pair{item.name, 0, 0, item.second};
        if (!mapCode(std::begin(kVariableTypes), std::end(kVariableTypes), item.type, pair.dataType))
            continue;
        pair.analysisType = DatasetAnalysisT::IndexOfCode(item.kind);
        list.push_back(std::move(pair));
    }
}

StringC DSScommC::PlotName(const StringC& name) {
    const std::string& s = name.str();
    const auto digit = [](char c) { return c >= '1' && c <= '9'; };
    // The length test comes first and keeps the fixed positions in bounds; "S[2,1]" has six
    // characters, while "S[10,1]" has seven and stays unchanged. The cast is needed because
    // isalpha is undefined for negative char values.
    if (s.size() == 6 && std::isalpha(static_cast<unsigned char>(s[0])) && s[1] == '[' && digit(s[2]) && s[3] == ',' &&
        digit(s[4]) && s[5] == ']')
        return StringC(std::string{s[0], s[2], s[4]});
    return name;
}

void DSScommC::PlotNames(NameTypeListT& list) {
    for (NameTypePairC& pair : list)
        pair.name = PlotName(pair.name);
}

void DSScommC::AlphabetizeVartypeList(NameTypeListT& list) {
    DSStraceC trace("DSScommC::AlphabetizeVartypeList");
    // Stable, so names that compare equal keep the order they arrived in.
    std::stable_sort(list.begin(), list.end(), [](const NameTypePairC& a, const NameTypePairC& b) {
        return a.name.Compare(b.name, StringC::CompareFileExtE) < 0;
    });
}

std::unique_ptr<ExpressInfoC> DSScommC::GetNewExpressInfo(const StringC& text) {
    std::unique_ptr<ExpressInfoC> info;
    SetChangeNotification(0);
    if (ExprHandleT handle = RegisterExpression(kNewInfoName, text, 1)) {
        if (IsValidExpression(handle)) info = GetExpressInfo(handle);
        // Runs for invalid expressions too, since registering alone already created the handle;
        // the descriptor must be fetched before this.
        DeleteExpression(handle);
    }
    SetChangeNotification(1);
    return info;
}

AttrListT DSScommC::GetDatasetAttrList() {
    AttrListT result;
    SetChangeNotification(0);
    // The constant "0" only provides a handle, which each row then rebinds to its own variable.
    ExprHandleT handle = RegisterExpression(kAttrListName, "0", 1);
    for (const InternalVariableT& row : kInternalVariables) {
        // UpdateExpression takes the handle by reference, so it can come back null; no later row
        // could then be evaluated.
        if (!handle) break;
        if (!UpdateExpression(kAttrListName, row.variable, handle, 1) || !IsValidExpression(handle)) continue;
        std::unique_ptr<ExpressInfoC> info = GetExpressInfo(handle);
        if (!info || info->GetDepType(0) != kStringType) continue;
        const int32_t n = info->NumIndependents();
        // Fixes every sweep level but the innermost at its first point: with n = 3 the vector is
        // {2, 0, 0, 0}, with n = 0 just {0}.
        IndexVectorT index(size_t(n) + 1, 0);
        index[0] = n > 0 ? n - 1 : 0;
        const int64_t count = GetNumberOfPoints(handle, index);
        if (count <= 0) continue;
        // Rounds bits up to whole bytes: 12 bits give (12 + 7) / 8 = 2.
        const int elementBytes = (info->GetLastDepBitWidth() + 7) / 8;
        std::vector<StringC> values(static_cast<size_t>(count));
        // The string type is read through pointers, so values must not be resized while out points
        // into it.
        std::vector<StringC*> out(values.size());
        for (size_t i = 0; i < out.size(); ++i)
            out[i] = &values[i];
        std::vector<int32_t> invalid;
        int32_t traceColor = 0;
        if (ReadDependentData(handle, kStringType, index, 0, count, info->NumDependents(), 0, out.data(),
                              invalid, traceColor, elementBytes) <= 0)
            continue;
        // The read starts at 0, so these indices apply to values directly.
        for (int32_t i : invalid)
            if (i >= 0 && i < count) values[size_t(i)] = "<invalid>";
        // One pair per point: a variable with three points repeats its attribute name three times.
        for (const StringC& value : values)
            result.emplace_back(row.attribute, value);
    }
    if (handle) DeleteExpression(handle);
    SetChangeNotification(1);
    return result;
}

AvalPtrT DSScommC::GetDatasetFileStatus(const StringC& directory, const StringC& dataset) {
    StringC dir = pvs_normalize_path(directory);
    StringC name = dataset;
    // Can replace both name and directory, so it must precede the extension test and the join.
    ResolveDatasetAlias(name, dir);
    if (!name.EndsWith(".ds", StringC::CompareFileExtE)) name += ".ds";
    // Joined with this host's separator, so that the data manager and the file test find the file; a
    // name without a directory stays relative to the working one.
    const StringC path = dir.IsEmpty() ? name : dir + "/" + name;
    AvalPtrT list(aval_create_list(0));
    QYfileStatusT status;
    // Zero means the data manager knows the file, which is then reported as existing without a
    // disk test.
    if (QYdataManager_get_file_status(path.c_str(), &status) == 0) {
        appendBoolean(list.get(), true);
        appendBoolean(list.get(), status.words[1] < kUnusableState);
        appendBoolean(list.get(), true);
        return list;
    }
    const bool exists = gfile_exists(path.c_str());
    appendBoolean(list.get(), false);
    appendBoolean(list.get(), false);
    appendBoolean(list.get(), exists);
    return list;
}
