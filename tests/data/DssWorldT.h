// Datasets on disk for the in-process dataset server's tests: a folder with a sweep "vout" over time, a
// three-dependent result, a large real variable, and helpers to rewrite them.
#pragma once

#include "dataset/QYdataManager.h"
#include "expr/aexpr.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <vector>

struct DssWorldT {
    QTemporaryDir dir;

    DssWorldT() { aexpr_initialize(); }

    std::string Dir() const { return dir.path().toStdString(); }
    std::string Path(const std::string& name) const { return Dir() + "/" + name; }

    // run.ds: vout over time with the given values; trio (three real dependents a, b, c over x); big
    // (count reals over an index sweep).
    void WriteRun(const std::vector<double>& vout, int64_t bigCount = 10) const {
        std::string error;
        auto dm = QYdataManager::dm_new(QYdatasetKind, Path("run.ds"), {0, 0, QYdmParamsT::WriteF}, &error);
        ASSERT_TRUE(dm) << error;
        std::vector<double> time(vout.size());
        for (size_t i = 0; i < time.size(); ++i)
            time[i] = double(i) * 1e-3;
        QYvarBuilderC* v =
            dm->dm_add_var("vout", {{"time", QYrealT, 0, {}}}, {{"vout", QYrealT, 0, {}}}, {}, error);
        ASSERT_TRUE(v) << error;
        v->AppendIndep(0, time.data(), int64_t(time.size()));
        v->AppendDep(0, vout.data(), int64_t(vout.size()));
        const double x[] = {1, 2, 3, 4}, a[] = {10, 20, 30, 40}, b[] = {11, 21, 31, 41},
                     c[] = {12, 22, 32, 42};
        QYattributeList colour;
        colour.set("TraceColor", "7");
        QYvarBuilderC* t = dm->dm_add_var(
            "trio", {{"x", QYrealT, 0, {}}},
            {{"a", QYrealT, 0, {}}, {"b", QYrealT, 0, {}}, {"c", QYrealT, 0, {}}}, colour, error);
        ASSERT_TRUE(t) << error;
        t->AppendIndep(0, x, 4), t->AppendDep(0, a, 4), t->AppendDep(1, b, 4), t->AppendDep(2, c, 4);
        std::vector<double> big(static_cast<size_t>(bigCount));
        for (size_t i = 0; i < big.size(); ++i)
            big[i] = double(i) * 0.5;
        QYvarBuilderC* g =
            dm->dm_add_var("big", {{"n", QYrealT, 0, {}}}, {{"big", QYrealT, 0, {}}}, {}, error);
        ASSERT_TRUE(g) << error;
        g->AppendIndep(0, big.data(), bigCount), g->AppendDep(0, big.data(), bigCount);
        ASSERT_TRUE(dm->dm_commit(error)) << error;
    }

    // sweep.ds: v over R (3 values) and frequency (2, 3 and 2 points); labels, three texts over i.
    void WriteSweep() const {
        std::string error;
        auto dm = QYdataManager::dm_new(QYdatasetKind, Path("sweep.ds"), {0, 0, QYdmParamsT::WriteF}, &error);
        ASSERT_TRUE(dm) << error;
        QYvarBuilderC* b = dm->dm_add_var("v", {{"R", QYrealT, 0, {}}, {"frequency", QYrealT, 0, {}}},
                                          {{"v", QYrealT, 0, {}}}, {}, error);
        ASSERT_TRUE(b) << error;
        const double r[] = {1, 2, 3}, f[] = {10, 20, 10, 20, 30, 10, 20}, v[] = {1, 2, 3, 4, 5, 6, 7};
        const int32_t counts[] = {2, 3, 2};
        b->AppendIndep(0, r, 3), b->AppendCounts(1, counts, 3), b->AppendIndep(1, f, 7),
            b->AppendDep(0, v, 7);
        QYvarBuilderC* l =
            dm->dm_add_var("labels", {{"i", QYrealT, 0, {}}}, {{"labels", QYstringT, 0, {}}}, {}, error);
        ASSERT_TRUE(l) << error;
        const std::string texts[] = {"one", "", "three"};
        l->AppendIndep(0, r, 3), l->AppendDepStrings(0, texts, 3);
        ASSERT_TRUE(dm->dm_commit(error)) << error;
    }

    // A dataset of one variable x = value.
    void WriteSingle(const std::string& name, double value) const {
        std::string error;
        auto dm = QYdataManager::dm_new(QYdatasetKind, Path(name), {0, 0, QYdmParamsT::WriteF}, &error);
        ASSERT_TRUE(dm) << error;
        QYvarBuilderC* o = dm->dm_add_var("x", {}, {{"x", QYrealT, 0, {}}}, {}, error);
        ASSERT_TRUE(o) << error;
        o->AppendDep(0, &value, 1);
        ASSERT_TRUE(dm->dm_commit(error)) << error;
    }
};
