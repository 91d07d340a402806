// Requests on expression results: description, point counts, attributes and value reads.
#include "data/DssExprStoreC.h"
#include "data/DssHandlers.h"
#include "data/DssReadAheadC.h"
#include "data/DssResultC.h"

#include <cstdio>

namespace dss {

namespace {

// Cells of one data message of a read.
constexpr size_t kCellBlock = 41624;

// Scalars described since start; each gets the next number in its name.
int64_t gScalarCounter = 0;

void SendAttributes(const DssSendC& send, const QYattributeList& attrs) {
    // The count goes first so that the receiver knows how many name and value pairs follow; two
    // attributes make five texts.
    send.Text(std::to_string(attrs.count()));
    for (const auto& [name, value] : attrs.items()) {
        send.Text(name);
        send.Text(value);
    }
}

void SendNameless(const DssSendC& send) {
    // An empty name, type digit 0 and no attributes: the same three-text shape as a column without
    // attributes, so the receiver can read it like any other.
    send.Text("");
    send.Text("0");
    send.Text("0");
}

void SendColumns(const DssSendC& send, const std::vector<QYcolumnInfoT>& columns, bool lastNameless) {
    send.Text(std::to_string(columns.size()));
    for (size_t i = 0; i < columns.size(); ++i) {
        // The nameless column still counts in the number sent above. Being last, it is the
        // innermost independent.
        if (lastNameless && i + 1 == columns.size()) {
            SendNameless(send);
            continue;
        }
        send.Text(columns[i].name);
        send.Text(std::to_string(QYtype_digit(columns[i].type)));
        SendAttributes(send, columns[i].attrs);
    }
}

void DescribeVariable(const DssSendC& send, const DssResultC& result) {
    const ExprDataC& v = result.Data();
    // The order is fixed: kind, attributes, independents, dependents, dimensions. DescribeScalar
    // and the default case of GetInfo send the same sequence, so a change here must be made there
    // too.
    send.Text("0");
    SendAttributes(send, v.attrs);
    SendColumns(send, result.Indeps(), result.Row()->indepAsDep != 0);
    SendColumns(send, result.Deps(), false);
    send.Text(std::to_string(v.dims.size()));
    for (int64_t size : v.dims) {
        char text[64];
        // Two right-aligned fields of 20 characters, the number 1 and then the size, give 40
        // characters for each dimension.
        std::snprintf(text, sizeof text, "%20d%20lld", 1, (long long)size);
        send.Text(text);
    }
}

void DescribeScalar(const DssSendC& send, const DssResultC& result) {
    // These are kind 0, no attributes and one independent, which is then sent nameless. After the
    // single dependent come its attribute count and the dimension count, both 0.
    for (const char* t : {"0", "0", "1"})
        send.Text(t);
    SendNameless(send);
    send.Text("1");
    // The counter moves on with each description, so asking twice about the same row gives two
    // different names.
    send.Text("scalar" + std::to_string(++gScalarCounter));
    send.Text(std::to_string(QYtype_digit(result.Deps().front().type)));
    send.Text("0");
    send.Text("0");
}

bool IdAndIndex(const DssRequestC& r, size_t indexWord, int64_t& id, std::vector<int64_t>& index) {
    // The id must be parsed before the row is looked up, and the row must exist before a caller
    // evaluates it.
    return r.Int(1, id) && DssExprStoreC::Instance().Row(id) && r.Index(indexWord, index);
}

// The strings of a read as an indexed list; string cells then hold their index in it.
void SendStrings(const DssSendC& send, DssResultC::ReadT& read) {
    std::vector<const QYstring*> texts;
    for (int64_t p = 0; p < read.points; ++p)
        for (int64_t col : read.stringColumns) {
            QYcellT& cell = read.cells[size_t(p * read.perPoint + col)];
            // Absent cells get no list entry and stay as they are, so the list can be shorter than
            // the number of string cells.
            if (!cell.Present()) continue;
            // The string must be taken out before the index overwrites it in the cell. With 2
            // points of 3 columns and strings in column 1, cells 1 and 4 become indexes 0 and 1.
            texts.push_back(cell.String());
            cell.SetStringIndex(int64_t(texts.size()) - 1);
        }
    send.Text(std::to_string(texts.size()));
    for (const QYstring* s : texts) {
        // The length goes ahead because the bytes are sent without a terminating zero.
        send.Text(std::to_string(s ? s->length() : 0));
        send.Bytes(s ? s->text() : "", s ? s->length() : 0);
    }
}

int ReadValues(const DssRequestC& r, int indepFlag) {
    int64_t id = 0, start = 0, count = 0;
    std::vector<int64_t> index;
    // The words are checked, and the values read, before the first message goes out, so a request
    // answered with -1 has sent no data.
    if (!r.Int(2, start) || !r.Int(3, count) || !IdAndIndex(r, 4, id, index)) return -1;
    const DssResultC result = DssResultC::Of(id);
    if (result.Kind() == DssResultC::NoneE) return -1;
    const DssSendC& send = r.Send();
    if (result.Kind() == DssResultC::ScalarE && indepFlag) {
        if (!index.empty() || start != 0 || count != 1) return -1;
        // The independent of a scalar is answered without a single data message, unlike an empty
        // read, which still sends its header.
        return r.Reply("D", 0);
    }
    DssResultC::ReadT read;
    if (!result.Read(indepFlag, index, start, count, read)) return -1;
    std::string header = std::to_string(read.points) + " " + std::to_string(read.perPoint) + " " +
                         std::to_string(read.stringColumns.size());
    for (int64_t col : read.stringColumns)
        header += " " + std::to_string(col);
    // An empty read has one fixed header, whatever columns the node has, and neither strings nor
    // cells nor the closing "0" follow it.
    if (read.points == 0) header = "0 0 0";
    send.Text(header);
    if (read.points > 0) {
        // Strings must go before the cells, because SendStrings replaces the string cells with
        // list indexes that the loop below then sends.
        if (!read.stringColumns.empty()) SendStrings(send, read);
        // 100000 cells go out as 41624, 41624 and 16752, each block after its own count; the "0"
        // after the loop marks the end.
        for (size_t at = 0; at < read.cells.size(); at += kCellBlock) {
            const size_t n = std::min(kCellBlock, read.cells.size() - at);
            send.Text(std::to_string(n));
            send.Bytes(read.cells.data() + at, n * sizeof(QYcellT));
        }
        send.Text("0");
    }
    return r.Reply("D", 0);
}

} // namespace

int GetInfo(const DssRequestC& r) {
    int64_t id = 0;
    if (!r.Int(1, id) || !DssExprStoreC::Instance().Row(id)) return -1;
    const DssResultC result = DssResultC::Of(id);
    const DssSendC& send = r.Send();
    switch (result.Kind()) {
    case DssResultC::VariableE:
        DescribeVariable(send, result);
        break;
    case DssResultC::ScalarE:
        DescribeScalar(send, result);
        break;
    // A row that could not be evaluated lands here together with values of other kinds. Both get
    // kind -1 and four zero counts, and the request still succeeds.
    default:
        send.Text("-1");
        for (int i = 0; i < 4; ++i)
            send.Text("0");
        break;
    }
    return r.Reply("D", 0);
}

int GetNumberOfPoints(const DssRequestC& r) {
    int64_t id = 0;
    std::vector<int64_t> index;
    if (!IdAndIndex(r, 2, id, index)) return -1;
    const DssResultC result = DssResultC::Of(id);
    // A failed evaluation is a successful reply of -1 points, whereas a node that does not exist
    // makes the request itself fail.
    if (result.Kind() == DssResultC::NoneE) return r.Reply("D-1", 0);
    const int64_t n = result.NumberOfPoints(index);
    if (n < 0) return -1;
    return r.Reply("D" + std::to_string(n), 0);
}

int GetAttrs(const DssRequestC& r) {
    int64_t id = 0;
    std::vector<int64_t> index;
    if (!IdAndIndex(r, 2, id, index)) return -1;
    // Anything but a variable, and a missing node too, gives an empty list, so the client receives
    // a single "0".
    SendAttributes(r.Send(), DssResultC::Of(id).Attributes(index));
    return r.Reply("D", 0);
}

int ReadDep(const DssRequestC& r) {
    return ReadValues(r, 0);
}

int ReadIndep(const DssRequestC& r) {
    return ReadValues(r, 1);
}

int ReadAhead(const DssRequestC& r) {
    int64_t id = 0, cellBudget = 0, blockBudget = 0;
    std::vector<int64_t> index;
    // The budgets are words 3 and 4 and the index starts at word 5; word 2 is not read here.
    if (!r.Int(3, cellBudget) || !r.Int(4, blockBudget) || !IdAndIndex(r, 5, id, index)) return -1;
    const DssResultC result = DssResultC::Of(id);
    if (result.Kind() != DssResultC::VariableE) {
        // The same "0" is sent when the requested node could not be stored, so the client needs
        // just one test for having no blocks.
        r.Send().Text("0");
        return r.Reply("D", 0);
    }
    // The read-ahead refers to the data inside result, which therefore has to live until Send is
    // done.
    DssReadAheadC ahead(result.Data(), cellBudget, blockBudget);
    ahead.Collect(index);
    ahead.Send(r.Send(), index);
    return r.Reply("D", 0);
}

} // namespace dss
