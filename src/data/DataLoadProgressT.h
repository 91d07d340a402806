// The progress of one large load of an equation's data: the progress dialog (with Cancel) opens when the
// load holds many points, the link's read loops move it on as they read, and a cancel ends the reads.
#pragma once

#include "sys/StringC.h"

#include <cstdint>

class DataLoadProgressT {
public:
    // Loads of fewer points end too soon for a dialog to help.
    static constexpr int64_t kShownFrom = 10000000;
    // The points of one step of the dialog.
    static constexpr int64_t kStepPoints = 1000000;
    // Other sizes in their place (tests load small data); zeros restore them.
    static void SetSizes(int64_t shownFrom, int64_t stepPoints);

    DataLoadProgressT(const StringC& label, int64_t points);
    ~DataLoadProgressT();
    DataLoadProgressT(const DataLoadProgressT&) = delete;
    DataLoadProgressT& operator=(const DataLoadProgressT&) = delete;

    // The reads of the load in progress went over n more points; false once the user has cancelled (and
    // true when no load is in progress).
    static bool Advance(int64_t n);
    // Reads of variables into equations count as loads too: one begun outside any load shows the dialog
    // itself when it is large, one inside a load moves that load's dialog on. Installed with the hooks.
    static void WatchEquationReads();
    bool Cancelled() const { return cancelled_; }

private:
    bool shown_ = false;
    bool cancelled_ = false;
    int64_t pending_ = 0;
    DataLoadProgressT* outer_ = nullptr;
};
