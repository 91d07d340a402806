// The client library against a dataset server in another process: contexts, expressions, result
// descriptions, reads in cell blocks with strings, errors and the dataset operations.
#include "dataserver/QYvarIO.h"
#include "dataserver/dsetsrv.h"
#include "dataset/QYdataManager.h"
#include "gemx/gemx.h"

#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <cstdlib>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

// SetUpTestSuite copies this environment for the server process and adds two entries to it.
extern char** environ;

namespace {

// One server for the whole program: the connection is process-wide.
class DataServerTest : public ::testing::Test {
protected:
    // The order matters. The channel directory is put in the environment before gemx_init and
    // before the copy made for the child, so both processes use the same one. The datasets are
    // written before the server starts, and the client object is made last, once the server's name
    // can be found.
    static void SetUpTestSuite() {
        runtime = new QTemporaryDir;
        data = new QTemporaryDir;
        qputenv(GEMX_ENV_DIR, runtime->path().toLocal8Bit());
        char name[] = "test_dataserver";
        char* argv[] = {name, nullptr};
        int argc = 1, own = -1;
        ASSERT_TRUE(gemx_init(&argc, argv, &own)) << gemx_last_error();
        gemx_set_wait_timeout(20000);
        WriteDatasets();
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e)
            env.push_back(*e);
        env.push_back(std::string(GEMX_ENV_PARENT) + "=" + gemx_own_address());
        env.push_back(std::string(GEMX_ENV_SERVER_NAME) + "=" + DataServerDefaultName);
        // The pointers refer to the strings in env, so they are taken after its last push_back; a
        // later one could move the strings. posix_spawn needs the closing null.
        std::vector<char*> envp;
        for (auto& e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        char* args[] = {const_cast<char*>(DSS_TEST_SERVER), nullptr};
        // posix_spawn returns the error number itself, so success is 0.
        ASSERT_EQ(posix_spawn(&pid, DSS_TEST_SERVER, nullptr, nullptr, args, envp.data()), 0);
        int handle = -1;
        ASSERT_TRUE(gemx_wait_peer(pid, &handle, 20000));
        // A connected peer may not have its server name registered yet, so this polls for up to
        // 200 times 25 ms, 5 seconds in all.
        for (int i = 0; i < 200 && !gemx_query_server_address(DataServerDefaultName, nullptr); ++i)
            QThread::msleep(25);
        server = DataServer_new(nullptr);
        ASSERT_NE(server, nullptr);
    }
    static void TearDownTestSuite() {
        // pid is -1 when no server was started, and kill with -1 would signal every process the
        // user may signal. waitpid then collects the killed child.
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        gemx_deinit();
        qunsetenv(GEMX_ENV_DIR);
        delete data;
        delete runtime;
    }

    // Writes run.ds with a nested sweep of mixed dependents and a large flat variable, and
    // other.ds with a single value for the tests that move and delete files.
    static void WriteDatasets() {
        std::string error;
        auto dm =
            QYdataManager::dm_new(QYdatasetKind, Dir() + "/run.ds", {0, 0, QYdmParamsT::WriteF}, &error);
        QYattributeList attrs;
        attrs.set("analysis", "AC");
        QYcolumnInfoT r{"R", QYrealT, 0, {}}, f{"frequency", QYrealT, 0, {}};
        QYvarBuilderC* b = dm->dm_add_var(
            "v(out)", {r, f}, {{"v(out)", QYcomplexT, 0, {}}, {"label", QYstringT, 0, {}}}, attrs, error);
        const double rv[] = {1e3, 2e3, 3e3}, fv[] = {10, 20, 10, 20, 30},
                     cv[] = {1, -1, 2, -2, 3, -3, 4, -4, 5, -5};
        // Splits the five frequency values among the three R points: R 1000 has 10 and 20, R 2000
        // has none, R 3000 has 10, 20 and 30. The counts must add up to the values appended below.
        const int32_t counts[] = {2, 0, 3};
        const std::string labels[] = {"a", "b", "c", "NOTIFY d", "e"};
        b->AppendIndep(0, rv, 3), b->AppendCounts(1, counts, 3), b->AppendIndep(1, fv, 5);
        b->AppendDep(0, cv, 5), b->AppendDepStrings(1, labels, 5);
        QYvarBuilderC* s = dm->dm_add_var("S[1,1]", {{"frequency", QYrealT, 0, {}}},
                                          {{"S[1,1]", QYcomplexT, 0, {}}}, {}, error);
        // The 200000 numbers serve as 100000 complex values, so point i is (2i, 2i + 1). The sweep
        // uses the first 100000 of them.
        std::vector<double> big(200000);
        for (size_t i = 0; i < big.size(); ++i)
            big[i] = double(i);
        s->AppendIndep(0, big.data(), 100000), s->AppendDep(0, big.data(), 100000);
        ASSERT_TRUE(dm->dm_commit(error)) << error;
        auto other =
            QYdataManager::dm_new(QYdatasetKind, Dir() + "/other.ds", {0, 0, QYdmParamsT::WriteF}, &error);
        // A variable without independents, holding the one value 1000.
        QYvarBuilderC* o = other->dm_add_var("x", {}, {{"x", QYrealT, 0, {}}}, {}, error);
        o->AppendDep(0, rv, 1);
        ASSERT_TRUE(other->dm_commit(error)) << error;
    }

