/*
 * Lets interpreter scripts read a data file into a dataset and write a dataset to a data file,
 * besides switching logging and ending the process. Register hands the interpreter a table of
 * native functions, and these fetch their arguments by index, mostly through Param and its typed
 * wrappers. The data functions then run Import or Export, which build a file entry, open the
 * dataset's data manager, make the dio call and answer with a boolean. A ToolModeC made from the
 * client number travels along and decides which dio variant runs and whether error texts are sent.
 */
#include "data/DssDataFileFunctions.h"

#include "cmdsrv/genserver.h"
#include "data/DssDatasetOpsC.h"
#include "data/DssFileEntryC.h"
#include "dataset/QYdataManager.h"
#include "dataset/QYvmControl.h"
#include "gemx/gemx.h"
#include "zsl/Arun.h"
#include "zsl/Avoc.h"

#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <sstream>

namespace {

constexpr int kMissing = 13;
constexpr int kWrongType = 304;
constexpr const char* kInternalVariable = "__internal_dataset_variable__";
constexpr const char* kPortsVariable = "ports";

// The status client and tool mode of the running call; both end with it.
class ToolModeC {
public:
    explicit ToolModeC(int64_t client) : client_(client) {}
    // A client number of -1 means no tool is attached: Status then sends nothing, and Import and
    // Export take the plain dio calls instead of the _dftool ones.
    bool On() const { return client_ != -1; }
    void Status(const char* text) const {
        if (!On()) return;
        std::fputs("sending status message\n", stderr);
        gemx_status_display_de(int(client_), 1, text, 0, 0);
    }

private:
    int64_t client_;
};

// Parameter i of a kind; raises the interpreter's parameter error when it is missing or of another kind.
const AvalT* Param(int i, const AvalTypeT* type) {
    // Peeking leaves the parameter with the interpreter, so the returned pointer is borrowed. Null
    // means the error has already been raised and the caller only has to stop.
    const AvalT* v = arun_peek_parm(i);
    if (!v) {
        arun_parm_error(i, kMissing, "parameter missing");
        return nullptr;
    }
    if (aval_type(v) != type) {
        arun_parm_error(i, kWrongType, "wrong type of parameter");
        return nullptr;
    }
    return v;
}

bool Text(int i, std::string& out) {
    const AvalT* v = Param(i, AvalString);
    // Copied by length rather than up to a terminator, so zero bytes inside the text survive. On
    // failure out keeps its earlier content.
    if (v) out.assign(aval_string_data(v), aval_string_length(v));
    return v != nullptr;
}

bool Integer(int i, int64_t& out) {
    const AvalT* v = Param(i, AvalInteger);
    if (v) out = aval_integer_value(v);
    return v != nullptr;
}

AvalT* Answer(bool ok) {
    return aval_copy_boolean(ok ? 1 : 0);
}

void ErrorText(int code, const ToolModeC& tool) {
    tool.Status(dio_errnum_to_strg(code));
}

// Reads a data file into a dataset opened for reading and writing. The first two integers are the
// kind and the format, as ReadDatafile passes them. True only when the dio call returned DioOkE.
bool Import(const std::vector<int64_t>& integers, const std::string& file, const std::string& dataset,
            const ToolModeC& tool) {
    DioFileEntryT entry;
    if (!DssFileEntryC::Build(file, true, integers, entry)) return false;
    QYdmParamsT params;
    params.cacheKb = 1024;
    params.cacheSlots = 8;
    params.flags = QYdmParamsT::ReadF | QYdmParamsT::WriteF;
    std::unique_ptr<QYdataManager> dm = QYdataManager::dm_new(QYdatasetKind, dataset, params);
    if (!dm) {
        // The open failed. The client is told why only in tool mode and only when the dataset is
        // reported open; other failures are seen just in the false answer.
        if (tool.On() && QYvmControl_is_open(dataset.c_str(), QYdatasetKind) == 1)
            tool.Status("Could not open read-only dataset in use");
        return false;
    }
    const int code = tool.On() ? dio_read_data_dftool(&entry, dm.get()) : dio_read_data(&entry, dm.get());
    if (code != DioOkE)
        ErrorText(code, tool);
    else
        dio_remove_file_entry(&entry);
    // The manager is released before the notices go out, so that a context reopening the dataset
    // on a notice does not meet this writer. The notices follow a failed read as well, since the
    // dataset had been opened for writing.
    dm.reset();
    DssDatasetOpsC::AnnounceChanged(dataset);
    DssDatasetOpsC::AnnounceDatasets(1);
    return code == DioOkE;
}

// Writes the variables of a dataset, opened read-only, to a data file. False when the entry cannot
// be built, the dataset cannot be opened, no variable is left to write or the dio call fails.
bool Export(const std::vector<int64_t>& integers, const std::string& file, const std::string& dataset,
            const ToolModeC& tool) {
    DioFileEntryT entry;
    if (!DssFileEntryC::Build(file, false, integers, entry)) return false;
    QYdmParamsT params;
    params.cacheKb = 512;
    params.flags = QYdmParamsT::ReadF;
    std::unique_ptr<QYdataManager> dm = QYdataManager::dm_new(QYdatasetKind, dataset, params);
    if (!dm) return false;
    std::vector<QYvar*> all;
    dm->dm_foreach_var(1, [&](QYvar* v) {
        all.push_back(v);
        return true;
    });
    // The port names themselves are not used here; only the result counts, and 0 lets the "ports"
    // variable through the filter below.
    std::vector<std::string> ports;
    const bool keepPorts = findPortNames(all, ports) == 0;
    std::vector<QYvar*> vars;
    for (QYvar* v : all) {
        // Kind 3 leaves out the internal variable and variables whose columns are all strings. For
        // example, columns {string, string} are skipped and {string, real} is kept. A variable
        // without columns starts with allStrings false and is kept too.
        if (entry.kind == 3) {
            if (v->name() == kInternalVariable) continue;
            bool allStrings = !v->deps().empty();
            for (const QYcolumnInfoT& d : v->deps())
                allStrings = allStrings && d.type == QYstringT;
            if (allStrings && !(v->name() == kPortsVariable && keepPorts)) continue;
        }
        // Each variable kept gets a reference for the length of the write; the loop at the end
        // gives back exactly these, whatever the dio call returned.
        QYvar_ref(v);
        vars.push_back(v);
    }
    bool ok = !vars.empty();
    if (ok) {
        const int code = tool.On() ? dio_write_data_dftool(&entry, vars) : dio_write_data(&entry, vars);
        if (code != DioOkE) ErrorText(code, tool);
        ok = code == DioOkE;
    }
    for (QYvar* v : vars)
        QYvar_unref(v);
    return ok;
}

// gemx_logging(on [, log name])
AvalT* GemxLogging() {
    // The first parameter must be a boolean, otherwise the call does nothing and raises no error.
    // A log name that is missing or not a string is passed on as null.
    const AvalT* on = arun_peek_parm(0);
    if (!on || aval_type(on) != AvalBoolean) return nullptr;
    const AvalT* name = arun_peek_parm(1);
    const bool named = name && aval_type(name) == AvalString;
    genserver_instrument(int(aval_integer_value(on)), named ? aval_string_data(name) : nullptr, "datasvr");
    return nullptr;
}

// read_datafile(kind, format, file, dataset, status client)
AvalT* ReadDatafile() {
    int64_t kind = 0, format = 0, client = -1;
    std::string file, dataset;
    // The tests run left to right and stop at the first bad parameter, so one call raises one
    // parameter error at most.
    if (!Integer(0, kind) || !Integer(1, format) || !Text(2, file) || !Text(3, dataset) ||
        !Integer(4, client))
        return Answer(false);
    return Answer(Import({kind, format}, file, dataset, ToolModeC(client)));
}

// write_datafile(file, dataset, kind, format, ...)
AvalT* WriteDatafile() {
    std::string file, dataset;
    if (!Text(0, file) || !Text(1, dataset)) return Answer(false);
    std::vector<int64_t> integers;
    // Whatever follows the dataset name must be an integer and is handed to the file entry in the
    // order given. At least the kind and the format are needed, hence the test for two.
    for (int i = 2; i < arun_num_parm(); ++i) {
        int64_t v = 0;
        if (!Integer(i, v)) return Answer(false);
        integers.push_back(v);
    }
    return Answer(integers.size() >= 2 && Export(integers, file, dataset, ToolModeC(-1)));
}

// write_datafile_string(dataset, file, status client, "kind format ...")
AvalT* WriteDatafileString() {
    std::string dataset, file, numbers;
    int64_t client = -1;
    if (!Text(0, dataset) || !Text(1, file) || !Integer(2, client) || !Text(3, numbers)) return Answer(false);
    std::vector<int64_t> integers;
    // The numbers arrive as one text separated by white space: "3 1 20" becomes {3, 1, 20}, the
    // same list WriteDatafile collects from separate parameters.
    std::istringstream in(numbers);
    for (std::string word; in >> word;)
        integers.push_back(std::strtoll(word.c_str(), nullptr, 10));
    return Answer(integers.size() >= 2 && Export(integers, file, dataset, ToolModeC(client)));
}

// dss_debug_internal_quit([exit code])
AvalT* DebugInternalQuit() {
    int64_t code = 0;
    const AvalT* v = arun_peek_parm(0);
    if (v && aval_type(v) == AvalInteger) code = aval_integer_value(v);
    // Must come before std::exit, which does not return to this function. Without an integer
    // parameter the exit code is 0.
    gemx_deinit();
    std::exit(int(code));
}

AutilWordRowT Function(const char* name, AutilNativeFn fn) {
    AutilWordRowT row{};
    row.name = name;
    row.kind = AutilFunctionE;
    row.value.function = fn;
    return row;
}

} // namespace

int DssDataFileFunctions::Register() {
    // Static, because the rows are handed over by pointer and must outlive this call.
    static const AutilWordRowT rows[] = {
        Function("gemx_logging", GemxLogging),
        Function("read_datafile", ReadDatafile),
        Function("write_datafile", WriteDatafile),
        Function("write_datafile_string", WriteDatafileString),
        Function("dss_debug_internal_quit", DebugInternalQuit),
    };
    const AutilVocabularyT module{"ZSL", 0, rows, int32_t(std::size(rows))};
    return autil_initialize(0, 0, 0, 1, &module);
}
