// The root's properties: questions about the current window and document, paths and the state word, and
// the system-wide actions, among them the replay of logged commands and mouse events.
#include "system/PVsysC.h"

#include "model/PVdefaultsI.h"
#include "model/pvs_path_utils.h"
#include "model/pvs_text_utils.h"
#include "system/PVdefaultsC.h"
#include "system/PVwinBaseC.h"
#include "system/pvs_arg_text.h"
#include "view/PVobjC.h"
#include "zsl/Autil.h"

#include <algorithm>
#include <cstdio>
#include <string_view>
#include <vector>

namespace {

// A local static exists from its first use, whatever order the program's globals are built in. The
// handler is empty until SetParentCommandHandler fills it, and OpenFile checks for that before
// calling.
PVsysC::ParentCommandT& parentCommand() {
    static PVsysC::ParentCommandT f;
    return f;
}

// Any value that is not text gives an empty string instead of a converted number or handle, so
// callers can refuse both cases with one IsEmpty test.
StringC textOf(const PVvalT& v) {
    return v.IsText() ? v.AsString() : StringC();
}

// The two texts of a list value (name, path); false unless both are non-empty texts.
bool namePathPair(const PVvalT& arg, StringC& name, StringC& path) {
    // Elements after the second are ignored. When the pair is refused for an empty or non-text
    // element, name and path have already been overwritten.
    const PVvalT::ListT* list = arg.GetList();
    if (!list || list->size() < 2 || !(*list)[0] || !(*list)[1]) return false;
    name = textOf(*(*list)[0]);
    path = textOf(*(*list)[1]);
    return !name.IsEmpty() && !path.IsEmpty();
}

StringC documentText(PVobjC* document, const char* name) {
    PVvalT v;
    document->Get(name, v);
    return v.AsString();
}

// The same "set" on every object of a range.
template <class RangeT>
int setOnEach(const RangeT& range, const StringC& name, const PVvalT& value, const PVvalT& arg) {
    // What each object answers is dropped, so the result is 1 even for an empty range or an object
    // that refuses the name.
    for (const auto& item : range)
        item->Set(name, value, arg);
    return 1;
}

} // namespace

void PVsysC::SetParentCommandHandler(ParentCommandT handler) {
    parentCommand() = std::move(handler);
}

// The handle's object is only compared by address with the windows in the root's list. A handle to
// a document, or to a window not in the list, therefore gives null, which the callers take as no
// window.
PVwinBaseC* PVsysC::WindowOfHandle(const PVvalT& value) const {
    const IterIdC* it = value.IterPtr();
    PVbaseC* object = it ? it->GetObject() : nullptr;
    if (!object) return nullptr;
    for (const auto& w : windows_)
        if (w.get() == object) return w.get();
    return nullptr;
}

PVobjC* PVsysC::DocumentOfHandle(const PVvalT& value) const {
    const IterIdC* it = value.IterPtr();
    PVbaseC* object = it ? it->GetObject() : nullptr;
    if (!object) return nullptr;
    for (const auto& d : documents_)
        if (d.get() == object) return d.get();
    return nullptr;
}

// Makes a window current in a fixed order: it is told to come to the front, its document is passed
// to CmdVenturi(), and it is pushed on the context stack last. The current document is taken from
// the window, so a new window needs its document beforehand.
int PVsysC::SetCurrentWindow(PVwinBaseC* window) {
    if (!window) return 0;
    window->Set("BringToFront", PVvalT::InitInt(1));
    currentDocument_ = window->Document();
    CmdVenturi()->SetCurrentWindow(currentDocument_);
    currentWindow_ = window;
    int32_t flags = 0;
    // A pending refresh is used up here: the bit that SetGECdirty raised is cleared and handed on
    // as flag 1 with this one push, so the next change of window passes 0 unless it is raised
    // again.
    if (state_ & RefreshPendingE) {
        state_ &= ~RefreshPendingE;
        flags = 1;
    }
    contexts_.PushWindow(window, flags);
    return 1;
}

