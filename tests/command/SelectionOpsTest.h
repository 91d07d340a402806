// Boxes on the page of a real display window, driven through the root and the real controller as the
// framework drives them: clicks, drags, keys and menu actions. Script functions the operations call are
// recorded in the list "called" as list(name, first argument, third, fourth).
#pragma once
#include "WinTestSupport.h"

#include "command/OpContextT.h"
#include "view/BoxC.h"
#include "view/PVpageC.h"

#include <string>

class SelectionOpsTest : public WindowTest {
protected:
    void SetUp() override;
    void TearDown() override;

    PVpageC* Page() const;
    // A box with that bounding box on the current page.
    BoxC* AddBox(const PVrectT& bbox);
    // Inputs for the window, the point already in page units.
    int Mouse(int32_t type, int32_t x, int32_t y, int32_t modifiers = 0);
    int Action(int32_t command);
    int Key(int32_t code, int32_t flags = 0);
    // Runs one operation by name as an op list item would, with a mouse input for the window at the
    // point when type is not -1.
    PVopResultE RunOp(const char* name, int32_t type = -1, int32_t x = 0, int32_t y = 0,
                      int32_t modifiers = 0);
    size_t SelectedCount() const;
    bool IsSelected(const PVbaseC* object) const;
    bool IsHighlighted(const PVbaseC* object) const { return object->HasFlag(PVbaseC::FlagHighlightedE); }
    // The document's contents as the undo history and the saved file see them.
    std::string DocumentText();
    // The names of the script calls recorded since the last look, each after a blank.
    std::string Called();

    OpContextT opContext;
};
