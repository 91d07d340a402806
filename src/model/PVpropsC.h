// User properties: a map sorted by name whose entries carry flags that decide how a snapshot writes them.
#pragma once

#include "model/PVbaseC.h"

#include <map>
#include <memory>

// Entry flags; the first three are script constants of the same names.
enum PVpropFlagE : int32_t {
    PROPformatForZSL = 1,    // text written as an escaped ZSL string literal
    PROPsnapShotExclude = 2, // not written
    PROPlazyReference = 4,   // stored, never acted on
    PROPcommentedOut = 8,    // written commented out until the value changes
};

class PVpropValC {
public:
    PVpropValC() = default;
    PVpropValC(const PVvalT& value, int32_t flags) : value_(value), flags_(flags) {}
    virtual ~PVpropValC() = default;
    PVpropValC(const PVpropValC&) = default;
    PVpropValC& operator=(const PVpropValC&) = default;
    virtual PVpropValC& Assign(const PVpropValC& o) { return *this = o; }

    const PVvalT& Value() const { return value_; }
    PVvalT& Value() { return value_; }
    int32_t Flags() const { return flags_; }
    void SetFlags(int32_t flags) { flags_ = flags; }

private:
    PVvalT value_;
    int32_t flags_ = 0;
};

class PVpropsC : public PVbaseC {
public:
    using MapT = std::map<StringC, PVpropValC>;
    using PositionT = MapT::iterator;

    PVpropsC() = default;
    PVpropsC(const PVpropsC& o);
    ~PVpropsC() override;

    int AddProp(const StringC& name, const PVvalT& value, int32_t flags);
    int AddNullProp(const StringC& name, int32_t flags) { return AddProp(name, PVvalT::Null(), flags); }
    int AddPropAt(const StringC& name, const PVvalT& value, PositionT& out);
    PVvalT GetProp(const StringC& name) const;
    // The stored entry of that name, or null.
    const PVpropValC* FindProp(const StringC& name) const;
    int RemoveProp(const StringC& name);
    int Count() const { return int(map_.size()); }
    int FirstEntry(PositionT& out) const;
    int NextEntry(PositionT& pos) const;
    int GetEntry(PositionT pos, StringC& name, PVvalT& value) const;
    int GetEntryFlags(PositionT pos, StringC& name, PVvalT& value, int32_t& flags) const;
    int SetEntryValue(PositionT pos, const PVvalT& value);
    void WriteSnapshot(StringC& out, const StringC& variable) const;
    StringC GetSnapshot(const StringC& variable) const;
    // One entry's line; 0 when the entry is not written.
    int FormatEntry(const StringC& variable, PositionT pos, StringC& line) const;

    int GetFirst(const StringC& relation, IterIdC& it) override;
    int GetNext(IterIdC& it) override;
    int GetNew(const StringC& kind, IterIdC& it, const PVvalT& args, const PVvalT& aux) override;
    using PVbaseC::GetNew;
    int GetIter(const StringC& name, PVvalT& out, IterIdC& it, const PVvalT& arg) override;
    int Get(const StringC& name, PVvalT& out, const PVvalT& arg = PVvalT::Null()) override;
    int SetIter(const StringC& name, const PVvalT& value, IterIdC& it, const PVvalT& arg,
                PVvalT* aux = nullptr) override;
    int Set(const StringC& name, const PVvalT& value, const PVvalT& arg = PVvalT::Null(),
            PVvalT* aux = nullptr) override;
    void* NewIteratorPtr(const IterIdC& it) override;
    void DeleteIteratorPtr(IterIdC& it) override;

private:
    bool IsOurHandle(const IterIdC& it) const;
    // The entry a handle stands on, or null when it stands on none.
    PositionT* HandlePosition(const IterIdC& it) const;
    void PlaceOn(IterIdC& it, PositionT pos, const StringC& relation);
    // Erases an entry after resetting every handle standing on it.
    void Erase(PositionT pos);

    // Held in place: an empty map allocates nothing, and a separate one cost every object's first property
    // an allocation more. Mutable as the pointer was: positions given out by const reads can write.
    mutable MapT map_;
};
