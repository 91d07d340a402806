// Windows and documents of the root: making and closing them, the current pair, the parent notices and
// the routing of actions, keys and mouse events to the controller stack.
#include "system/PVsysC.h"

#include "model/pvs_object_access.h"
#include "gemx/gemx.h"
#include "model/PVdefaultsI.h"
#include "data/PVdssObjC.h"
#include "model/PVeventListT.h"
#include "model/pvsZslIdType.h"
#include "system/PVwinBaseC.h"
#include "view/PVobjC.h"
#include "view/PVpageOwnerC.h"
#include "zsl/Autil.h"

#include <algorithm>

namespace {

// Stays empty until SetWindowFactory stores something, and both window-making paths test it first
// and return 0 while it is empty. As a local static it is built on first use, so it can be set
// from any static initialiser.
PVsysC::WindowFactoryT& windowFactory() {
    static PVsysC::WindowFactoryT f;
    return f;
}

int sendOverGemx(int32_t gemxId, int32_t category, const std::string& text) {
    return gemx_send_msg(gemxId, category, text.c_str(), 0);
}

// Starts out as sendOverGemx and is never left empty by SetGemxSender, which is why the senders
// below call it without a test; calling an empty std::function would throw.
PVsysC::GemxSenderT& gemxSender() {
    static PVsysC::GemxSenderT f = sendOverGemx;
    return f;
}

int32_t defaultInt(const char* name) {
    return pvs_get_default(-1, name).AsInt();
}

// Calls a script function of "PVS_ZSL" with the values (owned by the caller); the answer is freed.
void callScript(const char* name, std::initializer_list<const AvalT*> args = {}) {
    AvalT* result = nullptr;
    autil_callv("PVS_ZSL", name, &result, int(args.size()), args.begin());
    aval_free_value(result);
}

} // namespace

void PVsysC::SetWindowFactory(WindowFactoryT factory) {
    windowFactory() = std::move(factory);
}

void PVsysC::SetGemxSender(GemxSenderT sender) {
    gemxSender() = sender ? std::move(sender) : sendOverGemx;
}

// IsNOLT is tested first, so a process with both defaults at 1 tells only the NOLT receiver. With
// neither set, nothing is sent.
void PVsysC::NotifyParent(const char* text) {
    int32_t receiver = 0;
    if (pvs_get_default(-1, "IsNOLT").IsInt(1))
        receiver = defaultInt("NOLTgemxId");
    else if (pvs_get_default(-1, "IsStandAlone").IsInt(1))
        receiver = defaultInt("StandAloneGemxId");
    else
        return;
    gemxSender()(receiver, kCategoryNoReply, text);
}

void PVsysC::SendToNoltParent(int32_t category, const std::string& text) {
    if (pvs_get_default(-1, "IsNOLT").IsInt(1)) gemxSender()(defaultInt("NOLTgemxId"), category, text);
}

int PVsysC::SendToDatasetMonitor(int32_t category, const std::string& text) {
    return gemxSender()(defaultInt("DatasetMonitorGemxId"), category, text);
}

// The emptiness test comes before the push, so the notice and the script run every time the count
// goes from zero to one, not just once per process. While they run, windows_ is still empty.
void PVsysC::AddWindow(std::unique_ptr<PVwinBaseC> window) {
    if (windows_.empty()) {
        NotifyParent("FIRST_WINDOW_OPENED");
        callScript("pvs_init_file_history_on_window");
    }
    windows_.push_back(std::move(window));
}

// Changes the two pointers only. The controller learns of the document through its own
// SetCurrentWindow, which takes the document despite its name, so code that dispatches must call
// that as well.
void PVsysC::MakeCurrent(PVobjC* document, PVwinBaseC* window) {
    currentDocument_ = document;
    currentWindow_ = window;
}

// A list may give, in this order, the directory, the dataset directory and the dataset name; null
// or non-text items keep their defaults. The dataset default is built before the list is read:
// with newObjPath_ "/a", a list of "/b" and null gives the directory "/b" but leaves the dataset
// directory at "/a/data".
PVobjC* PVsysC::AddDocument(const PVvalT& value) {
    StringC directory = newObjPath_;
    StringC datasetDirectory = newObjPath_ + StringC("/data");
    StringC datasetName;
    if (const PVvalT::ListT* list = value.GetList()) {
        StringC* fields[] = {&directory, &datasetDirectory, &datasetName};
        for (size_t i = 0; i < list->size() && i < 3; ++i)
            if ((*list)[i] && (*list)[i]->IsText()) *fields[i] = (*list)[i]->AsString();
    }
    auto document = std::make_unique<PVobjC>();
    document->Set("Path", PVvalT::InitString(directory));
    if (PVpageOwnerC* owner = document->PageOwner())
        if (PVdssObjC* dss = owner->GetDatasetObject())
            dss->MonitorDatasetDirectory(datasetDirectory, datasetName);
    // Taken before the move, which leaves the unique pointer null.
    PVobjC* made = document.get();
    documents_.push_back(std::move(document));
    currentDocument_ = made;
    CmdVenturi()->SetCurrentWindow(made);
    return made;
}

