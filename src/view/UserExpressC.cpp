// Equations: construction, properties, defining the expression from the text, evaluation on request and
// the script block.
#include "view/UserExpressC.h"
#include "model/pvs_expression_manager_hook.h"

#include "model/CallContextT.h"
#include "model/PVdefaultsI.h"
#include "data/PVdssObjC.h"
#include "data/PVexpressC.h"
#include "model/printfToBuffer.h"
#include "model/pvs_text_utils.h"
#include "sys/astr.h"

#include <string>

namespace {

// Keeps an equation's text and the named expression it defines in step. New texts, pastes and
// undeletes lead to DefineEquation, which splits the text at its first '=' and creates or updates
// expression_ in the dataset object. autoCalculate_ decides whether a change is evaluated at once
// or waits for CalculateExpression, and equationState_ records whether the result is current.
// Deleting or deactivating drops the expression but keeps the String, from which "Undelete"
// defines it again.
UserExpressC::DialogRefreshT& dialogRefresh() {
    static UserExpressC::DialogRefreshT refresh = nullptr;
    return refresh;
}

// Leading blanks of every kind go first; then trailing tabs, carriage returns, newlines and spaces, each
// kind in turn and repeatedly.
std::string trimEquationPart(const std::string& s) {
    const size_t first = s.find_first_not_of(" \t\r\n");
    // A text of blanks only gives an empty string, by which DefineEquation recognises an equation
    // without a text.
    if (first == std::string::npos) return {};
    std::string t = s.substr(first);
    for (char c : {'\t', '\r', '\n', ' '})
        while (!t.empty() && t.back() == c)
            t.pop_back();
    return t;
}

constexpr const char* kNotCurrentMessage =
    "The result of this equation is not current because\nit is new or its data has changed. To update the\n"
    "result use the \"Calculate\" context menu pick.";

constexpr std::initializer_list<const char*> kEquationDefaults = {"Font",         "FontSize",  "Color",
                                                                  "OutlineOnOff", "LineColor", "LineType",
                                                                  "LineThick",    "FillColor", "FillPattern"};

} // namespace

void UserExpressC::SetDialogRefresh(DialogRefreshT refresh) {
    dialogRefresh() = refresh;
}

void UserExpressC::RefreshDialogs() {
    // Does nothing until SetDialogRefresh has stored a callback.
    if (dialogRefresh()) dialogRefresh()(1);
}

bool UserExpressC::DataUpdating() {
    return pvs_defaults() && pvs_defaults()->DatasetBusyState() == 1;
}

UserExpressC::UserExpressC() {
    SetGoTypeId(kGoType);
    SetTypeName(GoTypeName(kGoType));
    SetEndOfEditChars("\n");
    ReadDefaults(kGoType, kEquationDefaults);
}

UserExpressC::UserExpressC(const StringC& text, const PVrectT& rect, const StringC& font, int32_t fontSize,
                           PVdssObjC* dss)
    : TextC(text, rect, font, fontSize), dss_(dss) {
    SetGoTypeId(kGoType);
    SetTypeName(GoTypeName(kGoType));
    // A text without '=' is kept as the String alone and gets no expression here.
    if (text.str().find('=') != std::string::npos) DefineEquation(text);
    SetEndOfEditChars("\n");
    ReadDefaults(kGoType, kEquationDefaults);
}

// The expression and the dataset object are not taken over, as each equation drops its own
// expression when destroyed. The copy carries the text, and HandleEvent defines a new expression
// from it on a paste.
UserExpressC::UserExpressC(const UserExpressC& o)
    : TextC(o), autoCalculate_(o.autoCalculate_), equationState_(o.equationState_) {
    SetGoTypeId(kGoType);
    SetTypeName(GoTypeName(kGoType));
}

UserExpressC::~UserExpressC() {
    DropExpression();
}

void UserExpressC::DropExpression() {
    if (!expression_) return;
    PVdssObjC* holder = expression_->DatasetObject();
    if (!holder || !holder->RemoveExpression(expression_)) delete expression_;
    // Cleared so that a "Delete" followed by the destructor does not drop the expression twice.
    expression_ = nullptr;
}

