// The parent's commands on document files: create or open, create or overwrite, close, copy, rename,
// delete and save. Documents are read, written and closed by the document operations, as the menus do;
// the handlers copy, move and delete files themselves. Every failure is one error reply saying why.
#pragma once

#include "system/GemxInC.h"
#include "system/GemxReplyT.h"

#include <memory>

class PVsysC;

// "CREATE_OR_OPEN_FILE file[;template]": opens the file, or makes and saves a new document there; an
// empty document takes the template.
std::unique_ptr<GemxReplyT> pvs_gemx_create_or_open_file(PVsysC* root, const GemxInC& event, int handle);
// "CREATE_OR_OVERWRITE_FILE file[;template]": as above, but a template replaces what the document holds.
std::unique_ptr<GemxReplyT> pvs_gemx_create_or_overwrite_file(PVsysC* root, const GemxInC& event, int handle);
// "CLOSE_FILE file[;prompt]": closes the file's document, asking about unsaved changes unless prompt is 0.
std::unique_ptr<GemxReplyT> pvs_gemx_close_file(PVsysC* root, const GemxInC& event, int handle);
// "COPY_FILE source;destination[;prompt]".
std::unique_ptr<GemxReplyT> pvs_gemx_copy_file(PVsysC* root, const GemxInC& event, int handle);
// "RENAME_FILE source;destination[;prompt]": an open document follows its file to the new name.
std::unique_ptr<GemxReplyT> pvs_gemx_rename_file(PVsysC* root, const GemxInC& event, int handle);
// "DELETE_FILE file": closes its document without saving and deletes the file.
std::unique_ptr<GemxReplyT> pvs_gemx_delete_file(PVsysC* root, const GemxInC& event, int handle);
// "SAVE_FILE file": saves the file's document when it has unsaved changes.
std::unique_ptr<GemxReplyT> pvs_gemx_save_file(PVsysC* root, const GemxInC& event, int handle);
