// Tree lists of dialogs: nodes named by a resource text and labelled by their first resource, inserted
// at a position under the list itself or under another node.
#pragma once

#include <QString>

class QTreeWidgetItem;
class QWidget;

// Widget types of dialog items the program asks about.
enum UiWidgetTypeE { UiOtherWidgetE = 0, UiTreeListWidgetE = 260 };
int api_widget_type(const QWidget* widget);

// A new node not yet in any list; it belongs to whoever inserts it (or deletes it).
QTreeWidgetItem* api_tree_node_new(const QString& name);
QString api_tree_node_name(const QTreeWidgetItem* node);
// Resource 0 is the label shown; the others are kept with the node.
void api_tree_node_set_resource(QTreeWidgetItem* node, int index, const QString& text);
QString api_tree_node_resource(const QTreeWidgetItem* node, int index);
// Inserts at the position among the list's top nodes (or the parent's children); a position out of range
// appends. False, with the node left to the caller, when the widget is no tree list or the node is null.
bool api_tree_list_insert(QWidget* treeList, QTreeWidgetItem* node, int position);
bool api_tree_node_insert(QTreeWidgetItem* parent, QTreeWidgetItem* node, int position);
// Deletes every node of the list.
void api_tree_list_clear(QWidget* treeList);
