/*
 * Turns calls on contexts, expressions and datasets into requests for DataServerC::Ask and decodes
 * the replies into numbers, cells, lists and structures. One process-wide state holds the
 * connection, the server of each context id and the expression of each expression id; it has no
 * lock, so calls must not overlap. A context has to exist before its expressions, since its id
 * leads to the server; after that an expression carries its own server pointer. The decoders walk
 * the data messages with one running position, so the order in which they are called mirrors the
 * order on the wire.
 */
#include "dataserver/dsetsrv.h"

#include "dataserver/DataServerC.h"
#include "gemx/gemx.h"

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>

// The client's handle on an expression of the server, made by dexpr_create_expression and freed by
// dexpr_delete_expression. The texts are held through pointers so that their addresses stay the
// same while the vector grows during a read.
struct DexprExpressionT {
    DataServerC* server = nullptr;
    int64_t context = -1;
    int64_t id = -1;
    // Texts handed out by the last read of each side (0 dependent, 1 independent).
    std::vector<std::unique_ptr<QYstring>> strings[2];
};

namespace {

// Only the connection is owned here. The context map borrows it, and the expression map refers to
// objects that belong to the callers until dexpr_delete_expression removes the entry.
struct ClientStateT {
    int merged = 0;
    std::unique_ptr<DataServerC> server;
    std::map<int64_t, DataServerC*> contexts;
    std::map<int64_t, DexprExpressionT*> expressions;
};

ClientStateT& State() {
    static ClientStateT s;
    return s;
}

// An unknown or deleted context gives null, which the callers turn into a failure without sending
// anything.
DataServerC* ServerOf(int64_t context) {
    auto it = State().contexts.find(context);
    return it == State().contexts.end() ? nullptr : it->second;
}

// Skips leading blanks, which fixed-width fields need, and ignores whatever follows the number: "
// 12 x" gives 12. Empty or blank text fails, so a message past the end of the data, which reads as
// "", is rejected here too. On failure v may be unset.
bool ToLong(std::string_view s, int64_t& v) {
    while (!s.empty() && s.front() == ' ')
        s.remove_prefix(1);
    const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    return r.ec == std::errc() && !s.empty();
}

// "D<number>" replies.
bool ReplyNumber(const DssReplyT& r, int64_t& v) {
    // "D17" gives 17; a bare "D" fails because no digits follow.
    return r.ok && !r.text.empty() && r.text[0] == 'D' && ToLong(r.text.substr(1), v);
}

std::vector<std::string> IndexWords(const std::vector<int64_t>& index) {
    // The count goes first so that the server can tell where the index ends: {3, 0} becomes "2",
    // "3", "0", and an empty index becomes "0".
    std::vector<std::string> w{std::to_string(index.size())};
    for (int64_t i : index)
        w.push_back(std::to_string(i));
    return w;
}

std::vector<std::string> Words(std::initializer_list<std::string> head, const std::vector<int64_t>& index) {
    std::vector<std::string> w(head);
    for (auto& i : IndexWords(index))
        w.push_back(std::move(i));
    return w;
}

const char* Str(const char* s) {
    return s ? s : "";
}

// Maps 1 to 200 and so on up to 6 to 700; other digits fall back to QYindexT.
int TypeOfDigit(int digit) {
    return digit >= 1 && digit <= 6 ? 100 * (digit + 1) : QYindexT;
}

// Reads an attribute group (count, then name and value messages) from data at pos.
bool AttributeGroup(const DssReplyT& r, size_t& pos, QYattributeList& list) {
    // With a count of 2 the group takes five messages, and pos ends behind the last value, ready
    // for the next decoder. The size is checked before the first set, so a group that is too short
    // leaves the list as it was.
    int64_t n;
    if (!ToLong(r.Text(pos++), n) || n < 0 || pos + size_t(2 * n) > r.data.size()) return false;
    for (int64_t i = 0; i < n; ++i, pos += 2)
        list.set(r.Text(pos), r.Text(pos + 1));
    return true;
}

bool VariableList(const DssReplyT& r, size_t& pos, std::vector<DexprVarInfoT>& out) {
    int64_t n;
    // A variable takes at least three messages (name, type digit, attribute count), so this is a
    // lower bound that stops an absurd count early; AttributeGroup checks the attributes
    // themselves.
    if (!ToLong(r.Text(pos++), n) || n < 0 || pos + size_t(3 * n) > r.data.size()) return false;
    for (int64_t i = 0; i < n; ++i) {
        DexprVarInfoT v;
        v.name = r.Text(pos++);
        // An unnamed variable travels as an empty name.
        v.hasName = !v.name.empty();
        int64_t digit;
        if (!ToLong(r.Text(pos++), digit) || !AttributeGroup(r, pos, v.attrs)) return false;
        v.type = TypeOfDigit(int(digit));
        out.push_back(std::move(v));
    }
    return true;
}

// A read: header "points values strings [columns]", the strings, then cell blocks ending with "0".
int64_t Read(DexprExpressionT* e, const char* request, const std::vector<int64_t>& index, int64_t start,
             int64_t count, QYcellT* cells, int side) {
    // Fetches up to count points into the caller's cells, which need room for count times the
    // values per point. The reply is checked while it is being decoded, so after -1 the cells may
    // already be partly overwritten.
    if (!e || !e->server || !cells) return -1;
    // A new read releases the texts of the previous read of the same side, even if it then fails;
    // the other side keeps its texts.
    e->strings[side].clear();
    const DssReplyT r = e->server->Ask(
        Words({request, std::to_string(e->id), std::to_string(start), std::to_string(count)}, index));
    if (!r.ok || r.data.empty()) return -1;
    size_t pos = 0;
    std::vector<int64_t> header;
    {
        const std::string h = r.Text(pos++);
        size_t from = 0;
        // Splits the header at single blanks. "2 3 1 0" means 2 points of 3 values with one string
        // column, column 0; two blanks in a row give an empty field and fail the read.
        while (from < h.size()) {
            const size_t blank = h.find(' ', from);
            int64_t v;
            if (!ToLong(std::string_view(h).substr(from, blank == std::string::npos ? std::string::npos
                                                                                    : blank - from),
                        v))
                return -1;
            header.push_back(v);
            from = blank == std::string::npos ? h.size() : blank + 1;
        }
    }
    // The third number says how many column numbers follow, so the header must have exactly that
    // many fields beyond the first three.
    if (header.size() < 3 || header[0] < 0 || header[1] < 0 || header[2] < 0 ||
        size_t(3 + header[2]) != header.size())
        return -1;
    const int64_t points = header[0], per = header[1];
    // The server never sends more than asked; anything else would overrun the caller's cells.
    if (points == 0) return 0;
    if (points > count || per < 1) return -1;
    std::vector<std::string> texts;
    // The list is sent only when there are string columns: a count, then a length and a payload
    // for each text. The raw payload is compared and kept rather than Text(), which would cut it
    // at a zero byte.
    if (header[2] > 0) {
        int64_t n;
        if (!ToLong(r.Text(pos++), n) || n < 0) return -1;
        for (int64_t i = 0; i < n; ++i) {
            int64_t len;
            if (!ToLong(r.Text(pos++), len) || pos >= r.data.size() || int64_t(r.data[pos].size()) != len)
                return -1;
            texts.push_back(r.data[pos++]);
        }
    }
    const size_t total = size_t(points * per);
    size_t filled = 0;
    // Each block is a cell count followed by a message with that many raw cells. Six cells may
    // arrive as "4", four cells, "2", two cells, "0".
    for (;;) {
        int64_t n;
        if (!ToLong(r.Text(pos++), n) || n < 0) return -1;
        if (n == 0) break;
        // The byte size must match the announced count exactly, since the cells are copied as raw
        // memory, and a block may not go beyond the total from the header.
        if (pos >= r.data.size() || r.data[pos].size() != size_t(n) * sizeof(QYcellT) ||
            filled + size_t(n) > total)
            return -1;
        std::memcpy(static_cast<void*>(cells + filled), r.data[pos++].data(), size_t(n) * sizeof(QYcellT));
        filled += size_t(n);
    }
    // An early "0" would leave cells at the end unset, so a short read counts as a failure.
    if (filled != total) return -1;
    // String cells carry an index into the list; they get texts of their own.
    for (size_t k = 3; k < header.size(); ++k) {
        const int64_t col = header[k];
        if (col < 0 || col >= per) return -1;
        for (int64_t p = 0; p < points; ++p) {
            // Cells lie point by point: with 3 values per point, column 0 of point 1 is cell 3.
            QYcellT& c = cells[size_t(p * per + col)];
            // An absent cell has no usable index, so it gets a null string instead of a lookup.
            if (!c.Present()) {
                c.SetString(nullptr);
                continue;
            }
            int64_t at;
            std::memcpy(&at, c.bytes, sizeof at);
            if (at < 0 || size_t(at) >= texts.size()) return -1;
            // Cells that share an index still get separate QYstring objects, which the expression
            // owns until the next read of this side, dexpr_buffer_cleanup or its deletion.
            e->strings[side].push_back(std::make_unique<QYstring>(texts[size_t(at)]));
            c.SetString(e->strings[side].back().get());
        }
    }
    return points;
}

// "D<location>\1<text>\1" or "D" (no error) into malloc'd texts.
int ErrorOf(const DssReplyT& r, char** message, int64_t* location, char** detail) {
    // The outputs are reset first, so they are defined on each return path; any of the three may
    // be null. A failed request also answers 0, just like a reply without an error.
    if (message) *message = nullptr;
    if (detail) *detail = nullptr;
    if (location) *location = -1;
    if (!r.ok || r.text.empty() || r.text[0] != 'D') return 0;
    const size_t one = r.text.find('\1');
    if (one == std::string::npos) return 0;
    int64_t loc = -1;
    // In "D5\1bad name\1" the location is the "5" between the D and the first \1, and the text is
    // "bad name". An unreadable location stays -1, and a missing second \1 lets the text run to
    // the end.
    ToLong(std::string_view(r.text).substr(1, one - 1), loc);
    const size_t two = r.text.find('\1', one + 1);
    const std::string text =
        r.text.substr(one + 1, two == std::string::npos ? std::string::npos : two - one - 1);
    if (location) *location = loc;
    if (message) *message = strdup(text.c_str());
    return 1;
}

DatasetNameInfo* ListNames(DataServerC* server, const char* directory, const char* dataset, int mode,
                           int filter) {
    if (!server || mode < 1 || mode > 3) return nullptr;
    std::vector<std::string> w{"D_dataset_list_names", Str(directory), Str(dataset), std::to_string(mode)};
    // A negative filter is left out of the request altogether.
    if (filter >= 0) w.push_back(std::to_string(filter));
    const DssReplyT r = server->Ask(w);
    if (!r.ok) return nullptr;
    auto info = std::make_unique<DatasetNameInfo>();
    info->mode = mode;
    for (const std::string& m : r.data) {
        const std::string t = m.c_str();
        // A lone "." closes the list; one malformed item before it discards the whole result.
        if (t == ".") break;
        if (t.size() < 2 || t[0] < '0' || t[0] > '6') return nullptr;
        DatasetNameItemT item;
        // The first character is the type digit and the second the array flag. "21abc" is an array
        // "abc" of type 300; the digit 0 stays 0 here instead of becoming QYindexT.
        item.type = t[0] == '0' ? 0 : TypeOfDigit(t[0] - '0');
        item.arrayFlag = t[1] == '1';
        if (item.arrayFlag) {
            item.name = t.substr(2);
        } else {
            // For a non-array item the name ends at the byte 0x16, followed by one kind digit and
            // then the second text, which may be empty. At least the kind digit must be there.
            const size_t sep = t.find('\x16', 2);
            if (sep == std::string::npos || sep + 1 >= t.size()) return nullptr;
            item.name = t.substr(2, sep - 2);
            item.kind = t[sep + 1] - '0';
            item.second = t.substr(sep + 2);
        }
        info->items.push_back(std::move(item));
    }
    return info.release();
}

} // namespace

