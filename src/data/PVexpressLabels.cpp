// What an equation's data is called and how its values read: variable names, sweep labels, formatted
// values with units, the display hints of the result's attributes, and the comparison of two sweeps.
#include "data/DSScommC.h"
#include "data/ExpressInfoC.h"
#include "data/PVexpressC.h"

#include <QString>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <string>

namespace {

constexpr const char* kInvalidText = "<invalid>";
// A dependent name holding one of these cannot stand before an index text.
constexpr const char* kNameBreakers = "\" ()[]{}~!@#$%^&*-+=/?:;<>,'";
constexpr int kWhereIndependent = ExpressInfoC::AttrExprE | ExpressInfoC::AttrIndepE;
constexpr int kWhereDependent = ExpressInfoC::AttrExprE | ExpressInfoC::AttrDepsE;

struct UnitWordT {
    const char* word;
    const char* longUnit;
    const char* shortUnit;
};
// UnitFromVariableName takes the first two rows by position, so time and frequency must stay at
// the top in this order.
constexpr UnitWordT kUnitWords[] = {
    {"time", "seconds", "sec"},       {"frequency", "Hertz", "Hz"}, {"voltage", "Volts", "V"},
    {"v-noise", "Volts", "V"},        {"i-noise", "Amps", "A"},     {"current", "Amps", "A"},
    {"port-impedance", "Ohms", "OH"}, {"power-dbm", "dBm", "dBm"},  {"dbc-noise", "dBc", "dBc"},
};

struct NamedCodeT {
    const char* text;
    int code;
};
// A digit in the text is not the code it yields: "1" gives 2, "2" gives 4 and "3" gives 3. The
// words must be in lower case, because codeOf lowers only the text it looks up.
constexpr NamedCodeT kTraceTypes[] = {
    {"spectral", 2}, {"1", 2}, {"histogram", 3}, {"3", 3}, {"scatter", 4}, {"2", 4}, {"digital", 5}, {"4", 5},
    {"bus", 6},      {"5", 6}, {"sampled", 7},   {"6", 7}, {"density", 8}, {"7", 8}};
constexpr NamedCodeT kTableFormats[] = {{"no", -1}, {"yes", 1}, {"transpose", 2}};
constexpr NamedCodeT kTraceLabelModes[] = {{"on", 1}, {"off", 0}};

int codeOf(const NamedCodeT* table, size_t n, const StringC& text, int fallback) {
    const std::string lower = QString::fromStdString(text.str()).toLower().toStdString();
    for (size_t i = 0; i < n; ++i)
        if (lower == table[i].text) return table[i].code;
    return fallback;
}

StringC unitOf(const UnitWordT& row, int longForm) {
    return StringC(longForm ? row.longUnit : row.shortUnit);
}

bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

std::string lower(const std::string& s) {
    return QString::fromStdString(s).toLower().toStdString();
}

} // namespace

// Splits the text at white space and returns the unit of the first word found in the table;
// unknown words are passed over. The match is exact and case-sensitive, so "x voltage" gives "V"
// in the short form, while "Voltage" gives an empty string.
StringC PVexpressC::UnitFromAttributeText(const StringC& text, int longForm) {
    const std::string& s = text.str();
    for (size_t at = 0; at < s.size();) {
        const size_t begin = s.find_first_not_of(" \t\r\n", at);
        if (begin == std::string::npos) break;
        const size_t end = std::min(s.find_first_of(" \t\r\n", begin), s.size());
        const std::string word = s.substr(begin, end - begin);
        for (const UnitWordT& row : kUnitWords)
            if (word == row.word) return unitOf(row, longForm);
        at = end;
    }
    return StringC();
}

StringC PVexpressC::UnitFromVariableName(const StringC& name, int longForm) {
    // An index behind the name does not affect the unit: "freq[3]" is looked up as "freq".
    const std::string s = name.str().substr(0, name.str().find('['));
    const std::string l = lower(s);
    const UnitWordT& hertz = kUnitWords[1];
    const UnitWordT& seconds = kUnitWords[0];
    if (l == "freq" || s == "noisefreq") return unitOf(hertz, longForm);
    if (l == "time") return unitOf(seconds, longForm);
    // The dot is part of the ending, so "SP.freq" has a unit while "myfreq" has none.
    if (endsWith(l, ".time")) return unitOf(seconds, longForm);
    if (endsWith(l, ".freq") || endsWith(s, ".noisefreq")) return unitOf(hertz, longForm);
    return StringC();
}

