// The object-handle value type of the interpreter.
#include "model/pvsZslIdType.h"

#include "model/IterIdC.h"
#include "zsl/Aval.h"

namespace {

// The value's data is one pointer to a handle of its own.
int freeHandle(void* payload) {
    delete *static_cast<IterIdC**>(payload);
    return 1;
}

} // namespace

const AvalTypeT* pvsZslIdType() {
    static const AvalTypeT* type = aval_create_typex("pvsZSLidType", sizeof(IterIdC*), freeHandle);
    return type;
}

AvalT* pvs_make_zsl_id_value(const IterIdC& handle) {
    IterIdC* copy = new IterIdC(handle);
    AvalT* value = aval_allocf_value(pvsZslIdType(), &copy);
    if (!value) delete copy;
    return value;
}

IterIdC* pvsZslHandleIter(const AvalT* value) {
    if (!value || aval_type(value) != pvsZslIdType()) return nullptr;
    return *static_cast<IterIdC**>(aval_value_data(value));
}
