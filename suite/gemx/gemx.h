// The GEMX message channel: messages of a category and a payload between the processes of one user,
// framed over Unix-domain sockets in a per-user runtime folder. Each process listens on one socket; a
// peer is known by an integer handle. Callbacks come from the Qt event loop of the thread that called
// gemx_init; every call here must come from that thread.
#pragma once

#include "gemx/GemxMessage.h"

#include <cstddef>
#include <string>

// Bytes of an address buffer (a socket path always fits).
constexpr int GEMX_ADDRESS_MAX = 256;
// The only channel type: a local stream socket; its only mode is overlapped (event-driven) I/O.
constexpr int GEMX_CHAN_LOCAL_STREAM = 2;
constexpr int GEMX_CHAN_MODE_OVERLAPPED = 1;
// The category of the status texts of gemx_status_display_de.
constexpr int GEMX_CATEGORY_STATUS = 20;
// The largest payload a frame may carry; larger ones are refused when sent and end the link when received.
constexpr size_t GEMX_PAYLOAD_MAX = size_t(256) << 20;

// Environment of a child: the parent's address, and the name a started server registers under.
constexpr const char* GEMX_ENV_PARENT = "PVS_GEMX_PARENT";
constexpr const char* GEMX_ENV_SERVER_NAME = "PVS_GEMX_SERVER_NAME";
// The runtime folder, when not the default ($XDG_RUNTIME_DIR/pvs-gemx, else /tmp/pvs-gemx-<uid>).
constexpr const char* GEMX_ENV_DIR = "PVS_GEMX_DIR";
// Folders searched first for server programs started by gemx_invoke (':'-separated).
constexpr const char* GEMX_ENV_SERVER_PATH = "PVS_GEMX_SERVER_PATH";
// "separate" runs the dataset server in its own process; unset or "merged" keeps it in this one.
constexpr const char* GEMX_ENV_DSS_MODE = "PVS_DSS_MODE";

// Called with the sender's handle for every delivered message; read it with
// gemx_get_received_message_for_callback.
using GemxCallbackFn = void (*)(int handle);
// Called once per peer that went away, after its last message was delivered.
using GemxPeerLostFn = void (*)(int handle);

// Set-up and end. gemx_init needs a Qt application object; it creates the runtime folder, listens, and
// connects to the parent named in the environment (then removed from it, so that programs started later
// do not inherit it). Non-zero on success; the reason of a failure is in gemx_last_error.
int gemx_init(int* argc, char** argv, int* ownHandle);
int gemx_chan_type();
int gemx_set_chan_mode(int mode);
// Messages that arrived before a callback was set wait for it. Non-zero on success.
int gemx_set_callback(GemxCallbackFn callback);
// May be set before gemx_init; answers the callback installed before.
GemxPeerLostFn gemx_set_peer_lost_callback(GemxPeerLostFn callback);
int gemx_dataset_is_merged();
// Sends what is still buffered (for a few seconds at most), closes every link and removes this process's
// socket and server names. Safe inside a callback.
void gemx_deinit();
// Why the last call failed, for messages.
const char* gemx_last_error();
// This process's address, empty before gemx_init.
const char* gemx_own_address();

// Receiving. The message of the running callback for that handle (null outside one); valid until the
// callback returns.
GemxMessage* gemx_get_received_message_for_callback(int handle);
// Delivers the message again once no callback runs any more, before newer messages.
void gemx_put_message_in_queue(GemxMessage* message);
// Waits (gemx_set_wait_timeout) for the next message from that peer and moves it into *message, past the
// callback, serving the event loop and the other peers meanwhile. 0 on time-out or when the peer has gone
// and sent nothing more. Meant for the middle of a transfer: a peer that sends nothing at all for the
// stall limit (gemx_set_stall_timeout) is dropped.
int gemx_read_and_process_data_message(int handle, GemxMessage* message);
// As gemx_read_and_process_data_message, for the reply to a request: a peer that is silent but connected
// is kept, however long, since its reply may wait on its user (a message box). A peer that has gone
// still ends the wait at once.
int gemx_await_reply(int handle, GemxMessage* message);
// Milliseconds the waiting calls wait at most (default 30000).
void gemx_set_wait_timeout(int milliseconds);
// Milliseconds of silence after which gemx_read_and_process_data_message drops the peer (default 10000;
// 0: never).
void gemx_set_stall_timeout(int milliseconds);

// Sending. length 0: the text up to and with its terminating zero; otherwise that many bytes (raw data, or
// a text counted with its zero). A null text sends an empty payload. The frame is queued when the peer
// cannot take it at once. Non-zero on success; a peer that cannot be written to is dropped.
int gemx_send_msg(int handle, int category, const void* text, size_t length);
// As gemx_send_msg; a failure is reported on stderr and the peer is dropped (the process goes on).
int QY_gemx_send_msg_die(int handle, int category, const void* text, size_t length);
// Sends "<line> <text>" with GEMX_CATEGORY_STATUS for the peer's status display.
int gemx_status_display_de(int handle, int line, const char* text, int, int);

// Peers. Addresses are socket paths; address buffers hold GEMX_ADDRESS_MAX bytes.
// True while the parent is connected; name (may be null) gets its program name, address its address.
int gemx_get_parent_info(char* name, char* address);
// The handle of the peer at that address, connecting when no link exists yet. A socket whose folder
// another user could write, or that belongs to another user, is refused.
int gemx_query_gemx_handle(int* handle, const char* address);
// True while a server registered under that name runs; address (may be null) gets its address.
int gemx_query_server_address(const char* name, char* address);
// Registers this process as the server name in the runtime folder (names: letters, digits, ".", "_",
// "-"). Fails when a running server has the name.
int gemx_register_server(const char* name);
// Starts the server program name (searched in PVS_GEMX_SERVER_PATH, the running program's folder and
// PATH; program, when given, is the path to run instead) with the blank-separated arguments. With wait,
// waits (timeoutSeconds, 0: 30) until it registered and gives its handle; otherwise *handle is -1.
// Non-zero when started; else error (may be null) gets the reason.
int gemx_invoke(int* handle, const char* name, const char* arguments, const char* program, int wait,
                std::string* error, int timeoutSeconds);
// Waits (timeoutSeconds, 0: 30) until the server name has registered and gives its handle: the wait of
// gemx_invoke, for a caller that started the server without waiting and went on meanwhile.
int gemx_wait_server(const char* name, int* handle, int timeoutSeconds, std::string* error);
// True while the peer is connected; address (may be null) gets its address.
int gemx_query_handle_address(int handle, char* address);
// Waits up to timeout milliseconds until the process pid has connected; gives its handle.
int gemx_wait_peer(long pid, int* handle, int timeoutMilliseconds);

// Help server: pages are files <help folder>/<book>/<topic>.html (or .htm), the folder being
// $PVS_HELP_DIR, the suite folder's "doc", or else the program's default folder; the viewer is
// $PVS_HELP_VIEWER or xdg-open.
void gemx_help_set_default_folder(const std::string& folder);
int gemx_help_invoke();
const char* gemx_help_get_error_message();
int gemx_help_open_url(const char* address);
// status 0 when the page was handed to the viewer; 1 with the reason in message (may be null).
void gemx_help_open(const char* book, const char* topic, int* status, std::string* message);
// Ends the viewers started and still running.
void gemx_help_kill();