// Reads the description as it stands, without validating. An unnamed independent is written as a
// call whose number counts down to 1 at the last one: of three independents, index 0 gets 3 and
// index 2 gets 1.
StringC PVexpressC::GetVariableNameAt(int i, int side) {
    if (!info_) return StringC();
    if (!side) return info_->GetDepName(i);
    const StringC name = info_->GetIndepName(i);
    if (!(name == "__i")) return name;
    return StringC("indep(" + info_->GetDepName(i).str() + ", " +
                   std::to_string(info_->NumIndependents() - i) + ")");
}

// With split set, a vs expression answers with the matching argument; otherwise the dependent side
// is the whole text and the independent side is the last independent's name. A user's equation is
// called by its name on the dependent side before any split is considered.
StringC PVexpressC::GetVariableName(int side, int split) {
    const bool valid = ValidateHandle() != 0;
    if (!side) {
        if (!valid) return (userEquation_ ? Name() : text_) + StringC(" ") + StringC(kInvalidText);
        if (userEquation_) return Name();
        if (split && IsVsExpression()) {
            StringC indep, dep;
            SplitVsExpression(indep, dep);
            return dep;
        }
        return text_;
    }
    if (!valid || !info_) return StringC("nothing");
    if (split && IsVsExpression()) {
        StringC indep, dep;
        SplitVsExpression(indep, dep);
        if (!(indep == "__i")) return indep;
        return IsInnermostIndex() ? StringC("index") : StringC("indep(" + dep.str() + ")");
    }
    const StringC last = info_->GetLastIndepName();
    if (!(last == "__i")) return last;
    return StringC("indep(" + GetVariableName(kDependent, 0).str() + ")");
}

// A non-negative index picks one independent directly and bypasses the vs split. On the dependent
// side the index has no effect.
StringC PVexpressC::GetAxisVariableName(int side, int index) {
    if (side && index >= 0) return GetVariableNameAt(index, kIndependent);
    if (IsVsExpression()) {
        StringC indep, dep;
        SplitVsExpression(indep, dep);
        return side ? indep : dep;
    }
    return GetVariableName(side, 0);
}

StringC PVexpressC::GetSweepIndexText(int block) {
    if (!Ready()) return StringC("InvalidExp");
    SweepBlockT* b = Block(block);
    if (!b) return StringC("OutOfRange");
    std::string out;
    if (b->Levels() > 0) {
        out = "[";
        // Entry 0 of sweepIndices is left out, so the vector needs Levels() + 1 entries. Two
        // levels holding 2 and 5 give "[2, 5, ::]", followed by the block's index text.
        for (size_t level = 1; level <= b->Levels(); ++level)
            out += std::to_string(b->sweepIndices[level]) + ", ";
        out += "::]";
    }
    return StringC(out) + b->indexText;
}

// The format is taken by value because the fallback type is adjusted to the level's unit here, and
// the caller's format must stay as it is for the next level.
StringC PVexpressC::FormatSweepValue(int block, int level, NumberFormatT format, const StringC& extra) {
    SweepBlockT* b = Block(block);
    if (!b) return StringC();
    const StringC unit = GetUnitString(kIndependent, 0, level);
    format.fallbackType = unit.IsEmpty() ? pvsFormatScientific : pvsFormatEngineering;
    if (level < 0 || size_t(level) >= b->sweepValues.size()) return StringC();
    StringC text = b->sweepValues[size_t(level)]->FormatValue(format, 0, extra);
    // The unit is added for engineering and automatic formats only; a level without a unit is
    // shown as a bare number.
    if (!unit.IsEmpty() && (format.type == pvsFormatEngineering || format.type == pvsFormatAutomatic))
        text += unit;
    return text;
}

// Joins "name=value" for each sweep value, then adds which dependent the block belongs to. That
// last piece appears only when the result has more than one dependent, so part 2 gives an empty
// label for a single one.
StringC PVexpressC::GetSweepLabel(int block, const NumberFormatT& format, int part, const StringC& extra) {
    if (!Ready()) return StringC(kInvalidText);
    SweepBlockT* b = Block(block);
    if (!b) return StringC();
    std::string label;
    if (part != 2)
        for (size_t i = 0; i < b->sweepValues.size(); ++i) {
            if (i > 0) label += ", ";
            label += GetVariableNameAt(int(i), kIndependent).str() + "=" +
                     FormatSweepValue(block, int(i), format, extra).str();
        }
    if (part != 1 && info_->NumDependents() > 1) {
        const StringC name = GetVariableName(kDependent, 0);
        const bool plain = name.str().find_first_of(kNameBreakers) == std::string::npos;
        // With name S and index text "(2)" the piece reads "S(2)". A name such as "a+b" would read
        // wrongly before an index, so it becomes "index=(2)" behind sweep values, or just "(2)"
        // when it stands alone.
        const std::string prefix = plain ? name.str() : (label.empty() ? "" : "index=");
        if (!label.empty()) label += ", ";
        label += prefix + b->indexText.str();
    }
    return StringC(label);
}

