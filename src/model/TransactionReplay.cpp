// Undo and redo: a transaction's scripts are replayed, newest record first, each wrapped into the
// function "PVSundoRedo" of "PVS_ZSL" whose parameter goId is the record's object.
#include "model/CallContextT.h"
#include "model/PVgocC.h"
#include "model/PVrootLinkT.h"
#include "model/TransactionC.h"
#include "model/pvsZslIdType.h"
#include "zsl/Autil.h"
#include "zsl/Aval.h"

namespace {

// Every hook is null until a link is installed, so each use tests its hook first.
TransactionC::ContextLinkT& contextLink() {
    static TransactionC::ContextLinkT link;
    return link;
}

// The walk takes a plain function and a data pointer, so the result travels through `data`; views
// after the first are ignored. Null when there is no walk or no view.
PVviewC* firstViewOf(const PVvalT& contexts) {
    PVviewC* first = nullptr;
    if (const auto walk = PVrootLinkT::Get().forEachContextView)
        walk(
            contexts,
            [](PVviewC* view, void* data) {
                auto** out = static_cast<PVviewC**>(data);
                if (!*out) *out = view;
            },
            &first);
    return first;
}

// A write through a handle: its owner's SetIter when it has a position, else the root's Set.
int setThrough(IterIdC& handle, const char* name, const PVvalT& value) {
    PVvalT aux;
    if (handle.Position()) {
        PVbaseC* owner = handle.GetOwner();
        return owner ? owner->SetIter(name, value, handle, value, &aux) : 0;
    }
    PVbaseC* root = PVrootLinkT::Root();
    return root ? root->Set(name, value, value, &aux) : 0;
}

// Null without a root, when the root does not answer, or when the answer is not a handle.
PVbaseC* currentDocument() {
    PVbaseC* root = PVrootLinkT::Root();
    PVvalT current;
    if (!root || !root->Get("CurrentObject", current)) return nullptr;
    return current.IterPtr() ? current.IterPtr()->GetObject() : nullptr;
}

bool currentHasPageOwner() {
    return contextLink().hasPageOwner && contextLink().hasPageOwner();
}

} // namespace

void TransactionC::InstallContextLink(const ContextLinkT& link) {
    contextLink() = link;
}

// An empty history answers the state without the done bit. Otherwise the selection is cleared
// before any script runs, and the windows are redrawn once, after the whole transaction has been
// replayed.
int TransactionC::Move(std::deque<XactionIDC>& from, std::deque<XactionIDC>& to, DirectionE direction) {
    ComputeState(false);
    if (from.empty()) return state_;
    if (contextLink().clearSelection) contextLink().clearSelection();
    // Taken out before the replay, so neither history holds the transaction while its scripts run.
    XactionIDC newest = from.front();
    from.pop_front();
    // A failing script does not stop the move: the transaction still changes histories.
    Replay(newest, direction);
    to.push_front(std::move(newest));
    if (currentHasPageOwner() && contextLink().redrawDocumentWindows) contextLink().redrawDocumentWindows();
    return ComputeState(true);
}

// A record's own contexts win and are remembered, so a later record without any runs in those of
// the one replayed before it. The current context is asked only while nothing is remembered.
const PVvalT& TransactionC::ReplayContexts(const XactionIDC& record, DirectionE direction) {
    const PVvalT& own = direction == UndoE ? record.UndoContexts() : record.RedoContexts();
    if (!own.IsNull()) {
        lastContexts_ = own;
        return own;
    }
    if (lastContexts_.IsNull() && contextLink().currentContexts)
        lastContexts_ = contextLink().currentContexts();
    return lastContexts_;
}

