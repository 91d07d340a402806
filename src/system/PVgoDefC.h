// The defaults of one GO type: the values new objects of the type take, the actions run on clicks, keys
// and edits of such objects, and the type's pop-up menus.
#pragma once

#include "model/PVbaseC.h"
#include "model/PVpropsC.h"

#include <cstdint>
#include <memory>
#include <vector>

// A pop-up menu a script added to a type.
struct PVpopupMenuT {
    PVvalT handle; // the script's menu handle (a held interpreter value); null until set
    PVvalT name;   // characters; null until set
    int32_t ordinal = 0;
};

// The values the built-in entries of every type are made from.
struct PVgoDefInputsT {
    int32_t lineWidth = 14;
    StringC fontName = "hersheyroman";
    int32_t fontSize = 167;
    int32_t firstTraceColor = 1;
    int32_t traceColorCount = 16;
    int32_t activeTraceWidth = 4;
};

class PVgoDefC : public PVbaseC {
public:
    static constexpr int32_t kTypeCount = 41;

    // Makes the record of a type with its built-in entries; `fallback` is the type-0 record that reads of
    // names this type lacks go to (null for type 0 itself).
    PVgoDefC(PVbaseC* owner, int32_t typeId, const PVgoDefInputsT& inputs, PVgoDefC* fallback);
    ~PVgoDefC() override;

    // The name of a GO type 0..40; empty outside.
    static const char* TypeNameOf(int32_t typeId);

    const std::vector<std::unique_ptr<PVpopupMenuT>>& PopupMenus() const { return popups_; }
    // The script text of this type's defaults, with `variable` as the record's script variable.
    StringC Snapshot(const StringC& variable) const;

    int GetFirst(const StringC& relation, IterIdC& it) override;
    int GetNext(IterIdC& it) override;
    int GetNew(const StringC& kind, IterIdC& it, const PVvalT& args, const PVvalT& aux) override;
    using PVbaseC::GetNew;
    int GetIterOn(IterIdC& out, const StringC& relation, PVbaseC* object) override;
    using PVbaseC::GetIterOn;
    int GetIter(const StringC& name, PVvalT& out, IterIdC& it, const PVvalT& arg) override;
    int Get(const StringC& name, PVvalT& out, const PVvalT& arg = PVvalT::Null()) override;
    int SetIter(const StringC& name, const PVvalT& value, IterIdC& it, const PVvalT& arg,
                PVvalT* aux = nullptr) override;
    int Set(const StringC& name, const PVvalT& value, const PVvalT& arg = PVvalT::Null(),
            PVvalT* aux = nullptr) override;
    void* NewIteratorPtr(const IterIdC& it) override;
    void DeleteIteratorPtr(IterIdC& it) override;

private:
    struct PositionT;

    void AddBuiltInEntries(const PVgoDefInputsT& inputs);
    PositionT* OwnPosition(const IterIdC& it) const;
    void PlaceOnEntry(IterIdC& it, const StringC& relation, PVpropsC::PositionT entry);
    void PlaceOnPopup(IterIdC& it, const StringC& relation, size_t index);
    int GetDensityColors(PVvalT& out) const;
    int SetDensityColors(const PVvalT& list, const PVvalT& flags);
    int NewEntry(IterIdC& it, const PVvalT& nameValue);

    PVgoDefC* fallback_;
    std::vector<std::unique_ptr<PVpopupMenuT>> popups_;
};
