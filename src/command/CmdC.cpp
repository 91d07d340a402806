/*
 * Copies a table row into a command when it is built, so later changes to the table reach only
 * commands built afterwards; the caller must pass a row inside the table.
 */
#include "command/CmdC.h"

#include "command/CommandTableRowT.h"

CmdC::CmdC(int32_t row, int32_t id) : row_(row), id_(id) {
    const CommandTableRowT& r = CmdTable[row];
    name_ = r.name;
    kind_ = r.kind;
    code_ = r.code;
    for (int32_t slot = 0; slot < SlotCountE; ++slot)
        trees_[kTreeOfSlot[slot]] = std::make_shared<StateC>(r.opList[slot] ? r.opList[slot] : "");
}

const CmdC::TreeT& CmdC::Tree(int32_t index) const {
    static const TreeT none;
    return index >= 0 && index < TreeCountE ? trees_[index] : none;
}
