// The link to a dataset server in another process, a second program that serves its merged dataset
// server: reads go in client reads of at most 40000 points, the data are those the in-process library
// link reads, and a server that goes away gives an error rather than a hang.
#include "AliasWorldT.h"
#include "DefaultsScopeT.h"

#include "data/DatasetLibraryC.h"
#include "data/DatasetLinkChoice.h"
#include "data/DatasetServerC.h"
#include "data/ExpressInfoC.h"
#include "data/PVexpressC.h"
#include "dataserver/dsetsrv.h"
#include "dataset/QYdataManager.h"
#include "expr/aexpr.h"
#include "gemx/gemx.h"
#include "zsl/Autil.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace {

// At 40000 points a read, 100000 points need three reads, the last one short. The NaN at 85000
// falls into that third read at offset 5000, so a position that was not shifted back to the whole
// request would show.
constexpr int64_t kWavePoints = 100000;
constexpr int64_t kNanAt = 85000;
// Compared for equality with the link's message, so the two texts must change together.
constexpr const char* kLostServer = "The connection to the dataset server was lost.";

using ReadsT = std::vector<std::pair<int64_t, int64_t>>;

// Used both to write the wave and to check what was read. Steps of 0.25 are exact in binary, so
// the values can be compared without a tolerance: point 84999 is exactly 21249.75.
double WaveAt(int64_t i) {
    return i == kNanAt ? std::numeric_limits<double>::quiet_NaN() : double(i) * 0.25;
}

// d5.ds: vout over time; trio (a, b, c over x, coloured 7); v over R and frequency (three sweep blocks);
// labels (texts over i); z (complexes over f); wave (10^5 reals over n, one of them NaN); an internal flag.
void WriteDataset(const std::string& path) {
    // The order in which the variables are added matters: DatasetsAndVariablesAreListed expects
    // the same order back, with the internal flag last.
    std::string error;
    auto dm = QYdataManager::dm_new(QYdatasetKind, path, {0, 0, QYdmParamsT::WriteF}, &error);
    ASSERT_TRUE(dm) << error;
    const double time[] = {0, 1e-3, 2e-3, 3e-3, 4e-3}, vout[] = {1, 2, 3, 4, 5};
    QYvarBuilderC* v =
        dm->dm_add_var("vout", {{"time", QYrealT, 0, {}}}, {{"vout", QYrealT, 0, {}}}, {}, error);
    ASSERT_TRUE(v) << error;
    v->AppendIndep(0, time, 5), v->AppendDep(0, vout, 5);

    const double x[] = {1, 2, 3, 4}, a[] = {10, 20, 30, 40}, b[] = {11, 21, 31, 41}, c[] = {12, 22, 32, 42};
    QYattributeList colour;
    // The colour is stored as the text "7" and comes back from a dependent read as the number 7.
    colour.set("TraceColor", "7");
    QYvarBuilderC* t =
        dm->dm_add_var("trio", {{"x", QYrealT, 0, {}}},
                       {{"a", QYrealT, 0, {}}, {"b", QYrealT, 0, {}}, {"c", QYrealT, 0, {}}}, colour, error);
    ASSERT_TRUE(t) << error;
    // The first argument of AppendDep is the number of the dependent, so b is dependent 1, the one
    // ReadsKeepTheirPlaceTypeAndValidity asks for.
    t->AppendIndep(0, x, 4), t->AppendDep(0, a, 4), t->AppendDep(1, b, 4), t->AppendDep(2, c, 4);

    QYvarBuilderC* s = dm->dm_add_var("v", {{"R", QYrealT, 0, {}}, {"frequency", QYrealT, 0, {}}},
                                      {{"v", QYrealT, 0, {}}}, {}, error);
    ASSERT_TRUE(s) << error;
    const double r[] = {1, 2, 3}, f[] = {10, 20, 10, 20, 30, 10, 20}, sv[] = {1, 2, 3, 4, 5, 6, 7};
    // The counts split the seven inner points among the three values of R and must add up to 7: R
    // = 1 gets frequencies 10, 20 with values 1, 2; R = 2 gets 10, 20, 30 with 3, 4, 5; R = 3 gets
    // 10, 20 with 6, 7.
    const int32_t counts[] = {2, 3, 2};
    s->AppendIndep(0, r, 3), s->AppendCounts(1, counts, 3), s->AppendIndep(1, f, 7), s->AppendDep(0, sv, 7);

    QYvarBuilderC* l =
        dm->dm_add_var("labels", {{"i", QYrealT, 0, {}}}, {{"labels", QYstringT, 0, {}}}, {}, error);
    ASSERT_TRUE(l) << error;
    const std::string texts[] = {"one", "", "three"};
    l->AppendIndep(0, r, 3), l->AppendDepStrings(0, texts, 3);

    QYvarBuilderC* z = dm->dm_add_var("z", {{"f", QYrealT, 0, {}}}, {{"z", QYcomplexT, 0, {}}}, {}, error);
    ASSERT_TRUE(z) << error;
    // Real and imaginary parts alternate, and the length passed to AppendDep counts points: 3
    // complexes for these 6 doubles.
    const double zv[] = {1, -1, 2, -2, 3, -3};
    z->AppendIndep(0, r, 3), z->AppendDep(0, zv, 3);

    std::vector<double> n(kWavePoints), wave(kWavePoints);
    for (int64_t i = 0; i < kWavePoints; ++i)
        n[size_t(i)] = double(i), wave[size_t(i)] = WaveAt(i);
    QYvarBuilderC* w = dm->dm_add_var("wave", {{"n", QYrealT, 0, {}}}, {{"wave", QYrealT, 0, {}}}, {}, error);
    ASSERT_TRUE(w) << error;
    w->AppendIndep(0, n.data(), kWavePoints), w->AppendDep(0, wave.data(), kWavePoints);

    // A variable only the program reads: the full listing has it, the filtered one does not.
    QYvarBuilderC* flag = dm->dm_add_var("__internal_dataset_variable__.AnalysisFlag", {},
                                         {{"AnalysisFlag", QYrealT, 0, {}}}, {}, error);
    ASSERT_TRUE(flag) << error;
    const double one = 1;
    flag->AppendDep(0, &one, 1);
    ASSERT_TRUE(dm->dm_commit(error)) << error;
}

