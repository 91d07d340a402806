// What the status line names under the pointer: the object a click there would select.
#include "SelectionOpsTest.h"

#include "command/opdefs_selection_support.h"
#include "command/pvs_pointer_status.h"
#include "system/PVctxEntryT.h"
#include "view/PVviewC.h"

#include <gtest/gtest.h>

namespace {

using PointerStatus = SelectionOpsTest;

TEST_F(PointerStatus, NamesTheObjectUnderThePointInTheDrawingAreasUnits) {
    BoxC* box = AddBox({100, 100, 300, 300});
    box->SetName(StringC("frame"));
    PVctxEntryT* entry = opdefs_current_entry();
    ASSERT_NE(entry, nullptr);
    ASSERT_NE(entry->MainView(), nullptr);
    const PVviewC& view = *entry->MainView();
    // The drawing area hands over points in the view's extent.
    const PVpointT inside = view.PortToExtent(PVpointT::Init(200, 200));
    const PVpointT outside = view.PortToExtent(PVpointT::Init(2000, 2000));
    EXPECT_EQ(pvs_describe_point(inside.x, inside.y), "Box frame");
    EXPECT_EQ(pvs_describe_point(outside.x, outside.y), "");
}

} // namespace
