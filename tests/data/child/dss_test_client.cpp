// A client of the in-process dataset server for the server's tests: it runs one scenario against its
// GEMX parent (the test program) and prints every message it receives, one line each:
// "<category> <size> <text>" (the text up to its first zero byte, cut to 80 characters).
#include "dataserver/DataServerC.h"
#include "dataserver/QYvarIO.h"
#include "dataserver/dsetsrv.h"
#include "gemx/gemx.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

int gServer = -1;
// Payload bytes gathered by Request when keepData is set. Nothing clears it, so a second kept read
// in one run would be appended to the first.
std::string gLastData;

void Print(const GemxMessage& m) {
    std::string text = m.text();
    if (text.size() > 80) text.resize(80);
    // Line ends and \1 become dots, so a message of several lines still takes one line of output.
    for (char& c : text)
        if (c == '\n' || c == '\1') c = '.';
    std::printf("%d %zu %s\n", m.category(), m.size(), text.c_str());
}

// Sends a request and prints what comes back up to its reply (an end message "D_read ..." is not one).
std::string Request(const std::string& text, bool keepData = false) {
    std::printf("> %s\n", text.c_str());
    gemx_send_msg(gServer, 7, text.c_str(), 0);
    for (;;) {
        GemxMessage m;
        // A failed read ends the wait with an empty reply. Words turns that into an empty list,
        // which the scenarios test for before they use a handle from it.
        if (!gemx_read_and_process_data_message(gServer, &m)) {
            std::printf("TIMEOUT\n");
            return "";
        }
        Print(m);
        // A data message starts with a 10-character length field, the layout Upload writes too, so
        // the data proper begins at offset 10.
        if (keepData && m.category() == 11 && m.size() > 10) gLastData += m.payload().substr(10);
        if ((m.category() == 8 || m.category() == 12) && std::strncmp(m.text(), "D_read ", 7) != 0)
            return m.text();
    }
}

// Splits a reply at blanks after dropping its first character: "x12 34" gives "12" and "34". An
// empty reply or one of a single character gives an empty list; two blanks in a row give an empty
// word.
std::vector<std::string> Words(const std::string& reply) {
    std::vector<std::string> w;
    size_t at = reply.empty() ? 0 : 1;
    while (at < reply.size()) {
        const size_t blank = reply.find(' ', at);
        w.push_back(reply.substr(at, blank == std::string::npos ? std::string::npos : blank - at));
        at = blank == std::string::npos ? reply.size() : blank + 1;
    }
    return w;
}

// The period of 23 does not divide the block size of 65536: byte 65536 is 'a' + 9 = 'j', not 'a',
// so a lost or misplaced block shows up in the comparison.
std::string Pattern(size_t n) {
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i)
        s[i] = char('a' + i % 23);
    return s;
}

// Announces the total size, sends the data in blocks of at most 65536 bytes and ends with an empty
// message of category 10. 65537 bytes go out as blocks of 65536 and 1; empty data sends no block.
// One answer is read, and unlike in Request a timeout prints nothing.
void Upload(const std::string& key1, const std::string& key2, const std::string& data) {
    const std::string head = "D_write " + key1 + " " + key2 + " " + std::to_string(data.size());
    std::printf("> %s\n", head.c_str());
    gemx_send_msg(gServer, 11, head.c_str(), 0);
    for (size_t at = 0; at < data.size(); at += 65536) {
        const size_t n = std::min<size_t>(65536, data.size() - at);
        char number[32];
        // Padded with blanks to exactly 10 characters; a block size has at most 5 digits, so the
        // field cannot grow.
        std::snprintf(number, sizeof number, "%-10zu", n);
        gemx_send_msg(gServer, 11, (std::string(number, 10) + data.substr(at, n)).data(), n + 10);
    }
    gemx_send_msg(gServer, 10, nullptr, 0);
    GemxMessage m;
    if (gemx_read_and_process_data_message(gServer, &m)) Print(m);
}

// Opens a file and a stream, uploads 65537 bytes, reads them back in chunks.
int Chunks(const std::string& path) {
    const auto file = Words(Request("D_new \"" + path + "\" 7 0 0 0"));
    if (file.empty()) return 1;
    const auto writer = Words(Request("D_open2 " + file[0] + " 1 s"));
    // The writer's two keys are words 1 and 2 here, while the D_open reply below has the reader's
    // at 0 and 1; hence the different minimum counts.
    if (writer.size() < 3) return 1;
    // One byte more than a block, so that Upload has to split it.
    const std::string data = Pattern(65537);
    Upload(writer[1], writer[2], data);
    Request("D_close " + writer[1] + " " + writer[2]);
    const auto reader = Words(Request("D_open " + file[0] + " s"));
    if (reader.size() < 2) return 1;
    Request("D_get_size " + reader[0] + " " + reader[1]);
    Request("D_read " + reader[0] + " " + reader[1] + " 65537 0", true);
    std::printf("DATA %s\n", gLastData == data ? "same" : "different");
    Request("D_read " + reader[0] + " " + reader[1] + " 0");
    Request("D_delete " + file[0]);
    return 0;
}

// Opens a file with a stream and goes away without closing them.
int Vanish(const std::string& path) {
    const auto file = Words(Request("D_new \"" + path + "\" 7 0 0 0"));
    if (file.empty()) return 1;
    Request("D_open2 " + file[0] + " 1 s");
    // _exit does not flush stdio buffers, so the output has to be pushed out first.
    std::fflush(stdout);
    // Leaves without returning to main, so neither gemx_deinit nor any exit handler runs and the
    // server gets no goodbye.
    _exit(0);
}

