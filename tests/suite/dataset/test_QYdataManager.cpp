/*
 * Writes datasets into a temporary folder through a manager opened for writing, then reads them
 * back, mostly through a second manager on the same path. A variable is described with dm_add_var,
 * filled column by column through the builder that call returns, and reaches the file at
 * dm_commit. Reading goes from dm_find_var to QYvar_locate_data_node, and the node it fills in is
 * what the read calls take. Several tests share the sweep of WriteStepped, so their expected
 * numbers come from its arrays. Scopes matter throughout: a block's end closes the writing manager
 * before the file is opened or examined again.
 */
#include "dataset/QYdataManager.h"
#include "dataset/QYdatasetFileC.h"

#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace {

struct DatasetTest : ::testing::Test {
    QTemporaryDir dir;
    std::string Path(const char* name) const { return dir.filePath(name).toStdString(); }

    // A stepped sweep: R takes three values, frequency has 2, 0 and 3 points under them.
    static void WriteStepped(QYdataManager& dm) {
        std::string error;
        QYattributeList attrs;
        attrs.set("analysis", "AC");
        QYcolumnInfoT r{"R", QYrealT, 0, {}}, f{"frequency", QYrealT, 0, {}};
        f.attrs.set("unit", "Hz");
        std::vector<QYcolumnInfoT> deps = {{"v(out)", QYcomplexT, 0, {}},
                                           {"ok", QYbooleanT, 0, {}},
                                           {"n", QYintegerT, 0, {}},
                                           {"label", QYstringT, 0, {}},
                                           {"w", QYwideT, 2, {}}};
        QYvarBuilderC* b = dm.dm_add_var("v(out)", {r, f}, deps, attrs, error);
        // A failed ASSERT returns from this helper only; the calling test goes on with the failure
        // recorded.
        ASSERT_NE(b, nullptr) << error;
        const double rv[] = {1e3, 2e3, 3e3};
        // The counts cut the flat frequency list into 10, 20 under R = 1000, nothing under 2000
        // and 10, 20, 30 under 3000. They add up to 5, the number of values every dependent gets
        // below.
        const int32_t counts[] = {2, 0, 3};
        const double fv[] = {10, 20, 10, 20, 30};
        // Real and imaginary parts alternate, so ten doubles make five values; the append call
        // counts values, not doubles.
        const double cv[] = {1, -1, 2, -2, 3, -3, 4, -4, 5, -5};
        const uint8_t okv[] = {1, 0, 1, 1, 0};
        const int32_t nv[] = {-1, 7, 8, 9, 2147483647};
        const std::string lv[] = {"a", "", "ccc", "d d", "e"};
        // Column "w" is declared with two words a value, so these ten words are five values too.
        const uint32_t wv[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
        EXPECT_TRUE(b->AppendIndep(0, rv, 3));
        EXPECT_TRUE(b->AppendCounts(1, counts, 3));
        EXPECT_TRUE(b->AppendIndep(1, fv, 2));
        EXPECT_TRUE(b->AppendIndep(1, fv + 2, 3)); // blocks append
        EXPECT_TRUE(b->AppendDep(0, cv, 5));
        EXPECT_TRUE(b->AppendDep(1, okv, 5));
        EXPECT_TRUE(b->AppendDep(2, nv, 5));
        EXPECT_TRUE(b->AppendDepStrings(3, lv, 5));
        EXPECT_TRUE(b->AppendDep(4, wv, 5));
        // This variable has no dependents and takes both independents from the first builder
        // instead of appending them again. The counts are not shared with them and have to be
        // appended here as well.
        QYvarBuilderC* fb = dm.dm_add_var("frequency", {r, f}, {}, {}, error);
        ASSERT_NE(fb, nullptr) << error;
        EXPECT_TRUE(fb->ShareIndep(0, *b, 0));
        EXPECT_TRUE(fb->ShareIndep(1, *b, 1));
        EXPECT_TRUE(fb->AppendCounts(1, counts, 3));
        ASSERT_TRUE(dm.dm_commit(error)) << error;
    }

    // ASSERT cannot be used in a function that returns a value, so a failed open is recorded with
    // EXPECT and the null manager is handed back to the caller.
    std::unique_ptr<QYdataManager> Open(const std::string& path, int flags = QYdmParamsT::ReadF) {
        std::string error;
        auto dm = QYdataManager::dm_new(QYdatasetKind, path, QYdmParamsT{1024, 8, flags}, &error);
        EXPECT_TRUE(dm) << error;
        return dm;
    }
};

TEST_F(DatasetTest, SteppedSweepRoundTrip) {
    const std::string path = Path("ac.ds");
    {
        auto dm = Open(path, QYdmParamsT::ReadF | QYdmParamsT::WriteF);
        ASSERT_TRUE(dm);
        WriteStepped(*dm);
    }
    auto dm = Open(path);
    ASSERT_TRUE(dm);
    std::vector<std::string> names;
    // The comma expression stores the name and then yields true, which lets the walk go on to the
    // next variable.
    dm->dm_foreach_var(1, [&](QYvar* v) { return names.push_back(v->name()), true; });
    EXPECT_EQ(names, (std::vector<std::string>{"v(out)", "frequency"}));
    EXPECT_EQ(dm->dm_foreach_var(0, [](QYvar*) { return true; }), 1); // kind-100 variables left out

    QYvar* v = dm->dm_find_var("v(out)");
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->levels(), 2);
    EXPECT_STREQ(QYattribute_get_variable(&v->attrs(), "analysis"), "AC");
    EXPECT_STREQ(QYattribute_get_variable(&v->indeps()[1].attrs, "unit"), "Hz");
    // The total over all innermost nodes: 2 + 0 + 3.
    EXPECT_EQ(v->descriptor().count, 5);
    EXPECT_EQ(dm->dm_find_var("frequency")->descriptor().kind, QYindexT);

