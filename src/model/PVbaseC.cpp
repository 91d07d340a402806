// The base object: its own properties, the fallback to user properties, and the base script block.
#include "model/PVbaseC.h"

#include "model/PVnameTableT.h"
#include "model/PVpropsC.h"
#include "model/PVslotC.h"
#include "model/R250.h"
#include "model/pvs_text_utils.h"

#include <cstdio>
#include <vector>

namespace {

// None is what a failed name lookup yields; it leads past the built-in properties to the user
// properties.
enum class GetE {
    None,
    ApplicationOwner,
    Invisible,
    InvisibleTemp,
    Moveable,
    Name,
    Snapshot,
    SelfSnapshot,
    Selectable,
    SelectableTemp,
    Type,
    Uid
};
// ApplicationOwner, Snapshot, SelfSnapshot and Type have no entry here, so the base cannot write
// them: a Set of these names goes on to the user properties.
enum class SetE { None, Invisible, InvisibleTemp, Moveable, Name, Selectable, SelectableTemp, Uid };

const PVnameTableT<GetE> kGetNames = {
    {"ApplicationOwner", GetE::ApplicationOwner},
    {"Invisible", GetE::Invisible},
    {"InvisibleTemp", GetE::InvisibleTemp},
    {"Moveable", GetE::Moveable},
    {"Name", GetE::Name},
    {"Snapshot", GetE::Snapshot},
    {"Snap", GetE::Snapshot},
    {"SS", GetE::Snapshot},
    {"SelfSnapshot", GetE::SelfSnapshot},
    {"Selectable", GetE::Selectable},
    {"SelectableTemp", GetE::SelectableTemp},
    {"Type", GetE::Type},
    {"Uid", GetE::Uid},
};

const PVnameTableT<SetE> kSetNames = {
    {"Invisible", SetE::Invisible},
    {"InvisibleTemp", SetE::InvisibleTemp},
    {"Moveable", SetE::Moveable},
    {"Name", SetE::Name},
    {"Selectable", SetE::Selectable},
    {"SelectableTemp", SetE::SelectableTemp},
    {"Uid", SetE::Uid},
};

bool isPropertyRelation(const StringC& relation) {
    return relation == "Property" || relation == "Prop";
}

// The hook lives in a function so that it exists on first use, even when it is installed during
// static initialisation of another source file. The reference serves both installing and reading.
PVbaseC::DefaultReaderT& defaultReader() {
    static PVbaseC::DefaultReaderT reader = nullptr;
    return reader;
}

} // namespace

PVbaseC::PVbaseC() : uid_(NewRandomUid()) {}

// A copy is a new object: it draws its own uid, loses the deleted and highlighted marks and gets
// its own property map. Owner, application owner, triggers and both counters are left at their
// defaults, so the copy belongs to nobody until it is attached. The third pointer is shared, not
// cloned.
PVbaseC::PVbaseC(const PVbaseC& o)
    : name_(o.name_), third_(o.third_), flags_(o.flags_ & ~(FlagDeletedE | FlagHighlightedE)),
      uid_(NewRandomUid()), typeName_(o.typeName_), goTypeId_(o.goTypeId_), spareInt_(o.spareInt_) {
    if (o.props_) props_ = std::make_unique<PVpropsC>(*o.props_);
}

PVbaseC::~PVbaseC() {
    // Handles are invalidated first, while the object and its property map still exist; the map
    // goes only afterwards.
    IterIdC::InvalidateObject(this);
    props_.reset();
    aliveMark_ = 0;
}

// Masking removes the sign bit, and a draw of 0 is repeated because SetUid takes 0 as a request
// for a new uid. Nothing here checks that the number is unused.
int32_t PVbaseC::NewRandomUid() {
    int32_t uid = 0;
    // A uid is a positive 31-bit number.
    while (uid == 0)
        uid = int32_t(R250::Shared().NextInt() & 0x7fffffffu);
    return uid;
}

void PVbaseC::SetGlobalDefaultReader(DefaultReaderT reader) {
    defaultReader() = reader;
}

// When no reader is installed, the result is a default-constructed value.
PVvalT PVbaseC::GlobalDefault(const char* name) {
    PVvalT out;
    if (defaultReader()) defaultReader()(name, out);
    return out;
}

