// The form of the plot options panel: six tabs of fields, built on the dialog's "Plot Options" page.
#include "dialogs/plot/PlotDialogOption.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Widgets made with their object names and the form's size rules.
struct MakerT {
    // Parent of the widgets made here, which therefore owns and deletes them. A maker on the page
    // makes the group boxes; a maker on a group box makes its contents.
    QWidget* parent;

    // Hands back the pointer in the type it came in, so a widget can be made, named and assigned
    // to its member in one expression.
    template <class T> T* named(T* w, const char* name) const {
        w->setObjectName(name);
        return w;
    }
    QLabel* label(const char* name, const QString& text) const {
        auto* l = named(new QLabel(text, parent), name);
        // Keeps a title from taking spare height away from the fields. The two sentences on the
        // List tab lift this cap again because they wrap.
        l->setMaximumHeight(21);
        return l;
    }
    QLineEdit* edit(const char* name) const {
        auto* e = named(new QLineEdit(parent), name);
        // The floor counts towards the form's minimum size, below which the scroll area scrolls
        // instead of flattening the fields.
        e->setMinimumHeight(20);
        return e;
    }
    QPushButton* button(const char* name, const QString& text) const {
        return named(new QPushButton(text, parent), name);
    }
    QCheckBox* check(const char* name, const QString& text) const {
        return named(new QCheckBox(text, parent), name);
    }
    QRadioButton* radio(const char* name, const QString& text) const {
        return named(new QRadioButton(text, parent), name);
    }
    QGroupBox* group(const char* name, const QString& title) const {
        return named(new QGroupBox(title, parent), name);
    }
};

// Looks the text up in the translation context "plotoptiontabs", which is also the form's object
// name. Without a translation the text itself comes back, so the English words below are both key
// and fallback; changing one also changes its key.
QString formText(const char* text) {
    return QCoreApplication::translate("plotoptiontabs", text);
}

// A title label over its line edit.
QVBoxLayout* titled(QLabel* title, QLineEdit* edit) {
    // Made without a parent: the caller has to add it to a layout of the box that holds the title
    // and the edit, and that layout then owns it.
    auto* column = new QVBoxLayout;
    column->setSpacing(2);
    column->addWidget(title);
    column->addWidget(edit);
    return column;
}

// An "Axis Label" group: the label's line edit and its "More..." button, and any further buttons.
void labelRow(QGroupBox* group, QLineEdit* edit, std::initializer_list<QPushButton*> buttons) {
    // Installs the row on the group, which must not have a layout yet. The stretch of 1 gives the
    // edit the spare width; the buttons keep their natural width and follow in the order of the
    // list.
    auto* row = new QHBoxLayout(group);
    row->addWidget(edit, 1);
    for (QPushButton* b : buttons) row->addWidget(b);
}

} // namespace

