/*
 * Offers the expression store and the dataset operations as plain functions. A registered
 * expression becomes a row of DssExprStoreC, and the caller gets a pointer to a heap copy of the
 * row id, valid until dss_delete_expression. Evaluation goes to the store, while reads, lends and
 * descriptions build a DssResultC from the row id on each call. Two process-wide maps, keyed by
 * that id, lead back to the handles and keep the texts of string cells. Failure shows as 0, -1,
 * null or an empty list; the message for an expression is fetched by a separate call.
 */
#include "data/dss_interface.h"

#include "data/DssDatasetOpsC.h"
#include "data/DssExprStoreC.h"
#include "data/DssMessageC.h"
#include "data/DssNameListC.h"
#include "data/DssNotifierC.h"
#include "data/DssResultC.h"
#include "dataset/DSexpr_ifc.h"
#include "dataset/DSlist.h"
#include "dataset/QYutil.h"
#include "expr/aexpr.h"
#include "sys/gfile.h"
#include "zsl/Avoc.h"

#include <functional>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <strings.h>
#include <utility>

namespace {

constexpr const char* kSuffix = ".ds";
constexpr const char* kSnapshotSuffix = "snapshot.tmp";
constexpr size_t kMessageBuffer = 65536;

DssExprStoreC& Store() {
    return DssExprStoreC::Instance();
}

bool EndsWithNoCase(const std::string& s, const char* suffix) {
    const size_t n = std::strlen(suffix);
    return s.size() >= n && strcasecmp(s.c_str() + s.size() - n, suffix) == 0;
}

// "amp" becomes "amp.ds", "AMP.DS" stays as it is, and a null name gives just ".ds".
std::string WithSuffix(const char* name) {
    std::string s = name ? name : "";
    return EndsWithNoCase(s, kSuffix) && s.size() >= 3 ? s : s + kSuffix;
}

const char* OrNull(const char* s) {
    return s && *s ? s : nullptr;
}

// Handles given out, by row id, so that a notice's id leads back to its handle.
std::map<int64_t, DssHandleT>& Handles() {
    static std::map<int64_t, DssHandleT> handles;
    return handles;
}

// Texts of the string cells of the last read of each side (0 dependent, 1 independent) per row.
std::map<int64_t, std::vector<std::unique_ptr<QYstring>>>& Texts(int side) {
    static std::map<int64_t, std::vector<std::unique_ptr<QYstring>>> texts[2];
    return texts[side];
}

// A null handle becomes -1, an id that Register never gives out, so callers can look up the row
// without testing the handle first.
int64_t Id(DssHandleT handle) {
    return handle ? *handle : -1;
}

// The new id is owned by the Handles map entry and the caller together: dss_delete_expression
// removes the entry and frees it. Null means an empty text or a row the store did not create;
// nothing is registered then.
DssHandleT Register(int64_t context, const char* text, int flag, bool constant) {
    if (!text || !*text) return nullptr;
    const int64_t id = Store().CreateRow(context, text, flag, constant);
    if (id < 0) return nullptr;
    auto* handle = new int64_t(id);
    Handles()[id] = handle;
    return handle;
}

int64_t ReadSide(DssHandleT handle, int indepFlag, const std::vector<int64_t>& index, int64_t start,
                 int64_t count, QYcellT* cells) {
    const DssResultC result = DssResultC::Of(Id(handle));
    // The two sides report failure differently: -1 for the dependent side, 0 points for the
    // independent one. A scalar has no sweep, so its independent side gives 0 as well.
    if (!cells || result.Kind() == DssResultC::NoneE) return indepFlag ? 0 : -1;
    if (indepFlag && result.Kind() == DssResultC::ScalarE) return 0;
    DssResultC::ReadT read;
    if (!result.Read(indepFlag, index, start, count, read)) return indepFlag ? 0 : -1;
    // The size copied comes from what was read, not from count, so the caller's buffer must have
    // room for all cells of the read.
    if (!read.cells.empty())
        std::memcpy(static_cast<void*>(cells), read.cells.data(), read.cells.size() * sizeof(QYcellT));
    // Replaces the strings of this row's previous read on the same side, so texts reached through
    // earlier cells end here. The other side's strings are untouched.
    Texts(indepFlag)[Id(handle)] = std::move(read.strings);
    return read.points;
}

// "D<location>\1<text>\1" into the out values; 1 for an error, 0 for none.
int TakeApart(const std::string& reply, char** message, int64_t* location) {
    // An empty reply or one without the leading D still counts as an error, but leaves message and
    // location as the caller set them.
    if (reply.empty() || reply[0] != 'D') return 1;
    const size_t one = reply.find('\1');
    if (one == std::string::npos) return 0;
    *location = QY_atoll(reply.c_str() + 1);
    // "D12\1bad name\1" gives location 12 and message "bad name"; without the closing \1 the
    // message runs to the end of the reply.
    const size_t two = reply.find('\1', one + 1);
    *message =
        strdup(reply.substr(one + 1, two == std::string::npos ? std::string::npos : two - one - 1).c_str());
    return 1;
}

// A handle or context that is not valid has no error to give.
int ErrorOf(int64_t id, int64_t context, bool valid, char** message, int64_t* location, char** detail) {
    char* m = nullptr;
    int64_t loc = -1;
    if (detail) *detail = nullptr;
    std::string reply;
    // Only a valid id whose text could be fetched is taken apart; otherwise the result is 0, with
    // location -1 and a null message. The message is a strdup copy that passes to the caller, or
    // is freed below if the caller did not ask for it.
    const int result = valid && DssMessageC::Text(id, context, true, 2, kMessageBuffer, reply) == 0
                           ? TakeApart(reply, &m, &loc)
                           : 0;
    if (location) *location = loc;
    if (message)
        *message = m;
    else
        std::free(m);
    return result;
}

// A variable keeps its own type, named or not: computed values (vs(v(out), time*1)) and the values of a
// vector literal have no name, and taken as an index they would read as 0, 1, 2 ... or come out as
// integers instead of themselves. A sweep of point numbers says so by its own type.
DexprVarInfoT VarInfo(QYcolumnInfoT&& c) {
    DexprVarInfoT v;
    // Must be read before the name is moved out on the next line.
    v.hasName = !c.name.empty();
    v.name = std::move(c.name);
    v.type = c.type;
    v.attrs = std::move(c.attrs);
    return v;
}

DexprVarInfoT Nameless() {
    return DexprVarInfoT();
}

} // namespace

