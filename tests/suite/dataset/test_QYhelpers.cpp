// The debug log, the keyed store and the small helpers of the data manager.
#include "dataset/QYbinDB.h"
#include "dataset/QYdataManager.h"
#include "dataset/QYdatasetFileC.h"
#include "dataset/QYdebug.h"
#include "dataset/QYutil.h"

#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace {

// A file that does not exist reads as an empty string, which is what the cases that must write no
// log compare with.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(QYdebug, LinesOnlyWhileBothFlagsAreOn) {
    QTemporaryDir dir;
    const std::string log = dir.filePath("debug.log").toStdString();
    // The log's name is kept as a bare pointer into the local string, so it has to be set back to
    // null before the string goes out of scope.
    QYdebug_filename = log.c_str();
    QYdebugTimeT t;
    QYdebug_time_set_start_time(&t);
    struct Case {
        int instrument, timings;
        bool writes;
    } cases[] = {{0, 0, false}, {1, 0, false}, {0, 1, false}, {1, 1, true}};
    for (const auto& c : cases) {
        // Each case starts without a log, so lines of an earlier case cannot count for it.
        std::filesystem::remove(log);
        QYdebug_instrument = c.instrument;
        QYdebug_instrument_do_timings = c.timings;
        QYdebug_display_message("BEGIN %s : \n", "LcsC::Draw");
        QYdebug_display_message("      %s\n", "PVtraceC::FindCachedTraceData : Cache Hit");
        // The line is left open on purpose: dumping the elapsed time completes it with the figure
        // and " ms".
        QYdebug_display_message("END   %s : ", "LcsC::Draw");
        QYdebug_time_dump_elapsed_time(&t);
        const std::string text = ReadAll(log);
        if (!c.writes) {
            EXPECT_EQ(text, "") << c.instrument << c.timings;
            continue;
        }
        // Searching backwards from position 0 can only match at the very start, so this is a
        // prefix test; the measured time after it varies and only its ending is checked.
        EXPECT_EQ(
            text.rfind(
                "BEGIN LcsC::Draw : \n      PVtraceC::FindCachedTraceData : Cache Hit\nEND   LcsC::Draw : ",
                0),
            0u)
            << text;
        EXPECT_EQ(text.substr(text.size() - 4), " ms\n");
    }
    QYdebug_enter();
    QYdebug_enter();
    QYdebug_leave();
    EXPECT_EQ(QYdebug_depth(), 1);
    QYdebug_leave();
    QYdebug_leave(); // never below zero
    EXPECT_EQ(QYdebug_depth(), 0);
    // These settings are global to the process and would otherwise carry over into later tests.
    QYdebug_instrument = QYdebug_instrument_do_timings = 0;
    QYdebug_filename = nullptr;
}

// The release callback receives nothing but the record, so the count has to live outside the test,
// which sets it back to 0 first.
int freed = 0;
void CountFree(void*) {
    ++freed;
}

TEST(QYbinDB, RecordsAreReleasedOnce) {
    int a = 1, b = 2;
    freed = 0;
    {
        QYbinDB* db = QYbinDB_new(CountFree);
        db->Put(7, &a);
        db->Put(7, &b); // replaces and releases a
        EXPECT_EQ(freed, 1);
        EXPECT_EQ(db->Get(7), &b);
        EXPECT_EQ(db->Get(8), nullptr);
        // The address of a is stored a second time after its first release. That works here
        // because the callback only counts: replacing gives 1, removing key 8 gives 2, and
        // deleting the store releases b for 3.
        db->Put(8, &a);
        EXPECT_TRUE(db->Remove(8));
        EXPECT_FALSE(db->Remove(8));
        EXPECT_EQ(freed, 2);
        QYbinDB_delete(db);
    }
    EXPECT_EQ(freed, 3);
}

