// Equation values kept between evaluations: whatever an equation read (its text, the equations it reads,
// the dataset, script values, names that were missing, blocked words) changes its value at once; and the
// searches of the marker functions over rising independent values, which bisect instead of scanning; and
// the names a new equation may take, answered without evaluating anything.
#include "ExprTestSupport.h"

#include "expr/AexprDbC.h"
#include "zsl/Avoc.h"

#include <cmath>
#include <fstream>

namespace {

using exprtest::ExprTest;

class KeptValueTest : public ExprTest {
protected:
    // A vocabulary of their own: the script values these tests declare stay out of the other tests.
    void SetUp() override { db = aexpr_new_database("KEPTTEST"); }
    void TearDown() override {
        aexpr_set_dataset(db, nullptr);
        ExprTest::TearDown();
    }
    double RealOf(AvalT* handle) {
        AvalT* v = aexpr_evaluate(db, handle);
        if (!v) {
            const AexprMessageT* m = aexpr_has_message(handle, AexprErrorE);
            ADD_FAILURE() << aexpr_text(handle) << ": " << (m ? m->text : "no message");
            return NAN;
        }
        const double r = aval_real_value(v);
        aval_free_value(v);
        return r;
    }
    // A dataset of one transient run whose v(out) holds the given values over time 0, 1, 2 ...
    std::unique_ptr<QYdataManager> Dataset(const std::string& name, const std::vector<double>& values) {
        const std::string raw = Path((name + ".raw").c_str());
        {
            std::ofstream out(raw);
            out << "Title: t\nPlotname: Transient Analysis\nFlags: real\nNo. Variables: 2\nNo. Points: "
                << values.size() << "\nVariables:\n\t0\ttime\ttime\n\t1\tv(out)\tvoltage\nValues:\n";
            for (size_t i = 0; i < values.size(); ++i)
                out << " " << i << "\t" << i << "\n\t" << values[i] << "\n";
        }
        std::string error;
        const std::string path = Path((name + ".ds").c_str());
        {
            auto w = QYdataManager::dm_new(QYdatasetKind, path, {1024, 8, QYdmParamsT::ReadF | QYdmParamsT::WriteF},
                                           &error);
            EXPECT_TRUE(w) << error;
            DioFileEntryT entry;
            entry.name = raw;
            entry.kind = DioSpiceRawK;
            EXPECT_EQ(dio_read_data(&entry, w.get()), 0) << entry.errorDetail;
        }
        auto dm = QYdataManager::dm_new(QYdatasetKind, path, {}, &error);
        EXPECT_TRUE(dm) << error;
        return dm;
    }
};

TEST_F(KeptValueTest, AChangedEquationReachesEveryReaderAtOnce) {
    AvalT* base = Define("base = 1");
    AvalT* mid = Define("mid = base + 1");
    AvalT* top = Define("top = mid * 10");
    EXPECT_EQ(RealOf(top), 20);
    // A new text two equations down.
    base = aexpr_modify(db, base, "base = 4");
    ASSERT_TRUE(base);
    kept.emplace_back(base, aval_free_value);
    EXPECT_EQ(RealOf(top), 50);
    EXPECT_EQ(RealOf(mid), 5);
    // A renamed equation is no longer found under its old name; a new one of that name is.
    AvalT* renamed = aexpr_modify(db, base, "other = 7");
    ASSERT_TRUE(renamed);
    kept.emplace_back(renamed, aval_free_value);
    EXPECT_EQ(aexpr_evaluate(db, top), nullptr);
    Define("base = 8");
    EXPECT_EQ(RealOf(top), 90);
    // A deleted equation fails its readers.
    AvalT* gone = Define("gone = 3");
    AvalT* reader = Define("reader = gone + 1");
    EXPECT_EQ(RealOf(reader), 4);
    aexpr_delete(db, gone);
    EXPECT_EQ(aexpr_evaluate(db, reader), nullptr);
    // A blocked word hides its equation from readers that had its value; unblocked it is read again.
    AvalT* gain = Define("gain = 3");
    AvalT* twice = Define("twice = gain * 2");
    EXPECT_EQ(RealOf(twice), 6);
    avoc_set_word_block_flag(aexpr_word(gain), 1);
    EXPECT_EQ(aexpr_evaluate(db, twice), nullptr);
    avoc_set_word_block_flag(aexpr_word(gain), 0);
    EXPECT_EQ(RealOf(twice), 6);
}

TEST_F(KeptValueTest, ScriptValuesAndNamesThatAppearLaterAreReadAfresh) {
    ASSERT_TRUE(autil_perform("KEPTTEST", "decl limit = 40;"));
    Define("scaled = limit * 2");
    AvalT* reader = Define("reader = scaled + 1");
    EXPECT_EQ(RealOf(reader), 81);
    ASSERT_TRUE(autil_perform("KEPTTEST", "limit = 50;"));
    EXPECT_EQ(RealOf(reader), 101);
    // "j" is the imaginary unit until a script declares a value of that name.
    Define("unit = mag(j * 2)");
    AvalT* over = Define("over = unit + 0");
    EXPECT_EQ(RealOf(over), 2);
    ASSERT_TRUE(autil_perform("KEPTTEST", "decl j = -3;"));
    EXPECT_EQ(RealOf(over), 6);
    // exists() asks about names, not values: it is asked again each time.
    AvalT* asks = Define("asks = exists(\"later_name\") + 0");
    EXPECT_EQ(RealOf(asks), 0);
    ASSERT_TRUE(autil_perform("KEPTTEST", "decl later_name = 1;"));
    EXPECT_EQ(RealOf(asks), 1);
    // So is a script function.
    ASSERT_TRUE(autil_perform("KEPTTEST", "decl factor = 2; defun by_factor(x) { return x * factor; }"));
    AvalT* called = Define("called = by_factor(5)");
    EXPECT_EQ(RealOf(called), 10);
    ASSERT_TRUE(autil_perform("KEPTTEST", "factor = 3;"));
    EXPECT_EQ(RealOf(called), 15);
}

TEST_F(KeptValueTest, ADatasetSwitchOrChangeIsNeverServedTheOldValues) {
    auto first = Dataset("first", {1, 2, 3});
    auto second = Dataset("second", {10, 20, 30, 40});
    aexpr_set_dataset(db, first.get());
    AvalT* total = Define("total = sum(v(out) * 2)");
    AvalT* reader = Define("reader = total + 0");
    EXPECT_EQ(RealOf(reader), 12);
    aexpr_set_dataset(db, second.get());
    EXPECT_EQ(RealOf(reader), 200);
    auto third = Dataset("third", {1, 1, 1, 1});
    aexpr_set_dataset(db, third.get());
    EXPECT_EQ(RealOf(total), 8);
    aexpr_set_dataset(db, nullptr);
    EXPECT_EQ(aexpr_evaluate(db, reader), nullptr);
    aexpr_set_dataset(db, first.get());
    aexpr_dataset_changed(db);
    EXPECT_EQ(RealOf(reader), 12);
}

// Values 10, 20, 21, 30, 40 over the independent values 0, 1, 1, 2, 3 (rising, one repeated), and the
// same values over 0, 2, 1, 3, 3 (not rising): the point nearest the position, the first of equally near
// ones, as a scan of every point finds it.
TEST_F(KeptValueTest, MarkerSearchesFindTheFirstNearestPoint) {
    Define("rising = vs([10, 20, 21, 30, 40], [0, 1, 1, 2, 3])");
    Define("mixed = vs([10, 20, 21, 30, 40], [0, 2, 1, 3, 3])");
    // A copy of a sweep whose order was asked, given other values: its order is asked again.
    Define("reordered = vs(rising, [3, 2, 1, 0, 0])");
    const struct {
        const char* position;
        double rising, mixed, reordered;
    } rows[] = {
        {"1", 20, 21, 21},   {"1.5", 20, 20, 20},   {"2.5", 30, 20, 10},  {"1.2", 20, 21, 21},
        {"1.8", 30, 20, 20}, {"-5", 10, 10, 30},    {"99", 40, 30, 10},   {"0", 10, 10, 30},
        {"3", 40, 30, 10},   {"0.5", 10, 10, 21},
    };
    for (const auto& row : rows) {
        for (const auto& [trace, expected] :
             {std::pair{"rising", row.rising}, {"mixed", row.mixed}, {"reordered", row.reordered}}) {
            const std::string p = row.position;
            auto line = Eval("line_marker(" + p + ", TRUE, \"t\", " + trace + ")");
            ASSERT_TRUE(line.value) << line.error;
            EXPECT_EQ(exprtest::Reals(line.value), std::vector<double>{expected}) << trace << " at " << p;
            auto marker = Eval("marker(" + std::string(trace) + ", " + p + ")");
            ASSERT_TRUE(marker.value) << marker.error;
            EXPECT_EQ(exprtest::Reals(marker.value), std::vector<double>{expected}) << trace << " at " << p;
        }
    }
    // No number, no point.
    auto none = Eval("line_marker(1/0 - 1/0, TRUE, \"t\", rising)");
    ASSERT_TRUE(none.value) << none.error;
    EXPECT_TRUE(std::isnan(exprtest::Reals(none.value).at(0)));
}

TEST_F(KeptValueTest, ANewEquationMayTakeOnlyANameNothingGoesBy) {
    auto data = Dataset("names", {1, 2});
    aexpr_set_dataset(db, data.get());
    Define("gain = 3");
    AvalT* hidden = Define("hidden = 4");
    avoc_set_word_block_flag(aexpr_word(hidden), 1);
    ASSERT_TRUE(autil_perform("KEPTTEST", "decl limit = 40;"));
    const struct {
        const char* name;
        bool unused;
    } rows[] = {
        {"fresh_name", true}, {"hidden", true},       {"gain", false},   {"time", false},
        {"limit", false},     {"line_marker", false}, {"j", false},      {"v(out)", false},
        {"two words", false}, {"1abc", false},        {"", false},       {"if", false},
        {"TRUE", false},      {" fresh", false},      {"fresh ", false},
    };
    for (const auto& row : rows)
        EXPECT_EQ(db->NameUnused(row.name), row.unused) << "\"" << row.name << "\"";
    // The same answer an evaluation of the name gives.
    for (const auto& row : rows)
        if (row.unused) { EXPECT_FALSE(Eval(row.name).value) << row.name; }
    avoc_set_word_block_flag(aexpr_word(hidden), 0);
    EXPECT_FALSE(db->NameUnused("hidden"));
}

} // namespace
