// A result in the data manager's terms, for the dataset server: descriptions as column infos, and the
// point counts, attributes and value cells of the node an index vector locates (the counterparts of
// QYvar_locate_data_node, QYdatanode_attributes and QYdatanode_read for variables).
#pragma once

#include "dataset/QYvar.h"
#include "expr/ExprData.h"

#include <memory>
#include <vector>

// The data manager's type code of an element type (100 index ... 600 string).
int aexpr_type_code(ExprTypeE t);
// Independents outermost first (none for a single point), and dependents.
std::vector<QYcolumnInfoT> aexpr_data_indeps(const ExprDataC& v);
std::vector<QYcolumnInfoT> aexpr_data_deps(const ExprDataC& v);
// Points of the node of the index vector (one index per outer level); -1 when there is no such node.
int64_t aexpr_data_number_of_points(const ExprDataC& v, const std::vector<int64_t>& index);
// The value's attributes at the root; the outer sweep values (name, value) at a deeper node.
QYattributeList aexpr_data_attributes(const ExprDataC& v, const std::vector<int64_t>& index);
// Reads count points from start into cells: the node's independent (one cell a point, indepFlag 1) or
// every dependent (d cells a point; innermost nodes only). String cells point at texts held in strings,
// which the caller keeps while it uses the cells. The number of points read, or -1.
int64_t aexpr_data_read(const ExprDataC& v, const std::vector<int64_t>& index, int indepFlag, int64_t start,
                        int64_t count, QYcellT* cells, std::vector<std::unique_ptr<QYstring>>& strings);
