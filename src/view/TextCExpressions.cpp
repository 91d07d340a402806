// Expression references in a text's String: the display string with their values, the expression objects
// that back them, their refresh and their errors.
#include "view/TextC.h"

#include "model/CallContextT.h"
#include "data/PVdssObjC.h"
#include "data/PVexpressC.h"
#include "model/pvs_name_renames.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

namespace {

// Turns the "@name" references of a String into the text that is drawn. LoadData rebuilds the
// DisplayString while needsEvaluation_ is set: BuildDisplayString cuts the String at each '@',
// finds or makes an expression for the reference and appends its formatted values.
// UpdateExpression and ReleaseEmbeddedExpressions raise the flag again, so a changed value shows
// only after the next LoadData. The list embedded_ is null while the text holds no expressions.
void replaceAll(std::string& s, const std::string& from, const std::string& to) {
    if (from.empty()) return;
    for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
}

// Through the dataset object that holds it; an expression made without one is the text's own.
void dropExpression(PVexpressC* e) {
    // Callers take the pointer out of embedded_ first, since it must not be used after this call.
    PVdssObjC* dss = e->DatasetObject();
    if (!dss || !dss->RemoveExpression(e)) delete e;
}

} // namespace

int TextC::LoadData(PVviewC*, CallContextT*) {
    if (needsEvaluation_) {
        BuildDisplayString();
        // Cleared after the build, because a String without '@' passes through
        // ReleaseEmbeddedExpressions, which sets the flag.
        needsEvaluation_ = 0;
    }
    return 1;
}

void TextC::BuildDisplayString() {
    std::string s = GetString().str();
    if (s.find('@') == std::string::npos) {
        ReleaseEmbeddedExpressions();
        displayString_ = StringC(s);
        return;
    }
    std::string d;
    std::vector<std::string> used;
    for (size_t a = s.find('@'); a != std::string::npos; a = s.find('@')) {
        d += s.substr(0, a);
        s.erase(0, a + 1);
        // The delimiter that ends a reference stays in s and is copied out with the next piece or
        // the tail.
        const size_t end = s.find_first_of(kPvsTextReferenceDelimiters);
        const std::string t = s.substr(0, end);
        s.erase(0, end == std::string::npos ? s.size() : end);
        if (t.empty()) {
            d += "@";
        } else if (std::isdigit(static_cast<unsigned char>(t[0]))) {
            // An '@' before a digit is plain text, so "@5" stays "@5".
            d += "@" + t;
        } else if (!d.empty() && d.back() == '\\') {
            // A backslash escapes the '@' and is itself dropped: "\@x" shows as "@x".
            d.pop_back();
            d += "@" + t;
        } else {
            used.push_back(t);
            d += FormatEmbeddedValue(FindOrAddEmbeddedExpression(StringC(t))).str();
        }
    }
    displayString_ = StringC(d + s);
    // Pruned only after the scan, so that expressions still referenced are reused: when a text
    // naming a and b comes to name b alone, only a goes.
    if (embedded_) {
        for (auto it = embedded_->begin(); it != embedded_->end();) {
            if (std::find(used.begin(), used.end(), (*it)->Text().str()) != used.end()) {
                ++it;
                continue;
            }
            PVexpressC* gone = *it;
            it = embedded_->erase(it);
            dropExpression(gone);
        }
        if (embedded_->empty()) embedded_.reset();
    }
    SetFlagBits(kHasReferencesE, true);
}

PVexpressC* TextC::FindOrAddEmbeddedExpression(const StringC& text) {
    if (!embedded_) embedded_ = std::make_unique<ExpressionVectorT>();
    // A reference repeated in the text shares one expression.
    for (PVexpressC* e : *embedded_)
        if (e->Text() == text) return e;
    PVdssObjC* dss = GetDatasetObject();
    StringC name("pvsInternalTextObjectEmbeddedExpressionName");
    if (dss) dss->MakeUniqueExpressionName(name, name);
    auto* e = new PVexpressC(dss ? dss->GetLink() : nullptr, name, text, 0);
    e->SetUsageKind(0);
    embedded_->push_back(e);
    if (dss) dss->AddExpression(e);
    return e;
}

StringC TextC::FormatEmbeddedValue(PVexpressC* e) {
    // A failed activation shows the reference itself. Otherwise at most numDataPoints_ values
    // appear: with 3 and the separator ", ", five points give "1, 2, 3, ..." and two give "1, 2".
    if (!e->Activate()) return StringC("@") + e->Text();
    const int n = e->GetNumPoints(0);
    const int m = numDataPoints_;
    std::string out;
    for (int i = 0; i < std::min(n, m); ++i) {
        std::string value = e->GetFormattedValue(0, i, numberFormat_, PVexpressC::kDependent, StringC()).str();
        // The engineering form pads a value without prefix letter with a blank ("-6.021 "), which in
        // running text doubles the blank the text puts before its unit.
        while (!value.empty() && value.back() == ' ')
            value.pop_back();
        if (i > 0) out += textDataSeparator_.str();
        out += value;
    }
    if (m < n) out += textDataSeparator_.str() + "...";
    return StringC(std::move(out));
}

void TextC::ReleaseEmbeddedExpressions() {
    if (embedded_) {
        while (!embedded_->empty()) {
            PVexpressC* e = embedded_->front();
            embedded_->erase(embedded_->begin());
            dropExpression(e);
        }
        embedded_.reset();
    }
    needsEvaluation_ = 1;
}

int TextC::UpdateExpression(const PVvalT& arg) {
    auto* e = static_cast<PVexpressC*>(arg.GetPointer());
    // The pointer is looked up in the list before it is used; 0 tells that the expression is not
    // one of this text's.
    if (!e || !embedded_ || std::find(embedded_->begin(), embedded_->end(), e) == embedded_->end()) return 0;
    e->Refresh();
    needsEvaluation_ = 1;
    if (PVgocC* owner = OwnerGoc()) owner->MarkForRedraw(GetOuterBbox(), 0, 4);
    return 1;
}

int TextC::PreHandleEvent(CallContextT* context) {
    const int32_t op = context ? context->operation : 0;
    // The String stays, so a later LoadData can make the expressions anew.
    if (op == OpEditCutE || op == OpEditDeleteE || op == OpFileCloseE) ReleaseEmbeddedExpressions();
    return GraphObjC::PreHandleEvent(context);
}

int TextC::GetErrorMessage(PVvalT& out) {
    if (!embedded_) return out.SetString("No Expressions Found"), 1;
    std::string r;
    for (PVexpressC* e : *embedded_) {
        const StringC m = e->GetErrorMessage();
        if (m.IsEmpty()) continue;
        std::string text = m.str();
        // A message may quote the expression's internal name, so that name is turned back into the
        // reference as typed.
        replaceAll(text, e->Name().str(), "@" + e->Text().str());
        r += "@" + e->Text().str() + ":\n" + text + "\n\n";
    }
    out.SetString(r.empty() ? StringC("No Errors Found") : StringC(r));
    return 1;
}
