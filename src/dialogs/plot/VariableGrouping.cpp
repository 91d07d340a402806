#include "dialogs/plot/VariableGrouping.h"

#include "model/VarNameMaps.h"

#include <QHash>
#include <QRegularExpression>
#include <QStandardItem>

#include <vector>

namespace {

const QRegularExpression& specialPattern() {
    static const QRegularExpression pattern(QStringLiteral("^zsle|^HDF_"));
    return pattern;
}

int countEndingWith(const QStringList& names, const QString& tail) {
    int n = 0;
    for (const QString& name : names)
        if (name.endsWith(tail)) ++n;
    return n;
}

// The first level of an expanded name and the rest below it: a name whose second level is empty
// ("a..b.c") keeps its first three levels ("a..b") together. (Found by position: this runs for every
// level of every variable.)
struct HeadT {
    QString head;
    QString rest;
};

HeadT headOf(const QString& expanded) {
    const int first = expanded.indexOf(QLatin1Char('.'));
    if (first < 0) return {expanded, QString()};
    const bool secondEmpty = first + 1 == expanded.size() || expanded.at(first + 1) == QLatin1Char('.');
    if (!secondEmpty) return {expanded.left(first), expanded.mid(first + 1)};
    const int thirdStart = first + 2;
    const int thirdEnd = thirdStart > expanded.size() ? -1 : expanded.indexOf(QLatin1Char('.'), thirdStart);
    const QString third = thirdStart > expanded.size() ? QString()
                          : thirdEnd < 0               ? expanded.mid(thirdStart)
                                                       : expanded.mid(thirdStart, thirdEnd - thirdStart);
    return {expanded.left(first) + QStringLiteral("..") + third,
            thirdEnd < 0 ? QString() : expanded.mid(thirdEnd + 1)};
}

struct GroupT {
    QString head;
    QStringList children;
};

} // namespace

QStringList variableDisplayNames(const QStringList& variableNames) {
    QStringList plain;
    QStringList special;
    QStringList shortNames;
    for (int i = variableNames.size() - 1; i >= 0; --i) {
        const QString& name = variableNames.at(i);
        if (specialPattern().match(name).hasMatch()) {
            special.append(name);
            shortNames.append(name.section(QLatin1Char('.'), 1));
        } else {
            plain.append(name);
        }
    }
    // A short name is used only when it cannot be mistaken for another shown name ending the same way.
    for (int j = 0; j < shortNames.size(); ++j) {
        const QString& tail = shortNames.at(j);
        const bool unique = countEndingWith(plain, tail) == 0 && countEndingWith(shortNames, tail) <= 1;
        plain.append(unique ? tail : special.at(j));
    }
    plain.sort(Qt::CaseSensitive);
    return plain;
}

void addVariableGroup(QStandardItem* parent, const QStringList& names) {
    if (!parent || names.isEmpty()) return;
    // Groups in the order of their first name, each with the rests of its names in order. (Done in one
    // pass: datasets with many top-level names would otherwise cost one pass and one nesting per group.)
    std::vector<GroupT> groups;
    QHash<QString, int> groupOf;
    for (const QString& name : names) {
        const QString expanded = expandVarName(name);
        const HeadT h = headOf(expanded);
        auto found = groupOf.constFind(h.head);
        int g;
        if (found == groupOf.constEnd()) {
            g = int(groups.size());
            groupOf.insert(h.head, g);
            groups.push_back(GroupT{h.head, {}});
        } else {
            g = found.value();
        }
        if (!h.rest.isEmpty()) groups[size_t(g)].children.append(h.rest);
    }
    const QStandardItem* grandParent = parent->parent();
    // Dataset items sit below the top-level "Datasets" row (a variable level may bear that name too).
    const bool belowDataset =
        grandParent && !grandParent->parent() && grandParent->text() == QLatin1String("Datasets");
    for (size_t g = 0; g < groups.size(); ++g) {
        const GroupT& group = groups[g];
        const QString label = originalVarName(expandVarName(group.head));
        const bool last = g + 1 == groups.size();
        QStandardItem* groupItem;
        if (!last || belowDataset || parent->rowCount() > 0) {
            groupItem = new QStandardItem(label);
            groupItem->setEditable(false);
            parent->appendRow(groupItem);
        } else {
            // The only level below a variable item joins its text.
            if (!label.isEmpty()) parent->setText(parent->text() + QLatin1Char('.') + label);
            groupItem = parent;
        }
        if (!group.children.isEmpty()) addVariableGroup(groupItem, group.children);
    }
}
