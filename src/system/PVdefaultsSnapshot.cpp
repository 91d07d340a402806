#include "system/PVdefaultsSnapshot.h"

#include "model/PVpropsC.h"
#include "model/pvs_finite_values.h"
#include "model/pvs_text_utils.h"

#include <cstdio>

namespace {

// The value as it stands in a set() line; false for types a snapshot does not write. Texts are always
// escaped: a defaults file is read back by the interpreter, which would otherwise take a quote, a
// backslash pair or a line break of a stored text as part of the script.
bool formatValue(const PVvalT& v, StringC& out) {
    char buffer[64];
    switch (v.Type()) {
    case PVintE:
    case PVcolorE:
        std::snprintf(buffer, sizeof buffer, "%d", v.AsInt());
        out = buffer;
        return true;
    case PVrealE: {
        out = StringC(pvs_script_real_text(v.AsReal(), "%f"));
        return true;
    }
    case PVcharE:
    case PVstrE:
        out = quoteZslString(v.AsString());
        return true;
    default:
        return false;
    }
}

} // namespace

StringC pvs_defaults_snapshot(const PVpropsC* map, const StringC& header, const StringC& variable) {
    StringC text;
    PVpropsC::PositionT pos;
    if (!map || !map->FirstEntry(pos)) return text;
    text += header;
    text += "\n";
    do {
        StringC name;
        PVvalT value;
        int32_t flags = 0;
        StringC literal;
        if (!map->GetEntryFlags(pos, name, value, flags) || (flags & PROPsnapShotExclude) ||
            !formatValue(value, literal))
            continue;
        text += (flags & PROPcommentedOut) ? "\t //set(" : "\tset(";
        text += variable;
        text += ", ";
        text += quoteZslString(name);
        text += ", ";
        text += literal;
        text += ");\n";
    } while (map->NextEntry(pos));
    return text;
}
