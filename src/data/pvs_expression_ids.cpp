/*
 * Names equations and plot traces by the text of their expression and finds them again by walking
 * the current document. The two walkers carry the traversal: they go through pages, kids and
 * traces in order and stop as soon as a visitor answers true, so searches return true on a match
 * and the listing returns false throughout. Searches compare ids in the form without the value.
 * The walkers start from the root's "CurrentObject", so without a current document a search fails
 * and the list stays empty.
 */
#include "data/pvs_expression_ids.h"

#include "data/PVdssObjC.h"
#include "data/PVexpressC.h"
#include "model/PVgocC.h"
#include "model/pvsZslIdType.h"
#include "model/pvs_object_access.h"
#include "zsl/Aval.h"

#include <algorithm>
#include <functional>
#include <iterator>

namespace {

// GO types of the plots whose traces carry ids: rectangular, polar, Smith, list, stacked, antenna,
// slider.
constexpr int32_t kPlotTypes[] = {9, 10, 11, 12, 13, 35, 36};

bool isPlotType(int32_t type) {
    return std::find(std::begin(kPlotTypes), std::end(kPlotTypes), type) != std::end(kPlotTypes);
}

PVvalT property(IterIdC& it, const char* name) {
    PVvalT out;
    return pvs_get_property(out, it, StringC(name), PVvalT::Null());
}

std::string text(IterIdC& it, const char* name) {
    return property(it, name).AsString().str();
}

int32_t typeOf(IterIdC& it) {
    return property(it, "TypeID").AsInt();
}

// Cuts at the first "=", so "gain = a==b" gives "gain". Without a "=", find answers npos and
// substr keeps the whole text, which is then trimmed in the same way. Tabs and leading blanks stay
// part of the id.
std::string equationId(const std::string& expression) {
    std::string id = expression.substr(0, expression.find('='));
    while (!id.empty() && (id.back() == ' ' || id.back() == '\r' || id.back() == '\n'))
        id.pop_back();
    return id;
}

// An object that is not a PVgocC, or a missing one, makes the cast give null and counts as not
// deactivated.
bool isDeactivated(IterIdC& it) {
    const auto* go = dynamic_cast<const PVgocC*>(it.GetObject());
    return go && go->IsDeactivatedGo();
}

// Visits the kids of the current document's pages in order until visit answers true.
bool walkDocument(const std::function<bool(IterIdC& page, IterIdC& kid)>& visit) {
    IterIdC root;
    pvs_get_root_iter(root);
    PVvalT current = property(root, "CurrentObject");
    // Without a current document nothing is visited, and the answer is the same as for a walk
    // without a match.
    if (!current.IterPtr()) return false;
    IterIdC document(*current.IterPtr());
    IterIdC page;
    for (pvs_get_first_kid(page, document, "Page"); page.Position(); pvs_get_next_kid(page, page)) {
        IterIdC kid;
        // Returning from here leaves both loops at once, so no later page is visited after a
        // match.
        for (pvs_get_first_kid(kid, page, "Kid"); kid.Position(); pvs_get_next_kid(kid, kid))
            if (visit(page, kid)) return true;
    }
    return false;
}

// Visits the traces of a plot kid in order until visit answers true.
bool walkTraces(IterIdC& plot, const std::function<bool(IterIdC& trace)>& visit) {
    IterIdC trace;
    for (pvs_get_first_kid(trace, plot, "Trace"); trace.Position(); pvs_get_next_kid(trace, trace))
        if (visit(trace)) return true;
    return false;
}

} // namespace

// With expName "S21" and expValue "3", a trace gives "S21" or, with the value, "S21;3"; its axis
// label gives "S21" or "S21; 3 ". An equation ignores withValue.
StringC pvs_get_object_id_string(IterIdC& it, bool withValue) {
    switch (typeOf(it)) {
    case kPvsEquationType:
        return StringC(equationId(text(it, "Expression")));
    case kPvsTraceType:
        return StringC(withValue ? text(it, "expName") + ";" + text(it, "expValue") : text(it, "expName"));
    case kPvsAxisLabelType: {
        // An axis label has no id of its own: it borrows that of the trace it refers to, and
        // without one the id is empty.
        PVvalT trace = property(it, "Trace");
        if (!trace.IterPtr()) return StringC();
        IterIdC traceIt(*trace.IterPtr());
        const std::string name = text(traceIt, "expName");
        return StringC(withValue ? name + "; " + text(traceIt, "expValue") + " " : name);
    }
    default:
        return StringC();
    }
}

