// An equation over a dataset imported from a data file, read through the in-process library link: the
// blocks hold exactly the numbers of the file.
#include "PrintStringC.h"

#include "data/DatasetLibraryC.h"
#include "data/PVexpressC.h"
#include "dataio/dio.h"
#include "dataset/QYdataManager.h"
#include "expr/aexpr.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <vector>

namespace {

// The data file folder/in.csv imported as the dataset "imp" of the folder.
::testing::AssertionResult importCsv(const std::string& folder) {
    QYdmParamsT params;
    params.flags = QYdmParamsT::WriteF;
    std::string error;
    auto dm = QYdataManager::dm_new(QYdatasetKind, folder + "/imp.ds", params, &error);
    if (!dm) return ::testing::AssertionFailure() << error;
    DioFileEntryT entry;
    entry.name = folder + "/in.csv";
    entry.kind = DioCsvK;
    if (dio_read_data_dftool(&entry, dm.get()) != DioOkE)
        return ::testing::AssertionFailure() << dio_error_message(&entry);
    return ::testing::AssertionSuccess();
}

TEST(PVexpressLibrary, AnImportedDatasetReadsAsTheFileHoldsIt) {
    aexpr_initialize();
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    std::ofstream(folder + "/in.csv") << "freq,gain\n1e9,0.5\n2e9,0.75\n3e9,-1.25\n";
    ASSERT_TRUE(importCsv(folder));

    DatasetLibraryC link(StringC(folder), "imp", nullptr);
    PVexpressC e(&link, "g", "gain", 0);
    ASSERT_EQ(e.Activate(), 1) << e.ErrorMessage().str();
    ASSERT_EQ(e.GetNumBlocks(), 1);
    ASSERT_EQ(e.GetNumPoints(0), 3);
    const double freq[] = {1e9, 2e9, 3e9}, gain[] = {0.5, 0.75, -1.25};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(e.GetRealData(0, 1)[i], freq[i]);
        EXPECT_EQ(e.GetRealData(0, 0)[i], gain[i]);
    }
    EXPECT_EQ(e.GetVariableName(1, 0), StringC("freq"));
    EXPECT_EQ(e.GetUnitString(1, 0, -1), StringC("Hz"));
    EXPECT_EQ(e.GetDepMin(), -1.25);
}

// A vector literal is its values over their index: the values are the dependent data that texts and
// traces show, the index the independent one.
TEST(PVexpressLibrary, AVectorLiteralReadsAsItsValues) {
    aexpr_initialize();
    QTemporaryDir dir;
    DatasetLibraryC link(StringC(dir.path().toStdString()), "", nullptr);
    PVexpressC e(&link, "w", "[10.5, 20, 30, 40]", 0);
    ASSERT_EQ(e.Activate(), 1) << e.ErrorMessage().str();
    ASSERT_EQ(e.GetNumBlocks(), 1);
    ASSERT_EQ(e.GetNumPoints(0), 4);
    const double values[] = {10.5, 20, 30, 40};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(e.GetRealData(0, 0)[i], values[i]) << i;
        PVvalT text;
        EXPECT_EQ(e.Get("formattedValue", text, PVvalT::InitInt(0)), 1);
    }
    PVvalT first;
    ASSERT_EQ(e.Get("formattedValue", first, PVvalT::InitInt(0)), 1);
    EXPECT_EQ(first.AsString().str().rfind("10.5", 0), 0u) << first.AsString().str();
}

