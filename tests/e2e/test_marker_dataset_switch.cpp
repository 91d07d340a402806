// The parent chooses another default dataset for a document whose trace carries a marker, end to end
// through pvsctl: the marker's search is bound to the curve the new run has, its readout shows the new
// value, and the document saved after the switch holds the marker where it now stands.
#include "E2eProcess.h"
#include "VoutDataset.h"

#include "dataset/QYdataManager.h"
#include "dataset/QYvar.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace markerswitch {

// v(out) over the same eleven time points under two temperatures: (block + 2) * index, so that at 5 ms
// the first block reads 10 and the second 15.
void WriteSteppedDataset(const std::string& path) {
    std::string error;
    auto dm = QYdataManager::dm_new(QYdatasetKind, path, {0, 0, QYdmParamsT::WriteF}, &error);
    ASSERT_TRUE(dm) << error;
    const std::vector<double> temps = {25, 75};
    std::vector<double> time, vout;
    for (int b = 0; b < 2; ++b)
        for (int i = 0; i <= 10; ++i) {
            time.push_back(i * 1e-3);
            vout.push_back((b + 2) * i);
        }
    const std::vector<int32_t> counts = {11, 11};
    QYattributeList tran;
    tran.set("analysis", "Transient Analysis");
    QYvarBuilderC* v = dm->dm_add_var("v(out)", {{"temp", QYrealT, 0, {}}, {"time", QYrealT, 0, {}}},
                                      {{"v(out)", QYrealT, 0, {}}}, tran, error);
    ASSERT_NE(v, nullptr) << error;
    ASSERT_TRUE(v->AppendIndep(0, temps.data(), int64_t(temps.size())));
    ASSERT_TRUE(v->AppendCounts(1, counts.data(), int64_t(counts.size())));
    ASSERT_TRUE(v->AppendIndep(1, time.data(), int64_t(time.size())));
    ASSERT_TRUE(v->AppendDep(0, vout.data(), int64_t(vout.size())));
    ASSERT_TRUE(dm->dm_commit(error)) << error;
}

// A plot of v(out) from "stepped" with a marker at 5 ms on the second temperature's curve.
std::string Document() {
    std::string text = testsupport::VoutDocument("top = max(v(out))");
    const std::string trace = "\tget_new(goId0, \"Trace\", \"v(out)\", \"X Axis\", \"Y Axis\");\n";
    const size_t at = text.find(trace);
    if (at == std::string::npos) return std::string();
    text.replace(at, trace.size(),
                 "\tdecl t, markerID; t = get_new(goId0, \"Trace\", \"v(out)\", \"X Axis\", \"Y Axis\");\n"
                 "\tmarkerID = get_new(t, \"MarkerNew\", \"m1\", \"5e-3\", 1, \"\", \"\", 1, \"\");\n");
    const std::string rising = "\"DefaultDataset\", \"rising\"";
    text.replace(text.find(rising), rising.size(), "\"DefaultDataset\", \"stepped\"");
    return text;
}

// Writes "name value" lines about the first plot's first marker: its block, its search, its value and
// the readout line of the value.
const char kSwitchListing[] = R"zsl(
defun pvs_test_list_marker(path) {
    decl f = fopen(path, "w"), doc = get(get_pvs(), "CurrentObject"), k, t, m, r;
    fputs(f, strcat("dataset ", get(doc, "DefaultDataset"), "\n"));
    for (k = get_first(get(doc, "CurrentPage"), "Kid"); k; k = get_next(k))
        if (get(k, "Type") == "Plot") {
            t = get_first(k, "Trace");
            m = get_first(t, "Marker");
            fputs(f, strcat("block ", str(get(m, "SubIndex")), "\n"));
            fputs(f, strcat("search ", get(m, "PrimaryExpression"), "\n"));
            fputs(f, strcat("value ", get(m, "formattedValue", 0), "\n"));
            for (r = get_first(m, "Kid"); r; r = get_next(r))
                if (get(r, "Type") == "Text" && get(r, "PVSinternalReadoutObjName") == "MarkerDependentVar")
                    fputs(f, strcat("readout ", get(r, "String"), "\n"));
        }
    fclose(f);
}
)zsl";

std::map<std::string, std::string> readSwitchListing(const QString& path) {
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

std::string readSavedText(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string("<none>");
}

TEST(MarkerDatasetSwitch, MarkersAreBoundToTheNewRunAndTheSavedDocumentFollows) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkpath("data"));
    WriteSteppedDataset((dir.path() + "/data/stepped.ds").toStdString());
    testsupport::WriteVoutDataset((dir.path() + "/data/rising.ds").toStdString(), 0, 1);
    const std::string document = Document();
    ASSERT_FALSE(document.empty());
    for (const auto& [name, text] :
         {std::pair{"marked.pvs", document.c_str()}, std::pair{"list.zsl", kSwitchListing}}) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("PVS_GEMX_DIR", dir.path() + "/gemx");
    env.insert("HOME", dir.path());
    env.remove("ZSL_PATH");
    env.insert("LSAN_OPTIONS", "detect_leaks=0");
    const QString list = "RUN_ZSL pvs_test_list_marker(\"" + dir.path() + "/%1\");";
    const QString saved = dir.filePath("marked.pvs");
    const ProcessRun r = runProcess(
        PVS_PVSCTL,
        QStringList{"--program", PVS_PLOTVIEW, "send", "SET_STANDALONE_CONTEXT",
                    "OPEN_FILE " + dir.filePath("marked.pvs"), "MAP_WIN",
                    "LOAD_ZSL " + dir.filePath("list.zsl"), list.arg("before"), "SET_DEFAULT_DATASET rising",
                    list.arg("after"), "SAVE_FILE " + saved, "SET_DEFAULT_DATASET stepped", list.arg("back")},
        env, dir.path());
    ASSERT_EQ(r.code, 0) << r.out << r.err;
    const struct {
        const char* listing;
        const char* dataset;
        const char* block;
        bool swept;
        double value;
    } expected[] = {
        {"before", "stepped", "1", true, 15},
        // The one curve of the rising run: 0.5 at 5 ms.
        {"after", "rising", "0", false, 0.5},
        // Back on the stepped run the marker reads the curve it now stands on.
        {"back", "stepped", "0", false, 10},
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(e.listing);
        auto values = readSwitchListing(dir.filePath(e.listing));
        EXPECT_EQ(values["dataset"], e.dataset) << r.err;
        EXPECT_EQ(values["block"], e.block);
        const std::string search = values["search"];
        EXPECT_EQ(search.find("marker("), 0u) << search;
        EXPECT_EQ(search.find("[1, ::],5e-3)") != std::string::npos, e.swept) << search;
        EXPECT_DOUBLE_EQ(std::stod(values["value"].empty() ? "nan" : values["value"]), e.value);
        const std::string readout = values["readout"];
        const size_t equals = readout.rfind('=');
        ASSERT_NE(equals, std::string::npos) << readout;
        EXPECT_DOUBLE_EQ(std::stod(readout.substr(equals + 1)), e.value) << readout;
    }
    // The document saved on the rising run names it, and its marker line the one curve it stands on.
    const std::string text = readSavedText(saved);
    EXPECT_NE(text.find("\"DefaultDataset\", \"rising\""), std::string::npos) << text;
    EXPECT_NE(text.find("\"MarkerNew\", \"m1\", \"5e-3\", 0,"), std::string::npos) << text;
}

} // namespace markerswitch
