// A read-ahead of a variable's sweep blocks for a client: from the requested node on, every node of the
// sweep tree (depth first) whose values fit in the client's cell and block budgets, with the ancestors
// of the requested node, sent as an index table, block records and one cell store.
#pragma once

#include "data/DssSendC.h"
#include "dataset/QYtypes.h"
#include "expr/ExprData.h"

#include <cstdint>
#include <vector>

class DssReadAheadC {
public:
    struct BlockT {
        int64_t index = -1; // the node's own index at its level, -1 for the root
        int64_t points = 0;
        int64_t columns = 0;
        int64_t indepOffset = 0;
        int64_t depOffset = 0;
        int64_t noAttributes = 0;
    };
    static_assert(sizeof(BlockT) == 48);

    DssReadAheadC(const ExprDataC& value, int64_t cellBudget, int64_t blockBudget);
    void Collect(const std::vector<int64_t>& requested);
    // The blocks when the requested node (and its parent) were stored, else "0".
    void Send(const DssSendC& send, const std::vector<int64_t>& requested) const;

private:
    int64_t Levels() const;
    int64_t Points(const std::vector<int64_t>& node) const;
    bool Innermost(const std::vector<int64_t>& node) const { return int64_t(node.size()) + 1 >= Levels(); }
    int64_t Cells(const std::vector<int64_t>& node, int64_t points) const;
    bool HasStrings(const std::vector<int64_t>& node) const;
    bool Fits(const std::vector<int64_t>& node, int64_t points) const;
    bool Stored(const std::vector<int64_t>& node) const;
    // Stores points values of the node from start; false when the values cannot be read.
    bool Store(const std::vector<int64_t>& node, int64_t start, int64_t points);
    // Stores the node when it can; false ends the walk.
    bool StoreWhole(const std::vector<int64_t>& node);
    void Visit(std::vector<int64_t>& node, const std::vector<int64_t>& requested);

    const ExprDataC& value_;
    int64_t cellBudget_, blockBudget_;
    int64_t depColumns_;
    bool collecting_ = false, stop_ = false;
    std::vector<BlockT> blocks_;
    std::vector<std::vector<int64_t>> indexes_;
    std::vector<QYcellT> cells_;
};
