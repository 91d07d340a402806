// The equation object: registration with the link, validation, text and name changes, refresh, the
// link's disconnection and reconnection, and the expression's properties.
#include "data/PVexpressC.h"

#include "data/DSScommC.h"
#include "data/DataHooksT.h"
#include "data/DatasetLibraryC.h"
#include "data/ExpressInfoC.h"
#include "data/PVdssObjC.h"
#include "data/dss_interface.h"
#include "model/PVgocC.h"
#include "model/PVrootLinkT.h"
#include "model/pvs_text_utils.h"

#include <algorithm>

namespace {

constexpr size_t kReservedBlocks = 32;
constexpr const char* kNoHandleMessage = "Invalid equation handle: The dataset server probably died.";
constexpr const char* kNoInfoMessage = "Invalid equation info: The dataset server probably died.";

// The counter is shared by all equations and raised before use, so the first serial is 1.
uint64_t nextSerial() {
    static uint64_t serial = 0;
    return ++serial;
}

// A "$" followed later by another: the text names a dataset by alias and must be registered afresh.
bool holdsTwoDollars(const StringC& text) {
    // "$a" answers false and "$a$b" true. The search for the second starts one past the first, so
    // that a single "$" is not found twice.
    const size_t first = text.str().find('$');
    return first != std::string::npos && text.str().find('$', first + 1) != std::string::npos;
}

} // namespace

// Registers at once but does not validate: the text is judged on the first request that needs it.
// The kind decides the form of registration, so it must be set before this body runs.
PVexpressC::PVexpressC(DSScommC* link, const StringC& name, const StringC& text, int32_t kind)
    : link_(link), text_(text), kind_(kind), serial_(nextSerial()) {
    SetTypeName("Expression");
    // The base's SetName is called by name because this class's own also registers the expression,
    // with flag 1 whatever the kind.
    PVbaseC::SetName(name);
    blocks_.reserve(kReservedBlocks);
    DataBusyScopeT busy;
    if (link_) {
        if (kind_ == UnflaggedE)
            handle_ = link_->RegisterExpression(name, text, 0);
        else if (kind_ == ConstantE)
            handle_ = link_->RegisterConstExpression(name, text);
        else
            handle_ = link_->RegisterExpression(name, text, 1);
    }
    TakeEmptyInfo();
}

// Makes an equation without a handle. It gets one when a name or text is set, on a refresh, or
// through INITNEWEXPRESSION.
PVexpressC::PVexpressC(DSScommC* link) : link_(link), deactivated_(0), quiet_(true), serial_(nextSerial()) {
    SetTypeName("Expression");
    blocks_.reserve(kReservedBlocks);
    TakeEmptyInfo();
}

PVexpressC::~PVexpressC() {
    FreeData();
    // The link is a plain pointer, so it must outlive the equation or be taken away first with
    // DatasetDisconnect.
    if (link_) link_->DeleteExpression(handle_);
}

// Leaves info_ non-null in every case, so code that reads the description without validating finds
// an object there.
void PVexpressC::TakeEmptyInfo() {
    info_ = link_ ? link_->GetExpressInfo(nullptr) : nullptr;
    // A link that describes no expression at all still leaves an empty description.
    if (!info_) info_ = std::make_unique<ExpressInfoC>();
}

void PVexpressC::StoreError() {
    const ExprErrorT error = link_ ? link_->GetExpressionError(handle_) : ExprErrorT();
    errorMessage_ = error.message;
    errorLocation_ = error.location;
    errorDetail_ = error.detail;
}

PVdssObjC* PVexpressC::DatasetObject() const {
    return pvs_kind_cast<PVdssObjC>(OwnerLink());
}

PVexpressC* PVexpressC::FindSibling(const StringC& name) const {
    PVdssObjC* dss = DatasetObject();
    return dss ? dss->FindExpression(name) : nullptr;
}

int PVexpressC::Activate() {
    deactivated_ = 0;
    return ValidateHandle();
}

