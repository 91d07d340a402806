// The list plot's properties, its scroll commands, its "// Listing column:" block and "ExportToCSV".
#include "plot/TcsC.h"

#include "model/PVdefaultsI.h"
#include "model/pvs_page_units.h"
#include "model/pvs_text_utils.h"
#include "plot/PVcsvExportC.h"
#include "plot/PVtextAxisC.h"
#include "system/PVdefaultsC.h"
#include "system/pvs_user_messages.h"
#include "trace/PVtextTraceC.h"

#include <algorithm>
#include <string>

namespace {

// The array index is the line type number, so the order of the names is part of the text that
// ListingBlock writes. Entry 0 doubles as the fallback for numbers that lineTypeName does not
// know.
const char* const kLineTypeNames[] = {
    "pvsSolidLineType",        "pvsDotLineType",      "pvsDotDotLineType",      "pvsShortDashLineType",
    "pvsShortDotDashLineType", "pvsLongDashLineType", "pvsLongDotDashLineType",
};

// Type 3 gives "pvsShortDashLineType"; 0, negative numbers and anything above 6 give
// "pvsSolidLineType", so the index stays inside the array.
const char* lineTypeName(int32_t t) {
    return t >= 1 && t <= 6 ? kLineTypeNames[t] : kLineTypeNames[0];
}

const char* truth(int32_t v) {
    return v ? "TRUE" : "FALSE";
}

int32_t drawResolution() {
    const PVvalT r = pvs_get_default(-1, "DrawResolution");
    // A null, zero or negative default becomes 1000, so callers can divide and scale by the result
    // without a check of their own.
    return r.IsNull() || r.AsInt() <= 0 ? 1000 : r.AsInt();
}

// A flag from an integer (any nonzero is on) or from a text read by its first letter; false when the
// value says neither.
bool readFlag(const PVvalT& value, int32_t& flag) {
    if (value.Type() == PVintE) {
        flag = value.AsInt() != 0;
        return true;
    }
    // Only the first letter counts, in either case: "True" and "t" turn the flag on, while "yes",
    // "1" as text and an empty text are not understood. The flag then keeps its old value, which
    // SetListValue relies on.
    if (value.IsText()) {
        const StringC text = value.AsString();
        const std::string& s = text.str();
        const char c = s.empty() ? '\0' : s[0];
        if (c == 'T' || c == 't') return flag = 1, true;
        if (c == 'F' || c == 'f') return flag = 0, true;
    }
    return false;
}

// The font's own name when the registry knows the font, else the name as given.
StringC resolveFontName(const StringC& name) {
    if (!pvsDefaultsRegistry) return name;
    PVfontT font;
    pvsDefaultsRegistry->FindFont(font, name);
    return font.Name().IsEmpty() ? name : font.Name();
}

} // namespace

// Writes the list's state as script text, one set() call per property. The names must stay ones
// that SetListValue accepts, since running the lines is what restores the state.
StringC TcsC::ListingBlock(const StringC& variable) const {
    const std::string v = variable.str();
    // The value goes in unquoted: for variable p, NumDigits 3 becomes set(p, "NumDigits", 3);
    // after a tab. Text that needs quotes must be quoted by the caller, as the font name is.
    auto line = [&](const char* name, const std::string& value) {
        return "\tset(" + v + ", \"" + name + "\", " + value + ");\n";
    };
    std::string s = "// Listing column:\n";
    s += line("ListingFont", quoteZslString(list_.font).str());
    s += line("ListingFontSize", std::to_string(list_.fontSize));
    s += line("Format", numberFormatName(list_.format));
    s += line("NumDigits", std::to_string(list_.format.digits));
    s += line("OutlineOnOff", truth(list_.outlineOn));
    s += line("OutlineColor", std::to_string(list_.outlineColor));
    s += line("LabelOnOff", truth(list_.labelOn));
    s += line("OutlineLineType", lineTypeName(list_.outlineLineType));
    s += line("OutlineThickness", std::to_string(list_.outlineThickness));
    s += line("VerticalScroll", std::to_string(list_.verticalScroll));
    s += line("ShowIndependentData", truth(list_.showIndependentData));
    // The field holds the opposite sense of the property: showTable 1 is written as FALSE, and
    // SetListValue turns it round again when the line is run.
    s += line("SuppressTable", truth(!list_.showTable));
    s += line("AutoSizeListingWidth", truth(list_.autoSizeWidth));
    s += line("TransposeData", truth(list_.transposeData));
    return StringC(std::move(s));
}

