/*
 * Turns each mouse, action or key input into a walk of the top command's op list and acts on the
 * code it answers until a code asks for nothing more. MouseIn, ActionIn and KeyIn add the absent
 * inputs and go to DispatchInput, which does the first walk and passes the code to
 * ResolveOpResult. There StartCommand and PopCommand move the stacks and follow-up codes cause
 * further walks. The slot stacks, contexts_, names_ and ids_ must grow and shrink together,
 * because Walk and PopCommand take the top of each to be the same command.
 */
#include "command/CtrlC.h"

#include "command/CmdDictionaryC.h"
#include "model/DragC.h"
#include "system/PVsysC.h"
#include "system/PVwinBaseC.h"
#include "system/pvs_script_call.h"
#include "view/PVobjC.h"

#include <cstdio>
#include <cstring>

namespace {

// Slots count from 0, so -1 can't be mistaken for one; DispatchInput must test for it before it
// indexes slots_.
constexpr int32_t kNoSlot = -1;

// The slot a mouse event type runs; types without one run nothing.
int32_t slotOfMouseType(int32_t type) {
    switch (type) {
    case MouseInC::MoveE:
        return SlotMouseMoveE;
    case MouseInC::LeftClickE:
        return SlotLeftClickE;
    case MouseInC::LeftDoubleClickE:
        return SlotLeftDoubleClickE;
    case MouseInC::LeftDragStartE:
    // Both kinds of drag start share one list; the event is passed on with its own type, so
    // operations can still tell them apart.
    case MouseInC::LeftDragStartAltE:
        return SlotLeftDragStartE;
    case MouseInC::LeftDragE:
        return SlotLeftDragE;
    case MouseInC::LeftDragStopE:
        return SlotLeftDragStopE;
    case MouseInC::LeftPressAndHoldE:
        return SlotLeftPressAndHoldE;
    case MouseInC::RightClickE:
        return SlotRightClickE;
    default:
        return kNoSlot;
    }
}

// The follow-up codes 11 to 23: the slot each runs and, for mouse slots, the event type an empty mouse
// input takes on.
struct FollowUpT {
    PVopResultE code;
    int32_t slot;
    // NoneE here means that the follow-up leaves the mouse input as it is.
    int32_t mouseType;
};
constexpr FollowUpT kFollowUps[] = {
    {PVopDoInitE, SlotInitializeE, MouseInC::NoneE},
    {PVopDoDoE, SlotDoE, MouseInC::NoneE},
    {PVopDoMME, SlotMouseMoveE, MouseInC::MoveE},
    {PVopDoLclkE, SlotLeftClickE, MouseInC::LeftClickE},
    {PVopDoLpressE, SlotLeftPressAndHoldE, MouseInC::LeftPressAndHoldE},
    {PVopDoLdblE, SlotLeftDoubleClickE, MouseInC::LeftDoubleClickE},
    {PVopDoLdrgStartE, SlotLeftDragStartE, MouseInC::LeftDragStartE},
    {PVopDoLdrgE, SlotLeftDragE, MouseInC::LeftDragE},
    {PVopDoLdrgStopE, SlotLeftDragStopE, MouseInC::LeftDragStopE},
    {PVopDoRclkE, SlotRightClickE, MouseInC::RightClickE},
    {PVopDoEscE, SlotEscapeE, MouseInC::NoneE},
    {PVopDoActionE, SlotActionE, MouseInC::NoneE},
    {PVopDoKeyE, SlotKeyHitE, MouseInC::NoneE},
};

// The answer points into the constant table and stays valid; null tells ResolveOpResult that the
// code is final.
const FollowUpT* followUpOf(PVopResultE code) {
    for (const FollowUpT& f : kFollowUps)
        if (f.code == code) return &f;
    return nullptr;
}

// The code that re-issues an input to the command below as a follow-up.
PVopResultE doCodeOf(const MouseInC& mouse, const ActionInC& action, const KeyInC& key) {
    // The action is tested before the mouse because a follow-up can write an event type into the
    // empty mouse of an action input, and the action must still be the one handed down.
    if (action.IsPresent()) return PVopDoActionE;
    if (key.IsPresent()) return key.key == KeyInC::EscapeE ? PVopDoEscE : PVopDoKeyE;
    switch (mouse.eventType) {
    case MouseInC::MoveE:
        return PVopDoMME;
    case MouseInC::LeftClickE:
        return PVopDoLclkE;
    case MouseInC::LeftDoubleClickE:
        return PVopDoLdblE;
    case MouseInC::LeftDragStartE:
        return PVopDoLdrgStartE;
    case MouseInC::LeftDragE:
        return PVopDoLdrgE;
    case MouseInC::LeftDragStopE:
        return PVopDoLdrgStopE;
    case MouseInC::RightClickE:
        return PVopDoRclkE;
    default:
        return PVopDoDoE;
    }
}

// Actions after which the window may be gone: no palette button to release.
bool actionMayCloseWindow(int32_t command) {
    constexpr int32_t kIds[] = {6, 7, 21, 210};
    for (int32_t id : kIds)
        if (command == id) return true;
    return false;
}

// Does nothing while there is no system root.
void setContextFlags(int32_t flags) {
    if (PVsysC* root = PVsysC::Root()) root->SetContextFlags(flags);
}

} // namespace

