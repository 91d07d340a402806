// Markers of every search kind with their own formats, fonts, readout switches and indicators, placed by a
// script in a copy of an example, saved, reopened and saved again through the parent: the same text, and
// the reopened markers read the settings back.
#include "SourceFolders.h"
#include "E2eProcess.h"
#include "SavedText.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sstream>
#include <string>
#include <vector>

namespace markerdocs {

const char kMarkerModify[] = "RUN_ZSL set(get(get_pvs(), \"CurrentObject\"), \"PVOstateSet\", 1);";

// pvs_test_add_markers(kind) places a plain, a peak, a valley, a max and a min marker on the first trace of
// the first plot of that kind, each with settings of its own; pvs_test_list_markers(path) writes one line
// per marker of the document with what it reads back.
const char kMarkerScripts[] = R"zsl(
defun pvs_test_first_trace(kind) {
    decl doc = get(get_pvs(), "CurrentObject"), page, k;
    for (page = get_first(doc, "Page"); page; page = get_next(page))
        for (k = get_first(page, "Kid"); k; k = get_next(k))
            if (get(k, "Type") == kind) return get_first(k, "Trace");
    return NULL;
}
defun pvs_test_add_markers(kind) {
    decl t = pvs_test_first_trace(kind), types = list(1, 2, 4, 8, 16), i, m, x, y, w, h;
    x = get(t, "Left"); y = get(t, "Top"); w = get(t, "Right") - x; h = get(t, "Bottom") - y;
    for (i = 0; i < 5; i = i + 1) {
        m = get_new(t, "TraceMarker", list(list(x + w * (i + 1) / 7, y + h / 2), types[i]));
        set(m, "Format", i % 4);
        set(m, "NumDigits", 3 + i);
        set(m, "MkrLabelFont", "font \"" + str(i) + "\"");
        set(m, "MkrLabelFontSize", 150 + 10 * i);
        set(m, "MkrReadoutFontSize", 120 + 5 * i);
        set(m, "MkrReadoutColor", i + 1);
        set(m, "MkrIndicatorType", i % 3);
        set(m, "MkrIndicatorSize", 5 + i);
        set(m, "MkrIndicatorColor", 2 + i);
        set(m, "ReadoutTypeVisualLabel", i % 2);
        set(m, "ReadoutIndeVisualLabel", (i + 1) % 2);
        set(m, "MkrAperturePercentX", 5 * (i + 1));
        set(m, "DrawApertureOnOff", i == 1);
        set(m, "AuxZ", "50");
    }
}
defun pvs_test_script_markers(kind, values) {
    decl t = pvs_test_first_trace(kind), types = list(1, 2, 4, 8, 16), i, m;
    for (i = 0; i < 5; i = i + 1) {
        m = get_new(t, "MarkerNew", strcat("s", str(i + 1)), values[i], 0, "", "", types[i], "");
        set(m, "MkrReadoutFontSize", 140 + 10 * i);
    }
}
defun pvs_test_list_readouts(path, kind) {
    decl f = fopen(path, "w"), t = pvs_test_first_trace(kind), m, k;
    for (m = get_first(t, "Marker"); m; m = get_next(m))
        for (k = get_first(m, "Kid"); k; k = get_next(k))
            if (get(k, "Type") == "Text") fputs(f, strcat("[", str(get(k, "String")), "]\n"));
    fclose(f);
}
defun pvs_test_list_modes(path, kind) {
    decl f = fopen(path, "w"), t = pvs_test_first_trace(kind), m;
    for (m = get_first(t, "Marker"); m; m = get_next(m))
        fputs(f, strcat(get(m, "Name"), " ", str(get(m, "MkrMode")), " ", get(m, "MkrTypeString"), " ",
                        get(m, "IndependentValueText"), " ", str(get(m, "DataIndex")), " ",
                        get(m, "ReferenceMarkerName"), "\n"));
    fclose(f);
}
defun pvs_test_list_markers(path, kind) {
    decl f = fopen(path, "w"), t = pvs_test_first_trace(kind), m;
    for (m = get_first(t, "Marker"); m; m = get_next(m))
        fputs(f, strcat(get(m, "Name"), " ", str(get(m, "MkrType")), " ", str(get(m, "Format")), " ",
                        str(get(m, "NumDigits")), " ", get(m, "MkrLabelFont"), " ",
                        str(get(m, "MkrReadoutFontSize")), " ", str(get(m, "MkrIndicatorType")), " ",
                        str(get(m, "MkrIndicatorSize")), " ", str(get(m, "MkrIndicatorColor")), " ",
                        str(get(m, "ReadoutTypeVisualLabel")), "\n"));
    fclose(f);
}
)zsl";

