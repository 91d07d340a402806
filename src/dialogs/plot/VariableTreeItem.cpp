/*
 * Tree item that keeps its label in a field of its own, serves it for both the display and edit
 * roles, and leaves other data to QStandardItem.
 */
#include "dialogs/plot/VariableTreeItem.h"

namespace {

// The role QStandardItem keeps its flags under.
constexpr int kTreeRowFlagsRole = Qt::UserRole - 1;
// Selectable, not editable: the tree is for choosing names.
constexpr Qt::ItemFlags kTreeRowFlags =
    Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;

} // namespace

QVariant VariableTreeItem::data(int role) const {
    if (role == Qt::DisplayRole || role == Qt::EditRole) return label_;
    if (role == kTreeRowFlagsRole) {
        const QVariant set = QStandardItem::data(role);
        // Flags set explicitly win; the default is only reported, not stored.
        return set.isValid() ? set : QVariant(int(kTreeRowFlags));
    }
    return QStandardItem::data(role);
}

void VariableTreeItem::setData(const QVariant& value, int role) {
    if (role != Qt::DisplayRole && role != Qt::EditRole) {
        QStandardItem::setData(value, role);
        return;
    }
    const QString label = value.toString();
    // An unchanged label sends no change signal to the views.
    if (label == label_) return;
    label_ = label;
    emitDataChanged();
}

QStandardItem* VariableTreeItem::clone() const {
    auto* item = new VariableTreeItem(label_);
    // The base assignment copies the other roles, but not the children.
    item->QStandardItem::operator=(*this);
    return item;
}
