/*
 * Lets the user edit a plot's type, traces, options and title. The constructor duplicates the
 * context and the plot record, builds the form and fills it from the record; the trace handlers
 * then work on the rows of the list and note deletions and changes of order. OK collects the
 * options of the checked type and the row texts, hands them with the record to a script callback
 * and afterwards puts the plot's own traces into the order of the rows. Closing without OK runs
 * the script's cancel callback from closeEvent.
 */
#include "dialogs/plot/PlotDialog.h"

#include "dialogs/common/ScriptLibraryCallC.h"
#include "dialogs/plot/PlotDialogOption.h"
#include "dialogs/plot/SearchLineEdit.h"
#include "dialogs/plot/TraceListWidget.h"
#include "dialogs/plot/TreeWidget.h"
#include "dialogs/plot/VariableDialog.h"
#include "guikit/OverlayWidget.h"
#include "model/IterIdC.h"
#include "model/PVbaseC.h"
#include "model/VarNameMaps.h"
#include "model/pvs_object_access.h"
#include "model/ZslListItemC.h"
#include "system/pvs_screen_fit.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QStringListModel>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include <map>

namespace {

QFrame* newLine(QWidget* parent, const char* name) {
    auto* line = new QFrame(parent);
    line->setObjectName(name);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

QPushButton* newButton(QWidget* parent, const char* name, const QString& text) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    return b;
}

// The plot-type buttons: the command id of the kind, the short label and the options page it opens.
struct PlotTypeButtonT {
    int32_t kind;
    const char* name;
    const char* label;
    const char* tip;
};
// The order of the entries is shared: the button arrays in the constructor, BuildForm and
// okClicked, and the arrays of option methods beside them, are walked with the same index. Index
// 2, for example, has to be Smith in each of them. A new kind must go to the same place
// everywhere, or a button would open or collect another type's options.
const PlotTypeButtonT kPlotTypeButtons[] = {
    {118, "Linear_Button", "Rect", "Rectangular plot"}, {120, "Polar_Button", "Polar", "Polar plot"},
    {119, "Smith_Button", "Smith", "Smith chart"},      {122, "Stack_Button", "Stack", "Stacked plot"},
    {121, "List_Button", "List", "List plot"},          {220, "Antenna_Button", "Antenna", "Antenna plot"},
};

// A value that is not a string gives an empty text, so callers need no check of the kind before
// they ask. The bytes are read as local 8-bit, the encoding in which the row texts also go back to
// the script.
QString textOf(const ZslValueC& value) {
    return value.kind() == ZslValueC::StringE ? QString::fromLocal8Bit(value.GetString().c_str()) : QString();
}

} // namespace

// One geometry shared by all dialogs of the process: closeEvent writes it and showEvent reads it,
// so a new dialog opens where the last one was closed. It is empty until something is saved, and
// showEvent then keeps the size given in BuildForm.
QByteArray& PlotDialog::SavedGeometry() {
    static QByteArray geometry;
    return geometry;
}

