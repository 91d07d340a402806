// The in-process library link over the merged dataset server's call interface: equations read their
// data, notices follow a reset, one fetch serves every dependent of a block, and the dataset calls.
#include "AliasWorldT.h"
#include "DssWorldT.h"

#include "data/DatasetLibraryC.h"
#include "data/DssExprStoreC.h"
#include "data/ExpressInfoC.h"
#include "data/dss_interface.h"
#include "dataset/DSexpr_ifc.h"

#include <QFile>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Runs the in-process library link, and the call interface beneath it, against dataset files
// written for each test. The fixture writes a five-point run, opens a link on it and records
// notices in this global list, as the callback receives only a text. Its tests register an
// expression by text, check it, read it through its handle and delete it. The later tests build
// datasets of other shapes, or create contexts and expression rows directly, to check listing,
// naming, row reuse, dependency trees and file operations.
std::vector<std::string> gNotices;

// Building a std::string from a null pointer is undefined, so a null text is recorded as a marker.
void RecordNotice(const char* text) {
    gNotices.push_back(text ? text : "(no text)");
}

class LibraryLink : public ::testing::Test {
protected:
    // The run is on disk before the link is built on it, and the list is cleared before the
    // callbacks are set, so a test starts without notices from the one before.
    void SetUp() override {
        world.WriteRun({1, 2, 3, 4, 5});
        gNotices.clear();
        link = std::make_unique<DatasetLibraryC>(world.Dir().c_str(), "run", nullptr);
        for (int kind = 1; kind <= 4; ++kind)
            link->SetNotifyCallback(kind, RecordNotice);
    }
    // The callbacks are set for the whole process, not for one link, so they would go on recording
    // in later tests if left in place. With the link already gone, they are cleared through the
    // call interface.
    void TearDown() override {
        link.reset();
        for (int kind = 1; kind <= 4; ++kind)
            dss_set_notify_callback(kind, nullptr);
    }

    // Reads all points of dependent dep as reals (type 3, 8 bytes). The server's point count sizes
    // the buffer directly, so the handle must be one that can be evaluated, and dependents must
    // match the expression: 3 for trio, 1 for vout. A failed read gives an empty vector, which no
    // expected list here equals.
    std::vector<double> ReadReals(ExprHandleT h, int dependents, int dep,
                                  std::vector<int32_t>* invalid = nullptr) {
        const int64_t n = link->GetNumberOfPoints(h, {0, 0});
        std::vector<double> out(static_cast<size_t>(n));
        std::vector<int32_t> bad;
        int32_t colour = -1;
        if (!link->ReadDependentData(h, 3, {0, 0}, 0, n, dependents, dep, out.data(), bad, colour, 8))
            return {};
        if (invalid) *invalid = bad;
        return out;
    }

    // Declared before link, so it is built first and destroyed last, and the files outlast the
    // link that reads them.
    DssWorldT world;
    std::unique_ptr<DatasetLibraryC> link;
};

TEST_F(LibraryLink, EquationReadsThroughTheLinkAndReadsAgainAfterTheResetNotice) {
    ASSERT_TRUE(link->HasContext());
    ExprHandleT y = link->RegisterExpression("y", "vout", 1);
    ASSERT_NE(y, nullptr);
    ASSERT_EQ(link->IsValidExpression(y), 1);
    const std::unique_ptr<ExpressInfoC> info = link->GetExpressInfo(y);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->NumDependents(), 1);
    EXPECT_EQ(info->GetIndepName(0), StringC("time"));
    EXPECT_EQ(ReadReals(y, 1, 0), (std::vector<double>{1, 2, 3, 4, 5}));

    // The new run has three points instead of five, so an old count would show as well as old
    // values.
    world.WriteRun({9, 8, 7});
    // Drops the notices of registration and first evaluation, so the counts below cover the reset
    // alone.
    gNotices.clear();
    ASSERT_TRUE(link->ResetDataset((world.Dir() + "/run").c_str()));
    // A handle points to the expression's number, stored as an int64_t, and the notice carries
    // that number. For context 0 and expression 3 the text would be "NOTIFY EXPRCH 0 1 3".
    const std::string expected = "NOTIFY EXPRCH " + std::to_string(link->Context()) + " 1 " +
                                 std::to_string(*static_cast<int64_t*>(y));
    EXPECT_EQ(std::count(gNotices.begin(), gNotices.end(), expected), 1)
        << ::testing::PrintToString(gNotices);
    EXPECT_EQ(std::count(gNotices.begin(), gNotices.end(), "NOTIFY DATASETCHANGE"), 1);
    // The handle survives the reset: the same y is evaluated again and now gives the new data,
    // with no second registration.
    ASSERT_EQ(link->IsValidExpression(y), 1);
    EXPECT_EQ(ReadReals(y, 1, 0), (std::vector<double>{9, 8, 7}));
    link->DeleteExpression(y);
}

