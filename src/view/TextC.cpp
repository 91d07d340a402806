// Texts: construction from the defaults, attribute copying and comparison, properties and the script block.
#include "view/TextC.h"

#include "model/CallContextT.h"
#include "model/PVdefaultsI.h"
#include "model/printfToBuffer.h"
#include "model/pvs_page_units.h"
#include "model/pvs_text_utils.h"
#include "view/PVviewC.h"

#include <cmath>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

namespace {

// One per-type default and the field it fills; `keep` leaves the built value when the default is missing.
struct DefaultRowT {
    // Compared with strcmp against the names in a list, so it must match the default's name letter
    // for letter.
    const char* name;
    // Receives the value even when it is null, unless `keep` is set, so each function has to cope
    // with a null on its own.
    void (*apply)(TextC& t, const PVvalT& v);
    bool keep;
};

// Names of the complex display forms, by value.
constexpr const char* kComplexNames[] = {"pvsComplexFormatRealImaginary", "pvsComplexFormatMagPhase",
                                         "pvsComplexFormatdBPhase", "pvsComplexFormatMagRadians",
                                         "pvsComplexFormatdBRadians"};

// A value outside 0 to 4 gets the magnitude and phase name instead of reading past the table: 4
// gives "pvsComplexFormatdBRadians", while 5 and -1 both give "pvsComplexFormatMagPhase". The
// bound has to grow with the table.
const char* complexFormatName(int32_t form) {
    return form >= 0 && form <= 4 ? kComplexNames[form] : kComplexNames[1];
}

} // namespace

namespace {

// Turns a lambda into the plain function pointer a row holds. This works only for lambdas that
// capture nothing; one with a capture does not compile here.
template <class F> DefaultRowT row(const char* name, F f, bool keep = false) {
    return {name, f, keep};
}

} // namespace

// The line colour is among the defaults read below: the program's foreground colour is not read for it.
TextC::TextC() : GraphObjC(0) {
    SetGoTypeId(kGoType);
    SetTypeName(GoTypeName(kGoType));
    // The default rectangle of graphic objects.
    TextC::SetBbox(PVrectT::Init(0, 0, 100, 100));
    angle_ = 0;
    // "ComplexNumberFormat" has to stand before "NumDigits", because the "NumDigits" row copies
    // the complex form into numberFormat_. The names also follow the order of the rows in
    // ApplyDefaults, which finds each at its first comparison.
    ReadDefaults(kGoType, {"Font", "FontSize", "Color", "OutlineOnOff", "LineColor", "LineType", "LineThick",
                           "FillColor", "FillPattern", "ComplexNumberFormat", "Format", "NumDigits",
                           "NumDataPoints", "TextDataSeparator"});
}

namespace {

// What the second constructor reads before it takes its box (the box grows with the outline), and after.
constexpr const char* kFirstDefaults[] = {"Color",     "OutlineOnOff", "LineColor",  "LineType",
                                          "LineThick", "FillColor",    "FillPattern"};
// "ComplexNumberFormat" must stay ahead of "NumDigits", whose row copies complexFormat_ as it
// stands at that moment.
constexpr const char* kLaterDefaults[] = {"ComplexNumberFormat", "Format", "NumDigits", "NumDataPoints",
                                          "TextDataSeparator"};
// SharedDefaultsT keeps one value per name, paired by index. A name added to a list without a slot
// in its array stops the build here rather than writing past the array.
static_assert(std::size(kFirstDefaults) == sizeof(TextC::SharedDefaultsT::first) / sizeof(PVvalT));
static_assert(std::size(kLaterDefaults) == sizeof(TextC::SharedDefaultsT::later) / sizeof(PVvalT));

} // namespace

// Font and size come from the caller, which is why neither default list names them. Every other
// default is looked up afresh for each text made this way.
TextC::TextC(const StringC& text, const PVrectT& rect, const StringC& font, int32_t fontSize)
    : fontName_(font), fontSize_(fontSize), string_(text) {
    SetGoTypeId(kGoType);
    SetTypeName(GoTypeName(kGoType));
    // Has to run before SetBbox, which reads outline_ and the line width to work out the outer
    // box.
    ApplyDefaults(kFirstDefaults, std::size(kFirstDefaults), nullptr, kGoType);
    TextC::SetBbox(rect);
    angle_ = 0;
    truncationMode_ = 0;
    ApplyDefaults(kLaterDefaults, std::size(kLaterDefaults), nullptr, kGoType);
}

