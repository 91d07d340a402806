// The document's construction and its property protocol: the names it answers itself and those it hands
// to the page owner, its pages or its undo history.
#include "view/PVobjC.h"

#include "data/PVdssObjC.h"
#include "model/CallContextT.h"
#include "model/PVdefaultsI.h"
#include "model/PVnameTableT.h"
#include "model/PVrootLinkT.h"
#include "model/TransactionC.h"
#include "model/pvs_text_utils.h"
#include "view/PVpageC.h"
#include "view/PVpageOwnerC.h"
#include "zsl/Autil.h"
#include "zsl/Aval.h"

#include <filesystem>
#include <string>
#include <system_error>

namespace {

// Numbers untitled documents; shared by all documents.
int32_t gUntitledCounter = 0;

// These two type ids select the per-type defaults that the constructor reads for the tool tips and
// the logo.
constexpr int32_t kGoTypeValueToolTip = 38;
constexpr int32_t kGoTypePlotLogo = 40;
constexpr int32_t kOperationFileOpen = 6;
// GetFirst stamps these values on the handles it returns, and GetNext reads them to tell which
// object must continue the walk.
constexpr int32_t kSubKindPage = 2;
constexpr int32_t kSubKindSelected = 1;

// A negative type id reads the global default; any other id reads the default of that object type.
int32_t defaultInt(int32_t goType, const char* name) {
    if (goType < 0) return PVbaseC::GlobalDefault(name).AsInt();
    return pvs_get_default(goType, name).AsInt();
}

// What Get does for a name. Several names may share one entry, as the ToPageOwner names and the
// two text sizes do; the name itself is then passed on or compared again.
enum class GetE {
    None,
    ToPageOwner,
    CreateWindowFunctionName,
    CurrentPage,
    PVOstate,
    DotGridColor,
    FileModifiedTime,
    FileModifiedDate,
    FileModifiedTimeZone,
    FileSize,
    GetUniquePageName,
    GridType,
    GridOn,
    GridDeltaX,
    GridDeltaY,
    HasARealName,
    IsObjectEmpty,
    KidSnapshot,
    LogFileName,
    LogFilePtr,
    LineGridColor,
    Name,
    NamedProperty,
    Path,
    PreLoadFunctionName,
    PostLoadFunctionName,
    PageNames,
    PlotLogoHideOnOff,
    SelfSnapshot,
    SnapDistanceX,
    SnapDistanceY,
    SnapGridPerDisplayGridX,
    SnapGridPerDisplayGridY,
    SnapAutoSetXY,
    SnapEnabled,
    ValueToolTipsEnabled,
    TextSize,
    Inside,
    ReferenceMarker,
    ReferenceMarkerName,
    ReferenceMarkerList,
};

// A name that is not listed here gives GetE::None and ends in the base class, so a new readable
// property needs a row here as well as a case in Get.
const PVnameTableT<GetE> kGetNames = {
    {"CurrentPage", GetE::CurrentPage},
    {"CreateWindowFunctionName", GetE::CreateWindowFunctionName},
    {"DefaultDataset", GetE::ToPageOwner},
    {"DefaultDatasetPath", GetE::ToPageOwner},
    {"DatasetServer", GetE::ToPageOwner},
    {"PVOstate", GetE::PVOstate},
    {"DotGridColor", GetE::DotGridColor},
    {"ExpressionList", GetE::ToPageOwner},
    {"ExternalDatasetList", GetE::ToPageOwner},
    {"ExpressionInfo", GetE::ToPageOwner},
    {"FileModifiedTime", GetE::FileModifiedTime},
    {"FileModifiedDate", GetE::FileModifiedDate},
    {"FileModifiedTimeZone", GetE::FileModifiedTimeZone},
    {"FileSize", GetE::FileSize},
    {"GetUniquePageName", GetE::GetUniquePageName},
    {"GridType", GetE::GridType},
    {"GridOn", GetE::GridOn},
    {"GridDeltaX", GetE::GridDeltaX},
    {"GridDeltaY", GetE::GridDeltaY},
    {"HasARealName", GetE::HasARealName},
    {"IsObjectEmpty", GetE::IsObjectEmpty},
    {"KidSnapshot", GetE::KidSnapshot},
    {"LogFileName", GetE::LogFileName},
    {"LogFilePtr", GetE::LogFilePtr},
    {"LastPageName", GetE::ToPageOwner},
    {"LineGridColor", GetE::LineGridColor},
    {"Name", GetE::Name},
    {"NamedViewByName", GetE::ToPageOwner},
    {"NamedViewNames", GetE::ToPageOwner},
    {"Path", GetE::Path},
    {"PreLoadFunctionName", GetE::PreLoadFunctionName},
    {"PostLoadFunctionName", GetE::PostLoadFunctionName},
    {"PageNames", GetE::PageNames},
    {"PageByName", GetE::ToPageOwner},
    {"PlotLogoHideOnOff", GetE::PlotLogoHideOnOff},
    {"NOLTSessionId", GetE::NamedProperty},
    {"NOLTwindowTitle", GetE::NamedProperty},
    {"SelfSnapshot", GetE::SelfSnapshot},
    {"SnapDistanceX", GetE::SnapDistanceX},
    {"SnapDistanceY", GetE::SnapDistanceY},
    {"SnapGridPerDisplayGridX", GetE::SnapGridPerDisplayGridX},
    {"SnapGridPerDisplayGridY", GetE::SnapGridPerDisplayGridY},
    {"SnapAutoSetXY", GetE::SnapAutoSetXY},
    {"SnapEnabled", GetE::SnapEnabled},
    {"ValueToolTipsEnabled", GetE::ValueToolTipsEnabled},
    {"TextWidth", GetE::TextSize},
    {"TextHeight", GetE::TextSize},
    {"Inside", GetE::Inside},
    {"ReferenceMarker", GetE::ReferenceMarker},
    {"ReferenceMarkerName", GetE::ReferenceMarkerName},
    {"ReferenceMarkerList", GetE::ReferenceMarkerList},
};

// ToPageOwner hands back the page owner's answer, while ToPageOwnerOne drops it and answers 1. The
// Store entries cover groups of plain fields that Set tells apart by name.
enum class SetE {
    None,
    ToPageOwner,
    ToPageOwnerOne,
    EnableExpressionUpdates,
    StoreText,
    ClearObject,
    PVOstateSet,
    PVOstateClear,
    DrawAll,
    EraseAll,
    DrawRedraw,
    DeleteAllPages,
    DeleteAllEmptyPages,
    StoreInt,
    StoreReal,
    GridOn,
    ValueToolTipsEnabled,
    FileModifiedDateAndTime,
    FileCreatedDateAndTime,
    InsertTemplate,
    LogFileName,
    LogFilePtr,
    ManagePreDefinedExpressions,
    Name,
    PlotLogoHideOnOff,
    Undo,
    Redo,
    NamedProperty,
    UpdateAllExpressions,
    XactionState,
    XactionBegin,
    XactionEnd,
    ToPages,
    ToSelectOwner,
    RegisterUserPredefinedEquations,
    ResetTimeAndDateFormats,
    UpdateDefaultDatasetWindowPulldown,
    ZoomAllPages,
};

// Names without a row go to PVcontainerC::Set. A row marked StoreText or StoreInt also needs a
// line in the matching field table inside Set, since the row alone does not say which member to
// write.
const PVnameTableT<SetE> kSetNames = {
    {"AddExternalDataset", SetE::ToPageOwner},
    {"DatasetDisconnect", SetE::ToPageOwner},
    {"DatasetReconnect", SetE::ToPageOwner},
    {"DefaultDataset", SetE::ToPageOwner},
    {"DefaultDatasetPath", SetE::ToPageOwner},
    {"HighliteSelected", SetE::ToPageOwner},
    {"UnhighliteSelected", SetE::ToPageOwner},
    {"LastPageName", SetE::ToPageOwner},
    {"OptimizationStartTune", SetE::ToPageOwner},
    {"OptimizationEndTune", SetE::ToPageOwner},
    {"PreOp", SetE::ToPageOwnerOne},
    {"PostOp", SetE::ToPageOwnerOne},
    {"EnableExpressionUpdates", SetE::EnableExpressionUpdates},
    {"CreateWindowFunctionName", SetE::StoreText},
    {"PreLoadFunctionName", SetE::StoreText},
    {"PostLoadFunctionName", SetE::StoreText},
    {"FileModifiedTime", SetE::StoreText},
    {"FileModifiedDate", SetE::StoreText},
    {"FileModifiedTimeZone", SetE::StoreText},
    {"FileSize", SetE::StoreText},
    {"Path", SetE::StoreText},
    {"ClearObject", SetE::ClearObject},
    {"PVOstateSet", SetE::PVOstateSet},
    {"PVOstateClear", SetE::PVOstateClear},
    {"DrawAll", SetE::DrawAll},
    {"EraseAll", SetE::EraseAll},
    {"DrawRedraw", SetE::DrawRedraw},
    {"DeleteAllPages", SetE::DeleteAllPages},
    {"DeleteAllEmptyPages", SetE::DeleteAllEmptyPages},
    {"DotGridColor", SetE::StoreInt},
    {"GridType", SetE::StoreInt},
    {"LineGridColor", SetE::StoreInt},
    {"SnapGridPerDisplayGridX", SetE::StoreInt},
    {"SnapGridPerDisplayGridY", SetE::StoreInt},
    {"SnapAutoSetXY", SetE::StoreInt},
    {"SnapEnabled", SetE::StoreInt},
    {"SnapDistanceX", SetE::StoreReal},
    {"SnapDistanceY", SetE::StoreReal},
    {"GridOn", SetE::GridOn},
    {"ValueToolTipsEnabled", SetE::ValueToolTipsEnabled},
    {"FileModifiedDateAndTime", SetE::FileModifiedDateAndTime},
    {"FileCreatedDateAndTime", SetE::FileCreatedDateAndTime},
    {"InsertTemplate", SetE::InsertTemplate},
    {"LogFileName", SetE::LogFileName},
    {"LogFilePtr", SetE::LogFilePtr},
    {"ManagePreDefinedExpressions", SetE::ManagePreDefinedExpressions},
    {"Name", SetE::Name},
    {"PlotLogoHideOnOff", SetE::PlotLogoHideOnOff},
    {"Redo", SetE::Redo},
    {"Undo", SetE::Undo},
    {"NOLTSessionId", SetE::NamedProperty},
    {"NOLTwindowTitle", SetE::NamedProperty},
    {"UpdateAllExpressions", SetE::UpdateAllExpressions},
    {"UpdateMarkerSweepExpressions", SetE::ToPages},
    {"XactionState", SetE::XactionState},
    {"XactionBegin", SetE::XactionBegin},
    {"XactionEnd", SetE::XactionEnd},
    {"HitSelectOnPointAdd", SetE::ToSelectOwner},
    {"HitSelectOnPointReplace", SetE::ToSelectOwner},
    {"HitSelectOnAreaAdd", SetE::ToSelectOwner},
    {"HitSelectOnAreaReplace", SetE::ToSelectOwner},
    {"SelectAll", SetE::ToSelectOwner},
    {"UnselectAll", SetE::ToSelectOwner},
    {"RegisterUserPredefinedEquations", SetE::RegisterUserPredefinedEquations},
    {"ResetTimeAndDateFormats", SetE::ResetTimeAndDateFormats},
    {"UpdateDefaultDatasetWindowPulldown", SetE::UpdateDefaultDatasetWindowPulldown},
    {"ZoomAllPages", SetE::ZoomAllPages},
};

} // namespace

