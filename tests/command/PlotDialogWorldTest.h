// The real controller and window with the script library's own plot set-up functions and the real
// "Plot Traces & Attributes" dialog: a test works the dialog as a user would once it is up.
#pragma once
#include "DragWorldTest.h"

#include "system/pvs_user_messages.h"

#include <QTimer>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class PlotDialog;
class SliderPlotDialogC;

class PlotDialogWorldTest : public DragWorldTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // Runs the work on the dialog as soon as it is shown (events may run before it opens).
    void WhenTheDialogOpens(std::function<void(PlotDialog&)> work);
    void WhenTheSliderDialogOpens(std::function<void(SliderPlotDialogC&)> work);
    // Loads the band-pass example into the window's document (its dataset is not there: its traces
    // read as invalid, its plot and axes are whole); answers its plot.
    PVgocC* OpenBandPassExample();
    // Double-clicks the middle of the plot's region, which opens the dialog on it.
    void DoubleClickOn(PVgocC* plot);
    // The plot's trace names in drawing order, without the mark of a trace its data cannot answer.
    static std::vector<std::string> TraceNames(PVgocC* plot);
    // The plot as the document would save it.
    static std::string SnapshotOf(PVgocC* plot);

    std::unique_ptr<QTimer> watcher;
    int dialogsWorked = 0;
    // The texts of the messages given while the test ran; none is shown (so none waits for a click).
    std::vector<std::string> told;
    PvsMessageAnswererT answererBefore;
};
