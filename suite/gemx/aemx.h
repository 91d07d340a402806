// The interpreter's side of the channel: scripts share the process's GEMX channel. They open links, send
// messages, ask a peer and wait for its reply, and may take messages the program offers them.
//
// Script functions (vocabulary "ZSL"):
//   emx_connect(address)          -> handle of a link owned by scripts, or NULL
//   emx_send(handle, category, text) -> TRUE when sent
//   emx_request(handle, text)     -> list(category, text) of the reply (category 8 or 12) to a category-7
//                                    request, or NULL when none came within the co-existence time limit
//   emx_set_handler(name [, vocabulary]) -> the previous handler's name or NULL; the function
//                                    name(handle, category, text) is offered every message the program
//                                    passes to aemx_handle_message, and takes it by answering true
#pragma once

#include "gemx/GemxMessage.h"

// Starts the channel when it is not running yet, registers the script functions and gives this
// process's handle. Non-zero on success.
int zslemx_init(int* argc, char** argv, int* handle);
// on: scripts' messages share the channel; timeoutSeconds bounds emx_request; ownHandle is this
// process's handle (-1: none known), whose messages scripts never claim. Non-zero on success.
int aemx_coexist_initialize(int on, int timeoutSeconds, int ownHandle);
// True when the peer's link was opened by a script.
int aemx_handles_this_message(int handle);
// Offers a message to the scripts; non-zero when they took it. Messages of script-owned links are always
// taken (reported on stderr when no handler is set).
int aemx_handle_message(GemxMessage* message);