int64_t dss_create_context(const char* directory, const char* dataset) {
    DssNotifierC::Instance().SetInProcess();
    const std::string name = WithSuffix(dataset);
    return Store().CreateContext(-1, OrNull(directory), name.c_str());
}

int dss_change_default_dataset(int64_t context, const char* directory, const char* dataset) {
    // An empty name has to stay empty here: WithSuffix would turn it into ".ds", whereas OrNull
    // below passes it to the store as null, meaning no dataset given.
    const std::string name = OrNull(dataset) ? WithSuffix(dataset) : std::string();
    if (!Store().ChangeDataset(context, OrNull(directory), OrNull(name.c_str()))) return 0;
    DssNotifierC::Instance().DataChanged();
    return 1;
}

int dss_change_notification(int64_t context, int on) {
    return Store().ValidContext(context) && DSexpr_ifc_change_notifies(context, on != 0) ? 1 : 0;
}

int dss_delete_context(int64_t context) {
    DssNotifierC::Instance().SetInProcess();
    return Store().DeleteContext(context) ? 1 : 0;
}

void dss_set_notify_callback(int kind, DssNotifyCallbackT callback) {
    DssNotifierC::Instance().SetCallback(kind, callback);
}

DssHandleT dss_register_expression(int64_t context, const char* text, int flag) {
    return Register(context, text, flag, false);
}

DssHandleT dss_register_const_expression(int64_t context, const char* text) {
    return Register(context, text, 1, true);
}

int dss_update_expression(DssHandleT handle, const char* text, int flag) {
    if (!handle || !text) return 0;
    return Store().ChangeRow(Id(handle), text, true, flag) >= 0 ? 1 : 0;
}

int dss_delete_expression(DssHandleT handle) {
    if (!handle) return 0;
    // The id is copied first because the handle is freed at the end. The row goes before the map
    // entry, so the handle can still be found by id while the store deletes the row.
    const int64_t id = Id(handle);
    bool ok = id < 0 || Store().DeleteRow(id);
    // The erase stands before the && so that the entry is removed even when deleting the row
    // failed; otherwise the map would keep a pointer to a freed handle.
    ok = Handles().erase(id) > 0 && ok;
    Texts(0).erase(id);
    Texts(1).erase(id);
    delete handle;
    return ok ? 1 : 0;
}