// Splits "y = 2*x" into the name "y" and the expression "2*x" and keeps the text as typed. Other
// forms are completed: "2*x" and "=2*x" get a made-up name, and "y=" becomes "y=0". Answers 0 only
// when there is no dataset object to hold the expression, and 1 otherwise.
int UserExpressC::DefineEquation(const StringC& x) {
    if (!dss_) dss_ = GetDatasetObject();
    const std::string& s = x.str();
    // An equation that was never given a text saves an empty one; read back, it stays without an
    // expression instead of defining one under a made-up name.
    if (!expression_ && trimEquationPart(s).empty()) {
        SetString(x);
        return 1;
    }
    // Only the first '=' separates, so "a=b==c" defines a as "b==c".
    const size_t d = s.find('=');
    std::string name, expr;
    bool wellFormed = false;
    StringC invalid;
    // Without a dataset object this gives an empty name, which is not used because the method then
    // stops before touching an expression.
    auto invalidName = [&] {
        if (dss_) dss_->MakeUniqueExpressionName(invalid, "InvalidExpressionName");
        return invalid.str();
    };
    if (d == std::string::npos) {
        name = invalidName(), expr = s;
    } else if (d == 0) {
        name = invalidName(), expr = s.substr(1);
    } else if (d + 1 == s.size()) {
        name = s.substr(0, d), expr.assign(1, '0');
    } else {
        name = s.substr(0, d), expr = s.substr(d + 1), wellFormed = true;
    }
    name = trimEquationPart(name);
    expr = trimEquationPart(expr);
    // A nonzero answer means the name is refused; the expression is kept under a made-up name.
    if (astr_xol_valid_name(name.c_str(), 1, 0) != 0) {
        name = invalidName();
        wellFormed = false;
    }
    // The text written back for a malformed equation must read back as itself: "name=" would define the
    // expression 0 the next time and write "name=0".
    if (!wellFormed && expr.empty()) expr.assign(1, '0');
    if (!dss_) {
        // Not in a document yet: the text is kept, the expression is made when the equation is bound.
        SetString(x);
        return 0;
    }
    // A name another equation holds gives way to a free one; the text keeps its own layout.
    std::string renamedText;
    // Renames only the part before the '=': if y is taken and the free name is y1, "y = 2*x"
    // becomes "y1 = 2*x". It works on the trimmed name, so blanks around it survive.
    auto makeUnique = [&](bool needed) {
        if (!needed) return;
        StringC unique;
        dss_->MakeUniqueExpressionName(unique, StringC(name));
        dss_->NoteNameTaken(StringC(name), unique);
        if (wellFormed) {
            const size_t start = s.find(name);
            if (start < d) renamedText = s.substr(0, start) + unique.str() + s.substr(start + name.size());
        }
        name = unique.str();
        // Cleared so that the text as typed, which still has the taken name, is not written back
        // below.
        wellFormed = false;
    };
    if (expression_) {
        // Uniqueness is asked only when the name changes; otherwise the equation would find its
        // own name taken and rename itself.
        if (!(expression_->Name() == StringC(name))) {
            makeUnique(!dss_->IsUniqueExpressionName(StringC(name)));
            expression_->SetName(StringC(name));
            equationState_ = StateNotCurrentE;
        }
        if (!(expression_->Text() == StringC(expr))) {
            if (autoCalculate_ == 0) {
                // The flag must be set before the new text, so that a manual equation is not
                // evaluated until CalculateExpression lifts it.
                expression_->SetWordBlockFlag(1);
                equationState_ = StateNotCurrentE;
            }
            expression_->SetExpressionText(StringC(expr));
        }
    } else {
        makeUnique(!dss_->IsUniqueExpressionName(StringC(name)));
        auto* e = new PVexpressC(dss_->GetLink(), StringC(name), StringC(expr), autoCalculate_ ? 0 : 2);
        if (autoCalculate_ == 0) equationState_ = StateNotCurrentE;
        e->SetUsageKind(1);
        dss_->AddExpression(e);
        expression_ = e;
    }
    // The String must match what was defined: the text as typed if it was well formed, else the
    // typed layout with the new name, else a rebuilt "name=expression".
    SetString(wellFormed ? x : !renamedText.empty() ? StringC(renamedText) : StringC(name + "=" + expr));
    RefreshDialogs();
    return 1;
}

