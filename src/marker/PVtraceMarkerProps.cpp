// The trace marker's properties that its trace, the document lines and the scripts read and set: what the
// marker line of a trace is written from, the readout formats and defaults handed over at creation, the
// label, the origin and the values of the marker's expression.
#include "marker/PVtraceMarkerC.h"

#include "data/PVdssObjC.h"
#include "data/PVexpressC.h"
#include "marker/PVmarkerIndicatorC.h"
#include "marker/PVreadoutTextC.h"
#include "marker/pvs_property_name.h"
#include "model/PVnameTableT.h"
#include "model/pvs_page_units.h"
#include "trace/PVtraceC.h"
#include "view/PVviewC.h"
#include "view/TextC.h"

#include <cstdio>
#include <string>
#include <string_view>

namespace {

// Maps property names to the marker's fields for reading and writing. Get asks the vocabulary, the
// format fields, the indicator values and the kNames switch in turn and ends at the base class;
// Set first looks the name up in kStages and enters that order only where the name can be known.
// The setter stages share one answer code: negative means the name is not theirs and the search
// goes on, 0 means the value was refused, 1 means it was taken. A name therefore has to agree
// across kStages, kNames and the tables inside the stage methods.
enum class PropE {
    None,
    AuxiliaryExpression,
    AuxZ,
    DataIndex,
    DataScript,
    DeltaReferenceText,
    DependentValueText,
    ExpName,
    ExprChanged,
    FormattedValue,
    IndependentValueText,
    IndName,
    DepName,
    InitMarker,
    MarkerPlaced,
    MkrLabelString,
    MkrMode,
    MkrOffsetValue,
    MkrOrigin,
    MkrTypeString,
    Name,
    PlotType,
    ReadoutDefault,
    ReferenceMarkerName,
    SearchType,
    Snapshot,
    SubIndex,
    TraceType,
};

// Several names may share one entry. The four style names all give ReadoutDefault, and the code
// that handles it compares the name again to pick the field; "SweepIndex" is a second name for
// SubIndex. A name that is absent gives None and ends at the base class.
const PVnameTableT<PropE> kNames = {
    {"AuxiliaryExpression", PropE::AuxiliaryExpression},
    {"AuxZ", PropE::AuxZ},
    {"DataIndex", PropE::DataIndex},
    {"DataScript", PropE::DataScript},
    {"DeltaReferenceText", PropE::DeltaReferenceText},
    {"DependentValueText", PropE::DependentValueText},
    {"expName", PropE::ExpName},
    {"ExprChanged", PropE::ExprChanged},
    {"formattedValue", PropE::FormattedValue},
    {"IndependentValueText", PropE::IndependentValueText},
    {"IndName", PropE::IndName},
    {"DepName", PropE::DepName},
    {"InitMarker", PropE::InitMarker},
    {"MarkerPlaced", PropE::MarkerPlaced},
    {"MkrLabelString", PropE::MkrLabelString},
    {"MkrMode", PropE::MkrMode},
    {"MkrOffsetValue", PropE::MkrOffsetValue},
    {"MkrOrigin", PropE::MkrOrigin},
    {"MkrTypeString", PropE::MkrTypeString},
    {"Name", PropE::Name},
    {"PlotType", PropE::PlotType},
    {"MkrReadoutFont", PropE::ReadoutDefault},
    {"MkrReadoutFontSize", PropE::ReadoutDefault},
    {"MkrReadoutColor", PropE::ReadoutDefault},
    {"MkrIndicatorColor", PropE::ReadoutDefault},
    {"ReferenceMarkerName", PropE::ReferenceMarkerName},
    {"SearchType", PropE::SearchType},
    {"Snapshot", PropE::Snapshot},
    {"SubIndex", PropE::SubIndex},
    {"SweepIndex", PropE::SubIndex},
    {"TraceType", PropE::TraceType},
};

// The readout switches by name.
const struct {
    std::string_view name;
    // Used as the index into switches_, so one row here serves both reading and writing of a
    // switch.
    PVtraceMarkerC::SwitchE which;
} kSwitches[] = {
    {"ReadoutVisualLabel", PVtraceMarkerC::ReadoutE},        {"ReadoutNameVisualLabel", PVtraceMarkerC::NameE},
    {"ReadoutIndeVisualLabel", PVtraceMarkerC::IndeE},       {"ReadoutDepeVisualLabel", PVtraceMarkerC::DepeE},
    {"ReadoutTypeVisualLabel", PVtraceMarkerC::TypeE},       {"ReadoutOutlineVisualLabel", PVtraceMarkerC::OutlineE},
    {"ReadoutChartVisualLabel", PVtraceMarkerC::ChartE},     {"ReadoutSweepVisualLabel", PVtraceMarkerC::SweepE},
    {"MkrDontMoveReadoutWithPlot", PVtraceMarkerC::DontMoveE},
};

// Takes a pointer so that list elements can be passed directly; a null element counts as not a
// number.
bool isNumber(const PVvalT* v) {
    return v && (v->Type() == PVintE || v->Type() == PVrealE || v->Type() == PVunsignedE);
}

// Every name a stage of the marker's own Set knows, with the first stage that knows it: the label and
// readout styles, the indicator and switches, the format fields and the marker's own rows go straight to
// their stage, the names of the vocabulary's long chain (its commands, the upkeep) to that chain, and a
// name none of them knows (the base lines of a saved block, "Name", "Status", "LineColor" and the rest)
// straight to the graphic object. An opened document sets some fifty names on every marker, each of
// which walked the whole chain before the base took it.
enum class StageE { Chain, Label, Indicator, Format, Own, Base };
// The stage decides where Set enters, not only who answers. Chain runs through all the later
// stages, Indicator goes on to the format fields if it is not answered, Format starts at those,
// Own goes directly to the kNames switch, and Label never comes back. A name missing here is taken
// as Base and skips the vocabulary, upkeep, indicator and format stages, so a property added to
// one of those needs a row here as well.
const PVnameTableT<StageE> kStages = {
    {"MkrLabelFont", StageE::Label},
    {"MkrLabelFontSize", StageE::Label},
    {"MkrLabelColor", StageE::Label},
    {"MkrReadoutFont", StageE::Label},
    {"MkrReadoutFontSize", StageE::Label},
    {"MkrReadoutColor", StageE::Label},
    {"MkrIndicatorColor", StageE::Label},
    {"DrawApertureOnOff", StageE::Indicator},
    {"NameVisualLabel", StageE::Indicator},
    {"SymbolVisualLabel", StageE::Indicator},
    {"ReadoutVisualLabel", StageE::Indicator},
    {"ReadoutNameVisualLabel", StageE::Indicator},
    {"ReadoutIndeVisualLabel", StageE::Indicator},
    {"ReadoutDepeVisualLabel", StageE::Indicator},
    {"ReadoutTypeVisualLabel", StageE::Indicator},
    {"ReadoutOutlineVisualLabel", StageE::Indicator},
    {"ReadoutChartVisualLabel", StageE::Indicator},
    {"ReadoutSweepVisualLabel", StageE::Indicator},
    {"MkrIndicatorSize", StageE::Indicator},
    {"MkrIndicatorType", StageE::Indicator},
    {"Format", StageE::Format},
    {"NumDigits", StageE::Format},
    {"ComplexNumberFormat", StageE::Format},
    {"AuxFormat", StageE::Format},
    {"AuxNumDigits", StageE::Format},
    {"AuxComplexNumberFormat", StageE::Format},
    {"AuxType", StageE::Format},
    {"MkrOffsetValue", StageE::Own},
    {"MkrOrigin", StageE::Own},
    {"InitMarker", StageE::Own},
    {"MarkerPlaced", StageE::Own},
    {"SearchType", StageE::Own},
    {"AllFonts", StageE::Label},
    {"FontSize", StageE::Label},
    // The vocabulary's chain: its commands, then its own names, then the upkeep's and the indicator's.
    {"DeltaMode", StageE::Chain},
    {"DeltaModeOn", StageE::Chain},
    {"OffsetModeOn", StageE::Chain},
    {"MkrType", StageE::Chain},
    {"MkrMove", StageE::Chain},
    {"Expression", StageE::Chain},
    {"ExprChanged", StageE::Chain},
    {"MkrLabelString", StageE::Chain},
    {"EventIn", StageE::Chain},
    {"MarkedObjPath", StageE::Chain},
    {"Delete", StageE::Chain},
    {"ContainerDelete", StageE::Chain},
    {"Undelete", StageE::Chain},
    {"ContainerUndelete", StageE::Chain},
    {"DrawReadout", StageE::Chain},
    {"Left", StageE::Chain},
    {"Right", StageE::Chain},
    {"Top", StageE::Chain},
    {"Bottom", StageE::Chain},
    {"DataObjName", StageE::Chain},
    {"EditScript", StageE::Chain},
    {"MkrLocLabel", StageE::Chain},
    {"PreUndoRedo", StageE::Chain},
    {"OriginX", StageE::Chain},
    {"OriginY", StageE::Chain},
    {"One5Xorigin", StageE::Chain},
    {"One5Yorigin", StageE::Chain},
    {"DragImage", StageE::Chain},
    {"DeltaModeStatus", StageE::Chain},
    {"OffsetModeOff", StageE::Chain},
    {"MkrMode", StageE::Chain},
    {"MkrModeString", StageE::Chain},
    {"MkrDeltaIndicator", StageE::Chain},
    {"MarkerRefName", StageE::Chain},
    {"DataIndex", StageE::Chain},
    {"SubIndex", StageE::Chain},
    {"AuxZ", StageE::Chain},
    {"DataScript", StageE::Chain},
    {"DepName", StageE::Chain},
    {"IndName", StageE::Chain},
    {"MkrAperturePercentX", StageE::Chain},
    {"MkrAperturePercentY", StageE::Chain},
    {"MkrSweepExpressionsEnabled", StageE::Chain},
    {"MkrDontMoveReadoutWithPlot", StageE::Chain},
    {"MkrReadoutLeft", StageE::Chain},
    {"MkrReadoutRight", StageE::Chain},
    {"MkrReadoutBottom", StageE::Chain},
    {"MkrReadoutTop", StageE::Chain},
    {"ExpressionEvaluate", StageE::Chain},
    {"UpdateMarkerSweepExpressions", StageE::Chain},
    {"DeleteMarkerSweepExpressions", StageE::Chain},
    {"ReferenceMarkerName", StageE::Chain},
    {"MkrIndicatorMoved", StageE::Chain},
    {"MarkerLabelMoved", StageE::Chain},
    {"ReadoutString", StageE::Chain},
    {"MkrEraseLabel", StageE::Chain},
};

} // namespace