int dss_name_unused(int64_t context, const char* name) {
    return name && Store().NameUnused(context, name) ? 1 : 0;
}

int dss_evaluate_expression(DssHandleT handle) {
    return handle && Store().EvaluateRow(Id(handle)) ? 1 : 0;
}

// Hands out the value the row holds now, without evaluating. It may be out of date, which
// dss_held_result_current tells; null means no row or no value yet.
std::shared_ptr<const void> dss_held_result(DssHandleT handle) {
    const DssRowT* row = handle ? Store().Row(Id(handle)) : nullptr;
    return row && row->value ? std::shared_ptr<const void>(aexpr_data_value(row->value)) : nullptr;
}

int dss_held_result_current(DssHandleT handle) {
    return handle && Store().HeldValueCurrent(Id(handle)) ? 1 : 0;
}

DssHandleT dss_expression_from_handle(int64_t id) {
    auto it = Handles().find(id);
    return it == Handles().end() ? nullptr : it->second;
}

void dss_set_word_block_flag(DssHandleT handle, int flag) {
    if (const DssRowT* row = Store().Row(Id(handle)); row && row->handle)
        avoc_set_word_block_flag(aexpr_word(row->handle), flag);
}

std::vector<std::string> dss_get_dependent_expressions(DssHandleT handle, int hierarchy) {
    const DssRowT* row = Store().Row(Id(handle));
    if (!row || !row->handle) return {};
    return aexpr_dependents(Store().Database(row->context), "", row->handle, hierarchy);
}

namespace {

using NextNamesT = std::function<std::vector<std::string>(AexprDbC*, const std::string&)>;

// A tree in pre-order, each entry its level, "%" and a name: first at level 0, and under each name what
// next gives for it (its dependents, or what it uses). A name already on the path is a cycle and ends its
// branch. Wide graphs repeat shared branches, so the tree stops at a size a window shows.
std::vector<std::string> WalkTree(AexprDbC* db, const std::string& root, const std::vector<std::string>& first,
                                  const NextNamesT& next) {
    std::vector<std::string> out;
    constexpr size_t kMostEntries = 20000;
    // Starting the path with the root makes a branch that leads back to it end there like any
    // other cycle.
    std::vector<std::string> path{root};
    std::function<void(const std::vector<std::string>&, int)> walk = [&](const std::vector<std::string>& names,
                                                                         int level) {
        for (const std::string& d : names) {
            if (out.size() >= kMostEntries) return;
            // Only names on the current path are skipped, not all names seen, so a shared name
            // appears under each of its parents. With b and c first and d under both, the result
            // is 0%b, 1%d, 0%c, 1%d.
            if (std::find(path.begin(), path.end(), d) != path.end()) continue;
            out.push_back(std::to_string(level) + "%" + d);
            path.push_back(d);
            // The list that next returns lives until this call ends, which is as long as the
            // deeper walk refers to it.
            walk(next(db, d), level + 1);
            path.pop_back();
        }
    };
    walk(first, 0);
    return out;
}

} // namespace

std::vector<std::string> dss_get_dependent_tree(DssHandleT handle) {
    const DssRowT* row = Store().Row(Id(handle));
    if (!row || !row->handle) return {};
    AexprDbC* db = Store().Database(row->context);
    // The first level is asked for through the row's own handle, the deeper ones by name, since
    // the walk carries only names.
    return WalkTree(db, aexpr_name(row->handle), aexpr_dependents(db, "", row->handle, 0),
                    [](AexprDbC* d, const std::string& name) { return aexpr_dependents(d, name.c_str(), nullptr, 0); });
}

std::vector<std::string> dss_get_used_expressions(DssHandleT handle) {
    const DssRowT* row = Store().Row(Id(handle));
    if (!row || !row->handle) return {};
    return aexpr_uses(Store().Database(row->context), "", row->handle);
}

