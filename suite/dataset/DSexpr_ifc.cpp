/*
 * Holds the process state of the dataset interface in one lazily made record: the contexts by id,
 * the current context, installed data managers, the alias table in use and the datasets announced
 * as changed. Most functions look a context up by id and report an unknown one by their result
 * instead of failing. Change marks collect in a set until the client handles are asked for, which
 * matches them against each context's default dataset and empties the set. Data managers can be
 * installed only after DSexpr_ifc_init_dm_db has run.
 */
#include "dataset/DSexpr_ifc.h"

#include "dataset/DSalias.h"
#include "dataset/QYdataManager.h"
#include "dataset/QYdatasetFileC.h"
#include "sys/gfile.h"

#include <cstring>
#include <map>
#include <set>

namespace {

struct InterfaceStateT {
    int exprlibMode = 0;
    std::map<int64_t, DScontextT> contexts;
    int64_t nextContext = 0;
    int64_t current = -1;
    bool dmDbMade = false;
    std::map<std::string, std::shared_ptr<QYdataManager>> dms;
    DSaliasTableC* aliases = nullptr;
    std::set<std::string> changed;
};

InterfaceStateT& State() {
    static InterfaceStateT s;
    return s;
}

// Without a table set by DSexpr_ifc_set_alias_table, the first use takes the process table. The
// null location means that no file is read if the table is made here.
DSaliasTableC& Aliases() {
    auto& s = State();
    if (!s.aliases) s.aliases = DSalias_new(nullptr);
    return *s.aliases;
}

} // namespace

void DS_set_exprlib_mode(int mode) {
    State().exprlibMode = mode;
}
int DS_get_exprlib_mode() {
    return State().exprlibMode;
}

int64_t DSexpr_ifc_new_context() {
    auto& s = State();
    // Ids count up from 0 and are not reused after a deletion, so a stale id finds nothing instead
    // of another client's context.
    const int64_t id = s.nextContext++;
    s.contexts[id] = DScontextT{};
    return id;
}

// The pointer goes straight into the map. It stays good while other contexts come and go, until
// this one is deleted.
DScontextT* DSexpr_ifc_get_context(int64_t id) {
    auto it = State().contexts.find(id);
    return it == State().contexts.end() ? nullptr : &it->second;
}

int DSexpr_ifc_change_default_dataset(int64_t id, const char* directory, const char* dataset) {
    DScontextT* c = DSexpr_ifc_get_context(id);
    if (!c) return 0;
    c->directory = directory ? directory : "";
    c->dataset = dataset ? dataset : "";
    return 1;
}

std::string DSexpr_ifc_default_dataset_path(int64_t id) {
    const DScontextT* c = DSexpr_ifc_get_context(id);
    if (!c || c->dataset.empty()) return "";
    // An absolute dataset name ignores the directory: "/w" with "a.ds" gives "/w/a.ds", but "/w"
    // with "/x/a.ds" gives "/x/a.ds", each before Canonical.
    const bool absolute = c->dataset[0] == '/';
    return QYdatasetFileC::Canonical(absolute || c->directory.empty() ? c->dataset
                                                                      : c->directory + "/" + c->dataset);
}

int DSexpr_ifc_deinit_context(int64_t id, int inactive) {
    DScontextT* c = DSexpr_ifc_get_context(id);
    if (!c) return 0;
    // Everything but the active flag returns to its default, the client handle (-1) and the notice
    // switches included.
    const int active = inactive ? 0 : c->active;
    *c = DScontextT{};
    c->active = active;
    return 1;
}

int DSexpr_ifc_delete_context(int64_t id) {
    auto& s = State();
    if (!s.contexts.erase(id)) return 0;
    // The current id must not outlive its context; -1 stands for none.
    if (s.current == id) s.current = -1;
    return 1;
}

