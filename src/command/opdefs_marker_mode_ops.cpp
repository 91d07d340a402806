/*
 * Changes markers that are already placed: their search type, their delta or offset mode, and
 * their position along the trace. A command first gathers the selected markers with their handles
 * and contexts, then sets a property on each of them inside one named transaction, and finally
 * redraws the document's windows. The mode commands clear the selection, so they have to gather
 * the markers before that. The transaction comes from the current context entry; without one the
 * markers still change, but nothing is recorded for undo.
 */
#include "command/opdefs_marker_mode_ops.h"

#include "command/OpContextT.h"
#include "command/opdefs_marker_selection.h"
#include "command/opdefs_plot_tool_support.h"
#include "command/opdefs_selection_support.h"
#include "command/opdefs_window_entry.h"
#include "data/PVexpressC.h"
#include "marker/PVtraceMarkerC.h"
#include "model/CallContextT.h"
#include "model/PVgocC.h"
#include "model/TransactionC.h"
#include "model/XactionIDC.h"
#include "model/pvs_object_access.h"
#include "system/KeyInC.h"
#include "system/PVctxEntryT.h"
#include "system/pvs_script_call.h"
#include "view/PVobjC.h"
#include "view/PVpageOwnerC.h"
#include "zsl/Aval.h"

#include <string>
#include <vector>