// A single dependent is read a block of cells at a time: every value lands at its own index across the
// block edges, and a value that is not a number is listed by its index in the whole read.
TEST_F(LibraryLink, ALongSingleDependentReadsWholeAcrossBlocks) {
    // 100003 is a prime number, so no block size between 1 and that length divides it and the last
    // block is a partial one.
    std::vector<double> values(100003);
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = double(i) * 0.25;
    // Set after the loop, which would otherwise overwrite it.
    values[40000] = std::nan("");
    world.WriteRun(values);
    ASSERT_TRUE(link->ResetDataset((world.Dir() + "/run").c_str()));
    ExprHandleT y = link->RegisterExpression("y", "vout", 1);
    ASSERT_NE(y, nullptr);
    ASSERT_EQ(link->IsValidExpression(y), 1);
    std::vector<int32_t> invalid;
    const std::vector<double> got = ReadReals(y, 1, 0, &invalid);
    ASSERT_EQ(got.size(), values.size());
    // Multiples of 0.25 are exact in a double, so plain equality will do. Index 40000 is left out
    // because a NaN never equals itself.
    for (size_t i = 0; i < values.size(); ++i)
        if (i != 40000) { ASSERT_EQ(got[i], values[i]) << i; }
    EXPECT_EQ(invalid, (std::vector<int32_t>{40000}));
    // With one dependent there is no later read that a kept block could serve.
    EXPECT_FALSE(link->HasCachedBlock());
    link->DeleteExpression(y);
}

// Values the server holds in this process are lent, not copied: a real side as reals, a complex one as
// pairs (real, imaginary), each only when asked as its own type.
TEST_F(LibraryLink, RealAndComplexSidesAreLentAsTheyAreHeld) {
    ExprHandleT y = link->RegisterExpression("y", "vout", 1);
    // Point p of z is the pair (p + 1, 2 * (p + 1)), so swapped halves would be noticed.
    ExprHandleT z = link->RegisterExpression("z", "vout + j * 2 * vout", 1);
    ASSERT_EQ(link->IsValidExpression(y), 1);
    ASSERT_EQ(link->IsValidExpression(z), 1);
    const double* values = nullptr;
    int32_t colour = -1;
    // The second range starts inside the data. Its first pair is (3, 6), which shows that the
    // offset is counted in pairs and not in single doubles.
    for (const auto& [from, count] : std::vector<std::pair<int64_t, int64_t>>{{0, 5}, {2, 3}}) {
        // The values are not copied into a buffer of the caller, so the returned pointer has to be
        // held while they are read. The last argument asks for complexes; left out, it asks for
        // reals.
        std::shared_ptr<const void> lent = link->LendReals(z, 0, {0, 0}, from, count, 1, values, colour, true);
        ASSERT_TRUE(lent) << "from " << from;
        for (int64_t k = 0; k < count; ++k) {
            EXPECT_EQ(values[2 * k], double(from + k + 1)) << k;
            EXPECT_EQ(values[2 * k + 1], 2 * double(from + k + 1)) << k;
        }
        ASSERT_TRUE(link->LendReals(y, 0, {0, 0}, from, count, 1, values, colour));
        EXPECT_EQ(values[0], double(from + 1));
    }
    EXPECT_FALSE(link->LendReals(z, 0, {0, 0}, 0, 5, 1, values, colour)) << "a complex side asked as reals";
    EXPECT_FALSE(link->LendReals(y, 0, {0, 0}, 0, 5, 1, values, colour, true)) << "a real side asked as complexes";
    // Points 3 to 5 are asked for, but the last is 4. The request is refused as a whole, not cut
    // short.
    EXPECT_FALSE(link->LendReals(z, 0, {0, 0}, 3, 3, 1, values, colour, true)) << "past the end";
    link->DeleteExpression(z);
    link->DeleteExpression(y);
}