bool pvs_find_object_by_id_string(const StringC& id, PVvalT& pageName, IterIdC& out) {
    return walkDocument([&](IterIdC& page, IterIdC& kid) {
        const int32_t type = typeOf(kid);
        // An equation with another id falls through to the plot test, which its type fails, so the
        // walk goes on with the next kid.
        if (type == kPvsEquationType && pvs_get_object_id_string(kid, false) == id) {
            out.Assign(kid);
            pageName = property(page, "Name");
            return true;
        }
        if (!isPlotType(type)) return false;
        // The inner walk's true is passed on as this visitor's answer and so ends the document
        // walk too.
        return walkTraces(kid, [&](IterIdC& trace) {
            if (pvs_get_object_id_string(trace, false) != id) return false;
            out.Assign(trace);
            pageName = property(page, "Name");
            return true;
        });
    });
}

bool pvs_find_object_by_id_string_in(const StringC& id, PVvalT& pageName, IterIdC& plot, IterIdC& trace) {
    return walkDocument([&](IterIdC& page, IterIdC& kid) {
        if (!isPlotType(typeOf(kid))) return false;
        return walkTraces(kid, [&](IterIdC& t) {
            if (pvs_get_object_id_string(t, false) != id) return false;
            // All three outputs are set together and only on a match, so a failed search leaves
            // the caller's values as they were.
            trace.Assign(t);
            plot.Assign(kid);
            pageName = property(page, "Name");
            return true;
        });
    });
}

// Deactivation is tested first and hides any error. Otherwise an empty "ErrorMessage" gives
// "Valid", one containing "equation is not current" gives "Needs Update", and any other text gives
// "Invalid".
AvalT* pvs_make_equation_info(IterIdC& it, const PVvalT& type) {
    std::string status = "Deactivated";
    if (!isDeactivated(it)) {
        const std::string error = text(it, "ErrorMessage");
        status = error.empty()                                                ? "Valid"
                 : error.find("equation is not current") != std::string::npos ? "Needs Update"
                                                                              : "Invalid";
    }
    // What the expression reads, not what reads it: the manager's export writes every equation after
    // the equations it reads.
    AvalT* items[] = {aval_copy_string(text(it, "Expression").c_str()),
                      aval_copy_string(text(it, "UsedExpressions").c_str()),
                      aval_copy_integer(type.AsInt()),
                      aval_copy_string(pvs_get_object_id_string(it, false).c_str()),
                      pvs_make_zsl_id_value(it),
                      aval_copy_string(status.c_str())};
    AvalT* record = aval_create_list(int(std::size(items)));
    // The order of items is the record's layout, so readers depend on each position. Each item is
    // freed once it is stored; the record itself is left for the caller to free.
    for (int i = 0; i < int(std::size(items)); ++i) {
        aval_put_list_item(record, i, items[i]);
        aval_free_value(items[i]);
    }
    return record;
}

AvalT* pvs_get_object_id_list() {
    AvalT* list = aval_create_list(0);
    const auto add = [&list](IterIdC& it) {
        AvalT* record = pvs_make_equation_info(it, property(it, "TypeID"));
        // The append may hand back a different list, so its answer replaces list, which is why the
        // lambda captures it by reference.
        list = aval_append_list_item(list, record);
        aval_free_value(record);
    };
    walkDocument([&](IterIdC&, IterIdC& kid) {
        const int32_t type = typeOf(kid);
        if (type == kPvsEquationType) {
            // An equation marked as deleted is still listed when it is deactivated.
            if (property(kid, "ExpressionDeleted").AsInt() == 0 || isDeactivated(kid)) add(kid);
        } else if (isPlotType(type)) {
            walkTraces(kid, [&](IterIdC& trace) {
                if (!text(trace, "expName").empty()) add(trace);
                // False keeps the walk going, so that every trace is collected.
                return false;
            });
        }
        return false;
    });
    return list;
}

// The parameter text hides the helper function of the same name inside this body.
bool pvs_get_predefined_expression(const StringC& name, StringC& text) {
    IterIdC root;
    pvs_get_root_iter(root);
    PVvalT current = property(root, "CurrentObject");
    const auto* document =
        current.IterPtr() ? dynamic_cast<const PVgocC*>(current.IterPtr()->GetObject()) : nullptr;
    // A missing document, or one that is not a PVgocC, ends up as a null datasets pointer, so the
    // single test below covers these cases too.
    PVdssObjC* datasets = document ? document->GetDatasetObject() : nullptr;
    PVvalT answer;
    if (!datasets || !datasets->Get("PreDefinedExpressionNoBuild", answer, PVvalT::InitString(name)))
        return false;
    // The cast is unchecked: the property has to answer with a pointer to a PVexpressC.
    const auto* expression = static_cast<const PVexpressC*>(answer.GetPointer());
    if (!expression) return false;
    text = expression->Text();
    return true;
}
