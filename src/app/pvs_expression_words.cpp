/*
 * Script words that find, modify and explain expressions. Arguments are fetched by position, and a
 * word whose required argument is missing returns null without acting. The find and modify words
 * go through sendToCurrentWindow, which dispatches an engine action to the window that is current
 * at that moment. The hierarchy word opens a dialog directly, and the label word hands a list back
 * to the script.
 */
#include "app/pvs_expression_words.h"

#include "app/pvs_actions.h"
#include "app/pvs_vocabulary.h"
#include "app/pvs_zsl_args.h"
#include "data/pvs_expression_ids.h"
#include "dialogs/equations/FindDialog.h"
#include "dialogs/equations/pvs_expression_user_names.h"
#include "model/pvs_object_access.h"
#include "model/pvs_text_utils.h"
#include "system/pvs_user_messages.h"
#include "zsl/Arun.h"
#include "zsl/Autil.h"

#include <string>

namespace {

// The find and modify actions of the command engine.
constexpr int32_t kFindExpression = 245;
constexpr int32_t kFindTrace = 246;
constexpr int32_t kModifyExpression = 248;

PVvalT property(IterIdC& it, const char* name) {
    PVvalT out;
    return pvs_get_property(out, it, StringC(name), PVvalT::Null());
}

// Sends the action with the name to the root's current window and its graph.
void sendToCurrentWindow(int32_t action, const std::string& name) {
    IterIdC root;
    pvs_get_root_iter(root);
    PVvalT current = property(root, "CurrentWindow");
    IterIdC window;
    // Without a current window the iterator stays unassigned, yet the action is still dispatched,
    // with whatever the two ID reads then give.
    if (current.IterPtr()) window.Assign(*current.IterPtr());
    AvalT* winId = property(window, "WinID").ToZsl();
    AvalT* graphId = property(window, "GraphID").ToZsl();
    AvalT* text = aval_copy_string(name.c_str());
    pvs_dispatch_action(action, winId, graphId, text, nullptr);
    // The text and both IDs belong to this function and are freed only after the dispatch has
    // returned.
    aval_free_value(text);
    aval_free_value(graphId);
    aval_free_value(winId);
}

} // namespace

AvalT* pvs_zsl_force_valid_expression_name() {
    ZslValueC name;
    if (!pvs_fetch_arg(0, name)) return nullptr;
    return aval_copy_string(makeValidZslName(StringC(name.GetString())).c_str());
}

AvalT* pvs_zsl_select_and_show_object() {
    std::string text;
    if (!zsl::get_string_parm(0, text) || text.empty()) return nullptr;
    std::string kind;
    if (!zsl::get_string_parm(1, kind)) return nullptr;
    // Only the exact word "Equation" selects the equation search; any other kind, an empty one
    // included, is searched as a trace.
    sendToCurrentWindow(kind == "Equation" ? kFindExpression : kFindTrace, text);
    return nullptr;
}

AvalT* pvs_zsl_select_and_show_exprId() {
    ZslValueC handle;
    if (!pvs_fetch_arg(0, handle) || handle.kind() != ZslValueC::HandleE) return nullptr;
    IterIdC it = handle.GetIterId();
    const int32_t type = property(it, "TypeID").AsInt();
    // The type is read from the object, so the script need not pass a kind, and the object's ID
    // string is sent in place of a name.
    sendToCurrentWindow(type == kPvsEquationType ? kFindExpression : kFindTrace,
                        pvs_get_object_id_string(it, false).str());
    return nullptr;
}

AvalT* show_expression_hierarchy() {
    std::string text;
    if (!zsl::get_string_parm(0, text) || text.empty()) return nullptr;
    // Only the first semicolon separates the ID from the title: "x1;Total;net" looks up "x1" and
    // shows "Total;net". Without a semicolon the same text serves as both.
    const size_t cut = text.find(';');
    const std::string name = cut == std::string::npos ? text : text.substr(0, cut);
    const std::string shown = cut == std::string::npos ? text : text.substr(cut + 1);
    PVvalT page;
    IterIdC found;
    if (!pvs_find_object_by_id_string(StringC(name), page, found)) {
        showInformationMessage(
            "Info", QString("Expression \"%1\" cannot be found.").arg(QString::fromStdString(name)));
        return nullptr;
    }
    // A trace's expression has a generated name no equation reads: its tree is what the expression uses,
    // named by the expression's text unless the caller gave a name to show.
    if (property(found, "TypeID").AsInt() == kPvsTraceType) {
        const StringC label = cut == std::string::npos ? property(found, "expValue").AsString() : StringC(shown);
        // The list and the kind must agree: a trace shows what it uses, while the call further
        // down passes the expressions that depend on the found one.
        showEquationHierarchyDialog(property(found, "UsedExpressionsHierarchyList"), label, found,
                                    HierarchyKindE::UsedE);
        return nullptr;
    }
    showEquationHierarchyDialog(property(found, "DependentExpressionsHierarchyList"), StringC(shown), found);
    return nullptr;
}

AvalT* pvs_zsl_expression_user_label() {
    std::string name;
    if (!zsl::get_string_parm(0, name)) return nullptr;
    ExpressionUserNameT user;
    // If no user name is known, the given name fills both places, so a script that passes a name
    // gets a two-item list either way, label first and search ID second.
    if (!pvs_expression_user_name(StringC(name), user)) user = {StringC(name), StringC(name)};
    AvalT* items[] = {aval_copy_string(user.label.c_str()), aval_copy_string(user.findId.c_str())};
    AvalT* out = aval_create_list(2);
    for (int i = 0; i < 2; ++i) {
        aval_put_list_item(out, i, items[i]);
        // Each item is released right after it is inserted, which relies on the list keeping its
        // own hold on it.
        aval_free_value(items[i]);
    }
    return out;
}

int pvs_register_expression_label_word() {
    // Static, so the rows stay valid after this function returns; the vocabulary record that
    // points to them is a local.
    static const AutilWordRowT words[] = {
        {"pvs_expression_user_label", AutilFunctionE, {.function = pvs_zsl_expression_user_label}, {}},
    };
    const AutilVocabularyT vocabulary = {kPvsVocabularyName, 0, words, 1};
    return autil_initialize(0, 0, 0, 1, &vocabulary);
}

AvalT* pvs_zsl_modify_expression() {
    std::string text;
    if (!zsl::get_string_parm(0, text) || text.empty()) return nullptr;
    // One action covers equations and traces alike, so no kind is asked for here.
    sendToCurrentWindow(kModifyExpression, text);
    return nullptr;
}
