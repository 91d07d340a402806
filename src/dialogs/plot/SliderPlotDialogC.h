// The modal "Slider Plot Trace & Attributes" dialog that sets up a slider plot: the one trace whose swept
// data the slider works on, the variable the slider sweeps, the title and the X axis. It reads the plot,
// its "X Axis" and its user trace through their properties and hands the rest to script-library
// functions by name. Whatever it wrote to the plot while open is taken back when it is cancelled.
#pragma once

#include "dialogs/plot/SliderSlice.h"
#include "model/IterIdC.h"
#include "model/ZslListC.h"
#include "model/ZslValueC.h"
#include "sys/StringC.h"

#include <QDialog>

class DSScommC;
class PVbaseC;
class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListView;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSortFilterProxyModel;
class QStringListModel;
class QTabWidget;
class QTextEdit;
class SearchLineEdit;

class SliderPlotDialogC : public QDialog {
    Q_OBJECT
public:
    // The items of the plot record the dialog reads and writes.
    enum RecordItemE : uint32_t {
        DatasetItemE = 4,
        InfoHandleItemE = 12,
        PlotHandleItemE = 13,
        DeletedTracesItemE = 24
    };

    SliderPlotDialogC(QWidget* parent, DSScommC* link, const StringC& dataDirectory,
                      const AvalT* contextValue, const AvalT* plotRecord);
    ~SliderPlotDialogC() override;

    // The geometry the next opening starts with; empty before the first closing.
    static QByteArray& SavedGeometry();

    // The trace state (see SliderSlice.h).
    const QString& TraceExpression() const { return traceExpression; }
    const QString& SweepVariable() const { return sweepVariable; }
    const QString& CurrentSlice() const { return currentSlice; }
    const ZslListC& DeletedTraces() const { return deletedTraces; }

    // The form's widgets, by their object names.
    QTabWidget* PlotDialog_Main;
    QTextEdit* Description_TextEdit;
    QLabel *Datasets_Title, *Traces_Title, *Sweep_ComboBox_Title;
    QComboBox *Datasets_Combox, *Sweep_ComboBox;
    QPushButton *TraceOpt_Button, *Add_Button, *Delete_Button, *Manage_Button, *Equation_Button;
    QListWidget* Traces_List;
    QListView* Datasets_List;
    QPlainTextEdit* Variable_Info_TextEdit;
    QLineEdit* Equation_Entry_Editbox;
    QGroupBox *Plot_Title, *X_Axis_GroupBox, *X_Axis_Label_GroupBox, *Scale_Opt, *Scale_Selection;
    QLineEdit *Title_Box, *X_Axis_Label_LineEdit, *Scaleopt_Min, *Scaleopt_Max, *Scaleopt_Step;
    QPushButton *Title_Attributes, *X_Axis_Label_Attributes, *Grid_Attributes, *PlotDialog_Help;
    QCheckBox* Auto_Scale_Checkbox;
    QLabel *Scaleopt_Min_Title, *Scaleopt_Max_Title, *Scaleopt_Step_Title;
    QRadioButton *Linear_Scale, *Log_Scale;
    QDialogButtonBox *PlotDialog_Ok, *PlotDialog_Cancel;
    SearchLineEdit *searchBox = nullptr, *equationBox = nullptr;

public slots:
    void ApplyDatasetSlot();
    void ApplyFilterSlot();
    void DatasetItemSelectedSlot();
    void AddClickedSlot();
    void OkClickedSlot();
    void CancelClickedSlot();
    void HelpClickedSlot();
    void AutoScaleClickedSlot();
    void DeleteClickedSlot();
    void TraceClickedSlot();
    void TraceSelectedSlot();
    void ApplyEquationSlot();
    void EquationClickedSlot();
    void ManageClickedSlot();
    void GridClickedSlot();
    void TitleMoreClickedSlot();
    void AxisMoreClickedSlot();
    void SweepChangedSlot();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    enum class InfoSideE { Variable, Trace };

    void BuildForm();
    void setupSources();
    void loadPlotOptions();
    QStringList datasetVariables(const QString& entry);
    void updateVariableInfo(InfoSideE side);
    IterIdC plotRecordHandle(uint32_t position) const;
    PVbaseC* Plot() const;
    PVbaseC* XAxis() const;
    PVbaseC* FirstUserTrace() const;
    QString expressionInfo(const QString& expression) const;
    // Trace state.
    void loadUserTrace();
    void replaceTrace(const QString& name);
    void replaceTraceFromResult(ZslListC result);
    void fillSweepCombo(const QString& expression, const QString& sweep);
    // Writes the trace's expression at once; the first write remembers the expression to restore.
    void writeTraceExpression(const QString& expression);
    void restoreTraceExpression();
    // OK.
    bool checkScaleFields();
    void applyPlotOptions();
    ZslListC collectTraces();
    void attachSliderMarker();
    void runOk();

    DSScommC* datasetLink;
    StringC dataDirectory;
    ZslValueC contextValue;
    ZslListC plotRecord;
    bool closedByOk = false;
    bool cancelled = false;
    QStringListModel* variableModel = nullptr;
    QSortFilterProxyModel* variableProxy = nullptr;
    QString currentDataset;
    ZslListC deletedTraces;
    QString dependencyText, sliceText, traceExpression, sweepVariable, currentSlice;
    bool fillingSweep = false;
    // The user trace's expression before the dialog first wrote it, so that a cancel restores it.
    bool expressionWritten = false;
    QString expressionBefore;
};