// A dataset of one variable x = value.
void WriteSingle(const std::string& path, double value) {
    std::string error;
    auto dm = QYdataManager::dm_new(QYdatasetKind, path, {0, 0, QYdmParamsT::WriteF}, &error);
    ASSERT_TRUE(dm) << error;
    // With no independents the variable is a single value, which is why the tests expect one point
    // for it.
    QYvarBuilderC* x = dm->dm_add_var("x", {}, {{"x", QYrealT, 0, {}}}, {}, error);
    ASSERT_TRUE(x) << error;
    x->AppendDep(0, &value, 1);
    ASSERT_TRUE(dm->dm_commit(error)) << error;
}

void IgnoreMessage(int) {}

// One point of one side of an equation as text, with its validity.
std::string PointText(PVexpressC& e, int block, int side, int64_t i) {
    // The preset text stays when an accessor returns null, so a point without data shows up as
    // "null" in the comparison instead of being dereferenced.
    char text[128] = "null";
    switch (e.GetDataType(side)) {
    case 1:
        if (const int32_t* p = e.GetBoolDataAt(block, side, i)) std::snprintf(text, sizeof text, "b%d", *p);
        break;
    case 3:
        // Seventeen significant digits are enough to tell any two doubles apart, so equal texts
        // mean equal values.
        if (const double* p = e.GetRealDataAt(block, side, i)) std::snprintf(text, sizeof text, "%.17g", *p);
        break;
    case 4:
        if (const double* p = e.GetComplexDataAt(block, side, i))
            std::snprintf(text, sizeof text, "(%.17g,%.17g)", p[0], p[1]);
        break;
    case 5:
        if (const StringC* p = e.GetStringDataAt(block, side, i))
            std::snprintf(text, sizeof text, "'%s'", p->c_str());
        break;
    default:
        if (const int32_t* p = e.GetIntDataAt(block, side, i)) std::snprintf(text, sizeof text, "%d", *p);
        break;
    }
    return std::string(text) + (e.IsPointValid(block, i, side) ? "" : " invalid");
}