StringC PVexpressC::GetSweepValueText(int block, int level, const NumberFormatT& format,
                                      const StringC& extra) {
    if (!Ready()) return StringC(kInvalidText);
    SweepBlockT* b = Block(block);
    if (!b) return StringC();
    StringC text = FormatSweepValue(block, level, format, extra);
    // With several dependents the value alone does not identify the block, so the dependent's name
    // and index follow it, as in "25, S(2)".
    if (info_->NumDependents() > 1)
        text += StringC(", ") + GetVariableName(kDependent, 0) + StringC("(") +
                formatIntegerValue(b->depIndex, format) + StringC(")");
    return text;
}

StringC PVexpressC::GetFormattedValueAt(int block, int level, const NumberFormatT& format,
                                        const StringC& extra) {
    if (!Ready()) return StringC(kInvalidText);
    return FormatSweepValue(block, level, format, extra);
}

StringC PVexpressC::GetFormattedValue(int block, int64_t point, const NumberFormatT& format, int side,
                                      const StringC& extra) {
    if (!Ready()) return StringC(kInvalidText);
    DataArrayT* a = Array(block, side);
    // The point may come from an earlier read with more data, so it is checked against the present
    // array and gives an empty text when outside.
    if (!a || point < 0 || point >= int64_t(a->count)) return StringC();
    // Unlike sweep values, a point's value gets its unit only in an explicit engineering format,
    // not in an automatic one.
    const bool engineering = format.type == pvsFormatEngineering;
    const StringC unit = engineering ? GetUnitString(side, 0, -1) : StringC();
    StringC text = a->FormatValue(format, uint32_t(point), extra);
    if (engineering && !unit.IsEmpty()) text += unit;
    return text;
}

// Tries the attributes first and falls back to the variable's name. An attribute that is present
// but holds no known unit word does not end the search; the next one is tried. Index selects the
// independent.
StringC PVexpressC::GetUnitString(int side, int longForm, int index) {
    if (!ValidateHandle()) return StringC();
    // Attributes inherited through a wrapping function describe its argument, not its result:
    // dB(x) of a voltage is not in Volts. The dependent side then skips the search, and only phase
    // has a unit of its own. Independents are not affected by the wrapper.
    if (side || !inheritedAttributes_) {
        const int where = side ? kWhereIndependent : kWhereDependent;
        for (const char* attribute : {"flags", "PVSCommand"}) {
            StringC value;
            if (!info_->GetAttribute(attribute, value, where, index) || value.IsEmpty()) continue;
            const StringC unit = UnitFromAttributeText(value, longForm);
            if (!unit.IsEmpty()) return unit;
        }
        return UnitFromVariableName(GetAxisVariableName(side, index), longForm);
    }
    if (wrapperWord_ == "phase") return StringC(longForm ? "degrees" : "deg");
    return StringC();
}

// Leaves the attributes out and judges by name alone, except for a wrapped dependent: there the
// argument's name would mislead just as its attributes would, so the wrapper rule of GetUnitString
// decides.
StringC PVexpressC::GetUnitFromName(int side, int longForm, int index) {
    if (!ValidateHandle()) return StringC();
    if (!side && inheritedAttributes_) return GetUnitString(kDependent, longForm, index);
    return UnitFromVariableName(GetAxisVariableName(side, index), longForm);
}

int PVexpressC::GetAttribute(const StringC& name, StringC& value) {
    // The validation has to come first, as it is what provides info_. When it fails, value is left
    // untouched.
    return ValidateHandle() && info_->GetAttribute(name, value, kWhereDependent, 0);
}

// 0 means that nothing usable was given: an invalid expression, a missing attribute or an unknown
// word. An explicit "no" is -1, so callers can tell it from an absent setting.
int PVexpressC::GetTableFormat() {
    StringC value;
    if (!ValidateHandle() || !info_->GetAttribute("table_format", value, ExpressInfoC::AttrDepsE, 0))
        return 0;
    return codeOf(kTableFormats, std::size(kTableFormats), value, 0);
}

