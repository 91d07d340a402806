// The document: one open display document, the object behind a script's pvoId. It owns the page owner
// (and through it the pages and the dataset object), keeps the file facts, the snap and grid settings
// shared by its pages, the command-log settings and a state word, and answers scripts, commands and
// dialogs for everything in it. Its snapshot is the document file's text.
#pragma once

#include "model/PVcontainerC.h"
#include "model/PVrectT.h"
#include "model/pvs_time.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

class CallContextT;
class PVpageC;
class PVpageOwnerC;
class PVviewC;
class TransactionC;

class PVobjC : public PVcontainerC {
public:
    // PVOstate bits.
    enum StateE : int32_t {
        ModifiedE = 0x1,
        PageModifiedE = 0x2,
        CanUndoE = 0x4,
        CanRedoE = 0x8,
        HistoryPropsE = 0x10,
        LoggingE = 0x100,
        LogOpenE = 0x200,
    };

    PVobjC();
    ~PVobjC() override;
    PVobjC(const PVobjC&) = delete;
    PVobjC& operator=(const PVobjC&) = delete;

    int GetFirst(const StringC& kind, IterIdC& it) override;
    int GetNext(IterIdC& it) override;
    int GetNew(const StringC& kind, IterIdC& it, const PVvalT& args, const PVvalT& aux) override;
    int GetIter(const StringC& name, PVvalT& out, IterIdC& it, const PVvalT& arg) override;
    int Get(const StringC& name, PVvalT& out, const PVvalT& arg = PVvalT::Null()) override;
    int SetIter(const StringC& name, const PVvalT& value, IterIdC& it, const PVvalT& arg,
                PVvalT* aux = nullptr) override;
    int Set(const StringC& name, const PVvalT& value, const PVvalT& arg = PVvalT::Null(),
            PVvalT* aux = nullptr) override;
    void* NewIteratorPtr(const IterIdC& it) override;
    void DeleteIteratorPtr(IterIdC& it) override;

    // A handle of the kind placed on the object; left empty when a walk of the kind does not reach it.
    void GetIterOnKid(IterIdC& out, const StringC& kind, PVbaseC* object);
    int DrawAll();
    int EraseAll();
    // The point moved to the nearest grid point (half-way goes toward zero); unchanged when snapping is
    // off (unless forced) or the grid has no step. The view is not used.
    PVpointT SnapToGrid(PVpointT& out, PVviewC* view, const PVpointT& in, bool force);
    int32_t RefreshState();
    int UpdateAllExpressions(int32_t flag);
    void SetGridOn(int32_t on);
    void TakeRealName(const PVobjC& other) { hasRealName_ = other.hasRealName_; }
    void DebugDump(FILE* stream, const char* indent) const;

    PVpageOwnerC* PageOwner() const { return pageOwner_.get(); }
    // The undo history of the document, kept by its page owner.
    TransactionC* History() const;
    int32_t State() const { return state_; }
    PVtimeT ModifiedTime() const { return modifiedTime_; }
    PVtimeT CreatedTime() const { return createdTime_; }

    // The root's windows that show this document, in the root's order.
    std::vector<PVbaseC*> Windows() const;
    // The pages in the tab order of the first window that shows the document when it has a tab bar
    // (pages without a tab after them), else in page order.
    std::vector<PVpageC*> PagesInWindowOrder() const;
    // The current context's page: the page of the active view of the root's current window. It keeps
    // its own selection, so it is also the context's select owner. Null without one.
    static PVpageC* ContextPage();

private:
    // Windows and the current context (PVobjWindows.cpp).
    static PVbaseC* CurrentWindow();
    bool ShowsThis(PVbaseC* window) const;
    void UpdateWindowTitles();
    int ZoomAllPages();
    int UpdateDefaultDatasetWindowPulldown();
    // Places the handle on the first window from the root's index on that shows the document.
    int FirstWindow(IterIdC& it, size_t from);
    int NextWindow(IterIdC& it);
    bool IsWindowWalk(const IterIdC& it) const;

    // Predefined file equations (PVobjPreDefined.cpp).
    void SetPreDefined(const char* name, const StringC& text);
    int RegisterUserPredefinedEquation(const PVvalT& name, const PVvalT& text);
    int ResetTimeAndDateFormats(const PVvalT& value, const PVvalT& arg, PVvalT* aux);

    // Snapshot texts (PVobjSnapshot.cpp).
    StringC HeaderText(const StringC& var) const;
    // The document's pages and settings; complete is false when a page could not write its text.
    StringC BodyText(const StringC& var, const PVvalT& arg, bool& complete);
    std::string DatasetPathText(const StringC& var) const;

    int SetFileTime(const PVvalT& value, bool created);
    int ManagePreDefinedExpressions();
    int InsertTemplate(const PVvalT& value);
    int SetStateBits(int32_t bits);
    int ClearStateBits(int32_t bits);
    int DeleteAllPages();
    int DeleteAllEmptyPages();
    int ClearObject();
    int DeletePage(PVpageC* page);
    void RebuildPageMenu();
    int CurrentPage(PVvalT& out);
    // A named view made on the page of the list's first name, named by its second; one of that name
    // on the page goes first.
    int NewNamedView(IterIdC& it, const PVvalT& args, const PVvalT& aux);
    bool PageNames(PVvalT& out);
    bool GridDelta(PVvalT& out, double distance) const;

    std::unique_ptr<PVpageOwnerC> pageOwner_;
    StringC path_;
    int32_t hasRealName_ = 0;
    int32_t state_ = 0;
    PVvalT logFilePtr_;
    StringC logFileName_;
    StringC preLoadFunctionName_;
    StringC postLoadFunctionName_;
    StringC createWindowFunctionName_;
    StringC fileModifiedTime_ = "?";
    StringC fileModifiedDate_ = "?";
    StringC fileModifiedTimeZone_ = "?";
    StringC fileSize_;
    PVtimeT modifiedTime_ = -1;
    PVtimeT createdTime_ = -1;
    double snapDistanceX_ = 0.0;
    double snapDistanceY_ = 0.0;
    int32_t snapGridPerDisplayGridX_ = 0;
    int32_t snapGridPerDisplayGridY_ = 0;
    int32_t snapEnabled_ = 1;
    int32_t snapAutoSetXY_ = 1;
    int32_t gridType_ = 0;
    int32_t dotGridColor_ = 0;
    int32_t lineGridColor_ = 0;
    int32_t gridOn_ = 0;
    int32_t valueToolTipsEnabled_ = 1;
    int32_t plotLogoHideOnOff_ = 0;
};
