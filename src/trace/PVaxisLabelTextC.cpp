// The axis label text of a trace: construction, its text from the trace's expression, settings and layout.
#include "trace/PVaxisLabelTextC.h"

#include "data/PVexpressC.h"
#include "model/GoTables.h"
#include "model/IterIdC.h"
#include "model/PVdefaultsI.h"
#include "model/PVtriggerListT.h"
#include "model/XactionIDC.h"
#include "model/pvs_text_utils.h"
#include "plot/LcsC.h"
#include "plot/PVaxisC.h"
#include "trace/PVtraceC.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int32_t kTextType = 4;
constexpr int32_t kNotSelectable = 0x20000;
const char* const kInvalidSuffix = " <invalid>";

// Plot kinds whose margins grow to hold a label: plot, polar, Smith, antenna and slider plots.
bool fitsMargins(int32_t goType) {
    return goType == 9 || goType == 10 || goType == 11 || goType == 35 || goType == 36;
}

bool startsWith(const std::string& s, const char* head) {
    return s.rfind(head, 0) == 0;
}

bool isVsText(const std::string& s) {
    return startsWith(s, "plot_vs(") || startsWith(s, "vs(");
}

// The label shows nothing while the dataset library reports tuning.
bool tuning() {
    PVdefaultsI* d = pvs_defaults();
    return d && d->DatasetBusyState() != 0;
}

// A side's sweep text of the trace's expression: formatted splits a vs expression into its argument of
// that side; unformatted keeps the whole text (or names the last independent variable). Empty
// without an expression.
StringC sweepText(const PVtraceC* trace, int side, bool formatted) {
    PVexpressC* e = trace ? trace->Expression() : nullptr;
    return e ? e->GetVariableName(side, formatted ? 1 : 0) : StringC();
}

// Characters, not bytes: units such as "µV" are measured by what they show.
int64_t characters(const StringC& text) {
    int64_t n = 0;
    for (char c : text.str())
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
    return n;
}

// A typed "freq, 2" means freq: a trailing comma part without closing brackets is cut off.
StringC cutCommaTail(const StringC& text) {
    const std::string& s = text.str();
    const size_t comma = s.rfind(',');
    if (comma == std::string::npos) return text;
    if (s.find_first_of(")]}", comma) != std::string::npos) return text;
    return StringC(s.substr(0, comma));
}

} // namespace

PVaxisLabelTextC::PVaxisLabelTextC(int32_t kind) : kind_(kind) {
    ApplyLabelSettings();
    SetTextColor(0);
    SetFlagBits(FlagInvisibleE, false);
}

PVaxisLabelTextC::PVaxisLabelTextC(const PVaxisLabelTextC& o)
    : TextC(o), kind_(o.kind_), suffix_(o.suffix_), userLabel_(o.userLabel_), keptHidden_(o.keptHidden_) {
    ApplyLabelSettings();
}

void PVaxisLabelTextC::ApplyLabelSettings() {
    SetGoTypeId(kGoType);
    SetTypeName(GoTypeName(kGoType));
    // One line, left justified (the view's 0), shortened keeping its tail when wider than its box, no
    // outline or fill.
    SetEndOfEditChars("\n");
    SetJustification(0);
    SetTruncationMode(1);
    SetOutlineOnOff(0);
    SetFillPattern(-1);
}

PVtraceC* PVaxisLabelTextC::OwningTrace() const {
    PVbaseC* owner = GetOwner();
    return owner && owner->GoTypeId() == PVtraceC::kGoType ? dynamic_cast<PVtraceC*>(owner) : nullptr;
}

int PVaxisLabelTextC::Copy(PVgocC*& out, CallContextT*) {
    if (int32_t t = PreTrigger(GoCopyE)) return t == PVtriggerListT::HandledE;
    auto* copy = new PVaxisLabelTextC(*this);
    // The text's copy makes a plain text; a copied trace keeps its labels as labels.
    copy->SetGoTypeId(kGoType);
    copy->SetTypeName(GoTypeName(kGoType));
    copy->SetFlags(copy->Flags() | PVtraceC::kStatusCopyE);
    out = copy;
    PostTrigger(GoCopyE);
    return 1;
}

void PVaxisLabelTextC::RefreshLabelText() {
    // Placed anew at the next drawing.
    TextC::SetBbox(PVrectT::Init(-10000, -10000, -10000, -10000));
    if (!keptHidden_) SetFlagBits(FlagInvisibleE, false);
    const StringC text = sweepText(
        OwningTrace(), kind_ == kDependent ? PVexpressC::kDependent : PVexpressC::kIndependent, true);
    TextC::Set("String", PVvalT::InitString(text));
    suffix_ = StringC();
    SetSubRange(0, 0);
    if (text.IsEmpty()) {
        SetFlagBits(FlagInvisibleE, true);
    } else {
        const std::string& s = text.str();
        const std::string invalid = kInvalidSuffix;
        if (s.size() >= invalid.size() && s.compare(s.size() - invalid.size(), invalid.size(), invalid) == 0)
            SetExtraString(StringC(kInvalidSuffix));
    }
    userLabel_ = 0;
}

