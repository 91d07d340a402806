// A dataset link for the variable-tree tests: datasets and their variable names held in memory, and a
// hook that runs as each dataset's variables are asked for (to press Cancel in the middle of a load).
#pragma once

#include "data/DSScommC.h"

#include <QStringList>

#include <functional>
#include <utility>
#include <vector>

class QStandardItem;

class MemoryDatasetLink : public DSScommC {
public:
    MemoryDatasetLink() = default;
    void Add(const QString& dataset, const QStringList& variables) { datasets_.emplace_back(dataset, variables); }
    // Runs with the index of the dataset whose variables are asked for.
    std::function<void(int)> onVariableList;

    AvalPtrT GetDatasetList(const StringC& directory) override;
    NameTypeListT GetVariableList(const StringC& directory, const StringC& dataset, int flags) override;

private:
    std::vector<std::pair<QString, QStringList>> datasets_;
};

// The rows below an item as indented lines, two blanks per level: {"a", "  x", "  y", "b"}.
QStringList pvsTreeOutline(const QStandardItem* item);
