// The notification database of the dataset interface: which expressions read which datasets, which
// expressions changed, and the passes that tell the server about them.
#pragma once

#include <cstdint>
#include <string>

// An expression of the expression library, as the server registered it (its handle).
using DSexprHandleT = const void*;
// An expression database: the id of the context that owns it.
using DSdatabaseT = int64_t;

using DSnotifyBeginT = void (*)();
using DSnotifyAddT = void (*)(DSexprHandleT);
using DSnotifyEndT = void (*)();
using DSnotifyDatasetT = void (*)(const char* canonicalPath);

// The three callbacks of an expression-change pass.
void DSnotify_set_expr_callbacks(DSnotifyBeginT begin, DSnotifyAddT add, DSnotifyEndT end);
// Called with the canonical path of every dataset announced as changed.
void DSnotify_set_general_callbacks(DSnotifyDatasetT datasetChanged);

// The expression library records what an expression reads; forgetting drops every record of it.
void DSnotify_add_dependency(DSdatabaseT db, DSexprHandleT expression, const std::string& datasetPath);
void DSnotify_forget_expression(DSdatabaseT db, DSexprHandleT expression);

// Marks an expression for the next pass of its database; 0, or -1 for a null handle.
int DSnotify_mark_expression_as_changed(DSdatabaseT db, DSexprHandleT expression);
// One pass over a database: begin, add for each marked expression in marking order, end (only when
// something was marked). 0 on success, -1 when no callbacks are set.
int DSnotify_do_expression_notify(DSdatabaseT db);

// The notice id of a (dataset, variable) pair, the same for the same pair; -1 for an empty name.
int64_t DSnotify_get_DSCEID(const std::string& canonicalPath, const std::string& variable);
// A client reports that a registered pair changed (kind 1 changed, 2 added, 3 deleted): the
// expressions reading that dataset are told. 0, or -1 for an unknown id or kind.
int DSnotify_send_notify(int64_t id, int kind);
// The same for every expression that reads the dataset at path.
int DSnotify_check_and_send_notifies_by_name(const std::string& canonicalPath);
// Forgets pending marks; then a broadcast tells every known expression of every database.
int DSnotify_reset_database();
int DSnotify_broadcast_notifies();