namespace {

// The MkrMode value modeOn expects to read back once OffsetModeOn has been set; any other value is
// reported to the user.
constexpr int32_t kOffsetMode = 2;

// These values go unchanged into the MkrType property and are compared with what GetSearchType
// returns.
enum SearchE : int32_t { NormalE = 1, PeakE = 2, ValleyE = 4, MaxE = 8, MinE = 16 };

using MarkerT = SelectedMarkerT;

// changeType and modeOn each have a local CallContextT named call that hides this function, hence
// the ::call spelling after that declaration.
void call(const char* function, std::initializer_list<AvalT*> args = {}) {
    pvs_call_script("PVS_ZSL", function, args);
}

std::vector<MarkerT> selectedMarkers(bool lineMarkers, bool partsCount) {
    return opdefs_selected_markers(lineMarkers, partsCount);
}

// Null when there is no current entry, so callers must test the result before Begin, AddRecord or
// End.
TransactionC* history() {
    PVctxEntryT* entry = opdefs_current_entry();
    return entry ? entry->undoStack : nullptr;
}

void redrawDocument() {
    if (PVctxEntryT* entry = opdefs_current_entry(); entry && entry->pageOwner)
        RedrawDocumentWindows(entry->pageOwner);
}

// The bounding box is read at the moment of the call. A marker whose extent may change has to be
// marked before the change as well as after it.
void redrawMarker(PVbaseC* marker) {
    if (auto* go = dynamic_cast<PVgocC*>(marker)) go->MarkForRedraw(go->GetBbox(), 0, PVgocC::MarkRedrawE);
}

// Turns the answer of a property change into an undo record. An answer that carries no
// transaction, or an empty one, adds nothing to the step. The answer's own transaction is const,
// so a copy receives the marker's contexts, for undo and redo alike, and its handle.
void addRecord(TransactionC* h, const PVvalT& answer, const MarkerT& m) {
    const XactionIDC* own = answer.XactionPtr();
    if (!h || !own || own->IsEmpty()) return;
    XactionIDC record = *own;
    record.SetUndoContexts(m.contexts);
    record.SetRedoContexts(m.contexts);
    record.Object().Assign(m.handle);
    h->AddRecord(record);
}

// An object that is not a trace marker gives 0, which equals none of the SearchE values and so
// reads as a type that was not taken.
int32_t searchTypeOf(PVbaseC* marker) {
    auto* m = dynamic_cast<PVtraceMarkerC*>(marker);
    return m ? m->GetSearchType() : 0;
}

// Sets one search type on the selected markers and leaves them selected. An empty selection is an
// error, while a selection without markers is merely ignored.
PVopResultE changeType(PVobjC* document, int32_t type) {
    if (!opdefs_first_selected().Position()) return PVopErrorE;
    // Nothing of a selection of other objects is changed, and no step is left for it.
    std::vector<MarkerT> markers = selectedMarkers(false, false);
    if (markers.empty()) return PVopNullE;
    // The highlight comes off before the type changes and goes back on only after the redraw at
    // the end. It belongs to the selection item, whereas the type is set through the marker's own
    // handle.
    for (MarkerT& m : markers)
        pvs_set_property(m.item, "Unhighlite", m.contexts, PVvalT::Null(), nullptr);
    CallContextT call;
    call.flags |= CallContextT::DrawMarksOnlyE;
    PVvalT valueContext = PVvalT::Null();
    // Only the address is handed over, so the call context must outlive the loop that uses
    // valueContext.
    valueContext.SetContext(&call);
    TransactionC* h = history();
    if (h) h->Begin(StringC("Change Marker Type"));
    for (MarkerT& m : markers) {
        PVvalT answer;
        pvs_set_property(m.handle, "MkrType", PVvalT::InitInt(type), valueContext, &call, &answer);
        // A marker may keep another type than the one asked for, so the type is read back after
        // setting. The message does not stop the loop: the remaining markers are still changed and
        // recorded.
        if (type == PeakE && searchTypeOf(m.marker) != PeakE) ::call("markerPeakNotSupported");
        if (type == ValleyE && searchTypeOf(m.marker) != ValleyE) ::call("markerValleyNotSupported");
        addRecord(h, answer, m);
        redrawMarker(m.marker);
        if (document) document->Set("PVOstateSet", PVvalT::InitInt(1));
    }
    if (h) h->End(StringC("Change Marker Type"));
    redrawDocument();
    for (MarkerT& m : markers)
        pvs_set_property(m.item, "Highlite", m.contexts, PVvalT::Null(), nullptr);
    return PVopNullE;
}

// The name the user sees by the marker: its label, else the name of its equation (m1 ...).
StringC labelOf(PVbaseC* marker) {
    // An empty label string counts as no label. With neither a label nor an equation the result is
    // an empty name.
    PVvalT label;
    if (marker && marker->Get("MkrLabelString", label) && !label.AsString().IsEmpty())
        return label.AsString();
    auto* m = dynamic_cast<PVtraceMarkerC*>(marker);
    return m && m->MarkerExpression() ? m->MarkerExpression()->Name() : StringC();
}

// What differs between switching on delta and offset mode. The script function in tooFew is called
// when fewer than two markers are left, and offset adds the one-trace filter and the check of the
// resulting mode.
struct ModeT {
    const char* undoName;
    int32_t operation;
    const char* property;
    const char* tooFew;
    bool offset;
};
constexpr ModeT kDelta = {"Delta Marker On", 88, "DeltaModeOn", "pvs_marker_error_dialog", false};
constexpr ModeT kOffset = {"Offset Marker On", 201, "OffsetModeOn", "pvs_offset_marker_error_dialog", true};

// Puts the selected markers into a mode measured against one of them, which the user picks by name
// in a dialog. With m1, m2 and m3 selected and m2 picked, m1 and m3 each get the property with m2
// as its value, giving up to two records in one undo step.
PVopResultE modeOn(PVobjC* document, ActionInC* action, const ModeT& mode) {
    if (!action) return PVopCancelE;
    std::vector<MarkerT> markers = selectedMarkers(false, true);
    const PVvalT first = markers.empty() ? PVvalT::Null() : markers.front().contexts;
    if (PVctxEntryT* entry = opdefs_current_entry()) opdefs_clear_selection(*entry, first);
    // Offset mode works along a single trace, that of the first marker. If m1 and m2 lie on
    // different traces, only m1 remains and the test below ends the command.
    if (mode.offset) markers = opdefs_markers_on_first_trace(markers);
    if (markers.size() < 2) {
        call(mode.tooFew);
        return PVopCancelE;
    }
    AvalT* labels = aval_create_list(0);
    for (const MarkerT& m : markers) {
        AvalT* text = aval_copy_string(labelOf(m.marker).c_str());
        aval_append_list_item(labels, text);
        aval_free_value(text);
    }
    AvalPtrT chosen = pvs_call_script("PVS_ZSL", "pvs_ref_marker_dialog", {labels});
    // Any answer but a string leaves the markers as they are, though the selection has already
    // been cleared.
    if (!chosen || aval_type(chosen.get()) != AvalString) return PVopCancelE;
    const StringC name(aval_string_data(chosen.get()));
    // Names are compared, not objects: the first marker bearing the chosen name becomes the
    // reference, and the loops below skip each marker of that name.
    PVbaseC* reference = nullptr;
    for (const MarkerT& m : markers)
        if (!reference && labelOf(m.marker) == name) reference = m.marker;
    if (reference) {
        TransactionC* h = history();
        if (h) h->Begin(StringC(mode.undoName));
        CallContextT call;
        call.operation = mode.operation;
        PVvalT valueContext = PVvalT::Null();
        valueContext.SetContext(&call);
        for (MarkerT& m : markers)
            if (!(labelOf(m.marker) == name)) redrawMarker(m.marker);
        redrawDocument();
        const PVvalT ref = PVvalT::InitGo(reference);
        for (MarkerT& m : markers) {
            if (labelOf(m.marker) == name) continue;
            PVvalT answer;
            pvs_set_property(m.handle, mode.property, ref, valueContext, &call, &answer);
            PVvalT kind;
            // Read back after setting, because a marker can refuse offset mode; delta mode has no
            // such check.
            if (mode.offset && (!m.marker->Get("MkrMode", kind) || kind.AsInt() != kOffsetMode))
                ::call("markerOffsetNotSupported");
            addRecord(h, answer, m);
            redrawMarker(m.marker);
        }
        if (h) h->End(StringC(mode.undoName));
    }
    if (document) document->Set("PVOstateSet", PVvalT::InitInt(1));
    redrawDocument();
    return PVopCancelE;
}

// A null key or any key other than the arrows gives 0, on which step changes nothing.
int32_t directionOf(const KeyInC* key) {
    switch (key ? key->key : 0) {
    case KeyInC::UpArrowE:
    case KeyInC::RightArrowE:
        return 1;
    case KeyInC::DownArrowE:
    case KeyInC::LeftArrowE:
        return -1;
    default:
        return 0;
    }
}

// Moves the selected markers by one, forwards for 1 and backwards for -1. Line markers are
// included here, unlike in the other commands.
PVopResultE step(PVobjC* document, int32_t direction) {
    if (!opdefs_first_selected().Position()) return PVopErrorE;
    std::vector<MarkerT> markers = selectedMarkers(true, false);
    if (markers.empty() || direction == 0) return PVopNullE;
    TransactionC* h = history();
    // A step from the menu is one undo step of its own; keys inside a running step add to it.
    const bool own = h && !h->IsOpen();
    if (own) h->Begin(StringC("Move Marker"));
    // Undo is a move the other way: for direction 1 the redo script sets MkrMove to 1 and the undo
    // script sets it to -1.
    const StringC forwards("set(goId, \"MkrMove\", 1);"), backwards("set(goId, \"MkrMove\", -1);");
    for (MarkerT& m : markers) {
        XactionIDC record;
        record.Object().Assign(m.handle);
        record.SetUndoContexts(m.contexts);
        record.SetRedoContexts(m.contexts);
        record.SetRedoScript(direction > 0 ? forwards : backwards);
        record.SetUndoScript(direction > 0 ? backwards : forwards);
        if (h) h->AddRecord(record);
        // The move is set directly on the marker and yields no answer to record, which is why the
        // record above is written by hand.
        m.marker->Set("MkrMove", PVvalT::InitInt(direction));
        redrawMarker(m.marker);
        if (document) document->Set("PVOstateSet", PVvalT::InitInt(1));
    }
    // A transaction that was already open stays open for whoever began it.
    if (own) h->End(StringC("Move Marker"));
    redrawDocument();
    return PVopNullE;
}

} // namespace

