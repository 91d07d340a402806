// Drawing areas inside script-built dialogs, made through the root's "Dialog" kind in both forms: the
// creator makes the dialog itself, or a window that owns the named dialog.
#include "WinTestSupport.h"

#include "system/PVlapiDialogC.h"
#include "ui/UiHandles.h"
#include "ui/UiWords.h"
#include "ui/ViewWidgetC.h"
#include "ui/WinInstC.h"
#include "zsl/Avoc.h"

#include <QDialog>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <string>

namespace {

int64_t gCreatorArgument = 0;

// A dialog named "dlg" whose layout holds the drawing area "area".
QDialog* makeDialogWithArea(QWidget* parent) {
    auto* dialog = new QDialog(parent);
    dialog->setObjectName("dlg");
    auto* layout = new QVBoxLayout(dialog);
    auto* area = new CustomQWidgetC(dialog, 200, 150);
    area->setObjectName("area");
    layout->addWidget(area);
    return dialog;
}

// The creator of the three-argument form: the dialog itself.
AvalT* makeDialog() {
    ui::IntArg(0, gCreatorArgument);
    return ui::MakeDialogValue(makeDialogWithArea(nullptr));
}

// The creator of the four-argument form: a window that owns the dialog.
AvalT* makeHost() {
    ui::IntArg(0, gCreatorArgument);
    auto* host = new WinInstC(1000, "host", 0, 0, 320, 240);
    makeDialogWithArea(host);
    return ui::MakeWinInstValue(host);
}

AvalT* makeNothing() {
    return nullptr;
}

class LapiDialogs : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        AvocC* voc = avoc_find("PVS_ZSL");
        avoc_define_native(voc, "test_make_dialog", makeDialog);
        avoc_define_native(voc, "test_make_host", makeHost);
        avoc_define_native(voc, "test_make_nothing", makeNothing);
        gCreatorArgument = 0;
    }
    PVlapiDialogC* Made() const { return dynamic_cast<PVlapiDialogC*>(sys->Windows().back().get()); }
    // Closes the drawing area's window object, then the dialog, which the three-argument form leaves to
    // its maker.
    void CloseDialog(PVlapiDialogC* d) {
        QWidget* dialog = ui::ToDialog(d->Dialog());
        sys->CloseWindow(d, 0);
        delete dialog;
    }
};

TEST_F(LapiDialogs, CreatorMakesTheDialog) {
    ASSERT_TRUE(Run("dlg = get_new(sysId, \"Dialog\", list(\"test_make_dialog\", 7, \"area\"));"
                    "if (!dlg) error(\"no dialog\");"));
    PVlapiDialogC* d = Made();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(gCreatorArgument, 7);
    EXPECT_EQ(d->CreatorName().str(), "test_make_dialog");
    EXPECT_FALSE(d->IsFrameworkWindow());
    EXPECT_EQ(sys->CurrentWindow(), d);
    ASSERT_NE(d->ViewWidget(), nullptr);
    EXPECT_EQ(d->ViewWidget()->objectName().toStdString(), "area");
    EXPECT_NE(d->Graph(), nullptr);
    EXPECT_NE(d->DeviceRef()->Live(), nullptr);
    // Input finds it among the dialog drawing areas only.
    EXPECT_EQ(sys->FindWindow(d->WinInst(), false), d);
    EXPECT_EQ(sys->FindWindow(d->WinInst(), true), nullptr);
    // Its frame is never written with the document.
    PVvalT block;
    ASSERT_TRUE(d->Get("SelfSnapshot", block, PVvalT::InitChars("v")));
    EXPECT_EQ(block.AsString().str().find("WindowFrame"), std::string::npos);
    CloseDialog(d);
}

TEST_F(LapiDialogs, CreatorMakesAWindowThatOwnsTheNamedDialog) {
    ASSERT_TRUE(Run("dlg = get_new(sysId, \"Dialog\", list(\"test_make_host\", 3, \"area\", \"dlg\"));"
                    "if (!dlg) error(\"no dialog\");"));
    PVlapiDialogC* d = Made();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(gCreatorArgument, 3);
    EXPECT_TRUE(d->CreatorName().IsEmpty());
    EXPECT_TRUE(d->IsFrameworkWindow());
    ASSERT_NE(d->ViewWidget(), nullptr);
    WinInstC* host = ui::ToWindow(static_cast<const AvalT*>(d->WinInst()));
    ASSERT_NE(host, nullptr);
    EXPECT_TRUE(host->windowTemplate().HasDestroyFunc());
    EXPECT_EQ(ui::ToDialog(d->Dialog())->parentWidget(), host);

    // The user closes the host: the program closes its drawing area, and the host goes with it.
    const size_t before = sys->Windows().size();
    host->windowTemplate().CallDestroyFunc();
    EXPECT_EQ(sys->Windows().size(), before - 1);
}

TEST_F(LapiDialogs, NothingIsBuiltWithoutADrawingArea) {
    const struct {
        const char* value;
    } cases[] = {
        {"list(\"test_make_nothing\", 0, \"area\")"},
        {"list(\"test_make_dialog\", 0, \"no such item\")"},
        {"list(\"test_make_host\", 0, \"area\", \"no such dialog\")"},
        {"list(\"no_such_function\", 0, \"area\")"},
    };
    for (const auto& c : cases) {
        const size_t before = sys->Windows().size();
        ASSERT_TRUE(Run(std::string("dlg = get_new(sysId, \"Dialog\", ") + c.value + ");"));
        EXPECT_TRUE(Run("if (dlg) error(\"made\");")) << c.value;
        EXPECT_EQ(sys->Windows().size(), before) << c.value;
    }
}

TEST_F(LapiDialogs, AssociationIsOnlyWhatItWasGiven) {
    ASSERT_TRUE(Run("dlg = get_new(sysId, \"Dialog\", list(\"test_make_dialog\", 0, \"area\"));"));
    PVlapiDialogC* d = Made();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->AssociatedWindow(), nullptr);
    EXPECT_EQ(d->SetAssociatedWindow(win), 1);
    EXPECT_EQ(d->AssociatedWindow(), win);
    CloseDialog(d);
}

} // namespace
