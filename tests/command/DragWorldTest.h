// A real display window over a new document with the real controller stack: inputs go through the root
// to the commands and their operations, as the framework's callbacks hand them over.
#pragma once
#include "WinTestSupport.h"

#include "model/PVgocC.h"
#include "system/PVctxEntryT.h"

#include <string>
#include <vector>

class DragWorldTest : public WindowTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Inputs for the window; points are page units.
    void Mouse(int32_t type, int32_t x, int32_t y, int32_t modifiers = 0);
    void Action(int32_t command);
    void Key(int32_t code);
    // A left drag from one point to another through the middle.
    void DragFromTo(PVpointT from, PVpointT to, int32_t modifiers = 0);
    PVctxEntryT& Entry();
    PVgocC& Page();
    // The page's kids in display order.
    std::vector<PVgocC*> Kids();
    // Adds a box with that rectangle to the page and selects it.
    PVgocC* SelectedBox(const PVrectT& box);
    // The names of the undo history, newest first.
    std::vector<std::string> UndoNames();
    std::vector<std::string> CommandStack();
};
