// The root of the object tree, one per process: the display windows, the open documents, the controller
// stack, the context stack, the clipboard and the iterators behind script handles. Scripts reach it with
// get_pvs(); its relations "Window", "Object", "Command", "Defaults" and "PGO" can be walked and created,
// and its properties read the current window and document and run system-wide actions.
#pragma once
#include "model/PVcontainerC.h"
#include "system/CmdVenturiI.h"
#include "system/PVctxListT.h"
#include "system/PVctxStackT.h"

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <functional>
#include <list>
#include <memory>
#include <string>

class GemxReplyT;
class PVobjC;
class PVwinBaseC;
struct PVeventListT;
struct PVdeviceRefT;

class PVsysC : public PVcontainerC {
public:
    // State word bits.
    enum StateE : int32_t {
        ClipboardNotEmptyE = 0x1,
        BuildingWindowE = 0x40,
        RefreshPendingE = 0x80,
        HistoryPausedE = 0x100,
        SystemDialogOpenE = 0x200,
    };
    // Iterator kinds of the root's relations.
    enum KindE : int32_t { KindWindowE = 1, KindObjectE = 2, KindCommandE = 3, KindDefaultsE = 5 };
    // Action codes the root runs or announces.
    enum ActionE : int32_t {
        ActionOpenE = 6,
        ActionSaveE = 8,
        ActionPaletteArrowE = 117,
        ActionAbortOnscreenEditE = 154,
        ActionCloseE = 210,
    };
    // Makes a window (height, width, x, y); the window layer installs it.
    using WindowFactoryT = std::function<std::unique_ptr<PVwinBaseC>(int32_t, int32_t, int32_t, int32_t)>;
    // Makes a program dialog's drawing-area window from (name, passed-on value, area name, optional title).
    using DialogFactoryT = std::function<std::unique_ptr<PVwinBaseC>(const PVvalT&, const PVvalT&,
                                                                     const PVvalT&, const PVvalT*)>;
    // Sends a text to a GEMX id with a category; answers the send result (0 on success).
    using GemxSenderT = std::function<int(int32_t gemxId, int32_t category, const std::string& text)>;
    // Runs a parent command (name, argument text) without reply; the parent-command layer installs it.
    using ParentCommandT = std::function<int(const std::string& command, const std::string& args)>;
    // GEMX category of a message that expects no reply.
    static constexpr int32_t kCategoryNoReply = 11;

    PVsysC();
    ~PVsysC() override;
    PVsysC(const PVsysC&) = delete;
    PVsysC& operator=(const PVsysC&) = delete;

    // The process-wide root; null before start-up and after shut-down. Installing one also makes it the
    // object that handles without issuer stand for.
    static PVsysC* Root();
    static void InstallRoot(PVsysC* root);
    static void SetWindowFactory(WindowFactoryT factory);
    static void SetGemxSender(GemxSenderT sender);
    // Null: the drawing areas of script-built dialogs (PVlapiDialogC).
    static void SetDialogFactory(DialogFactoryT factory);
    static void SetParentCommandHandler(ParentCommandT handler);

    // Iterator pool behind the script handles.
    IterIdC* AllocIterator();
    int FreeIterator(const IterIdC* it);
    size_t IteratorCount() const { return iterators_.size(); }

    // The controller stack, made by the installed factory on first use; null without one.
    CmdVenturiI* CmdVenturi();
    void SetCmdVenturi(std::unique_ptr<CmdVenturiI> controller) { controller_ = std::move(controller); }
    std::unique_ptr<CmdVenturiI> TakeCmdVenturi() { return std::move(controller_); }

    // Context stack.
    PVctxStackT& Contexts() { return contexts_; }
    PVcontextT* CurrentContext() { return contexts_.Top(); }
    // A context list copied from the base context; the first window's context is built when the stack
    // is empty; with no window the list is empty.
    PVctxListT BaseContext();
    int32_t SetContextFlags(int32_t flags) { return contexts_.SetFlags(flags); }
    void RefreshWindowContext(PVwinBaseC* window, int32_t flags);
    int PopContext(PVpointT& p) { return contexts_.Pop(p); }
    int RemoveWindowContext(int32_t viewId) { return contexts_.RemoveWindow(viewId); }
    int RestoreContextViews(const std::vector<PVrawViewT>& records) {
        return contexts_.RestoreViews(records);
    }
    // Re-checks the contexts at a window point for the running command; the point in the top's terms.
    PVpointT FindContextAt(const PVpointT& p) {
        CmdVenturiI* controller = CmdVenturi();
        return contexts_.FindAt(p, controller ? controller->GetContext().kindMask : 0);
    }