// Remembers both outcomes: validated_ answers 1 and failed_ answers 0 without asking the link
// again. Whatever changes the name, text or link must therefore clear them, or the old verdict
// stands.
int PVexpressC::ValidateHandle() {
    if (validated_) return 1;
    if (deactivated_) return 0;
    if (!handle_) {
        if (!link_) return 0;
        if (errorMessage_.IsEmpty()) {
            errorLocation_ = 0;
            errorMessage_ = kNoHandleMessage;
            errorDetail_ = StringC();
            return 0;
        }
    }
    // A failure is final until a new text or name or a refresh clears the flag, so a plot that
    // asks repeatedly does not make the link evaluate a bad expression each time.
    if (failed_) return 0;
    if (link_ && link_->IsValidExpression(handle_)) {
        failed_ = 0;
        info_ = link_->GetExpressInfo(handle_);
        if (info_) {
            validated_ = 1;
            // Notes which result this validation describes, so that RefreshIfChanged can tell
            // later whether the data read are still that result's. Links outside the process have
            // no such result, and the note is cleared.
            const DssHandleT h = InProcessHandle();
            if (h)
                validatedResult_ = dss_held_result(h);
            else
                validatedResult_.reset();
            // validated_ is already 1 here, so a validation asked for while classifying returns at
            // once instead of starting over.
            ClassifyExpression();
            errorLocation_ = 0;
            errorMessage_ = StringC();
        } else {
            // A valid expression without a description leaves failed_ at 0, so the next request
            // asks the link again.
            errorLocation_ = 0;
            errorMessage_ = kNoInfoMessage;
        }
        errorDetail_ = StringC();
    } else {
        failed_ = 1;
        StoreError();
    }
    return info_ ? validated_ : 0;
}

// Takes a new handle for the present name and text. The callers have checked link_ and have no
// handle left to give back, since the old one is overwritten here.
void PVexpressC::Reregister() {
    handle_ = link_->RegisterExpression(Name(), text_, kind_ != UnflaggedE ? 1 : 0);
    info_.reset();
    if (handle_ && link_->IsValidExpression(handle_)) {
        info_ = link_->GetExpressInfo(handle_);
        if (info_) {
            validated_ = 0;
            failed_ = 0;
            ClassifyExpression();
        }
    } else {
        TakeEmptyInfo();
        // Cleared although the expression is not valid, so that the validation below gets past its
        // check of failed_ and records why.
        failed_ = 0;
    }
    if (info_) ValidateHandle();
}

// Takes one of several ways: register when there is no handle, delete and register when dataset
// aliases are involved, otherwise update the handle in place. The first two answer 1 even for an
// invalid text, so a caller that needs the verdict asks ValidateHandle, as SetNameAndText does.
int PVexpressC::SetExpressionText(const StringC& text) {
    if (text == text_ && kind_ != UnflaggedE) return 1;
    // Looks at the old text as well as the new, because leaving an alias needs a fresh handle just
    // as much as taking one. It must run before text_ is replaced.
    const bool afresh = holdsTwoDollars(text) || holdsTwoDollars(text_);
    text_ = text;
    if (!link_) return 0;
    if (!handle_) {
        Reregister();
        return 1;
    }
    if (afresh) {
        link_->DeleteExpression(handle_);
        handle_ = nullptr;
        // The blocks were read through the handle just deleted, so they go with it.
        FreeData();
        validated_ = 0;
        Reregister();
        return 1;
    }
    if (link_->UpdateExpression(Name(), text_, handle_, kind_ == OrdinaryE ? 1 : 0)) {
        validated_ = 0;
        failed_ = 0;
        FreeData();
        return ValidateHandle();
    }
    StoreError();
    validated_ = 0;
    // The handle and the new text stay and the blocks are not freed, but the flag makes Ready
    // answer false, so the accessors do not hand out the old data.
    failed_ = 1;
    return 0;
}

void PVexpressC::Rename(const StringC& name) {
    // The dataset object keeps its equations sorted by name: take it out and put it back renamed, with
    // or without a handle, so that lookups by name keep finding every equation.
    PVdssObjC* dss = DatasetObject();
    // Taking out comes before the name changes, while the equation still stands at the place its
    // old name gives it. An equation the object did not hold is not added to it afterwards.
    const bool held = dss && dss->TakeOut(this);
    PVbaseC::SetName(name);
    if (held) dss->AddExpression(this);
}

