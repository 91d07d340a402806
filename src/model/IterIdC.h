// Object handles: an iterator over an object's relations and the only reference to an object that may
// outlive a call. Every live handle is in one registry, so handles can be cleared before anything they
// refer to is freed.
#pragma once

#include "sys/StringC.h"

#include <cstdint>
#include <cstdio>

class PVbaseC;

class IterIdC {
public:
    // Kinds issuers use for their relations.
    enum KindE : int32_t {
        KindNoneE = -1, // no relation, and also container kids
        KindAssociationE = -2,
        KindDrawListE = 64,
        KindTempIdE = 128,
        KindSelectedE = 256,
        KindPropertyE = 1048576,
    };

    IterIdC();
    IterIdC(const IterIdC& o);
    IterIdC& operator=(const IterIdC& o) {
        Assign(o);
        return *this;
    }
    virtual ~IterIdC();

    virtual IterIdC& Assign(const IterIdC& o);
    virtual bool Equals(const IterIdC& o) const;
    virtual bool NotEquals(const IterIdC& o) const { return !Equals(o); }

    // Hands the position back to the issuer; clears issuer, designated object and kind.
    void Reset();
    // Replaces the position; the issuer takes the old one back.
    void SetPosition(void* position);
    bool IsNull() const { return !position_ && !object_ && !issuer_ && kind_ == KindNoneE; }
    bool IsValid() const { return position_ && object_; }

    // The object the handle stands for: for a kid slot, its adapter or held object.
    PVbaseC* GetObject() const;
    // The object that answers writes through the handle: the alternative owner, else the issuer.
    PVbaseC* GetOwner() const { return altOwner_ ? altOwner_ : issuer_; }
    int AttachAdapter(PVbaseC* adapter);

    PVbaseC* Issuer() const { return issuer_; }
    void SetIssuer(PVbaseC* issuer) { Retarget(issuer_, issuer); }
    void* Position() const { return position_; }
    PVbaseC* Designated() const { return object_; }
    void SetDesignated(PVbaseC* object) { Retarget(object_, object); }
    PVbaseC* AltOwner() const { return altOwner_; }
    void SetAltOwner(PVbaseC* owner) { Retarget(altOwner_, owner); }
    int32_t Kind() const { return kind_; }
    void SetKind(int32_t kind) { kind_ = kind; }
    const StringC& RelationName() const { return relationName_; }
    void SetRelationName(const StringC& name) { relationName_ = name; }
    int32_t SubKind() const { return subKind_; }
    void SetSubKind(int32_t k) { subKind_ = k; }
    const StringC& SecondName() const { return secondName_; }
    void SetSecondName(const StringC& name) { secondName_ = name; }
    int32_t SpareInt() const { return spareInt_; }
    void SetSpareInt(int32_t v) { spareInt_ = v; }
    int32_t Serial() const { return serial_; }

    // Places the handle: issuer, designated object, kind, relation and a position the issuer made.
    void Place(PVbaseC* issuer, PVbaseC* object, int32_t kind, const StringC& relation, void* position);

    // Clears every handle that refers to the object as issuer, alternative owner or designated object.
    // Each object calls it when it dies, so no handle ever reaches a freed object.
    static void InvalidateObject(const PVbaseC* object);
    // Clears the designated object of every handle that designates the object.
    static void ForgetIssuer(const PVbaseC* object);
    static void DumpRegistry(FILE* stream, const char* prefix);
    // The registry in order of creation, for issuers that must reset handles on a removed entry.
    static IterIdC* FirstHandle();
    IterIdC* NextHandle() const { return next_; }
    static size_t RegistrySize();

private:
    // Every write of the three object fields goes through here, so each object knows how many handles
    // name it and an object no handle names dies without a registry search.
    static void Retarget(PVbaseC*& field, PVbaseC* value);
    void Link();
    void Unlink();
    void GiveBackPosition();
    void TakePositionFrom(const IterIdC& o);
    void Clear();

    PVbaseC* issuer_ = nullptr;
    void* position_ = nullptr;
    PVbaseC* object_ = nullptr;
    PVbaseC* altOwner_ = nullptr;
    int32_t kind_ = KindNoneE;
    StringC relationName_;
    int32_t subKind_ = 0;
    StringC secondName_;
    int32_t spareInt_ = 0;
    int32_t serial_ = 0;
    // Registry links, in order of creation.
    IterIdC* prev_ = nullptr;
    IterIdC* next_ = nullptr;
};