    static std::string Dir() { return data->path().toStdString(); }

    static QTemporaryDir* runtime;
    static QTemporaryDir* data;
    static pid_t pid;
    static DataServerC* server;
};

QTemporaryDir* DataServerTest::runtime = nullptr;
QTemporaryDir* DataServerTest::data = nullptr;
pid_t DataServerTest::pid = -1;
DataServerC* DataServerTest::server = nullptr;

// Follows one expression through its whole life: create, evaluate, describe, count, read, change
// and delete. Evaluation has to come before the description and the reads, because it is what
// makes the server find the variable.
TEST_F(DataServerTest, ExpressionsDescribeAndReadSweeps) {
    const int64_t ctx = dexpr_create_context(server, Dir().c_str(), "run.ds");
    ASSERT_GE(ctx, 0);
    EXPECT_TRUE(dexpr_dataset_change_notification(ctx, 1));
    DexprExpressionT* e = dexpr_create_expression(ctx, "a=v(out)");
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(dataset_get_expression_from_handle(long(dexpr_id(e))), e);
    EXPECT_EQ(dataset_get_context_from_handle(long(dexpr_id(e))), ctx);
    ASSERT_TRUE(dexpr_evaluate_expression(e));

    DexprInfoT* info = dexpr_get_expression_info(e);
    ASSERT_NE(info, nullptr);
    EXPECT_STREQ(QYattribute_get_variable(&info->attrs, "analysis"), "AC");
    ASSERT_EQ(info->indeps.size(), 2u);
    EXPECT_EQ(info->indeps[1].name, "frequency");
    EXPECT_EQ(info->indeps[1].type, QYrealT);
    ASSERT_EQ(info->deps.size(), 2u);
    EXPECT_EQ(info->deps[0].type, QYcomplexT);
    EXPECT_EQ(info->deps[1].type, QYstringT);
    dexpr_free_expression_info(info);

    // The empty index counts the outer R points; {1} and {2} count the frequencies under the
    // second and third R. An empty sweep is 0, while an index outside the sweep is negative.
    EXPECT_EQ(dexpr_get_number_of_points(e, {}), 3);
    EXPECT_EQ(dexpr_get_number_of_points(e, {1}), 0);
    EXPECT_EQ(dexpr_get_number_of_points(e, {2}), 3);
    EXPECT_LT(dexpr_get_number_of_points(e, {7}), 0);

    // Room for 3 points of 2 dependents and one spare cell.
    QYcellT cells[2 * 3 + 1];
    // Ten points are asked for and three exist. The group starts at the third stored value, so
    // cells[2], the first dependent of point 1, is (4, -4), and cells[3] is its label.
    ASSERT_EQ(dexpr_read_dependent_data(e, {2}, 0, 10, cells), 3);
    EXPECT_EQ(cells[2].Re(), 4);
    EXPECT_EQ(cells[2].Im(), -4);
    ASSERT_NE(cells[3].String(), nullptr);
    EXPECT_STREQ(cells[3].String()->text(), "NOTIFY d"); // a string is data, never a notice
    EXPECT_STREQ(cells[5].String()->text(), "e");
    // The string cells are cleaned up before the next read reuses the buffer.
    dexpr_buffer_cleanup(e, 0, 3, cells);
    // Start 1 of 10, 20, 30 gives 20 and 30. A start past the end, as in the second read, is an
    // empty result and not an error.
    ASSERT_EQ(dexpr_read_independent_data(e, {2}, 1, 2, cells), 2);
    EXPECT_EQ(cells[1].Real(), 30);
    EXPECT_EQ(dexpr_read_independent_data(e, {2}, 5, 2, cells), 0);
    QYattributeList attrs;
    ASSERT_TRUE(dexpr_get_attributes(e, {2}, &attrs));
    // The attributes of an inner sweep include the outer value that selects it: index 2 is R 3000.
    EXPECT_STREQ(QYattribute_get_variable(&attrs, "R"), "3000");

    // The same expression changed in place keeps its handle.
    ASSERT_TRUE(dexpr_update_expression(e, "a=S[1,1]"));
    // The changed text has no variable on the server until it is evaluated again.
    ASSERT_TRUE(dexpr_evaluate_expression(e));
    EXPECT_EQ(dexpr_get_number_of_points(e, {}), 100000);
    dexpr_delete_expression(e);
    EXPECT_EQ(dataset_get_expression_from_handle(0), nullptr);
    EXPECT_TRUE(dexpr_delete_context(ctx));
    // A deleted context takes no new expressions.
    EXPECT_EQ(dexpr_create_expression(ctx, "a=v(out)"), nullptr);
}

// 100000 cells are more than one block of the server holds, so the client has to join several
// blocks in the right order.
TEST_F(DataServerTest, LargeReadsArriveInCellBlocks) {
    const int64_t ctx = dexpr_create_context(server, Dir().c_str(), "run.ds");
    DexprExpressionT* e = dexpr_create_expression(ctx, "s=S[1,1]");
    ASSERT_TRUE(dexpr_evaluate_expression(e));
    std::vector<QYcellT> cells(100001);
    ASSERT_EQ(dexpr_read_dependent_data(e, {}, 0, 100000, cells.data()), 100000);
    // Mismatches are counted and checked once, so that a shifted block gives one failure and not
    // thousands.
    int64_t wrong = 0;
    for (int64_t i = 0; i < 100000; ++i)
        wrong += cells[size_t(i)].Re() != double(2 * i) || cells[size_t(i)].Im() != double(2 * i + 1);
    EXPECT_EQ(wrong, 0);
    dexpr_delete_expression(e);
    dexpr_delete_context(ctx);
}

// Covers the number form of an expression and the two kinds of error: one kept with the expression
// when its evaluation fails, one kept with the context when the creation fails.
TEST_F(DataServerTest, ScalarsAndErrors) {
    const int64_t ctx = dexpr_create_context(server, Dir().c_str(), "run.ds");
    DexprExpressionT* k = dexpr_create_expression(ctx, "k=2.5");
    ASSERT_TRUE(dexpr_evaluate_expression(k));
    DexprInfoT* info = dexpr_get_expression_info(k);
    ASSERT_NE(info, nullptr);
    ASSERT_EQ(info->deps.size(), 1u);
    EXPECT_EQ(info->deps[0].name.rfind("scalar", 0), 0u);
    EXPECT_EQ(info->deps[0].type, QYrealT);
    // The server sends an empty name for the independent of a scalar, and the client reports that
    // as having no name.
    EXPECT_FALSE(info->indeps[0].hasName);
    dexpr_free_expression_info(info);
    EXPECT_EQ(dexpr_get_number_of_points(k, {}), 1);

    char* message = nullptr;
    int64_t location = 0;
    char* detail = nullptr;
    // After a successful evaluation there is no error to report, and message stays null.
    EXPECT_EQ(dexpr_get_expression_error(k, &message, &location, &detail), 0);
    EXPECT_EQ(message, nullptr);

    // Creation checks just the form "name=text", so an unknown variable is accepted here and fails
    // at evaluation.
    DexprExpressionT* bad = dexpr_create_expression(ctx, "b=nothing");
    ASSERT_NE(bad, nullptr);
    EXPECT_FALSE(dexpr_evaluate_expression(bad));
    ASSERT_EQ(dexpr_get_expression_error(bad, &message, &location, &detail), 1);
    EXPECT_STREQ(message, "no variable \"nothing\" in run.ds");
    EXPECT_EQ(location, -1);
    EXPECT_EQ(detail, nullptr);
    // The message belongs to the caller, who releases it with free; the pointer is then filled
    // again by the next error call.
    std::free(message);

    EXPECT_EQ(dexpr_create_expression(ctx, "c="), nullptr);
    ASSERT_EQ(dexpr_get_last_expression_create_error(ctx, &message, &location, &detail), 1);
    EXPECT_STREQ(message, "syntax error: no expression after \"=\"");
    // In "c=" the sign is at position 1, and the location points just behind it.
    EXPECT_EQ(location, 2);
    std::free(message);
    dexpr_delete_expression(k);
    dexpr_delete_expression(bad);
    dexpr_delete_context(ctx);
}

// The directory is shared by the whole suite and other.ds is gone after this test, so later tests
// must not need it.
TEST_F(DataServerTest, DatasetOperations) {
    char** names = nullptr;
    int count = 0;
    ASSERT_TRUE(dataset_list(server, Dir().c_str(), &names, &count));
    ASSERT_EQ(count, 2);
    EXPECT_STREQ(names[0], "other.ds");
    EXPECT_STREQ(names[1], "run.ds");
    dataset_free_name_list(names, count);

    DatasetNameInfo* info = dataset_list_names(server, Dir().c_str(), "run.ds", 1);
    ASSERT_NE(info, nullptr);
    std::vector<std::string> items;
    for (const auto& i : info->items)
        items.push_back(i.name + (i.arrayFlag ? "[]" : "") + ":" + std::to_string(i.type) + ":" +
                        std::to_string(i.kind));
    // Each item reads name, type, kind. S[1,1] is folded into the array S and does not appear
    // under its own name.
    EXPECT_EQ(items, (std::vector<std::string>{"v(out):500:8", "S[]:500:0"}));
    dataset_free_name_info(info);
    EXPECT_EQ(dataset_list_names(server, Dir().c_str(), "missing.ds", 1), nullptr);

    EXPECT_TRUE(dataset_reset(server, (Dir() + "/run.ds").c_str()));
    EXPECT_TRUE(dataset_swap(server, (Dir() + "/other.ds").c_str(), (Dir() + "/moved.ds").c_str()));
    EXPECT_TRUE(QFile::exists(QString::fromStdString(Dir() + "/moved.ds")));
    EXPECT_TRUE(dataset_delete(server, Dir().c_str(), "moved.ds"));
    // The file is already gone, and the server's empty reply comes back as false.
    EXPECT_FALSE(dataset_delete(server, Dir().c_str(), "moved.ds"));
}

} // namespace

