/*
 * Keeps the global defaults as properties and one record per graphical object type, and answers
 * lookups for both through the same property protocol. Type -1 addresses the globals, and a type
 * inside the record range goes to its record. Handles walk the records by carrying a
 * heap-allocated index, which is checked again at each use. Construction reads the globals first,
 * builds the records from them and installs the hooks last. Destruction writes the user file
 * before the hooks and records go.
 */
#include "system/PVdefaultsC.h"

#include "system/PVdefaultsHooks.h"
#include "system/PVdefaultsSnapshot.h"

#include "sys/gui_env.h"
#include "zsl/CallZSL.h"

#include <cmath>

PVdefaultsC* pvsDefaultsRegistry = nullptr;

namespace {

// The kind of the handles the registry issues on its per-type records.
constexpr int32_t kRecordKind = 5;

// The four names are synonyms for one and the same walk over the records; GetFirst refuses other
// relations.
bool isRecordRelation(const StringC& relation) {
    static const char* const kNames[] = {"GO", "GOdefaults", "GraphicalObjectDefaults", "Kid"};
    for (const char* name : kNames)
        if (relation == StringC(name)) return true;
    return false;
}

} // namespace

// The order matters: AddGlobalDefaults fills the inputs that the records are built from, and
// record 0 must exist before the others because each receives a pointer to it. The hooks come
// last, so their readers never meet a half-built registry.
PVdefaultsC::PVdefaultsC() {
    SetTypeName("PVdefaults");
    env_ = gui_env_open("qyvaximpvs", 0);
    PVgoDefInputsT inputs;
    AddGlobalDefaults(inputs);
    fonts_.Load();
    for (int32_t type = 0; type < PVgoDefC::kTypeCount; ++type)
        records_[size_t(type)] =
            std::make_unique<PVgoDefC>(this, type, inputs, type ? records_[0].get() : nullptr);
    pvsDefaultsRegistry = this;
    pvs_install_defaults_hooks(this);
}

PVdefaultsC::~PVdefaultsC() {
    if (env_) gui_env_close(env_, 1);
    env_ = nullptr;
    fonts_.trueType.clear();
    fonts_.hershey.clear();
    WriteUserDefaultsFile();
    // A registry that is no longer the installed one leaves the hooks of its successor alone.
    if (pvsDefaultsRegistry == this) {
        pvs_install_defaults_hooks(nullptr);
        pvsDefaultsRegistry = nullptr;
    }
    // Handles are invalidated while the records they designate still exist.
    IterIdC::InvalidateObject(this);
    for (auto& record : records_)
        record.reset();
}

void PVdefaultsC::WriteUserDefaultsFile() {
    PVvalT file;
    GetDefault(file, -1, StringC("DefaultsUserFileName"), PVvalT::Null());
    if (file.IsNull()) return;
    StringC name = file.AsString();
    // The extension is added only when ".zsl" occurs nowhere in the name: "my" becomes "my.zsl".
    if (name.Find(".zsl") < 0) name += ".zsl";
    CallZSL call("PVdefaultsSnapShot", "PVS_ZSL");
    call.add_arg(name.c_str());
    call.execute();
}

PVvalT& PVdefaultsC::GetDefault(PVvalT& out, int32_t goType, const StringC& name, const PVvalT& param) {
    // Clearing first means an unknown type yields null rather than the caller's old value.
    out.SetNull();
    if (goType == -1)
        Get(name, out, param);
    else if (PVgoDefC* record = Record(goType))
        record->Get(name, out, param);
    return out;
}

int PVdefaultsC::SetGlobalDefault(const StringC& name, const PVvalT& value) {
    return Set(name, value);
}

int32_t PVdefaultsC::GetWinFGColor() const {
    const PVvalT v = Props() ? Props()->GetProp("WinFGColor") : PVvalT();
    switch (v.Type()) {
    case PVintE:
    case PVcolorE:
        return v.AsInt();
    case PVrealE:
        // Rounds to the nearest integer with halves going up: 2.5 gives 3 and -2.5 gives -2.
        return int32_t(std::floor(v.AsReal() + 0.5));
    default:
        return 0;
    }
}

int32_t& PVdefaultsC::GetWinFGColor(int32_t& out) {
    out = pvsDefaultsRegistry ? pvsDefaultsRegistry->GetWinFGColor() : 0;
    return out;
}

const GFontTable* PVdefaultsC::FindFontTable(const StringC& name) const {
    return fonts_.Find(name).Table();
}

PVfontT& PVdefaultsC::FindFont(PVfontT& out, const StringC& name) const {
    out = fonts_.Find(name);
    return out;
}

