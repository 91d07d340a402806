// The slider-plot dialog's one trace: loading it from the plot, replacing it, its sweep variable, and OK,
// which writes the options, keeps or deletes the plot's user traces and gives the trace its marker.
#include "dialogs/plot/SliderPlotDialogC.h"

#include "dialogs/common/ScriptLibraryCallC.h"
#include "dialogs/plot/AxisText.h"
#include "model/PVbaseC.h"
#include "model/PVvalT.h"
#include "model/ZslListItemC.h"
#include "model/pvs_object_access.h"
#include "system/pvs_user_messages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>

#include <vector>

namespace {

// Texts go to the object model in the local 8-bit encoding and come back through fromLocal8Bit in
// nameOf and expressionOf. Both directions must use the same encoding, or names with non-ASCII
// characters would no longer match.
StringC local(const QString& text) {
    return StringC(text.toLocal8Bit().constData());
}

QString nameOf(PVbaseC* trace) {
    PVvalT v;
    return trace && trace->Get("Name", v) && v.IsText() ? QString::fromLocal8Bit(v.AsString().c_str())
                                                        : QString();
}

QString expressionOf(PVbaseC* trace) {
    PVvalT v;
    return trace && trace->Get("Expression", v) && v.IsText() ? QString::fromLocal8Bit(v.AsString().c_str())
                                                              : QString();
}

} // namespace

// Fills the dialog from the plot's first user trace without writing to it. The row is appended
// without clearing Traces_List, so the list has to be empty beforehand.
void SliderPlotDialogC::loadUserTrace() {
    Traces_List->setSelectionMode(QAbstractItemView::ExtendedSelection);
    PVbaseC* trace = FirstUserTrace();
    if (!trace) {
        Sweep_ComboBox->clear();
        return;
    }
    const QString name = sliderStripInvalid(nameOf(trace));
    // A name "v[0,::]" whose information lists "a,b" splits into expression "v", slice "0,::" and
    // sweep "b". The earlier sweepVariable counts only for a name without a slice.
    const SliderTraceT t =
        sliderDeriveSweep(name, sweepVariable, [this](const QString& e) { return expressionInfo(e); });
    traceExpression = name;
    sweepVariable = t.sweep;
    // Both start equal, but SweepChangedSlot changes only currentSlice; sliceText keeps the slice
    // the trace came with, which replaceTrace uses for the names to delete.
    sliceText = currentSlice = t.slice;
    dependencyText = t.dependencyText;
    Traces_List->addItem(t.expression);
    fillSweepCombo(t.expression, t.sweep);
}

