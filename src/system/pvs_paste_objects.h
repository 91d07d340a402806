// Pasting objects into the current context: each object is copied and the copy is added to the context's
// container, so the same objects can be pasted any number of times.
#pragma once
#include <cstdint>
#include <vector>

class CallContextT;
class DragC;
class PVbaseC;
struct PVpointT;

// Event codes the objects receive around a paste.
constexpr int kPasteCopyEvent = 26;
constexpr int kPastePlaceEvent = 27;
// The copies are added to the current context's container (or to its application owner when the
// container refuses them): 1, or 5 (cancelled) when there is no current context.
int pvs_paste_objects(const std::vector<PVbaseC*>& objects);

// Moves every object of the list by the offset, in order; 1.
int pvs_move_each(const std::vector<PVbaseC*>& objects, const PVpointT& offset, CallContextT* context);
// Drags every object of the list, in order, adding the kind bit of each object's GO type to kindMask
// (the kinds the drag carries); 1.
int pvs_drag_each(const std::vector<PVbaseC*>& objects, DragC* drag, CallContextT* context,
                  uint64_t& kindMask);