// The fallback covers an unknown word as well as a missing attribute, so a misspelt value behaves
// as if it were not set.
int PVexpressC::GetTraceLabelMode(int fallback) {
    StringC value;
    if (!ValidateHandle() || !info_->GetAttribute("TraceLabel", value, kWhereDependent, 0)) return fallback;
    return codeOf(kTraceLabelModes, std::size(kTraceLabelModes), value, fallback);
}

// The default 1 is not a code in the table, so it tells the caller that no known type was
// requested.
int PVexpressC::GetTraceType() {
    StringC value;
    if (!ValidateHandle() || !info_->GetAttribute("TraceType", value, kWhereDependent, 0)) return 1;
    return codeOf(kTraceTypes, std::size(kTraceTypes), value, 1);
}

// Changes only the fallback type and leaves the requested type alone. The result type is decided
// first, then the unit flag; only when neither settles it are the data's extremes needed, which
// can cause a read.
void PVexpressC::SetDisplayAttributes(NumberFormatT& format, int side, int unitFlag) {
    // The 3 for an invalid expression matches neither of the types tested below and keeps the
    // description from being used.
    const int32_t type = !ValidateHandle() ? 3 : side ? info_->GetLastIndepType() : info_->GetLastDepType();
    if (type == 4) {
        format.fallbackType = pvsFormatScientific;
        return;
    }
    if (type == 6) {
        format.fallbackType = pvsFormatHex;
        return;
    }
    if (unitFlag) {
        format.fallbackType = pvsFormatEngineering;
        return;
    }
    const double m = side ? std::max(std::fabs(GetIndepMax()), std::fabs(GetIndepMin()))
                          : std::max(std::fabs(GetDepMax()), std::fabs(GetDepMin()));
    // Scientific is chosen when the largest magnitude needs more decimal places than the format
    // has digits. With 3 digits, 0.00005 has a logarithm of about -4.3, which rounds up to 5
    // places and is too small; 0.05 needs 2 and is shown in full. Testing against DBL_MIN first
    // keeps zero away from the logarithm.
    const bool tiny = m <= DBL_MIN || (m < 1 && std::ceil(std::fabs(std::log10(m))) > format.digits);
    format.fallbackType = tiny ? pvsFormatScientific : pvsFormatFull;
}

// Compares from cheap to costly: validity, then number, names and types of the independents, then
// the data. Two invalid expressions count as having the same sweep, an invalid and a valid one do
// not.
int PVexpressC::HasSameSweep(PVexpressC& other) {
    const bool mine = ValidateHandle() != 0;
    const bool theirs = other.ValidateHandle() != 0;
    if (!mine) return !theirs;
    if (!theirs) return 0;
    const int n = info_->NumIndependents();
    if (n != other.info_->NumIndependents()) return 0;
    for (int i = 0; i < n; ++i)
        if (!(info_->GetIndepName(i) == other.info_->GetIndepName(i)) ||
            info_->GetIndepType(i) != other.info_->GetIndepType(i))
            return 0;
    // The results are not used because dataRead_ tells below whether there are blocks to compare.
    // If either side has none, the comparison of shapes through the link decides.
    Ready();
    other.Ready();
    if (!dataRead_ || !other.dataRead_)
        return link_ ? info_->HasSameSweepShape(*link_, handle_, other.handle_) : 0;
    if (blocks_.size() != other.blocks_.size()) return 0;
    const NumberFormatT format = NumberFormatT::Init(0, 20, 1);
    for (size_t b = 0; b < blocks_.size(); ++b) {
        const SweepBlockT& p = *blocks_[b];
        const SweepBlockT& q = *other.blocks_[b];
        if (p.Levels() != q.Levels() || p.indepData->count != q.indepData->count) return 0;
        const uint32_t count = p.indepData->count;
        // An empty block has no points to compare, and count - 1 would wrap around to the largest
        // 32-bit value.
        if (count == 0) continue;
        // Samples the first, second and last point instead of walking the whole array: for 5
        // points these are 0, 1 and 4, for a single point 0 three times. Sweeps of equal length
        // that differ only at other points therefore count as the same.
        for (uint32_t i : {0u, count > 1 ? 1u : 0u, count - 1})
            if (!(p.indepData->FormatValue(format, i, StringC()) ==
                  q.indepData->FormatValue(format, i, StringC())))
                return 0;
    }
    return 1;
}
