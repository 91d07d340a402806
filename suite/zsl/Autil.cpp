// Entry points that run ZSL: calls by name, statements, files and the search path; the message path.
#include "zsl/Autil.h"

#include "zsl/Interp.h"
#include "zsl/Parser.h"

#include "sys/astr.h"

#include <cstdio>
#include <cstring>
#include <sys/stat.h>

// Runs script text in a named module and carries the interpreter's messages. A load resolves a
// name to a path, reads that file and hands its text to the same statement runner that direct
// statement text uses, while a call by name goes straight to the interpreter. The search path, the
// library folders and the capturing record are process-wide, so a change to one affects later
// calls from anywhere.
std::string AutilPath;

namespace {
std::string gLibraryPath;
} // namespace

using namespace zsl;

namespace {

// Files may load files at most this deep.
constexpr size_t kMaxFileNesting = 200;

// Borrowed, not owned: a record must outlive its time as the capture target. Null sends messages
// to stderr.
ZslMessageRecordT* gCapture = nullptr;

AvocC* ModuleNamed(const char* vocabulary) {
    return avoc_create(vocabulary ? vocabulary : "ZSL");
}

bool IsRegularFile(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Evaluated afresh on each call, so a change to AutilPath or the environment takes effect at the
// next lookup.
std::string SearchPath() {
    if (!AutilPath.empty()) return AutilPath;
    std::string path;
    if (char* value = astr_environment_value("ZSL_PATH")) {
        path = value;
        astr_free_string(value);
    }
    return path.empty() ? std::string("./") : path;
}

// The folders of a path text, each ending in "/".
void AppendFolders(const std::string& path, std::vector<std::string>& dirs) {
    // Empty pieces are dropped: "a:b/;" gives "a/" and "b/", and the empty text after the last
    // separator adds nothing.
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find_first_of(":;", start);
        if (end == std::string::npos) end = path.size();
        std::string dir = path.substr(start, end - start);
        if (!dir.empty() && dir.back() != '/') dir += '/';
        if (!dir.empty()) dirs.push_back(dir);
        start = end + 1;
    }
}

std::string WholeSearchPath() {
    return gLibraryPath.empty() ? SearchPath() : SearchPath() + ";" + gLibraryPath;
}

// Runs text as the content of source in the module, statement by statement.
int RunText(const char* vocabulary, const std::string& text, const std::string& source) {
    AvocC* module = ModuleNamed(vocabulary);
    StatementReaderC reader(text, std::make_shared<const std::string>(source), module);
    return InterpC::Get().RunStatements(reader, module) ? 1 : 0;
}

void ReportPlain(const std::string& source, const std::string& text) {
    ZslMessageT m;
    m.source = source;
    m.text = text;
    zsl_report_message(m);
}

} // namespace

int autil_callv(const char* vocabulary, const char* name, AvalT** result, int n, const AvalT* const* values) {
    // Cleared before any check, so a caller sees null after each kind of failure. A successful
    // call without a value also leaves null, so only the return value tells the two apart.
    if (result) *result = nullptr;
    if (n < 0 || (n > 0 && !values)) return 0;
    AvocC* module = vocabulary ? avoc_find(vocabulary) : avoc_find("ZSL");
    std::vector<AvalT> args(static_cast<size_t>(n));
    // A null entry in values reaches the function as a NULL argument.
    for (int i = 0; i < n; ++i)
        if (values[i]) args[size_t(i)] = *values[i];
    AvalT value;
    if (!InterpC::Get().CallByName(module, name, args.data(), n, value)) return 0;
    if (result && !value.IsNull()) *result = new AvalT(std::move(value));
    return 1;
}

int autil_perform(const char* vocabulary, const char* text) {
    if (!text) return 0;
    return RunText(vocabulary, text, "statement");
}

int autil_read_file(const char* vocabulary, const char* path) {
    if (!path || !*path) return 0;
    InterpC& interp = InterpC::Get();
    // interp.files holds one entry per file being run, so a file that loads itself ends here with
    // a message instead of recursing without bound.
    if (interp.files.size() >= kMaxFileNesting) {
        ReportPlain(path, "files loaded too deeply");
        return 0;
    }
    std::string text;
    if (!ReadWholeFile(path, text)) {
        ReportPlain(path, std::string("cannot read the file: ") + std::strerror(errno));
        return 0;
    }
    // Pushed only after the read succeeded and popped whatever the run answers, so the nesting
    // count stays balanced.
    interp.files.push_back(path);
    int ok = RunText(vocabulary, text, path);
    interp.files.pop_back();
    return ok;
}

int autil_load_file(const char* vocabulary, const char* name) {
    if (!name || !*name) return 0;
    char found[4096];
    if (autil_find_file(name, found, sizeof found) < 2) {
        ReportPlain(name, "file not found along the ZSL path \"" + WholeSearchPath() + "\"");
        return 0;
    }
    return autil_read_file(vocabulary, found);
}

int autil_find_file(const char* name, char* buffer, size_t bufferSize) {
    if (!name || !*name) return 0;
    std::vector<std::string> dirs;
    if (name[0] == '/') {
        // An absolute name gets one empty prefix, so it is tried as it stands and no folder is
        // searched.
        dirs.emplace_back();
    } else {
        AppendFolders(SearchPath(), dirs);
        AppendFolders(gLibraryPath, dirs);
        // A name with a folder part is also found from the working folder, after the search path.
        if (std::strchr(name, '/')) dirs.emplace_back();
    }
    for (const std::string& dir : dirs) {
        // Both spellings are tried in one folder before the next, so "x.zsl" in the first folder
        // wins over a plain "x" in the second.
        for (int answer : {2, 3}) {
            std::string candidate = dir + name + (answer == 3 ? ".zsl" : "");
            if (!IsRegularFile(candidate)) continue;
            // The search stops at the first match even when it does not fit; a null buffer
            // therefore turns the call into a plain existence test.
            if (!buffer || candidate.size() + 1 > bufferSize) return 1;
            std::memcpy(buffer, candidate.c_str(), candidate.size() + 1);
            return answer;
        }
    }
    return 0;
}

void autil_set_library_path(const std::string& folders) {
    gLibraryPath = folders;
}

const std::string& autil_library_path() {
    return gLibraryPath;
}

void autil_set_iteration_limit(uint64_t limit) {
    InterpC::Get().iterationLimit = limit;
}

std::string ZslMessageT::Format() const {
    if (line > 0) return source + ":" + std::to_string(line) + ":" + std::to_string(column) + ": " + text;
    return source + ": " + text;
}

// Handing back the previous record lets captures nest: a caller restores it with a second call,
// passing clear as 0 to keep the messages already gathered.
ZslMessageRecordT* catch_zsl_messages(ZslMessageRecordT* record, int clear) {
    ZslMessageRecordT* previous = gCapture;
    gCapture = record;
    if (record && clear) record->messages.clear();
    return previous;
}

void report_gsl_error_location(const char* source, int position, const char* message) {
    ZslMessageT m;
    m.source = source ? source : "";
    if (position >= 0) {
        m.line = 1;
        m.column = position + 1;
    }
    m.text = message ? message : "";
    zsl_report_message(m);
}

void zsl_report_message(const ZslMessageT& message) {
    if (gCapture) {
        gCapture->messages.push_back(message);
        return;
    }
    std::string line = message.Format() + "\n";
    // Keeps the order of script output and messages on a terminal.
    std::fflush(stdout);
    std::fwrite(line.data(), 1, line.size(), stderr);
}
