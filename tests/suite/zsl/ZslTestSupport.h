// Shared helpers of the interpreter tests: captured output and messages, and a recording vocabulary
// whose natives stand for the program's object access functions.
#pragma once

#include "zsl/Arun.h"
#include "zsl/Autil.h"
#include "zsl/Avoc.h"

#include <string>
#include <vector>

namespace zsltest {

// Captures print output and interpreter messages while alive.
class CaptureC {
public:
    CaptureC();
    ~CaptureC();
    const std::string& output() const { return output_; }
    // Every message formatted, one per line.
    std::string messages() const;
    const ZslMessageRecordT& record() const { return record_; }

private:
    static void Write(const char* text, size_t n, void* self);
    std::string output_;
    ZslMessageRecordT record_;
    ZslMessageRecordT* previous_;
};

// The recording vocabulary "PVS_ZSL" (registered once): get_pvs, get_first, get_next, get_new, get, set,
// pvs_get_exec_path, pvs_get_exec_file, and two constants. Every call appends one line to Calls().
void RegisterRecordingVocabulary();
std::vector<std::string>& Calls();
// Kids that get_first(h, "Kid") still finds; set(h, "Delete", ...) removes one.
int& KidCount();
// Runs text in "PVS_ZSL"; non-zero on success.
int RunPvs(const std::string& text);
// The source text of the value of a script expression evaluated in module "T", or "<error>".
std::string Value(const std::string& expression);

} // namespace zsltest