class MarkerDocuments : public WithExampleData<testing::Test> {
protected:
    void SetUp() override {
        WithExampleData::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_TRUE(dir_.isValid());
        QFile scripts(dir_.filePath("scripts.zsl"));
        ASSERT_TRUE(scripts.open(QIODevice::WriteOnly));
        scripts.write(kMarkerScripts);
    }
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
    QString List(const char* file, const char* kind) {
        return QString("RUN_ZSL pvs_test_list_markers(\"%1\", \"%2\");").arg(dir_.filePath(file), kind);
    }
    QString AddMarkers(const char* kind) { return QString("RUN_ZSL pvs_test_add_markers(\"%1\");").arg(kind); }
    QTemporaryDir dir_;
};

// The examples that take markers of every kind, and the kind of plot that gets them.
const struct {
    const char* example;
    const char* kind;
} kMarkedExamples[] = {{"bandpass.pvs", "Plot"}, {"rf.pvs", "SmithChart"}};


// Markers on the band-pass gain and on S11 of the resonator's Smith chart: saved, reopened and saved
// again, the same text, and every marker reads its own settings back.
TEST_F(MarkerDocuments, MarkersOfEveryKindSaveAndReopenWithTheirSettings) {
    for (const auto& c : kMarkedExamples) {
        SCOPED_TRACE(c.example);
        const QString path = CopyExample(c.example);
        const QString add = AddMarkers(c.kind);
        const ProcessRun saved =
            Send({"OPEN_FILE " + path, add, "MAP_WIN", List("before.txt", c.kind), kMarkerModify, "SAVE_FILE " + path});
        ASSERT_EQ(saved.code, 0) << saved.out << saved.err;
        const std::string first = e2e::SavedText(path);
        EXPECT_NE(first.find("// More marker:"), std::string::npos) << first;
        EXPECT_NE(first.find("\"MkrLabelFont\", \"font \\\"3\\\"\");"), std::string::npos);

        const ProcessRun reopened =
            Send({"OPEN_FILE " + path, "MAP_WIN", List("after.txt", c.kind), kMarkerModify, "SAVE_FILE " + path});
        ASSERT_EQ(reopened.code, 0) << reopened.out << reopened.err;
        EXPECT_EQ(e2e::FirstDifference(e2e::WithoutSaveTime(first), e2e::WithoutSaveTime(e2e::SavedText(path))), std::string());
        const std::string before = e2e::SavedText(dir_.filePath("before.txt"));
        EXPECT_NE(before.find("font \"4\""), std::string::npos) << before;
        EXPECT_EQ(e2e::SavedText(dir_.filePath("after.txt")), before);
    }
}

// The example's delta marker and its two offset markers at the band edges: saved, reopened and saved
// again, the same text, and each marker keeps its mode, its point and its reference.
TEST_F(MarkerDocuments, DeltaAndOffsetMarkersOfTheExampleReopenAsTheyWere) {
    const QString path = CopyExample("bandpass.pvs");
    const QString list = QString("RUN_ZSL pvs_test_list_modes(\"%1\", \"Plot\");");
    const ProcessRun saved = Send({"OPEN_FILE " + path, "MAP_WIN", list.arg(dir_.filePath("before.txt")), kMarkerModify,
                                   "SAVE_FILE " + path});
    ASSERT_EQ(saved.code, 0) << saved.out << saved.err;
    const std::string first = e2e::SavedText(path);
    const ProcessRun reopened = Send({"OPEN_FILE " + path, "MAP_WIN", list.arg(dir_.filePath("after.txt")),
                                      kMarkerModify, "SAVE_FILE " + path});
    ASSERT_EQ(reopened.code, 0) << reopened.out << reopened.err;
    EXPECT_EQ(e2e::FirstDifference(e2e::WithoutSaveTime(first), e2e::WithoutSaveTime(e2e::SavedText(path))),
              std::string());
    const std::string before = e2e::SavedText(dir_.filePath("before.txt"));
    std::istringstream lines(before);
    std::vector<std::string> modes;
    for (std::string line; std::getline(lines, line);)
        modes.push_back(line.substr(0, line.find(' ', line.find(' ') + 1)));
    EXPECT_EQ(modes, (std::vector<std::string>{"m1 0", "m2 1", "m3 2", "m4 2"})) << before;
    EXPECT_EQ(e2e::SavedText(dir_.filePath("after.txt")), before);
}