    // A path holds one index for each outer level. The empty path gives the node of R itself with
    // its three values, {1} the step without any frequencies, which is a valid node of no points,
    // and {2} the step at R = 3000.
    QYdatanodeT root, empty, third;
    ASSERT_TRUE(QYvar_locate_data_node(v, {}, root));
    EXPECT_EQ(root.npoints, 3);
    ASSERT_TRUE(QYvar_locate_data_node(v, {1}, empty));
    EXPECT_EQ(empty.npoints, 0);
    ASSERT_TRUE(QYvar_locate_data_node(v, {2}, third));
    EXPECT_EQ(third.npoints, 3);
    // A node carries the outer values that lead to it as text attributes, here the third value of
    // R.
    const QYattributeList nodeAttrs = QYdatanode_attributes(third);
    EXPECT_STREQ(QYattribute_get_variable(&nodeAttrs, "R"), "3000");

    QYcellT cells[3 * 5];
    ASSERT_EQ(QYdatanode_read(third, 1, 0, 10, cells), 3); // the count is cut to the node
    EXPECT_EQ(cells[0].Real(), 10);
    EXPECT_EQ(cells[2].Real(), 30);
    // With 0 as second argument the dependents are read, five cells a point, hence the buffer of 3
    // * 5. Point 1 of this node is point 2 + 0 + 1 = 3 of the whole column, so the cells hold 4 -
    // 4i, true, 9, "d d" and the words 7 and 8.
    ASSERT_EQ(QYdatanode_read(third, 0, 1, 2, cells), 2);
    EXPECT_EQ(cells[0].Re(), 4);
    EXPECT_EQ(cells[0].Im(), -4);
    EXPECT_TRUE(cells[1].Bool());
    EXPECT_EQ(cells[2].Int(), 9);
    EXPECT_STREQ(cells[3].String()->text(), "d d");
    EXPECT_EQ(cells[4].Word(0), 7u);
    EXPECT_EQ(cells[4].Word(1), 8u);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(cells[i].Present(), 1);
    // Two columns from column 2 on, for one point: the node's point 2 is point 4 of the columns,
    // the last entry of nv and lv.
    ASSERT_EQ(QYdatanode_read_specific(third, 2, 2, 2, 1, cells), 1);
    EXPECT_EQ(cells[0].Int(), 2147483647);
    EXPECT_STREQ(cells[1].String()->text(), "e");

    // A complex column fills two doubles a point, so three points need six; the last pair is 5,
    // -5.
    double re[6];
    ASSERT_EQ(QYdatanode_read_values(third, 0, 0, 3, re), 3);
    EXPECT_EQ(re[4], 5);
    EXPECT_EQ(re[5], -5);
}

