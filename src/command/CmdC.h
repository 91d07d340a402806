// A command built from one row of the command table: its op lists parsed into trees, indexed by the
// input they serve. The trees are shared, so a controller that still runs them keeps them alive when
// the command is rebuilt.
#pragma once
#include "command/StateC.h"
#include "model/PVbaseC.h"

#include <array>
#include <cstdint>
#include <memory>

class CmdC : public PVbaseC {
public:
    // Tree indexes: 0 to 7 are the mouse event types the trees serve.
    enum TreeE : int32_t {
        TreeMouseMoveE = 0,
        TreeLeftClickE = 1,
        TreeLeftDoubleClickE = 2,
        TreeLeftDragStartE = 3,
        TreeLeftDragE = 4,
        TreeLeftDragStopE = 5,
        TreeLeftPressAndHoldE = 6,
        TreeRightClickE = 7,
        TreeEscapeE = 11,
        TreeActionE = 12,
        TreeKeyHitE = 13,
        TreeDoE = 14,
        TreeInitializeE = 15,
        TreeResumeE = 16,
        TreeCountE = 19,
    };
    using TreeT = std::shared_ptr<StateC>;

    // The tree index of each slot of a row.
    static constexpr int32_t kTreeOfSlot[14] = {0, 1, 6, 2, 3, 4, 5, 7, 11, 12, 13, 15, 16, 14};

    // Builds the command of that row of the command table; id is the id it was created for.
    explicit CmdC(int32_t row, int32_t id = 0);

    // A command has no properties.
    int GetIter(const StringC&, PVvalT&, IterIdC&, const PVvalT&) override { return 0; }
    int Get(const StringC&, PVvalT&, const PVvalT& = PVvalT::Null()) override { return 0; }
    int SetIter(const StringC&, const PVvalT&, IterIdC&, const PVvalT&, PVvalT* = nullptr) override {
        return 0;
    }
    int Set(const StringC&, const PVvalT&, const PVvalT& = PVvalT::Null(), PVvalT* = nullptr) override {
        return 0;
    }

    // Null for the indexes no slot fills.
    const TreeT& Tree(int32_t index) const;
    const StringC& CommandName() const { return name_; }
    int32_t Row() const { return row_; }
    int32_t Id() const { return id_; }
    int32_t Kind() const { return kind_; }
    int32_t Code() const { return code_; }

private:
    std::array<TreeT, TreeCountE> trees_;
    StringC name_;
    int32_t row_;
    int32_t id_;
    int32_t kind_;
    int32_t code_;
};