// Everything an equation read: per block its colour, sweep index and every point of both sides.
std::vector<std::string> Dump(PVexpressC& e) {
    std::vector<std::string> lines{"blocks " + std::to_string(e.GetNumBlocks())};
    for (int b = 0; b < e.GetNumBlocks(); ++b) {
        // Starts again at -1 for each block, so that a colour from the block before cannot be
        // carried over.
        int32_t colour = -1;
        e.GetBlockColor(b, colour);
        lines.push_back("block " + std::to_string(b) + " colour " + std::to_string(colour) + " index " +
                        e.GetBlockIndexText(b).str());
        for (int64_t i = 0; i < e.GetNumPoints(b); ++i)
            lines.push_back(PointText(e, b, PVexpressC::kIndependent, i) + " -> " +
                            PointText(e, b, PVexpressC::kDependent, i));
    }
    return lines;
}

// One server process and one dataset serve the whole suite, while each test gets a link of its
// own. The tests therefore share the server's state, and one that ends the server has to be the
// last.
class ServerLink : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        aexpr_initialize();
        runtime = new QTemporaryDir;
        data = new QTemporaryDir;
        WriteDataset(Dir() + "/d5.ds");
        // The directory must be set before gemx_init, and the child gets the same one further
        // down; that shared directory is how the two processes find each other.
        qputenv(GEMX_ENV_DIR, runtime->path().toLocal8Bit());
        char name[] = "test_data";
        char* argv[] = {name, nullptr};
        int argc = 1, own = -1;
        ASSERT_TRUE(gemx_init(&argc, argv, &own)) << gemx_last_error();
        ASSERT_TRUE(gemx_set_callback(IgnoreMessage));
        server = new QProcess;
        // A copy of the environment: the changes below reach the child and leave this process
        // alone. The child runs in merged mode and so serves its own datasets, while NewServerLink
        // asks for "separate" on this side.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert(GEMX_ENV_DIR, runtime->path());
        env.insert(GEMX_ENV_SERVER_NAME, DataServerDefaultName);
        env.insert(GEMX_ENV_DSS_MODE, "merged");
        env.insert("ZSL_PATH", PVS_ZSL_LIBRARY);
        env.insert("LSAN_OPTIONS", "detect_leaks=0");
        env.remove(GEMX_ENV_PARENT);
        server->setProcessEnvironment(env);
        server->start(PVS_PLOTVIEW, QStringList());
        ASSERT_TRUE(server->waitForStarted(20000));
        QElapsedTimer timer;
        timer.start();
        // A started process is not yet a reachable server, so its address is polled until it
        // appears, a minute has passed or the child has ended. Processing events lets QProcess
        // notice that end.
        while (!gemx_query_server_address(DataServerDefaultName, nullptr) && timer.elapsed() < 60000 &&
               server->state() == QProcess::Running) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            QThread::msleep(20);
        }
        // The loop can also stop on the timeout or on a dead child, so the address is asked for
        // once more, and the child's error output explains a failure.
        ASSERT_TRUE(gemx_query_server_address(DataServerDefaultName, nullptr))
            << server->readAllStandardError().toStdString();
    }
    static void TearDownTestSuite() {
        // The pointer is still null if the setup failed before the process was created. After the
        // last test the process has already ended, and killing it again does no harm.
        if (server) {
            server->kill();
            server->waitForFinished(10000);
        }
        delete server;
        server = nullptr;
        // The order matters: first the server ends, then this process leaves gemx, and last the
        // temporary directories are deleted, which removes their files from the disk.
        gemx_deinit();
        qunsetenv(GEMX_ENV_DIR);
        delete data;
        delete runtime;
    }

    static std::string Dir() { return data->path().toStdString(); }

    // The link a document gets with "DssTransferMode" 0 in a program whose dataset server runs apart.
    static std::unique_ptr<DSScommC> NewServerLink() {
        const DefaultsScopeT defaults({{"DssTransferMode", 0}});
        // The mode is in the environment only while NewDatasetLink chooses the kind of link. The
        // child is not affected, since it received its own copy at the start.
        qputenv(GEMX_ENV_DSS_MODE, "separate");
        std::unique_ptr<DSScommC> link = NewDatasetLink(Dir().c_str(), "d5.ds", nullptr);
        qunsetenv(GEMX_ENV_DSS_MODE);
        return link;
    }

    void SetUp() override {
        ASSERT_EQ(server->state(), QProcess::Running);
        link = NewServerLink();
        // The cast proves that the server link was chosen and gives the tests access to
        // ClientReads. The pointer owns nothing; it is valid as long as link holds the object.
        serverLink = dynamic_cast<DatasetServerC*>(link.get());
        ASSERT_NE(serverLink, nullptr);
        ASSERT_TRUE(link->HasContext());
    }

    // An ASSERT cannot be used in a function that returns a value, so a failure is only recorded
    // here and the caller must check for null itself. The caller also deletes the expression.
    ExprHandleT Register(const char* name, const char* text) {
        ExprHandleT h = link->RegisterExpression(name, text, 1);
        EXPECT_NE(h, nullptr) << text;
        if (h) {
            EXPECT_EQ(link->IsValidExpression(h), 1) << text;
        }
        return h;
    }

    static QTemporaryDir* runtime;
    static QTemporaryDir* data;
    static QProcess* server;
    std::unique_ptr<DSScommC> link;
    DatasetServerC* serverLink = nullptr;
};

