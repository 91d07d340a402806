// The archive wait box: shown with its text and no buttons, replaced when shown again, gone when closed.
#include "system/pvs_archive_wait_box.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <gtest/gtest.h>

namespace {

TEST(ArchiveWaitBox, ShowsTheNoticeWithoutButtonsAndCloses) {
    pvs_show_archive_wait_box(false);
    EXPECT_EQ(pvs_archive_wait_box(), nullptr);
    pvs_show_archive_wait_box(true);
    QMessageBox* first = pvs_archive_wait_box();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(first->text(), "Plotview files are being archived. Please\nwait until the archive process is "
                             "complete\nbefore continuing to use Plotview.");
    EXPECT_TRUE(first->buttons().isEmpty());
    pvs_show_archive_wait_box(true);
    ASSERT_NE(pvs_archive_wait_box(), nullptr);
    pvs_show_archive_wait_box(false);
    EXPECT_EQ(pvs_archive_wait_box(), nullptr);
}

} // namespace
