/*
 * Records which expressions read which datasets and turns a dataset change into callback passes.
 * Dependencies are filed per database; an announced path marks each expression that reads it, and
 * one pass per affected database then hands the marked ones to the begin, add and end callbacks.
 * The path is also noted for the client handles of DSexpr_ifc and passed to the dataset callback.
 * Notice ids are a second way in: each maps back to a dataset path and leads to the same
 * announcement.
 */
#include "dataset/DSnotify.h"

#include "dataset/DSexpr_ifc.h"

#include <algorithm>
#include <map>
#include <set>
#include <unordered_map>
#include <vector>

namespace {

struct NotifyStateT {
    DSnotifyBeginT begin = nullptr;
    DSnotifyAddT add = nullptr;
    DSnotifyEndT end = nullptr;
    DSnotifyDatasetT datasetChanged = nullptr;
    // db -> expressions in registration order, each with the datasets it reads
    std::map<DSdatabaseT, std::vector<std::pair<DSexprHandleT, std::set<std::string>>>> reads;
    // db -> expression -> its place in reads[db]: every evaluation adds the dataset it read, and a
    // document of many equations would otherwise look through all of them each time. A forgotten
    // expression leaves an empty place (null, reading nothing) until half the places are empty.
    std::map<DSdatabaseT, std::unordered_map<DSexprHandleT, size_t>> readAt;
    std::map<DSdatabaseT, size_t> emptyPlaces;
    // db -> marked expressions in marking order
    std::map<DSdatabaseT, std::vector<DSexprHandleT>> marked;
    // An id is an index into idPaths, so the two grow together and idPaths is not to be reordered
    // or shortened.
    std::map<std::pair<std::string, std::string>, int64_t> ids;
    std::vector<std::string> idPaths;
};

NotifyStateT& State() {
    static NotifyStateT s;
    return s;
}

// Marks every expression reading path and runs a pass per database.
int Announce(const std::string& path) {
    auto& s = State();
    std::vector<DSdatabaseT> dbs;
    for (auto& [db, exprs] : s.reads)
        for (auto& [h, paths] : exprs)
            if (paths.count(path)) {
                DSnotify_mark_expression_as_changed(db, h);
                if (std::find(dbs.begin(), dbs.end(), db) == dbs.end()) dbs.push_back(db);
            }
    int result = 0;
    // Marking is finished for all databases before any callback runs, so callbacks that record new
    // dependencies do not disturb the loop over reads.
    for (DSdatabaseT db : dbs)
        result |= DSnotify_do_expression_notify(db);
    DSexpr_ifc_mark_dataset_changed(path);
    if (s.datasetChanged) s.datasetChanged(path.c_str());
    return result;
}

} // namespace

void DSnotify_set_expr_callbacks(DSnotifyBeginT begin, DSnotifyAddT add, DSnotifyEndT end) {
    auto& s = State();
    s.begin = begin, s.add = add, s.end = end;
}

void DSnotify_set_general_callbacks(DSnotifyDatasetT datasetChanged) {
    State().datasetChanged = datasetChanged;
}

void DSnotify_add_dependency(DSdatabaseT db, DSexprHandleT expression, const std::string& datasetPath) {
    if (!expression) return;
    auto& s = State();
    auto& list = s.reads[db];
    // The place is the list's size before the push, which is where a new expression lands. A known
    // expression keeps its old place and only gains a path.
    const auto [at, fresh] = s.readAt[db].try_emplace(expression, list.size());
    if (fresh) list.push_back({expression, {}});
    list[at->second].second.insert(datasetPath);
}

void DSnotify_forget_expression(DSdatabaseT db, DSexprHandleT expression) {
    auto& s = State();
    auto& list = s.reads[db];
    auto& places = s.readAt[db];
    if (const auto at = places.find(expression); at != places.end()) {
        list[at->second] = {nullptr, {}};
        places.erase(at);
        // Compacts once more than half the places are empty: with 4 places the second forgotten
        // expression leaves the list alone (4 > 4 fails), the third compacts it to one. Places
        // shift in the process, so the whole index is rebuilt.
        if (++s.emptyPlaces[db] * 2 > list.size()) {
            std::erase_if(list, [](const auto& e) { return e.first == nullptr; });
            places.clear();
            for (size_t i = 0; i < list.size(); ++i)
                places[list[i].first] = i;
            s.emptyPlaces[db] = 0;
        }
    }
    auto& m = s.marked[db];
    // A pending mark must go too, or the next pass would hand out the handle of a forgotten
    // expression.
    m.erase(std::remove(m.begin(), m.end(), expression), m.end());
}

int DSnotify_mark_expression_as_changed(DSdatabaseT db, DSexprHandleT expression) {
    if (!expression) return -1;
    auto& m = State().marked[db];
    if (std::find(m.begin(), m.end(), expression) == m.end()) m.push_back(expression);
    return 0;
}

int DSnotify_do_expression_notify(DSdatabaseT db) {
    auto& s = State();
    // Checked before the marks are taken, so without callbacks they stay pending for a later pass.
    if (!s.begin || !s.add || !s.end) return -1;
    // The callbacks may mark again; they see a fresh list.
    std::vector<DSexprHandleT> list;
    list.swap(s.marked[db]);
    if (list.empty()) return 0;
    s.begin();
    for (DSexprHandleT h : list)
        s.add(h);
    s.end();
    return 0;
}

int64_t DSnotify_get_DSCEID(const std::string& canonicalPath, const std::string& variable) {
    if (canonicalPath.empty() || variable.empty()) return -1;
    auto& s = State();
    // The new id is the current size of idPaths, counting from 0. Two variables of one dataset get
    // different ids with the same path.
    auto [it, added] = s.ids.emplace(std::make_pair(canonicalPath, variable), int64_t(s.idPaths.size()));
    if (added) s.idPaths.push_back(canonicalPath);
    return it->second;
}

int DSnotify_send_notify(int64_t id, int kind) {
    auto& s = State();
    // The kind is only checked for its range; all three lead to the same announcement.
    if (id < 0 || size_t(id) >= s.idPaths.size() || kind < 1 || kind > 3) return -1;
    return Announce(s.idPaths[size_t(id)]);
}

int DSnotify_check_and_send_notifies_by_name(const std::string& canonicalPath) {
    return Announce(canonicalPath);
}

// Dependencies and notice ids survive, so ids already handed out keep working.
int DSnotify_reset_database() {
    State().marked.clear();
    DSexpr_ifc_clear_changed_datasets();
    return 0;
}

int DSnotify_broadcast_notifies() {
    auto& s = State();
    int result = 0;
    for (auto& [db, exprs] : s.reads) {
        // Empty places hold a null handle, which marking refuses, so they are not reported.
        for (auto& [h, paths] : exprs)
            DSnotify_mark_expression_as_changed(db, h);
        result |= DSnotify_do_expression_notify(db);
    }
    return result;
}