void PVaxisLabelTextC::SetExtraString(const StringC& text) {
    suffix_ = text;
    // A suffix as long as the string leaves 0, the whole text box; a longer one a negative count, which
    // measures nothing.
    SetSubRange(characters(GetString()) - characters(suffix_), 0);
}

int PVaxisLabelTextC::Draw(PVviewC* view, CallContextT* context) {
    if (HasFlag(FlagInvisibleE) || tuning()) return 1;
    PVtraceC* trace = OwningTrace();
    if (trace && (trace->TraceFlags() & PVtraceC::kMemoryTraceE)) {
        SetFlagBits(kHiddenLabelBits, true);
        return 1;
    }
    const StringC text = GetString();
    if (text.IsEmpty()) return 1;
    // The suffix lies outside the part that is measured and edited.
    SetSubRange(characters(text) - characters(suffix_), 0);
    return TextC::Draw(view, context);
}

int PVaxisLabelTextC::Select(CallContextT** out, int32_t hitCode) {
    PVtraceC* trace = OwningTrace();
    if (trace && (trace->TraceFlags() & PVtraceC::kMemoryTraceE)) SetFlagBits(kHiddenLabelBits, true);
    return GraphObjC::Select(out, hitCode);
}

void PVaxisLabelTextC::UpdateTextBox(PVviewC* view) {
    if (HasFlag(FlagInvisibleE)) return;
    TextC::UpdateTextBox(view);
    // The label's application owner is its trace's plot; a trace that was never given one still knows it.
    auto* plot = dynamic_cast<LcsC*>(GetApplicationOwner());
    if (PVtraceC* trace = plot ? nullptr : OwningTrace()) plot = dynamic_cast<LcsC*>(trace->Plot());
    if (!plot || !fitsMargins(plot->GoTypeId())) return;
    plot->FitMargins(GetBbox(), view, nullptr);
    plot->SetDataChanged(1);
}

// Reading.

int PVaxisLabelTextC::Get(const StringC& name, PVvalT& out, const PVvalT& arg) {
    PVtraceC* trace = OwningTrace();
    if (!trace) {
        // Pasted alone, the label is a plain text.
        if (GoTypeId() == kGoType) {
            SetGoTypeId(kTextType);
            SetTypeName(GoTypeName(kTextType));
            SetAngle(0);
            SetTruncationMode(0);
        }
        return TextC::Get(name, out, arg);
    }
    if (name == "DependentExpressions" || name == "DependentExpressionsHierarchyList" ||
        name == "UsedExpressions" || name == "UsedExpressionsHierarchyList")
        return trace->Get(name, out, arg);
    if (name == "IsUserLabel") return out.SetInt(userLabel_ ? 1 : 0), 1;
    if (name == "ExtraString") return out.SetString(suffix_), 1;
    if (name == "Trace") {
        IterIdC h;
        auto* plot = dynamic_cast<PVcontainerC*>(trace->Plot());
        if (!plot || !plot->GetIterOn(h, StringC("Trace"), trace) || !h.IsValid()) return 0;
        out.SetIter(h);
        return 1;
    }
    if (name == "SelfSnapshot") return GetSnapshotBlock(out, arg);
    return TextC::Get(name, out, arg);
}

int PVaxisLabelTextC::GetSnapshotBlock(PVvalT& out, const PVvalT& arg) {
    PVtraceC* trace = OwningTrace();
    if (!trace || (trace->TraceFlags() & PVtraceC::kDimmedE)) return 1;
    const StringC var = VariableName(arg, "goId");
    // A vs expression is written as its argument of the label's side, so that running the block
    // again rebuilds the same expression. A user label is the axis title and keeps its own text, or
    // undoing a title edit would put the expression into the title.
    // A user label's units are added again by the axis at every layout; its own text is the title.
    StringC text = userLabel_ ? WithoutSuffix(GetString()) : GetString();
    const StringC name = cleanLabelText(sweepText(trace, PVexpressC::kDependent, false));
    StringC first, second;
    if (!userLabel_ && isVsText(name.str()) && splitVsExpression(name, first, second))
        text = kind_ == kIndependent ? second : first;
    const std::string v = var.str();
    const std::string block = "// Axis Label:\n\tset(" + v + ", \"IsUserLabel\", " +
                              (userLabel_ ? "TRUE" : "FALSE") + ");\n\tset(" + v + ", \"String\", " +
                              quoteZslString(text).str() + ");\n";
    out.SetString(StringC(block) + out.AsString());
    return 1;
}