TEST_F(DatasetTest, NodeAndReadErrors) {
    const std::string path = Path("e.ds");
    {
        auto dm = Open(path, QYdmParamsT::WriteF);
        WriteStepped(*dm);
    }
    auto dm = Open(path);
    QYvar* v = dm->dm_find_var("v(out)");
    QYdatanodeT node;
    // R has three values, so 0 to 2 are the valid indices.
    EXPECT_FALSE(QYvar_locate_data_node(v, {3}, node));
    EXPECT_FALSE(QYvar_locate_data_node(v, {-1}, node));
    EXPECT_FALSE(QYvar_locate_data_node(v, {0, 0}, node)); // deeper than the levels
    ASSERT_TRUE(QYvar_locate_data_node(v, {}, node));
    QYcellT cells[8];
    EXPECT_EQ(QYdatanode_read(node, 0, 0, 1, cells), -1); // dependents live at the innermost level only
    EXPECT_EQ(QYdatanode_read(node, 1, -1, 1, cells), -1);
    // Starting right at the end of the three points is no error and reads nothing, unlike the
    // negative start above.
    EXPECT_EQ(QYdatanode_read(node, 1, 3, 5, cells), 0);
    EXPECT_EQ(QYdatanode_read_specific(node, 4, 2, 0, 1, cells), -1);
}

TEST_F(DatasetTest, IncompleteVariableLeavesOldDatasetAlone) {
    const std::string path = Path("keep.ds");
    {
        auto dm = Open(path, QYdmParamsT::WriteF);
        WriteStepped(*dm);
    }
    const auto before = std::filesystem::file_size(path);
    {
        auto dm = Open(path, QYdmParamsT::ReadF | QYdmParamsT::WriteF);
        EXPECT_EQ(QYdatasetFileC::OpenState(path), 2);
        std::string error;
        QYvarBuilderC* b = dm->dm_add_var("x", {{"t", QYrealT, 0, {}}}, {{"y", QYrealT, 0, {}}}, {}, error);
        ASSERT_NE(b, nullptr);
        const double t[] = {0, 1, 2};
        b->AppendIndep(0, t, 3);
        // One value short of the three in "t". The mismatch shows up at the commit, whose message
        // names the column and both counts.
        b->AppendDep(0, t, 2);
        EXPECT_FALSE(dm->dm_commit(error));
        EXPECT_NE(error.find("\"y\" has 2 values, not 3"), std::string::npos) << error;
        EXPECT_TRUE(dm->dm_find_var("v(out)")); // the old variables stay readable
    }
    // Checked after the writing manager is gone, so whatever it does on closing is covered as
    // well.
    EXPECT_EQ(std::filesystem::file_size(path), before);
    EXPECT_EQ(QYdatasetFileC::OpenState(path), 0);
    for (const auto& e : std::filesystem::directory_iterator(dir.path().toStdString()))
        EXPECT_EQ(e.path().filename(), "keep.ds"); // no temporary file left behind
    EXPECT_TRUE(Open(path)->dm_find_var("v(out)"));
}

// After a commit the manager answers with the new file's variables, not the old ones it held.
TEST_F(DatasetTest, CommittedManagerReadsTheNewFile) {
    const std::string path = Path("swap.ds");
    {
        auto dm = Open(path, QYdmParamsT::WriteF);
        WriteStepped(*dm);
    }
    auto dm = Open(path, QYdmParamsT::ReadF | QYdmParamsT::WriteF);
    // This lookup makes the manager hold the old file's variables before the commit; without it
    // the test could pass without ever replacing them.
    ASSERT_TRUE(dm->dm_find_var("v(out)"));
    std::string error;
    QYvarBuilderC* b = dm->dm_add_var("x", {{"t", QYrealT, 0, {}}}, {{"y", QYrealT, 0, {}}}, {}, error);
    ASSERT_NE(b, nullptr) << error;
    const double t[] = {0, 1, 2}, y[] = {5, 6, 7};
    ASSERT_TRUE(b->AppendIndep(0, t, 3) && b->AppendDep(0, y, 3));
    ASSERT_TRUE(dm->dm_commit(error)) << error;
    // A commit replaces the dataset instead of adding to it: the two old variables are gone and
    // only "x" is left.
    EXPECT_EQ(dm->dm_var_count(), 1u);
    EXPECT_FALSE(dm->dm_find_var("v(out)"));
    std::vector<std::string> names;
    dm->dm_foreach_var(1, [&](QYvar* v) {
        names.push_back(v->name());
        return true;
    });
    EXPECT_EQ(names, std::vector<std::string>{"x"});
    QYdatanodeT node;
    ASSERT_TRUE(QYvar_locate_data_node(dm->dm_find_var("x"), {}, node));
    std::vector<double> got(3);
    ASSERT_EQ(QYdatanode_read_values(node, 0, 0, 3, got.data()), 3);
    EXPECT_EQ(got, (std::vector<double>{5, 6, 7}));
}