// Goes back to a given window and document, either of which may have been closed since. The
// pointers are looked up in the lists before anything is read through them. An open window that
// now shows another document changes nothing, and unlike SetCurrentWindow this sends no
// BringToFront.
void PVsysC::RestoreCurrent(PVwinBaseC* window, PVobjC* document) {
    const bool windowOpen = window && std::any_of(windows_.begin(), windows_.end(),
                                                  [window](const auto& w) { return w.get() == window; });
    const bool documentOpen = document && std::any_of(documents_.begin(), documents_.end(),
                                                      [document](const auto& d) { return d.get() == document; });
    if (windowOpen && window->Document() == document) {
        if (currentWindow_ == window && currentDocument_ == document) return;
        currentWindow_ = window;
        currentDocument_ = document;
        CmdVenturi()->SetCurrentWindow(document);
        contexts_.PushWindow(window, 0);
    } else if (!windowOpen && documentOpen && currentDocument_ != document) {
        // The window is null or gone but the document is still open, so only the document becomes
        // current; currentWindow_ and the context stack stay as they are.
        currentDocument_ = document;
        CmdVenturi()->SetCurrentWindow(document);
    }
}

// Searches windows or documents by name, and by path too when withPath is set. A return of 0 means
// a malformed argument; a search without a match returns 1 and puts the integer 0 in out, so
// callers must look at out to tell. With several matches the first in list order wins.
int PVsysC::FindByName(PVvalT& out, const PVvalT& arg, bool window, bool withPath) {
    StringC name, path;
    if (withPath) {
        if (!namePathPair(arg, name, path)) return 0;
    } else {
        name = textOf(arg);
        if (name.IsEmpty()) return 0;
    }
    auto matches = [&](PVobjC* document) {
        if (!document || documentText(document, "Name") != name) return false;
        return !withPath || pvs_paths_equivalent(documentText(document, "Path"), path);
    };
    IterIdC it;
    if (window) {
        for (const auto& w : windows_)
            if (matches(w->Document())) {
                Place(it, KindWindowE, "Window", w.get());
                break;
            }
    } else {
        for (const auto& d : documents_)
            if (matches(d.get())) {
                Place(it, KindObjectE, "Object", d.get());
                break;
            }
    }
    out = it.IsValid() ? PVvalT::InitIter(it) : PVvalT::InitInt(0);
    return 1;
}

int PVsysC::Snapshot(PVvalT& out, const PVvalT& arg) {
    // The integer 0 asks for the container's own snapshot. Any other value gives one line of
    // script: for the text "root" it is set(root, "NewObjPath", ...); with the quoted current
    // directory, and without a usable text the variable is pvsId.
    if (arg.IsInt(0)) return PVcontainerC::Get("SelfSnapshot", out, arg);
    const StringC variable = arg.IsText() && !arg.AsString().IsEmpty() ? arg.AsString() : StringC("pvsId");
    const StringC quoted = quoteZslString(newObjPath_);
    std::string line = "set(" + variable.str() + ", \"NewObjPath\", " + quoted.str() + ");";
    out = PVvalT::InitString(StringC(line));
    return 1;
}