void dataset_merge(int merged) {
    State().merged = merged;
}
int dataset_is_merged() {
    return State().merged;
}

// Once a connection exists it is returned whatever spec says, so the first successful call decides
// the server. A failure is not remembered, and the next call tries again.
DataServerC* DataServer_new(const DataServerSpecT* spec) {
    auto& s = State();
    if (s.server) return s.server.get();
    const std::string name = spec && !spec->serverName.empty() ? spec->serverName : DataServerDefaultName;
    char address[GEMX_ADDRESS_MAX] = {0};
    int handle = -1;
    // The GEMX parent is tried only if the named server has no address or gives no handle.
    if (!(gemx_query_server_address(name.c_str(), address) && gemx_query_gemx_handle(&handle, address)) &&
        !(gemx_get_parent_info(nullptr, address) && gemx_query_gemx_handle(&handle, address)))
        return nullptr;
    s.server = std::make_unique<DataServerC>(handle);
    return s.server.get();
}

int dataset_server_handle(const DataServerC* server) {
    return server ? server->handle() : -1;
}

int64_t dexpr_create_context(DataServerC* server, const char* directory, const char* dataset) {
    if (!server) return -1;
    int64_t id;
    if (!ReplyNumber(server->Ask({"E_create_context", Str(directory), Str(dataset)}), id) || id < 0)
        return -1;
    State().contexts[id] = server;
    return id;
}

