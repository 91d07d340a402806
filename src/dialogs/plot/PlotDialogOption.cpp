/*
 * Drives the options part of the plot dialog, with one tab per plot type. OpenType picks the tab
 * for a type code, SwitchType changes the plot to another type, and both end in LoadTab, which
 * runs that tab's loader. The enabled tab is the shared state: slots that serve several tabs ask
 * EnabledTab where they are instead of looking at the sender. Label, grid and text settings go to
 * script-library functions called by name with the plot record and context value, while the logo
 * setting is written straight to the plot object. The check box slots only switch dependent
 * widgets on or off.
 */
#include "dialogs/plot/PlotDialogOption.h"

#include "dialogs/common/ScriptLibraryCallC.h"
#include "dialogs/misc/pvPlotLogoDialogC.h"
#include "dialogs/plot/PlotDialog.h"
#include "model/PVbaseC.h"
#include "model/PVvalT.h"
#include "system/pvs_user_messages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>

namespace {

// The plot type codes of the record, by tab.
constexpr int64_t kTypeCodes[PlotDialogOption::TabCountE] = {118, 120, 119, 122, 121, 220};

// Callers list the title labels beside their fields so both grey out together. The pointers are
// not checked, so each listed widget must already exist.
void enable(std::initializer_list<QWidget*> widgets, bool on) {
    for (QWidget* w : widgets) w->setEnabled(on);
}

} // namespace

PlotDialogOption::PlotDialogOption(QWidget* parent, PlotDialog* dialog, const AvalT* context, const AvalT* record)
    : QDialog(parent, Qt::WindowFlags()), owner(dialog) {
    // The panel only carries the form's logic: the form lives on the page, the panel is never shown.
    setWindowFlags(Qt::WindowFlags());
    hide();
    BuildForm(parent);
    // A null context, or a record that is null or no list, leaves the member as it was
    // default-constructed; construction still goes on.
    if (context) contextValue = ZslValueC::Wrap(aval_dup_value(context), true);
    if (record && aval_type(record) == AvalList) plotRecord = ZslListC::Wrap(aval_dup_value(record), true);
    for (int t = 0; t < TabCountE; ++t) Plotoption_Main->setTabEnabled(t, false);
    // Disabling the current tab moves the tab widget on; the List tab stays current until a type opens.
    Plotoption_Main->setCurrentIndex(ListTabE);
    // Joined last, so the widget changes made earlier in the constructor run none of these slots.
    Connect();
}

PlotDialogOption::~PlotDialogOption() = default;

StringC PlotDialogOption::toStringC(const QString& text) {
    // The byte array is a temporary, so the pointer from constData() is valid only until this
    // statement ends. Characters the local 8-bit encoding lacks do not survive the conversion.
    return StringC(text.toLocal8Bit().constData());
}

