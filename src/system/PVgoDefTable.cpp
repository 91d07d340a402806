// The built-in defaults of the 41 GO types: the entries every type holds, the actions each type replaces
// and the entries of its own.
#include "model/GoTables.h"
#include "system/PVgoDefC.h"
#include "system/pvs_trace_colors.h"

#include <iterator>
#include <span>

namespace {

// Used for entries that are to stay out of snapshots as well as being commented out.
constexpr int32_t kHidden = PROPsnapShotExclude | PROPcommentedOut;
// The default flag of most row builders below; such an entry lacks the snapshot exclusion that
// kHidden adds.
constexpr int32_t kCommented = PROPcommentedOut;

// Where a row's value comes from.
enum class ValueE {
    // Int to Chars take their value from the row itself; Font and the kinds after it read
    // PVgoDefInputsT when a record is made.
    Null,
    Int,
    Real,
    Text,
    Chars,
    Font,             // the default font name, as text
    FontSize,         // the global font size
    FontSizeFifth,    // the global font size / 5
    LineWidth,        // the global line width
    FirstTraceColor,  // the first trace colour
    TraceColorCount,  // the number of trace colours
    ActiveTraceWidth, // the global active trace width
};

// One built-in entry as constant data. The kind decides which field counts: `number` for Int and
// Real, `text` for Text and Chars, neither for the rest.
struct RowT {
    const char* name;
    ValueE kind;
    // A double holds every int32_t exactly, so one field serves both number kinds and the cast
    // back in valueOf loses nothing.
    double number;
    // Null for rows that are not Text or Chars, so it may be read only after checking the kind.
    const char* text;
    int32_t flags;
};

// Int("FillPattern", -1), for example, becomes the kind Int with number -1.0, a null text and the
// commented flag.
constexpr RowT Int(const char* n, int32_t v, int32_t f = kCommented) {
    return {n, ValueE::Int, double(v), nullptr, f};
}
// Takes no flags: a real entry is a commented one.
constexpr RowT Real(const char* n, double v) {
    return {n, ValueE::Real, v, nullptr, kCommented};
}
// Makes a string value, where Chars makes a characters value; the two differ in type even for
// equal text.
constexpr RowT Text(const char* n, const char* t, int32_t f = kCommented) {
    return {n, ValueE::Text, 0, t, f};
}
// Hidden unless told otherwise, as its rows in the common table are key actions.
constexpr RowT Chars(const char* n, const char* t, int32_t f = kHidden) {
    return {n, ValueE::Chars, 0, t, f};
}
// For rows without a constant of their own: null entries and those filled from the inputs.
constexpr RowT From(const char* n, ValueE k, int32_t f = kCommented) {
    return {n, k, 0, nullptr, f};
}

// Every type gets these before its own rows. The click entries start null, which PVgoDefC::Get
// treats as missing, so a type that sets no LeftClick passes the read on to type 0.
constexpr RowT kCommonRows[] = {
    From("LeftClick", ValueE::Null, kHidden),
    From("LeftDoubleClick", ValueE::Null, kHidden),
    From("LeftDragStart", ValueE::Null, kHidden),
    From("LeftDragStop", ValueE::Null, kHidden),
    Chars("UpArrow", "~pvs_default_uparrow_key"),
    Chars("DownArrow", "~pvs_default_downarrow_key"),
    Chars("LeftArrow", "~pvs_default_leftarrow_key"),
    Chars("RightArrow", "~pvs_default_rightarrow_key"),
    Chars("PageUp", "~pvs_default_page_up_key"),
    Chars("PageDown", "~pvs_default_page_down_key"),
    Chars("HomeKey", "~pvs_default_home_key"),
    Chars("EndKey", "~pvs_default_end_key"),
    Chars("CtrlUpArrow", "~pvs_default_ctrl_uparrow_key"),
    Chars("CtrlDownArrow", "~pvs_default_ctrl_downarrow_key"),
    Chars("CtrlLeftArrow", "~pvs_default_ctrl_leftarrow_key"),
    Chars("CtrlRightArrow", "~pvs_default_ctrl_rightarrow_key"),
    Int("OutlineOnOff", 0),
    Int("LineOnOff", 0),
    Int("LineColor", 0),
    Int("LineType", 0),
    Int("FillColor", 0),
    Int("FillPattern", -1),
    From("LineThick", ValueE::LineWidth),
    Text("EditItemProperties", "~editPropCB", kHidden),
};

// Values a type replaces, through the map's Set, so the action entries stay hidden. Set clears the
// commented flag and adds `flagsBack`: the trace's line colour gets it back and stays a commented built-in.
struct ActionT {
    // Only the name and the value of this row are used when the action is applied; its flags are
    // not passed on.
    RowT row;
    int32_t flagsBack = 0;
};

// Type 0 alone replaces the common "~editPropCB" with this action.
constexpr ActionT kDefaultActions[] = {{Text("EditItemProperties", "~prefMenuCB")}};
// Shared by types 1, 2, 5, 6 and 7. The common EditItemProperties entry already holds
// "~editPropCB", so a double click ends up with the same action.
constexpr ActionT kShapeActions[] = {{Text("LeftDoubleClick", "~editPropCB")}};
// A double click and EditItemProperties share one action; a single click has its own, so the two
// clicks must stay separate entries.
constexpr ActionT kTextActions[] = {{Text("EditItemProperties", "EditText")},
                                    {Text("LeftClick", "EditTextOnscreen")},
                                    {Text("LeftDoubleClick", "EditText")}};
// Same pattern as the text actions, with equation actions in place of the text ones. The order of
// rows is free because no name repeats.
constexpr ActionT kEquationActions[] = {{Text("EditItemProperties", "EditEquation")},
                                        {Text("LeftDoubleClick", "EditEquation")},
                                        {Text("LeftClick", "EditEquationOnscreen")}};
// Shared by types 9 to 13, 35 and 36, so a change here reaches all seven.
constexpr ActionT kPlotActions[] = {{Text("EditItemProperties", "~edit_plot_window_CB")},
                                    {Text("LeftDoubleClick", "~edit_plot_window_CB")}};
// LineColor starts at 0 from the common rows and is replaced by the first trace colour, 1 with the
// default inputs. That keeps it equal to the "Color" entry, which is filled from the same input.
constexpr ActionT kTraceActions[] = {{From("LineColor", ValueE::FirstTraceColor), kCommented},
                                     {Text("EditItemProperties", "~edit_plot_window_CB")},
                                     {Text("LeftDoubleClick", "~edit_plot_window_CB")}};
// Up and Right step one way, Down and Left the other. These rows use Chars so that the values keep
// the type of the common key actions they replace; the Ctrl, Page, Home and End keys keep theirs.
constexpr ActionT kMarkerActions[] = {
    {Text("EditItemProperties", "~edit_marker_CB")}, {Text("LeftDoubleClick", "~edit_marker_CB")},
    {Chars("UpArrow", "MARKERINCREMENT")},           {Chars("RightArrow", "MARKERINCREMENT")},
    {Chars("DownArrow", "MARKERDECREMENT")},         {Chars("LeftArrow", "MARKERDECREMENT")}};
// LeftClick gets the same on-screen edit as type 4, while the other two entries have a callback
// for axis labels.
constexpr ActionT kAxisLabelActions[] = {{Text("EditItemProperties", "~editAxisLabelCB")},
                                         {Text("LeftDoubleClick", "~editAxisLabelCB")},
                                         {Text("LeftClick", "EditTextOnscreen")}};
// Differs from the axis label actions only in the callback name.
constexpr ActionT kTickLabelActions[] = {{Text("EditItemProperties", "~editTickLabelCB")},
                                         {Text("LeftDoubleClick", "~editTickLabelCB")},
                                         {Text("LeftClick", "EditTextOnscreen")}};
// Follows the same three entries as the two label tables above.
constexpr ActionT kPlotTitleActions[] = {{Text("EditItemProperties", "~editPlotTitleCB")},
                                         {Text("LeftDoubleClick", "~editPlotTitleCB")},
                                         {Text("LeftClick", "EditTextOnscreen")}};
// Sets no LeftClick, so that entry stays null and its reads go on to type 0.
constexpr ActionT kPlotLogoActions[] = {{Text("LeftDoubleClick", "~editPlotLogoCB")},
                                        {Text("EditItemProperties", "~editPlotLogoCB")}};

// Font and FontSize follow the inputs, 167 being the default size; the other values are fixed.
constexpr RowT kTextRows[] = {
    Int("Color", 0),
    From("Font", ValueE::Font),
    From("FontSize", ValueE::FontSize),
    Int("NumDigits", 3),
    Int("Format", 0),
    Int("ComplexNumberFormat", 1),
    Int("NumDataPoints", 3),
    Text("TextDataSeparator", ", "),
};
// The four colours are fixed numbers and do not follow the first trace colour of the inputs.
constexpr RowT kEquationRows[] = {
    Int("Color", 0),
    Int("GoodEquationColor", 0),
    Int("BadEquationColor", 1),
    From("Font", ValueE::Font),
    From("FontSize", ValueE::FontSize),
    Int("NeedsUpdateColor", 81),
    Int("UpToDateColor", 26),
};
// The title takes its font from the inputs but its size is a fixed 140, so a new global font size
// leaves titles alone.
constexpr RowT kPlotRows[] = {From("TitleFont", ValueE::Font), Int("TitleFontSize", 140),
                              Int("TitleColor", 0), Int("LegendOnOff", 1), Int("MinDisplaySize", 4)};
// Serves both type 10 and type 13; a row added here appears in both. It is the table above without
// MinDisplaySize.
constexpr RowT kPolarRows[] = {From("TitleFont", ValueE::Font), Int("TitleFontSize", 140),
                               Int("TitleColor", 0), Int("LegendOnOff", 1)};
// GridLabelFont names its font outright, so the default font of the inputs reaches TitleFont only.
constexpr RowT kSmithRows[] = {From("TitleFont", ValueE::Font),
                               Int("TitleFontSize", 140),
                               Int("TitleColor", 0),
                               Int("LegendOnOff", 1),
                               Text("GridLabelFont", "Arial Narrow For CAE"),
                               Int("FineGridLabelFontSize", 69),
                               Int("CoarseGridLabelFontSize", 112)};
// OutlineThickness is a fixed 14. It equals the default line width of the inputs but does not
// follow it, unlike the common LineThick entry.
constexpr RowT kListingRows[] = {
    Text("ListingDataSeparatorString", " "),
    From("ListingFont", ValueE::Font),
    Int("ListingFontSize", 140),
    Int("OutlineThickness", 14),
    Int("ComplexNumberFormat", 1),
    Int("TitleColor", 0),
    From("TitleFont", ValueE::Font),
    Int("TitleFontSize", 140),
    Int("OutlineColor", 0),
    Int("NumDigits", 3),
    Int("Format", 0),
    Int("LabelOnOff", 1),
    Int("SuppressTable", 0),
    Int("TransposeData", 0),
    Int("ShowIndependentData", 1),
    Int("Color", 0),
    Int("OutlineLineType", 0),
    Int("AutoSizeListingWidth", 0),
};
// The trace entries before and after the density table.
constexpr RowT kTraceRows[] = {
    From("Color", ValueE::FirstTraceColor),
    Int("UseFastTraceDisplay", 0),
    Int("UseDisplayHashTable", 0),
    Int("LineColorAutoSequence", 0),
    Int("LineTypeAutoSequence", 0),
    Int("SymbolTypeAutoSequence", 0),
    Int("LineColorAutoSequenceOrder", 3),
    Int("LineTypeAutoSequenceOrder", 1),
    Int("SymbolTypeAutoSequenceOrder", 2),
    Int("AutoSequenceNumberBuckets", 99),
    From("NumTraceColors", ValueE::TraceColorCount, kHidden),
    Int("DensityColorOffset", 0),
    Int("DensitySymbolType", 0),
    Int("NumberOfDensityColors", 16),
    Int("DensityStartColor", 20),
    Int("TotalNumberOfDensityColors", 105, kHidden),
    Int("GateIndicator", 0),
    Int("IndicatorFilledOnOff", 1),
    Int("IndicatorSize", 100),
    Int("GraphicalTraceFilledOnOff", 0),
    Int("TextEditOnOff", 1),
    Int("UpdateInternalExpressionOnOff", 1),
    Int("HistoryDepth", 3),
    Int("MaxHistoryDepth", 10),
    From("HistoryWidthScaleFactor", ValueE::ActiveTraceWidth),
    Int("TraceType", 0),
    Int("SymbolType", 2),
    Int("SymbolSize", 50),
    Int("SymbolsOnOff", 0),
    Int("SymbolsSpacing", 15),
    Int("LabelSubtracesOnOff", 0),
    Int("FillHistogramsOnOff", 0),
    Int("NumDigits", 3),
    From("Font", ValueE::Font),
    Int("FontSize", 112),
    Int("SpectralArrowheadsOnOff", 1),
    Int("AlwaysDisplayTransitions", 0),
    Int("Format", 0),
    Int("LabelColor", 0),
    Int("TraceXorPattern", 29),
    Int("ClipTracesOnOff", 1),
    Int("ClipZoomedTracesOnlyOnOff", 0),
    Int("MaskFilledOnOff", 1),
    Int("MaskFillPattern", 1),
    Int("MaskColor", 55),
    Int("MaskHideOnAxisOnOff", 1),
    Int("MaskHideOnLegendOnOff", 1),
    Int("MaskHideEquationOnOff", 1),
    Int("LimitLineColor", 40),
    Int("LimitLineGreaterThanFillPattern", 58),
    Int("LimitLineLessThanFillPattern", 57),
    Int("AutoDisableDragOnNonNumericDataOnOff", 1),
};
// Type 15 has no actions, so its clicks and keys stay as the common rows set them. Only the font
// name comes from the inputs; both font sizes are fixed.
constexpr RowT kAxisRows[] = {
    Int("NumDigits", 3),          Int("TicksOnOff", 1),
    From("Font", ValueE::Font),   Int("FontSize", 140),
    Int("TickFontSize", 112),     Int("Color", 104),
    Int("LabelColor", 0),         Int("AdmittanceColor", 93),
    Int("Logarithmic", 0),        Int("GridOnOff", 1),
    Int("LabelsOnOff", 1),        Int("ImpedanceOnOff", 1),
    Int("AdmittanceOnOff", 0),    Int("Format", 0),
    Int("AdmittanceLineType", 0), Int("AdmittanceLineThickness", 14),
};
// Label and readout each have their own font, size and colour, and both sizes follow the global
// one. The Aux rows repeat format settings with values of their own: ComplexNumberFormat is 1 but
// AuxComplexNumberFormat is 0.
constexpr RowT kMarkerRows[] = {
    From("MkrLabelFont", ValueE::Font),
    From("MkrLabelFontSize", ValueE::FontSize),
    Int("MkrLabelColor", 0),
    From("MkrReadoutFont", ValueE::Font),
    From("MkrReadoutFontSize", ValueE::FontSize),
    Int("MkrReadoutColor", 0),
    Int("MkrIndicatorColor", 0),
    Int("MkrSelectPrompt", 1),
    Int("Format", 0),
    Int("NumDigits", 3),
    Int("ComplexNumberFormat", 1),
    Int("AuxFormat", 0),
    Int("AuxNumDigits", 3),
    Int("AuxComplexNumberFormat", 0),
    Text("AuxZ", "1"),
    Int("AuxType", 0),
    Int("MkrAperturePercentX", 10),
    Int("MkrAperturePercentY", 10),
    Real("MkrOffsetValue", -3.0),
    Int("DrawApertureOnOff", 0),
    Int("VisualLabel", 1),
    Int("ReadoutVisualLabel", 1),
    Int("SymbolVisualLabel", 1),
    Int("NameVisualLabel", 1),
    Int("ReadoutNameVisualLabel", 1),
    Int("ReadoutIndeVisualLabel", 1),
    Int("ReadoutDepeVisualLabel", 1),
    Int("ReadoutTypeVisualLabel", 1),
    Int("ReadoutOutlineVisualLabel", 1),
    Int("ReadoutChartVisualLabel", 1),
    Int("ReadoutSweepVisualLabel", 1),
    Int("MkrDontMoveReadoutWithPlot", 1),
    Int("MkrIndicatorSize", 6),
    Int("MkrIndicatorType", 0),
    Int("LineMkrMaxTraceNumber", 25),
    Text("MkrSweepExpressionsEnding", "index"),
    Int("MkrSweepExpressionsEnabled", 0),
    Int("MarkerExpandSelectionBoxPixels", 10),
};
// Both margins are a fifth of the global font size, so they scale with the text: 167 gives 33.
// LegendIndentableOnOff is the one row here that is kept out of snapshots.
constexpr RowT kLegendRows[] = {
    From("Font", ValueE::Font),
    From("FontSize", ValueE::FontSize),
    From("LegendInterCellMargin", ValueE::FontSizeFifth),
    From("LegendCellMargin", ValueE::FontSizeFifth),
    Int("LegendCellBorderOnOff", 0),
    Int("LegendCellVerticalJustify", 1),
    Int("LegendCellHorizontalJustify", 1),
    Int("LegendBorderOnOff", 1),
    Int("LegendIndentableOnOff", 1, kHidden),
    Int("LegendMaxNumberOfRows", 100),
};
// ZeroDegreeOrientation holds a word, so its readers must expect text, while RadialGridLineAngle
// is an integer.
constexpr RowT kAntennaRows[] = {From("TitleFont", ValueE::Font),
                                 Int("TitleFontSize", 140),
                                 Int("TitleColor", 0),
                                 Int("LegendOnOff", 1),
                                 Text("ZeroDegreeOrientation", "Automatic"),
                                 Int("RadialGridLineAngle", 45)};
// The polar rows plus PlotHeight, kept as a separate table so that type 36 can change alone.
constexpr RowT kSliderRows[] = {From("TitleFont", ValueE::Font), Int("TitleFontSize", 140),
                                Int("TitleColor", 0), Int("LegendOnOff", 1), Int("PlotHeight", 250)};
// Some names also occur in the marker rows. Each record has its own map, so changing one here does
// not touch markers.
constexpr RowT kValueToolTipRows[] = {
    Int("ValueToolTipsEnabled", 1),
    Int("RangeInPixels", 10),
    Int("NumDigits", 3),
    Int("Format", 0),
    Int("ComplexNumberFormat", 1),
    Int("AuxComplexNumberFormat", 0),
    Int("ReadoutIndeVisualLabel", 1),
    Int("ReadoutDepeVisualLabel", 1),
    Int("ReadoutChartVisualLabel", 1),
    Int("ReadoutSweepVisualLabel", 1),
};
// CacheDirectory is a relative path, so the place it names depends on the directory it is resolved
// against.
constexpr RowT kPictureRows[] = {Int("AutoUpdate", 0), Int("LockAspectRatio", 1), Int("UseCachedFile", 0),
                                 Text("CacheDirectory", "data/picture_cache"), Int("DrawRectangleOnOff", 1)};
// These entries are plain constants; nothing here follows the inputs.
constexpr RowT kPlotLogoRows[] = {Int("PlotLogoWidth", 256), Int("PlotLogoHeight", 197),
                                  Int("PlotLogoMargin", 50), Text("PlotLogoImageName", "XOL_darker"),
                                  Int("PlotLogoHideOnOff", 0)};

// The spans only point at the arrays above and own nothing, so a row must refer to arrays that
// live as long as the program.
struct TypeRowT {
    int32_t type;
    std::span<const ActionT> actions;
    std::span<const RowT> entries;
    // Set for type 14 alone, whose density colours come from a function and not from a constant
    // array.
    bool densityTable = false;
};

// Types without a row, such as 3, 16 or 37, keep just the common entries. Each type occurs once; a
// second row for one would be applied too, after the first, because the loop does not stop at a
// match.
const TypeRowT kTypeRows[] = {
    {0, kDefaultActions, {}},
    {1, kShapeActions, {}},
    {2, kShapeActions, {}},
    {4, kTextActions, kTextRows},
    {5, kShapeActions, {}},
    {6, kShapeActions, {}},
    {7, kShapeActions, {}},
    {8, kEquationActions, kEquationRows},
    {9, kPlotActions, kPlotRows},
    {10, kPlotActions, kPolarRows},
    {11, kPlotActions, kSmithRows},
    {12, kPlotActions, kListingRows},
    {13, kPlotActions, kPolarRows},
    {14, kTraceActions, kTraceRows, true},
    {15, {}, kAxisRows},
    {19, kMarkerActions, kMarkerRows},
    {26, kAxisLabelActions, {}},
    {28, kTickLabelActions, {}},
    {29, kPlotTitleActions, {}},
    {30, {}, kLegendRows},
    {35, kPlotActions, kAntennaRows},
    {36, kPlotActions, kSliderRows},
    {38, {}, kValueToolTipRows},
    {39, {}, kPictureRows},
    {40, kPlotLogoActions, kPlotLogoRows},
};

// Turns a row into a value at the time a record is made. The entry keeps the result and no link to
// the inputs, so later changes to the inputs do not reach existing records.
PVvalT valueOf(const RowT& row, const PVgoDefInputsT& in) {
    switch (row.kind) {
    case ValueE::Null:
        return PVvalT();
    case ValueE::Int:
        return PVvalT::InitInt(int32_t(row.number));
    case ValueE::Real:
        return PVvalT::InitReal(row.number);
    case ValueE::Text:
        return PVvalT::InitString(StringC(row.text));
    case ValueE::Chars:
        return PVvalT::InitChars(row.text);
    case ValueE::Font:
        return PVvalT::InitString(in.fontName);
    case ValueE::FontSize:
        return PVvalT::InitInt(in.fontSize);
    case ValueE::FontSizeFifth:
        // Integer division drops the remainder: 167 / 5 is 33, and a size below 5 gives 0.
        return PVvalT::InitInt(in.fontSize / 5);
    case ValueE::LineWidth:
        return PVvalT::InitInt(in.lineWidth);
    case ValueE::FirstTraceColor:
        return PVvalT::InitInt(in.firstTraceColor);
    case ValueE::TraceColorCount:
        return PVvalT::InitInt(in.traceColorCount);
    case ValueE::ActiveTraceWidth:
        return PVvalT::InitInt(in.activeTraceWidth);
    }
    // Reached only if the kind holds a number outside the enumeration; the row then becomes a null
    // entry.
    return PVvalT();
}

// Adds in table order and passes each row's own flags, unlike the actions, which go through Set.
void addRows(PVpropsC& map, std::span<const RowT> rows, const PVgoDefInputsT& in) {
    for (const RowT& row : rows)
        map.AddProp(StringC(row.name), valueOf(row, in), row.flags);
}

} // namespace

