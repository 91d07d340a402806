#include "dialogs/plot/VariableGrouping.h"

#include "dialogs/plot/VariableTreeItem.h"
#include "model/VarNameMaps.h"

#include <QHash>
#include <QStandardItem>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <string_view>
#include <vector>

namespace {

int countEndingWith(const QStringList& names, const QString& tail) {
    int n = 0;
    for (const QString& name : names)
        if (name.endsWith(tail)) ++n;
    return n;
}

bool isSpecialName(const QString& name) {
    return name.startsWith(QLatin1String("zsle")) || name.startsWith(QLatin1String("HDF_"));
}

// Whether a comes before b in QString's order (UTF-16 units, then length), inline: it runs once per group.
bool precedes(QStringView a, QStringView b) {
    const std::u16string_view x(reinterpret_cast<const char16_t*>(a.utf16()), size_t(a.size()));
    const std::u16string_view y(reinterpret_cast<const char16_t*>(b.utf16()), size_t(b.size()));
    return x < y;
}

// Eight UTF-16 units of a text from an offset in two keys whose integer order is the units' order (units
// past the end count as 0), and how many units are left from the offset, counted up to 9: of two texts
// with equal keys the one with fewer units left is a prefix of the other, and 9 on both means the order
// lies further on.
// (24 bytes: the sort moves keys, not texts; the text is found by index when a run needs more.)
struct SortKeyT {
    uint64_t high = 0;
    uint64_t low = 0;
    int index = 0;
    int left = 0;
};

void setKey(SortKeyT& k, const std::vector<QStringView>& texts, int offset) {
    const QStringView text = texts[size_t(k.index)];
    const char16_t* units = reinterpret_cast<const char16_t*>(text.utf16());
    const int size = int(text.size());
    k.high = 0;
    k.low = 0;
    const int n = std::clamp(size - offset, 0, 8);
    for (int i = 0; i < n; ++i) {
        const uint64_t unit = units[offset + i];
        if (i < 4)
            k.high |= unit << (16 * (3 - i));
        else
            k.low |= unit << (16 * (7 - i));
    }
    k.left = std::min(size - offset, 9);
}

bool keyLess(const SortKeyT& a, const SortKeyT& b) {
    if (a.high != b.high) return a.high < b.high;
    if (a.low != b.low) return a.low < b.low;
    return a.left < b.left;
}

bool keyEqual(const SortKeyT& a, const SortKeyT& b) {
    return a.high == b.high && a.low == b.low && a.left == b.left;
}

// Sorts keys set at offset, then each run that still ties on eight more units, and so on. (Comparing
// whole texts reads them from all over memory at each step; most steps here end in the keys, which lie
// together, and long shared beginnings such as a subcircuit path are read once per run, not per step.)
void sortFrom(SortKeyT* begin, SortKeyT* end, const std::vector<QStringView>& texts, int offset) {
    std::sort(begin, end, [](const SortKeyT& a, const SortKeyT& b) { return keyLess(a, b); });
    for (SortKeyT* run = begin; run != end;) {
        SortKeyT* runEnd = run + 1;
        while (runEnd != end && keyEqual(*runEnd, *run)) ++runEnd;
        if (runEnd - run > 1 && run->left == 9) {
            for (SortKeyT* k = run; k != runEnd; ++k) setKey(*k, texts, offset + 8);
            sortFrom(run, runEnd, texts, offset + 8);
        }
        run = runEnd;
    }
}

// The positions of the texts in QString's case-sensitive order (UTF-16 units, a prefix first).
std::vector<int> caseSensitiveOrder(const std::vector<QStringView>& texts) {
    std::vector<SortKeyT> keys(texts.size());
    for (size_t i = 0; i < texts.size(); ++i) {
        keys[i].index = int(i);
        setKey(keys[i], texts, 0);
    }
    sortFrom(keys.data(), keys.data() + keys.size(), texts, 0);
    std::vector<int> order(keys.size());
    for (size_t i = 0; i < keys.size(); ++i) order[i] = keys[i].index;
    return order;
}

// Texts one after the other in one buffer, each once: reading them there instead of from 10^5 strings
// wherever they were allocated keeps the levels' many passes in the cache.
struct PackedTextsT {
    QString buffer;
    std::vector<QStringView> texts;
};

PackedTextsT packed(const std::vector<QStringView>& texts, const std::vector<int>& order) {
    qsizetype total = 0;
    for (const QStringView& t : texts) total += t.size();
    PackedTextsT p;
    p.buffer.reserve(int(total));
    std::vector<qsizetype> offsets;
    offsets.reserve(order.size());
    for (const int i : order) {
        offsets.push_back(p.buffer.size());
        p.buffer.append(texts[size_t(i)].data(), int(texts[size_t(i)].size()));
    }
    p.texts.reserve(order.size());
    const QStringView all(p.buffer);
    for (size_t k = 0; k < order.size(); ++k) p.texts.push_back(all.mid(offsets[k], texts[size_t(order[k])].size()));
    return p;
}

// The names to show, in the link's order reversed, special names shortened where that stays unique.
// Views into the names themselves or into shortNames.
std::vector<QStringView> displayNames(const QStringList& variableNames, QStringList& shortNames) {
    std::vector<QStringView> plain;
    plain.reserve(size_t(variableNames.size()));
    std::vector<int> special;
    for (int i = variableNames.size() - 1; i >= 0; --i) {
        const QString& name = variableNames.at(i);
        if (isSpecialName(name)) {
            special.push_back(i);
            shortNames.append(name.section(QLatin1Char('.'), 1));
        } else {
            plain.push_back(name);
        }
    }
    // A short name is used only when it cannot be mistaken for another shown name ending the same way.
    // (Shown names include the special ones placed before.)
    for (size_t j = 0; j < special.size(); ++j) {
        const QString& tail = shortNames.at(int(j));
        int plainEndings = 0;
        for (const QStringView& shown : plain)
            if (shown.endsWith(tail)) ++plainEndings;
        const bool unique = plainEndings == 0 && countEndingWith(shortNames, tail) <= 1;
        plain.push_back(unique ? QStringView(tail) : QStringView(variableNames.at(special[j])));
    }
    return plain;
}

// Text that the name maps may turn into something else (a sequence or a placeholder).
bool mayNeedMapping(QStringView text) {
    for (const QChar c : text)
        if (c == QLatin1Char(':') || c == QLatin1Char('\\') || c == QLatin1Char('<')) return true;
    return false;
}

// The rest of one name at one level: the text it lives in and where the rest begins.
struct EntryT {
    int text;
    int offset;
};

// One group of a level: its first level and where its entries' rests lie in the level's rest buffer.
struct GroupT {
    QStringView head;
    int begin = 0;
    int end = 0;
};

// Splits names into levels in place: each level is a position in the name's expanded text, never a copy
// (a tree of 10^5 names would otherwise copy every name once per level).
class GroupBuilder {
public:
    // The views stay valid while the builder works.
    explicit GroupBuilder(const std::vector<QStringView>& names) {
        texts_.reserve(names.size());
        mapped_.reserve(names.size());
        for (const QStringView& name : names) {
            // Names without a sequence or placeholder are their own expanded form.
            if (!mayNeedMapping(name)) {
                texts_.push_back(name);
                mapped_.push_back(false);
                continue;
            }
            made_.push_back(expandVarName(name.toString()));
            texts_.push_back(made_.back());
            mapped_.push_back(mayNeedMapping(made_.back()));
        }
    }