PVpropsC& PVbaseC::EnsureProps() {
    if (!props_) props_ = std::make_unique<PVpropsC>();
    return *props_;
}

// A kid slot between an object and its container is skipped: the answer is then the slot's own
// owner. Only one slot is skipped per call.
PVbaseC* PVbaseC::GetOwner() const {
    if (owner_ && owner_->AsSlot()) return owner_->OwnerLink();
    return owner_;
}

// Starts with the object itself and climbs, so the nearest setting wins. Slots passed over by
// GetOwner are not asked. The owner chain must end in null, or the loop would not stop.
PVbaseC* PVbaseC::FindApplicationOwner() const {
    for (const PVbaseC* o = this; o; o = o->GetOwner())
        if (o->appOwner_) return o->appOwner_;
    return nullptr;
}

StringC PVbaseC::VariableName(const PVvalT& arg, const char* fallback) {
    if (arg.IsText()) {
        StringC name = arg.AsString();
        if (!name.IsEmpty()) return name;
    }
    return fallback;
}

// Writes script lines that set the name and uid again on the variable given by the argument,
// "goId" by default. The uid is written as an unsigned number.
void PVbaseC::WriteBaseBlock(PVvalT& out, const PVvalT& arg) const {
    StringC var = VariableName(arg);
    StringC block = "// Base Class Object:\n\tset(";
    block += var;
    block += ", \"Name\", ";
    block += quoteZslString(name_);
    block += ");\n\tset(";
    block += var;
    block += ", \"Uid\", ";
    block += StringC(std::to_string(uint32_t(uid_)));
    block += ");\n";
    // A value that already holds a PVstrE text is filled with SetString, and one of another type
    // with SetChars.
    if (out.Type() == PVstrE)
        out.SetString(block);
    else
        out.SetChars(block.c_str());
}

// Both parts are read through the virtual Get, so a subclass adds its own text by answering these
// names. A part that is not answered is left out, and the call succeeds even with an empty text.
int PVbaseC::GetSnapshot(PVvalT& out, const PVvalT& arg) {
    StringC text;
    PVvalT self;
    if (Get("SelfSnapshot", self, arg)) text += self.AsString();
    PVvalT kids;
    if (Get("KidSnapshot", kids, arg)) text += kids.AsString();
    out.SetString(text);
    return 1;
}

int PVbaseC::GetApplicationOwnerHandle(PVvalT& out) {
    PVbaseC* container = appOwner_ ? appOwner_->GetOwner() : nullptr;
    if (!container) return 1;
    IterIdC h;
    // The handle is found by walking the kids of the container, so the cost grows with their
    // number.
    container->GetIterOn(h, StringC("Kid"), appOwner_);
    out.SetIter(h);
    return h.IsValid() ? 1 : 0;
}

int PVbaseC::Get(const StringC& name, PVvalT& out, const PVvalT& arg) {
    // Built-in names are tried first, so a user property of the same name cannot be read through
    // here.
    switch (kGetNames.Find(name, GetE::None)) {
    case GetE::ApplicationOwner:
        return GetApplicationOwnerHandle(out);
    case GetE::Invisible:
        out.SetInt(HasFlag(FlagInvisibleE) ? 1 : 0);
        return 1;
    case GetE::InvisibleTemp:
        out.SetInt(HasFlag(FlagInvisibleTempE) ? 1 : 0);
        return 1;
    case GetE::Moveable:
        // Moveable and Selectable are stored as negative flags, so an object whose flags are all 0
        // is movable and selectable.
        out.SetInt(HasFlag(FlagNotMovableE) ? 0 : 1);
        return 1;
    case GetE::Name:
        out.SetString(name_);
        return 1;
    case GetE::Snapshot:
        return GetSnapshot(out, arg);
    case GetE::SelfSnapshot:
        // An argument of integer 0 suppresses the base block: the break leads to the user property
        // lookup instead. A Snapshot with that argument can thus hold only the kids' part.
        if (arg.IsInt(0)) break;
        WriteBaseBlock(out, arg);
        return 1;
    case GetE::Selectable:
        out.SetInt(HasFlag(FlagNotSelectableE) ? 0 : 1);
        return 1;
    case GetE::SelectableTemp:
        out.SetInt(HasFlag(FlagUnselectableTempE) ? 0 : 1);
        return 1;
    case GetE::Type:
        out.SetString(typeName_);
        return 1;
    case GetE::Uid:
        out.SetInt(uid_);
        return 1;
    case GetE::None:
        break;
    }
    // A user property answers only when it holds a value.
    const PVpropValC* entry = props_ ? props_->FindProp(name) : nullptr;
    if (!entry || entry->Value().IsNull()) return 0;
    out = entry->Value();
    return 1;
}

