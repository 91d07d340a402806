// How scripts and program code reach objects through handles: get_pvs, get_first, get_next, get_new, get
// and set for scripts, and the same walks and property access for program code holding handles.
#pragma once

#include "model/IterIdC.h"
#include "model/PVvalT.h"

class AvalT;
class PVbaseC;

// The root system object, which a handle without issuer stands for; null until the root is made.
PVbaseC* pvs_root_object();
void pvs_set_root_object(PVbaseC* root);

// Registers the object-access words (and the property-entry flag constants) in "PVS_ZSL"; non-zero on
// success. The handle type is created first.
int pvs_register_object_access_words();

// The script functions, as natives of "PVS_ZSL".
AvalT* pvs_zsl_get_pvs();
AvalT* pvs_zsl_get_first();
AvalT* pvs_zsl_get_next();
AvalT* pvs_zsl_get_new();
AvalT* pvs_zsl_get();
AvalT* pvs_zsl_set();

// Program-side access. A failed lookup leaves an empty handle (or the null value).
void pvs_get_root_iter(IterIdC& out);
void pvs_get_first_kid(IterIdC& out, const IterIdC& it, const StringC& kind);
void pvs_get_next_kid(IterIdC& out, const IterIdC& it);
void pvs_get_new_kid(IterIdC& out, const IterIdC& it, const StringC& kind, const PVvalT& value,
                     CallContextT* context);
PVvalT& pvs_get_property(PVvalT& out, IterIdC& it, const StringC& name, const PVvalT& arg);
int pvs_set_property(IterIdC& it, const StringC& name, const PVvalT& value, const PVvalT& arg,
                     CallContextT* context, PVvalT* aux = nullptr);
