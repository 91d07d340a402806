// The user-property map: entries by name, handle walks over them and their snapshot lines.
#include "model/PVpropsC.h"

#include "model/pvs_finite_values.h"
#include "model/pvs_text_utils.h"

#include <cstdio>
#include <string>

namespace {

// Both spellings select the same entries; GetFirst and GetNew refuse every other relation with 0.
bool isPropertyRelation(const StringC& relation) {
    return relation == "Property" || relation == "Prop";
}

// A raw text is written as it is between quotes, which keeps texts the caller escaped already. A text
// that would end the literal early or leave it open (a bare quote, a newline, a final backslash) is
// escaped instead, so that no stored text can break or inject into the saved script.
StringC rawLiteral(const StringC& text) {
    const std::string& s = text.str();
    // A backslash takes the next character with it, so an already escaped quote passes: a\"b goes
    // out unchanged, while a"b or a text ending in a lone backslash is escaped as a whole.
    for (size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (c == '\\') {
            if (++i == s.size()) return quoteZslString(text);
        } else if (c == '"' || c == '\n') {
            return quoteZslString(text);
        }
    }
    return StringC("\"") + text + "\"";
}

std::string formatReal(double d) {
    return pvs_script_real_text(d, "%f");
}

} // namespace

// Only the entries are copied. The base starts fresh, and handles issued by the source keep
// standing on the source's map.
PVpropsC::PVpropsC(const PVpropsC& o) : PVbaseC(), map_(o.map_) {}

PVpropsC::~PVpropsC() {
    // Handle positions are iterators into map_, so the handles are invalidated before the entries
    // go.
    IterIdC::InvalidateObject(this);
    map_.clear();
}

int PVpropsC::AddProp(const StringC& name, const PVvalT& value, int32_t flags) {
    // try_emplace leaves an existing entry alone: adding a name twice returns 0 and keeps the
    // first value and flags.
    return map_.try_emplace(name, value, flags).second ? 1 : 0;
}

int PVpropsC::AddPropAt(const StringC& name, const PVvalT& value, PositionT& out) {
    auto [pos, inserted] = map_.try_emplace(name, value, 0);
    // Set on failure too: out then points at the entry that already has the name.
    out = pos;
    return inserted ? 1 : 0;
}

const PVpropValC* PVpropsC::FindProp(const StringC& name) const {
    auto it = map_.find(name);
    return it == map_.end() ? nullptr : &it->second;
}

PVvalT PVpropsC::GetProp(const StringC& name) const {
    const PVpropValC* entry = FindProp(name);
    return entry ? entry->Value() : PVvalT::Null();
}

// The position comes by value, so resetting a handle that holds the caller's copy does not disturb
// the erase below. Erasing from a std::map leaves iterators to other entries valid, so only
// handles on this entry need a reset.
void PVpropsC::Erase(PositionT pos) {
    for (IterIdC* h = IterIdC::FirstHandle(); h; h = h->NextHandle()) {
        // The issuer is checked first, because iterators of different maps must not be compared.
        PositionT* at = h->Issuer() == this ? HandlePosition(*h) : nullptr;
        if (at && *at == pos) h->Reset();
    }
    map_.erase(pos);
}

int PVpropsC::RemoveProp(const StringC& name) {
    auto it = map_.find(name);
    if (it == map_.end()) return 0;
    Erase(it);
    return 1;
}

int PVpropsC::FirstEntry(PositionT& out) const {
    if (map_.empty()) return 0;
    out = map_.begin();
    return 1;
}

int PVpropsC::NextEntry(PositionT& pos) const {
    // An empty map has no position but its end: a position from elsewhere is never followed.
    if (map_.empty() || pos == map_.end()) return 0;
    ++pos;
    // Stepping off the last entry returns 0 and leaves pos at the end, where a further call
    // returns 0 again.
    return pos != map_.end() ? 1 : 0;
}

