// Pieces of the in-process dataset server that need no client process: volatile expressions, batches of
// change notices, message texts, request word checks, file entries and the data-file script functions.
#include "DssWorldT.h"

#include "data/DssDataFileFunctions.h"
#include "data/DssExprStoreC.h"
#include "data/DssFileEntryC.h"
#include "data/DssNotifierC.h"
#include "data/DssVolatileC.h"
#include "data/dss_interface.h"
#include "data/dss_server.h"
#include "dataio/dio.h"
#include "zsl/Autil.h"

#include <QFile>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// An expression text and whether it must count as volatile.
struct VolatileCase {
    const char* text;
    bool isVolatile;
};

TEST(DssVolatile, CallsOfTheVolatileFunctions) {
    // The name has to stand as a whole word and be followed by an opening parenthesis, with spaces
    // or a tab allowed between. So "notexists(x)", "exists_x(1)" and "my_collect(x)" do not match,
    // nor does "exists" without a call.
    const VolatileCase cases[] = {
        {"exists(x)", true},
        {"y = exists (x)", true},
        {"y=1+exists\t(v)", true},
        {"y = notexists(x)", false},
        {"y = exists_x(1)", false},
        {"y = exists", false},
        {"a = bud_gain_comp(x)", true},
        {"a=collect(x)", true},
        {"a = my_collect(x)", false},
        {"a = vout * 2", false},
    };
    for (const VolatileCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(DssVolatileC::Matches(c.text), c.isVolatile);
    }
}

// Global because the callback is a plain function pointer that cannot carry a destination. Tests
// that use it clear it first, since texts of an earlier test may still be there.
std::vector<std::string> gTexts;

// Notice callback that appends the text to gTexts; null is kept as an empty string, so the number
// of calls stays visible.
void Record(const char* text) {
    gTexts.push_back(text ? text : "");
}

TEST(DssNotifier, ManyChangedIdsArriveInBatchesOnceEachAndInOrder) {
    // One instance serves the whole process, so a callback set here would outlive the test; it is
    // taken out again at the end.
    DssNotifierC& n = DssNotifierC::Instance();
    n.SetInProcess();
    n.SetCallback(DssNotifierC::ExprChangeE, Record);
    gTexts.clear();
    std::vector<int64_t> ids;
    for (int64_t i = 0; i < 20000; ++i)
        ids.push_back(100000 + i);
    // The last argument is an id to leave out: 100005 must not be reported.
    n.SendExpressionChanges(3, -1, ids, 100005);
    // 20000 ids of six digits and a space take about 140000 characters, more than one message
    // below 65536 bytes can hold.
    ASSERT_GT(gTexts.size(), 1u);
    std::vector<int64_t> seen;
    for (const std::string& t : gTexts) {
        // The added 1 is the end byte, which has to fit in the limit too.
        EXPECT_LT(t.size() + 1, 65536u);
        std::istringstream in(t);
        std::string notify, exprch;
        int64_t context = 0, count = 0;
        in >> notify >> exprch >> context >> count;
        EXPECT_EQ(notify + " " + exprch, "NOTIFY EXPRCH");
        EXPECT_EQ(context, 3);
        int64_t got = 0;
        // Reads ids until the text ends, so got is the real number to compare with the count the
        // notice states.
        for (int64_t id; in >> id; ++got)
            seen.push_back(id);
        EXPECT_EQ(got, count);
    }
    // Index 5 holds 100005, the id left out. Comparing the whole vectors then proves that the
    // others came once and in order across the batches.
    ids.erase(ids.begin() + 5);
    EXPECT_EQ(seen, ids);

    gTexts.clear();
    // When the one changed id is also the one to leave out, no notice is sent, not even one with a
    // count of 0.
    n.SendExpressionChanges(3, -1, {7}, 7);
    EXPECT_TRUE(gTexts.empty());
    n.SetCallback(DssNotifierC::ExprChangeE, nullptr);
}

