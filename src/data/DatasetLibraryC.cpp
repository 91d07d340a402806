/*
 * Serves datasets through the dss_ calls: it opens a context for a directory and dataset,
 * registers equations in it, evaluates them and copies their points into the caller's typed
 * buffers. Values arrive as cells in blocks, and CellCopyC converts them. ReadIndependentData and
 * FetchData announce each block to DataLoadProgressT first, and a cancel there ends the read. For
 * several dependents, one fetch fills a cached block from which each dependent is copied in turn;
 * calls that change what a handle's values are must drop that block.
 */
#include "data/DatasetLibraryC.h"

#include "data/CellCopyC.h"
#include "data/DSStraceC.h"
#include "data/DataLoadProgressT.h"
#include "data/ExpressInfoC.h"
#include "data/ServerIndex.h"
#include "data/dss_interface.h"
#include "dataset/DSexpr_ifc.h"
#include "dataset/DSlist.h"
#include "model/IterIdC.h"
#include "model/PVbaseC.h"
#include "model/pvs_path_utils.h"
#include "sys/gfile.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

// Points asked of the server per call.
constexpr int64_t kBlockPoints = 40000;
constexpr const char* kUsedName = "__DSScommC__IsUsedExpression__Expression__Name__";
// The attribute that carries an expression's trace colour, as decimal text.
constexpr const char* kTraceColor = "TraceColor";
// The listing filter of the variable list without flag bit 1: the user's variables, no internal ones.
constexpr int kFilteredList = DSlistUserF;

constexpr int IndexT = CellCopyC::IndexT;

DssHandleT Handle(ExprHandleT h) {
    return static_cast<DssHandleT>(h);
}

// The library takes name and text as one string: gain and 2*x become gain=2*x.
StringC RegistrationText(const StringC& name, const StringC& text) {
    // Made once per registration, in one allocation.
    std::string out;
    out.reserve(name.length() + 1 + text.length());
    out.append(name.str()).append(1, '=').append(text.str());
    return StringC(std::move(out));
}

// The format must take a %s and then a %p. The finished line is passed on as an argument, so a
// percent sign in a name is not read as a format.
void TraceLine(const char* format, const char* a, const void* b) {
    if (!QYdebug_active()) return;
    char line[1024];
    std::snprintf(line, sizeof line, format, a, b);
    QYdebug_display_message("      %s\n", line);
}

// Made only while the debug log is written: every evaluation and deletion names its handle.
std::string PointerText(const void* p) {
    if (!QYdebug_active()) return std::string();
    char text[64];
    std::snprintf(text, sizeof text, "Expression handle = %p", p);
    return text;
}

} // namespace

DatasetLibraryC::DatasetLibraryC(const StringC& directory, const StringC& dataset, PVbaseC* owner) {
    Connect(pvs_normalize_path(directory), dataset);
    SetOwner(owner);
}

DatasetLibraryC::~DatasetLibraryC() {
    if (HasContext()) dss_delete_context(Context());
    DropCache();
    SetOwner(nullptr);
}

int64_t DatasetLibraryC::CreateContext(const StringC& directory, const StringC& dataset) {
    return dss_create_context(directory.c_str(), dataset.c_str());
}

int DatasetLibraryC::ChangeContextDataset(const StringC& directory, const StringC& dataset) {
    return dss_change_default_dataset(Context(), directory.c_str(), dataset.c_str());
}

void DatasetLibraryC::ChangeContextNotification(int on) {
    dss_change_notification(Context(), on);
}

ExprHandleT DatasetLibraryC::RegisterExpression(const StringC& name, const StringC& text, int flag) {
    const StringC registration = RegistrationText(name, text);
    DSStraceC trace("DatasetLibraryC::RegisterExpression", registration.c_str());
    // A null handle stands for failure throughout: evaluation, update and the reads answer 0 for
    // it, and DeleteExpression does nothing.
    if (!HasContext()) return nullptr;
    ExprHandleT handle = dss_register_expression(Context(), registration.c_str(), flag);
    TraceLine("DatasetLibraryC::RegisterExpression : Expression handle for %s is %p", name.c_str(), handle);
    return handle;
}

