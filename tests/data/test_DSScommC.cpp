// The dataset link's base: default answers, link names, contexts, nested change notices, dataset
// aliases and debug tracing.
#include "AliasWorldT.h"
#include "FakeServerLinkC.h"

#include "data/DSScommC.h"
#include "data/ExpressInfoC.h"
#include "dataset/QYdebug.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

// A link that overrides nothing: what the base answers.
class BareLinkC : public DSScommC {};

// Reads the number behind "DSS"; a bare "DSS" would give 0. The check is an EXPECT because the
// ASSERT macros return without a value and do not compile in a function that returns one.
int64_t linkNumber(const DSScommC& link) {
    EXPECT_EQ(link.Name().Left(3), StringC("DSS"));
    return std::atoll(link.Name().c_str() + 3);
}

TEST(DSScommC, BaseAnswersNothingThere) {
    BareLinkC link;
    // Any non-null pointer serves as a handle here; the link's own address is at hand.
    ExprHandleT handle = &link;
    IndexVectorT index{0, 0};
    std::vector<int32_t> invalid;
    // The -5 here and the sevens below are marks: they must still be there after the reads, which
    // shows that the base leaves its output arguments alone.
    int32_t color = -5;
    double buffer[2] = {7, 7};

    EXPECT_EQ(link.Name(), StringC("DSS"));
    EXPECT_EQ(link.Context(), -1);
    EXPECT_FALSE(link.HasContext());
    // Notices start switched on, which is depth 1 and not 0.
    EXPECT_EQ(link.NoticeDepth(), 1);
    EXPECT_EQ(link.RegisterExpression("a", "1", 0), nullptr);
    EXPECT_EQ(link.RegisterConstExpression("a", "1"), nullptr);
    EXPECT_FALSE(link.IsUsedExpression("1"));
    EXPECT_EQ(link.IsValidExpression(handle), 0);
    EXPECT_EQ(link.UpdateExpression("a", "2", handle, 0), 0);
    // The failed update must not replace the caller's handle either.
    EXPECT_EQ(handle, &link);
    AvalPtrT list = link.GetDatasetList(".");
    // The list is empty but never null. ASSERT stops the test here, before the pointer is used.
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(aval_list_length(list.get()), 0);
    EXPECT_TRUE(link.GetVariableList(".", "ds", 1).empty());
    EXPECT_EQ(link.GetNumberOfPoints(handle, index), 0);
    EXPECT_EQ(link.ReadIndependentData(handle, 3, index, 0, 2, buffer, invalid, 8), 0);
    EXPECT_EQ(link.ReadDependentData(handle, 3, index, 0, 2, 1, 0, buffer, invalid, color, 8), 0);
    EXPECT_EQ(buffer[0], 7);
    EXPECT_EQ(color, -5);
    EXPECT_TRUE(invalid.empty());
    EXPECT_EQ(link.DeleteDataset(".", "ds"), 0);
    EXPECT_EQ(link.RenameDataset(".", "a", "b"), 0);
    EXPECT_FALSE(link.IsHandleOfContext("12"));
    EXPECT_EQ(link.GetExpressionFromHandle("12"), nullptr);
    EXPECT_EQ(link.GetExpressInfo(handle), nullptr);
    EXPECT_EQ(link.LookupAlias("x"), StringC());
    // Unlike the delete and rename above, a reset reports 1 although there is nothing to reset.
    EXPECT_EQ(link.ResetDataset("ds"), 1);
    const ExprErrorT error = link.GetExpressionError(handle);
    EXPECT_EQ(error.message, StringC("No error message was returned for this failure."));
    EXPECT_EQ(error.location, 0);
    EXPECT_EQ(error.detail, StringC());
    // Nothing to turn off without a context.
    link.SetChangeNotification(0);
    EXPECT_EQ(link.NoticeDepth(), 1);
}

TEST(DSScommC, ServerLinksAreNumberedInOrder) {
    FakeServerLinkC first;
    FakeServerLinkC second(-1);
    // Compares the two numbers with each other and not with fixed values, because links made by
    // earlier tests in the same process have used up numbers. The second link has no context and
    // is numbered all the same.
    EXPECT_EQ(linkNumber(second), linkNumber(first) + 1);
    EXPECT_EQ(first.Name(), StringC("DSS") + StringC(std::to_string(linkNumber(first))));
}

struct DirectoryCaseT {
    const char* given;
    const char* used;
};

class ConnectDirectory : public ::testing::TestWithParam<DirectoryCaseT> {};

TEST_P(ConnectDirectory, IsTidiedBeforeTheContextIsMade) {
    FakeServerLinkC link(7, GetParam().given, "ds");
    // ASSERT, because the next line reads element 0.
    ASSERT_EQ(link.contextsCreated.size(), 1u);
    EXPECT_EQ(link.contextsCreated[0], std::string(GetParam().used) + "|ds");
    EXPECT_TRUE(link.HasContext());
    EXPECT_EQ(link.Context(), 7);
}