// The table is built from the current field values at each call, so it cannot go stale. On an
// unknown name out is left alone and false lets Get go on. "MkrSweepExpressionsEnabled" can be
// read here but is not in the table of SetFormatField, so writing it is left to the other stages.
bool PVtraceMarkerC::GetFormatField(const StringC& name, PVvalT& out) const {
    const struct {
        std::string_view name;
        int32_t value;
    } fields[] = {
        {"Format", mainFormat_.type},
        {"NumDigits", mainFormat_.digits},
        {"ComplexNumberFormat", mainFormat_.complexForm},
        {"AuxFormat", auxFormat_.type},
        {"AuxNumDigits", auxFormat_.digits},
        {"AuxComplexNumberFormat", auxFormat_.complexForm},
        {"AuxType", auxType_},
        {"MkrAperturePercentX", apertureX_},
        {"MkrAperturePercentY", apertureY_},
        {"MkrSweepExpressionsEnabled", sweepExpressionsEnabled_},
    };
    for (const auto& f : fields)
        if (pvs_is_name(name, f.name)) return out.SetInt(f.value), true;
    return false;
}

// Has three answers: -1 for a name that is not a format field, 0 for a known name with a value of
// the wrong type, 1 once the value is stored. Set relies on the difference, since only -1 lets it
// try further.
int PVtraceMarkerC::SetFormatField(const StringC& name, const PVvalT& value) {
    // Integers only: a real or a text is refused rather than read as an integer.
    const bool integer = value.Type() == PVintE || value.Type() == PVunsignedE;
    const int32_t n = integer ? value.AsInt() : 0;
    const struct {
        std::string_view name;
        int32_t* field;
    } fields[] = {
        {"Format", &mainFormat_.type},
        {"NumDigits", &mainFormat_.digits},
        {"ComplexNumberFormat", &mainFormat_.complexForm},
        {"AuxFormat", &auxFormat_.type},
        {"AuxNumDigits", &auxFormat_.digits},
        {"AuxComplexNumberFormat", &auxFormat_.complexForm},
        {"AuxType", &auxType_},
        {"MkrAperturePercentX", &apertureX_},
        {"MkrAperturePercentY", &apertureY_},
    };
    // Setting "NumDigits" to the integer 4 stores 4 and answers 1; setting it to the real 4.0
    // answers 0 and leaves the old digits in place.
    for (const auto& f : fields)
        if (pvs_is_name(name, f.name)) return integer ? (*f.field = n, 1) : 0;
    return -1;
}