ExprHandleT DatasetLibraryC::RegisterConstExpression(const StringC& name, const StringC& text) {
    const StringC registration = RegistrationText(name, text);
    DSStraceC trace("DatasetLibraryC::RegisterConstExpression", registration.c_str());
    if (!HasContext()) return nullptr;
    ExprHandleT handle = dss_register_const_expression(Context(), registration.c_str());
    TraceLine("DatasetLibraryC::RegisterConstExpression : Expression handle for %s is %p", name.c_str(),
              handle);
    return handle;
}

bool DatasetLibraryC::IsUsedExpression(const StringC& text) {
    // A new equation's name asks this: a plain name nothing goes by is answered without compiling it.
    if (HasContext() && dss_name_unused(Context(), text.c_str())) return false;
    // Compiles the text under a temporary name; whether it evaluates decides the answer.
    ExprHandleT handle = RegisterExpression(kUsedName, text, 1);
    // Text that cannot be registered counts as used, and so does any text while there is no
    // context, because RegisterExpression then returns null.
    if (!handle) return true;
    const bool valid = IsValidExpression(handle) != 0;
    // Keeps these probes from piling up in the context. The verdict is taken first, since the
    // handle is dead after this.
    DeleteExpression(handle);
    return valid;
}

int DatasetLibraryC::IsValidExpression(ExprHandleT handle) {
    DSStraceC trace("DatasetLibraryC::IsValidExpression", PointerText(handle).c_str());
    // Validity is asked by evaluating the expression; a non-null handle alone proves nothing.
    return handle ? dss_evaluate_expression(Handle(handle)) : 0;
}

int DatasetLibraryC::UpdateExpression(const StringC& name, const StringC& text, ExprHandleT& handle,
                                      int flag) {
    const StringC registration = RegistrationText(name, text);
    char detail[1024];
    // A registration longer than the buffer is cut here, but only for the trace; the library gets
    // the whole text below.
    std::snprintf(detail, sizeof detail, "%s : Expression handle for %s is %p", registration.c_str(),
                  name.c_str(), handle);
    DSStraceC trace("DatasetLibraryC::UpdateExpression", detail);
    if (!handle) return 0;
    // The handle stays the same while its text changes, so the block key would still match the old
    // values.
    DropCache();
    return dss_update_expression(Handle(handle), registration.c_str(), flag);
}

void DatasetLibraryC::DeleteExpression(ExprHandleT handle) {
    DSStraceC trace("DatasetLibraryC::DeleteExpression", PointerText(handle).c_str());
    if (!handle) return;
    // A later expression could be given the same handle value and would then match the deleted
    // one's block.
    if (cachedBlock_.handle == handle) DropCache();
    dss_delete_expression(Handle(handle));
}

AvalPtrT DatasetLibraryC::GetDatasetList(const StringC& directory) {
    DSStraceC trace("DatasetLibraryC::GetDatasetList");
    AvalPtrT list(aval_create_list(0));
    char** names = nullptr;
    int count = 0;
    // On failure the caller gets an empty list, not null, and the aliases are left out as well.
    if (!dss_list_datasets(pvs_normalize_path(directory).c_str(), &names, &count)) return list;
    std::vector<StringC> sorted;
    for (int i = 0; i < count; ++i)
        sorted.emplace_back(names[i]);
    // The names were copied into sorted above, so the library's array can go now.
    dss_free_name_list(names, count);
    // Compares bytes, so capitals come before small letters. Aliases are appended after the sort
    // and stay behind the dataset names, in the order the owner lists them.
    std::sort(sorted.begin(), sorted.end(),
              [](const StringC& a, const StringC& b) { return a.str() < b.str(); });
    // The document's aliases whose files exist stand for datasets too.
    if (PVbaseC* dss = Owner()) {
        IterIdC h;
        for (int ok = dss->GetFirst("DatasetAlias", h); ok && h.IsValid(); ok = dss->GetNext(h)) {
            PVvalT name, file;
            dss->GetIter("DatasetAliasName", name, h, PVvalT::Null());
            dss->GetIter("DatasetAliasFile", file, h, PVvalT::Null());
            StringC path = file.AsString();
            // A relative alias file is looked up from the directory asked for, not from the
            // working directory.
            if (pvs_path_is_relative(path)) path = pvs_normalize_path(directory + "/" + path);
            if (!path.IsEmpty() && gfile_exists(path.c_str()))
                sorted.push_back(StringC("$") + name.AsString());
        }
    }
    for (const StringC& name : sorted) {
        AvalT* item = aval_copy_string(name.c_str());
        aval_append_list_item(list.get(), item);
        // Appending does not take the item over, so each one is freed here.
        aval_free_value(item);
    }
    return list;
}