TEST_F(LibraryLink, OneFetchServesEveryDependentOfABlock) {
    ExprHandleT t = link->RegisterExpression("t", "trio", 1);
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(link->IsValidExpression(t), 1);
    // Only the difference counts, as checking the expression may already have fetched something.
    const int64_t before = link->Fetches();
    EXPECT_EQ(ReadReals(t, 3, 0), (std::vector<double>{10, 20, 30, 40}));
    // After dependent 0 the block is kept, because dependents 1 and 2 are still to be read from
    // it.
    EXPECT_TRUE(link->HasCachedBlock());
    EXPECT_EQ(ReadReals(t, 3, 1), (std::vector<double>{11, 21, 31, 41}));
    EXPECT_EQ(ReadReals(t, 3, 2), (std::vector<double>{12, 22, 32, 42}));
    EXPECT_EQ(link->Fetches(), before + 1);
    // The last dependent has been handed out, so the block is released. Reading one of them again
    // would need a new fetch.
    EXPECT_FALSE(link->HasCachedBlock());
    link->DeleteExpression(t);
}

TEST_F(LibraryLink, ACachedBlockIsNotServedToAnotherRead) {
    ExprHandleT t = link->RegisterExpression("t", "trio", 1);
    ExprHandleT y = link->RegisterExpression("y", "vout", 1);
    ASSERT_TRUE(t && y);
    // Only dependent 0 of the three is read, as the dataset attribute scan does; the next read of another
    // expression must see its own values.
    EXPECT_EQ(ReadReals(t, 3, 0), (std::vector<double>{10, 20, 30, 40}));
    // The block of t still waits for dependents 1 and 2 at this point, so it must be matched to
    // its own expression before it is used.
    EXPECT_EQ(ReadReals(y, 1, 0), (std::vector<double>{1, 2, 3, 4, 5}));
    link->DeleteExpression(t);
    link->DeleteExpression(y);
}

TEST_F(LibraryLink, TraceColourComesFromTheResultAttributes) {
    ExprHandleT t = link->RegisterExpression("t", "trio", 1);
    ASSERT_NE(t, nullptr);
    std::vector<double> out(4);
    std::vector<int32_t> invalid;
    // Starts away from the expected 7, so the check passes only if the read sets the colour.
    int32_t colour = -1;
    ASSERT_EQ(link->ReadDependentData(t, 3, {0, 0}, 0, 4, 3, 2, out.data(), invalid, colour, 8), 1);
    EXPECT_EQ(colour, 7);
    link->DeleteExpression(t);
}

// A failed read returns 0 but still overwrites the caller's buffer, so a caller that ignores the
// result gets zeros instead of old contents. Nothing stays cached that a later read could take for
// good data.
TEST_F(LibraryLink, AFailedFetchZeroFillsAndDropsTheCache) {
    ExprHandleT t = link->RegisterExpression("t", "trio", 1);
    ASSERT_NE(t, nullptr);
    // Filled with -1 so that the zeros below can only come from the failed read.
    std::vector<double> out(4, -1);
    std::vector<int32_t> invalid;
    int32_t colour = -1;
    // Points past the end of the node: the server reads nothing.
    EXPECT_EQ(link->ReadDependentData(t, 3, {0, 0}, 10, 4, 3, 0, out.data(), invalid, colour, 8), 0);
    EXPECT_EQ(out, (std::vector<double>{0, 0, 0, 0}));
    EXPECT_FALSE(link->HasCachedBlock());
    link->DeleteExpression(t);
}

