/*
 * Builds the trees shown in dialogs out of QTreeWidgetItem nodes, keeping a node's texts in the
 * item itself, as data roles of column 0. A node is created loose, given its texts, and then
 * inserted into a tree or under another node, which owns it from then on. Widgets come in as plain
 * QWidget pointers and are checked by a cast, so another kind of widget is refused or ignored.
 */
#include "ui/TreeList.h"

#include <QTreeWidget>

namespace {
constexpr int kNameRole = Qt::UserRole;
// Resource 1 is at Qt::UserRole + 1 and resource 3 at Qt::UserRole + 3, so no resource falls on
// the role of the name.
constexpr int kResourceRole = Qt::UserRole + 1; // resource i (i >= 1) at kResourceRole + i - 1
} // namespace

int api_widget_type(const QWidget* widget) {
    return qobject_cast<const QTreeWidget*>(widget) ? UiTreeListWidgetE : UiOtherWidgetE;
}

QTreeWidgetItem* api_tree_node_new(const QString& name) {
    auto* node = new QTreeWidgetItem;
    node->setData(0, kNameRole, name);
    return node;
}

QString api_tree_node_name(const QTreeWidgetItem* node) {
    return node ? node->data(0, kNameRole).toString() : QString();
}

void api_tree_node_set_resource(QTreeWidgetItem* node, int index, const QString& text) {
    if (!node || index < 0) return;
    if (index == 0)
        node->setText(0, text);
    else
        node->setData(0, kResourceRole + index - 1, text);
}

QString api_tree_node_resource(const QTreeWidgetItem* node, int index) {
    if (!node || index < 0) return {};
    return index == 0 ? node->text(0) : node->data(0, kResourceRole + index - 1).toString();
}

bool api_tree_list_insert(QWidget* treeList, QTreeWidgetItem* node, int position) {
    auto* tree = qobject_cast<QTreeWidget*>(treeList);
    if (!tree || !node) return false;
    const int n = tree->topLevelItemCount();
    // With three top nodes, positions -1 and 7 both become 3, which is the end.
    tree->insertTopLevelItem(position < 0 || position > n ? n : position, node);
    return true;
}

bool api_tree_node_insert(QTreeWidgetItem* parent, QTreeWidgetItem* node, int position) {
    if (!parent || !node) return false;
    const int n = parent->childCount();
    parent->insertChild(position < 0 || position > n ? n : position, node);
    return true;
}

void api_tree_list_clear(QWidget* treeList) {
    if (auto* tree = qobject_cast<QTreeWidget*>(treeList)) tree->clear();
}
