/*
 * Binds operation names to the functions that carry them out, and finds a function by its name.
 * OpDefTable holds the bindings, and LookupOp searches it from the top through equalsUpper, which
 * ignores the letter case of the name asked for. A search that fails still answers a row, the one
 * at kNumPvsOpsRow, so callers get that row's handler and have to look at the row index to notice
 * the miss. Nothing in the search changes the table, and the row index it reports can be used to
 * read the table directly.
 */
#include "command/OpDefTable.h"

#include "command/opdefs_activation_ops.h"
#include "command/opdefs_align_ops.h"
#include "command/opdefs_group_ops.h"
#include "command/opdefs_legend_ops.h"
#include "command/opdefs_mask_ops.h"
#include "command/opdefs_picture_ops.h"
#include "command/opdefs_expression_edit_ops.h"
#include "command/opdefs_find_ops.h"
#include "command/opdefs_app_ops.h"
#include "command/opdefs_area_select_ops.h"
#include "command/opdefs_clipboard_ops.h"
#include "command/opdefs_close_ops.h"
#include "command/opdefs_context_ops.h"
#include "command/opdefs_cursor_ops.h"
#include "command/opdefs_dataset_file_ops.h"
#include "command/opdefs_delete_ops.h"
#include "command/opdefs_drag_ops.h"
#include "command/opdefs_export_ops.h"
#include "command/opdefs_hit_default_ops.h"
#include "command/opdefs_insert_shape_ops.h"
#include "command/opdefs_marker_insert_ops.h"
#include "command/opdefs_marker_mode_ops.h"
#include "command/opdefs_memory_trace_ops.h"
#include "command/opdefs_move_ops.h"
#include "command/opdefs_named_view_ops.h"
#include "command/opdefs_onscreen_edit_actions.h"
#include "command/opdefs_onscreen_edit_ops.h"
#include "command/opdefs_open_ops.h"
#include "command/opdefs_page_ops.h"
#include "command/opdefs_plot_insert_ops.h"
#include "command/opdefs_plot_logo_ops.h"
#include "command/opdefs_poly_ops.h"
#include "command/opdefs_rdx_ops.h"
#include "command/opdefs_popup_menu_ops.h"
#include "command/opdefs_print_ops.h"
#include "command/opdefs_safe_save.h"
#include "command/opdefs_save_ops.h"
#include "command/opdefs_select_ops.h"
#include "command/opdefs_selection_draw_ops.h"
#include "command/opdefs_steering_ops.h"
#include "command/opdefs_text_dialog_ops.h"
#include "command/opdefs_text_entry_ops.h"
#include "command/opdefs_text_font_ops.h"
#include "command/opdefs_trace_history_ops.h"
#include "command/opdefs_undo_ops.h"
#include "command/opdefs_value_tool_tip_ops.h"
#include "command/opdefs_view_ops.h"
#include "command/opdefs_zoom_ops.h"
#include "command/opdefs_data_scroll_ops.h"
#include "command/opdefs_data_tool_ops.h"
#include "command/opdefs_plot_zoom_ops.h"

#include <cstring>

