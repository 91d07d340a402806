// The dataset interface: expression contexts with their default dataset and message records, the
// current context, alias lookup and substitution, and the data managers installed for dataset names.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QYdataManager;
class QYvar;
class DSaliasTableC;

// A message of a context: kind 0 status, 1 warning, 2 error.
struct DSmessageT {
    bool present = false;
    int64_t location = -1;
    std::string text;
};

struct DScontextT {
    int active = 0;
    int64_t client = -1; // GEMX handle of the client, -1 for the in-process one
    int hold = 0;        // while set, change notices skip the context's expressions
    DSmessageT messages[3];
    std::string directory, dataset; // the default dataset
    bool changeNotifies = true;
    bool datasetNotifies = false;
};

// Expression library mode: 1 when the dataset server runs in this process.
void DS_set_exprlib_mode(int mode);
int DS_get_exprlib_mode();

// A new context; its id (>= 0), or -1.
int64_t DSexpr_ifc_new_context();
// The record of a context, or null when the id names none.
DScontextT* DSexpr_ifc_get_context(int64_t id);
// Sets the default dataset (null or empty parts clear them); 1, or 0 for an unknown context.
int DSexpr_ifc_change_default_dataset(int64_t id, const char* directory, const char* dataset);
// The canonical path of a context's default dataset ("" when none).
std::string DSexpr_ifc_default_dataset_path(int64_t id);
// Clears the record (keeps the id); with 1 the context is also made inactive.
int DSexpr_ifc_deinit_context(int64_t id, int inactive);
int DSexpr_ifc_delete_context(int64_t id);
int DSexpr_ifc_change_notifies(int64_t id, bool on);
int DSexpr_ifc_dataset_change_notification(int64_t id, bool on);
int64_t DSexpr_ifc_current_context();
void DSexpr_ifc_set_current_context(int64_t id);

// Makes the table of installed data managers (once; later calls do nothing).
void DSexpr_ifc_init_dm_db();
// Installs a data manager (received from a client) for a dataset name; 1, or 0 before the table
// exists or for an empty name. A later read of that name uses it.
int DSkludgy_set_dm(const std::string& canonicalName, std::shared_ptr<QYdataManager> dm);
std::shared_ptr<QYdataManager> DSkludgy_get_dm(const std::string& canonicalName);

// Alias substitution over the process alias table; false for an unknown alias.
bool DSexpr_ifc_substitute_aliases(const std::string& text, std::string& out);
// The alias's text in memory from gmem_qo_malloc (free with gmem_qo_free), or null.
char* DSexpr_ifc_lookup_alias(const char* name);
// Uses this table for substitution and lookup (DSalias_new gives the process table).
void DSexpr_ifc_set_alias_table(DSaliasTableC* table);

// Datasets announced as changed since the last call: the client handles of the contexts that asked
// for dataset-change notices and whose default dataset is one of them (each handle once).
std::vector<int64_t> DSexpr_ifc_get_GEMX_handles_for_changed_();
void DSexpr_ifc_mark_dataset_changed(const std::string& canonicalPath);
void DSexpr_ifc_clear_changed_datasets();

// An independent read as a dependent: a new variable (one reference, the caller's) whose single
// dependent is the innermost independent of var; null when var has dependents already.
QYvar* zslqyvar_indep_to_depend(QYvar* var);
