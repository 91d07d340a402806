// The in-process call interface of the merged dataset server: the program's own dataset link reaches
// the server's contexts, expressions, results and datasets by direct calls instead of GEMX requests.
// Using it puts the server into in-process mode: the program's own change notices go to the four
// callbacks set here.
#pragma once

#include "dataserver/dsetsrv.h"
#include "dataset/QYtypes.h"

#include <cstdint>
#include <string>
#include <memory>
#include <vector>

// An expression handle: a heap word holding the row id, owned by the caller until
// dss_delete_expression.
using DssHandleT = int64_t*;
using DssNotifyCallbackT = void (*)(const char* text);

// Contexts and notices. A dataset name gets ".ds" when it does not end in it (any case).
int64_t dss_create_context(const char* directory, const char* dataset);
int dss_change_default_dataset(int64_t context, const char* directory, const char* dataset);
int dss_change_notification(int64_t context, int on);
int dss_delete_context(int64_t context);
// kind 1 expression change, 2 dataset change, 3 data changed, 4 status.
void dss_set_notify_callback(int kind, DssNotifyCallbackT callback);

// Expressions; text is "name=expression".
DssHandleT dss_register_expression(int64_t context, const char* text, int flag);
DssHandleT dss_register_const_expression(int64_t context, const char* text);
int dss_update_expression(DssHandleT handle, const char* text, int flag);
int dss_delete_expression(DssHandleT handle);
int dss_evaluate_expression(DssHandleT handle);
// The data result the store holds for the expression now, without evaluating; null for none or for a
// plain value (made afresh at each read).
std::shared_ptr<const void> dss_held_result(DssHandleT handle);
// 1 when evaluating the expression now would leave it holding that very result, asked without
// evaluating (nothing it reads changed); 0 when it must be evaluated to tell.
int dss_held_result_current(DssHandleT handle);
// 1 when nothing of the context goes by this plain name, so that a new equation may take it.
int dss_name_unused(int64_t context, const char* name);
DssHandleT dss_expression_from_handle(int64_t id);
void dss_set_word_block_flag(DssHandleT handle, int flag);
std::vector<std::string> dss_get_dependent_expressions(DssHandleT handle, int hierarchy);
// The dependents as a tree in pre-order, each entry its level (0 for direct dependents), "%" and its name.
std::vector<std::string> dss_get_dependent_tree(DssHandleT handle);
// The equations the expression reads: direct ones in name order, and as a tree in the same form as above
// (level 0 for the ones it reads itself).
std::vector<std::string> dss_get_used_expressions(DssHandleT handle);
std::vector<std::string> dss_get_used_tree(DssHandleT handle);
// The alias's text, released with dss_free_text; null when there is no such alias.
char* dss_lookup_alias(const char* name);
void dss_free_text(char* text);

// Results. String cells point at texts kept until the next read of the same side of that expression.
int64_t dss_number_of_points(DssHandleT handle, const std::vector<int64_t>& index);
int64_t dss_read_dependent_data(DssHandleT handle, const std::vector<int64_t>& index, int64_t start,
                                int64_t count, QYcellT* cells);
int64_t dss_read_independent_data(DssHandleT handle, const std::vector<int64_t>& index, int64_t start,
                                  int64_t count, QYcellT* cells);
// The result's real values of one side of a node, count of them from start, without a copy: values gets
// the first and the answer keeps the result alive; null unless the side is one real column holding
// them all. With complex, the side must be one complex column, lent as pairs (real, imaginary).
std::shared_ptr<const void> dss_lend_reals(DssHandleT handle, int indepFlag, const std::vector<int64_t>& index,
                                           int64_t start, int64_t count, const double** values,
                                           bool complex = false);
int dss_get_attributes(DssHandleT handle, const std::vector<int64_t>& index, QYattributeList* list);
DexprInfoT* dss_get_expression_info(DssHandleT handle);
void dss_free_expression_info(DexprInfoT* info);
// Non-zero when there is an error; message (malloc, may stay null) and location. detail stays null.
int dss_get_expression_error(DssHandleT handle, char** message, int64_t* location, char** detail);
int dss_get_last_create_error(int64_t context, char** message, int64_t* location, char** detail);

// Datasets.
int dss_list_datasets(const char* directory, char*** names, int* count);
void dss_free_name_list(char** names, int count);
// kind 1 all variables, 2 sweeps, 3 the others; filter -1 for none; elements: the elements of arrays
// listed one by one instead of their groups. Null on failure.
DatasetNameInfo* dss_list_variable_names(const char* directory, const char* dataset, int kind,
                                         int filter = -1, bool elements = false);
void dss_free_name_info(DatasetNameInfo* info);
int dss_delete_dataset(const char* directory, const char* name);
int dss_reset_dataset(const char* name);
int dss_rename_dataset(const char* from, const char* to);
