// Pasting objects into the current context: each object is copied and the copy is added to the context's
// container, so the same objects can be pasted any number of times.
#pragma once
#include <vector>

class PVbaseC;

// Event codes the objects receive around a paste.
constexpr int kPasteCopyEvent = 26;
constexpr int kPastePlaceEvent = 27;
// The copies are added to the current context's container (or to its application owner when the
// container refuses them): 1, or 5 (cancelled) when there is no current context.
int pvs_paste_objects(const std::vector<PVbaseC*>& objects);