// Level 0 starts without a walk of its initialize list. The dictionary must have a command for id
// 0, since Walk reads the top of the stacks without testing for empty ones.
CtrlC::CtrlC(CmdDictionaryC& dictionary) : dictionary_(dictionary) {
    StartCommand(dictionary_.CmdById(0).get(), false);
}

// Contexts still on the stack are released here through the deleter StartCommand gave them.
CtrlC::~CtrlC() = default;

PVopResultE CtrlC::MouseIn(MouseInC& mouse) {
    ActionInC action;
    KeyInC key;
    return DispatchInput(mouse, action, key, nullptr);
}

// The command starts only if the walk, or a follow-up of it, answers PVopSuspendPushE or
// PVopCancelPushE; any other outcome drops it.
PVopResultE CtrlC::ActionIn(ActionInC& action, std::shared_ptr<CmdC> command) {
    MouseInC mouse;
    KeyInC key;
    return DispatchInput(mouse, action, key, command.get());
}

PVopResultE CtrlC::KeyIn(KeyInC& key) {
    MouseInC mouse;
    ActionInC action;
    return DispatchInput(mouse, action, key, nullptr);
}

bool CtrlC::IsDragActive() const {
    const OpContextT* top = TopContext();
    return top && (top->drag || top->redraw);
}

// Copies what it needs from the command and keeps no pointer to it. The initialize list is not run
// here; ResolveOpResult does that next.
void CtrlC::StartCommand(CmdC* command, bool shared) {
    if (!command) return;
    // A tree is pushed for every slot, even a null one, so that PopCommand can pop all the stacks
    // alike.
    for (int32_t slot = 0; slot < SlotCountE; ++slot)
        slots_[slot].push_back(command->Tree(CmdC::kTreeOfSlot[slot]));
    if (shared && !contexts_.empty()) {
        // The flag tells PopCommand that the context outlives the upper level. Both levels then
        // hold the same object, which keeps the command id and kind of the lower one.
        contexts_.back()->flags |= OpContextT::SharedWithDragE;
        contexts_.push_back(contexts_.back());
    } else {
        // A drag, a vertex list or a new text its command never cleaned up goes with the context.
        std::shared_ptr<OpContextT> context(new OpContextT, [](OpContextT* done) {
            delete done->drag;
            delete done->polyPoints;
            if (done->flags & OpContextT::OnscreenEditPendingE) delete done->value.GetGo();
            if (done->editObject) aval_free_value(done->editObject);
            delete done;
        });
        context->command = command->Id();
        context->kind = command->Kind();
        if (command->Kind() & OpContextT::kBaseContextOnlyKind)
            setContextFlags(OpContextT::kBaseContextOnlyKind);
        // A command with code 5 gets the mask 0x20 here and in kindMask_. The context of command 0
        // holds 0 instead, and that is the mask PopCommand brings back on a return to level 0.
        context->kindMask = command->Id() != 0 ? pvs_kind_mask_of_code(command->Code()) : 0;
        kindMask_ = pvs_kind_mask_of_code(command->Code());
        contexts_.push_back(std::move(context));
    }
    names_.push_back(command->CommandName());
    ids_.push_front(command->Id());
}