NameTypeListT DatasetLibraryC::GetVariableList(const StringC& directory, const StringC& dataset, int flags) {
    DSStraceC trace("DatasetLibraryC::GetVariableList");
    StringC dir = pvs_normalize_path(directory);
    StringC name = dataset;
    ResolveDatasetAlias(name, dir);
    // Bit 1 of flags lifts the filter by passing -1 in its place. The other bits act on the
    // finished list below.
    DatasetNameInfo* info = dss_list_variable_names(dir.c_str(), name.c_str(), 1, (flags & 1) ? -1 : kFilteredList,
                                                    (flags & kPlotNamesFlag) != 0);
    NameTypeListT list;
    if (info && !info->items.empty()) ConvertNameInfo(info, list);
    dss_free_name_info(info);
    // The order matters: abbreviation works on the plot names, and sorting comes last so that it
    // sees the names as they are returned.
    if (flags & kPlotNamesFlag) PlotNames(list);
    if (flags & 2) AbbreviateVariableList(list);
    if (flags & 4) AlphabetizeVartypeList(list);
    return list;
}

int64_t DatasetLibraryC::GetNumberOfPoints(ExprHandleT handle, const IndexVectorT& index) {
    DSStraceC trace("DatasetLibraryC::GetNumberOfPoints");
    if (!handle) return 0;
    const int64_t n = dss_number_of_points(Handle(handle), ServerIndex(index));
    // A negative count means failure; as 0 it can be used as a loop limit or a buffer size.
    return n < 0 ? 0 : n;
}

int DatasetLibraryC::ReadIndependentData(ExprHandleT handle, int type, const IndexVectorT& index,
                                         int64_t start, int64_t count, void* out,
                                         std::vector<int32_t>& invalid, int elementBytes) {
    DSStraceC trace("DatasetLibraryC::ReadIndependentData");
    if (!handle || !out || count < 0) return 0;
    // Point numbers follow from start and count alone, so the library is not asked and no progress
    // is reported.
    if (type == IndexT) {
        CellCopyC::CopyIndices(count, start, static_cast<int32_t*>(out));
        return 1;
    }
    // Holds one block at most: 100,000 points pass through it as 40,000, 40,000 and 20,000. A
    // failed allocation gives null instead of throwing and makes ok 0.
    std::unique_ptr<QYcellT[]> cells(new (std::nothrow) QYcellT[size_t(std::min(count, kBlockPoints) + 1)]);
    int ok = cells ? 1 : 0;
    const std::vector<int64_t> at = ServerIndex(index);
    for (int64_t done = 0; done < count;) {
        const int64_t n = std::min(kBlockPoints, count - done);
        // Advance comes first, so a cancel stops the block before it is fetched. Once ok is 0 the
        // library is not asked again, but the loop goes on, so that CopyByType is told of the
        // failure for every remaining block.
        if (ok && (!DataLoadProgressT::Advance(n) ||
                   dss_read_independent_data(Handle(handle), at, start + done, n, cells.get()) <= 0))
            ok = 0;
        CellCopyC::CopyByType(type, n, 1, 0, out, done, invalid, ok, elementBytes, cells.get());
        done += n;
    }
    return ok;
}

int DatasetLibraryC::ReadDependentBlocks(ExprHandleT handle, int type, const IndexVectorT& index, int64_t start,
                                         int64_t count, void* out, std::vector<int32_t>& invalid,
                                         int elementBytes) {
    // A read of a single dependent gives up the cached block, even one that belongs to another
    // expression.
    DropCache();
    std::unique_ptr<QYcellT[]> cells(new (std::nothrow) QYcellT[size_t(std::min(count, kBlockPoints) + 1)]);
    int ok = cells ? 1 : 0;
    const std::vector<int64_t> at = ServerIndex(index);
    for (int64_t done = 0; done < count;) {
        const int64_t n = std::min(kBlockPoints, count - done);
        if (ok && dss_read_dependent_data(Handle(handle), at, start + done, n, cells.get()) <= 0) ok = 0;
        CellCopyC::CopyByType(type, n, 1, 0, out, done, invalid, ok, elementBytes, cells.get());
        done += n;
    }
    return ok;
}