void PlotDialogOption::Connect() {
    connect(Linear_Axis_List, &QListWidget::itemSelectionChanged, this, &PlotDialogOption::axisitemClicked);
    connect(Stack_Axis_List, &QListWidget::itemSelectionChanged, this, &PlotDialogOption::stackitemClicked);
    // The five buttons share one slot, which works out the plot type from the enabled tab. A
    // button for a new tab can join the list, but labelClicked must then know that tab if it has
    // an axis list.
    for (QPushButton* b : {Axis_Label_Attribute, Polar_Axis_Attribute, Smith_Axis_Attribute,
                           Stack_Axis_Label_Attribute, Antenna_Dep_Attribute})
        connect(b, &QPushButton::clicked, this, &PlotDialogOption::labelClicked);
    for (QPushButton* b : {Linear_Grid_Button, Polar_Grid_Button, Smith_Grid_Button, Stack_Grid_Button,
                           Antenna_Dep_Grid})
        connect(b, &QPushButton::clicked, this, &PlotDialogOption::gridClicked);
    for (QPushButton* b : {Linear_Plot_Logo_Button, Polar_Plot_Logo_Button, Smith_Plot_Logo_Button,
                           Stack_Plot_Logo_Button, Antenna_Plot_Logo_Button})
        connect(b, &QPushButton::clicked, this, &PlotDialogOption::plotLogoClickedSlot);
    connect(Linear_Addaxis_Button, &QPushButton::clicked, this, &PlotDialogOption::addaxisClicked);
    // stateChanged also fires when code changes the box, not just on a click, so the dependent
    // fields follow a setChecked() too. Setting the state the box already has fires nothing.
    connect(Auto_scale, &QCheckBox::stateChanged, this, &PlotDialogOption::linearautoClicked);
    connect(Polar_Auto_Scale, &QCheckBox::stateChanged, this, &PlotDialogOption::polarautoClicked);
    connect(Polar_Display, &QCheckBox::stateChanged, this, &PlotDialogOption::polardisplayClicked);
    connect(Smith_Auto_Scale, &QCheckBox::stateChanged, this, &PlotDialogOption::smithautoClicked);
    connect(Smith_Display, &QCheckBox::stateChanged, this, &PlotDialogOption::smithdisplayClicked);
    connect(Stack_Axis_Auto, &QCheckBox::stateChanged, this, &PlotDialogOption::stackautoClicked);
    connect(List_Formate, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &PlotDialogOption::listformatClicked);
    connect(List_Listing_Button, &QPushButton::clicked, this, &PlotDialogOption::textoptClicked);
    connect(List_Outline_Button, &QPushButton::clicked, this, &PlotDialogOption::outlineClicked);
    connect(List_Suppress, &QCheckBox::stateChanged, this, &PlotDialogOption::listsupClicked);
    connect(Antenna_Indep_Attribute, &QPushButton::clicked, this, &PlotDialogOption::antennalabelClicked);
    connect(Antenna_Indep_Grid, &QPushButton::clicked, this, &PlotDialogOption::antennagridClicked);
    connect(Antenna_Auto, &QCheckBox::stateChanged, this, &PlotDialogOption::antennaautoClicked);
    connect(Antenna_Display, &QCheckBox::stateChanged, this, &PlotDialogOption::antennadisplayClicked);
}

// Expects all tabs to be disabled, as the constructor leaves them, because it enables the match
// without disabling another. For example, code 119 matches index 2, so tab 2 is enabled, made
// current and loaded by smithInit. An unknown code changes nothing and returns false.
bool PlotDialogOption::OpenType(int64_t code) {
    for (int t = 0; t < TabCountE; ++t) {
        if (kTypeCodes[t] != code) continue;
        Plotoption_Main->setTabEnabled(t, true);
        Plotoption_Main->setCurrentIndex(t);
        LoadTab(t);
        return true;
    }
    return false;
}

// Asks for the enabled tab rather than the current one, since the constructor leaves the List tab
// current while it is still disabled. Returns -1 until a type has been opened.
int PlotDialogOption::EnabledTab() const {
    for (int t = 0; t < TabCountE; ++t)
        if (Plotoption_Main->isTabEnabled(t)) return t;
    return -1;
}

void PlotDialogOption::LoadTab(int tab) {
    using LoaderT = void (PlotDialogOption::*)();
    // Indexed by tab, so the order must match kTypeCodes and the tab enum. The index is not
    // range-checked here; callers pass 0 to TabCountE - 1.
    static constexpr LoaderT kLoaders[TabCountE] = {
        &PlotDialogOption::linearInit, &PlotDialogOption::polarInit, &PlotDialogOption::smithInit,
        &PlotDialogOption::stackInit,  &PlotDialogOption::listInit,  &PlotDialogOption::antennaInit};
    (this->*kLoaders[tab])();
}

// Disabling every tab first keeps exactly one enabled afterwards, which EnabledTab relies on, as
// it returns the first enabled tab it meets.
void PlotDialogOption::SwitchType(int tab) {
    for (int t = 0; t < TabCountE; ++t) Plotoption_Main->setTabEnabled(t, false);
    Plotoption_Main->setTabEnabled(tab, true);
    Plotoption_Main->setCurrentIndex(tab);
    // The script receives the tab index, not the code from kTypeCodes. It runs before LoadTab so
    // that the loader meets the plot as the script left it.
    ScriptLibraryCallC("edit_plot_type_callback_qt").Arg(tab).ArgCopy(plotRecord.list()).ArgCopy(contextValue.value()).Run();
    LoadTab(tab);
}

void PlotDialogOption::linearbutClicked() { SwitchType(LinearTabE); }
void PlotDialogOption::polarbutClicked() { SwitchType(PolarTabE); }
void PlotDialogOption::smithbutClicked() { SwitchType(SmithTabE); }
void PlotDialogOption::stackbutClicked() { SwitchType(StackTabE); }
void PlotDialogOption::listbutClicked() { SwitchType(ListTabE); }
void PlotDialogOption::antennabutClicked() { SwitchType(AntennaTabE); }