// The return value is the answer for the script, while handled tells Get whether the name belonged
// to the list at all. It starts true and is cleared only when no name matched.
int TcsC::GetListValue(const StringC& name, PVvalT& out, const PVvalT& arg, bool& handled) {
    handled = true;
    // Integer division: the fallback resolution of 1000 gives 13, and a resolution below 72 gives
    // 0.
    const int32_t u = drawResolution() / 72;
    const std::string& n = name.str();
    // The table is filled anew on each call, so it holds current values. Only cheap reads belong
    // here, because all rows are evaluated whichever name is asked for.
    const struct {
        const char* name;
        int32_t value;
    } ints[] = {
        {"AutoSizeListingWidth", list_.autoSizeWidth},
        {"CanScrollLeft", list_.verticalScroll > 0},
        {"DefaultLeftMargin", u},
        {"DefaultRightMargin", u},
        {"DefaultBottomMargin", u},
        {"DefaultTopMargin", 0},
        {"FontSize", list_.fontSize},
        {"ListingFontSize", list_.fontSize},
        {"Format", list_.format.type},
        {"NumDigits", list_.format.digits},
        {"LabelOnOff", list_.labelOn},
        {"OutlineOnOff", list_.outlineOn},
        {"ShowIndependentData", list_.showIndependentData},
        {"TransposeData", list_.transposeData},
        {"SuppressTable", !list_.showTable},
        {"OutlineLineType", list_.outlineLineType},
        {"OutlineColor", list_.outlineColor},
        {"OutlineThickness", list_.outlineThickness},
        {"VerticalScroll", list_.verticalScroll},
    };
    for (const auto& row : ints)
        if (n == row.name) return out.SetInt(row.value), 1;
    // Kept out of the table so that the rows are counted only when asked for. With 10 rows, scroll
    // position 8 answers 1 and position 9 answers 0.
    if (n == "CanScrollRight") return out.SetInt(list_.verticalScroll < CountListRows() - 1), 1;
    if (n == "Font" || n == "ListingFont") return out.SetString(list_.font), 1;
    if (n == "ListingDataSeparatorString") return out.SetString(list_.separator), 1;
    // This get has a side effect: arg is the path of the file to write, and out receives the
    // outcome as text.
    if (n == "ExportToCSV") return ExportToCsv(arg, out);
    if (n == "SelfSnapshot") {
        const int answer = LcsC::Get(name, out, arg);
        // Every snapshot carries the list's own lines: an undo record without "VerticalScroll" would
        // bring the plot back scrolled wherever it stood.
        if (arg.IsInt(0)) return answer;
        // If the base class left no text in out, the listing block becomes the whole snapshot.
        const std::string base = out.IsText() ? out.AsString().str() : std::string();
        out.SetString(StringC(base + ListingBlock(VariableName(arg)).str()));
        return answer;
    }
    handled = false;
    return 0;
}

int TcsC::Get(const StringC& name, PVvalT& out, const PVvalT& arg) {
    bool handled = false;
    const int answer = GetListValue(name, out, arg, handled);
    // The choice rests on handled, not on answer, because a list property may itself answer 0.
    return handled ? answer : LcsC::Get(name, out, arg);
}

