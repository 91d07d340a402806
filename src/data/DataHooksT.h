// What equations and dataset objects ask of the layers above them (the busy cursor of the script layer,
// the trace colours, windows and the root's dataset monitor). Those layers install the calls at start-up;
// without them the data layer works the same and simply shows nothing.
#pragma once

#include "sys/StringC.h"

#include <cstdint>

class PVbaseC;

struct DataHooksT {
    void (*beginWorkingCursor)() = nullptr;
    void (*endWorkingCursor)() = nullptr;
    // The dimmed colour of a trace colour.
    int32_t (*dimTraceColor)(int32_t colour) = nullptr;
    // Redraws the windows of the current context's document.
    void (*redrawCurrentDocument)() = nullptr;
    // Every window whose document uses this dataset object refreshes its default-dataset list.
    void (*displayDefaultDatasetList)(PVbaseC* datasetObject) = nullptr;
    // The dataset object reads another default dataset: the documents that use it read every trace and
    // equation again and redraw their windows.
    void (*defaultDatasetChanged)(PVbaseC* datasetObject) = nullptr;
    // Sets (1) or clears (0) the root's flag that holds dataset notifications off while a document's
    // dataset link is replaced.
    void (*setDatasetLinkChanging)(int on) = nullptr;
    // The notification callbacks of the in-process link, kinds 1 to 4 (index 0 unused).
    void (*notifyCallbacks[5])(const char* text) = {};
    // Sends a text to the dataset monitor.
    void (*sendToDatasetMonitor)(const StringC& text) = nullptr;
    // Shows a dataset's simulation-result message to the user and waits until it is read.
    void (*showSimulationResultMessage)(const StringC& text) = nullptr;
    // A progress dialog over a long run of steps: opened with its label, the range 0 to maximum and the
    // first value; each advance moves it on by one and lets pending events through, and answers false
    // once the user has cancelled. Only one is open at a time.
    void (*openProgress)(const StringC& label, int maximum, int value) = nullptr;
    bool (*advanceProgress)() = nullptr;
    void (*closeProgress)() = nullptr;

    static void Install(const DataHooksT& hooks);
    static const DataHooksT& Get();
};

// The busy cursor for one scope, through the installed hooks.
class DataBusyScopeT {
public:
    explicit DataBusyScopeT(bool on = true);
    ~DataBusyScopeT();
    DataBusyScopeT(const DataBusyScopeT&) = delete;
    DataBusyScopeT& operator=(const DataBusyScopeT&) = delete;

private:
    bool on_;
};