TEST_F(LibraryLink, RegistrationFailuresAndErrors) {
    EXPECT_TRUE(link->IsUsedExpression("1 +"));
    EXPECT_FALSE(link->IsUsedExpression("nosuchvariable"));
    EXPECT_EQ(link->RegisterExpression("bad", "1 +", 1), nullptr);
    // A text that does not parse yields no handle, so the reason for the last failed registration
    // is asked for with a null one.
    const ExprErrorT create = link->GetExpressionError(nullptr);
    EXPECT_FALSE(create.message.IsEmpty());
    // The default message would mean that the server gave no reason of its own.
    EXPECT_NE(create.message, ExprErrorT().message);

    ExprHandleT ok = link->RegisterExpression("ok", "vout", 1);
    ASSERT_NE(ok, nullptr);
    char* message = nullptr;
    int64_t location = 0;
    // For a sound expression the call returns 0 and leaves the message pointer null, so there is
    // no text to read.
    EXPECT_EQ(dss_get_expression_error(static_cast<DssHandleT>(ok), &message, &location, nullptr), 0);
    EXPECT_EQ(message, nullptr);
    link->DeleteExpression(ok);

    // This text parses, so it does get a handle; the unknown variable shows only when the
    // expression is checked. A caller therefore has to test both for null and for validity, and
    // still delete the handle.
    ExprHandleT missing = link->RegisterExpression("m", "nosuchvariable", 1);
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(link->IsValidExpression(missing), 0);
    EXPECT_NE(link->GetExpressionError(missing).message, ExprErrorT().message);
    link->DeleteExpression(missing);
}

TEST_F(LibraryLink, HandleTextsAndConstants) {
    ExprHandleT y = link->RegisterExpression("y", "vout", 1);
    ASSERT_NE(y, nullptr);
    // Copied out now because the number is needed once more after the delete, when y may no longer
    // be read.
    const int64_t id = *static_cast<int64_t*>(y);
    EXPECT_EQ(link->GetExpressionFromHandle(std::to_string(id).c_str()), y);
    EXPECT_TRUE(link->IsHandleOfContext(std::to_string(link->Context()).c_str()));
    EXPECT_FALSE(link->IsHandleOfContext(std::to_string(link->Context() + 100).c_str()));
    ExprHandleT c = link->RegisterConstExpression("c", "2 * 21");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(link->IsValidExpression(c), 1);
    EXPECT_EQ(dss_number_of_points(static_cast<DssHandleT>(c), {}), 1);
    // A constant has no sweep. With no index it counts as one point, while an index of {0} names a
    // dimension it does not have and gives -1, so the result must be checked before it is used as
    // a size.
    EXPECT_EQ(dss_number_of_points(static_cast<DssHandleT>(c), {0}), -1);
    link->DeleteExpression(c);
    link->DeleteExpression(y);
    // Once the expression is deleted, its number no longer leads to a handle.
    EXPECT_EQ(link->GetExpressionFromHandle(std::to_string(id).c_str()), nullptr);
}

// Copies the texts, because at the call sites the list is a temporary that ends with the
// statement.
std::vector<std::string> Texts(const AvalT* list) {
    std::vector<std::string> out;
    for (int i = 0; i < aval_list_length(list); ++i)
        out.emplace_back(aval_string_data(aval_nth_list(list, i)));
    return out;
}

