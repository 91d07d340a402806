// One call of a script-library function by name in "PVS_ZSL", as every dialog makes it. The function
// lives outside the program, so any answer is possible: a missing function, a script error, no answer
// or an answer of another kind all read as empty (an empty text, an empty list, a null handle), and the
// dialog goes on as on an empty answer. Arguments are new values the call frees after it ran.
#pragma once

#include "model/IterIdC.h"
#include "model/ZslListC.h"
#include "model/ZslValueC.h"

#include <QString>

#include <cstdint>
#include <vector>

class QWidget;

class ScriptLibraryCallC {
public:
    explicit ScriptLibraryCallC(const char* function);

    ScriptLibraryCallC& Arg(ZslValueC value);
    // Texts go to the scripts in the local 8-bit encoding.
    ScriptLibraryCallC& Arg(const QString& text);
    ScriptLibraryCallC& Arg(const char* text) { return Arg(QString::fromUtf8(text)); }
    ScriptLibraryCallC& Arg(int64_t n);
    ScriptLibraryCallC& Arg(int n) { return Arg(int64_t(n)); }
    ScriptLibraryCallC& Arg(const IterIdC& handle);
    // A copy of a value or list the dialog keeps (its opening values, a list it built).
    ScriptLibraryCallC& ArgCopy(const AvalT* value);
    ScriptLibraryCallC& Arg(const ZslListC& list) { return ArgCopy(list.list()); }
    // The dialog window's x, y, width and height, the last four arguments of callbacks that open
    // further script dialogs over it.
    ScriptLibraryCallC& Geometry(const QWidget* dialog);

    // Each of these runs the call once. Run drops the answer and tells whether the function ran.
    bool Run();
    QString Text();
    ZslListC List();
    IterIdC Handle();
    // The answer as it came; kind OtherE and no value when the call failed or answered nothing.
    ZslValueC Value();

private:
    bool Call(AvalT** answer);

    const char* function_;
    std::vector<ZslValueC> args_;
};
