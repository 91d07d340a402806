// The modal "Plot Traces & Attributes" dialog that sets up one plot: the variables and equations that
// become its traces, their order and the plot's title. It reads the script library's description of the
// plot (the plot record) and hands every change back to script-library functions by name.
#pragma once

#include "model/ZslListC.h"
#include "model/ZslValueC.h"
#include "sys/StringC.h"

#include <QDialog>
#include <QStringList>

class DSScommC;
class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListView;
class QListWidgetItem;
class QModelIndex;
class QPushButton;
class QSortFilterProxyModel;
class QStringListModel;
class QTabWidget;
class QToolButton;
class QTreeView;
class PlotDialogOption;
class SearchLineEdit;
class TraceListWidget;
class TreeWidget;
class VariableDialog;

class PlotDialog : public QDialog {
    Q_OBJECT
public:
    // The items of the plot record the dialog reads and writes.
    enum RecordItemE : uint32_t {
        DatasetItemE = 4,
        TracesItemE = 11,
        PlotHandleItemE = 13,
        PlotTypeItemE = 20,
        DeletedTracesItemE = 24
    };
    // Trace row data: the Uid of the plot trace the row stands for, and its serial number.
    static constexpr int kUidRole = Qt::UserRole + 1;
    static constexpr int kSerialRole = Qt::UserRole + 2;

    PlotDialog(QWidget* parent, DSScommC* link, const StringC& dataDirectory, const AvalT* contextValue,
               const AvalT* plotRecord);
    ~PlotDialog() override;

    // Appends one row per item of the list (an empty text for an item that is no text).
    void AppendTraces(const ZslListC& list);
    QString TitleText() const;
    void SetTitleText(const QString& text);
    // The geometry the next opening starts with; empty before the first closing.
    static QByteArray& SavedGeometry();
    // The wildcard filter of the List view and the Hierarchy view's selected rows as the script gets them.
    void setListFilter(const QString& text);

    // The form's widgets, by their object names.
    QTabWidget* PlotDialog_Main;
    QToolButton *Linear_Button, *Polar_Button, *Smith_Button, *Stack_Button, *List_Button, *Antenna_Button;
    QLabel *Datasets_Title, *Traces_Title;
    QComboBox *Datasets_Combox, *Model_Combox;
    QPushButton* TraceOpt_Button;
    TraceListWidget* Traces_List;
    QListView* Datasets_List;
    QPushButton *Add_Button, *Addvs_Button, *Delete_Button, *Move_Up_Button, *Move_Down_Button,
        *Variableinfo_Button, *Manage_Button, *Equation_Button, *Title_Attribute, *PlotDialog_Help;
    QLineEdit* Title_Box;
    QDialogButtonBox *PlotDialog_Ok, *PlotDialog_Cancel;
    SearchLineEdit *searchBox, *equationBox;
    QTreeView* datasetsTree;
    QCheckBox* expandCheck;
    TreeWidget* treeWidget;
    PlotDialogOption* options;
    QStringListModel* nameModel;
    QSortFilterProxyModel* nameProxy = nullptr;
    VariableDialog* variableDialog = nullptr;

public slots:
    void applyDataset();
    void applyModel();
    void applyFilter();
    void addClicked();
    void addvsClicked();
    void variableinfoClicked();
    void manageClicked();
    void deleteClicked();
    void datasetSelected();
    void traceSelected();
    void traceClicked();
    void equationClicked();
    void expandTreeClicked();
    void okClicked();
    void cancelClicked();
    void helpClicked();
    void varcloseClicked();
    void applyEquation();
    void moveUpClicked();
    void moveDownClicked();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void BuildForm();
    void FillDatasetChooser();
    void GetDatasetInfo(const QString& name);
    QStringList GetQStringDatasetList(const QString& name);
    QStringList GetQStringDatasetListFromZsl(const QString& name);
    bool IsTopLevelName(const QString& text, const QModelIndex& row) const;
    bool InHierarchy() const;
    void AddFromList(int code);
    void AddFromTree(int code);
    void ShowVariableInfo(const QString& text);
    void AddEquation();
    void ApplyTraceOrder();
    void EnableAddButtons(bool add, bool addVs, bool info);
    QListWidgetItem* NewTraceRow(const QString& text);

    DSScommC* datasetLink;
    StringC dataDirectory;
    ZslValueC contextValue;
    ZslListC plotRecord;
    QStringList messageLines;
    QString plotDataset;
    ZslListC deletedTraces;
    bool accepted = false;
    bool lastAddFound = false;
    bool treeBuilt = false;
    bool orderChanged = false;
    bool noLinkTold = false;
    int32_t traceSerial = 0;
};
