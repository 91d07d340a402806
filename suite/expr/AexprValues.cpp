// The interpreter-value kinds of the library: expression handles and data values, and the conversions
// between interpreter values and equation values.
#include "expr/AexprValues.h"

#include "expr/ExprOps.h"

namespace {

// Deletes the heap-held shared pointer that the payload points at, which drops one reference. The
// data itself goes only when no other holder is left.
int FreeData(void* payload) {
    delete *static_cast<ExprValueP**>(payload);
    return 1;
}

// Both stay null until AexprRegisterValueKinds has run. The readers below test for that, so a
// question asked before any value was made answers "not ours".
AvalTypeT* dataType = nullptr;
AvalTypeT* handleType = nullptr;

} // namespace

const AvalTypeT* AvalExprData = nullptr;

void AexprRegisterValueKinds() {
    if (!dataType) {
        dataType = aval_create_typex("aexprData", sizeof(ExprValueP*), FreeData);
        handleType = aval_create_typex("aexprHandle", sizeof(uint64_t), nullptr);
        AvalExprData = dataType;
    }
}

// The handle carries only the serial, not a pointer to the entry, so it needs no free function and
// has to be looked up again at each use.
AvalT* AexprMakeHandle(uint64_t serial) {
    AexprRegisterValueKinds();
    return aval_allocf_value(handleType, &serial);
}

// On false, serial is left as the caller had it.
bool AexprHandleSerial(const AvalT* handle, uint64_t& serial) {
    if (!handle || !handleType || aval_type(handle) != handleType) return false;
    serial = *static_cast<const uint64_t*>(aval_value_data(handle));
    return true;
}

// Single points become the interpreter's own values; anything with a sweep or several dependents
// is wrapped and shares the data. v must not be null.
AvalT* aexpr_make_value(const ExprValueP& v) {
    AexprRegisterValueKinds();
    if (v->IsScalar()) {
        const ExprColumnT& c = v->Dep();
        switch (c.type) {
        case ExprTypeE::Index:
        case ExprTypeE::Integer:
            return aval_copy_integer(int64_t(c.num[0]));
        case ExprTypeE::Boolean:
            return aval_copy_boolean(c.num[0] != 0);
        case ExprTypeE::Real:
            return aval_copy_real(c.num[0]);
        case ExprTypeE::Complex:
            return aval_create_complex(c.num[0], c.num[1]);
        case ExprTypeE::String:
            return aval_copy_string(c.text[0].data(), c.text[0].size());
        }
    }
    // The payload is a pointer to this shared pointer, not the shared pointer itself, hence the
    // double dereference in aexpr_data_value and the delete in FreeData.
    auto* held = new ExprValueP(v);
    return aval_allocf_value(dataType, &held);
}

ExprValueP aexpr_data_value(const AvalT* value) {
    if (!value || !dataType || aval_type(value) != dataType) return nullptr;
    return **static_cast<ExprValueP* const*>(aval_value_data(value));
}

ExprValueP AexprFromAval(const AvalT* v) {
    if (ExprValueP d = aexpr_data_value(v)) return d;
    const AvalTypeT* t = aval_type(v);
    if (t == AvalInteger) return ExprMakeInteger(aval_integer_value(v));
    if (t == AvalReal) return ExprMakeReal(aval_real_value(v));
    if (t == AvalBoolean) return ExprMakeBoolean(aval_integer_value(v) != 0);
    if (t == AvalString) return ExprMakeString(std::string(aval_string_data(v), aval_string_length(v)));
    if (t == AvalComplex) {
        double re = 0, im = 0;
        aval_complex_value(v, &re, &im);
        return ExprMakeComplex({re, im});
    }
    if (t == AvalList) {
        // A list of single values becomes a vector.
        ExprColumnT col, index;
        // Integer is the lowest type a list can get: {true, false} becomes the integers 1, 0, and
        // {true, 2, 3.5} the reals 1, 2, 3.5. An empty list gives an integer column without
        // points.
        col.type = ExprTypeE::Integer;
        index.type = ExprTypeE::Index;
        std::vector<ExprValueP> items;
        for (int i = 0; i < aval_list_length(v); ++i) {
            ExprValueP item = AexprFromAval(aval_nth_list(v, i));
            // A nested list of one value passes too, so {{5}, 6} reads as 5, 6. One unusable item
            // refuses the whole list.
            if (!item || item->Points() != 1 || item->deps.size() != 1) return nullptr;
            col.type = std::max(col.type, item->Dep().type);
            items.push_back(item);
        }
        for (size_t i = 0; i < items.size(); ++i) {
            // Strings and numbers do not mix: {1, "a"} has column type String, the first item does
            // not match, and the answer is null. This needs a second pass, since the type is
            // settled only after the last item.
            if ((col.type == ExprTypeE::String) != (items[i]->Dep().type == ExprTypeE::String))
                return nullptr;
            col.AppendFrom(items[i]->Dep(), 0);
            index.num.push_back(double(i));
        }
        return ExprMakeColumn(std::move(col), ExprSweepT::Single("", std::move(index)));
    }
    return nullptr;
}