int PVpropsC::GetEntry(PositionT pos, StringC& name, PVvalT& value) const {
    if (map_.empty() || pos == map_.end()) return 0;
    name = pos->first;
    value = pos->second.Value();
    return 1;
}

int PVpropsC::GetEntryFlags(PositionT pos, StringC& name, PVvalT& value, int32_t& flags) const {
    if (!GetEntry(pos, name, value)) return 0;
    flags = pos->second.Flags();
    return 1;
}

int PVpropsC::SetEntryValue(PositionT pos, const PVvalT& value) {
    if (map_.empty() || pos == map_.end()) return 0;
    // Only the value changes. The flags stay, so an entry written commented out remains so, unlike
    // after Set.
    pos->second.Value() = value;
    return 1;
}

// The position must stand on an entry, since the end is not checked here. An integer 5 named
// Width, with variable v and no flags, gives a tab, then set(v, "Width", 5); and a newline.
int PVpropsC::FormatEntry(const StringC& variable, PositionT pos, StringC& line) const {
    const PVpropValC& entry = pos->second;
    int32_t flags = entry.Flags();
    if (flags & PROPsnapShotExclude) return 0;
    const PVvalT& v = entry.Value();
    std::string value;
    switch (v.Type()) {
    case PVintE:
    case PVcolorE:
        value = std::to_string(v.AsInt());
        break;
    case PVrealE:
        value = formatReal(v.AsReal());
        break;
    case PVcharE:
    case PVstrE:
        value = ((flags & PROPformatForZSL) ? quoteZslString(v.AsString()) : rawLiteral(v.AsString())).str();
        break;
    case PVrectE: {
        PVrectT r = v.GetRect();
        // The script list runs left, bottom, right, top, which differs from the field order of
        // PVrectT: top 1, left 2, bottom 3, right 4 is written as list(2, 3, 4, 1).
        value = "list(" + std::to_string(r.left) + ", " + std::to_string(r.bottom) + ", " +
                std::to_string(r.right) + ", " + std::to_string(r.top) + ")";
        break;
    }
    default:
        // Types without a literal form here, null among them, are left out of the snapshot.
        return 0;
    }
    line = (flags & PROPcommentedOut) ? "\t //set(" : "\tset(";
    line += variable;
    line += ", ";
    line += rawLiteral(pos->first);
    line += ", ";
    line += StringC(value);
    line += ");\n";
    return 1;
}

void PVpropsC::WriteSnapshot(StringC& out, const StringC& variable) const {
    out.Clear();
    StringC line;
    // Lines come out in the map's name order, not in the order the properties were added.
    for (auto it = map_.begin(); it != map_.end(); ++it)
        if (FormatEntry(variable, it, line)) out += line;
}

StringC PVpropsC::GetSnapshot(const StringC& variable) const {
    StringC out;
    WriteSnapshot(out, variable);
    return out;
}

bool PVpropsC::IsOurHandle(const IterIdC& it) const {
    return it.Kind() == IterIdC::KindPropertyE || isPropertyRelation(it.RelationName());
}

PVpropsC::PositionT* PVpropsC::HandlePosition(const IterIdC& it) const {
    // The kind is tested before the cast, since only a property handle's position is known to be a
    // PositionT.
    if (map_.empty() || it.Kind() != IterIdC::KindPropertyE || !it.Position()) return nullptr;
    auto* pos = static_cast<PositionT*>(it.Position());
    return *pos == map_.end() ? nullptr : pos;
}

void PVpropsC::PlaceOn(IterIdC& it, PositionT pos, const StringC& relation) {
    // The handle gets its own heap copy of the position, which DeleteIteratorPtr later frees as a
    // PositionT.
    it.Place(this, this, IterIdC::KindPropertyE, relation, new PositionT(pos));
}

int PVpropsC::GetFirst(const StringC& relation, IterIdC& it) {
    if (!isPropertyRelation(relation)) return 0;
    if (map_.empty()) {
        // An empty map clears the handle, while a foreign relation above leaves it as it was.
        it.Reset();
        return 0;
    }
    PlaceOn(it, map_.begin(), relation);
    return 1;
}

