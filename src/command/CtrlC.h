// A controller: the stack of active commands (the default command at the bottom, for example an insert
// command above it and the drag command while a drag runs). Each input walks the op-list tree of the top
// command for its slot; the walk's answer then steers the stack: start a command on top, end the top
// one, push the drag command, hand the input down as a follow-up, or run another list of the current
// command.
#pragma once
#include "command/CmdC.h"
#include "command/CommandTableRowT.h"
#include "command/OpContextT.h"
#include "sys/StringC.h"
#include "system/ActionInC.h"
#include "system/KeyInC.h"
#include "system/MouseInC.h"

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

class CmdDictionaryC;
class PVobjC;

class CtrlC {
public:
    // Follow-up codes one input may cause before the controller stops them as a cycle.
    static constexpr int kMaxFollowUps = 64;

    // Starts the default command of the dictionary as level 0.
    explicit CtrlC(CmdDictionaryC& dictionary);
    virtual ~CtrlC();
    CtrlC(const CtrlC&) = delete;
    CtrlC& operator=(const CtrlC&) = delete;

    void SetDocument(PVobjC* document) { document_ = document; }
    PVobjC* Document() const { return document_; }

    // Each answers the code the input finally resolved to.
    PVopResultE MouseIn(MouseInC& mouse);
    // command: the command the action starts (null: none); held for the whole dispatch.
    PVopResultE ActionIn(ActionInC& action, std::shared_ptr<CmdC> command);
    PVopResultE KeyIn(KeyInC& key);

    // A drag or a redraw callback in the top command's context.
    bool IsDragActive() const;
    // Puts the command on top; shared: it uses the current top context (the drag command).
    void StartCommand(CmdC* command, bool shared);
    // Ends the top command; 0 (nothing done) when only the default command is active.
    int PopCommand();
    // Releases the window's pressed palette button once no command but the default one is active.
    int ReleasePaletteItem(const FromUIC* trigger, const ActionInC& action);
    PVopResultE DispatchInput(MouseInC& mouse, ActionInC& action, KeyInC& key, CmdC* command);
    PVopResultE ResolveOpResult(PVopResultE result, MouseInC& mouse, ActionInC& action, KeyInC& key,
                                const FromUIC* trigger, CmdC* command);

    size_t Depth() const { return names_.size(); }
    // Most recent first.
    const std::deque<int32_t>& Ids() const { return ids_; }
    const std::vector<StringC>& Names() const { return names_; }
    OpContextT* TopContext() const { return contexts_.empty() ? nullptr : contexts_.back().get(); }
    uint64_t KindMask() const { return kindMask_; }
    void SetKindMask(uint64_t mask) { kindMask_ = mask; }

private:
    // Walks the top tree of a slot with the top context, passing the present inputs only.
    PVopResultE Walk(int32_t slot, MouseInC* mouse, ActionInC* action, KeyInC* key);
    PVopResultE WalkPresent(int32_t slot, MouseInC& mouse, ActionInC& action, KeyInC& key);
    // Marks every window showing a page of the current context's document for redrawing.
    void RedrawCurrentDocument();

    CmdDictionaryC& dictionary_;
    PVobjC* document_ = nullptr;
    // One stack per slot, in row slot order; entry i belongs to the command at level i.
    std::array<std::vector<CmdC::TreeT>, SlotCountE> slots_;
    // Shared by the drag command's level and the level below it.
    std::vector<std::shared_ptr<OpContextT>> contexts_;
    std::vector<StringC> names_;
    std::deque<int32_t> ids_;
    uint64_t kindMask_ = ~uint64_t(0);
};