// The handle is fetched from the record on each call and not kept, so a change to that item is
// picked up the next time.
IterIdC PlotDialogOption::PlotHandle() {
    return ScriptLibraryCallC("nth").Arg(int(PlotDialog::PlotHandleItemE)).ArgCopy(plotRecord.list()).Handle();
}

// Returns null both when the record holds no handle and when the handle yields no object, so
// callers have to test the result.
PVbaseC* PlotDialogOption::Plot() {
    IterIdC handle = PlotHandle();
    PVbaseC* plot = handle.IsNull() ? nullptr : handle.GetObject();
    if (!plot && !plotMissingTold) {
        // Said once: every tab and OK of the same opening would say it again.
        plotMissingTold = true;
        // The flag is already set at this point, so another call of Plot() while the notice is
        // open cannot raise a second one.
        showWarningNotice(tr("Plot Options"),
                          tr("The plot of this dialog is not known, so its options cannot be shown or "
                             "changed. The traces can still be set up."));
    }
    return plot;
}

void PlotDialogOption::CallOptionScript(const char* function) {
    // Geometry comes from the owning dialog because this panel is never shown and has no useful
    // position of its own.
    ScriptLibraryCallC(function).ArgCopy(plotRecord.list()).ArgCopy(contextValue.value()).Geometry(owner).Run();
}

// Same call as CallOptionScript but with the axis name as the first argument; the scripts receive
// arguments by position, so the order matters.
void PlotDialogOption::CallAxisScript(const char* function, const QString& axisName) {
    ScriptLibraryCallC(function)
        .Arg(axisName)
        .ArgCopy(plotRecord.list())
        .ArgCopy(contextValue.value())
        .Geometry(owner)
        .Run();
}

void PlotDialogOption::titleClicked() { CallOptionScript("titleMoreButCB_qt"); }
void PlotDialogOption::textoptClicked() { CallOptionScript("textOptPushButCB_qt"); }
void PlotDialogOption::outlineClicked() { CallOptionScript("outlinePushButCB_qt"); }
void PlotDialogOption::antennalabelClicked() { CallOptionScript("antennaPhaseAxisMoreButCB_qt"); }
void PlotDialogOption::antennagridClicked() { CallOptionScript("antennaPhaseGridMoreButCB_qt"); }

// Only the Linear and Stack tabs have an axis list. On the other tabs, or with no current row, the
// script still runs and gets an empty axis name.
void PlotDialogOption::labelClicked() {
    QString axis;
    const int tab = EnabledTab();
    if (tab == LinearTabE && Linear_Axis_List->currentItem()) axis = Linear_Axis_List->currentItem()->text();
    if (tab == StackTabE && Stack_Axis_List->currentItem()) axis = Stack_Axis_List->currentItem()->text();
    CallAxisScript("axisMoreButCB_qt", axis);
}

void PlotDialogOption::gridClicked() {
    switch (EnabledTab()) {
    case LinearTabE:
        CallAxisScript("gridMoreButCB_qt",
                       Linear_Axis_List->currentItem() ? Linear_Axis_List->currentItem()->text() : QString());
        break;
    case StackTabE: {
        const QString axis = Stack_Axis_List->currentItem() ? Stack_Axis_List->currentItem()->text() : QString();
        // Orientation 1 uses the stacked grid function and 2 the general one that the Linear tab
        // uses; with another value no script is called.
        if (stackOrientation == 1) CallAxisScript("gridMoreButStackedCB_qt", axis);
        if (stackOrientation == 2) CallAxisScript("gridMoreButCB_qt", axis);
        break;
    }
    case SmithTabE:
        CallAxisScript("gridMoreButSmithCB_qt", QString());
        break;
    case PolarTabE:
    case AntennaTabE:
        CallAxisScript("gridMoreButCB_qt", QString());
        break;
    // The List tab and the -1 of EnabledTab end here, so no grid script runs for them.
    default:
        break;
    }
}

