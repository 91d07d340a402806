// What every link shares: variable lists from name records, sorting, describing an expression text
// without keeping it, dataset attributes from internal variables and the state of a dataset file.
#include "AliasWorldT.h"
#include "FakeServerLinkC.h"

#include "data/DSScommC.h"
#include "data/ExpressInfoC.h"
#include "dataserver/dsetsrv.h"
#include "dataset/QYdataManager.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <string>
#include <vector>

namespace {

// The base link: the file status needs nothing of a server.
class BareLinkForStatus : public DSScommC {};

std::vector<std::string> namesOf(const NameTypeListT& list) {
    std::vector<std::string> out;
    for (const NameTypePairC& p : list)
        out.push_back(p.name.str());
    return out;
}

TEST(DatasetQueries, ConvertNameInfoMapsTypesAndAnalysesAndSkipsIndexVariables) {
    // Row i of the four tables is one record: its analysis and type code go in, and the analysis
    // index and data type at the same position are expected back. Row 0 turns type 200 into 1 and
    // analysis 1 into 3; the last two rows, with analyses 0 and 12, expect index 0.
    DatasetNameInfo record;
    const int analyses[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 12};
    const int32_t indices[] = {3, 4, 7, 6, 5, 8, 9, 1, 2, 0, 0};
    const int types[] = {200, 300, 400, 500, 600, 700, 400, 400, 400, 400, 400};
    const int32_t dataTypes[] = {1, 2, 3, 4, 5, 6, 3, 3, 3, 3, 3};
    for (int i = 0; i < 11; ++i)
        record.items.push_back(
            {"v" + std::to_string(i), types[i], 0, analyses[i], "second" + std::to_string(i)});
    // Types 100, 0 and 800 produce no entry, so 11 of the 14 records are converted.
    record.items.push_back({"sweep", 100, 0, 1, ""});
    record.items.push_back({"odd", 0, 0, 1, ""});
    record.items.push_back({"odd", 800, 0, 1, ""});

    // The list starts with one entry because the conversion appends: 1 + 11 gives the 12 checked
    // below, and record i lands at position i + 1.
    NameTypeListT list{{"kept", 2, 0, ""}};
    DSScommC::ConvertNameInfo(&record, list);
    ASSERT_EQ(list.size(), 12u);
    EXPECT_EQ(list[0].name, StringC("kept"));
    for (int i = 0; i < 11; ++i) {
        const NameTypePairC& p = list[size_t(i) + 1];
        EXPECT_EQ(p.name, StringC("v" + std::to_string(i)));
        EXPECT_EQ(p.dataType, dataTypes[i]) << i;
        EXPECT_EQ(p.analysisType, indices[i]) << i;
        EXPECT_EQ(p.extra, StringC("second" + std::to_string(i)));
    }
    // A null record is accepted and leaves the list as it was, neither cleared nor longer.
    DSScommC::ConvertNameInfo(nullptr, list);
    EXPECT_EQ(list.size(), 12u);
}

TEST(DatasetQueries, AlphabetizeSortsByNameIgnoringCaseAndKeepsTheFields) {
    // The mixed case tells the two orders apart: a plain byte comparison would put the capitals
    // first and give Freq, X1.b, alpha, vout.
    NameTypeListT list{{"vout", 3, 1, "a"}, {"Freq", 4, 2, "b"}, {"alpha", 5, 3, "c"}, {"X1.b", 1, 4, "d"}};
    DSScommC::AlphabetizeVartypeList(list);
    EXPECT_EQ(namesOf(list), (std::vector<std::string>{"alpha", "Freq", "vout", "X1.b"}));
    EXPECT_EQ(list[1].dataType, 4);
    EXPECT_EQ(list[1].analysisType, 2);
    EXPECT_EQ(list[1].extra, StringC("b"));
}

// Builds a string variable for the fake server. The entries of invalid are zero-based positions in
// values, so {1} on g0, g1, g2 marks g1.
FakeServerLinkC::VariableT stringVariable(std::vector<std::string> values, int independents = 1,
                                          std::vector<int32_t> invalid = {}) {
    FakeServerLinkC::VariableT v;
    v.strings = std::move(values);
    v.independents = independents;
    v.invalid = std::move(invalid);
    return v;
}

TEST(DatasetQueries, NewExpressInfoDescribesWithoutKeepingTheExpression) {
    FakeServerLinkC link;
    link.variables["vout"] = stringVariable({"a"});
    auto info = link.GetNewExpressInfo("vout");
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->GetLastDepName(), StringC("vout"));
    // The text has to be registered to be described, so an empty live list shows that the
    // temporary expression was deleted again.
    EXPECT_TRUE(link.live.empty());
    // The notice value goes to 0 and then back to 1, in that order. The failing text below must
    // end at depth 1 too, so the two changes stay paired on the error path.
    EXPECT_EQ(link.noticesTold, (std::vector<int>{0, 1}));

