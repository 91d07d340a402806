#include "model/VarNameMaps.h"

#include <QMap>

namespace {

// The sequences and their placeholders, applied in this (key) order.
struct ReplacementT {
    const char* sequence;
    const char* placeholder;
};
constexpr ReplacementT kReplacements[] = {
    {":", "<SpecialStringForColon>"},
    {"\\.", "<SpecialStringForBackshashDot>"},
};
// Past this many recorded expanded names the next plot dialog starts from empty maps.
constexpr int kClearAtCount = 100;

QMap<QString, QString>& originalToExpanded() {
    static QMap<QString, QString> map;
    return map;
}

QMap<QString, QString>& expandedToOriginal() {
    static QMap<QString, QString> map;
    return map;
}

QString restoreSequences(QString text) {
    for (const ReplacementT& r : kReplacements)
        text.replace(QLatin1String(r.placeholder), QLatin1String(r.sequence));
    return text;
}

// Most names hold no sequence and no placeholder; they need neither a lookup nor a replacement.
bool mayNeedExpansion(const QString& name) {
    return name.contains(QLatin1Char(':')) || name.contains(QLatin1Char('\\')) || name.contains(QLatin1Char('<'));
}

} // namespace

QString expandVarName(const QString& name) {
    if (!mayNeedExpansion(name)) return name;
    const auto known = originalToExpanded().constFind(name);
    if (known != originalToExpanded().constEnd()) return known.value();
    const QString normalised = restoreSequences(name);
    QString expanded = normalised;
    for (const ReplacementT& r : kReplacements)
        expanded.replace(QLatin1String(r.sequence), QLatin1String(r.placeholder));
    if (expanded == normalised) return name;
    originalToExpanded().insert(name, expanded);
    expandedToOriginal().insert(expanded, normalised);
    return expanded;
}

QString originalVarName(const QString& name) {
    if (!name.contains(QLatin1Char('<'))) return name;
    const auto known = expandedToOriginal().constFind(name);
    if (known != expandedToOriginal().constEnd()) return known.value();
    // Not recorded (or recorded before the maps were emptied): the placeholders tell the original.
    return restoreSequences(name);
}

void clearVarNameMapsIfFull() {
    if (expandedToOriginal().size() < kClearAtCount) return;
    originalToExpanded().clear();
    expandedToOriginal().clear();
}

int recordedVarNameCount() {
    return expandedToOriginal().size();
}
