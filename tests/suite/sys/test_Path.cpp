/*
 * Checks path handling in two ways: tables of path strings whose parts and normal forms are
 * compared as text, and file calls run on real files. The disk tests work in a temporary folder
 * that Qt deletes when the test's object goes out of scope. The working directory and HOME belong
 * to the whole process, so the tests that change them save the old value first and put it back.
 */
#include "sys/Path.h"
#include "sys/gfile.h"
#include "sys/sysenv.h"

#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

TEST(Path, Parts) {
    // Backslashes count as separators and come back as slashes, so data\sub/run.ds has the parent
    // data/sub. A trailing slash leaves the file name empty, and only the last suffix is the
    // extension: /x.tar.gz splits into x.tar and .gz.
    struct Case {
        const char *path, *filename, *stem, *extension, *parent;
    } cases[] = {
        {"/a/b/run.ds", "run.ds", "run", ".ds", "/a/b"},
        {"data\\sub/run.ds", "run.ds", "run", ".ds", "data/sub"},
        {"plot", "plot", "plot", "", ""},
        {"dir/", "", "", "", "dir"},
        {"/x.tar.gz", "x.tar.gz", "x.tar", ".gz", "/"},
    };
    for (const auto& c : cases) {
        Path p(c.path);
        EXPECT_EQ(p.filename().generic(), c.filename) << c.path;
        EXPECT_EQ(p.stem().generic(), c.stem) << c.path;
        EXPECT_EQ(p.extension().generic(), c.extension) << c.path;
        EXPECT_EQ(p.parent_path().generic(), c.parent) << c.path;
    }
    EXPECT_EQ(Path("a/b.pvs").replace_extension(".pvt").generic(), "a/b.pvt");
}

TEST(Path, NormalizeAndResolve) {
    // A ".." removes the folder before it, so a/./b/../c becomes a/c, but a leading one has
    // nothing to remove and stays. A trailing slash goes unless it is the root itself.
    struct Case {
        const char *path, *normal;
    } cases[] = {
        {"a/./b/../c", "a/c"}, {"/a//b/", "/a/b"}, {"../x", "../x"}, {"a\\..\\b", "b"}, {"", ""}, {"/", "/"},
    };
    for (const auto& c : cases) EXPECT_EQ(Path(c.path).normalize().generic(), c.normal) << c.path;

    // The base is put in front of relative names only, and an empty base must not add a leading
    // slash, which would make the name absolute.
    EXPECT_EQ(Path::resolve_path("doc.pvs", "/home/u").generic(), "/home/u/doc.pvs");
    EXPECT_EQ(Path::resolve_path("/abs/doc.pvs", "/home/u").generic(), "/abs/doc.pvs");
    EXPECT_EQ(Path::resolve_path("doc.pvs", "").generic(), "doc.pvs");
    EXPECT_TRUE(Path("rel/x").is_relative());
    EXPECT_FALSE(Path("/x").is_relative());
}

TEST(Path, FileSystemQueries) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    std::string base = dir.path().toStdString();
    std::string file = base + "/f.pvs";
    // The unnamed stream closes at the end of this statement, so the five bytes are on disk before
    // the size is asked for below.
    std::ofstream(file) << "12345";

    EXPECT_TRUE(Path(file).exists());
    EXPECT_FALSE(Path(base + "/none").exists());
    EXPECT_TRUE(Path(base).is_directory());
    EXPECT_TRUE(Path::equivalent(file, base + "/./f.pvs"));
    EXPECT_FALSE(Path::equivalent(file, base + "/none"));
    EXPECT_EQ(Path(base + "/./f.pvs").canonical(), Path(file).canonical());

    // The result is the size in bytes, with -1 for a missing file, which keeps it apart from an
    // empty one.
    EXPECT_EQ(gsl_stat(file.c_str()), 5);
    EXPECT_EQ(gsl_stat((base + "/none").c_str()), -1);
    EXPECT_GT(gsl_mtime(file.c_str()), 0);
    EXPECT_TRUE(gfile_exists(file.c_str()));
    EXPECT_FALSE(gfile_is_dir(file.c_str()));
    ASSERT_TRUE(gfile_cp(file.c_str(), (base + "/g.pvs").c_str(), 0));
    ASSERT_TRUE(std::filesystem::create_directory(base + "/sub"));
    // With a folder as the target the copy keeps the source's name, hence sub/f.pvs below.
    ASSERT_TRUE(gfile_cp(file.c_str(), (base + "/sub").c_str(), 0));
    EXPECT_EQ(gsl_stat((base + "/sub/f.pvs").c_str()), 5);
    EXPECT_TRUE(gfile_rm((base + "/g.pvs").c_str(), 0));
    // The first call took the file away, so removing it again reports failure.
    EXPECT_FALSE(gfile_rm((base + "/g.pvs").c_str(), 0));
    EXPECT_FALSE(gfile_cp((base + "/none").c_str(), base.c_str(), 0));
}

TEST(Path, ChangeDirectory) {
    QTemporaryDir dir;
    Path before = Path::current_path();
    ASSERT_TRUE(Path::change_directory(dir.path().toStdString()));
    // Compared as places on disk, not as text, because the temporary folder may be reached through
    // a symbolic link.
    EXPECT_TRUE(Path::equivalent(Path::current_path(), dir.path().toStdString()));
    EXPECT_FALSE(Path::change_directory(dir.path().toStdString() + "/missing"));
    // Must come before dir is destroyed, or the process would be left standing in a deleted
    // folder.
    ASSERT_TRUE(Path::change_directory(before.generic()));
}

TEST(SysEnv, TemporaryNamesAreUniqueAndCreated) {
    std::string a = tmpnam_utf8(), b = tmpnam_utf8();
    ASSERT_FALSE(a.empty());
    EXPECT_NE(a, b);
    EXPECT_TRUE(gfile_exists(a.c_str()));
    // Asking for a name also creates the file, so both have to be removed here.
    gfile_rm(a.c_str(), 0);
    gfile_rm(b.c_str(), 0);
}

TEST(SysEnv, ConvertFileName) {
    EXPECT_EQ(convertFileName("C:\\data\\run.ds"), "C:/data/run.ds");
    QByteArray home = qgetenv("HOME");
    qputenv("HOME", "/home/tester");
    EXPECT_EQ(convertFileName("~/docs/a.pvs"), "/home/tester/docs/a.pvs");
    qputenv("HOME", home);
    // A tilde stands for the home folder only at the start; inside a name it is an ordinary
    // character.
    EXPECT_EQ(convertFileName("a~/b"), "a~/b");
}