// Works in 64 bits so that adding a step to a large position cannot overflow before the limits are
// applied.
int TcsC::Scroll(const StringC& name) {
    const int64_t rows = CountListRows();
    // A page step is one row less than a page, so 20 rows per page move by 19 and one row stays in
    // view. The step is at least 1, even when rowsPerPage is 0.
    const int32_t page = list_.rowsPerPage > 1 ? list_.rowsPerPage - 1 : 1;
    int64_t v = list_.verticalScroll;
    if (name == "ScrollLeftToEnd") v = 0;
    else if (name == "ScrollRightToEnd") v = rows - 1;
    else if (name == "ScrollLeft") v = std::max<int64_t>(v - 1, 0);
    else if (name == "ScrollRight") v = std::min<int64_t>(v + 1, rows);
    else if (name == "ScrollLeftPage") v = std::max<int64_t>(v - page, 0);
    else if (name == "ScrollRightPage") v = std::min<int64_t>(v + page, rows);
    // The lower limit is -1, not 0, because ScrollRightToEnd on an empty list gives 0 - 1 = -1.
    list_.verticalScroll = int32_t(std::clamp<int64_t>(v, -1, INT32_MAX));
    return 1;
}

int TcsC::GrowBboxTitle(const PVvalT& value) {
    GraphObjC* title = GetOrCreatePlotTitle();
    if (!title) return 0;
    const int answer = title->Set("String", value);
    PVvalT size;
    title->Get("FontSize", size);
    // Font size 100 at resolution 1000 reserves 100 + 100 = 200, and a Top of 500 then moves to
    // 300. The margin must be stored first, since the new Top is computed from it.
    Fields().topMargin = size.AsInt() + drawResolution() / 10;
    PVvalT top;
    // "Top" is not a list property, so this Get and the Set below pass through to LcsC.
    Get("Top", top);
    Set("Top", PVvalT::InitInt(top.AsInt() - Fields().topMargin));
    return answer;
}

