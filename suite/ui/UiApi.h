// The framework's calls the program makes directly (not through ZSL): print dialogs and print-to-file
// settings, the printer the plot device prints on, and a graph's view rectangle.
#pragma once

#include "zsl/Aval.h"

#include <QString>
#include <cstdint>

class QPrinter;
class QWidget;
class WinTemplateC;

// The print dialog for a window (mode 0: the plot). 1 when the user accepted, 0 when cancelled. Without
// any installed printer the output is a PDF file, the print-to-file name.
int api_printdlg_print_dialog(const AvalT* winInst, int mode);
// The print set-up dialog (printer or PDF file, titled "Print Setup"); 1 when accepted.
int api_printdlg_printsetup_dialog(int mode);
// The page set-up dialog (paper, orientation, margins) over the window; 1 when accepted.
int api_printdlg_pagesetup_dialog(const AvalT* winInst);
// Applies the set-up without a dialog (a PDF file when there is no printer).
void api_printdlg_printsetup_nodialog();
bool api_printdlg_get_printtofile_status();
QString api_printdlg_get_printtofile_filename();
void api_printdlg_set_printtofile_filename(const QString& path);
// The printer the dialogs set up, for gplot_open's printer widget.
QPrinter* api_printdlg_printer();

// The view rectangle (x1, y1, x2, y2) of a graph or of a window's graph; false for other values.
bool api_get_graph_db_view_rect(const AvalT* graphOrWindow, int32_t rect[4]);

// The framework template of a window instance, or null for other values and windows that are gone.
WinTemplateC* ui_window_template(const AvalT* winInst);

// Argument reads for the program's native words, inside a native call. False (out untouched) when the
// argument is missing, of another kind, or its object is gone.
// A "Dialog" or "DialogItem" argument: its widget.
bool api_get_dialog_parm(int i, QWidget*& out);
// A window instance, graph, dialog or dialog item argument: the widget it stands for.
bool api_get_widget_parm(int i, QWidget*& out);
