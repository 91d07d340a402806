/*
 * Reads the arguments of native words into C++ types, builds the truth and list values that words
 * answer with, and registers the framework's word tables. The readers look at the value's type
 * before fetching its content, and answer false for a type they do not take. Registration passes
 * each table to the interpreter in turn and stops at the first that fails.
 */
#include "ui/UiWords.h"

#include "zsl/Autil.h"

#include <cmath>

namespace ui {

bool IntArg(int i, int64_t& out) {
    const AvalT* v = Arg(i);
    const AvalTypeT* t = aval_type(v);
    if (t == AvalInteger || t == AvalBoolean) {
        out = aval_integer_value(v);
        return true;
    }
    // NaN and the infinities have no integer to convert to, so they are refused before the cast.
    // Halves go up: 2.5 gives 3 and -2.5 gives -2.
    if (t == AvalReal && std::isfinite(aval_real_value(v))) {
        out = int64_t(std::floor(aval_real_value(v) + 0.5));
        return true;
    }
    return false;
}

bool RealArg(int i, double& out) {
    const AvalT* v = Arg(i);
    const AvalTypeT* t = aval_type(v);
    if (t != AvalInteger && t != AvalReal) return false;
    out = aval_real_value(v);
    return true;
}

bool TextArg(int i, std::string& out) {
    const AvalT* v = Arg(i);
    if (aval_type(v) != AvalString) return false;
    out.assign(aval_string_data(v), aval_string_length(v));
    return true;
}

bool QTextArg(int i, QString& out) {
    std::string s;
    if (!TextArg(i, s)) return false;
    out = QString::fromLocal8Bit(s.data(), int(s.size()));
    return true;
}

// An absent argument answers false and leaves out alone, while a present NULL answers true with
// out set to false. Strings count by length, so "0" is true; a list is true even when empty.
bool TruthArg(int i, bool& out) {
    const AvalT* v = Arg(i);
    if (!v) return false;
    const AvalTypeT* t = aval_type(v);
    if (t == AvalNull)
        out = false;
    else if (t == AvalInteger || t == AvalBoolean)
        out = aval_integer_value(v) != 0;
    else if (t == AvalReal)
        out = aval_real_value(v) != 0.0;
    else if (t == AvalString)
        out = aval_string_length(v) != 0;
    else
        out = true;
    return true;
}

bool TextListArg(int i, QStringList& out) {
    const AvalT* v = Arg(i);
    if (aval_type(v) != AvalList) return false;
    out.clear();
    for (int k = 0; k < aval_list_length(v); ++k) {
        const AvalT* item = aval_nth_list(v, k);
        // One item of another type fails the whole read. The items before it are already in out
        // then, so out counts only when the answer is true.
        if (aval_type(item) != AvalString) return false;
        out << QString::fromLocal8Bit(aval_string_data(item), int(aval_string_length(item)));
    }
    return true;
}

bool OptionalTextArg(int i, QString& out) {
    out.clear();
    // False is left for one case: an argument that is present, not NULL and not a string.
    return !Arg(i) || aval_type(Arg(i)) == AvalNull || QTextArg(i, out);
}

AvalT* Truth(bool b) {
    return aval_dup_value(b ? AvalTrue : AvalFalse);
}

AvalT* IntList(std::initializer_list<int64_t> items) {
    AvalT* list = aval_create_list(int(items.size()));
    int k = 0;
    for (int64_t n : items) {
        AvalT* v = aval_copy_integer(n);
        aval_put_list_item(list, k++, v);
        aval_free_value(v);
    }
    return list;
}

AvalT* TextList(const QStringList& items) {
    AvalT* list = aval_create_list(0);
    for (const QString& item : items) {
        AvalT* s = aval_copy_string(item.toLocal8Bit().constData());
        // The append answers the list to go on with, so its result must replace the old pointer.
        list = aval_append_list_item(list, s);
        aval_free_value(s);
    }
    return list;
}

namespace {

// Constants of the framework, beside its functions.
const AutilWordRowT kConstants[] = {
    {"API_WINDOW_VISIBLE", AutilIntegerE, {.integer = 1}, {}},
    {"API_WINDOW_INVISIBLE", AutilIntegerE, {.integer = 0}, {}},
    {"PVS_WINDOW", AutilIntegerE, {.integer = 1000}, {}},
    {"API_GRAPH_MOUSE_EVENT", AutilIntegerE, {.integer = 1}, {}},
    {"API_GRAPH_KEY_EVENT", AutilIntegerE, {.integer = 2}, {}},
    {"API_GRAPH_EXPOSE_EVENT", AutilIntegerE, {.integer = 12}, {}},
    {"API_GRAPH_RESIZE_EVENT", AutilIntegerE, {.integer = 13}, {}},
    {"API_WINDOW_CLOSE_EVENT", AutilIntegerE, {.integer = 50012}, {}},
};

bool Register(std::span<const AutilWordRowT> rows) {
    const AutilVocabularyT voc{"ZSL", 0, rows.data(), int32_t(rows.size())};
    return autil_initialize(0, 0, 0, 1, &voc) != 0;
}

} // namespace

} // namespace ui

int ui_register_words() {
    // The static keeps the first result: later calls register nothing again, and a failure is
    // remembered, not retried.
    static const bool done = ui::Register(ui::kConstants) && ui::Register(ui::WindowWords()) &&
                             ui::Register(ui::GraphWords()) && ui::Register(ui::MenuWords()) && ui::Register(ui::PopupMenuWords()) &&
                             ui::Register(ui::DialogWords()) && ui::Register(ui::EditWords()) &&
                             ui::Register(ui::InputWords()) && ui::Register(ui::FileDialogWords()) &&
                             ui::Register(ui::SettingsWords()) && ui::Register(ui::PulldownWords());
    return done ? 1 : 0;
}