TEST(LibraryLinkAliases, DatasetListAddsTheDocumentsAliasesWhoseFilesExist) {
    DssWorldT world;
    world.WriteSingle("one.ds", 1);
    world.WriteSingle("two.ds", 2);
    // One alias with a relative file, one whose file is missing and one with a full path. Those
    // that exist follow the datasets in the order given here, marked with "$"; "gone" is dropped.
    AliasWorldT aliases({{"near", "two.ds"}, {"gone", "missing.ds"}, {"far", world.Path("one.ds").c_str()}});
    PVvalT document, dataset;
    ASSERT_TRUE(PVrootLinkT::Root()->Get("CurrentObject", document));
    // The aliases belong to the document, so the link is given the object reached through the
    // document's "DatasetServer" as its owner.
    ASSERT_TRUE(document.GetGo()->Get("DatasetServer", dataset));
    DatasetLibraryC link(world.Dir().c_str(), "one", dataset.GetGo());
    EXPECT_EQ(Texts(link.GetDatasetList(world.Dir().c_str()).get()),
              (std::vector<std::string>{"one", "two", "$near", "$far"}));
    // Without an owner there is no document to ask, and only the files in the directory are
    // listed.
    DatasetLibraryC ownerless(world.Dir().c_str(), "one", nullptr);
    EXPECT_EQ(Texts(ownerless.GetDatasetList(world.Dir().c_str()).get()),
              (std::vector<std::string>{"one", "two"}));
}

TEST(LibraryLinkVariables, AbbreviatedAndSortedOnRequest) {
    DssWorldT world;
    std::string error;
    auto dm = QYdataManager::dm_new(QYdatasetKind, world.Path("n.ds"), {0, 0, QYdmParamsT::WriteF}, &error);
    ASSERT_TRUE(dm) << error;
    const double v = 1;
    // Written with "c" before "a", so the order of writing and the sorted order differ and the two
    // requests can be told apart.
    for (const char* name : {"c.d.x", "a.b.x"}) {
        QYvarBuilderC* b = dm->dm_add_var(name, {}, {{name, QYrealT, 0, {}}}, {}, error);
        ASSERT_TRUE(b) << error;
        b->AppendDep(0, &v, 1);
    }
    // Committed before the link is made, as the link reads the dataset from the directory.
    ASSERT_TRUE(dm->dm_commit(error)) << error;
    DatasetLibraryC link(world.Dir().c_str(), "n", nullptr);
    const auto names = [](const NameTypeListT& list) {
        std::vector<std::string> out;
        for (const NameTypePairC& p : list)
            out.push_back(p.name.str());
        return out;
    };
    // With 1 the names come whole and in the order they were written.
    EXPECT_EQ(names(link.GetVariableList(world.Dir().c_str(), "n", 1)),
              (std::vector<std::string>{"c.d.x", "a.b.x"}));
    // With 7 they are cut to the shortest tail that is still unique, then sorted. Both names end
    // in "x", so one more part is kept: "a.b.x" becomes "b.x".
    EXPECT_EQ(names(link.GetVariableList(world.Dir().c_str(), "n", 7)),
              (std::vector<std::string>{"b.x", "d.x"}));
}

// The names a user plots: whole names (an abbreviation such as ".v(out)" names nothing), the elements of
// arrays instead of their groups, network parameters in the form equations read them.
TEST(LibraryLinkVariables, PlotNamesAreWholeNamesAndArrayElements) {
    DssWorldT world;
    std::string error;
    auto dm = QYdataManager::dm_new(QYdatasetKind, world.Path("p.ds"), {0, 0, QYdmParamsT::WriteF}, &error);
    ASSERT_TRUE(dm) << error;
    const double v = 1;
    for (const char* name : {"v(out)", "i(v1)", "S[1,1]", "S[2,1]", "X[10,1]", "T[1]"}) {
        QYvarBuilderC* b = dm->dm_add_var(name, {}, {{name, QYrealT, 0, {}}}, {}, error);
        ASSERT_TRUE(b) << error;
        b->AppendDep(0, &v, 1);
    }
    ASSERT_TRUE(dm->dm_commit(error)) << error;
    DatasetLibraryC link(world.Dir().c_str(), "p", nullptr);
    const auto names = [](const NameTypeListT& list) {
        std::vector<std::string> out;
        for (const NameTypePairC& p : list)
            out.push_back(p.name.str());
        // Sorted here so that the test checks which names are given and not their order. Capitals
        // come before small letters in this comparison.
        std::sort(out.begin(), out.end());
        return out;
    };
    // "S[1,1]" becomes "S11", while "X[10,1]" and "T[1]" keep their brackets.
    EXPECT_EQ(names(link.GetVariableList(world.Dir().c_str(), "p", 4 | DSScommC::kPlotNamesFlag)),
              (std::vector<std::string>{"S11", "S21", "T[1]", "X[10,1]", "i(v1)", "v(out)"}));
    // Without it the arrays are groups and the names shortest tails.
    EXPECT_EQ(names(link.GetVariableList(world.Dir().c_str(), "p", 6)),
              (std::vector<std::string>{".i(v1)", ".v(out)", "S", "T", "X"}));
}

