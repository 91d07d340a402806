/*
 * Collects arguments through chained Arg calls and then runs the named function through
 * autil_callv. Run and Value use Call directly, while Text, List and Handle convert what Value
 * returns. Call empties args_ afterwards, so a second run of the same object would pass no
 * arguments.
 */
#include "dialogs/common/ScriptLibraryCallC.h"

#include "model/pvs_zsl_calls.h"
#include "zsl/Autil.h"

#include <QWidget>

ScriptLibraryCallC::ScriptLibraryCallC(const char* function) : function_(function) {}

ScriptLibraryCallC& ScriptLibraryCallC::Arg(ZslValueC value) {
    args_.push_back(std::move(value));
    return *this;
}

ScriptLibraryCallC& ScriptLibraryCallC::Arg(const QString& text) {
    return Arg(ZslValueC::FromString(text.toLocal8Bit().constData()));
}

ScriptLibraryCallC& ScriptLibraryCallC::Arg(int64_t n) {
    return Arg(ZslValueC::FromInteger(n));
}

ScriptLibraryCallC& ScriptLibraryCallC::Arg(const IterIdC& handle) {
    return Arg(ZslValueC::FromIterId(handle));
}

ScriptLibraryCallC& ScriptLibraryCallC::ArgCopy(const AvalT* value) {
    // A missing value still takes its place, so the later arguments keep their positions.
    return Arg(ZslValueC::Wrap(value ? aval_dup_value(value) : aval_create_null(), true));
}

ScriptLibraryCallC& ScriptLibraryCallC::Geometry(const QWidget* dialog) {
    // Without a dialog four zeros are added, so the script still gets the same number of
    // arguments.
    Arg(dialog ? dialog->x() : 0);
    Arg(dialog ? dialog->y() : 0);
    Arg(dialog ? dialog->width() : 0);
    return Arg(dialog ? dialog->height() : 0);
}

bool ScriptLibraryCallC::Call(AvalT** answer) {
    std::vector<const AvalT*> values;
    // The array only borrows the pointers held by args_, which must therefore not be cleared
    // before the call returns.
    values.reserve(args_.size());
    for (const ZslValueC& arg : args_)
        values.push_back(arg.value());
    *answer = nullptr;
    const bool ran =
        autil_callv(kPvsVocabularyName, function_, answer, int(values.size()), values.data()) != 0;
    args_.clear();
    // An answer left by a failed call is freed here, so callers see null whenever the result is
    // false.
    if (!ran && *answer) {
        aval_free_value(*answer);
        *answer = nullptr;
    }
    return ran;
}

ZslValueC ScriptLibraryCallC::Value() {
    AvalT* answer = nullptr;
    Call(&answer);
    return answer ? ZslValueC::Wrap(answer, true) : ZslValueC();
}

bool ScriptLibraryCallC::Run() {
    AvalT* answer = nullptr;
    const bool ran = Call(&answer);
    aval_free_value(answer);
    return ran;
}

QString ScriptLibraryCallC::Text() {
    const std::string text = Value().GetString();
    return QString::fromLocal8Bit(text.data(), int(text.size()));
}

ZslListC ScriptLibraryCallC::List() {
    ZslValueC answer = Value();
    // The kind is checked before Release, so an answer that is no list stays with its wrapper and
    // an empty list is returned.
    if (answer.kind() != ZslValueC::ListE) return ZslListC::Create(0);
    return ZslListC::Wrap(answer.Release(), true);
}

IterIdC ScriptLibraryCallC::Handle() {
    return Value().GetIterId();
}