TEST_F(DatasetTest, InvalidDescriptions) {
    auto dm = Open(Path("d.ds"), QYdmParamsT::WriteF);
    std::string error;
    // Refused in turn: no columns at all, an unknown type number, a dependent of the index type, a
    // wide column of nine words, and dims given together with two dependents.
    struct Case {
        std::vector<QYcolumnInfoT> indeps, deps;
        std::vector<int64_t> dims;
    } cases[] = {
        {{}, {}, {}},
        {{{"t", 450, 0, {}}}, {}, {}},
        {{{"t", QYrealT, 0, {}}}, {{"y", QYindexT, 0, {}}}, {}},
        {{{"t", QYrealT, 0, {}}}, {{"y", QYwideT, 9, {}}}, {}},
        {{{"t", QYrealT, 0, {}}}, {{"a", QYrealT, 0, {}}, {"b", QYrealT, 0, {}}}, {3}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(dm->dm_add_var("x", c.indeps, c.deps, {}, error, 0, c.dims), nullptr);
    // The refused calls above did not take the name "x", so the first valid description gets it
    // and only the second one is a duplicate.
    EXPECT_NE(dm->dm_add_var("x", {{"t", QYrealT, 0, {}}}, {{"y", QYrealT, 0, {}}}, {}, error), nullptr);
    EXPECT_EQ(dm->dm_add_var("x", {{"t", QYrealT, 0, {}}}, {{"y", QYrealT, 0, {}}}, {}, error), nullptr);
    EXPECT_EQ(error, "variable \"x\" is defined twice");
}

TEST_F(DatasetTest, VariablesOutliveTheirManager) {
    const std::string path = Path("r.ds");
    {
        auto dm = Open(path, QYdmParamsT::WriteF);
        WriteStepped(*dm);
    }
    QYvar* v = nullptr;
    {
        auto dm = Open(path);
        v = dm->dm_find_var("frequency");
        // One reference is the manager's, this one is the test's. When the manager goes the count
        // drops from 2 to 1, and the variable can still read its values until QYvar_unref gives up
        // the last reference.
        QYvar_ref(v);
        EXPECT_EQ(v->refcount(), 2);
    }
    EXPECT_EQ(v->refcount(), 1);
    QYdatanodeT node;
    ASSERT_TRUE(QYvar_locate_data_node(v, {0}, node));
    QYcellT cells[2];
    EXPECT_EQ(QYdatanode_read(node, 1, 0, 2, cells), 2);
    EXPECT_EQ(cells[1].Real(), 20);
    QYvar_unref(v);
}

TEST_F(DatasetTest, MissingOrForeignFiles) {
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // file is opened below.
    std::ofstream(Path("text.ds")) << "not a dataset\n";
    struct Case {
        const char* name;
        const char* message;
    } cases[] = {{"none.ds", "no such dataset file"}, {"text.ds", "not a dataset file (not HDF5)"}};
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(QYdataManager::dm_new(QYdatasetKind, Path(c.name), {}, &error));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
    std::string error;
    EXPECT_FALSE(QYdataManager::dm_new(3, Path("text.ds"), {}, &error));
    QYfileStatusT st;
    // A missing file fails the query itself, while a file of another format is answered with 0 and
    // its state in words[1].
    EXPECT_EQ(QYdataManager_get_file_status(Path("none.ds").c_str(), &st), -1);
    ASSERT_EQ(QYdataManager_get_file_status(Path("text.ds").c_str(), &st), 0);
    EXPECT_EQ(st.words[1], 6);
}

} // namespace
