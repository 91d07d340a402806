// The equations an equation-manager action names, carried to the command engine as the action's target
// object: the id texts with the offsets that stack their copies.
#pragma once

#include "model/PVbaseC.h"
#include "view/pvs_selection_picture.h"

class PVeqItemListC : public PVbaseC {
public:
    PVeqItemListT list;
};
