// The editor of the Expression Manager's expression cells: a committed empty text is dropped, so clearing
// a cell by mistake never reaches the document.
#pragma once

#include <QItemDelegate>

class EquationItemDelegate : public QItemDelegate {
    Q_OBJECT
public:
    using QItemDelegate::QItemDelegate;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

signals:
    void editor_created(QModelIndex index);
};
