// The root class of every object: name, uid, flags, user properties and the property protocol by which
// scripts and the program read and write properties by name, walk relations and create related items.
#pragma once

#include "model/IterIdC.h"
#include "model/PVkindT.h"
#include "model/PVtriggerListT.h"
#include "model/PVvalT.h"
#include "sys/StringC.h"

#include <cstdint>
#include <memory>

class PVpropsC;
class PVslotC;

class PVbaseC {
public:
    // Flag bits of the base; other bits belong to subclasses.
    enum FlagE : int32_t {
        FlagSlotE = 0x1,
        FlagDeletedE = 0x100,
        FlagHighlightedE = 0x200,
        FlagInvisibleE = 0x400,
        FlagNotMovableE = 0x2000,
        FlagNotSelectableE = 0x20000,
        FlagUnselectableTempE = 0x40000,
        FlagInvisibleTempE = 0x800000,
    };
    static constexpr int32_t kAliveMark = 666;

    PVbaseC();
    PVbaseC(const PVbaseC& o);
    PVbaseC& operator=(const PVbaseC&) = delete;
    virtual ~PVbaseC();

    virtual PVbaseC* GetOwner() const;
    // The object that represents this one (a plot inside a stacked plot answers the stacked plot).
    virtual PVbaseC* GetRepresentative() { return this; }
    virtual int GetFirst(const StringC& relation, IterIdC& it);
    virtual int GetNext(IterIdC& it);
    int GetNew(const StringC& kind, IterIdC& it, const PVvalT& args) {
        return GetNew(kind, it, args, PVvalT::Null());
    }
    virtual int GetNew(const StringC& kind, IterIdC& it, const PVvalT& args, const PVvalT& aux);
    virtual int GetIterOn(IterIdC& out, const StringC& relation, PVslotC* slot);
    virtual int GetIterOn(IterIdC& out, const StringC& relation, PVbaseC* object);
    int GetIterOn(IterIdC& out, const char* relation, PVslotC* slot) {
        return GetIterOn(out, StringC(relation), slot);
    }
    int GetIterOn(IterIdC& out, const char* relation, PVbaseC* object) {
        return GetIterOn(out, StringC(relation), object);
    }
    virtual int GetIter(const StringC& name, PVvalT& out, IterIdC& it, const PVvalT& arg);
    // Answers 1 when the name is answered; an unanswered read leaves the out value untouched.
    virtual int Get(const StringC& name, PVvalT& out, const PVvalT& arg = PVvalT::Null());
    // The auxiliary value, when given, receives the undo record of the change.
    virtual int SetIter(const StringC& name, const PVvalT& value, IterIdC& it, const PVvalT& arg,
                        PVvalT* aux = nullptr);
    virtual int Set(const StringC& name, const PVvalT& value, const PVvalT& arg = PVvalT::Null(),
                    PVvalT* aux = nullptr);
    virtual PVbaseC* FindKidByUid(int32_t uid);
    // Positions of the relations this object issues: a copy of the handle's position, and its release.
    virtual void* NewIteratorPtr(const IterIdC& it);
    virtual void DeleteIteratorPtr(IterIdC& it);
    // The kid slot this object is, or null: a type test, since flag bit 1 is reused by subclasses.
    virtual PVslotC* AsSlot() { return nullptr; }
    // This object as the class the key names, or null (see pvs_kind_cast).
    virtual void* AsKind(PVkindKeyT) { return nullptr; }

    PVbaseC* FindApplicationOwner() const;
    static int32_t NewRandomUid();

    const StringC& Name() const { return name_; }
    void SetName(const StringC& name) { name_ = name; }
    int32_t Uid() const { return uid_; }
    void SetUidValue(int32_t uid) { uid_ = uid; }
    int32_t Flags() const { return flags_; }
    void SetFlags(int32_t flags) { flags_ = flags; }
    bool HasFlag(int32_t bits) const { return (flags_ & bits) != 0; }
    void SetFlagBits(int32_t bits, bool on) { flags_ = on ? (flags_ | bits) : (flags_ & ~bits); }
    bool IsDeleted() const { return HasFlag(FlagDeletedE); }
    bool IsAlive() const { return aliveMark_ == kAliveMark; }
    const StringC& TypeName() const { return typeName_; }
    void SetTypeName(const StringC& t) { typeName_ = t; }
    int32_t GoTypeId() const { return goTypeId_; }
    void SetGoTypeId(int32_t id) { goTypeId_ = id; }
    int32_t SpareInt() const { return spareInt_; }
    void SetSpareInt(int32_t v) { spareInt_ = v; }
    PVbaseC* OwnerLink() const { return owner_; }
    void SetOwner(PVbaseC* owner) { owner_ = owner; }
    PVbaseC* ApplicationOwner() const { return appOwner_; }
    void SetApplicationOwner(PVbaseC* owner) { appOwner_ = owner; }
    // The third object pointer: an adapter's adapted object.
    PVbaseC* ThirdObject() const { return third_; }
    void SetThirdObject(PVbaseC* o) { third_ = o; }
    int32_t RefCount() const { return refCount_; }
    void AddReference() { ++refCount_; }
    int32_t DropReference() { return --refCount_; }

    // Number of handle fields (issuer, designated object, alternative owner) that name this object.
    int32_t HandleRefs() const { return handleRefs_; }

    // The trigger callbacks; every object, a copy included, starts with an empty list.
    PVtriggerListT& Triggers() { return triggers_; }
    const PVtriggerListT& Triggers() const { return triggers_; }

    PVpropsC* Props() const { return props_.get(); }
    // The property map, made on first use.
    PVpropsC& EnsureProps();

    // Reads the global default of that name through the hook the defaults registry installs.
    using DefaultReaderT = bool (*)(const char* name, PVvalT& out);
    static void SetGlobalDefaultReader(DefaultReaderT reader);
    static PVvalT GlobalDefault(const char* name);

protected:
    // The base block written for "SelfSnapshot".
    void WriteBaseBlock(PVvalT& out, const PVvalT& arg) const;
    // The variable name a snapshot argument carries: its text, or the fallback.
    static StringC VariableName(const PVvalT& arg, const char* fallback = "goId");

private:
    friend class IterIdC;

    int GetSnapshot(PVvalT& out, const PVvalT& arg);
    int GetApplicationOwnerHandle(PVvalT& out);
    int SetUid(const PVvalT& value);

    StringC name_;
    std::unique_ptr<PVpropsC> props_;
    PVtriggerListT triggers_;
    PVbaseC* owner_ = nullptr;
    PVbaseC* appOwner_ = nullptr;
    PVbaseC* third_ = nullptr;
    int32_t flags_ = 0;
    int32_t uid_ = 0;
    int32_t aliveMark_ = kAliveMark;
    StringC typeName_ = "Default";
    int32_t goTypeId_ = -1;
    int32_t spareInt_ = -1;
    int32_t refCount_ = 0;
    int32_t handleRefs_ = 0;
};

// Searches up (direction 0) or down (direction 1) from an object for one that answers a Get or Set of
// the property; answering objects are appended to the list the argument points at (a PVvoidPtrE value
// whose pointer is a std::vector<PVbaseC*>).
int pvs_collect_answering_objects(PVbaseC* object, int direction, const StringC& operation,
                                  const StringC& property, const PVvalT& mode, PVvalT& value,
                                  const PVvalT& arg, int& found);
