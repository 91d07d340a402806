// The trace marker's property vocabulary beyond what its trace reads and sets: the label and readout
// fonts, the readout box edges, the mode words, the reference queries that delta and offset markers ask of
// their plot, the switches with their effect on the readout box, and the checks a document's lines pass.
#include "marker/PVtraceMarkerC.h"

#include "data/PVdssObjC.h"
#include "data/PVexpressC.h"
#include "marker/PVmarkerIndicatorC.h"
#include "marker/PVreadoutTextC.h"
#include "marker/pvs_property_name.h"
#include "model/IterIdC.h"
#include "model/pvs_zsl_calls.h"
#include "plot/PVviewBoxC.h"
#include "trace/PVtraceC.h"
#include "view/TextC.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>
#include <string_view>

#include "zsl/Aval.h"

namespace {

// Callers test this before integerOf, which hands every kind but a real straight to AsInt. A text,
// a list or a null value is refused here.
bool isNumeric(const PVvalT& v) {
    return v.Type() == PVintE || v.Type() == PVrealE || v.Type() == PVunsignedE;
}

// Stricter than isNumeric: a real is refused even when it is whole, so 2.0 passes for "MkrMode"
// but not for "DataIndex" or "DeltaModeStatus".
bool isInteger(const PVvalT& v) {
    return v.Type() == PVintE || v.Type() == PVunsignedE;
}

// The integer of a numeric value, a real rounded to the nearest.
int32_t integerOf(const PVvalT& v) {
    // lround takes halves away from zero: 2.5 gives 3 and -2.5 gives -3, while -0.4 gives 0 and so
    // no longer counts as negative.
    if (v.Type() == PVrealE) return int32_t(std::lround(v.AsReal()));
    return v.AsInt();
}

// A text, or the text that opens a list.
bool textOf(const PVvalT& v, StringC& out) {
    if (v.IsText()) return out = v.AsString(), true;
    // Only the first element counts; the rest of the list is not looked at. On false, out keeps
    // what it held, so a caller must not read it as an answer.
    const PVvalT::ListT* list = v.Type() == PVlistE ? v.GetList() : nullptr;
    if (list && !list->empty() && (*list)[0] && (*list)[0]->IsText()) return out = (*list)[0]->AsString(), true;
    return false;
}

// Indexed by mode_, so the order of the words has to follow the mode numbers. SetModeProperty
// compares against "Delta" and "Offset" as literals; a word changed here has to change there too.
const char* const kModeWords[] = {"Off", "Delta", "Offset"};

// Whether a text can name a marker: the script library decides (the left-hand side of an equation); a
// program without its library takes a valid script name.
bool nameAccepted(const StringC& name) {
    // The copy made for the call is released as soon as the call returns, and a non-null answer is
    // released after its integer is read. A null answer leads to the built-in rule below.
    AvalT* text = aval_copy_string(name.c_str());
    AvalT* answer = pvs_call_zsl_function(kPvsVocabularyName, "pvs_check_equation_lhs", 1, 1, &text);
    aval_free_value(text);
    if (!answer) {
        for (const char* keyword : {"if", "then", "else", "for", "while", "decl", "defun", "return", "NULL", "TRUE",
                                    "FALSE", "j"})
            if (pvs_is_name(name, keyword)) return false;
        const std::string s = name.str();
        // The empty test has to come first because s[0] is read next. "m1" and "_a" pass, "1m"
        // does not. The casts to unsigned char keep isdigit and isalnum defined for bytes above
        // 127.
        if (s.empty() || std::isdigit(static_cast<unsigned char>(s[0]))) return false;
        return std::all_of(s.begin(), s.end(),
                           [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
    }
    const bool ok = aval_integer_value(answer) != 0;
    aval_free_value(answer);
    return ok;
}

// The label text's property behind each marker name.
const struct {
    // A row serves both directions: GetVocabulary reads and SetLabelAndReadoutText writes the
    // label property through it. The box row is the exception, stepped around by both.
    std::string_view marker;
    const char* label;
} kLabelNames[] = {
    {"MkrLabelFont", "Font"},
    {"MkrLabelFontSize", "FontSize"},
    {"MkrLabelColor", "TextColor"},
    {"MkrLabelBboxString", "Bbox"},
};

// The setter also picks the field to store in by these names, taking whatever is neither font nor
// size as the colour; a new row here therefore needs its own case there.
const struct {
    std::string_view marker;
    const char* text;
} kReadoutNames[] = {
    {"MkrReadoutFont", "Font"},
    {"MkrReadoutFontSize", "FontSize"},
    {"MkrReadoutColor", "TextColor"},
};

// Bit on the readout's view box, set while "MkrDontMoveReadoutWithPlot" is off and cleared while
// it is on.
constexpr int32_t kFollowsPlotE = 0x200000;
constexpr int32_t kOperationFileOpen = 6;

} // namespace

bool PVtraceMarkerC::CheckLabelName(const StringC& name) const {
    return nameAccepted(name);
}

bool PVtraceMarkerC::DocumentOpening() {
    return PVbaseC::GlobalDefault("SysOperation").AsInt() == kOperationFileOpen;
}

// The setters call this once, after the last readout line has its new style, so one change costs
// one layout however many lines there are.
void PVtraceMarkerC::RelayoutReadout() {
    // A document being opened lays each readout out when its trace loads: not once per line read.
    if (OpeningPending()) return;
    LoadViewboxData(nullptr);
}

// Gives 1 for an answer, 0 for a name it knows but has no value for, and -1 when no test takes the
// name. A 1 does not promise that out was written, and for some names out is also an input,
// holding the question or a list to be extended.
int PVtraceMarkerC::GetVocabulary(const StringC& name, PVvalT& out, const PVvalT& arg) {
    if (pvs_is_name(name, "KidSnapshot")) return out.SetString(StringC()), 1;
    if (pvs_is_name(name, "AuxiliaryExpression")) {
        // AuxZ "0": no auxiliary expression is wanted, and that is no failure.
        if (auxZ_ == "0") return 1;
        const StringC text = AuxiliaryExpressionText();
        return text.IsEmpty() ? 0 : (out.SetString(text), 1);
    }
    if (pvs_is_name(name, "Snapshot") || pvs_is_name(name, "Snap") || pvs_is_name(name, "SS") ||
        pvs_is_name(name, "SelfSnapshot")) {
        // The integer 0 asks for the root's own lines only.
        if (pvs_is_name(name, "SelfSnapshot") && arg.IsInt(0)) return PVbaseC::Get(name, out, arg);
        StringC text;
        // out receives the text even when the snapshot could not be made, so the return value and
        // not the text tells success.
        const bool made = GetSelfSnapshot(text, arg);
        out.SetString(text);
        return made ? 1 : 0;
    }
    if (pvs_is_name(name, "SubObjSnap")) {
        StringC text;
        const bool made = GetSubObjectSnapshot(text, arg.IsText() ? arg.AsString() : StringC("goId"));
        out.SetString(text);
        return made ? 1 : 0;
    }
    // What only the graphic-object base answers gives no value on a trace marker: its box is that of its
    // kids, not a rectangle of its own.
    if (pvs_is_name(name, "Bbox") || pvs_is_name(name, "Left") || pvs_is_name(name, "Right") ||
        pvs_is_name(name, "Top") || pvs_is_name(name, "Bottom") || pvs_is_name(name, "Color"))
        return PVbaseC::Get(name, out, arg);
    if (pvs_is_name(name, "LineMkrOn")) return out.SetInt(GoTypeId() == kGoTypeLineMarker ? 1 : 0), 1;
    // Answers yes by the return value alone; out stays as the caller passed it.
    if (pvs_is_name(name, "IsAdaptable") || pvs_is_name(name, "MkrLabel")) return 1;
    if (pvs_is_name(name, "MarkerData")) {
        PVtraceC* trace = OwnerTrace();
        return trace ? trace->MarkerData(*this) : 0;
    }
    if (pvs_is_name(name, "ValidateMarkers")) return ValidateMarkers(out);
    // Reading this name performs a Set: what the caller put in out travels as the value being set.
    if (pvs_is_name(name, "VisualLabel")) return Set("NameVisualLabel", out, arg);
    // Built anew on each call because it holds this marker's current expression pointers, any of
    // which may be null. The flag chooses between the expression's text and its name.
    const struct {
        std::string_view name;
        PVexpressC* expression;
        bool text;
    } expressions[] = {
        {"MarkerExpression", markerExpression_, true},      {"PrimaryExpression", primaryExpression_, true},
        {"DeltaExpression", deltaExpression_, true},        {"MarkerExpressionName", markerExpression_, false},
        {"PrimaryExpressionName", primaryExpression_, false}, {"DeltaExpressionName", deltaExpression_, false},
    };
    for (const auto& e : expressions)
        if (pvs_is_name(name, e.name)) {
            if (!e.expression) return 0;
            return out.SetString(e.text ? e.expression->Text() : e.expression->Name()), 1;
        }
    if (pvs_is_name(name, "MarkerRefName")) return out.SetString(referenceName_), 1;
    if (pvs_is_name(name, "ReferenceMarkerName") || pvs_is_name(name, "ReferenceMarkerValue") ||
        pvs_is_name(name, "ReferenceMarkerNameValue") || pvs_is_name(name, "ReferenceMarkerListValues") ||
        pvs_is_name(name, "ReferenceMarkerOnSubTraceOnlyValues") || pvs_is_name(name, "ReferenceMarkerList"))
        return ReferenceQuery(name, out, arg);
    // A mode_ outside 0 to 2 reads as the first word, which keeps the index inside the table.
    if (pvs_is_name(name, "MkrModeString"))
        return out.SetString(StringC(kModeWords[mode_ >= 0 && mode_ <= 2 ? mode_ : 0])), 1;
    if (pvs_is_name(name, "MkrType")) return out = PVvalT::InitUnsigned(uint32_t(GetSearchType())), 1;
    if (pvs_is_name(name, "MkrModeSupported") || pvs_is_name(name, "MkrTypeSupported")) {
        // out brings the mode or type being asked about and takes the answer away. arg may supply
        // the other half of the pair; when it is not numeric the marker's own type or mode stands
        // in.
        if (!isNumeric(out)) return 0;
        const bool modeAsked = pvs_is_name(name, "MkrModeSupported");
        int32_t mode = modeAsked ? integerOf(out) : (isNumeric(arg) ? integerOf(arg) : mode_);
        int32_t type = modeAsked ? (isNumeric(arg) ? integerOf(arg) : GetSearchType()) : integerOf(out);
        // Both numbers are passed as variables and may come back changed. The caller learns that
        // its mode or type is supported by getting the same number back. The marker itself is not
        // altered, since these are local copies.
        NormaliseForPlotKind(type, mode);
        return out.SetInt(modeAsked ? mode : type), 1;
    }
    for (const auto& n : kLabelNames)
        if (pvs_is_name(name, n.marker)) {
            // Leaves the loop without asking the label; no later test takes the name, so it ends
            // at -1.
            if (pvs_is_name(name, "MkrLabelBboxString")) break;
            return label_ ? label_->Get(n.label, out) : 0;
        }
    for (const auto& n : kReadoutNames)
        if (pvs_is_name(name, n.marker)) {
            // Before the readout texts are made, the defaults they will be made with.
            if (PVreadoutTextC* readout = FindInternalTextKid(StringC("Readout"))) return readout->Get(n.text, out);
            // With no readout text to ask, the name runs on to -1, whereas a missing label gives 0
            // above.
            break;
        }
    if (pvs_is_name(name, "MkrIndicatorColor")) {
        // -1: the trace's colour.
        return out.SetInt(isNumeric(indicatorColor_) ? indicatorColor_.AsInt() : -1), 1;
    }
    // Names in "L" that no test above took are answered as known but without a value, so they do
    // not reach -1. A new name starting with this letter must be tested before this line.
    if (name.c_str()[0] == 'L') return 0;
    return -1;
}

// Two sides of one exchange. "ReferenceMarkerName" and "ReferenceMarkerList" go out from this
// marker to its owner; the names ending in "Value" or "Values" are answered about this marker
// itself, with the asker's name or reference in arg.
int PVtraceMarkerC::ReferenceQuery(const StringC& name, PVvalT& out, const PVvalT& arg) {
    const StringC own = markerExpression_ ? markerExpression_->Name() : StringC();
    // Appends this marker's name to the asker's list when it is another marker.
    auto append = [&](const StringC& asker) {
        // A marker does not offer itself as its own reference. The refusal leaves the list
        // gathered so far in out untouched.
        if (!markerExpression_ || own == asker) return 0;
        // The list grows from marker to marker in the same out: with "m1" already there, a marker
        // named "m2" makes it "m1;m2". An empty text or a value that is no text starts a new list.
        const std::string have = out.IsText() ? out.AsString().str() : std::string();
        out.SetString(StringC(have.empty() ? own.str() : have + ";" + own.str()));
        return 1;
    };
    if (pvs_is_name(name, "ReferenceMarkerName")) {
        if (referenceName_.IsEmpty()) return out.SetString(StringC()), 1;
        PVbaseC* owner = GetOwner();
        PVvalT found;
        // The owner fills a separate value, so a failed or non-text reply cannot spoil out before
        // the kept name is used instead.
        if (owner && owner->Get(name, found, PVvalT::InitString(referenceName_)) && found.IsText())
            return out = found, 1;
        // A reference not found (yet): its name as the marker keeps it.
        return out.SetString(referenceName_), 1;
    }
    if (pvs_is_name(name, "ReferenceMarkerValue")) {
        // Only the marker whose own name equals arg answers, and it answers with an iterator to
        // itself obtained from its owner, not with a text.
        if (!markerExpression_ || !arg.IsText() || !(arg.AsString() == own)) return 0;
        PVbaseC* owner = GetOwner();
        IterIdC h;
        if (!owner || !owner->GetIterOn(h, "Kid", this)) return 0;
        return out.SetIter(h), 1;
    }
    if (pvs_is_name(name, "ReferenceMarkerNameValue")) {
        // Matches on the name of the primary expression but returns the name of the marker
        // expression, which lets a reference be found from the expression behind it.
        if (!markerExpression_ || !primaryExpression_ || !arg.IsText() || !(primaryExpression_->Name() == arg.AsString()))
            return 0;
        return out.SetString(own), 1;
    }
    if (pvs_is_name(name, "ReferenceMarkerListValues")) return arg.IsText() ? append(arg.AsString()) : 0;
    if (pvs_is_name(name, "ReferenceMarkerOnSubTraceOnlyValues")) {
        const PVvalT::ListT* list = arg.Type() == PVlistE ? arg.GetList() : nullptr;
        // Expects a list of the asker's name followed by its sub-index; elements are checked for
        // null before they are read.
        if (!list || list->size() < 2 || !(*list)[0] || !(*list)[1] || !(*list)[0]->IsText()) return 0;
        if ((*list)[1]->AsInt() != subIndex_) return 0;
        return append((*list)[0]->AsString());
    }
    // "ReferenceMarkerList": the plot gathers the other markers' names.
    PVbaseC* owner = GetOwner();
    if (!owner) return 0;
    PVvalT mine = PVvalT::InitString(own);
    // A text in arg overrides the marker's mode: "Offset" asks for the offset candidates whatever
    // the mode is, and any other text asks for the full list even in offset mode. Without a text,
    // mode_ decides.
    const bool offset = arg.IsText() ? arg.AsString() == "Offset" : mode_ == kModeOffset;
    if (!offset) return owner->Get(name, out, mine);
    // An offset request changes to another name and adds this marker's sub-index, which the
    // answering side compares with its own.
    PVvalT sub = PVvalT::InitInt(subIndex_);
    return owner->Get("ReferenceMarkerOnSubTraceOnly", out, PVvalT::InitList({&mine, &sub}));
}

// Brings type and mode back to what the plot kind allows and reports each change. Lines are
// appended to the text already in out, so one value can collect the report of several markers;
// with nothing to change, an existing text comes back as it was.
int PVtraceMarkerC::ValidateMarkers(PVvalT& out) {
    if (!markerExpression_) return 0;
    int32_t type = GetSearchType(), mode = mode_;
    NormaliseForPlotKind(type, mode);
    // The mode wins over the type: a delta marker that searches for a peak is called "Delta", and
    // only a normal one "Peak".
    auto word = [this](int32_t t, int32_t m) -> std::string {
        if (m == kModeDelta) return "Delta";
        if (m == kModeOffset) return "Offset";
        switch (t) {
        case kSearchPeak:
            return "Peak";
        case kSearchValley:
            return "Valley";
        case kSearchMax:
            return "Max";
        case kSearchMin:
            return "Min";
        default:
            return "Normal";
        }
    };
    std::string text = out.IsText() ? out.AsString().str() : std::string();
    auto line = [&](const std::string& from, const std::string& to) {
        text += "  Marker \"" + markerExpression_->Name().str() + "\" from \"" + from + "\" to \"" + to + "\"\n";
    };
    if (type != GetSearchType()) {
        // Taken before the Set below, because afterwards GetSearchType would no longer give the
        // old type.
        const std::string from = word(GetSearchType(), mode_);
        Set("MkrType", PVvalT::InitUnsigned(uint32_t(type)));
        line(from, word(type, mode_));
    }
    if (mode != mode_) {
        line("Offset Mode", "Delta Mode");
        // Sent as a number, which SetModeProperty stores in mode_ without rewriting the expression
        // texts.
        Set("MkrMode", PVvalT::InitUnsigned(uint32_t(mode)));
    }
    out.SetString(StringC(text));
    return 1;
}

// The full switch of mode. The marker expression's text is the name of another expression, the
// primary one in normal mode and the delta one otherwise, so a switch redirects it. Missing
// expressions are found before anything changes, and a 0 leaves the marker as it was.
int PVtraceMarkerC::SetDeltaMode(int32_t mode) {
    if (mode == mode_) return 1;
    if (mode == kModeNormal) {
        // Back to the marker's own point: its name shows the primary expression again.
        if (!primaryExpression_) return 0;
        mode_ = kModeNormal;
        if (markerExpression_) markerExpression_->SetExpressionText(primaryExpression_->Name());
    } else {
        // Delta and offset need the expression their reference made.
        if (!deltaExpression_ || !primaryExpression_) return 0;
        int32_t type = GetSearchType();
        // May replace the mode asked for with one the plot kind allows, so mode_ is stored only
        // after it. The type is a local copy here and its change is dropped.
        NormaliseForPlotKind(type, mode);
        mode_ = mode;
        if (markerExpression_) markerExpression_->SetExpressionText(deltaExpression_->Name());
        RebuildOffsetSearch();
    }
    UpdateIndicator();
    // Comes after both the mode and the expression's text are in place, so the refresh works with
    // the new pair.
    if (markerExpression_) markerExpression_->Refresh();
    return 1;
}

// The names differ in how much they do: "DeltaModeStatus" and a mode word can go through
// SetDeltaMode, "MkrDeltaIndicator" changes the field and the symbol, and a number changes the
// field alone.
int PVtraceMarkerC::SetModeProperty(const StringC& name, const PVvalT& value) {
    if (pvs_is_name(name, "DeltaModeStatus")) return isInteger(value) ? SetDeltaMode(value.AsInt()) : 0;
    if (pvs_is_name(name, "OffsetModeOff")) return mode_ == kModeNormal ? 1 : DeltaModeCommand(kModeNormal);
    if (pvs_is_name(name, "MkrDeltaIndicator")) {
        // The value is not looked at; setting the name is enough. The expressions stay as they
        // are.
        mode_ = kModeDelta;
        UpdateIndicator();
        return 1;
    }
    // "MkrMode", "MkrModeString": a word changes the expressions, a number only the field.
    if (value.IsText()) {
        const StringC w = value.AsString();
        // Any word other than "Delta" and "Offset" means normal mode, "Off" included.
        int32_t mode = w == "Delta" ? kModeDelta : w == "Offset" ? kModeOffset : kModeNormal;
        int32_t type = GetSearchType();
        NormaliseForPlotKind(type, mode);
        // Compared after normalising: if "Offset" is turned into delta for this plot and the
        // marker is already in delta mode, nothing is redone.
        if (mode == mode_) return 1;
        // The word names the mode, whether or not a reference made the delta expression yet: without
        // one the marker goes on reading its own point until a reference is chosen.
        if (mode != kModeNormal && !deltaExpression_) {
            mode_ = mode;
            UpdateIndicator();
            return 1;
        }
        return SetDeltaMode(mode);
    }
    if (!isNumeric(value)) return 0;
    int32_t mode = integerOf(value);
    int32_t type = GetSearchType();
    // Only offset is checked against the plot kind. A number that is neither delta nor offset then
    // falls back to normal, so mode_ cannot take an unknown value from here.
    if (mode == kModeOffset) NormaliseForPlotKind(type, mode);
    mode_ = mode == kModeDelta || mode == kModeOffset ? mode : kModeNormal;
    return 1;
}

// The edges arrive one at a time and are gathered in restoredExtent_. Only the top edge applies
// them, so left, right and bottom have to be set before it.
int PVtraceMarkerC::SetReadoutEdge(const StringC& name, const PVvalT& value) {
    if (!isNumeric(value)) return 0;
    // Without a readout view box the call succeeds, but the edge is not remembered for a box made
    // later.
    auto* box = pvs_kind_cast<PVviewBoxC>(readoutViewBox_);
    if (!box) return 1;
    const int32_t v = integerOf(value);
    if (pvs_is_name(name, "MkrReadoutLeft")) restoredExtent_.left = v;
    if (pvs_is_name(name, "MkrReadoutRight")) restoredExtent_.right = v;
    if (pvs_is_name(name, "MkrReadoutBottom")) restoredExtent_.bottom = v;
    if (pvs_is_name(name, "MkrReadoutTop")) {
        // The last of the four edges: the box shows what they enclose.
        restoredExtent_.top = v;
        // Vertical units grow downwards, so bottom may not be less than top; equal edges pass.
        // Left 100, right 400, top 50 and bottom 200 are applied; with bottom 40 the answer is 0
        // and the box keeps its place, though the edges stay stored.
        if (restoredExtent_.right < restoredExtent_.left || restoredExtent_.bottom < restoredExtent_.top) return 0;
        // Has to precede SetBbox, which takes its rectangle from the extent set here.
        box->SetViewExtent(restoredExtent_);
        box->SetBbox(box->Extent());
        readoutRestored_ = true;
    }
    return 1;
}

// Returns -1 for a name it does not take, 0 for a value of the wrong kind and 1 once stored. A
// font must be a text; a size or colour must be a number and is passed on as a rounded integer, so
// 10.4 becomes 10.
int PVtraceMarkerC::SetLabelAndReadoutText(const StringC& name, const PVvalT& value, const PVvalT& arg) {
    for (const auto& n : kLabelNames)
        if (pvs_is_name(name, n.marker) && !(pvs_is_name(name, "MkrLabelBboxString"))) {
            const bool font = pvs_is_name(name, "MkrLabelFont");
            if (font ? !value.IsText() : !isNumeric(value)) return 0;
            const PVvalT v = font ? value : PVvalT::InitInt(integerOf(value));
            if (pvs_is_name(name, "MkrLabelColor")) {
                PVtraceC* trace = OwnerTrace();
                // A colour equal to the trace's does not count as the label's own: on a trace of
                // colour 3, setting 3 clears the mark and setting 5 raises it. Without a trace any
                // colour is its own.
                labelColorOwn_ = !trace || trace->Color() != v.AsInt();
            }
            if (label_) label_->Set(n.label, v, arg);
            if (font) Set("CheckForRedraw", PVvalT::Null());
            return 1;
        }
    for (const auto& n : kReadoutNames)
        if (pvs_is_name(name, n.marker)) {
            const bool font = pvs_is_name(name, "MkrReadoutFont");
            if (font ? !value.IsText() : !isNumeric(value)) return 0;
            const PVvalT v = font ? value : PVvalT::InitInt(integerOf(value));
            (font                                      ? readoutFont_
             : pvs_is_name(name, "MkrReadoutFontSize") ? readoutFontSize_
                                                       : readoutColor_) = v;
            // The text's property name made once for the six lines, not once per line.
            const StringC property(n.text);
            const auto style = font ? PVreadoutTextC::StyleE::Font
                               : pvs_is_name(name, "MkrReadoutFontSize") ? PVreadoutTextC::StyleE::Size
                                                                         : PVreadoutTextC::StyleE::Color;
            // Kids that are not readout texts give null from Of and are passed over. The field was
            // stored before this, so the value is kept even when there are no readout lines.
            ForLiveKids([&](PVbaseC* kid) {
                if (auto* t = PVreadoutTextC::Of(kid)) t->SetStyle(style, property, v, arg);
            });
            RelayoutReadout();
            return 1;
        }
    // These two names reach the label and the readout lines together, and both share the readout's
    // stored font or size.
    if (pvs_is_name(name, "AllFonts") || pvs_is_name(name, "FontSize")) {
        const bool font = pvs_is_name(name, "AllFonts");
        if (font ? !value.IsText() : !isNumeric(value)) return 0;
        const PVvalT v = font ? value : PVvalT::InitInt(integerOf(value));
        const StringC property(font ? "Font" : "FontSize");
        (font ? readoutFont_ : readoutFontSize_) = v;
        if (label_) label_->Set(property, v, arg);
        const auto style = font ? PVreadoutTextC::StyleE::Font : PVreadoutTextC::StyleE::Size;
        ForLiveKids([&](PVbaseC* kid) {
            if (auto* t = PVreadoutTextC::Of(kid)) t->SetStyle(style, property, v, arg);
        });
        RelayoutReadout();
        return 1;
    }
    if (pvs_is_name(name, "MkrIndicatorColor")) {
        if (!isNumeric(value)) return 0;
        // -1 is no colour of its own: the trace's.
        indicatorColor_ = integerOf(value) < 0 ? PVvalT::Null() : PVvalT::InitInt(integerOf(value));
        // Only the colour changes: a symbol that is there keeps its shape, unless it still has the look of
        // another mode (a mode set as a bare number does not draw it again).
        if (PVmarkerIndicatorC* indicator = Indicator()) {
            // Delta and offset share one symbol style, so going between them needs no new shape.
            const bool delta = mode_ == kModeDelta || mode_ == kModeOffset;
            indicator->GetSymbol() && indicator->DeltaStyle() == delta ? ColourIndicator() : UpdateIndicator();
        }
        return 1;
    }
    return -1;
}

// Tries the handlers in order and stops at the first that takes the name: a live replacement, the
// commands, the names below, and last the label and readout texts.
int PVtraceMarkerC::SetVocabulary(const StringC& name, const PVvalT& value, const PVvalT& arg, PVvalT* aux) {
    // A deleted marker passes what is set on it to the live object that took its place.
    if (IsDeleted() && !(pvs_is_name(name, "Undelete")) && !(pvs_is_name(name, "ContainerUndelete"))) {
        PVbaseC* owner = GetOwner();
        IterIdC live;
        // The replacement is looked up by this marker's own id. The lookup may return this same
        // object, and forwarding then would come straight back here; in that case the value is set
        // on the deleted marker itself.
        if (owner && owner->SetIter("FindMe", PVvalT::InitInt(Uid()), live, PVvalT::Null()) && live.GetObject() &&
            live.GetObject() != this)
            return owner->SetIter(name, value, live, arg, aux);
    }
    // Commands come first, so a name that SetCommand answers with 0 or more does not reach the
    // tests below, even if one of them has it.
    if (const int answer = SetCommand(name, value, arg, aux); answer >= 0) return answer;
    // Accepted without effect: the value is not stored, and 1 tells the caller that the name is
    // known.
    if (pvs_is_name(name, "Left") || pvs_is_name(name, "Right") || pvs_is_name(name, "Top") ||
        pvs_is_name(name, "Bottom") || pvs_is_name(name, "DataObjName") || pvs_is_name(name, "EditScript") ||
        pvs_is_name(name, "MkrLocLabel") || pvs_is_name(name, "PreUndoRedo"))
        return 1;
    if (pvs_is_name(name, "OriginX") || pvs_is_name(name, "OriginY")) {
        // An integer only: a real or a text is not read as coordinates.
        if (!isInteger(value)) return 0;
        (pvs_is_name(name, "OriginX") ? position_.x : position_.y) = value.AsInt();
        // The indicator is given the whole position after each coordinate, so setting X and then Y
        // moves it twice, the first time with the old Y.
        if (PVmarkerIndicatorC* indicator = Indicator()) indicator->SetOrigin(position_);
        return 1;
    }
    if (pvs_is_name(name, "One5Xorigin") || pvs_is_name(name, "One5Yorigin") ||
        pvs_is_name(name, "DragImage")) {
        PVmarkerIndicatorC* indicator = Indicator();
        return indicator ? indicator->Set(name, value, arg, aux) : 0;
    }
    if (pvs_is_name(name, "DeltaModeStatus") || pvs_is_name(name, "OffsetModeOff") ||
        pvs_is_name(name, "MkrMode") || pvs_is_name(name, "MkrModeString") ||
        pvs_is_name(name, "MkrDeltaIndicator"))
        return SetModeProperty(name, value);
    if (pvs_is_name(name, "MarkerRefName")) {
        if (!value.IsText()) return 0;
        referenceName_ = value.AsString();
        return 1;
    }
    if (pvs_is_name(name, "DataIndex") || pvs_is_name(name, "SubIndex")) {
        if (!isInteger(value)) return 0;
        if (pvs_is_name(name, "DataIndex"))
            SetDataIndex(value.AsInt());
        else
            SetSubIndex(value.AsInt());
        return 1;
    }
    if (pvs_is_name(name, "AuxZ")) {
        StringC z;
        if (!textOf(value, z)) return 0;
        // Stored before the Get below, which reads auxZ_ to decide on the text. The new value
        // therefore stays even when that Get fails and the answer is 0.
        auxZ_ = z;
        if (auxiliaryExpression_) {
            PVvalT text;
            if (!Get("AuxiliaryExpression", text)) return 0;
            // With "0" the Get succeeds but leaves text null, so the auxiliary expression keeps
            // its former text.
            if (text.IsText()) auxiliaryExpression_->SetExpressionText(text.AsString());
        }
        return 1;
    }
    if (pvs_is_name(name, "DataScript") || pvs_is_name(name, "DepName") || pvs_is_name(name, "IndName")) {
        if (!value.IsText()) return 0;
        (pvs_is_name(name, "DataScript") ? dataScript_
         : pvs_is_name(name, "DepName")  ? depName_
                                         : indepName_) = value.AsString();
        return 1;
    }
    if (pvs_is_name(name, "MkrAperturePercentX") || pvs_is_name(name, "MkrAperturePercentY")) {
        if (!isNumeric(value)) return 0;
        (pvs_is_name(name, "MkrAperturePercentX") ? apertureX_ : apertureY_) =
            std::clamp(integerOf(value), 0, 100);
        return 1;
    }
    if (pvs_is_name(name, "MkrSweepExpressionsEnabled")) {
        if (!isNumeric(value)) return 0;
        if (integerOf(value) == 0) {
            // Only a real change of state does work; repeating the present setting leaves
            // expressions and flags alone. Switching on raises the flags before the expressions
            // are updated, and switching off clears the expressions before the flags are lowered.
            if (sweepExpressionsEnabled_) {
                sweepExpressionsEnabled_ = 0;
                ClearSweepExpressions();
                SetMarkerFlag(kSweepUpdateE | kSweepRefreshE, false);
            }
        } else if (!sweepExpressionsEnabled_) {
            sweepExpressionsEnabled_ = 1;
            SetMarkerFlag(kSweepUpdateE | kSweepRefreshE, true);
            UpdateSweepExpressions();
        }
        return 1;
    }
    if (pvs_is_name(name, "MkrDontMoveReadoutWithPlot")) {
        if (!isNumeric(value)) return 0;
        // Exactly 1 turns the switch on; any other number, 2 included, turns it off. The bit on
        // the box has the opposite sense, hence the negation below.
        switches_[DontMoveE] = integerOf(value) == 1;
        if (readoutViewBox_) readoutViewBox_->SetFlagBits(kFollowsPlotE, !switches_[DontMoveE]);
        return 1;
    }
    if (pvs_is_name(name, "MkrReadoutLeft") || pvs_is_name(name, "MkrReadoutRight") ||
        pvs_is_name(name, "MkrReadoutBottom") || pvs_is_name(name, "MkrReadoutTop"))
        return SetReadoutEdge(name, value);
    // The last handler, so its -1 is the answer for a name that nothing in this vocabulary takes.
    return SetLabelAndReadoutText(name, value, arg);
}
