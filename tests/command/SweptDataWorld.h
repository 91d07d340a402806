// The real controller and window over a document whose data folder holds "sweeps": vout over freq (three
// values) and Vs (four under each), and w over a, b and c; the expression library's functions registered
// as at start-up.
#pragma once
#include "PlotDialogWorldTest.h"

#include "data/PVdssObjC.h"
#include "dataset/QYdataManager.h"
#include "dataset/QYvar.h"
#include "expr/aexpr.h"
#include "model/PVdefaultsI.h"
#include "view/PVobjC.h"
#include "view/PVpageOwnerC.h"

#include <QTemporaryDir>

#include <string>
#include <vector>

// vout over freq (three values) and Vs (four under each); w over a, b and c.
inline void writeSweptDataset(const std::string& path) {
    std::string error;
    auto dm = QYdataManager::dm_new(QYdatasetKind, path, {0, 0, QYdmParamsT::WriteF}, &error);
    ASSERT_TRUE(dm) << error;
    const QYcolumnInfoT freq{"freq", QYrealT, 0, {}}, vs{"Vs", QYrealT, 0, {}};
    const double fv[] = {1e3, 2e3, 3e3};
    const int32_t counts[] = {4, 4, 4};
    std::vector<double> sv, values;
    for (int f = 0; f < 3; ++f)
        for (int s = 0; s < 4; ++s) {
            sv.push_back(s * 0.5);
            values.push_back(10 * (f + 1) + s);
        }
    QYvarBuilderC* v = dm->dm_add_var("vout", {freq, vs}, {{"vout", QYrealT, 0, {}}}, {}, error);
    ASSERT_TRUE(v) << error;
    ASSERT_TRUE(v->AppendIndep(0, fv, 3) && v->AppendCounts(1, counts, 3) &&
                v->AppendIndep(1, sv.data(), 12) && v->AppendDep(0, values.data(), 12));
    const QYcolumnInfoT a{"a", QYrealT, 0, {}}, b{"b", QYrealT, 0, {}}, c{"c", QYrealT, 0, {}};
    const double av[] = {1}, bv[] = {1}, cv[] = {1, 2};
    const int32_t one[] = {1}, two[] = {2};
    const double wv[] = {5, 6};
    QYvarBuilderC* w = dm->dm_add_var("w", {a, b, c}, {{"w", QYrealT, 0, {}}}, {}, error);
    ASSERT_TRUE(w) << error;
    ASSERT_TRUE(w->AppendIndep(0, av, 1) && w->AppendCounts(1, one, 1) && w->AppendIndep(1, bv, 1) &&
                w->AppendCounts(2, two, 1) && w->AppendIndep(2, cv, 2) && w->AppendDep(0, wv, 2));
    ASSERT_TRUE(dm->dm_commit(error)) << error;
}

class SweptDataWorld : public PlotDialogWorldTest {
protected:
    // The expression library's functions, as the program registers them at start-up.
    static void SetUpTestSuite() {
        genfunlib_init(1);
        amisc_initialize();
    }
    void SetUp() override {
        PlotDialogWorldTest::SetUp();
        transferBefore = pvs_get_default(-1, "DssTransferMode");
        pvs_defaults()->SetGlobalDefault("DssTransferMode", PVvalT::InitInt(1));
        ASSERT_TRUE(scratch.isValid());
        data = scratch.path().toStdString();
        writeSweptDataset(data + "/sweeps.ds");
        PVdssObjC* dss = doc->PageOwner()->GetDatasetObject();
        dss->CreateDatasetLink(StringC(data), StringC());
        doc->Set("DefaultDatasetPath", PVvalT::InitString(StringC(data)));
        doc->Set("DefaultDataset", PVvalT::InitString(StringC("sweeps")));
    }
    void TearDown() override {
        pvs_defaults()->SetGlobalDefault("DssTransferMode", transferBefore);
        PlotDialogWorldTest::TearDown();
    }

    QTemporaryDir scratch;
    std::string data;
    PVvalT transferBefore;
};
