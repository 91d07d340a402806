/*
 * Tests how settings are looked up and expanded, and how names are checked. Settings come from the
 * process environment and from name.env files, which the fixture writes into a temporary folder
 * announced through PVS_CONFIG_DIR. Each test writes its files and sets its variables before
 * asking for values. Since variables outlive a test within the process, they are unset again at
 * the end.
 */
#include "sys/astr.h"
#include "sys/gui_env.h"
#include "sys/sysenv.h"

#include <QTemporaryDir>
#include <fstream>
#include <gtest/gtest.h>

namespace {

// A settings folder of its own for each test, so that the user's real settings never leak in.
class ConfigEnv : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        qputenv("PVS_CONFIG_DIR", dir_.path().toUtf8());
    }
    void TearDown() override { qunsetenv("PVS_CONFIG_DIR"); }
    void write(const std::string& name, const std::string& text) {
        // The stream closes with the statement, so the file is complete before a test opens the
        // environment of that name.
        std::ofstream(dir_.path().toStdString() + "/" + name + ".env") << text;
    }
    QTemporaryDir dir_;
};

} // namespace

TEST_F(ConfigEnv, ProcessEnvironmentFirstThenFile) {
    // Blanks around the equals sign are dropped while those inside a value stay, and neither the #
    // line nor the one without an equals sign upsets the entries around it.
    write("qyvaximpvs", "# defaults\nPVS_WIN_BACKGROUND = 12\nPVS_TEST_FILE_ONLY=from file\n"
                        "PVS_TEST_BOTH=file\nPVS_TEST_EXPAND=$PVS_TEST_HOME/x${PVS_TEST_HOME}\nnot a line\n");
    // Also set to "file" in the settings file; the process value has to win.
    qputenv("PVS_TEST_BOTH", "process");
    qputenv("PVS_TEST_HOME", "/h");
    GuiEnvT* env = gui_env_open("qyvaximpvs", 0);
    ASSERT_NE(env, nullptr);

    char buf[256];
    int len = 0;
    EXPECT_EQ(gui_env_get(env, "PVS_WIN_BACKGROUND", buf, 0, 256, &len), 0);
    EXPECT_STREQ(buf, "12");
    EXPECT_EQ(gui_env_get(env, "PVS_TEST_FILE_ONLY", buf, 0, 256, &len), 0);
    EXPECT_STREQ(buf, "from file");
    EXPECT_EQ(gui_env_get(env, "PVS_TEST_BOTH", buf, 0, 256, &len), 0);
    EXPECT_STREQ(buf, "process");
    EXPECT_EQ(gui_env_get(env, "PVS_TEST_MISSING", buf, 0, 256, &len), -1);
    EXPECT_EQ(gui_env_get(env, "PVS_TEST_EXPAND", buf, 0, 256, &len), 0);
    // A plain get returns the text as stored; references are replaced only by the expanding call,
    // which turns both into /h.
    EXPECT_STREQ(buf, "$PVS_TEST_HOME/x${PVS_TEST_HOME}");
    EXPECT_EQ(gui_env_get_and_expand(env, "PVS_TEST_EXPAND", buf, 0, 256, &len), 0);
    EXPECT_STREQ(buf, "/h/x/h");
    char small[4];
    EXPECT_EQ(gui_env_get(env, "PVS_TEST_FILE_ONLY", small, 0, sizeof small, &len), 0);
    // Four bytes hold three characters and the terminator. The call still succeeds, and len
    // reports the full nine characters of "from file", so a caller can notice the cut.
    EXPECT_STREQ(small, "fro");
    EXPECT_EQ(len, 9);
    gui_env_close(env, 1);
    qunsetenv("PVS_TEST_BOTH");
    qunsetenv("PVS_TEST_HOME");
    EXPECT_EQ(gui_env_open("", 0), nullptr);
}

