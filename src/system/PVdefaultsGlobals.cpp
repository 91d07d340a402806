// The global defaults: built-in values, the settings that override them and the rules they are read by.
#include "system/PVdefaultsC.h"
#include "system/pvs_env_settings.h"
#include "system/pvs_trace_colors.h"

#include "model/pvs_page_units.h"
#include "model/pvs_text_utils.h"
#include "sys/gui_env.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// The snapshot tests the exclude flag before the comment flag, so these entries give no line at
// all, not even a commented one.
constexpr int32_t kHidden = PROPsnapShotExclude | PROPcommentedOut;
// The entry shows up in a snapshot as a commented set() line, which tells a user the name and
// current value without setting anything when the script is run.
constexpr int32_t kCommented = PROPcommentedOut;
// Carries neither the exclude nor the comment flag, so CmdFilePath, when set, is written as a live
// set() line.
constexpr int32_t kZslText = PROPformatForZSL;

// How a default's value is found.
enum class RuleE {
    BuiltIn,         // the built-in value
    Int,             // an int setting
    IntAtLeast20,    // an int setting; values below 20 become 20
    IntPosition,     // an int setting whose built-in -65432 means "no position", stored as -1
    IntNotNegative,  // an int setting; negative values become 0
    IntOneToTen,     // an int setting clamped to 1..10
    PageUnits,       // an int setting of a size in page units, clamped to 0..kPageUnitLimit
    TextWhenSet,     // the expanded text, added only when the setting exists
    StrippedWhenSet, // the raw text without surrounding tabs and blanks, only when set
    OnWhenT,         // 1 when the expanded, trimmed, upper-cased text begins with 'T'
    OffWhenF,        // 0 when it begins with 'F'
    DoubleClick,     // the double-click time-out of the environment "qoapi"
    TraceColors,     // the trace colour cycle
    DimColor,        // the default dimmed colour (int setting)
    DimTraceColors,  // the dimmed colour cycle
    FontName,        // the raw text of the setting
    FontSize,        // points of the setting in drawing units
    DbusPerPoint,    // drawing units per point
};

// One row describes one property. The number is the built-in value of int, colour and real rows
// and also the fall-back handed to the setting readers; for TraceColors it is the length of the
// cycle. The text serves string and character rows. The setting is null where the rule reads no
// single named setting.
struct GlobalRowT {
    const char* name;
    PVtypeE type;
    double number;
    const char* text;
    const char* setting;
    RuleE rule;
    int32_t flags;
};

