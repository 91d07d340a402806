// The parent chooses another default dataset for the open document, end to end through pvsctl: the
// document's trace and equation read the new dataset's values.
#include "E2eProcess.h"
#include "VoutDataset.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// An equation over v(out) and a rectangular plot of v(out), reading "rising".
const std::string kDocument = testsupport::VoutDocument("top = max(v(out))");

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

// Splits each line at its first blank only, so "trace 0 1" becomes the name "trace" with the value
// "0 1". A line without a blank is dropped, and of two lines with one name the later wins. A file
// that cannot be opened gives an empty map.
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

// One run of the program lists the same document three times, before the change, after it and
// after changing back, each time into a file of its own, which is read once the program has ended.
TEST(DefaultDatasetParent, SetDefaultDatasetReReadsTheTraceAndTheEquation) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkpath("data"));
    testsupport::WriteVoutDataset((dir.path() + "/data/rising.ds").toStdString(), 0, 1);
    // The two value ranges do not overlap, so a trace or equation still holding the other
    // dataset's values cannot pass for the new one.
    testsupport::WriteVoutDataset((dir.path() + "/data/falling.ds").toStdString(), 10, 5);
    // Both pairs must have the same type for the braced list, hence c_str(). Each file is closed
    // at the end of its turn, so its text is on disk before the program starts.
    for (const auto& [name, text] : {std::pair{"two.pvs", kDocument.c_str()}, std::pair{"list.zsl", kListing}}) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("PVS_GEMX_DIR", dir.path() + "/gemx");
    env.remove("ZSL_PATH");
    env.insert("LSAN_OPTIONS", "detect_leaks=0");
    // The %1 stays open here and takes the listing's name at each use below.
    const QString list = "RUN_ZSL pvs_test_list(\"" + dir.path() + "/%1\");";
    // The commands depend on their order: the script lists the current document, so the document
    // is opened and the function loaded before the first listing. The dataset is named once
    // without its ".ds" and once with it.
    const ProcessRun r = runProcess(
        PVS_PVSCTL,
        QStringList{"--program", PVS_PLOTVIEW, "send", "SET_STANDALONE_CONTEXT", "OPEN_FILE " + dir.filePath("two.pvs"),
                    "LOAD_ZSL " + dir.filePath("list.zsl"), list.arg("before"), "SET_DEFAULT_DATASET falling",
                    list.arg("after"), "SET_DEFAULT_DATASET rising.ds", list.arg("back")},
        env, dir.path());
    ASSERT_EQ(r.code, 0) << r.out << r.err;
    // "falling" is written with 10 and 5, yet its trace reads "5 10", since the script prints the
    // minimum first; its maximum, 10, is the equation's value. "rising" is listed without its
    // suffix even after being set as "rising.ds".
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
        // at() throws for a name that is absent, so a missing line is compared as empty text and
        // fails with the program's error output.
        EXPECT_EQ(values.count("dataset") ? values.at("dataset") : "", e.dataset) << r.err;
        EXPECT_EQ(values.count("top") ? values.at("top") : "", e.top) << r.err;
        EXPECT_EQ(values.count("trace") ? values.at("trace") : "", e.trace) << r.err;
    }
}

} // namespace
