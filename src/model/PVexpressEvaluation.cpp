// Evaluation of expressions in the dataset stand-in, their errors, renaming and the formatting of values.
#include "model/DSScommC.h"
#include "model/PVdssObjC.h"
#include "model/PVexpressC.h"
#include "model/PVvalT.h"

#include <cmath>
#include <cstdlib>
#include <numbers>
#include <string>

namespace {

// Chains of expressions naming each other end here, so a cycle fails instead of recursing forever.
constexpr int kMaxDepth = 32;

StringC trimmed(const StringC& text) {
    const std::string& s = text.str();
    const size_t first = s.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return StringC();
    const size_t last = s.find_last_not_of(" \t\r\n");
    return StringC(s.substr(first, last - first + 1));
}

// The number must fill the whole text: "12" passes, "12abc" does not. The finite test also refuses
// "inf", "nan" and numbers too large for a double.
bool parseNumber(const StringC& text, double& out) {
    if (text.IsEmpty()) return false;
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return end && *end == '\0' && std::isfinite(out);
}

// A complex value in one of the five display forms; the parts are formatted as reals.
StringC formatComplex(std::complex<double> v, const NumberFormatT& f) {
    const double mag = std::abs(v);
    // The logarithm of zero is minus infinity, so a zero magnitude is shown as -400 dB. A
    // magnitude of 0.1 gives -20 dB.
    const double db = mag > 0 ? 20.0 * std::log10(mag) : -400.0;
    const double rad = std::arg(v);
    const double deg = rad * 180.0 / std::numbers::pi;
    // For 3 + j4 the magnitude is 5, which is about 13.98 dB, and the angle is about 0.927 rad or
    // 53.13 degrees. An unlisted form falls to magnitude and degrees.
    switch (f.complexForm) {
    case 0: {
        const double im = v.imag();
        // The sign is written with the "j", so the imaginary part is formatted from its absolute
        // value.
        return formatRealValue(v.real(), f) + StringC(im < 0 ? " - j" : " + j") +
               formatRealValue(std::abs(im), f);
    }
    case 2:
        return formatRealValue(db, f) + StringC(" dB < ") + formatRealValue(deg, f);
    case 3:
        return formatRealValue(mag, f) + StringC(" < ") + formatRealValue(rad, f) + StringC(" rad");
    case 4:
        return formatRealValue(db, f) + StringC(" dB < ") + formatRealValue(rad, f) + StringC(" rad");
    default:
        return formatRealValue(mag, f) + StringC(" < ") + formatRealValue(deg, f);
    }
}

} // namespace

// Tries the text as a number, then as a dataset variable, then as the name of another expression;
// the first that fits wins, so a variable hides an expression of the same name.
bool PVexpressC::EvaluateInto(std::vector<double>& x, std::vector<std::complex<double>>& y, bool& isComplex,
                              int depth) {
    const StringC text = trimmed(text_);
    double number = 0;
    if (text.IsEmpty()) {
        error_ = StringC(name_.str() + ": the expression is empty");
        errorLocation_ = 0;
        return false;
    }
    if (parseNumber(text, number)) {
        // A plain number becomes a single point with the independent value 0.
        x = {0.0};
        y = {number};
        isComplex = false;
        return true;
    }
    if (const DSScommC::VariableT* v = link_ ? link_->FindVariable(text) : nullptr) {
        x = v->sweep;
        y = v->values;
        isComplex = v->isComplex;
        unit_ = v->unit;
        return true;
    }
    PVexpressC* other = link_ ? link_->FindByName(text) : nullptr;
    // A text that is the expression's own name falls through to the error below. Two expressions
    // naming each other call back and forth until the depth reaches the limit, and the error then
    // gains a name in front at each level on the way back.
    if (other && other != this && depth < kMaxDepth) {
        // The other expression is worked out afresh from its text into the caller's vectors, so it
        // need not hold a valid result, and its own points stay as they are.
        if (other->EvaluateInto(x, y, isComplex, depth + 1)) {
            unit_ = other->unit_;
            return true;
        }
        error_ = StringC(name_.str() + ": " + other->error_.str());
        errorLocation_ = 0;
        return false;
    }
    error_ = StringC(name_.str() + ": cannot evaluate \"" + text.str() + "\"");
    errorDetail_ = StringC("the dataset has no variable or expression of that name");
    errorLocation_ = 0;
    return false;
}

// The old points, unit and error go before anything can fail, so a failed evaluation never shows
// the result of an earlier text. Failed attempts are counted too.
bool PVexpressC::Evaluate() {
    ++evaluations_;
    x_.clear();
    y_.clear();
    complex_ = false;
    unit_.Clear();
    ClearErrorMessage();
    resultValid_ = false;
    if (!handle_) {
        error_ = StringC(name_.str() + ": the expression is not registered");
        return false;
    }
    resultValid_ = EvaluateInto(x_, y_, complex_, 0);
    if (!resultValid_) {
        x_.clear();
        y_.clear();
    }
    return resultValid_;
}

void PVexpressC::ClearErrorMessage() {
    error_.Clear();
    errorDetail_.Clear();
    errorLocation_ = -1;
}

void PVexpressC::SetName(const StringC& name) {
    if (link_ && handle_) link_->Unregister(handle_);
    name_ = name;
    if (link_) handle_ = link_->Register(this);
    if (dss_) dss_->SortExpressions();
}

int PVexpressC::SetExpressionText(const StringC& text) {
    text_ = text;
    if (link_ && handle_) link_->Unregister(handle_);
    handle_ = link_ ? link_->Register(this) : 0;
    // With the word blocked, the new text is only registered, and success then means no more than
    // having a handle. The old points are dropped because they belong to the previous text.
    if (wordBlocked_) {
        resultValid_ = false;
        x_.clear();
        y_.clear();
        return handle_ != 0 ? 1 : 0;
    }
    return Evaluate() ? 1 : 0;
}

int PVexpressC::GetNumPoints(int block) const {
    if (block != 0 || !resultValid_) return 0;
    return int(y_.size());
}

void PVexpressC::GetFormattedValue(StringC& out, int block, int point, const NumberFormatT& format,
                                   int independent, StringC* unit) {
    out.Clear();
    // This may evaluate the expression, so a value can be read straight after the result was
    // invalidated. GetNumPoints does not do that and answers 0 until a valid result exists.
    if (!ValidateHandle()) {
        out = "<invalid>";
        return;
    }
    if (block != 0 || point < 0 || size_t(point) >= y_.size()) return;
    const StringC& u = independent ? StringC() : unit_;
    if (unit) *unit = u;
    if (independent)
        out = formatRealValue(size_t(point) < x_.size() ? x_[size_t(point)] : 0.0, format);
    else if (complex_)
        out = formatComplex(y_[size_t(point)], format);
    else
        out = formatRealValue(y_[size_t(point)].real(), format, u);
}

void PVexpressC::GetEvaluatedText(PVvalT& out, int listFlag) const {
    StringC text;
    PVvalListT list;
    // Only an expression whose whole trimmed text is this name counts as a reader. Readers "a" and
    // "b" give "a,b," as text, with the comma after the last name as well.
    if (link_)
        for (const auto& [handle, e] : link_->Registered())
            if (e && e != this && trimmed(e->text_) == name_) {
                text += e->name_ + StringC(",");
                list.Append(PVvalT::InitString(e->name_));
            }
    if (listFlag)
        out.SetValList(list);
    else
        out.SetString(text);
}