// Markers of every search kind that a script makes with a document's marker lines on a plot already shown:
// the program draws every document again after a script with its plots initialised, so the readouts show
// their values, not the names of their lines, and the reopened document saves the same text and shows the
// same readouts.
TEST_F(MarkerDocuments, MarkersAScriptMakesOnAShownPlotShowTheirValuesAndReopenAsTheyWere) {
    const QString path = CopyExample("bandpass.pvs");
    const QString make = "RUN_ZSL pvs_test_script_markers(\"Plot\", list(\"500000\", \"1000000\", \"1500000\", "
                         "\"2000000\", \"3000000\"));";
    const QString list = QString("RUN_ZSL pvs_test_list_readouts(\"%1\", \"Plot\");");
    const ProcessRun saved = Send({"OPEN_FILE " + path, "MAP_WIN", make, list.arg(dir_.filePath("before.txt")),
                                   kMarkerModify, "SAVE_FILE " + path});
    ASSERT_EQ(saved.code, 0) << saved.out << saved.err;
    const std::string first = e2e::SavedText(path);
    EXPECT_NE(first.find("\"MarkerNew\", \"s5\""), std::string::npos) << first;
    const std::string before = e2e::SavedText(dir_.filePath("before.txt"));
    for (const char* role : {"[MarkerName]", "[MarkerIndependentVarName]", "[MarkerDependentVar]",
                             "[MarkerOtherStuff]", "[MarkerIndependentVarValue]"})
        EXPECT_EQ(before.find(role), std::string::npos) << role << "\n" << before;
    EXPECT_NE(before.find("[s5]"), std::string::npos) << before;

    const ProcessRun reopened = Send({"OPEN_FILE " + path, "MAP_WIN", list.arg(dir_.filePath("after.txt")),
                                      kMarkerModify, "SAVE_FILE " + path});
    ASSERT_EQ(reopened.code, 0) << reopened.out << reopened.err;
    EXPECT_EQ(e2e::FirstDifference(e2e::WithoutSaveTime(first), e2e::WithoutSaveTime(e2e::SavedText(path))),
              std::string());
    EXPECT_EQ(e2e::SavedText(dir_.filePath("after.txt")), before);
}

// Markers of every kind placed on an example, saved, the document closed and opened again by the same
// program and saved again: the same text. The second open reads the file into a program that has already
// made, named and dropped that document, so whatever the first one left behind would show here.
TEST_F(MarkerDocuments, AReopenInTheSameProgramSavesTheSameText) {
    for (const auto& c : kMarkedExamples) {
        SCOPED_TRACE(c.example);
        const QString path = CopyExample(c.example), first = dir_.filePath("first.pvs");
        const QString add = AddMarkers(c.kind);
        const ProcessRun run = Send({"OPEN_FILE " + path, add, "MAP_WIN", kMarkerModify, "SAVE_FILE " + path,
                                     "CLOSE_FILE " + path, "COPY_FILE " + path + ";" + first, "OPEN_FILE " + path,
                                     "MAP_WIN", kMarkerModify, "SAVE_FILE " + path});
        ASSERT_EQ(run.code, 0) << run.out << run.err;
        for (const std::string& reply : replies(run.out))
            EXPECT_EQ(reply.rfind("12", 0), std::string::npos) << reply;
        const std::string saved = e2e::SavedText(first);
        EXPECT_NE(saved.find("// More marker:"), std::string::npos) << saved;
        EXPECT_EQ(e2e::FirstDifference(e2e::WithoutSaveTime(saved), e2e::WithoutSaveTime(e2e::SavedText(path))),
                  std::string());
    }
}

} // namespace markerdocs
