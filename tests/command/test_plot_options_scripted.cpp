// The polar and list tabs of the "Plot Traces & Attributes" dialog over plots a script made, opened by a
// double click through the real controller and the script library's own init and OK functions: new start
// and stop values reach the polar plot as one undo step, Cancel leaves it alone, and a list plot takes
// its digits and its width setting before the OK callback runs, the digits showing in its listing.
// Pictures of the four tabs at 1366x768.
#include "DialogScreenshot.h"
#include "PlotDialogWorldTest.h"
#include "SweptDataWorld.h"

#include "CommandTestSupport.h"
#include "dialogs/plot/PlotDialog.h"
#include "dialogs/plot/PlotDialogOption.h"
#include "model/TransactionC.h"
#include "plot/PVaxisC.h"
#include "plot/PcsC.h"
#include "plot/TcsC.h"
#include "plotdev/GPlot.h"
#include "view/PVdeviceRefT.h"
#include "view/PVviewC.h"
#include "zsl/Autil.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>

#include <algorithm>
#include <memory>

namespace {

// A document's polar plot names its axes; a new one makes them when first laid out.
const std::string kPolarAxes = "get_new(p, \"Axis\", 1, \"X Axis\"); get_new(p, \"Axis\", 2, \"Y Axis\");";

// Plots are made by script and read back through C++. The script variables pageId and p outlive
// the call that sets them, so a later script can use the page found in SetUp and the plot made
// last.
class ScriptedOptionsWorld : public PlotDialogWorldTest {
protected:
    void SetUp() override {
        PlotDialogWorldTest::SetUp();
        // Takes the current page, or the first page when none is current, and leaves it in pageId,
        // which Make needs.
        ASSERT_NE(autil_perform("PVS_ZSL", "pageId = get(o, \"CurrentPage\");"
                                           "if (pageId == NULL) pageId = get_first(o, \"Page\");"),
                  0);
    }
    // Runs extra after the bounds are set and before InitPlot is cleared, so axes and traces named
    // in it exist by then. The new plot is taken to be the last of Kids(), and the result is null
    // when there are none. The script check is an EXPECT because gtest's ASSERT macros cannot be
    // used in a function that returns a value.
    PVgocC* Make(const char* kind, const std::string& extra) {
        const std::string script =
            std::string("p = get_new(pageId, \"") + kind +
            "\"); set(p, \"Left\", 500); set(p, \"Top\", 1000); set(p, \"Right\", 5500);"
            "set(p, \"Bottom\", 6000);" +
            extra + "set(p, \"InitPlot\", 0);";
        EXPECT_NE(autil_perform("PVS_ZSL", script.c_str()), 0);
        return Kids().empty() ? nullptr : Kids().back();
    }
    // Reads a property by its script name; on/off settings come back as numbers too, so callers
    // compare them with 0 and 1.
    static double Real(PVbaseC* object, const char* name) {
        PVvalT v;
        object->Get(name, v);
        return v.AsReal();
    }
    // setText replaces the whole text at once and, unlike typed keys, does not emit textEdited.
    static void Type(QLineEdit* field, const QString& text) { field->setText(text); }
};

TEST_F(ScriptedOptionsWorld, NewStartAndStopReachThePolarPlotAsOneUndoStep) {
    auto* polar = dynamic_cast<PcsC*>(
        Make("PolarPlot", kPolarAxes + "get_new(p, \"Trace\", \"s11\", \"X Axis\", \"Y Axis\");"));
    ASSERT_NE(polar, nullptr);
    PVaxisC* x = polar->FindAxisByName("X Axis");
    ASSERT_NE(x, nullptr);
    // Kept from before the dialog, as the undo at the end has to bring back exactly these values.
    const double startBefore = Real(x, "IndepStart"), stopBefore = Real(x, "IndepStop");
    const double displayBefore = Real(x, "DisplayAllIndependentData");
    // The setting has to start switched on, or finding 0 after OK would prove nothing.
    ASSERT_NE(displayBefore, 0);
    const size_t undo = UndoNames().size();
    bool shownAuto = false;
    // The steps are handed over first and run while the double click below has the dialog open, so
    // the captured flag must outlive that call.
    WhenTheDialogOpens([&shownAuto](PlotDialog& d) {
        PlotDialogOption& o = *d.options;
        EXPECT_EQ(o.EnabledTab(), PlotDialogOption::PolarTabE);
        // Read before the boxes are cleared, so it tells what the dialog loaded from the plot and
        // not what the test set.
        shownAuto = o.Polar_Auto_Scale->isChecked() && o.Polar_Display->isChecked();
        o.Polar_Auto_Scale->setChecked(false);
        o.Polar_Display->setChecked(false);
        Type(o.Polar_Indep_Start, "2000");
        Type(o.Polar_Indep_Stop, "8000");
        Type(o.Polar_Axis_Box, "S11 over frequency");
        d.PlotDialog_Ok->button(QDialogButtonBox::Ok)->click();
    });
    DoubleClickOn(polar);
    EXPECT_EQ(dialogsWorked, 1);
    EXPECT_TRUE(shownAuto);
    // By now the dialog has been accepted, so these values come from the plot's axis and not from
    // the fields.
    EXPECT_EQ(Real(x, "IndepStart"), 2000);
    EXPECT_EQ(Real(x, "IndepStop"), 8000);
    EXPECT_EQ(Real(x, "DisplayAllIndependentData"), 0);
    const std::string snapshot = SnapshotOf(polar);
    EXPECT_NE(snapshot.find("\"IndepStart\", 2000"), std::string::npos) << snapshot;
    EXPECT_NE(snapshot.find("S11 over frequency"), std::string::npos) << snapshot;
    // Two numbers, two check boxes and a label were changed, yet only one entry may be added, so a
    // single Undo takes them all back.
    ASSERT_EQ(UndoNames().size(), undo + 1);
    Entry().undoStack->Undo();
    // The plot and its axis are looked up again after the undo, so the checks do not depend on the
    // old pointers still being the objects on the page.
    polar = nullptr;
    for (PVgocC* kid : Kids())
        if (auto* p = dynamic_cast<PcsC*>(kid)) polar = p;
    ASSERT_NE(polar, nullptr);
    x = polar->FindAxisByName("X Axis");
    EXPECT_EQ(Real(x, "IndepStart"), startBefore);
    EXPECT_EQ(Real(x, "IndepStop"), stopBefore);
    EXPECT_EQ(Real(x, "DisplayAllIndependentData"), displayBefore);
}

TEST_F(ScriptedOptionsWorld, CancelAndABadStopLeaveThePolarPlotAsItWas) {
    auto* polar = dynamic_cast<PcsC*>(Make("PolarPlot", kPolarAxes));
    ASSERT_NE(polar, nullptr);
    PVaxisC* x = polar->FindAxisByName("X Axis");
    ASSERT_NE(x, nullptr);
    // The expected values are whatever the new plot starts with, so the test does not depend on
    // particular defaults.
    const double start = Real(x, "IndepStart"), stop = Real(x, "IndepStop"),
                 all = Real(x, "DisplayAllIndependentData");
    WhenTheDialogOpens([](PlotDialog& d) {
        PlotDialogOption& o = *d.options;
        o.Polar_Auto_Scale->setChecked(false);
        o.Polar_Display->setChecked(false);
        Type(o.Polar_Indep_Start, "2000");
        // The start is a good number and the stop is not, so a start written before the stop is
        // checked would show up below.
        Type(o.Polar_Indep_Stop, "end");
        d.PlotDialog_Ok->button(QDialogButtonBox::Ok)->click();
        // OK with the bad stop must leave the dialog open with the text still in its field; only
        // the Cancel click then closes it.
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(o.Polar_Indep_Stop->text(), "end");
        d.PlotDialog_Cancel->button(QDialogButtonBox::Cancel)->click();
    });
    DoubleClickOn(polar);
    EXPECT_EQ(dialogsWorked, 1);
    // The window reads no datasets, which is told as well.
    ASSERT_FALSE(told.empty());
    // The last message has to name the field and quote the text that was refused. Reading back()
    // needs the check above that there is a message at all.
    EXPECT_NE(told.back().find("Stop"), std::string::npos) << told.back();
    EXPECT_NE(told.back().find("\"end\""), std::string::npos) << told.back();
    EXPECT_EQ(Real(x, "IndepStart"), start);
    EXPECT_EQ(Real(x, "IndepStop"), stop);
    EXPECT_EQ(Real(x, "DisplayAllIndependentData"), all);
    // Autoscale was unchecked in the dialog, so a 1 here shows that this edit was dropped as well.
    EXPECT_EQ(Real(x, "AutoscaleOnOff"), 1);
}

// The width setting is on the plot when the OK callback applies the tab's list.
TEST_F(ScriptedOptionsWorld, AListPlotTakesItsDigitsAndItsWidthSettingFirst) {
    // Six digits and no automatic width differ from what the dialog sets later, so each check
    // after OK sees a real change.
    auto* list = dynamic_cast<TcsC*>(Make("Listing",
                                          "get_new(p, \"Trace\", \"v(out)\", \"X Axis\", \"Y Axis\"); "
                                          "set(p, \"NumDigits\", 6); set(p, \"AutoSizeListingWidth\", 0);"));
    ASSERT_NE(list, nullptr);
    // Replaces the OK callback with one that notes the width setting found on the plot at the
    // moment it is called, then applies the list options as usual. Element 13 of the record is the
    // plot.
    ASSERT_NE(autil_perform("PVS_ZSL",
                            "widthSeen = NULL; applyBefore = 0;"
                            "defun pvs_options_apply(options, record) {"
                            "  widthSeen = get(nth(13, record), \"AutoSizeListingWidth\");"
                            "  pvs_options_apply_list(nth(13, record), pvs_options_in_order(options)); }"),
              0);
    QString digitsShown;
    WhenTheDialogOpens([&digitsShown](PlotDialog& d) {
        PlotDialogOption& o = *d.options;
        EXPECT_EQ(o.EnabledTab(), PlotDialogOption::ListTabE);
        digitsShown = o.List_Sig_Digits->text();
        EXPECT_FALSE(o.AutoSizeWidthCheckBox->isChecked());
        Type(o.List_Sig_Digits, "3");
        // findText gives -1 for a missing entry, which would clear the choice; the Format check
        // after OK expects 2 for "Scientific".
        o.List_Formate->setCurrentIndex(o.List_Formate->findText("Scientific"));
        o.AutoSizeWidthCheckBox->setChecked(true);
        d.PlotDialog_Ok->button(QDialogButtonBox::Ok)->click();
    });
    DoubleClickOn(list);
    EXPECT_EQ(dialogsWorked, 1);
    EXPECT_EQ(digitsShown, "6");
    // The box was checked in the dialog while the plot still had 0, so "1" means the setting was
    // written before the callback ran. Written afterwards, it would read "0".
    EXPECT_EQ(EvalZsl("widthSeen"), "1");
    EXPECT_EQ(Real(list, "NumDigits"), 3);
    EXPECT_EQ(Real(list, "Format"), 2);
    const std::string snapshot = SnapshotOf(list);
    EXPECT_NE(snapshot.find("\"NumDigits\", 3"), std::string::npos) << snapshot;
}

// The texts a plot draws, as a recording device gets them.
std::vector<std::string> drawnTexts(PVgocC* plot) {
    // The device and the view reach 100 units past the plot's right and bottom edges.
    const PVrectT box = plot->GetBbox();
    // gplot_close is the deleter, so each return closes the device. The holder and the view are
    // declared later and so are destroyed first, while the device they refer to is still open.
    std::unique_ptr<GPlot, int (*)(GPlot*)> dev(
        gplot_open(GPLOT_RECORD, nullptr, 0, 0, nullptr, box.right + 100, box.bottom + 100), gplot_close);
    std::vector<std::string> texts;
    // Without a device the list is empty, so a caller that expects a text fails its check instead
    // of crashing.
    if (!dev) return texts;
    gplot_set_world(dev.get(), 0, box.bottom + 100, box.right + 100, 0);
    auto holder = std::make_shared<PVdeviceRefT>();
    holder->device = dev.get();
    // The rectangles take the bottom before the right, the other way round from gplot_open; mixing
    // them up would go unnoticed only on a square plot.
    PVviewC view(PVrectT::Init(0, 0, box.bottom + 100, box.right + 100),
                 PVrectT::Init(0, 0, box.bottom + 100, box.right + 100), 1.0, 1);
    view.SetDevice(holder);
    plot->Draw(&view, nullptr);
    // Whole recorded calls are kept, not just the strings in them, so callers search for a part of
    // a call.
    for (const std::string& call : gplot_get_recording(dev.get()))
        if (call.find("text") != std::string::npos) texts.push_back(call);
    return texts;
}

// Matches any part of a call. Callers include the quotes in what they look for: a bare 20.0 would
// also be found in "20.0000", while "20.0" with its closing quote is not.
bool drawn(const std::vector<std::string>& texts, const std::string& part) {
    return std::any_of(texts.begin(), texts.end(),
                       [&](const std::string& t) { return t.find(part) != std::string::npos; });
}

using ListOverSweeps = SweptDataWorld;

// The list plot's digits and format chosen in the dialog show in its listing of vout at Vs index 0.
TEST_F(ListOverSweeps, TheDigitsChosenShowInTheListing) {
    // Starts with the Full format and one digit, so the value 20 is first listed as "20.0".
    ASSERT_NE(autil_perform(
                  "PVS_ZSL",
                  "pageId = get(o, \"CurrentPage\"); if (pageId == NULL) pageId = get_first(o, \"Page\");"
                  "p = get_new(pageId, \"Listing\"); set(p, \"Left\", 500); set(p, \"Top\", 1000);"
                  "set(p, \"Right\", 6500); set(p, \"Bottom\", 6000);"
                  "get_new(p, \"Trace\", \"vout[::,0]\", \"X Axis\", \"Y Axis\");"
                  "set(p, \"Format\", pvsFormatFull); set(p, \"NumDigits\", 1); set(p, \"InitPlot\", 0);"),
              0);
    PVgocC* list = Kids().back();
    ASSERT_NE(dynamic_cast<TcsC*>(list), nullptr);
    const std::vector<std::string> before = drawnTexts(list);
    // On failure the number of recorded texts is printed, which tells an empty drawing from a
    // wrong format.
    EXPECT_TRUE(drawn(before, "\"20.0\"")) << before.size();
    EXPECT_FALSE(drawn(before, "\"20.0000\""));
    WhenTheDialogOpens([](PlotDialog& d) {
        PlotDialogOption& o = *d.options;
        EXPECT_EQ(o.List_Formate->currentText(), "Full");
        o.List_Sig_Digits->setText("4");
        d.PlotDialog_Ok->button(QDialogButtonBox::Ok)->click();
    });
    DoubleClickOn(list);
    EXPECT_EQ(dialogsWorked, 1);
    // The same plot is drawn again on a fresh device: four digits turn "20.0" into "20.0000", and
    // the short form must be gone.
    const std::vector<std::string> after = drawnTexts(list);
    EXPECT_TRUE(drawn(after, "\"20.0000\""));
    EXPECT_FALSE(drawn(after, "\"20.0\""));
}

} // namespace

