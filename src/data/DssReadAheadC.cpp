/*
 * Walks the sweep tree depth first towards the requested node, and from there on copies node
 * values into one growing cell store. Visit drives the walk, and the first node that cannot be
 * stored ends it through stop_. Each stored node adds one entry to both blocks_ and indexes_, so
 * the two stay parallel, and its offsets point into cells_. Collect must run before Send, and once
 * per object, because collecting_ and stop_ are not reset.
 */
#include "data/DssReadAheadC.h"

#include "expr/aexpr_data.h"

#include <algorithm>
#include <memory>

// The value is kept by reference, so it must outlive this object.
DssReadAheadC::DssReadAheadC(const ExprDataC& value, int64_t cellBudget, int64_t blockBudget)
    : value_(value), cellBudget_(cellBudget), blockBudget_(blockBudget),
      depColumns_(int64_t(value.deps.size())) {}

int64_t DssReadAheadC::Levels() const {
    return value_.sweep ? int64_t(value_.sweep->levels.size()) : 0;
}

int64_t DssReadAheadC::Points(const std::vector<int64_t>& node) const {
    return aexpr_data_number_of_points(value_, node);
}

int64_t DssReadAheadC::Cells(const std::vector<int64_t>& node, int64_t points) const {
    // Only innermost nodes carry dependents: 101 points with 3 dependents take 404 cells there,
    // but 101 cells on an outer level.
    return points * ((Innermost(node) ? depColumns_ : 0) + 1);
}

bool DssReadAheadC::HasStrings(const std::vector<int64_t>& node) const {
    // The node's size picks its level, so it must be below Levels(); Collect turns longer requests
    // away and Visit does not descend past the innermost level.
    if (value_.sweep->levels[node.size()].values.type == ExprTypeE::String) return true;
    if (!Innermost(node)) return false;
    return std::any_of(value_.deps.begin(), value_.deps.end(),
                       [](const ExprColumnT& c) { return c.type == ExprTypeE::String; });
}

bool DssReadAheadC::Fits(const std::vector<int64_t>& node, int64_t points) const {
    return int64_t(blocks_.size()) < blockBudget_ &&
           int64_t(cells_.size()) + Cells(node, points) <= cellBudget_;
}

bool DssReadAheadC::Stored(const std::vector<int64_t>& node) const {
    return std::find(indexes_.begin(), indexes_.end(), node) != indexes_.end();
}

bool DssReadAheadC::Store(const std::vector<int64_t>& node, int64_t start, int64_t points) {
    BlockT b;
    b.index = node.empty() ? -1 : node.back();
    b.points = points;
    b.columns = Innermost(node) ? depColumns_ : 0;
    b.indepOffset = int64_t(cells_.size());
    b.depOffset = b.indepOffset + points;
    b.noAttributes = aexpr_data_attributes(value_, node).count() == 0 ? 1 : 0;
    std::vector<std::unique_ptr<QYstring>> strings;
    cells_.resize(size_t(b.indepOffset + Cells(node, points)));
    if (points > 0) {
        if (aexpr_data_read(value_, node, 1, start, points, cells_.data() + b.indepOffset, strings) !=
                points ||
            (b.columns > 0 && aexpr_data_read(value_, node, 0, start, points, cells_.data() + b.depOffset,
                                              strings) != points)) {
            // Dropping the half-filled cells keeps the end of the store equal to the end of the
            // last block, which Send relies on.
            cells_.resize(size_t(b.indepOffset));
            return false;
        }
    }
    blocks_.push_back(b);
    indexes_.push_back(node);
    return true;
}

bool DssReadAheadC::StoreWhole(const std::vector<int64_t>& node) {
    const int64_t points = Points(node);
    if (points < 0 || HasStrings(node) || !Fits(node, points)) return false;
    return Store(node, 0, points);
}

void DssReadAheadC::Visit(std::vector<int64_t>& node, const std::vector<int64_t>& requested) {
    const bool isRequested = node == requested;
    // Collecting starts only if the requested node alone fits the cell budget. Otherwise no deeper
    // node counts as on the way, nothing is stored, and Send answers "0".
    if (!collecting_ && isRequested && Cells(node, std::max<int64_t>(Points(node), 0)) <= cellBudget_) {
        collecting_ = true;
        blocks_.clear();
        indexes_.clear();
        cells_.clear();
    }
    if (collecting_ && !Stored(node) && !StoreWhole(node)) {
        stop_ = true;
        return;
    }
    if (isRequested && collecting_ && !node.empty()) {
        const std::vector<int64_t> parent(node.begin(), node.end() - 1);
        const int64_t from = node.back();
        // The parent is stored from the requested index on, before the deeper nodes use up the
        // budget. With 10 parent points, requested index 3, a budget of 1000 and 49 cells stored,
        // min(7, 1000 / 50) gives 7 points. The block record does not hold the start index.
        const int64_t points = std::min(Points(parent) - from, cellBudget_ / (int64_t(cells_.size()) + 1));
        if (!Stored(parent) && points > 0 && !HasStrings(parent) && Fits(parent, points))
            Store(parent, from, points);
    }
    if (!Innermost(node)) {
        const int64_t n = Points(node);
        // With a one-level request the root's earlier children are skipped outright; deeper
        // requests rely on the test below.
        const int64_t first = node.empty() && requested.size() == 1 ? requested[0] : 0;
        for (int64_t i = first; i < n && !stop_; ++i) {
            node.push_back(i);
            // Before collecting starts only the way to the requested node matters.
            const bool onTheWay =
                std::equal(node.begin(), node.end(), requested.begin(),
                           requested.begin() + int64_t(std::min(node.size(), requested.size())));
            if (collecting_ || onTheWay) Visit(node, requested);
            node.pop_back();
        }
    }
    // Reached with work left for ancestors entered before collecting began; they are stored whole
    // after their children, unless the step above already stored a part.
    if (stop_ || !collecting_ || Stored(node)) return;
    if (!StoreWhole(node)) stop_ = true;
}

void DssReadAheadC::Collect(const std::vector<int64_t>& requested) {
    if (!value_.sweep || value_.sweep->levels.empty() || int64_t(requested.size()) >= Levels()) return;
    std::vector<int64_t> node;
    Visit(node, requested);
}

void DssReadAheadC::Send(const DssSendC& send, const std::vector<int64_t>& requested) const {
    // Without the parent the client would lack the sweep value that belongs to the requested node,
    // so a missing parent counts as nothing found.
    const bool found =
        Stored(requested) &&
        (requested.empty() || Stored(std::vector<int64_t>(requested.begin(), requested.end() - 1)));
    if (!found) {
        send.Text("0");
        return;
    }
    const int64_t width = Levels() + 1;
    send.Text(std::to_string(blocks_.size()));
    send.Text(std::to_string(width));
    if (cells_.empty()) return;
    std::vector<int64_t> table;
    for (const std::vector<int64_t>& index : indexes_) {
        table.push_back(int64_t(index.size()));
        table.insert(table.end(), index.begin(), index.end());
        // Rows are padded to equal width: with 3 levels the node with index 2 becomes 1 2 0 0, its
        // depth first.
        table.resize(table.size() + size_t(width - 1) - index.size(), 0);
    }
    send.Large(table.data(), table.size() * sizeof(int64_t));
    send.Large(blocks_.data(), blocks_.size() * sizeof(BlockT));
    const BlockT& last = blocks_.back();
    send.Large(cells_.data(), size_t(last.depOffset + last.points * last.columns) * sizeof(QYcellT));
}