int PVtraceMarkerC::Get(const StringC& name, PVvalT& out, const PVvalT& arg) {
    // An answer of 0 from the vocabulary is final as well; only a negative one lets the later
    // stages see the name. The vocabulary thus takes precedence over the cases below for a name
    // both know.
    if (const int answer = GetVocabulary(name, out, arg); answer >= 0) return answer;
    if (GetFormatField(name, out)) return 1;
    if (GetIndicatorValue(name, out)) return 1;
    switch (kNames.Find(name, PropE::None)) {
    case PropE::AuxiliaryExpression: {
        // No text is answered as 0 with out unchanged, so a caller can tell a marker without an
        // auxiliary expression from one that has it.
        const StringC text = AuxiliaryExpressionText();
        return text.IsEmpty() ? 0 : (out.SetString(text), 1);
    }
    case PropE::AuxZ:
        return out.SetString(auxZ_), 1;
    case PropE::DataIndex:
        return out.SetInt(dataIndex_), 1;
    case PropE::DataScript:
        return out.SetString(dataScript_), 1;
    case PropE::DeltaReferenceText:
    case PropE::ReferenceMarkerName:
        return out.SetString(referenceName_), 1;
    case PropE::DependentValueText:
        return out.SetString(depExpressionText_), 1;
    case PropE::ExpName:
        return markerExpression_ ? (out.SetString(markerExpression_->Name()), 1) : 0;
    case PropE::FormattedValue:
        // An argument of 1 asks for the independent value; other integers give the dependent one.
        return out.SetString(
                   FormattedValue(arg.AsInt() == 1 ? PVexpressC::kIndependent : PVexpressC::kDependent)),
               1;
    case PropE::IndependentValueText:
        return out.SetString(indepValueText_), 1;
    case PropE::IndName:
        return out.SetString(indepName_), 1;
    case PropE::DepName:
        return out.SetString(depName_), 1;
    case PropE::MarkerPlaced:
        // Reads the same flag that Draw checks: a marker that answers 0 here is not drawn.
        return out.SetInt(dataValid_), 1;
    case PropE::MkrLabelString:
        return out.SetString(label_ ? label_->GetString() : StringC()), 1;
    case PropE::MkrMode:
        return out.SetInt(mode_), 1;
    case PropE::MkrOffsetValue:
        return out = PVvalT::InitReal(offsetValue_), 1;
    case PropE::MkrOrigin:
        return out = PVvalT::InitPoint(position_), 1;
    case PropE::MkrTypeString:
        return out.SetString(GetMarkerTypeWord()), 1;
    case PropE::Name:
        // With no name of its own the marker leaves the question to the base class and does not
        // answer an empty text.
        if (markerName_.IsEmpty()) break;
        return out.SetString(markerName_), 1;
    case PropE::PlotType:
        return out.SetInt(PlotType()), 1;
    case PropE::ReadoutDefault:
        // The last arm needs no comparison, because "MkrIndicatorColor" is the only other name
        // mapped to this case. A null indicatorColor_ is meaningful: the indicator then takes the
        // colour of the trace.
        out = pvs_is_name(name, "MkrReadoutFont")       ? readoutFont_
              : pvs_is_name(name, "MkrReadoutFontSize") ? readoutFontSize_
              : pvs_is_name(name, "MkrReadoutColor")    ? readoutColor_
                                                        : indicatorColor_;
        return 1;
    case PropE::SearchType:
        return out.SetInt(GetSearchType()), 1;
    case PropE::Snapshot:
        // The marker's own lines follow its trace's marker line, which makes it again: its search
        // settings and whether it draws its aperture.
        return out.SetString(TypesSnapshot(arg.IsText() ? arg.AsString() : StringC("markerID"))), 1;
    case PropE::SubIndex:
        return out.SetInt(subIndex_), 1;
    case PropE::TraceType:
        return out.SetInt(TraceType()), 1;
    // These names are not answered here; they go to the base class like an unknown one.
    case PropE::ExprChanged:
    case PropE::InitMarker:
    case PropE::None:
        break;
    }
    return PVmarkerC::Get(name, out, arg);
}

