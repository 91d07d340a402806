/*
 * Holds the running application's callbacks and command line options, and keeps track of the
 * current instance. ParseOptions matches the arguments against the option table passed to the
 * constructor, writes the values into that table and marks the entries in given_. Queries go
 * through Find, which answers only marked entries, so parsing has to come first. The free
 * functions work on the instance in gCurrent and have fallbacks when there is none. Closing the
 * last window leads to RequestQuit, where the exit callback can refuse.
 */
#include "ui/ApplicationC.h"

#include "zsl/Avoc.h"

#include <QCoreApplication>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

ApplicationC* gCurrent = nullptr;

// Base 0 takes "0x10" as 16 and "010" as 8. Trailing characters or overflow fail, and out then
// keeps its earlier value.
bool ParseNumber(const char* text, int64_t& out) {
    if (!text || !*text) return false;
    char* end = nullptr;
    errno = 0;
    const long long v = std::strtoll(text, &end, 0);
    if (errno || *end) return false;
    out = v;
    return true;
}

// "-name", "--name", "-name=value", "--name=value": the name and the value text (null when none).
bool SplitOption(const char* arg, std::string& name, const char*& value) {
    // A lone "-" is no option, and "--" fails below because its name is empty.
    if (!arg || arg[0] != '-' || !arg[1]) return false;
    const char* start = arg[1] == '-' ? arg + 2 : arg + 1;
    const char* eq = std::strchr(start, '=');
    name.assign(start, eq ? size_t(eq - start) : std::strlen(start));
    value = eq ? eq + 1 : nullptr;
    return !name.empty();
}

} // namespace

// The option table is not copied: it must outlive this object, and parsing changes it. A null
// table counts as having no options.
ApplicationC::ApplicationC(const char* name, const char* shortName, InitFn init, ExitFn exit, WindowFn window,
                           int flags, CommandOptionT* options, int optionCount, const char* vocabulary,
                           const char* resourceList)
    : name_(name ? name : ""), shortName_(shortName ? shortName : ""), init_(init), exit_(exit),
      window_(window), flags_(flags), options_(options), optionCount_(options ? optionCount : 0),
      given_(size_t(optionCount_ > 0 ? optionCount_ : 0), false),
      vocabulary_(vocabulary ? vocabulary : "ZSL"), resourceList_(resourceList ? resourceList : ""),
      previous_(gCurrent) {
    gCurrent = this;
}

ApplicationC::~ApplicationC() {
    // Hands the role back to the instance that was current when this one was made.
    if (gCurrent == this) gCurrent = previous_;
}

ApplicationC* ApplicationC::Instance() {
    return gCurrent;
}

std::vector<std::string> ApplicationC::ParseOptions(int argc, char** argv) {
    std::vector<std::string> errors;
    for (int i = 1; i < argc; ++i) {
        std::string name;
        const char* value = nullptr;
        // Arguments that are no option are skipped without an error, and so are options missing
        // from the table.
        if (!SplitOption(argv[i], name, value)) continue;
        const bool isLong = argv[i][1] == '-';
        for (int k = 0; k < optionCount_; ++k) {
            CommandOptionT& o = options_[k];
            // A long name is accepted after one dash or two, a short name after one dash only.
            const bool match =
                (o.longName && name == o.longName) || (!isLong && o.shortName && name == o.shortName);
            if (!match) continue;
            if (o.kind == CommandOptionT::FlagE) {
                int64_t n = 1;
                if (value && !ParseNumber(value, n)) {
                    errors.push_back(std::string("option ") + argv[i] + ": the value must be a number");
                    break;
                }
                // The next argument is taken only if it is wholly a number: "-v 3" stores 3, while
                // "-v plot" stores 1 and leaves "plot" to be read in its own turn.
                if (!value && i + 1 < argc && ParseNumber(argv[i + 1], n)) ++i;
                o.value.number = n;
            } else {
                // A text option takes the next argument whatever it looks like, even one starting
                // with a dash.
                if (!value && i + 1 < argc) value = argv[++i];
                if (!value) {
                    errors.push_back(std::string("option ") + argv[i] + " needs a value");
                    break;
                }
                // Points into argv, so the arguments must live as long as the options are read. A
                // repeated option keeps its last value.
                o.value.text = value;
            }
            given_[size_t(k)] = true;
            break;
        }
    }
    return errors;
}

const CommandOptionT* ApplicationC::Find(const char* name) const {
    if (!name) return nullptr;
    for (int k = 0; k < optionCount_; ++k) {
        const CommandOptionT& o = options_[k];
        if ((o.longName && !std::strcmp(o.longName, name)) ||
            (o.shortName && !std::strcmp(o.shortName, name)))
            return given_[size_t(k)] ? &o : nullptr;
    }
    return nullptr;
}

int ApplicationC::get_cmd_option_long(const char* name, CommandOptionT* value) const {
    const CommandOptionT* o = Find(name);
    if (!o) return 0;
    if (value) *value = *o;
    return 1;
}

std::string ApplicationC::OptionText(const char* name) const {
    const CommandOptionT* o = Find(name);
    // Flags carry a number, so their text is not read and the answer is empty.
    return o && o->kind != CommandOptionT::FlagE && o->value.text ? o->value.text : "";
}

void ApplicationC::NotifyWindowCreated(const AvalT* winInst) {
    if (window_) window_(winInst);
}

void ApplicationC::NotifyLastWindowClosed() {
    if (!(flags_ & StayWithoutWindowsF)) RequestQuit();
}

int get_cmd_option_long(const char* name, CommandOptionT* value) {
    return gCurrent ? gCurrent->get_cmd_option_long(name, value) : 0;
}

const char* ui_callback_vocabulary() {
    // A vocabulary that avoc_find does not know falls back to "ZSL" as well.
    if (gCurrent && avoc_find(gCurrent->vocabulary().c_str())) return gCurrent->vocabulary().c_str();
    return "ZSL";
}

int ApplicationC::RequestQuit() {
    // An exit callback answering false keeps the program running, and 0 tells the caller so.
    // Without a callback the quit goes ahead.
    if (exit_ && !exit_()) return 0;
    QCoreApplication::exit(0);
    return 1;
}
