// Small steps the open, save and close operations share: the chosen file in the op context, the one rule
// for file extensions, path joining, documents by file, blank documents, new windows and the critical
// messages of the file paths.
#pragma once
#include "model/IterIdC.h"
#include "sys/StringC.h"
#include "zsl/Aval.h"

#include <QString>

#include <cstdint>

class PVobjC;
class PVsysC;
struct OpContextT;

// Stores a chosen file: the base name of name (unless keepName) and the directory after the host's
// file-name conversion.
void opdefs_set_context_file(OpContextT& context, const StringC& name, const StringC& directory,
                             bool keepName = false);
// A dialog's answer: a list of exactly two strings (file name, directory), not both empty. Stores it and
// answers true; anything else is a cancel and stores nothing.
bool opdefs_set_context_file_from_list(OpContextT& context, const AvalT* list);

// The one extension rule of reading, checking, backing up and writing: the extension is added unless the
// name already ends with it.
StringC opdefs_with_extension(const StringC& name, const char* extension);
// True when name ends with extension.
bool opdefs_has_extension(const StringC& name, const char* extension);
// The extension a save under this action code writes (".pvs" or ".pvt"); null for other codes.
const char* opdefs_save_extension(int32_t actionCode);
// directory, a "/" unless it is empty or ends with "/" or "\", then name.
StringC opdefs_join_path(const StringC& directory, const StringC& name);

// A text property of an object; empty when it has none.
StringC opdefs_text_property(PVbaseC* object, const char* name);
// The document's directory, name and whether it was ever given a file name.
StringC opdefs_document_directory(PVobjC* document);
StringC opdefs_document_name(PVobjC* document);
bool opdefs_document_has_file_name(PVobjC* document);
// True for a design session's document that was never written to a file: its name is the session's
// title, not a file the user chose, so its first save asks where to.
bool opdefs_document_is_unwritten_session(PVobjC* document);
// A handle on the document as the root issues it; empty without root or document.
IterIdC opdefs_document_handle(PVobjC* document);

// The open document with a file name of its own that is this file (base name up to its ".pvs") in an
// equivalent directory; null if none.
PVobjC* opdefs_find_open_document(const StringC& fileName, const StringC& directory);
// True when no page of the document has a kid; a document without pages is blank.
bool opdefs_document_is_blank(PVobjC* document);
// Opens a new window with a new document, started in the current document's directory.
void opdefs_new_window();
// Adds directory joined with name to the file history.
void opdefs_add_to_history(const StringC& directory, const StringC& name);

// Sets or clears the root's system-dialog bit around a modal dialog.
void opdefs_system_dialog_open(bool open);
// Modal critical message of the file paths.
void opdefs_file_error(const char* title, const QString& text);
// The text of the last such message since the clear, for a parent's reply; empty when none came.
const QString& opdefs_last_file_error();
void opdefs_clear_file_error();
QString opdefs_tr(const char* text);
QString opdefs_q(const StringC& text);

// The global default "SysOperation".
int32_t opdefs_sys_operation();
void opdefs_set_sys_operation(int32_t mode);
// The current document's dataset shows itself as its attributes ask (announce: its simulation messages
// also over a document with content); "SysOperation" is -1 meanwhile, as outside any menu action.
void opdefs_auto_display_dataset(bool announce);