// Builds the document around a new page owner. The owner has to exist before the defaults are
// loaded, because SetGridOn passes its value on to it at once.
PVobjC::PVobjC() {
    if (PVbaseC* root = PVrootLinkT::Root()) {
        PVvalT dir;
        if (root->Get("CurrentDirectory", dir) && dir.IsText()) path_ = dir.AsString();
    }
    StringC name = "Plotview/Untitled";
    // The first document is "Plotview/Untitled", the second "Plotview/Untitled 1", the third
    // "Plotview/Untitled 2". The counter is not taken back when a document goes away, so a number
    // is not used twice.
    if (gUntitledCounter != 0) name += StringC(" " + std::to_string(gUntitledCounter));
    ++gUntitledCounter;
    // SetName is called directly: going through Set("Name") would mark the document as having a
    // real name and could stamp its creation time.
    SetName(name);
    SetTypeName("PVobject");
    if (PVbaseC::GlobalDefault("IsNOLT").IsInt(1)) {
        // Both entries start out null. SetStateBits sends its message only once NOLTSessionId has
        // been given a value.
        EnsureProps().AddNullProp("NOLTSessionId", PROPsnapShotExclude);
        EnsureProps().AddNullProp("NOLTwindowTitle", PROPsnapShotExclude);
    }
    pageOwner_ = std::make_unique<PVpageOwnerC>();
    pageOwner_->SetApplicationOwner(this);
    // The mask is two 32-bit words, here with every bit on.
    uint32_t all[2] = {0xffffffffu, 0xffffffffu};
    pageOwner_->Set("KidMask", PVvalT::InitVoidPtr(all));
    pageOwner_->Set("PagesAreSelectOwners", PVvalT::InitInt(1));
    pageOwner_->Set("IsXactionOwner", PVvalT::InitInt(1));
    ManagePreDefinedExpressions();

    snapDistanceX_ = PVbaseC::GlobalDefault("SnapDistanceX").AsReal();
    snapDistanceY_ = PVbaseC::GlobalDefault("SnapDistanceY").AsReal();
    snapGridPerDisplayGridX_ = defaultInt(-1, "SnapGridPerDisplayGridX");
    snapGridPerDisplayGridY_ = defaultInt(-1, "SnapGridPerDisplayGridY");
    snapAutoSetXY_ = defaultInt(-1, "SnapAutoSetXY");
    snapEnabled_ = defaultInt(-1, "SnapEnabled");
    dotGridColor_ = defaultInt(-1, "DotGridColor");
    lineGridColor_ = defaultInt(-1, "LineGridColor");
    // Goes through the setter rather than the field so that the page owner learns the grid state
    // too.
    SetGridOn(defaultInt(-1, "GridOn"));
    gridType_ = defaultInt(-1, "GridType");
    // Unlike the settings above, these two defaults belong to object types and are looked up under
    // their type ids.
    valueToolTipsEnabled_ = defaultInt(kGoTypeValueToolTip, "ValueToolTipsEnabled");
    plotLogoHideOnOff_ = defaultInt(kGoTypePlotLogo, "PlotLogoHideOnOff");
}