TEST(LibraryLinkVariables, PlotNameOfANetworkParameter) {
    // A joined name needs two indices of one digit each, not zero: "Y[1,9]" gives "Y19". "S[10,1]"
    // stays, since "S101" would not show where the first index ends. "S[0,1]", "S[1]" and
    // "SS[1,1]" also stay, and an empty name passes through.
    const struct {
        const char* name;
        const char* plotted;
    } cases[] = {{"S[2,1]", "S21"}, {"Y[1,9]", "Y19"}, {"S[10,1]", "S[10,1]"}, {"S[0,1]", "S[0,1]"},
                 {"SS[1,1]", "SS[1,1]"}, {"S[1]", "S[1]"}, {"v(out)", "v(out)"}, {"", ""}};
    for (const auto& c : cases)
        EXPECT_EQ(DSScommC::PlotName(c.name).str(), c.plotted) << c.name;
}

struct SuffixCase {
    const char* given;
    const char* stored;
};

TEST(DssCallInterface, ContextDatasetNamesGetOneSuffix) {
    // The suffix is recognised in either case and kept as typed, so "run.DS" gets no second one.
    // The name "ds" has no dot before it, so it is a plain name and becomes "ds.ds".
    const SuffixCase cases[] = {
        {"run", "run.ds"}, {"run.ds", "run.ds"}, {"run.DS", "run.DS"}, {"ds", "ds.ds"}};
    for (const SuffixCase& c : cases) {
        SCOPED_TRACE(c.given);
        const int64_t ctx = dss_create_context("/tmp", c.given);
        ASSERT_GE(ctx, 0);
        EXPECT_EQ(DSexpr_ifc_get_context(ctx)->dataset, c.stored);
        EXPECT_TRUE(dss_delete_context(ctx));
    }
}

TEST(DssCallInterface, ExpressionsNeedAContextAndAText) {
    DssWorldT world;
    world.WriteRun({1});
    const int64_t ctx = dss_create_context(world.Dir().c_str(), "run");
    EXPECT_EQ(dss_register_expression(ctx, "", 1), nullptr);
    EXPECT_EQ(dss_register_expression(ctx, nullptr, 1), nullptr);
    EXPECT_EQ(dss_register_expression(ctx + 1000, "a=vout", 1), nullptr);
    // The same failure has two forms: the store returns row -1, the call interface a null handle.
    EXPECT_EQ(DssExprStoreC::Instance().CreateRow(ctx + 1000, "a=vout", 1, false), -1);
    EXPECT_EQ(dss_delete_expression(nullptr), 0);
    EXPECT_TRUE(dss_delete_context(ctx));
    // The second delete finds no such context and says so.
    EXPECT_FALSE(dss_delete_context(ctx));
}

