/*
 * Opens the plot dialogs by real mouse input and lets a test work them while they are up. SetUp
 * registers the plot kinds and the vocabulary and then reads the library scripts that set the
 * dialogs up. A test first arms a watcher with its work and then triggers the dialog, for instance
 * by DoubleClickOn; the watcher's timer finds the visible dialog and runs the work on it.
 * Afterwards TraceNames and SnapshotOf show what became of the plot, and dialogsWorked tells
 * whether the work ran.
 */
#include "PlotDialogWorldTest.h"

#include "app/pvs_vocabulary.h"
#include "dialogs/plot/PlotDialog.h"
#include "dialogs/plot/SliderPlotDialogC.h"
#include "plot/RcsC.h"
#include "system/MouseInC.h"
#include "trace/pvs_list_plot_kind.h"
#include "trace/pvs_plot_kinds.h"
#include "zsl/Autil.h"

#include <QApplication>

void PlotDialogWorldTest::SetUp() {
    DragWorldTest::SetUp();
    pvs_register_plot_kinds();
    pvs_register_list_plot_kind();
    ASSERT_NE(pvs_register_vocabulary(), 0);
    ASSERT_NE(autil_read_file("PVS_ZSL", PVS_ZSL_LIBRARY "/pvs_plot_tools.zsl"), 0);
    ASSERT_NE(autil_read_file("PVS_ZSL", PVS_ZSL_LIBRARY "/pvs_sweep_axis.zsl"), 0);
    ASSERT_NE(autil_read_file("PVS_ZSL", PVS_ZSL_LIBRARY "/pvs_trace_options.zsl"), 0);
    ASSERT_NE(autil_read_file("PVS_ZSL", PVS_ZSL_LIBRARY "/pvs_plot_dialog.zsl"), 0);
    ASSERT_NE(autil_read_file("PVS_ZSL", PVS_ZSL_LIBRARY "/pvs_plot_options.zsl"), 0);
    ASSERT_NE(autil_read_file("PVS_ZSL", PVS_ZSL_LIBRARY "/pvs_slider_plot_dialog.zsl"), 0);
    // Set after the scripts are read, so that an assignment in one of them cannot replace it.
    ASSERT_NE(autil_perform("PVS_ZSL", "pvs_plot_dialog_overlay = 0;"), 0);
    answererBefore = pvs_set_message_answerer([this](PvsMessageKindE, const QString&, const QString& text) {
        told.push_back(text.toStdString());
        return 0;
    });
}

void PlotDialogWorldTest::TearDown() {
    pvs_set_message_answerer(answererBefore);
    // Destroying the timer ends a watch whose dialog never came, so its callback cannot run while
    // the window is taken down.
    watcher.reset();
    DragWorldTest::TearDown();
}

// Must be called before the step that opens the dialog, because a modal dialog would hold up the
// test's own code until it closes. The timer looks for the dialog every 5 ms whenever events are
// processed. Both kinds of dialog share one watcher, so a new watch replaces the one before.
void PlotDialogWorldTest::WhenTheDialogOpens(std::function<void(PlotDialog&)> work) {
    watcher = std::make_unique<QTimer>();
    watcher->setInterval(5);
    QObject::connect(watcher.get(), &QTimer::timeout, [this, work] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<PlotDialog*>(w); d && d->isVisible()) {
                // Stopped before the work starts: the work may process events itself, and a
                // further tick would find the same dialog and run the work a second time.
                watcher->stop();
                ++dialogsWorked;
                return work(*d);
            }
    });
    watcher->start();
}

void PlotDialogWorldTest::WhenTheSliderDialogOpens(std::function<void(SliderPlotDialogC&)> work) {
    watcher = std::make_unique<QTimer>();
    watcher->setInterval(5);
    QObject::connect(watcher.get(), &QTimer::timeout, [this, work] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<SliderPlotDialogC*>(w); d && d->isVisible()) {
                // As for the other dialog, the timer stops first so that the work runs once.
                watcher->stop();
                ++dialogsWorked;
                return work(*d);
            }
    });
    watcher->start();
}

PVgocC* PlotDialogWorldTest::OpenBandPassExample() {
    // The document must be in pvoId before the example is read, since the file loads into it.
    EXPECT_NE(autil_perform("PVS_ZSL", "pvoId = o;"), 0);
    EXPECT_NE(autil_read_file("PVS_ZSL", PVS_EXAMPLES "/bandpass.pvs"), 0);
    for (PVgocC* kid : Kids())
        if (dynamic_cast<RcsC*>(kid)) return kid;
    return nullptr;
}

void PlotDialogWorldTest::DoubleClickOn(PVgocC* plot) {
    auto* rcs = dynamic_cast<RcsC*>(plot);
    // For an RcsC the target is the middle of the plot region, not of the whole box, whose middle
    // shifts with the space around the region. A region from 100 to 300 across and 50 to 150 down
    // is clicked at (200, 100).
    const PVrectT box = rcs ? rcs->OffsetKidBox(rcs->GetPlotRegion()) : plot->GetBbox();
    const int32_t x = (box.left + box.right) / 2, y = (box.top + box.bottom) / 2;
    // The pointer arrives and clicks once before the double click, the order in which a user's
    // inputs would come.
    Mouse(MouseInC::MoveE, x, y);
    Mouse(MouseInC::LeftClickE, x, y);
    Mouse(MouseInC::LeftDoubleClickE, x, y);
}

std::vector<std::string> PlotDialogWorldTest::TraceNames(PVgocC* plot) {
    std::vector<std::string> names;
    IterIdC it;
    for (int more = plot->GetFirst("Trace", it); more; more = plot->GetNext(it)) {
        PVvalT name;
        std::string text = it.GetObject() && it.GetObject()->Get("Name", name) ? name.AsString().c_str() : "";
        const std::string mark = " <invalid>";
        // "V(out) <invalid>" has 16 characters and the mark 10, which leaves "V(out)". A text that
        // is nothing but the mark is kept whole. A trace without a readable name adds an empty
        // string, so positions still match the drawing order.
        if (text.size() > mark.size() && text.compare(text.size() - mark.size(), mark.size(), mark) == 0)
            text.resize(text.size() - mark.size());
        names.push_back(text);
    }
    return names;
}

std::string PlotDialogWorldTest::SnapshotOf(PVgocC* plot) {
    PVvalT text;
    plot->Get("Snapshot", text);
    return text.AsString().c_str();
}