// A new property needs an enumerator, a row in kTable and a case in the switch; a name without a
// row goes to PVcontainerC::Get.
int PVsysC::Get(const StringC& name, PVvalT& out, const PVvalT& arg) {
    enum class G {
        CurrentObject,
        CurrentWindow,
        CurrentDirectory,
        ExecFilePath,
        ExecFileName,
        FilePathNormalize,
        FilePathLeafName,
        FilePathsSame,
        HistoryDepth,
        HistoryModePause,
        ObjectName,
        ObjectNameAndPath,
        OkToDestroySessionWindow,
        SelfSnapshot,
        State,
        WindowWithObjectName,
        WindowWithObjectNameAndPath,
    };
    static const struct {
        const char* name;
        G g;
    } kTable[] = {
        {"CurrentObject", G::CurrentObject},
        {"CurrentWindow", G::CurrentWindow},
        {"CurrentDirectory", G::CurrentDirectory},
        {"ExecFilePath", G::ExecFilePath},
        {"ExecFileName", G::ExecFileName},
        {"FilePathNormalize", G::FilePathNormalize},
        {"FilePathLeafName", G::FilePathLeafName},
        {"FilePathsSame", G::FilePathsSame},
        {"HistoryDepth", G::HistoryDepth},
        {"HistoryModePause", G::HistoryModePause},
        {"ObjectName", G::ObjectName},
        {"ObjectNameAndPath", G::ObjectNameAndPath},
        {"OkToDestroySessionWindow", G::OkToDestroySessionWindow},
        {"SelfSnapshot", G::SelfSnapshot},
        {"State", G::State},
        {"WindowWithObjectName", G::WindowWithObjectName},
        {"WindowWithObjectNameAndPath", G::WindowWithObjectNameAndPath},
    };
    const auto* row = std::find_if(std::begin(kTable), std::end(kTable),
                                   [&](const auto& r) { return name == StringC(r.name); });
    if (row == std::end(kTable)) return PVcontainerC::Get(name, out, arg);
    IterIdC it;
    switch (row->g) {
    case G::CurrentObject:
        if (!currentDocument_) return 0;
        Place(it, KindObjectE, "Object", currentDocument_);
        out = PVvalT::InitIter(it);
        return 1;
    case G::CurrentWindow:
        if (!currentWindow_) return 0;
        Place(it, KindWindowE, "Window", currentWindow_);
        out = PVvalT::InitIter(it);
        return 1;
    case G::CurrentDirectory:
        out = PVvalT::InitString(newObjPath_);
        return 1;
    case G::ExecFilePath:
        out = PVvalT::InitString(pvs_parent_path_resolved(textOf(arg), newObjPath_));
        return 1;
    case G::ExecFileName:
        out = PVvalT::InitString(pvs_path_stem(textOf(arg)));
        return 1;
    case G::FilePathNormalize:
        out = PVvalT::InitString(pvs_normalize_path(textOf(arg)));
        return 1;
    case G::FilePathLeafName:
        out = PVvalT::InitString(pvs_path_file_name(textOf(arg)));
        return 1;
    case G::FilePathsSame: {
        const PVvalT::ListT* list = arg.GetList();
        // Only missing elements are refused; an element that is not text is compared as an empty
        // path.
        if (!list || list->size() < 2 || !(*list)[0] || !(*list)[1]) return 0;
        out = PVvalT::InitInt(pvs_paths_equivalent(textOf(*(*list)[0]), textOf(*(*list)[1])) ? 1 : 0);
        return 1;
    }
    case G::HistoryDepth:
        out = PVvalT::InitInt(historyDepth_);
        return 1;
    case G::HistoryModePause:
        out = PVvalT::InitInt((state_ & HistoryPausedE) ? 1 : 0);
        return 1;
    case G::ObjectName:
        return FindByName(out, arg, false, false);
    case G::ObjectNameAndPath:
        return FindByName(out, arg, false, true);
    case G::OkToDestroySessionWindow:
        // Here out is also an input: a document handle in it is preferred, and arg is tried only
        // when out holds none. The answer is the return value itself; out is not written.
        return OkToDestroySessionWindow(DocumentOfHandle(out) ? DocumentOfHandle(out)
                                                              : DocumentOfHandle(arg));
    case G::SelfSnapshot:
        return Snapshot(out, arg);
    case G::State:
        // An integer argument is a mask, and the answer is 1 when at least one of its bits is set:
        // state 6 with mask 4 gives 1, with mask 1 gives 0. Without one the whole state word comes
        // back.
        out = PVvalT::InitInt(arg.Type() == PVintE ? ((state_ & arg.AsInt()) ? 1 : 0) : state_);
        return 1;
    case G::WindowWithObjectName:
        return FindByName(out, arg, true, false);
    case G::WindowWithObjectNameAndPath:
        return FindByName(out, arg, true, true);
    }
    return 0;
}

// Decides whether the windows of a document may go. While a modal dialog is open, one window in an
// on-screen edit or with open dialogs is enough to refuse; with no modal dialog, edits are ended
// and the answer is yes. A null document matches no window and also gives 1.
int PVsysC::OkToDestroySessionWindow(PVobjC* document) {
    AvalT* count = nullptr;
    int32_t modal = 0;
    // If the call fails, modal stays 0 and the case counts as no modal dialog open.
    if (autil_callv("ZSL", "api_get_num_modal", &count, 0, nullptr))
        modal = int32_t(aval_integer_value(count));
    aval_free_value(count);
    // The windows are gathered first, so the loop that ends edits does not walk windows_ while
    // EndOnscreenEdit runs.
    std::vector<PVwinBaseC*> shown;
    for (const auto& w : windows_)
        if (document && w->Document() == document) shown.push_back(w.get());
    for (PVwinBaseC* w : shown) {
        if (modal > 0) {
            if (w->InOnscreenEdit() || w->HasOpenDialogs()) return 0;
        } else if (w->InOnscreenEdit()) {
            EndOnscreenEdit(w);
        }
    }
    return 1;
}

