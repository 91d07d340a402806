// Conversions between tagged values and values of the ZSL interpreter.
#include "model/PVvalT.h"

#include "model/IterIdC.h"
#include "model/pvsZslIdType.h"
#include "zsl/Aval.h"

#include <algorithm>

void* PVvalT::DuplicateZsl(const void* v) {
    return aval_dup_value(static_cast<const AvalT*>(v));
}

void PVvalT::ReleaseZsl() {
    aval_free_value(static_cast<AvalT*>(v_.p));
}

PVvalT PVvalT::InitFromZsl(const AvalT* v) {
    PVvalT out;
    out.SetFromZslImpl(v, false);
    return out;
}

void PVvalT::SetFromZsl(const AvalT* v) {
    SetFromZslImpl(v, true);
}

void PVvalT::SetFromZslImpl(const AvalT* v, bool forAssign) {
    const AvalTypeT* kind = v ? aval_type(v) : nullptr;
    // The interpreter's NULL is its "no value", as a missing value is.
    if (!kind || kind == AvalNull) {
        Release();
        return;
    }
    // The kinds are tested in a fixed order; the first match decides.
    if (kind == AvalInteger) {
        // The low 32 bits, so a uid written with %u comes back as the same bit pattern.
        SetInt(int32_t(uint32_t(uint64_t(aval_integer_value(v)))));
    } else if (kind == AvalReal) {
        SetReal(aval_real_value(v));
    } else if (kind == AvalString) {
        size_t n = aval_string_length(v);
        char* text = new char[n + 1];
        const char* data = aval_string_data(v);
        std::copy(data, data + n, text);
        text[n] = '\0';
        Release();
        tag_ = PVcharE;
        v_.p = text;
    } else if (kind == AvalBoolean) {
        // Assignment reads the integer of the boolean; both give its truth value.
        SetInt(forAssign ? int32_t(aval_integer_value(v) != 0) : int32_t(v->boolean()));
    } else if (kind == AvalList) {
        ListT items;
        int n = aval_list_length(v);
        items.reserve(size_t(n > 0 ? n : 0));
        for (int i = 0; i < n; ++i) {
            const AvalT* item = aval_nth_list(v, i);
            if (item) items.push_back(new PVvalT(InitFromZsl(item)));
        }
        SetList(items);
    } else if (const IterIdC* handle = pvsZslHandleIter(v)) {
        SetIter(*handle);
    } else {
        AvalT* dup = aval_dup_value(v);
        Release();
        if (!dup) return;
        tag_ = PVzslE;
        v_.p = dup;
    }
}

AvalT* PVvalT::ToZsl() const {
    switch (tag_) {
    case PVintE:
        return aval_copy_integer(v_.i);
    case PVunsignedE:
        return aval_copy_integer(v_.u);
    case PVrealE:
        return aval_copy_real(v_.d);
    case PVcharE:
    case PVstrE:
        return aval_copy_string(AsChars());
    case PVcolorE:
        return aval_copy_integer(AsInt());
    case PVlistE: {
        const ListT& items = *GetList();
        AvalT* list = aval_create_list(int(items.size()));
        for (size_t i = 0; i < items.size(); ++i) {
            AvalT* item = items[i]->ToZsl();
            if (item) aval_put_list_item(list, int(i), item);
            aval_free_value(item);
        }
        return list;
    }
    case PViterE:
        return pvs_make_zsl_id_value(*IterPtr());
    case PVzslE:
        // A duplicate: the caller frees this value after the interpreter has taken the result.
        return aval_dup_value(static_cast<const AvalT*>(v_.p));
    default:
        return nullptr;
    }
}
