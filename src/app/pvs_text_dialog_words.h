// The script words that open the text and equation dialogs for the script library.
#pragma once

class AvalT;

// pvs_open_qt_text_dialog(text, font, size, colour [, window, x, y]) and pvs_open_qt_equation_dialog(...):
// run the dialog modally over the active window, below the point (x, y) of the window's drawing area when
// given; sizes are page units (shown in points). The answer is
// list(text, font, size, colour) after OK, NULL after a cancel or for arguments of the wrong kinds.
AvalT* pvs_zsl_open_text_dialog();
AvalT* pvs_zsl_open_equation_dialog();
