// The progress dialog of long runs: it moves on by one per step, tells when the user cancelled, and goes
// away when closed.
#include "system/pvs_progress_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QProgressDialog>

namespace {

QProgressDialog* openDialog() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<QProgressDialog*>(w)) return d;
    return nullptr;
}

TEST(ProgressDialog, AdvancesUntilCancelledAndGoesAwayWhenClosed) {
    EXPECT_TRUE(pvs_advance_progress()) << "without a dialog nothing is cancelled";
    pvs_open_progress("AutoPlot of Database Loadpull Data", 4, 1);
    QProgressDialog* d = openDialog();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->labelText().toStdString(), "AutoPlot of Database Loadpull Data");
    EXPECT_EQ(d->maximum(), 4);
    EXPECT_TRUE(pvs_advance_progress());
    EXPECT_EQ(d->value(), 2);
    d->cancel();
    EXPECT_FALSE(pvs_advance_progress());
    pvs_close_progress();
    EXPECT_EQ(openDialog(), nullptr);
    // A new run starts uncancelled.
    pvs_open_progress("again", 2, 1);
    EXPECT_TRUE(pvs_advance_progress());
    pvs_close_progress();
}

} // namespace