// Sends one request straight to the command hook, with -1 where a client's handle would stand.
// result becomes 0 for an answered request, -1 for a refused one and 1 for a word that is not a
// request of this server; the reply text is returned.
std::string Ask(const std::string& request, int& result) {
    char reply[5800];
    result = dss_command_hook(-1, request.c_str(), reply, int(sizeof reply));
    return reply;
}

// A request with its expected answer. The pointers are borrowed, so a text built at run time must
// live in a variable that outlasts the table.
struct RequestCase {
    const char* request;
    int result;
    const char* reply; // null: not checked
};

// A request made up in the test, with its expected answer.
struct OwnedCase {
    // Owned, because these requests are joined from ids inside the table; a pointer into such a
    // temporary string would dangle.
    std::string request;
    int result;
    const char* reply; // null: not checked
};

TEST(DssRequests, AnswersWithoutBulkData) {
    DssWorldT world;
    // The context is made although world holds no dataset of the name "none"; the requests below
    // need just its id.
    const int64_t ctx = dss_create_context(world.Dir().c_str(), "none");
    const std::string c = std::to_string(ctx);
    // With -1 in place of an expression id, the request concerns the context named after it.
    // Without that context, as in "E_get_error -1" below, it is refused.
    const std::string status = "E_get_status -1 " + c;
    const std::string warning = "E_get_warning -1 " + c;
    // Covers unknown words and an empty request (1), valid questions about the context (0), and
    // requests with unknown ids or too few parameters (-1).
    const RequestCase cases[] = {
        {"NOT_A_REQUEST 1", 1, ""},
        {"", 1, ""},
        {"E_get_error -1", -1, nullptr},
        {status.c_str(), 0, "D"},
        {warning.c_str(), 0, "D"},
        {"E_get_error 99999", -1, nullptr},
        {"E_create_expression 99999 a=1", -1, nullptr},
        {"E_evaluate", -1, nullptr},
        {"E_delete_context 99999", -1, nullptr},
        {"E_debug_expr 0", -1, nullptr},
        {"D_is_writable 424242", -1, nullptr},
        {"D_unregister_var 424242 v", -1, nullptr},
        {"D_new", -1, nullptr},
        {"D_dataset_p", -1, "ENot enough parameters for D_dataset_p"},
        {"D_dataset_reset", -1, "ENot enough parameters for D_dataset_reset"},
        {"D_dataset_list", -1, "ENot enough parameters for D_dataset_list"},
        {"D_get_size 1", -1, nullptr},
        {"D_read 77 0 10", -1, nullptr},
        {"E_read_dep 0 0 1", -1, nullptr},
    };
    for (const RequestCase& rc : cases) {
        SCOPED_TRACE(rc.request);
        int result = 0;
        const std::string reply = Ask(rc.request, result);
        EXPECT_EQ(result, rc.result);
        // The comparison is skipped for null, which std::string must not be compared with.
        if (rc.reply) {
            EXPECT_EQ(reply, rc.reply);
        }
    }
    dss_delete_context(ctx);
}

TEST(DssRequests, DatasetExistenceAndReset) {
    DssWorldT world;
    world.WriteSingle("here.ds", 1);
    QFile other(QString::fromStdString(world.Path("text.ds")));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    // Gives a file that exists but holds no dataset: D_dataset_p must answer 0 for it, as for a
    // missing file.
    other.write("plain text");
    // Closed before the requests, so that the text is written out when the server looks at the
    // file.
    other.close();
    const RequestCase cases[] = {
        {"D_dataset_p here.ds", 0, "D1"},       {"D_dataset_p text.ds", 0, "D0"},
        {"D_dataset_p missing.ds", 0, "D0"},    {"D_dataset_reset here.ds", 0, "D"},
        {"D_dataset_reset missing.ds", 0, "D"},
    };
    for (const RequestCase& rc : cases) {
        SCOPED_TRACE(rc.request);
        std::string request = rc.request;
        // A length of 0 makes replace insert: the directory goes in after the first space, and
        // "D_dataset_p here.ds" becomes a request with the full path.
        request.replace(request.find(' ') + 1, 0, world.Dir() + "/");
        int result = 0;
        EXPECT_EQ(Ask(request, result), rc.reply);
        EXPECT_EQ(result, rc.result);
    }
}

