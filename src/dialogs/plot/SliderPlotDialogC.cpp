/*
 * Fills the slider plot form from duplicates of the plot record and context value, and passes most
 * button presses on to script functions that get both. Choosing a dataset refills variableModel,
 * which the search box narrows through variableProxy for the list view. Adding a variable and
 * entering an equation both end in replaceTraceFromResult. The enabled states of Add_Button and
 * Delete_Button double as state that updateVariableInfo reads, so slots set them before calling
 * it. Cancel, Escape and the window's own close button meet in closeEvent, where the trace's
 * expression is put back.
 */
#include "dialogs/plot/SliderPlotDialogC.h"

#include "data/DSScommC.h"
#include "dialogs/common/ScriptLibraryCallC.h"
#include "dialogs/plot/AxisText.h"
#include "dialogs/plot/SearchLineEdit.h"
#include "model/PVbaseC.h"
#include "model/PVvalT.h"
#include "plot/LcsC.h"
#include "plot/PVaxisC.h"
#include "system/pvs_screen_fit.h"
#include "system/pvs_user_messages.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSortFilterProxyModel>
#include <QStringListModel>
#include <QTabWidget>

namespace {

// A value that is not a string gives an empty text, not a converted one.
QString textOf(const ZslValueC& value) {
    return value.kind() == ZslValueC::StringE ? QString::fromLocal8Bit(value.GetString().c_str()) : QString();
}

// A null list gives no texts. Items that are not strings stay as empty entries, so positions in
// the result match those in the list.
QStringList textsOf(const ZslListC& list) {
    QStringList texts;
    for (int i = 0; list.list() && i < list.Length(); ++i)
        texts.append(textOf(list.GetItem(uint32_t(i))));
    return texts;
}

// The way back from fromLocal8Bit: characters that the local 8-bit encoding lacks do not survive
// it.
StringC local(const QString& text) {
    return StringC(text.toLocal8Bit().constData());
}

// A null object, a failed Get and a property that is not text all give an empty string, so callers
// can pass Plot() without testing it.
QString propertyText(PVbaseC* object, const char* name) {
    PVvalT v;
    return object && object->Get(name, v) && v.IsText() ? QString::fromLocal8Bit(v.AsString().c_str())
                                                        : QString();
}

// The axis fields are shown and read in this format, whatever the axis's own.
NumberFormatT fieldFormat() {
    return NumberFormatT::Init(pvsFormatAutomatic, 6, 1);
}

void enable(std::initializer_list<QWidget*> widgets, bool on) {
    for (QWidget* w : widgets)
        w->setEnabled(on);
}

} // namespace

// The function-local static is shared by all instances and outlives them, which carries the
// geometry from one dialog to the next within a run.
QByteArray& SliderPlotDialogC::SavedGeometry() {
    static QByteArray geometry;
    return geometry;
}

// The order matters: BuildForm comes first because the later steps use its widgets, and the
// context and record are stored before setupSources and loadPlotOptions, which pass them to
// scripts or read the plot through them. A record that is not a list is ignored.
SliderPlotDialogC::SliderPlotDialogC(QWidget* parent, DSScommC* link, const StringC& directory,
                                     const AvalT* context, const AvalT* record)
    : QDialog(parent), datasetLink(link), dataDirectory(directory) {
    deletedTraces = ZslListC::Create(0);
    BuildForm();
    if (context) contextValue = ZslValueC::Wrap(aval_dup_value(context), true);
    if (record && aval_type(record) == AvalList) plotRecord = ZslListC::Wrap(aval_dup_value(record), true);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setupSources();
    loadPlotOptions();
    PlotDialog_Main->setCurrentIndex(0);
    // The form's size grows to what its labels and buttons need under the user's font and style, so
    // that nothing opens clipped.
    const QSize fit = minimumSizeHint().expandedTo(QSize(430, 480));
    // expandedTo takes the larger value in each dimension: a hint of 500 x 400 gives 500 x 480,
    // used both as the lower limit and as the first size.
    setMinimumSize(fit);
    resize(fit);
}

SliderPlotDialogC::~SliderPlotDialogC() = default;

// Fetches the item as an object handle through the script function "nth". The handle can be null,
// so Plot and expressionInfo test it before GetObject.
IterIdC SliderPlotDialogC::plotRecordHandle(uint32_t position) const {
    return ScriptLibraryCallC("nth").Arg(int(position)).ArgCopy(plotRecord.list()).Handle();
}

