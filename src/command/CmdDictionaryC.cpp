/*
 * Commands are found by going from the id through idMap_ to a position in commands_. A script's
 * change travels the other way: it writes the new op list into the table row, then builds a new
 * command that takes the old one's position. Positions never shift, because commands are only
 * replaced in place or appended, so the entries of idMap_ stay right across rebuilds. Script
 * handles carry a row number in an integer of their own.
 */
#include "command/CmdDictionaryC.h"

#include "command/CommandTableRowT.h"

namespace {

// The property names of the settable slots; the Resume slot has none.
struct SlotNameT {
    const char* name;
    CmdSlotE slot;
};
// A slot may be listed under a long and a short name: "LeftDrag" and "Ldrg" both lead to
// SlotLeftDragE.
constexpr SlotNameT kSlotNames[] = {
    {"MouseMove", SlotMouseMoveE},
    {"MM", SlotMouseMoveE},
    {"LeftClick", SlotLeftClickE},
    {"Lclk", SlotLeftClickE},
    {"LeftPressAndHold", SlotLeftPressAndHoldE},
    {"LeftDoubleClick", SlotLeftDoubleClickE},
    {"LdblClk", SlotLeftDoubleClickE},
    {"LeftDragStart", SlotLeftDragStartE},
    {"LdrgStart", SlotLeftDragStartE},
    {"LeftDrag", SlotLeftDragE},
    {"Ldrg", SlotLeftDragE},
    {"LeftDragStop", SlotLeftDragStopE},
    {"LdrgStop", SlotLeftDragStopE},
    {"RightClick", SlotRightClickE},
    {"Rclk", SlotRightClickE},
    {"Escape", SlotEscapeE},
    {"Esc", SlotEscapeE},
    {"Action", SlotActionE},
    {"Act", SlotActionE},
    {"KeyHit", SlotKeyHitE},
    {"Key", SlotKeyHitE},
    {"Initialize", SlotInitializeE},
    {"Init", SlotInitializeE},
    {"Do", SlotDoE},
};

// Iteration covers the rows before the last one.
bool isIterableRow(int32_t row) {
    // The range test stands first so that a row outside the table is never used as an index.
    return row >= 0 && row < kCmdTableRows && CmdTable[row].id < kNullCmdId;
}

} // namespace

CmdDictionaryC::CmdDictionaryC() {
    idMap_.fill(-1);
    commands_.reserve(kIdMapSize);
    // The default command exists from the start and is never rebuilt by a lookup.
    idMap_[0] = AddCommand(std::make_unique<CmdC>(0));
}

CmdDictionaryC::~CmdDictionaryC() {
    // Handles give their positions back while this object can still take them.
    IterIdC::InvalidateObject(this);
}

int32_t CmdDictionaryC::AddCommand(std::unique_ptr<CmdC> command) {
    for (size_t i = 0; i < commands_.size(); ++i) {
        // The row, not the id, decides whether a command is already held. Replacing the pointer
        // leaves the old command alive for whoever still shares it.
        if (commands_[i]->Row() == command->Row()) {
            commands_[i] = std::move(command);
            return int32_t(i);
        }
    }
    commands_.push_back(std::move(command));
    return int32_t(commands_.size() - 1);
}

int CmdDictionaryC::ResetDefaultCommand() {
    AddCommand(std::make_unique<CmdC>(0));
    return 1;
}

int32_t CmdDictionaryC::CreateCommandById(int32_t id) {
    int32_t row = 0;
    // The search also stops at the first row whose id is kNullCmdId or above, or at the last row,
    // so an unknown id still yields a command.
    while (row < kCmdTableRows - 1 && CmdTable[row].id != id && CmdTable[row].id < kNullCmdId)
        ++row;
    return AddCommand(std::make_unique<CmdC>(row, id));
}

std::shared_ptr<CmdC> CmdDictionaryC::CmdById(int32_t id) {
    if (id < 0 || id >= kIdMapSize) return nullptr;
    // Built once per id; later lookups go straight to the stored position and see any replacement
    // made there.
    if (idMap_[id] < 0) idMap_[id] = CreateCommandById(id);
    return commands_[idMap_[id]];
}

int CmdDictionaryC::SetCommandSlotProperty(int32_t row, const StringC& slotName, const PVvalT& value) {
    if (row < 0 || row >= kCmdTableRows || !value.IsText()) return 0;
    for (const SlotNameT& s : kSlotNames) {
        if (slotName != s.name) continue;
        // The table keeps a bare pointer to this text. Appending to a deque does not move its
        // existing strings, so pointers from earlier changes stay valid; a vector could move them
        // when it grows.
        redefinedTexts_.emplace_back(value.AsString().c_str());
        CmdTable[row].opList[s.slot] = redefinedTexts_.back().c_str();
        // Must follow the table write, since the new command reads its op lists from the table.
        // idMap_ is not touched: an id not looked up yet is still built on its first lookup.
        CreateCommandById(CmdTable[row].id);
        return 1;
    }
    return 0;
}

// Answers -1 for a handle without a position, which the range checks of the property calls then
// refuse.
int32_t CmdDictionaryC::RowOf(const IterIdC& it) {
    const auto* row = static_cast<const int32_t*>(it.Position());
    return row ? *row : -1;
}

void CmdDictionaryC::PlaceOnRow(IterIdC& it, const StringC& relation, int32_t row) {
    it.Place(this, this, IterIdC::KindNoneE, relation, new int32_t(row));
}

int CmdDictionaryC::GetFirst(const StringC& relation, IterIdC& it) {
    PlaceOnRow(it, relation, 0);
    return 1;
}

int CmdDictionaryC::GetNext(IterIdC& it) {
    const int32_t next = RowOf(it) + 1;
    // At the end of the rows, or for a handle issued by another object, the handle is reset, so a
    // script's loop ends there.
    if (it.Issuer() != this || !isIterableRow(next)) {
        it.Reset();
        return 0;
    }
    it.SetPosition(new int32_t(next));
    return 1;
}

int CmdDictionaryC::GetIterOn(IterIdC& out, const StringC& relation, PVbaseC* object) {
    const auto* command = dynamic_cast<const CmdC*>(object);
    // A null object or one that is not a command fails the cast and is refused like a row outside
    // the iteration.
    if (!command || !isIterableRow(command->Row())) {
        out.Reset();
        return 0;
    }
    PlaceOnRow(out, relation, command->Row());
    return 1;
}

int CmdDictionaryC::GetIter(const StringC& name, PVvalT& out, IterIdC& it, const PVvalT&) {
    const int32_t row = RowOf(it);
    if (it.Issuer() != this || row < 0 || row >= kCmdTableRows || name != "Name") return 0;
    out.SetChars(CmdTable[row].name);
    return 1;
}

int CmdDictionaryC::SetIter(const StringC& name, const PVvalT& value, IterIdC& it, const PVvalT&, PVvalT*) {
    if (it.Issuer() != this) return 0;
    return SetCommandSlotProperty(RowOf(it), name, value);
}

// A copied handle gets its own integer, so moving one handle does not move the other and each
// integer is deleted by its own handle.
void* CmdDictionaryC::NewIteratorPtr(const IterIdC& it) {
    return it.Position() ? new int32_t(RowOf(it)) : nullptr;
}

void CmdDictionaryC::DeleteIteratorPtr(IterIdC& it) {
    delete static_cast<int32_t*>(it.Position());
}
