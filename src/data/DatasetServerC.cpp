/*
 * Carries out a document's dataset operations by handing them to the dataset-server client library
 * over one connection that all links of the process share. The first link to be constructed makes
 * the connection, and each link then opens its own server context, under which its expressions are
 * registered. The handles given out are the library's expression pointers, cast back on each later
 * call. Reads go through ReadBlocks, which moves data in bounded blocks and lets CellCopyC convert
 * them into the caller's array. Lists, messages and info blocks that the library allocates are
 * released here once their contents have been taken over.
 */
#include "data/DatasetServerC.h"

#include "data/CellCopyC.h"
#include "data/DSStraceC.h"
#include "data/DataHooksT.h"
#include "data/ExpressInfoC.h"
#include "data/ServerIndex.h"
#include "dataserver/dsetsrv.h"
#include "dataset/DSlist.h"
#include "gemx/gemx.h"
#include "model/IterIdC.h"
#include "model/PVbaseC.h"
#include "sys/gfile.h"
#include "zsl/Autil.h"

#include <algorithm>
#include <cstdlib>
#include <new>

namespace {

// Points asked of the client library per read.
constexpr int64_t kBlockPoints = 40000;
constexpr const char* kTraceColor = "TraceColor";
constexpr const char* kLostServer = "The connection to the dataset server was lost.";
// The listing filter of every variable list but the full one: the user's variables, no internal ones.
constexpr int kFilteredList = DSlistUserF;

// The process's connection; made by the first link and kept.
DataServerC* gServer = nullptr;

// Handles are the library's own expression pointers behind an opaque type, so only a handle that
// came from this library may be passed in.
DexprExpressionT* Expression(ExprHandleT h) {
    return static_cast<DexprExpressionT*>(h);
}

// The library takes name and expression as one assignment: name "x" with text "a*2" becomes
// "x=a*2". Registration and update both use it, so the two forms stay the same.
StringC RegistrationText(const StringC& name, const StringC& text) {
    return name + "=" + text;
}

// Runs the script function first, while the program is still whole, then ends the process. Because
// it never returns, ConnectOnce can promise its callers a non-null gServer.
[[noreturn]] void GiveUp() {
    AvalT* result = nullptr;
    autil_callv("PVS_ZSL", "no_dataset_so_give_up", &result, 0, nullptr);
    if (result) aval_free_value(result);
    std::exit(1);
}

// Only the pointer is tested, so later links reuse the first connection and gServer is never
// replaced once set.
void ConnectOnce() {
    if (gServer) return;
    {
        // The inner block ends the busy scope before GiveUp can run. std::exit does not unwind
        // local objects, so a scope still open at that point would never be destroyed.
        const DataBusyScopeT busy;
        const DataServerSpecT spec;
        gServer = DataServer_new(&spec);
    }
    if (!gServer) GiveUp();
}

} // namespace

// The connection must exist before Connect, since CreateContext passes gServer on. Connect is
// called from this constructor because virtual calls reach this class's overrides only once the
// base part has been built.
DatasetServerC::DatasetServerC(const StringC& directory, const StringC& dataset) {
    ConnectOnce();
    DSScommC::Connect(directory, dataset);
}

// Only the context belongs to this link; the connection stays for the others. A context of -1
// means that none was created, so there is nothing to delete.
DatasetServerC::~DatasetServerC() {
    if (Context() != -1) dexpr_delete_context(Context());
}

std::unique_ptr<DSScommC> DatasetServerC::Make(const StringC& directory, const StringC& dataset) {
    return std::make_unique<DatasetServerC>(directory, dataset);
}

// Asks whether the connection's handle still has an address, because gServer stays set even after
// the server has gone.
bool DatasetServerC::IsConnected() {
    return gServer && gemx_query_handle_address(dataset_server_handle(gServer), nullptr);
}

// Change notification is switched on only for a real context; -1 is the failure value that the
// destructor and RegisterExpression test for.
int64_t DatasetServerC::CreateContext(const StringC& directory, const StringC& dataset) {
    const int64_t id = dexpr_create_context(gServer, directory.c_str(), dataset.c_str());
    if (id != -1) dexpr_dataset_change_notification(id, 1);
    return id;
}

int DatasetServerC::ChangeContextDataset(const StringC& directory, const StringC& dataset) {
    return dexpr_change_default_dataset(Context(), directory.c_str(), dataset.c_str());
}

void DatasetServerC::ChangeContextNotification(int on) {
    dexpr_change_context_notification(Context(), on);
}

ExprHandleT DatasetServerC::RegisterExpression(const StringC& name, const StringC& text, int) {
    DSStraceC trace("DatasetServerC::RegisterExpression");
    if (Context() == -1) return nullptr;
    return dexpr_create_expression(Context(), RegistrationText(name, text).c_str());
}

int DatasetServerC::IsValidExpression(ExprHandleT handle) {
    DSStraceC trace("DatasetServerC::IsValidExpression");
    return handle ? dexpr_evaluate_expression(Expression(handle)) : 0;
}

