// Backups and the safe save: the document is written to a file beside its own, flushed and read back;
// only a checked file has the backups rotated and is renamed into place, so the document's name always
// holds a complete file. A failed write is kept aside as a corrupt copy and retried once.
#pragma once
#include "command/PVopResultE.h"
#include "model/IterIdC.h"
#include "sys/StringC.h"

#include <cstdint>

// Checks that P (op context's directory and file name with the save's extension) may be saved: cancels
// without a save action code, when P is a folder or a read-only file. The backups rotate in the save.
PVopResultE opdefs_backup_file(PVobjC* document, MouseInC* mouse, ActionInC* action, KeyInC* key,
                               OpContextT** context);

// True, after telling the user, when path is a folder or a read-only file, which a save must leave alone.
bool opdefs_refuse_save_target(const StringC& path);
// Writes the document (or template) beside path with the script writer, verifies, retries once, rotates
// the backups and renames the file into place; true when a verified file is at path. The handle is the
// document's.
bool opdefs_safe_save(const IterIdC& document, const StringC& path, bool isTemplate);
// True when the file at path is one well-formed script function definition followed by its call (or
// verification is off for the kind).
bool opdefs_verify_saved_file(const StringC& path, bool isTemplate);
// Moves a failed file to corruptName (a file that is missing gives a new one) and appends the trailer of
// "SysOperation" values.
void opdefs_save_op_values(const StringC& path, const StringC& corruptName, int32_t before, int32_t after,
                           int32_t mode);
// Renames from to to when from exists; false after telling the user why it could not.
bool opdefs_backup_rename(const StringC& from, const StringC& to);

// The backup names of a saved file.
StringC opdefs_backup_name(const StringC& path);
StringC opdefs_temp_backup_name(const StringC& path);
