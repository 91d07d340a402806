// The polar, Smith, antenna and list tabs of the plot dialog under a scripted library: what each tab
// shows of its init list, the enabling rules, the list each hands back at OK, and a typed number that is
// none.
#include "FakeScriptLibrary.h"
#include "VariableTreeSupport.h"

#include "dialogs/plot/PlotDialog.h"
#include "dialogs/plot/PlotDialogOption.h"
#include "model/ZslListItemC.h"
#include "system/pvs_user_messages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <gtest/gtest.h>

#include <memory>

namespace {

// These go into the record's plot type item and decide which tab the dialog fills. Open scripts
// only the one init function it is given, so a kind and the init function of its tab must be
// passed together.
constexpr int64_t kPolar = 120, kSmith = 119, kList = 121, kAntenna = 220;

// The init functions' answers, as script text, and the dialog over a plot of that kind.
struct ScriptedTabs {
    // Members are destroyed in reverse order, so the dialog goes first, while the link whose
    // address it was given and the scripted library still exist.
    FakeScriptLibrary script;
    MemoryDatasetLink link;
    std::unique_ptr<PlotDialog> dialog;
    // The texts of the messages shown, in order. Empty means that the dialog had nothing to
    // complain about.
    std::vector<std::string> told;
    PvsMessageAnswererT before;