// One trailing slash or backslash is dropped and no more, so "data//" keeps one. A lone "/" stays,
// since without it the root would turn into an empty name, and an empty directory becomes ".".
INSTANTIATE_TEST_SUITE_P(DSScommC, ConnectDirectory,
                         ::testing::Values(DirectoryCaseT{"", "."}, DirectoryCaseT{"data/", "data"},
                                           DirectoryCaseT{"data\\", "data"},
                                           DirectoryCaseT{"data//", "data/"}, DirectoryCaseT{"/", "/"},
                                           DirectoryCaseT{"data", "data"}));

TEST(DSScommC, FailedContextIsCreatedByTheNextChangeOfDefaultDataset) {
    // An id of -1 makes the fake server's context creation fail.
    FakeServerLinkC link(-1);
    EXPECT_FALSE(link.HasContext());
    EXPECT_EQ(link.RegisterExpression("a", "x", 0), nullptr);
    // Notices have no context to go to.
    link.SetChangeNotification(0);
    EXPECT_TRUE(link.noticesTold.empty());

    // This change tries to create the context again. The id is still -1, so it fails and the
    // server is told of no new default.
    link.ChangeDefaultDataset("other/", "ds2");
    EXPECT_FALSE(link.HasContext());
    EXPECT_TRUE(link.defaultsChanged.empty());

    link.SetContextId(11);
    link.ChangeDefaultDataset("other/", "ds2");
    EXPECT_TRUE(link.HasContext());
    EXPECT_EQ(link.Context(), 11);
    EXPECT_EQ(link.contextsCreated.back(), "other|ds2");
    // Once the context exists the new default is also told in the same call; the failed attempt
    // before it left no entry.
    EXPECT_EQ(link.defaultsChanged, std::vector<std::string>{"other|ds2"});
    EXPECT_NE(link.RegisterExpression("a", "x", 0), nullptr);

    // With a context the server is only told the new default.
    link.ChangeDefaultDataset("third", "ds3");
    // Three attempts in all: the constructor, the failed change and the one that succeeded. The
    // last change added none.
    EXPECT_EQ(link.contextsCreated.size(), 3u);
    EXPECT_EQ(link.defaultsChanged.back(), "third|ds3");
}

// The depth runs 1, 0, -1, 0, 1, 2, 1 through this test. The server is told only at the steps from
// 1 to 0 and from 0 to 1; moves below 0 or above 1 stay inside the link.
TEST(DSScommC, ChangeNoticesNest) {
    FakeServerLinkC link;
    link.SetChangeNotification(0);
    link.SetChangeNotification(0);
    link.SetChangeNotification(1);
    // Off twice and on once: still off, and the server heard "off" once.
    EXPECT_EQ(link.noticesTold, std::vector<int>{0});
    EXPECT_EQ(link.NoticeDepth(), 0);
    link.SetChangeNotification(1);
    EXPECT_EQ(link.noticesTold, (std::vector<int>{0, 1}));
    EXPECT_EQ(link.NoticeDepth(), 1);
    // Nesting on top of "on" tells nothing.
    link.SetChangeNotification(1);
    link.SetChangeNotification(0);
    EXPECT_EQ(link.noticesTold.size(), 2u);
}

TEST(DSScommC, OnlyAnExactOneTurnsNoticesBackOn) {
    FakeServerLinkC link;
    link.SetChangeNotification(0);
    // The 2 raises the depth from 0 to 1 like a 1 does, but the server is not told, so the list
    // still holds just the first "off".
    link.SetChangeNotification(2);
    EXPECT_EQ(link.NoticeDepth(), 1);
    EXPECT_EQ(link.noticesTold, std::vector<int>{0});
}

// The dataset and directory passed in, and what both must hold after the call, which changes them
// in place.
struct AliasCaseT {
    const char* dataset;
    const char* directory;
    const char* wantDataset;
    const char* wantDirectory;
};

class ResolveAlias : public ::testing::TestWithParam<AliasCaseT> {};

TEST_P(ResolveAlias, ReplacesOnlyKnownAliases) {
    // While it lives, this object supplies the current document whose aliases are looked up. "abs"
    // is listed twice on purpose: the first entry has to win.
    AliasWorldT world({{"abs", "/sim/results/run1.ds"},
                       {"rel", "sub/run2"},
                       {"back", "C:\\sim\\run3"},
                       {"drive", "D:run4"},
                       {"bare", "run5"},
                       {"top", "/run6"},
                       {"abs", "/shadowed/run7"}});
    StringC dataset = GetParam().dataset;
    StringC directory = GetParam().directory;
    DSScommC::ResolveDatasetAlias(dataset, directory);
    EXPECT_EQ(dataset, StringC(GetParam().wantDataset));
    EXPECT_EQ(directory, StringC(GetParam().wantDirectory));
}

