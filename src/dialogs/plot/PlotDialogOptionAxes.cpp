// The axis lists of the rectangular and stacked tabs: one entry per axis, shown one at a time in the
// fields, stored when another is chosen, and written to the axis objects at OK.
#include "dialogs/plot/PlotDialogOption.h"

#include "dialogs/common/ScriptLibraryCallC.h"
#include "dialogs/plot/PlotDialog.h"
#include "model/PVbaseC.h"
#include "model/PVvalT.h"
#include "model/pvs_object_access.h"
#include "plot/LcsC.h"
#include "plot/PVaxisC.h"
#include "plot/PVrectAxisC.h"
#include "plot/PVtickRange.h"
#include "system/pvs_user_messages.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include <cmath>

namespace {

// The standard axes a rectangular plot is given when it lacks them: kind, n-th of the kind, name.
struct StandardAxisT {
    int32_t kind;
    int32_t n;
    const char* name;
    bool secondary;
};
// The kind is also the orientation ensureAxes gives a listed axis, and n counts from 0 within a
// kind: {1, 1} is the second axis of kind 1. The secondary rows are skipped when withSecondary is
// false.
constexpr StandardAxisT kStandardAxes[] = {
    {1, 0, "X Axis", false},
    {2, 0, "Y Axis", false},
    {1, 1, "Bottom X Axis", true},
    {4, 0, "Right Y Axis", true},
};

// A property the object does not give reads as an empty string, so a caller can test isEmpty() and
// needs no separate flag. The bytes are decoded in the local 8-bit encoding.
QString textOf(PVbaseC* object, const char* name) {
    PVvalT v;
    return object->Get(name, v) ? QString::fromLocal8Bit(v.AsString().c_str()) : QString();
}

// Falls back to 0, which a caller cannot tell from a stored zero. applyAxisEntry copes with that:
// a minimum, maximum and step that all read 0 are widened there before they are written.
double realOf(PVbaseC* object, const char* name) {
    PVvalT v;
    return object->Get(name, v) ? v.AsReal() : 0;
}

int64_t intOf(PVbaseC* object, const char* name) {
    PVvalT v;
    return object->Get(name, v) ? v.AsInt() : 0;
}

// Taking the list as QWidget pointers lets one call mix group boxes and buttons.
void enable(std::initializer_list<QWidget*> widgets, bool on) {
    for (QWidget* w : widgets) w->setEnabled(on);
}

// Compares what the user can edit, as text and not as numbers; name, orientation and pending are
// left out. StoreFields leaves the text of an untouched number field alone, so merely showing an
// axis does not make its numbers differ.
bool sameSettings(const AxisEntry& a, const AxisEntry& b) {
    return a.userLabel == b.userLabel && a.minText == b.minText && a.maxText == b.maxText &&
           a.stepText == b.stepText && a.autoscale == b.autoscale && a.logarithmic == b.logarithmic;
}

// Walks the sub-plots of a stacked plot and their axes.
template <class F> void forEachStackedAxis(PVbaseC* stacked, F&& visit) {
    // visit returns true to end the whole walk, across the sub-plots too, and false to go on with
    // the next axis. A position without an object is passed over.
    IterIdC p;
    for (int more = stacked->GetFirst("Plot", p); more; more = stacked->GetNext(p)) {
        PVbaseC* plot = p.GetObject();
        if (!plot) continue;
        IterIdC a;
        for (int on = plot->GetFirst("Axis", a); on; on = plot->GetNext(a))
            if (PVbaseC* axis = a.GetObject(); axis && visit(axis)) return;
    }
}

} // namespace

// Copies the settings of an axis into a new entry and appends it to axisEntries or stackEntries.
// The entry keeps no pointer to the axis, which is why ensureAxes can pass a local probe and why
// the OK functions look each axis up again by name.
AxisEntry* PlotDialogOption::makeAxisEntry(PVbaseC* axis, bool rectangular) {
    auto entry = std::make_unique<AxisEntry>();
    entry->name = textOf(axis, "Name");
    entry->orientation = int32_t(intOf(axis, "Orientation"));
    entry->uiName = textOf(axis, "UIName");
    entry->userLabel = textOf(axis, "UserLabel");
    entry->autoscale = intOf(axis, "AutoscaleOnOff") != 0;
    entry->logarithmic = intOf(axis, "Logarithmic") != 0;
    if (auto* a = dynamic_cast<PVaxisC*>(axis)) entry->format = a->NumberFormat();
    // The step is read before the two ends because their texts are made with it as the reference;
    // the step serves as its own.
    const double step = realOf(axis, "StepSize");
    entry->stepText = axisValueText(step, step, entry->format);
    entry->minText = axisValueText(realOf(axis, "MinValue"), step, entry->format);
    entry->maxText = axisValueText(realOf(axis, "MaxValue"), step, entry->format);
    // Taken before the move: the unique_ptr is empty afterwards, while the entry itself stays
    // where it is even when the vector grows.
    AxisEntry* made = entry.get();
    (rectangular ? axisEntries : stackEntries).push_back(std::move(entry));
    return made;
}

