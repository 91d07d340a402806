// A small dataset server for the client-library tests: it speaks the server's side of the protocol over
// the data manager, with expressions that are variable names of the default dataset or numbers.
#include "cmdsrv/genserver.h"
#include "dataserver/QYvarIO.h"
#include "dataset/DSexpr_ifc.h"
#include "dataset/DSlist.h"
#include "dataset/QYdataManager.h"
#include "dataset/QYdatasetFileC.h"
#include "gemx/gemx.h"

#include <QCoreApplication>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>

namespace {

// A context keeps the directory and dataset name as separate strings, and Evaluate joins them each
// time it runs. A changed dataset therefore reaches an expression at its next evaluation. The
// creation error lives here because a failed creation makes no row that could hold it.
struct ContextT {
    std::string directory, dataset;
    std::string createError; // "D<loc>\1text\1" of the last failed creation, else "D"
};

// var is a bare pointer into whichever manager is set: dm when the row opened the file itself,
// installed when it shares one received over the channel. That manager must stay alive as long as
// var is used. A scalar has neither manager, just value.
struct RowT {
    int64_t context = -1;
    std::string name, text;
    std::unique_ptr<QYdataManager> dm;
    std::shared_ptr<QYdataManager> installed;
    QYvar* var = nullptr;
    bool scalar = false;
    double value = 0;
    std::string error = "D";
};

std::map<int64_t, ContextT> contexts;
std::map<int64_t, RowT> rows;
// Handles count up and are not reused after a delete, so a stale handle finds nothing in the maps.
int64_t nextContext = 0, nextRow = 0, scalars = 0;
// Send, SendBytes and Reply all write to this peer, so OnMessage must set it before it calls
// Handle.
int client = -1;

void Send(const std::string& text) {
    gemx_send_msg(client, 11, text.c_str(), 0);
}
// Cells and strings are raw bytes that may contain zeros, so the length goes along explicitly.
void SendBytes(const void* p, size_t n) {
    gemx_send_msg(client, 11, p, n);
}
// Closes an answer. Text starting with 'E' goes out in category 12, everything else, the empty
// text included, in category 8. Category 11 messages sent before it are the data of the answer.
void Reply(const std::string& text) {
    gemx_send_msg(client, text.empty() || text[0] != 'E' ? 8 : 12, text.c_str(), 0);
}

// The count goes first so that the reader knows how many name and value pairs follow: one
// attribute gives "1", "analysis", "AC", and an empty list gives just "0".
void SendAttributes(const QYattributeList& a) {
    Send(std::to_string(a.count()));
    for (const auto& [n, v] : a.items())
        Send(n), Send(v);
}

void SendColumns(const std::vector<QYcolumnInfoT>& cols) {
    Send(std::to_string(cols.size()));
    for (const auto& c : cols)
        Send(c.name), Send(std::to_string(QYtype_digit(c.type))), SendAttributes(c.attrs);
}

// Tries the text as a number first and then as a variable name, so a variable whose name strtod
// accepts in full, such as "inf", is taken as a scalar. The old result is dropped at the start, so
// a failed evaluation leaves var null.
bool Evaluate(RowT& r) {
    r.dm.reset();
    r.installed.reset();
    r.var = nullptr;
    r.scalar = false;
    char* end = nullptr;
    r.value = std::strtod(r.text.c_str(), &end);
    // The whole text must be consumed: "2.5" is a scalar, while "2.5x" stops at the x and is
    // looked up as a name. Empty text also ends on the terminator, hence the separate test.
    if (!r.text.empty() && end && !*end) {
        r.scalar = true;
        r.error = "D";
        return true;
    }
    const ContextT& c = contexts[r.context];
    std::string error;
    const std::string path = c.directory + "/" + c.dataset;
    // A dataset received from a client is read from its installed data manager.
    r.installed = DSkludgy_get_dm(QYdatasetFileC::Canonical(path));
    // The file is opened when no manager is installed for the path, so received data wins over a
    // file of the same name.
    if (!r.installed) r.dm = QYdataManager::dm_new(QYdatasetKind, path, {}, &error);
    QYdataManager* dm = r.installed ? r.installed.get() : r.dm.get();
    r.var = dm ? dm->dm_find_var(r.text) : nullptr;
    // The fields are split by \1, and location -1 means no position in the text. A dataset that
    // cannot be opened gives the same message, because var is null then too.
    r.error = r.var ? "D" : "D-1\1no variable \"" + r.text + "\" in " + c.dataset + "\1";
    return r.var != nullptr;
}

// Reads a count at word at and then that many numbers: "1 2" gives {2} and "0" gives an empty
// index. A missing count or too few words returns false; a word that is no number throws, and
// OnMessage turns that into "E".
bool Index(const std::vector<std::string>& w, size_t at, std::vector<int64_t>& index) {
    if (at >= w.size()) return false;
    const size_t n = std::stoul(w[at]);
    if (at + 1 + n > w.size()) return false;
    for (size_t i = 0; i < n; ++i)
        index.push_back(std::stoll(w[at + 1 + i]));
    return true;
}

// Sends a header "points columns stringColumns" with the string column numbers, then a string
// table if there are such columns, then the cell blocks, a "0" and the reply. Failures are found
// before the first Send, so an "E" does not follow half an answer.
void ReadData(RowT& r, bool indep, int64_t start, int64_t count, const std::vector<int64_t>& index) {
    QYdatanodeT node;
    if (!r.var || !QYvar_locate_data_node(r.var, index, node)) return Reply("E");
    // A variable without dependents holds its values as an independent, so a dependent read is
    // served from there and an independent read gets the empty result.
    const bool asIndep = indep || r.var->deps().empty();
    if (indep && r.var->deps().empty()) return Send("0 0 0"), Reply("D");
    // Cuts the request to the points left. With 3 points, start 1 and count 10 give 2; start 5
    // gives -2, which the next line answers as an empty read and not as an error.
    count = std::min(count, node.npoints - start);
    if (start < 0 || count < 1) return Send("0 0 0"), Reply("D");
    // Cells lie point by point: 3 points of 2 dependents make 6 cells, and point p, column c is at
    // p * per + c.
    const int per = asIndep ? 1 : int(r.var->deps().size());
    std::vector<QYcellT> cells(size_t(count * per));
    if (QYdatanode_read(node, asIndep ? 1 : 0, start, count, cells.data()) != count) return Reply("E");
    std::vector<int> stringCols;
    for (int j = 0; j < per; ++j)
        if ((asIndep ? r.var->indeps()[size_t(node.level)].type : r.var->deps()[size_t(j)].type) == QYstringT)
            stringCols.push_back(j);
    std::string header =
        std::to_string(count) + " " + std::to_string(per) + " " + std::to_string(stringCols.size());
    for (int c : stringCols)
        header += " " + std::to_string(c);
    Send(header);
    // A string cell refers to memory of this process, so the texts travel in a table of their own
    // and each cell carries its position in it.
    if (!stringCols.empty()) {
        std::vector<std::string> texts;
        for (int64_t p = 0; p < count; ++p)
            for (int c : stringCols) {
                QYcellT& cell = cells[size_t(p * per + c)];
                // Absent cells take no table entry, so the table can be shorter than points times
                // string columns.
                if (!cell.Present()) continue;
                // The text is copied out before the next line replaces the cell's string with the
                // index.
                texts.push_back(cell.String()->text());
                cell.SetStringIndex(int64_t(texts.size() - 1));
            }
        Send(std::to_string(texts.size()));
        for (const auto& t : texts)
            Send(std::to_string(t.size())), SendBytes(t.data(), t.size());
    }
    constexpr size_t block = 41624;
    // Each block is preceded by its cell count: 100000 cells go as 41624, 41624 and 16752. A block
    // has at least one cell, so the "0" after the loop can mark the end.
    for (size_t at = 0; at < cells.size(); at += block) {
        const size_t n = std::min(block, cells.size() - at);
        Send(std::to_string(n));
        SendBytes(cells.data() + at, n * sizeof(QYcellT));
    }
    Send("0");
    Reply("D");
}

// The order is fixed: kind, attributes, independents, dependents, number of dimensions, the
// dimensions, reply. The branches must send the same sequence, because the reader has no other way
// to tell the parts apart.
void Info(RowT& r) {
    if (r.scalar) {
        // A number is described as kind 0 without attributes, one unnamed independent and one
        // dependent, whose name, type digit 3 and empty attributes follow below. The last "0" says
        // that there are no dimensions.
        for (const char* t : {"0", "0", "1", "", "0", "0", "1"})
            Send(t);
        Send("scalar" + std::to_string(++scalars));
        for (const char* t : {"3", "0", "0"})
            Send(t);
        return Reply("D");
    }
    if (!r.var) return Reply("E");
    Send(std::to_string(r.var->kind()));
    SendAttributes(r.var->attrs());
    // Without dependents both column lists become a single unnamed column of type 0 with no
    // attributes.
    if (r.var->deps().empty()) {
        for (int k = 0; k < 2; ++k)
            for (const char* t : {"1", "", "0", "0"})
                Send(t);
    } else {
        SendColumns(r.var->indeps());
        SendColumns(r.var->deps());
    }
    Send(std::to_string(r.var->descriptor().dims.size()));
    for (int64_t d : r.var->descriptor().dims) {
        // Each dimension is two right-aligned fields of 20 characters, 1 and d + 1, so 2 is sent
        // as 1 and 3. The 40 characters and the terminator fit the buffer.
        char buf[64];
        std::snprintf(buf, sizeof buf, "%20d%20lld", 1, (long long)(d + 1));
        Send(buf);
    }
    Reply("D");
}

// Each branch tests the word count and the handle together with the request name, so a known
// request with a missing word or a stale handle falls through to the "E" at the end. The caller
// must pass at least one word.
void Handle(const std::vector<std::string>& w) {
    const std::string& req = w[0];
    auto row = [&](size_t at) -> RowT* {
        auto it = at < w.size() ? rows.find(std::stoll(w[at])) : rows.end();
        return it == rows.end() ? nullptr : &it->second;
    };
    auto ctx = [&](size_t at) -> ContextT* {
        auto it = at < w.size() ? contexts.find(std::stoll(w[at])) : contexts.end();
        return it == contexts.end() ? nullptr : &it->second;
    };
    if (req == "E_create_context" && w.size() >= 3) {
        contexts[nextContext] = {w[1], w[2], "D"};
        return Reply("D" + std::to_string(nextContext++));
    }
    if ((req == "E_dataset_change_notifies" || req == "E_change_context_notifies" ||
         req == "E_delete_context") &&
        ctx(1)) {
        if (req == "E_delete_context") contexts.erase(std::stoll(w[1]));
        return Reply("D");
    }
    if (req == "E_change_dataset" && w.size() >= 4 && ctx(1)) {
        ctx(1)->directory = w[2], ctx(1)->dataset = w[3];
        return Reply("D");
    }
    if (req == "E_create_expression" && w.size() >= 3 && ctx(1)) {
        // Splits "name=text" at the first '='. For "c=" the sign is at 1, so the error location is
        // 2; without a sign it is 0. No row is made in either case.
        const size_t eq = w[2].find('=');
        if (eq == std::string::npos || eq + 1 >= w[2].size()) {
            ctx(1)->createError = "D" + std::to_string(eq == std::string::npos ? 0 : eq + 1) +
                                  "\1syntax error: no expression after \"=\"\1";
            return Reply("E-1");
        }
        RowT& r = rows[nextRow];
        r.context = std::stoll(w[1]);
        r.name = w[2].substr(0, eq);
        r.text = w[2].substr(eq + 1);
        return Reply("D" + std::to_string(nextRow++));
    }
    if (req == "E_change_expression" && w.size() >= 3 && row(1)) {
        const size_t eq = w[2].find('=');
        row(1)->text = w[2].substr(eq == std::string::npos ? 0 : eq + 1);
        // With var cleared, reads answer "E" until the client evaluates the expression again.
        row(1)->var = nullptr, row(1)->dm.reset();
        return Reply("D");
    }
    if (req == "E_evaluate" && row(1)) return Reply(Evaluate(*row(1)) ? "D" : "E");
    if (req == "E_delete_expression" && row(1)) {
        rows.erase(std::stoll(w[1]));
        return Reply("D");
    }
    if (req == "E_get_info" && row(1)) return Info(*row(1));
    std::vector<int64_t> index;
    if (req == "E_get_number_of_points" && row(1) && Index(w, 2, index)) {
        QYdatanodeT node;
        // A scalar is one point at the empty index. A place that does not exist is answered "D-1",
        // a normal reply with a negative count.
        if (row(1)->scalar) return Reply(index.empty() ? "D1" : "D-1");
        return Reply(row(1)->var && QYvar_locate_data_node(row(1)->var, index, node)
                         ? "D" + std::to_string(node.npoints)
                         : "D-1");
    }
    if ((req == "E_read_dep" || req == "E_read_indep") && row(1) && Index(w, 4, index))
        return ReadData(*row(1), req == "E_read_indep", std::stoll(w[2]), std::stoll(w[3]), index);
    if (req == "E_get_attrs" && row(1) && Index(w, 2, index)) {
        QYdatanodeT node;
        SendAttributes(row(1)->var && QYvar_locate_data_node(row(1)->var, index, node)
                           ? QYdatanode_attributes(node)
                           : QYattributeList());
        return Reply("D");
    }
    if (req == "E_get_error" && w.size() >= 3) {
        // Handle -1 stands for an expression that was not created, so the context in the next word
        // supplies the error.
        if (w[1] == "-1") return ctx(2) ? Reply(ctx(2)->createError) : Reply("E");
        return row(1) ? Reply(row(1)->error) : Reply("E");
    }
    if (req == "D_dataset_list" && w.size() >= 2) {
        std::vector<std::string> names;
        if (!DS_list_datasets(w[1], 0, names)) return Reply("EUnable to list datasets in directory");
        for (const auto& n : names)
            Send(n);
        Send(".");
        return Reply("");
    }
    if (req == "D_dataset_list_names" && w.size() >= 4) {
        std::vector<DSvarEntryT> entries;
        const int filter = w.size() > 4 ? std::stoi(w[4]) : -1;
        const int mode = std::stoi(w[3]);
        const bool ok = filter >= 0 ? DS_list_variables_filter(w[1], w[2], &filter, entries)
                                    : DS_list_variables(w[1], w[2], entries);
        std::vector<DSvarEntryT> kept;
        // Mode 2 keeps the flagged entries, mode 3 the unflagged ones and other modes keep all.
        // The array scan runs on what is left.
        for (auto& e : entries)
            if (mode != 2 && mode != 3 ? true : (mode == 2) == e.flagged) kept.push_back(e);
        const auto groups = DS_scan_for_arrays(kept);
        for (const auto& e : kept)
            if (!e.name.empty())
                Send(std::string(1, char('0' + QYtype_digit(e.type))) + "0" + e.name + "\x16" +
                     char('0' + e.kind) + e.second);
        for (const auto& g : groups)
            Send(std::string(1, char('0' + QYtype_digit(g.type))) + "1" + g.name);
        Send(".");
        // The listing has already gone out with its closing "." when a failure is reported, so the
        // client must look at the reply too.
        return Reply(ok ? "" : "E(Unable to get names for dataset \"" + w[2] + "\")");
    }
    // With an error code the filesystem calls below report failure without throwing. Deleting a
    // file that does not exist gives an empty reply, not an "E".
    std::error_code ec;
    if (req == "D_dataset_delete" && w.size() >= 2)
        return Reply(std::filesystem::remove(w[1], ec) ? "D" : "");
    if (req == "D_dataset_rename_delete" && w.size() >= 3) {
        std::filesystem::rename(w[1], w[2], ec);
        return Reply(ec ? "E" : "D");
    }
    if (req == "D_dataset_reset" && w.size() >= 2) return Reply("D");
    Reply("E");
}

void OnMessage(int handle) {
    GemxMessage* m = gemx_get_received_message_for_callback(handle);
    // A transfer request comes as category 11 and is not answered with Reply; commands come as
    // category 7, and other messages are dropped below.
    if (m && m->category() == 11 && std::string(m->text()).rfind("REQ_QYVARS_XFER", 0) == 0) {
        std::string name, error;
        auto dm = QYvarIO_receive_all_QYvars_GEMX_command(handle, m->text(), name, error);
        // The manager is installed under the canonical path, the same key that Evaluate looks up.
        // A failed transfer is logged and changes nothing, so the client notices it at its next
        // evaluation.
        if (dm)
            DSkludgy_set_dm(QYdatasetFileC::Canonical(name), std::move(dm));
        else
            std::fprintf(stderr, "dss_test_server: %s\n", error.c_str());
        return;
    }
    if (!m || m->category() != 7) return;
    std::vector<std::string> words;
    if (genserver_parse_args(m->text(), &words) < 1) return;
    client = handle;
    if (words[0] == "QUIT") {
        gemx_deinit();
        std::exit(0);
    }
    try {
        Handle(words);
    } catch (const std::exception&) {
        Reply("E");
    }
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    int own = -1;
    DSexpr_ifc_init_dm_db();
    if (!gemx_init(&argc, argv, &own) || !gemx_set_callback(OnMessage)) return 2;
    return app.exec();
}
