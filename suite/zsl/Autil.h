// Running ZSL: calls by name, statements, files, the search path and the message path.
#pragma once

#include "zsl/Aval.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The search path for autil_load_file and autil_find_file: directories separated by ':' or ';'. Empty
// means the environment's ZSL_PATH, or "./" when that is unset or empty. Callers save and restore it
// around their own file operations.
extern std::string AutilPath;

// Calls function name of the vocabulary (null: "ZSL") with copies of n values. Non-zero when the function
// ran to its end; then *result (when result is given) holds its new value or null for no value.
int autil_callv(const char* vocabulary, const char* name, AvalT** result, int n, const AvalT* const* values);
// Runs statement text in the vocabulary's global scope (source name "statement"). Non-zero on success.
int autil_perform(const char* vocabulary, const char* text);
// Runs the file at path in the vocabulary. Non-zero when it was read and ran to its end.
int autil_read_file(const char* vocabulary, const char* path);
// Finds name along AutilPath (as given, then with ".zsl") and runs it. Non-zero on success.
int autil_load_file(const char* vocabulary, const char* name);
// Finds name along AutilPath: 2 found as given, 3 found with ".zsl" added (the path in buffer, NUL
// ended), 1 found but the path does not fit the buffer, 0 not found.
int autil_find_file(const char* name, char* buffer, size_t bufferSize);

// The folders of the host's own script library, separated like AutilPath: searched after the search path
// by autil_load_file and autil_find_file, so a host finds its scripts wherever it was started from and the
// search path only adds folders in front of them. Empty (the default): none.
void autil_set_library_path(const std::string& folders);
const std::string& autil_library_path();

// Loop iterations allowed to one run started from outside the interpreter (0, the default: no limit).
// A run that exceeds it fails with an error, so a host can bound scripts it does not trust.
void autil_set_iteration_limit(uint64_t limit);

// One interpreter message: where it happened (line and column 0 when unknown) and its text.
struct ZslMessageT {
    std::string source;
    int line = 0;
    int column = 0;
    std::string text;
    // "source:line:col: text", or "source: text" without a position.
    std::string Format() const;
};

struct ZslMessageRecordT {
    std::vector<ZslMessageT> messages;
};

// Checks, without running it, that text would read back in the vocabulary: it parses, and every name it
// reads as a value is a local its function sets, a module global that the text, the module or the reader
// (bound: the names it sets before it runs the text) defines, or a word. Non-zero when it would; otherwise
// 0 with the first problem (its source is sourceName).
int zsl_check_source(const char* vocabulary, const std::string& text, const char* sourceName,
                     const std::vector<std::string>& bound, ZslMessageT* problem);

// Sends the interpreter's messages to record (emptied first when clear is non-zero) until the next call;
// a null record restores the default path (stderr). Answers the record that was capturing before.
ZslMessageRecordT* catch_zsl_messages(ZslMessageRecordT* record, int clear);
// Reports an error of a source (a file name, "statement", "ZSLEXPR"); position is a 0-based character
// offset or -1 when unknown.
void report_gsl_error_location(const char* source, int position, const char* message);
// Reports a message with a line and column through the message path.
void zsl_report_message(const ZslMessageT& message);

// Where print and fputs(stdout, ...) write; null restores stdout. Tests and hosts capture output here.
using ZslOutputFn = void (*)(const char* text, size_t length, void* context);
void zsl_set_output(ZslOutputFn fn, void* context);
