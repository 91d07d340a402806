// The proxy between the variable tree and its view: a row stays visible when its own text or the text
// of any row below it, at any depth, matches the filter; ancestors of a match therefore stay too.
#pragma once

#include <QSortFilterProxyModel>

class TreeFilterModel : public QSortFilterProxyModel {
    Q_OBJECT
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    bool anyDescendantMatches(const QModelIndex& sourceIndex, const QRegExp& pattern) const;
};