// The range is checked before the lookup, so -1 and 41 give an empty text. The constructor can
// therefore build a StringC from any type id.
const char* PVgoDefC::TypeNameOf(int32_t typeId) {
    return typeId >= 0 && typeId < kTypeCount ? GoTypeName(typeId) : "";
}

// Works in layers: common rows, the type's own rows, the density colours, then the actions.
// Actions come last because they replace entries that must already be there: for type 19, UpArrow
// is first added as "~pvs_default_uparrow_key" and ends as "MARKERINCREMENT".
void PVgoDefC::AddBuiltInEntries(const PVgoDefInputsT& inputs) {
    PVpropsC& map = EnsureProps();
    addRows(map, kCommonRows, inputs);
    for (const TypeRowT& type : kTypeRows) {
        if (type.type != GoTypeId()) continue;
        addRows(map, type.entries, inputs);
        if (type.densityTable) {
            // Numbered from 0 without gaps, which GetDensityColors needs because it stops at the
            // first missing name.
            const std::vector<int32_t>& colors = pvs_builtin_density_colors();
            for (size_t i = 0; i < colors.size(); ++i)
                map.AddProp(StringC("DensityColor" + std::to_string(i)), PVvalT::InitInt(colors[i]),
                            kCommented);
        }
        for (const ActionT& action : type.actions)
            map.Set(StringC(action.row.name), valueOf(action.row, inputs), PVvalT::InitInt(action.flagsBack));
    }
}
