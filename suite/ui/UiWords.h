// Helpers of the framework's native ZSL words: argument reads that never raise errors (a wrong argument
// makes the word answer no value) and the word tables each file contributes to the vocabulary "ZSL".
#pragma once

#include "zsl/Arun.h"
#include "zsl/Avoc.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <span>
#include <string>

namespace ui {

bool IntArg(int i, int64_t& out); // integer, boolean, or real rounded to nearest
bool RealArg(int i, double& out); // real or integer
bool TextArg(int i, std::string& out);
bool QTextArg(int i, QString& out);
bool TruthArg(int i, bool& out);           // ZSL truth of any present argument
bool TextListArg(int i, QStringList& out); // a list of strings
bool OptionalTextArg(int i, QString& out); // absent or NULL gives ""
inline const AvalT* Arg(int i) {
    return arun_peek_parm(i);
}
inline int ArgCount() {
    return arun_num_parm();
}

AvalT* Truth(bool b);
AvalT* IntList(std::initializer_list<int64_t> items);
AvalT* TextList(const QStringList& items);

std::span<const AutilWordRowT> WindowWords();
std::span<const AutilWordRowT> GraphWords();
std::span<const AutilWordRowT> MenuWords();
std::span<const AutilWordRowT> PopupMenuWords();
std::span<const AutilWordRowT> DialogWords();
std::span<const AutilWordRowT> EditWords();
std::span<const AutilWordRowT> FileDialogWords();
std::span<const AutilWordRowT> SettingsWords();
std::span<const AutilWordRowT> PulldownWords();
std::span<const AutilWordRowT> InputWords();

} // namespace ui

// Registers the framework's words and constants in the vocabulary "ZSL" (once per process). Non-zero on
// success.
int ui_register_words();
