/*
 * Decides for each source row whether the proxy shows it. A row passes when there is no source
 * model, when the pattern is empty, or when column 0 of the row or of a descendant matches.
 */
#include "dialogs/plot/TreeFilterModel.h"

namespace {

bool matches(const QModelIndex& index, const QRegExp& pattern) {
    return index.data(Qt::DisplayRole).toString().indexOf(pattern) != -1;
}

} // namespace

bool TreeFilterModel::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const {
    const QAbstractItemModel* source = sourceModel();
    if (!source) return true;
    const QModelIndex index = source->index(sourceRow, 0, sourceParent);
    const QRegExp pattern = filterRegExp();
    if (pattern.isEmpty() || matches(index, pattern)) return true;
    return anyDescendantMatches(index, pattern);
}

// Searches depth first and stops at the first match. The caller has already tested the row itself
// and made sure that a source model exists.
bool TreeFilterModel::anyDescendantMatches(const QModelIndex& sourceIndex, const QRegExp& pattern) const {
    const QAbstractItemModel* source = sourceModel();
    if (!source->hasChildren(sourceIndex)) return false;
    const int rows = source->rowCount(sourceIndex);
    for (int row = 0; row < rows; ++row) {
        const QModelIndex child = source->index(row, 0, sourceIndex);
        if (matches(child, pattern) || anyDescendantMatches(child, pattern)) return true;
    }
    return false;
}