// Takes a point or a list whose first two elements are numbers; further elements are ignored.
// Other values answer 0 and leave position_ as it was.
int PVtraceMarkerC::SetOrigin(const PVvalT& value) {
    const PVvalT::ListT* list = value.Type() == PVlistE ? value.GetList() : nullptr;
    // Kept within the page units: a point of data far out stands at their edge.
    if (value.Type() == PVptE)
        position_ = value.GetPoint();
    else if (list && list->size() >= 2 && isNumber((*list)[0]) && isNumber((*list)[1]))
        position_ = PVpointT::Init(pvs_clamp_page_units_real((*list)[0]->AsReal()),
                                   pvs_clamp_page_units_real((*list)[1]->AsReal()));
    else
        return 0;
    // A value given as a point has not been limited yet, so this line is what keeps it on the
    // page; list values were already clamped as reals above.
    position_ = PVpointT::Init(pvs_clamp_page_units(int64_t(position_.x)), pvs_clamp_page_units(int64_t(position_.y)));
    // The indicator keeps an origin of its own, which has to follow position_. If there is no
    // indicator yet, UpdateIndicator gives the new one this position.
    if (PVmarkerIndicatorC* indicator = Indicator()) indicator->SetOrigin(position_);
    return 1;
}

// The name is kept twice: in the label for drawing and in markerName_, from which Get answers
// "Name". An empty name clears both but never reaches the expression.
void PVtraceMarkerC::SetLabelString(const StringC& name) {
    if (label_) label_->Set("String", PVvalT::InitString(name));
    markerName_ = name;
    // The marker expression follows its marker's name where the name is free (the dataset object is
    // looked for only then: it is found by walking up the owners).
    if (!markerExpression_ || markerExpression_->Name() == name || name.IsEmpty()) return;
    PVdssObjC* dss = Datasets();
    // If another expression already has the name, the marker's expression keeps its old one, so
    // the two names can differ afterwards.
    if (dss && !dss->FindExpression(name)) markerExpression_->SetName(name);
}