QTemporaryDir* ServerLink::runtime = nullptr;
QTemporaryDir* ServerLink::data = nullptr;
QProcess* ServerLink::server = nullptr;

TEST_F(ServerLink, AHundredThousandRealsAreReadInThreeClientReads) {
    ExprHandleT w = Register("w", "wave");
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(link->GetNumberOfPoints(w, {0, 0}), kWavePoints);
    const ReadsT threeReads = {{0, 40000}, {40000, 40000}, {80000, 20000}};
    struct SideCase {
        const char* name;
        bool independent;
        std::vector<int32_t> invalid;
    };
    const SideCase sides[] = {
        {"dependent", false, {int32_t(kNanAt)}},
        {"independent", true, {}},
    };
    for (const SideCase& side : sides) {
        SCOPED_TRACE(side.name);
        // The -1 fill occurs in neither column, so a point that no read has written would be
        // noticed.
        std::vector<double> out(size_t(kWavePoints), -1.0);
        std::vector<int32_t> invalid;
        int32_t colour = -1;
        const int ok =
            side.independent
                ? link->ReadIndependentData(w, 3, {0, 0}, 0, kWavePoints, out.data(), invalid, 8)
                : link->ReadDependentData(w, 3, {0, 0}, 0, kWavePoints, 1, 0, out.data(), invalid, colour, 8);
        EXPECT_EQ(ok, 1);
        // The list covers the latest read call alone: the second side expects the same three
        // entries, not six.
        EXPECT_EQ(serverLink->ClientReads(), threeReads);
        EXPECT_EQ(invalid, side.invalid);
        // The positions lie on both sides of the first seam between two reads, just before the NaN
        // and at the very end, where a wrong offset would show.
        for (int64_t i : {int64_t(0), int64_t(39999), int64_t(40000), int64_t(84999), int64_t(99999)})
            EXPECT_EQ(out[size_t(i)], side.independent ? double(i) : WaveAt(i)) << i;
        EXPECT_EQ(std::isnan(out[size_t(kNanAt)]), !side.independent);
    }
    link->DeleteExpression(w);
}

TEST_F(ServerLink, AnEquationReadsTheSameDataAsThroughTheLibraryLink) {
    DatasetLibraryC library(Dir().c_str(), "d5.ds", nullptr);
    ASSERT_TRUE(library.HasContext());
    // The block counts follow from the data: trio gives one block for each of its three
    // dependents, v one for each of its three R values.
    struct EquationCase {
        const char* text;
        int blocks;
    };
    const EquationCase cases[] = {
        {"vout", 1}, {"vout*2+1", 1}, {"trio", 3}, {"v", 3}, {"labels", 1}, {"z", 1}, {"wave", 1},
    };
    for (const EquationCase& c : cases) {
        SCOPED_TRACE(c.text);
        // Both equations hold a pointer to their link, so they are declared inside the loop and
        // are gone before library and link are destroyed.
        PVexpressC separate(link.get(), "e", c.text, PVexpressC::OrdinaryE);
        PVexpressC merged(&library, "e", c.text, PVexpressC::OrdinaryE);
        ASSERT_EQ(separate.Activate(), 1) << separate.ErrorMessage().str();
        ASSERT_EQ(merged.Activate(), 1) << merged.ErrorMessage().str();
        const std::vector<std::string> expected = Dump(merged);
        // The count is checked on one side only; the first line of each dump contains it, so equal
        // dumps carry it over to the other.
        EXPECT_EQ(merged.GetNumBlocks(), c.blocks);
        EXPECT_EQ(Dump(separate), expected);
    }
}