TEST(DssRequests, FileAndChannelRequests) {
    DssWorldT world;
    world.WriteSingle("f.ds", 1);
    int result = 0;
    const std::string opened = Ask("D_new \"" + world.Path("f.ds") + "\" 7 0 0 0", result);
    ASSERT_EQ(result, 0);
    // The reply has the form "D<id> 1"; the id between the "D" and the space is cut out next.
    ASSERT_EQ(opened.substr(opened.size() - 2), " 1");
    const std::string id = opened.substr(1, opened.find(' ') - 1);
    // The answer is "D<size> <key1> <key2>". Requests on the channel need both keys, while
    // requests on the file take the id.
    std::istringstream channel(Ask("D_open2 " + id + " 1 s", result).substr(1));
    ASSERT_EQ(result, 0);
    std::string size, key1, key2;
    channel >> size >> key1 >> key2;
    EXPECT_EQ(size, "0");
    const std::string key = key1 + " " + key2;
    // The order matters: the channel is closed before its file is deleted, and the repeated
    // D_close and the last D_is_writable are refused because the key and the id are gone by then.
    const OwnedCase cases[] = {
        {"D_is_writable " + id, 0, "D1"},
        {"D_get_byteorder " + id, 0, "D1"},
        {"D_get_size " + key, 0, "D0"},
        {"D_seek " + key + " 0", 0, ""},
        {"D_seek " + key, -1, nullptr},
        {"D_flush " + id, 0, "D"},
        {"D_register_var " + id, -1, nullptr},
        {"D_unregister_var " + id + " x", 0, nullptr},
        {"D_open " + id + " missing", -1, nullptr},
        {"D_close " + key, 0, "D"},
        {"D_close " + key, -1, nullptr},
        {"D_delete " + id, 0, "D"},
        {"D_is_writable " + id, -1, nullptr},
    };
    for (const OwnedCase& rc : cases) {
        SCOPED_TRACE(rc.request);
        const std::string reply = Ask(rc.request, result);
        EXPECT_EQ(result, rc.result);
        if (rc.reply) {
            EXPECT_EQ(reply, rc.reply);
        }
    }
}

TEST(DssRequests, MovesOfDatasets) {
    DssWorldT world;
    dss_set_notify_callback(DssNotifierC::StatusE, Record);
    gTexts.clear();
    world.WriteSingle("a.ds", 1);
    world.WriteSingle("b.ds", 2);
    world.WriteSingle("c.ds", 3);
    // Quotes the path, as the D_new request above does.
    const auto at = [&](const char* name) { return "\"" + world.Path(name) + "\""; };
    // The request texts are kept in named strings because RequestCase stores pointers into them.
    const std::string rename = "D_dataset_rename " + at("a.ds") + " " + at("n.ds");
    const std::string renameTaken = "D_dataset_rename " + at("n.ds") + " " + at("b.ds");
    const std::string over = "D_dataset_rename_delete_tunez " + at("n.ds") + " " + at("b.ds");
    const std::string missing = "D_dataset_rename_delete " + at("gone.ds") + " " + at("c.ds");
    // In turn: a.ds becomes n.ds; moving n.ds to b.ds is refused as b.ds exists; the deleting form
    // replaces b.ds; and a missing source is refused and must leave c.ds in place.
    const RequestCase cases[] = {
        {rename.c_str(), 0, "D"},
        {renameTaken.c_str(), -1, nullptr},
        {over.c_str(), 0, "D"},
        {missing.c_str(), -1, nullptr},
    };
    for (const RequestCase& rc : cases) {
        SCOPED_TRACE(rc.request);
        int result = 0;
        const std::string reply = Ask(rc.request, result);
        EXPECT_EQ(result, rc.result);
        if (rc.reply) {
            EXPECT_EQ(reply, rc.reply);
        }
    }
    EXPECT_FALSE(QFile::exists(QString::fromStdString(world.Path("a.ds"))));
    EXPECT_FALSE(QFile::exists(QString::fromStdString(world.Path("n.ds"))));
    EXPECT_TRUE(QFile::exists(QString::fromStdString(world.Path("c.ds"))));
    // b.ds was written with 2 and a.ds with 1, so reading 1 from b.ds proves that the content
    // moved along two renames.
    auto dm = QYdataManager::dm_new(QYdatasetKind, world.Path("b.ds"), {});
    ASSERT_TRUE(dm);
    QYdatanodeT node;
    ASSERT_TRUE(QYvar_locate_data_node(dm->dm_find_var("x"), {}, node));
    QYcellT cell;
    // Asks for one cell and expects 1, the number of cells read.
    ASSERT_EQ(QYdatanode_read(node, 0, 0, 1, &cell), 1);
    EXPECT_EQ(cell.Real(), 1.0);
    // The four requests together give exactly two status texts, "1" and then "0".
    EXPECT_EQ(gTexts, (std::vector<std::string>{"1", "0"}));
    dss_set_notify_callback(DssNotifierC::StatusE, nullptr);
}

