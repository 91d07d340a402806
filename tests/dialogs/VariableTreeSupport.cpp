#include "VariableTreeSupport.h"

#include <QStandardItem>

AvalPtrT MemoryDatasetLink::GetDatasetList(const StringC&) {
    AvalPtrT list(aval_create_list(0));
    for (const auto& dataset : datasets_) {
        AvalPtrT name(aval_copy_string(dataset.first.toLocal8Bit().constData()));
        list.reset(aval_append_list_item(list.release(), name.get()));
    }
    return list;
}

NameTypeListT MemoryDatasetLink::GetVariableList(const StringC&, const StringC& dataset, int) {
    NameTypeListT list;
    for (size_t i = 0; i < datasets_.size(); ++i) {
        if (datasets_[i].first.toLocal8Bit() != dataset.c_str()) continue;
        if (onVariableList) onVariableList(int(i));
        for (const QString& name : datasets_[i].second) {
            NameTypePairC pair;
            pair.name = StringC(name.toLocal8Bit().constData());
            pair.dataType = 3;
            list.push_back(pair);
        }
    }
    return list;
}

namespace {

void outline(const QStandardItem* item, int depth, QStringList& lines) {
    for (int row = 0; row < item->rowCount(); ++row) {
        const QStandardItem* child = item->child(row);
        lines.append(QString(depth * 2, QLatin1Char(' ')) + child->text());
        outline(child, depth + 1, lines);
    }
}

} // namespace

QStringList pvsTreeOutline(const QStandardItem* item) {
    QStringList lines;
    if (item) outline(item, 0, lines);
    return lines;
}