// Rows are worked through from top to bottom, and some rules use the results of earlier rows.
// DrawResolution must stand before FontSize and DbusPerPoint, and both TraceColors and
// DefaultDimTraceColor before DimTraceColors. Moving one of them changes values without any error.
constexpr GlobalRowT kGlobalRows[] = {
    {"SysOperation", PVintE, 0, nullptr, nullptr, RuleE::BuiltIn, kHidden},
    {"PVSpixelSize", PVintE, 1, nullptr, nullptr, RuleE::BuiltIn, kHidden},
    {"IsNOLT", PVintE, 0, nullptr, nullptr, RuleE::BuiltIn, kHidden},
    {"NOLTgemxId", PVnullE, 0, nullptr, nullptr, RuleE::BuiltIn, kHidden},
    {"NOLTwindowTitle", PVnullE, 0, nullptr, nullptr, RuleE::BuiltIn, kHidden},
    {"IsJORIX", PVintE, 0, nullptr, nullptr, RuleE::BuiltIn, kHidden},
    {"JORIXgemxId", PVnullE, 0, nullptr, nullptr, RuleE::BuiltIn, kHidden},
    {"IsQWD", PVintE, 0, nullptr, nullptr, RuleE::BuiltIn, kHidden},
    {"QWDgemxId", PVnullE, 0, nullptr, nullptr, RuleE::BuiltIn, kHidden},
    {"IsZQ", PVintE, 0, nullptr, nullptr, RuleE::BuiltIn, kHidden},
    {"ZQgemxId", PVnullE, 0, nullptr, nullptr, RuleE::BuiltIn, kHidden},
    {"IsTEST", PVintE, 0, nullptr, nullptr, RuleE::BuiltIn, kHidden},
    {"IsStandAlone", PVintE, 0, nullptr, nullptr, RuleE::BuiltIn, kHidden},
    {"StandAloneGemxId", PVnullE, 0, nullptr, nullptr, RuleE::BuiltIn, kHidden},
    {"DatasetMonitorGemxId", PVnullE, 0, nullptr, nullptr, RuleE::BuiltIn, kHidden},
    {"OptimizationTuneMode", PVintE, 0, nullptr, nullptr, RuleE::BuiltIn, kHidden},
    {"AutoPlotUpdateExistingObjects", PVintE, 0, nullptr, nullptr, RuleE::BuiltIn, kCommented},
    {"StartupFileName", PVstrE, 0, nullptr, "PVS_STARTUP_FILE", RuleE::TextWhenSet, kHidden},
    {"DefaultsUserFileName", PVstrE, 0, nullptr, "PVS_DEFAULTS_FILE", RuleE::TextWhenSet, kHidden},
    {"DefaultsSiteFileName", PVstrE, 0, nullptr, "PVS_DEFAULTS_SITE_FILE", RuleE::TextWhenSet, kHidden},
    {"OldOnscreenEditFlag", PVintE, 0, nullptr, "PVS_OLD_ONSCREEN_EDIT", RuleE::OnWhenT, kHidden},
    {"SlowDoubleClickOnscreenEditMode", PVintE, 1, nullptr, "PVS_SLOW_DOUBLE_CLICK_ONSCREEN_EDIT",
     RuleE::OffWhenF, kHidden},
    {"DefaultDatasetComboBoxWidth", PVintE, 20, nullptr, "PVS_DEFAULT_DATASET_COMBOBOX_WIDTH", RuleE::Int,
     kHidden},
    {"OnscreenEditDoubleClickTimeout", PVintE, 400, nullptr, "API_DOUBLE_CLICKS_TIME_OUT", RuleE::DoubleClick,
     kHidden},
    {"WinFGColor", PVcolorE, 0, nullptr, "PVS_WIN_FOREGROUND", RuleE::Int, kHidden},
    {"WinBGColor", PVcolorE, 8, nullptr, "PVS_WIN_BACKGROUND", RuleE::Int, kHidden},
    {"WinHeight", PVintE, 500, nullptr, "PVS_WIN_HEIGHT", RuleE::IntAtLeast20, kHidden},
    {"WinWidth", PVintE, 500, nullptr, "PVS_WIN_WIDTH", RuleE::IntAtLeast20, kHidden},
    {"WinXLoc", PVintE, -65432, nullptr, "PVS_WIN_X_LOC", RuleE::IntPosition, kHidden},
    {"WinYLoc", PVintE, -65432, nullptr, "PVS_WIN_Y_LOC", RuleE::IntPosition, kHidden},
    {"DrawAllViewsOfPage", PVintE, 1, nullptr, "PVS_DRAW_ALL_VIEWS_OF_PAGE", RuleE::Int, kHidden},
    {"ScrollBorderWidth", PVintE, 10, nullptr, "PVS_SCROLL_BORDER_WIDTH", RuleE::PageUnits, kHidden},
    {"ClipboardMarginWidth", PVintE, 1, nullptr, "PVS_CLIPBOARD_MARGIN_WIDTH", RuleE::PageUnits,
     kHidden},
    {"HighliteLineType", PVintE, 0, nullptr, "PVS_HIGHLITE_LINE_TYPE", RuleE::Int, kHidden},
    {"HighliteLineWidth", PVintE, 4, nullptr, "PVS_HIGHLITE_LINE_WIDTH", RuleE::PageUnits, kHidden},
    {"HighliteLineColor", PVcolorE, 0, nullptr, "PVS_HIGHLITE_LINE_COLOR", RuleE::Int, kHidden},
    {"CmdFilePath", PVstrE, 0, nullptr, "PVS_COMMAND_FILE_PATH", RuleE::StrippedWhenSet, kZslText},
    {"DrawResolution", PVintE, 1000, nullptr, "PVS_DRAWING_UNITS_PER_INCH", RuleE::Int, kHidden},
    {"PageHeight", PVintE, 10000, nullptr, "PVS_PAGE_HEIGHT", RuleE::PageUnits, kHidden},
    {"PageWidth", PVintE, 8000, nullptr, "PVS_PAGE_WIDTH", RuleE::PageUnits, kHidden},
    {"LineWidth", PVintE, 14, nullptr, "PVS_DEFAULT_LINE_WIDTH", RuleE::PageUnits, kHidden},
    {"PlotHeight", PVintE, 1854, nullptr, "PVS_DEFAULT_PLOT_HEIGHT", RuleE::PageUnits, kHidden},
    {"PlotWidth", PVintE, 3000, nullptr, "PVS_DEFAULT_PLOT_WIDTH", RuleE::PageUnits, kHidden},
    {"TraceColors", PVlistE, 16, nullptr, "PVS_NUMBER_OF_TRACE_COLORS", RuleE::TraceColors, kCommented},
    {"DefaultDimTraceColor", PVcolorE, 104, nullptr, "PVS_DEFAULT_DIMMED_TRACE_COLOR", RuleE::DimColor,
     kCommented},
    {"DimTraceColors", PVlistE, 0, nullptr, nullptr, RuleE::DimTraceColors, kCommented},
    {"DefaultFontName", PVstrE, 0, "hersheyroman", "PVS_DEFAULT_FONT", RuleE::FontName, kHidden},
    {"FontSize", PVintE, 12, nullptr, "PVS_DEFAULT_FONT_SIZE", RuleE::FontSize, kHidden},
    {"DbusPerPoint", PVrealE, 0, nullptr, nullptr, RuleE::DbusPerPoint, kHidden},
    {"LeftClickSensitivity", PVintE, 2, nullptr, "PVS_LEFT_CLICK_SENSITIVITY", RuleE::Int, kCommented},
    {"UidModifier", PVintE, 0, nullptr, nullptr, RuleE::BuiltIn, kHidden},
    {"MultipleHistories", PVintE, 0, nullptr, "PVS_MULTIPLE_HISTORIES", RuleE::Int, kHidden},
    {"PreviewMode", PVintE, 0, nullptr, nullptr, RuleE::BuiltIn, kHidden},
    {"NeedsInitializeString", PVintE, 0, nullptr, nullptr, RuleE::BuiltIn, kHidden},
    {"ActiveTraceWidth", PVintE, 4, nullptr, "PVS_ACTIVE_TRACE_WIDTH_SCALE", RuleE::IntOneToTen, kHidden},
    {"DssTransferMode", PVintE, 0, nullptr, nullptr, RuleE::BuiltIn, kHidden},
    {"ExpressionDataMode", PVintE, 0, nullptr, nullptr, RuleE::BuiltIn, kHidden},
    {"DssIsMerged", PVintE, 0, nullptr, nullptr, RuleE::BuiltIn, kHidden},
    {"TimeFormatString", PVstrE, 0, "%I:%M:%S %p", nullptr, RuleE::BuiltIn, kCommented},
    {"DateFormatString", PVstrE, 0, "%b %d, %Y", nullptr, RuleE::BuiltIn, kCommented},
    {"TimeZoneFormatString", PVstrE, 0, "%Z", nullptr, RuleE::BuiltIn, kCommented},
    {"SnapDistanceX", PVrealE, 0.125, nullptr, nullptr, RuleE::BuiltIn, kCommented},
    {"SnapDistanceY", PVrealE, 0.125, nullptr, nullptr, RuleE::BuiltIn, kCommented},
    {"SnapGridPerDisplayGridX", PVintE, 2, nullptr, nullptr, RuleE::BuiltIn, kCommented},
    {"SnapGridPerDisplayGridY", PVintE, 2, nullptr, nullptr, RuleE::BuiltIn, kCommented},
    {"SnapAutoSetXY", PVintE, 1, nullptr, nullptr, RuleE::BuiltIn, kCommented},
    {"SnapEnabled", PVintE, 1, nullptr, nullptr, RuleE::BuiltIn, kCommented},
    {"GridType", PVintE, 0, nullptr, nullptr, RuleE::BuiltIn, kCommented},
    {"GridOn", PVintE, 0, nullptr, nullptr, RuleE::BuiltIn, kCommented},
    {"DotGridColor", PVintE, 102, nullptr, nullptr, RuleE::BuiltIn, kCommented},
    {"LineGridColor", PVintE, 42, nullptr, nullptr, RuleE::BuiltIn, kCommented},
    {"BackupPvsFilesOnOff", PVintE, 1, nullptr, nullptr, RuleE::BuiltIn, kCommented},
    {"BackupPvtFilesOnOff", PVintE, 1, nullptr, nullptr, RuleE::BuiltIn, kCommented},
    {"BackupFileExtension", PVcharE, 0, "~", nullptr, RuleE::BuiltIn, kCommented},
    {"ValidatePvsFilesOnOff", PVintE, 1, nullptr, nullptr, RuleE::BuiltIn, kCommented},
    {"ValidatePvtFilesOnOff", PVintE, 1, nullptr, nullptr, RuleE::BuiltIn, kCommented},
};