PVobjC::~PVobjC() {
    // The page owner refers back to this document as its application owner, so it is destroyed
    // first, while the document's other members still exist. The handles on the document are
    // invalidated after that.
    pageOwner_.reset();
    IterIdC::InvalidateObject(this);
}

// The undo history belongs to the page owner and can be null; the undo, redo and transaction cases
// in Set test for that and answer 0.
TransactionC* PVobjC::History() const {
    return pageOwner_->Xaction();
}

// Starts a walk over pages, named views, selected objects or windows. The document stores none of
// the pages or selected objects itself: it asks the page owner or the context page and relabels
// the handle so that GetNext can find its way back.
int PVobjC::GetFirst(const StringC& kind, IterIdC& it) {
    if (kind.Compare("Page") == 0 || kind.Compare("GCS") == 0) {
        // Pages are the page owner's "Kid" objects; "Page" and "GCS" start the same walk.
        if (!pageOwner_->GetFirst("Kid", it)) return 0;
        it.SetSubKind(kSubKindPage);
        it.SetSecondName("Page");
        return 1;
    }
    // This handle gets no stamp here; GetNext recognises the walk by the second name "NamedView".
    if (kind.Compare("NamedView") == 0) return pageOwner_->GetFirst(kind, it);
    if (kind.Compare("Selected") == 0) {
        PVpageC* selectOwner = ContextPage();
        // On failure the handle is reset, so a caller that looks only at the handle does not go on
        // with a stale one.
        if (!selectOwner || !selectOwner->GetFirst(kind, it)) return it.Reset(), 0;
        it.SetSubKind(kSubKindSelected);
        it.SetSecondName("Selected");
        return 1;
    }
    if (kind.Compare("Window") == 0) return FirstWindow(it, 0);
    return PVcontainerC::GetFirst(kind, it);
}

// Sends the step to whoever started the walk, and the order of the tests matters. A handle of kind
// 2 goes to the page owner whatever its subkind, while one of kind 1 with subkind 2 counts as a
// selection walk and goes to the context page.
int PVobjC::GetNext(IterIdC& it) {
    if (IsWindowWalk(it)) return NextWindow(it);
    if (it.SecondName().Compare("NamedView") == 0) return pageOwner_->GetNext(it);
    const bool selectWalk = it.Kind() == kSubKindSelected || it.SubKind() == kSubKindSelected;
    if (it.Kind() == kSubKindPage || (it.SubKind() == kSubKindPage && !selectWalk))
        return pageOwner_->GetNext(it);
    if (selectWalk) {
        // The context page is looked up again at each step, so the walk relies on it staying the
        // same from start to end. Without one the walk ends with a reset handle.
        PVpageC* selectOwner = ContextPage();
        return selectOwner ? selectOwner->GetNext(it) : (it.Reset(), 0);
    }
    return PVcontainerC::GetNext(it);
}

