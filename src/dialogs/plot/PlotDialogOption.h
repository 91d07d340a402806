// The options panel of the "Plot Traces & Attributes" dialog: one tab per plot type, exactly one enabled
// (the plot's type). It switches the type when a plot-type button is pressed, loads each tab the first
// time its type is chosen, hands the option buttons to script-library functions, opens the plot-logo
// dialog, and at OK writes or collects the chosen type's options.
#pragma once

#include "dialogs/plot/AxisText.h"
#include "model/IterIdC.h"
#include "model/ZslListC.h"
#include "model/ZslValueC.h"
#include "sys/StringC.h"

#include <QDialog>
#include <QStringList>

#include <memory>
#include <vector>

class LcsC;
class PlotDialog;
class PVbaseC;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QWidget;

class PlotDialogOption : public QDialog {
    Q_OBJECT
public:
    // Tab index = type number handed to the type callback.
    enum TabE { LinearTabE = 0, PolarTabE, SmithTabE, StackTabE, ListTabE, AntennaTabE, TabCountE };

    PlotDialogOption(QWidget* parent, PlotDialog* owner, const AvalT* contextValue, const AvalT* plotRecord);
    ~PlotDialogOption() override;

    static StringC toStringC(const QString& text);

    // Opening: enables, shows and loads the tab of a type code of the plot record; false for any other.
    bool OpenType(int64_t plotTypeCode);
    // The loaders and OK operations of the six tabs.
    void linearInit();
    void polarInit();
    void smithInit();
    void stackInit();
    void listInit();
    void antennaInit();
    ZslListC linearOk();
    ZslListC polarOk();
    ZslListC smithOk();
    ZslListC stackOk();
    ZslListC listOk();
    ZslListC antennaOk();
    // The tab whose type is current, or -1 when none is enabled.
    int EnabledTab() const;
    // The dialog was cancelled: the axes Add Axis made go again, so the plot is as it was.
    void DiscardAddedAxes();
    // OK of the polar, Smith, antenna and list tabs: false, with a message naming the field, when a
    // typed number is none (the dialog then stays open with the user's entries).
    bool CheckTypedNumbers();

    // The form's widgets, by their object names.
    QTabWidget* Plotoption_Main;
    QWidget *Linear_Plot, *Polar_Plot, *Smith_Plot, *Stack_Plot, *List_Plot, *Antenna_Plot;
    // Rectangular.
    QLabel* Axis_Box_Title;
    QListWidget* Linear_Axis_List;
    QPushButton* Linear_Addaxis_Button;
    QGroupBox *Axis_Label, *Scale_Opt, *Scale_Selection;
    QLineEdit *Axis_Label_Box, *Scaleopt_Min, *Scaleopt_Max, *Scaleopt_Step;
    QPushButton *Axis_Label_Attribute, *Linear_Grid_Button, *Linear_Plot_Logo_Button;
    QCheckBox* Auto_scale;
    QLabel *Scaleopt_Min_Title, *Scaleopt_Max_Title, *Scaleopt_Step_Title;
    QRadioButton *Linear_Scale, *Log_Scale;
    // Polar.
    QGroupBox *Polar_Axis_Label, *Polar_Axis_Detail, *Polar_Indep_Var;
    QLineEdit *Polar_Axis_Box, *Polar_Max, *Polar_Step, *Polar_Indep_Start, *Polar_Indep_Stop;
    QPushButton *Polar_Axis_Attribute, *Polar_Grid_Button, *Polar_Plot_Logo_Button;
    QCheckBox *Polar_Auto_Scale, *Polar_Display;
    QLabel *Polar_Max_Title, *Polar_Step_Title, *Polar_Indep_Start_Title, *Polar_Indep_Stop_Title;
    // Smith.
    QGroupBox *Smith_Axis, *Smith_Axis_Detail, *Smith_Indep_Var;
    QLineEdit *Smith_Axis_Box, *Smith_Max, *Smith_Indep_Start, *Smith_Indep_Stop;
    QPushButton *Smith_Axis_Attribute, *Smith_Grid_Button, *Smith_Plot_Logo_Button;
    QLabel *Smith_Coordinate_Title, *Smith_Max_Title, *Smith_Indep_Start_Title, *Smith_Indep_Stop_Title;
    QComboBox* Smith_Coordinate;
    QCheckBox *Smith_Auto_Scale, *Smith_Display;
    // Stacked.
    QLabel* Stack_Axis_Title;
    QListWidget* Stack_Axis_List;
    QGroupBox *Stack_Axis_Label, *Stack_Axis_Detail, *Stack_Scale;
    QLineEdit *Stack_Axis_Label_Box, *Stack_Axis_Min, *Stack_Axis_Max, *Stack_Axis_Step;
    QPushButton *Stack_Axis_Label_Attribute, *Stack_Grid_Button, *Stack_Plot_Logo_Button;
    QCheckBox* Stack_Axis_Auto;
    QLabel *Stack_Axis_Min_Title, *Stack_Axis_Max_Title, *Stack_Axis_Step_Title;
    QRadioButton *Stack_Scale_Linear, *Stack_Scale_Log;
    // List.
    QLabel *List_Formate_Title, *List_Digits_Title, *Traces_Title_34, *Traces_Title_35;
    QComboBox* List_Formate;
    QLineEdit* List_Sig_Digits;
    QPushButton *List_Listing_Button, *List_Outline_Button;
    QCheckBox *List_Display, *List_Indep, *List_Suppress, *List_Transpose, *AutoSizeWidthCheckBox;
    QGroupBox *List_Table_Format, *groupBox;
    // Antenna.
    QGroupBox *Antenna_Dep_Label, *Antenna_Indep_Label, *Antenna_Scale, *Antenna_Indep_Var;
    QLineEdit *Antenna_Dep_Box, *Antenna_Indep_Box, *Antenna_Min, *Antenna_Max, *Antenna_Step,
        *Antenna_Indep_Start, *Antenna_Indep_Stop;
    QPushButton *Antenna_Dep_Attribute, *Antenna_Dep_Grid, *Antenna_Indep_Attribute, *Antenna_Indep_Grid,
        *Antenna_Plot_Logo_Button;
    QLabel *Antenna_Min_Title, *Antenna_Max_Title, *Antenna_Step_Title, *Antenna_Indep_Start_Title,
        *Antenna_Indep_Stop_Title;
    QCheckBox *Antenna_Auto, *Antenna_Display;

