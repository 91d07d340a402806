// The polar, Smith, antenna and list tabs: each loads its fields from a list the script library's init
// function answers and hands them back at OK as a list the OK callback applies. Both lists are laid out
// by position; the tables below give each tab's layout, loader order and OK order apart.
#include "dialogs/plot/PlotDialog.h"
#include "dialogs/plot/PlotDialogOption.h"

#include "dialogs/common/ScriptLibraryCallC.h"
#include "model/PVbaseC.h"
#include "model/PVvalT.h"
#include "system/pvs_user_messages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>

#include <vector>

namespace {

// How an item is read into its widget and written back.
enum class FieldE {
    Title,      // the dialog's plot title
    Text,       // a line edit's text
    Number,     // a line edit's text that must read as a number at OK
    Flag,       // a check box
    Digits,     // loaded as an integer, handed back as the typed text
    Format,     // a combo box: loaded as an index, handed back as its text
    Coordinate, // a combo box: loaded and handed back as its text
};

// Matched by text at load and handed back as text, so the spelling is part of the exchange with
// the scripts; a text not listed falls back to the first entry.
const QStringList kSmithCoordinates = {"Impedance", "Admittance", "Both"};
// Load picks an entry by its position, OK hands back its text: a loaded 2 shows "Scientific" and
// goes back as "Scientific". Reordering the entries changes what a loaded index selects.
const QStringList kListFormats = {"Auto", "Full", "Scientific", "Engineering", "Hex", "Octal", "Binary"};

// A value of another kind gives an empty text, an integer or real included, so a number that is to
// show in a line edit has to arrive as a string.
QString textOf(const ZslValueC& value) {
    return value.kind() == ZslValueC::StringE ? QString::fromLocal8Bit(value.GetString().c_str()) : QString();
}

bool flagOf(const ZslValueC& value) {
    const auto k = value.kind();
    return (k == ZslValueC::BoolE || k == ZslValueC::IntegerE || k == ZslValueC::RealE) && value.GetBool();
}

bool readsAsNumber(const QString& text) {
    bool ok = false;
    text.trimmed().toDouble(&ok);
    return ok;
}

} // namespace

// One row of a tab's table. The kind decides which widget class loadScriptedTab and scriptedOk
// cast to, without a check, so a row's kind and widget must agree. Only a Title row may have a
// null widget.
struct PlotDialogOption::ScriptedFieldT {
    FieldE kind;
    QWidget* widget;
    const char* title = nullptr; // for Number: the field's name in messages
};

// The loader lists, item by item (item 0 is the title).
std::vector<PlotDialogOption::ScriptedFieldT> PlotDialogOption::scriptedInitFields(int tab) {
    const ScriptedFieldT title{FieldE::Title, nullptr};
    switch (tab) {
    case PolarTabE:
        // A row's place here is the index read from the script's list: Polar_Auto_Scale is item 1,
        // Polar_Axis_Box item 7. A row moved or added shifts the items after it.
        return {title,
                {FieldE::Flag, Polar_Auto_Scale},
                {FieldE::Flag, Polar_Display},
                {FieldE::Number, Polar_Indep_Start, "Start"},
                {FieldE::Number, Polar_Indep_Stop, "Stop"},
                {FieldE::Number, Polar_Max, "Max"},
                {FieldE::Number, Polar_Step, "Step"},
                {FieldE::Text, Polar_Axis_Box}};
    case SmithTabE:
        return {title,
                {FieldE::Text, Smith_Axis_Box},
                {FieldE::Coordinate, Smith_Coordinate},
                {FieldE::Flag, Smith_Auto_Scale},
                {FieldE::Flag, Smith_Display},
                {FieldE::Number, Smith_Indep_Start, "Start"},
                {FieldE::Number, Smith_Indep_Stop, "Stop"},
                {FieldE::Number, Smith_Max, "Max"}};
    case AntennaTabE:
        return {title,
                {FieldE::Text, Antenna_Indep_Box},
                {FieldE::Flag, Antenna_Auto},
                {FieldE::Number, Antenna_Max, "Max"},
                {FieldE::Number, Antenna_Min, "Min"},
                {FieldE::Text, Antenna_Dep_Box},
                {FieldE::Flag, Antenna_Display},
                {FieldE::Number, Antenna_Indep_Start, "Start"},
                {FieldE::Number, Antenna_Indep_Stop, "Stop"},
                {FieldE::Number, Antenna_Step, "Step"}};
    case ListTabE:
        return {title,
                {FieldE::Format, List_Formate},
                {FieldE::Digits, List_Sig_Digits},
                {FieldE::Flag, List_Display},
                {FieldE::Flag, List_Indep},
                {FieldE::Flag, List_Suppress},
                {FieldE::Flag, List_Transpose}};
    default:
        return {};
    }
}