    ScriptedTabs() {
        // Both callbacks are scripted without an answer, so that OK and Cancel have something to
        // call and the tests can look the calls up afterwards with Last and Count.
        for (const char* recorded : {"edit_plot_ok_callback_qt", "edit_plot_cancel_callback_qt"})
            script.AnswerNothing(recorded);
        // The answerer is global and captures this object, so the destructor has to put the
        // earlier one back. Otherwise a message in a later test would be written into a dead
        // fixture.
        before = pvs_set_message_answerer([this](PvsMessageKindE, const QString&, const QString& text) {
            told.push_back(text.toStdString());
            return 0;
        });
    }
    ~ScriptedTabs() { pvs_set_message_answerer(before); }
    // Scripts the init function's answer, then builds the dialog on a minimal record. The items
    // are functions rather than values: they run on each call of the init function, in their given
    // order, so that every call gets a new list. The lambda copies them because it is kept by the
    // script after Open has returned.
    PlotDialog& Open(int64_t kind, const char* function, std::vector<FakeScriptLibrary::AnswerFnT> items) {
        script.Answer(function, [items](const FakeScriptLibrary::CallT& call) {
            ZslListC list = ZslListC::Create(0);
            for (const auto& item : items)
                list.Append(item(call));
            // Release gives the list up before it is wrapped, so the list is not tied to the local
            // variable that ends here.
            return ZslValueC::Wrap(list.Release(), true);
        });
        // Only three of the 25 items are filled in: a blank dataset name, an empty list of traces
        // and the plot type.
        ZslListC record = ZslListC::Create(25);
        record.Item(PlotDialog::DatasetItemE).SetString(" ");
        record.Item(PlotDialog::TracesItemE).SetList(ZslListC::Create(0));
        record.Item(PlotDialog::PlotTypeItemE).SetInteger(kind);
        ZslValueC context = ZslValueC::FromString("context");
        // The script must have its answer before this line, because the tabs already show the init
        // values when the constructor returns. The tests read the widgets straight after Open,
        // without showing the dialog.
        dialog = std::make_unique<PlotDialog>(nullptr, &link, "/data", context.value(), record.list());
        return *dialog;
    }
    // The options list the OK callback got.
    std::string OkOptions() {
        // The click works on a dialog that was never shown. If the dialog refuses an entry, no
        // callback is recorded, and the text returned in its place makes the comparison fail with
        // a readable reason instead of using a null pointer.
        dialog->PlotDialog_Ok->button(QDialogButtonBox::Ok)->click();
        const FakeScriptLibrary::CallT* ok = script.Last("edit_plot_ok_callback_qt");
        return ok ? pvsScriptValueText(ok->args[0].value()) : "no OK callback";
    }
};

using F = FakeScriptLibrary;

// Each init list has auto scale on and display off, at items 1 and 2 for polar, 3 and 4 for Smith,
// 2 and 6 for antenna. The display box must be checked all the same, which shows that auto scale
// overrides the value from the script.
TEST(ScriptedOptionTabs, AutoScaleOnShowsDisplayAllCheckedAndDisabledWithStartAndStopDisabled) {
    struct CaseT {
        const char* what;
        int64_t kind;
        const char* function;
        std::vector<F::AnswerFnT> items; // auto on, display off
        // Pointers to members let one loop reach the differently named widgets of the three tabs.
        // They are applied to the dialog's options object as o.*c.autoBox.
        QCheckBox* PlotDialogOption::*autoBox;
        QCheckBox* PlotDialogOption::*display;
        std::vector<QLineEdit * PlotDialogOption::*> range, startStop;
    };
    const CaseT cases[] = {
        {"polar",
         kPolar,
         "editPropPolarInit_qt",
         {F::Text("P"), F::Integer(1), F::Integer(0), F::Text("1"), F::Text("2"), F::Text("3"),
          F::Text("0.5"), F::Text("r")},
         &PlotDialogOption::Polar_Auto_Scale,
         &PlotDialogOption::Polar_Display,
         {&PlotDialogOption::Polar_Max, &PlotDialogOption::Polar_Step},
         {&PlotDialogOption::Polar_Indep_Start, &PlotDialogOption::Polar_Indep_Stop}},
        {"Smith",
         kSmith,
         "editPropSmithInit_qt",
         {F::Text("S"), F::Text("gamma"), F::Text("Both"), F::Integer(1), F::Integer(0), F::Text("1"),
          F::Text("2"), F::Text("1")},
         &PlotDialogOption::Smith_Auto_Scale,
         &PlotDialogOption::Smith_Display,
         {&PlotDialogOption::Smith_Max},
         {&PlotDialogOption::Smith_Indep_Start, &PlotDialogOption::Smith_Indep_Stop}},
        {"antenna",
         kAntenna,
         "editPropAntennaInit_qt",
         {F::Text("A"), F::Text("phi"), F::Integer(1), F::Text("0"), F::Text("-30"), F::Text("dB"),
          F::Integer(0), F::Text("0"), F::Text("90"), F::Text("10")},
         &PlotDialogOption::Antenna_Auto,
         &PlotDialogOption::Antenna_Display,
         {&PlotDialogOption::Antenna_Min, &PlotDialogOption::Antenna_Max, &PlotDialogOption::Antenna_Step},
         {&PlotDialogOption::Antenna_Indep_Start, &PlotDialogOption::Antenna_Indep_Stop}},
    };
    for (const CaseT& c : cases) {
        SCOPED_TRACE(c.what);
        // A new fixture for each case, so that neither the scripted answers nor the widget states
        // of one tab reach the next.
        ScriptedTabs f;
        PlotDialog& d = f.Open(c.kind, c.function, c.items);
        PlotDialogOption& o = *d.options;
        EXPECT_TRUE((o.*c.autoBox)->isChecked());
        EXPECT_TRUE((o.*c.display)->isChecked());
        EXPECT_FALSE((o.*c.display)->isEnabled());
        for (auto field : c.range)
            EXPECT_FALSE((o.*field)->isEnabled());
        for (auto field : c.startStop)
            EXPECT_FALSE((o.*field)->isEnabled());
        // Auto off: the range and the display box can be changed; start and stop once display is off.
        (o.*c.autoBox)->setChecked(false);
        // Start and stop are not checked at this point. They depend on the display box, which is
        // cleared explicitly further down.
        EXPECT_TRUE((o.*c.display)->isEnabled());
        for (auto field : c.range)
            EXPECT_TRUE((o.*field)->isEnabled());
        (o.*c.display)->setChecked(false);
        for (auto field : c.startStop)
            EXPECT_TRUE((o.*field)->isEnabled());
    }
}

// The answer is not always a plain reversal of the init list. The antenna answer, read from its
// end, gives "A", "phi", "dB", display true, auto false, start 0, stop 90, maximum 0, minimum -30,
// step 10, although display was item 6 and auto item 2. A change to this order changes what the
// script's callback receives.
TEST(ScriptedOptionTabs, EachTabHandsBackItsValuesLastFirst) {
    const struct {
        const char* what;
        int64_t kind;
        const char* function;
        std::vector<F::AnswerFnT> items;
        // The whole list as script text, compared exactly. Strings are quoted and flags are not,
        // so the types count too: the list tab's digits go in as the integer 4 and come back as
        // "4", its format goes in as 2 and comes back as "Scientific", and flags given as 0 and 1
        // return as false and true.
        const char* ok;
    } cases[] = {
        {"polar",
         kPolar,
         "editPropPolarInit_qt",
         {F::Text("P"), F::Integer(0), F::Integer(0), F::Text("10"), F::Text("80"), F::Text("3"),
          F::Text("0.5"), F::Text("r")},
         "list(\"0.5\", \"3\", \"80\", \"10\", false, \"r\", false, \"P\")"},
        // A coordinate text that is none of the three leaves "Impedance".
        {"Smith",
         kSmith,
         "editPropSmithInit_qt",
         {F::Text("S"), F::Text("gamma"), F::Text("Reflection"), F::Integer(0), F::Integer(1), F::Text(""),
          F::Text(""), F::Text("1")},
         "list(\"1\", \"\", \"\", true, false, \"gamma\", \"Impedance\", \"S\")"},
        {"Smith admittance",
         kSmith,
         "editPropSmithInit_qt",
         {F::Text("S"), F::Text(""), F::Text("Admittance"), F::Integer(1), F::Integer(1), F::Text(""),
          F::Text(""), F::Text("")},
         "list(\"\", \"\", \"\", true, true, \"\", \"Admittance\", \"S\")"},
        // The maximum (item 3) is read before the minimum (item 4) and handed back before it.
        {"antenna",
         kAntenna,
         "editPropAntennaInit_qt",
         {F::Text("A"), F::Text("phi"), F::Integer(0), F::Text("0"), F::Text("-30"), F::Text("dB"),
          F::Integer(1), F::Text("0"), F::Text("90"), F::Text("10")},
         "list(\"10\", \"-30\", \"0\", \"90\", \"0\", false, true, \"dB\", \"phi\", \"A\")"},
        {"list",
         kList,
         "editPropListInit_qt",
         {F::Text("L"), F::Integer(2), F::Integer(4), F::Integer(1), F::Integer(0), F::Integer(1),
          F::Integer(0)},
         "list(false, true, false, true, \"4\", \"Scientific\", \"L\")"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedTabs f;
        f.Open(c.kind, c.function, c.items);
        EXPECT_EQ(f.OkOptions(), c.ok);
        // The Smith cases have empty start and stop texts and still pass without a message, so an
        // empty entry is not treated as a bad number.
        EXPECT_TRUE(f.told.empty());
    }
}

// The label depends on the format the tab opens with: 1 gives the decimal digits text, 0 and 3 the
// other one.
TEST(ScriptedOptionTabs, TheListTabsLabelsAndSuppressRule) {
    const struct {
        int64_t format;
        const char* label;
    } cases[] = {{1, "# of Decimal Digits"}, {0, "Siginificant Digits"}, {3, "Siginificant Digits"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        ScriptedTabs f;
        PlotDialog& d = f.Open(kList, "editPropListInit_qt",
                               {F::Text("L"), F::Integer(c.format), F::Integer(6), F::Integer(1),
                                F::Integer(1), F::Integer(1), F::Integer(0)});
        PlotDialogOption& o = *d.options;
        EXPECT_EQ(o.List_Digits_Title->text(), c.label);
        EXPECT_EQ(o.List_Formate->count(), 7);
        EXPECT_EQ(o.List_Sig_Digits->text(), "6");
        // Suppressed: no transposing.
        EXPECT_FALSE(o.List_Transpose->isEnabled());
        o.List_Suppress->setChecked(false);
        EXPECT_TRUE(o.List_Transpose->isEnabled());
        // Once "Full" was chosen the label stays.
        o.List_Formate->setCurrentIndex(1);
        // For the case that opens with format 1, the preceding selection changes nothing, since
        // the index is 1 already. This step to 2 is what shows that the label is not set back when
        // the format moves on.
        o.List_Formate->setCurrentIndex(2);
        EXPECT_EQ(o.List_Digits_Title->text(), "# of Decimal Digits");
    }
}

// The dialog is built here by hand because Open would script an answer for the init function, and
// this test needs the call to fail. The constructor still has to finish and leave a usable tab.
TEST(ScriptedOptionTabs, AFailedInitEmptiesTheTabAndLeavesEveryFieldEnabled) {
    ScriptedTabs f;
    f.script.Fail("editPropPolarInit_qt");
    ZslListC record = ZslListC::Create(25);
    record.Item(PlotDialog::PlotTypeItemE).SetInteger(kPolar);
    ZslValueC context = ZslValueC::FromString("context");
    f.dialog = std::make_unique<PlotDialog>(nullptr, &f.link, "/data", context.value(), record.list());
    PlotDialogOption& o = *f.dialog->options;
    EXPECT_FALSE(o.Polar_Auto_Scale->isChecked());
    EXPECT_FALSE(o.Polar_Display->isChecked());
    // With both boxes off, no enabling rule holds anything back. The list's type is spelled out
    // because line edits and check boxes have no common pointer type that could be deduced.
    for (QWidget* w : std::initializer_list<QWidget*>{o.Polar_Max, o.Polar_Step, o.Polar_Indep_Start,
                                                      o.Polar_Indep_Stop, o.Polar_Display})
        EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_TRUE(o.Polar_Max->text().isEmpty());
}

// A start or stop that reads as no number is told by name; the dialog stays open with the entries and
// nothing reaches the script.
TEST(ScriptedOptionTabs, ATypedNumberThatIsNoneIsToldAndNothingIsHandedOn) {
    // Each init list is acceptable as it stands and a single field is then overwritten, so the
    // message can only be about that field. "2 GHz" shows that a leading number is not enough: the
    // whole text has to be one.
    const struct {
        const char* what;
        int64_t kind;
        const char* function;
        std::vector<F::AnswerFnT> items;
        QLineEdit* PlotDialogOption::*field;
        const char* typed;
        const char* named;
    } cases[] = {
        {"polar start",
         kPolar,
         "editPropPolarInit_qt",
         {F::Text("P"), F::Integer(0), F::Integer(0), F::Text("10"), F::Text("80"), F::Text("3"),
          F::Text("0.5"), F::Text("r")},
         &PlotDialogOption::Polar_Indep_Start,
         "ten",
         "Start"},
        {"Smith stop",
         kSmith,
         "editPropSmithInit_qt",
         {F::Text("S"), F::Text(""), F::Text("Impedance"), F::Integer(0), F::Integer(0), F::Text("1e9"),
          F::Text("2e9"), F::Text("1")},
         &PlotDialogOption::Smith_Indep_Stop,
         "2 GHz",
         "Stop"},
        {"antenna max",
         kAntenna,
         "editPropAntennaInit_qt",
         {F::Text("A"), F::Text("phi"), F::Integer(0), F::Text("0"), F::Text("-30"), F::Text("dB"),
          F::Integer(0), F::Text("0"), F::Text("90"), F::Text("10")},
         &PlotDialogOption::Antenna_Max,
         "top",
         "Max"},
        {"list digits",
         kList,
         "editPropListInit_qt",
         {F::Text("L"), F::Integer(0), F::Integer(4), F::Integer(1), F::Integer(0), F::Integer(0),
          F::Integer(0)},
         &PlotDialogOption::List_Sig_Digits,
         "four",
         "Digits"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedTabs f;
        PlotDialog& d = f.Open(c.kind, c.function, c.items);
        (d.options->*c.field)->setText(c.typed);
        // Shown before OK is clicked, since the later visibility check would fail for a dialog
        // that was never opened.
        d.show();
        d.PlotDialog_Ok->button(QDialogButtonBox::Ok)->click();
        EXPECT_EQ(f.script.Count("edit_plot_ok_callback_qt"), 0);
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ((d.options->*c.field)->text(), c.typed);
        // Stops the test here if there is no message, because the next lines index the first one.
        ASSERT_EQ(f.told.size(), 1u);
        EXPECT_NE(f.told[0].find(c.named), std::string::npos) << f.told[0];
        // The message must quote the entry as typed, for example "2 GHz" with its quotation marks,
        // besides naming the field.
        EXPECT_NE(f.told[0].find(std::string("\"") + c.typed + "\""), std::string::npos) << f.told[0];
        d.close();
    }
}

} // namespace