int UserExpressC::SetAutoCalculate(int32_t v) {
    if (v == autoCalculate_) return 1;
    // Stored even without an expression, since DefineEquation reads it when it creates one.
    autoCalculate_ = v;
    if (!expression_) return 1;
    if (v) {
        // The block is lifted first, so that setting the same text again evaluates an equation
        // whose result is out of date.
        expression_->SetWordBlockFlag(0);
        if (equationState_ == StateNotCurrentE) expression_->SetExpressionText(expression_->Text());
        expression_->SetKind(PVexpressC::OrdinaryE);
        equationState_ = StateUpToDateE;
        return 1;
    }
    expression_->SetWordBlockFlag(1);
    expression_->SetKind(PVexpressC::UnflaggedE);
    const StringC error = expression_->GetErrorMessage();
    // Switching to manual keeps a result that has no error as current. One with an error has its
    // text set again under the block and waits for a calculation.
    if (error.IsEmpty()) {
        equationState_ = StateUpToDateE;
    } else {
        expression_->SetExpressionText(expression_->Text());
        equationState_ = StateNotCurrentE;
    }
    return 1;
}

// Evaluates a manual equation by setting its own text again with the block lifted, then restores
// the block so that later edits wait once more. Automatic equations and those without an
// expression return at once.
int UserExpressC::CalculateExpression() {
    if (autoCalculate_ != 0 || !expression_) return 1;
    // Old errors go first, so that the message read below belongs to this run.
    expression_->ClearErrorMessage();
    expression_->SetWordBlockFlag(0);
    const int ok = expression_->SetExpressionText(expression_->Text());
    expression_->SetWordBlockFlag(1);
    const StringC error = expression_->GetErrorMessage();
    // Up to date needs both an empty message and a nonzero answer; either one failing marks the
    // equation as failed.
    equationState_ = !error.IsEmpty() ? StateFailedE : (ok ? StateUpToDateE : StateFailedE);
    RefreshDialogs();
    return 1;
}

int UserExpressC::SetEdge(const StringC& name, const PVvalT& value) {
    PVrectT r = GetBbox();
    const int32_t v = value.AsInt();
    const char e = name.str()[0];
    (e == 'B' ? r.bottom : e == 'L' ? r.left : e == 'R' ? r.right : r.top) = v;
    // With an outline, every edge moves in by the line width before the box is set. For a box from
    // 100 to 500 across and a width of 10, setting Right to 600 passes on left 110 and right 590.
    if (GetOutlineOnOff()) {
        const int32_t t = LineWidth();
        r = PVrectT::Init(r.top + t, r.left + t, r.bottom - t, r.right - t);
    }
    TextC::SetBbox(r);
    return 1;
}

void UserExpressC::SetActivation(bool active) {
    if (active && IsDeactivatedGo()) {
        // The mark must be cleared before "Undelete", which defines nothing while the equation is
        // deactivated.
        SetDeactivated(0);
        Set("Undelete", PVvalT::Null(), PVvalT::Null());
    } else if (!active && !IsDeactivatedGo()) {
        SetDeactivated(1);
        Set("Delete", PVvalT::Null(), PVvalT::Null());
    }
}

