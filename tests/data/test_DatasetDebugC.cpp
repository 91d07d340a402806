// The debug link and its synthetic datasets, chosen by "DssTransferMode" 2.
#include "data/DatasetDebugC.h"
#include "data/DatasetLinkChoice.h"
#include "data/ExpressInfoC.h"
#include "model/PVbaseC.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// Installs a global-default reader that answers "DssTransferMode" with the given value.
class TransferModeT {
public:
    // The lambda captures nothing and finds the mode through the static value(), so the mode is
    // stored before the reader is installed. Two live objects would share that one value, and the
    // later would win.
    explicit TransferModeT(PVvalT mode) {
        value() = std::move(mode);
        PVbaseC::SetGlobalDefaultReader([](const char* name, PVvalT& out) {
            if (std::string(name) != "DssTransferMode") return false;
            out = value();
            return true;
        });
    }
    // Takes the reader out again, so that tests run later in the same process do not see this
    // mode.
    ~TransferModeT() { PVbaseC::SetGlobalDefaultReader(nullptr); }

private:
    // A function-local static is built on first use, so it does not depend on the order in which
    // globals are initialised.
    static PVvalT& value() {
        static PVvalT v;
        return v;
    }
};

// Copies the texts into std::string, because comparing raw character pointers would compare
// addresses.
std::vector<std::string> names(const AvalT* list) {
    std::vector<std::string> out;
    for (int i = 0; i < aval_list_length(list); ++i)
        out.emplace_back(aval_string_data(aval_nth_list(list, i)));
    return out;
}

// Reads count real points (type 3, 8 bytes each) of dependent dep, beginning at point start. The
// buffer is filled with -1 first, so a point the link leaves unwritten shows up in the comparison.
// The read is told of one dependent whatever the dataset holds; dep alone picks the column.
std::vector<double> readDependent(DSScommC& link, int dep, int64_t count,
                                  std::vector<int32_t>* invalid = nullptr, int64_t start = 0) {
    std::vector<double> values(size_t(count), -1.0);
    std::vector<int32_t> bad;
    int32_t color = -1;
    IndexVectorT index{0, 0};
    // An EXPECT because the ASSERT macros of gtest return without a value and so cannot be used in
    // a function that returns a vector.
    EXPECT_EQ(link.ReadDependentData(DatasetDebugC::DebugHandle(), 3, index, start, count, 1, dep,
                                     values.data(), bad, color, 8),
              1);
    // The debug link leaves the colour argument as it was given.
    EXPECT_EQ(color, -1);
    if (invalid) *invalid = bad;
    return values;
}

TEST(DatasetDebugC, TransferModeTwoGivesTheDebugLinkWithItsFourDatasets) {
    // Must stand before NewDatasetLink, as the mode decides which class of link is made.
    TransferModeT mode(PVvalT::InitInt(2));
    EXPECT_EQ(DssTransferMode(), 2);
    std::unique_ptr<DSScommC> link = NewDatasetLink("/any/dir", "Small", nullptr);
    ASSERT_NE(dynamic_cast<DatasetDebugC*>(link.get()), nullptr);
    AvalPtrT list = link->GetDatasetList("/any/dir");
    EXPECT_EQ(names(list.get()),
              (std::vector<std::string>{"Small", "Large", "Small Matrix", "Large Matrix"}));

    std::vector<double> freq(10);
    std::vector<int32_t> invalid;
    IndexVectorT index{0, 0};
    ASSERT_EQ(link->GetNumberOfPoints(DatasetDebugC::DebugHandle(), index), 10);
    EXPECT_EQ(
        link->ReadIndependentData(DatasetDebugC::DebugHandle(), 3, index, 0, 10, freq.data(), invalid, 8), 1);
    // Point i holds (i + 1) * 1e9, so the sweep runs from 1e9 at point 0 to 1e10 at point 9.
    for (int i = 0; i < 10; ++i)
        EXPECT_DOUBLE_EQ(freq[size_t(i)], (i + 1) * 1e9);
    EXPECT_TRUE(invalid.empty());
}

TEST(DatasetDebugC, TransferModeIsReadAsAnInteger) {
    {
        TransferModeT mode(PVvalT::InitString("2"));
        EXPECT_EQ(DssTransferMode(), 2);
    }
    // The inner block has ended and taken its reader with it, so the mode is back at 0.
    EXPECT_EQ(DssTransferMode(), 0);
}

