// The one-time start-up that builds the object world on the first parent message, and the dataset monitor.
#pragma once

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
// Finds or starts the dataset-monitor server and registers it.
void pvs_start_dataset_monitor();