PVfontT& PVdefaultsC::GetFont(PVfontT& out) const {
    // The name is read at each call, so a changed default counts from the next call on.
    const PVvalT v = Props() ? Props()->GetProp("DefaultFontName") : PVvalT();
    // A name of another value type matches no font (no record has an empty name): the fall-back font.
    out = fonts_.Find(v.IsText() ? v.AsString() : StringC());
    return out;
}

PVgoDefC* PVdefaultsC::Record(int32_t goType) const {
    // The range is tested before the cast, which would turn a negative type into a huge index.
    return goType >= 0 && goType < PVgoDefC::kTypeCount ? records_[size_t(goType)].get() : nullptr;
}

StringC PVdefaultsC::Snapshot(const StringC& variable) const {
    return pvs_defaults_snapshot(Props(), StringC("// PVS Defaults:"), variable);
}

int PVdefaultsC::Get(const StringC& name, PVvalT& out, const PVvalT& arg) {
    // An argument of integer 0 skips the script text and looks "Snapshot" up as an ordinary
    // property.
    if (name == StringC("Snapshot") && !arg.IsInt(0)) {
        out.SetString(Snapshot(arg.IsText() ? arg.AsString() : StringC("pvDefaultId")));
        return 1;
    }
    if (name == StringC("KeyMap")) {
        if (!arg.IsText()) return 0;
        out = keyMap_.GetProp(arg.AsString());
    } else {
        out = Props() ? Props()->GetProp(name) : PVvalT();
    }
    return out.IsNull() ? 0 : 1;
}

int PVdefaultsC::Set(const StringC& name, const PVvalT& value, const PVvalT& arg, PVvalT* aux) {
    (void)aux;
    if (name == StringC("KeyMap")) {
        // The value is the key, the argument what the key runs.
        if (!value.IsText() || arg.IsNull()) return 0;
        StringC key = value.AsString();
        if (keyMap_.FindProp(key)) return keyMap_.Set(key, arg);
        return keyMap_.AddProp(key, arg, 0);
    }
    return Props() ? Props()->Set(name, value, arg) : 0;
}

void PVdefaultsC::PlaceOnRecord(IterIdC& it, const StringC& relation, int32_t index) {
    it.Place(this, Record(index), kRecordKind, relation, new int32_t(index));
}

// A handle counts only if this registry issued it, its index is in range and it still designates
// the record at that index.
PVgoDefC* PVdefaultsC::DesignatedRecord(const IterIdC& it) const {
    if (it.Issuer() != this || !it.Position()) return nullptr;
    PVgoDefC* record = Record(*static_cast<const int32_t*>(it.Position()));
    return record && it.Designated() == record ? record : nullptr;
}

int PVdefaultsC::GetFirst(const StringC& relation, IterIdC& it) {
    if (!isRecordRelation(relation)) return 0;
    PlaceOnRecord(it, relation, 0);
    return 1;
}

int PVdefaultsC::GetNext(IterIdC& it) {
    if (!DesignatedRecord(it)) return 0;
    int32_t next = *static_cast<const int32_t*>(it.Position()) + 1;
    // At the last record the handle stays where it is.
    if (next >= PVgoDefC::kTypeCount) return 0;
    PlaceOnRecord(it, it.RelationName(), next);
    return 1;
}

int PVdefaultsC::GetNew(const StringC&, IterIdC&, const PVvalT&, const PVvalT&) {
    return 0;
}

int PVdefaultsC::GetIterOn(IterIdC& out, const StringC& relation, PVbaseC* object) {
    if (!GetFirst(relation, out)) return 0;
    do {
        if (out.Designated() == object) return 1;
    } while (GetNext(out));
    // A failed search would otherwise leave the handle on the last record.
    out.Reset();
    return 0;
}

int PVdefaultsC::GetIter(const StringC& name, PVvalT& out, IterIdC& it, const PVvalT& arg) {
    PVgoDefC* record = DesignatedRecord(it);
    return record ? record->Get(name, out, arg) : 0;
}

int PVdefaultsC::SetIter(const StringC& name, const PVvalT& value, IterIdC& it, const PVvalT& arg,
                         PVvalT* aux) {
    PVgoDefC* record = DesignatedRecord(it);
    return record ? record->Set(name, value, arg, aux) : 0;
}

void* PVdefaultsC::NewIteratorPtr(const IterIdC& it) {
    if (it.Kind() != kRecordKind || !it.Position()) return nullptr;
    // Each copy of a handle needs its own index, since DeleteIteratorPtr deletes it.
    return new int32_t(*static_cast<const int32_t*>(it.Position()));
}

void PVdefaultsC::DeleteIteratorPtr(IterIdC& it) {
    if (it.Kind() != kRecordKind) {
        PVbaseC::DeleteIteratorPtr(it);
        return;
    }
    delete static_cast<int32_t*>(it.Position());
}