// One row of the table: the dataset asked for, then what it must report. The vector first may be
// shorter than points, and its length sets how many values are read.
struct DatasetCaseT {
    const char* dataset;
    const char* variable;
    int64_t points;
    int32_t dependents;
    int dep;
    std::vector<double> first; // the first values of dependent dep
};

class DebugDataset : public ::testing::TestWithParam<DatasetCaseT> {};

TEST_P(DebugDataset, ServesItsTable) {
    const DatasetCaseT& c = GetParam();
    DatasetDebugC link("", c.dataset);
    IndexVectorT index{0, 0};
    // A null handle is enough here: the count comes from the link's current dataset, not from an
    // expression.
    EXPECT_EQ(link.GetNumberOfPoints(nullptr, index), c.points);
    const NameTypeListT vars = link.GetVariableList("", c.dataset, 1);
    ASSERT_EQ(vars.size(), 1u);
    EXPECT_EQ(vars[0].name, StringC(c.variable));
    EXPECT_EQ(vars[0].dataType, 3);
    EXPECT_EQ(vars[0].analysisType, 0);
    EXPECT_EQ(vars[0].extra, StringC());
    // For "Large" this reads 20 of the 20000 points, which keeps the case short.
    const std::vector<double> got = readDependent(link, c.dep, int64_t(c.first.size()));
    for (size_t i = 0; i < c.first.size(); ++i)
        EXPECT_NEAR(got[i], c.first[i], 1e-12) << i;
    auto info = link.GetExpressInfo(DatasetDebugC::DebugHandle());
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->NumDependents(), c.dependents);
    EXPECT_EQ(info->NumIndependents(), 1);
}

// Value i is cos(i / scale) * 0.25 + 0.75, which stays between 0.5 and 1. The scale is a double,
// so i / scale keeps its fraction: with scale 10, i = 5 gives cos(0.5) * 0.25 + 0.75, about 0.969.
// The cases pass the dataset's point count as the scale.
std::vector<double> cosines(int n, double scale) {
    std::vector<double> out;
    for (int i = 0; i < n; ++i)
        out.push_back(std::cos(i / scale) * 0.25 + 0.75);
    return out;
}

// In the small matrix, point i of dependent d is d + 10 * i, so d = 3 gives 3 and 13. In the large
// one it is d + i / 10, so d = 1999, the last column, gives 1999 and 1999.1.
INSTANTIATE_TEST_SUITE_P(
    DatasetDebugC, DebugDataset,
    ::testing::Values(
        DatasetCaseT{"Small", "SmallVar", 10, 1, 0, cosines(10, 10)},
        DatasetCaseT{"Large", "LargeVar", 20000, 1, 0, cosines(20, 20000)},
        DatasetCaseT{"Small Matrix", "SmallMatrixVar", 2, 10, 3, {3, 13}},
        DatasetCaseT{
            "Large Matrix", "LargeMatrixVar", 10, 2000, 0, {0, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9}},
        DatasetCaseT{"Large Matrix", "LargeMatrixVar", 10, 2000, 1999, {1999, 1999.1}},
        // Names are compared exactly; anything else is "Small".
        DatasetCaseT{"small", "SmallVar", 10, 1, 0, cosines(3, 10)},
        DatasetCaseT{"", "SmallVar", 10, 1, 0, cosines(3, 10)}));

TEST(DatasetDebugC, MatrixDatasetsNeverWritePastTheCallersCount) {
    DatasetDebugC link("", "Large Matrix");
    // A guard word after the caller's three points must stay as it was.
    std::vector<double> values(4, -1.0);
    std::vector<int32_t> invalid;
    int32_t color = 0;
    IndexVectorT index{0, 0};
    ASSERT_EQ(link.ReadDependentData(nullptr, 3, index, 0, 3, 2000, 2, values.data(), invalid, color, 8), 1);
    // Three of the ten points of column 2 are asked for, so 2, 2.1 and 2.2 fill the first three
    // cells and the fourth keeps its -1.
    EXPECT_EQ(values, (std::vector<double>{2, 2.1, 2.2, -1.0}));
    EXPECT_TRUE(invalid.empty());
}

