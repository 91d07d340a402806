/*
 * Finds type codes in a fixed table and keeps attributes as ordered name and value pairs, both by
 * linear search.
 */
#include "dataset/QYtypes.h"

namespace {

const QYtypeInfoT typeTable[] = {
    {QYindexT, 0, "index", 4},
    {QYbooleanT, 1, "boolean", 1},
    {QYintegerT, 2, "integer", 4},
    {QYrealT, 3, "real", 8},
    {QYcomplexT, 4, "complex", 16},
    {QYstringT, 5, "string", 0},
    {QYwideT, 6, "multi-word integer", 4},
};

} // namespace

const QYtypeInfoT* QYtype_info(int code) {
    for (const auto& t : typeTable)
        if (t.code == code) return &t;
    return nullptr;
}

int QYtype_digit(int code) {
    const QYtypeInfoT* t = QYtype_info(code);
    return t ? t->digit : 0;
}

bool QYstring::qys_load(const QYstring* s, std::string& out) {
    if (!s) return false;
    out = s->text_;
    return true;
}

// A known name keeps its place: setting a=1, b=2, a=3 leaves a=3 before b=2.
void QYattributeList::set(const std::string& name, const std::string& value) {
    for (auto& [n, v] : items_)
        if (n == name) {
            v = value;
            return;
        }
    items_.emplace_back(name, value);
}

// The pointer refers to text inside the list, so use or copy it before the list is changed or
// cleared.
const char* QYattribute_get_variable(const QYattributeList* list, const char* name) {
    if (!list || !name) return nullptr;
    for (const auto& [n, v] : list->items())
        if (n == name) return v.c_str();
    return nullptr;
}

// Empties the list but does not delete the object, which stays the caller's.
void QYattributeList_free(QYattributeList* list) {
    if (list) list->clear();
}
