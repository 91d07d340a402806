#include "dataset/DSnotify.h"

#include "dataset/DSexpr_ifc.h"

#include <algorithm>
#include <map>
#include <set>
#include <vector>

namespace {

struct NotifyStateT {
    DSnotifyBeginT begin = nullptr;
    DSnotifyAddT add = nullptr;
    DSnotifyEndT end = nullptr;
    DSnotifyDatasetT datasetChanged = nullptr;
    // db -> expressions in registration order, each with the datasets it reads
    std::map<DSdatabaseT, std::vector<std::pair<DSexprHandleT, std::set<std::string>>>> reads;
    // db -> marked expressions in marking order
    std::map<DSdatabaseT, std::vector<DSexprHandleT>> marked;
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
    auto& list = State().reads[db];
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& e) { return e.first == expression; });
    if (it == list.end()) it = list.insert(list.end(), {expression, {}});
    it->second.insert(datasetPath);
}

void DSnotify_forget_expression(DSdatabaseT db, DSexprHandleT expression) {
    auto& s = State();
    auto& list = s.reads[db];
    list.erase(std::remove_if(list.begin(), list.end(), [&](const auto& e) { return e.first == expression; }),
               list.end());
    auto& m = s.marked[db];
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
    auto [it, added] = s.ids.emplace(std::make_pair(canonicalPath, variable), int64_t(s.idPaths.size()));
    if (added) s.idPaths.push_back(canonicalPath);
    return it->second;
}

int DSnotify_send_notify(int64_t id, int kind) {
    auto& s = State();
    if (id < 0 || size_t(id) >= s.idPaths.size() || kind < 1 || kind > 3) return -1;
    return Announce(s.idPaths[size_t(id)]);
}

int DSnotify_check_and_send_notifies_by_name(const std::string& canonicalPath) {
    return Announce(canonicalPath);
}

int DSnotify_reset_database() {
    State().marked.clear();
    DSexpr_ifc_clear_changed_datasets();
    return 0;
}

int DSnotify_broadcast_notifies() {
    auto& s = State();
    int result = 0;
    for (auto& [db, exprs] : s.reads) {
        for (auto& [h, paths] : exprs)
            DSnotify_mark_expression_as_changed(db, h);
        result |= DSnotify_do_expression_notify(db);
    }
    return result;
}
