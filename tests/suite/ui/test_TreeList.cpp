// Tree lists of dialogs: nodes by name and label, inserted at positions.
#include "ui/TreeList.h"

#include <QLabel>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// Builds a small tree through the api_tree words and reads it back through Qt, covering insertion
// order, labels kept by column, a child node, refused inserts and clearing.
TEST(TreeListTest, NodesGoWhereTheirPositionsSay) {
    QTreeWidget tree;
    QLabel label;
    EXPECT_EQ(api_widget_type(&tree), UiTreeListWidgetE);
    EXPECT_EQ(api_widget_type(&label), UiOtherWidgetE);

    struct Case {
        const char* name;
        int position;
    } top[] = {{"*Real::ds::b", 0}, {"*Real::ds::a", 0}, {"ds", 5}, {"*Real::ds::c", 1}};
    for (const Case& c : top) {
        QTreeWidgetItem* node = api_tree_node_new(c.name);
        api_tree_node_set_resource(node, 0, QString(c.name).section("::", 2));
        ASSERT_TRUE(api_tree_list_insert(&tree, node, c.position));
    }
    QStringList labels;
    for (int i = 0; i < tree.topLevelItemCount(); ++i)
        labels << tree.topLevelItem(i)->text(0);
    // Traced by name: b, then a and b, then ds behind them because 5 is past the end, then c at 1
    // between a and b. The name ds has no third section, so its label is empty.
    EXPECT_EQ(labels, (QStringList{"a", "c", "b", ""}));
    EXPECT_EQ(api_tree_node_name(tree.topLevelItem(1)), "*Real::ds::c");

    QTreeWidgetItem* branch = tree.topLevelItem(3);
    QTreeWidgetItem* leaf = api_tree_node_new("*Real::ds::x.y");
    api_tree_node_set_resource(leaf, 0, "x.y");
    api_tree_node_set_resource(leaf, 2, "extra");
    ASSERT_TRUE(api_tree_node_insert(branch, leaf, -1));
    EXPECT_EQ(branch->child(0), leaf);
    EXPECT_EQ(api_tree_node_resource(leaf, 0), "x.y");
    EXPECT_EQ(api_tree_node_resource(leaf, 2), "extra");
    EXPECT_EQ(api_tree_node_resource(leaf, 1), "");

    QTreeWidgetItem* stray = api_tree_node_new("stray");
    EXPECT_FALSE(api_tree_list_insert(&label, stray, 0));
    EXPECT_FALSE(api_tree_node_insert(nullptr, stray, 0));
    // A refused insert does not take the node over, so it still belongs to the test.
    delete stray;
    api_tree_list_clear(&tree);
    EXPECT_EQ(tree.topLevelItemCount(), 0);
}

} // namespace
