#include "app/pvs_var_name_maps.h"

#include "app/pvs_zsl_args.h"
#include "model/pvs_text_utils.h"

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

QMap<QString, QString>& originalToExpanded() {
    static QMap<QString, QString> map;
    return map;
}

QMap<QString, QString>& expandedToOriginal() {
    static QMap<QString, QString> map;
    return map;
}

AvalT* mapArgument(StringC (*map)(const StringC&)) {
    ZslValueC name;
    if (!pvs_fetch_arg(0, name)) return nullptr;
    return aval_copy_string(map(StringC(name.GetString())).c_str());
}

} // namespace

QString expandVarName(const QString& name) {
    const auto known = originalToExpanded().constFind(name);
    if (known != originalToExpanded().constEnd()) return known.value();
    QString normalised = name;
    for (const ReplacementT& r : kReplacements)
        normalised.replace(r.placeholder, r.sequence);
    QString expanded = normalised;
    for (const ReplacementT& r : kReplacements)
        expanded.replace(r.sequence, r.placeholder);
    if (expanded == normalised) return name;
    originalToExpanded().insert(name, expanded);
    expandedToOriginal().insert(expanded, normalised);
    return expanded;
}

QString originalVarName(const QString& name) {
    return expandedToOriginal().value(name, name);
}

StringC originalToExpandedVarName(const StringC& name) {
    return pvs_qstring_to_stringc(expandVarName(QString::fromUtf8(name.c_str())));
}

StringC expandedToOriginalVarName(const StringC& name) {
    return pvs_qstring_to_stringc(originalVarName(QString::fromUtf8(name.c_str())));
}

AvalT* pvs_zsl_original_to_expanded_varname() {
    return mapArgument(originalToExpandedVarName);
}

AvalT* pvs_zsl_expanded_to_original_varname() {
    return mapArgument(expandedToOriginalVarName);
}