// Finds the handle for a known object by walking the whole relation and comparing pointers, so the
// cost grows with the number of objects. If the object is not in the relation, out is reset.
void PVobjC::GetIterOnKid(IterIdC& out, const StringC& kind, PVbaseC* object) {
    IterIdC walk;
    for (int ok = GetFirst(kind, walk); ok && walk.IsValid(); ok = GetNext(walk)) {
        if (walk.GetObject() != object) continue;
        out.Assign(walk);
        // The handle carries the relation the caller asked for, which may differ from the one the
        // walk used inside, such as "Kid" for "Page".
        out.SetRelationName(kind);
        return;
    }
    out.Reset();
}

int PVobjC::GetNew(const StringC& kind, IterIdC& it, const PVvalT& args, const PVvalT& aux) {
    if (kind.Compare("Page") == 0) return pageOwner_->GetNew(kind, it, args, aux);
    if (kind.Compare("NamedView") == 0) return NewNamedView(it, args, aux);
    return PVcontainerC::GetNew(kind, it, args, aux);
}

// Expects a list whose first text is the page name and whose second is the view name. A missing or
// empty text, an unknown page or a failed creation gives 0 and a reset handle.
int PVobjC::NewNamedView(IterIdC& it, const PVvalT& args, const PVvalT& aux) {
    const PVvalT::ListT* list = args.Type() == PVlistE ? args.GetList() : nullptr;
    const bool named = list && list->size() >= 2 && (*list)[0] && (*list)[1] &&
                       !(*list)[0]->AsString().IsEmpty() && !(*list)[1]->AsString().IsEmpty();
    if (!named) return it.Reset(), 0;
    const PVvalT viewName = PVvalT::InitString((*list)[1]->AsString());
    PVvalT found;
    if (!Get("PageByName", found, PVvalT::InitString((*list)[0]->AsString())) || !found.IterPtr())
        return it.Reset(), 0;
    auto* page = dynamic_cast<PVpageC*>(found.IterPtr()->GetObject());
    if (!page) return it.Reset(), 0;
    PVvalT old;
    // A view of the same name on that page is deleted before the new one is made, so the page does
    // not hold two under one name.
    if (page->Get("NamedViewByName", old, viewName) && old.IterPtr() && old.IterPtr()->IsValid()) {
        // Works on a copy because SetIter may change the handle it is given.
        IterIdC oldView(*old.IterPtr());
        PVvalT record;
        if (PVbaseC* owner = oldView.GetOwner())
            owner->SetIter("Delete", PVvalT::InitInt(1), oldView, aux, &record);
    }
    if (!page->GetNew("NamedView", it, args, aux) || !it.GetObject()) return it.Reset(), 0;
    // The new view is named last; until here it exists without the requested name.
    it.GetObject()->Set("Name", viewName);
    return 1;
}

int PVobjC::GetIter(const StringC& name, PVvalT& out, IterIdC& it, const PVvalT& arg) {
    // Text sizes are refused for handles just as Get refuses them for the document; other names go
    // straight to the object, and a handle without an object answers 0.
    if (name.Compare("TextWidth") == 0 || name.Compare("TextHeight") == 0) return 0;
    PVbaseC* object = it.GetObject();
    return object ? object->Get(name, out, arg) : 0;
}

int PVobjC::SetIter(const StringC& name, const PVvalT& value, IterIdC& it, const PVvalT& arg, PVvalT* aux) {
    // Handles of the selected kind cannot be written through the document.
    if (it.Kind() == kSubKindSelected) return 0;
    PVbaseC* object = it.GetObject();
    return object ? object->Set(name, value, arg, aux) : 0;
}

