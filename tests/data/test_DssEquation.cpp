// An equation of a document in merged mode: it reads its data through the in-process library link, and
// the change notice that a reset of its dataset gives makes it read the new data.
#include "DssWorldT.h"

#include "data/DatasetLibraryC.h"
#include "data/PVexpressC.h"
#include "data/dss_interface.h"

#include <sstream>
#include <string>
#include <vector>

namespace {

std::vector<std::string> gNotices;

void Record(const char* text) {
    gNotices.push_back(text ? text : "");
}

std::vector<double> Values(PVexpressC& e) {
    if (e.GetNumBlocks() != 1) return {};
    const double* d = e.GetRealData(0, PVexpressC::kDependent);
    return d ? std::vector<double>(d, d + e.GetNumPoints(0)) : std::vector<double>();
}

TEST(DssEquation, ReadsThroughTheLibraryLinkAndReadsAgainAfterItsNotice) {
    DssWorldT world;
    world.WriteRun({1, 2, 3, 4, 5});
    DatasetLibraryC link(world.Dir().c_str(), "run", nullptr);
    link.SetNotifyCallback(1, Record);
    PVexpressC y(&link, "y", "vout", PVexpressC::OrdinaryE);
    ASSERT_EQ(y.Activate(), 1);
    EXPECT_EQ(Values(y), (std::vector<double>{1, 2, 3, 4, 5}));

    world.WriteRun({9, 8, 7});
    gNotices.clear();
    ASSERT_TRUE(link.ResetDataset((world.Dir() + "/run").c_str()));
    ASSERT_EQ(gNotices.size(), 1u);
    std::istringstream notice(gNotices[0]);
    std::string notify, exprch;
    int64_t context = -1, count = 0, id = -1;
    notice >> notify >> exprch >> context >> count >> id;
    EXPECT_EQ(notify + " " + exprch, "NOTIFY EXPRCH");
    EXPECT_EQ(context, link.Context());
    ASSERT_EQ(count, 1);
    // The document finds the equation the notice names and refreshes it.
    ASSERT_TRUE(y.IsHandle(link.GetExpressionFromHandle(std::to_string(id).c_str())));
    y.Refresh();
    ASSERT_EQ(y.ValidateHandle(), 1);
    y.ReadAllData();
    EXPECT_EQ(Values(y), (std::vector<double>{9, 8, 7}));
    dss_set_notify_callback(1, nullptr);
}

} // namespace