// Takes one snapshot of the defaults that many texts can then be built from. Slot i of each array
// belongs to name i of its list, the pairing ApplyDefaults relies on when it is handed values.
TextC::SharedDefaultsT::SharedDefaultsT() {
    size_t i = 0;
    for (const char* name : kFirstDefaults)
        first[i++] = pvs_get_default(kGoType, name);
    i = 0;
    for (const char* name : kLaterDefaults)
        later[i++] = pvs_get_default(kGoType, name);
    // Handed to the GraphObjC constructor by the text constructor that takes this snapshot.
    foreground = PVbaseC::GlobalDefault("WinFGColor").AsInt();
}

// Takes the same steps as the constructor above but draws its values from the snapshot, so no
// default is looked up per text. A default changed after the snapshot was taken is not seen.
TextC::TextC(const StringC& text, const PVrectT& rect, const StringC& font, int32_t fontSize,
             const SharedDefaultsT& defaults)
    : GraphObjC(defaults.foreground), fontName_(font), fontSize_(fontSize), string_(text) {
    SetGoTypeId(kGoType);
    SetTypeName(GoTypeName(kGoType));
    // With values given, the lookup is skipped; the outline and line width must still be in place
    // before the box is set.
    ApplyDefaults(kFirstDefaults, std::size(kFirstDefaults), defaults.first, kGoType);
    TextC::SetBbox(rect);
    angle_ = 0;
    truncationMode_ = 0;
    ApplyDefaults(kLaterDefaults, std::size(kLaterDefaults), defaults.later, kGoType);
}

// Two members do not follow the source: justification_ starts at 0, and needsEvaluation_ at 1 so
// that the copy has its string evaluated for itself.
TextC::TextC(const TextC& o)
    : GraphObjC(o), angle_(o.angle_), endOfEditChars_(o.endOfEditChars_), fontName_(o.fontName_),
      justification_(0), truncationMode_(o.truncationMode_), complexFormat_(o.complexFormat_),
      numberFormat_(o.numberFormat_), fontSize_(o.fontSize_), string_(o.string_), outline_(o.outline_),
      fillColor_(o.fillColor_), fillPattern_(o.fillPattern_), textBox_(o.textBox_), textColor_(o.textColor_),
      subRangeFromEnd_(o.subRangeFromEnd_), subRangeLength_(o.subRangeLength_),
      displayString_(o.displayString_), numDataPoints_(o.numDataPoints_), needsEvaluation_(1),
      textDataSeparator_(o.textDataSeparator_), textMargin_(o.textMargin_), viewFitted_(o.viewFitted_) {
    // Set again after the base copy, so the new object is typed as a text whatever type id the
    // source carried.
    SetGoTypeId(kGoType);
    SetTypeName(GoTypeName(kGoType));
}

// Setting "Delete" may already have released the expressions, so the release must bear being run a
// second time.
TextC::~TextC() {
    ReleaseEmbeddedExpressions();
}

// The list's own storage is never one of the two shared arrays, so these calls take the name
// search in ApplyDefaults and not the prepared rows.
void TextC::ReadDefaults(int32_t goType, std::initializer_list<const char*> names) {
    ApplyDefaults(names.begin(), names.size(), nullptr, goType);
}