// Answers a property by looking its name up in kGetNames. Each case either returns or breaks out
// of the switch, and a break hands the request to the base class.
int PVobjC::Get(const StringC& name, PVvalT& out, const PVvalT& argIn) {
    // Every object asked for its block during this read sees the same snapshot mode.
    PVvalT arg(argIn);
    // Used only if the caller brought no context, and gone when this call returns. A context
    // brought by the caller is kept, but its operation is overwritten with the current one.
    CallContextT fresh;
    if (!arg.GetContext()) arg.SetContext(&fresh);
    arg.GetContext()->operation = PVbaseC::GlobalDefault("SysOperation").AsInt();

    // The document's text is whole or nothing: a page that cannot write its part fails the save, which
    // then writes no file at all.
    if (name == "Snapshot" && !argIn.IsInt(0)) {
        // An integer 0 as argument skips this branch, and as "Snapshot" has no row in the table
        // the request then ends in the base class.
        PVvalT self;
        PVvalT kids;
        Get("SelfSnapshot", self, argIn);
        if (!Get("KidSnapshot", kids, argIn)) return 0;
        out.SetString(StringC(self.AsString().str() + kids.AsString().str()));
        return 1;
    }
    const GetE kind = kGetNames.Find(name, GetE::None);
    switch (kind) {
    case GetE::ToPageOwner:
        return pageOwner_->Get(name, out, arg);
    case GetE::CreateWindowFunctionName:
        return out.SetString(createWindowFunctionName_), 1;
    case GetE::CurrentPage:
        return CurrentPage(out);
    case GetE::PVOstate: {
        // The page-modified bit is only copied from the context page on demand, so it is refreshed
        // before the state is read. An integer argument acts as a mask: with state 5, mask 4
        // answers 1 and mask 2 answers 0.
        const int32_t state = RefreshState();
        if (argIn.Type() == PVintE) return out.SetInt((state & argIn.AsInt()) ? 1 : 0), 1;
        return out.SetInt(state), 1;
    }
    case GetE::DotGridColor:
        return out.SetInt(dotGridColor_), 1;
    case GetE::FileModifiedTime:
        return out.SetString(fileModifiedTime_), 1;
    case GetE::FileModifiedDate:
        return out.SetString(fileModifiedDate_), 1;
    case GetE::FileModifiedTimeZone:
        return out.SetString(fileModifiedTimeZone_), 1;
    case GetE::FileSize:
        return out.SetString(fileSize_), 1;
    case GetE::GetUniquePageName:
        // The proposed name is put into out first, so the caller gets it back if the page owner
        // leaves out alone.
        out.SetString(argIn.AsString());
        return pageOwner_->Get(name, out, arg);
    case GetE::GridType:
        return out.SetInt(gridType_), 1;
    case GetE::GridOn:
        return out.SetInt(gridOn_), 1;
    case GetE::GridDeltaX:
        return GridDelta(out, snapDistanceX_);
    case GetE::GridDeltaY:
        return GridDelta(out, snapDistanceY_);
    case GetE::HasARealName:
        return out.SetInt(hasRealName_), 1;
    case GetE::IsObjectEmpty: {
        // One page that reports itself not empty decides the answer. A document without pages
        // counts as empty, and so does a page that does not answer the question.
        int32_t empty = 1;
        for (PVpageC* page : pageOwner_->Pages()) {
            PVvalT pageEmpty;
            if (page->Get("IsPageEmpty", pageEmpty) && pageEmpty.IsInt(0)) {
                empty = 0;
                break;
            }
        }
        return out.SetInt(empty), 1;
    }
    case GetE::KidSnapshot: {
        // BodyText clears this flag when some part could not be written; the 0 returned then makes
        // the whole "Snapshot" request fail.
        bool complete = true;
        const StringC body = BodyText(VariableName(argIn, "pvoId"), arg, complete);
        if (!complete) return 0;
        return out.SetString(body), 1;
    }
    case GetE::LogFileName:
        // The default name is made at the first request and then kept, so a later rename of the
        // document does not change it. "Plotview/Untitled" gives "Plotview/UntitledLogFile".
        if (logFileName_.IsEmpty()) logFileName_ = Name() + "LogFile";
        return out.SetString(logFileName_), 1;
    case GetE::LogFilePtr:
        // The pointer is handed out only while the log is open; ClearStateBits closes the log and
        // takes this bit away.
        if (!(state_ & LogOpenE)) break;
        return out = logFilePtr_, 1;
    case GetE::LineGridColor:
        return out.SetInt(lineGridColor_), 1;
    case GetE::Name:
        return out.SetString(Name()), 1;
    case GetE::NamedProperty: {
        // A missing entry still answers 1, with a null value, so callers have to look at the value
        // and not at the return code.
        const PVpropValC* entry = Props() ? Props()->FindProp(name) : nullptr;
        out = entry ? entry->Value() : PVvalT();
        return 1;
    }
    case GetE::Path:
        return out.SetString(path_), 1;
    case GetE::PreLoadFunctionName:
        return out.SetString(preLoadFunctionName_), 1;
    case GetE::PostLoadFunctionName:
        return out.SetString(postLoadFunctionName_), 1;
    case GetE::PageNames:
        return PageNames(out);
    case GetE::PlotLogoHideOnOff:
        return out.SetInt(plotLogoHideOnOff_), 1;
    case GetE::SelfSnapshot:
        // An integer 0 asks for no header text and is left to the base class.
        if (argIn.IsInt(0)) break;
        return out.SetString(HeaderText(VariableName(argIn, "pvoId"))), 1;
    case GetE::SnapDistanceX:
        return out.SetReal(snapDistanceX_), 1;
    case GetE::SnapDistanceY:
        return out.SetReal(snapDistanceY_), 1;
    case GetE::SnapGridPerDisplayGridX:
        return out.SetInt(snapGridPerDisplayGridX_), 1;
    case GetE::SnapGridPerDisplayGridY:
        return out.SetInt(snapGridPerDisplayGridY_), 1;
    case GetE::SnapAutoSetXY:
        return out.SetInt(snapAutoSetXY_), 1;
    case GetE::SnapEnabled:
        return out.SetInt(snapEnabled_), 1;
    case GetE::ValueToolTipsEnabled:
        return out.SetInt(valueToolTipsEnabled_), 1;
    case GetE::TextSize:
        // A document has no text size of its own; out is left untouched.
        return 0;
    case GetE::Inside: {
        PVpageC* page = ContextPage();
        return page ? page->Get(name, out, arg) : 0;
    }
    case GetE::ReferenceMarker:
    case GetE::ReferenceMarkerName: {
        // Pages know these properties under other names. They are asked in order, and the first
        // one that answers wins.
        const char* asked =
            kind == GetE::ReferenceMarker ? "ReferenceMarkerValue" : "ReferenceMarkerNameValue";
        for (PVpageC* page : pageOwner_->Pages())
            if (page->Get(asked, out, arg)) return 1;
        return 0;
    }
    case GetE::ReferenceMarkerList:
        // The same out is passed to the pages one after another and their return codes are
        // ignored, so the answer is 1 even without pages.
        for (PVpageC* page : pageOwner_->Pages())
            page->Get("ReferenceMarkerListValues", out, arg);
        return 1;
    case GetE::None:
        break;
    }
    return PVbaseC::Get(name, out, arg);
}