// Must equal the built-in number of the WinXLoc and WinYLoc rows, because an absent setting is
// recognised by getting that number back.
constexpr int32_t kNoPosition = -65432;
constexpr long kLongestDoubleClick = 5000;
// Bounds the work at start-up, since each trace colour costs one settings lookup in the normal
// cycle and another in the dimmed one.
constexpr int32_t kMostTraceColors = 4096;

// Keeps the row's type through a setting: a colour row stays a colour, and other rows become plain
// ints.
PVvalT typed(PVtypeE type, int32_t n) {
    return type == PVcolorE ? PVvalT::InitColor(n) : PVvalT::InitInt(n);
}

// Null and list rows give a null value here. For the list rows the rule puts a real list in its
// place; null rows keep the null.
PVvalT builtIn(const GlobalRowT& row) {
    switch (row.type) {
    case PVintE:
    case PVcolorE:
        return typed(row.type, int32_t(row.number));
    case PVrealE:
        return PVvalT::InitReal(row.number);
    case PVstrE:
        return PVvalT::InitString(StringC(row.text));
    case PVcharE:
        return PVvalT::InitChars(row.text);
    default:
        return PVvalT();
    }
}

// The entries are plain ints even though both lists hold colours, and they keep the order of the
// vector.
PVvalT intList(const std::vector<int32_t>& values) {
    PVvalT::ListT items;
    for (int32_t v : values)
        items.push_back(new PVvalT(PVvalT::InitInt(v)));
    PVvalT list;
    list.SetList(items);
    return list;
}

