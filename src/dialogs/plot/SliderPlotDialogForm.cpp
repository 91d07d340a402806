// The form of the slider-plot dialog: the "Plot Type" tab with the variable sources, the trace and its
// sweep variable, and the "Plot Options" tab with the title and the X axis.
#include "dialogs/plot/SliderPlotDialogC.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

// Sets the object name and returns the pointer with its own type, so creation, naming and
// assignment to a member fit in one expression, for widgets and layouts alike. The names matter
// beyond this form: checkScaleFields finds the options page by its name "Plot_Options".
template <typename W> W* named(W* widget, const char* name) {
    widget->setObjectName(name);
    return widget;
}

// The height cap keeps a title from taking spare vertical room when the dialog grows.
QLabel* label(QWidget* parent, const char* name, const QString& text) {
    auto* l = named(new QLabel(text, parent), name);
    l->setMaximumHeight(21);
    return l;
}

QPushButton* button(QWidget* parent, const char* name, const QString& text) {
    return named(new QPushButton(text, parent), name);
}

QFrame* line(QWidget* parent, const char* name) {
    auto* f = named(new QFrame(parent), name);
    f->setFrameShape(QFrame::HLine);
    f->setFrameShadow(QFrame::Sunken);
    return f;
}

QLineEdit* field(QWidget* parent, const char* name) {
    auto* f = named(new QLineEdit(parent), name);
    f->setMinimumHeight(20);
    return f;
}

// A titled field over its line edit, one of the three range columns.
QVBoxLayout* column(const char* layoutName, QLabel* title, QLineEdit* edit) {
    // The layout has no parent here, so the caller must add it to another layout, which then owns
    // it. The title and the edit keep the parent they were created with.
    auto* c = named(new QVBoxLayout, layoutName);
    c->addWidget(title);
    c->addWidget(edit);
    return c;
}

} // namespace

