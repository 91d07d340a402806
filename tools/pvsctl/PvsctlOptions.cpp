// Parsing pvsctl's command line.
#include "PvsctlOptions.h"

#include <cstdlib>
#include <cstring>

// Turns the command line into a PvsctlOptions and holds the usage text. Parse reads options up to
// the first word without a leading dash, takes that word as the action and keeps the rest as
// words, then checks which options go together. It stops at the first error with a message in
// error, and the options may be partly filled by then.
const char* PvsctlOptions::Usage() {
    return "usage: pvsctl [--program PATH] [--keep | --wait] [--timeout SECONDS] send CMD...\n"
           "       pvsctl [--program PATH] [--timeout SECONDS] open FILE...\n"
           "       pvsctl [--program PATH] [--timeout SECONDS] new FILE.pvs\n"
           "       pvsctl --attach ADDRESS [--timeout SECONDS] send CMD...\n";
}

bool PvsctlOptions::Parse(int argc, char** argv, PvsctlOptions* o, std::string* error) {
    int i = 1;
    // Moves i onto the value, and the loop's own ++i then steps past it. The value may itself
    // start with a dash.
    auto value = [&](const char* option, std::string* out) {
        if (i + 1 >= argc) {
            *error = std::string(option) + " needs a value";
            return false;
        }
        *out = argv[++i];
        return true;
    };
    // Options count only before the action; later words are kept as they are, even with a leading
    // dash.
    for (; i < argc && argv[i][0] == '-'; ++i) {
        const char* a = argv[i];
        std::string text;
        if (strcmp(a, "--program") == 0) {
            if (!value(a, &o->program)) return false;
        } else if (strcmp(a, "--attach") == 0) {
            if (!value(a, &o->attach)) return false;
        } else if (strcmp(a, "--keep") == 0) {
            o->keep = true;
        } else if (strcmp(a, "--wait") == 0) {
            o->wait = true;
        } else if (strcmp(a, "--timeout") == 0) {
            if (!value(a, &text)) return false;
            char* end = nullptr;
            const long seconds = strtol(text.c_str(), &end, 10);
            // *end refuses trailing characters, as in "30s". A number too large for long comes
            // back as its largest value and fails the upper bound, so the cast to int below always
            // fits.
            if (text.empty() || *end || seconds <= 0 || seconds > 86400) {
                *error = "--timeout needs a number of seconds from 1 to 86400, not \"" + text + "\"";
                return false;
            }
            o->timeoutSeconds = static_cast<int>(seconds);
        } else {
            *error = std::string("unknown option ") + a;
            return false;
        }
    }
    if (i >= argc) {
        *error = "no action given";
        return false;
    }
    const std::string action = argv[i++];
    if (action == "send")
        o->mode = SendE;
    else if (action == "open")
        o->mode = OpenE;
    else if (action == "new")
        o->mode = NewE;
    else {
        *error = "unknown action \"" + action + "\"";
        return false;
    }
    o->words.assign(argv + i, argv + argc);
    if (o->words.empty()) {
        *error = action == "send" ? "send needs at least one command" : action + " needs a file";
        return false;
    }
    if (o->mode == NewE && o->words.size() != 1) {
        *error = "new takes one document";
        return false;
    }
    // An attached program was not started here, so options about starting it or its end have no
    // use.
    if (!o->attach.empty() && (o->mode != SendE || o->keep || o->wait || !o->program.empty())) {
        *error = "--attach goes only with send, without --keep, --wait or --program";
        return false;
    }
    if (o->wait && (o->keep || o->mode != SendE)) {
        *error = "--wait goes only with send, without --keep";
        return false;
    }
    return true;
}
