// Documents changed and saved through the parent, end to end: a copy of an example with its datasets in a
// scratch folder is opened by the program under pvsctl, changed by a script, saved, and opened again.
#include "SourceFolders.h"
#include "E2eProcess.h"
#include "SavedText.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sstream>
#include <string>

namespace {

// Marks the current document modified, as an edit would.
const char kModify[] = "RUN_ZSL set(get(get_pvs(), \"CurrentObject\"), \"PVOstateSet\", 1);";

// pvs_test_hide_slider_labels() hides both axis labels of the first trace of each slider plot through the
// labels' own Invisible switch; pvs_test_list_labels(path) writes one line per trace of the
// document: its plot's type, the trace's name and whether its x and y labels are hidden.
const char kScripts[] = R"zsl(
defun pvs_test_hide_slider_labels() {
    decl doc = get(get_pvs(), "CurrentObject"), page, k, t;
    for (page = get_first(doc, "Page"); page; page = get_next(page))
        for (k = get_first(page, "Kid"); k; k = get_next(k))
            if (get(k, "Type") == "SliderPlot") {
                t = get_first(k, "Trace");
                set(get(t, "IndependentAxisLabel"), "Invisible", 1);
                set(get(t, "DependentAxisLabel"), "Invisible", 1);
            }
}
defun pvs_test_add_peak_marker() {
    decl doc = get(get_pvs(), "CurrentObject"), page = get_first(doc, "Page"), k, t = NULL, m, x;
    for (k = get_first(page, "Kid"); k; k = get_next(k))
        if (t == NULL && get(k, "Type") == "Plot") t = get_first(k, "Trace");
    m = get_new(t, "TraceMarker", list(list((get(t, "Left") + get(t, "Right")) / 2,
                                            (get(t, "Top") + get(t, "Bottom")) / 2), 2));
    x = get_new(page, "Text");
    set(x, "String", "Marker m1 reads @m1 dB");
    set(x, "Format", pvsFormatFull);
    set(x, "NumDigits", 4);
    set(x, "Left", 300); set(x, "Top", 4500); set(x, "Right", 4000); set(x, "Bottom", 4700);
}
defun pvs_test_write_last_text(path) {
    decl f = fopen(path, "w"), page = get_first(get(get_pvs(), "CurrentObject"), "Page"), k, x = NULL;
    for (k = get_first(page, "Kid"); k; k = get_next(k))
        if (get(k, "Type") == "Text") x = k;
    fputs(f, get(x, "DisplayString"));
    fclose(f);
}
defun pvs_test_list_labels(path) {
    decl f = fopen(path, "w"), doc = get(get_pvs(), "CurrentObject"), page, k, t;
    for (page = get_first(doc, "Page"); page; page = get_next(page))
        for (k = get_first(page, "Kid"); k; k = get_next(k))
            for (t = get_first(k, "Trace"); t; t = get_next(t))
                fputs(f, strcat(get(k, "Type"), " ", get(t, "Name"), " ",
                                str(get(get(t, "IndependentAxisLabel"), "Invisible")), " ",
                                str(get(get(t, "DependentAxisLabel"), "Invisible")), "\n"));
    fclose(f);
}
)zsl";

class SavedDocuments : public WithExampleData<testing::Test> {
protected:
    void SetUp() override {
        WithExampleData::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_TRUE(dir_.isValid());
        QFile scripts(dir_.filePath("scripts.zsl"));
        ASSERT_TRUE(scripts.open(QIODevice::WriteOnly));
        scripts.write(kScripts);
    }

    // Copies the example and the datasets it reads into the scratch folder; the copy's path.
    QString CopyExample(const char* name) {
        const QString target = dir_.filePath(name);
        EXPECT_TRUE(QFile::copy(kExamples + "/" + name, target));
        EXPECT_TRUE(QDir(dir_.path()).mkpath("data"));
        for (const QString& data : QDir(kExamples + "/data").entryList({"*.ds"}, QDir::Files))
            if (!QFile::exists(dir_.filePath("data/" + data))) {
                EXPECT_TRUE(QFile::copy(kExamples + "/data/" + data, dir_.filePath("data/" + data)));
            }
        return target;
    }

