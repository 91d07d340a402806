/*
 * Keeps one program-wide set of callbacks through which model code reaches the root object, the
 * current view and the event list, each answering null while its callback is unset.
 */
#include "model/PVrootLinkT.h"

#include "model/PVbaseC.h"

namespace {

PVrootLinkT& installed() {
    static PVrootLinkT link;
    return link;
}

} // namespace

void PVrootLinkT::Install(const PVrootLinkT& link) {
    installed() = link;
}

const PVrootLinkT& PVrootLinkT::Get() {
    return installed();
}

PVbaseC* PVrootLinkT::Root() {
    return installed().root ? installed().root() : nullptr;
}

PVviewC* PVrootLinkT::CurrentView() {
    return installed().currentView ? installed().currentView() : nullptr;
}

PVeventListT* PVrootLinkT::Events() {
    return installed().events ? installed().events() : nullptr;
}

int32_t PVrootLinkT::RootState() {
    PVbaseC* root = Root();
    PVvalT state;
    // A missing root and a root that does not answer "State" both read as 0.
    return root && root->Get("State", state) ? state.AsInt() : 0;
}
