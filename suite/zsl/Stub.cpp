// Temporary: entry points answer failure until the evaluator lands.
#include "zsl/Arun.h"
#include "zsl/Autil.h"
#include "zsl/Vocabulary.h"

#include "sys/StringC.h"

// Supplies link-time definitions for the script library's entry points, with no evaluator behind
// them. Calls that answer with a number or bool return 0 or false, those that answer with a
// pointer return null, and the reporting calls drop what they are given.
std::string AutilPath;

namespace zsl {
void RegisterStandardWords(AvocC*) {}
} // namespace zsl

int autil_callv(const char*, const char*, AvalT** result, int, const AvalT* const*) {
    // Clearing the answer keeps a caller that frees or inspects it after the 0 from meeting a
    // stale pointer; callers may pass null when they want no answer.
    if (result)
        *result = nullptr;
    return 0;
}
int autil_perform(const char*, const char*) { return 0; }
int autil_read_file(const char*, const char*) { return 0; }
int autil_load_file(const char*, const char*) { return 0; }
int autil_find_file(const char*, char*, size_t) { return 0; }
std::string ZslMessageT::Format() const { return source + ": " + text; }
ZslMessageRecordT* catch_zsl_messages(ZslMessageRecordT*, int) { return nullptr; }
void report_gsl_error_location(const char*, int, const char*) {}
void zsl_report_message(const ZslMessageT&) {}
void zsl_set_output(ZslOutputFn, void*) {}
int arun_num_parm() { return 0; }
// The output pointer stays unwritten, so callers must test the 0 before using it.
int arun_get_parm(int, int, AvalT**) { return 0; }
int arun_get_typed_parm(int, const AvalTypeT*, AvalT**) { return 0; }
const AvalT* arun_peek_parm(int) { return nullptr; }
void arun_parm_error(int, int, const char*) {}
void aerr_memory_error() {}
void aerr_error(const char*) {}
namespace zsl {
int get_num_parms() { return 0; }
bool get_string_parm(int, StringC&) { return false; }
bool get_string_parm(int, std::string&) { return false; }
bool get_int_parm(int, int64_t&) { return false; }
bool get_int_parm(int, int&) { return false; }
} // namespace zsl