// Builds script text that sets the marker's own properties again, one call for each property,
// inside a test that the script variable is not NULL. The property names written here must stay
// names that Set accepts.
StringC PVtraceMarkerC::TypesSnapshot(const StringC& variable) const {
    const std::string v = variable.IsEmpty() ? std::string("markerID") : variable.str();
    // The longest text of this format is 24 characters: sign, 17 digits, point and an exponent
    // such as e+308. It fits with its terminator, and 17 digits bring the same double back when
    // read.
    char offset[40];
    std::snprintf(offset, sizeof offset, "%.17g", offsetValue_);
    // With the default variable and a percent of 10, this gives a line that calls set on markerID
    // with the quoted property name and 10, indented by two tabs.
    auto line = [&v](const char* name, const std::string& value) {
        return "\t\tset(" + v + ", \"" + name + "\", " + value + ");\n";
    };
    return StringC("// Marker Types:\n\tif (" + v + " != NULL) {\n" + line("MkrOffsetValue", offset) +
                   line("MkrAperturePercentX", std::to_string(apertureX_)) +
                   line("MkrAperturePercentY", std::to_string(apertureY_)) +
                   line("DrawApertureOnOff", (flags_ & kDrawApertureE) ? "TRUE" : "FALSE") + "\t}\n");
}

