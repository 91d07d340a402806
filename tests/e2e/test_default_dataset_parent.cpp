// The parent chooses another default dataset for the open document, end to end through pvsctl: the
// document's trace and equation read the new dataset's values.
#include "E2eProcess.h"

#include <gtest/gtest.h>

#include "dataset/QYdataManager.h"
#include "dataset/QYvar.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// v(out) over eleven time points, from first to last.
void WriteDataset(const std::string& path, double first, double last) {
    std::string error;
    auto dm = QYdataManager::dm_new(QYdatasetKind, path, {0, 0, QYdmParamsT::WriteF}, &error);
    ASSERT_TRUE(dm) << error;
    std::vector<double> time, vout;
    for (int i = 0; i <= 10; ++i) {
        time.push_back(i * 1e-3);
        vout.push_back(first + (last - first) * i / 10.0);
    }
    const QYcolumnInfoT sweep{"time", QYrealT, 0, {}};
    QYattributeList tran;
    tran.set("analysis", "Transient Analysis");
    QYvarBuilderC* t = dm->dm_add_var("time", {sweep}, {}, tran, error);
    ASSERT_NE(t, nullptr) << error;
    t->AppendIndep(0, time.data(), int64_t(time.size()));
    QYvarBuilderC* v = dm->dm_add_var("v(out)", {sweep}, {{"v(out)", QYrealT, 0, {}}}, tran, error);
    ASSERT_NE(v, nullptr) << error;
    v->ShareIndep(0, *t, 0);
    v->AppendDep(0, vout.data(), int64_t(vout.size()));
    ASSERT_TRUE(dm->dm_commit(error)) << error;
}

// An equation over v(out) and a rectangular plot of v(out), reading "rising".
const char kDocument[] = R"zsl(defun pvs_load_document()
{
	set(pvoId, "Path", pvs_get_exec_path(what_file(0)));
	set(pvoId, "Name", pvs_get_exec_file(what_file(0)));
	set(pvoId, "DefaultDatasetPath", pvs_get_exec_path(what_file(0)) + "/data");
	set(pvoId, "DefaultDataset", "rising");
	set(pvoId, "EnableExpressionUpdates", FALSE);
pageId = get(pvoId, "CurrentPage");
if (pageId == NULL) pageId = get_first(pvoId, "Page");
if (pageId == NULL) pageId = get_new(pvoId, "Page");
goId0 = get_new(pageId, "Equation");
	set(goId0, "Expression", "top = max(v(out))");
	set(goId0, "AutoCalculate", TRUE);
	set(goId0, "Left", 500); set(goId0, "Top", 250); set(goId0, "Right", 4000); set(goId0, "Bottom", 500);
goId0 = get_new(pageId, "Plot");
	set(goId0, "Left", 500); set(goId0, "Top", 1000); set(goId0, "Right", 7000); set(goId0, "Bottom", 5000);
	get_new(goId0, "Axis", 1, "X Axis");
	get_new(goId0, "Axis", 2, "Y Axis");
	get_new(goId0, "Trace", "v(out)", "X Axis", "Y Axis");
	set(goId0, "InitPlot", 0);
	set(pvoId, "UpdateAllExpressions", TRUE);
	set(pvoId, "EnableExpressionUpdates", TRUE);
}
pvs_load_document();
)zsl";

// Writes "name value" lines: the default dataset, the equation's value, the trace's data range.
const char kListing[] = R"zsl(
defun pvs_test_list(path) {
    decl f = fopen(path, "w"), doc = get(get_pvs(), "CurrentObject"), k, t, e;
    fputs(f, strcat("dataset ", get(doc, "DefaultDataset"), "\n"));
    for (e = get_first(get(doc, "DatasetServer"), "Expression"); e; e = get_next(e))
        if (get(e, "expName") == "top")
            fputs(f, strcat("top ", get(e, "formattedValue", 0), "\n"));
    for (k = get_first(get(doc, "CurrentPage"), "Kid"); k; k = get_next(k))
        if (get(k, "Type") == "Plot")
            for (t = get_first(k, "Trace"); t; t = get_next(t))
                fputs(f, strcat("trace ", str(get(t, "MinDepData")), " ", str(get(t, "MaxDepData")), "\n"));
    fclose(f);
}
)zsl";

std::map<std::string, std::string> readListing(const QString& path) {
    QFile f(path);
    std::map<std::string, std::string> values;
    if (!f.open(QIODevice::ReadOnly)) return values;
    std::istringstream in(f.readAll().toStdString());
    for (std::string line; std::getline(in, line);) {
        const size_t blank = line.find(' ');
        if (blank != std::string::npos) values[line.substr(0, blank)] = line.substr(blank + 1);
    }
    return values;
}

TEST(DefaultDatasetParent, SetDefaultDatasetReReadsTheTraceAndTheEquation) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkpath("data"));
    WriteDataset((dir.path() + "/data/rising.ds").toStdString(), 0, 1);
    WriteDataset((dir.path() + "/data/falling.ds").toStdString(), 10, 5);
    for (const auto& [name, text] : {std::pair{"two.pvs", kDocument}, std::pair{"list.zsl", kListing}}) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("PVS_GEMX_DIR", dir.path() + "/gemx");
    env.remove("ZSL_PATH");
    env.insert("LSAN_OPTIONS", "detect_leaks=0");
    const QString list = "RUN_ZSL pvs_test_list(\"" + dir.path() + "/%1\");";
    const ProcessRun r = runProcess(
        PVS_PVSCTL,
        QStringList{"--program", PVS_PLOTVIEW, "send", "SET_STANDALONE_CONTEXT", "OPEN_FILE " + dir.filePath("two.pvs"),
                    "LOAD_ZSL " + dir.filePath("list.zsl"), list.arg("before"), "SET_DEFAULT_DATASET falling",
                    list.arg("after"), "SET_DEFAULT_DATASET rising.ds", list.arg("back")},
        env, dir.path());
    ASSERT_EQ(r.code, 0) << r.out << r.err;
    const struct {
        const char* listing;
        const char* dataset;
        const char* top;
        const char* trace;
    } expected[] = {{"before", "rising", "1.000000", "0 1"},
                    {"after", "falling", "10.000000", "5 10"},
                    {"back", "rising", "1.000000", "0 1"}};
    for (const auto& e : expected) {
        SCOPED_TRACE(e.listing);
        const auto values = readListing(dir.filePath(e.listing));
        EXPECT_EQ(values.count("dataset") ? values.at("dataset") : "", e.dataset) << r.err;
        EXPECT_EQ(values.count("top") ? values.at("top") : "", e.top) << r.err;
        EXPECT_EQ(values.count("trace") ? values.at("trace") : "", e.trace) << r.err;
    }
}

} // namespace
