/*
 * Runs script text in the vocabulary PVS_ZSL and brings the results back to C++. Two natives carry
 * them: one appends its arguments as a line to the records, the other keeps the text and the
 * window of its argument in two globals, which the value and window helpers read once the script
 * has run. SetUp must come first, since it registers both natives.
 */
#include "UiTestSupport.h"

#include "ui/ApplicationC.h"
#include "ui/UiHandles.h"
#include "ui/UiWords.h"
#include "ui/WinInstC.h"
#include "zsl/Arun.h"
#include "zsl/Autil.h"

#include <QCoreApplication>
#include <QEvent>
#include <cstdio>

namespace uitest {

namespace {

std::string gLast;
WinInstC* gLastWindow = nullptr;

// Strings go in unquoted, so test_record("key", 0, 150) gives the line: key 0 150.
AvalT* Record() {
    std::string line;
    for (int i = 0; i < arun_num_parm(); ++i) {
        if (i) line += ' ';
        const AvalT* v = arun_peek_parm(i);
        line +=
            aval_type(v) == AvalString ? std::string(aval_string_data(v), aval_string_length(v)) : Text(v);
    }
    Records().push_back(line);
    return nullptr;
}

AvalT* Keep() {
    gLast = Text(arun_peek_parm(0));
    gLastWindow = ui::ToWindow(arun_peek_parm(0));
    return nullptr;
}

} // namespace

std::vector<std::string>& Records() {
    static std::vector<std::string> records;
    return records;
}

void SetUp() {
    // Static, so that the application, the words and the vocabulary are made once per process;
    // later calls just clear the records.
    static ApplicationC app("uitest", "UT", nullptr, nullptr, nullptr, ApplicationC::StayWithoutWindowsF,
                            nullptr, 0, "PVS_ZSL", "");
    static const bool done = [] {
        static const AutilWordRowT rows[] = {
            {"test_record", AutilFunctionE, {.function = Record}, {}},
            {"test_keep", AutilFunctionE, {.function = Keep}, {}},
        };
        const AutilVocabularyT voc{"PVS_ZSL", 0, rows, 2};
        return ui_register_words() && autil_initialize(0, 0, 0, 1, &voc);
    }();
    (void)done;
    Records().clear();
}

bool Script(const std::string& text) {
    return autil_perform("PVS_ZSL", text.c_str()) != 0;
}

std::string Value(const std::string& expression) {
    // Set beforehand, so that an expression failing before test_keep runs leaves this text and not
    // the previous value.
    gLast = "<error>";
    Script("test_keep(" + expression + ");");
    return gLast;
}

std::string Text(const AvalT* v) {
    const AvalTypeT* t = aval_type(v);
    if (!v || t == AvalNull) return "NULL";
    if (t == AvalInteger) return std::to_string(aval_integer_value(v));
    if (t == AvalBoolean) return aval_integer_value(v) ? "TRUE" : "FALSE";
    if (t == AvalReal) {
        char buf[64];
        // Six significant digits at most, and a real 2.0 reads "2", just like an integer.
        std::snprintf(buf, sizeof buf, "%g", aval_real_value(v));
        return buf;
    }
    if (t == AvalString) return '"' + std::string(aval_string_data(v), aval_string_length(v)) + '"';
    if (t == AvalList) {
        std::string s = "list(";
        for (int i = 0; i < aval_list_length(v); ++i)
            s += (i ? ", " : "") + Text(aval_nth_list(v, i));
        return s + ")";
    }
    return aval_type_name(v);
}

WinInstC* Window(const std::string& global) {
    // Cleared first, so that a failing script gives null and not the window of an earlier call.
    gLastWindow = nullptr;
    Script("test_keep(" + global + ");");
    return gLastWindow;
}

void DestroyAllWindows() {
    // Collected first, so that no window is deleted while ForEach is still walking them.
    std::vector<WinInstC*> windows;
    ui::Windows().ForEach([&](WinInstC* w) { windows.push_back(w); });
    for (WinInstC* w : windows)
        delete w;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void Settle() {
    // Handling events can post new ones, which the next round takes. Deferred deletions are sent
    // explicitly because processEvents alone leaves them pending outside a running loop.
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

} // namespace uitest