TEST(DssRequests, ExpressionErrorTextHasLocationAndMessage) {
    DssWorldT world;
    world.WriteRun({1, 2});
    int result = 0;
    const std::string ctx = Ask("E_create_context " + world.Dir() + " run.ds", result).substr(1);
    ASSERT_EQ(result, 0);
    // A syntax error is found at creation, so there is no id to ask about. The error is fetched
    // with -1 and the context instead.
    Ask("E_create_expression " + ctx + " \"a = 1 +\"", result);
    EXPECT_EQ(result, -1);
    const std::string error = Ask("E_get_error -1 " + ctx, result);
    EXPECT_EQ(result, 0);
    // At least two \1 characters separate the parts of the error text.
    ASSERT_GE(std::count(error.begin(), error.end(), '\1'), 2) << error;
    EXPECT_EQ(error[0], 'D');
    // An unknown name does not stop the creation; it shows up at evaluation, and the error is then
    // kept under the expression's own id.
    const std::string id = Ask("E_create_expression " + ctx + " \"b = novariable\"", result).substr(1);
    ASSERT_EQ(result, 0);
    Ask("E_evaluate " + id, result);
    EXPECT_EQ(result, -1);
    const std::string failed = Ask("E_get_error " + id, result);
    EXPECT_EQ(result, 0);
    EXPECT_NE(failed.find("While evaluating"), std::string::npos) << failed;
    Ask("E_delete_context " + ctx, result);
    EXPECT_EQ(result, 0);
}

// The integers given for a data file, the first being the kind, and the mode and options they must
// turn into. When ok is false the remaining fields are not looked at.
struct EntryCase {
    std::vector<int64_t> integers;
    bool reading;
    bool ok;
    const char* mode;
    int format, d, e, f, g, flag48, flag52;
};

TEST(DssFileEntry, IntegersBecomeTheKindRecord) {
    // Left-out integers give 3, 6, 0 and 1 for d, e, f and g. A given last integer counts from 0,
    // so 2 becomes g = 3. In the reading case 9, 20, 3 and 9 have no effect and the defaults
    // appear. 12307 is 19 + 4096 + 8192: it gets format 22 like 19, with both flags set. Kind 5
    // and a lone kind are refused.
    const EntryCase cases[] = {
        {{1, 5}, false, true, "w", 5, 3, 6, 0, 1, 0, 0},
        {{1, 7, 4, 12, 1, 2}, false, true, "w", 0, 4, 12, 1, 3, 0, 0},
        {{1, 2, 9, 20, 3, 9}, true, true, "r", 2, 3, 6, 0, 1, 0, 0},
        {{2, 19}, false, true, "w", 22, 3, 6, 0, 1, 0, 0},
        {{2, 12307}, false, true, "w", 22, 3, 6, 0, 1, 1, 1},
        {{2, 131}, false, true, "w", 14, 3, 6, 0, 1, 0, 0},
        {{2, 99}, false, true, "w", 0, 3, 6, 0, 1, 0, 0},
        {{3, 0, 1, 8, 1, 3}, false, true, "w", 0, 1, 8, 1, 4, 0, 0},
        {{10, 0}, false, true, "wb", 0, 3, 6, 0, 1, 0, 0},
        {{5, 1}, false, false, "", 0, 0, 0, 0, 0, 0, 0},
        {{1}, false, false, "", 0, 0, 0, 0, 0, 0, 0},
    };
    for (const EntryCase& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.integers));
        DioFileEntryT entry;
        ASSERT_EQ(DssFileEntryC::Build("f.out", c.reading, c.integers, entry), c.ok);
        // A refused list has no record to compare.
        if (!c.ok) continue;
        EXPECT_EQ(entry.mode, c.mode);
        EXPECT_EQ(entry.kind, c.integers[0]);
        EXPECT_EQ(entry.kind3Flag, c.integers[0] == 3 ? 1 : 0);
        // For kind 10 the check ends with the mode and kind; its options are not compared.
        if (c.integers[0] == 10) continue;
        const DioOptionsT o = dio_entry_options(entry);
        EXPECT_EQ(o.format, c.format);
        EXPECT_EQ(o.d, c.d);
        EXPECT_EQ(o.e, c.e);
        EXPECT_EQ(o.f, c.f);
        EXPECT_EQ(o.g, c.g);
        EXPECT_EQ(o.flag48, c.flag48);
        EXPECT_EQ(o.flag52, c.flag52);
        if (c.integers[0] != 3) {
            EXPECT_EQ(o.reference, 50.0);
        }
    }
}

