// How the variables of one dataset are laid out in the variable tree: the names shown (special
// simulator variables shortened where that stays unique) and their grouping by the levels of the names.
// Deciding only; the tree widget builds the items with it.
#pragma once

#include <QStringList>

class QStandardItem;

// Appends the variables of one dataset (their names in the link's order) below parent as the tree shows
// them. Every variable once, sorted case-sensitively; a name beginning with "zsle" or "HDF_" is shown by
// the part after its first "." when no other shown name ends with that part, otherwise in full. Names
// are grouped by their first level: names that share it form one item with the rest of each name below
// it; a level that is the only one below a variable item joins that item's text with a "."; a level
// written as "a..b" stays whole. Names are split on their expanded forms, so an escaped dot or a colon
// never splits a level; labels show the original text. Each name's own memory is read once.
void addVariableTree(QStandardItem* parent, const QStringList& variableNames);