// Changes a property or runs a command by looking the name up in kSetNames. As in Get, a case that
// breaks instead of returning passes the request on, here to the container class.
int PVobjC::Set(const StringC& name, const PVvalT& value, const PVvalT& arg, PVvalT* aux) {
    switch (kSetNames.Find(name, SetE::None)) {
    case SetE::ToPageOwner:
        return pageOwner_->Set(name, value, arg, aux);
    case SetE::ToPageOwnerOne:
        pageOwner_->Set(name, value, arg, aux);
        return 1;
    case SetE::EnableExpressionUpdates:
        // Only the name and the value are passed on; arg and aux are dropped.
        return pageOwner_->Set(name, value);
    case SetE::StoreText: {
        // Maps each name to the member it writes. The loop compares every row, and the answer is 1
        // even if no row matches.
        struct Field {
            const char* name;
            StringC PVobjC::*field;
        } static const fields[] = {
            {"CreateWindowFunctionName", &PVobjC::createWindowFunctionName_},
            {"PreLoadFunctionName", &PVobjC::preLoadFunctionName_},
            {"PostLoadFunctionName", &PVobjC::postLoadFunctionName_},
            {"FileModifiedTime", &PVobjC::fileModifiedTime_},
            {"FileModifiedDate", &PVobjC::fileModifiedDate_},
            {"FileModifiedTimeZone", &PVobjC::fileModifiedTimeZone_},
            {"FileSize", &PVobjC::fileSize_},
            {"Path", &PVobjC::path_},
        };
        for (const Field& f : fields)
            if (name.Compare(f.name) == 0) this->*f.field = value.AsString();
        return 1;
    }
    case SetE::ClearObject:
        return ClearObject();
    case SetE::PVOstateSet:
        return SetStateBits(value.AsInt());
    case SetE::PVOstateClear:
        return ClearStateBits(value.AsInt());
    case SetE::DrawAll:
        // While a file is being opened the request is accepted but nothing is drawn; EraseAll
        // below follows the same rule.
        if (PVbaseC::GlobalDefault("SysOperation").AsInt() != kOperationFileOpen) DrawAll();
        return 1;
    case SetE::EraseAll:
        if (PVbaseC::GlobalDefault("SysOperation").AsInt() != kOperationFileOpen) EraseAll();
        return 1;
    case SetE::DrawRedraw:
        return RedrawDocumentWindows(pageOwner_.get());
    case SetE::DeleteAllPages:
        return DeleteAllPages();
    case SetE::DeleteAllEmptyPages:
        return DeleteAllEmptyPages();
    case SetE::StoreInt: {
        // Same scheme as the text fields above. The values are stored as given, without a range
        // check.
        struct Field {
            const char* name;
            int32_t PVobjC::*field;
        } static const fields[] = {
            {"DotGridColor", &PVobjC::dotGridColor_},
            {"GridType", &PVobjC::gridType_},
            {"LineGridColor", &PVobjC::lineGridColor_},
            {"SnapGridPerDisplayGridX", &PVobjC::snapGridPerDisplayGridX_},
            {"SnapGridPerDisplayGridY", &PVobjC::snapGridPerDisplayGridY_},
            {"SnapAutoSetXY", &PVobjC::snapAutoSetXY_},
            {"SnapEnabled", &PVobjC::snapEnabled_},
        };
        for (const Field& f : fields)
            if (name.Compare(f.name) == 0) this->*f.field = value.AsInt();
        return 1;
    }
    // Only the two snap distances are mapped to this case, so a name other than "SnapDistanceX"
    // means the Y distance.
    case SetE::StoreReal:
        (name.Compare("SnapDistanceX") == 0 ? snapDistanceX_ : snapDistanceY_) = value.AsReal();
        return 1;
    case SetE::GridOn:
        SetGridOn(value.AsInt());
        return 1;
    case SetE::ValueToolTipsEnabled:
        // Any nonzero value becomes 1; the grid and logo settings keep the number they are given.
        valueToolTipsEnabled_ = value.AsInt() != 0 ? 1 : 0;
        return 1;
    case SetE::FileModifiedDateAndTime:
        return SetFileTime(value, false);
    case SetE::FileCreatedDateAndTime:
        return SetFileTime(value, true);
    case SetE::InsertTemplate:
        return InsertTemplate(value);
    case SetE::LogFileName:
        logFileName_ = value.AsString();
        // An empty name is stored as well, though the answer is 0; the next read then builds the
        // default name again.
        return logFileName_.IsEmpty() ? 0 : 1;
    case SetE::LogFilePtr:
        // Only a script value is accepted as log pointer; other types fall through to the
        // container class.
        if (value.Type() != PVzslE) break;
        logFilePtr_ = value;
        return 1;
    case SetE::ManagePreDefinedExpressions:
        return ManagePreDefinedExpressions();
    case SetE::Name:
        SetName(value.AsString());
        // The first name set this way makes the document a named one and stamps its creation time.
        // While a script is being read the stamp is left out, but the flag is still set, so a
        // later rename does not stamp it either.
        if (!hasRealName_) {
            hasRealName_ = 1;
            if (!(PVrootLinkT::RootState() & PVrootLinkT::kStateReadingScript))
                SetFileTime(PVvalT::InitString(formatIsoUtcNow()), true);
        }
        return 1;
    case SetE::PlotLogoHideOnOff:
        plotLogoHideOnOff_ = value.AsInt();
        pageOwner_->Set("PlotLogoHide", value);
        return 1;
    case SetE::Undo:
        // With a history the answer is 1 whether or not there was a step to undo.
        return History() ? (History()->Undo(), 1) : 0;
    case SetE::Redo:
        return History() ? (History()->Redo(), 1) : 0;
    case SetE::NamedProperty: {
        // The NOLT context makes the entries empty with the document: a later value replaces that one.
        PVpropsC& props = EnsureProps();
        PVpropsC::PositionT at;
        // The second call runs only if the first did not add the entry. When neither adds it, at
        // gives the position of the existing entry, whose value is then replaced.
        if (!props.AddProp(name, value, PROPsnapShotExclude) && !props.AddPropAt(name, value, at))
            props.SetEntryValue(at, value);
        return 1;
    }
    case SetE::UpdateAllExpressions:
        return UpdateAllExpressions(value.AsInt());
    case SetE::XactionState: {
        // The value replaces three state bits together and leaves the others alone. A value of 6
        // turns CanUndoE and CanRedoE on and HistoryPropsE off.
        const int32_t bits = value.AsInt();
        state_ = (state_ & ~(CanUndoE | CanRedoE | HistoryPropsE)) | ((bits & 2) ? CanUndoE : 0) |
                 ((bits & 4) ? CanRedoE : 0) | ((bits & 8) ? HistoryPropsE : 0);
        return 1;
    }
    case SetE::XactionBegin:
        return History() ? (History()->Begin(value.AsString()), 1) : 0;
    case SetE::XactionEnd:
        return History() ? (History()->End(value.AsString()), 1) : 0;
    case SetE::ToPages:
        for (PVpageC* page : pageOwner_->Pages())
            page->Set(name, value, arg, aux);
        return 1;
    case SetE::ToSelectOwner: {
        // Selection commands act on the context page alone; without one the answer is 0.
        PVpageC* page = ContextPage();
        return page ? page->Set(name, value, arg, aux) : 0;
    }
    case SetE::RegisterUserPredefinedEquations:
        return RegisterUserPredefinedEquation(value, arg);
    case SetE::ResetTimeAndDateFormats:
        return ResetTimeAndDateFormats(value, arg, aux);
    case SetE::UpdateDefaultDatasetWindowPulldown:
        return UpdateDefaultDatasetWindowPulldown();
    case SetE::ZoomAllPages:
        return ZoomAllPages();
    case SetE::None:
        break;
    }
    return PVcontainerC::Set(name, value, arg, aux);
}

