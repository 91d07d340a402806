// Co-existence of the interpreter with the channel: the emx_* script functions and the aemx_* calls.
#include "gemx/aemx.h"

#include "gemx/GemxChannel.h"
#include "gemx/gemx.h"
#include "zsl/Arun.h"
#include "zsl/Autil.h"
#include "zsl/Avoc.h"

#include <cstdio>
#include <set>
#include <string>

namespace {

// What scripts share with the program: the co-existence settings, the handles that scripts opened
// and the handler that is offered messages. One instance serves the whole process, through
// Coexist().
struct CoexistT {
    bool on = false;
    int timeoutSeconds = 300;
    int ownHandle = -1;
    std::set<int> scriptPeers;
    std::string handler;
    std::string handlerVocabulary = "ZSL";
    bool registered = false;
};

CoexistT& Coexist() {
    static CoexistT state;
    return state;
}

// Marks the handle as script-owned, which later makes aemx_handle_message claim the messages of
// that link. A bad parameter or a failed connect gives NULL and marks nothing.
AvalT* EmxConnect() {
    std::string address;
    if (!zsl::get_string_parm(0, address)) return nullptr;
    int handle = -1;
    if (!gemx_query_gemx_handle(&handle, address.c_str())) return nullptr;
    Coexist().scriptPeers.insert(handle);
    return aval_copy_integer(handle);
}

AvalT* EmxSend() {
    int handle = -1;
    int category = 0;
    std::string text;
    if (!zsl::get_int_parm(0, handle) || !zsl::get_int_parm(1, category) || !zsl::get_string_parm(2, text))
        return nullptr;
    // Length 0 lets gemx_send_msg measure the text and send its terminating zero along.
    return aval_copy_boolean(gemx_send_msg(handle, category, text.c_str(), 0));
}

// Sends a category-7 message and then takes messages from the same peer until one of category 8 or
// 12 arrives. Others met on the way go back to the channel's queue, so that they are not lost.
AvalT* EmxRequest() {
    int handle = -1;
    std::string text;
    if (!zsl::get_int_parm(0, handle) || !zsl::get_string_parm(1, text)) return nullptr;
    if (!gemx_send_msg(handle, 7, text.c_str(), 0)) return nullptr;
    gemx::GemxChannel* channel = gemx::ActiveChannel();
    GemxMessage reply;
    // TakeNext counts in milliseconds: the default of 300 seconds is passed as 300000.
    while (channel && channel->TakeNext(handle, &reply, Coexist().timeoutSeconds * 1000)) {
        if (reply.category() == 8 || reply.category() == 12) {
            AvalT* result = aval_create_list(2);
            AvalT* category = aval_copy_integer(reply.category());
            AvalT* answer = aval_copy_string(reply.text());
            aval_put_list_item(result, 0, category);
            aval_put_list_item(result, 1, answer);
            aval_free_value(category);
            aval_free_value(answer);
            return result;
        }
        // Not the reply: the program's callback gets it later.
        gemx_put_message_in_queue(&reply);
    }
    return nullptr;
}

AvalT* EmxSetHandler() {
    CoexistT& c = Coexist();
    // The old name is copied before the handler changes, since it is the answer on both paths
    // below.
    AvalT* before = c.handler.empty() ? nullptr : aval_copy_string(c.handler.c_str());
    const AvalT* name = arun_peek_parm(0);
    // A missing first parameter, or one that is not a string, removes the handler.
    if (!name || aval_type(name) != AvalString) {
        c.handler.clear();
        return before;
    }
    c.handler = aval_string_data(name);
    // The vocabulary falls back to "ZSL" with each new handler; the one of the handler before is
    // not carried over.
    std::string vocabulary = "ZSL";
    if (const AvalT* v = arun_peek_parm(1); v && aval_type(v) == AvalString) vocabulary = aval_string_data(v);
    c.handlerVocabulary = vocabulary;
    return before;
}

const AutilWordRowT kWords[] = {
    {"emx_connect", AutilFunctionE, {.function = EmxConnect}, {}},
    {"emx_send", AutilFunctionE, {.function = EmxSend}, {}},
    {"emx_request", AutilFunctionE, {.function = EmxRequest}, {}},
    {"emx_set_handler", AutilFunctionE, {.function = EmxSetHandler}, {}},
};

} // namespace

int zslemx_init(int* argc, char** argv, int* handle) {
    if (!gemx_init(argc, argv, handle)) return 0;
    CoexistT& c = Coexist();
    // The words are registered once per process. A failed registration leaves the flag false, so a
    // later call tries again, while gemx_init just answers for the running channel.
    if (!c.registered) {
        const AutilVocabularyT vocabulary{"ZSL", 0, kWords, static_cast<int32_t>(std::size(kWords))};
        c.registered = autil_initialize(0, 0, 0, 1, &vocabulary) != 0;
    }
    return c.registered ? 1 : 0;
}

int aemx_coexist_initialize(int on, int timeoutSeconds, int ownHandle) {
    CoexistT& c = Coexist();
    c.on = on != 0;
    // Zero or a negative limit selects the default of 300 seconds.
    c.timeoutSeconds = timeoutSeconds > 0 ? timeoutSeconds : 300;
    c.ownHandle = ownHandle;
    return 1;
}

int aemx_handles_this_message(int handle) {
    const CoexistT& c = Coexist();
    // The own handle is excluded because a script that connects to this process's own address gets
    // that handle into scriptPeers too.
    return c.on && handle != c.ownHandle && c.scriptPeers.count(handle) != 0;
}

// Calls the handler function with sender, category and text, and turns its answer into taken or
// not taken. With co-existence off nothing is taken, not even from script links.
int aemx_handle_message(GemxMessage* message) {
    CoexistT& c = Coexist();
    if (!c.on || !message) return 0;
    const bool scriptPeer = aemx_handles_this_message(message->sender());
    if (c.handler.empty()) {
        if (scriptPeer)
            fprintf(stderr, "zslemx: a category-%d message of script link %d has no handler; dropped\n",
                    message->category(), message->sender());
        return scriptPeer ? 1 : 0;
    }
    // A counted terminating zero is left out of the script's text: "ok" sent as 3 bytes arrives
    // with length 2. The size is tested first, so an empty payload is not indexed at -1.
    AvalT* args[3] = {
        aval_copy_integer(message->sender()), aval_copy_integer(message->category()),
        aval_copy_string(message->data(), message->size() && !message->data()[message->size() - 1]
                                              ? message->size() - 1
                                              : message->size())};
    AvalT* result = nullptr;
    const int ran = autil_callv(c.handlerVocabulary.c_str(), c.handler.c_str(), &result, 3, args);
    aval_free_values(3, args);
    int taken = 0;
    if (ran && result) {
        aval_boolean_value(result, &taken);
        // An integer answer is decided by its value, whatever the boolean conversion gave: 5 takes
        // the message, 0 does not.
        if (aval_type(result) == AvalInteger) taken = aval_integer_value(result) != 0;
    }
    aval_free_value(result);
    // A message of a script link counts as taken even when the handler failed or declined, so the
    // program does not get it as its own.
    return taken || scriptPeer ? 1 : 0;
}