// The first match wins and upper and lower case differ. An unknown name gives null, which the
// callers have to test.
AxisEntry* PlotDialogOption::findAxisEntry(const QString& name) const {
    for (const auto& e : axisEntries)
        if (e->name == name) return e.get();
    return nullptr;
}

AxisEntry* PlotDialogOption::findStackEntry(const QString& uiName) const {
    for (const auto& e : stackEntries)
        if (e->uiName == uiName) return e.get();
    return nullptr;
}

void PlotDialogOption::ensureAxes(PVbaseC* object, bool withSecondary) {
    auto* plot = dynamic_cast<LcsC*>(object);
    if (!plot) return;
    // A missing standard axis is listed with the settings a new axis has; the plot gets it at OK, and
    // only when the user changed it (a cancelled dialog leaves the plot as it was).
    for (const StandardAxisT& s : kStandardAxes) {
        // Either match is enough: a plot with two axes of kind 1 under names of its own already
        // answers FindAxis(1, 1), so no "Bottom X Axis" is listed for it.
        if ((s.secondary && !withSecondary) || plot->FindAxis(s.kind, s.n) || plot->FindAxisByName(s.name)) continue;
        // The probe lives for one pass and only supplies the settings of a new axis. Orientation
        // and name are set first because makeAxisEntry copies them.
        PVrectAxisC probe;
        probe.SetOrientation(s.kind);
        probe.SetAxisName(s.name);
        AxisEntry* entry = makeAxisEntry(&probe, true);
        entry->pending = true;
        // A copy by value: later edits change the entry but not this one, so MakePendingAxis can
        // compare the two at OK.
        loadedPending.push_back(*entry);
    }
}

void PlotDialogOption::linearInit() {
    if (loaded[LinearTabE]) return;
    // Set before anything is read, so a second call returns at once, also when the plot was
    // missing. The list is thus filled no more than once and no axis gets two entries from it.
    loaded[LinearTabE] = true;
    PVbaseC* plot = Plot();
    if (!plot) {
        enable({Axis_Label, Scale_Opt, Scale_Selection, Linear_Grid_Button, Linear_Addaxis_Button}, false);
        return;
    }
    IterIdC it;
    for (int more = plot->GetFirst("Axis", it); more; more = plot->GetNext(it))
        if (PVbaseC* axis = it.GetObject()) makeAxisEntry(axis, true);
    // Called after the plot's own axes are read, so the pending ones follow them in axisEntries
    // and in the list.
    ensureAxes(plot, true);
    for (const auto& e : axisEntries) Linear_Axis_List->addItem(e->name);
    owner->SetTitleText(textOf(plot, "Title"));

    // The axis shown first is the last one used if it has an entry, else the plot's first axis of
    // kind 2, else the first entry of orientation 2, which may be a pending one.
    const QString last = textOf(plot, "LastAxisNameUsed");
    QString shown;
    if (findAxisEntry(last) && !last.isEmpty()) {
        shown = last;
    } else if (auto* lcs = dynamic_cast<LcsC*>(plot); lcs && lcs->FindAxis(2, 0)) {
        shown = QString::fromLocal8Bit(lcs->FindAxis(2, 0)->AxisName().c_str());
    } else {
        // Without a left y axis yet: the one the plot will be given.
        for (const auto& e : axisEntries)
            if (e->orientation == 2) {
                shown = e->name;
                break;
            }
    }
    if (findAxisEntry(shown)) showAxis(shown);
    linearautoClicked();
}

