// Small script functions over program services: fonts, the working directory, file search and path
// normalisation, text escaping for generated scripts, grid snapping, keeping a rectangle on a screen and
// status messages to the parent. A missing argument gives no value.
#pragma once

class AvalT;

// () → the names of the Hershey fonts, then of the outline fonts, in a list of the font count's slots.
AvalT* pvs_zsl_get_zsl_font_list();
// () → the directory new documents are made in.
AvalT* pvs_zsl_getcwd();
// (code, text) → no value; the text goes to the parent's status display.
AvalT* pvs_zsl_send_status_message();
// (name, path) → the first file of that name along the ':'-separated folders, "" when there is none.
AvalT* pvs_zsl_find_file();
// (x, y) → the point snapped to the grid of the current window's document, as two reals.
AvalT* pvs_zsl_get_closest_grid_point();
// (text) → the text escaped as the inside of a script string literal.
AvalT* pvs_zsl_format_str_for_zsl();
// (x1, y1, x2, y2) → (left, top, right, bottom) of the rectangle moved onto a screen.
AvalT* pvs_zsl_move_rect_on_screen();
// (path) → the normalised native path.
AvalT* pvs_zsl_normalize_pathname();