int UserExpressC::Set(const StringC& name, const PVvalT& value, const PVvalT& arg, PVvalT* aux) {
    // The equation manager reloads after the change, once the event loop turns.
    pvs_refresh_expression_manager(true);
    pvs_refresh_equation_hierarchy(true);
    const std::string& n = name.str();
    // The first letter only narrows the search: a name that matches no case in full leaves the
    // switch and goes to TextC::Set.
    switch (n.empty() ? '\0' : n[0]) {
    case 'A':
        if (n == "Activate") return SetActivation(true), 1;
        if (n == "AutoCalculate") return SetAutoCalculate(value.AsInt());
        break;
    case 'B':
    case 'L':
    case 'R':
    case 'T':
        if (n == "Bottom" || n == "Left" || n == "Right" || n == "Top") return SetEdge(name, value);
        if (n == "ToggleActivationState") return SetActivation(IsDeactivatedGo()), 1;
        break;
    case 'C':
        if (n == "ContainerDelete") return Set("Delete", value, arg, aux);
        if (n == "ContainerUndelete") return Set("Undelete", value, arg, aux);
        if (n == "CalculateExpression") return CalculateExpression();
        break;
    case 'D':
        if (n == "Deactivate") return SetActivation(false), 1;
        if (n == "Delete") {
            if (expression_) {
                // The String is left alone, because "Undelete" defines the expression from it.
                DropExpression();
                RefreshDialogs();
            }
            return 1;
        }
        break;
    case 'E':
        if (n == "Expression") return DefineEquation(value.AsString());
        if (n == "ExpressionEvaluate") {
            // An expression that is already active is left as it is, so asking repeatedly for
            // error details does not activate it again.
            if (expression_ && expression_->IsDeactivated()) {
                expression_->Activate();
            }
            return 1;
        }
        break;
    case 'S':
        if (n == "String") return DefineEquation(value.AsString());
        // Only the step from not deleted to deleted matters here; an object already deleted takes
        // the ordinary path.
        if (n == "Status" && !IsDeleted()) {
            // Marked deleted by its flags (a document's or an undo record's line) it is deleted as by
            // "Delete": its name no longer holds a value that the saved document would not define.
            const int done = TextC::Set(name, value, arg, aux);
            if (IsDeleted() && expression_) {
                DropExpression();
                RefreshDialogs();
            }
            return done;
        }
        break;
    case 'U':
        if (n == "Undelete") {
            // While deactivated, the equation stays without an expression; SetActivation defines
            // it later.
            if (!IsDeactivatedGo()) DefineEquation(GetString());
            return 1;
        }
        break;
    default:
        break;
    }
    return TextC::Set(name, value, arg, aux);
}

int UserExpressC::GetErrorMessage(PVvalT& out) {
    StringC message;
    // For a manual equation that is out of date the notice takes the place of any error, which
    // would belong to an earlier text or data.
    if (autoCalculate_ == 0 && equationState_ == StateNotCurrentE) {
        message = kNotCurrentMessage;
    } else if (expression_) {
        // Activated first, so that the message reflects an evaluation; a manual equation is not
        // activated just by asking.
        if (autoCalculate_) Set("ExpressionEvaluate", PVvalT::InitInt(1));
        message = expression_->GetErrorMessage();
    }
    out.SetString(message);
    return 1;
}

int UserExpressC::Get(const StringC& name, PVvalT& out, const PVvalT& arg) {
    const std::string& n = name.str();
    if (n == "AutoCalculate") return out.SetInt(autoCalculate_), 1;
    if (n == "DependentExpressions" || n == "DependentExpressionsHierarchyList") {
        if (expression_) expression_->GetDependentExpressions(out, n == "DependentExpressionsHierarchyList");
        return 1;
    }
    if (n == "UsedExpressions" || n == "UsedExpressionsHierarchyList") {
        if (expression_) expression_->GetUsedExpressions(out, n == "UsedExpressionsHierarchyList");
        return 1;
    }
    // Names starting with A or D end here with out untouched and do not reach TextC::Get, so a new
    // property with such a name must be answered above this line.
    if (!n.empty() && (n[0] == 'A' || n[0] == 'D')) return 1;
    if (n == "Expression" || n == "String") return out.SetChars(GetString().c_str()), 1;
    if (n == "ErrorMessage") return GetErrorMessage(out);
    if (n == "ErrorLocation" || n == "ErrorStackInfo") {
        Set("ExpressionEvaluate", PVvalT::InitInt(1));
        const StringC detail = expression_ ? expression_->GetErrorDetail() : StringC();
        // Without an expression the location is -1.
        if (n == "ErrorLocation") return out.SetInt(expression_ ? expression_->GetErrorLocation() : -1), 1;
        return out.SetString(detail), 1;
    }
    if (n == "ExpressionDeleted") return out.SetInt(expression_ ? 0 : 1), 1;
    // An integer argument of 0 asks for the base class's snapshot instead of the equation's own.
    if (n == "SelfSnapshot" && !(arg.Type() == PVintE && arg.AsInt() == 0)) return GetSelfSnapshot(out, arg);
    return TextC::Get(name, out, arg);
}