int CtrlC::PopCommand() {
    // The default command never leaves the stack, so the top can be read after any pop.
    if (names_.size() < 2) return 0;
    for (auto& stack : slots_)
        stack.pop_back();
    // The flags must be handled before contexts_.pop_back(), which may destroy this context.
    OpContextT& top = *contexts_.back();
    // With a drag above a command of kind 4, the first pop only clears the shared bit; the second
    // pop, of the command itself, resets the context flags.
    if (top.flags & OpContextT::SharedWithDragE)
        top.flags &= ~OpContextT::SharedWithDragE;
    else if (top.kind & OpContextT::kBaseContextOnlyKind)
        setContextFlags(0);
    contexts_.pop_back();
    names_.pop_back();
    ids_.pop_front();
    // After a shared level ends, this is the same context as before, so a mask set meanwhile
    // through SetKindMask is replaced by the command's own.
    kindMask_ = contexts_.back()->kindMask;
    return 1;
}

// Call it after PopCommand, as the depth test reads the stack that is left. Answers 1 only when
// the script was called.
int CtrlC::ReleasePaletteItem(const FromUIC* trigger, const ActionInC& action) {
    if (actionMayCloseWindow(action.command) || names_.size() >= 2 || !trigger) return 0;
    const AvalT* window = trigger->winInst.handle();
    if (!window || std::strcmp(aval_type_name(window), "WinInst") != 0) return 0;
    pvs_call_script("PVS_ZSL", "api_unpush_window_palette_item", {aval_dup_value(window)});
    return 1;
}

PVopResultE CtrlC::Walk(int32_t slot, MouseInC* mouse, ActionInC* action, KeyInC* key) {
    // Held for the walk: an input dispatched while an operation waits may change the stacks.
    const CmdC::TreeT tree = slots_[slot].back();
    const std::shared_ptr<OpContextT> context = contexts_.back();
    OpContextT* record = context.get();
    // A slot without operations has a null tree and answers PVopNullE, which ends the resolving.
    return tree ? tree->VisitTree(document_, mouse, action, key, &record) : PVopNullE;
}

// Passes all present inputs together, so a list run as a follow-up still sees the input that
// caused it.
PVopResultE CtrlC::WalkPresent(int32_t slot, MouseInC& mouse, ActionInC& action, KeyInC& key) {
    return Walk(slot, mouse.IsPresent() ? &mouse : nullptr, action.IsPresent() ? &action : nullptr,
                key.IsPresent() ? &key : nullptr);
}

PVopResultE CtrlC::DispatchInput(MouseInC& mouse, ActionInC& action, KeyInC& key, CmdC* command) {
    // The contexts' entries the commands hold stay alive until the input is handled.
    struct HoldT {
        PVctxStackT* stack;
        explicit HoldT(PVctxStackT* s) : stack(s) {
            if (stack) stack->Hold();
        }
        ~HoldT() {
            if (stack) stack->Release();
        }
        HoldT(const HoldT&) = delete;
        HoldT& operator=(const HoldT&) = delete;
    };
    PVsysC* root = PVsysC::Root();
    // Declared before the walks so that the release comes last, after ResolveOpResult has
    // finished.
    const HoldT hold(root ? &root->Contexts() : nullptr);
    PVopResultE result = PVopNullE;
    const FromUIC* trigger = nullptr;
    if (action.IsPresent()) {
        result = Walk(SlotActionE, nullptr, &action, nullptr);
        trigger = &action;
    }
    if (mouse.IsPresent()) {
        // Stored before the walk so that operations find the new position, and also for event
        // types that run no slot.
        contexts_.back()->point = PVpointT{mouse.x, mouse.y};
        const int32_t slot = slotOfMouseType(mouse.eventType);
        if (slot != kNoSlot) result = Walk(slot, &mouse, nullptr, nullptr);
        trigger = &mouse;
    }
    if (key.IsPresent()) {
        result = Walk(key.key == KeyInC::EscapeE ? SlotEscapeE : SlotKeyHitE, nullptr, nullptr, &key);
        trigger = &key;
    }
    // The drag level ends and the command below gets the same input. A drag stop, for example,
    // becomes PVopDoLdrgStopE and runs that command's SlotLeftDragStopE list.
    if (result == PVopDragDoneE) {
        PopCommand();
        result = doCodeOf(mouse, action, key);
    }
    return ResolveOpResult(result, mouse, action, key, trigger, command);
}