int PVexpressC::SetName(const StringC& name) {
    if (name == Name()) return 1;
    // Happens before the link is asked, so the new name stands even when the update below fails
    // and 0 is answered.
    Rename(name);
    if (!handle_) {
        if (link_) handle_ = link_->RegisterExpression(name, text_, 1);
        info_.reset();
        if (handle_ && link_->IsValidExpression(handle_)) info_ = link_->GetExpressInfo(handle_);
        if (info_) {
            validated_ = 0;
            failed_ = 0;
            ClassifyExpression();
            ValidateHandle();
            return 1;
        }
        TakeEmptyInfo();
        StoreError();
        return 1;
    }
    if (link_ && link_->UpdateExpression(name, text_, handle_, kind_ == OrdinaryE ? 1 : 0)) {
        validated_ = 0;
        failed_ = 0;
        FreeData();
        return ValidateHandle();
    }
    StoreError();
    failed_ = 1;
    return 0;
}

int PVexpressC::SetNameAndText(const StringC& name, const StringC& text) {
    // Without a handle SetName would register the new name with the old text. Renaming alone
    // leaves the registration to SetExpressionText, which then has both.
    if (!handle_)
        Rename(name);
    else if (!SetName(name))
        return 0;
    return SetExpressionText(text) ? ValidateHandle() : 0;
}

// The equation's own depth is asked first, then the root's HistoryDepth: an own depth of 0 with 5
// at the root still keeps a history.
bool PVexpressC::HistoryKept() const {
    if (historyDepth_ > 0) return true;
    PVbaseC* root = PVrootLinkT::Root();
    PVvalT depth;
    return root && root->Get("HistoryDepth", depth) && depth.AsInt() > 0;
}

// Clearing only dataRead_ leaves the blocks in place for the next read to add to as history.
// FreeData also drops them and the counts.
void PVexpressC::DropOrKeepData() {
    if (HistoryKept())
        dataRead_ = 0;
    else
        FreeData();
}

void PVexpressC::RefreshIfChanged() {
    // Evaluating again answers the result the store kept while nothing it reads changed; the data read
    // from that result are that result's. A history keeps a block per read, so it always reads.
    const DssHandleT h = validated_ && !validatedResult_.expired() ? InProcessHandle() : nullptr;
    if (h && !HistoryKept()) {
        // Holding the result while comparing keeps it alive, so a newer result cannot come to lie
        // at the same address and pass for it.
        const std::shared_ptr<const void> described = validatedResult_.lock();
        // The store tells a result nothing changed under without evaluating it again.
        if (described && dss_held_result(h) == described && dss_held_result_current(h)) return;
        // The second chance evaluates through the link. If the store still holds the same result
        // afterwards, the data read from it stand and no refresh is needed.
        if (link_->IsValidExpression(handle_) && described && dss_held_result(h) == described) return;
    }
    Refresh();
}

// Only forgets the verdict, description and data and makes sure there is a handle. The evaluation
// waits for the next request, so refreshing many equations costs little until they are read.
void PVexpressC::Refresh() {
    validatedResult_.reset();
    if (!link_ && !handle_) return;
    validated_ = 0;
    failed_ = 0;
    if (!handle_ && link_) {
        handle_ = link_->RegisterExpression(Name(), text_, kind_ == OrdinaryE ? 1 : 0);
        if (handle_) ClassifyExpression();
    }
    DropOrKeepData();
    TakeEmptyInfo();
    // Classifying validated against the description just replaced: the next request validates afresh.
    validated_ = 0;
}

// Pointers handed out by the data accessors lead into these blocks and must not be used after this
// call. The counts go back to 0 together with the blocks, so the next read starts without history.
void PVexpressC::FreeData() {
    blocks_.clear();
    // Clearing a vector keeps its storage, so this reserves again only if the capacity has fallen
    // below the reserve.
    if (blocks_.capacity() < kReservedBlocks) blocks_.reserve(kReservedBlocks);
    dataRead_ = 0;
    historyCount_ = 0;
    oldBlockCount_ = 0;
    newBlockCount_ = 0;
}