    // pvsctl sends the commands to the program, headless, from the scratch folder, with the test scripts
    // loaded; the run.
    ProcessRun Send(QStringList commands) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("PVS_GEMX_DIR", dir_.path() + "/gemx");
        env.insert("HOME", dir_.path());
        env.remove("ZSL_PATH");
        env.insert("LSAN_OPTIONS", "detect_leaks=0");
        commands.prepend("LOAD_ZSL " + dir_.filePath("scripts.zsl"));
        commands.prepend("SET_STANDALONE_CONTEXT");
        return runProcess(PVS_PVSCTL, QStringList{"--program", PVS_PLOTVIEW, "send"} + commands, env, dir_.path());
    }

    QString ListLabels(const char* name) {
        return QString("RUN_ZSL pvs_test_list_labels(\"%1\");").arg(dir_.filePath(name));
    }

    QTemporaryDir dir_;
};

// A trace's axis label hidden by the user is saved with the document: the save succeeds without corrupt
// copies, the reopened document has the label hidden and everything else as it was, and saving it again
// writes the same text.
TEST_F(SavedDocuments, AHiddenTraceLabelSavesAndReopensHidden) {
    const QString path = CopyExample("rectifier.pvs");
    const ProcessRun saved = Send({"OPEN_FILE " + path, ListLabels("before.txt"), "RUN_ZSL pvs_test_hide_slider_labels();",
                                   kModify, "SAVE_FILE " + path});
    ASSERT_EQ(saved.code, 0) << saved.out << saved.err;
    EXPECT_EQ(saved.out.find("Save Error"), std::string::npos) << saved.out;
    EXPECT_EQ(replies(saved.out).back(), "8") << saved.out;
    EXPECT_FALSE(QFile::exists(path + "_corrupt_1"));
    const std::string first = e2e::SavedText(path);
    EXPECT_NE(first.find("\tset(labelID, \"Invisible\", 1);\n"), std::string::npos) << first;

    const ProcessRun reopened = Send({"OPEN_FILE " + path, ListLabels("after.txt"), kModify,
                                      "SAVE_FILE " + path});
    ASSERT_EQ(reopened.code, 0) << reopened.out << reopened.err;
    EXPECT_EQ(replies(reopened.out).back(), "8") << reopened.out;
    EXPECT_EQ(e2e::WithoutSaveTime(e2e::SavedText(path)), e2e::WithoutSaveTime(first));

    // Only the slider plot's labels changed.
    std::istringstream before(e2e::SavedText(dir_.filePath("before.txt")));
    std::string expected;
    int sliders = 0;
    for (std::string line; std::getline(before, line);) {
        if (line.rfind("SliderPlot ", 0) == 0) {
            line = line.substr(0, line.size() - 3) + "1 1";
            ++sliders;
        }
        expected += line + "\n";
    }
    EXPECT_EQ(sliders, 1) << expected;
    EXPECT_EQ(e2e::SavedText(dir_.filePath("after.txt")), expected);
}

// A peak marker placed by a script on the band-pass gain and a page text that shows its value: saved,
// reopened and saved again the document is the same text, the marker is m1 again and the page shows the
// same value, also in the SVG picture of the page.
TEST_F(SavedDocuments, APeakMarkerAndTheTextShowingItSaveAndReopenUnchanged) {
    const QString path = CopyExample("bandpass.pvs");
    // Shown before each save, so that the new text has laid out its value.
    const ProcessRun saved = Send({"OPEN_FILE " + path, "RUN_ZSL pvs_test_add_peak_marker();", "MAP_WIN",
                                   kModify, "SAVE_FILE " + path});
    ASSERT_EQ(saved.code, 0) << saved.out << saved.err;
    EXPECT_EQ(replies(saved.out).back(), "8") << saved.out;
    const std::string first = e2e::SavedText(path);
    const size_t line = first.find("\"MarkerNew\", \"m1\", ");
    ASSERT_NE(line, std::string::npos) << first;
    EXPECT_NE(first.find(", 2, \"\");", line), std::string::npos) << first.substr(line, 200);

    // Reopened, the text reads the marker's value, and the document saves as it was.
    const ProcessRun reopened =
        Send({"OPEN_FILE " + path, "MAP_WIN", "RUN_ZSL pvs_test_write_last_text(\"" + dir_.filePath("text.txt") + "\");",
              kModify, "SAVE_FILE " + path});
    ASSERT_EQ(reopened.code, 0) << reopened.out << reopened.err;
    EXPECT_EQ(e2e::FirstDifference(e2e::WithoutSaveTime(first), e2e::WithoutSaveTime(e2e::SavedText(path))), std::string());
    EXPECT_EQ(e2e::SavedText(dir_.filePath("text.txt")), "Marker m1 reads -6.0206 dB");

    // The page's picture is the picture of the same page whose text holds the number itself.
    std::string literal = e2e::SavedText(path);
    const size_t at = literal.find("@m1 dB");
    ASSERT_NE(at, std::string::npos);
    literal.replace(at, 3, "-6.0206");
    {
        QFile copy(dir_.filePath("literal.pvs"));
        ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
        copy.write(literal.c_str());
    }
    const QString target = "EXPORT_SVG " + dir_.path() + ";" + dir_.path() + ";";
    const ProcessRun exported = Send({target + "bandpass.pvs:Response::marked.svg", target + "literal.pvs:Response::literal.svg"});
    ASSERT_EQ(exported.code, 0) << exported.out << exported.err;
    const std::string marked = e2e::SavedText(dir_.filePath("marked.svg"));
    EXPECT_GT(marked.size(), 1000u);
    EXPECT_EQ(e2e::FirstDifference(marked, e2e::SavedText(dir_.filePath("literal.svg"))), std::string());
}