    EXPECT_EQ(link.GetNewExpressInfo("nonsense"), nullptr);
    EXPECT_TRUE(link.live.empty());
    EXPECT_EQ(link.NoticeDepth(), 1);
}

TEST(DatasetQueries, NewExpressInfoWithoutAContextIsNull) {
    FakeServerLinkC link(-1);
    link.variables["vout"] = stringVariable({"a"});
    EXPECT_EQ(link.GetNewExpressInfo("vout"), nullptr);
    // Without a context the call gives up before it touches the notices, so there is nothing to
    // put back.
    EXPECT_TRUE(link.noticesTold.empty());
}

TEST(DatasetQueries, DatasetAttributesComeFromInternalStringVariablesInTableOrder) {
    FakeServerLinkC link;
    const std::string prefix = "__internal_dataset_variable__.";
    link.variables[prefix + "AnalysisFlag"] = stringVariable({"HB", "AC"});
    link.variables[prefix + "DatasetTemplate.DatasetTemplate"] = stringVariable({"tmpl"}, 2);
    link.variables[prefix + "GriddedDatasetName"] = stringVariable({"g0", "g1", "g2"}, 1, {1});
    // Two variables must drop out: this one has the prefix but an integer type, and
    // DatasetTemplateString is a string without the prefix.
    link.variables[prefix + "SimulationResultFlag"] = stringVariable({"1"});
    link.variables[prefix + "SimulationResultFlag"].typeCode = QYintegerT;
    link.variables["DatasetTemplateString"] = stringVariable({"not internal"});

    const AttrListT got = link.GetDatasetAttrList();
    // DatasetTemplate comes first although AnalysisFlag was added first, since the link's own
    // table sets the order. Each value becomes a pair of its own, and an invalid one keeps its
    // place as "<invalid>".
    EXPECT_EQ(got, (AttrListT{{"DatasetTemplate", "tmpl"},
                              {"AnalysisFlag", "HB"},
                              {"AnalysisFlag", "AC"},
                              {"GriddedDatasetName", "g0"},
                              {"GriddedDatasetName", "<invalid>"},
                              {"GriddedDatasetName", "g2"}}));
    EXPECT_TRUE(link.live.empty());
    EXPECT_EQ(link.noticesTold, (std::vector<int>{0, 1}));
}

TEST(DatasetQueries, DatasetAttributesAddressTheInnermostSweepWithOuterIndicesZero) {
    FakeServerLinkC link;
    link.variables["__internal_dataset_variable__.AnalysisFlag"] = stringVariable({"HB"}, 3);
    link.GetDatasetAttrList();
    // With three independents the index vector begins with 2, one less than their number, and the
    // rest is zero.
    EXPECT_EQ(link.lastIndex, (IndexVectorT{2, 0, 0, 0}));
}

