/*
 * Routes read and write requests for a file entry to the code of its format through one table of
 * kinds. A read loads the text, parses it into a neutral data object, adds the caller's attributes
 * and stores the result in the data manager. A write decodes the options from the entry's raw
 * record and hands them to the writer with the variables. Both leave their outcome in the entry's
 * error fields, from which the message functions build their text.
 */
#include "dio.h"

#include "dataio/CsvReaderC.h"
#include "dataio/CsvWriterC.h"
#include "dataio/DioDataC.h"
#include "dataio/SpiceRawReaderC.h"
#include "dataio/TouchstoneReaderC.h"
#include "dataio/TouchstoneWriterC.h"
#include "dataset/QYdataManager.h"

#include <cstring>

namespace {

// Indexed directly by error code, so the order must follow the codes; a new code needs its text at
// the same position.
const char* const errorTexts[] = {
    "no error",
    "cannot open the file",
    "unknown file kind",
    "not a file of this format",
    "syntax error",
    "bad number",
    "wrong count of values",
    "the file ends early",
    "declared size is too large",
    "unsupported feature",
    "cannot write the dataset",
    "cannot write the file",
    "nothing to write",
    "this format cannot be written",
};

using ReaderT = bool (*)(DioTextC&, const std::string&, DioDataC&, DioErrorT&);
using WriterT = bool (*)(const std::string&, const DioOptionsT&, const std::vector<QYvar*>&, DioErrorT&);

// The wrappers here give differing signatures the common shape of the table: the readers drop the
// file name, the Touchstone writers fix the version.
bool ReadRaw(DioTextC& t, const std::string&, DioDataC& d, DioErrorT& e) {
    return SpiceRawReaderC::Read(t, d, e);
}
bool ReadCsv(DioTextC& t, const std::string&, DioDataC& d, DioErrorT& e) {
    return CsvReaderC::Read(t, d, e);
}
bool WriteTs1(const std::string& p, const DioOptionsT& o, const std::vector<QYvar*>& v, DioErrorT& e) {
    return TouchstoneWriterC::Write(p, 1, o, v, e);
}
bool WriteTs2(const std::string& p, const DioOptionsT& o, const std::vector<QYvar*>& v, DioErrorT& e) {
    return TouchstoneWriterC::Write(p, 2, o, v, e);
}

// The kinds: how each is read and written (null: not written).
struct KindRowT {
    int kind;
    ReaderT read;
    WriterT write;
};
// Both Touchstone kinds share one reader, while their writers differ. A new format needs a row
// here, and a case in dio_entry_options if it has options of its own.
const KindRowT kinds[] = {
    {DioTouchstone1K, TouchstoneReaderC::Read, WriteTs1},
    {DioTouchstone2K, TouchstoneReaderC::Read, WriteTs2},
    {DioCsvK, ReadCsv, CsvWriterC::Write},
    {DioSpiceRawK, ReadRaw, nullptr},
    {DioSpiceRawBinaryK, ReadRaw, nullptr},
};

const KindRowT* Kind(int kind) {
    for (const auto& k : kinds)
        if (k.kind == kind) return &k;
    return nullptr;
}

int Fail(DioFileEntryT* entry, const DioErrorT& e) {
    // A reader or writer that fails without setting a code is reported as a format error, so a
    // failure cannot look like success.
    entry->errorCode = e.code ? e.code : DioFormatE;
    entry->errorLine = e.line;
    entry->errorDetail = e.detail;
    return entry->errorCode;
}

// Copies the bytes because the offset need not suit the alignment of T. The whole value must lie
// inside the record; the furthest read below is 4 bytes at offset 52, which needs 56 bytes.
template <class T> T At(const DioFileEntryT& e, size_t offset) {
    T v;
    std::memcpy(&v, e.record.data() + offset, sizeof v);
    return v;
}

// The caller's attributes: on the values of the variables named, and the dataset's as string variables
// without a sweep.
bool AddAttributes(const DioFileEntryT& entry, DioDataC& data, DioErrorT& e) {
    for (const DioFileEntryT::VariableAttributeT& a : entry.variableAttributes) {
        bool found = false;
        for (DioGroupT& g : data.groups)
            for (DioColumnT& v : g.vectors)
                if (g.prefix + v.name == a.variable) {
                    v.attrs.set(a.name, a.value);
                    found = true;
                }
        // One unmatched name fails the whole read. This runs before Store, so nothing has reached
        // the dataset yet.
        if (!found)
            return e.Set(DioDatasetE, 0, "no variable \"" + a.variable + "\" to give the attribute \"" + a.name + "\"");
    }
    if (entry.datasetAttributes.empty()) return true;
    // Added after the loop above, so a variable attribute cannot match one of these.
    DioGroupT attributes;
    attributes.prefix = "__internal_dataset_variable__.";
    for (const auto& [name, value] : entry.datasetAttributes) {
        DioColumnT c;
        c.name = name;
        c.type = QYstringT;
        c.text = {value};
        attributes.vectors.push_back(std::move(c));
    }
    data.groups.push_back(std::move(attributes));
    return true;
}

int Read(DioFileEntryT* entry, QYdataManager* dm) {
    if (!entry) return DioKindE;
    // Cleared before any check that can fail, so results of an earlier read do not survive a
    // failed one.
    entry->produced.clear();
    DioErrorT e;
    const KindRowT* k = Kind(entry->kind);
    if (!k) return Fail(entry, {DioKindE, 0, "kind " + std::to_string(entry->kind)});
    // Tested before the file is loaded, so a long file is not parsed for a dataset that cannot
    // take it.
    if (!dm || !dm->writable()) return Fail(entry, {DioDatasetE, 0, "the dataset is not open for writing"});
    DioTextC text;
    if (!text.Load(entry->name)) return Fail(entry, {DioOpenE, 0, ""});
    DioDataC data;
    // The short circuit keeps attributes off data that failed to parse, and e holds the error of
    // whichever step failed.
    if (!k->read(text, entry->name, data, e) || !AddAttributes(*entry, data, e)) return Fail(entry, e);
    if (!data.Store(*dm, entry->produced, e)) {
        // A failed Store may have added to the list, so it is emptied again.
        entry->produced.clear();
        return Fail(entry, e);
    }
    // Wipes the error of an earlier use of the same entry.
    entry->errorCode = DioOkE, entry->errorLine = 0, entry->errorDetail.clear();
    return DioOkE;
}

int Write(DioFileEntryT* entry, const std::vector<QYvar*>& vars) {
    if (!entry) return DioKindE;
    DioErrorT e;
    const KindRowT* k = Kind(entry->kind);
    if (!k) return Fail(entry, {DioKindE, 0, "kind " + std::to_string(entry->kind)});
    // A null writer marks a format that can only be read, here the two raw kinds.
    if (!k->write) return Fail(entry, {DioReadOnlyE, 0, ""});
    if (vars.empty()) return Fail(entry, {DioNoDataE, 0, ""});
    if (!k->write(entry->name, dio_entry_options(*entry), vars, e)) return Fail(entry, e);
    entry->errorCode = DioOkE, entry->errorLine = 0, entry->errorDetail.clear();
    return DioOkE;
}

} // namespace