// Whether an axis of a stacked plot's member holds the -1 to 1 an axis takes while it has no data (every
// member axis of the examples shows a trace).
bool memberAxisWithoutData(const std::string& text) {
    const std::string start = "axisID = get_new(plotId, \"Axis\"";
    for (size_t at = text.find(start); at != std::string::npos; at = text.find(start, at + 1)) {
        const std::string block = text.substr(at, text.find("\n\t}", at) - at);
        if (block.find("\"MinValue\", -1);\n\t\t set(axisID, \"MaxValue\", 1);") != std::string::npos) return true;
    }
    return false;
}

// Every example, opened without a window and saved unchanged, then opened and saved again: the first save
// holds what the page's first draw laid out with every plot's data (also a stacked plot's member that a
// window would not show whole: it was laid out without data, at -1 to 1, and a save wrote that), and the
// second writes the same text apart from the time of the save.
TEST_F(SavedDocuments, AnExampleOpenedAndSavedUnchangedKeepsItsLayout) {
    const QStringList examples = QDir(kExamples).entryList({"*.pvs"}, QDir::Files);
    ASSERT_FALSE(examples.isEmpty());
    for (const QString& name : examples) {
        SCOPED_TRACE(name.toStdString());
        const QString path = CopyExample(name.toUtf8().constData());
        const ProcessRun first = Send({"OPEN_FILE " + path, kModify, "SAVE_FILE " + path});
        ASSERT_EQ(first.code, 0) << first.out << first.err;
        EXPECT_EQ(replies(first.out).back(), "8") << first.out;
        const std::string once = e2e::SavedText(path);
        EXPECT_FALSE(memberAxisWithoutData(once)) << once;

        const ProcessRun again = Send({"OPEN_FILE " + path, kModify, "SAVE_FILE " + path});
        ASSERT_EQ(again.code, 0) << again.out << again.err;
        EXPECT_EQ(e2e::FirstDifference(e2e::WithoutSaveTime(once), e2e::WithoutSaveTime(e2e::SavedText(path))), std::string());
    }
}

// Whether the first plot's x axis holds the -1 to 1 an axis takes while it has no data, or a marker stands
// at 0, 0 as it does before it is placed.
bool undrawnRangesOrMarkers(const std::string& text) {
    const size_t x = text.find("axisID = get_new(goId0, \"Axis\", pvsXaxis");
    const size_t range = text.find("\"MinValue\", -1);\n\t\t set(axisID, \"MaxValue\", 1);", x);
    const size_t next = text.find("axisID = ", x + 1);
    return x == std::string::npos || (range != std::string::npos && range < next) ||
           text.find("\tset(markerID, \"Right\", 0);\n\tset(markerID, \"Bottom\", 0);") != std::string::npos;
}

