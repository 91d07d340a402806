// What a stacked plot cannot do, told by the script library in the running program: zooming to a
// rectangle, and deleting the last plot under a line marker.
#include "PvsctlRunT.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <string>

TEST(StackedPlotMessages, ZoomingToARectangleSaysItIsNotSupported) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QFile::copy(PVS_FIXTURES "/c3/amp.pvs", dir.filePath("a.pvs")));
    QProcessEnvironment settings;
    settings.insert("PVS_SETTINGS_DIR", dir.path() + "/settings");
    const PvsctlRunT run = pvs_run_pvsctl(
        dir.path(),
        {"OPEN_FILE {dir}/a.pvs",
         "RUN_ZSL decl s; s = get_new(get_first(get(get_pvs(), \"CurrentObject\"), \"Page\"), \"StackedPlot\");"
         " print(\"zoomed \", set(s, \"ZoomInRect\", 0));"},
        settings);
    EXPECT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("zoomed 1"), std::string::npos) << run.out << run.err;
    EXPECT_NE((run.out + run.err).find("Zooming to a rectangle is not supported on a stacked plot"), std::string::npos)
        << run.out << run.err;
}
