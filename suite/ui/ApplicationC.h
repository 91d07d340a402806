// The application object of the UI framework: the program's name, its callbacks, command-line options and
// vocabulary, and the event loop that api_ui_init runs with them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class QWidget;
struct AvalT;

// One command-line option. The framework fills the value slot when the option is given.
struct CommandOptionT {
    enum KindE : int32_t {
        FlagE = 0,      // a flag with a numeric value: "-l", "--debuglog", "--debuglog=0", "-l 0"
        TextE = 1,      // an option with a text value: "-f name", "--debugfile=name"
        FrameworkE = 2, // an option with a text value that the framework reads itself
    };
    const char* longName;
    const char* shortName; // null when none
    int32_t kind;
    union {
        int64_t number;
        const char* text;
    } value;
};

class ApplicationC {
public:
    using InitFn = int (*)(int argc, char** argv); // 1: run; 0: do not start
    using ExitFn = int (*)();                      // 1: quit allowed; 0: refused
    using WindowFn = void (*)(const AvalT* winInst);

    // Flag bits.
    enum { StayWithoutWindowsF = 1 }; // the program keeps running when its last window closes

    ApplicationC(const char* name, const char* shortName, InitFn init, ExitFn exit, WindowFn window,
                 int flags, CommandOptionT* options, int optionCount, const char* vocabulary,
                 const char* resourceList);
    ~ApplicationC();
    ApplicationC(const ApplicationC&) = delete;
    ApplicationC& operator=(const ApplicationC&) = delete;

    // The application object most recently constructed and still alive, or null.
    static ApplicationC* Instance();

    const std::string& name() const { return name_; }
    const std::string& shortName() const { return shortName_; }
    const std::string& vocabulary() const { return vocabulary_; }
    const std::string& resourceList() const { return resourceList_; }
    int flags() const { return flags_; }

    // Reads argv's options of the table; other arguments stay for the program. Answers the errors found
    // (an option that needs a value and has none, a non-numeric flag value), one text per error.
    std::vector<std::string> ParseOptions(int argc, char** argv);
    // 1 when the option (long or short name) was given, its slot copied to *value (may be null); else 0.
    int get_cmd_option_long(const char* name, CommandOptionT* value = nullptr) const;
    // The text of a framework or text option, or "" when it was not given.
    std::string OptionText(const char* name) const;

    // Asks the exit callback; when it allows, the event loop ends. Answers 1 when quitting.
    int RequestQuit();
    void NotifyWindowCreated(const AvalT* winInst);
    void NotifyLastWindowClosed();

    InitFn initCallback() const { return init_; }

private:
    const CommandOptionT* Find(const char* name) const;

    std::string name_;
    std::string shortName_;
    InitFn init_;
    ExitFn exit_;
    WindowFn window_;
    int flags_;
    CommandOptionT* options_;
    int optionCount_;
    std::vector<bool> given_;
    std::string vocabulary_;
    std::string resourceList_;
    ApplicationC* previous_;
};

// The application's option query (0 without an application object).
int get_cmd_option_long(const char* name, CommandOptionT* value);

// Owns the Qt application (on the offscreen platform when there is no display and QT_QPA_PLATFORM names
// none) and the event loop: parses the options, registers the framework's ZSL words,
// calls the init callback once, runs the loop until a quit request is allowed, and answers the exit code
// (1 when there is no application object or the init callback refuses).
int api_ui_init(int argc, char** argv);
// The vocabulary in which the framework calls script callbacks: the application's, else "ZSL".
const char* ui_callback_vocabulary();