// Calls a script function of the server with its messages captured.
class DataFileFunctions : public ::testing::Test {
protected:
    // Makes the functions known by name before Call looks them up.
    static void SetUpTestSuite() { ASSERT_TRUE(DssDataFileFunctions::Register()); }

    // The function's answer: 1 true, 0 false, -1 no value; messages collects what it reported.
    int Call(const char* name, std::vector<AvalT*> args) {
        // Collects the messages of this one call. The earlier receiver is put back before the
        // record goes out of scope, so no later message can reach a dead object.
        ZslMessageRecordT record;
        ZslMessageRecordT* before = catch_zsl_messages(&record, 1);
        AvalT* result = nullptr;
        autil_callv("ZSL", name, &result, int(args.size()), args.data());
        catch_zsl_messages(before, 0);
        // Call frees the arguments, so callers pass freshly made values and must not use them
        // again.
        aval_free_values(int(args.size()), args.data());
        // The messages of the previous call are replaced, so a test has to check them before it
        // calls again.
        messages.clear();
        for (const ZslMessageT& m : record.messages)
            messages += m.text + "\n";
        // Stays -1 when there is no result or when it is not a boolean, which keeps a failed call
        // apart from a false answer.
        int answer = -1;
        if (result && aval_type(result) == AvalBoolean) answer = int(aval_integer_value(result));
        aval_free_value(result);
        return answer;
    }