// The expression is updated in place, so the handle keeps its value; a null handle gives 0.
int DatasetServerC::UpdateExpression(const StringC& name, const StringC& text, ExprHandleT& handle, int) {
    DSStraceC trace("DatasetServerC::UpdateExpression");
    return handle ? dexpr_update_expression(Expression(handle), RegistrationText(name, text).c_str()) : 0;
}

void DatasetServerC::DeleteExpression(ExprHandleT handle) {
    DSStraceC trace("DatasetServerC::DeleteExpression");
    if (handle) dexpr_delete_expression(Expression(handle));
}

// When there is no connection or the library's listing fails, the list comes back empty, without
// aliases.
AvalPtrT DatasetServerC::GetDatasetList(const StringC& directory) {
    AvalPtrT list(aval_create_list(0));
    char** names = nullptr;
    int count = 0;
    if (!gServer || !dataset_list(gServer, directory.c_str(), &names, &count)) return list;
    StringAC sorted;
    for (int i = 0; i < count; ++i)
        sorted.Append(names[i]);
    dataset_free_name_list(names, count);
    // Sorting comes before the aliases are added, so they follow the datasets in the order the
    // document holds them: datasets b and a with alias x give a, b, $x.
    sorted.sort(0, 1);
    // The current document's aliases whose files exist stand for datasets too.
    if (PVbaseC* dss = CurrentDatasetObject()) {
        IterIdC h;
        for (int ok = dss->GetFirst("DatasetAlias", h); ok && h.IsValid(); ok = dss->GetNext(h)) {
            PVvalT name, file;
            dss->GetIter("DatasetAliasName", name, h, PVvalT::Null());
            dss->GetIter("DatasetAliasFile", file, h, PVvalT::Null());
            const StringC path = file.AsString();
            if (!path.IsEmpty() && gfile_exists(path.c_str())) sorted.Append(StringC("$") + name.AsString());
        }
    }
    for (const StringC& name : sorted) {
        AvalT* item = aval_copy_string(name.c_str());
        aval_append_list_item(list.get(), item);
        aval_free_value(item);
    }
    return list;
}

NameTypeListT DatasetServerC::GetVariableList(const StringC& directory, const StringC& dataset, int flags) {
    NameTypeListT list;
    if (!gServer) return list;
    StringC dir = directory;
    StringC name = dataset;
    // Resolving an alias may change both the name and the directory, hence the local copies.
    ResolveDatasetAlias(name, dir);
    DatasetNameInfo* info =
        flags == 1 ? dataset_list_names(gServer, dir.c_str(), name.c_str(), 1)
                   : dataset_list_names_filter(gServer, dir.c_str(), name.c_str(), 1, kFilteredList);
    ConvertNameInfo(info, list);
    dataset_free_name_info(info);
    if (flags & kPlotNamesFlag) PlotNames(list);
    return list;
}

// A negative count from the library is turned into 0, so callers can use the result directly as a
// size.
int64_t DatasetServerC::GetNumberOfPoints(ExprHandleT handle, const IndexVectorT& index) {
    if (!handle) return 0;
    const int64_t n = dexpr_get_number_of_points(Expression(handle), ServerIndex(index));
    return n < 0 ? 0 : n;
}

// For 100000 points the loop reads 40000, 40000 and 20000, writing at output offsets 0, 40000 and
// 80000. A count of 0 reads nothing and succeeds if the buffer was allocated. After a failed
// allocation or read, no further client reads are made, but the remaining blocks still pass
// through CopyByType with ok 0.
int DatasetServerC::ReadBlocks(ExprHandleT handle, bool independent, int type, const IndexVectorT& index,
                               int64_t start, int64_t count, int perPoint, int which, void* out,
                               std::vector<int32_t>& invalid, int elementBytes) {
    // One block's cells, reused by every block: a large read does not need them all at once.
    const int64_t blockCells = std::min(count, kBlockPoints) * perPoint + 1;
    std::unique_ptr<QYcellT[]> cells(new (std::nothrow) QYcellT[size_t(blockCells)]);
    int ok = cells ? 1 : 0;
    DexprExpressionT* e = Expression(handle);
    const std::vector<int64_t> at = ServerIndex(index);
    for (int64_t done = 0; done < count;) {
        const int64_t n = std::min(kBlockPoints, count - done);
        if (ok) {
            // Points that a short read leaves out stay invalid rather than take stale memory.
            std::fill_n(cells.get(), size_t(n * perPoint), QYcellT());
            // Recorded before the read, so a read that fails is listed too.
            clientReads_.emplace_back(start + done, n);
            const int64_t read = independent
                                     ? dexpr_read_independent_data(e, at, start + done, n, cells.get())
                                     : dexpr_read_dependent_data(e, at, start + done, n, cells.get());
            // Only a read of no points or an error counts as failure; a short read passes, its
            // missing points keeping the default cells set above.
            if (read < 1) ok = 0;
        }
        CellCopyC::CopyByType(type, n, perPoint, which, out, done, invalid, ok, elementBytes, cells.get());
        // The cleanup must follow the copy, which still needs the cells, and runs only for blocks
        // that were really read.
        if (ok) dexpr_buffer_cleanup(e, independent ? 1 : 0, n, cells.get());
        done += n;
    }
    return ok;
}

