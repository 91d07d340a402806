// The command dictionary: turns command-table rows into command objects on first use, by command id,
// and lets scripts read the command names and replace op lists. Scripts reach it as the root's kids of
// kind "Command": get_first(sysId, "Command"), get_next, get(cmdId, "Name") and
// set(cmdId, "<slot>", "<op list>"); a handle's position is a row of the command table.
#pragma once
#include "command/CmdC.h"
#include "model/PVbaseC.h"

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

class CmdDictionaryC : public PVbaseC {
public:
    static constexpr int32_t kIdMapSize = 252;

    // Holds the default command (row 0) at position 0.
    CmdDictionaryC();
    ~CmdDictionaryC() override;
    CmdDictionaryC(const CmdDictionaryC&) = delete;
    CmdDictionaryC& operator=(const CmdDictionaryC&) = delete;

    int GetFirst(const StringC& relation, IterIdC& it) override;
    int GetNext(IterIdC& it) override;
    using PVbaseC::GetNew;
    int GetNew(const StringC&, IterIdC&, const PVvalT&, const PVvalT&) override { return 0; }
    using PVbaseC::GetIterOn;
    int GetIterOn(IterIdC& out, const StringC& relation, PVbaseC* object) override;
    int GetIter(const StringC& name, PVvalT& out, IterIdC& it, const PVvalT& arg) override;
    int Get(const StringC&, PVvalT&, const PVvalT& = PVvalT::Null()) override { return 0; }
    int SetIter(const StringC& name, const PVvalT& value, IterIdC& it, const PVvalT& arg,
                PVvalT* aux = nullptr) override;
    int Set(const StringC&, const PVvalT&, const PVvalT& = PVvalT::Null(), PVvalT* = nullptr) override {
        return 0;
    }
    void* NewIteratorPtr(const IterIdC& it) override;
    void DeleteIteratorPtr(IterIdC& it) override;

    // Replaces the default command by one freshly built from row 0; answers 1.
    int ResetDefaultCommand();
    // Takes the command; it replaces a held command of the same row, else it is appended. Answers its
    // position.
    int32_t AddCommand(std::unique_ptr<CmdC> command);
    // Builds the command of the first row with that id (the last row when none has it) and adds it.
    int32_t CreateCommandById(int32_t id);
    // The command for the id, created on first use; null for ids outside 0 to 251, which no command
    // serves. Shared, so a command being started stays whole when a script replaces it meanwhile.
    std::shared_ptr<CmdC> CmdById(int32_t id);
    // Replaces one op list of the row and rebuilds its command. 0 for a value that is not text or a
    // slot name that is not settable; nothing changes then.
    int SetCommandSlotProperty(int32_t row, const StringC& slotName, const PVvalT& value);

    size_t CommandCount() const { return commands_.size(); }
    std::shared_ptr<CmdC> CommandAt(size_t position) const {
        return position < commands_.size() ? commands_[position] : nullptr;
    }

private:
    static int32_t RowOf(const IterIdC& it);
    void PlaceOnRow(IterIdC& it, const StringC& relation, int32_t row);

    std::vector<std::shared_ptr<CmdC>> commands_;
    // Position of each id's command; -1 until created.
    std::array<int32_t, kIdMapSize> idMap_;
    // The texts of redefined op lists; the table points into them.
    std::deque<std::string> redefinedTexts_;
};