// Validates first, so that the message belongs to the present text and not to an earlier one.
StringC PVexpressC::GetErrorMessage() {
    ValidateHandle();
    return errorMessage_;
}

int32_t PVexpressC::GetErrorLocation() {
    ValidateHandle();
    return errorLocation_;
}

StringC PVexpressC::GetErrorDetail() {
    ValidateHandle();
    return errorDetail_;
}

// Only the in-process server keeps expressions as script words; its link's handles name them.
DssHandleT PVexpressC::InProcessHandle() const {
    // The cast of the handle is right only for this type of link, so callers use the result after
    // a null check and leave out the in-process functions for other links.
    return handle_ && dynamic_cast<DatasetLibraryC*>(link_) ? static_cast<DssHandleT>(handle_) : nullptr;
}

void PVexpressC::SetWordBlockFlag(int flag) {
    if (DssHandleT h = InProcessHandle()) dss_set_word_block_flag(h, flag);
}

// A user equation is referred to by its name, so other text using it follows later changes to its
// expression.
StringC PVexpressC::GetQuotedText() const {
    return quoteZslString(userEquation_ ? Name() : text_);
}

namespace {

// A list value of the names, or one text of them each followed by ",".
void namesValue(PVvalT& out, const std::vector<std::string>& names, int hierarchy) {
    if (hierarchy) {
        PVvalT::ListT items;
        for (const std::string& name : names)
            items.push_back(new PVvalT(PVvalT::InitString(StringC(name))));
        out.SetList(items);
        return;
    }
    // The names "a" and "b" give "a,b,", with a comma after the last one too, and no names give
    // empty text.
    std::string text;
    for (const std::string& name : names)
        text += name + ",";
    out.SetString(StringC(text));
}

} // namespace

void PVexpressC::GetDependentExpressions(PVvalT& out, int hierarchy) const {
    // Only the in-process server tracks which expressions read which; other links answer none.
    DssHandleT h = InProcessHandle();
    namesValue(out,
               !h          ? std::vector<std::string>()
               : hierarchy ? dss_get_dependent_tree(h)
                           : dss_get_dependent_expressions(h, 0),
               hierarchy);
}

void PVexpressC::GetUsedExpressions(PVvalT& out, int hierarchy) const {
    DssHandleT h = InProcessHandle();
    namesValue(out,
               !h          ? std::vector<std::string>()
               : hierarchy ? dss_get_used_tree(h)
                           : dss_get_used_expressions(h),
               hierarchy);
}

// Takes a list of an object, a name and a text, and moves the equation to the link of that
// object's dataset object. Everything is checked before the first change, so a malformed value
// answers 0 and leaves the equation as it was.
int PVexpressC::InitNewExpression(const PVvalT& value) {
    const PVvalT::ListT* items = value.GetList();
    if (!items || items->size() != 3 || !(*items)[1]->IsText() || !(*items)[2]->IsText()) return 0;
    const PVvalT& handleValue = *(*items)[0];
    // The first item may hold an iterator or the object itself, and an iterator is followed to its
    // object.
    PVbaseC* object = handleValue.IterPtr() ? handleValue.IterPtr()->GetObject() : handleValue.GetGo();
    auto* go = pvs_kind_cast<PVgocC>(object);
    if (!go) return 0;
    PVdssObjC* dss = go->GetDatasetObject();
    DSScommC* link = dss ? dss->GetLink() : nullptr;
    // The handle is given back to the link that made it: the old one here, the new one on that link.
    if (link_) link_->DeleteExpression(handle_);
    handle_ = nullptr;
    link_ = link;
    validated_ = 0;
    failed_ = 0;
    // An object without a dataset object or link still counts as success: the equation is left
    // without a handle.
    if (!link_) return 1;
    handle_ = link_->RegisterExpression((*items)[1]->AsString(), (*items)[2]->AsString(), 1);
    info_ = link_->GetExpressInfo(handle_);
    if (info_)
        ClassifyExpression();
    else
        TakeEmptyInfo();
    return 1;
}