TEST_F(ServerLink, ReadsKeepTheirPlaceTypeAndValidity) {
    ExprHandleT v = Register("y", "vout");
    ExprHandleT t = Register("t", "trio");
    ASSERT_TRUE(v && t);
    std::vector<int32_t> invalid;
    int32_t colour = -1;

    // Point indices need no server.
    std::vector<int32_t> indices(5, -1);
    // Data type 0 stands for the point number itself. Starting at 7, five points give 7 to 11
    // although vout has just 5 points, as no data are looked up.
    EXPECT_EQ(link->ReadIndependentData(v, 0, {0, 0}, 7, 5, indices.data(), invalid, 4), 1);
    EXPECT_EQ(indices, (std::vector<int32_t>{7, 8, 9, 10, 11}));
    EXPECT_TRUE(serverLink->ClientReads().empty());

    // One dependent of several, and the result's colour.
    std::vector<double> b(4);
    // Three points from point 1 of dependent 1 of 3 skip the 11 and give 21, 31, 41. The fourth
    // element keeps the zero the vector was created with.
    EXPECT_EQ(link->ReadDependentData(t, 3, {0, 0}, 1, 3, 3, 1, b.data(), invalid, colour, 8), 1);
    EXPECT_EQ(b, (std::vector<double>{21, 31, 41, 0}));
    EXPECT_EQ(colour, 7);

    // The server reads only up to the last point; what it leaves out is zero and invalid, never left
    // over from an earlier block.
    std::vector<double> tail(4, -1.0);
    invalid.clear();
    // Four points are asked for from point 3, but vout ends at point 4. Positions 0 and 1 get 4
    // and 5; positions 2 and 3 become zero and are reported invalid, counted from the start of the
    // buffer and not of the variable.
    EXPECT_EQ(link->ReadDependentData(v, 3, {0, 0}, 3, 4, 1, 0, tail.data(), invalid, colour, 8), 1);
    EXPECT_EQ(tail, (std::vector<double>{4, 5, 0, 0}));
    EXPECT_EQ(invalid, (std::vector<int32_t>{2, 3}));

    // No handle or no buffer: nothing is asked.
    EXPECT_EQ(link->ReadDependentData(nullptr, 3, {0, 0}, 0, 1, 1, 0, tail.data(), invalid, colour, 8), 0);
    EXPECT_EQ(link->ReadIndependentData(v, 3, {0, 0}, 0, 1, nullptr, invalid, 8), 0);
    // The earlier reads are no longer listed, so even a refused call empties the list.
    EXPECT_TRUE(serverLink->ClientReads().empty());
    EXPECT_EQ(link->GetNumberOfPoints(nullptr, {0, 0}), 0);
    link->DeleteExpression(v);
    link->DeleteExpression(t);
}