TEST(DatasetQueries, DatasetAttributesWithoutAContextAreEmpty) {
    FakeServerLinkC link(-1);
    link.variables["__internal_dataset_variable__.AnalysisFlag"] = stringVariable({"HB"});
    EXPECT_TRUE(link.GetDatasetAttrList().empty());
}

// A dataset file of one real variable, written by the data manager.
void writeDataset(const std::string& path) {
    // The ASSERT macros return from this helper alone, so a caller goes on after a failure here.
    // The commit comes last, once both columns hold their two points.
    std::string error;
    auto dm = QYdataManager::dm_new(QYdatasetKind, path, QYdmParamsT{512, 8, QYdmParamsT::WriteF}, &error);
    ASSERT_NE(dm, nullptr) << error;
    QYvarBuilderC* b = dm->dm_add_var("x", {{"t", QYrealT, 0, {}}}, {{"y", QYrealT, 0, {}}}, {}, error);
    ASSERT_NE(b, nullptr) << error;
    const double t[] = {0, 1}, y[] = {2, 3};
    ASSERT_TRUE(b->AppendIndep(0, t, 2));
    ASSERT_TRUE(b->AppendDep(0, y, 2));
    ASSERT_TRUE(dm->dm_commit(error)) << error;
}

std::vector<bool> booleans(const AvalT* list) {
    std::vector<bool> out;
    for (int i = 0; i < aval_list_length(list); ++i) {
        // The -1 is not a boolean, and a list element that is not one fails the expectation but
        // still adds an entry, so the positions of the result stay aligned with the list.
        int b = -1;
        EXPECT_TRUE(aval_boolean_value(aval_nth_list(list, i), &b));
        out.push_back(b != 0);
    }
    return out;
}

TEST(DatasetQueries, DatasetFileStatusTellsKnownUsableAndExisting) {
    QTemporaryDir dir;
    const std::string root = dir.path().toStdString();
    writeDataset(root + "/good.ds");
    {
        // The name has the right ending but the content is no dataset, which separates the second
        // flag from the other two: junk expects true, false, true.
        QFile bad(QString::fromStdString(root + "/junk.ds"));
        ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
        bad.write("not a dataset");
    }
    // A folder of a dataset's name exists, but the data manager knows no such dataset.
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.ds"));

    BareLinkForStatus link;
    struct CaseT {
        const char* directory;
        const char* dataset;
        std::vector<bool> want;
    };
    // These strings must outlive the table, which keeps just their character pointers. They check
    // that a trailing slash, a "/./" and a name with or without ".ds" all lead to the same file.
    const std::string slashed = root + "/";
    const std::string dotted = root + "/./";
    const CaseT cases[] = {
        {root.c_str(), "good", {true, true, true}},     {slashed.c_str(), "good.ds", {true, true, true}},
        {dotted.c_str(), "good", {true, true, true}},   {root.c_str(), "junk", {true, false, true}},
        {root.c_str(), "folder", {false, false, true}}, {root.c_str(), "missing", {false, false, false}},
    };
    for (const CaseT& c : cases) {
        AvalPtrT status = link.GetDatasetFileStatus(c.directory, c.dataset);
        EXPECT_EQ(booleans(status.get()), c.want) << c.directory << " " << c.dataset;
    }
}

TEST(DatasetQueries, DatasetFileStatusFollowsAliases) {
    QTemporaryDir dir;
    const std::string root = dir.path().toStdString();
    ASSERT_TRUE(QDir(dir.path()).mkdir("runs"));
    writeDataset(root + "/runs/sweep.ds");
    AliasWorldT world({{"last", "runs/sweep"}});
    BareLinkForStatus link;
    // The alias stands for "runs/sweep", which is relative and has no ending. The status is true
    // three times only if the alias is resolved, joined to the given directory and completed with
    // ".ds".
    AvalPtrT status = link.GetDatasetFileStatus(root.c_str(), "$last");
    EXPECT_EQ(booleans(status.get()), (std::vector<bool>{true, true, true}));
}

} // namespace
