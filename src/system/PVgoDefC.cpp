/*
 * Answers reads, writes and iteration for the defaults of one GO type, over two stores: the
 * property map reached through Props() and the record's own list of pop-up menus. A handle carries
 * a kind and a heap-allocated position, and GetNext, GetIter and SetIter check both through
 * OwnPosition before they use them. Reads of names without a value here go on to the fallback
 * record, while writes stay in this record.
 */
#include "system/PVgoDefC.h"

#include "system/PVdefaultsSnapshot.h"

#include <string>

namespace {

// Kinds of the handles a record issues.
constexpr int32_t kEntryKind = 1;
constexpr int32_t kPopupKind = 2;
// Bounds of the density table walk.
constexpr int kMostDensityNames = 10000;
constexpr size_t kMostDensityItems = 9999;

bool isOneOf(const StringC& name, std::initializer_list<const char*> names) {
    for (const char* n : names)
        if (name == StringC(n)) return true;
    return false;
}

bool isPopupRelation(const StringC& r) {
    return isOneOf(r, {"PopupMenu", "PUmenu", "PUM"});
}

bool isHandleName(const StringC& n) {
    return isOneOf(n, {"PUMhandle", "PUmenuHandle", "PopupMenuHandle"});
}

StringC densityName(size_t i) {
    return StringC("DensityColor" + std::to_string(i));
}

} // namespace

// What a record's handle stands on: a map entry or a pop-up record.
struct PVgoDefC::PositionT {
    // The handle's kind tells which member counts; the other one keeps its default.
    PVpropsC::PositionT entry;
    size_t popup = 0;
};

PVgoDefC::PVgoDefC(PVbaseC* owner, int32_t typeId, const PVgoDefInputsT& inputs, PVgoDefC* fallback)
    : fallback_(fallback) {
    // The type id must be set before AddBuiltInEntries runs, which picks the type's rows by
    // GoTypeId().
    SetOwner(owner);
    SetGoTypeId(typeId);
    SetTypeName(StringC(TypeNameOf(typeId)));
    AddBuiltInEntries(inputs);
}

PVgoDefC::~PVgoDefC() {
    // Comes before the menus are freed, because pop-up handles stand on indexes into popups_.
    IterIdC::InvalidateObject(this);
    popups_.clear();
}

StringC PVgoDefC::Snapshot(const StringC& variable) const {
    return pvs_defaults_snapshot(Props(), StringC("// ") + TypeName(), variable);
}

// Gives the position only if this record issued the handle and its target still exists: a menu
// index below popups_.size(), or an entry the map can still read. Callers index popups_ and use
// Props() without further checks on the strength of a non-null result.
PVgoDefC::PositionT* PVgoDefC::OwnPosition(const IterIdC& it) const {
    if (it.Issuer() != this || !it.Position()) return nullptr;
    auto* pos = static_cast<PositionT*>(it.Position());
    if (it.Kind() == kPopupKind) return pos->popup < popups_.size() ? pos : nullptr;
    if (it.Kind() == kEntryKind) {
        StringC name;
        PVvalT value;
        return Props() && Props()->GetEntry(pos->entry, name, value) ? pos : nullptr;
    }
    return nullptr;
}

void PVgoDefC::PlaceOnEntry(IterIdC& it, const StringC& relation, PVpropsC::PositionT entry) {
    // The position is made with new because DeleteIteratorPtr releases it with delete.
    it.Place(this, this, kEntryKind, relation, new PositionT{entry, 0});
}

void PVgoDefC::PlaceOnPopup(IterIdC& it, const StringC& relation, size_t index) {
    it.Place(this, this, kPopupKind, relation, new PositionT{{}, index});
}

int PVgoDefC::GetFirst(const StringC& relation, IterIdC& it) {
    if (relation == StringC("Default")) {
        PVpropsC::PositionT first;
        if (!Props() || !Props()->FirstEntry(first)) return 0;
        PlaceOnEntry(it, relation, first);
        return 1;
    }
    // Without menus the answer is 0 and the handle is left as it was.
    if (isPopupRelation(relation) && !popups_.empty()) {
        PlaceOnPopup(it, relation, 0);
        return 1;
    }
    return 0;
}