// Also makes this the current axis, so the next StoreFields call writes to its entry. The fields
// are overwritten here, so a caller stores any edits first. An unknown name leaves fields and
// current axis as they are.
void PlotDialogOption::showAxis(const QString& name) {
    AxisEntry* entry = findAxisEntry(name);
    if (!entry) return;
    currentAxisName = entry->name;
    Axis_Label_Box->setText(entry->userLabel);
    Auto_scale->setChecked(entry->autoscale);
    Scaleopt_Min->setText(entry->minText);
    Scaleopt_Max->setText(entry->maxText);
    Scaleopt_Step->setText(entry->stepText);
    (entry->logarithmic ? Log_Scale : Linear_Scale)->setChecked(true);
    const QList<QListWidgetItem*> items = Linear_Axis_List->findItems(entry->name, Qt::MatchExactly | Qt::MatchCaseSensitive);
    // The row is moved only when another one is current, as after Add Axis; a click in the list
    // has already put it there.
    if (!items.isEmpty() && Linear_Axis_List->currentItem() != items.front())
        Linear_Axis_List->setCurrentItem(items.front());
}

// The step comes first: its text, after a bad entry has been put back, is the reference for
// normalizing a typed minimum and maximum. With a kept step of "1" and "abc" typed, the warning
// appears, the field returns to "1", and a typed minimum is normalized against "1".
void PlotDialogOption::StoreFields(AxisEntry& entry, QLineEdit* label, QCheckBox* autoscale, QRadioButton* log,
                                   QLineEdit* min, QLineEdit* max, QLineEdit* step) {
    entry.userLabel = label->text();
    entry.logarithmic = log->isChecked();
    entry.autoscale = autoscale->isChecked();
    // A field the user left as it was keeps its text; a typed one must read as a number.
    const auto typed = [&](QLineEdit* field, QString& kept, const QString& title) {
        if (field->text() == kept) return false;
        if (axisTextIsNumber(field->text())) return true;
        const QString axis = entry.uiName.isEmpty() ? entry.name : entry.uiName;
        // All four texts go into one arg() call, which fills the places in a single pass, so a
        // "%1" typed by the user is shown as typed and not replaced.
        showWarningMessage(tr("Plot Options"),
                           tr("The %1 of the axis \"%2\" reads \"%3\", which is no number. The %1 stays %4.")
                               .arg(title, axis, field->text(), kept));
        field->setText(kept);
        return false;
    };
    const bool stepTyped = typed(step, entry.stepText, tr("Step"));
    const QString reference = step->text();
    if (stepTyped) entry.stepText = normalizeAxisText(reference, reference, entry.format);
    if (typed(min, entry.minText, tr("Min"))) entry.minText = normalizeAxisText(min->text(), reference, entry.format);
    if (typed(max, entry.maxText, tr("Max"))) entry.maxText = normalizeAxisText(max->text(), reference, entry.format);
}

// Stores before it shows, since the fields still hold the axis being left. linearOk calls it with
// the row unchanged, which stores the last edits and shows the same axis again.
void PlotDialogOption::axisitemClicked() {
    QListWidgetItem* item = Linear_Axis_List->currentItem();
    if (!item) return;
    const QString text = item->text();
    if (!currentAxisName.isEmpty())
        if (AxisEntry* entry = findAxisEntry(currentAxisName))
            StoreFields(*entry, Axis_Label_Box, Auto_scale, Log_Scale, Scaleopt_Min, Scaleopt_Max, Scaleopt_Step);
    showAxis(text);
}

void PlotDialogOption::addaxisClicked() {
    const QString name = ScriptLibraryCallC("pvsAddNewAxis_qt")
                             .ArgCopy(contextValue.value())
                             .ArgCopy(plotRecord.list())
                             .Geometry(owner)
                             .Text();
    if (name.isEmpty()) return;
    IterIdC handle = PlotHandle();
    auto* plot = dynamic_cast<LcsC*>(handle.IsNull() ? nullptr : handle.GetObject());
    // The script hands back just a name, so the axis has to be found in the plot under it; without
    // one, neither an entry nor a row is made.
    PVaxisC* axis = plot ? plot->FindAxisByName(toStringC(name)) : nullptr;
    if (!axis) return;
    // The edits of the axis shown are kept before the new one takes the fields.
    if (!currentAxisName.isEmpty())
        if (AxisEntry* shown = findAxisEntry(currentAxisName))
            StoreFields(*shown, Axis_Label_Box, Auto_scale, Log_Scale, Scaleopt_Min, Scaleopt_Max, Scaleopt_Step);
    if (!findAxisEntry(name)) {
        makeAxisEntry(axis, true);
        Linear_Axis_List->addItem(name);
        // Remembered for DiscardAddedAxes: unlike a pending standard axis, this one is in the plot
        // already.
        addedAxes.append(name);
    }
    showAxis(name);
}