// Nothing is added when the factory is absent or makes no window. SetDocument runs between
// StateSet and StateClear, so code called while the page owner attaches can see BuildingWindowE.
// AddDocument has already changed currentDocument_, while currentWindow_ follows only at the end.
int PVsysC::NewWindow(int32_t height, int32_t width, int32_t x, int32_t y) {
    if (!windowFactory()) return 0;
    std::unique_ptr<PVwinBaseC> made = windowFactory()(height, width, x, y);
    if (!made) return 0;
    PVwinBaseC* window = made.get();
    AddWindow(std::move(made));
    window->Set("Frame", PVvalT::InitInt(1));
    PVobjC* document = AddDocument(PVvalT::Null());
    Set("StateSet", PVvalT::InitInt(BuildingWindowE));
    window->SetDocument(document);
    Set("StateClear", PVvalT::InitInt(BuildingWindowE));
    RefreshWindowContext(window, 0);
    window->EraseActivePage();
    window->DrawActivePage();
    MakeCurrent(document, window);
    return 1;
}

int PVsysC::GetNew(const StringC& kind, IterIdC& it, const PVvalT& given, const PVvalT& aux) {
    if (kind == "Command") return 0;
    // Scripts pass their extra arguments as one list; a single argument stands for itself.
    const PVvalT::ListT* args = given.GetList();
    // A list holding just 1 is read as the number 1, while a list of four numbers stays a list. A
    // single null item is not unwrapped, since it could not be dereferenced. The reference refers
    // to the caller's value, so that must outlive it.
    const PVvalT& value = args && args->size() == 1 && (*args)[0] ? *(*args)[0] : given;
    if (kind == "Window") {
        if (!windowFactory()) return 0;
        int32_t width = defaultInt("WinWidth"), height = defaultInt("WinHeight");
        // These stay unless the value is 1, which takes the default place, or a list of exactly
        // four numbers: 10, 20, 800, 600 gives x 10, y 20, width 800, height 600. The factory
        // takes them in another order, height first.
        int32_t x = -1000, y = -1000;
        const PVvalT::ListT* list = value.GetList();
        if (value.IsInt(1)) {
            x = defaultInt("WinXLoc");
            y = defaultInt("WinYLoc");
        } else if (list && list->size() == 4 && std::all_of(list->begin(), list->end(), [](const PVvalT* v) {
                       return v && (v->Type() == PVintE || v->Type() == PVrealE);
                   })) {
            x = (*list)[0]->AsInt();
            y = (*list)[1]->AsInt();
            width = (*list)[2]->AsInt();
            height = (*list)[3]->AsInt();
        }
        std::unique_ptr<PVwinBaseC> made = windowFactory()(height, width, x, y);
        if (!made) return 0;
        PVwinBaseC* window = made.get();
        AddWindow(std::move(made));
        // The new window has no document yet, and the dispatch methods return 0 for such a window
        // until it gets one.
        currentWindow_ = window;
        window->Set("Frame", PVvalT::InitInt(1));
        Place(it, KindWindowE, kind, window);
        return 1;
    }
    if (kind == "WindowAndObject") {
        if (!NewWindow(defaultInt("WinHeight"), defaultInt("WinWidth"), defaultInt("WinXLoc"),
                       defaultInt("WinYLoc")))
            return 0;
        // NewWindow returns no pointer; its window is the last one because AddWindow appends.
        Place(it, KindWindowE, kind, windows_.back().get());
        return 1;
    }
    if (kind == "Object") {
        PVobjC* document = AddDocument(value);
        Place(it, KindObjectE, kind, document);
        // The handle belongs to this code: callScript frees the script's answer but not its
        // arguments.
        AvalT* handle = pvs_make_zsl_id_value(it);
        callScript("pvsRegisterUserPreDefinedEquations", {handle});
        aval_free_value(handle);
        return 1;
    }
    if (kind == "Dialog") return NewDialog(it, kind, value);
    if (kind == "PGO") return NewPageOwner(it, value);
    return PVcontainerC::GetNew(kind, it, value, aux);
}