std::vector<std::string> dss_get_used_tree(DssHandleT handle) {
    const DssRowT* row = Store().Row(Id(handle));
    if (!row || !row->handle) return {};
    AexprDbC* db = Store().Database(row->context);
    // The first level comes from the handle itself: a trace's expression has a name no equation reads.
    return WalkTree(db, aexpr_name(row->handle), aexpr_uses(db, "", row->handle),
                    [](AexprDbC* d, const std::string& name) { return aexpr_uses(d, name.c_str(), nullptr); });
}

char* dss_lookup_alias(const char* name) {
    char* alias = DSexpr_ifc_lookup_alias(name);
    if (!alias) return nullptr;
    // The alias comes from another allocator and is released with its own function; the strdup
    // copy is what lets dss_free_text use free.
    char* copy = strdup(alias);
    gmem_qo_free(alias);
    return copy;
}

void dss_free_text(char* text) {
    std::free(text);
}

int64_t dss_number_of_points(DssHandleT handle, const std::vector<int64_t>& index) {
    return DssResultC::Of(Id(handle)).NumberOfPoints(index);
}

int64_t dss_read_dependent_data(DssHandleT handle, const std::vector<int64_t>& index, int64_t start,
                                int64_t count, QYcellT* cells) {
    return ReadSide(handle, 0, index, start, count, cells);
}

int64_t dss_read_independent_data(DssHandleT handle, const std::vector<int64_t>& index, int64_t start,
                                  int64_t count, QYcellT* cells) {
    return ReadSide(handle, 1, index, start, count, cells);
}

// Lends a pointer into the stored column instead of copying cells. The values stay valid while the
// caller keeps the returned holder; null means nothing is lent, and *values is then left
// unchanged.
std::shared_ptr<const void> dss_lend_reals(DssHandleT handle, const int indepFlag, const std::vector<int64_t>& index,
                                           int64_t start, int64_t count, const double** values, bool complex) {
    const DssResultC result = DssResultC::Of(Id(handle));
    if (!values || result.Kind() != DssResultC::VariableE) return nullptr;
    const ExprDataC& v = result.Data();
    int64_t first = 0, points = 0;
    // Node turns the fixed indices into the first position and the number of points of that
    // stretch of the sweep; the range asked for must lie wholly inside it.
    if (!v.sweep || !v.sweep->Node(index, first, points) || start < 0 || count < 1 || start + count > points)
        return nullptr;
    const size_t level = index.size();
    const ExprColumnT* column = nullptr;
    // The number of fixed indices is also the level whose values are asked for. The dependent side
    // is lent only at the innermost level and with a single dependent, because no argument says
    // which dependent is meant.
    if (indepFlag)
        column = &v.sweep->levels[level].values;
    else if (level + 1 == v.sweep->levels.size() && v.deps.size() == 1)
        column = &v.deps.front();
    // A complex value takes two doubles. With first 200, start 10 and count 50 the column must
    // hold at least 520 doubles, and the pointer starts at double 420.
    const int64_t width = complex ? 2 : 1;
    if (!column || column->type != (complex ? ExprTypeE::Complex : ExprTypeE::Real) ||
        int64_t(column->num.size()) < width * (first + start + count))
        return nullptr;
    *values = column->num.data() + width * (first + start);
    return result.Holder();
}

int dss_get_attributes(DssHandleT handle, const std::vector<int64_t>& index, QYattributeList* list) {
    if (!list || !Store().Row(Id(handle))) return 0;
    *list = DssResultC::Of(Id(handle)).Attributes(index);
    return 1;
}

// Null is given only for a handle without a row; a row without a result yields an empty
// description. The caller owns the answer and frees it with dss_free_expression_info.
DexprInfoT* dss_get_expression_info(DssHandleT handle) {
    if (!Store().Row(Id(handle))) return nullptr;
    const DssResultC result = DssResultC::Of(Id(handle));
    auto info = std::make_unique<DexprInfoT>();
    if (result.Kind() == DssResultC::VariableE) {
        info->attrs = result.Data().attrs;
        // The columns' descriptions are copies made for this answer: their names and attributes move.
        std::vector<QYcolumnInfoT> indeps = result.Indeps();
        info->indeps.reserve(indeps.size());
        for (QYcolumnInfoT& c : indeps)
            info->indeps.push_back(VarInfo(std::move(c)));
        if (result.Row()->indepAsDep && !info->indeps.empty()) info->indeps.back() = Nameless();
        std::vector<QYcolumnInfoT> deps = result.Deps();
        info->deps.reserve(deps.size());
        for (QYcolumnInfoT& c : deps)
            info->deps.push_back(VarInfo(std::move(c)));
        for (int64_t extent : result.Data().dims)
            info->dims.emplace_back(1, extent);
    } else if (result.Kind() == DssResultC::ScalarE) {
        // A scalar is described like a one-curve result, with a nameless independent and a
        // dependent called "scalar", although reading its independent side gives no points.
        info->indeps.push_back(Nameless());
        DexprVarInfoT dep;
        dep.hasName = true;
        dep.name = "scalar";
        dep.type = result.Deps().front().type;
        info->deps.push_back(dep);
    }
    return info.release();
}

