// What an equation's text says about its result: attributes taken over from the argument of a wrapping
// function or from another equation, vs expressions and their two parts, and the text shown for it.
#include "data/DSScommC.h"
#include "data/ExpressInfoC.h"
#include "data/PVdssObjC.h"
#include "data/PVexpressC.h"

#include <string>
#include <string_view>
#include <unordered_set>

namespace {

constexpr const char* kTempInfix = "nvrfdbnby38vfd";
// Blank, tab and comma end a word here but are missing from kOperators, so the argument of
// "mag(S21,3)" still counts as free of operators; ClassifyExpression cuts it to "S21" afterwards.
constexpr const char* kWordEnd = " \t,+-*/&^%?<>=()~";
constexpr const char* kOperators = "+-*/&^%?<>=()~";

// Start of a wrapping function and the word the equation takes from it.
struct WrapperT {
    const char* start;
    const char* word;
};
// Each start includes its open parenthesis, which keeps "dB(" from matching "dBm(", so at most one
// row fits a text and the order of rows does not matter.
constexpr WrapperT kWrappers[] = {{"dBm(", "dBm"}, {"dbm(", "dBm"},   {"dB(", "dB"},       {"db(", "dB"},
                                  {"mag(", "mag"}, {"real(", "real"}, {"phase(", "phase"}, {"imag(", "imag"}};

// Views: every validation classifies its text, and most texts are longer than a short string.
bool startsWith(std::string_view s, std::string_view prefix) {
    return s.starts_with(prefix);
}

std::string_view trimBlanksAndTabs(std::string_view s) {
    const size_t first = s.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

std::string cutAtWordEnd(std::string_view s) {
    return std::string(s.substr(0, s.find_first_of(kWordEnd)));
}

uint64_t nextTempNumber() {
    static uint64_t counter = 0;
    return counter++;
}

// Tests from the very first character, without trimming. SplitVs relies on this when it picks a
// fixed offset for the first argument.
bool isVsText(const std::string& s) {
    return startsWith(s, "vs(") || startsWith(s, "plot_vs(");
}

} // namespace

// The attributes travel together with the wrapper word and the inherited flag because
// GetUnitString reads them as a set: without the flag it would take the copied attributes for the
// result's own.
void PVexpressC::InheritFrom(const PVexpressC& other) {
    if (!info_ || !other.info_ || &other == this) return;
    info_->CopyAttributes(*other.info_);
    wrapperWord_ = other.wrapperWord_;
    inheritedAttributes_ = other.inheritedAttributes_;
}

// Fills in attributes only when the result has none of its own. A marker text or wrapping function
// is tried first; if that yields nothing, a text that is just the name of another equation takes
// over that equation's attributes.
void PVexpressC::ClassifyExpression() {
    if (!ValidateHandle() || !info_ || info_->CountAttributes() != 0) return;
    const std::string_view text = trimBlanksAndTabs(text_.str());
    auto inheritFromWord = [this](const std::string& word) {
        if (word.empty()) return;
        if (PVexpressC* other = FindSibling(StringC(word))) InheritFrom(*other);
    };
    const WrapperT* wrapper = nullptr;
    for (const WrapperT& w : kWrappers)
        if (startsWith(text, w.start)) wrapper = &w;
    if (startsWith(text, "marker(")) {
        inheritFromWord(cutAtWordEnd(text.substr(7)));
    } else if (wrapper) {
        const size_t open = text.find('(');
        const size_t close = text.size() - 1;
        // The first closing parenthesis must also be the last character. "mag(S21)" passes, while
        // "mag(a)+mag(b)" and nested calls do not, as their result cannot be tied to one plain
        // argument.
        const bool shaped = text.back() == ')' && text.find(')') == close;
        std::string argument = shaped ? std::string(text.substr(open + 1, close - open - 1)) : std::string();
        if (shaped && argument.find_first_of(kOperators) == std::string::npos) {
            argument = argument.substr(0, argument.find(','));
            // The argument is registered as an expression of its own just to obtain its
            // attributes. The running number keeps temporary names of the same equation apart, and
            // the object is destroyed at the end of this block, so the attributes have to be
            // copied before then.
            const StringC temporary(Name().str() + kTempInfix + std::to_string(nextTempNumber()));
            PVexpressC argumentExpression(link_, temporary, StringC(argument), OrdinaryE);
            if (argumentExpression.Activate() && argumentExpression.info_)
                info_->CopyAttributes(*argumentExpression.info_);
            // The flag and the word are set only if something was really copied; otherwise
            // GetUnitString would skip its search by attribute and name for no reason.
            if (info_->CountAttributes() != 0) {
                inheritedAttributes_ = 1;
                wrapperWord_ = wrapper->word;
            }
        }
    } else if (startsWith(text, "line_marker(")) {
        const std::string rest(text.substr(12));
        // The equation's name is the last argument: "line_marker(m1,Vout)" leaves "m1,Vout)" after
        // the start, and the part behind the last comma is cut at the parenthesis to "Vout".
        const size_t comma = rest.rfind(',');
        inheritFromWord(cutAtWordEnd(comma == std::string::npos ? rest : rest.substr(comma + 1)));
    }
    if (DatasetObject() && info_->CountAttributes() == 0)
        if (PVexpressC* other = FindSibling(text_); other && other != this && other->ValidateHandle())
            InheritFrom(*other);
}

// Follows texts that are nothing but another equation's name: with text "A", where A reads "B" and
// B reads "vs(y,x)", the answer is 1.
int PVexpressC::IsVsExpression() const {
    if (isVsText(text_.str())) return 1;
    // Equations may name each other in a circle; each is asked once.
    std::unordered_set<const PVexpressC*> seen{this};
    for (const PVexpressC* at = FindSibling(text_); at && seen.insert(at).second; at = FindSibling(at->text_))
        if (isVsText(at->text_.str())) return 1;
    return 0;
}

void PVexpressC::SplitVsExpression(StringC& indep, StringC& dep) {
    std::unordered_set<const PVexpressC*> seen;
    SplitVs(indep, dep, seen);
}

// An equation that only names another takes indep from the end of the chain but reports its own
// text as dep, whatever the recursion stored there. If the lookup finds no equation to follow,
// indep stays as the caller passed it.
void PVexpressC::SplitVs(StringC& indep, StringC& dep, std::unordered_set<const PVexpressC*>& seen) {
    seen.insert(this);
    if (deactivated_) Activate();
    const std::string& text = text_.str();
    if (!isVsText(text)) {
        if (DatasetObject()) {
            // A circle of equation names ends at the first equation met again.
            if (PVexpressC* other = FindSibling(text_); other && !seen.count(other))
                other->SplitVs(indep, dep, seen);
        } else {
            indep = StringC("indep(" + text + ")");
        }
        dep = text_;
        return;
    }
    std::string d, i;
    // Starts just behind the open parenthesis, 3 characters for "vs(" and 8 for "plot_vs(".
    size_t at = startsWith(text, "vs(") ? 3 : 8;
    int depth = 0;
    bool quoted = false;
    bool atComma = false;
    for (; at < text.size(); ++at) {
        const char c = text[at];
        const char before = at > 0 ? text[at - 1] : '\0';
        if ((c == '"' && before != '\\') || (c == '\'' && before != '\'')) quoted = !quoted;
        if (!quoted) {
            if (c == '(' || c == '[' || c == '{') ++depth;
            if (c == ')' || c == ']' || c == '}') --depth;
            // Only a comma outside quotes and brackets separates the arguments: "vs(max(a,b),x)"
            // gives d = "max(a,b)", because the first comma is met at depth 1.
            if (c == ',' && depth == 0) {
                atComma = true;
                break;
            }
        }
        d += c;
    }
    bool trailing = false;
    const StringC last = info_ ? info_->GetLastIndepName() : StringC();
    // A real name in the result description wins over the text. The two generic names say nothing
    // about the argument, so for them the second argument is read from the text instead. Without a
    // description the name is empty, which leads to the fallback below.
    if (!(last == "__i") && !(last == "index")) {
        i = last.str();
    } else if (atComma) {
        for (++at; at < text.size() && (text[at] == ' ' || text[at] == '\t'); ++at) {
        }
        // Stops at the parenthesis that closes the vs call itself, not one inside the argument:
        // "vs(y, x[f(1)])" gives i = "x[f(1)]".
        for (depth = 0; at < text.size() && !(depth <= 0 && text[at] == ')'); ++at) {
            const char c = text[at];
            if (c == '(' || c == '[' || c == '{') ++depth;
            if (c == ')' || c == ']' || c == '}') --depth;
            i += c;
        }
        for (++at; at < text.size() && (text[at] == ' ' || text[at] == '\t'); ++at) {
        }
        // Text behind the closing parenthesis means the vs call is only part of the expression.
        // For "vs(y,x)*2" the dependent is therefore the whole text, not "y".
        trailing = at < text.size();
    }
    if (i.empty() || d.empty()) {
        dep = text_;
        indep = StringC("indep(" + text + ")");
        return;
    }
    indep = StringC(i);
    dep = trailing ? text_ : StringC(d);
}

// An invalid expression is marked as such before anything else. A user's equation goes by its
// name, so flag matters only for other expressions: with it set, "vs(y,x)" is shown as "y".
StringC PVexpressC::GetDisplayText(int flag) {
    if (!ValidateHandle()) return (userEquation_ ? Name() : text_) + StringC(" <invalid>");
    if (userEquation_) return Name();
    if (flag && IsVsExpression()) {
        StringC indep, dep;
        SplitVsExpression(indep, dep);
        return dep;
    }
    return text_;
}