int PVbaseC::SetUid(const PVvalT& value) {
    // The sum is made in 64 bits, so it cannot overflow, and is then cut to its low 32 bits. A
    // negative result loses its sign bit: -5 with no modifier becomes 2147483643. 2147483647 with
    // a modifier of 1 becomes 0 after both steps, and so gets a random uid.
    int64_t sum = int64_t(value.AsInt()) + GlobalDefault("UidModifier").AsInt();
    int32_t uid = int32_t(uint32_t(uint64_t(sum)));
    if (uid < 0) uid &= 0x7fffffff;
    uid_ = uid == 0 ? NewRandomUid() : uid;
    return 1;
}

int PVbaseC::Set(const StringC& name, const PVvalT& value, const PVvalT& arg, PVvalT* aux) {
    switch (kSetNames.Find(name, SetE::None)) {
    case SetE::Invisible:
        SetFlagBits(FlagInvisibleE, value.AsInt() != 0);
        return 1;
    case SetE::InvisibleTemp:
        // Only what the temporary hiding set is undone; a hidden object stays hidden.
        if (value.AsInt() != 0) {
            // The second flag records that the hiding was temporary. It is not set on an object
            // that is already hidden, which is how the later undo knows to leave that one alone.
            if (!HasFlag(FlagInvisibleE)) SetFlagBits(FlagInvisibleE | FlagInvisibleTempE, true);
        } else if (HasFlag(FlagInvisibleTempE)) {
            SetFlagBits(FlagInvisibleE | FlagInvisibleTempE, false);
        }
        return 1;
    case SetE::Moveable:
        SetFlagBits(FlagNotMovableE, value.AsInt() == 0);
        return 1;
    case SetE::Name:
        name_ = value.AsString();
        return 1;
    case SetE::Selectable:
        if (value.Type() == PVintE) {
            SetFlagBits(FlagNotSelectableE, value.AsInt() == 0);
            return 1;
        }
        if (value.IsText()) {
            SetFlagBits(FlagNotSelectableE, value.AsString() != StringC("TRUE"));
            return 1;
        }
        SetFlagBits(FlagNotSelectableE, true);
        return 0;
    case SetE::SelectableTemp:
        // Works the other way round from InvisibleTemp: 0 applies the temporary state and nonzero
        // undoes it. The undo needs the temporary mark, so an object made unselectable through
        // Selectable stays so.
        if (value.AsInt() != 0) {
            if (HasFlag(FlagUnselectableTempE))
                SetFlagBits(FlagNotSelectableE | FlagUnselectableTempE, false);
        } else if (!HasFlag(FlagNotSelectableE)) {
            SetFlagBits(FlagNotSelectableE | FlagUnselectableTempE, true);
        }
        return 1;
    case SetE::Uid:
        return SetUid(value);
    case SetE::None:
        break;
    }
    // Set does not make a property map; GetNew does. Without a map an unknown name is simply not
    // answered.
    return props_ ? props_->Set(name, value, arg, aux) : 0;
}

int PVbaseC::GetIter(const StringC& name, PVvalT& out, IterIdC& it, const PVvalT& arg) {
    // The object the handle designates does the work, and this object's own properties are not
    // consulted.
    PVbaseC* object = it.Designated();
    return object ? object->Get(name, out, arg) : 0;
}

int PVbaseC::SetIter(const StringC& name, const PVvalT& value, IterIdC& it, const PVvalT& arg, PVvalT* aux) {
    PVbaseC* object = it.Designated();
    return object ? object->Set(name, value, arg, aux) : 0;
}

int PVbaseC::GetFirst(const StringC& relation, IterIdC& it) {
    // An empty map is treated like a missing one. Other relations, "Kid" among them, are unknown
    // to the base and have to come from subclasses.
    if (!isPropertyRelation(relation) || !props_ || props_->Count() == 0) return 0;
    return props_->GetFirst(relation, it);
}

