// The command server's state, its dispatch of requests and data to the hooks, replies and message log.
#include "cmdsrv/genserver.h"

#include "gemx/gemx.h"
#include "zsl/Autil.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace {

// One instance holds the settings for the whole process. The setters may be called in any order,
// and a hook left null makes its requests count as not ours.
struct ServerT {
    std::string prefix;
    std::string vocabulary = "ZSL";
    GenserverCommandHookFn command = nullptr;
    GenserverDataHookFn data = nullptr;
    GenserverServerErrorHookFn serverError = nullptr;
    bool logging = false;
    std::string logServer;
    // Closed by fclose on reset. Null while logging is on means that messages go to stderr.
    std::unique_ptr<FILE, int (*)(FILE*)> log{nullptr, fclose};
};

ServerT& Server() {
    static ServerT server;
    return server;
}

// Flushed after every message, so the log is complete up to the last one even if the process then
// dies.
void Log(int client, const char* direction, int category, const char* text) {
    ServerT& s = Server();
    if (!s.logging) return;
    FILE* out = s.log ? s.log.get() : stderr;
    fprintf(out, "%s %d %s %d %s\n", s.logServer.c_str(), client, direction, category, text ? text : "");
    fflush(out);
}

// Cuts a text that is too long and still ends it with a null; a missing or zero-length buffer is
// left untouched.
void PutReply(char* reply, int replyLength, const std::string& text) {
    if (reply && replyLength > 0) snprintf(reply, static_cast<size_t>(replyLength), "%s", text.c_str());
}

// Hooks answer 0 for served, a negative number for failed and a positive one for not theirs.
int FromHook(int answer) {
    if (answer == 0) return GENSERVER_SERVED;
    return answer < 0 ? GENSERVER_FAILED : GENSERVER_NOT_OURS;
}

// Turns the lost-peer callback, which brings only a client number, into the text and number that
// the error hook expects.
void ClientLost(int client) {
    if (GenserverServerErrorHookFn hook = Server().serverError) {
        const std::string text = "client " + std::to_string(client) + " went away";
        hook(text.c_str(), client);
    }
}

// "<prefix> <statement>": the statement, or null when text is not prefixed.
const char* PrefixedStatement(const char* text) {
    const std::string& prefix = Server().prefix;
    const char* p = text;
    while (*p == ' ' || *p == '\t')
        ++p;
    if (prefix.empty() || strncmp(p, prefix.c_str(), prefix.size()) != 0) return nullptr;
    p += prefix.size();
    // The prefix must be a whole word: with prefix "run", "run x" yields " x", blank included,
    // while "runner x" is not prefixed.
    if (*p && *p != ' ' && *p != '\t') return nullptr;
    return p;
}

} // namespace

void genserver_set_prefix(const char* prefix) {
    Server().prefix = prefix ? prefix : "";
}

void genserver_set_default_vocabulary(const char* vocabulary) {
    Server().vocabulary = vocabulary && *vocabulary ? vocabulary : "ZSL";
}

// Hands back the previous hook so that the caller can restore it or chain to it; null removes the
// hook.
GenserverCommandHookFn genserver_set_command_hook(GenserverCommandHookFn hook) {
    GenserverCommandHookFn before = Server().command;
    Server().command = hook;
    return before;
}

GenserverDataHookFn genserver_set_data_hook(GenserverDataHookFn hook) {
    GenserverDataHookFn before = Server().data;
    Server().data = hook;
    return before;
}

GenserverServerErrorHookFn genserver_set_server_error_hook(GenserverServerErrorHookFn hook) {
    GenserverServerErrorHookFn before = Server().serverError;
    Server().serverError = hook;
    // The callback is registered only while a hook is set, and passing null withdraws it.
    gemx_set_peer_lost_callback(hook ? ClientLost : nullptr);
    return before;
}

// A prefixed text goes to autil_perform and never reaches the command hook, even when it fails.
// The reply buffer is emptied before text is read, so the two must not share memory.
int genserver_process_GEMX_command(int client, const char* text, char* reply, int replyLength) {
    PutReply(reply, replyLength, "");
    if (!text) return GENSERVER_NOT_OURS;
    Log(client, "<", 7, text);
    ServerT& s = Server();
    if (const char* statement = PrefixedStatement(text)) {
        if (autil_perform(s.vocabulary.c_str(), statement)) {
            PutReply(reply, replyLength, "D");
            return GENSERVER_SERVED;
        }
        PutReply(reply, replyLength, "EZSL execution error");
        return GENSERVER_ZSL_ERROR;
    }
    // The hook writes its answer into the buffer, so without one it is not called; prefixed
    // statements above run regardless.
    if (!s.command || !reply || replyLength <= 0) return GENSERVER_NOT_OURS;
    const int result = FromHook(s.command(client, text, reply, replyLength));
    // Ends the reply whatever the hook wrote, so the test below and the caller can read it as a
    // string.
    reply[replyLength - 1] = '\0';
    // A hook that fails silently still gets an error reply: "plot a" becomes ERequest "plot"
    // failed.
    if (result == GENSERVER_FAILED && reply[0] == '\0') {
        std::vector<std::string> words;
        genserver_parse_args(text, &words);
        PutReply(reply, replyLength,
                 "ERequest \"" + (words.empty() ? std::string() : words[0]) + "\" failed");
    }
    return result;
}

int genserver_send_response(const char*, int client, const char* reply) {
    const char* text = reply ? reply : "";
    // The leading letter set by the command processing picks the category: an "E" reply goes out
    // as 12, anything else, including an empty one, as 8.
    const int category = text[0] == 'E' ? 12 : 8;
    Log(client, ">", category, text);
    return gemx_send_msg(client, category, text, 0);
}

// Only the client and the text reach the hook; the category is just logged, and no reply is
// produced here.
int genserver_process_GEMX_data_internal(const char*, int client, int category, const char* text, int,
                                         const void*, int, int) {
    if (!text) return GENSERVER_NOT_OURS;
    Log(client, "<", category, text);
    GenserverDataHookFn hook = Server().data;
    return hook ? FromHook(hook(client, text)) : GENSERVER_NOT_OURS;
}

int genserver_process_GEMX_data_KLUDGE(const char* server, int client, const char* text) {
    return genserver_process_GEMX_data_internal(server, client, 9, text, 1, nullptr, 1, 0);
}

int genserver_instrument(int on, const char* logName, const char* server) {
    ServerT& s = Server();
    // The old log is closed and logging switched off first, so a failed open leaves logging off
    // instead of continuing in the old file.
    s.log.reset();
    s.logging = false;
    if (!on) return 1;
    if (logName) {
        s.log.reset(fopen(logName, "a"));
        if (!s.log) {
            fprintf(stderr, "genserver: cannot open the message log \"%s\"\n", logName);
            return 0;
        }
    }
    s.logging = true;
    s.logServer = server ? server : "genserver";
    return 1;
}