namespace {

// Pictures of the polar, Smith, antenna and list tabs on a real X server at 1366x768.
TEST(ScriptedOptionScreens, FourTabs) {
    // The filter names the fixture that takes the pictures, and the picture names must match those
    // in its table.
    pvsCheckDialogScreenshots("ScriptedOptionScreensChild.*", {"plot-options-polar", "plot-options-smith",
                                                               "plot-options-antenna", "plot-options-list"});
}

// Read while the program starts, before any test runs. Pictures puts it back into the environment,
// so the folder does not depend on what the variable holds by then.
const QByteArray kScriptedTabShots = qgetenv("PVS_DIALOG_SHOT_CHILD_DIR");

// Every field, label and button of the page is whole, and Tab walks the fields in reading order: down
// the rows, left to right within one.
void expectWholeAndInReadingOrder(QWidget* page) {
    std::vector<QWidget*> focusable;
    for (QWidget* w : page->findChildren<QWidget*>()) {
        if (!w->isVisible() || !(qobject_cast<QLineEdit*>(w) || qobject_cast<QLabel*>(w) ||
                                 qobject_cast<QAbstractButton*>(w) || qobject_cast<QComboBox*>(w)))
            continue;
        // Positions are mapped into the page's own coordinates, since a widget may sit inside
        // nested containers.
        const QRect r(w->mapTo(page, QPoint(0, 0)), w->size());
        EXPECT_TRUE(page->rect().contains(r)) << w->objectName().toStdString();
        // A widget narrower than its minimum hint would have its text cut off even when it lies
        // inside the page.
        EXPECT_GE(w->width(), w->minimumSizeHint().width()) << w->objectName().toStdString();
        // Labels and other widgets that Tab does not stop at are checked for size but left out of
        // the order.
        if (w->focusPolicy() & Qt::TabFocus) focusable.push_back(w);
    }
    ASSERT_FALSE(focusable.empty());
    // The chain as Tab walks it, from the page's first focusable widget.
    QWidget* first = page->nextInFocusChain();
    // The focus chain is a ring through the whole window, so coming back to the page means that
    // none of its fields was found.
    while (std::find(focusable.begin(), focusable.end(), first) == focusable.end() && first != page)
        first = first->nextInFocusChain();
    ASSERT_NE(first, page);
    std::vector<QWidget*> walked;
    QWidget* w = first;
    // Widgets outside the page or without Tab focus are stepped over. The walk ends when the ring
    // closes or when each field has been met.
    do {
        if (std::find(focusable.begin(), focusable.end(), w) != focusable.end()) walked.push_back(w);
        w = w->nextInFocusChain();
    } while (w != first && walked.size() < focusable.size());
    EXPECT_EQ(walked.size(), focusable.size());
    for (size_t i = 1; i < walked.size(); ++i) {
        const QRect a(walked[i - 1]->mapTo(page, QPoint()), walked[i - 1]->size());
        const QRect b(walked[i]->mapTo(page, QPoint()), walked[i]->size());
        // The next field starts below the previous one's top or on its row to its right.
        const bool sameRow = b.top() < a.bottom() && a.top() < b.bottom();
        // Two fields share a row when their heights overlap. With a from 10 to 29 and b from 15 to
        // 34 they do, so b must start further right; with b starting at 40 they do not, and being
        // lower is enough.
        EXPECT_TRUE(sameRow ? b.left() > a.left() : b.top() >= a.top())
            << walked[i - 1]->objectName().toStdString() << " then " << walked[i]->objectName().toStdString();
    }
}

// A fixture name of its own lets the filter above pick out the picture test alone.
class ScriptedOptionScreensChild : public ScriptedOptionsWorld {};

TEST_F(ScriptedOptionScreensChild, Pictures) {
    if (kScriptedTabShots.isEmpty()) GTEST_SKIP() << "runs only inside the Xvfb test";
    qputenv("PVS_DIALOG_SHOT_CHILD_DIR", kScriptedTabShots);
    // The tab number serves twice: as the tab that must be enabled for this kind of plot and as
    // the page whose layout is checked.
    const struct {
        const char* kind;
        const char* picture;
        int tab;
    } plots[] = {{"PolarPlot", "plot-options-polar", PlotDialogOption::PolarTabE},
                 {"SmithChart", "plot-options-smith", PlotDialogOption::SmithTabE},
                 {"AntennaPlot", "plot-options-antenna", PlotDialogOption::AntennaTabE},
                 {"Listing", "plot-options-list", PlotDialogOption::ListTabE}};
    for (const auto& p : plots) {
        SCOPED_TRACE(p.kind);
        PVgocC* plot = Make(p.kind, "");
        ASSERT_NE(plot, nullptr);
        WhenTheDialogOpens([&p](PlotDialog& d) {
            // The options page has to be in front before the layout check, which skips widgets
            // that are not visible.
            d.PlotDialog_Main->setCurrentIndex(1);
            EXPECT_EQ(d.options->EnabledTab(), p.tab);
            EXPECT_FALSE(pvsDialogScreenshot(&d, p.picture).isNull());
            // The frame geometry includes the window's title bar and borders, so the whole window
            // must fit on the screen.
            EXPECT_TRUE(d.screen()->availableGeometry().contains(d.frameGeometry()));
            expectWholeAndInReadingOrder(d.options->Plotoption_Main->widget(p.tab));
            d.PlotDialog_Cancel->button(QDialogButtonBox::Cancel)->click();
        });
        DoubleClickOn(plot);
        EXPECT_EQ(dialogsWorked, 1);
        // Reset so that each round can expect exactly one dialog.
        dialogsWorked = 0;
        // Deletes the plot through the script's p. Make gives each plot the same bounds, so one
        // left behind would lie under the next double click.
        ASSERT_NE(autil_perform("PVS_ZSL", "set(p, \"Delete\", 1);"), 0);
    }
}

} // namespace