TEST_F(ServerLink, ExpressionsAreRegisteredUpdatedAndExplained) {
    ExprHandleT e = Register("e", "vout");
    ASSERT_NE(e, nullptr);
    ExprHandleT same = e;
    // The handle is passed by reference but must stay the same, so whoever holds it sees the new
    // text: the point count changes from the 5 of vout to the 4 of trio.
    EXPECT_EQ(link->UpdateExpression("e", "trio", e, 1), 1);
    EXPECT_EQ(e, same);
    EXPECT_EQ(link->GetNumberOfPoints(e, {0, 0}), 4);
    const std::unique_ptr<ExpressInfoC> info = link->GetExpressInfo(e);
    ASSERT_NE(info, nullptr);
    // The text form of a handle is its expression number in decimal, which has to lead back to the
    // same handle.
    EXPECT_TRUE(link->IsHandleOfContext(std::to_string(dexpr_id(static_cast<DexprExpressionT*>(e))).c_str()));
    EXPECT_EQ(
        link->GetExpressionFromHandle(std::to_string(dexpr_id(static_cast<DexprExpressionT*>(e))).c_str()),
        e);
    EXPECT_FALSE(link->IsHandleOfContext("-5"));

    // A text that does not evaluate: the server's own reason comes back.
    ExprHandleT bad = link->RegisterExpression("bad", "no_such_variable + ", 1);
    // The link may refuse the text at once or return a handle that is not valid; both are
    // accepted, and GetExpressionError must give a reason for either, even for null.
    if (bad) {
        EXPECT_EQ(link->IsValidExpression(bad), 0);
    }
    const ExprErrorT error = link->GetExpressionError(bad);
    EXPECT_NE(error.message, ExprErrorT().message);
    EXPECT_NE(error.message, StringC(kLostServer));
    link->DeleteExpression(bad);
    link->DeleteExpression(e);
    ExprHandleT none = nullptr;
    // An update needs an existing expression; for a null handle it reports 0.
    EXPECT_EQ(link->UpdateExpression("n", "vout", none, 1), 0);
    EXPECT_EQ(link->IsValidExpression(nullptr), 0);
    // Constant registration is the library link's alone.
    EXPECT_EQ(link->RegisterConstExpression("c", "1"), nullptr);
}

TEST_F(ServerLink, DatasetsAndVariablesAreListed) {
    AvalPtrT datasets = link->GetDatasetList(Dir().c_str());
    ASSERT_EQ(aval_list_length(datasets.get()), 1);
    EXPECT_STREQ(aval_string_data(aval_nth_list(datasets.get(), 0)), "d5.ds");
    EXPECT_EQ(aval_list_length(link->GetDatasetList((Dir() + "/none").c_str()).get()), 0);

    const auto names = [](const NameTypeListT& list) {
        std::vector<std::string> out;
        for (const NameTypePairC& v : list)
            out.push_back(v.name.str());
        return out;
    };
    const std::vector<std::string> all = {"vout", "trio", "v", "labels", "z", "wave",
                                          "__internal_dataset_variable__.AnalysisFlag"};
    EXPECT_EQ(names(link->GetVariableList(Dir().c_str(), "d5.ds", 1)), all);
    // Any other flags take the filtered listing, the one the library link gives without flag 1: the
    // user's variables without the internal one, neither abbreviated nor sorted.
    DatasetLibraryC library(Dir().c_str(), "d5.ds", nullptr);
    const std::vector<std::string> filtered = names(library.GetVariableList(Dir().c_str(), "d5.ds", 0));
    // The internal flag was written last, so leaving out the last name gives the expected filtered
    // list.
    EXPECT_EQ(filtered, std::vector<std::string>(all.begin(), all.end() - 1));
    // Flags 3 and 7 contain bit 1 and still give the filtered list: the full one needs the value
    // to be exactly 1.
    for (int flags : {0, 2, 3, 7}) {
        EXPECT_EQ(names(link->GetVariableList(Dir().c_str(), "d5.ds", flags)), filtered) << flags;
    }
    EXPECT_TRUE(link->GetVariableList(Dir().c_str(), "none", 1).empty());
}

TEST_F(ServerLink, DatasetsAreChangedRenamedAndDeletedAlsoByAlias) {
    // These files get a folder of their own, so the directory of d5.ds still lists a single
    // dataset for the other tests.
    const std::string more = Dir() + "/more";
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(more)));
    WriteSingle(more + "/one.ds", 1);
    WriteSingle(more + "/two.ds", 2);
    const AliasWorldT aliases(
        {{"near", (more + "/one.ds").c_str()}, {"gone", (more + "/missing.ds").c_str()}});

    // Aliases whose files exist follow the sorted names.
    AvalPtrT datasets = link->GetDatasetList(more.c_str());
    std::vector<std::string> listed;
    for (int i = 0; i < aval_list_length(datasets.get()); ++i)
        listed.push_back(aval_string_data(aval_nth_list(datasets.get(), i)));
    // "gone" points to a file that does not exist and is left out; "near" is listed with its "$".
    EXPECT_EQ(listed, (std::vector<std::string>{"one.ds", "two.ds", "$near"}));
    ASSERT_EQ(link->GetVariableList("/elsewhere", "$near", 1).size(), 1u);

    // The default dataset changes; its variables then need no dataset name.
    link->ChangeDefaultDataset((more + "/").c_str(), "two.ds");
    ExprHandleT x = Register("x", "x");
    ASSERT_NE(x, nullptr);
    // The trio in d5.ds also has an x, of four points, so a count of 1 shows that the x of two.ds
    // was found.
    EXPECT_EQ(link->GetNumberOfPoints(x, {0}), 1);
    link->DeleteExpression(x);

    // The alias's file is renamed; the directory given only served to find the alias.
    EXPECT_EQ(link->RenameDataset("/elsewhere", "$near", (more + "/moved.ds").c_str()), 1);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(more + "/one.ds")));
    EXPECT_TRUE(QFile::exists(QString::fromStdString(more + "/moved.ds")));

    EXPECT_EQ(link->DeleteDataset(more.c_str(), "moved.ds"), 1);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(more + "/moved.ds")));
    EXPECT_EQ(link->DeleteDataset(more.c_str(), "none.ds"), 0);
}