void dss_free_expression_info(DexprInfoT* info) {
    delete info;
}

int dss_get_expression_error(DssHandleT handle, char** message, int64_t* location, char** detail) {
    const DssRowT* row = Store().Row(Id(handle));
    return ErrorOf(row ? Id(handle) : -1, row ? row->context : -1, row != nullptr, message, location, detail);
}

// No handle exists for an expression that failed to register, so the error is asked for with row
// id -1 and the context.
int dss_get_last_create_error(int64_t context, char** message, int64_t* location, char** detail) {
    return ErrorOf(-1, context, Store().ValidContext(context), message, location, detail);
}

int dss_list_datasets(const char* directory, char*** names, int* count) {
    std::vector<std::string> found;
    // On success the caller owns the array and each name, to be freed with dss_free_name_list. The
    // extra zeroed element ends the list with a null and keeps the allocation nonempty when
    // nothing is found.
    if (!names || !count || !DS_list_datasets(QY_fixup_path(directory ? directory : ""), 0, found)) return 0;
    *names = static_cast<char**>(std::calloc(found.size() + 1, sizeof(char*)));
    if (!*names) return 0;
    for (size_t i = 0; i < found.size(); ++i) {
        std::string& n = found[i];
        // Cuts the three characters of the suffix, so "amp.ds" is listed as "amp"; WithSuffix puts
        // them back when the name is passed in again.
        if (n.size() > 2 && EndsWithNoCase(n, kSuffix)) n.resize(n.size() - 3);
        (*names)[i] = strdup(n.c_str());
    }
    *count = int(found.size());
    return 1;
}

void dss_free_name_list(char** names, int count) {
    if (!names) return;
    for (int i = 0; i < count; ++i)
        std::free(names[i]);
    std::free(names);
}

DatasetNameInfo* dss_list_variable_names(const char* directory, const char* dataset, int kind, int filter,
                                         bool elements) {
    // A kind outside 1 to 3 and a failed load both give null; otherwise the caller frees the
    // answer with dss_free_name_info.
    if (kind < 1 || kind > 3) return nullptr;
    DssNameListC list;
    if (!list.Load(directory ? directory : "", WithSuffix(dataset), kind, filter, elements)) return nullptr;
    auto info = std::make_unique<DatasetNameInfo>();
    info->mode = kind;
    for (const DssNameListC::ItemT& item : list.Items())
        info->items.push_back(DatasetNameItemT{item.name, item.type, item.arrayFlag, item.kind, item.second});
    return info.release();
}

void dss_free_name_info(DatasetNameInfo* info) {
    delete info;
}

int dss_delete_dataset(const char* directory, const char* name) {
    // Without a directory the name is taken in the current one: "amp" becomes "./amp.ds".
    const std::string dir = OrNull(directory) ? directory : ".";
    return DssDatasetOpsC::Delete(dir + "/" + WithSuffix(name)) ? 1 : 0;
}

int dss_reset_dataset(const char* name) {
    DssDatasetOpsC::Reset(WithSuffix(name));
    return 1;
}

int dss_rename_dataset(const char* from, const char* to) {
    // A source ending in snapshot.tmp is used as it stands, since adding the suffix would name
    // another file. The target does get the suffix, so a snapshot can be moved over a dataset.
    const std::string source =
        from && EndsWithNoCase(from, kSnapshotSuffix) ? std::string(from) : WithSuffix(from);
    return DssDatasetOpsC::MoveOver(source, WithSuffix(to), false) ? 1 : 0;
}