PVopResultE CtrlC::ResolveOpResult(PVopResultE result, MouseInC& mouse, ActionInC& action, KeyInC& key,
                                   const FromUIC* trigger, CmdC* command) {
    for (int steps = 0;; ++steps) {
        // Steps count from 0, so 65 codes are handled before the 66th is refused.
        if (steps > kMaxFollowUps) {
            std::fprintf(stderr, "command \"%s\": its operations keep answering follow-ups; stopped\n",
                         names_.back().c_str());
            return PVopErrorE;
        }
        // Repeated on each pass because a push or pop may have changed the top context; an input
        // without a mouse event takes the last point stored there.
        if (!mouse.IsPresent()) {
            mouse.x = contexts_.back()->point.x;
            mouse.y = contexts_.back()->point.y;
        }
        switch (result) {
        case PVopSuspendPushE:
        case PVopCancelPushE:
            if (result == PVopCancelPushE) {
                PopCommand();
                RedrawCurrentDocument();
                ReleasePaletteItem(trigger, action);
            }
            // On a cancel push the old command has already ended by now, even when there is none
            // to take its place.
            if (!command) return PVopNullE;
            StartCommand(command, false);
            result = WalkPresent(SlotInitializeE, mouse, action, key);
            // A command whose start failed would sit on the stack and take every later action without
            // doing anything: it ends at once, as a cancelled one does.
            if (result == PVopErrorE) {
                PopCommand();
                ReleasePaletteItem(trigger, action);
                WalkPresent(SlotResumeE, mouse, action, key);
                return result;
            }
            break;
        // Popping first makes the resume list that of the command below. Its answer is dropped,
        // and the caller gets the cancel or done code. Only a finished command redraws the
        // document.
        case PVopCancelE:
        case PVopDoneE:
            PopCommand();
            if (result == PVopDoneE) RedrawCurrentDocument();
            ReleasePaletteItem(trigger, action);
            WalkPresent(SlotResumeE, mouse, action, key);
            return result;
        case PVopPushDragCmdE:
            // The drag command shares the context, so it works on the state of the command that
            // asked for it; the next pass runs its initialize list.
            StartCommand(dictionary_.CmdById(2).get(), true);
            result = PVopDoInitE;
            continue;
        default: {
            const FollowUpT* followUp = followUpOf(result);
            if (!followUp) return result;
            // Only an empty mouse input takes the type; a real event keeps its own, even when
            // another slot's list is run.
            if (followUp->mouseType != MouseInC::NoneE && !mouse.IsPresent())
                mouse.eventType = followUp->mouseType;
            if (followUp->code == PVopDoEscE && !key.IsPresent()) key.key = KeyInC::EscapeE;
            result = WalkPresent(followUp->slot, mouse, action, key);
            break;
        }
        }
        // Reached through the breaks above, so a drag that ends during a follow-up is treated as
        // one that ends in the first walk.
        if (result == PVopDragDoneE) {
            PopCommand();
            result = doCodeOf(mouse, action, key);
        }
    }
}

// Works on the front window of the root's current context, not on document_, and quietly does
// nothing when any link of that chain is null.
void CtrlC::RedrawCurrentDocument() {
    PVsysC* root = PVsysC::Root();
    PVcontextT* context = root ? root->CurrentContext() : nullptr;
    if (!context || context->empty() || !context->front().window) return;
    if (PVobjC* document = context->front().window->Document()) document->Set("DrawRedraw", PVvalT::Null());
}