int PVgoDefC::GetNext(IterIdC& it) {
    PositionT* pos = OwnPosition(it);
    if (!pos) return 0;
    if (it.Kind() == kPopupKind) {
        // With three menus, a handle on index 2 gives 2 + 1 >= 3, so the walk ends and the handle
        // stays on the last menu.
        if (pos->popup + 1 >= popups_.size()) return 0;
        PlaceOnPopup(it, it.RelationName(), pos->popup + 1);
        return 1;
    }
    // Steps a copy, so the handle keeps its entry when there is no next one.
    PVpropsC::PositionT next = pos->entry;
    if (!Props()->NextEntry(next)) return 0;
    PlaceOnEntry(it, it.RelationName(), next);
    return 1;
}

int PVgoDefC::NewEntry(IterIdC& it, const PVvalT& nameValue) {
    const PVvalT* named = &nameValue;
    // Takes a bare text or a list that begins with one: from the list ("A", 5) the entry is named
    // A and the 5 is ignored. The entry starts with a null value.
    if (const PVvalT::ListT* list = nameValue.GetList()) named = list->empty() ? nullptr : list->front();
    if (!named || !named->IsText()) return 0;
    PVpropsC::PositionT pos;
    if (!EnsureProps().AddPropAt(named->AsString(), PVvalT(), pos)) return 0;
    PlaceOnEntry(it, StringC("Default"), pos);
    return 1;
}

int PVgoDefC::GetNew(const StringC& kind, IterIdC& it, const PVvalT& args, const PVvalT& aux) {
    (void)aux;
    if (kind == StringC("PopupMenu")) {
        popups_.push_back(std::make_unique<PVpopupMenuT>());
        // Taken after the push, so ordinals start at 1 while the handle's index starts at 0.
        popups_.back()->ordinal = int32_t(popups_.size());
        PlaceOnPopup(it, kind, popups_.size() - 1);
        return 1;
    }
    if (kind == StringC("Default")) return NewEntry(it, args);
    return 0;
}

int PVgoDefC::GetIterOn(IterIdC& out, const StringC&, PVbaseC*) {
    // No relation has a handle to offer here, so the caller's handle is cleared as well.
    out.Reset();
    return 0;
}

int PVgoDefC::GetIter(const StringC& name, PVvalT& out, IterIdC& it, const PVvalT& arg) {
    (void)arg;
    PositionT* pos = OwnPosition(it);
    if (!pos) return 0;
    if (it.Kind() == kPopupKind) {
        const PVpopupMenuT& menu = *popups_[pos->popup];
        if (name == StringC("Name"))
            out = menu.name;
        else if (isHandleName(name))
            out = menu.handle;
        // The 1 means that the handle was good; for a name not handled above, `out` keeps its
        // value.
        return 1;
    }
    StringC entryName;
    PVvalT value;
    Props()->GetEntry(pos->entry, entryName, value);
    if (name == StringC("Name"))
        out.SetString(entryName);
    else if (name == StringC("Value"))
        out = value;
    return 1;
}

int PVgoDefC::SetIter(const StringC& name, const PVvalT& value, IterIdC& it, const PVvalT& arg, PVvalT* aux) {
    (void)aux;
    PositionT* pos = OwnPosition(it);
    if (!pos) return 0;
    if (it.Kind() == kPopupKind) {
        PVpopupMenuT& menu = *popups_[pos->popup];
        // The name is stored as characters, whichever text type came in.
        if (name == StringC("Name") && value.IsText())
            menu.name = PVvalT::InitChars(value.AsString().c_str());
        else if (isHandleName(name) && value.Type() == PVzslE)
            menu.handle = value;
        return 1;
    }
    if (name != StringC("Value")) return 0;
    // An integer argument is passed on as flags, which goes by name through the map's Set; without
    // one the value is written straight at the entry.
    if (arg.Type() == PVintE) {
        StringC entryName;
        PVvalT old;
        Props()->GetEntry(pos->entry, entryName, old);
        return Props()->Set(entryName, value, arg);
    }
    return Props()->SetEntryValue(pos->entry, value);
}