// Applies the defaults in the order of `names`. With `given` null each value is looked up for
// goType; otherwise given[i] is the value for names[i], `given` must hold at least `count` values,
// and goType plays no part. A name without a row is passed over silently. The row functions are
// written inside this member so that they can reach the text's non-public members.
void TextC::ApplyDefaults(const char* const* names, size_t count, const PVvalT* given, int32_t goType) {
    static const DefaultRowT rows[] = {
        row("Font", [](TextC& t, const PVvalT& v) { t.fontName_ = v.IsNull() ? StringC() : v.AsString(); }),
        row("FontSize", [](TextC& t, const PVvalT& v) { t.fontSize_ = v.AsInt(); }),
        row("Color", [](TextC& t, const PVvalT& v) { t.textColor_ = v.AsInt(); }),
        row("OutlineOnOff", [](TextC& t, const PVvalT& v) { t.outline_ = v.AsInt(); }),
        row("LineColor", [](TextC& t, const PVvalT& v) { t.SetColor(v.AsInt()); }),
        row("LineType", [](TextC& t, const PVvalT& v) { t.SetLineType(v.AsInt()); }),
        row("LineThick", [](TextC& t, const PVvalT& v) { t.SetLineWidth(v.AsInt()); }),
        row("FillColor", [](TextC& t, const PVvalT& v) { t.fillColor_ = v.AsInt(); }),
        row("FillPattern", [](TextC& t, const PVvalT& v) { t.fillPattern_ = v.AsInt(); }),
        row("ComplexNumberFormat", [](TextC& t, const PVvalT& v) { t.complexFormat_ = v.AsInt(); }),
        row("Format", [](TextC& t, const PVvalT& v) { t.numberFormat_.type = v.AsInt(); }),
        row("NumDigits",
            [](TextC& t, const PVvalT& v) {
                t.numberFormat_.digits = v.AsInt();
                // Copies whatever complexFormat_ holds now, so a list with both names must put
                // "ComplexNumberFormat" first.
                t.numberFormat_.complexForm = t.complexFormat_;
            }),
        row(
            "NumDataPoints", [](TextC& t, const PVvalT& v) { t.numDataPoints_ = v.AsInt(); }, true),
        row(
            "TextDataSeparator", [](TextC& t, const PVvalT& v) { t.textDataSeparator_ = v.AsString(); },
            true),
    };
    const size_t n = std::size(rows);
    auto apply = [&](const DefaultRowT& r, size_t i) {
        if (given) {
            // A null for a `keep` row, such as "NumDataPoints", leaves the member alone. A null
            // for any other row is still passed on; "Font", for one, turns it into an empty name.
            if (!given[i].IsNull() || !r.keep) r.apply(*this, given[i]);
        } else {
            const PVvalT v = pvs_get_default(goType, names[i]);
            if (!v.IsNull() || !r.keep) r.apply(*this, v);
        }
    };
    // The two lists every made text reads: their rows are found once for all texts.
    auto rowsOf = [&](const char* const* list, size_t size) {
        // A name that matches no row keeps its null pointer, which the loop over the prepared rows
        // skips.
        std::vector<const DefaultRowT*> out(size, nullptr);
        for (size_t i = 0; i < size; ++i)
            for (const DefaultRowT& r : rows)
                if (std::strcmp(r.name, list[i]) == 0) {
                    out[i] = &r;
                    break;
                }
        return out;
    };
    // Filled on the first call only. The pointers stay good because `rows` is static as well.
    static const std::vector<const DefaultRowT*> firstRows = rowsOf(kFirstDefaults, std::size(kFirstDefaults));
    static const std::vector<const DefaultRowT*> laterRows = rowsOf(kLaterDefaults, std::size(kLaterDefaults));
    // The lists are recognised by address, not by content: a copy of kFirstDefaults with the same
    // names would go through the search below.
    const std::vector<const DefaultRowT*>* known = names == kFirstDefaults   ? &firstRows
                                                   : names == kLaterDefaults ? &laterRows
                                                                             : nullptr;
    // The count is checked too, so a call for only part of a shared list falls through to the
    // search.
    if (known && count == known->size()) {
        for (size_t i = 0; i < count; ++i)
            if (const DefaultRowT* r = (*known)[i]) apply(*r, i);
        return;
    }
    // Other lists name them in the rows' order, so each search starts at the row after the last one found
    // (and goes round for a list in another order).
    size_t at = 0;
    for (size_t i = 0; i < count; ++i)
        for (size_t k = 0; k < n; ++k) {
            // Wraps past the last of the 14 rows. For the list "Format", "Color", the first is
            // found at row 10 and sets `at` to 11; the second is then found at k = 5, since (11 +
            // 5) % 14 is 2.
            const DefaultRowT& r = rows[(at + k) % n];
            if (std::strcmp(r.name, names[i]) != 0) continue;
            apply(r, i);
            // Moves on only after a match, so an unknown name costs one full round and leaves the
            // starting row as it was.
            at = (at + k + 1) % n;
            break;
        }
}

// Copies the string, font, colour, angle, justification, frame and end-of-edit characters.
// Outline, fill, line attributes and number format stay as they are, so TextAttributesEqual can
// still answer 0 after a copy.
TextC& TextC::CopyTextAttributes(TextC& o) {
    string_ = o.string_;
    fontSize_ = o.fontSize_;
    fontName_ = o.fontName_;
    textColor_ = o.textColor_;
    angle_ = o.angle_;
    justification_ = o.justification_;
    textBox_ = o.GetTextBox();
    endOfEditChars_ = o.endOfEditChars_;
    return *this;
}