// The OK lists in the order the values are inserted (each at the head, so the list handed over holds
// them last first).
std::vector<PlotDialogOption::ScriptedFieldT> PlotDialogOption::scriptedOkFields(int tab) {
    const ScriptedFieldT title{FieldE::Title, nullptr};
    switch (tab) {
    case PolarTabE:
        // After the head insertions the list handed over runs back to front: Polar_Step is item 0,
        // Polar_Max item 1, and the title item 7.
        return {title,
                {FieldE::Flag, Polar_Display},
                {FieldE::Text, Polar_Axis_Box},
                {FieldE::Flag, Polar_Auto_Scale},
                {FieldE::Number, Polar_Indep_Start, "Start"},
                {FieldE::Number, Polar_Indep_Stop, "Stop"},
                {FieldE::Number, Polar_Max, "Max"},
                {FieldE::Number, Polar_Step, "Step"}};
    case SmithTabE:
        // Coordinate and axis box change places against the loader table, while the remaining rows
        // run in the same order. Copying one table over the other would swap these two values.
        return {title,
                {FieldE::Coordinate, Smith_Coordinate},
                {FieldE::Text, Smith_Axis_Box},
                {FieldE::Flag, Smith_Auto_Scale},
                {FieldE::Flag, Smith_Display},
                {FieldE::Number, Smith_Indep_Start, "Start"},
                {FieldE::Number, Smith_Indep_Stop, "Stop"},
                {FieldE::Number, Smith_Max, "Max"}};
    case AntennaTabE:
        return {title,
                {FieldE::Text, Antenna_Indep_Box},
                {FieldE::Text, Antenna_Dep_Box},
                {FieldE::Flag, Antenna_Display},
                {FieldE::Flag, Antenna_Auto},
                {FieldE::Number, Antenna_Indep_Start, "Start"},
                {FieldE::Number, Antenna_Indep_Stop, "Stop"},
                {FieldE::Number, Antenna_Max, "Max"},
                {FieldE::Number, Antenna_Min, "Min"},
                {FieldE::Number, Antenna_Step, "Step"}};
    case ListTabE:
        return {title,
                {FieldE::Format, List_Formate},
                {FieldE::Digits, List_Sig_Digits},
                {FieldE::Flag, List_Display},
                {FieldE::Flag, List_Indep},
                {FieldE::Flag, List_Suppress},
                {FieldE::Flag, List_Transpose}};
    default:
        return {};
    }
}

// Runs the init function once per tab and spreads its answer over the widgets by position. A later
// visit returns at once, so what the user has typed since the first load is not overwritten.
void PlotDialogOption::loadScriptedTab(int tab, const char* initFunction) {
    if (loaded[tab]) return;
    ZslListC list =
        ScriptLibraryCallC(initFunction).ArgCopy(plotRecord.list()).ArgCopy(contextValue.value()).List();
    const std::vector<ScriptedFieldT> fields = scriptedInitFields(tab);
    for (size_t i = 0; i < fields.size(); ++i) {
        // A missing or short list does not stop the load: positions past its end take a
        // default-built value, and GetItem is called with valid indexes only.
        const ZslValueC value =
            list.list() && int(i) < list.Length() ? list.GetItem(uint32_t(i)) : ZslValueC();
        const ScriptedFieldT& f = fields[i];
        switch (f.kind) {
        case FieldE::Title:
            owner->SetTitleText(textOf(value));
            break;
        case FieldE::Text:
        case FieldE::Number:
            static_cast<QLineEdit*>(f.widget)->setText(textOf(value));
            break;
        case FieldE::Flag:
            static_cast<QCheckBox*>(f.widget)->setChecked(flagOf(value));
            break;
        case FieldE::Digits:
            static_cast<QLineEdit*>(f.widget)->setText(QString::number(value.GetInteger()));
            break;
        case FieldE::Format: {
            auto* box = static_cast<QComboBox*>(f.widget);
            if (box->count() == 0) box->addItems(kListFormats);
            const int64_t index = value.GetInteger();
            // An index outside the box falls back to the first entry: with the seven formats, 6
            // selects "Binary" while 7 and -1 select "Auto".
            box->setCurrentIndex(index >= 0 && index < box->count() ? int(index) : 0);
            // The label follows the format also when the first format loaded is the current one.
            listformatClicked();
            break;
        }
        case FieldE::Coordinate: {
            auto* box = static_cast<QComboBox*>(f.widget);
            if (box->count() == 0) box->addItems(kSmithCoordinates);
            // indexOf is case-sensitive and answers -1 for a text it lacks, which the max turns
            // into 0: "Admittance" gives 1, but "admittance" gives 0, which is "Impedance".
            box->setCurrentIndex(std::max(0, int(kSmithCoordinates.indexOf(textOf(value)))));
            break;
        }
        }
    }
    loaded[tab] = true;
}