// A document a script makes and saves within one command, before any window drew it: read from an example
// into a new window's document, or built from nothing. Its first save holds what a draw lays out (the
// plots' ranges from their data, the markers on their points), and opened again, by the parent or by a
// script, it saves the same text.
TEST_F(SavedDocuments, ADocumentAScriptMakesAndSavesBeforeAnyDrawReopensAsSaved) {
    const QString path = CopyExample("bandpass.pvs");
    const QString made = dir_.filePath("made.pvs");
    const QString data = dir_.filePath("data");
    const struct {
        const char* what;
        QString file;
        QString script;
    } cases[] = {
        {"an example read by a script", path,
         "RUN_ZSL decl w = get_new(get_pvs(), \"WindowAndObject\"); pvoId = get(get_pvs(), \"CurrentObject\");"
         "load(\"" + path + "\"); set(pvoId, \"PVOstateSet\", 1); set(get_pvs(), \"Command\", pvsMenuFileSave);"},
        {"a plot with a peak marker built by a script", made,
         "RUN_ZSL decl w = get_new(get_pvs(), \"WindowAndObject\"); decl d = get(get_pvs(), \"CurrentObject\");"
         "set(d, \"Path\", \"" + dir_.path() + "\"); set(d, \"Name\", \"made\");"
         "set(d, \"DefaultDatasetPath\", \"" + data + "\"); set(d, \"DefaultDataset\", \"rlc_bandpass\");"
         "decl g = get_new(get_first(d, \"Page\"), \"Plot\"); set(g, \"Left\", 500); set(g, \"Top\", 500);"
         "set(g, \"Right\", 6000); set(g, \"Bottom\", 4000);"
         "decl t = get_new(g, \"Trace\", \"dB(v(out))\", \"X Axis\", \"Y Axis\");"
         "get_new(t, \"MarkerNew\", \"m1\", \"1000000\", 0, \"\", \"\", 2, \"\"); set(g, \"InitPlot\", 0);"
         "set(d, \"PVOstateSet\", 1); set(get_pvs(), \"Command\", pvsMenuFileSave);"},
    };
    const QString reread = "RUN_ZSL decl w2 = get_new(get_pvs(), \"WindowAndObject\");"
                           "pvoId = get(get_pvs(), \"CurrentObject\"); load(\"%1\"); set(pvoId, \"PVOstateSet\", 1);"
                           "set(get_pvs(), \"Command\", pvsMenuFileSave);";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ProcessRun first = Send({c.script});
        ASSERT_EQ(first.code, 0) << first.out << first.err;
        const std::string once = e2e::SavedText(c.file);
        ASSERT_NE(once.find("\"MarkerNew\", \"m1\""), std::string::npos) << once;
        EXPECT_FALSE(undrawnRangesOrMarkers(once)) << once;
        // Opened by the parent, without a window shown, and saved.
        const ProcessRun parent = Send({"OPEN_FILE " + c.file, kModify, "SAVE_FILE " + c.file});
        ASSERT_EQ(parent.code, 0) << parent.out << parent.err;
        EXPECT_EQ(e2e::FirstDifference(e2e::WithoutSaveTime(once), e2e::WithoutSaveTime(e2e::SavedText(c.file))), std::string());
        // Read by a script and saved in the same command.
        const ProcessRun script = Send({reread.arg(c.file)});
        ASSERT_EQ(script.code, 0) << script.out << script.err;
        EXPECT_EQ(e2e::FirstDifference(e2e::WithoutSaveTime(once), e2e::WithoutSaveTime(e2e::SavedText(c.file))), std::string());
    }
}

// The band-pass Bode plot's legend, shown in a window and saved: its place goes with its creating line
// only, its settings in its own block, and none of its far-away table; opened and saved again, the same.
TEST_F(SavedDocuments, TheBodePlotsLegendSavesItsPlaceAndSettings) {
    const QString path = CopyExample("bandpass.pvs");
    const ProcessRun first = Send({"OPEN_FILE " + path, "MAP_WIN", kModify, "SAVE_FILE " + path});
    ASSERT_EQ(first.code, 0) << first.out << first.err;
    const std::string once = e2e::SavedText(path);
    const size_t at = once.find("legendID = get_new(goId0, \"Legend\", 7481, 265);\n");
    ASSERT_NE(at, std::string::npos) << once;
    const std::string block = once.substr(at, once.find("\t}\n", at) - at);
    EXPECT_NE(block.find("// Legend\n\tif(legendID != NULL) {\n\t\tset(legendID, \"Font\", \"hersheyroman\");\n"
                         "\t\tset(legendID, \"FontSize\", 139);\n\t\tset(legendID, \"LegendIndentableOnOff\", TRUE);\n"
                         "\t\tset(legendID, \"Uid\", 3001);\n"),
              std::string::npos)
        << block;
    EXPECT_EQ(block.find("LegendViewBoxOffset"), std::string::npos) << block;
    EXPECT_EQ(block.find("-1073"), std::string::npos) << block;

    const ProcessRun again = Send({"OPEN_FILE " + path, "MAP_WIN", kModify, "SAVE_FILE " + path});
    ASSERT_EQ(again.code, 0) << again.out << again.err;
    EXPECT_EQ(again.err.find("refused"), std::string::npos) << again.err;
    EXPECT_EQ(e2e::FirstDifference(e2e::WithoutSaveTime(once), e2e::WithoutSaveTime(e2e::SavedText(path))), std::string());
}

} // namespace