// A new expression takes the lowest row given back, whatever rows were given back before or after it.
TEST(DssCallInterface, ANewExpressionTakesTheLowestFreeRow) {
    DssWorldT world;
    world.WriteRun({1});
    const int64_t ctx = dss_create_context(world.Dir().c_str(), "run");
    DssExprStoreC& store = DssExprStoreC::Instance();
    const int64_t a = store.CreateRow(ctx, "1", 1, false), b = store.CreateRow(ctx, "2", 1, false),
                  c = store.CreateRow(ctx, "3", 1, false);
    ASSERT_TRUE(a >= 0 && b >= 0 && c >= 0);
    EXPECT_TRUE(store.DeleteRow(b));
    EXPECT_EQ(store.CreateRow(ctx, "4", 1, false), b);
    // Here c is given back before a, yet "5" takes a and "6" takes c: the row number decides, not
    // which was freed first.
    EXPECT_TRUE(store.DeleteRow(c));
    EXPECT_TRUE(store.DeleteRow(a));
    EXPECT_EQ(store.CreateRow(ctx, "5", 1, false), a);
    EXPECT_EQ(store.CreateRow(ctx, "6", 1, false), c);
    // A text that does not compile leaves its row free for the next.
    EXPECT_TRUE(store.DeleteRow(a));
    EXPECT_EQ(store.CreateRow(ctx, "(", 1, false), -1);
    EXPECT_EQ(store.CreateRow(ctx, "7", 1, false), a);
    EXPECT_TRUE(dss_delete_context(ctx));
}

// The two trees of the hierarchy window: what uses an equation and what an expression uses, each in
// pre-order, a cycle ended where a name comes back on its own path.
TEST(DssCallInterface, TreesOfDependentsAndOfUsedEquations) {
    DssWorldT world;
    world.WriteRun({1});
    const int64_t ctx = dss_create_context(world.Dir().c_str(), "run");
    std::vector<DssHandleT> handles;
    // An equation may name one that is registered later: loop_a uses loop_b a step before it
    // exists. This is what lets the two form a cycle.
    for (const char* text : {"level=5", "top=level * 4", "spare=1", "loop_a=loop_b + top", "loop_b=loop_a + 1",
                             "trace1=top + spare + loop_a + vout"}) {
        handles.push_back(dss_register_expression(ctx, text, 1));
        ASSERT_NE(handles.back(), nullptr) << text;
    }
    using Names = std::vector<std::string>;
    const DssHandleT level = handles[0], top = handles[1], trace = handles[5];
    // Only the equations named directly in the text are given, in alphabetical order. vout is a
    // dataset variable and not an equation, so it is left out.
    EXPECT_EQ(dss_get_used_expressions(trace), (Names{"loop_a", "spare", "top"}));
    // Each entry is the depth, "%" and the name. Below loop_a comes loop_b, whose own use of
    // loop_a is cut off because that name is already on the path. The check covers the path and
    // not the whole tree, so top is listed a second time at depth 0, again with level below it.
    EXPECT_EQ(dss_get_used_tree(trace), (Names{"0%loop_a", "1%loop_b", "1%top", "2%level", "0%spare", "0%top", "1%level"}));
    EXPECT_EQ(dss_get_used_tree(level), Names{});
    // The other direction: level is used by top, and top by loop_a and trace1. Below loop_a come
    // loop_b and trace1, so trace1 appears once for each path that reaches it.
    EXPECT_EQ(dss_get_dependent_tree(level), (Names{"0%top", "1%loop_a", "2%loop_b", "2%trace1", "1%trace1"}));
    EXPECT_EQ(dss_get_dependent_tree(trace), Names{});
    EXPECT_EQ(dss_get_used_expressions(top), Names{"level"});
    for (DssHandleT h : handles) dss_delete_expression(h);
    EXPECT_TRUE(dss_delete_context(ctx));
}

TEST(DssCallInterface, ListsDatasetsWithoutTheirSuffix) {
    DssWorldT world;
    world.WriteSingle("one.ds", 1);
    world.WriteSingle("two.ds", 2);
    char** names = nullptr;
    int count = 0;
    ASSERT_TRUE(dss_list_datasets(world.Dir().c_str(), &names, &count));
    ASSERT_EQ(count, 2);
    EXPECT_STREQ(names[0], "one");
    EXPECT_STREQ(names[1], "two");
    // The array and its texts are the caller's to release, and the count must be passed along with
    // them.
    dss_free_name_list(names, count);
    EXPECT_FALSE(dss_list_datasets((world.Dir() + "/missing").c_str(), &names, &count));
}

