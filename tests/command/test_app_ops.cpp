// The Help menu's operations, the about boxes, leaving the program and the small utility operations.
#include "RootCommandTest.h"
#include "WinTestSupport.h"

#include "command/OpDefTable.h"
#include "dialogs/XolAboutDialog.h"
#include "model/IterIdC.h"
#include "model/PVdefaultsI.h"
#include "system/ActionInC.h"
#include "system/PVwinC.h"
#include "view/BoxC.h"
#include "view/PVobjC.h"
#include "view/PVpageC.h"
#include "view/PVpageOwnerC.h"
#include "view/PVshapeKinds.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

namespace {

// These tests call operations by name or menu code and check the result code together with the
// visible effect: an about box title, a dialog, a script counter or the position of a box.
// AppOpsTest swaps the about-box runner for one that records the title, and TearDown has to put
// the previous runner back. DebugTestOp builds on a display window instead, because its operation
// acts on what is selected there.
class AppOpsTest : public RootCommandTest {
protected:
    void SetUp() override {
        RootCommandTest::SetUp();
        // The runner uses show() and returns at once, so an operation never waits for somebody to
        // close its box. A box without an AboutTitle label is recorded as "<no title>", which
        // keeps it apart from no box at all.
        previous_ = pvs_set_about_runner([this](XolAboutDialog& about) {
            about.show();
            const auto* title = about.findChild<QLabel*>("AboutTitle");
            shown_.push_back(title ? title->text().toStdString() : "<no title>");
        });
    }
    // The runner captured this fixture, so it is replaced before the fixture goes away.
    void TearDown() override {
        pvs_set_about_runner(previous_);
        RootCommandTest::TearDown();
    }
    // The handler found is called straight away, so the name must be one the table knows. Mouse,
    // key and context slot stay null; an operation that needs a window gets it through the action.
    PVopResultE Run(const char* operation, ActionInC* action = nullptr) {
        return LookupOp(operation, nullptr)(Document(), nullptr, action, nullptr, nullptr);
    }

    std::vector<std::string> shown_;
    AboutRunnerT previous_;
};

struct AboutCaseT {
    const char* operation;
    int standAlone;
    const char* shownTitle; // null: no about box
};

TEST_F(AppOpsTest, AboutBoxesNameTheirSuite) {
    const AboutCaseT cases[] = {
        {"HELPABOUT", 0, "<b>Xolvane 2020</b>"},
        {"HELPABOUT", 1, "<b>Xolvane 2020</b>"},
        {"TAMSURELHELPABOUT", 1, "<b>Tamsurell Tools 2020</b>"},
        {"TAMSURELHELPABOUT", 0, nullptr},
        {"NOLTHELPABOUT", 1, nullptr},
    };
    for (const AboutCaseT& c : cases) {
        shown_.clear();
        pvs_defaults()->SetGlobalDefault("IsStandAlone", PVvalT::InitInt(c.standAlone));
        EXPECT_EQ(Run(c.operation), PVopNullE) << c.operation;
        // Comparing the whole list also catches a second box. TAMSURELHELPABOUT with 0 must leave
        // it empty, although the operation still answers PVopNullE.
        EXPECT_EQ(shown_, c.shownTitle ? std::vector<std::string>{c.shownTitle} : std::vector<std::string>{})
            << c.operation << " stand-alone " << c.standAlone;
    }
}

// Hidden widgets are passed over, so null after the dialog ended means that it no longer shows,
// whether or not Qt has deleted it yet.
QDialog* openHelloWorldDialog() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == "Hello_World_Dialog" && widget->isVisible()) return qobject_cast<QDialog*>(widget);
    return nullptr;
}

