// The dataset-server client library: a connection to a dataset server over GEMX, expression contexts,
// expressions and their results, and the server's dataset operations. Requests are category-7 texts
// whose words are quoted; the server sends bulk answers as category-11 messages before its reply
// (8 with "D..." on success, 12 with "E..." on failure).
#pragma once

#include "dataset/QYtypes.h"

#include <cstdint>
#include <string>
#include <vector>

class DataServerC;

// How to reach the server: the GEMX server name (empty: "pvs_dataset_server", then the GEMX parent).
struct DataServerSpecT {
    std::string serverName;
};

// Name of the registered dataset server a client looks for first.
constexpr const char* DataServerDefaultName = "pvs_dataset_server";

// Remembers that the server is merged into this process (no connection is needed then).
void dataset_merge(int merged);
int dataset_is_merged();

// The process-wide connection, made on the first call; null when no server answers.
DataServerC* DataServer_new(const DataServerSpecT* spec);
// The GEMX handle of the server, for transfers that go around the request protocol.
int dataset_server_handle(const DataServerC* server);

int64_t dexpr_create_context(DataServerC* server, const char* directory, const char* dataset);
int dexpr_dataset_change_notification(int64_t context, int on);
int dexpr_change_context_notification(int64_t context, int on);
int dexpr_change_default_dataset(int64_t context, const char* directory, const char* dataset);
int dexpr_delete_context(int64_t context);

// An expression of the server, owned by the caller until dexpr_delete_expression.
struct DexprExpressionT;
// text is "name=expression".
DexprExpressionT* dexpr_create_expression(int64_t context, const char* text);
int dexpr_evaluate_expression(DexprExpressionT* e);
int dexpr_update_expression(DexprExpressionT* e, const char* text);
void dexpr_delete_expression(DexprExpressionT* e);
int64_t dexpr_id(const DexprExpressionT* e);

// Points of the data node at the index vector; negative when there is none.
int64_t dexpr_get_number_of_points(DexprExpressionT* e, const std::vector<int64_t>& index);
// Cells of count points from start: one per point (independent), d per point (dependent). The number
// of points read (>= 1), 0 for none, -1 on failure. String cells hold texts that dexpr_buffer_cleanup
// releases.
int64_t dexpr_read_independent_data(DexprExpressionT* e, const std::vector<int64_t>& index, int64_t start,
                                    int64_t count, QYcellT* elements);
int64_t dexpr_read_dependent_data(DexprExpressionT* e, const std::vector<int64_t>& index, int64_t start,
                                  int64_t count, QYcellT* elements);
void dexpr_buffer_cleanup(DexprExpressionT* e, int indep, int64_t count, QYcellT* elements);
int dexpr_get_attributes(DexprExpressionT* e, const std::vector<int64_t>& index, QYattributeList* list);

// Non-zero when there is an error; message and detail (may stay null) are released with free().
int dexpr_get_expression_error(DexprExpressionT* e, char** message, int64_t* location, char** detail);
int dexpr_get_last_expression_create_error(int64_t context, char** message, int64_t* location, char** detail);

// The result description.
struct DexprVarInfoT {
    bool hasName = false;
    std::string name;
    int type = QYindexT; // 100-700
    QYattributeList attrs;
};
struct DexprInfoT {
    int64_t kind = 0;
    QYattributeList attrs;
    std::vector<DexprVarInfoT> indeps, deps;
    std::vector<std::pair<int64_t, int64_t>> dims; // (lower, upper) per dimension
};
DexprInfoT* dexpr_get_expression_info(DexprExpressionT* e);
void dexpr_free_expression_info(DexprInfoT* info);

// Datasets of a folder: names in an array from malloc (each name too); non-zero on success.
int dataset_list(DataServerC* server, const char* directory, char*** names, int* count);
void dataset_free_name_list(char** names, int count);

// Variables of a dataset: mode 1 all, 2 sweeps only, 3 others; filter as the server takes it (-1: none).
struct DatasetNameItemT {
    std::string name;
    int type = 0; // 200-700 (0 unknown)
    int arrayFlag = 0;
    int kind = 0;
    std::string second;
};
struct DatasetNameInfo {
    int mode = 1;
    std::vector<DatasetNameItemT> items;
};
DatasetNameInfo* dataset_list_names(DataServerC* server, const char* directory, const char* dataset,
                                    int mode);
DatasetNameInfo* dataset_list_names_filter(DataServerC* server, const char* directory, const char* dataset,
                                           int mode, int filter);
void dataset_free_name_info(DatasetNameInfo* info);

int dataset_delete(DataServerC* server, const char* directory, const char* dataset);
// Moves the dataset old over new.
int dataset_swap(DataServerC* server, const char* oldName, const char* newName);
int dataset_reset(DataServerC* server, const char* name);

// The context and expression of the ids the server names in its notices.
int64_t dataset_get_context_from_handle(long id);
DexprExpressionT* dataset_get_expression_from_handle(long id);
