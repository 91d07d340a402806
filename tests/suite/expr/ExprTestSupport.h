// Helpers of the expression-library tests: a database over a dataset in a temporary folder, and
// evaluation of one equation text to its value or its error.
#pragma once

#include "dataio/dio.h"
#include "dataset/QYdataManager.h"
#include "expr/AexprValues.h"
#include "expr/aexpr.h"
#include "zsl/Autil.h"

#include <QTemporaryDir>
#include <complex>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace exprtest {

struct ResultT {
    ExprValueP value; // null on failure
    std::string error;
    int location = -1;
    std::string function;
};

class ExprTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        aexpr_initialize();
        genfunlib_init(1);
        amisc_initialize();
        genzsl_initialize();
    }
    void SetUp() override { db = aexpr_new_database("EXPRTEST"); }
    void TearDown() override { aexpr_free_database(db); }

    std::string Path(const char* name) const { return dir.filePath(name).toStdString(); }

    // Imports a fixture file of tests/fixtures/expr into a dataset and makes it the database's.
    void Import(const char* fixture, int kind) {
        DioFileEntryT entry;
        entry.name = std::string(PVS_FIXTURES) + "/expr/" + fixture;
        entry.kind = kind;
        std::string error;
        {
            auto w = QYdataManager::dm_new(QYdatasetKind, Path("t.ds"),
                                           {1024, 8, QYdmParamsT::ReadF | QYdmParamsT::WriteF}, &error);
            ASSERT_TRUE(w) << error;
            ASSERT_EQ(dio_read_data(&entry, w.get()), 0) << entry.errorDetail;
        }
        Open();
    }
    void Open() {
        std::string error;
        dm = QYdataManager::dm_new(QYdatasetKind, Path("t.ds"), {}, &error);
        ASSERT_TRUE(dm) << error;
        aexpr_set_dataset(db, dm.get());
    }

    // Reads and evaluates a text once; the expression is deleted again.
    ResultT Eval(const std::string& text) {
        ResultT r;
        AvalT* h = aexpr_read(db, text.c_str());
        if (!h) {
            r.error = "not read";
            return r;
        }
        AvalT* v = aexpr_evaluate(db, h);
        if (v) {
            r.value = AexprFromAval(v);
        } else if (const AexprMessageT* m = aexpr_has_message(h, AexprErrorE)) {
            r.error = m->text;
            r.location = m->location;
            r.function = m->function;
        }
        aval_free_value(v);
        aexpr_delete(db, h);
        aval_free_value(h);
        return r;
    }
    // A named equation that stays in the database.
    AvalT* Define(const std::string& text) {
        AvalT* h = aexpr_read(db, text.c_str());
        EXPECT_TRUE(h) << text;
        kept.emplace_back(h, aval_free_value);
        return h;
    }

    QTemporaryDir dir;
    std::unique_ptr<QYdataManager> dm;
    AexprDbC* db = nullptr;
    std::vector<std::unique_ptr<AvalT, void (*)(AvalT*)>> kept;
};

inline std::vector<double> Reals(const ExprValueP& v, size_t dep = 0) {
    std::vector<double> out;
    for (size_t i = 0; i < v->deps[dep].size(); ++i)
        out.push_back(v->deps[dep].RealAt(i));
    return out;
}

inline std::vector<double> Nums(const ExprColumnT& c) {
    return std::vector<double>(c.num.begin(), c.num.end());
}

inline std::complex<double> At(const ExprValueP& v, size_t i, size_t dep = 0) {
    return v->deps[dep].ComplexAt(i);
}

} // namespace exprtest
