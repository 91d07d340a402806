// Help topics asked for by the help operations, the dialogs' help buttons and the parent.
#pragma once

#include "zsl/Aval.h"

#include <QString>

// True when the kit's help showed the topic ("Manuals" is the home page); an unknown topic is reported.
bool pvs_show_help_topic(const QString& topic);
// As pvs_show_help_topic, then for an unknown topic the parent is asked to show it: 1 when a page was
// shown by either, 0 when the parent reported failure (told to the user through "pvHelpFailsDialog").
int pvs_show_qt_help_topic(const QString& topic);
// pvsHelpButtonHelp2C(topic): a dialog's help button.
AvalT* pvsHelpButtonHelp2C();