// Windows must have let go of the document before this runs, because erasing its entry destroys
// it. The controller is pointed at null first, and the two closing properties are set while the
// object still exists. The pointer is dead on return.
void PVsysC::ForgetDocument(PVobjC* document) {
    if (currentDocument_ == document) {
        currentDocument_ = nullptr;
        CmdVenturi()->SetCurrentWindow(nullptr);
    }
    document->Set("PVOstateSet", PVvalT::InitInt(2048));
    document->Set("PreOp", PVvalT::InitInt(ActionCloseE));
    auto pos = std::find_if(documents_.begin(), documents_.end(),
                            [document](const auto& p) { return p.get() == document; });
    if (pos != documents_.end()) documents_.erase(pos);
}

void PVsysC::CloseWindow(PVwinBaseC* window, int keepUiWindow) {
    auto pos =
        std::find_if(windows_.begin(), windows_.end(), [window](const auto& p) { return p.get() == window; });
    if (pos == windows_.end()) return;
    // Has to come before the window leaves windows_: the ending action is dispatched by window
    // instance, and FindWindow searches that list.
    EndOnscreenEdit(window);
    // Out of the list but still alive: lookups from here on no longer find the window, while the
    // event and the document steps below can still use it until owned.reset().
    std::unique_ptr<PVwinBaseC> owned = std::move(*pos);
    windows_.erase(pos);
    contexts_.PushWindow(window, 2);
    fireObjectEvent(events_, PVeventWindowCloseE, 0, StringC(), window, 0, 0, "WindowClose", window->Uid());
    if (PVobjC* document = window->Document()) {
        window->ResetViewOwner();
        // Done even if another window still shows the document; the next action on such a window
        // makes the pair current again.
        if (document == currentDocument_) {
            currentDocument_ = nullptr;
            CmdVenturi()->SetCurrentWindow(nullptr);
        }
        IterIdC other;
        // The closing window has already left the list, so it does not count. With two windows on
        // one document, closing the first keeps the document and closing the second forgets it.
        if (!ObjectHasWindow(document, other)) {
            window->SetDocument(nullptr);
            ForgetDocument(document);
        }
    }
    if (!keepUiWindow && window->IsFrameworkWindow()) window->DestroyUiWindow();
    if (currentWindow_ == window) currentWindow_ = nullptr;
    owned.reset();
    // Sent after the window's destructor has run, as the counterpart of the notice in AddWindow.
    if (windows_.empty()) NotifyParent("LAST_WINDOW_CLOSED");
}

void PVsysC::CloseObject(PVobjC* document) {
    if (!document) return;
    // The search starts afresh after each close because CloseWindow erases from windows_, which
    // invalidates iterators.
    for (;;) {
        auto pos = std::find_if(windows_.begin(), windows_.end(),
                                [document](const auto& w) { return w->Document() == document; });
        if (pos == windows_.end()) break;
        CloseWindow(pos->get(), 0);
    }
    // Closing the last window has usually destroyed the document already, so the pointer is only
    // compared here, not followed. A document that had no window is still listed and is forgotten
    // now.
    if (std::any_of(documents_.begin(), documents_.end(),
                    [document](const auto& p) { return p.get() == document; }))
        ForgetDocument(document);
}

bool PVsysC::ObjectHasWindow(const PVobjC* document, IterIdC& it) {
    for (const auto& w : windows_) {
        // The null test matters: windows without a document hold a null pointer too and would
        // otherwise match.
        if (document && w->Document() == document) {
            Place(it, KindWindowE, "Window", w.get());
            return true;
        }
    }
    it.Reset();
    return false;
}

PVwinBaseC* PVsysC::FindWindow(const void* winInst, bool frameworkWindow) const {
    if (!winInst) return nullptr;
    // Both the kind and the instance must match, so a drawing area in a dialog is not returned for
    // a framework window's input.
    for (const auto& w : windows_)
        if (w->IsFrameworkWindow() == frameworkWindow && w->WinInst() == winInst) return w.get();
    return nullptr;
}