// Real results of the in-process server are read where the server holds them: two vectors of one
// imported sweep see the same time points, an equation's computed values are its own, and a dependent
// among several is copied as before.
TEST(PVexpressLibrary, RealResultsAreReadWhereTheServerHoldsThem) {
    aexpr_initialize();
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    constexpr int kRows = 5000;
    {
        std::ofstream csv(folder + "/in.csv");
        csv << "time,a,b\n";
        for (int i = 0; i < kRows; ++i)
            csv << i * 1e-9 << ',' << i << ',' << -i << '\n';
    }
    ASSERT_TRUE(importCsv(folder));

    DatasetLibraryC link(StringC(folder), "imp", nullptr);
    PVexpressC a(&link, "ea", "a", 0), b(&link, "eb", "b", 0), twice(&link, "e2", "b * 2", 0);
    for (PVexpressC* e : {&a, &b, &twice}) {
        ASSERT_EQ(e->Activate(), 1) << e->ErrorMessage().str();
        ASSERT_EQ(e->GetNumBlocks(), 1);
        ASSERT_EQ(e->GetNumPoints(0), kRows);
    }
    EXPECT_EQ(a.GetRealData(0, 1), b.GetRealData(0, 1));
    EXPECT_EQ(b.GetRealData(0, 1)[kRows - 1], (kRows - 1) * 1e-9);
    EXPECT_EQ(a.GetRealData(0, 0)[kRows - 1], kRows - 1);
    EXPECT_EQ(b.GetRealData(0, 0)[kRows - 1], -(kRows - 1));
    EXPECT_EQ(twice.GetRealData(0, 0)[kRows - 1], -2 * (kRows - 1));
    EXPECT_NE(twice.GetRealData(0, 0), b.GetRealData(0, 0));
    EXPECT_EQ(a.GetDepMax(), kRows - 1);
    EXPECT_EQ(a.GetDepMin(), 0);
}


// A marker asks for its result again at every placing. While nothing the equation reads has changed, the
// result read stays (no second read); once an equation it reads changes, the next ask reads the new
// result, and so does one after its own text changed.
TEST(PVexpressLibrary, ARefreshWhenChangedKeepsOnlyAnUnchangedResult) {
    aexpr_initialize();
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    std::ofstream(folder + "/in.csv") << "freq,gain\n1e9,0.5\n2e9,0.75\n3e9,-1.25\n";
    ASSERT_TRUE(importCsv(folder));

    DatasetLibraryC link(StringC(folder), "imp", nullptr);
    PVexpressC base(&link, "base", "gain", 0);
    PVexpressC twice(&link, "twice", "base*2", 0);
    ASSERT_EQ(base.Activate(), 1) << base.ErrorMessage().str();
    ASSERT_EQ(twice.Activate(), 1) << twice.ErrorMessage().str();
    auto values = [](PVexpressC& e) {
        std::vector<double> out;
        const int n = e.GetNumBlocks() > 0 ? e.GetNumPoints(0) : 0;
        const double* real = n > 0 ? e.GetRealData(0, 0) : nullptr;
        for (int i = 0; real && i < n; ++i)
            out.push_back(real[i]);
        return out;
    };
    ASSERT_EQ(values(twice), (std::vector<double>{1, 1.5, -2.5}));
    const double* read = twice.GetRealData(0, 0);

    twice.RefreshIfChanged();
    EXPECT_EQ(twice.IsDataRead(), 1);
    EXPECT_EQ(twice.GetRealData(0, 0), read) << "an unchanged result is not read again";
    EXPECT_EQ(values(twice), (std::vector<double>{1, 1.5, -2.5}));

    ASSERT_EQ(base.SetExpressionText("gain*10"), 1);
    twice.RefreshIfChanged();
    EXPECT_EQ(values(twice), (std::vector<double>{10, 15, -25}));

    ASSERT_EQ(twice.SetExpressionText("base+1"), 1);
    twice.RefreshIfChanged();
    EXPECT_EQ(values(twice), (std::vector<double>{6, 8.5, -11.5}));
    twice.Refresh();
    EXPECT_EQ(values(twice), (std::vector<double>{6, 8.5, -11.5}));

    // An equation it reads goes away: the result it read is not kept.
    auto gone = std::make_unique<PVexpressC>(&link, "gone", "gain", 0);
    PVexpressC reader(&link, "reader", "gone+1", 0);
    ASSERT_EQ(gone->Activate(), 1);
    ASSERT_EQ(reader.Activate(), 1) << reader.ErrorMessage().str();
    ASSERT_EQ(values(reader), (std::vector<double>{1.5, 1.75, -0.25}));
    reader.RefreshIfChanged();
    EXPECT_EQ(values(reader), (std::vector<double>{1.5, 1.75, -0.25}));
    gone.reset();
    reader.RefreshIfChanged();
    EXPECT_EQ(reader.Activate(), 0);
    EXPECT_TRUE(values(reader).empty());
}

} // namespace