    // The axis settings of the rectangular and stacked tabs, in the order of their lists.
    const std::vector<std::unique_ptr<AxisEntry>>& AxisEntries() const { return axisEntries; }
    const std::vector<std::unique_ptr<AxisEntry>>& StackEntries() const { return stackEntries; }

public slots:
    void titleClicked();
    void labelClicked();
    void addaxisClicked();
    void gridClicked();
    void axisitemClicked();
    void linearautoClicked();
    void polarautoClicked();
    void polardisplayClicked();
    void smithautoClicked();
    void smithdisplayClicked();
    void stackautoClicked();
    void listsupClicked();
    void stackitemClicked();
    void listformatClicked();
    void textoptClicked();
    void outlineClicked();
    void linearbutClicked();
    void polarbutClicked();
    void smithbutClicked();
    void stackbutClicked();
    void listbutClicked();
    void antennabutClicked();
    void antennaautoClicked();
    void antennadisplayClicked();
    void antennalabelClicked();
    void antennagridClicked();
    void plotLogoClickedSlot();

private:
    void BuildForm(QWidget* page);
    void Connect();
    void SwitchType(int tab);
    void LoadTab(int tab);
    // The plot the record names; null (with a message once) when the record has none.
    PVbaseC* Plot();
    IterIdC PlotHandle();
    // The script callback of an option button: the record, the context and the owner's geometry.
    void CallOptionScript(const char* function);
    void CallAxisScript(const char* function, const QString& axisName);

    // Rectangular and stacked axes.
    void ensureAxes(PVbaseC* plot, bool withSecondary);
    AxisEntry* makeAxisEntry(PVbaseC* axis, bool rectangular);
    AxisEntry* findAxisEntry(const QString& name) const;
    AxisEntry* findStackEntry(const QString& uiName) const;
    void showAxis(const QString& name);
    void showStackAxis(const QString& uiName);
    bool applyAxisEntry(const AxisEntry& entry, PVbaseC* axis);
    // Stores the fields into the entry shown; a field that reads as no number keeps the entry's text.
    void StoreFields(AxisEntry& entry, QLineEdit* label, QCheckBox* autoscale, QRadioButton* log,
                     QLineEdit* min, QLineEdit* max, QLineEdit* step);
    PVbaseC* MakePendingAxis(LcsC* plot, const AxisEntry& entry);

    // The polar, Smith, antenna and list tabs, exchanged with the scripts as lists.
    struct ScriptedFieldT;
    std::vector<ScriptedFieldT> scriptedInitFields(int tab);
    std::vector<ScriptedFieldT> scriptedOkFields(int tab);
    void loadScriptedTab(int tab, const char* initFunction);
    ZslListC scriptedOk(int tab);

    PlotDialog* owner;
    ZslValueC contextValue;
    ZslListC plotRecord;
    std::vector<std::unique_ptr<AxisEntry>> axisEntries, stackEntries;
    // The entries as loaded, to tell a pending axis the user changed from one merely shown.
    std::vector<AxisEntry> loadedPending;
    QString currentAxisName, currentStackAxis;
    QStringList addedAxes;
    int stackOrientation = 0;
    bool loaded[TabCountE] = {};
    bool plotMissingTold = false;
};