// Looked up afresh on each call and not cached; null when the record holds no plot handle.
PVbaseC* SliderPlotDialogC::Plot() const {
    IterIdC handle = plotRecordHandle(PlotHandleItemE);
    return handle.IsNull() ? nullptr : handle.GetObject();
}

// dynamic_cast passes null through, so a missing plot and an object of another class both end as
// null here.
PVbaseC* SliderPlotDialogC::XAxis() const {
    auto* plot = dynamic_cast<LcsC*>(Plot());
    return plot ? plot->FindAxisByName("X Axis") : nullptr;
}

// Walks the plot's user traces and skips those already marked deleted, so the result is the first
// live one, or null.
PVbaseC* SliderPlotDialogC::FirstUserTrace() const {
    PVbaseC* plot = Plot();
    IterIdC it;
    if (!plot) return nullptr;
    for (int more = plot->GetFirst("UserTraceType", it); more; more = plot->GetNext(it))
        if (PVbaseC* trace = it.GetObject(); trace && !trace->IsDeleted()) return trace;
    return nullptr;
}

// The expression travels as an argument of the property read, so one holder object answers for any
// expression. A missing holder, a failed read or an answer that is not text gives an empty string.
QString SliderPlotDialogC::expressionInfo(const QString& expression) const {
    IterIdC handle = plotRecordHandle(InfoHandleItemE);
    PVbaseC* holder = handle.IsNull() ? nullptr : handle.GetObject();
    PVvalT info;
    if (!holder || !holder->Get("ExpressionInfo", info, PVvalT::InitString(local(expression))) ||
        !info.IsText())
        return QString();
    return QString::fromLocal8Bit(info.AsString().c_str());
}

// Widgets are filled before their change signals are connected. Setting the dataset combo's index
// after its connection would run ApplyDatasetSlot while variableModel is still null.
void SliderPlotDialogC::setupSources() {
    // The grid is found by its object name, so renaming it in the form needs the same change here.
    auto* grid = findChild<QGridLayout*>("PlotType_gridLayout");
    searchBox = new SearchLineEdit(this, tr("Search"));
    searchBox->setObjectName("Search_Box");
    grid->addWidget(searchBox, 3, 0);
    Datasets_Combox->addItems({"Equations", "Predefined Equations"});
    // Without a link the combo offers just the two fixed entries.
    if (datasetLink) {
        AvalPtrT list = datasetLink->GetDatasetList(dataDirectory);
        for (int i = 0; i < aval_list_length(list.get()); ++i) {
            // An item without string data still gets a blank entry.
            const char* text = aval_string_data(aval_nth_list(list.get(), i));
            Datasets_Combox->addItem(text ? QString::fromLocal8Bit(text) : QString());
        }
    }
    currentDataset = textOf(plotRecord.GetItem(DatasetItemE));
    QStringList names;
    // A single space in the record counts as no dataset, just like an empty text; both fall back
    // to "Equations".
    if (!currentDataset.isEmpty() && currentDataset != " ") {
        // findText gives -1 for a name that is not in the combo, which leaves no entry selected;
        // the variables are still requested by that name.
        Datasets_Combox->setCurrentIndex(
            Datasets_Combox->findText(currentDataset, Qt::MatchExactly | Qt::MatchCaseSensitive));
        names = datasetVariables(currentDataset);
    } else {
        names = datasetVariables("Equations");
    }
    variableModel = new QStringListModel(names, this);
    variableProxy = new QSortFilterProxyModel(this);
    variableProxy->setSourceModel(variableModel);
    variableProxy->setFilterKeyColumn(0);
    // setModel creates the view's selection model, so it must come before the connection to
    // selectionModel() below. Setting another model later would lose that connection.
    Datasets_List->setModel(variableProxy);
    Datasets_List->setSelectionMode(QAbstractItemView::SingleSelection);
    Datasets_List->setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(searchBox, &QLineEdit::textChanged, this, &SliderPlotDialogC::ApplyFilterSlot);
    // The selection alone tells of a press: a press also changes it, and one call is made per change.
    connect(Datasets_List->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &SliderPlotDialogC::DatasetItemSelectedSlot);
    connect(Datasets_Combox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &SliderPlotDialogC::ApplyDatasetSlot);
    equationBox = new SearchLineEdit(this, tr("Enter any Equation"));
    equationBox->setObjectName("Equation_Box");
    grid->addWidget(equationBox, 11, 0);
    connect(equationBox, &QLineEdit::textChanged, this, &SliderPlotDialogC::ApplyEquationSlot);
    // Runs before the trace list and sweep combo are connected, so what it changes in them does
    // not call their slots.
    loadUserTrace();
    connect(Traces_List, &QListWidget::itemDoubleClicked, this, &SliderPlotDialogC::TraceClickedSlot);
    connect(Traces_List, &QListWidget::itemSelectionChanged, this, &SliderPlotDialogC::TraceSelectedSlot);
    connect(Sweep_ComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &SliderPlotDialogC::SweepChangedSlot);
    // Disabled before updateVariableInfo, which then shows its placeholder text.
    enable({Add_Button, Delete_Button, TraceOpt_Button, Equation_Button}, false);
    updateVariableInfo(InfoSideE::Variable);
    connect(Add_Button, &QPushButton::clicked, this, &SliderPlotDialogC::AddClickedSlot);
    connect(Delete_Button, &QPushButton::clicked, this, &SliderPlotDialogC::DeleteClickedSlot);
    connect(TraceOpt_Button, &QPushButton::clicked, this, &SliderPlotDialogC::TraceClickedSlot);
    connect(Equation_Button, &QPushButton::clicked, this, &SliderPlotDialogC::EquationClickedSlot);
    // Activating a variable in the list, by double-click or Enter depending on the platform, adds
    // it just as the button does.
    connect(Datasets_List, &QListView::activated, this, &SliderPlotDialogC::AddClickedSlot);
    connect(Manage_Button, &QPushButton::clicked, this, &SliderPlotDialogC::ManageClickedSlot);
    connect(PlotDialog_Ok, &QDialogButtonBox::accepted, this, &SliderPlotDialogC::OkClickedSlot);
    connect(PlotDialog_Cancel, &QDialogButtonBox::rejected, this, &SliderPlotDialogC::CancelClickedSlot);
    connect(PlotDialog_Help, &QPushButton::clicked, this, &SliderPlotDialogC::HelpClickedSlot);
}