    // A file that cannot be opened reads as an empty string, without an error.
    static std::string ReadFile(const std::string& path) {
        std::ifstream in(path);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    DssWorldT world;
    std::string messages;
};

TEST_F(DataFileFunctions, ReadWithoutTheStatusClientRaisesParameterMissing) {
    const std::string file = std::string(PVS_FIXTURES) + "/dataio/amp_ri.s2p";
    const std::string ds = world.Path("amp.ds");
    // Four arguments are given; the fifth, the status client, is missing on purpose.
    const int answer = Call("read_datafile", {aval_copy_integer(1), aval_copy_integer(0),
                                              aval_copy_string(file.c_str()), aval_copy_string(ds.c_str())});
    EXPECT_NE(answer, 1);
    EXPECT_NE(messages.find("parameter 5: parameter missing (13)"), std::string::npos) << messages;
    EXPECT_FALSE(QFile::exists(QString::fromStdString(ds)));
    // All five arguments are present here, but the second is the string "0": digits in a string do
    // not pass for an integer.
    EXPECT_NE(
        Call("read_datafile", {aval_copy_integer(1), aval_copy_string("0"), aval_copy_string(file.c_str()),
                               aval_copy_string(ds.c_str()), aval_copy_integer(-1)}),
        1);
    EXPECT_NE(messages.find("parameter 2: wrong type of parameter (304)"), std::string::npos) << messages;
}

TEST_F(DataFileFunctions, ImportThenExportAsTouchstoneKindOneFormatFive) {
    const std::string file = std::string(PVS_FIXTURES) + "/dataio/amp_ri.s2p";
    const std::string ds = world.Path("amp.ds");
    ASSERT_EQ(
        Call("read_datafile", {aval_copy_integer(1), aval_copy_integer(0), aval_copy_string(file.c_str()),
                               aval_copy_string(ds.c_str()), aval_copy_integer(-1)}),
        1)
        << messages;
    const std::string out = world.Path("out.s2p");
    ASSERT_EQ(Call("write_datafile", {aval_copy_string(out.c_str()), aval_copy_string(ds.c_str()),
                                      aval_copy_integer(1), aval_copy_integer(5)}),
              1)
        << messages;

    // The same dataset written with the record kind 1, format 5, mode 3, width 6, flag 0, option 1.
    DioFileEntryT expected;
    expected.name = world.Path("expected.s2p");
    expected.mode = "w";
    expected.kind = 1;
    // Pairs of a byte offset in the record and the 32-bit value to put there; the width 6 goes to
    // both 12 and 16.
    const int32_t words[][2] = {{4, 5}, {8, 3}, {12, 6}, {16, 6}, {20, 0}, {24, 1}};
    // Copies the four bytes of the value, which works at any offset without regard to alignment.
    for (const auto& w : words)
        std::memcpy(expected.record.data() + w[0], &w[1], 4);
    const double reference = 50.0;
    // The reference value is a double and fills bytes 40 to 47.
    std::memcpy(expected.record.data() + 40, &reference, 8);
    auto dm = QYdataManager::dm_new(QYdatasetKind, ds, {});
    ASSERT_TRUE(dm);
    std::vector<QYvar*> vars;
    // Returning true continues the walk, so the vector receives the variables in the dataset's
    // order. dm stays in scope while these raw pointers are in use.
    dm->dm_foreach_var(1, [&](QYvar* v) {
        vars.push_back(v);
        return true;
    });
    ASSERT_EQ(dio_write_data(&expected, vars), 0) << dio_error_message(&expected);
    const std::string written = ReadFile(out);
    // Needed because two files that are both missing would read as equal empty strings.
    EXPECT_FALSE(written.empty());
    EXPECT_EQ(written, ReadFile(expected.name));

    const std::string never = world.Path("never.txt");
    // Kind 5 is not a known kind, so the answer is false and the output file must not appear.
    EXPECT_EQ(Call("write_datafile", {aval_copy_string(never.c_str()), aval_copy_string(ds.c_str()),
                                      aval_copy_integer(5), aval_copy_integer(1)}),
              0);
    // This function takes the dataset first and the output second, the reverse of write_datafile.
    // The text "1" gives a kind without a format, which is refused; "3 0" further down is
    // complete.
    EXPECT_EQ(Call("write_datafile_string", {aval_copy_string(ds.c_str()), aval_copy_string(never.c_str()),
                                             aval_copy_integer(-1), aval_copy_string("1")}),
              0);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(never)));
    const std::string csv = world.Path("out.csv");
    EXPECT_EQ(Call("write_datafile_string", {aval_copy_string(ds.c_str()), aval_copy_string(csv.c_str()),
                                             aval_copy_integer(-1), aval_copy_string("3 0")}),
              1)
        << messages;
    EXPECT_TRUE(QFile::exists(QString::fromStdString(csv)));
}

TEST_F(DataFileFunctions, ImportOfAMissingFileAnswersFalse) {
    const std::string ds = world.Path("x.ds");
    // The arguments are complete and of the right types, so the answer is a plain false and not
    // the -1 of a call without a value.
    EXPECT_EQ(
        Call("read_datafile", {aval_copy_integer(1), aval_copy_integer(0), aval_copy_string("/no/such.s2p"),
                               aval_copy_string(ds.c_str()), aval_copy_integer(-1)}),
        0);
    // A failed import must not leave a dataset behind.
    EXPECT_FALSE(QFile::exists(QString::fromStdString(ds)));
}

} // namespace