    void Add(QStandardItem* parent, bool parentIsRoot, bool belowDataset) {
        std::vector<EntryT> entries(texts_.size());
        for (size_t i = 0; i < texts_.size(); ++i) entries[i] = EntryT{int(i), 0};
        AddLevel(parent, parentIsRoot, belowDataset, parent->rowCount() == 0, entries.data(), int(entries.size()));
    }

private:
    // The first level of a rest and where the rest below it begins (-1: nothing below). A rest whose
    // second level is empty ("a..b.c") keeps its first three levels ("a..b") together.
    QStringView HeadOf(const EntryT& e, int& next) {
        const QStringView text = texts_[size_t(e.text)];
        const int size = int(text.size());
        const int begin = e.offset;
        const int first = dotFrom(text, begin);
        next = -1;
        if (first < 0) return text.mid(begin);
        if (first + 1 < size && text.at(first + 1) != QLatin1Char('.')) {
            next = first + 1;
            return text.mid(begin, first - begin);
        }
        if (first + 1 == size) {
            // "a." reads as "a.." with an empty third level: a text of its own.
            made_.push_back(text.mid(begin, first - begin).toString() + QStringLiteral(".."));
            texts_.push_back(made_.back());
            mapped_.push_back(mapped_[size_t(e.text)]);
            return texts_.back();
        }
        const int thirdEnd = dotFrom(text, first + 2);
        if (thirdEnd < 0) return text.mid(begin);
        if (thirdEnd + 1 < size) next = thirdEnd + 1;
        return text.mid(begin, thirdEnd - begin);
    }