// Without an X axis the axis fields keep what the form gave them. A flag that cannot be read
// counts as off, and a number as 0.0.
void SliderPlotDialogC::loadPlotOptions() {
    Title_Box->setText(propertyText(Plot(), "Title"));
    if (PVbaseC* axis = XAxis()) {
        PVvalT v;
        X_Axis_Label_LineEdit->setText(propertyText(axis, "UserLabel"));
        Auto_Scale_Checkbox->setChecked(axis->Get("AutoscaleOnOff", v) && v.AsInt() != 0);
        const bool log = axis->Get("Logarithmic", v) && v.AsInt() != 0;
        (log ? Log_Scale : Linear_Scale)->setChecked(true);
        const auto real = [axis](const char* name) {
            PVvalT r;
            return axis->Get(name, r) ? r.AsReal() : 0.0;
        };
        // Read first, because axisValueText takes the step for all three fields.
        const double step = real("StepSize");
        Scaleopt_Step->setText(axisValueText(step, step, fieldFormat()));
        Scaleopt_Min->setText(axisValueText(real("MinValue"), step, fieldFormat()));
        Scaleopt_Max->setText(axisValueText(real("MaxValue"), step, fieldFormat()));
    }
    connect(Auto_Scale_Checkbox, &QCheckBox::stateChanged, this, &SliderPlotDialogC::AutoScaleClickedSlot);
    connect(Grid_Attributes, &QPushButton::clicked, this, &SliderPlotDialogC::GridClickedSlot);
    connect(X_Axis_Label_Attributes, &QPushButton::clicked, this, &SliderPlotDialogC::AxisMoreClickedSlot);
    connect(Title_Attributes, &QPushButton::clicked, this, &SliderPlotDialogC::TitleMoreClickedSlot);
    // Called by hand because the check box was set before its signal was connected, so the scale
    // fields have not followed it yet.
    AutoScaleClickedSlot();
}

// The entry is the combo's text, be it a dataset or one of the fixed entries. If the script
// returns no list, the result is empty.
QStringList SliderPlotDialogC::datasetVariables(const QString& entry) {
    return textsOf(ScriptLibraryCallC("dataset_list_callback_qt")
                       .Arg(entry)
                       .ArgCopy(plotRecord.list())
                       .ArgCopy(contextValue.value())
                       .List());
}

