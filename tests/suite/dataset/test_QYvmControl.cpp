// Byte streams of a dataset file: channels, positions, sizes, and the open-file queries.
#include "dataset/QYdataManager.h"
#include "dataset/QYvmControl.h"

#include <QTemporaryDir>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <numeric>

namespace {

// A control is released through the library's own function, so the smart pointer must not use
// plain delete.
struct ControlDeleter {
    void operator()(QYvmControl* c) const { QYvmControl_delete(c); }
};
using ControlPtr = std::unique_ptr<QYvmControl, ControlDeleter>;

TEST(QYvmControl, StreamsWrittenAndReadBack) {
    QTemporaryDir dir;
    const std::string path = dir.filePath("s.ds").toStdString();
    std::vector<unsigned char> data(200000);
    // The byte values wrap after 255 and so repeat every 256 bytes.
    std::iota(data.begin(), data.end(), 0);
    {
        ControlPtr c(QYvmControl_new(
            QYdatasetKind, {path, 0, 0, 0, QYvmParamsT::ReadF | QYvmParamsT::WriteF | QYvmParamsT::CreateF}));
        ASSERT_TRUE(c);
        EXPECT_TRUE(c->writable());
        EXPECT_EQ(QYvmControl_64_bit_support(c.get()), 1);
        EXPECT_EQ(QYvmControl_is_open(path.c_str(), QYdatasetKind), 2);
        const int ch = c->open("data", 1, 0);
        ASSERT_GE(ch, 0);
        EXPECT_EQ(c->write(ch, data.data(), 150000), 150000);
        // Going back to 100000 makes the next 100000 bytes cover 50000 already written and add
        // 50000 new ones: the size is 200000, not 250000. The bytes come from the same offset of
        // data, so the stream equals data in the end.
        EXPECT_EQ(c->seek(ch, 100000), 0);
        EXPECT_EQ(c->write(ch, data.data() + 100000, 100000), 100000); // overwrites, then grows
        EXPECT_EQ(c->size(ch), 200000);
        EXPECT_EQ(c->flush(ch), 0);
        EXPECT_EQ(QYvmControl_flush(c.get()), 0);
        EXPECT_EQ(c->close(ch), 0);
        // A channel can be closed once; its number is invalid afterwards.
        EXPECT_EQ(c->close(ch), -1);
    }
    EXPECT_EQ(QYvmControl_is_open(path.c_str(), QYdatasetKind), 0);
    int flag = -1;
    EXPECT_EQ(QYvmFile_exists(path.c_str(), &flag), 1);
    EXPECT_EQ(flag, 0);

    ControlPtr c(QYvmControl_new(QYdatasetKind, {path, 0, 0, 0, QYvmParamsT::ReadF}));
    ASSERT_TRUE(c);
    EXPECT_FALSE(c->writable());
    EXPECT_EQ(c->open("data", 1, 0), -1); // read-only control
    EXPECT_EQ(c->open("missing", 0, 0), -1);
    // A stream name must not lead out of the place where the streams are kept.
    EXPECT_EQ(c->open("../vars", 0, 0), -1);
    const int ch = c->open("data", 0, 0);
    ASSERT_GE(ch, 0);
    std::vector<unsigned char> back(65536);
    std::vector<unsigned char> all;
    int64_t n;
    // The size is no multiple of the buffer: three full blocks make 196608 bytes and 3392 remain.
    // The loop ends on 0 at the end of the stream or on -1 for an error, so n is checked
    // afterwards.
    while ((n = c->read(ch, back.data(), int64_t(back.size()))) > 0)
        all.insert(all.end(), back.begin(), back.begin() + n);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(all, data);
    EXPECT_EQ(c->write(ch, data.data(), 1), -1);
    EXPECT_EQ(c->seek(ch, 200001), -1); // past the end of a read channel
    // No channel of this number was opened.
    EXPECT_EQ(c->read(ch + 5, back.data(), 1), -1);
}

TEST(QYvmControl, FilesThatAreNotDatasets) {
    QTemporaryDir dir;
    const std::string text = dir.filePath("t.txt").toStdString();
    std::ofstream(text) << "x";
    int flag = -1;
    // The return value only says that the file exists; the flag tells a dataset, 0, from any other
    // file, 1.
    EXPECT_EQ(QYvmFile_exists(text.c_str(), &flag), 1);
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(QYvmFile_exists(dir.filePath("none").toStdString().c_str(), &flag), 0);
    EXPECT_EQ(QYvmControl_new(QYdatasetKind, {text, 0, 0, 0, QYvmParamsT::ReadF}), nullptr);
    // Without the create flag a control is not made for a file that does not exist.
    EXPECT_EQ(
        QYvmControl_new(QYdatasetKind, {dir.filePath("new.ds").toStdString(), 0, 0, 0, QYvmParamsT::ReadF}),
        nullptr);
    EXPECT_EQ(QYvmControl_new(3, {text, 0, 0, 0, QYvmParamsT::ReadF}), nullptr);
}

} // namespace
