// A variable read into an equation reports its progress in blocks, a cancel ends the read with an error
// that says so, and one the machine could not hold is refused before anything of it is read.
#include "ExprTestSupport.h"

#include "expr/ExprReadProgress.h"
#include "sys/gmem_machine.h"

#include <fstream>

namespace {

using exprtest::ExprTest;

// Record of what the progress callbacks reported, held in statics so that the captureless lambdas
// set up in the fixture and the test body share it. It outlives a single read, so the test clears
// it before each case.
struct SeenT {
    static inline std::vector<std::string> begun;
    static inline std::vector<int64_t> announced, advances;
    static inline int ended = 0, cancelAt = 0;
};

// A binary transient of n points (time and v(x)) as the dataset t.ds.
void WriteTransient(const std::string& raw, int64_t n) {
    // Binary mode keeps newline translation from altering bytes inside the doubles.
    std::ofstream out(raw, std::ios::binary);
    out << "Title: t\nDate: today\nPlotname: Transient Analysis\nFlags: real\nNo. Variables: 2\nNo. Points: " << n
        << "\nVariables:\n\t0\ttime\ttime\n\t1\tv(x)\tvoltage\nBinary:\n";
    std::vector<double> rows(size_t(2 * n));
    // Each row is a time and its value side by side: point 8 puts 8 in rows[16] and 8 % 7 = 1 in
    // rows[17]. Times rise by one per point.
    for (int64_t i = 0; i < n; ++i)
        rows[size_t(2 * i)] = double(i), rows[size_t(2 * i + 1)] = double(i % 7);
    out.write(reinterpret_cast<const char*>(rows.data()), std::streamsize(rows.size() * sizeof(double)));
}

class ReadProgress : public ExprTest {
protected:
    void SetUp() override {
        ExprTest::SetUp();
        const std::string raw = Path("t.raw");
        WriteTransient(raw, kPoints);
        DioFileEntryT entry;
        entry.name = raw;
        entry.kind = DioSpiceRawBinaryK;
        std::string error;
        {
            // The writer lives only in this block, so the dataset is released before Open() reads
            // it.
            auto w = QYdataManager::dm_new(QYdatasetKind, Path("t.ds"),
                                           {1024, 8, QYdmParamsT::ReadF | QYdmParamsT::WriteF}, &error);
            ASSERT_TRUE(w) << error;
            ASSERT_EQ(dio_read_data(&entry, w.get()), 0) << entry.errorDetail;
        }
        Open();
        ExprReadProgressT calls;
        calls.begin = [](const std::string& name, int64_t values) {
            SeenT::begun.push_back(name);
            SeenT::announced.push_back(values);
        };
        calls.advance = [](int64_t n) {
            SeenT::advances.push_back(n);
            // The current call is already counted, so the size is at least 1 here and a cancelAt
            // of 0 never cancels; with 2, the second call returns 0 and stops the read.
            return int(SeenT::advances.size()) != SeenT::cancelAt;
        };
        calls.end = [] { ++SeenT::ended; };
        expr_set_read_progress(calls);
    }
    void TearDown() override {
        // The callbacks are installed outside the fixture object, so they are cleared here to keep
        // later tests from reporting into SeenT.
        expr_set_read_progress({});
        ExprTest::TearDown();
    }
    // More than one block of values, so that a read moves on between blocks.
    static constexpr int64_t kPoints = (int64_t(1) << 20) + 1000;
};

TEST_F(ReadProgress, AReadMovesOnByBlocksAndACancelEndsIt) {
    const struct {
        const char* name;
        int cancelAt;
        int64_t machineBytes;
        bool read;
        const char* error;
    } cases[] = {
        {"read whole", 0, 0, true, ""},
        {"cancelled in the second block", 2, 0, false, "the load of \"v(x)\" was cancelled"},
        {"beyond the machine", 0, 8 << 20, false,
         "\"v(x)\" has 1049576 points; they need 67.2 MB, more than the 8.4 MB of memory this machine has"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SeenT::begun.clear(), SeenT::announced.clear(), SeenT::advances.clear();
        SeenT::ended = 0;
        SeenT::cancelAt = c.cancelAt;
        Open(); // a fresh dataset: nothing read before
        gmem_set_machine_bytes(c.machineBytes);
        const auto r = Eval("v(x)");
        // Lifted before any check, since a failing ASSERT leaves the test at once and would carry
        // the limit into later tests.
        gmem_set_machine_bytes(0);
        EXPECT_EQ(bool(r.value), c.read) << r.error;
        // An empty expected text is found in any string, so the successful case rests on the value
        // check above.
        EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
        if (c.machineBytes) {
            EXPECT_TRUE(SeenT::begun.empty() && SeenT::advances.empty()) << "read before it was refused";
            continue;
        }
        // Must stop the test on failure: announced[0] below needs at least one begin call.
        ASSERT_EQ(SeenT::begun, std::vector<std::string>{"v(x)"});
        EXPECT_EQ(SeenT::announced[0], 2 * kPoints) << "the sweep's values and the variable's";
        EXPECT_EQ(SeenT::ended, 1);
        int64_t sum = 0;
        for (int64_t n : SeenT::advances)
            sum += n;
        if (c.read) {
            EXPECT_EQ(sum, 2 * kPoints);
            // Time and v(x) each hold 1049576 values, more than one block, so each takes at least
            // two advances.
            EXPECT_GE(SeenT::advances.size(), 4u);
            EXPECT_EQ(r.value->deps[0].size(), size_t(kPoints));
        } else {
            // The block at which the cancel came is counted too, yet the sum stays short of
            // 2099152 because further blocks were never read.
            EXPECT_LT(sum, 2 * kPoints);
        }
    }
}

} // namespace