int PVbaseC::GetNext(IterIdC& it) {
    if (it.Kind() != IterIdC::KindPropertyE || !props_) return 0;
    return props_->GetNext(it);
}

int PVbaseC::GetNew(const StringC& kind, IterIdC& it, const PVvalT& args, const PVvalT& aux) {
    (void)aux;
    if (!isPropertyRelation(kind)) return 0;
    // The first new property creates the map.
    return EnsureProps().GetNew(kind, it, args);
}

// Walks the relation from its start through the virtual GetFirst and GetNext, so it also serves
// relations added by subclasses. The walk uses a local handle; the caller's handle is assigned on
// a match and reset on a miss.
int PVbaseC::GetIterOn(IterIdC& out, const StringC& relation, PVbaseC* object) {
    IterIdC h;
    for (int ok = GetFirst(relation, h); ok && h.IsValid(); ok = GetNext(h)) {
        if (h.Designated() == object) {
            out.Assign(h);
            return 1;
        }
    }
    out.Reset();
    return 0;
}

int PVbaseC::GetIterOn(IterIdC& out, const StringC& relation, PVslotC* slot) {
    // Searches for the object in the slot, not for the slot itself.
    return GetIterOn(out, relation, slot ? slot->GetTarget() : nullptr);
}

// The first kid with the uid wins. On a plain base object the walk ends at once, since the base
// issues no kids.
PVbaseC* PVbaseC::FindKidByUid(int32_t uid) {
    IterIdC h;
    for (int ok = GetFirst("Kid", h); ok && h.IsValid(); ok = GetNext(h)) {
        PVbaseC* kid = h.GetObject();
        if (kid && kid->Uid() == uid) return kid;
    }
    return nullptr;
}

void* PVbaseC::NewIteratorPtr(const IterIdC& it) {
    // The position comes from the property map and must go back to it through DeleteIteratorPtr,
    // so both methods test the same relation names.
    if (!isPropertyRelation(it.RelationName()) || !props_) return nullptr;
    return props_->NewIteratorPtr(it);
}

void PVbaseC::DeleteIteratorPtr(IterIdC& it) {
    if (isPropertyRelation(it.RelationName()) && props_) {
        props_->DeleteIteratorPtr(it);
        return;
    }
    // A position of an unknown relation is not freed, because its real type is not known here; the
    // message reports it.
    std::fprintf(stderr, "ERROR: PVbaseC::DeleteIteratorPtr didn't delete pointer for \"%s\"\n",
                 it.RelationName().c_str());
}

// Asks the object itself first. An object that answers ends its branch, so its kids are not asked,
// but its siblings still are. The return value speaks for the starting object only, as results
// from deeper calls are dropped; what they found shows in the list, in the shared value and, for
// mode 4, in the found flag.
int pvs_collect_answering_objects(PVbaseC* object, int direction, const StringC& operation,
                                  const StringC& property, const PVvalT& mode, PVvalT& value,
                                  const PVvalT& arg, int& found) {
    if (!object) return 0;
    int answer = 0;
    if (operation == "Get")
        answer = object->Get(property, value, arg);
    else if (operation == "Set")
        answer = object->Set(property, value, arg);
    if (answer) {
        if (auto* list =
                static_cast<std::vector<PVbaseC*>*>(arg.Type() == PVvoidPtrE ? arg.GetPointer() : nullptr))
            list->push_back(object);
        // Mode 4 also reports the hit through found, and on the way up it answers 5 in place of
        // the object's own result.
        if (mode.IsInt(4)) {
            found = 1;
            if (direction == 0) return 5;
        }
        return answer;
    }
    if (direction == 0) {
        PVbaseC* owner = object->GetOwner();
        // The climb goes on with the owner. At the top, where there is none, the search turns
        // downward from that same object, which is asked once more before its kids.
        pvs_collect_answering_objects(owner ? owner : object, owner ? 0 : 1, operation, property, mode, value,
                                      arg, found);
        return answer;
    }
    IterIdC h;
    // A hit does not stop this loop. Each further kid that answers a Get writes to the same value,
    // so a later answer can replace an earlier one.
    for (int ok = object->GetFirst("Kid", h); ok && h.IsValid(); ok = object->GetNext(h))
        pvs_collect_answering_objects(h.GetObject(), 1, operation, property, mode, value, arg, found);
    return answer;
}