// True means the name was recognised, even when the value put in out is null or a placeholder
// text; Get stops there.
bool PVtraceMarkerC::GetIndicatorValue(const StringC& name, PVvalT& out) {
    // A hidden or empty label answers null and still counts as known, so Get does not pass the
    // name to the base class.
    if (pvs_is_name(name, "MkrLabelBboxString")) {
        // Only a label that shows has a box to hit.
        if (!nameLabelVisible_ || labelRect_.right <= labelRect_.left) return out = PVvalT::Null(), true;
        return out = PVvalT::InitRect(labelRect_), true;
    }
    for (const auto& sw : kSwitches)
        if (pvs_is_name(name, sw.name)) return out.SetInt(switches_[sw.which]), true;
    if (pvs_is_name(name, "SymbolVisualLabel")) return out.SetInt(symbolOn_), true;
    if (pvs_is_name(name, "NameVisualLabel")) return out.SetInt(nameLabelVisible_), true;
    if (pvs_is_name(name, "DrawApertureOnOff")) return out.SetInt((flags_ & kDrawApertureE) ? 1 : 0), true;
    if (pvs_is_name(name, "FormatString")) return out = PVvalT::InitNumberFormat(mainFormat_), true;
    // Hands out the marker's own pointer, not a copy; it may be null, and the close event clears
    // it.
    if (pvs_is_name(name, "Expression")) return out = PVvalT::InitVoidPtr(markerExpression_), true;
    if (pvs_is_name(name, "AuxFormattedValue")) {
        PVexpressC* aux = auxiliaryExpression_;
        if (aux) aux->Refresh();
        // The order of the tests matters: a null expression must be caught before its handle and
        // block count are asked for. If one of them fails, the fixed invalid text is the answer,
        // not a failure.
        out.SetString(aux && aux->ValidateHandle() && aux->GetNumBlocks() > 0
                          ? aux->GetFormattedValue(0, 0, auxFormat_, PVexpressC::kDependent, StringC())
                          : StringC("<invalid>"));
        return true;
    }
    if (pvs_is_name(name, "MkrIndicatorSize") || pvs_is_name(name, "MkrIndicatorType")) {
        PVmarkerIndicatorC* indicator = Indicator();
        // Reading does not create an indicator. While there is none, the size is answered as 6 and
        // the type as 0.
        return indicator ? indicator->Get(name, out) != 0
                         : (out.SetInt(pvs_is_name(name, "MkrIndicatorSize") ? 6 : 0), true);
    }
    if (pvs_is_name(name, "ReadoutString")) {
        PVreadoutTextC* readout = FindInternalTextKid(StringC("Readout"));
        return out.SetString(readout ? readout->GetString() : StringC()), true;
    }
    return false;
}

// Follows the answer code of the other setters: -1 for a name not handled here, so that Set goes
// on to the format fields.
int PVtraceMarkerC::SetIndicatorValue(const StringC& name, const PVvalT& value, const PVvalT& arg, PVvalT* aux) {
    if (pvs_is_name(name, "MkrIndicatorMoved")) {
        PVtraceC* trace = OwnerTrace();
        if (value.Type() != PVptE || !trace) return 0;
        // The list holds the addresses of these two locals, so both must live until the trace's
        // Set returns. The cast to PVbaseC before the pointer becomes untyped fixes which base
        // address the receiver gets.
        PVvalT at = value, self = PVvalT::InitVoidPtr(static_cast<PVbaseC*>(this));
        trace->Set("MkrIndicatorMoved", PVvalT::InitList({&at, &self}));
        // The trace handles the move first; then the marker loads its data again, and the readout
        // box is filled after that.
        LoadMarkerData();
        LoadViewboxData(nullptr);
        return 1;
    }
    if (pvs_is_name(name, "MarkerLabelMoved")) return SetMarkerFlag(kLabelMovedE, value.AsInt() != 0), 1;
    if (pvs_is_name(name, "DrawApertureOnOff")) {
        if (!isNumber(&value)) return 0;
        SetMarkerFlag(kDrawApertureE, value.AsInt() != 0);
        return 1;
    }
    if (pvs_is_name(name, "NameVisualLabel")) {
        if (!isNumber(&value)) return 0;
        // Only exactly 1 switches the label on, while the aperture flag above takes each non-zero
        // number. A value of 2 thus turns the aperture on but the label off. The readout switches
        // below follow the rule of 1.
        nameLabelVisible_ = value.AsInt() == 1;
        return 1;
    }
    // The symbol switch is held outside switches_; pointing flag at either place lets all of them
    // share the type check, the store and the new layout.
    uint8_t* flag = pvs_is_name(name, "SymbolVisualLabel") ? &symbolOn_ : nullptr;
    for (const auto& sw : kSwitches)
        if (pvs_is_name(name, sw.name)) flag = &switches_[sw.which];
    if (flag) {
        // A switch takes an integer; the readout is laid out again at once, box or not.
        if (!isNumber(&value)) return 0;
        *flag = value.AsInt() == 1;
        RelayoutReadout();
        return 1;
    }
    if (pvs_is_name(name, "ReadoutString")) {
        PVreadoutTextC* readout = FindInternalTextKid(StringC("Readout"));
        // Writes only into a readout that already exists; no box is made for it, and a missing
        // readout is answered as 0.
        if (!readout || !value.IsText()) return 0;
        return readout->Set("String", value), 1;
    }
    if (pvs_is_name(name, "MkrEraseLabel")) {
        if (label_) label_->Erase(value.GetView(), arg);
        return 1;
    }
    if (pvs_is_name(name, "MkrIndicatorSize") || pvs_is_name(name, "MkrIndicatorType")) {
        PVmarkerIndicatorC* indicator = Indicator();
        // The indicator is made on demand, so a size or type set before the first draw has
        // something to go to. UpdateIndicator loads the defaults into it first, and the value
        // given here then replaces them.
        if (!indicator) UpdateIndicator(), indicator = Indicator();
        // The indicator answers 0 whatever it took; the marker says whether the value was one it takes.
        if (!indicator || value.Type() != PVintE) return 0;
        indicator->Set(name, value, arg, aux);
        return 1;
    }
    return -1;
}