    static int dotFrom(QStringView text, int from) {
        for (int i = from; i < int(text.size()); ++i)
            if (text.at(i) == QLatin1Char('.')) return i;
        return -1;
    }

    // A rest below the first level is expanded again, as a name of its own would be.
    EntryT Reexpanded(const EntryT& e) {
        if (!mapped_[size_t(e.text)]) return e;
        const QStringView rest = texts_[size_t(e.text)].mid(e.offset);
        if (!mayNeedMapping(rest)) return e;
        const QString piece = rest.toString();
        const QString expanded = expandVarName(piece);
        if (expanded == piece) return e;
        made_.push_back(expanded);
        texts_.push_back(made_.back());
        mapped_.push_back(true);
        return EntryT{int(texts_.size() - 1), 0};
    }

    static QString LabelOf(QStringView head) {
        if (!mayNeedMapping(head)) return head.toString();
        return originalVarName(expandVarName(head.toString()));
    }

    // Groups the entries below parent in the order of their first names. A single group joins the
    // parent's text when the parent had no rows and is not a dataset item.
    void AddLevel(QStandardItem* parent, bool parentIsRoot, bool belowDataset, bool parentWasEmpty,
                  const EntryT* entries, int count) {
        std::vector<GroupT> groups;
        std::vector<int> groupOfEntry(static_cast<size_t>(count));
        std::vector<int> nextOfEntry(static_cast<size_t>(count));
        // Sorted names give their heads in rising order: a head above the last one is new without a
        // lookup. The table of heads is made only when the order breaks.
        bool rising = true;
        QHash<QStringView, int> groupOf;
        for (int i = 0; i < count; ++i) {
            int next = -1;
            const QStringView head = HeadOf(entries[i], next);
            int g;
            if (!groups.empty() && groups.back().head == head) {
                g = int(groups.size() - 1);
            } else if (rising && (groups.empty() || precedes(groups.back().head, head))) {
                g = int(groups.size());
                groups.push_back(GroupT{head});
            } else {
                if (rising) {
                    rising = false;
                    groupOf.reserve(int(groups.size()) * 2);
                    for (int k = 0; k < int(groups.size()); ++k) groupOf.insert(groups[size_t(k)].head, k);
                }
                auto found = groupOf.constFind(head);
                if (found == groupOf.constEnd()) {
                    g = int(groups.size());
                    groupOf.insert(head, g);
                    groups.push_back(GroupT{head});
                } else {
                    g = found.value();
                }
            }
            groupOfEntry[size_t(i)] = g;
            nextOfEntry[size_t(i)] = next;
            if (next >= 0) ++groups[size_t(g)].end;
        }
        // The rests of each group's entries, group after group, in their order.
        int total = 0;
        for (GroupT& group : groups) {
            group.begin = total;
            total += group.end;
            group.end = group.begin;
        }
        std::vector<EntryT> rests(static_cast<size_t>(total));
        for (int i = 0; i < count; ++i)
            if (nextOfEntry[size_t(i)] >= 0)
                rests[size_t(groups[size_t(groupOfEntry[size_t(i)])].end++)] =
                    Reexpanded(EntryT{entries[i].text, nextOfEntry[size_t(i)]});
        std::vector<int>().swap(groupOfEntry);
        std::vector<int>().swap(nextOfEntry);
        if (groups.size() == 1 && !belowDataset && parentWasEmpty) {
            const GroupT& group = groups.front();
            if (IsChain(group, rests)) {
                parent->setText(parent->text() + QLatin1Char('.') + ChainLabel(group, rests));
                return;
            }
            const QString label = LabelOf(group.head);
            if (!label.isEmpty()) parent->setText(parent->text() + QLatin1Char('.') + label);
            if (group.end > group.begin)
                AddLevel(parent, parentIsRoot, belowDataset, true, rests.data() + group.begin, group.end - group.begin);
            return;
        }
        // A group item's own level is below a dataset item when the parent is the top "Datasets" row.
        const bool childBelowDataset =
            parentIsRoot && !parent->parent() && parent->text() == QLatin1String("Datasets");
        // Each level is filled before it joins the tree, and joins it in one insertion.
        QList<QStandardItem*> rows;
        rows.reserve(int(groups.size()));
        for (const GroupT& group : groups) {
            if (!childBelowDataset && IsChain(group, rests)) {
                rows.append(new VariableTreeItem(ChainLabel(group, rests)));
                continue;
            }
            auto* item = new VariableTreeItem(LabelOf(group.head));
            if (group.end > group.begin)
                AddLevel(item, false, childBelowDataset, true, rests.data() + group.begin, group.end - group.begin);
            rows.append(item);
        }
        parent->appendRows(rows);
    }