TEST(DatasetDebugC, PointsBeyondAMatrixDatasetAreZeroAndInvalid) {
    DatasetDebugC link("", "Small Matrix");
    std::vector<int32_t> invalid;
    // Column 1 holds 1 and 11. Points 2 and 3 do not exist, yet the read still succeeds, so a
    // caller learns of them only from the invalid list.
    EXPECT_EQ(readDependent(link, 1, 4, &invalid), (std::vector<double>{1, 11, 0, 0}));
    EXPECT_EQ(invalid, (std::vector<int32_t>{2, 3}));
    // Invalid indices count from the start of the read, not of the dataset: reading from point 1,
    // the missing point 2 is listed as 1.
    EXPECT_EQ(readDependent(link, 1, 2, &invalid, 1), (std::vector<double>{11, 0}));
    EXPECT_EQ(invalid, std::vector<int32_t>{1});
}

TEST(DatasetDebugC, ReadsStartWhereTheCallerAsks) {
    DatasetDebugC link("", "Small");
    std::vector<double> freq(3);
    std::vector<int32_t> invalid;
    IndexVectorT index{0, 0};
    ASSERT_EQ(link.ReadIndependentData(nullptr, 3, index, 4, 3, freq.data(), invalid, 8), 1);
    // Point 4 holds (4 + 1) * 1e9, so the start is applied to the data and not to the caller's
    // buffer, which fills from its first cell.
    EXPECT_EQ(freq, (std::vector<double>{5e9, 6e9, 7e9}));
    EXPECT_EQ(readDependent(link, 0, 2, nullptr, 4),
              (std::vector<double>{cosines(6, 10)[4], cosines(6, 10)[5]}));
}

TEST(DatasetDebugC, IndexTypeGivesPointIndicesAndOtherTypesAreRefused) {
    DatasetDebugC link("", "Small");
    IndexVectorT index{0, 0};
    std::vector<int32_t> invalid;
    int32_t color = 0;
    std::vector<int32_t> ints(4, -1);
    // Type 0 asks for point indices as 32-bit integers, hence the width of 4. The independent side
    // counts from the start of the read and gives 7, 8, 9.
    ASSERT_EQ(link.ReadIndependentData(nullptr, 0, index, 7, 3, ints.data(), invalid, 4), 1);
    EXPECT_EQ(ints, (std::vector<int32_t>{7, 8, 9, -1}));
    // The dependent side counts from 0 whatever the start is, so the same request gives 0, 1, 2.
    ASSERT_EQ(link.ReadDependentData(nullptr, 0, index, 7, 3, 1, 0, ints.data(), invalid, color, 4), 1);
    EXPECT_EQ(ints, (std::vector<int32_t>{0, 1, 2, -1}));
    // Strings, integers and complexes have buffers of other layouts: nothing is written.
    for (int type : {1, 2, 4, 5, 6}) {
        std::vector<int32_t> guard(2, -1);
        EXPECT_EQ(link.ReadIndependentData(nullptr, type, index, 0, 2, guard.data(), invalid, 4), 0) << type;
        EXPECT_EQ(link.ReadDependentData(nullptr, type, index, 0, 2, 1, 0, guard.data(), invalid, color, 4),
                  0)
            << type;
        EXPECT_EQ(guard, (std::vector<int32_t>{-1, -1})) << type;
    }
    // A null buffer is refused even for type 3, which is otherwise served.
    EXPECT_EQ(link.ReadIndependentData(nullptr, 3, index, 0, 2, nullptr, invalid, 8), 0);
    EXPECT_TRUE(invalid.empty());
}

TEST(DatasetDebugC, EveryRegistrationIsTheDebugExpression) {
    DatasetDebugC link("dir", "Small");
    ExprHandleT a = link.RegisterExpression("a", "x + 1", 0);
    ExprHandleT b = link.RegisterExpression("b", "anything", 1);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a, DatasetDebugC::DebugHandle());
    EXPECT_EQ(link.IsValidExpression(a), 1);
    EXPECT_EQ(link.IsValidExpression(nullptr), 0);
    EXPECT_EQ(link.UpdateExpression("a", "y", a, 0), 1);
    EXPECT_EQ(a, DatasetDebugC::DebugHandle());
    // A null handle makes the update report 0, where the debug handle gives 1.
    ExprHandleT none = nullptr;
    EXPECT_EQ(link.UpdateExpression("a", "y", none, 0), 0);
    EXPECT_EQ(link.GetExpressionFromHandle("123"), a);
    EXPECT_TRUE(link.IsHandleOfContext("123"));
    // Constants get no handle from this link, so a caller has to be ready for null here.
    EXPECT_EQ(link.RegisterConstExpression("c", "1"), nullptr);
    // Deleting does not retire the handle: every registration shares it, so it must stay valid for
    // the others.
    link.DeleteExpression(a);
    EXPECT_EQ(link.IsValidExpression(a), 1);
    EXPECT_EQ(link.GetExpressionError(a).message, StringC("No error message was returned for this failure."));
    EXPECT_EQ(link.DeleteDataset("dir", "Small"), 1);
    EXPECT_EQ(link.RenameDataset("dir", "Small", "Other"), 1);
    EXPECT_EQ(link.ResetDataset("Small"), 1);
    EXPECT_FALSE(link.HasContext());
}

