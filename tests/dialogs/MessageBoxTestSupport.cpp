#include "MessageBoxTestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QtTest/QTest>
#include <gtest/gtest.h>

void pvsPressOnBox(QMessageBox& box, BoxPressE press) {
    const auto click = [&box](QMessageBox::StandardButton which) {
        QAbstractButton* button = box.button(which);
        ASSERT_NE(button, nullptr) << "the box has no such button";
        QTest::mouseClick(button, Qt::LeftButton);
    };
    switch (press) {
    case BoxPressE::YesE:
        return click(QMessageBox::Yes);
    case BoxPressE::NoE:
        return click(QMessageBox::No);
    case BoxPressE::CancelE:
        return click(QMessageBox::Cancel);
    case BoxPressE::OkE:
        return click(QMessageBox::Ok);
    case BoxPressE::EscapeE:
        QTest::keyClick(&box, Qt::Key_Escape);
        return;
    case BoxPressE::CloseE:
        // What the title bar's close button sends.
        box.close();
        return;
    }
}

void pvsWhenBoxOpens(std::function<void(QMessageBox& box)> act) {
    QTimer::singleShot(0, [act] {
        QPointer<QMessageBox> box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) {
            ADD_FAILURE() << "no message box opened";
            return;
        }
        act(*box);
        QTimer::singleShot(3000, [box] {
            if (!box || !box->isVisible()) return;
            ADD_FAILURE() << "the box stayed open";
            box->done(0);
        });
    });
}