TEST_F(ConfigEnv, Expansion) {
    qputenv("PVS_TEST_A", "alpha");
    qunsetenv("PVS_TEST_UNSET");
    // An unset variable expands to nothing, and its name ends at the dot. A dollar sign that
    // starts no name, or a brace left open, stays as written.
    struct Case {
        const char *in, *out;
    } cases[] = {{"$PVS_TEST_A/b", "alpha/b"}, {"${PVS_TEST_A}b", "alphab"}, {"x$PVS_TEST_UNSET.y", "x.y"},
                 {"cost $5", "cost $5"},       {"tail $", "tail $"},      {"${open", "${open"}};
    for (const auto& c : cases) EXPECT_EQ(gui_env_expand(c.in), c.out) << c.in;
    char buf[6];
    // "alpha" and its terminator fill the six bytes exactly. One more character fails with -1,
    // unlike gui_env_get, which shortens the value and returns 0.
    EXPECT_EQ(gui_env_expand_str("$PVS_TEST_A", buf, sizeof buf), 0);
    EXPECT_STREQ(buf, "alpha");
    EXPECT_EQ(gui_env_expand_str("$PVS_TEST_A!", buf, sizeof buf), -1);
    qunsetenv("PVS_TEST_A");
}

TEST_F(ConfigEnv, StringEnvironment) {
    write("qyvaximpvs", "DSS_ZSL_PATH=/opt/dss\n");
    write("other", "ZSL_PATH=/other/zsl\n");
    // A value inherited from the process would hide the default checked below.
    qunsetenv("ZSL_PATH");
    astr_set_environment("qyvaximpvs");
    EXPECT_STREQ(astr_get_environment(), "qyvaximpvs");

    char* v = astr_environment_value("ZSL_PATH");
    ASSERT_NE(v, nullptr);
    // Neither the process nor the current settings file has ZSL_PATH, so a built-in default
    // answers; DSS_ZSL_PATH is a different name, and other.env is not consulted.
    EXPECT_STREQ(v, "./");
    // Returned strings belong to the caller and are given back through this call.
    astr_free_string(v);
    v = astr_environment_value("DSS_ZSL_PATH");
    ASSERT_NE(v, nullptr);
    EXPECT_STREQ(v, "/opt/dss");
    astr_free_string(v);
    EXPECT_EQ(astr_environment_value("PVS_TEST_NOT_SET"), nullptr);

    // Naming an environment reads its own file, although qyvaximpvs is still the current one.
    v = astr_get_environment_value("other", "ZSL_PATH", 4);
    ASSERT_NE(v, nullptr);
    EXPECT_STREQ(v, "/other/zsl");
    astr_free_string(v);
}

TEST(Astr, ValidNames) {
    struct Case {
        const char* name;
        int invalid;
    } cases[] = {{"abc", 0}, {"_x1", 0}, {"a_b", 0}, {"1abc", 1}, {"my.var", 1}, {"", 1}, {"a b", 1}};
    // A nonzero result means the name is invalid.
    for (const auto& c : cases) EXPECT_EQ(astr_xol_valid_name(c.name, 1, 0) != 0, c.invalid != 0) << c.name;
    // The last argument set to 1 allows a leading digit; the middle one set to 0 forbids a leading
    // underscore.
    EXPECT_EQ(astr_xol_valid_name("1abc", 1, 1), 0);
    EXPECT_NE(astr_xol_valid_name("_x", 0, 0), 0);
    // Each unsuitable character is replaced one for one. Hyphens and dots are kept, so the result
    // may still fail the stricter check above, which refuses my.var.
    EXPECT_EQ(astr_xol_get_valid_name("page 1/a:b", '_'), "page_1_a_b");
    EXPECT_EQ(astr_xol_get_valid_name("x-1.y", '_'), "x-1.y");
}

TEST(SysEnv, QyvaximDirFromEnvironment) {
    qputenv("QYVAXIM_DIR", "/opt/suite");
    EXPECT_EQ(qyvaxim_dir(), "/opt/suite");
    qunsetenv("QYVAXIM_DIR");
    EXPECT_STRNE(suite_product_name(), "");
}