// Refilling moves the combo box's current index, so fillingSweep is set around it to make
// SweepChangedSlot return at once. If sweep is not among the items, findText gives -1 and the
// index is left alone.
void SliderPlotDialogC::fillSweepCombo(const QString& expression, const QString& sweep) {
    fillingSweep = true;
    Sweep_ComboBox->clear();
    Sweep_ComboBox->addItems(
        sliderSweepVariables(sliderDependencyText(expressionInfo(expression)).value_or(QString())));
    const int at = Sweep_ComboBox->findText(sweep, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (at >= 0) Sweep_ComboBox->setCurrentIndex(at);
    fillingSweep = false;
}

// Records the listed names as deleted, empties the list and, unless name is empty, makes name the
// one trace. With a slice each row is recorded twice: "v" with sliceText "0,::" adds "v" and
// "v[0,::]".
void SliderPlotDialogC::replaceTrace(const QString& name) {
    for (int i = 0; i < Traces_List->count(); ++i) {
        const QString text = Traces_List->item(i)->text();
        ZslValueC bare = ZslValueC::FromString(text.toLocal8Bit().constData());
        deletedTraces.Insert(bare);
        if (!sliceText.isEmpty()) {
            ZslValueC sliced =
                ZslValueC::FromString((text + "[" + sliceText + "]").toLocal8Bit().constData());
            deletedTraces.Insert(sliced);
        }
    }
    Traces_List->clear();
    if (name.isEmpty()) return;
    const SliderTraceT t =
        sliderDeriveSweep(name, sweepVariable, [this](const QString& e) { return expressionInfo(e); });
    traceExpression = t.Sliced();
    sweepVariable = t.sweep;
    sliceText = currentSlice = t.slice;
    dependencyText = t.dependencyText;
    writeTraceExpression(traceExpression);
    Traces_List->addItem(t.expression);
    fillSweepCombo(t.expression, t.sweep);
}

// No list or an empty one leaves the trace alone, while a first item that is no string passes on
// an empty name and so only empties the trace list.
void SliderPlotDialogC::replaceTraceFromResult(ZslListC result) {
    if (result.list() && result.Length() > 0) {
        const ZslValueC first = result.GetItem(0);
        replaceTrace(first.kind() == ZslValueC::StringE ? QString::fromLocal8Bit(first.GetString().c_str())
                                                        : QString());
    }
}

void SliderPlotDialogC::SweepChangedSlot() {
    if (fillingSweep) return;
    const QString chosen = Sweep_ComboBox->currentText();
    if (chosen == sweepVariable || Traces_List->count() == 0) return;
    const QString expression = Traces_List->item(0)->text();
    dependencyText = sliderDependencyText(expressionInfo(expression)).value_or(QString());
    // With dependencies "a,b", slice "0,::" and a change from "b" to "a", the slice becomes
    // "::,0". The row in the list stays bare; only traceExpression carries the slice.
    const SliderSweepChangeT change = sliderChangeSweep(dependencyText, currentSlice, sweepVariable, chosen);
    sweepVariable = change.sweep;
    currentSlice = change.slice;
    traceExpression = currentSlice.isEmpty() ? expression : expression + "[" + currentSlice + "]";
    writeTraceExpression(traceExpression);
}

void SliderPlotDialogC::TraceClickedSlot() {
    const QList<QListWidgetItem*> selected = Traces_List->selectedItems();
    if (selected.isEmpty()) return;
    const QString answer = ScriptLibraryCallC("pvs_plotdialog_trace_cb")
                               .Arg(traceExpression)
                               .Arg(Traces_List->row(selected.front()))
                               .ArgCopy(plotRecord.list())
                               .ArgCopy(contextValue.value())
                               .Geometry(this)
                               .Text();
    // A failed or empty answer is no choice of the user's: the trace stays (its removal would delete
    // every user trace of the plot at OK).
    const QString name = sliderStripInvalid(answer);
    // The " <invalid>" ending is gone before this comparison, so the same trace returned with that
    // mark counts as unchanged.
    if (name.isEmpty() || name == traceExpression) return;
    replaceTrace(name);
    updateVariableInfo(InfoSideE::Trace);
}

// Changes the plot's trace at once, before OK. Only the first write saves the expression found
// there; if later ones did too, restoreTraceExpression would bring back an intermediate text.
void SliderPlotDialogC::writeTraceExpression(const QString& expression) {
    PVbaseC* trace = FirstUserTrace();
    if (!trace) return;
    if (!expressionWritten) {
        expressionBefore = expressionOf(trace);
        expressionWritten = true;
    }
    trace->Set("Expression", PVvalT::InitString(local(expression)));
}

void SliderPlotDialogC::restoreTraceExpression() {
    if (!expressionWritten) return;
    if (PVbaseC* trace = FirstUserTrace())
        trace->Set("Expression", PVvalT::InitString(local(expressionBefore)));
    expressionWritten = false;
}

// Runs before anything is written and reports only the first bad field. Without an X axis there is
// nothing to check, because applyPlotOptions would not write the fields. With one they are checked
// even when Auto Scale is on, because all three are written regardless.
bool SliderPlotDialogC::checkScaleFields() {
    const struct {
        QLineEdit* field;
        QString title;
    } fields[] = {{Scaleopt_Min, tr("Min")}, {Scaleopt_Max, tr("Max")}, {Scaleopt_Step, tr("Step")}};
    if (!XAxis()) return true;
    for (const auto& f : fields) {
        if (axisTextIsNumber(f.field->text())) continue;
        // The page is found by the object name set in BuildForm. It has to come to the front, or
        // the field that gets the focus below would stay hidden.
        PlotDialog_Main->setCurrentWidget(findChild<QWidget*>("Plot_Options"));
        showWarningMessage(windowTitle(),
                           tr("The X axis %1 reads \"%2\", which is no number. Type a number or "
                              "Cancel; nothing was changed.")
                               .arg(f.title, f.field->text()));
        f.field->setFocus();
        f.field->selectAll();
        return false;
    }
    return true;
}

void SliderPlotDialogC::applyPlotOptions() {
    PVbaseC* plot = Plot();
    if (!plot) return;
    plot->Set("Title", PVvalT::InitString(local(Title_Box->text())));
    if (PVbaseC* axis = XAxis()) {
        const NumberFormatT format = NumberFormatT::Init(pvsFormatAutomatic, 6, 1);
        axis->Set("UserLabel", PVvalT::InitString(local(X_Axis_Label_LineEdit->text())));
        axis->Set("AutoscaleOnOff", PVvalT::InitInt(Auto_Scale_Checkbox->isChecked() ? 1 : 0));
        axis->Set("Logarithmic", PVvalT::InitInt(Log_Scale->isChecked() ? 1 : 0));
        // The step is normalized first, against itself, because its text is then passed along when
        // the minimum and maximum are normalized.
        const QString step = normalizeAxisText(Scaleopt_Step->text(), Scaleopt_Step->text(), format);
        axis->Set("StepSize", PVvalT::InitReal(readAxisText(step, format)));
        axis->Set("MinValue", PVvalT::InitReal(readAxisText(
                                  normalizeAxisText(Scaleopt_Min->text(), step, format), format)));
        axis->Set("MaxValue", PVvalT::InitReal(readAxisText(
                                  normalizeAxisText(Scaleopt_Max->text(), step, format), format)));
    }
    plot->Set("InitPlot", PVvalT::InitInt(0));
}

// Returns a list with the one trace name, or an empty list, and changes state on the way: it
// stores the deleted names in plotRecord, writes the full expression to the first user trace and
// deletes the others. runOk must therefore call it before passing plotRecord to the script.
ZslListC SliderPlotDialogC::collectTraces() {
    ZslListC record;
    record.DupFrom(plotRecord);
    ZslListC deleted;
    deleted.DupFrom(deletedTraces);
    record.Item(DeletedTracesItemE).SetList(deleted);
    plotRecord = std::move(record);

    const QString suffix = currentSlice.isEmpty() ? QString() : "[" + currentSlice + "]";
    ZslListC traces = ZslListC::Create(0);
    const QString text = Traces_List->count() > 0 ? Traces_List->item(0)->text() : QString();
    if (Traces_List->count() > 0) {
        ZslValueC name = ZslValueC::FromString((text + suffix).toLocal8Bit().constData());
        traces.Insert(name);
    }
    // The walk ends before any trace goes: a deleted trace would leave the walk's handle behind.
    std::vector<IterIdC> userTraces;
    if (PVbaseC* plot = Plot()) {
        IterIdC it;
        for (int more = plot->GetFirst("UserTraceType", it); more; more = plot->GetNext(it))
            if (PVbaseC* trace = it.GetObject(); trace && !trace->IsDeleted()) userTraces.push_back(it);
    }
    // With a row in the list, the first user trace is kept and leaves the vector, so the loop
    // below deletes only the rest. With an empty list it stays in, and every collected trace is
    // deleted.
    if (!text.isEmpty() && !userTraces.empty()) {
        if (PVbaseC* kept = userTraces.front().GetObject())
            kept->Set("Expression", PVvalT::InitString(local(text + suffix)));
        userTraces.erase(userTraces.begin());
    }
    for (IterIdC& trace : userTraces)
        pvs_set_property(trace, "Delete", PVvalT::InitInt(1), PVvalT::Null(), nullptr);
    // What OK wrote stays.
    expressionWritten = false;
    return traces;
}

// Does nothing if the trace already has a marker, so a repeated call adds no second one. A failure
// to create the marker ends it quietly, and NewMarkerAttached is set only after success.
void SliderPlotDialogC::attachSliderMarker() {
    PVbaseC* trace = FirstUserTrace();
    if (!trace) return;
    IterIdC it;
    if (trace->GetFirst("TraceMarker", it)) return;
    IterIdC marker;
    if (!trace->GetNew("NonInteractiveMarker", marker, PVvalT::Null()) || !marker.GetObject()) return;
    for (const char* name : {"ReadoutDepeVisualLabel", "ReadoutSweepVisualLabel", "ReadoutChartVisualLabel"})
        marker.GetObject()->Set(name, PVvalT::InitInt(0));
    marker.GetObject()->Set("MkrSweepExpressionsEnabled", PVvalT::InitInt(1));
    if (PVbaseC* plot = Plot()) plot->Set("NewMarkerAttached", PVvalT::InitInt(1));
}

void SliderPlotDialogC::OkClickedSlot() {
    runOk();
}

void SliderPlotDialogC::runOk() {
    if (!checkScaleFields()) return;
    applyPlotOptions();
    ZslListC options = ZslListC::Create(0);
    ZslListC traces = collectTraces();
    // Read after collectTraces, which may delete the last user trace, and before the script, which
    // may create one.
    const bool hadTrace = FirstUserTrace() != nullptr;
    attachSliderMarker();
    ScriptLibraryCallC("edit_slider_plot_ok_callback_qt")
        .Arg(options)
        .Arg(traces)
        .ArgCopy(plotRecord.list())
        .ArgCopy(contextValue.value())
        .Run();
    // A new slider plot gets its trace from the OK callback; the marker follows it.
    if (!hadTrace) attachSliderMarker();
    // Set before close(), so code that runs during closing already sees it.
    closedByOk = true;
    close();
}
