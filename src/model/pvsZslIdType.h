// The interpreter's value type "pvsZSLidType": a script's object handle, whose data is an IterIdC.
#pragma once

class AvalT;
struct AvalTypeT;
class IterIdC;

// The type, registered with the interpreter on first use.
const AvalTypeT* pvsZslIdType();
// A new handle value holding its own copy of the handle; the value's last copy frees it.
AvalT* pvs_make_zsl_id_value(const IterIdC& handle);
// The handle a value holds, or null when the value is not a handle.
IterIdC* pvsZslHandleIter(const AvalT* value);