// The first letter of an expanded, trimmed, upper-cased setting; 0 when it is absent or empty.
char firstLetter(GuiEnvT* env, const char* key) {
    StringC text;
    if (!pvs_read_env_text(env, key, true, text)) return 0;
    StringC trimmed = pvs_trim_blanks(text);
    // The emptiness test guards the access to the first character. The cast is needed because
    // toupper is undefined for negative char values, which letters outside ASCII can have.
    return trimmed.IsEmpty() ? 0 : char(std::toupper(static_cast<unsigned char>(trimmed[0])));
}

// Reads from the environment "qoapi", not from the registry's own, so it opens and closes that one
// itself. An absent setting or one outside 0..5000 gives 400.
int32_t doubleClickTimeout(const char* key) {
    constexpr int32_t kBuiltIn = 400;
    GuiEnvT* qoapi = gui_env_open("qoapi", 0);
    StringC text;
    // The text is fetched before the environment is closed; only the local copy is used
    // afterwards.
    bool found = pvs_read_env_text(qoapi, key, true, text);
    if (qoapi) gui_env_close(qoapi, 1);
    if (!found) return kBuiltIn;
    long v = std::atol(pvs_trim_blanks(text).c_str());
    // The unsigned comparison rejects negative and too large values in one test: -1 turns into the
    // largest unsigned long. So 5000 is accepted, while 5001 and -1 both give 400. Text without a
    // leading number reads as 0, which is accepted.
    return (unsigned long)v <= (unsigned long)kLongestDoubleClick ? int32_t(v) : kBuiltIn;
}