int PVpropsC::GetNext(IterIdC& it) {
    PositionT* pos = HandlePosition(it);
    if (!pos) return 0;
    PositionT next = std::next(*pos);
    it.SetPosition(new PositionT(next));
    // The end is stored as well, so HandlePosition gives null from then on and a repeated call
    // returns 0.
    return next != map_.end() ? 1 : 0;
}

int PVpropsC::GetNew(const StringC& kind, IterIdC& it, const PVvalT& args, const PVvalT& aux) {
    (void)aux;
    if (!isPropertyRelation(kind)) return 0;
    StringC name;
    PVvalT initial;
    // Arguments are either a list of name and optional initial value, or the bare name, which
    // leaves the initial value at its default.
    if (const PVvalT::ListT* list = args.GetList()) {
        if (list->empty()) return 0;
        name = (*list)[0]->AsString();
        if (list->size() > 1) initial = *(*list)[1];
    } else {
        name = args.AsString();
    }
    // A property without a name could never be read or written again.
    if (name.IsEmpty()) return 0;
    PositionT pos;
    // A name already in use creates nothing and leaves the handle untouched.
    if (!AddPropAt(name, initial, pos)) return 0;
    PlaceOn(it, pos, "Property");
    return 1;
}

int PVpropsC::GetIter(const StringC& name, PVvalT& out, IterIdC& it, const PVvalT& arg) {
    (void)arg;
    PositionT* pos = it.Issuer() == this ? HandlePosition(it) : nullptr;
    if (!pos) return 0;
    // Any name other than "Name" answers the entry's value.
    if (name == "Name")
        out.SetString((*pos)->first);
    else
        out = (*pos)->second.Value();
    return 1;
}

int PVpropsC::Get(const StringC& name, PVvalT& out, const PVvalT& arg) {
    (void)arg;
    const PVpropValC* entry = FindProp(name);
    if (!entry) return 0;
    out = entry->Value();
    return 1;
}

int PVpropsC::SetIter(const StringC& name, const PVvalT& value, IterIdC& it, const PVvalT& arg, PVvalT* aux) {
    (void)arg;
    (void)aux;
    PositionT* pos = it.Issuer() == this ? HandlePosition(it) : nullptr;
    if (!pos) return 0;
    if (name == "Value") {
        (*pos)->second.Value() = value;
        return 1;
    }
    if (name == "Delete") {
        // This resets every handle on the entry, the caller's included, so the handle has no
        // position afterwards.
        Erase(*pos);
        return 1;
    }
    return 0;
}

int PVpropsC::Set(const StringC& name, const PVvalT& value, const PVvalT& arg, PVvalT* aux) {
    (void)aux;
    auto it = map_.find(name);
    // Set never creates a property. An equal value returns 0 before the flags are touched, so
    // flags passed in arg are then ignored.
    if (it == map_.end() || !it->second.Value().NotEquals(value)) return 0;
    PVpropValC& entry = it->second;
    entry.Value() = value;
    // A real change brings a commented-out entry back into the script, and an integer arg adds
    // flags without clearing others: flags 9 with arg 4 become 1, then 5.
    int32_t flags = entry.Flags() & ~PROPcommentedOut;
    if (arg.Type() == PVintE) flags |= arg.AsInt();
    entry.SetFlags(flags);
    return 1;
}

void* PVpropsC::NewIteratorPtr(const IterIdC& it) {
    if (!IsOurHandle(it) || !it.Position()) return nullptr;
    // Each handle owns its position, so a copied handle needs a new one rather than the shared
    // pointer.
    return new PositionT(*static_cast<PositionT*>(it.Position()));
}

void PVpropsC::DeleteIteratorPtr(IterIdC& it) {
    if (!IsOurHandle(it)) {
        PVbaseC::DeleteIteratorPtr(it);
        return;
    }
    // The cast must match the type allocated, which is why handles of other relations go to the
    // base above.
    delete static_cast<PositionT*>(it.Position());
}