// Clearing handled makes Set pass the same call on to LcsC. Some branches do so after storing
// something, so that both the list and the base class act on the value.
int TcsC::SetListValue(const StringC& name, const PVvalT& value, const PVvalT& arg, PVvalT* aux, bool& handled) {
    handled = true;
    const std::string& n = name.str();
    if (n == "AutoSizeListingWidth") return list_.autoSizeWidth = value.AsInt() != 0, 1;
    if (n == "LabelOnOff" || n == "OutlineOnOff" || n == "ShowIndependentData" || n == "TransposeData") {
        int32_t& field = n == "LabelOnOff"    ? list_.labelOn
                         : n == "OutlineOnOff" ? list_.outlineOn
                         : n == "TransposeData" ? list_.transposeData
                                                : list_.showIndependentData;
        // The result is ignored on purpose of the answer: an unreadable value leaves the field
        // alone and the set still returns 1.
        readFlag(value, field);
        return 1;
    }
    if (n == "SuppressTable") {
        int32_t suppress = 0;
        // showTable and tableMode change together, and neither changes when the value cannot be
        // read.
        if (readFlag(value, suppress)) list_.showTable = list_.tableMode = !suppress;
        return 1;
    }
    if (n == "Format" || n == "NumDigits") {
        if (n == "NumDigits")
            list_.format.digits = value.AsInt();
        else if (value.IsText())
            numberFormatFromName(list_.format, value.AsString());
        else if (value.Type() == PVintE)
            list_.format.type = value.AsInt();
        // Must follow the update above, so that the traces receive the new format.
        CopyFormatToTraces();
        return 1;
    }
    if (n == "ListingFont" || n == "Font" || n == "AllFonts") {
        list_.font = resolveFontName(value.AsString());
        // "Font" and "AllFonts" both reach LcsC as "AllFonts", with the name as given rather than
        // the resolved one. Only "ListingFont" goes on to the loops over the text axes and text
        // traces.
        if (n != "ListingFont") return LcsC::Set("AllFonts", value, arg, aux);
        for (PVtextAxisC* axis : TextAxes())
            axis->Set("Font", value);
        for (PVtextTraceC* t : TextTraces())
            t->Set("Font", value);
        SetDataChanged(0);
        return 1;
    }
    if (n == "ListingFontSize") {
        list_.fontSize = pvs_clamp_size(value.AsInt());
        for (PVtextAxisC* axis : TextAxes())
            axis->Set("FontSize", value);
        for (PVtextTraceC* t : TextTraces())
            t->Set("FontSize", value);
        SetDataChanged(0);
        return 1;
    }
    if (n == "FontSize" || n == "FontSizeLarger" || n == "FontSizeSmaller") {
        // The sum is formed in 64 bits before clamping. From size 12, "FontSizeLarger" with 2
        // hands 14 to the clamp and "FontSizeSmaller" hands it 10; LcsC then gets the same
        // request.
        const int64_t v = value.AsInt();
        list_.fontSize =
            pvs_clamp_size(n == "FontSize" ? v : n == "FontSizeLarger" ? list_.fontSize + v : list_.fontSize - v);
        handled = false;
        return 0;
    }
    if (n == "LineType" || n == "OutlineLineType") return list_.outlineLineType = value.AsInt(), 1;
    if (n == "OutlineColor") return list_.outlineColor = value.AsInt(), 1;
    if (n == "OutlineThickness") {
        // A thickness that is not an integer is left to LcsC, and the list keeps its old one.
        if (value.Type() != PVintE) return handled = false, 0;
        return list_.outlineThickness = value.AsInt(), 1;
    }
    if (n == "ListingDataSeparatorString") {
        list_.separator = value.AsString();
        SetDataChanged(0);
        return 1;
    }
    if (n == "VerticalScroll") return list_.verticalScroll = value.AsInt(), 1;
    // The scroll names are commands, so the value is ignored. Other names that begin with "Scroll"
    // fall through to LcsC.
    if (n.rfind("Scroll", 0) == 0 &&
        (n == "ScrollLeftToEnd" || n == "ScrollRightToEnd" || n == "ScrollLeft" || n == "ScrollRight" ||
         n == "ScrollLeftPage" || n == "ScrollRightPage"))
        return Scroll(name);
    if (n == "SelectableKids") {
        for (PVtextTraceC* t : TextTraces())
            for (GraphObjC* label : {t->GetDepAxisLabel(), t->GetIndepAxisLabel()})
                if (label) label->Set("Selectable", value);
        return 1;
    }
    if (n == "GrowBboxTitle") return GrowBboxTitle(value);
    if (n == "Title") {
        // An empty title gives back the margin that GrowBboxTitle reserved; LcsC still receives
        // the title itself.
        if (value.IsText() && value.AsString().IsEmpty()) Fields().topMargin = 0;
        handled = false;
        return 0;
    }
    if (n == "TitleColor") {
        GraphObjC* title = GetOrCreatePlotTitle();
        // Without a title object the answer is 0, and since handled stays true LcsC is not tried.
        return title ? title->Set("TextColor", value) : 0;
    }
    handled = false;
    return 0;
}

int TcsC::Set(const StringC& name, const PVvalT& value, const PVvalT& arg, PVvalT* aux) {
    bool handled = false;
    const int answer = SetListValue(name, value, arg, aux, handled);
    return handled ? answer : LcsC::Set(name, value, arg, aux);
}

int TcsC::ExportToCsv(const PVvalT& path, PVvalT& out) {
    // A failure is an answer too: the script reads the reason (a failed get would read as NULL), and the
    // user sees it in a notice that does not stop the script.
    auto refuse = [&out](const StringC& reason) {
        out.SetString(reason);
        // The notice drops the line break at the end of the reason, while the script receives the
        // text untrimmed.
        showWarningNotice("CSV Export Failed", QString::fromLocal8Bit(reason.c_str()).trimmed());
        return 1;
    };
    if (!path.IsText()) return refuse(StringC("This command requires the full path to the CSV file to be exported.\n"));
    PVcsvExportC exporter;
    exporter.SetQuiet(1);
    exporter.AddPlot(this);
    exporter.SetFileName(path.AsString());
    StringC message;
    // The two calls report in opposite senses: CheckData returns nonzero on trouble, WriteFile
    // returns zero. The order matters, as a failed check stops before any write, and message holds
    // the reason from whichever call failed.
    if (exporter.CheckData(message) || !exporter.WriteFile(message)) return refuse(message);
    out.SetString(StringC());
    return 1;
}