int PVgoDefC::GetDensityColors(PVvalT& out) const {
    PVvalT::ListT items;
    // Ends at the first missing or non-integer entry: with DensityColor0, 1 and 3 present, the
    // list holds two items.
    for (int i = 0; i < kMostDensityNames; ++i) {
        const PVpropValC* entry = Props() ? Props()->FindProp(densityName(size_t(i))) : nullptr;
        if (!entry || entry->Value().Type() != PVintE) break;
        items.push_back(new PVvalT(entry->Value()));
    }
    out.SetList(items);
    return 1;
}

int PVgoDefC::SetDensityColors(const PVvalT& list, const PVvalT& flags) {
    const PVvalT::ListT* items = list.GetList();
    if (!items) return 0;
    PVpropsC& map = EnsureProps();
    for (size_t i = 0; i < items->size() && i < kMostDensityItems; ++i) {
        const PVvalT* item = (*items)[i];
        // A wrong item stops the write with 0, but the colours before it stay changed.
        if (!item || item->Type() != PVintE) return 0;
        StringC name = densityName(i);
        if (map.FindProp(name))
            map.Set(name, *item, flags);
        else
            map.AddProp(name, *item, 0);
    }
    return 1;
}

// Computed names are matched first, so a map entry called "ID" or "Type" would not be reached
// through here.
int PVgoDefC::Get(const StringC& name, PVvalT& out, const PVvalT& arg) {
    if (name == StringC("DensityColor")) return GetDensityColors(out);
    if (isOneOf(name, {"ID", "TypeID"})) {
        out.SetInt(GoTypeId());
        return 1;
    }
    if (isOneOf(name, {"Name", "Type"})) {
        out.SetChars(TypeName().c_str());
        return 1;
    }
    if (name == StringC("Iterator")) {
        IterIdC it;
        PVbaseC* owner = OwnerLink();
        if (!owner || !owner->GetIterOn(it, StringC("Kid"), this)) return 0;
        out.SetIter(it);
        return 1;
    }
    if (name == StringC("PopupMenu")) {
        IterIdC it;
        if (!GetFirst(name, it)) return 0;
        out.SetIter(it);
        return 1;
    }
    // An integer 0 as argument skips the script text and looks "Snapshot" up as an ordinary name.
    if (name == StringC("Snapshot") && !arg.IsInt(0)) {
        out.SetString(Snapshot(arg.IsText() ? arg.AsString() : StringC("pvGOdefId")));
        return 1;
    }
    PVvalT own = Props() ? Props()->GetProp(name) : PVvalT();
    // An entry that is present but null counts as missing. The recursion ends at type 0, whose
    // fallback is null.
    if (own.IsNull() && fallback_) return fallback_->Get(name, out, arg);
    if (own.IsNull()) return 0;
    out = own;
    return 1;
}

int PVgoDefC::Set(const StringC& name, const PVvalT& value, const PVvalT& arg, PVvalT* aux) {
    (void)aux;
    if (name == StringC("DensityColor")) return SetDensityColors(value, arg);
    // Names the map handles get no fallback here, so a write cannot change the defaults of type 0
    // through another type.
    return Props() ? Props()->Set(name, value, arg) : 0;
}

void* PVgoDefC::NewIteratorPtr(const IterIdC& it) {
    if ((it.Kind() != kEntryKind && it.Kind() != kPopupKind) || !it.Position()) return nullptr;
    // Each handle needs a position of its own, since each one is deleted separately.
    return new PositionT(*static_cast<const PositionT*>(it.Position()));
}

void PVgoDefC::DeleteIteratorPtr(IterIdC& it) {
    // Kinds not issued here may carry another position type, so the cast below must not see them.
    if (it.Kind() != kEntryKind && it.Kind() != kPopupKind) {
        PVbaseC::DeleteIteratorPtr(it);
        return;
    }
    delete static_cast<PositionT*>(it.Position());
}