    // A group of one name whose rest joins level by level into the label: the labels joined with "."
    // are the text itself when it needs no mapping and no level of it is empty. (Most names of a large
    // dataset end in such a chain; it is made in one step, not one level at a time.)
    bool IsChain(const GroupT& group, const std::vector<EntryT>& rests) const {
        if (group.end - group.begin != 1 || group.head.isEmpty()) return false;
        const EntryT& r = rests[size_t(group.begin)];
        if (mapped_[size_t(r.text)]) return false;
        const QStringView rest = texts_[size_t(r.text)].mid(r.offset);
        return !rest.isEmpty() && rest.front() != QLatin1Char('.') && rest.back() != QLatin1Char('.') &&
               rest.indexOf(QLatin1String("..")) < 0;
    }
    QString ChainLabel(const GroupT& group, const std::vector<EntryT>& rests) const {
        const EntryT& r = rests[size_t(group.begin)];
        const QStringView rest = texts_[size_t(r.text)].mid(r.offset);
        QString label;
        label.reserve(int(group.head.size() + 1 + rest.size()));
        label.append(group.head).append(QLatin1Char('.')).append(rest);
        return label;
    }

    // Expanded names first, then texts made on the way, all views: into the names or into made_ (a deque
    // keeps every text where views see it).
    std::vector<QStringView> texts_;
    std::deque<QString> made_;
    std::vector<char> mapped_;
};

// Dataset items sit below the top-level "Datasets" row (a variable level may bear that name too).
void addGroups(QStandardItem* parent, const std::vector<QStringView>& names) {
    const QStandardItem* grandParent = parent->parent();
    const bool belowDataset =
        grandParent && !grandParent->parent() && grandParent->text() == QLatin1String("Datasets");
    GroupBuilder(names).Add(parent, true, belowDataset);
}

} // namespace

void addVariableTree(QStandardItem* parent, const QStringList& variableNames) {
    if (!parent || variableNames.isEmpty()) return;
    QStringList shortNames;
    const std::vector<QStringView> names = displayNames(variableNames, shortNames);
    // Packed in their shown order: the grouping then reads them front to back.
    const PackedTextsT sorted = packed(names, caseSensitiveOrder(names));
    addGroups(parent, sorted.texts);
}