// The same option sits at different offsets in each kind's record: o.e is at 12, 16 or 8. Fields
// that a case does not set keep the defaults of DioOptionsT.
DioOptionsT dio_entry_options(const DioFileEntryT& e) {
    DioOptionsT o;
    switch (e.kind) {
    case DioTouchstone1K:
        o.format = At<int32_t>(e, 4), o.d = At<int32_t>(e, 8), o.e = At<int32_t>(e, 12),
        o.f = At<int32_t>(e, 20);
        o.g = At<int32_t>(e, 24), o.reference = At<double>(e, 40);
        break;
    case DioTouchstone2K:
        o.format = At<int32_t>(e, 4), o.d = At<int32_t>(e, 8), o.e = At<int32_t>(e, 16),
        o.f = At<int32_t>(e, 24);
        o.g = At<int32_t>(e, 28), o.reference = At<double>(e, 40), o.flag48 = At<int32_t>(e, 48);
        o.flag52 = At<int32_t>(e, 52);
        break;
    case DioCsvK:
        o.d = At<int32_t>(e, 0), o.e = At<int32_t>(e, 8), o.f = At<int32_t>(e, 16), o.g = At<int32_t>(e, 20);
        break;
    default:
        break;
    }
    // Applies to all kinds: a digit count of zero or less becomes 6 before a writer sees it.
    if (o.e <= 0) o.e = 6;
    return o;
}

int dio_read_data(DioFileEntryT* entry, QYdataManager* dm) {
    return Read(entry, dm);
}
int dio_read_data_dftool(DioFileEntryT* entry, QYdataManager* dm) {
    return Read(entry, dm);
}
int dio_write_data(DioFileEntryT* entry, const std::vector<QYvar*>& vars) {
    return Write(entry, vars);
}
int dio_write_data_dftool(DioFileEntryT* entry, const std::vector<QYvar*>& vars) {
    return Write(entry, vars);
}

int dio_get_error_line(const DioFileEntryT* entry) {
    return entry ? entry->errorLine : 0;
}

const char* dio_errnum_to_strg(int code) {
    // The sign is tested first, as a negative code cast to size_t would turn into a huge index.
    return code >= 0 && size_t(code) < std::size(errorTexts) ? errorTexts[code] : "unknown error";
}

std::string dio_error_message(const DioFileEntryT* entry) {
    if (!entry || entry->errorCode == DioOkE) return "";
    std::string m = entry->name;
    if (entry->errorLine > 0) m += ":" + std::to_string(entry->errorLine);
    m += std::string(": ") + dio_errnum_to_strg(entry->errorCode);
    if (!entry->errorDetail.empty()) m += ": " + entry->errorDetail;
    return m;
}

void dio_remove_file_entry(DioFileEntryT* entry) {
    // Only the list of produced items is emptied; the entry itself and its error fields stay as
    // they are.
    if (entry) entry->produced.clear();
}

// Returns 0 with the names, or -1. The first "ports" variable with a single string column decides:
// if it cannot be read in full, later ones are not tried. Go by the result, not by whether names
// is empty.
int findPortNames(const std::vector<QYvar*>& vars, std::vector<std::string>& names) {
    names.clear();
    for (QYvar* v : vars) {
        if (v->name() != "ports" || v->deps().size() != 1 || v->deps()[0].type != QYstringT) continue;
        QYdatanodeT node;
        if (!QYvar_locate_data_node(v, {}, node) ||
            QYdatanode_read_strings(node, 0, 0, node.npoints, names) != node.npoints)
            return -1;
        return 0;
    }
    return -1;
}