int PVsysC::ReplayEvent(const PVvalT& value, const PVvalT& arg) {
    const PVvalT::ListT* list = arg.GetList();
    // A log line always carries x, y and the button word; a shorter list is not a logged event.
    if (value.Type() != PVintE || !list || list->size() < 3) return 0;
    for (size_t i = 0; i < 3; ++i)
        if (!(*list)[i] || ((*list)[i]->Type() != PVintE && (*list)[i]->Type() != PVrealE)) return 0;
    MouseInC event;
    event.eventType = value.AsInt();
    event.x = (*list)[0]->AsInt();
    event.y = (*list)[1]->AsInt();
    event.modifiers = (*list)[2]->AsInt();
    event.flags = FromUIC::kCoordinatesFinal;
    // The fourth element may name the window. Without it, or when its window is no longer listed,
    // the first window showing the current document gets the event.
    PVwinBaseC* window = list->size() > 3 && (*list)[3] ? WindowOfHandle(*(*list)[3]) : nullptr;
    if (!window) {
        // Without a current document nothing matches, so windows that show no document are not
        // picked by two nulls comparing equal.
        auto pos = std::find_if(windows_.begin(), windows_.end(), [this](const auto& w) {
            return currentDocument_ && w->Document() == currentDocument_;
        });
        if (pos == windows_.end()) return 0;
        window = pos->get();
    }
    event.winInst = pvs_win_inst(window->WinInst());
    DispatchMouseEvent(event);
    return 1;
}

int PVsysC::OpenFile(const PVvalT& value, bool recent) {
    if (PVdefaultsI* defaults = pvs_defaults())
        defaults->SetGlobalDefault("SysOperation", PVvalT::InitInt(ActionOpenE));
    if (!value.IsText()) return 0;
    const std::string name = value.AsString().str();
    std::string base, message;
    const char* command = recent ? "OPEN_RECENT_FILE" : "OPEN_FILE";
    // The template extension decides over recent: a name that passes the .pvt check is sent as
    // INSERT_TEMPLATE from either property.
    if (pvs_check_file_extension(name, base, ".pvt", message)) command = "INSERT_TEMPLATE";
    if (!parentCommand()) {
        std::fprintf(stderr, "PVsysC: no parent-command handler for %s\n", command);
        return 0;
    }
    parentCommand()(command, pvs_quote_if_blank(name));
    return 1;
}