int UserExpressC::GetSelfSnapshot(PVvalT& out, const PVvalT& arg) {
    const CallContextT* context = arg.GetContext();
    // Toggling is undone by toggling again, so one line is enough and no properties are written.
    if (context && context->operation == OpToggleActivationE) {
        out.SetChars("set(goId, \"ToggleActivationState\", 0);");
        return 1;
    }
    PVvalT base;
    const PVrectT kept = GetTextBox();
    // The box saved is the page's own, drawn or not yet: a document saves the same text before and after
    // a window showed it. A box too small to draw in stays as it was given.
    const bool fit = GetFontSize() >= 1;
    if (fit) TextC::SetBbox(PageBox());
    // The page box is in place only during this call and the kept one is put back right after.
    // TextC's own block is bypassed, since the text properties are written below.
    const int answer = GraphObjC::Get("SelfSnapshot", base, arg);
    if (fit) TextC::SetBbox(kept);
    const StringC var = VariableName(arg);
    const char* v = var.c_str();
    std::vector<char> buffer;
    // The expression comes before "AutoCalculate", so reading the block back defines the equation
    // first and SetAutoCalculate then adjusts its expression.
    std::string block = "// Expression...\n\tset(" + var.str() + ", \"Expression\", " +
                        quoteZslString(GetString()).str() + ");\n";
    block += printfToBuffer(
        buffer,
        "\tset(%s, \"%s\", %s);\n\tset(%s, \"%s\", %d);\n\tset(%s, \"%s\", %d);\n\tset(%s, "
        "\"%s\", %d);\n\tset(%s, \"%s\", %d);\n\tset(%s, \"%s\", %s);\n\tset(%s, \"%s\", %s);\n",
        v, "Font", quoteZslString(FontName()).c_str(), v, "FontSize", GetFontSize(), v, "TextColor",
        GetTextColor(), v, "FillPattern", GetFillPattern(), v, "FillColor", GetFillColor(), v, "OutlineOnOff",
        GetOutlineOnOff() ? "TRUE" : "FALSE", v, "AutoCalculate", autoCalculate_ ? "TRUE" : "FALSE");
    out.SetChars((block + base.AsString().str()).c_str());
    return answer;
}

int UserExpressC::UpdateExpression(const PVvalT& arg) {
    // Compares pointers only, and answers 0 for an expression that is not this equation's own.
    if (!expression_ || arg.GetPointer() != expression_) return 0;
    // Nothing is calculated here; the state is marked and the area is redrawn.
    equationState_ = StateNotCurrentE;
    if (PVgocC* owner = OwnerGoc()) owner->MarkForRedraw(GetOuterBbox(), 0, 4);
    return 1;
}

int UserExpressC::HandleEvent(CallContextT* context) {
    if (context && context->operation == OpEditPasteE) {
        // Set anew before defining, because DefineEquation looks up the dataset object only when
        // it has none. If the original still holds the name, the pasted equation gets a free one.
        dss_ = GetDatasetObject();
        DefineEquation(GetString());
        return 1;
    }
    return TextC::HandleEvent(context);
}

int UserExpressC::Copy(PVgocC*& out, CallContextT*) {
    // A nonzero trigger answer ends the copy before anything is created, and counts as success
    // only if the trigger handled it.
    if (int32_t t = PreTrigger(GoCopyE)) return t == PVtriggerListT::HandledE;
    out = new UserExpressC(*this);
    PostTrigger(GoCopyE);
    return 1;
}
