// A variable of a dataset: independents (sweep levels, outermost first), dependents at the innermost
// level, attributes, and the data nodes that an index vector locates.
#pragma once

#include "dataset/HdfColumnC.h"
#include "dataset/QYtypes.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

// Name, type and attributes of one independent or dependent.
struct QYcolumnInfoT {
    std::string name;
    int type = QYrealT;
    int words = 0; // 32-bit words of a multi-word integer, else 0
    QYattributeList attrs;
};

// Describes how a variable's dependents are used: kind 100 marks an independent without dependents;
// (first, count) is the slice of dependents; dims holds each dimension's size less one.
struct QYvarDescriptorT {
    int kind = 0;
    int first = 0;
    int count = 0;
    std::vector<int64_t> dims;
};

class QYdatasetFileC;
struct QYdatanodeT;

class QYvar {
public:
    const std::string& name() const { return name_; }
    int64_t kind() const { return kind_; }
    const std::vector<QYcolumnInfoT>& indeps() const { return indeps_; }
    const std::vector<QYcolumnInfoT>& deps() const { return deps_; }
    const QYattributeList& attrs() const { return attrs_; }
    const QYvarDescriptorT& descriptor() const { return descriptor_; }
    // Number of sweep levels; a variable without independents has one level of one point.
    int levels() const { return indeps_.empty() ? 1 : int(indeps_.size()); }

    int refcount() const { return refs_; }

private:
    friend class QYdataManager;
    friend class QYvarBuilderC;
    friend void QYvar_ref(QYvar*);
    friend void QYvar_unref(QYvar*);
    friend struct QYvarAccess;
    friend QYvar* zslqyvar_indep_to_depend(QYvar*);
    friend bool QYvar_locate_data_node(QYvar*, const std::vector<int64_t>&, struct QYdatanodeT&);
    friend int64_t QYdatanode_read(const QYdatanodeT&, int, int64_t, int64_t, QYcellT*);
    friend int64_t QYdatanode_read_specific(const QYdatanodeT&, int, int, int64_t, int64_t, QYcellT*);
    friend int64_t QYdatanode_read_values(const QYdatanodeT&, int, int64_t, int64_t, void*);
    friend int64_t QYdatanode_read_strings(const QYdatanodeT&, int, int64_t, int64_t,
                                           std::vector<std::string>&);

    std::string name_;
    int64_t kind_ = 0;
    std::vector<QYcolumnInfoT> indeps_, deps_;
    QYattributeList attrs_;
    QYvarDescriptorT descriptor_;
    int refs_ = 1;

    std::shared_ptr<QYdatasetFileC> file_;
    std::vector<HdfColumnC> indepCols_, depCols_;
    // starts_[k][g]: offset in level k's values of the g-th node of that level (k >= 1); one entry more
    // than nodes, the last being the level's length.
    std::vector<std::vector<int64_t>> starts_;
    // Texts that string cells point at, per column and element, kept while the variable lives.
    std::unordered_map<int64_t, std::unique_ptr<QYstring>> strings_;
};

void QYvar_ref(QYvar* var);
// Drops one reference; the variable is deleted with its last one.
void QYvar_unref(QYvar* var);

// A node of a variable's sweep tree: the node at level k has the index vector of its k outer indexes.
struct QYdatanodeT {
    QYvar* var = nullptr;
    int level = 0;
    int64_t offset = 0;  // first value of the node in its level's column
    int64_t npoints = 0; // last index plus 1
    std::vector<int64_t> index;
};

// Finds the node of an index vector (one index per outer level, fewer than the levels); false when an
// index is out of range or the vector is too long.
bool QYvar_locate_data_node(QYvar* var, const std::vector<int64_t>& index, QYdatanodeT& node);
bool QYdatanode_is_innermost(const QYdatanodeT& node);
// The root node's list is the variable's attributes; a deeper node lists the outer sweep values.
QYattributeList QYdatanode_attributes(const QYdatanodeT& node);

// Reads count points from start into cells: the independent (one cell a point, flag 1) or every
// dependent (d cells a point, flag 0; innermost nodes only). The number of points read, or -1.
int64_t QYdatanode_read(const QYdatanodeT& node, int indepFlag, int64_t start, int64_t count, QYcellT* cells);
// As the dependent read, for the dependents first .. first + n - 1 only.
int64_t QYdatanode_read_specific(const QYdatanodeT& node, int first, int n, int64_t start, int64_t count,
                                 QYcellT* cells);
// Reads one column in its memory form (see HdfColumnC): column -1 is the node's independent, 0.. the
// dependents. The number of points read, or -1. Strings use QYdatanode_read_strings.
int64_t QYdatanode_read_values(const QYdatanodeT& node, int column, int64_t start, int64_t count, void* out);
int64_t QYdatanode_read_strings(const QYdatanodeT& node, int column, int64_t start, int64_t count,
                                std::vector<std::string>& out);