// Reads the widgets in the order of the OK table and inserts each value at the head. Nothing is
// validated here: an empty line edit goes out as an empty string, so the list keeps its length and
// positions.
ZslListC PlotDialogOption::scriptedOk(int tab) {
    ZslListC list = ZslListC::Create(0);
    for (const ScriptedFieldT& f : scriptedOkFields(tab)) {
        ZslValueC value;
        switch (f.kind) {
        case FieldE::Title:
            value = ZslValueC::FromString(toStringC(owner->TitleText()).c_str());
            break;
        case FieldE::Text:
        case FieldE::Number:
        case FieldE::Digits:
            value = ZslValueC::FromString(toStringC(static_cast<QLineEdit*>(f.widget)->text()).c_str());
            break;
        case FieldE::Flag:
            value = ZslValueC::FromBool(static_cast<QCheckBox*>(f.widget)->isChecked());
            break;
        case FieldE::Format:
        case FieldE::Coordinate:
            value =
                ZslValueC::FromString(toStringC(static_cast<QComboBox*>(f.widget)->currentText()).c_str());
            break;
        }
        list.Insert(value);
    }
    return list;
}

// Checks only the tab EnabledTab answers and stops at the first bad field in OK table order, so
// the user meets one message at a time.
bool PlotDialogOption::CheckTypedNumbers() {
    const int tab = EnabledTab();
    if (tab != PolarTabE && tab != SmithTabE && tab != AntennaTabE && tab != ListTabE) return true;
    for (const ScriptedFieldT& f : scriptedOkFields(tab)) {
        auto* field = qobject_cast<QLineEdit*>(f.widget);
        if (!field || !field->isEnabled() || (f.kind != FieldE::Number && f.kind != FieldE::Digits)) continue;
        // An empty field leaves the plot's value; text that is no number would be read as 0.
        if (field->text().trimmed().isEmpty() || readsAsNumber(field->text())) continue;
        // Digits rows carry no title, so f.title is null for them and the name has to come from
        // List_Digits_Title instead.
        const QString name = f.kind == FieldE::Digits ? List_Digits_Title->text() : tr(f.title);
        // The tab numbers double as page indexes; the page is brought forward first so that the
        // field can take the focus below.
        Plotoption_Main->setCurrentIndex(tab);
        showWarningMessage(tr("Plot Options"),
                           tr("The %1 field of the %2 tab reads \"%3\", which is no number. "
                              "Type a number or Cancel; the plot keeps its values.")
                               .arg(name, Plotoption_Main->tabText(tab), field->text()));
        field->setFocus();
        field->selectAll();
        return false;
    }
    return true;
}

// The two handlers are called by hand because setChecked does not emit clicked. They run on every
// call, also when the load was skipped.
void PlotDialogOption::polarInit() {
    loadScriptedTab(PolarTabE, "editPropPolarInit_qt");
    polarautoClicked();
    polardisplayClicked();
}

void PlotDialogOption::smithInit() {
    loadScriptedTab(SmithTabE, "editPropSmithInit_qt");
    smithautoClicked();
    smithdisplayClicked();
}

void PlotDialogOption::antennaInit() {
    loadScriptedTab(AntennaTabE, "editPropAntennaInit_qt");
    antennaautoClicked();
    antennadisplayClicked();
}

void PlotDialogOption::listInit() {
    // Tested here as well as in loadScriptedTab, because the auto-size box below is read from the
    // plot and not from the script's list; without this a second visit would reset it to the
    // plot's value.
    if (loaded[ListTabE]) return;
    loadScriptedTab(ListTabE, "editPropListInit_qt");
    IterIdC handle = PlotHandle();
    PVbaseC* plot = handle.IsNull() ? nullptr : handle.GetObject();
    PVvalT autoSize;
    AutoSizeWidthCheckBox->setChecked(plot && plot->Get("AutoSizeListingWidth", autoSize) &&
                                      autoSize.AsInt() != 0);
    listsupClicked();
}

ZslListC PlotDialogOption::polarOk() {
    return scriptedOk(PolarTabE);
}
ZslListC PlotDialogOption::smithOk() {
    return scriptedOk(SmithTabE);
}
ZslListC PlotDialogOption::antennaOk() {
    return scriptedOk(AntennaTabE);
}

// Auto-size is not part of the list: it is written straight to the plot, so this call changes the
// plot before the returned list is applied. With a null handle that step is skipped and the list
// is still returned.
ZslListC PlotDialogOption::listOk() {
    ZslListC list = scriptedOk(ListTabE);
    IterIdC handle = PlotHandle();
    if (PVbaseC* plot = handle.IsNull() ? nullptr : handle.GetObject())
        plot->Set("AutoSizeListingWidth",
                  PVvalT::InitInt(AutoSizeWidthCheckBox->checkState() == Qt::Checked ? 1 : 0));
    return list;
}