    // Relations.
    int GetFirst(const StringC& relation, IterIdC& it) override;
    int GetNext(IterIdC& it) override;
    using PVcontainerC::GetNew;
    int GetNew(const StringC& kind, IterIdC& it, const PVvalT& value, const PVvalT& aux) override;
    using PVcontainerC::GetIterOn;
    int GetIterOn(IterIdC& out, const StringC& relation, PVbaseC* object) override;
    int GetIter(const StringC& name, PVvalT& out, IterIdC& it, const PVvalT& arg) override;
    int SetIter(const StringC& name, const PVvalT& value, IterIdC& it, const PVvalT& arg,
                PVvalT* aux = nullptr) override;
    void* NewIteratorPtr(const IterIdC& it) override;
    void DeleteIteratorPtr(IterIdC& it) override;
    // A script handle (relation "Window" or "Object") on a window or document of ours; null otherwise.
    AvalT* MakeHandle(PVbaseC* object, const StringC& kind);

    // Properties.
    int Get(const StringC& name, PVvalT& out, const PVvalT& arg = PVvalT::Null()) override;
    int Set(const StringC& name, const PVvalT& value, const PVvalT& arg = PVvalT::Null(),
            PVvalT* aux = nullptr) override;

    // Windows and documents.
    int NewWindow(int32_t height, int32_t width, int32_t x, int32_t y);
    void CloseWindow(PVwinBaseC* window, int keepUiWindow);
    void CloseObject(PVobjC* document);
    bool ObjectHasWindow(const PVobjC* document, IterIdC& it);
    PVwinBaseC* FindWindow(const void* winInst, bool frameworkWindow = true) const;
    void ShowWindow(PVobjC* document);
    void RebuildPageMenus(PVobjC* document);
    int PerformAction(int32_t action, const PVvalT& target);
    int DispatchActionEvent(ActionInC& event);
    int DispatchKeyEvent(KeyInC& event);
    int DispatchMouseEvent(MouseInC& event);
    void EndOnscreenEdit(PVwinBaseC* window);
    void SendToNoltParent(int32_t category, const std::string& text);
    int SendToDatasetMonitor(int32_t category, const std::string& text);
    int RegisterDeviceRef(PVdeviceRefT* holder);
    // Iterators, windows and documents, for the parent's debug print.
    void DebugDump(FILE* stream, const char* indent) const;

    // Clipboard.
    int AddToClipboard(PVbaseC* object);
    void ClearClipboard();
    // Memory traces of every plot of every page of every document; the texts go to the plots unchanged.
    int AddMemoryTraces(const StringC& first, const StringC& second);
    int DeleteMemoryTrace(const StringC& name);
    int ShowMemoryTrace(const StringC& name);
    int HideMemoryTrace(const StringC& name);
    int DeleteAllMemoryTraces();
    // After a dataset was deleted: the default-dataset lists, the predefined expressions of every
    // document and the windows of the current context's document are refreshed.
    void DeleteDatasetEverywhere();
    const std::list<std::unique_ptr<PVbaseC>>& Clipboard() const { return clipboard_; }

    // Paths and names new documents inherit.
    void SetNewObjPath(const StringC& path) { newObjPath_ = path; }
    const StringC& NewObjPath() const { return newObjPath_; }
    void SetDefaultDatasetName(const StringC& name) { defaultDatasetName_ = name; }
    const StringC& DefaultDatasetName() const { return defaultDatasetName_; }
    // True with the handle on the open document that has this file (".pvs" added when missing); only
    // documents with a file name of their own are found.
    bool FindObjectByPath(const StringC& fileName, const StringC& directory, IterIdC& it);
    // The same after making the directory canonical.
    bool FindObjectByFile(const StringC& fileName, const StringC& directory, IterIdC& it);
    // The file name and the directory (normalised, ending with a separator) of a path, a relative one
    // resolved against the new-object directory; 1.
    int SplitPathAndName(const StringC& path, StringC& fileName, StringC& directory) const;
    // Runs the script library's save-and-get-next as a file save; the reply carries its answer's text.
    std::unique_ptr<GemxReplyT> SaveAndGetNext(const PVvalT& argument);
    void AddFileToHistory(const StringC& path);