int PVexpressC::Get(const StringC& name, PVvalT& out, const PVvalT& arg) {
    if (name.Compare("expName") == 0) return out.SetString(Name()), 1;
    if (name.Compare("expValue") == 0) return out.SetString(text_), 1;
    if (name.Compare("DatasetAliasFile") == 0) return out.SetString(aliasFile_), 1;
    if (name.Compare("DependentExpressions") == 0) return GetDependentExpressions(out, 0), 1;
    if (name.Compare("DependentExpressionsHierarchyList") == 0) return GetDependentExpressions(out, 1), 1;
    if (name.Compare("UsedExpressions") == 0) return GetUsedExpressions(out, 0), 1;
    if (name.Compare("UsedExpressionsHierarchyList") == 0) return GetUsedExpressions(out, 1), 1;
    if (name.Compare("PermuteFlag") == 0) {
        // A deactivated equation is activated first, so that the attribute comes from a validated
        // description. If that fails the answer is the number 0, not text.
        if (deactivated_ && !Activate()) return out.SetInt(0), 1;
        if (!info_) return out.SetInt(0), 1;
        StringC permute;
        info_->GetAttribute("Permute", permute, ExpressInfoC::AttrDepsE | ExpressInfoC::AttrExprE, 0);
        return out.SetString(permute), 1;
    }
    // Without an integer argument n is 0, which FormattedSweepValues takes as its default while
    // formattedValue answers 0 for unknown.
    const bool hasInt = arg.Type() == PVintE;
    const int n = hasInt ? arg.AsInt() : 0;
    if (name.Compare("FormattedSweepValues") == 0) {
        NumberFormatT format = NumberFormatT::InitDefault();
        SetDisplayAttributes(format, kIndependent, 0);
        if (n != 0 && IsInnermostIndex()) return out.SetString(StringC()), 1;
        return out.SetString(GetSweepLabel(n, format, 0, StringC())), 1;
    }
    if (name.Compare("formattedValue") == 0) {
        if (!hasInt) return 0;
        // An argument of 0 asks for the dependent value and any other for the independent one.
        // Either way it is the first point of the first block, with its unit appended.
        const int side = n != 0 ? kIndependent : kDependent;
        if (side == kIndependent && IsInnermostIndex()) return out.SetString(StringC()), 1;
        NumberFormatT format = NumberFormatT::InitDefault();
        SetDisplayAttributes(format, side, 0);
        const StringC unit = GetUnitString(side, 0, -1);
        return out.SetString(GetFormattedValue(0, 0, format, side, StringC()) + unit), 1;
    }
    return PVbaseC::Get(name, out, arg);
}

int PVexpressC::Set(const StringC& name, const PVvalT& value, const PVvalT&, PVvalT*) {
    if (name.Compare("DatasetAliasFile") == 0) {
        aliasFile_ = value.AsString();
        // The file name is set in quotes, so the expression is a text constant holding the name.
        SetExpressionText(quoteZslString(aliasFile_));
        if (DataHooksT::Get().redrawCurrentDocument) DataHooksT::Get().redrawCurrentDocument();
        return 1;
    }
    if (name.Compare("Delete") == 0) {
        // A handle given back is forgotten, so that the destructor never gives it back a second time.
        if (link_) link_->DeleteExpression(handle_);
        handle_ = nullptr;
        validated_ = 0;
        return 1;
    }
    if (name.Compare("DatasetDisconnect") == 0) {
        // The order matters: the handle is given back while the link is still known, and only then
        // is the link forgotten. With link_ null the destructor does not touch it.
        FreeData();
        if (link_) link_->DeleteExpression(handle_);
        handle_ = nullptr;
        info_.reset();
        link_ = nullptr;
        // Without a description nothing may answer as validated.
        validated_ = 0;
        return 1;
    }
    if (name.Compare("INITNEWEXPRESSION") == 0) return InitNewExpression(value);
    if (name.Compare("DatasetReconnect") == 0) {
        // The value must carry a pointer to a DSScommC, since the cast takes it as it stands.
        // After a DatasetDisconnect there is no handle, so Refresh registers the kept name and
        // text on this link.
        link_ = static_cast<DSScommC*>(value.GetPointer());
        Refresh();
        return 1;
    }
    return 0;
}