PVopResultE opdefs_marker_normal(PVobjC* d, MouseInC*, ActionInC*, KeyInC*, OpContextT**) {
    return changeType(d, NormalE);
}

PVopResultE opdefs_marker_peak(PVobjC* d, MouseInC*, ActionInC*, KeyInC*, OpContextT**) {
    return changeType(d, PeakE);
}

PVopResultE opdefs_marker_valley(PVobjC* d, MouseInC*, ActionInC*, KeyInC*, OpContextT**) {
    return changeType(d, ValleyE);
}

PVopResultE opdefs_marker_max(PVobjC* d, MouseInC*, ActionInC*, KeyInC*, OpContextT**) {
    return changeType(d, MaxE);
}

PVopResultE opdefs_marker_min(PVobjC* d, MouseInC*, ActionInC*, KeyInC*, OpContextT**) {
    return changeType(d, MinE);
}

PVopResultE opdefs_marker_delta_on(PVobjC* d, MouseInC*, ActionInC* action, KeyInC*, OpContextT**) {
    return modeOn(d, action, kDelta);
}

PVopResultE opdefs_marker_offset_on(PVobjC* d, MouseInC*, ActionInC* action, KeyInC*, OpContextT**) {
    return modeOn(d, action, kOffset);
}

// Needs no reference and no second marker: DeltaMode is set to 0 on each selected marker, whatever
// mode it was in.
PVopResultE opdefs_marker_mode_off(PVobjC* document, MouseInC*, ActionInC* action, KeyInC*, OpContextT**) {
    if (!action) return PVopCancelE;
    std::vector<MarkerT> markers = selectedMarkers(false, true);
    const PVvalT first = markers.empty() ? PVvalT::Null() : markers.front().contexts;
    if (PVctxEntryT* entry = opdefs_current_entry()) opdefs_clear_selection(*entry, first);
    if (markers.empty()) return PVopCancelE;
    TransactionC* h = history();
    if (h) h->Begin(StringC("Delta Marker Off"));
    CallContextT call;
    call.operation = 89;
    PVvalT valueContext = PVvalT::Null();
    valueContext.SetContext(&call);
    // Marks the areas the markers cover now, before leaving the mode can change their extent.
    for (MarkerT& m : markers)
        redrawMarker(m.marker);
    redrawDocument();
    for (MarkerT& m : markers) {
        PVvalT answer;
        pvs_set_property(m.handle, "DeltaMode", PVvalT::InitInt(0), valueContext, &call, &answer);
        addRecord(h, answer, m);
        redrawMarker(m.marker);
    }
    if (h) h->End(StringC("Delta Marker Off"));
    if (document) document->Set("PVOstateSet", PVvalT::InitInt(1));
    redrawDocument();
    return PVopCancelE;
}

PVopResultE opdefs_marker_step(PVobjC* document, MouseInC*, ActionInC*, KeyInC* key, OpContextT**) {
    if (!key) return PVopNullE;
    return step(document, directionOf(key));
}

PVopResultE opdefs_marker_next(PVobjC* document, MouseInC*, ActionInC*, KeyInC*, OpContextT**) {
    return step(document, 1);
}

PVopResultE opdefs_marker_previous(PVobjC* document, MouseInC*, ActionInC*, KeyInC*, OpContextT**) {
    return step(document, -1);
}