// Writing.

int PVaxisLabelTextC::Set(const StringC& name, const PVvalT& value, const PVvalT& arg, PVvalT* aux) {
    const std::string& n = name.str();
    switch (n.empty() ? '\0' : n[0]) {
    case 'C':
        // A label goes with its trace: only the text's own part of a container delete.
        if (n == "ContainerDelete") return TextC::Set("Delete", value, arg, aux);
        break;
    case 'D':
        if (n == "DisplayString") return TextC::Set("String", value, arg, aux);
        if (n == "Delete") {
            // Deleting a trace's label deletes the trace.
            PVtraceC* trace = OwningTrace();
            return trace ? trace->Set("Delete", value, arg, aux) : 1;
        }
        break;
    case 'E':
        if (n == "ExtraString") return SetExtraString(value.AsString()), 1;
        break;
    case 'I':
        if (n == "IsUserLabel") return userLabel_ = value.AsInt() > 0 ? 1 : 0, 1;
        if (n == "Invisible") {
            keptHidden_ = value.AsInt() != 0 ? 1 : 0;
            return TextC::Set(name, value, arg, aux);
        }
        break;
    case 'R':
        if (n == "RefreshLabelText") return RefreshLabelText(), 1;
        break;
    case 'S':
        if (n == "String") return SetLabelString(value, arg, aux);
        break;
    case 'U':
        if (n == "UpdateIndependentExpression") return UpdateIndependentExpression(value, arg, aux);
        break;
    default:
        break;
    }
    return TextC::Set(name, value, arg, aux);
}

int PVaxisLabelTextC::SetLabelString(const PVvalT& value, const PVvalT& arg, PVvalT* aux) {
    PVtraceC* trace = OwningTrace();
    if (!trace) return TextC::Set("String", value, arg, aux);
    const StringC typed = value.AsString();
    const StringC old = GetString();
    if (typed == old || typed.IsEmpty()) return 1;
    const StringC trimmed = cleanLabelText(typed);
    if (trimmed == old || trimmed.IsEmpty()) return 1;
    return SetOnTraceLabel(*trace, trimmed, old, value, arg, aux);
}

int PVaxisLabelTextC::SetOnTraceLabel(PVtraceC& trace, const StringC& typed, const StringC& old,
                                      const PVvalT& value, const PVvalT& arg, PVvalT* aux) {
    PVvalT before;
    Get("Snapshot", before);
    auto* plot = dynamic_cast<LcsC*>(trace.Plot());
    if (userLabel_) {
        // The user's own axis title: the axis takes the text, the trace stays as it is.
        PVaxisC* axis =
            plot ? plot->FindAxisByName(kind_ == kIndependent ? trace.XaxisName() : trace.YaxisName())
                 : nullptr;
        // The units the axis appended stay out of the title, or every edit would add them once more.
        const StringC title = WithoutSuffix(typed);
        if (axis) axis->Set("UserLabel", PVvalT::InitString(title));
        const int answer = TextC::Set("String", PVvalT::InitString(title), arg, aux);
        // Every label of the axis shows the new title at the next layout.
        if (plot) plot->SetDataChanged(1);
        RecordEdit(before.AsString(), aux);
        return answer;
    }
    if (!trace.Expression()) {
        std::fprintf(stderr, "WARNING: Trying to update an invalid trace with \"%s\"\n", typed.c_str());
        return 1;
    }
    int answer = 1;
    if (kind_ == kIndependent) {
        // Every trace of the plot that showed the same independent text follows the edit.
        std::vector<PVaxisLabelTextC*> same;
        for (GraphObjC* other : plot ? plot->Traces() : std::vector<GraphObjC*>{&trace}) {
            auto* t = dynamic_cast<PVtraceC*>(other);
            auto* label = t ? dynamic_cast<PVaxisLabelTextC*>(t->AxisLabelText(kIndependent)) : nullptr;
            if (label && label->GetString() == old) same.push_back(label);
        }
        for (PVaxisLabelTextC* label : same)
            label->UpdateIndependentExpression(value, arg, nullptr);
    } else {
        answer = trace.Set("Expression", PVvalT::InitString(ExpressionFromLabelText(typed)));
        TextC::Set("String", value, arg, nullptr);
    }
    if (plot) plot->SetDataChanged(1);
    RecordEdit(before.AsString(), aux);
    return answer;
}

int PVaxisLabelTextC::UpdateIndependentExpression(const PVvalT& value, const PVvalT& arg, PVvalT*) {
    const StringC text = cleanLabelText(value.AsString());
    PVtraceC* trace = OwningTrace();
    if (trace && !text.IsEmpty()) trace->Set("Expression", PVvalT::InitString(ExpressionFromLabelText(text)));
    TextC::Set("String", PVvalT::InitString(text), arg, nullptr);
    return 1;
}

