// The data manager: opens a dataset file (HDF5, see docs/dataset-format.md), gives its variables, and
// builds new datasets that replace the file only when they are complete.
#pragma once

#include "dataset/HdfColumnWriterC.h"
#include "dataset/QYvar.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// The kind of file the data manager handles; the only one is the dataset file.
constexpr int QYdatasetKind = 4;

// Open parameters: the chunk cache in KiB, its hash slots in units of 64, and the flags.
struct QYdmParamsT {
    enum : int { ReadF = 1, WriteF = 2 };
    int64_t cacheKb = 1024;
    int64_t cacheSlots = 8;
    int flags = ReadF;
};

class QYvarBuilderC;

class QYdataManager {
public:
    ~QYdataManager();
    QYdataManager(const QYdataManager&) = delete;
    QYdataManager& operator=(const QYdataManager&) = delete;

    // Opens the dataset at path. With ReadF the file must exist and be valid; with WriteF a new, empty
    // dataset is built in a temporary file beside it (the existing variables stay readable through this
    // manager until the commit). Null with a message in error on failure.
    static std::unique_ptr<QYdataManager> dm_new(int kind, const std::string& path, const QYdmParamsT& params,
                                                 std::string* error = nullptr);

    const std::string& path() const { return path_; }
    bool writable() const { return (flags_ & QYdmParamsT::WriteF) != 0; }

    // Visits the variables in stored order while the visitor answers true; answers how many it saw.
    // With flags 1 the variables of a dataset being written are the new ones, else the stored ones.
    int dm_foreach_var(int flags, const std::function<bool(QYvar*)>& visitor);
    QYvar* dm_find_var(const std::string& name);
    size_t dm_var_count() const { return Vars().size(); }

    // Starts a new variable in a dataset opened for writing; null when not writable or the
    // description is invalid (message in error).
    QYvarBuilderC* dm_add_var(const std::string& name, const std::vector<QYcolumnInfoT>& indeps,
                              const std::vector<QYcolumnInfoT>& deps, const QYattributeList& attrs,
                              std::string& error, int64_t kind = 0, const std::vector<int64_t>& dims = {});
    // Checks every new variable and replaces the dataset file with the new one; false (and the old
    // file untouched) when a variable is incomplete or the file cannot be written. The manager then
    // reads the new file, opened when its variables are first asked for (an import that ends here
    // does not open it at all).
    bool dm_commit(std::string& error);

private:
    QYdataManager() = default;
    static bool Load(std::shared_ptr<QYdatasetFileC> file, std::vector<QYvar*>& into, std::string& error);
    // Loads one variable group; on failure error names what is wrong.
    static QYvar* LoadVar(const std::shared_ptr<QYdatasetFileC>& file, hid_t group, std::string& error);

    std::string path_;
    int flags_ = 0;
    mutable std::shared_ptr<QYdatasetFileC> file_; // the stored dataset, when it exists
    std::shared_ptr<QYdatasetFileC> newFile_; // the dataset being written
    std::string tempPath_;
    // The variables, the new file's once it is committed (opened at the first call after the commit).
    const std::vector<QYvar*>& Vars() const;
    mutable std::vector<QYvar*> vars_;
    mutable bool reopen_ = false; // committed, the new file not yet opened
    std::vector<std::unique_ptr<QYvarBuilderC>> builders_;
    bool committed_ = false;
};

// Writes one variable of a new dataset, block by block, in memory form (see HdfColumnC).
class QYvarBuilderC {
public:
    // Values of independent level k (all nodes of the level, in order); `room` as for HdfColumnC::Append.
    bool AppendIndep(int level, const void* values, int64_t n, int64_t room = 0);
    bool AppendIndepStrings(int level, const std::string* values, int64_t n);
    // Points per node of level k >= 1, one count per point of level k - 1.
    bool AppendCounts(int level, const int32_t* counts, int64_t n);
    bool AppendDep(int column, const void* values, int64_t n, int64_t room = 0);
    bool AppendDepStrings(int column, const std::string* values, int64_t n);
    // Chunks of this many values for every column not yet stored (instead of the first block's size).
    void SetChunkValues(int64_t n);
    // The values level k or dependent column j will hold once every block is appended: the stored
    // column then grows once instead of at every block (commit cuts it to what was appended).
    void ExpectIndep(int level, int64_t n);
    void ExpectDep(int column, int64_t n);
    // Shares level k's values with another variable of the same dataset instead of storing them again.
    bool ShareIndep(int level, const QYvarBuilderC& other, int otherLevel);
    // Stores the columns nothing was appended to; false when one cannot be made.
    bool Finish();
    // Checks that the column lengths fit together; message in error otherwise.
    bool Check(std::string& error) const;

    const std::string& name() const { return name_; }

private:
    friend class QYdataManager;
    std::string name_;
    std::string groupName_;
    int64_t groupId_ = -1;
    std::vector<QYcolumnInfoT> indeps_, deps_;

    std::string ColumnPath(const std::string& column) const;
    std::vector<HdfColumnWriterC> indepCols_, countCols_, depCols_;
};

// Status of a dataset file: words[0] the format version, words[1] the state (0 valid and writable,
// 1 valid and read-only, 2 open for writing in this process, 5 not a dataset, 6 unreadable).
struct QYfileStatusT {
    int32_t words[4] = {0, 0, 0, 0};
};
// 0 when the file exists and status was filled; -1 otherwise.
int QYdataManager_get_file_status(const char* path, QYfileStatusT* status);
