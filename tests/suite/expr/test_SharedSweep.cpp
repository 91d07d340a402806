// Variables over the same sweep hold it once: two vectors of one file share their time points, while a
// sweep that differs anywhere is read on its own.
#include "dataio/dio.h"
#include "dataset/QYdataManager.h"
#include "expr/ExprVarReader.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

namespace {

constexpr int kRows = 5000;

struct DatasetT {
    std::unique_ptr<QYdataManager> dm;
    ExprValueP Read(const char* name) {
        std::string error;
        ExprValueP v = ExprReadVariable(dm->dm_find_var(name), error);
        EXPECT_TRUE(v) << error;
        return v;
    }
};

// A CSV of kRows rows (time, a, b) imported into its own dataset; lastTime replaces the last time point.
DatasetT imported(const QTemporaryDir& dir, const std::string& name, double lastTime) {
    const std::string csv = dir.filePath(QString::fromStdString(name + ".csv")).toStdString();
    {
        std::ofstream out(csv);
        out << "time,a,b\n";
        for (int i = 0; i < kRows; ++i)
            out << (i + 1 == kRows ? lastTime : i * 1e-9) << ',' << i << ',' << -i << '\n';
    }
    const std::string ds = dir.filePath(QString::fromStdString(name + ".ds")).toStdString();
    std::string error;
    {
        QYdmParamsT params;
        params.flags = QYdmParamsT::WriteF;
        auto w = QYdataManager::dm_new(QYdatasetKind, ds, params, &error);
        EXPECT_TRUE(w) << error;
        DioFileEntryT entry;
        entry.name = csv;
        entry.kind = DioCsvK;
        EXPECT_EQ(dio_read_data_dftool(&entry, w.get()), DioOkE) << dio_error_message(&entry);
    }
    DatasetT d;
    d.dm = QYdataManager::dm_new(QYdatasetKind, ds, {}, &error);
    EXPECT_TRUE(d.dm) << error;
    return d;
}

TEST(SharedSweep, VariablesOverTheSameSweepHoldItOnce) {
    QTemporaryDir dir;
    DatasetT one = imported(dir, "one", (kRows - 1) * 1e-9);
    DatasetT other = imported(dir, "other", 1.0);
    ASSERT_TRUE(one.dm && other.dm);
    const ExprValueP a = one.Read("a"), b = one.Read("b");
    ASSERT_TRUE(a && b && a->sweep);
    EXPECT_EQ(a->sweep.get(), b->sweep.get());
    EXPECT_EQ(b->Dep().num[kRows - 1], -(kRows - 1));

    // The same length and name, one value apart: its own sweep, with its own last value.
    const ExprValueP c = other.Read("a");
    ASSERT_TRUE(c && c->sweep);
    EXPECT_NE(c->sweep.get(), a->sweep.get());
    EXPECT_EQ(c->sweep->levels[0].values.num[kRows - 1], 1.0);
    EXPECT_EQ(a->sweep->levels[0].values.num[kRows - 1], (kRows - 1) * 1e-9);

    // The sweep itself read as a variable gives its values.
    const ExprValueP time = one.Read("time");
    ASSERT_TRUE(time);
    EXPECT_EQ(time->Dep().num[kRows - 1], (kRows - 1) * 1e-9);
}

} // namespace