// Same scheme as Get, with PVcontainerC::Set for names not in the table. Two pairs of names share
// a case: Action with Command, and PlotLogoHideOnOff with ResetTimeAndDateFormats.
int PVsysC::Set(const StringC& name, const PVvalT& value, const PVvalT& arg, PVvalT* aux) {
    enum class S {
        Action,
        ChangeDirectory,
        Close,
        CurrentWindow,
        DatasetRenameMessage,
        EndCommand,
        Event,
        HideAllWindows,
        UpdateWindowPageSizes,
        HistoryDepth,
        HistoryModePause,
        Key,
        LockCurrentContext,
        ManagePreDefinedExpressions,
        OpenPVSfile,
        OpenRecentFile,
        ForEachDocument,
        ResetDefaults,
        ResetWindowNames,
        SendGemxMessageToNOLT,
        SetGECdirty,
        ShowAllWindows,
        StateSet,
        StateClear,
        SystemDialogOpen,
        UnlockCurrentContext,
    };
    static const struct {
        const char* name;
        S s;
    } kTable[] = {
        {"Action", S::Action},
        {"ChangeDirectory", S::ChangeDirectory},
        {"Close", S::Close},
        {"Command", S::Action},
        {"CurrentWindow", S::CurrentWindow},
        {"DatasetRenameMessage", S::DatasetRenameMessage},
        {"EndCommand", S::EndCommand},
        {"Event", S::Event},
        {"HideAllWindows", S::HideAllWindows},
        {"HistoryDepth", S::HistoryDepth},
        {"HistoryModePause", S::HistoryModePause},
        {"Key", S::Key},
        {"LockCurrentContext", S::LockCurrentContext},
        {"ManagePreDefinedExpressions", S::ManagePreDefinedExpressions},
        {"OpenPVSfile", S::OpenPVSfile},
        {"OpenRecentFile", S::OpenRecentFile},
        {"PlotLogoHideOnOff", S::ForEachDocument},
        {"ResetDefaults", S::ResetDefaults},
        {"ResetTimeAndDateFormats", S::ForEachDocument},
        {"ResetWindowNames", S::ResetWindowNames},
        {"SendGemxMessageToNOLT", S::SendGemxMessageToNOLT},
        {"SetGECdirty", S::SetGECdirty},
        {"ShowAllWindows", S::ShowAllWindows},
        {"StateClear", S::StateClear},
        {"StateSet", S::StateSet},
        {"SystemDialogOpen", S::SystemDialogOpen},
        {"UnlockCurrentContext", S::UnlockCurrentContext},
        {"UpdateWindowPageSizes", S::UpdateWindowPageSizes},
    };
    const auto* row = std::find_if(std::begin(kTable), std::end(kTable),
                                   [&](const auto& r) { return name == StringC(r.name); });
    if (row == std::end(kTable)) return PVcontainerC::Set(name, value, arg, aux);
    switch (row->s) {
    case S::Action:
        return value.Type() == PVintE ? PerformAction(value.AsInt(), arg) : 0;
    case S::ChangeDirectory:
        if (textOf(value).IsEmpty()) return 0;
        newObjPath_ = value.AsString();
        return 1;
    case S::Close:
        if (PVwinBaseC* window = WindowOfHandle(value)) {
            CloseWindow(window, 0);
            return 1;
        }
        if (PVobjC* document = DocumentOfHandle(value)) {
            CloseObject(document);
            return 1;
        }
        return 0;
    case S::CurrentWindow:
        return SetCurrentWindow(WindowOfHandle(value));
    case S::DatasetRenameMessage:
        ++renameCount_;
        renamed_ = true;
        return 1;
    case S::EndCommand:
        if (PVobjC* document = DocumentOfHandle(value))
            for (const auto& w : windows_)
                if (w->Document() == document) w->EndCommand();
        return 1;
    case S::Event:
        return ReplayEvent(value, arg);
    case S::HideAllWindows:
        for (const auto& w : windows_)
            w->Hide();
        return 1;
    case S::UpdateWindowPageSizes: {
        PVobjC* document = DocumentOfHandle(arg);
        // Without a document handle in arg every window is updated, otherwise just the windows of
        // that document.
        for (const auto& w : windows_)
            if (!document || w->Document() == document) w->UpdatePageSize(PVrectT());
        return 1;
    }
    case S::HistoryDepth:
        historyDepth_ = value.AsInt();
        return 1;
    case S::HistoryModePause:
        state_ = value.AsInt() ? (state_ | HistoryPausedE) : (state_ & ~HistoryPausedE);
        return 1;
    case S::Key:
        return 0;
    case S::LockCurrentContext:
        contextLock_ = true;
        return 1;
    case S::UnlockCurrentContext:
        contextLock_ = false;
        return 1;
    case S::ManagePreDefinedExpressions:
        for (const auto& d : documents_)
            if (documentText(d.get(), "FileSize").IsEmpty())
                d->Set("ManagePreDefinedExpressions", PVvalT::Null());
        return 1;
    case S::OpenPVSfile:
        return OpenFile(value, false);
    case S::OpenRecentFile:
        return OpenFile(value, true);
    case S::ForEachDocument:
        // Passes the incoming name on, which is how one case serves both table rows.
        return setOnEach(documents_, name, value, arg);
    case S::ResetDefaults:
        delete pvsDefaultsRegistry;
        new PVdefaultsC();
        return 1;
    case S::ResetWindowNames:
        // Each window gets its own name back as a new value, so that its Name setter runs again. A
        // window that gives no name is passed over.
        for (const auto& w : windows_) {
            PVvalT title;
            if (w->Get("Name", title)) w->Set("Name", title);
        }
        return 1;
    case S::SendGemxMessageToNOLT:
        SendToNoltParent(kCategoryNoReply, textOf(value).str());
        return 1;
    case S::SetGECdirty:
        // Nothing is refreshed yet; the bit waits for the next SetCurrentWindow.
        state_ |= RefreshPendingE;
        return 1;
    case S::ShowAllWindows:
        ShowWindow(nullptr);
        return 1;
    case S::StateSet:
        // Bits already set stay set: state 1 with value 4 gives 5, and StateClear with 4 brings
        // back 1.
        state_ |= value.AsInt();
        return 1;
    case S::StateClear:
        // Only the named bits are cleared; bits of the value that are clear stay clear.
        state_ &= ~value.AsInt();
        return 1;
    case S::SystemDialogOpen:
        state_ = value.AsInt() ? (state_ | SystemDialogOpenE) : (state_ & ~SystemDialogOpenE);
        return 1;
    }
    return 0;
}