// The number in a row is neither its index nor in rising order: FILESETNAME sits at index 13 but
// carries 16, and FILEDELETEDATASET after it carries 13. Never index the table with it. Handlers
// aren't unique either. MARKERINCREMENT and MARKERDECREMENT both run opdefs_marker_step, and
// CLEARBASECONTEXTONLY and UNFREEZEDRAGCONTEXT both run opdefs_clear_context_flags, so a handler
// can't be turned back into one name, and changing a shared one changes each operation bound to
// it. Names bound to opdefs_null, such as SETCONTEXT or VIEWBOXCLEANUP, are still found by the
// search like the others.
OpDefT OpDefTable[kOpDefRows] = {
    {"NOOP", 0, opdefs_null},
    {"CANCEL", 1, opdefs_cancel},
    {"NEWWINDOWNEWOBJECT", 2, opdefs_new_window_new_object},
    {"FILEPRINT", 3, opdefs_file_print},
    {"FILEPRINTBATCH", 4, opdefs_file_print_batch},
    {"FILEPRINTSELECTED", 5, opdefs_file_print_selected},
    {"FILEPRINTDIALOG", 6, opdefs_null},
    {"FILEPRINTSETUP", 7, opdefs_file_print_setup},
    {"FILEPRINTALLPAGES", 8, opdefs_file_print_all_pages},
    {"FILEPRINTALLPAGESBATCH", 9, opdefs_file_print_all_pages_batch},
    {"FILEOPENDIALOG", 10, opdefs_file_open_dialog},
    {"FILESAVEDIALOG", 11, opdefs_file_save_dialog},
    {"FILESAVEASDIALOG", 12, opdefs_file_save_as_dialog},
    {"FILESETNAME", 16, opdefs_file_set_name},
    {"FILEDELETEDATASET", 13, opdefs_file_delete_dataset},
    {"FILEMANAGEDATASETALIASES", 14, opdefs_file_manage_dataset_aliases},
    {"FILECLOSE", 15, opdefs_file_close},
    {"FILEWRITEDATATOCSV", 249, opdefs_file_write_data_to_csv},
    {"WINDOWCLOSE", 17, opdefs_window_close},
    {"WINDOWDESTROY", 23, opdefs_window_destroy},
    {"PVOBJECTREAD", 18, opdefs_pvobject_read},
    {"PVOBJECTWRITE", 19, opdefs_pvobject_write},
    {"PVOBJECTCOPYWRITE", 20, opdefs_pvobject_copy_write},
    {"TEMPLATEREAD", 21, opdefs_template_read},
    {"TEMPLATEWRITE", 22, opdefs_template_write},
    {"CHECKSAVENAMEANDPATH", 24, opdefs_check_save_name_and_path},
    {"BACKUPFILE", 25, opdefs_backup_file},
    {"UPDATEWINDOWRECENTFILELIST", 26, opdefs_update_window_recent_file_list},
    {"SETCONTEXT", 27, opdefs_null},
    {"SETBASECONTEXTONLY", 28, opdefs_set_base_context_only},
    {"CLEARBASECONTEXTONLY", 29, opdefs_clear_context_flags},
    {"FREEZEDRAGCONTEXT", 30, opdefs_freeze_drag_context},
    {"UNFREEZEDRAGCONTEXT", 31, opdefs_clear_context_flags},
    {"FREEZEDRAGCONTEXTONDRAGSTART", 32, opdefs_freeze_drag_context_on_drag_start},
    {"SETCONTEXTFAIL", 33, opdefs_set_context_fail},
    {"CLEARCONTEXTFAIL", 34, opdefs_clear_context_fail},
    {"AREASELECTSETUP", 35, opdefs_area_select_setup},
    {"AREASELECT", 36, opdefs_area_select},
    {"HITSELECT", 37, opdefs_hit_select},
    {"HITSELECTFIRSTDRAGPOINT", 38, opdefs_hit_select_first_drag_point},
    {"HITTEST", 39, opdefs_hit_test},
    {"HITDEFAULTKEY", 40, opdefs_hit_default_key},
    {"HITDEFAULTDOUBLECLICK", 41, opdefs_hit_default_double_click},
    {"HITDEFAULTLEFTCLICK", 42, opdefs_hit_default_left_click},
    {"HITDEFAULTDRAGSTART", 43, opdefs_hit_default_drag_start},
    {"HITDEFAULTDRAGSTOP", 44, opdefs_hit_default_drag_stop},
    {"HITDEFAULTMENU", 45, opdefs_hit_default_menu},
    {"ARROWKEYCOMMANDACTION", 46, opdefs_arrow_key_command_action},
    {"PVOPACTIONBYNAME", 47, opdefs_action_by_name},
    {"ONACTIONSUSPENDPUSH", 48, opdefs_suspend_push},
    {"ONACTIONCANCELPUSH", 49, opdefs_cancel_push},
    {"SUSPENDPUSH", 50, opdefs_suspend_push},
    {"CANCELPUSH", 51, opdefs_cancel_push},
    {"DRAGINIT", 52, opdefs_drag_init},
    {"DRAGSELECTEDIMAGESETUP", 53, opdefs_drag_selected_image_setup},
    {"DRAGSELECTEDORAREASELECTSETUP", 54, opdefs_drag_selected_or_area_select_setup},
    {"DRAGCLIPBOARD", 55, opdefs_drag_clipboard},
    {"DRAGHANDLEACTION", 56, opdefs_drag_handle_action},
    {"DRAGCLEANUP", 57, opdefs_drag_cleanup},
    {"DRAGINITIALENTRY", 58, opdefs_drag_initial_entry},
    {"DRAGHANDOFF", 59, opdefs_drag_hand_off_op},
    {"DRAGDONE", 60, opdefs_drag_done},
    {"COPYTOCLIPBOARD", 61, opdefs_copy_to_clipboard},
    {"CUTTOCLIPBOARD", 62, opdefs_cut_to_clipboard},
    {"PASTEFROMCLIPBOARD", 63, opdefs_paste_from_clipboard},
    {"ENDCOMMAND", 64, opdefs_end_command},
    {"EDITITEM", 65, opdefs_edit_item},
    {"EDITUNDO", 66, opdefs_edit_undo},
    {"EDITREDO", 67, opdefs_edit_redo},
    {"DELETE", 71, opdefs_delete},
    {"DELETESPECIAL", 71, opdefs_delete_special},
    {"DELETEAXISLABEL", 207, opdefs_delete_axis_label},
    {"MOVEINIT", 68, opdefs_move_init},
    {"MOVEDO", 69, opdefs_move_do},
    {"MOVEDOORAREASELECT", 70, opdefs_move_do_or_area_select},
    {"SELECTALL", 73, opdefs_select_all},
    {"UNSELECTALL", 74, opdefs_unselect_all},
    {"POLYINIT", 75, opdefs_poly_init},
    {"POLYTRACEINIT", 76, opdefs_poly_trace_init},
    {"POLYCLEAN", 77, opdefs_poly_clean},
    {"POLYERASE", 78, opdefs_poly_erase},
    {"POLYTRACEERASE", 79, opdefs_poly_trace_erase},
    {"POLYACTION", 80, opdefs_poly_action},
    {"POLYSEGMENT", 81, opdefs_poly_segment},
    {"POLYUPDATEGRAPHICS", 82, opdefs_poly_update_graphics},
    {"INSERTPOLYLINE", 83, opdefs_insert_polyline},
    {"INSERTPOLYGON", 84, opdefs_insert_polygon},
    {"LINERUBBERINIT", 85, opdefs_line_rubber_init},
    {"LINETRACERUBBERINIT", 86, opdefs_line_trace_rubber_init},
    {"INSERTLINE", 87, opdefs_insert_line},
    {"BOXFIXEDINIT", 88, opdefs_box_fixed_init},
    {"BOXRUBBERINIT", 89, opdefs_box_rubber_init},
    {"BOXTRACERUBBERINIT", 90, opdefs_box_trace_rubber_init},
    {"BOXRUBBERNOSCALEINIT", 91, opdefs_box_rubber_no_scale_init},
    {"INSERTBOX", 92, opdefs_insert_box},
    {"CIRCLEFIXEDINIT", 93, opdefs_circle_fixed_init},
    {"CIRCLERUBBERINIT", 94, opdefs_circle_rubber_init},
    {"CIRCLETRACERUBBERINIT", 95, opdefs_circle_trace_rubber_init},
    {"INSERTCIRCLE", 96, opdefs_insert_circle},
    {"INSERTNEWPAGE", 97, opdefs_insert_new_page},
    {"INSERTNEWPAGESELECTED", 98, opdefs_insert_new_page_selected},
    {"INSPLOTDLG", 99, opdefs_ins_plot_dlg},
    {"KILLPLOTDLG", 100, opdefs_kill_plot_dlg},
    {"PLOT_DRAG_INIT", 101, opdefs_plot_drag_init},
    {"INS_PLOT_ACTION", 102, opdefs_ins_plot_action},
    {"NEWPLOT", 103, opdefs_new_plot},
    {"INSERTMARKERNEW", 104, opdefs_insert_marker_new},
    {"INSERTMARKERNEWPEAK", 236, opdefs_insert_marker_new_peak},
    {"INSERTMARKERNEWVALLEY", 237, opdefs_insert_marker_new_valley},
    {"INSERTMARKERNEWMAX", 238, opdefs_insert_marker_new_max},
    {"INSERTMARKERNEWMIN", 239, opdefs_insert_marker_new_min},
    {"INSERTMARKERNEWLINE", 255, opdefs_insert_marker_new_line},
    {"MARKERPROMPT", 105, opdefs_marker_prompt},
    {"MARKERDELTAON", 106, opdefs_marker_delta_on},
    {"MARKEROFFSETON", 240, opdefs_marker_offset_on},
    {"MARKERDELTAOFF", 107, opdefs_marker_mode_off},
    {"MARKEROFFSETOFF", 241, opdefs_marker_mode_off},
    {"MARKERINCREMENT", 108, opdefs_marker_step},
    {"MARKERDECREMENT", 109, opdefs_marker_step},
    {"MARKERNEXT", 242, opdefs_marker_next},
    {"MARKERPREVIOUS", 243, opdefs_marker_previous},
    {"MARKERNORMAL", 244, opdefs_marker_normal},
    {"MARKERPEAK", 245, opdefs_marker_peak},
    {"MARKERVALLEY", 246, opdefs_marker_valley},
    {"MARKERMAX", 247, opdefs_marker_max},
    {"MARKERMIN", 248, opdefs_marker_min},
    {"TEXTDRAGINIT", 256, opdefs_text_drag_init},
    {"NEWTEXT", 110, opdefs_new_text},
    {"EDITTEXT", 111, opdefs_edit_text},
    {"EDITTEXTONSCREEN", 186, opdefs_edit_text_onscreen},
    {"EDITEQUATIONONSCREEN", 187, opdefs_edit_equation_onscreen},
    {"STARTONSCREENEDIT", 188, opdefs_start_onscreen_edit},
    {"KEYONTEXTEDIT", 189, opdefs_null},
    {"KEYONEQUATIONEDIT", 190, opdefs_null},
    {"ONSCREENTEXTEDITABORT", 194, opdefs_onscreen_text_edit_abort},
    {"ONSCREENTEXTEDITREDRAW", 193, opdefs_onscreen_text_edit_redraw},
    {"ONSCREENTEXTEDITACTION", 191, opdefs_onscreen_text_edit_action},
    {"ONSCREENTEXTEDITDOUBLECLICK", 192, opdefs_onscreen_text_edit_double_click},
    {"TEXTFONT", 112, opdefs_text_font},
    {"TEXTSIZE", 113, opdefs_text_size},
    {"NEWEQU", 114, opdefs_new_equ},
    {"EDITEQUATION", 115, opdefs_edit_equation},
    {"INS_EXP_ACTION", 117, opdefs_ins_exp_action},
    {"EQUATIONDRAGINIT", 116, opdefs_equation_drag_init},
    {"SWITCHEQUENTRYTODIALOG", 118, opdefs_switch_equ_entry_to_dialog},
    {"SWITCHTEXTENTRYTODIALOG", 119, opdefs_switch_text_entry_to_dialog},
    {"ALIGNLEFTSIDES", 166, opdefs_align_left_sides},
    {"ALIGNRIGHTSIDES", 167, opdefs_align_right_sides},
    {"ALIGNTOPS", 168, opdefs_align_tops},
    {"ALIGNBOTTOMS", 169, opdefs_align_bottoms},
    {"ALIGNCENTERVERTICAL", 170, opdefs_align_center_vertical},
    {"ALIGNCENTERHORIZONTAL", 171, opdefs_align_center_horizontal},
    {"ZOOMOUTX2SELECTED", 128, opdefs_zoom_out_x2_selected},
    {"ZOOMINX2SELECTED", 127, opdefs_zoom_in_x2_selected},
    {"ZOOMSCALE1SELECTED", 129, opdefs_zoom_scale1_selected},
    {"ZOOMBOXSELECTED", 130, opdefs_zoom_box_selected},
    {"ZOOMALLSELECTED", 131, opdefs_zoom_all_selected},
    {"VIEWNEWWINDOWSELECTED", 132, opdefs_view_new_window_selected},
    {"ZOOMOUTX2", 121, opdefs_zoom_out_x2},
    {"ZOOMINX2", 120, opdefs_zoom_in_x2},
    {"ZOOMSCALE1", 122, opdefs_zoom_scale1},
    {"ZOOMBOX", 123, opdefs_zoom_box},
    {"ZOOMALL", 124, opdefs_zoom_all},
    {"VIEWNEWWINDOW", 125, opdefs_view_new_window},
    {"VIEWREDRAWVIEW", 126, opdefs_view_redraw_view},
    {"VIEWNEXTPAGE", 133, opdefs_view_next_page},
    {"VIEWPREVPAGE", 134, opdefs_view_prev_page},
    {"VIEWNEXTPAGESELECTED", 135, opdefs_view_next_page_selected},
    {"VIEWPREVPAGESELECTED", 136, opdefs_view_prev_page_selected},
    {"CREATESCROLLDATADIALOG", 137, opdefs_create_scroll_data_dialog},
    {"CHANGEDEFAULTDATASET", 138, opdefs_change_default_dataset},
    {"STARTINSTRUMENTSERVER", 139, opdefs_start_instrument_server},
    {"STARTDATAFILETOOL", 140, opdefs_start_data_file_tool},
    {"STARTQUELLVARVISUALIZATION", 141, opdefs_cancel},
    {"SCROLLLEFTEND", 153, opdefs_scroll_left_end},
    {"SCROLLLEFTPAGE", 154, opdefs_scroll_left_page},
    {"SCROLLLEFT", 155, opdefs_scroll_left},
    {"SCROLLRIGHTEND", 156, opdefs_scroll_right_end},
    {"SCROLLRIGHTPAGE", 157, opdefs_scroll_right_page},
    {"SCROLLRIGHT", 158, opdefs_scroll_right},
    {"PLOTAUTOSCALE", 159, opdefs_plot_autoscale},
    {"PLOTZOOMINIT", 160, opdefs_plot_zoom_init},
    {"PLOTZOOMIN2", 161, opdefs_plot_zoom_in2},
    {"PLOTZOOMOUT2", 162, opdefs_plot_zoom_out2},
    {"PLOTZOOMRECTINIT", 163, opdefs_plot_zoom_rect_init},
    {"PLOTZOOMRECT", 164, opdefs_plot_zoom_rect},
    {"SELECTPLOTANDADDTRACE", 208, opdefs_select_plot_and_add_trace},
    {"ACTIONONPLOTINFODIALOG", 165, opdefs_action_on_plot_info_dialog},
    {"VIEWBOXINIT", 142, opdefs_view_box_init},
    {"VIEWBOXCONTROL", 143, opdefs_view_box_control},
    {"VIEWBOXCLEANUP", 144, opdefs_null},
    {"GROUP", 145, opdefs_group},
    {"UNGROUP", 146, opdefs_ungroup},
    {"TOGGLEOBJECTACTIVATION", 147, opdefs_toggle_object_activation},
    {"TOGGLEOBJECTACTIVATIONSPECIAL", 148, opdefs_toggle_object_activation_special},
    {"ARRANGEMOVETOFRONT", 149, opdefs_arrange_move_to_front},
    {"ARRANGEMOVETOBACK", 150, opdefs_arrange_move_to_back},
    {"ARRANGEMOVEFORWARD", 151, opdefs_arrange_move_forward},
    {"ARRANGEMOVEBACK", 152, opdefs_arrange_move_back},
    {"HELPTOPICS", 172, opdefs_help_topics},
    {"HELPTHIS", 173, opdefs_help_this},
    {"HELPMANUALS", 174, opdefs_null},
    {"HELPINDEX", 175, opdefs_help_index},
    {"HELPQUICKSTART", 176, opdefs_help_quick_start},
    {"HELPABOUT", 177, opdefs_help_about},
    {"NOLTHELPABOUT", 178, opdefs_parent_help_about},
    {"NOLTHELPDOCS", 179, opdefs_parent_help_docs},
    {"NOLTHELPCONTENTS", 180, opdefs_parent_help_contents},
    {"NOLTHELPWEB", 181, opdefs_help_web},
    {"TAMSURELHELPABOUT", 182, opdefs_suite_help_about},
    {"TAMSURELHELPDOCS", 183, opdefs_help_index},
    {"TAMSURELHELPCONTENTS", 184, opdefs_help_contents},
    {"TAMSURELHELPWEB", 185, opdefs_help_web},
    {"EXITAPP", 195, opdefs_exit_app},
    {"SETNORMALCURSOR", 196, opdefs_set_normal_cursor},
    {"SETCROSSCURSOR", 197, opdefs_set_cross_cursor},
    {"SETWAITCURSOR", 198, opdefs_set_wait_cursor},
    {"SETSTOPCURSOR", 199, opdefs_set_stop_cursor},
    {"SETTEXTCURSOR", 200, opdefs_set_text_cursor},
    {"ENABLECROSSHAIRS", 279, opdefs_enable_cross_hairs},
    {"CLEARCROSSHAIRS", 280, opdefs_clear_cross_hairs},
    {"RESETCROSSHAIRS", 281, opdefs_reset_cross_hairs},
    {"PROCESSUIFUNCTIONS", 282, opdefs_process_ui_functions},
    {"INSERTPAGE", 201, opdefs_insert_page},
    {"DELETEPAGE", 202, opdefs_delete_page},
    {"NEXTPAGE", 203, opdefs_next_page},
    {"PREVIOUSPAGE", 204, opdefs_previous_page},
    {"PAGEARRANGEANDEDIT", 205, opdefs_page_arrange_and_edit},
    {"CHANGEPAGE", 206, opdefs_change_page},
    {"SETDSSMODE", 210, opdefs_set_dss_mode},
    {"SETEXPRESSIONDATAMODE", 211, opdefs_set_expression_data_mode},
    {"ADDMEMORYTRACE", 212, opdefs_add_memory_trace},
    {"DELETEMEMORYTRACE", 213, opdefs_delete_memory_trace},
    {"MANUALEXPRESSIONSUPDATE", 209, opdefs_manual_expressions_update},
    {"INSERTLEGEND", 214, opdefs_insert_legend},
    {"SELECTLEGENDOWNER", 215, opdefs_select_legend_owner},
    {"SETLEGENDMODE", 216, opdefs_set_legend_mode},
    {"INSERTBOXTRACE", 217, opdefs_insert_box_trace},
    {"INSERTSIMGOALTRACE", 250, opdefs_insert_limit_line_outside},
    {"INSERTLINETRACE", 218, opdefs_insert_line_trace},
    {"INSERTPOLYGONTRACE", 219, opdefs_insert_polygon_trace},
    {"INSERTPOLYLINETRACE", 220, opdefs_insert_polyline_trace},
    {"INSERTPOINTERTRACE", 221, opdefs_insert_pointer_trace},
    {"INSERTCIRCLETRACE", 226, opdefs_insert_circle_trace},
    {"CHECKMASKINSERTFIRSTCLICK", 222, opdefs_check_mask_insert_first_click},
    {"CHECKLIMITLINEINSERTFIRSTCLICK", 223, opdefs_check_limit_line_insert_first_click},
    {"REMOVEMASKINSERTMESSAGE", 224, opdefs_remove_insert_message},
    {"REMOVELIMITLINEINSERTMESSAGE", 225, opdefs_remove_insert_message},
    {"INSERTLIMITLINEOUTSIDE", 227, opdefs_insert_limit_line_outside},
    {"INSERTLIMITLINEINSIDE", 228, opdefs_insert_limit_line_inside},
    {"INSERTLIMITLINEGREATERTHAN", 229, opdefs_insert_limit_line_greater_than},
    {"INSERTLIMITLINELESSTHAN", 230, opdefs_insert_limit_line_less_than},
    {"INSERTLIMITLINEEQUAL", 231, opdefs_insert_limit_line_equal},
    {"LIMITLINERUBBERINIT", 232, opdefs_limit_line_rubber_init},
    {"TRACEHISTORYON", 233, opdefs_trace_history_on},
    {"TRACEHISTORYOFF", 234, opdefs_trace_history_off},
    {"TRACEHISTORYOFFSELECTED", 262, opdefs_trace_history_off_selected},
    {"TRACEHISTORYPAUSE", 235, opdefs_trace_history_pause},
    {"ERASESELECTEDOBJECT", 251, opdefs_erase_selected_object},
    {"ERASESELECTEDOBJECTS", 252, opdefs_erase_selected_objects},
    {"DRAWSELECTEDOBJECT", 253, opdefs_draw_selected_object},
    {"DRAWSELECTEDOBJECTS", 254, opdefs_draw_selected_objects},
    {"LOCKCURRENTCONTEXT", 257, opdefs_lock_current_context},
    {"UNLOCKCURRENTCONTEXT", 258, opdefs_unlock_current_context},
    {"UNHIGHLITESELECTED", 259, opdefs_unhighlite_selected},
    {"HIGHLITESELECTED", 260, opdefs_highlite_selected},
    {"LAUNCHQTHELLOWORLDDIALOG", 261, opdefs_launch_hello_world_dialog},
    {"EXPORTSVGFILE", 263, opdefs_export_svg_file},
    {"EXPORTEMFFILE", 264, opdefs_export_emf_file},
    {"RESTORELASTVIEW", 265, opdefs_restore_last_view},
    {"SAVENAMEDVIEW", 266, opdefs_save_named_view},
    {"RESTORENAMEDVIEW", 267, opdefs_restore_named_view},
    {"DELETENAMEDVIEW", 268, opdefs_delete_named_view},
    {"DISPLAYDYNAMICREADOUT", 269, opdefs_display_dynamic_readout},
    {"ENABLEVALUETOOLTIP", 270, opdefs_enable_value_tool_tip},
    {"DISABLEVALUETOOLTIP", 271, opdefs_disable_value_tool_tip},
    {"TOGGLEVALUETOOLTIP", 272, opdefs_toggle_value_tool_tip},
    {"TOGGLEPLOTLOGO", 275, opdefs_toggle_plot_logo},
    {"HIDEPLOTLOGO", 276, opdefs_hide_plot_logo},
    {"SHOWPLOTLOGO", 277, opdefs_show_plot_logo},
    {"INSERTPICTURE", 273, opdefs_insert_picture},
    {"PICTUREDRAGINIT", 274, opdefs_picture_drag_init},
    {"RUNRDXTODSTRANSLATOR", 278, opdefs_run_rdx_to_ds_translator},
    {"DEBUGPRINT", 283, opdefs_debug_print},
    {"DEBUGTEST", 284, opdefs_debug_test},
    {"CALCULATEOBJECTACTIVATION", 285, opdefs_calculate_object_activation},
    {"FINDEXPRESSION", 286, opdefs_find_expression},
    {"FINDTRACE", 287, opdefs_find_trace},
    {"FINDEQUATIONDIALOG", 288, opdefs_find_equation_dialog},
    {"MODIFYEXPRESSION", 289, opdefs_modify_expression},
    {"EQUATIONMANAGERCOPY", 290, opdefs_equation_manager_copy},
    {"EQUATIONMANAGERCUT", 291, opdefs_equation_manager_cut},
    {"EQUATIONMANAGERDELETE", 292, opdefs_equation_manager_delete},
    {"NUMPVSOPS", 293, opdefs_null},
};

