/*
 * Leaves the editing of cells to QItemDelegate, except that an empty line edit writes nothing to
 * the model.
 */
#include "dialogs/equations/EquationItemDelegate.h"

#include <QLineEdit>

QWidget* EquationItemDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                            const QModelIndex& index) const {
    return QItemDelegate::createEditor(parent, option, index);
}

void EquationItemDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                                const QModelIndex& index) const {
    QItemDelegate::updateEditorGeometry(editor, option, index);
}

void EquationItemDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                        const QModelIndex& index) const {
    // Only a text of length zero is dropped: blanks are written, and so is the content of editors
    // other than QLineEdit.
    if (auto* line = qobject_cast<QLineEdit*>(editor); line && line->text().isEmpty()) return;
    QItemDelegate::setModelData(editor, model, index);
}
