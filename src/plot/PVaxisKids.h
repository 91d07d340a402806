// The live kids of a container, for the plot classes that walk them.
#pragma once

#include "model/PVcontainerC.h"

#include <vector>

template <class T = PVbaseC> std::vector<T*> pvs_live_kids(const PVcontainerC& c) {
    std::vector<T*> out;
    if (c.Kids())
        for (const auto& slot : *c.Kids())
            if (slot->IsLive())
                if (auto* kid = dynamic_cast<T*>(slot->GetTarget())) out.push_back(kid);
    return out;
}
