// The debug link over the synthetic datasets.
#include "data/DatasetDebugC.h"

#include "data/DSStraceC.h"
#include "data/DebugDatasetT.h"
#include "data/ExpressInfoDebugC.h"

#include <algorithm>

namespace {

constexpr int kIndexType = 0;
constexpr int kRealType = 3;

// Every debug handle ever made stays allocated, so a stale handle can never compare equal to a new one.
std::vector<std::unique_ptr<int64_t>>& handleWords() {
    static std::vector<std::unique_ptr<int64_t>> words;
    return words;
}

ExprHandleT gDebugHandle = nullptr;

// Point indices from first, as 32-bit ints.
void writeIndices(void* out, int64_t first, int64_t count) {
    auto* ints = static_cast<int32_t*>(out);
    for (int64_t i = 0; i < count; ++i)
        ints[i] = int32_t(first + i);
}

} // namespace

DatasetDebugC::DatasetDebugC(const StringC&, const StringC& dataset) : debugDataset_(dataset) {
    // Numbered like every other link: page owners find the dataset object to share by the link's name.
    TakeLinkNumber();
    auto& words = handleWords();
    words.push_back(std::make_unique<int64_t>(int64_t(words.size()) + 1));
    gDebugHandle = words.back().get();
}

DatasetDebugC::~DatasetDebugC() = default;

ExprHandleT DatasetDebugC::DebugHandle() {
    return gDebugHandle;
}

ExprHandleT DatasetDebugC::RegisterExpression(const StringC&, const StringC&, int) {
    DSStraceC trace("DatasetDebugC::RegisterExpression");
    return gDebugHandle;
}

int DatasetDebugC::IsValidExpression(ExprHandleT handle) {
    DSStraceC trace("DatasetDebugC::IsValidExpression");
    return handle && handle == gDebugHandle ? 1 : 0;
}

int DatasetDebugC::UpdateExpression(const StringC&, const StringC&, ExprHandleT& handle, int) {
    DSStraceC trace("DatasetDebugC::UpdateExpression");
    return handle && handle == gDebugHandle ? 1 : 0;
}

AvalPtrT DatasetDebugC::GetDatasetList(const StringC&) {
    AvalPtrT list(aval_create_list(0));
    for (const DebugDatasetT& d : DebugDatasetT::All()) {
        AvalPtrT name(aval_copy_string(d.name));
        aval_append_list_item(list.get(), name.get());
    }
    return list;
}

NameTypeListT DatasetDebugC::GetVariableList(const StringC&, const StringC& dataset, int) {
    return {NameTypePairC{DebugDatasetT::Find(dataset).variable, kRealType, 0, StringC()}};
}

int64_t DatasetDebugC::GetNumberOfPoints(ExprHandleT, const IndexVectorT&) {
    return DebugDatasetT::Find(debugDataset_).points;
}

int DatasetDebugC::ReadIndependentData(ExprHandleT, int type, const IndexVectorT&, int64_t start,
                                       int64_t count, void* out, std::vector<int32_t>&, int) {
    if (!out || count < 0 || start < 0) return 0;
    if (type == kIndexType) {
        writeIndices(out, start, count);
        return 1;
    }
    // Every value here is real; a buffer laid out for another type would be overrun.
    if (type != kRealType) return 0;
    auto* values = static_cast<double*>(out);
    for (int64_t i = 0; i < count; ++i)
        values[i] = DebugDatasetT::Frequency(start + i);
    return 1;
}

int DatasetDebugC::ReadDependentData(ExprHandleT, int type, const IndexVectorT&, int64_t start, int64_t count,
                                     int, int depIndex, void* out, std::vector<int32_t>& invalid, int32_t&,
                                     int) {
    if (!out || count < 0 || start < 0) return 0;
    if (type == kIndexType) {
        writeIndices(out, 0, count);
        return 1;
    }
    if (type != kRealType) return 0;
    const DebugDatasetT& dataset = DebugDatasetT::Find(debugDataset_);
    // The matrix datasets have only their own points: the rest of the caller's buffer gets zeros
    // marked invalid instead of values written past its end.
    const int64_t own = dataset.fixedPoints ? std::clamp<int64_t>(dataset.points - start, 0, count) : count;
    auto* values = static_cast<double*>(out);
    for (int64_t i = 0; i < own; ++i)
        values[i] = dataset.value(start + i, depIndex);
    for (int64_t i = own; i < count; ++i) {
        values[i] = 0.0;
        invalid.push_back(int32_t(i));
    }
    return 1;
}

void DatasetDebugC::ChangeDefaultDataset(const StringC&, const StringC& dataset) {
    debugDataset_ = dataset;
}

int DatasetDebugC::DeleteDataset(const StringC&, const StringC&) {
    return 1;
}

int DatasetDebugC::RenameDataset(const StringC&, const StringC&, const StringC&) {
    DSStraceC trace("DatasetDebugC::RenameDataset");
    return 1;
}

bool DatasetDebugC::IsHandleOfContext(const StringC&) {
    return true;
}

ExprHandleT DatasetDebugC::GetExpressionFromHandle(const StringC&) {
    return gDebugHandle;
}

ExprErrorT DatasetDebugC::GetExpressionError(ExprHandleT) {
    DSStraceC trace("DatasetDebugC::GetExpressionError");
    return ExprErrorT();
}

std::unique_ptr<ExpressInfoC> DatasetDebugC::GetExpressInfo(ExprHandleT handle) {
    return std::make_unique<ExpressInfoDebugC>(handle, debugDataset_);
}