// Makes dataBuffer_ hold count points with d cells each, the cells of point i starting at d * i.
// With 3 dependents the second block of 40,000 points is therefore written from cell 120,000 on.
// Each return of 0 leaves no buffer and no key behind.
int DatasetLibraryC::FetchData(ExprHandleT handle, int type, const IndexVectorT& index, int64_t start,
                               int64_t count, int d) {
    const BlockKeyT key{handle, index, start, count, d};
    // Only the same block is served again: a different read in between must not see stale values.
    if (dataBuffer_ && key == cachedBlock_) return 1;
    DropCache();
    if (d < 1 || count < 0) return 0;
    dataBuffer_.reset(new (std::nothrow) QYcellT[size_t(count * d + 1)]);
    if (!dataBuffer_) return 0;
    cachedBlock_ = key;
    // Counts new blocks only; a repeat served from the cache returned above.
    ++fetches_;
    if (type == IndexT) return 1;
    const std::vector<int64_t> at = ServerIndex(index);
    for (int64_t done = 0; done < count;) {
        const int64_t n = std::min(kBlockPoints, count - done);
        if (!DataLoadProgressT::Advance(n) ||
            dss_read_dependent_data(Handle(handle), at, start + done, n, dataBuffer_.get() + d * done) <= 0) {
            // The key was set before reading, so without this a half-filled block would be served
            // as complete next time.
            DropCache();
            return 0;
        }
        done += n;
    }
    return 1;
}

// Buffer and key are cleared together, since FetchData serves the buffer whenever the key matches.
void DatasetLibraryC::DropCache() {
    dataBuffer_.reset();
    cachedBlock_ = BlockKeyT();
}

// Callers with several dependents call once for each depIndex. With 3 of them, call 0 fetches the
// block for all, call 1 copies from it, and call 2 copies and frees it. This works only while
// handle, index, start and count stay the same; a change in any of them fetches again.
int DatasetLibraryC::ReadDependentData(ExprHandleT handle, int type, const IndexVectorT& index, int64_t start,
                                       int64_t count, int numDependents, int depIndex, void* out,
                                       std::vector<int32_t>& invalid, int32_t& traceColor, int elementBytes) {
    DSStraceC trace("DatasetLibraryC::ReadDependentData");
    if (!handle || !out || depIndex < 0 || depIndex >= numDependents) return 0;
    int ok = 1;
    if (numDependents == 1 && type != IndexT) {
        // One dependent: its cells go through one block-sized buffer, as the independent's do. Holding
        // the whole sweep as cells would take three times the memory of its values and fault in every
        // page of it for one copy.
        ok = ReadDependentBlocks(handle, type, index, start, count, out, invalid, elementBytes);
    } else {
        ok = FetchData(handle, type, index, start, count, numDependents);
        // After a failed fetch there is no buffer, so CopyByType gets null cells together with ok
        // at 0.
        CellCopyC::CopyByType(type, count, numDependents, depIndex, out, 0, invalid, ok, elementBytes,
                              dataBuffer_.get());
        // The last dependent ends the use of the block. A caller that stops earlier leaves it in
        // memory until another call drops it.
        if (dataBuffer_ && (depIndex == numDependents - 1 || !ok)) DropCache();
    }
    if (!ok) return 0;
    QYattributeList attrs;
    // Missing attributes are no failure: the values are already in out, and traceColor keeps what
    // the caller put there.
    if (!dss_get_attributes(Handle(handle), ServerIndex(index), &attrs)) return ok;
    if (attrs.count() > 0)
        if (const char* color = QYattribute_get_variable(&attrs, kTraceColor))
            traceColor = int32_t(std::atol(color));
    QYattributeList_free(&attrs);
    return ok;
}

// Gives access to the library's reals without a copy into a caller's buffer. The caller must hold
// the returned pointer for as long as it reads through values; null means nothing was lent.
std::shared_ptr<const void> DatasetLibraryC::LendReals(ExprHandleT handle, int indepFlag, const IndexVectorT& index,
                                                       int64_t start, int64_t count, int numDependents,
                                                       const double*& values, int32_t& traceColor, bool complex) {
    // Only the independent or a lone dependent can be lent.
    if (!handle || (!indepFlag && numDependents != 1)) return nullptr;
    std::shared_ptr<const void> lent =
        dss_lend_reals(Handle(handle), indepFlag, ServerIndex(index), start, count, &values, complex);
    // The trace colour is looked up for a dependent only.
    if (!lent || indepFlag) return lent;
    QYattributeList attrs;
    if (!dss_get_attributes(Handle(handle), ServerIndex(index), &attrs)) return lent;
    if (attrs.count() > 0)
        if (const char* color = QYattribute_get_variable(&attrs, kTraceColor)) traceColor = int32_t(std::atol(color));
    QYattributeList_free(&attrs);
    return lent;
}

