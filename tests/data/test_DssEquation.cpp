// An equation of a document in merged mode: it reads its data through the in-process library link, and
// the change notice that a reset of its dataset gives makes it read the new data.
#include "DssWorldT.h"

#include "data/DatasetLibraryC.h"
#include "data/PVexpressC.h"
#include "data/dss_interface.h"

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::vector<std::string> gEquationNotices;

void RecordEquationNotice(const char* text) {
    gEquationNotices.push_back(text ? text : "");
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
    link.SetNotifyCallback(1, RecordEquationNotice);
    PVexpressC y(&link, "y", "vout", PVexpressC::OrdinaryE);
    ASSERT_EQ(y.Activate(), 1);
    EXPECT_EQ(Values(y), (std::vector<double>{1, 2, 3, 4, 5}));

    world.WriteRun({9, 8, 7});
    gEquationNotices.clear();
    ASSERT_TRUE(link.ResetDataset((world.Dir() + "/run").c_str()));
    ASSERT_EQ(gEquationNotices.size(), 1u);
    std::istringstream notice(gEquationNotices[0]);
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

// The ids a change notice names.
std::vector<std::string> NoticeIds(const std::string& notice) {
    std::istringstream in(notice);
    std::string notify, exprch, context;
    int count = 0;
    in >> notify >> exprch >> context >> count;
    std::vector<std::string> ids(size_t(std::max(count, 0)));
    for (std::string& id : ids)
        in >> id;
    return ids;
}

// An equation that read a name before its equation was there, or read an equation that changed or went, is
// told by a change notice, and evaluates again: its fault or its value follows what it reads now.
TEST(DssEquation, AReaderIsToldWhenTheEquationItReadsComesChangesOrGoes) {
    DssWorldT world;
    world.WriteRun({1, 2, 3});
    DatasetLibraryC link(world.Dir().c_str(), "run", nullptr);
    link.SetNotifyCallback(1, RecordEquationNotice);
    PVexpressC y(&link, "y", "x + 1", PVexpressC::OrdinaryE);
    EXPECT_EQ(y.Activate(), 0) << "x is not there yet";
    EXPECT_NE(y.ErrorMessage().str().find("unknown name"), std::string::npos) << y.ErrorMessage().str();
    PVexpressC other(&link, "other", "vout", PVexpressC::OrdinaryE);
    const auto toldY = [&] {
        std::vector<std::string> named;
        for (const std::string& notice : gEquationNotices)
            for (const std::string& id : NoticeIds(notice))
                named.push_back(id);
        gEquationNotices.clear();
        return named.size() == 1 && y.IsHandle(link.GetExpressionFromHandle(named[0].c_str()));
    };
    gEquationNotices.clear();
    auto x = std::make_unique<PVexpressC>(&link, "x", "vout + 1", PVexpressC::OrdinaryE);
    EXPECT_TRUE(toldY()) << "x came";
    y.Refresh();
    ASSERT_EQ(y.ValidateHandle(), 1) << y.ErrorMessage().str();
    y.ReadAllData();
    EXPECT_EQ(Values(y), (std::vector<double>{3, 4, 5}));

    x->SetExpressionText("vout * 10");
    EXPECT_TRUE(toldY()) << "x changed";
    y.Refresh();
    ASSERT_EQ(y.ValidateHandle(), 1) << y.ErrorMessage().str();
    y.ReadAllData();
    EXPECT_EQ(Values(y), (std::vector<double>{11, 21, 31}));

    x.reset();
    EXPECT_TRUE(toldY()) << "x went";
    y.Refresh();
    EXPECT_EQ(y.ValidateHandle(), 0);
    EXPECT_NE(y.ErrorMessage().str().find("unknown name"), std::string::npos) << y.ErrorMessage().str();
    // An equation nothing reads changes without a word.
    other.SetExpressionText("vout * 2");
    EXPECT_TRUE(gEquationNotices.empty());
    dss_set_notify_callback(1, nullptr);
}

// The independent side of vs() has the type of the values given for it, named variable or computed
// values alike: only a sweep of point numbers is an index.
TEST(DssEquation, AComputedIndependentKeepsItsType) {
    DssWorldT world;
    // vs() and indep() are functions of the built-in tables.
    genfunlib_init(1);
    world.WriteRun({1, 2, 3, 4, 5});
    DatasetLibraryC link(world.Dir().c_str(), "run", nullptr);
    for (const char* text : {"vs(vout, vout)", "vs(vout, vout*2)", "vs(vout, indep(vout)*1)"}) {
        PVexpressC e(&link, "e", text, PVexpressC::OrdinaryE);
        ASSERT_EQ(e.Activate(), 1) << text << ": " << e.ErrorMessage().str();
        EXPECT_EQ(e.GetDataType(PVexpressC::kIndependent), 3) << text;
        ASSERT_EQ(e.GetNumBlocks(), 1) << text;
        const double* x = e.GetRealData(0, PVexpressC::kIndependent);
        ASSERT_NE(x, nullptr) << text;
        EXPECT_GT(x[4], x[3]) << text;
    }
    // Point numbers stay an index.
    PVexpressC points(&link, "p", "vs(vout, index(vout))", PVexpressC::OrdinaryE);
    if (points.Activate() == 1) {
        EXPECT_NE(points.GetDataType(PVexpressC::kIndependent), 3);
    }
    dss_set_notify_callback(1, nullptr);
}

} // namespace