void PVsysC::ShowWindow(PVobjC* document) {
    // Pointers are gathered first so that windows added while Show or SetCurrentWindow run do not
    // disturb the loop.
    std::vector<PVwinBaseC*> shown;
    for (const auto& w : windows_)
        if (!document || w->Document() == document) shown.push_back(w.get());
    for (PVwinBaseC* w : shown) {
        w->Show();
        if (document && document != currentDocument_) SetCurrentWindow(w);
    }
}

void PVsysC::RebuildPageMenus(PVobjC* document) {
    for (const auto& w : windows_)
        if (!document || w->Document() == document) w->BuildPageMenu();
}

void PVsysC::EndOnscreenEdit(PVwinBaseC* window) {
    if (window && window->InOnscreenEdit()) {
        ActionInC event(ActionPaletteArrowE, pvs_win_inst(window->WinInst()), ZslWinInstC());
        event.flags = FromUIC::kCoordinatesFinal;
        DispatchActionEvent(event);
    }
}

// SysOperation holds the action only while it is dispatched; the former value is put back
// afterwards, so nested calls unwind correctly. With no window the method returns before touching
// the default. The result 1 means that a window was found, not that the dispatch succeeded.
int PVsysC::PerformAction(int32_t action, const PVvalT& target) {
    PVdefaultsI* defaults = pvs_defaults();
    PVvalT kept = pvs_get_default(-1, "SysOperation");
    PVwinBaseC* window = WindowOfHandle(target);
    if (!window) window = contexts_.BaseWindow();
    if (!window) return 0;
    if (defaults) defaults->SetGlobalDefault("SysOperation", PVvalT::InitInt(action));
    ActionInC event(action, pvs_win_inst(window->WinInst()), ZslWinInstC());
    event.flags = FromUIC::kCoordinatesFinal;
    DispatchActionEvent(event);
    if (defaults) defaults->SetGlobalDefault("SysOperation", kept);
    return 1;
}

int PVsysC::DispatchActionEvent(ActionInC& event) {
    PVwinBaseC* window = FindWindow(event.winInst.handle());
    PVobjC* document = window ? window->Document() : nullptr;
    CmdVenturiI* controller = CmdVenturi();
    if (!document || !controller) return 0;
    if (document != currentDocument_ || window != currentWindow_) {
        // Under the context lock an action may still change windows, but the current pair first
        // receives a palette arrow, dispatched while it is still current. An abort of the
        // on-screen edit skips that step.
        if (event.command != ActionAbortOnscreenEditE && contextLock_ && currentDocument_ &&
            currentWindow_) {
            ActionInC arrow(event);
            arrow.command = ActionPaletteArrowE;
            arrow.winInst = pvs_win_inst(currentWindow_->WinInst());
            arrow.owner = currentWindow_;
            controller->SetCurrentWindow(currentDocument_);
            controller->LogAndDispatchCommand(arrow);
        }
        MakeCurrent(document, window);
        window->BuildPageMenu();
    }
    event.owner = window;
    controller->SetCurrentWindow(document);
    controller->LogAndDispatchCommand(event);
    return 1;
}

int PVsysC::DispatchKeyEvent(KeyInC& event) {
    PVwinBaseC* window = FindWindow(event.winInst.handle());
    PVobjC* document = window ? window->Document() : nullptr;
    CmdVenturiI* controller = CmdVenturi();
    if (!document || !controller) return 0;
    // Under the lock the key is not refused but goes to the current pair: with window A current, a
    // key typed in B is delivered to A.
    if ((document != currentDocument_ || window != currentWindow_) && !contextLock_) {
        MakeCurrent(document, window);
        window->BuildPageMenu();
    }
    event.owner = currentWindow_;
    controller->SetCurrentWindow(currentDocument_);
    controller->DispatchKey(event);
    return 1;
}

int PVsysC::DispatchMouseEvent(MouseInC& event) {
    PVwinBaseC* window = FindWindow(event.winInst.handle());
    PVobjC* document = window ? window->Document() : nullptr;
    CmdVenturiI* controller = CmdVenturi();
    if (!document || !controller) return 0;
    if (document != currentDocument_ || window != currentWindow_) {
        // Unlike keys, mouse events from another window are dropped while the lock holds.
        if (contextLock_) return 0;
        MakeCurrent(document, window);
        window->BuildPageMenu();
    }
    // Works on a copy, so the event dispatched below is unchanged by the scroll test. A window
    // that scrolled consumes the event.
    if (currentWindow_->AutoScroll(MouseInC(event))) return 0;
    event.owner = currentWindow_;
    controller->SetCurrentWindow(currentDocument_);
    controller->LogAndDispatchEvent(event);
    return 1;
}