namespace {

TEST_F(DataServerTest, DatasetSentWholeIsReadFromTheServersMemory) {
    // The file goes over the channel under a name where no file exists.
    const std::string name = Dir() + "/sent.ds";
    // The contents of run.ds are sent under the new name, so the values expected below are those
    // of run.ds.
    ASSERT_TRUE(QYvarIO_send_all_QYvars_GEMX_command(dataset_server_handle(server), name, Dir() + "/run.ds"));
    const int64_t ctx = dexpr_create_context(server, Dir().c_str(), "sent.ds");
    DexprExpressionT* e = dexpr_create_expression(ctx, "v=v(out)");
    ASSERT_TRUE(dexpr_evaluate_expression(e));
    EXPECT_EQ(dexpr_get_number_of_points(e, {2}), 3);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(name)));
    dexpr_delete_expression(e);

    // A transfer that is no dataset installs nothing.
    const std::string junk = Dir() + "/junk.txt";
    QFile f(QString::fromStdString(junk));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a dataset");
    // Closing writes out the buffered text, so the file is complete when it is sent.
    f.close();
    // Sending succeeds whatever the contents are; the refusal shows up when the expression below
    // finds neither an installed manager nor a file.
    ASSERT_TRUE(
        QYvarIO_send_all_QYvars_GEMX_command(dataset_server_handle(server), Dir() + "/junk.ds", junk));
    ASSERT_TRUE(dexpr_change_default_dataset(ctx, Dir().c_str(), "junk.ds"));
    e = dexpr_create_expression(ctx, "v=v(out)");
    EXPECT_FALSE(dexpr_evaluate_expression(e));
    dexpr_delete_expression(e);
    dexpr_delete_context(ctx);
}

} // namespace