void PlotDialogOption::plotLogoClickedSlot() {
    IterIdC handle = PlotHandle();
    PVbaseC* plot = handle.IsNull() ? nullptr : handle.GetObject();
    if (!plot) {
        // Called just for its one-time notice; the result is not needed.
        Plot();
        return;
    }
    // exec() runs its own event loop, during which the owner, and with it this child dialog, may
    // be destroyed. QPointer then turns null, which is why logo is tested again before it is read
    // and before deleteLater().
    QPointer<pvPlotLogoDialogC> logo = new pvPlotLogoDialogC(owner, handle);
    if (logo->exec() == QDialog::Accepted && logo)
        plot->Set("PlotLogoHideOnOff", PVvalT::InitInt(logo->isHideLogoChecked() ? 1 : 0));
    if (logo) logo->deleteLater();
}

void PlotDialogOption::linearautoClicked() {
    enable({Scaleopt_Min, Scaleopt_Max, Scaleopt_Step, Scaleopt_Min_Title, Scaleopt_Max_Title, Scaleopt_Step_Title},
           !Auto_scale->isChecked());
}

void PlotDialogOption::stackautoClicked() {
    enable({Stack_Axis_Min, Stack_Axis_Max, Stack_Axis_Step, Stack_Axis_Min_Title, Stack_Axis_Max_Title,
            Stack_Axis_Step_Title},
           !Stack_Axis_Auto->isChecked());
}

namespace {

// Auto scale on: the whole range is shown, so the range and the start and stop are not typed.
void autoRule(QCheckBox* autoBox, QCheckBox* display, std::initializer_list<QWidget*> range,
              std::initializer_list<QWidget*> startStop) {
    const bool on = autoBox->isChecked();
    // Ticking the display box here may fire its own slot, which disables the start and stop fields
    // as well.
    if (on) display->setChecked(true);
    enable(range, !on);
    display->setEnabled(!on);
    // Off in both cases: when auto scale is unticked, the display box is usable again but still
    // ticked from before. The start and stop fields open only once the user unticks it, through
    // the display slot.
    enable(startStop, false);
}

} // namespace

void PlotDialogOption::polarautoClicked() {
    autoRule(Polar_Auto_Scale, Polar_Display, {Polar_Max, Polar_Step, Polar_Max_Title, Polar_Step_Title},
             {Polar_Indep_Start, Polar_Indep_Stop, Polar_Indep_Start_Title, Polar_Indep_Stop_Title});
}

void PlotDialogOption::polardisplayClicked() {
    // A ticked box means the whole range is displayed, so start and stop can be typed only while
    // it is unticked.
    enable({Polar_Indep_Start, Polar_Indep_Stop, Polar_Indep_Start_Title, Polar_Indep_Stop_Title},
           !Polar_Display->isChecked());
}

void PlotDialogOption::smithautoClicked() {
    autoRule(Smith_Auto_Scale, Smith_Display, {Smith_Max, Smith_Max_Title},
             {Smith_Indep_Start, Smith_Indep_Stop, Smith_Indep_Start_Title, Smith_Indep_Stop_Title});
}

void PlotDialogOption::smithdisplayClicked() {
    enable({Smith_Indep_Start, Smith_Indep_Stop, Smith_Indep_Start_Title, Smith_Indep_Stop_Title},
           !Smith_Display->isChecked());
}

void PlotDialogOption::antennaautoClicked() {
    autoRule(Antenna_Auto, Antenna_Display,
             {Antenna_Min, Antenna_Max, Antenna_Step, Antenna_Min_Title, Antenna_Max_Title, Antenna_Step_Title},
             {Antenna_Indep_Start, Antenna_Indep_Stop, Antenna_Indep_Start_Title, Antenna_Indep_Stop_Title});
}

void PlotDialogOption::antennadisplayClicked() {
    enable({Antenna_Indep_Start, Antenna_Indep_Stop, Antenna_Indep_Start_Title, Antenna_Indep_Stop_Title},
           !Antenna_Display->isChecked());
}

void PlotDialogOption::listsupClicked() {
    // Disabling leaves the tick of the transpose box as it was, so it reappears unchanged when
    // suppression is turned off.
    List_Transpose->setEnabled(!List_Suppress->isChecked());
}

void PlotDialogOption::listformatClicked() {
    // The entry is recognised by its displayed text, so renaming or translating "Full" in the
    // combo box requires the same change here.
    if (List_Formate->currentText() == "Full") List_Digits_Title->setText(tr("# of Decimal Digits"));
}

