// The command server: serves text requests that other processes send over GEMX through three hooks
// (commands, data messages, vanished clients), and runs prefixed requests as ZSL.
//
// Return codes of genserver_process_GEMX_command and the data calls:
//   GENSERVER_SERVED (1)     the command hook served the request (hook answer 0), or the ZSL ran;
//   GENSERVER_FAILED (2)     the command hook took the request but it failed (hook answer -1); the reply
//                            says why ("E..."), so it is sent like any reply;
//   GENSERVER_ZSL_ERROR (0)  a prefixed request whose ZSL failed;
//   GENSERVER_NOT_OURS (-1)  no hook took the text (hook answer 1, no hook, or no words): it is for
//                            someone else.
// A request is "<prefix> <ZSL statement>" (word 0 exactly the prefix) or anything the command hook
// takes.
#pragma once

#include <string>
#include <vector>

constexpr int GENSERVER_SERVED = 1;
constexpr int GENSERVER_FAILED = 2;
constexpr int GENSERVER_ZSL_ERROR = 0;
constexpr int GENSERVER_NOT_OURS = -1;

// Hook answers: 0 served, -1 failed, 1 not this hook's request.
using GenserverCommandHookFn = int (*)(int client, const char* request, char* reply, int replyLength);
using GenserverDataHookFn = int (*)(int client, const char* text);
// The client (its GEMX handle) went away; text says so.
using GenserverServerErrorHookFn = void (*)(const char* text, int client);

void genserver_set_prefix(const char* prefix);
void genserver_set_default_vocabulary(const char* vocabulary);
// Each installer answers the hook installed before (null the first time).
GenserverCommandHookFn genserver_set_command_hook(GenserverCommandHookFn hook);
GenserverDataHookFn genserver_set_data_hook(GenserverDataHookFn hook);
GenserverServerErrorHookFn genserver_set_server_error_hook(GenserverServerErrorHookFn hook);

// Splits text at blanks and tabs; a double-quoted part is one word without its quotes (\" and \\ inside
// stand for " and \). Answers the word count, or -1 for a null text or an unclosed quote.
int genserver_parse_args(const char* text, std::vector<std::string>* words);

// Serves a category-7 request: the reply (at most replyLength bytes with its zero) goes to reply.
int genserver_process_GEMX_command(int client, const char* text, char* reply, int replyLength);
// Sends a reply to the client: category 12 when it begins with "E", else 8. Non-zero on success.
int genserver_send_response(const char* server, int client, const char* reply);
// A category-9 data message for the data hook.
int genserver_process_GEMX_data_KLUDGE(const char* server, int client, const char* text);
// A data message of a category for the data hook; the last four arguments are the callers' fixed
// (1, null, 1, 0) and change nothing.
int genserver_process_GEMX_data_internal(const char* server, int client, int category, const char* text, int,
                                         const void*, int, int);
// Switches the message log of requests, data and replies: to the file logName (appended) or to stderr
// when it is null, each line tagged with server. Non-zero on success.
int genserver_instrument(int on, const char* logName, const char* server);