int dexpr_dataset_change_notification(int64_t context, int on) {
    DataServerC* s = ServerOf(context);
    return s && s->Ask({"E_dataset_change_notifies", std::to_string(context), on ? "1" : "0"}).ok;
}

int dexpr_change_context_notification(int64_t context, int on) {
    DataServerC* s = ServerOf(context);
    return s && s->Ask({"E_change_context_notifies", std::to_string(context), on ? "1" : "0"}).ok;
}

int dexpr_change_default_dataset(int64_t context, const char* directory, const char* dataset) {
    DataServerC* s = ServerOf(context);
    return s && s->Ask({"E_change_dataset", std::to_string(context), Str(directory), Str(dataset)}).ok;
}

int dexpr_delete_context(int64_t context) {
    DataServerC* s = ServerOf(context);
    if (!s) return 0;
    // The id is forgotten before the server is asked, so it is invalid here even if the request
    // fails. Expressions of the context are not deleted with it; each still needs
    // dexpr_delete_expression.
    State().contexts.erase(context);
    return s->Ask({"E_delete_context", std::to_string(context)}).ok;
}

// On null the reason can be fetched with dexpr_get_last_expression_create_error, as there is no
// expression to ask about.
DexprExpressionT* dexpr_create_expression(int64_t context, const char* text) {
    DataServerC* s = ServerOf(context);
    int64_t id;
    if (!s || !text || !ReplyNumber(s->Ask({"E_create_expression", std::to_string(context), text}), id) ||
        id < 0)
        return nullptr;
    auto* e = new DexprExpressionT{s, context, id, {}};
    State().expressions[id] = e;
    return e;
}

