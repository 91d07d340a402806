/*
 * Decides which source rows stay visible and feeds each change of the find text into the proxy's
 * own pattern, which filterAcceptsRow then tests row by row.
 */
#include "dialogs/equations/TextSortFilterModel.h"

TextSortFilterModel::TextSortFilterModel(QObject* parent) : QSortFilterProxyModel(parent) {
    setSortCaseSensitivity(Qt::CaseSensitive);
    // Changed source data is not sorted or filtered again by itself; a row being edited stays
    // where it is.
    setDynamicSortFilter(false);
    setFilterKeyColumn(0);
}

void TextSortFilterModel::SetFindText(const QString& text, bool regularExpression, bool caseSensitive) {
    findText_ = text;
    // Must come before setFilterRegExp, which filters again at once and would still let the old
    // kept texts through.
    kept_.clear();
    // A fixed text matches where it occurs: "a.b" finds only "a.b" unless regular expressions are on.
    setFilterRegExp(QRegExp(text, caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive,
                            regularExpression ? QRegExp::RegExp2 : QRegExp::FixedString));
}

bool TextSortFilterModel::filterAcceptsRow(int row, const QModelIndex& parent) const {
    const QModelIndex index = sourceModel()->index(row, 0, parent);
    const QString text = index.data().toString();
    if (findText_.isEmpty() || kept_.contains(text)) return true;
    // indexIn gives the position of a match anywhere in the text and -1 for none; an invalid
    // regular expression matches nothing.
    return filterRegExp().indexIn(text) >= 0;
}
