// The documented file layout: the h5py example of docs/dataset-format.md opens, and files that break the
// layout are refused with a message naming the fault.
#include "dataset/HdfHandleC.h"
#include "dataset/QYdataManager.h"

#include <QProcess>
#include <QTemporaryDir>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sstream>

namespace {

// Returns the text of the first Python block in the document, without its fences. If the document
// cannot be opened the result is empty, and the test then fails when it opens the dataset that was
// never written.
std::string PythonExample() {
    std::ifstream in(std::string(PVS_FIXTURES) + "/../../docs/dataset-format.md");
    std::string line, code;
    bool inside = false;
    while (std::getline(in, line)) {
        // The whole line has to match, so a trailing space after the fence would keep the block
        // from being found.
        if (line == "```python")
            inside = true;
        else if (inside && line == "```")
            break;
        else if (inside)
            code += line + "\n";
    }
    return code;
}

bool HasH5py() {
    // execute returns a negative value when the program cannot be started, so a missing
    // interpreter counts as a missing h5py.
    return QProcess::execute("/usr/bin/python3", {"-c", "import h5py"}) == 0;
}

TEST(DatasetFormat, DocumentedH5pyExampleOpens) {
    if (!HasH5py()) GTEST_SKIP() << "python3-h5py is not installed";
    QTemporaryDir dir;
    const std::string script = dir.filePath("example.py").toStdString();
    const std::string path = dir.filePath("example.ds").toStdString();
    // The stream is a temporary that closes here, so the script is fully written before Python
    // runs it.
    std::ofstream(script) << PythonExample();
    ASSERT_EQ(
        QProcess::execute("/usr/bin/python3", {QString::fromStdString(script), QString::fromStdString(path)}),
        0);

    std::string error;
    auto dm = QYdataManager::dm_new(QYdatasetKind, path, {}, &error);
    ASSERT_TRUE(dm) << error;
    QYvar* v = dm->dm_find_var("v(out)");
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->deps()[0].type, QYcomplexT);
    QYdatanodeT node;
    // The index list picks one value of the outer level, and the node then covers the points below
    // it.
    ASSERT_TRUE(QYvar_locate_data_node(v, {0}, node));
    QYcellT cells[3];
    ASSERT_EQ(QYdatanode_read(node, 0, 0, 3, cells), 3);
    EXPECT_DOUBLE_EQ(cells[1].Re(), 0.7);
    EXPECT_DOUBLE_EQ(cells[1].Im(), -0.5);
    ASSERT_TRUE(QYvar_locate_data_node(v, {1}, node));
    // The second outer value has 2 points, while 3 were read under the first: inner sweeps may
    // differ in length.
    EXPECT_EQ(node.npoints, 2);
    const QYattributeList attrs = QYdatanode_attributes(node);
    EXPECT_STREQ(QYattribute_get_variable(&attrs, "R"), "2000");
    QYvar* f = dm->dm_find_var("frequency");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->descriptor().kind, QYindexT);
}

// Writes a small valid two-level dataset, then lets a mutation break it.
void WriteValid(const std::string& path) {
    std::string error;
    auto dm = QYdataManager::dm_new(QYdatasetKind, path, {0, 0, QYdmParamsT::WriteF}, &error);
    ASSERT_TRUE(dm);
    QYvarBuilderC* b = dm->dm_add_var("y", {{"a", QYrealT, 0, {}}, {"t", QYrealT, 0, {}}},
                                      {{"y", QYrealT, 0, {}}}, {}, error);
    const double a[] = {1, 2}, t[] = {0, 1, 2};
    // One count for each value of a: the first owns one t value (0), the second owns two (1 and
    // 2). They add up to the 3 values in t and in y, and the broken cases below each upset one of
    // these relations or a name, type or mark.
    const int32_t c[] = {1, 2};
    b->AppendIndep(0, a, 2);
    b->AppendCounts(1, c, 2);
    b->AppendIndep(1, t, 3);
    b->AppendDep(0, t, 3);
    ASSERT_TRUE(dm->dm_commit(error)) << error;
}