// Works by name and not by kept pointers, so an axis that is no longer found is passed over. The
// names are cleared at the end, and a second call does nothing.
void PlotDialogOption::DiscardAddedAxes() {
    if (addedAxes.isEmpty()) return;
    IterIdC handle = PlotHandle();
    auto* plot = dynamic_cast<LcsC*>(handle.IsNull() ? nullptr : handle.GetObject());
    for (const QString& name : addedAxes)
        if (PVaxisC* axis = plot ? plot->FindAxisByName(toStringC(name)) : nullptr) {
            // Through the plot's handle on it, as a script deletes a kid.
            IterIdC kid;
            if (plot->GetIterOn(kid, "Kid", axis))
                pvs_set_property(kid, "Delete", PVvalT::InitInt(1), PVvalT::Null(), nullptr);
        }
    addedAxes.clear();
}

// Tells whether there was an axis to write. Null is expected: it stands for a pending axis left
// unchanged or a name not found. stackOk uses the result to decide whether the stack is laid out
// again.
bool PlotDialogOption::applyAxisEntry(const AxisEntry& entry, PVbaseC* axis) {
    if (!axis) return false;
    axis->Set("UserLabel", PVvalT::InitString(toStringC(entry.userLabel)));
    axis->Set("AutoscaleOnOff", PVvalT::InitInt(entry.autoscale ? 1 : 0));
    axis->Set("Logarithmic", PVvalT::InitInt(entry.logarithmic ? 1 : 0));
    NumberFormatT parse = NumberFormatT::Init(pvsFormatAutomatic, 6, 1);
    // Only the engineering format is taken over from the axis for reading the texts; an axis with
    // any other format is read as automatic.
    if (entry.format.type == pvsFormatEngineering) parse.type = pvsFormatEngineering;
    const auto read = [&](const QString& text) {
        return parseEngineeringNumber(toStringC(text.trimmed()), parse);
    };
    const double step = read(entry.stepText);
    double min = read(entry.minText), max = read(entry.maxText);
    // Examples: 10 to 2 is written as 2 to 10; 5 to 5 with a step of 2 becomes 5 to 7; 5 to 5 with
    // a step of 0 is left to pvs_widen_empty_range.
    if (min != max) {
        if (min > max) std::swap(min, max);
    } else if (step != 0) {
        max += step;
    } else {
        // No range and no step to make one: widened as the plot widens an empty data range.
        pvs_widen_empty_range(min, max);
    }
    axis->Set("MinValue", PVvalT::InitReal(min));
    axis->Set("MaxValue", PVvalT::InitReal(max));
    axis->Set("StepSize", PVvalT::InitReal(step));
    return true;
}

// Null when the entry still equals its loaded copy, which applyAxisEntry takes as nothing to
// write. Otherwise the axis is created in the plot with the entry's orientation and name.
PVbaseC* PlotDialogOption::MakePendingAxis(LcsC* plot, const AxisEntry& entry) {
    for (const AxisEntry& loaded : loadedPending)
        if (loaded.name == entry.name && sameSettings(loaded, entry)) return nullptr;
    return plot->CreateAxis(entry.orientation, toStringC(entry.name));
}

// The fields are stored first, because the loop below writes from the entries and not from the
// widgets. The results go straight into the plot, so the returned list is empty.
ZslListC PlotDialogOption::linearOk() {
    axisitemClicked();
    PVbaseC* plot = Plot();
    if (!plot) return ZslListC::Create(0);
    plot->Set("Title", PVvalT::InitString(toStringC(owner->TitleText())));
    if (QListWidgetItem* item = Linear_Axis_List->currentItem())
        plot->Set("LastAxisNameUsed", PVvalT::InitString(toStringC(item->text())));
    auto* lcs = dynamic_cast<LcsC*>(plot);
    for (const auto& entry : axisEntries) {
        if (!lcs) break;
        PVbaseC* axis = entry->pending ? MakePendingAxis(lcs, *entry) : lcs->FindAxisByName(toStringC(entry->name));
        applyAxisEntry(*entry, axis);
    }
    // Set after the axes, so that the new layout finds their new ranges.
    plot->Set("InitPlot", PVvalT::InitInt(0));
    return ZslListC::Create(0);
}

