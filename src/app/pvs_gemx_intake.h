// Intake of the messages of the parent and other peers: re-entry guard, the title request, the context
// commands and the hand-over of every other command text to the parent-command table.
#pragma once

#include "system/GemxReplyT.h"

class AvalT;

// The channel callback when the dataset server runs as its own process.
void pvs_gemx_server_cb(int handle);
// The channel callback when the dataset server runs in this process: the command server sees the
// category-7 and data messages first.
void pvs_gemx_merged_cb(int handle);
// Handles one message text of a category; 0, or -1 when the reply was an error or nothing was answered.
int pvs_gemx_cb(int handle, int category, const char* text);
// Sends the version text (category 11) and a done reply; 0, or -1 when the reply was an error.
int pvs_send_title(int handle);
// Sends the reply's text with the reply's category; a failure is reported on stderr.
void pvs_send_done_or_error(int handle, const GemxReplyT* reply);
// Script function: the message the interpreter took is to run as a parent command all the same.
AvalT* pvs_handle_messages();
