// A row of the variable tree: a group level or a variable, with its label and read-only flags.
#pragma once

#include <QStandardItem>
#include <QString>

// QStandardItem keeps every role in a table that costs a few allocations per row; a tree of 10^5
// variables spent most of its building time there. This row keeps its label and flags itself; any
// other role (and flags set later) go to the table as usual.
class VariableTreeItem : public QStandardItem {
public:
    explicit VariableTreeItem(QString label = QString()) : label_(std::move(label)) {}

    QVariant data(int role = Qt::UserRole + 1) const override;
    void setData(const QVariant& value, int role = Qt::UserRole + 1) override;
    QStandardItem* clone() const override;
    int type() const override { return kType; }

    // The label without a copy through QVariant.
    const QString& label() const { return label_; }

    static constexpr int kType = QStandardItem::UserType + 1;

private:
    QString label_;
};