// The handle belongs to the class and not to one link. Building the second link replaces it, so
// the old handle fails on both links and the fresh one is accepted by the first as well. After
// another debug link is built, handles have to be fetched again.
TEST(DatasetDebugC, ALaterDebugLinkInvalidatesTheHandlesOfTheFirst) {
    DatasetDebugC first("", "Small");
    ExprHandleT old = first.RegisterExpression("a", "x", 0);
    DatasetDebugC second("", "Small");
    EXPECT_EQ(first.IsValidExpression(old), 0);
    EXPECT_EQ(second.IsValidExpression(old), 0);
    ExprHandleT fresh = second.RegisterExpression("a", "x", 0);
    EXPECT_NE(fresh, old);
    EXPECT_EQ(first.IsValidExpression(fresh), 1);
}

// Both links are made with the same arguments, so only the number after "DSS" can tell their names
// apart.
TEST(DatasetDebugC, LinksAreNumberedSoDocumentsDoNotShareThemByName) {
    DatasetDebugC first("", "Small");
    DatasetDebugC second("", "Small");
    EXPECT_NE(first.Name(), second.Name());
    EXPECT_EQ(first.Name().Left(3), StringC("DSS"));
}

TEST(DatasetDebugC, ChangingTheDefaultDatasetSwitchesTheData) {
    DatasetDebugC link("", "Small");
    IndexVectorT index{0, 0};
    link.ChangeDefaultDataset("ignored", "Large Matrix");
    EXPECT_EQ(link.DebugDataset(), StringC("Large Matrix"));
    EXPECT_EQ(link.GetNumberOfPoints(nullptr, index), 10);
    // "Small" and "Large Matrix" both have 10 points, so it is the dependent count, 2000 against
    // 1, that shows the switch.
    EXPECT_EQ(link.GetExpressInfo(nullptr)->NumDependents(), 2000);
    // The variable list names the dataset it is asked for, not the default one.
    EXPECT_EQ(link.GetVariableList("", "Small", 1)[0].name, StringC("SmallVar"));
}

TEST(DatasetDebugC, DescriptorIsOneRealSweepOfRealDependents) {
    DatasetDebugC link("", "Small Matrix");
    auto info = link.GetExpressInfo(DatasetDebugC::DebugHandle());
    ASSERT_NE(info, nullptr);
    // The descriptor gives the same answer for each index, even for independents 1 and 7 when
    // there is only one independent.
    for (int i : {0, 1, 7}) {
        EXPECT_EQ(info->GetIndepType(i), 3);
        EXPECT_EQ(info->GetDepType(i), 3);
        EXPECT_EQ(info->GetIndepName(i), StringC("freq"));
        EXPECT_EQ(info->GetDepName(i), StringC("power"));
        EXPECT_EQ(info->GetIndepBitWidth(i), 64);
        EXPECT_EQ(info->GetDepBitWidth(i), 64);
    }
    EXPECT_EQ(info->GetLastIndepType(), 3);
    EXPECT_EQ(info->GetLastDepType(), 3);
    EXPECT_EQ(info->GetLastIndepName(), StringC("freq"));
    EXPECT_EQ(info->GetLastDepName(), StringC("power"));
    EXPECT_EQ(info->GetLastIndepBitWidth(), 64);
    EXPECT_EQ(info->GetLastDepBitWidth(), 64);
    EXPECT_EQ(info->IsInnermostIndex(), 1);
    // The sweep is described with no dimensions, attributes or sweep blocks, so loops over these
    // counts run zero times.
    EXPECT_EQ(info->GetNumDimensions(), 0);
    EXPECT_EQ(info->CountAttributes(), 0);
    EXPECT_EQ(info->CountSweepBlocks(link, DatasetDebugC::DebugHandle()), 0);
    EXPECT_EQ(info->HasSameSweepShape(link, nullptr, nullptr), 0);
}

} // namespace