int dexpr_evaluate_expression(DexprExpressionT* e) {
    return e && e->server->Ask({"E_evaluate", std::to_string(e->id)}).ok;
}

// The expression keeps its id and handle; only its text on the server is replaced.
int dexpr_update_expression(DexprExpressionT* e, const char* text) {
    return e && text && e->server->Ask({"E_change_expression", std::to_string(e->id), text}).ok;
}

void dexpr_delete_expression(DexprExpressionT* e) {
    if (!e) return;
    // The reply is ignored: the local object and its texts go away even if the server cannot be
    // reached, and e must not be used again.
    e->server->Ask({"E_delete_expression", std::to_string(e->id)});
    State().expressions.erase(e->id);
    delete e;
}

int64_t dexpr_id(const DexprExpressionT* e) {
    return e ? e->id : -1;
}

// Gives -1 for a null expression or a failed request; otherwise the server's number is passed on
// as it is.
int64_t dexpr_get_number_of_points(DexprExpressionT* e, const std::vector<int64_t>& index) {
    int64_t n;
    return e && ReplyNumber(e->server->Ask(Words({"E_get_number_of_points", std::to_string(e->id)}, index)),
                            n)
               ? n
               : -1;
}

int64_t dexpr_read_independent_data(DexprExpressionT* e, const std::vector<int64_t>& index, int64_t start,
                                    int64_t count, QYcellT* elements) {
    return Read(e, "E_read_indep", index, start, count, elements, 1);
}

int64_t dexpr_read_dependent_data(DexprExpressionT* e, const std::vector<int64_t>& index, int64_t start,
                                  int64_t count, QYcellT* elements) {
    return Read(e, "E_read_dep", index, start, count, elements, 0);
}

// Releases the texts of the whole side, whatever count and cells are passed, so string cells from
// that read must be finished with by then.
void dexpr_buffer_cleanup(DexprExpressionT* e, int indep, int64_t, QYcellT*) {
    if (e) e->strings[indep ? 1 : 0].clear();
}

int dexpr_get_attributes(DexprExpressionT* e, const std::vector<int64_t>& index, QYattributeList* list) {
    if (!e || !list) return 0;
    // Cleared before the request, so a failed call leaves no attributes of an earlier one behind.
    list->clear();
    const DssReplyT r = e->server->Ask(Words({"E_get_attrs", std::to_string(e->id)}, index));
    size_t pos = 0;
    return r.ok && AttributeGroup(r, pos, *list) ? 1 : 0;
}

int dexpr_get_expression_error(DexprExpressionT* e, char** message, int64_t* location, char** detail) {
    if (!e) return ErrorOf({}, message, location, detail);
    return ErrorOf(e->server->Ask({"E_get_error", std::to_string(e->id), std::to_string(e->context)}),
                   message, location, detail);
}

int dexpr_get_last_expression_create_error(int64_t context, char** message, int64_t* location,
                                           char** detail) {
    DataServerC* s = ServerOf(context);
    if (!s) return ErrorOf({}, message, location, detail);
    // The expression id -1 selects the context's last failed creation.
    return ErrorOf(s->Ask({"E_get_error", "-1", std::to_string(context)}), message, location, detail);
}

