// The archive wait box has no buttons, but its window's close box closes it, so a parent that never ends
// the archive cannot lock the user out; the program then shows a new box when asked again.
#include "system/pvs_archive_wait_box.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QPointer>
#include <gtest/gtest.h>

namespace {

TEST(ArchiveWaitBoxClose, CloseBoxClosesTheNotice) {
    pvs_show_archive_wait_box(true);
    QPointer<QMessageBox> box = pvs_archive_wait_box();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isModal());
    EXPECT_EQ(box->windowTitle(), "Plotview");
    EXPECT_TRUE(box->buttons().isEmpty());

    EXPECT_TRUE(box->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(box, nullptr);
    EXPECT_EQ(pvs_archive_wait_box(), nullptr);
    // The parent's end of the archive finds no box, and the next archive shows one again.
    pvs_show_archive_wait_box(false);
    pvs_show_archive_wait_box(true);
    ASSERT_NE(pvs_archive_wait_box(), nullptr);
    EXPECT_TRUE(pvs_archive_wait_box()->isVisible());
    pvs_show_archive_wait_box(false);
    EXPECT_EQ(pvs_archive_wait_box(), nullptr);
}

} // namespace