// Position plays no part: two texts with different boxes can be equal. The number format, the data
// point settings and the end-of-edit characters are not compared either.
int TextC::TextAttributesEqual(TextC& o) {
    return string_.Compare(o.string_) == 0 && fontName_ == o.fontName_ && fontSize_ == o.fontSize_ &&
           angle_ == o.angle_ && justification_ == o.justification_ && textColor_ == o.textColor_ &&
           fillColor_ == o.fillColor_ && fillPattern_ == o.fillPattern_ && Color() == o.Color() &&
           LineType() == o.LineType() && LineWidth() == o.LineWidth() && outline_ == o.outline_;
}

// Reduces the result to exactly -1, 0 or 1, so callers may test for those values and not just for
// the sign.
int TextC::CompareStrings(TextC& o) {
    const int c = string_.Compare(o.string_);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// Keeps two boxes: textBox_ is the frame as given, while the base class holds the frame widened by
// the line width on each side when there is an outline. A frame with top 10, left 10, bottom 50,
// right 90 and line width 3 gives an outer box of 7, 7, 53, 93.
void TextC::SetBbox(const PVrectT& box) {
    textBox_ = box;
    // A box set from outside is no longer one fitted to the text. Code that wants the mark kept
    // must set it again after this call.
    viewFitted_ = 0;
    if (outline_) {
        const int32_t t = LineWidth();
        GraphObjC::SetBbox(PVrectT::Init(box.top - t, box.left - t, box.bottom + t, box.right + t));
    } else {
        GraphObjC::SetBbox(box);
    }
}

// The frame holds the text from its capitals' tops to its last baseline; the descenders of "g", "p" and
// "y" reach a third of the capital height below that (brackets a fifth above it), and the box around
// everything drawn holds them with the width of the strokes.
PVrectT TextC::GetOuterBbox() {
    const PVrectT b = GetBbox();
    // The product is taken in 64 bits so that a huge font size cannot overflow, and the division
    // drops the remainder: size 12 gives 4. A textMargin_ of 6 would win over that and grow the
    // box by 6.
    return b.Grown(std::max<int64_t>(textMargin_, int64_t(fontSize_) * 2 / 5));
}

int TextC::Highlite(PVviewC* view, const PVvalT& arg) {
    // Any non-zero answer from the trigger ends the call before anything is drawn and before the
    // post trigger; the result is then 1 only for HandledE.
    if (int32_t t = PreTrigger(GoHighliteE)) return t == PVtriggerListT::HandledE;
    PVgocC::Highlite(view, arg);
    // Without a view nothing is drawn here, yet the post trigger still runs.
    if (view) view->DrawHighliteRect(GetOuterBbox());
    PostTrigger(GoHighliteE);
    return 1;
}

// True for the two print operations and for the edit copy; a null context counts as none of them.
bool TextC::RestoresBox(const CallContextT* context) {
    if (!context) return false;
    const int32_t op = context->operation;
    return op == OpFilePrintE || op == OpFilePrintSelectedE || op == OpEditCopyE;
}

// Shrinks or stretches the frame to the measured text, keeping its top left corner. With left 20,
// top 30 and a text of 80 by 12, right becomes 100 and bottom 42. The view comes from the context
// carried by `value`; without one the frame stays as it is. Callers must store the new font, size
// or string first, as it is measured here.
void TextC::FitTextBoxInView(const PVvalT& value) {
    const CallContextT* context = value.GetContext();
    PVviewC* view = context ? context->View() : nullptr;
    if (!view) return;
    int32_t w = 0, h = 0;
    MeasureText(view, w, h);
    PVrectT r = textBox_;
    r.right = r.left + w;
    r.bottom = r.top + h;
    TextC::SetBbox(r);
    // Must follow SetBbox, which clears the mark.
    viewFitted_ = 1;
}

// Switches on the first letter, so a name is compared with a few candidates only. A new property
// has to go under its own initial, or it is never found. Names not answered here go on to
// GraphObjC.
int TextC::Get(const StringC& name, PVvalT& out, const PVvalT& arg) {
    const std::string& n = name.str();
    PVviewC* view = arg.GetView();
    switch (n.empty() ? '\0' : n[0]) {
    case 'A':
        if (n == "Angle") return out.SetReal(angle_), 1;
        break;
    case 'C':
        if (n == "ComplexNumberFormat") return out.SetInt(complexFormat_), 1;
        break;
    case 'D':
        // The answer is the masked flag bit itself, so test it for non-zero rather than for 1.
        if (n == "DisplayErrorWarningsDialog") return out.SetInt(Flags() & kErrorDialogE), 1;
        if (n == "DisplayString") return out.SetString(displayString_), 1;
        break;
    case 'E':
        if (n == "ErrorMessage") return GetErrorMessage(out);
        break;
    case 'F':
        if (n == "Font") return out.SetString(fontName_), 1;
        if (n == "FontSize") return out.SetInt(fontSize_), 1;
        if (n == "FillPattern") return out.SetInt(fillPattern_), 1;
        if (n == "FillColor") return out.SetInt(fillColor_), 1;
        if (n == "Format") return out.SetInt(numberFormat_.type), 1;
        break;
    case 'L':
        if (n == "LineOnOff") return out.SetInt(outline_), 1;
        // Another name for the base class's "LineWidth", which is where the value is kept.
        if (n == "LineThick") return GraphObjC::Get("LineWidth", out, arg);
        break;
    case 'N':
        if (n == "NumDigits") return out.SetInt(numberFormat_.digits), 1;
        if (n == "NumDataPoints") return out.SetInt(numDataPoints_), 1;
        break;
    case 'O':
        if (n == "OutlineOnOff") return out.SetInt(outline_), 1;
        break;
    case 'S':
        if (n == "SelfSnapshot") return GetSelfSnapshot(out, arg);
        if (n == "String") return out.SetString(string_), 1;
        break;
    case 'T': {
        if (n == "TextColor") return out.SetInt(textColor_), 1;
        // The three measured properties need a view in `arg`; without one the name is passed to
        // the base class.
        if (!view) break;
        if (n == "TextRectangle") {
            PVrectT r;
            return out.SetRect(CalcTextRect(r, view)), 1;
        }
        int32_t w = 0, h = 0;
        if (n == "TextWidth") return MeasureText(view, w, h), out.SetInt(w), 1;
        if (n == "TextHeight") return MeasureText(view, w, h), out.SetInt(h), 1;
        break;
    }
    default:
        break;
    }
    return GraphObjC::Get(name, out, arg);
}

// Moves one edge of the frame, not of the widened outer box. Any letter other than B, L or R means
// the top.
int TextC::SetEdge(char edge, const PVvalT& value) {
    const int32_t v = value.AsInt();
    switch (edge) {
    case 'B':
        textBox_.bottom = v;
        break;
    case 'L':
        textBox_.left = v;
        break;
    case 'R':
        textBox_.right = v;
        break;
    default:
        textBox_.top = v;
        break;
    }
    // Brings the outer box into line with the moved edge, and ends any fit to the view.
    TextC::SetBbox(textBox_);
    return 1;
}

// Takes the size in 64 bits because "FontSizeLarger" and "FontSizeSmaller" add to and subtract
// from the present size, which could overflow 32 bits before the clamp.
int TextC::SetFontSizeChecked(int64_t size, const PVvalT& value) {
    fontSize_ = pvs_clamp_size(size);
    FitTextBoxInView(value);
    return 1;
}

int TextC::SetSelectable(const PVvalT& value) {
    // The two bits are switched together and have the opposite sense of the property: set means
    // not selectable.
    const int32_t bits = FlagNotSelectableE | kSelectableExtraE;
    if (value.Type() == PVintE) return SetFlagBits(bits, value.AsInt() == 0), 1;
    // Only the exact text "TRUE" makes the text selectable; "true" or "1" as text turns selection
    // off.
    if (value.IsText()) return SetFlagBits(bits, !(value.AsString() == "TRUE")), 1;
    // A value that is neither an integer nor text turns selection off and is reported with 0.
    SetFlagBits(bits, true);
    return 0;
}

// Finds names by first letter as Get does, and leaves unknown ones to GraphObjC. Changes that
// affect the measured size store the value first and then call FitTextBoxInView.
int TextC::Set(const StringC& name, const PVvalT& value, const PVvalT& arg, PVvalT* aux) {
    const std::string& n = name.str();
    switch (n.empty() ? '\0' : n[0]) {
    case 'A':
        if (n == "AllFonts") return fontName_ = value.AsString(), FitTextBoxInView(value), 1;
        break;
    case 'B':
        if (n == "Bottom") return SetEdge('B', value);
        break;
    case 'C':
        // The form is held twice, and both copies are written so that they stay in step.
        if (n == "ComplexNumberFormat") return complexFormat_ = numberFormat_.complexForm = value.AsInt(), 1;
        if (n == "ContainerDelete") return Set("Delete", value, arg, aux);
        if (n == "ContainerUndelete") return Set("Undelete", value, arg, aux);
        break;
    case 'D':
        if (n == "Delete") return ReleaseEmbeddedExpressions(), 1;
        if (n == "DisplayErrorWarningsDialog") return SetFlagBits(kErrorDialogE, value.AsInt() != 0), 1;
        break;
    case 'E':
        if (n == "EndOfEditChars") return endOfEditChars_ = value.AsString(), 1;
        break;
    case 'F':
        if (n == "Font") return fontName_ = value.AsString(), FitTextBoxInView(value), 1;
        if (n == "FontSize") return SetFontSizeChecked(value.AsInt(), value);
        if (n == "FontSizeSmaller") return SetFontSizeChecked(int64_t(fontSize_) - value.AsInt(), value);
        if (n == "FontSizeLarger") return SetFontSizeChecked(int64_t(fontSize_) + value.AsInt(), value);
        if (n == "FillPattern") return fillPattern_ = value.AsInt(), 1;
        if (n == "FillColor") return fillColor_ = value.AsInt(), 1;
        if (n == "Format") {
            // A number changes only the type, while a text is parsed into numberFormat_. A value
            // of another kind changes nothing but is still answered with 1.
            if (value.Type() == PVintE) numberFormat_.type = value.AsInt();
            if (value.IsText()) numberFormatFromName(numberFormat_, value.AsString());
            return 1;
        }
        break;
    case 'L':
        if (n == "Left") return SetEdge('L', value);
        if (n == "LineThick" || n == "LineWidth") {
            // The width must be stored before the fit, since SetBbox widens the outer box by it.
            GraphObjC::Set("LineWidth", value, arg, aux);
            FitTextBoxInView(value);
            return 1;
        }
        if (n == "LineOnOff") return outline_ = value.AsInt(), FitTextBoxInView(value), 1;
        break;
    case 'N':
        if (n == "NumDigits") return numberFormat_.digits = value.AsInt(), 1;
        if (n == "NumDataPoints") return numDataPoints_ = value.AsInt(), 1;
        break;
    case 'O':
        if (n == "OutlineOnOff") return outline_ = value.AsInt(), FitTextBoxInView(value), 1;
        break;
    case 'R':
        if (n == "Right") return SetEdge('R', value);
        break;
    case 'S':
        if (n == "Selectable") return SetSelectable(value);
        if (n == "StartOnscreenEdit") return SetFlagBits(kEditingE, true), 1;
        if (n == "StopOnscreenEdit") return SetFlagBits(kEditingE, false), 1;
        if (n == "String") {
            // The stored string is new, so what was evaluated from the old one no longer holds.
            needsEvaluation_ = 1;
            string_ = value.AsString();
            FitTextBoxInView(value);
            return 1;
        }
        break;
    case 'T':
        if (n == "Top") return SetEdge('T', value);
        if (n == "TextColor") return textColor_ = value.AsInt(), 1;
        if (n == "ToggleActivationState") {
            if (IsDeactivatedGo()) {
                // The state has to change before "Undelete" is set, because that branch asks for a
                // new evaluation only when the text is not deactivated.
                SetDeactivated(0);
                return Set("Undelete", PVvalT::Null(), PVvalT::Null(), aux);
            }
            SetDeactivated(1);
            return Set("Delete", PVvalT::Null(), PVvalT::Null(), aux);
        }
        break;
    case 'U':
        if (n == "Undelete") {
            if (!IsDeactivatedGo()) needsEvaluation_ = 1;
            return 1;
        }
        break;
    case 'X':
        // Stored as this class's own angle and not passed to the base. Get returns it as "Angle",
        // while a Get of "Xrot" is answered by the base class, which is why GetSelfSnapshot has to
        // lend the angle to the base.
        if (n == "Xrot") return angle_ = value.AsReal(), 1;
        break;
    default:
        break;
    }
    return GraphObjC::Set(name, value, arg, aux);
}

// Writes the set() calls that rebuild the text under the name `var`: with `var` t and size 12, one
// line is set(t, "FontSize", 12). Every call takes three arguments, the variable, the property and
// the value, so the format and the argument list must be changed together.
StringC TextC::TextBlock(const StringC& var) const {
    std::vector<char> buffer;
    const char* v = var.c_str();
    // Copied into a string of its own because the same buffer is used again for the second block.
    std::string block(printfToBuffer(
        buffer,
        "// Text:\n\tset(%s, \"%s\", %s);\n\tset(%s, \"%s\", %s);\n\tset(%s, \"%s\", %d);\n\tset(%s, \"%s\", "
        "%d);\n\tset(%s, \"%s\", %d);\n\tset(%s, \"%s\", %d);\n\tset(%s, \"%s\", %s);\n",
        v, "String", quoteZslString(string_).c_str(), v, "Font", quoteZslString(fontName_).c_str(), v,
        "FontSize", fontSize_, v, "TextColor", textColor_, v, "FillPattern", fillPattern_, v, "FillColor",
        fillColor_, v, "OutlineOnOff", outline_ ? "TRUE" : "FALSE"));
    // A text made by a script and saved before its first draw has not looked for its references yet: an
    // "@" in its String is enough to keep its number format.
    if (HasFlag(kHasReferencesE) || string_.str().find('@') != std::string::npos)
        block += printfToBuffer(
            buffer,
            "// Embedded Expressions:\n\tset(%s, \"%s\", %s);\n\tset(%s, \"%s\", %s);\n\tset(%s, "
            "\"%s\", %d);\n\tset(%s, \"%s\", %d);\n\tset(%s, \"%s\", %s);\n",
            v, "ComplexNumberFormat", complexFormatName(complexFormat_), v, "Format",
            numberFormatName(numberFormat_), v, "NumDigits", numberFormat_.digits, v, "NumDataPoints",
            numDataPoints_, v, "TextDataSeparator", quoteZslString(textDataSeparator_).c_str());
    return StringC(std::move(block));
}

// Builds the script by putting the object briefly into the state the base block should describe,
// then putting everything back. An integer 0 as `arg` asks for the base block alone.
int TextC::GetSelfSnapshot(PVvalT& out, const PVvalT& arg) {
    if (arg.Type() == PVintE && arg.AsInt() == 0) return GraphObjC::Get("SelfSnapshot", out, arg);
    const CallContextT* context = arg.GetContext();
    // Answers 1 but leaves `out` untouched.
    if (context && context->operation == OpNoSnapshotE) return 1;
    const StringC var = VariableName(arg);
    // Kept because the fit on the page may change the frame for the script only; the text itself
    // must come out unchanged.
    const PVrectT kept = textBox_;
    const uint8_t fitted = viewFitted_;
    if (viewFitted_) FitBoxOnPage();
    // Has the base block describe the bare frame. If it saw the outer box, a left edge of 10 with
    // line width 3 would be written as 7, and SetBbox would widen it again on reading, to 4.
    if (outline_) GraphObjC::SetBbox(textBox_);
    // Remembers which of the two flags were on. Both are then cleared for the base block, and only
    // the remembered ones are switched on again afterwards.
    const int32_t saved = Flags() & (kEditingE | kHasReferencesE);
    SetFlagBits(kEditingE | kHasReferencesE, false);
    // The base block writes "Xrot", which a text reads back as its angle: it must carry the angle.
    PVvalT baseXrot;
    GraphObjC::Get("Xrot", baseXrot);
    GraphObjC::Set("Xrot", PVvalT::InitReal(angle_));
    PVvalT base;
    const int answer = GraphObjC::Get("SelfSnapshot", base, arg);
    // Put back at once, so the angle is only on loan to the base class.
    GraphObjC::Set("Xrot", baseXrot);
    SetFlagBits(saved, true);
    // Also rebuilds the outer box, replacing the bare frame set above. It clears viewFitted_, so
    // that mark can only be restored after it.
    TextC::SetBbox(kept);
    viewFitted_ = fitted;
    // TextBlock tests kHasReferencesE, so it must be called after the flags are back; otherwise
    // the expression settings could be left out.
    out.SetString(TextBlock(var) + base.AsString());
    return answer;
}