DexprInfoT* dexpr_get_expression_info(DexprExpressionT* e) {
    if (!e) return nullptr;
    const DssReplyT r = e->server->Ask({"E_get_info", std::to_string(e->id)});
    if (!r.ok) return nullptr;
    auto info = std::make_unique<DexprInfoT>();
    size_t pos = 0;
    int64_t dims;
    // The reply is read strictly in this order: kind, attributes, independent variables, dependent
    // variables, number of dimensions. The || chain evaluates from left to right, each step moving
    // pos on for the next, so the terms cannot be reordered.
    if (!ToLong(r.Text(pos++), info->kind) || !AttributeGroup(r, pos, info->attrs) ||
        !VariableList(r, pos, info->indeps) || !VariableList(r, pos, info->deps) ||
        !ToLong(r.Text(pos++), dims) || dims < 0 || pos + size_t(dims) > r.data.size())
        return nullptr;
    for (int64_t d = 0; d < dims; ++d) {
        // Two fields of 20 characters: the lower bound and the size.
        const std::string t = r.Text(pos++);
        int64_t lower, size;
        // The fields are cut by position, not at blanks; ToLong skips the padding in front of
        // right-aligned numbers.
        if (t.size() < 40 || !ToLong(std::string_view(t).substr(0, 20), lower) ||
            !ToLong(std::string_view(t).substr(20), size))
            return nullptr;
        info->dims.emplace_back(lower, size);
    }
    // Ownership passes to the caller, who returns it through dexpr_free_expression_info; the early
    // returns above free it themselves.
    return info.release();
}

void dexpr_free_expression_info(DexprInfoT* info) {
    delete info;
}

int dataset_list(DataServerC* server, const char* directory, char*** names, int* count) {
    if (!server || !names || !count) return 0;
    const DssReplyT r = server->Ask({"D_dataset_list", Str(directory)});
    if (!r.ok) return 0;
    std::vector<std::string> found;
    for (const std::string& m : r.data) {
        if (std::string(m.c_str()) == ".") break;
        found.emplace_back(m.c_str());
    }
    *count = int(found.size());
    *names = static_cast<char**>(std::calloc(found.size() + 1, sizeof(char*)));
    // The array has one zeroed entry more than count, so it ends with a null pointer and even an
    // empty folder asks calloc for a non-zero size.
    if (!*names) return 0;
    for (size_t i = 0; i < found.size(); ++i)
        (*names)[i] = strdup(found[i].c_str());
    return 1;
}

// Takes the array and count just as dataset_list set them; a null array is ignored.
void dataset_free_name_list(char** names, int count) {
    if (!names) return;
    for (int i = 0; i < count; ++i)
        std::free(names[i]);
    std::free(names);
}

DatasetNameInfo* dataset_list_names(DataServerC* server, const char* directory, const char* dataset,
                                    int mode) {
    return ListNames(server, directory, dataset, mode, -1);
}

DatasetNameInfo* dataset_list_names_filter(DataServerC* server, const char* directory, const char* dataset,
                                           int mode, int filter) {
    return ListNames(server, directory, dataset, mode, filter);
}

void dataset_free_name_info(DatasetNameInfo* info) {
    delete info;
}

int dataset_delete(DataServerC* server, const char* directory, const char* dataset) {
    if (!server) return 0;
    // The folder and name are joined into one word, "run" and "a" giving "run/a"; without a folder
    // the name goes alone.
    std::string path = directory && *directory ? std::string(directory) + "/" + Str(dataset) : Str(dataset);
    const DssReplyT r = server->Ask({"D_dataset_delete", path});
    // Stricter than the neighbouring requests: the reply must be exactly "D", not merely a
    // success.
    return r.ok && r.text == "D";
}

int dataset_swap(DataServerC* server, const char* oldName, const char* newName) {
    return server && server->Ask({"D_dataset_rename_delete", Str(oldName), Str(newName)}).ok;
}

int dataset_reset(DataServerC* server, const char* name) {
    return server && server->Ask({"D_dataset_reset", Str(name)}).ok;
}

// Finds only expressions created through this library and not yet deleted; the context is the one
// given at creation, even if that context has since been deleted.
int64_t dataset_get_context_from_handle(long id) {
    auto it = State().expressions.find(id);
    return it == State().expressions.end() ? -1 : it->second->context;
}

// The pointer is borrowed: it is the same object the creator holds, and it ends with
// dexpr_delete_expression.
DexprExpressionT* dataset_get_expression_from_handle(long id) {
    auto it = State().expressions.find(id);
    return it == State().expressions.end() ? nullptr : it->second;
}