namespace {

// ASCII case-insensitive equality; the row names are upper case.
bool equalsUpper(const char* name, const char* rowName) {
    // Both strings advance together and the loop stops at the end of the shorter one, so neither
    // is read past its terminator. Both pointers must be non-null; LookupOp checks the name it is
    // given, while the row names come from the table. An empty name skips the loop altogether and
    // is settled by the final comparison.
    for (; *name && *rowName; ++name, ++rowName) {
        // Works on a copy of the character, so the caller's string is left untouched and may be a
        // literal.
        char c = *name;
        // Only a to z are folded, by plain arithmetic, so the result doesn't depend on the locale
        // as toupper would. For 'o' this gives 111 - 97 + 65 = 79, which is 'O'. Digits,
        // underscores and bytes outside ASCII are compared as they are: "ins_plot_action" finds
        // INS_PLOT_ACTION, but "insplotaction" does not.
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
        // The row's character is not folded. A new row written with a lower-case letter could
        // therefore never be found, because the name's letter is already upper case when the two
        // are compared. Most rows drop out here within a few characters, which keeps the
        // row-by-row search cheap.
        if (c != *rowName) return false;
    }
    // At least one string has ended here, and they are equal only if both have. This keeps names
    // that begin alike apart: "delete" against DELETESPECIAL ends with a terminator on one side
    // and 'S' on the other, so it is no match, while against DELETE both sides are at their
    // terminator. Without this test SCROLLLEFT would match SCROLLLEFTEND, which stands earlier in
    // the table, and run the wrong operation. Blanks aren't trimmed, so a name with a trailing
    // space fails here too.
    return *name == *rowName;
}

} // namespace