int PVobjC::DrawAll() {
    pageOwner_->DrawPageInViewOwners(0);
    return 1;
}

int PVobjC::EraseAll() {
    pageOwner_->EraseAll();
    return 1;
}

// Moves a point to the nearest grid position, each coordinate by itself. The point is returned
// unchanged if snapping is off, unless force is set.
PVpointT PVobjC::SnapToGrid(PVpointT& out, PVviewC*, const PVpointT& in, bool force) {
    out = in;
    if (!force && !snapEnabled_) return out;
    PVvalT dx, dy;
    // The steps come from the same calculation that answers GridDeltaX and GridDeltaY, so snapping
    // agrees with the grid those report.
    GridDelta(dx, snapDistanceX_);
    GridDelta(dy, snapDistanceY_);
    const int32_t sx = dx.AsInt(), sy = dy.AsInt();
    // A zero step would divide by zero in the remainder below, so the point stays where it is.
    if (sx <= 0 || sy <= 0) return out;
    auto snap = [](int32_t c, int32_t d) {
        // The remainder has the sign of the coordinate, so both sides of zero behave alike. With a
        // step of 50, 70 leaves 20 and goes to 50, 80 leaves 30 and goes to 100, and -80 goes to
        // -100. The exact middle, 75, goes towards zero, to 50.
        const int32_t r = c % d;
        if ((r < 0 ? -r : r) <= d / 2) return c - r;
        return r > 0 ? c - r + d : c - r - d;
    };
    out.x = snap(in.x, sx);
    out.y = snap(in.y, sy);
    return out;
}

// Copies the lowest bit of the context page's state into PageModifiedE. With no context page, or
// one that does not answer, the bit keeps its last value.
int32_t PVobjC::RefreshState() {
    PVpageC* page = ContextPage();
    PVvalT pageState;
    if (!page || !page->Get("PAGEstate", pageState)) return state_;
    state_ = (pageState.AsInt() & 1) ? (state_ | PageModifiedE) : (state_ & ~PageModifiedE);
    return state_;
}

int PVobjC::UpdateAllExpressions(int32_t flag) {
    return pageOwner_->UpdateAllExpressions(flag);
}

void PVobjC::SetGridOn(int32_t on) {
    // The document keeps the number as given, while the page owner receives just 0 or 1.
    gridOn_ = on;
    pageOwner_->Set("DrawSnapGrid", PVvalT::InitInt(on ? 1 : 0));
}

void PVobjC::DebugDump(FILE* stream, const char* indent) const {
    if (pageOwner_->CountKids() > 0)
        std::fprintf(stream, "%sPVobj:0x%p\n", indent, static_cast<const void*>(this));
}

// Turns a distance into whole drawing units. The resolution comes from the root's "Defaults"
// object if it has one, else from the global default.
bool PVobjC::GridDelta(PVvalT& out, double distance) const {
    int32_t resolution = 0;
    if (PVbaseC* root = PVrootLinkT::Root()) {
        IterIdC defaults;
        PVvalT r;
        if (root->GetFirst("Defaults", defaults) && defaults.GetObject() &&
            defaults.GetObject()->Get("DrawResolution", r))
            resolution = r.AsInt();
    }
    // Zero stands for "not found" here, so a stored resolution of 0 also falls back to the global
    // default.
    if (!resolution) resolution = PVbaseC::GlobalDefault("DrawResolution").AsInt();
    // Adding a half before the cut rounds positive values to the nearest unit: 1000 times 0.0625
    // is 62.5 and becomes 63. A distance of 0 gives 0, which SnapToGrid takes as no grid.
    out.SetInt(int32_t(resolution * distance + 0.5));
    return true;
}

// Picks the page in three steps: the active page of the current window if that window shows this
// document, else that of the document's first window, else the first page. It answers 0 only if
// there is no page at all.
int PVobjC::CurrentPage(PVvalT& out) {
    IterIdC page;
    PVbaseC* shown = CurrentWindow();
    if (!ShowsThis(shown)) {
        const std::vector<PVbaseC*> windows = Windows();
        shown = windows.empty() ? nullptr : windows.front();
    }
    PVvalT pageId;
    // The window gives only a page id, which the page owner turns into a handle; if that fails,
    // page is still invalid and the next line falls back to the first page.
    if (shown && shown->Get("ActiveViewPageId", pageId)) pageOwner_->FindKidIterById(pageId.AsInt(), page);
    if (!page.IsValid() && !GetFirst("Page", page)) return 0;
    out.SetIter(page);
    return 1;
}

// Joins the page names with semicolons, in window order. Without pages it returns false and leaves
// out alone.
bool PVobjC::PageNames(PVvalT& out) {
    const std::vector<PVpageC*> pages = PagesInWindowOrder();
    if (pages.empty()) return false;
    StringC names;
    for (PVpageC* page : pages) {
        if (!names.IsEmpty()) names += ";";
        // A semicolon or backslash inside a name is escaped so that the list can be split again:
        // pages "a;b" and "c" give "a\;b;c".
        names += pvs_escape_chars(page->Name(), ";\\", '\\');
    }
    out.SetString(names);
    return true;
}

