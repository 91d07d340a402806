// How the variables of one dataset are laid out in the variable tree: the names shown (special
// simulator variables shortened where that stays unique) and their grouping by the levels of the names.
// Deciding only; the tree widget builds the items with it.
#pragma once

#include <QStringList>

class QStandardItem;

// The names to show for the dataset's variable names (in the link's order): every variable once, sorted
// case-sensitively. A name beginning with "zsle" or "HDF_" is shown by the part after its first "."
// when no other shown name ends with that part; otherwise in full.
QStringList variableDisplayNames(const QStringList& variableNames);

// Appends the names below parent grouped by their first level: names that share it form one item with
// the rest of each name below it; a level that is the only one below a variable item joins that item's
// text with a "."; a level written as "a..b" stays whole. Names are split on their expanded forms, so an
// escaped dot or a colon never splits a level; labels show the original text.
void addVariableGroup(QStandardItem* parent, const QStringList& names);

// The variables of one dataset below parent as the tree shows them: the names variableDisplayNames
// gives, grouped as addVariableGroup groups them, each name read from its own memory once.
void addVariableTree(QStandardItem* parent, const QStringList& variableNames);