int DatasetServerC::ReadIndependentData(ExprHandleT handle, int type, const IndexVectorT& index,
                                        int64_t start, int64_t count, void* out,
                                        std::vector<int32_t>& invalid, int elementBytes) {
    // Cleared before the argument checks, so a rejected call or an index request leaves
    // ClientReads empty.
    clientReads_.clear();
    if (!handle || !out || count < 0) return 0;
    if (type == CellCopyC::IndexT) {
        CellCopyC::CopyIndices(count, start, static_cast<int32_t*>(out));
        return 1;
    }
    return ReadBlocks(handle, true, type, index, start, count, 1, 0, out, invalid, elementBytes);
}

int DatasetServerC::ReadDependentData(ExprHandleT handle, int type, const IndexVectorT& index, int64_t start,
                                      int64_t count, int numDependents, int depIndex, void* out,
                                      std::vector<int32_t>& invalid, int32_t& traceColor, int elementBytes) {
    clientReads_.clear();
    // depIndex must lie within numDependents because it selects a cell inside each point's group:
    // with 3 dependents and depIndex 1, point 2 is cell 2 * 3 + 1 = 7.
    if (!handle || !out || count < 0 || depIndex < 0 || depIndex >= numDependents) return 0;
    int ok = 1;
    if (type == CellCopyC::IndexT)
        CellCopyC::CopyIndices(count, 0, static_cast<int32_t*>(out));
    else
        ok = ReadBlocks(handle, false, type, index, start, count, numDependents, depIndex, out, invalid,
                        elementBytes);
    if (!ok) return 0;
    QYattributeList attrs;
    if (!dexpr_get_attributes(Expression(handle), ServerIndex(index), &attrs)) return ok;
    // traceColor is written only when the attribute is present; otherwise the caller's value
    // stands.
    if (attrs.count() > 0)
        if (const char* color = QYattribute_get_variable(&attrs, kTraceColor))
            traceColor = int32_t(std::atol(color));
    QYattributeList_free(&attrs);
    return ok;
}

// gServer can be used unchecked here, since the constructor does not return without a connection.
int DatasetServerC::DeleteDataset(const StringC& directory, const StringC& dataset) {
    return dataset_delete(gServer, directory.c_str(), dataset.c_str());
}

int DatasetServerC::RenameDataset(const StringC& directory, const StringC& oldName, const StringC& newName) {
    DSStraceC trace("DatasetServerC::RenameDataset");
    StringC dir = directory;
    StringC from = oldName;
    // If alias $a resolves to "f" in folder "/d", the source becomes "/d/f"; a name that resolving
    // leaves unchanged gets no folder.
    ResolveDatasetAlias(from, dir);
    // An alias names a file of its own folder; other names are used as given.
    const StringC source = from == oldName || dir.IsEmpty() ? from : dir + "/" + from;
    return dataset_swap(gServer, source.c_str(), newName.c_str());
}

// The text is a decimal handle number; atol turns text without leading digits into 0.
bool DatasetServerC::IsHandleOfContext(const StringC& handleText) {
    return dataset_get_context_from_handle(std::atol(handleText.c_str())) == Context();
}

ExprHandleT DatasetServerC::GetExpressionFromHandle(const StringC& handleText) {
    return dataset_get_expression_from_handle(std::atol(handleText.c_str()));
}

ExprErrorT DatasetServerC::GetExpressionError(ExprHandleT handle) {
    DSStraceC trace("DatasetServerC::GetExpressionError");
    ExprErrorT error;
    char* message = nullptr;
    char* detail = nullptr;
    int64_t location = 0;
    // A failed registration leaves no handle to ask about, so a null handle fetches the context's
    // last creation error instead.
    const int has = handle ? dexpr_get_expression_error(Expression(handle), &message, &location, &detail)
                           : dexpr_get_last_expression_create_error(Context(), &message, &location, &detail);
    if (has) {
        if (message) error.message = message;
        error.location = int32_t(location);
        if (detail) error.detail = detail;
    } else if (!IsConnected()) {
        // Without the server nothing can say what failed; that it is gone is the reason.
        error.message = kLostServer;
    }
    // Both strings are copied into the result before this, and free accepts the null of one that
    // was never set.
    std::free(message);
    std::free(detail);
    return error;
}

std::unique_ptr<ExpressInfoC> DatasetServerC::GetExpressInfo(ExprHandleT handle) {
    DexprInfoT* info = handle ? dexpr_get_expression_info(Expression(handle)) : nullptr;
    if (!info) return nullptr;
    auto result = std::make_unique<ExpressInfoC>();
    // The library's block is freed right after Fill, so the result must not keep pointers into it.
    result->Fill(*info);
    dexpr_free_expression_info(info);
    return result;
}

int DatasetServerC::ResetDataset(const StringC& dataset) {
    return dataset_reset(gServer, dataset.c_str());
}