// Reads a template script into the running program. Two process-wide settings are changed around
// the read and put back whatever it answers, so an early return must not be added between them.
int PVobjC::InsertTemplate(const PVvalT& value) {
    if (!value.IsText()) return 0;
    PVdefaultsI* defaults = pvs_defaults();
    if (defaults) defaults->SetGlobalDefault("UidModifier", PVvalT::InitInt(NewRandomUid()));
    PVbaseC* root = PVrootLinkT::Root();
    // While this state is on, SetStateBits sets the modified bit without a message or a title
    // change, and a first name does not stamp the creation time.
    if (root) root->Set("StateSet", PVvalT::InitInt(PVrootLinkT::kStateReadingScript));
    const int answer = autil_read_file("PVS_ZSL", value.AsString().c_str());
    if (root) root->Set("StateClear", PVvalT::InitInt(PVrootLinkT::kStateReadingScript));
    if (defaults) defaults->SetGlobalDefault("UidModifier", PVvalT::InitInt(0));
    return answer;
}

int PVobjC::SetStateBits(int32_t bits) {
    // Has to be worked out before the bits are merged, since afterwards the old state is lost.
    // Only the step from unmodified to modified is announced, so repeated edits cause no further
    // messages.
    const bool becomesModified = !(state_ & ModifiedE) && (bits & ModifiedE);
    state_ |= bits;
    if (!becomesModified || (PVrootLinkT::RootState() & PVrootLinkT::kStateReadingScript)) return 1;
    const PVpropValC* session = Props() ? Props()->FindProp("NOLTSessionId") : nullptr;
    PVbaseC* root = PVrootLinkT::Root();
    // The message needs a root and a session id that is not null; the window titles are updated in
    // either case.
    if (root && session && !session->Value().IsNull())
        root->Set("SendGemxMessageToNOLT",
                  PVvalT::InitString(StringC("AUTOPLOT_MODIFIED ") + session->Value().AsString()));
    UpdateWindowTitles();
    return 1;
}

// Clearing takes the bits away; it never sets one that was clear.
int PVobjC::ClearStateBits(int32_t bits) {
    // Nothing to do if none of the given bits is set, so the titles are left alone too.
    if (!(bits & state_)) return 1;
    // Turning logging off while the log is open closes the file first, through a script function
    // that gets the log pointer and the file name.
    if ((bits & LoggingE) && (state_ & LogOpenE)) {
        // The log value, the copied name and the result are all freed after the call, so the
        // values must not be used past that point.
        AvalT* log = logFilePtr_.ToZsl();
        AvalT* fileName = aval_copy_string(logFileName_.c_str());
        const AvalT* args[] = {log, fileName};
        AvalT* result = nullptr;
        autil_callv("PVS_ZSL", "PVS_close_log_file", &result, 2, args);
        aval_free_value(result);
        aval_free_value(log);
        aval_free_value(fileName);
        // LogOpenE is cleared even if the caller did not name it; from then on Get no longer hands
        // out the log pointer.
        state_ &= ~LogOpenE;
    }
    // Read before the bits go, as the titles change only if the document really was modified.
    const bool wasModified = (bits & state_ & ModifiedE) != 0;
    state_ &= ~bits;
    if (wasModified) UpdateWindowTitles();
    return 1;
}

// Deletes through the page owner's handle protocol rather than with delete. A page that the owner
// does not know gives 0, which the loop in DeleteAllPages uses to stop.
int PVobjC::DeletePage(PVpageC* page) {
    IterIdC handle;
    pageOwner_->GetIterOn(handle, "Kid", page);
    PVvalT aux;
    return handle.IsValid() ? pageOwner_->SetIter("Delete", PVvalT::InitInt(1), handle, PVvalT::Null(), &aux)
                            : 0;
}

// The request needs a handle to travel with, and the first page's serves for it. The callers that
// delete pages run this once at the end, not after each page.
void PVobjC::RebuildPageMenu() {
    IterIdC first;
    pageOwner_->GetFirst("Kid", first);
    pageOwner_->SetIter("RebuildPageMenu", PVvalT::InitInt(0), first, PVvalT::Null());
}

// Despite the name, the first page stays. With pages A, B and C, it deletes B, then C, and leaves
// A.
int PVobjC::DeleteAllPages() {
    std::vector<PVpageC*> pages = pageOwner_->Pages();
    if (pages.size() < 2) return 1;
    // The list is fetched again after each deletion because the old one still holds the deleted
    // page. A deletion that fails ends the loop, which would otherwise try the same page forever.
    while (pages.size() >= 2 && DeletePage(pages[1]))
        pages = pageOwner_->Pages();
    RebuildPageMenu();
    return 1;
}

int PVobjC::DeleteAllEmptyPages() {
    // The loop runs over its own copy of the list, so deleting pages does not disturb it.
    const std::vector<PVpageC*> pages = pageOwner_->Pages();
    if (pages.empty()) return 1;
    for (PVpageC* page : pages) {
        IterIdC kid;
        // A page counts as empty here if it has no "Kid" object. Unlike DeleteAllPages, this does
        // not spare the first page.
        if (!page->GetFirst("Kid", kid)) DeletePage(page);
    }
    RebuildPageMenu();
    return 1;
}

// Leaves the document with one new page. The old first page is removed last, after its replacement
// was added, so the document is not without a page in between.
int PVobjC::ClearObject() {
    DeleteAllPages();
    std::vector<PVpageC*> pages = pageOwner_->Pages();
    // Renaming the old page frees its name before the new page is created.
    if (!pages.empty()) pages[0]->SetName("dummy");
    IterIdC added;
    PVvalT aux;
    pageOwner_->GetNew("Page", added, PVvalT::Null(), aux);
    // pages was read before the new page was added, so its first entry is still the old page.
    if (!pages.empty()) DeletePage(pages[0]);
    RebuildPageMenu();
    return 1;
}