// Last: the connection is the process's, and the server does not come back.
TEST_F(ServerLink, TheServerGoingAwayGivesAClearErrorNotAHang) {
    // Registered while the server is still alive, so that the calls below use a handle that was
    // good until the connection broke.
    ExprHandleT w = Register("w", "wave");
    ASSERT_NE(w, nullptr);
    server->kill();
    ASSERT_TRUE(server->waitForFinished(10000));
    QElapsedTimer timer;
    timer.start();
    std::vector<double> out(size_t(kWavePoints), -1.0);
    std::vector<int32_t> invalid;
    int32_t colour = -1;
    EXPECT_EQ(link->ReadDependentData(w, 3, {0, 0}, 0, kWavePoints, 1, 0, out.data(), invalid, colour, 8), 0);
    // A failed read must overwrite the -1 fill with zeros from the first point to the last. No
    // point is reported invalid, so the return value 0 is the caller's sign that the data are not
    // real.
    EXPECT_EQ(out[0], 0.0);
    EXPECT_EQ(out[size_t(kWavePoints) - 1], 0.0);
    EXPECT_TRUE(invalid.empty());
    EXPECT_EQ(link->GetNumberOfPoints(w, {0, 0}), 0);
    EXPECT_FALSE(DatasetServerC::IsConnected());
    // The reason is the same for an expression known before the loss and for a null handle, which
    // is all a failed registration returns.
    EXPECT_EQ(link->GetExpressionError(w).message, StringC(kLostServer));
    EXPECT_EQ(link->RegisterExpression("x", "vout", 1), nullptr);
    EXPECT_EQ(link->GetExpressionError(nullptr).message, StringC(kLostServer));
    PVexpressC e(link.get(), "y", "vout", PVexpressC::OrdinaryE);
    EXPECT_NE(e.Activate(), 1);
    EXPECT_NE(e.ErrorMessage().str().find("dataset server"), std::string::npos) << e.ErrorMessage().str();
    EXPECT_EQ(e.GetNumPoints(0), 0);
    // The limit covers all the calls since the server ended together, so none of them may sit out
    // a long wait.
    EXPECT_LT(timer.elapsed(), 5000);
    link->DeleteExpression(w);
}

// A fresh process without any dataset server to reach runs the script's give-up and ends with code 1.
TEST(DatasetServerDeathTest, WithoutAServerTheProgramGivesUp) {
    // The threadsafe style starts the test program again for the statement below, so its
    // environment changes and its exit stay in that child. GoogleTest runs suites named DeathTest
    // before the others, so this one comes before ServerLink despite its place here.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    QTemporaryDir empty;
    // The child looks in an empty directory and has no parent to turn to, so no server can be
    // found. Constructing the link must then call the script function defined just before, whose
    // text on stderr is matched, and end the process with code 1; a constructor that returned
    // would fail the test.
    EXPECT_EXIT(
        {
            qputenv(GEMX_ENV_DIR, empty.path().toLocal8Bit());
            qunsetenv(GEMX_ENV_PARENT);
            autil_perform("PVS_ZSL",
                          "defun no_dataset_so_give_up() { fputs(stderr, \"no dataset server\"); }");
            DatasetServerC link("/nowhere", "x");
        },
        ::testing::ExitedWithCode(1), "no dataset server");
}

} // namespace