    // The program's list of named object events, made and deleted with the root.
    PVeventListT* EventList() const { return events_; }
    int32_t State() const { return state_; }
    bool ContextLocked() const { return contextLock_; }
    PVwinBaseC* CurrentWindow() const { return currentWindow_; }
    PVobjC* CurrentDocument() const { return currentDocument_; }
    // Makes the window and its document current again, without raising the window, when both are still
    // open (a document without a window: the document alone): work that went through windows of its own
    // leaves the user's current document as it found it.
    void RestoreCurrent(PVwinBaseC* window, PVobjC* document);
    const std::list<std::unique_ptr<PVwinBaseC>>& Windows() const { return windows_; }
    const std::list<std::unique_ptr<PVobjC>>& Documents() const { return documents_; }
    int32_t HistoryDepth() const { return historyDepth_; }
    int32_t RenameCount() const { return renameCount_; }
    std::time_t CreationTime() const { return created_; }

    // The parent's design sessions (PVsysQuickPlot.cpp). Finds or makes the window of a session and makes
    // it current; false with the error text.
    bool GetQuickPlotWindow(const std::string& id, const std::string& title, PVwinBaseC*& window,
                            std::string& error);
    // Splits "id;title;expression" (further ";" belong to the expression); false with the error text.
    static bool ParseAutoPlotStr(const std::string& text, std::string& id, std::string& title,
                                 std::string& expression, std::string& error);

private:
    using WinListT = std::list<std::unique_ptr<PVwinBaseC>>;
    using DocListT = std::list<std::unique_ptr<PVobjC>>;

    void Place(IterIdC& it, int32_t kind, const StringC& relation, PVbaseC* object);
    void AddWindow(std::unique_ptr<PVwinBaseC> window);
    PVobjC* AddDocument(const PVvalT& value);
    int NewDialog(IterIdC& it, const StringC& kind, const PVvalT& value);
    int NewPageOwner(IterIdC& it, const PVvalT& value);
    void MakeCurrent(PVobjC* document, PVwinBaseC* window);
    void ForgetDocument(PVobjC* document);
    void NotifyParent(const char* text);
    PVwinBaseC* WindowOfHandle(const PVvalT& value) const;
    PVobjC* DocumentOfHandle(const PVvalT& value) const;
    int SetCurrentWindow(PVwinBaseC* window);
    // 0 while a modal dialog is open and a window of the document edits on screen or has a dialog open.
    int OkToDestroySessionWindow(PVobjC* document);
    int ReplayEvent(const PVvalT& value, const PVvalT& arg);
    int OpenFile(const PVvalT& value, bool recent);
    int Snapshot(PVvalT& out, const PVvalT& arg);
    int FindByName(PVvalT& out, const PVvalT& arg, bool window, bool withPath);

    WinListT windows_;
    std::list<std::unique_ptr<IterIdC>> iterators_;
    std::list<std::unique_ptr<PVbaseC>> clipboard_;
    PVwinBaseC* currentWindow_ = nullptr;
    PVctxStackT contexts_;
    std::unique_ptr<CmdVenturiI> controller_;
    DocListT documents_;
    PVobjC* currentDocument_ = nullptr;
    std::list<PVdeviceRefT*> devices_;
    StringC newObjPath_;
    StringC defaultDatasetName_;
    int32_t state_ = 0;
    int32_t historyDepth_ = 0;
    bool datasetLinkChanging_ = false;
    bool contextLock_ = false;
    std::time_t created_ = -1;
    PVeventListT* events_ = nullptr;
    int32_t renameCount_ = 0;
    bool renamed_ = false;
};