void PlotDialogOption::stackInit() {
    if (loaded[StackTabE]) return;
    loaded[StackTabE] = true;
    // Runs before the plot is read, so the entries made below show the state the script leaves
    // behind.
    ScriptLibraryCallC("editPropStackedInit_qt").ArgCopy(plotRecord.list()).ArgCopy(contextValue.value()).Run();
    PVbaseC* stacked = Plot();
    if (stacked) {
        // The orientation-1 axes of every sub-plot first, then the others.
        for (bool first : {true, false})
            forEachStackedAxis(stacked, [&](PVbaseC* axis) {
                if (textOf(axis, "UIName").isEmpty() || (intOf(axis, "Orientation") == 1) != first) return false;
                // Entry and row are made together, so both lists keep the same order. An axis
                // without a UIName gets neither, as findStackEntry looks entries up by that name.
                Stack_Axis_List->addItem(makeAxisEntry(axis, false)->uiName);
                return false;
            });
        owner->SetTitleText(textOf(stacked, "Title"));
        const QString last = textOf(stacked, "LastAxisNameUsed");
        bool matched = false;
        for (int i = 0; i < Stack_Axis_List->count(); ++i) {
            if (Stack_Axis_List->item(i)->text() != last) continue;
            Stack_Axis_List->setCurrentRow(i);
            showStackAxis(last);
            matched = true;
        }
        // Without a row for the last axis used, the first row is taken, so the fields are not left
        // empty beside a filled list.
        if (!matched && Stack_Axis_List->count() > 0) {
            Stack_Axis_List->setCurrentRow(0);
            showStackAxis(Stack_Axis_List->item(0)->text());
        }
    }
    // Also reached without a plot, when no axis could be listed.
    if (Stack_Axis_List->count() == 0)
        enable({Stack_Axis_Label, Stack_Axis_Detail, Stack_Scale, Stack_Grid_Button}, false);
    stackautoClicked();
}

void PlotDialogOption::showStackAxis(const QString& uiName) {
    AxisEntry* entry = findStackEntry(uiName);
    if (!entry) return;
    currentStackAxis = entry->uiName;
    Stack_Axis_Label_Box->setText(entry->userLabel);
    Stack_Axis_Auto->setChecked(entry->autoscale);
    Stack_Axis_Min->setText(entry->minText);
    Stack_Axis_Max->setText(entry->maxText);
    Stack_Axis_Step->setText(entry->stepText);
    (entry->logarithmic ? Stack_Scale_Log : Stack_Scale_Linear)->setChecked(true);
    stackOrientation = entry->orientation;
}

// The stacked counterpart of axisitemClicked, with the same order: store the axis being left, then
// show the chosen one.
void PlotDialogOption::stackitemClicked() {
    QListWidgetItem* item = Stack_Axis_List->currentItem();
    if (!item) return;
    const QString text = item->text();
    if (!currentStackAxis.isEmpty())
        if (AxisEntry* entry = findStackEntry(currentStackAxis))
            StoreFields(*entry, Stack_Axis_Label_Box, Stack_Axis_Auto, Stack_Scale_Log, Stack_Axis_Min,
                        Stack_Axis_Max, Stack_Axis_Step);
    showStackAxis(text);
}

ZslListC PlotDialogOption::stackOk() {
    stackitemClicked();
    PVbaseC* stacked = Plot();
    if (!stacked) return ZslListC::Create(0);
    stacked->Set("Title", PVvalT::InitString(toStringC(owner->TitleText())));
    if (QListWidgetItem* item = Stack_Axis_List->currentItem())
        stacked->Set("LastAxisNameUsed", PVvalT::InitString(toStringC(item->text())));
    bool written = false;
    for (const auto& entry : stackEntries)
        forEachStackedAxis(stacked, [&](PVbaseC* axis) {
            // Entries hold no axis pointer, so each one walks the sub-plots until an axis with its
            // UIName turns up; returning true then ends that walk.
            if (textOf(axis, "UIName") != entry->uiName) return false;
            written |= applyAxisEntry(*entry, axis);
            return true;
        });
    // Axes written: the stack lays itself out again, as a rectangular plot does.
    if (written) stacked->Set("InitPlot", PVvalT::InitInt(0));
    return ZslListC::Create(0);
}