int PVtraceMarkerC::Set(const StringC& name, const PVvalT& value, const PVvalT& arg, PVvalT* aux) {
    // A deleted marker hands what is set on it to the object that took its place (SetVocabulary).
    const StageE stage = IsDeleted() ? StageE::Chain : kStages.Find(name, StageE::Base);
    // Final whatever the label stage answers: for a marker that is not deleted, these names never
    // reach the format fields, the switch or the base class.
    if (stage == StageE::Label) return SetLabelAndReadoutText(name, value, arg);
    if (stage == StageE::Chain) {
        // The vocabulary comes first because it also catches a deleted marker; the upkeep sees a
        // name only if the vocabulary answered a negative value.
        if (const int answer = SetVocabulary(name, value, arg, aux); answer >= 0) return answer;
        if (const int answer = SetUpkeep(name, value, arg, aux); answer >= 0) return answer;
    }
    if (stage == StageE::Chain || stage == StageE::Indicator)
        if (const int answer = SetIndicatorValue(name, value, arg, aux); answer >= 0) return answer;
    // Own and Base names are known not to be format fields, so the table is skipped and -1 leads
    // on to the switch.
    const int format = stage == StageE::Own || stage == StageE::Base ? -1 : SetFormatField(name, value);
    if (format >= 0) {
        // Runs for each name the format table knows, also when the value was refused with 0, and
        // it sets both formats whichever of them was named.
        mainFormat_.upperCase = auxFormat_.upperCase = 1;
        return format;
    }
    switch (kNames.Find(name, PropE::None)) {
    case PropE::AuxZ:
        if (!value.IsText()) return 0;
        auxZ_ = value.AsString();
        return 1;
    // Accepted without effect, so that setting it counts as handled and does not go to the base
    // class.
    case PropE::InitMarker:
        return 1;
    case PropE::MkrMode:
        if (value.Type() != PVintE) return 0;
        // Integers other than the delta and offset modes become the normal mode, so mode_ never
        // holds an unknown value from here.
        mode_ = value.AsInt() == kModeDelta || value.AsInt() == kModeOffset ? value.AsInt() : kModeNormal;
        return 1;
    case PropE::MkrOffsetValue:
        // Integers and reals only; unlike isNumber, this refuses an unsigned value.
        if (value.Type() != PVintE && value.Type() != PVrealE) return 0;
        offsetValue_ = value.AsReal();
        // Must follow the store, as the search is rebuilt for the new offset.
        RebuildOffsetSearch();
        return 1;
    case PropE::MkrOrigin:
        return SetOrigin(value);
    case PropE::MarkerPlaced:
        // Cleared when the marker changes trace: it is placed again on the trace it now has.
        dataValid_ = value.AsInt() != 0;
        // The two flags are kept opposite: 0 hides the marker from Draw and asks for placing,
        // non-zero marks it as placed and drops a pending request.
        placePending_ = !dataValid_;
        return 1;
    case PropE::ReadoutDefault:
        (pvs_is_name(name, "MkrReadoutFont")       ? readoutFont_
         : pvs_is_name(name, "MkrReadoutFontSize") ? readoutFontSize_
         : pvs_is_name(name, "MkrReadoutColor")    ? readoutColor_
                                                   : indicatorColor_) = value;
        return 1;
    case PropE::SearchType:
        if (value.Type() != PVintE) return 0;
        SetSearchType(value.AsInt());
        return 1;
    default:
        break;
    }
    // Names of the Base stage arrive here after a single miss in the switch, and so do names that
    // each earlier stage passed on.
    return PVmarkerC::Set(name, value, arg, aux);
}