// The placeholder stays when the button of the given side is disabled. On the trace side, one
// selected trace shows its text, a blank line and its expression info, while several selected
// traces show nothing.
void SliderPlotDialogC::updateVariableInfo(InfoSideE side) {
    QString text = tr("<Select Variable or Trace>");
    if (side == InfoSideE::Variable && Add_Button->isEnabled()) {
        text = ScriptLibraryCallC("pvs_plotdialog_vairableinfo_cb")
                   .ArgCopy(contextValue.value())
                   .ArgCopy(plotRecord.list())
                   .Arg(Datasets_Combox->currentText())
                   .Arg(Datasets_List->currentIndex().data().toString())
                   .Text();
    } else if (side == InfoSideE::Trace && Delete_Button->isEnabled()) {
        const QList<QListWidgetItem*> selected = Traces_List->selectedItems();
        text = selected.size() == 1
                   ? selected.front()->text() + "\n\n" + expressionInfo(selected.front()->text())
                   : QString();
    }
    Variable_Info_TextEdit->setPlainText(text);
}

void SliderPlotDialogC::ApplyDatasetSlot() {
    // Replacing the string list resets the model, which drops the selection without emitting
    // selectionChanged, so Add_Button has to be turned off by hand.
    enable({Add_Button, Delete_Button, TraceOpt_Button, Equation_Button}, false);
    variableModel->setStringList(datasetVariables(Datasets_Combox->currentText()));
    ApplyFilterSlot();
    updateVariableInfo(InfoSideE::Variable);
}

// The pattern is not anchored and ignores case: "v?1" finds "Vx1" and also "myVx10". An empty box
// lets every name through.
void SliderPlotDialogC::ApplyFilterSlot() {
    variableProxy->setFilterRegExp(QRegExp(searchBox->text(), Qt::CaseInsensitive, QRegExp::Wildcard));
}

void SliderPlotDialogC::DatasetItemSelectedSlot() {
    // Must precede updateVariableInfo, which asks the script about the variable only while
    // Add_Button is enabled.
    Add_Button->setEnabled(Datasets_List->selectionModel()->hasSelection());
    updateVariableInfo(InfoSideE::Variable);
}

void SliderPlotDialogC::AddClickedSlot() {
    const QModelIndexList selected = Datasets_List->selectionModel()->selectedIndexes();
    if (selected.isEmpty()) return;
    const QString name = selected.front().data().toString();
    // The row sent is the position in the unfiltered list, not in the view: if the filter leaves
    // only the eighth name, the view's row is 0 but 7 is sent. Of duplicate names, the first one's
    // position is used.
    const int row = int(variableModel->stringList().indexOf(name));
    ZslListC names = ZslListC::Create(0), rows = ZslListC::Create(0);
    names.Append(ZslValueC::FromString(name.toLocal8Bit().constData()));
    rows.Append(ZslValueC::FromInteger(row));
    replaceTraceFromResult(ScriptLibraryCallC("pvs_slider_plot_dialog_add_cb")
                               .ArgCopy(contextValue.value())
                               .Arg(Datasets_Combox->currentText())
                               .Arg(names)
                               .Arg(rows)
                               .ArgCopy(plotRecord.list())
                               .Geometry(this)
                               .List());
    Datasets_List->selectionModel()->clearSelection();
    Add_Button->setEnabled(false);
    updateVariableInfo(InfoSideE::Variable);
}

void SliderPlotDialogC::CancelClickedSlot() {
    close();
}

void SliderPlotDialogC::HelpClickedSlot() {
    ScriptLibraryCallC("edit_slider_plot_help_callback_qt")
        .ArgCopy(plotRecord.list())
        .ArgCopy(contextValue.value())
        .Run();
}

void SliderPlotDialogC::AutoScaleClickedSlot() {
    // The limits and step can be edited only while auto scale is off.
    enable({Scaleopt_Min, Scaleopt_Max, Scaleopt_Step, Scaleopt_Min_Title, Scaleopt_Max_Title,
            Scaleopt_Step_Title},
           !Auto_Scale_Checkbox->isChecked());
}

void SliderPlotDialogC::DeleteClickedSlot() {
    // selectedItems() returns a separate list of pointers, so deleting items inside the loop does
    // not disturb it. The name must be taken before the delete, which also removes the item from
    // Traces_List.
    for (QListWidgetItem* item : Traces_List->selectedItems()) {
        ZslValueC name = ZslValueC::FromString(item->text().toLocal8Bit().constData());
        deletedTraces.Insert(name);
        delete item;
    }
    // Counted again after the deletions, so that the buttons match what is still selected.
    const int left = int(Traces_List->selectedItems().size());
    TraceOpt_Button->setEnabled(left == 1);
    Delete_Button->setEnabled(left >= 1);
    // Clearing a filled combo emits currentIndexChanged, so SweepChangedSlot runs from here too.
    Sweep_ComboBox->clear();
    updateVariableInfo(InfoSideE::Trace);
}

