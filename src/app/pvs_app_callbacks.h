// The program's callbacks of the UI framework: library set-up before the event loop, and the quit request.
#pragma once

struct CommandOptionT;
class AvalT;

// The program's command-line options, for the application object.
CommandOptionT* pvs_command_options();
int pvs_command_option_count();

// 1 when the program may run; 0 when the vocabulary cannot be registered with a separate dataset
// server. A failure in merged mode prints its line and ends the process with code 1.
int pvs_app_init_cb(int argc, char** argv);
// With a parent, asks it to start its exit sequence and refuses (0); otherwise releases the defaults and
// lets the framework quit (1).
int pvs_app_exit_cb();
void pvs_app_window_cb(const AvalT* winInst);
// The program's own GEMX handle; -1 until the init callback knows it.
int pvs_own_gemx_handle();
