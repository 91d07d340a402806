/*
 * Each input first has the context of its window refreshed, then is logged if it is a command or
 * mouse event, and last goes to the controller on top of the stack. Commands are looked up by id
 * in the dictionary on the way, and mouse points are converted unless they are already final. The
 * stack always holds at least one controller, which Top() depends on.
 */
#include "command/CmdVenturiC.h"
#include "model/pvs_expression_manager_hook.h"

#include "command/pvs_command_log.h"
#include "system/PVsysC.h"

void CmdVenturiC::Install() {
    CmdVenturiI::SetFactory([] { return std::make_unique<CmdVenturiC>(); });
}

CmdVenturiC::CmdVenturiC() {
    controllers_.push_back(std::make_unique<CtrlC>(dictionary_));
}

// Controllers hold trees of the dictionary's commands: they go first.
CmdVenturiC::~CmdVenturiC() {
    controllers_.clear();
}

void CmdVenturiC::SetCurrentWindow(PVobjC* document) {
    document_ = document;
    // Only the top controller is told; a controller pushed later receives the document in
    // PushCtrl.
    Top().SetDocument(document);
    pvs_refresh_expression_manager(false);
    pvs_refresh_equation_hierarchy(false);
}

void CmdVenturiC::RefreshContext(const FromUIC& event) {
    PVsysC* root = PVsysC::Root();
    if (root && event.owner) root->RefreshWindowContext(event.owner, 0);
}

int CmdVenturiC::LogAndDispatchCommand(ActionInC& action) {
    // Null for an id outside the dictionary's range; the action is still logged and passed on with
    // it.
    std::shared_ptr<CmdC> command = dictionary_.CmdById(action.command);
    RefreshContext(action);
    pvs_log_command(document_, action.command);
    Top().ActionIn(action, std::move(command));
    return 1;
}

int CmdVenturiC::LogAndDispatchEvent(MouseInC& mouse) {
    // The recogniser's point is in window terms; the operations work in the terms of the context
    // under it. A replayed event already carries page units.
    PVsysC* root = PVsysC::Root();
    // Converting a replayed point would apply the change of units twice.
    if (root && !(mouse.flags & FromUIC::kCoordinatesFinal)) {
        RefreshContext(mouse);
        const PVpointT p = root->Contexts().FindAt(PVpointT{mouse.x, mouse.y}, GetContext().kindMask);
        mouse.x = p.x;
        mouse.y = p.y;
    }
    pvs_log_event(document_, mouse);
    Top().MouseIn(mouse);
    return 1;
}

int CmdVenturiC::DispatchKey(KeyInC& key) {
    RefreshContext(key);
    Top().KeyIn(key);
    return 1;
}

bool CmdVenturiC::IsDragging() {
    PVsysC* root = PVsysC::Root();
    return root && root->CurrentContext() && Top().IsDragActive();
}

CmdVenturiI::ContextT CmdVenturiC::GetContext() {
    // Brings the controller's mask up to date before it is read below; without an operation
    // context the mask it already had is reported.
    if (const OpContextT* top = Top().TopContext()) Top().SetKindMask(top->kindMask);
    ContextT context;
    context.commandIds.assign(Top().Ids().begin(), Top().Ids().end());
    context.kindMask = Top().KindMask();
    return context;
}

int CmdVenturiC::PushCtrl(std::unique_ptr<CtrlC> controller) {
    if (!controller) return 0;
    controller->SetDocument(document_);
    controllers_.push_back(std::move(controller));
    return 1;
}

std::unique_ptr<CtrlC> CmdVenturiC::PopCtrl() {
    // The last controller is never handed out, because every dispatch needs a top one.
    if (controllers_.size() < 2) return nullptr;
    std::unique_ptr<CtrlC> top = std::move(controllers_.back());
    controllers_.pop_back();
    return top;
}