// Trace options need exactly one trace, while deleting takes one or more. When the selection
// becomes empty the info text is left alone, so it does not overwrite what the variable side
// shows.
void SliderPlotDialogC::TraceSelectedSlot() {
    const int n = int(Traces_List->selectedItems().size());
    TraceOpt_Button->setEnabled(n == 1);
    Delete_Button->setEnabled(n >= 1);
    if (n >= 1) updateVariableInfo(InfoSideE::Trace);
}

void SliderPlotDialogC::ApplyEquationSlot() {
    Equation_Button->setEnabled(!equationBox->text().isEmpty());
}

void SliderPlotDialogC::EquationClickedSlot() {
    if (!equationBox->text().isEmpty())
        replaceTraceFromResult(ScriptLibraryCallC("custom_expression_button_callback_qt")
                                   .ArgCopy(contextValue.value())
                                   .Arg(equationBox->text())
                                   .ArgCopy(plotRecord.list())
                                   .List());
    // Clearing emits textChanged, through which ApplyEquationSlot disables Equation_Button; the
    // focus then returns for the next equation.
    equationBox->clear();
    equationBox->setFocus();
}

void SliderPlotDialogC::ManageClickedSlot() {
    ZslValueC answer = ScriptLibraryCallC("other_datasets_button_callback_qt")
                           .ArgCopy(plotRecord.list())
                           .ArgCopy(contextValue.value())
                           .Value();
    // An answer that is not a list leaves the combo and the current dataset unchanged.
    if (answer.kind() != ZslValueC::ListE) return;
    const QStringList added = textsOf(ZslListC::Wrap(answer.Release(), true));
    Datasets_Combox->addItems(added);
    // Selecting the first added name changes the combo's index, and that signal makes
    // ApplyDatasetSlot load its variables. Further names are only added.
    if (!added.isEmpty())
        Datasets_Combox->setCurrentIndex(
            Datasets_Combox->findText(added.front(), Qt::MatchExactly | Qt::MatchCaseSensitive));
}

// The script gets the axis by the same name that XAxis looks up, not as an object.
void SliderPlotDialogC::GridClickedSlot() {
    ScriptLibraryCallC("gridMoreButCB_qt")
        .Arg("X Axis")
        .ArgCopy(plotRecord.list())
        .ArgCopy(contextValue.value())
        .Geometry(this)
        .Run();
}

void SliderPlotDialogC::TitleMoreClickedSlot() {
    ScriptLibraryCallC("titleMoreButCB_qt")
        .ArgCopy(plotRecord.list())
        .ArgCopy(contextValue.value())
        .Geometry(this)
        .Run();
}

void SliderPlotDialogC::AxisMoreClickedSlot() {
    ScriptLibraryCallC("axisMoreButCB_qt")
        .Arg("X Axis")
        .ArgCopy(plotRecord.list())
        .ArgCopy(contextValue.value())
        .Geometry(this)
        .Run();
}

void SliderPlotDialogC::closeEvent(QCloseEvent* event) {
    // Saved on every close, whether by OK or cancel.
    SavedGeometry() = saveGeometry();
    if (!closedByOk && !cancelled) {
        // Once: a second close of the same dialog does not cancel again.
        cancelled = true;
        // The expression is restored before the script's cancel function, so that function runs on
        // the plot as it is after the restore.
        restoreTraceExpression();
        ScriptLibraryCallC("edit_slider_plot_cancel_callback_qt")
            .ArgCopy(plotRecord.list())
            .ArgCopy(contextValue.value())
            .Run();
    }
    QDialog::closeEvent(event);
}

void SliderPlotDialogC::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Replaces the size set in the constructor from the second opening on. The move afterwards is
    // needed because a saved position may lie on a screen that is no longer there.
    if (!SavedGeometry().isEmpty()) restoreGeometry(SavedGeometry());
    pvs_move_widget_on_screen(this);
}

void SliderPlotDialogC::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        // close() is used because QDialog's own Escape handling rejects the dialog by hiding it,
        // which would bypass the cancel work in closeEvent.
        close();
        return;
    }
    if (event->key() == Qt::Key_Return) {
        QWidget* focus = QApplication::focusWidget();
        // Return in the equation box or on its button enters the equation and keeps the dialog
        // open; anywhere else it acts as OK.
        if (focus == Equation_Button || focus == equationBox) {
            EquationClickedSlot();
            return;
        }
        PlotDialog_Ok->setFocus();
        OkClickedSlot();
        return;
    }
    // Goes to QWidget and not QDialog, whose handler would add its own treatment of Enter and
    // default buttons.
    QWidget::keyPressEvent(event);
}