int TransactionC::Replay(const XactionIDC& record, DirectionE direction) {
    // This must be a copy: the answer may refer to lastContexts_, which the nested replays below
    // can overwrite before the undo script uses it.
    const PVvalT contexts = ReplayContexts(record, direction);
    if (direction == RedoE) {
        if (!record.RedoScript().IsNull()) {
            // The redo flags count only when they carry the bit that says so; otherwise redo
            // shares the flags of undo.
            const bool own = record.RedoFlags() & XactionIDC::FlagRedoFlagsE;
            RunScript(record.Object(), record.RedoScript(), contexts,
                      own ? record.RedoFlags() : record.Flags());
        }
        for (auto r = record.Records().rbegin(); r != record.Records().rend(); ++r)
            Replay(*r, RedoE);
        for (auto n = record.Nested().rbegin(); n != record.Nested().rend(); ++n)
            Replay(*n, RedoE);
        return 1;
    }
    // Undo takes the groups in the reverse of redo: nested transactions, then records, and the
    // transaction's own script last. A null script is skipped, so a transaction that merely groups
    // others runs only its lists.
    for (auto n = record.Nested().rbegin(); n != record.Nested().rend(); ++n)
        Replay(*n, UndoE);
    for (auto r = record.Records().rbegin(); r != record.Records().rend(); ++r)
        Replay(*r, UndoE);
    if (!record.UndoScript().IsNull())
        RunScript(record.Object(), record.UndoScript(), contexts, record.Flags());
    return 1;
}

// Surrounds the script with the drawing work: unhighlite and erase the object in its old place,
// run the script, then mark, draw and highlite it again. The answer is 1 even when the script
// could not be defined or its call failed.
int TransactionC::RunScript(const IterIdC& object, const PVvalT& script, const PVvalT& contexts,
                            int32_t flags) {
    IterIdC handle(object);
    // Each call defines the function afresh, so the script of the previous record is replaced.
    const StringC text = StringC("defun PVSundoRedo(goId)\n{\n") + script.AsString() + "}";

    CallContextT context;
    context.SetView(firstViewOf(contexts));
    PVvalT value = contexts;
    // The value is given the address of a local, so it must not be kept beyond this call.
    value.SetContext(&context);

    PVbaseC* target = handle.GetObject();
    // Noted before the script runs, because the unhighlite and the script may both change the flag
    // or the object.
    const bool highlighted = target && target->HasFlag(PVbaseC::FlagHighlightedE);
    if (highlighted) setThrough(handle, "Unhighlite", value);

    auto* shape = dynamic_cast<PVgocC*>(target);
    if (PVbaseC* document = currentDocument(); document && shape) {
        // The box is read now because the script may move or resize the shape. Its old area is
        // marked for erasing, the document is told to redraw, and the same area is then marked
        // again for whatever lies there.
        shape->MarkForRedraw(shape->GetBbox(), 0, PVgocC::MarkEraseFirstE | PVgocC::MarkEraseOnlyE);
        document->Set("DrawRedraw", PVvalT::Null());
        shape->MarkForRedraw(shape->GetBbox(), 0, PVgocC::MarkRedrawE);
    }
    setThrough(handle, "PreUndoRedo", PVvalT::Null());

    // If the text does not define, only the call is skipped; the steps after it still run.
    if (autil_perform("PVS_ZSL", text.c_str())) {
        AvalT* goId = pvs_make_zsl_id_value(handle);
        const AvalT* args[] = {goId};
        AvalT* result = nullptr;
        autil_callv("PVS_ZSL", "PVSundoRedo", &result, 1, args);
        aval_free_value(result);
        aval_free_value(goId);
    }

    // The script may have deleted the object: the handle was cleared with it then.
    shape = dynamic_cast<PVgocC*>(handle.GetObject());
    setThrough(handle, "PostUndoRedo", PVvalT::Null());
    // The box is read again here, so the area marked is the one the object has after the script.
    if (shape && currentHasPageOwner()) shape->MarkForRedraw(shape->GetBbox(), 0, PVgocC::MarkRedrawE);

    // Restoring the views can change which view comes first, so the context is given its view
    // again before the draw below.
    if ((flags & XactionIDC::FlagRestoreViewsE) && contextLink().restoreViews &&
        contextLink().restoreViews(contexts))
        context.SetView(firstViewOf(contexts));
    if (!(flags & XactionIDC::FlagNoDrawE)) {
        setThrough(handle, "Draw", value);
        if (highlighted) setThrough(handle, "Highlite", value);
    }
    return 1;
}