TEST(DssCallInterface, VariableNamesByKind) {
    DssWorldT world;
    world.WriteRun({1, 2});
    DatasetNameInfo* all = dss_list_variable_names(world.Dir().c_str(), "run", 1);
    ASSERT_NE(all, nullptr);
    std::vector<std::string> names;
    for (const DatasetNameItemT& item : all->items)
        names.push_back(item.name);
    EXPECT_EQ(names, (std::vector<std::string>{"vout", "trio", "big"}));
    dss_free_name_info(all);
    // Null is returned both for a kind with nothing to list and for a dataset that does not exist,
    // so the pointer must be tested before its items are read.
    EXPECT_EQ(dss_list_variable_names(world.Dir().c_str(), "run", 4), nullptr);
    EXPECT_EQ(dss_list_variable_names(world.Dir().c_str(), "missing", 1), nullptr);
}

// Asks the file system directly, so the tests do not rely on the server's own view of its files.
bool Exists(const std::string& path) {
    return QFile::exists(QString::fromStdString(path));
}

TEST(DssCallInterface, RenameKeepsASourceItCannotRead) {
    DssWorldT world;
    QFile bad(QString::fromStdString(world.Path("locked.ds")));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not a dataset");
    // Closing writes the buffered text out, so the rename finds it on disk.
    bad.close();
    world.WriteSingle("target.ds", 5);
    // A rename replaces an existing target, so the source has to be read successfully before the
    // target is touched. Here that fails, and both files must remain.
    EXPECT_EQ(dss_rename_dataset(world.Path("locked").c_str(), world.Path("target").c_str()), 0);
    EXPECT_TRUE(Exists(world.Path("locked.ds")));
    EXPECT_TRUE(Exists(world.Path("target.ds")));
}

TEST(DssCallInterface, RenameMovesOverTheTargetAndKeepsSnapshotNames) {
    DssWorldT world;
    world.WriteSingle("new.ds", 1);
    world.WriteSingle("old.ds", 2);
    ASSERT_EQ(dss_rename_dataset(world.Path("new").c_str(), world.Path("old").c_str()), 1);
    EXPECT_FALSE(Exists(world.Path("new.ds")));
    // Opened again from the target path, which shows that the file itself was moved and still
    // reads as a dataset.
    auto dm = QYdataManager::dm_new(QYdatasetKind, world.Path("old.ds"), {});
    ASSERT_TRUE(dm);
    ASSERT_NE(dm->dm_find_var("x"), nullptr);

    world.WriteSingle("doc.snapshot.tmp.ds", 3);
    // WriteSingle is given a name ending in ".ds", so the snapshot file, which has no such suffix,
    // is made by renaming it afterwards.
    ASSERT_TRUE(QFile::rename(QString::fromStdString(world.Path("doc.snapshot.tmp.ds")),
                              QString::fromStdString(world.Path("doc.snapshot.tmp"))));
    // The source name is used as it stands, while the target "doc" gains its suffix and becomes
    // "doc.ds".
    ASSERT_EQ(dss_rename_dataset(world.Path("doc.snapshot.tmp").c_str(), world.Path("doc").c_str()), 1);
    EXPECT_TRUE(Exists(world.Path("doc.ds")));
    EXPECT_FALSE(Exists(world.Path("doc.snapshot.tmp")));
    // A missing source gives 0, and the existing target is left in place.
    EXPECT_EQ(dss_rename_dataset(world.Path("gone").c_str(), world.Path("doc").c_str()), 0);
    EXPECT_TRUE(Exists(world.Path("doc.ds")));
}

TEST(DssCallInterface, DeleteAndResetOfDatasets) {
    DssWorldT world;
    world.WriteSingle("d.ds", 1);
    EXPECT_EQ(dss_delete_dataset(world.Dir().c_str(), "d"), 1);
    EXPECT_FALSE(Exists(world.Path("d.ds")));
    // Deleting a dataset that is already gone reports 0.
    EXPECT_EQ(dss_delete_dataset(world.Dir().c_str(), "d"), 0);
    // A reset needs no file: it succeeds even though the dataset has just been deleted.
    EXPECT_EQ(dss_reset_dataset(world.Path("d").c_str()), 1);
}

} // namespace
