// File choosers of the program's own dialogs (debug dump, picture, template library): Qt's file dialogs,
// or an installed chooser for batch runs and tests.
#pragma once

#include <QString>

#include <functional>

enum class PvsFileChoiceE { OpenE, SaveE };

// Answers the chosen path, empty for a cancel.
using PvsFileChooserT = std::function<QString(PvsFileChoiceE kind, const QString& title, const QString& start,
                                              const QString& filter)>;

QString pvs_choose_file(PvsFileChoiceE kind, const QString& title, const QString& start,
                        const QString& filter);
// Installs a chooser (an empty one restores the dialogs); answers the one installed before.
PvsFileChooserT pvs_set_file_chooser(PvsFileChooserT chooser);
