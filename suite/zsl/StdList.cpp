// Standard words for lists and kinds: list, nth, listlen, append, car, cdr, is_*, type_name.
#include "zsl/StdWords.h"

namespace zsl {

namespace {

// Implements the list words and the kind tests as natives that read their arguments through the
// shared Arg helpers. List, Append and Cdr gather items in a vector and pass it to ReturnList,
// where a refusal by MakeList becomes an error. No word changes a list in place: Append and Cdr
// copy the items they keep, so their cost grows with the length of the list.
AvalT* ReturnList(std::vector<AvalT> items) {
    AvalT list;
    if (!MakeList(std::move(items), list)) {
        aerr_error("list too long or nested too deeply");
        return nullptr;
    }
    return Return(std::move(list));
}

AvalT* List() {
    std::vector<AvalT> items(static_cast<size_t>(ArgCount()));
    for (int i = 0; i < ArgCount(); ++i)
        items[size_t(i)] = Arg(i);
    return ReturnList(std::move(items));
}

AvalT* Nth() {
    int64_t i;
    const ListBlockT* list;
    if (!ArgInteger(0, i) || !ArgList(1, list)) return nullptr;
    // A list of three takes the indexes 0 to 2; 3 or -1 is an error, not NULL.
    if (i < 0 || uint64_t(i) >= list->items.size()) {
        arun_parm_error(0, 304, "index out of range");
        return nullptr;
    }
    return Return(list->items[size_t(i)]);
}

AvalT* Listlen() {
    const ListBlockT* list;
    return ArgList(0, list) ? ReturnInteger(int64_t(list->items.size())) : nullptr;
}

AvalT* Append() {
    const ListBlockT* list;
    if (!ArgList(0, list) || !ArgsAtLeast(2)) return nullptr;
    // Tested before the copy, so that a full list is refused without copying its items first.
    if (list->items.size() >= kMaxListLength) {
        aerr_error("list too long");
        return nullptr;
    }
    std::vector<AvalT> items;
    // The extra place is for the new item, so that push_back need not move the copied ones.
    items.reserve(list->items.size() + 1);
    items = list->items;
    items.push_back(Arg(1));
    return ReturnList(std::move(items));
}

AvalT* Car() {
    const ListBlockT* list;
    if (!ArgList(0, list)) return nullptr;
    // The first item of an empty list is NULL, whereas Cdr answers an empty list with another
    // empty list.
    return list->items.empty() ? nullptr : Return(list->items.front());
}

AvalT* Cdr() {
    const ListBlockT* list;
    if (!ArgList(0, list)) return nullptr;
    if (list->items.empty()) return ReturnList({});
    return ReturnList(std::vector<AvalT>(list->items.begin() + 1, list->items.end()));
}

// The tag is a template parameter because a table row holds a plain function, which has no room
// for an extra argument.
template <AvalT::TagE Tag> AvalT* IsTag() {
    return ArgsAtLeast(1) ? ReturnInteger(Arg(0).tag() == Tag) : nullptr;
}

AvalT* TypeName() {
    if (!ArgsAtLeast(1)) return nullptr;
    const AvalT& v = Arg(0);
    return ReturnString(aval_type_name(&v));
}

constexpr NativeRowT kListWords[] = {
    {"list", List},
    {"nth", Nth},
    {"listlen", Listlen},
    {"append", Append},
    {"car", Car},
    {"cdr", Cdr},
    {"is_null", IsTag<AvalT::NullE>},
    {"is_integer", IsTag<AvalT::IntegerE>},
    {"is_real", IsTag<AvalT::RealE>},
    {"is_string", IsTag<AvalT::StringE>},
    {"is_list", IsTag<AvalT::ListE>},
    {"is_boolean", IsTag<AvalT::BooleanE>},
    {"is_complex", IsTag<AvalT::ComplexE>},
    {"type_name", TypeName},
};

} // namespace

void RegisterListWords(AvocC* voc) {
    DefineNatives(voc, kListWords);
}

} // namespace zsl