// Creates the widgets, keeps those that other methods use in members, and connects no signals. It
// has to run before any method that reads those members, such as loadUserTrace or
// checkScaleFields. Each widget ends up with a parent inside the dialog, so Qt deletes it with the
// dialog.
void SliderPlotDialogC::BuildForm() {
    setObjectName("SliderPlotDialog_Widget");
    setWindowTitle(tr("Slider Plot Trace & Attributes"));
    resize(430, 480);
    setMinimumSize(430, 480);
    setMaximumSize(10000, 10000);
    // PreventContextMenu stops a right click at the dialog instead of passing it on to the parent,
    // as NoContextMenu would.
    setContextMenuPolicy(Qt::PreventContextMenu);

    auto* main = named(new QVBoxLayout(this), "verticalLayout_13");
    PlotDialog_Main = named(new QTabWidget(this), "PlotDialog_Main");
    main->addWidget(PlotDialog_Main);

    // "Plot Type": sources left, the trace and its sweep right.
    auto* typePage = named(new QWidget, "Plot_Type");
    // The page was created without a parent; addTab at the end of this block hands it to the tab
    // widget.
    auto* typeLayout = named(new QVBoxLayout(typePage), "verticalLayout_3");
    auto* grid = named(new QGridLayout, "PlotType_gridLayout");
    Description_TextEdit = named(new QTextEdit(typePage), "Description_TextEdit");
    Description_TextEdit->setReadOnly(true);
    Description_TextEdit->setUndoRedoEnabled(false);
    Description_TextEdit->setAcceptDrops(false);
    Description_TextEdit->setAutoFillBackground(true);
    Description_TextEdit->setMaximumHeight(60);
    Description_TextEdit->setHtml(
        "<p style=\"font-size:8pt\">" +
        tr("First choose the trace that contains the swept data that you want the slider to operate on and "
           "add it to the Trace list. Next choose the data to sweep with the slider. This data will be "
           "displayed on the X axis of the slider.") +
        "</p>");
    auto* top = named(new QVBoxLayout, "verticalLayout_2");
    top->addWidget(Description_TextEdit);
    top->addWidget(line(typePage, "line"));
    // The grid has three columns: the sources in 0, the buttons between them in 1 and the trace in
    // 2. The description spans all three.
    grid->addLayout(top, 0, 0, 1, 3);
    Datasets_Title = label(typePage, "Datasets_Title", tr("Datasets and Equations"));
    Traces_Title = label(typePage, "Traces_Title", tr("Trace"));
    Datasets_Combox = named(new QComboBox(typePage), "Datasets_Combox");
    TraceOpt_Button = button(typePage, "TraceOpt_Button", tr("Trace Options..."));
    Traces_List = named(new QListWidget(typePage), "Traces_List");
    // Several rows can be selected, but TraceClickedSlot uses only the first selected one, and
    // SweepChangedSlot and collectTraces read row 0.
    Traces_List->setSelectionMode(QAbstractItemView::ExtendedSelection);
    Datasets_List = named(new QListView(typePage), "Datasets_List");
    Datasets_List->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    Add_Button = button(typePage, "Add_Button", tr(">>Add >>"));
    Delete_Button = button(typePage, "Delete_Button", tr("<< Delete <<"));
    Sweep_ComboBox_Title = label(typePage, "Sweep_ComboBox_Title", tr("Data to sweep with slider"));
    // Left empty here; fillSweepCombo loads it from the dependencies of the trace's expression.
    Sweep_ComboBox = named(new QComboBox(typePage), "Sweep_ComboBox");
    Variable_Info_TextEdit = named(new QPlainTextEdit(typePage), "Variable_Info_TextEdit");
    Variable_Info_TextEdit->setReadOnly(true);
    Variable_Info_TextEdit->setMinimumHeight(100);
    Manage_Button = button(typePage, "Manage_Button", tr("Manage..."));
    // Covered by the equation line in the same cell and never used.
    Equation_Entry_Editbox =
        named(new QLineEdit(tr("Enter any Equation"), typePage), "Equation_Entry_Editbox");
    QFont italic = Equation_Entry_Editbox->font();
    italic.setItalic(true);
    Equation_Entry_Editbox->setFont(italic);
    Equation_Entry_Editbox->hide();
    Equation_Button = button(typePage, "Equation_Button", tr(">> Add >>"));
    grid->addWidget(Datasets_Title, 1, 0);
    grid->addWidget(Traces_Title, 1, 2);
    grid->addWidget(Datasets_Combox, 2, 0);
    grid->addWidget(TraceOpt_Button, 2, 2);
    // The row spans line up the outer columns: the trace list covers rows 3 to 5, the sweep title
    // and box take 6 and 7, and the information box covers 8 and 9. The dataset list covers rows 4
    // to 9, so both columns end above the line in row 10. An added row means shifting these
    // numbers together.
    grid->addWidget(Traces_List, 3, 2, 3, 1);
    grid->addWidget(Datasets_List, 4, 0, 6, 1);
    grid->addWidget(Add_Button, 4, 1);
    grid->addWidget(Delete_Button, 5, 1);
    grid->addWidget(Sweep_ComboBox_Title, 6, 2);
    grid->addWidget(Sweep_ComboBox, 7, 2);
    grid->addWidget(Variable_Info_TextEdit, 8, 2, 2, 1);
    grid->addWidget(Manage_Button, 9, 1);
    grid->addWidget(line(typePage, "Datasets_line"), 10, 0, 1, 2);
    grid->addWidget(Equation_Entry_Editbox, 11, 0);
    grid->addWidget(Equation_Button, 11, 1);
    typeLayout->addLayout(grid);
    PlotDialog_Main->addTab(typePage, tr("Plot Type"));

    // "Plot Options": the title and the X axis.
    auto* optionsPage = named(new QWidget, "Plot_Options");
    // Unlike the dialog itself, this page answers a right click with the
    // customContextMenuRequested signal, so a menu appears only if a slot shows one.
    optionsPage->setContextMenuPolicy(Qt::CustomContextMenu);
    auto* optionsLayout = named(new QVBoxLayout(optionsPage), "verticalLayout_4");
    Plot_Title = named(new QGroupBox(tr("Title"), optionsPage), "Plot_Title");
    auto* titleRow = named(new QHBoxLayout(Plot_Title), "horizontalLayout");
    Title_Box = field(Plot_Title, "Title_Box");
    Title_Attributes = button(Plot_Title, "Title_Attributes", tr("More..."));
    titleRow->addWidget(Title_Box);
    titleRow->addWidget(Title_Attributes);
    optionsLayout->addWidget(Plot_Title);

    X_Axis_GroupBox = named(new QGroupBox(tr("X Axis"), optionsPage), "X_Axis_GroupBox");
    auto* axisLayout = named(new QVBoxLayout(X_Axis_GroupBox), "verticalLayout_9");
    X_Axis_Label_GroupBox = named(new QGroupBox(tr("Axis Label"), X_Axis_GroupBox), "X_Axis_Label_GroupBox");
    auto* labelLayout = named(new QVBoxLayout(X_Axis_Label_GroupBox), "verticalLayout_5");
    auto* labelRow = named(new QHBoxLayout, "horizontalLayout_2");
    X_Axis_Label_LineEdit = field(X_Axis_Label_GroupBox, "X_Axis_Label_LineEdit");
    X_Axis_Label_LineEdit->setMinimumWidth(100);
    X_Axis_Label_Attributes = button(X_Axis_Label_GroupBox, "X_Axis_Label_Attributes", tr("More..."));
    labelRow->addWidget(X_Axis_Label_LineEdit);
    labelRow->addWidget(X_Axis_Label_Attributes);
    labelLayout->addLayout(labelRow);
    axisLayout->addWidget(X_Axis_Label_GroupBox);

    Scale_Opt = named(new QGroupBox(X_Axis_GroupBox), "Scale_Opt");
    auto* scaleLayout = named(new QVBoxLayout(Scale_Opt), "verticalLayout_8");
    Auto_Scale_Checkbox = named(new QCheckBox(tr("Auto Scale"), Scale_Opt), "Auto_Scale_Checkbox");
    // If nothing changes this initial state, applyPlotOptions writes AutoscaleOnOff as 1.
    Auto_Scale_Checkbox->setChecked(true);
    scaleLayout->addWidget(Auto_Scale_Checkbox);
    auto* range = named(new QHBoxLayout, "horizontalLayout_3");
    Scaleopt_Min_Title = label(Scale_Opt, "Scaleopt_Min_Title", tr("Min"));
    Scaleopt_Min = field(Scale_Opt, "Scaleopt_Min");
    Scaleopt_Max_Title = label(Scale_Opt, "Scaleopt_Max_Title", tr("Max"));
    Scaleopt_Max = field(Scale_Opt, "Scaleopt_Max");
    Scaleopt_Step_Title = label(Scale_Opt, "Scaleopt_Step_Title", tr("Step"));
    Scaleopt_Step = field(Scale_Opt, "Scaleopt_Step");
    range->addLayout(column("verticalLayout_10", Scaleopt_Min_Title, Scaleopt_Min));
    range->addLayout(column("verticalLayout_11", Scaleopt_Max_Title, Scaleopt_Max));
    range->addLayout(column("verticalLayout_12", Scaleopt_Step_Title, Scaleopt_Step));
    scaleLayout->addLayout(range);
    axisLayout->addWidget(Scale_Opt);

    auto* scaleRow = named(new QHBoxLayout, "horizontalLayout_5");
    Scale_Selection = named(new QGroupBox(tr("Scale"), X_Axis_GroupBox), "Scale_Selection");
    auto* radios = named(new QHBoxLayout(Scale_Selection), "horizontalLayout_4");
    // The two radio buttons exclude each other because they share the parent Scale_Selection.
    // Neither is checked here, and applyPlotOptions looks only at Log_Scale, so with neither
    // checked it writes Logarithmic as 0.
    Linear_Scale = named(new QRadioButton(tr("Linear"), Scale_Selection), "Linear_Scale");
    Log_Scale = named(new QRadioButton(tr("Log"), Scale_Selection), "Log_Scale");
    radios->addStretch();
    radios->addWidget(Linear_Scale);
    radios->addStretch();
    radios->addWidget(Log_Scale);
    radios->addStretch();
    Grid_Attributes = button(X_Axis_GroupBox, "Grid_Attributes", tr("Grid..."));
    scaleRow->addWidget(Scale_Selection);
    scaleRow->addWidget(Grid_Attributes);
    axisLayout->addLayout(scaleRow);
    optionsLayout->addWidget(X_Axis_GroupBox);
    // Takes up the spare height, so the two groups stay at the top of the page in a tall dialog.
    optionsLayout->addStretch();
    PlotDialog_Main->addTab(optionsPage, tr("Plot Options"));

    // The button row: OK, Cancel and Help spaced evenly under a line.
    main->addWidget(line(this, "PlotDialog_ButtonLine"));
    auto* buttons = named(new QGridLayout, "gridLayout");
    // OK and Cancel each have a button box of their own, so each can sit in its own grid column.
    // The accepted signal therefore comes from PlotDialog_Ok and rejected from PlotDialog_Cancel,
    // and a slot has to be connected to the matching box.
    PlotDialog_Ok = named(new QDialogButtonBox(QDialogButtonBox::Ok, this), "PlotDialog_Ok");
    PlotDialog_Ok->setCenterButtons(true);
    PlotDialog_Cancel = named(new QDialogButtonBox(QDialogButtonBox::Cancel, this), "PlotDialog_Cancel");
    PlotDialog_Cancel->setCenterButtons(true);
    PlotDialog_Help = button(this, "PlotDialog_Help", tr("Help"));
    // The buttons sit in columns 2, 4 and 6, and the empty columns 1, 3, 5 and 7 share the spare
    // width equally, which gives the same gap before, between and after them.
    for (int c : {1, 3, 5, 7})
        buttons->setColumnStretch(c, 1);
    buttons->addWidget(PlotDialog_Ok, 0, 2);
    buttons->addWidget(PlotDialog_Cancel, 0, 4);
    buttons->addWidget(PlotDialog_Help, 0, 6);
    main->addLayout(buttons);
    PlotDialog_Main->setCurrentIndex(0);
}