void PVaxisLabelTextC::RecordEdit(const StringC& before, PVvalT* aux) {
    if (!aux) return;
    PVtraceC* trace = OwningTrace();
    XactionIDC record;
    IterIdC h;
    if (trace) trace->GetIterOn(h, StringC("Kid"), this);
    record.Object().Assign(h);
    PVvalT after;
    Get("Snapshot", after);
    record.SetRedoScript(after.AsString());
    if (!before.IsEmpty()) record.SetUndoScript(before);
    aux->SetXaction(record);
}

// Texts.

StringC PVaxisLabelTextC::WithoutSuffix(const StringC& text) const {
    const std::string& s = text.str();
    const std::string& suffix = suffix_.str();
    if (suffix.empty() || s.size() <= suffix.size() ||
        s.compare(s.size() - suffix.size(), suffix.size(), suffix) != 0)
        return text;
    return cleanLabelText(StringC(s.substr(0, s.size() - suffix.size())));
}

StringC PVaxisLabelTextC::ExpressionFromLabelText(const StringC& newText) {
    StringC typed = newText;
    const std::string& s = typed.str();
    const std::string& suffix = suffix_.str();
    if (!suffix.empty() && s.size() > suffix.size() &&
        s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0)
        typed = cleanLabelText(StringC(s.substr(0, s.size() - suffix.size())));
    const PVtraceC* trace = OwningTrace();
    if (isVsText(typed.str())) return typed;
    if (kind_ == kIndependent) {
        typed = cutCommaTail(typed);
        const StringC current = sweepText(trace, PVexpressC::kIndependent, false);
        if (!(current == "nothing"))
            return StringC("plot_vs(") + sweepText(trace, PVexpressC::kDependent, true) + ", " + typed + ")";
        // No independent variable yet: the dependent side of a vs expression keeps its own word.
        const StringC dep = cleanLabelText(sweepText(trace, PVexpressC::kDependent, false));
        StringC first, second;
        if (!splitVsExpression(dep, first, second)) return typed;
        return StringC(startsWith(dep.str(), "vs(") ? "vs(" : "plot_vs(") + first + ", " + typed + ")";
    }
    const StringC current = sweepText(trace, PVexpressC::kDependent, false);
    for (const char* word : {"plot_vs(", "vs("}) {
        if (!startsWith(current.str(), word)) continue;
        StringC first, second;
        if (!splitVsExpression(current, first, second))
            second = sweepText(trace, PVexpressC::kIndependent, true);
        return StringC(word) + typed + ", " + second + ")";
    }
    return cutCommaTail(typed);
}

StringC PVaxisLabelTextC::cleanLabelText(const StringC& text) {
    std::string s = text.str();
    if (s.empty()) return text;
    const std::string invalid = "<invalid>";
    if (s.size() >= invalid.size() && s.compare(s.size() - invalid.size(), invalid.size(), invalid) == 0)
        s.resize(s.size() - invalid.size());
    const size_t lf = s.find('\n');
    if (lf != std::string::npos) s.resize(lf);
    const size_t first = s.find_first_not_of(" \t\r");
    if (first == std::string::npos) return StringC();
    const size_t last = s.find_last_not_of(" \t\r");
    return StringC(s.substr(first, last - first + 1));
}

bool PVaxisLabelTextC::splitVsExpression(const StringC& text, StringC& first, StringC& second) {
    const std::string s = cleanLabelText(text).str();
    size_t at = 0;
    if (startsWith(s, "vs("))
        at = 3;
    else if (startsWith(s, "plot_vs("))
        at = 8;
    else
        return false;
    int depth = 0;
    bool doubleQuoted = false, singleQuoted = false;
    size_t comma = std::string::npos;
    for (size_t i = at; i < s.size() && comma == std::string::npos; ++i) {
        const char c = s[i];
        const char before = i > 0 ? s[i - 1] : '\0';
        if (c == '"' && before != '\\' && !singleQuoted) {
            doubleQuoted = !doubleQuoted;
        } else if (c == '\'' && before != '\'' && !doubleQuoted) {
            singleQuoted = !singleQuoted;
        } else if (!doubleQuoted && !singleQuoted) {
            if (c == '(' || c == '[' || c == '{') ++depth;
            if (c == ')' || c == ']' || c == '}') --depth;
            if (c == ',' && depth <= 0) comma = i;
        }
    }
    if (comma == std::string::npos) return false;
    size_t rest = comma + 1;
    while (rest < s.size() && (s[rest] == ' ' || s[rest] == '\t'))
        ++rest;
    if (rest >= s.size()) return false;
    const std::string a = s.substr(at, comma - at);
    const std::string b = s.substr(rest, s.size() - rest - 1);
    if (a.empty() || b.empty()) return false;
    first = StringC(a);
    second = StringC(b);
    return true;
}