// Assigns the widget members, which have no value before, so it must run before any method that
// uses one. It only builds: the fields stay empty, the combo boxes get no entries and no slot is
// connected here. Ownership runs from the page through the scroll area, the form and
// Plotoption_Main to the six tab pages, so nothing needs an explicit delete.
void PlotDialogOption::BuildForm(QWidget* page) {
    // The tabs scroll when the dialog is made smaller than they need, rather than squeezing fields.
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(page);
    scroll->setObjectName("Plotoption_Scroll");
    scroll->setFrameShape(QFrame::NoFrame);
    // Lets the form grow with the scroll area; without it the form would keep its own size when
    // the dialog is enlarged.
    scroll->setWidgetResizable(true);
    pageLayout->addWidget(scroll);
    // Has no parent yet; setWidget() below hands it to the scroll area.
    auto* form = new QWidget;
    form->setObjectName("plotoptiontabs");
    auto* outer = new QVBoxLayout(form);
    outer->setObjectName("verticalLayout_16");
    outer->setContentsMargins(0, 0, 0, 0);
    Plotoption_Main = new QTabWidget(form);
    Plotoption_Main->setObjectName("Plotoption_Main");
    outer->addWidget(Plotoption_Main);
    // Called once the form has its layout: QScrollArea needs this order, as a layout added later
    // would leave the form invisible.
    scroll->setWidget(form);
    // The dots are added after the translation, so the text looked up has none. Five tabs share
    // the result; the List tab has no logo button.
    const QString logo = formText("XOL Logo") + "...";

    // Rectangular: the axis list on the left, the fields of the chosen axis on the right.
    {
        // Made without a parent, like the other five pages; addTab() at the end of each block
        // passes the page to the tab widget.
        Linear_Plot = new QWidget;
        Linear_Plot->setObjectName("Linear_Plot");
        MakerT m{Linear_Plot};
        Axis_Box_Title = m.label("Axis_Box_Title", formText("Select Axis"));
        Linear_Axis_List = m.named(new QListWidget(Linear_Plot), "Linear_Axis_List");
        Linear_Addaxis_Button = m.button("Linear_Addaxis_Button", formText("Add Axis..."));
        Axis_Label = m.group("Axis_Label", formText("Axis Label"));
        // What g makes belongs to the group box, so when linearInit disables Axis_Label for want
        // of a plot, the edit and its button go with it.
        MakerT g{Axis_Label};
        Axis_Label_Box = g.edit("Axis_Label_Box");
        Axis_Label_Attribute = g.button("Axis_Label_Attribute", formText("More..."));
        labelRow(Axis_Label, Axis_Label_Box, {Axis_Label_Attribute});
        // Without a title the group is just a frame, but it still lets linearInit disable all the
        // scale fields through one widget.
        Scale_Opt = m.group("Scale_Opt", QString());
        MakerT s{Scale_Opt};
        Auto_scale = s.check("Auto_scale", formText("Auto Scale"));
        Scaleopt_Min_Title = s.label("Scaleopt_Min_Title", formText("Min"));
        Scaleopt_Max_Title = s.label("Scaleopt_Max_Title", formText("Max"));
        Scaleopt_Step_Title = s.label("Scaleopt_Step_Title", formText("Step"));
        Scaleopt_Min = s.edit("Scaleopt_Min");
        Scaleopt_Max = s.edit("Scaleopt_Max");
        Scaleopt_Step = s.edit("Scaleopt_Step");
        auto* scale = new QVBoxLayout(Scale_Opt);
        scale->addWidget(Auto_scale);
        auto* ends = new QHBoxLayout;
        ends->addLayout(titled(Scaleopt_Min_Title, Scaleopt_Min));
        ends->addLayout(titled(Scaleopt_Max_Title, Scaleopt_Max));
        ends->addLayout(titled(Scaleopt_Step_Title, Scaleopt_Step));
        scale->addLayout(ends);
        Scale_Selection = m.group("Scale_Selection", formText("Scale"));
        // The two radio buttons need the same parent: Qt makes siblings exclude each other. So
        // checking Log_Scale in showAxis clears Linear_Scale, and the reverse, and StoreFields can
        // tell the scale from the Log button alone.
        MakerT r{Scale_Selection};
        Linear_Scale = r.radio("Linear_Scale", formText("Linear"));
        Log_Scale = r.radio("Log_Scale", formText("Log"));
        auto* radios = new QHBoxLayout(Scale_Selection);
        radios->addWidget(Linear_Scale);
        radios->addWidget(Log_Scale);
        Linear_Grid_Button = m.button("Linear_Grid_Button", formText("Grid..."));
        Linear_Plot_Logo_Button = m.button("Linear_Plot_Logo_Button", logo);

        auto* left = new QVBoxLayout;
        left->addWidget(Axis_Box_Title);
        // The stretch gives the list the spare height, while the title above and the button below
        // keep theirs.
        left->addWidget(Linear_Axis_List, 1);
        left->addWidget(Linear_Addaxis_Button);
        auto* right = new QVBoxLayout;
        right->addWidget(Axis_Label);
        right->addWidget(Scale_Opt);
        right->addWidget(Scale_Selection);
        auto* buttons = new QHBoxLayout;
        buttons->addWidget(Linear_Grid_Button);
        buttons->addWidget(Linear_Plot_Logo_Button);
        right->addLayout(buttons);
        // Takes up the spare height, so the groups stay together at the top instead of spreading
        // over the tab.
        right->addStretch();
        auto* columns = new QHBoxLayout(Linear_Plot);
        // Equal stretch on both sides: the list and the fields share the width in halves as far as
        // their minimum sizes allow.
        columns->addLayout(left, 1);
        columns->addLayout(right, 1);
        // The order of the addTab() calls is bound to TabE, since the tab index is the type
        // number: this page has to be added first to get LinearTabE, 0.
        Plotoption_Main->addTab(Linear_Plot, formText("Linear"));
    }

    // Polar.
    {
        Polar_Plot = new QWidget;
        Polar_Plot->setObjectName("Polar_Plot");
        MakerT m{Polar_Plot};
        Polar_Axis_Label = m.group("Polar_Axis_Label", formText("Axis Label"));
        MakerT g{Polar_Axis_Label};
        Polar_Axis_Box = g.edit("Polar_Axis_Box");
        Polar_Axis_Attribute = g.button("Polar_Axis_Attribute", formText("More..."));
        labelRow(Polar_Axis_Label, Polar_Axis_Box, {Polar_Axis_Attribute});
        // Made before the scale fields on purpose of order: this tab gets no setTabOrder() call,
        // so the Tab key follows creation, here from the label and its button to Grid and then to
        // the scale.
        Polar_Grid_Button = m.button("Polar_Grid_Button", formText("Grid..."));
        Polar_Axis_Detail = m.group("Polar_Axis_Detail", QString());
        MakerT d{Polar_Axis_Detail};
        Polar_Auto_Scale = d.check("Polar_Auto_Scale", formText("Auto Scale"));
        Polar_Max_Title = d.label("Polar_Max_Title", formText("Max"));
        Polar_Max = d.edit("Polar_Max");
        Polar_Step_Title = d.label("Polar_Step_Title", formText("Step"));
        Polar_Step = d.edit("Polar_Step");
        auto* detail = new QHBoxLayout(Polar_Axis_Detail);
        detail->addWidget(Polar_Auto_Scale);
        detail->addLayout(titled(Polar_Max_Title, Polar_Max));
        detail->addLayout(titled(Polar_Step_Title, Polar_Step));
        Polar_Indep_Var = m.group("Polar_Indep_Var", formText("Independent Variable"));
        MakerT i{Polar_Indep_Var};
        Polar_Indep_Start_Title = i.label("Polar_Indep_Start_Title", formText("Start"));
        Polar_Indep_Start = i.edit("Polar_Indep_Start");
        Polar_Indep_Stop_Title = i.label("Polar_Indep_Stop_Title", formText("Stop"));
        Polar_Indep_Stop = i.edit("Polar_Indep_Stop");
        Polar_Display = i.check("Polar_Display", formText("Display All"));
        auto* indep = new QHBoxLayout(Polar_Indep_Var);
        indep->addLayout(titled(Polar_Indep_Start_Title, Polar_Indep_Start));
        indep->addLayout(titled(Polar_Indep_Stop_Title, Polar_Indep_Stop));
        indep->addWidget(Polar_Display);
        Polar_Plot_Logo_Button = m.button("Polar_Plot_Logo_Button", logo);
        // The label group and the Grid button share the first row, with the spare width going to
        // the label. The row has no parent until the page's column takes it in.
        auto* top = new QHBoxLayout;
        top->addWidget(Polar_Axis_Label, 1);
        top->addWidget(Polar_Grid_Button);
        auto* column = new QVBoxLayout(Polar_Plot);
        column->addLayout(top);
        column->addWidget(Polar_Axis_Detail);
        column->addWidget(Polar_Indep_Var);
        // Aligned left, the button keeps its natural width; without that the column would stretch
        // it across the whole tab.
        column->addWidget(Polar_Plot_Logo_Button, 0, Qt::AlignLeft);
        column->addStretch();
        // Second page, so its index is PolarTabE, 1.
        Plotoption_Main->addTab(Polar_Plot, formText("Polar"));
    }

    // Smith.
    {
        Smith_Plot = new QWidget;
        Smith_Plot->setObjectName("Smith_Plot");
        MakerT m{Smith_Plot};
        Smith_Axis = m.group("Smith_Axis", formText("Axis Label"));
        MakerT g{Smith_Axis};
        Smith_Axis_Box = g.edit("Smith_Axis_Box");
        Smith_Axis_Attribute = g.button("Smith_Axis_Attribute", formText("More..."));
        labelRow(Smith_Axis, Smith_Axis_Box, {Smith_Axis_Attribute});
        Smith_Coordinate_Title = m.label("Smith_Coordinate_Title", formText("Coordinate"));
        // Gets no entries here. It goes through named() because MakerT has no function of its own
        // for combo boxes, and its creation after the label group sets its turn for the Tab key.
        Smith_Coordinate = m.named(new QComboBox(Smith_Plot), "Smith_Coordinate");
        Smith_Axis_Detail = m.group("Smith_Axis_Detail", QString());
        MakerT d{Smith_Axis_Detail};
        Smith_Auto_Scale = d.check("Smith_Auto_Scale", formText("Auto Scale"));
        Smith_Max_Title = d.label("Smith_Max_Title", formText("Max"));
        Smith_Max = d.edit("Smith_Max");
        // One row with auto scale and maximum; there is no step field here, unlike on the polar
        // tab.
        auto* detail = new QHBoxLayout(Smith_Axis_Detail);
        detail->addWidget(Smith_Auto_Scale);
        detail->addLayout(titled(Smith_Max_Title, Smith_Max));
        Smith_Grid_Button = m.button("Smith_Grid_Button", formText("Grid..."));
        Smith_Indep_Var = m.group("Smith_Indep_Var", formText("Independent Variable"));
        MakerT i{Smith_Indep_Var};
        Smith_Indep_Start_Title = i.label("Smith_Indep_Start_Title", formText("Start"));
        Smith_Indep_Start = i.edit("Smith_Indep_Start");
        Smith_Indep_Stop_Title = i.label("Smith_Indep_Stop_Title", formText("Stop"));
        Smith_Indep_Stop = i.edit("Smith_Indep_Stop");
        Smith_Display = i.check("Smith_Display", formText("Display All"));
        auto* indep = new QHBoxLayout(Smith_Indep_Var);
        indep->addLayout(titled(Smith_Indep_Start_Title, Smith_Indep_Start));
        indep->addLayout(titled(Smith_Indep_Stop_Title, Smith_Indep_Stop));
        indep->addWidget(Smith_Display);
        Smith_Plot_Logo_Button = m.button("Smith_Plot_Logo_Button", logo);
        auto* top = new QHBoxLayout;
        top->addWidget(Smith_Axis, 1);
        // The title is put over the combo box by hand, since titled() takes only a line edit.
        auto* coordinate = new QVBoxLayout;
        coordinate->addWidget(Smith_Coordinate_Title);
        coordinate->addWidget(Smith_Coordinate);
        top->addLayout(coordinate);
        auto* middle = new QHBoxLayout;
        // The stretch widens the frame, and the Grid button beside it keeps its natural width.
        middle->addWidget(Smith_Axis_Detail, 1);
        middle->addWidget(Smith_Grid_Button);
        auto* column = new QVBoxLayout(Smith_Plot);
        column->addLayout(top);
        column->addLayout(middle);
        column->addWidget(Smith_Indep_Var);
        column->addWidget(Smith_Plot_Logo_Button, 0, Qt::AlignLeft);
        column->addStretch();
        // Third page, so its index is SmithTabE, 2.
        Plotoption_Main->addTab(Smith_Plot, formText("Smith"));
    }

    // Stacked: as the rectangular tab, without Add Axis.
    {
        Stack_Plot = new QWidget;
        Stack_Plot->setObjectName("Stack_Plot");
        MakerT m{Stack_Plot};
        Stack_Axis_Title = m.label("Stack_Axis_Title", formText("Select Axis"));
        Stack_Axis_List = m.named(new QListWidget(Stack_Plot), "Stack_Axis_List");
        // One of the widgets stackInit disables when no axis could be listed; what the group
        // contains is disabled with it.
        Stack_Axis_Label = m.group("Stack_Axis_Label", formText("Axis Label"));
        MakerT g{Stack_Axis_Label};
        Stack_Axis_Label_Box = g.edit("Stack_Axis_Label_Box");
        Stack_Axis_Label_Attribute = g.button("Stack_Axis_Label_Attribute", formText("More..."));
        labelRow(Stack_Axis_Label, Stack_Axis_Label_Box, {Stack_Axis_Label_Attribute});
        Stack_Axis_Detail = m.group("Stack_Axis_Detail", QString());
        MakerT d{Stack_Axis_Detail};
        Stack_Axis_Auto = d.check("Stack_Axis_Auto", formText("Auto Scale"));
        Stack_Axis_Min_Title = d.label("Stack_Axis_Min_Title", formText("Min"));
        Stack_Axis_Max_Title = d.label("Stack_Axis_Max_Title", formText("Max"));
        Stack_Axis_Step_Title = d.label("Stack_Axis_Step_Title", formText("Step"));
        Stack_Axis_Min = d.edit("Stack_Axis_Min");
        Stack_Axis_Max = d.edit("Stack_Axis_Max");
        Stack_Axis_Step = d.edit("Stack_Axis_Step");
        // A grid where the rectangular tab nests boxes: the titles in row 1 and the edits in row 2
        // share their columns, so each title stays over its field at any width.
        auto* detail = new QGridLayout(Stack_Axis_Detail);
        // Row 0, column 0, one row high and three columns wide: the check box spans Min, Max and
        // Step rather than widening the first column alone.
        detail->addWidget(Stack_Axis_Auto, 0, 0, 1, 3);
        detail->addWidget(Stack_Axis_Min_Title, 1, 0);
        detail->addWidget(Stack_Axis_Max_Title, 1, 1);
        detail->addWidget(Stack_Axis_Step_Title, 1, 2);
        detail->addWidget(Stack_Axis_Min, 2, 0);
        detail->addWidget(Stack_Axis_Max, 2, 1);
        detail->addWidget(Stack_Axis_Step, 2, 2);
        Stack_Scale = m.group("Stack_Scale", formText("Scale"));
        // A separate parent from that of the rectangular pair, so these two buttons exclude each
        // other without touching the scale chosen on the other tab.
        MakerT r{Stack_Scale};
        Stack_Scale_Linear = r.radio("Stack_Scale_Linear", formText("Linear"));
        Stack_Scale_Log = r.radio("Stack_Scale_Log", formText("Log"));
        auto* radios = new QHBoxLayout(Stack_Scale);
        radios->addWidget(Stack_Scale_Linear);
        radios->addWidget(Stack_Scale_Log);
        Stack_Grid_Button = m.button("Stack_Grid_Button", formText("Grid..."));
        Stack_Plot_Logo_Button = m.button("Stack_Plot_Logo_Button", logo);

        auto* left = new QVBoxLayout;
        left->addWidget(Stack_Axis_Title);
        left->addWidget(Stack_Axis_List, 1);
        auto* right = new QVBoxLayout;
        right->addWidget(Stack_Axis_Label);
        right->addWidget(Stack_Axis_Detail);
        right->addWidget(Stack_Scale);
        auto* buttons = new QHBoxLayout;
        buttons->addWidget(Stack_Grid_Button);
        buttons->addWidget(Stack_Plot_Logo_Button);
        right->addLayout(buttons);
        right->addStretch();
        auto* columns = new QHBoxLayout(Stack_Plot);
        columns->addLayout(left, 1);
        columns->addLayout(right, 1);
        // Fourth page, so its index is StackTabE, 3, the same number under which stackInit keeps
        // its loaded flag.
        Plotoption_Main->addTab(Stack_Plot, formText("Stack"));
    }

    // List.
    {
        List_Plot = new QWidget;
        List_Plot->setObjectName("List_Plot");
        MakerT m{List_Plot};
        List_Formate_Title = m.label("List_Formate_Title", formText("Format"));
        // Gets no entries here, as with the coordinate box of the Smith tab.
        List_Formate = m.named(new QComboBox(List_Plot), "List_Formate");
        List_Digits_Title = m.label("List_Digits_Title", formText("Siginificant Digits"));
        List_Sig_Digits = m.edit("List_Sig_Digits");
        List_Listing_Button = m.button("List_Listing_Button", formText("Listing Text..."));
        List_Outline_Button = m.button("List_Outline_Button", formText("Outline..."));
        List_Display = m.check("List_Display", formText("Display Column Headings"));
        List_Indep = m.check("List_Indep", formText("Display Indep. Data"));
        List_Table_Format = m.group("List_Table_Format", formText("Table Format"));
        MakerT t{List_Table_Format};
        // The space at the end of the text is part of the translation key, so a translation has to
        // be entered with it to be found.
        Traces_Title_34 = t.label("Traces_Title_34",
                                  formText("Table format is available and used by default for lists with "));
        Traces_Title_35 = t.label("Traces_Title_35", formText("2 independent and 1 dependent trace only."));
        // The two lines read as one sentence; they wrap rather than widen the dialog.
        for (QLabel* l : {Traces_Title_34, Traces_Title_35}) {
            l->setWordWrap(true);
            // label() capped the height at 21, which would cut off a wrapped second line;
            // QWIDGETSIZE_MAX is Qt's default maximum and so removes the cap.
            l->setMaximumHeight(QWIDGETSIZE_MAX);
        }
        List_Suppress = t.check("List_Suppress", formText("Suppress Table Format"));
        List_Transpose = t.check("List_Transpose", formText("Transpose Data (recommended for Envelope data)"));
        auto* table = new QVBoxLayout(List_Table_Format);
        // The type is spelled out because a braced list that mixes QLabel and QCheckBox pointers
        // gives the compiler no single type to deduce.
        for (QWidget* w : std::initializer_list<QWidget*>{Traces_Title_34, Traces_Title_35, List_Suppress,
                                                          List_Transpose})
            table->addWidget(w);
        groupBox = m.group("groupBox", formText("Automatic Table Resize"));
        MakerT a{groupBox};
        AutoSizeWidthCheckBox = a.check("AutoSizeWidthCheckBox", formText("Resize Table Width To Fit Data"));
        (new QVBoxLayout(groupBox))->addWidget(AutoSizeWidthCheckBox);
        auto* column = new QVBoxLayout(List_Plot);
        auto* formats = new QHBoxLayout;
        auto* format = new QVBoxLayout;
        format->addWidget(List_Formate_Title);
        format->addWidget(List_Formate);
        formats->addLayout(format);
        // titled() works here because both widgets were made on the page itself, whose column
        // takes in this row below.
        formats->addLayout(titled(List_Digits_Title, List_Sig_Digits));
        column->addLayout(formats);
        auto* buttons = new QHBoxLayout;
        buttons->addWidget(List_Listing_Button);
        buttons->addWidget(List_Outline_Button);
        column->addLayout(buttons);
        column->addWidget(List_Display);
        column->addWidget(List_Indep);
        column->addWidget(List_Table_Format);
        column->addWidget(groupBox);
        column->addStretch();
        // Fifth page, so its index is ListTabE, 4, on which the setCurrentIndex() call below
        // relies.
        Plotoption_Main->addTab(List_Plot, formText("List"));
    }

    // Antenna.
    {
        Antenna_Plot = new QWidget;
        Antenna_Plot->setObjectName("Antenna_Plot");
        MakerT m{Antenna_Plot};
        Antenna_Dep_Label = m.group("Antenna_Dep_Label", formText("Dependent Axis (Magnitude)"));
        MakerT dl{Antenna_Dep_Label};
        Antenna_Dep_Box = dl.edit("Antenna_Dep_Box");
        Antenna_Dep_Attribute = dl.button("Antenna_Dep_Attribute", formText("More..."));
        Antenna_Dep_Grid = dl.button("Antenna_Dep_Grid", formText("Grid..."));
        // Two buttons in this row: each antenna axis has a Grid button of its own, where the
        // rectangular, polar, Smith and stacked tabs have one for the whole tab.
        labelRow(Antenna_Dep_Label, Antenna_Dep_Box, {Antenna_Dep_Attribute, Antenna_Dep_Grid});
        Antenna_Indep_Label = m.group("Antenna_Indep_Label", formText("Independent Axis (Degree)"));
        MakerT il{Antenna_Indep_Label};
        Antenna_Indep_Box = il.edit("Antenna_Indep_Box");
        Antenna_Indep_Attribute = il.button("Antenna_Indep_Attribute", formText("More..."));
        Antenna_Indep_Grid = il.button("Antenna_Indep_Grid", formText("Grid..."));
        labelRow(Antenna_Indep_Label, Antenna_Indep_Box, {Antenna_Indep_Attribute, Antenna_Indep_Grid});
        Antenna_Scale = m.group("Antenna_Scale", QString());
        MakerT s{Antenna_Scale};
        Antenna_Min_Title = s.label("Antenna_Min_Title", formText("Min"));
        Antenna_Max_Title = s.label("Antenna_Max_Title", formText("Max"));
        Antenna_Step_Title = s.label("Antenna_Step_Title", formText("Step"));
        Antenna_Min = s.edit("Antenna_Min");
        Antenna_Max = s.edit("Antenna_Max");
        Antenna_Step = s.edit("Antenna_Step");
        // Made after the three edits, so the Tab key reaches it last in this group, in keeping
        // with its place at the right end of the grid.
        Antenna_Auto = s.check("Antenna_Auto", formText("Auto Scale"));
        auto* scale = new QGridLayout(Antenna_Scale);
        scale->addWidget(Antenna_Min_Title, 0, 0);
        scale->addWidget(Antenna_Max_Title, 0, 1);
        scale->addWidget(Antenna_Step_Title, 0, 2);
        scale->addWidget(Antenna_Min, 1, 0);
        scale->addWidget(Antenna_Max, 1, 1);
        scale->addWidget(Antenna_Step, 1, 2);
        // Row 1, column 3: on the line of the edits, to the right of Step, with nothing over it in
        // the row of titles.
        scale->addWidget(Antenna_Auto, 1, 3);
        Antenna_Indep_Var = m.group("Antenna_Indep_Var", formText("Independent Variable"));
        MakerT i{Antenna_Indep_Var};
        Antenna_Indep_Start_Title = i.label("Antenna_Indep_Start_Title", formText("Start"));
        Antenna_Indep_Stop_Title = i.label("Antenna_Indep_Stop_Title", formText("Stop"));
        Antenna_Indep_Start = i.edit("Antenna_Indep_Start");
        Antenna_Indep_Stop = i.edit("Antenna_Indep_Stop");
        Antenna_Display = i.check("Antenna_Display", formText("Display All"));
        auto* indep = new QGridLayout(Antenna_Indep_Var);
        indep->addWidget(Antenna_Indep_Start_Title, 0, 0);
        indep->addWidget(Antenna_Indep_Stop_Title, 0, 1);
        indep->addWidget(Antenna_Indep_Start, 1, 0);
        indep->addWidget(Antenna_Indep_Stop, 1, 1);
        // Row 1, column 2: beside the Stop field and level with it, as the check box needs no
        // title of its own.
        indep->addWidget(Antenna_Display, 1, 2);
        Antenna_Plot_Logo_Button = m.button("Antenna_Plot_Logo_Button", logo);
        auto* column = new QVBoxLayout(Antenna_Plot);
        column->addWidget(Antenna_Dep_Label);
        column->addWidget(Antenna_Indep_Label);
        column->addWidget(Antenna_Scale);
        column->addWidget(Antenna_Indep_Var);
        column->addWidget(Antenna_Plot_Logo_Button, 0, Qt::AlignLeft);
        column->addStretch();
        // Last page, index AntennaTabE, 5. A further type would need its enumerator just before
        // TabCountE and its page added after this one, because the loaded array is sized by
        // TabCountE and indexed by tab number.
        Plotoption_Main->addTab(Antenna_Plot, formText("Antenna"));
    }
    // Placed after all the addTab() calls because QTabWidget ignores an index that has no page
    // yet.
    Plotoption_Main->setCurrentIndex(ListTabE);
    // Tight spacing: the six tabs share the dialog's 519 pixels of height with the dialog's own tabs
    // and buttons.
    for (int t = 0; t < Plotoption_Main->count(); ++t)
        for (QLayout* layout : Plotoption_Main->widget(t)->findChildren<QLayout*>()) {
            // findChildren() searches all levels, so the rows and columns nested in group boxes
            // get these values as well as each page's own layout. It finds only layouts that
            // already exist, so the loop has to stay behind the last tab's block. The layouts
            // outside the pages keep their own margins.
            layout->setContentsMargins(4, 4, 4, 4);
            layout->setSpacing(4);
        }

    // Keyboard order: down the list column, then down the fields.
    QWidget::setTabOrder(Linear_Axis_List, Linear_Addaxis_Button);
    // Each call puts its second widget right after its first, so the calls form a chain and have
    // to stay in this order. To insert a widget, replace one link by two: from its predecessor to
    // it, and from it to its successor. setTabOrder() also needs both widgets in the same window,
    // which holds once addTab() has taken in the pages.
    QWidget::setTabOrder(Linear_Addaxis_Button, Axis_Label_Box);
    QWidget::setTabOrder(Axis_Label_Box, Axis_Label_Attribute);
    QWidget::setTabOrder(Axis_Label_Attribute, Auto_scale);
    QWidget::setTabOrder(Auto_scale, Scaleopt_Min);
    QWidget::setTabOrder(Scaleopt_Min, Scaleopt_Max);
    QWidget::setTabOrder(Scaleopt_Max, Scaleopt_Step);
    QWidget::setTabOrder(Scaleopt_Step, Linear_Scale);
    QWidget::setTabOrder(Linear_Scale, Linear_Grid_Button);
    QWidget::setTabOrder(Linear_Grid_Button, Linear_Plot_Logo_Button);
    // A chain of its own for the stacked tab, not tied to the one above; with no Add Axis button
    // it goes from the list straight to the label. The polar, Smith, List and antenna tabs have no
    // chain and keep the order in which their widgets were made, so moving a creation line there
    // also moves a stop of the Tab key.
    QWidget::setTabOrder(Stack_Axis_List, Stack_Axis_Label_Box);
    QWidget::setTabOrder(Stack_Axis_Label_Box, Stack_Axis_Label_Attribute);
    QWidget::setTabOrder(Stack_Axis_Label_Attribute, Stack_Axis_Auto);
    QWidget::setTabOrder(Stack_Axis_Auto, Stack_Axis_Min);
    QWidget::setTabOrder(Stack_Axis_Min, Stack_Axis_Max);
    QWidget::setTabOrder(Stack_Axis_Max, Stack_Axis_Step);
    QWidget::setTabOrder(Stack_Axis_Step, Stack_Scale_Linear);
    QWidget::setTabOrder(Stack_Scale_Linear, Stack_Grid_Button);
    QWidget::setTabOrder(Stack_Grid_Button, Stack_Plot_Logo_Button);
}