// Replaces a dataset in the file. The old link has to go first because the new one takes the same
// name, and its length and type may differ.
void WriteInts(hid_t file, const char* set, std::vector<int32_t> values) {
    H5Ldelete(file, set, H5P_DEFAULT);
    hsize_t n = values.size();
    HdfHandleC space(H5Screate_simple(1, &n, nullptr));
    HdfHandleC d(H5Dcreate2(file, set, H5T_STD_I32LE, space.get(), H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT));
    H5Dwrite(d.get(), H5T_NATIVE_INT32, H5S_ALL, H5S_ALL, H5P_DEFAULT, values.data());
}

TEST(DatasetFormat, BrokenFilesAreRefused) {
    struct Case {
        const char* what;
        std::function<void(hid_t)> mutate;
        const char* message;
    } cases[] = {
        {"no format mark", [](hid_t f) { H5Adelete(f, "format"); }, "no \"format\" = \"pvs-dataset\" mark"},
        {"future version", [](hid_t f) { HdfHandleC::WriteIntAttr(f, "version", 9); },
         "version 9 is not supported"},
        {"counts do not add up",
         [](hid_t f) {
             // Still two counts for two values of a, but their sum is 6 where t holds 3.
             WriteInts(f, "vars/0/count1", {1, 5});
         },
         "add up to 6"},
        {"negative count",
         [](hid_t f) {
             // The sum is still 3, so only a check of the sign can refuse this. The {3} of the
             // next case also adds up, but gives one count for two values of a.
             WriteInts(f, "vars/0/count1", {4, -1});
         },
         "negative count"},
        {"count per value", [](hid_t f) { WriteInts(f, "vars/0/count1", {3}); }, "one count per value"},
        {"short dependent",
         [](hid_t f) {
             WriteInts(f, "vars/0/dep0", {1, 2});
         },
         "\"dep0\" holds 2 values, not 3"},
        {"missing column",
         [](hid_t f) {
             H5Ldelete(f, "vars/0/dep0", H5P_DEFAULT);
             HdfHandleC g(H5Gopen2(f, "vars/0", H5P_DEFAULT));
             HdfHandleC::WriteStringAttr(g.get(), "dep0", "x"); // an attribute of that name is no column
         },
         "missing column \"dep0\""},
        {"unknown type",
         [](hid_t f) {
             HdfHandleC g(H5Gopen2(f, "vars/0", H5P_DEFAULT));
             // One code for one dependent column keeps the lengths equal, so the code itself is
             // the only fault.
             HdfHandleC::WriteIntListAttr(g.get(), "dep_types", {999});
         },
         "unknown type code 999"},
        {"names and types differ",
         [](hid_t f) {
             HdfHandleC g(H5Gopen2(f, "vars/0", H5P_DEFAULT));
             // One type is left for the two independent columns a and t.
             HdfHandleC::WriteIntListAttr(g.get(), "indep_types", {400});
         },
         "\"indep_names\" and \"indep_types\" do not match"},
        {"no name",
         [](hid_t f) {
             HdfHandleC g(H5Gopen2(f, "vars/0", H5P_DEFAULT));
             H5Adelete(g.get(), "name");
         },
         "vars/0\": no \"name\""},
        {"group not numbered",
         [](hid_t f) { H5Lmove(f, "vars/0", f, "vars/first", H5P_DEFAULT, H5P_DEFAULT); },
         "\"vars/first\" is not named by a number"},
    };
    QYdmParamsT read;
    for (const auto& c : cases) {
        // Each case gets a new directory and a newly written file, so one mutation cannot hide
        // behind another.
        QTemporaryDir dir;
        const std::string path = dir.filePath("bad.ds").toStdString();
        WriteValid(path);
        {
            // The handle goes out of scope at the end of this block, so the change is in the file
            // before dm_new opens it.
            HdfHandleC file(H5Fopen(path.c_str(), H5F_ACC_RDWR, H5P_DEFAULT));
            ASSERT_TRUE(file.valid());
            c.mutate(file.get());
        }
        std::string error;
        EXPECT_FALSE(QYdataManager::dm_new(QYdatasetKind, path, read, &error)) << c.what;
        // The message has to contain the expected fault, and the next check requires it to begin
        // with the path.
        EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
        EXPECT_EQ(error.rfind(path, 0), 0u) << c.what << ": the message names the file";
    }
}

} // namespace