int DSexpr_ifc_change_notifies(int64_t id, bool on) {
    DScontextT* c = DSexpr_ifc_get_context(id);
    return c ? (c->changeNotifies = on, 1) : 0;
}

int DSexpr_ifc_dataset_change_notification(int64_t id, bool on) {
    DScontextT* c = DSexpr_ifc_get_context(id);
    return c ? (c->datasetNotifies = on, 1) : 0;
}

int64_t DSexpr_ifc_current_context() {
    return State().current;
}

void DSexpr_ifc_set_current_context(int64_t id) {
    State().current = DSexpr_ifc_get_context(id) ? id : -1;
}

void DSexpr_ifc_init_dm_db() {
    State().dmDbMade = true;
}

int DSkludgy_set_dm(const std::string& canonicalName, std::shared_ptr<QYdataManager> dm) {
    auto& s = State();
    if (!s.dmDbMade || canonicalName.empty() || !dm) return 0;
    // A second install under the same name replaces the first. Readers that already hold the old
    // manager keep it alive through their shared pointer.
    s.dms[canonicalName] = std::move(dm);
    return 1;
}

std::shared_ptr<QYdataManager> DSkludgy_get_dm(const std::string& canonicalName) {
    auto it = State().dms.find(canonicalName);
    return it == State().dms.end() ? nullptr : it->second;
}

bool DSexpr_ifc_substitute_aliases(const std::string& text, std::string& out) {
    return Aliases().Substitute(text, out);
}

char* DSexpr_ifc_lookup_alias(const char* name) {
    const std::string* text = name ? Aliases().Lookup(name) : nullptr;
    if (!text) return nullptr;
    // One byte more than the text, for the terminating zero that c_str supplies and memcpy copies
    // along.
    char* copy = static_cast<char*>(gmem_qo_malloc(text->size() + 1));
    if (copy) std::memcpy(copy, text->c_str(), text->size() + 1);
    return copy;
}

void DSexpr_ifc_set_alias_table(DSaliasTableC* table) {
    // The table is borrowed, not owned, so it must outlive its use here. Null makes the next use
    // fall back to the process table.
    State().aliases = table;
}

std::vector<int64_t> DSexpr_ifc_get_GEMX_handles_for_changed_() {
    auto& s = State();
    std::vector<int64_t> handles;
    for (const auto& [id, c] : s.contexts) {
        if (!c.datasetNotifies || c.client < 0 || !s.changed.count(DSexpr_ifc_default_dataset_path(id)))
            continue;
        // Several contexts may belong to one client: two changed contexts with client 7 yield a
        // single 7.
        bool seen = false;
        for (int64_t h : handles)
            seen = seen || h == c.client;
        if (!seen) handles.push_back(c.client);
    }
    // The marks are used up even when no context asked for notices, so the next call reports only
    // later changes.
    s.changed.clear();
    return handles;
}

void DSexpr_ifc_mark_dataset_changed(const std::string& canonicalPath) {
    State().changed.insert(canonicalPath);
}

void DSexpr_ifc_clear_changed_datasets() {
    State().changed.clear();
}

QYvar* zslqyvar_indep_to_depend(QYvar* var) {
    if (!var || !var->deps().empty() || var->indeps().empty()) return nullptr;
    auto v = std::make_unique<QYvar>();
    v->name_ = var->name_;
    v->kind_ = var->kind_;
    v->indeps_ = var->indeps_;
    // The innermost independent stays in indeps_ and also becomes the dependent; its column is
    // shared twice in the same way, so no values are copied.
    v->deps_ = {var->indeps_.back()};
    v->attrs_ = var->attrs_;
    v->descriptor_ = QYvarDescriptorT{int(var->kind_), 0, 1, {}};
    v->file_ = var->file_;
    for (const auto& c : var->indepCols_)
        v->indepCols_.push_back(c.Share());
    v->depCols_.push_back(var->indepCols_.back().Share());
    v->starts_ = var->starts_;
    return v.release();
}