// The order of the steps matters. The context and the record have to be in place before BuildForm,
// which passes them to the options page and the tree, and the form has to exist before the
// chooser, the type and the traces are filled in. The dialog works on duplicates, not on the
// caller's values. A record that is not a list is ignored, and plotRecord then stays as it was
// default-constructed.
PlotDialog::PlotDialog(QWidget* parent, DSScommC* link, const StringC& directory, const AvalT* context,
                       const AvalT* record)
    : QDialog(parent), datasetLink(link), dataDirectory(directory) {
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    if (context) contextValue = ZslValueC::Wrap(aval_dup_value(context), true);
    if (record && aval_type(record) == AvalList) plotRecord = ZslListC::Wrap(aval_dup_value(record), true);
    clearVarNameMapsIfFull();
    BuildForm();
    FillDatasetChooser();

    // The plot type: its button checked and its options tab loaded.
    const int64_t type = plotRecord.GetItem(PlotTypeItemE).GetInteger();
    QToolButton* buttons[] = {Linear_Button, Polar_Button, Smith_Button, Stack_Button, List_Button, Antenna_Button};
    for (size_t i = 0; i < std::size(kPlotTypeButtons); ++i)
        buttons[i]->setChecked(kPlotTypeButtons[i].kind == type);
    // Asked for even when no button's kind equals the type; in that case no button is checked by
    // the loop above.
    options->OpenType(type);

    ZslValueC traces = plotRecord.GetItem(TracesItemE);
    // Release takes the list out of the value so that the new wrapper can own it. An item of
    // another kind gives a wrapper around null.
    AppendTraces(ZslListC::Wrap(traces.kind() == ZslValueC::ListE ? traces.Release() : nullptr, true));

    plotDataset = textOf(plotRecord.GetItem(DatasetItemE));
    // Both an empty name and a single blank mean that the record names no dataset, and the dialog
    // then opens on the equations.
    if (plotDataset.isEmpty() || plotDataset == " ") {
        GetDatasetInfo("Equations");
    } else {
        // The match is exact and case-sensitive. A name the chooser does not hold gives -1, which
        // leaves the chooser without a selection, while the dataset is still asked for by its
        // name.
        const int at = Datasets_Combox->findText(plotDataset, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (at != Datasets_Combox->currentIndex()) Datasets_Combox->setCurrentIndex(at);
        GetDatasetInfo(plotDataset);
    }
    // Connected only now: setting the index above would otherwise run applyDataset during the
    // opening, on top of the direct call of GetDatasetInfo.
    connect(Datasets_Combox, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &PlotDialog::applyDataset);
    traceSelected();
    connect(Title_Attribute, &QPushButton::clicked, options, &PlotDialogOption::titleClicked);
    deletedTraces = ZslListC::Create(0);

    // The script decides whether the introductory overlay is shown; its three items point at the
    // list, the Add button and OK, so the form must be complete by now.
    if (ScriptLibraryCallC("pvs_get_display_plot_options_overlay").Value().GetInteger() != 0) {
        auto* overlay = new OverlayWidget(this);
        overlay->setTitleFontSize(14);
        overlay->addItem(new OverlayWidgetInfo(tr("Select Variable(s) to Plot"), Datasets_List, -1, true, false));
        overlay->addItem(new OverlayWidgetInfo(tr("Add Variable(s)"), Add_Button, -1, true, true));
        overlay->addItem(new OverlayWidgetInfo(tr("Click OK to Plot Results"), PlotDialog_Ok, -1, true, false));
        overlay->show_overlay(0);
    }
}

PlotDialog::~PlotDialog() = default;

// Creates the widgets, lays them out and connects them. The constructor calls it once, before
// anything is filled in. Helper objects that are given widgets, such as TreeWidget, have to come
// after the widgets they are given.
void PlotDialog::BuildForm() {
    setObjectName("PlotDialog_Widegt");
    setWindowTitle(tr("Plot Traces & Attributes"));
    resize(553, 519);
    setMinimumSize(0, 519);
    setMaximumSize(10000, 10000);
    setContextMenuPolicy(Qt::PreventContextMenu);

    auto* main = new QVBoxLayout(this);
    main->setObjectName("verticalLayout_4");
    PlotDialog_Main = new QTabWidget(this);
    PlotDialog_Main->setObjectName("PlotDialog_Main");
    main->addWidget(PlotDialog_Main);

    auto* typePage = new QWidget;
    typePage->setObjectName("Plot_Type");
    auto* typeLayout = new QVBoxLayout(typePage);
    typeLayout->setObjectName("verticalLayout_2");
    auto* buttonRow = new QHBoxLayout;
    buttonRow->setObjectName("horizontalLayout");
    buttonRow->addStretch();
    // Addresses of the members, so that the loop can store each new button in its own member and
    // the connections further down can reach it by index.
    QToolButton** buttons[] = {&Linear_Button, &Polar_Button, &Smith_Button, &Stack_Button, &List_Button,
                               &Antenna_Button};
    for (size_t i = 0; i < std::size(kPlotTypeButtons); ++i) {
        auto* b = new QToolButton(typePage);
        b->setObjectName(kPlotTypeButtons[i].name);
        b->setText(tr(kPlotTypeButtons[i].label));
        b->setToolTip(tr(kPlotTypeButtons[i].tip));
        b->setMinimumSize(42, 42);
        b->setCheckable(true);
        b->setAutoRaise(true);
        // Qt treats auto-exclusive buttons of one parent as a group: checking one unchecks the
        // others. okClicked relies on this to find a single chosen type, so the six must keep
        // typePage as their common parent.
        b->setAutoExclusive(true);
        buttonRow->addWidget(b);
        *buttons[i] = b;
    }
    buttonRow->addStretch();
    typeLayout->addLayout(buttonRow);
    typeLayout->addWidget(newLine(typePage, "PlotType_TopLine"));

    auto* grid = new QGridLayout;
    grid->setObjectName("PlotType_gridLayout");
    Datasets_Title = new QLabel(tr("Datasets and Equations"), typePage);
    Datasets_Title->setObjectName("Datasets_Title");
    Datasets_Title->setMaximumHeight(21);
    Traces_Title = new QLabel(tr("Traces"), typePage);
    Traces_Title->setObjectName("Traces_Title");
    Traces_Title->setMaximumHeight(21);
    Datasets_Combox = new QComboBox(typePage);
    Datasets_Combox->setObjectName("Datasets_Combox");
    TraceOpt_Button = newButton(typePage, "TraceOpt_Button", tr("Trace Options..."));
    Model_Combox = new QComboBox(typePage);
    Model_Combox->setObjectName("Model_Combox");
    Model_Combox->addItems({tr("List"), tr("Hierarchy")});
    Traces_List = new TraceListWidget(typePage);
    Traces_List->setObjectName("Traces_List");
    Traces_List->setDragDropMode(QAbstractItemView::InternalMove);
    Traces_List->setSelectionMode(QAbstractItemView::ExtendedSelection);
    Datasets_List = new QListView(typePage);
    Datasets_List->setObjectName("Datasets_List");
    searchBox = new SearchLineEdit(typePage, tr("Search"));
    searchBox->setObjectName("Search_Box");
    equationBox = new SearchLineEdit(typePage, tr("Enter any Equation"));
    equationBox->setObjectName("Equation_Box");
    expandCheck = new QCheckBox(QCoreApplication::translate("plotoptiontabs", "Expand All Datasets"), typePage);
    expandCheck->setObjectName("Expand_Hirarchy");
    expandCheck->hide();
    datasetsTree = new QTreeView(typePage);
    datasetsTree->setObjectName("mDatasetsTree");
    datasetsTree->hide();

    auto* column = new QVBoxLayout;
    column->setObjectName("verticalLayout");
    Add_Button = newButton(typePage, "Add_Button", tr(">>Add >>"));
    Addvs_Button = newButton(typePage, "Addvs_Button", tr(">>Add Vs..>>"));
    Delete_Button = newButton(typePage, "Delete_Button", tr("<< Delete <<"));
    Move_Up_Button = newButton(typePage, "Move_Up_Button", QString(QChar(0x25B2)));
    Move_Down_Button = newButton(typePage, "Move_Down_Button", QString(QChar(0x25BC)));
    Move_Up_Button->setToolTip(tr("Move Up"));
    Move_Down_Button->setToolTip(tr("Move Down"));
    for (QPushButton* b : {Move_Up_Button, Move_Down_Button}) b->setMaximumSize(24, 24);
    Variableinfo_Button = newButton(typePage, "Variableinfo_Button", tr("Variable Info..."));
    Manage_Button = newButton(typePage, "Manage_Button", tr("Manage..."));
    column->addStretch();
    column->addWidget(Add_Button);
    column->addWidget(Addvs_Button);
    column->addWidget(Delete_Button);
    column->addWidget(newLine(typePage, "line_4"));
    auto* moves = new QHBoxLayout;
    moves->setObjectName("horizontalLayout_2");
    moves->setSpacing(0);
    moves->addWidget(Move_Up_Button);
    moves->addWidget(Move_Down_Button);
    column->addLayout(moves);
    column->addWidget(newLine(typePage, "line_5"));
    column->addWidget(Variableinfo_Button);
    column->addWidget(Manage_Button);
    column->addStretch();
    Equation_Button = newButton(typePage, "Equation_Button", tr(">> Add >>"));

    grid->addWidget(Datasets_Title, 0, 0);
    grid->addWidget(Traces_Title, 0, 2);
    grid->addWidget(Datasets_Combox, 1, 0);
    // Shares its cell with the chooser, as datasetsTree shares one with Datasets_List. The check
    // box and the tree start hidden; with both widgets of a cell visible, one would lie over the
    // other.
    grid->addWidget(expandCheck, 1, 0);
    grid->addWidget(TraceOpt_Button, 1, 2);
    grid->addWidget(searchBox, 2, 0);
    grid->addWidget(Model_Combox, 2, 1);
    // Spans rows 2 to 5, so the traces stand beside the search box, the dataset list, the
    // separator and the equation box.
    grid->addWidget(Traces_List, 2, 2, 4, 1);
    grid->addWidget(Datasets_List, 3, 0);
    grid->addWidget(datasetsTree, 3, 0);
    grid->addLayout(column, 3, 1);
    grid->addWidget(newLine(typePage, "Datasets_line"), 4, 0, 1, 2);
    grid->addWidget(equationBox, 5, 0);
    grid->addWidget(Equation_Button, 5, 1);
    typeLayout->addLayout(grid);
    PlotDialog_Main->addTab(typePage, tr("Plot Type"));

    auto* optionsPage = new QWidget;
    optionsPage->setObjectName("Plot_Options");
    optionsPage->setContextMenuPolicy(Qt::CustomContextMenu);
    PlotDialog_Main->addTab(optionsPage, tr("Plot Options"));
    // Title_Box is made further down, so the options object must not ask for the title text, or
    // set it, while it is being constructed.
    options = new PlotDialogOption(optionsPage, this, contextValue.value(), plotRecord.list());

    auto* titlePage = new QWidget;
    titlePage->setObjectName("Plot_Title");
    auto* titleLayout = new QVBoxLayout(titlePage);
    titleLayout->setObjectName("verticalLayout_3");
    auto* titleGroup = new QGroupBox(tr("Title"), titlePage);
    titleGroup->setObjectName("Title");
    auto* titleRow = new QHBoxLayout(titleGroup);
    titleRow->setObjectName("horizontalLayout_16");
    Title_Box = new QLineEdit(titleGroup);
    Title_Box->setObjectName("Title_Box");
    Title_Box->setMinimumHeight(20);
    Title_Attribute = newButton(titleGroup, "Title_Attribute", tr("More..."));
    titleRow->addWidget(Title_Box);
    titleRow->addWidget(Title_Attribute);
    titleLayout->addWidget(titleGroup);
    titleLayout->addStretch();
    PlotDialog_Main->addTab(titlePage, tr("Plot Title"));
    PlotDialog_Main->setCurrentIndex(0);

    main->addWidget(newLine(this, "PlotDialog_ButtonLine"));
    auto* bottom = new QGridLayout;
    bottom->setObjectName("gridLayout");
    PlotDialog_Ok = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    PlotDialog_Ok->setObjectName("PlotDialog_Ok");
    PlotDialog_Ok->setCenterButtons(true);
    PlotDialog_Cancel = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    PlotDialog_Cancel->setObjectName("PlotDialog_Cancel");
    PlotDialog_Cancel->setCenterButtons(true);
    PlotDialog_Help = newButton(this, "PlotDialog_Help", tr("Help"));
    // The even columns stretch equally and the odd ones hold the buttons, which spreads OK, Cancel
    // and Help evenly over the width. OK and Cancel have a button box each so that each can take
    // its own column.
    bottom->setColumnStretch(0, 1);
    bottom->addWidget(PlotDialog_Ok, 0, 1);
    bottom->setColumnStretch(2, 1);
    bottom->addWidget(PlotDialog_Cancel, 0, 3);
    bottom->setColumnStretch(4, 1);
    bottom->addWidget(PlotDialog_Help, 0, 5);
    bottom->setColumnStretch(6, 1);
    main->addLayout(bottom);

    treeWidget = new TreeWidget(datasetsTree, searchBox, expandCheck, Add_Button, Addvs_Button,
                                Variableinfo_Button, contextValue.value(), plotRecord.list());

    // These slots hang on clicked, which Qt does not emit for setChecked. Checking a button in the
    // constructor therefore switches nothing, and the constructor has to call OpenType itself.
    void (PlotDialogOption::*switches[])() = {
        &PlotDialogOption::linearbutClicked, &PlotDialogOption::polarbutClicked, &PlotDialogOption::smithbutClicked,
        &PlotDialogOption::stackbutClicked,  &PlotDialogOption::listbutClicked,  &PlotDialogOption::antennabutClicked};
    for (size_t i = 0; i < std::size(switches); ++i) connect(*buttons[i], &QToolButton::clicked, options, switches[i]);
    // Connected after the two entries were added, because the first one added moves the index from
    // -1 to 0 and would have run applyModel on a half-built form.
    connect(Model_Combox, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &PlotDialog::applyModel);
    connect(Add_Button, &QPushButton::clicked, this, &PlotDialog::addClicked);
    connect(Datasets_List, &QListView::doubleClicked, this, &PlotDialog::addClicked);
    connect(datasetsTree, &QTreeView::doubleClicked, this, &PlotDialog::addClicked);
    connect(Addvs_Button, &QPushButton::clicked, this, &PlotDialog::addvsClicked);
    connect(Variableinfo_Button, &QPushButton::clicked, this, &PlotDialog::variableinfoClicked);
    connect(Manage_Button, &QPushButton::clicked, this, &PlotDialog::manageClicked);
    connect(Equation_Button, &QPushButton::clicked, this, &PlotDialog::equationClicked);
    connect(equationBox, &QLineEdit::textChanged, this, &PlotDialog::applyEquation);
    connect(Delete_Button, &QPushButton::clicked, this, &PlotDialog::deleteClicked);
    connect(TraceOpt_Button, &QPushButton::clicked, this, &PlotDialog::traceClicked);
    connect(Traces_List, &QListWidget::itemDoubleClicked, this, &PlotDialog::traceClicked);
    connect(Traces_List, &QListWidget::pressed, this, &PlotDialog::traceSelected);
    connect(Traces_List, &QListWidget::itemSelectionChanged, this, &PlotDialog::traceSelected);
    // A dragged row changes the order just as the move buttons do; without the flag
    // ApplyTraceOrder would return at once and the drag would have no effect on the plot.
    connect(Traces_List, &TraceListWidget::itemDropped, this, [this] { orderChanged = true; });
    connect(Move_Up_Button, &QPushButton::clicked, this, &PlotDialog::moveUpClicked);
    connect(Move_Down_Button, &QPushButton::clicked, this, &PlotDialog::moveDownClicked);
    // Goes to okClicked and not to QDialog's accept, so that the dialog can stay open when a typed
    // number is refused.
    connect(PlotDialog_Ok, &QDialogButtonBox::accepted, this, &PlotDialog::okClicked);
    connect(PlotDialog_Cancel, &QDialogButtonBox::rejected, this, &PlotDialog::cancelClicked);
    connect(PlotDialog_Help, &QPushButton::clicked, this, &PlotDialog::helpClicked);
    // Nothing is selected and no equation is typed yet, so the buttons that act on either start
    // disabled. traceSelected takes over the state of the trace buttons from here.
    for (QWidget* w : std::initializer_list<QWidget*>{Add_Button, Addvs_Button, Delete_Button, TraceOpt_Button,
                                                       Variableinfo_Button, Equation_Button, Move_Up_Button,
                                                       Move_Down_Button})
        w->setEnabled(false);
    nameModel = new QStringListModel(this);

    // Keyboard order: chooser, filter, list, Add, traces, OK.
    setTabOrder(Datasets_Combox, searchBox);
    // Each call continues from the widget that ended the one before; in another sequence the calls
    // would not build one chain.
    setTabOrder(searchBox, Datasets_List);
    setTabOrder(Datasets_List, Add_Button);
    setTabOrder(Add_Button, Traces_List);
    setTabOrder(Traces_List, PlotDialog_Ok);
}

// Makes a row that is not yet bound to a trace of the plot: a Uid of 0 means none. The serial
// rises with each new row and tells rows of the same text apart, since the text alone cannot. The
// row has no list yet, so the caller must insert it into one, which then owns it.
QListWidgetItem* PlotDialog::NewTraceRow(const QString& text) {
    auto* row = new QListWidgetItem(text);
    row->setData(kUidRole, 0);
    row->setData(kSerialRole, traceSerial++);
    return row;
}

// Rows are made in the order of the list, so their serials rise in that order too. ApplyTraceOrder
// counts on this when it pairs rows of one text with the plot's traces.
void PlotDialog::AppendTraces(const ZslListC& list) {
    for (int i = 0; i < list.Length(); ++i) Traces_List->addItem(NewTraceRow(textOf(list.GetItem(uint32_t(i)))));
}

QString PlotDialog::TitleText() const {
    return Title_Box->text();
}

void PlotDialog::SetTitleText(const QString& text) {
    Title_Box->setText(text);
}

// The options and the moves work on one row and need exactly one selected; Delete takes one or
// more. With two rows selected, for example, only Delete is enabled.
void PlotDialog::traceSelected() {
    const int n = Traces_List->selectedItems().size();
    for (QPushButton* b : {TraceOpt_Button, Move_Up_Button, Move_Down_Button}) b->setEnabled(n == 1);
    Delete_Button->setEnabled(n >= 1);
}

void PlotDialog::traceClicked() {
    const QList<QListWidgetItem*> selected = Traces_List->selectedItems();
    if (selected.isEmpty()) return;
    const int r = Traces_List->row(selected.front());
    // The script gets the row's text and position together with copies of the record and the
    // context, and answers with the new text. An empty answer leaves the row as it is.
    const QString text = ScriptLibraryCallC("pvs_plotdialog_trace_cb")
                             .Arg(selected.front()->text())
                             .Arg(r)
                             .ArgCopy(plotRecord.list())
                             .ArgCopy(contextValue.value())
                             .Geometry(this)
                             .Text();
    if (text.isEmpty()) return;
    // The new row stands for the trace the old one stood for: it keeps its serial, so that two rows of
    // one text still bind to two different traces at OK, each to its own.
    const QVariant serial = Traces_List->item(r)->data(kSerialRole);
    // takeItem hands the row over to the caller, so it must be deleted here. Its serial is read
    // before this, and selected.front() must not be used after it.
    delete Traces_List->takeItem(r);
    auto* row = new QListWidgetItem(text);
    row->setData(kUidRole, 0);
    row->setData(kSerialRole, serial);
    Traces_List->insertItem(r, row);
    Traces_List->setCurrentRow(r);
}

void PlotDialog::deleteClicked() {
    const QList<QListWidgetItem*> selected = Traces_List->selectedItems();
    // The script is asked only when the deletion would empty the list; the answer "line" keeps all
    // the rows. Deleting some of the rows never asks.
    if (!selected.isEmpty() && selected.size() == Traces_List->count() &&
        ScriptLibraryCallC("delete_button_callback_qt").ArgCopy(plotRecord.list()).ArgCopy(contextValue.value()).Text() ==
            "line")
        return;
    for (QListWidgetItem* row : selected) {
        // The text is copied before the row is deleted. The collected names reach the script only
        // at OK, through the record, so a cancelled dialog never passes them on.
        ZslValueC name = ZslValueC::FromString(row->text().toLocal8Bit().constData());
        deletedTraces.Insert(name);
        delete Traces_List->takeItem(Traces_List->row(row));
    }
    traceSelected();
}

void PlotDialog::moveUpClicked() {
    const int r = Traces_List->currentRow();
    // currentRow is -1 without a current row, so this test covers both that case and the top row,
    // which cannot go higher.
    if (r <= 0) return;
    // The same item is put back, so its serial moves with it and ApplyTraceOrder can still bind it
    // to the right trace.
    QListWidgetItem* row = Traces_List->takeItem(r);
    Traces_List->insertItem(r - 1, row);
    Traces_List->setCurrentRow(r - 1);
    orderChanged = true;
}

void PlotDialog::moveDownClicked() {
    const int r = Traces_List->currentRow();
    if (r < 0 || r + 1 >= Traces_List->count()) return;
    QListWidgetItem* row = Traces_List->takeItem(r);
    // After takeItem the list is one shorter, so r + 1 is at most its end. With three rows and r =
    // 1, two remain and inserting at 2 appends the row.
    Traces_List->insertItem(r + 1, row);
    // Makes the moved row current again, so that repeated clicks carry the same row further.
    Traces_List->setCurrentRow(r + 1);
    orderChanged = true;
}

void PlotDialog::okClicked() {
    // A start, stop or range typed as no number is told, and the dialog stays with the user's entries.
    if (!options->CheckTypedNumbers()) return;
    // The options of the type whose button is checked (the first, should more be).
    ZslListC chosen = ZslListC::Create(0);
    // Same order as kPlotTypeButtons, so the index of the checked button picks the method that
    // collects its options. With no button checked, chosen stays an empty list.
    QToolButton* buttons[] = {Linear_Button, Polar_Button, Smith_Button, Stack_Button, List_Button, Antenna_Button};
    ZslListC (PlotDialogOption::*collect[])() = {&PlotDialogOption::linearOk, &PlotDialogOption::polarOk,
                                                 &PlotDialogOption::smithOk,  &PlotDialogOption::stackOk,
                                                 &PlotDialogOption::listOk,   &PlotDialogOption::antennaOk};
    for (size_t i = 0; i < std::size(buttons); ++i)
        if (buttons[i]->isChecked()) {
            chosen = (options->*collect[i])();
            break;
        }
    // The deleted names go into a duplicate of the record, which then replaces plotRecord, so the
    // callback below finds them at DeletedTracesItemE.
    ZslListC record;
    record.DupFrom(plotRecord);
    ZslListC deleted;
    deleted.DupFrom(deletedTraces);
    record.Item(DeletedTracesItemE).SetList(deleted);
    plotRecord = std::move(record);
    // The names follow the rows from top to bottom, and rows of equal text each give an entry of
    // their own.
    ZslListC names = ZslListC::Create(0);
    for (int i = 0; i < Traces_List->count(); ++i) {
        ZslValueC name = ZslValueC::FromString(Traces_List->item(i)->text().toLocal8Bit().constData());
        names.Insert(name);
    }
    ScriptLibraryCallC("edit_plot_ok_callback_qt")
        .Arg(chosen)
        .Arg(names)
        .ArgCopy(plotRecord.list())
        .ArgCopy(contextValue.value())
        .Run();
    // Must follow the callback: it looks the rows up among the traces the plot has at that moment,
    // and the callback is what hands the edited names to the script.
    ApplyTraceOrder();
    // Has to be set before close, because closeEvent runs the cancel callback while it is still
    // false.
    accepted = true;
    close();
}

// Carries the order of the rows over to the plot in three passes: number the rows that share a
// text, bind each row to a trace's Uid, then move the bound traces one after another. It does
// nothing when no row was moved or dragged, or when the script gives no plot for the record.
void PlotDialog::ApplyTraceOrder() {
    if (!orderChanged) return;
    IterIdC handle = ScriptLibraryCallC("get_plot_handle_from_everything_list").ArgCopy(plotRecord.list()).Handle();
    PVbaseC* plot = handle.IsNull() ? nullptr : handle.GetObject();
    if (!plot) return;
    // Rows of one text are numbered 0, 1, ... in the order of their serials.
    std::map<QString, std::vector<QListWidgetItem*>> byText;
    for (int i = 0; i < Traces_List->count(); ++i) byText[Traces_List->item(i)->text()].push_back(Traces_List->item(i));
    for (auto& [text, rows] : byText) {
        // Two rows of one text with the serials 5 and 2 get the numbers 1 and 0, wherever they
        // stand in the list. Gaps between serials do not matter, only their order.
        std::stable_sort(rows.begin(), rows.end(), [](QListWidgetItem* a, QListWidgetItem* b) {
            return a->data(kSerialRole).toInt() < b->data(kSerialRole).toInt();
        });
        // From here on the role holds the occurrence number and no longer the serial, which is
        // what the binding below compares.
        for (size_t i = 0; i < rows.size(); ++i) rows[i]->setData(kSerialRole, int(i));
    }
    // Each row binds to the plot trace of its text whose occurrence matches its number.
    for (int i = 0; i < Traces_List->count(); ++i) {
        QListWidgetItem* row = Traces_List->item(i);
        int count = 0;
        IterIdC it;
        for (int more = plot->GetFirst("Trace", it); more; more = plot->GetNext(it)) {
            PVbaseC* trace = it.GetObject();
            PVvalT name;
            if (!trace || !trace->Get("Name", name)) continue;
            const QString text = QString::fromLocal8Bit(name.AsString().c_str());
            // The plot's name may carry the " <invalid>" mark that the row's text lacks; both
            // forms count as the same text.
            if (text != row->text() && text != row->text() + " <invalid>") continue;
            // The count is compared before it is raised: a row numbered 1 passes over the first
            // trace of its text and takes the second. A row that finds no such trace keeps its Uid
            // of 0.
            if (count++ == row->data(kSerialRole).toInt()) {
                PVvalT uid;
                trace->Get("Uid", uid);
                row->setData(kUidRole, uid.AsInt());
                break;
            }
        }
    }
    // Rows are handled from the top down and each trace goes to the front in turn, so the last
    // row's trace ends up foremost: rows A, B, C leave C in front of B and B in front of A. An
    // unbound row, with Uid 0, moves nothing.
    for (int i = 0; i < Traces_List->count(); ++i) {
        const int uid = Traces_List->item(i)->data(kUidRole).toInt();
        IterIdC it;
        for (int more = plot->GetFirst("Trace", it); more; more = plot->GetNext(it)) {
            PVbaseC* trace = it.GetObject();
            PVvalT u;
            if (trace && trace->Get("Uid", u) && u.AsInt() == uid && uid != 0) {
                // Through the plot's kid handle: the plot moves its kid, the trace itself cannot.
                IterIdC kid;
                if (plot->GetIterOn(kid, "Kid", trace))
                    pvs_set_property(kid, "MoveToFront", PVvalT::Null(), PVvalT::Null(), nullptr);
                // The move has just changed the order being walked, so the walk ends here and the
                // next row starts a new one.
                break;
            }
        }
    }
}

void PlotDialog::cancelClicked() {
    // Closing is enough, since closeEvent does the cancel work; Cancel, Escape and the window's
    // own close button thus share one path.
    close();
}

void PlotDialog::helpClicked() {
    ScriptLibraryCallC("edit_plot_help_callback_qt").ArgCopy(plotRecord.list()).ArgCopy(contextValue.value()).Run();
}

void PlotDialog::closeEvent(QCloseEvent* event) {
    // Saved for every close, after OK as well as after a cancel.
    SavedGeometry() = saveGeometry();
    if (!accepted) {
        // Once: a second close of the same dialog does not cancel again.
        accepted = true;
        // The axes the options added are discarded before the script hears of the cancel.
        options->DiscardAddedAxes();
        ScriptLibraryCallC("edit_plot_cancel_callback_qt").ArgCopy(plotRecord.list()).ArgCopy(contextValue.value()).Run();
    }
    QDialog::closeEvent(event);
}

void PlotDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!SavedGeometry().isEmpty()) restoreGeometry(SavedGeometry());
    // The restored position may lie outside the present screens, so this comes after the geometry
    // is put back.
    pvs_move_widget_on_screen(this);
}

void PlotDialog::keyPressEvent(QKeyEvent* event) {
    // Closes the window directly instead of leaving the key to QDialog, so that closeEvent runs
    // the cancel work.
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget* focus = QApplication::focusWidget();
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && focus) {
        // Enter in the equation box or on its button adds the equation and must not reach the OK
        // branch below.
        if (focus == Equation_Button || focus == equationBox) {
            AddEquation();
            return;
        }
        // From the list or the tree, Enter acts as OK only while lastAddFound is false; otherwise
        // the key goes on to QWidget. From other widgets it acts as OK in either case.
        if ((focus != datasetsTree && focus != Datasets_List) || !lastAddFound) {
            // Taking the focus away first lets a line edit finish its entry, as Qt sends
            // editingFinished on losing focus, before okClicked reads the options.
            PlotDialog_Ok->setFocus();
            okClicked();
            return;
        }
    }
    // QWidget's handler and not QDialog's, which would answer Enter by clicking the dialog's
    // default button.
    QWidget::keyPressEvent(event);
}
