// Backups and the safe save: the existing file is rotated into backups before a save, the written file is
// read back and checked, a failed write is kept aside as a corrupt copy and retried once, and when the
// retry fails too the previous file is put back where it was.
#pragma once
#include "command/PVopResultE.h"
#include "model/IterIdC.h"
#include "sys/StringC.h"

#include <cstdint>

// Rotates P (op context's directory and file name with the save's extension) to its backup and that
// backup to the temporary backup. Cancels without a save action code or when a file cannot be moved.
PVopResultE opdefs_backup_file(PVobjC* document, MouseInC* mouse, ActionInC* action, KeyInC* key,
                               OpContextT** context);

// Writes the document (or template) to path with the script writer, verifies, retries once; true when a
// verified file is at path. The handle is the document's.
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