void DatasetLibraryC::ChangeDefaultDataset(const StringC& directory, const StringC& dataset) {
    DSStraceC trace("DatasetLibraryC::ChangeDefaultDataset");
    // Existing handles can yield other values under the new default dataset, though their block
    // keys stay the same.
    DropCache();
    DSScommC::ChangeDefaultDataset(pvs_normalize_path(directory), dataset);
}

int DatasetLibraryC::DeleteDataset(const StringC& directory, const StringC& dataset) {
    DSStraceC trace("DatasetLibraryC::DeleteDataset");
    StringC dir = pvs_normalize_path(directory);
    StringC name = dataset;
    // For an alias, the dataset it stands for is what gets deleted.
    ResolveDatasetAlias(name, dir);
    return dss_delete_dataset(dir.c_str(), name.c_str());
}

int DatasetLibraryC::RenameDataset(const StringC& directory, const StringC& oldName, const StringC& newName) {
    DSStraceC trace("DatasetLibraryC::RenameDataset");
    StringC dir = pvs_normalize_path(directory);
    // Resolved in a copy, because the comparison with the untouched oldName below tells whether it
    // was an alias.
    StringC from = oldName;
    ResolveDatasetAlias(from, dir);
    // An alias names a file of its own folder; other names are used as given.
    const StringC source = from == oldName || dir.IsEmpty() ? from : dir + "/" + from;
    return dss_rename_dataset(source.c_str(), newName.c_str());
}

bool DatasetLibraryC::IsHandleOfContext(const StringC& handleText) {
    // The text is the context number in decimal; text without a leading number reads as 0.
    return std::atol(handleText.c_str()) == Context();
}

ExprHandleT DatasetLibraryC::GetExpressionFromHandle(const StringC& handleText) {
    return dss_expression_from_handle(std::atol(handleText.c_str()));
}

ExprErrorT DatasetLibraryC::GetExpressionError(ExprHandleT handle) {
    DSStraceC trace("DatasetLibraryC::GetExpressionError");
    ExprErrorT error;
    char* message = nullptr;
    char* detail = nullptr;
    int64_t location = 0;
    // A failed registration leaves no handle to ask, so a null one fetches the context's last
    // creation error instead.
    const int has = handle ? dss_get_expression_error(Handle(handle), &message, &location, &detail)
                           : dss_get_last_create_error(Context(), &message, &location, &detail);
    if (has) {
        if (message) error.message = message;
        error.location = int32_t(location);
        if (detail) error.detail = detail;
    }
    // The texts belong to this method once the call returns. Freeing null is allowed, which covers
    // the case without an error.
    std::free(message);
    std::free(detail);
    return error;
}

std::unique_ptr<ExpressInfoC> DatasetLibraryC::GetExpressInfo(ExprHandleT handle) {
    DSStraceC trace("DatasetLibraryC::GetExpressInfo");
    DexprInfoT* info = handle ? dss_get_expression_info(Handle(handle)) : nullptr;
    if (!info) return nullptr;
    auto result = std::make_unique<ExpressInfoC>();
    // Fill must run before the library's record is freed below.
    result->Fill(*info);
    dss_free_expression_info(info);
    return result;
}

void DatasetLibraryC::SetNotifyCallback(int kind, DSSnotifyFnT callback) {
    // No context goes with the call, so the callback is not set for this link alone.
    dss_set_notify_callback(kind, callback);
}

StringC DatasetLibraryC::LookupAlias(const StringC& name) {
    char* text = DSexpr_ifc_lookup_alias(name.c_str());
    if (!text) return StringC();
    StringC alias(text);
    // This text goes back through gmem_qo_free, unlike the error texts, which take std::free.
    gmem_qo_free(text);
    return alias;
}

int DatasetLibraryC::ResetDataset(const StringC& dataset) {
    DSStraceC trace("DatasetLibraryC::ResetDataset");
    // Dropped whichever dataset is named, since the block key does not record the dataset it was
    // read from.
    DropCache();
    return dss_reset_dataset(dataset.c_str());
}