TEST(QYutil, PathsSearchesAndIntegers) {
    struct PathCase {
        const char* in;
        const char* out;
    } paths[] = {{"a\\b\\", "a/b"}, {"/", "/"}, {"", "."}, {"/data//", "/data"}};
    for (const auto& c : paths)
        EXPECT_EQ(QY_fixup_path(c.in), c.out) << c.in;

    // The file lies in the second folder only, so the search has to go past the first entry of the
    // colon-separated list. A full path is found even with an empty list.
    QTemporaryDir one, two;
    std::ofstream(two.filePath("x.zsl").toStdString()) << "x";
    const std::string list = one.path().toStdString() + ":" + two.path().toStdString();
    EXPECT_EQ(QY_find_file("x.zsl", list, 0), two.filePath("x.zsl").toStdString());
    EXPECT_EQ(QY_find_file("y.zsl", list, 0), "");
    EXPECT_EQ(QY_find_file(two.filePath("x.zsl").toStdString(), "", 0), two.filePath("x.zsl").toStdString());

    // Leading blanks are skipped and reading stops at the first character that is no digit. Text
    // without digits and null give 0, and a number too large stops at the largest 64-bit value.
    struct IntCase {
        const char* text;
        int64_t value;
    } ints[] = {{"42", 42}, {"  -7x", -7}, {"abc", 0}, {"99999999999999999999", INT64_MAX}, {nullptr, 0}};
    for (const auto& c : ints)
        EXPECT_EQ(QY_atoll(c.text), c.value) << (c.text ? c.text : "null");
}

std::vector<std::string> notices;
void Written(const char* p) {
    notices.push_back(std::string("written ") + p);
}
void OpenedRead(const char* p) {
    notices.push_back(std::string("read ") + p);
}
void OpenedWrite(const char* p) {
    notices.push_back(std::string("write ") + p);
}
void Closed(const char* p) {
    notices.push_back(std::string("closed ") + p);
}

TEST(QYcnotify, OpeningWritingAndClosingAreAnnounced) {
    QTemporaryDir dir;
    // The notices are compared as whole strings, so the expected path must have the same canonical
    // form as the announced one.
    const std::string path = QYdatasetFileC::Canonical(dir.filePath("n.ds").toStdString());
    QYcnotify_set_fcns(Written, OpenedRead, OpenedWrite, Closed);
    notices.clear();
    {
        std::string error;
        auto dm = QYdataManager::dm_new(QYdatasetKind, path, {0, 0, QYdmParamsT::WriteF}, &error);
        QYvarBuilderC* b = dm->dm_add_var("x", {}, {{"x", QYrealT, 0, {}}}, {}, error);
        const double v = 1;
        b->AppendDep(0, &v, 1);
        ASSERT_TRUE(dm->dm_commit(error)) << error;
        // This lookup is what opens the committed file for reading; without it the last two
        // notices would not come.
        EXPECT_TRUE(dm->dm_find_var("x"));
    }
    // Reset only after the manager's scope has ended, so that its closing is still recorded.
    QYcnotify_set_fcns(nullptr, nullptr, nullptr, nullptr);
    // The new file is written under the dataset's name in the open-file table, then read back when its
    // variables are asked for.
    EXPECT_EQ(notices, (std::vector<std::string>{"write " + path, "closed " + path, "written " + path,
                                                 "read " + path, "closed " + path}));
}

TEST(QYfileStatus, StatesOfDatasetFiles) {
    QTemporaryDir dir;
    const std::string good = dir.filePath("g.ds").toStdString();
    std::string error;
    {
        auto dm = QYdataManager::dm_new(QYdatasetKind, good, {0, 0, QYdmParamsT::WriteF}, &error);
        QYvarBuilderC* b = dm->dm_add_var("x", {}, {{"x", QYrealT, 0, {}}}, {}, error);
        const double v = 1;
        b->AppendDep(0, &v, 1);
        ASSERT_TRUE(dm->dm_commit(error)) << error;
        QYfileStatusT st;
        // Held in a variable so that the file stays open for writing during the query; with the
        // end of the scope the state goes from 2 back to 0.
        auto writer = QYdataManager::dm_new(QYdatasetKind, good, {0, 0, QYdmParamsT::WriteF}, &error);
        ASSERT_EQ(QYdataManager_get_file_status(good.c_str(), &st), 0);
        EXPECT_EQ(st.words[1], 2); // being written
    }
    QYfileStatusT st;
    ASSERT_EQ(QYdataManager_get_file_status(good.c_str(), &st), 0);
    EXPECT_EQ(st.words[0], 1);
    EXPECT_EQ(st.words[1], 0);
}

} // namespace
