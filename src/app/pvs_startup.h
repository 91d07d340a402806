// The one-time start-up that builds the object world on the first parent message, and the dataset monitor.
#pragma once

#include <string>

class PVdefaultsC;
class PVsysC;

// The process-wide defaults registry; null before start-up and after shut-down.
PVdefaultsC*& pvs_defaults_registry();

// Builds the world once per process: the defaults registry (unless it exists), the root, the start-up
// scripts, the help server and, withMonitor, the dataset monitor.
void pvs_startup_once(bool withMonitor);
bool pvs_startup_done();
// Builds the root and its command controller and runs the start-up scripts; answers 1.
int pvs_startup();
// Finds or starts the dataset-monitor server; a started one is adopted once it has registered, while the
// program goes on.
void pvs_start_dataset_monitor();
// Waits for a started monitor to register and adopts it.
void pvs_dataset_monitor_ready();
// Sends the text to the monitor without a reply; while a started monitor has not registered yet, the text
// waits and goes to it once it has, so that the program never waits for its monitor.
int pvs_tell_dataset_monitor(const std::string& text);