// The alias path is split at its last separator: the tail becomes the dataset, the rest the
// directory. An absolute path replaces the given directory, a relative one is joined to it and
// tidied, so "sub/run2" under "/work/./proj/" gives "/work/proj/sub". Backslashes become slashes,
// and a drive path counts as relative, hence "/work/C:/sim". A "$" alone, an unknown alias and a
// name without "$" change nothing.
INSTANTIATE_TEST_SUITE_P(DSScommC, ResolveAlias,
                         ::testing::Values(AliasCaseT{"$abs", "/work", "run1.ds", "/sim/results"},
                                           AliasCaseT{"$rel", "/work/./proj/", "run2", "/work/proj/sub"},
                                           AliasCaseT{"$rel", "", "run2", "sub"},
                                           AliasCaseT{"$back", "/work", "run3", "/work/C:/sim"},
                                           AliasCaseT{"$drive", "/work", "run4", "/work/D:"},
                                           AliasCaseT{"$bare", "/work", "run5", "/work"},
                                           AliasCaseT{"$top", "/work", "run6", "/"},
                                           AliasCaseT{"$", "/work", "$", "/work"},
                                           AliasCaseT{"$missing", "/work", "$missing", "/work"},
                                           AliasCaseT{"abs", "/work", "abs", "/work"}));

TEST(DSScommC, AliasNeedsACurrentDocumentWithADatasetObject) {
    {
        // The false leaves the document without a dataset object, so the alias has nowhere to be
        // looked up.
        AliasWorldT world({{"a", "/x/y"}}, false);
        StringC dataset = "$a", directory = "d";
        DSScommC::ResolveDatasetAlias(dataset, directory);
        EXPECT_EQ(dataset, StringC("$a"));
    }
    {
        AliasWorldT world({{"a", "/x/y"}});
        // Now the world is still alive but there is no current document.
        world.DropDocument();
        StringC dataset = "$a", directory = "d";
        DSScommC::ResolveDatasetAlias(dataset, directory);
        EXPECT_EQ(dataset, StringC("$a"));
        EXPECT_EQ(directory, StringC("d"));
    }
    // Both worlds have ended with their blocks, so this last call runs with nothing set up at all.
    StringC dataset = "$a", directory = "d";
    DSScommC::ResolveDatasetAlias(dataset, directory);
    EXPECT_EQ(dataset, StringC("$a"));
}

TEST(DSScommC, ConnectResolvesTheDefaultDatasetAlias) {
    AliasWorldT world({{"run", "/sim/run1"}});
    FakeServerLinkC link(7, "/work/", "$run");
    // The alias is absolute, so its directory "/sim" takes the place of "/work" before the context
    // is created.
    EXPECT_EQ(link.contextsCreated, std::vector<std::string>{"/sim|run1"});
    link.ChangeDefaultDataset("/else", "$run");
    EXPECT_EQ(link.defaultsChanged, std::vector<std::string>{"/sim|run1"});
}

TEST(DSScommC, TracedOperationsWriteBeginAndEndWhenBothDebugFlagsAreOn) {
    QTemporaryDir dir;
    const std::string log = dir.filePath("trace.log").toStdString();
    BareLinkC link;
    // Only the pointer is stored, so log has to outlive the tracing; it is set back to null below
    // while log still exists.
    QYdebug_filename = log.c_str();
    QYdebug_instrument = 1;
    QYdebug_instrument_do_timings = 0;
    // Instrumenting is on but timings are off, so this call must leave no trace.
    link.RenameDataset(".", "a", "b");
    QYdebug_instrument_do_timings = 1;
    link.RenameDataset(".", "a", "b");
    NameTypeListT list;
    DSScommC::AlphabetizeVartypeList(list);
    // These are globals: left on, they would make later tests trace too, into a file whose name is
    // gone.
    QYdebug_instrument = 0;
    QYdebug_instrument_do_timings = 0;
    QYdebug_filename = nullptr;

    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    const std::string got = text.str();
    // Position 0 means that the log starts with this rename; the search from position 1 further
    // down shows that there is no second one.
    EXPECT_EQ(got.find("BEGIN DSScommC::RenameDataset : \n"), 0u) << got;
    EXPECT_NE(got.find("END   DSScommC::RenameDataset : "), std::string::npos) << got;
    EXPECT_NE(got.find("BEGIN DSScommC::AlphabetizeVartypeList : \n"), std::string::npos) << got;
    // One traced call per operation: the first rename ran with timings off.
    EXPECT_EQ(got.find("BEGIN DSScommC::RenameDataset", 1), std::string::npos) << got;
}

} // namespace