// Answers the handler for an operation name and, if row is given, the index of its row.
// "FilePrint", for example, passes rows 0 to 2 without a match, stops at row 3 and answers
// opdefs_file_print with *row set to 3. An unknown, empty or null name is no error to this
// function: it answers the handler at kNumPvsOpsRow, and the sign of the miss is *row being equal
// to kNumPvsOpsRow. The handler alone is a poor test for that, since several rows may share one.
OpHandlerT LookupOp(const char* name, int32_t* row) {
    // The search starts out as failed and only a match changes that. A null name, an empty one and
    // an unknown one therefore all reach the return by the same path, with an index that is valid
    // for the table.
    int32_t found = kNumPvsOpsRow;
    // equalsUpper reads through the pointer at once, so a null name must be kept out of the loop;
    // it then counts as not found.
    if (name) {
        // The bound leaves out the fallback row itself. Asking for that row by its own name still
        // answers it, because found already holds its index. A row meant to be found by name must
        // stand before kNumPvsOpsRow; one added after it would never be compared. When a row is
        // inserted, the constants that give the fallback index and the table size have to stay in
        // step with the table.
        for (int32_t i = 0; i < kNumPvsOpsRow; ++i) {
            // Rows are tried in table order because the table isn't sorted by name, so a binary
            // search would not work on it. Each row before the fallback needs a non-null name, as
            // the comparison reads it without a test.
            if (equalsUpper(name, OpDefTable[i].name)) {
                // The first match wins. If two rows ever had the same name, the later one could
                // not be reached through this function, so a second binding for a name has to
                // replace the first one rather than follow it.
                found = i;
                break;
            }
        }
    }
    // Callers that only want the handler pass null. Otherwise the index is written on a miss as
    // well, so the caller's variable is set after each call and needs no starting value.
    if (row) *row = found;
    // found is either a matched index below kNumPvsOpsRow or kNumPvsOpsRow itself, so the table
    // must have at least kNumPvsOpsRow + 1 rows. The handler is read from the table at the time of
    // the call, not from a copy made earlier.
    return OpDefTable[found].handler;
}
