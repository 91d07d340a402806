// Equations and traces named by an id string derived from their expression: the id of an object, the
// object of an id in the current document, and the list of every equation and trace of the current
// document with its status, for the equation manager.
#pragma once

#include "model/IterIdC.h"
#include "model/PVvalT.h"
#include "sys/StringC.h"

class AvalT;

// "TypeID" of an equation, a trace and an axis label.
constexpr int32_t kPvsEquationType = 8;
constexpr int32_t kPvsTraceType = 14;
constexpr int32_t kPvsAxisLabelType = 26;

// The id of the object: an equation's expression up to its "=" without trailing blanks and line ends; a
// trace's expName (with the value: ";" and its expValue); an axis label's trace's (with the value: "; ",
// the expValue and a blank); "" for any other object.
StringC pvs_get_object_id_string(IterIdC& it, bool withValue);
// The first equation or plot trace of the current document, pages and kids in order, whose id is id;
// false (outputs untouched) when there is none.
bool pvs_find_object_by_id_string(const StringC& id, PVvalT& pageName, IterIdC& out);
// As above among the plots' traces only, with the plot that holds the trace.
bool pvs_find_object_by_id_string_in(const StringC& id, PVvalT& pageName, IterIdC& plot, IterIdC& trace);
// A new list of the equation information records of the current document's equations (not deleted, or
// deactivated) and plot traces with an expression.
AvalT* pvs_get_object_id_list();
// A new six-item list: expression, the equations it reads (comma-separated), type, id, handle, status text.
AvalT* pvs_make_equation_info(IterIdC& it, const PVvalT& type);
// True with text replaced when the current document's dataset object knows a predefined expression of
// that name.
bool pvs_get_predefined_expression(const StringC& name, StringC& text);