// The number goes in the middle of the key: "PVS_TRACE" and 3 give "PVS_TRACE3_COLOR".
StringC settingKey(const char* prefix, int32_t k) {
    return StringC(prefix + std::to_string(k) + "_COLOR");
}

} // namespace

// Turns each table row into a property and collects in the argument what the per-type records
// need: the font name and size, the trace colours' first entry and count, and the two line widths.
// Those are taken after the rules have been applied, so the records start from the same values as
// the globals.
void PVdefaultsC::AddGlobalDefaults(PVgoDefInputsT& in) {
    PVpropsC& map = EnsureProps();
    // Carries the length of the trace colour cycle to the DimTraceColors row, which has no count
    // of its own; both lists therefore come out equally long.
    int32_t count = 0;
    // Set by the DimColor row and used as the fall-back for the dimmed entries further down.
    int32_t dimDefault = 0;
    for (const GlobalRowT& row : kGlobalRows) {
        // Starts from the built-in value, so a rule only has to replace it when it finds something
        // else.
        PVvalT value = builtIn(row);
        int32_t n = int32_t(row.number);
        switch (row.rule) {
        case RuleE::BuiltIn:
            break;
        case RuleE::Int:
            value = typed(row.type, pvs_read_env_int(env_, row.setting, n));
            break;
        case RuleE::IntAtLeast20:
            // A setting of 5 gives 20, and without a setting the built-in 500 stands.
            value = typed(row.type, std::max(20, pvs_read_env_int(env_, row.setting, n)));
            break;
        case RuleE::IntPosition: {
            int32_t v = pvs_read_env_int(env_, row.setting, n);
            // Only the marker turns into -1. Other negative positions pass unchanged, so -200
            // stays -200.
            value = typed(row.type, v == kNoPosition ? -1 : v);
            break;
        }
        case RuleE::IntNotNegative:
            value = typed(row.type, std::max(0, pvs_read_env_int(env_, row.setting, n)));
            break;
        case RuleE::IntOneToTen:
            // A setting of 0 gives 1 and one of 25 gives 10; without a setting the built-in 4
            // stands.
            value = typed(row.type, std::clamp(pvs_read_env_int(env_, row.setting, n), 1, 10));
            break;
        case RuleE::PageUnits:
            // A page, plot or line measured from a setting stays where its arithmetic cannot wrap.
            value = typed(row.type, pvs_clamp_size(pvs_read_env_int(env_, row.setting, n)));
            break;
        case RuleE::TextWhenSet:
        case RuleE::StrippedWhenSet: {
            StringC text;
            bool set = row.rule == RuleE::TextWhenSet ? pvs_read_env_text(env_, row.setting, true, text)
                                                      : pvs_read_env_stripped(env_, row.setting, text);
            // Leaves the switch and skips AddProp, so an unset row creates no property.
            // WriteUserDefaultsFile relies on this: a null DefaultsUserFileName means there is no
            // file to write.
            if (!set) continue;
            value = PVvalT::InitString(text);
            break;
        }
        case RuleE::OnWhenT:
            // Only a leading T switches the flag on: "true" gives 1, while "yes" and "1" keep the
            // built-in 0.
            value = typed(row.type, firstLetter(env_, row.setting) == 'T' ? 1 : n);
            break;
        case RuleE::OffWhenF:
            // The mirror case: "false" gives 0, while "no" and "0" keep the built-in 1.
            value = typed(row.type, firstLetter(env_, row.setting) == 'F' ? 0 : n);
            break;
        case RuleE::DoubleClick:
            // The row's own number plays no part here, because the function has its own fall-back
            // of 400; a new built-in value has to be entered there.
            value = typed(row.type, doubleClickTimeout(row.setting));
            break;
        case RuleE::TraceColors: {
            // A count below 1 would leave nothing to cycle through, a huge one would stall the start-up:
            // either counts as no setting.
            count = pvs_read_env_int(env_, row.setting, n);
            if (count < 1 || count > kMostTraceColors) {
                std::fprintf(stderr, "%s %d is not a number of trace colours (1..%d); using %d\n",
                             row.setting, count, kMostTraceColors, n);
                // The replacement goes into the shared count, so the dimmed cycle follows the
                // corrected length as well.
                count = n;
            }
            std::vector<int32_t> colors;
            // Keys count from 1, and each colour falls back on its own, so a user may set just
            // PVS_TRACE3_COLOR and keep the built-in colours for the rest.
            for (int32_t k = 1; k <= count; ++k)
                colors.push_back(
                    pvs_read_env_int(env_, settingKey("PVS_TRACE", k).c_str(), pvs_builtin_trace_color(k)));
            // The first entry exists because the count is at least 1 by now.
            in.firstTraceColor = colors.front();
            in.traceColorCount = count;
            value = intList(colors);
            break;
        }
        case RuleE::DimColor:
            dimDefault = pvs_read_env_int(env_, row.setting, n);
            value = typed(row.type, dimDefault);
            break;
        case RuleE::DimTraceColors: {
            std::vector<int32_t> colors;
            // The second entry falls back to 60 and the others to the default dimmed colour. With
            // no settings at all the list has 16 entries: 104, 60, then 104 throughout.
            for (int32_t k = 1; k <= count; ++k)
                colors.push_back(
                    pvs_read_env_int(env_, settingKey("PVS_DIM_TRACE", k).c_str(), k == 2 ? 60 : dimDefault));
            value = intList(colors);
            break;
        }
        case RuleE::FontName: {
            StringC text;
            // The text is read without expansion. If the setting is absent, the built-in
            // "hersheyroman" stays and goes to the records too.
            if (pvs_read_env_text(env_, row.setting, false, text)) value = PVvalT::InitString(text);
            in.fontName = value.AsString();
            break;
        }
        case RuleE::FontSize: {
            int32_t points = pvs_read_env_int(env_, row.setting, n);
            // The product is a 32-bit integer, wrapped rather than left undefined for huge settings.
            int32_t product = int32_t(uint32_t(int64_t(map.GetProp("DrawResolution").AsInt()) * points));
            // Adding 0.5 before the cast rounds a positive size to the nearest unit. With 1000
            // units per inch and 12 points the product is 12000, a 72nd of it is about 166.67, and
            // the result is 167.
            in.fontSize = int32_t(product / 72.0 + 0.5);
            value = typed(row.type, in.fontSize);
            break;
        }
        case RuleE::DbusPerPoint:
            // Dividing by a real 72 keeps the fraction: 1000 units per inch give about 13.89,
            // where an integer division would give 13.
            value = PVvalT::InitReal(map.GetProp("DrawResolution").AsInt() / 72.0);
            break;
        }
        // Added row by row rather than at the end, because later rules read DrawResolution back
        // from the map.
        map.AddProp(StringC(row.name), value, row.flags);
    }
    // Read back from the map so that the records get the clamped widths, not the raw settings.
    in.lineWidth = map.GetProp("LineWidth").AsInt();
    in.activeTraceWidth = map.GetProp("ActiveTraceWidth").AsInt();
}