TEST_F(AppOpsTest, TheTestDialogOpensFromItsMenuEntryAndEveryEndAnswersZero) {
    enum class EndE { OkE, EscapeE, CloseE };
    for (EndE end : {EndE::OkE, EndE::EscapeE, EndE::CloseE}) {
        bool opened = false;
        int result = -1;
        // The timer is set before the menu action runs, because the action returns only after the
        // dialog has ended; the lambda fires from the dialog's event loop and ends it.
        QTimer::singleShot(0, [&] {
            QDialog* dialog = openHelloWorldDialog();
            if (!dialog) return;
            opened = true;
            // The result starts at -1, so a 0 proves that finished was really emitted.
            QObject::connect(dialog, &QDialog::finished, [&result](int code) { result = code; });
            if (end == EndE::OkE) {
                dialog->findChild<QPushButton*>("OK_pushButton")->click();
            } else if (end == EndE::EscapeE) {
                QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                QApplication::sendEvent(dialog, &escape);
            } else {
                dialog->close();
            }
        });
        // The menu entry "pvsHelloWorldDialog" runs LAUNCHQTHELLOWORLDDIALOG.
        EXPECT_EQ(Action(221), 1) << int(end);
        EXPECT_TRUE(opened) << int(end);
        EXPECT_EQ(result, 0) << int(end);
        EXPECT_EQ(openHelloWorldDialog(), nullptr) << "the dialog is gone after it ended";
    }
}

TEST_F(AppOpsTest, ExitEndsTheCommandThroughTheFrameworksExit) {
    // The script function is redefined to count its calls, so the test program itself keeps
    // running.
    ASSERT_TRUE(SysTest::Run("exits = 0; defun api_application_exit() { exits = exits + 1; }"));
    EXPECT_EQ(Run("EXITAPP"), PVopCancelE);
    EXPECT_EQ(Eval("exits"), "1");
}

TEST_F(AppOpsTest, QueuedUiFunctionsRunOnlyForAnInputWithAWindow) {
    ASSERT_TRUE(SysTest::Run("runs = 0; defun api_call_ui_functions() { runs = runs + 1; }"));
    EXPECT_EQ(Run("PROCESSUIFUNCTIONS"), PVopErrorE);
    EXPECT_EQ(Eval("runs"), "0");
    ActionInC action(0, ZslWinInstC(), ZslWinInstC());
    // The action was built with empty window values; the owner is what gives the operation its
    // window.
    action.owner = sys->CurrentWindow();
    EXPECT_EQ(Run("PROCESSUIFUNCTIONS", &action), PVopNullE);
    EXPECT_EQ(Eval("runs"), "1");
}

// A box on the page of a real display window, the window's context current.
class DebugTestOp : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        pvs_register_shape_kinds();
        sys->Contexts().PushWindow(win, 1);
        page = doc->PageOwner()->FindPage(win->CurrentPage());
        ASSERT_NE(page, nullptr);
        box = new BoxC;
        box->SetBbox(PVrectT::Init(100, 100, 200, 300));
        page->AddKid(box);
    }
    PVpageC* page = nullptr;
    BoxC* box = nullptr;
};

TEST_F(DebugTestOp, MakesTheSelectedObjectsMoveANoOp) {
    const OpHandlerT debugTest = LookupOp("DEBUGTEST", nullptr);
    EXPECT_EQ(debugTest(doc, nullptr, nullptr, nullptr, nullptr), PVopCancelE) << "nothing selected";
    EXPECT_EQ(box->Move(PVpointT::Init(50, 0), nullptr), 1);
    EXPECT_EQ(box->GetBbox().left, 150) << "moves until the test operation ran";
    ASSERT_EQ(doc->Set("SelectAll", PVvalT::Null()), 1);
    EXPECT_EQ(debugTest(doc, nullptr, nullptr, nullptr, nullptr), PVopCancelE);
    // Move still answers 1, but left stays at 150 where a real move would give 200.
    EXPECT_EQ(box->Move(PVpointT::Init(50, 0), nullptr), 1);
    EXPECT_EQ(box->GetBbox().left, 150) << "the move is taken as done and does not happen";
}

} // namespace