// Reads 10^5 reals of "big" and an integer scalar, then the same through the client library.
int Deps(const std::string& directory) {
    const auto ctx = Words(Request("E_create_context \"" + directory + "\" run.ds"));
    if (ctx.empty()) return 1;
    const auto big = Words(Request("E_create_expression " + ctx[0] + " \"y=big\""));
    const auto scalar = Words(Request("E_create_expression " + ctx[0] + " \"k=42\""));
    if (big.empty() || scalar.empty()) return 1;
    Request("E_read_dep " + big[0] + " 0 100000 0");
    Request("E_read_dep " + scalar[0] + " 0 1 0");
    Request("E_read_indep " + scalar[0] + " 0 1 0");
    Request("E_get_number_of_points " + big[0] + " 0");

    DataServerC* server = DataServer_new(nullptr);
    const int64_t context = dexpr_create_context(server, directory.c_str(), "run.ds");
    DexprExpressionT* e = dexpr_create_expression(context, "z=big");
    if (!e || !dexpr_evaluate_expression(e)) return 1;
    DexprInfoT* info = dexpr_get_expression_info(e);
    if (info)
        std::printf("INFO %zu %zu %s\n", info->indeps.size(), info->deps.size(),
                    info->indeps.empty() ? "" : info->indeps[0].name.c_str());
    dexpr_free_expression_info(info);
    std::vector<QYcellT> cells(100000);
    const int64_t n = dexpr_read_dependent_data(e, {}, 0, 100000, cells.data());
    // A short count fails at once and no cell is looked at. Otherwise cell i must hold i * 0.5,
    // for example 1.5 at i = 3; halves of these integers are exact in a double, so == will do.
    bool same = n == 100000;
    for (int64_t i = 0; same && i < n; ++i)
        same = cells[size_t(i)].Real() == double(i) * 0.5 && cells[size_t(i)].Present();
    std::printf("VALUES %s\n", same ? "same" : "different");
    dexpr_delete_expression(e);

    // A whole dataset sent under a name where no file exists is read from the server's memory.
    if (!QYvarIO_send_all_QYvars_GEMX_command(gServer, directory + "/sent.ds", directory + "/run.ds"))
        return 1;
    // Moves the context's default to the sent name, so that vout in the next expression is looked
    // up there and not in run.ds.
    dexpr_change_default_dataset(context, directory.c_str(), "sent.ds");
    DexprExpressionT* sent = dexpr_create_expression(context, "s=vout");
    if (!sent || !dexpr_evaluate_expression(sent)) return 1;
    std::printf("SENT %lld\n", (long long)dexpr_get_number_of_points(sent, {}));
    dexpr_delete_expression(sent);
    dexpr_delete_context(context);
    return 0;
}

// Listings, descriptions, read-ahead, notices and refusals; everything is printed for the test to check.
int Misc(const std::string& directory) {
    Request("D_dataset_list \"" + directory + "\"");
    Request("D_dataset_list_names \"" + directory + "\" run.ds");
    Request("D_dataset_list_names \"" + directory + "\" run.ds 1");
    const auto ctx = Words(Request("E_create_context \"" + directory + "\" run.ds"));
    if (ctx.empty()) return 1;
    // Turned on before the reset and rename requests below; a notice that arrives is printed by
    // whichever Request is waiting then.
    Request("E_dataset_change_notifies " + ctx[0] + " 1");
    const auto y = Words(Request("E_create_expression " + ctx[0] + " \"y=vout\""));
    if (y.empty()) return 1;
    Request("E_evaluate " + y[0]);
    Request("E_get_info " + y[0]);
    Request("D_dataset_reset \"" + directory + "/run.ds\"");
    Request("D_dataset_rename_delete \"" + directory + "/other.ds\" \"" + directory + "/run.ds\"");
    Request("E_change_dataset " + ctx[0] + " \"" + directory + "\" sweep.ds");
    const auto w = Words(Request("E_create_expression " + ctx[0] + " \"u=v\""));
    if (w.empty()) return 1;
    Request("E_read_ahead " + w[0] + " 0 1000 10 1 0");
    Request("E_read_ahead " + w[0] + " 0 1000 1 1 0");
    const auto labels = Words(Request("E_create_expression " + ctx[0] + " \"t=labels\""));
    if (labels.empty()) return 1;
    Request("E_read_dep " + labels[0] + " 0 3 0");
    const auto file = Words(Request("D_new \"" + directory + "/run.ds\" 7 0 0 0"));
    if (file.empty()) return 1;
    for (int i = 0; i < 3; ++i)
        Request("D_open2 " + file[0] + " 1 s" + std::to_string(i));
    Request("D_register_var " + file[0] + " vout");
    // These keys come from no D_open2 reply, so this shows how the server answers an upload to an
    // unknown stream.
    Upload("999999", "0", "abc");
    Request("D_delete " + file[0]);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // Line buffering even when stdout is a pipe, so that a line reaches the parent when it is
    // finished and not at exit.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    int own = -1;
    char address[GEMX_ADDRESS_MAX] = {0};
    // The argument count is tested first because argv[1] and argv[2] are used below, and the
    // parent's address must be known before its handle can be asked for. The exit code is 2 for a
    // failed setup, 3 for an unknown scenario, 1 for a scenario cut short and 0 for one that ran
    // through.
    if (argc < 3 || !gemx_init(&argc, argv, &own) || !gemx_get_parent_info(nullptr, address) ||
        !gemx_query_gemx_handle(&gServer, address))
        return 2;
    gemx_set_wait_timeout(20000);
    const std::string scenario = argv[1];
    int result = 3;
    if (scenario == "chunks") result = Chunks(argv[2]);
    if (scenario == "vanish") result = Vanish(argv[2]);
    if (scenario == "deps") result = Deps(argv[2]);
    if (scenario == "misc") result = Misc(argv[2]);
    gemx_deinit();
    return result;
}
