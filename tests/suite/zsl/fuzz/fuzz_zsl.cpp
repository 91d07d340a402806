// libFuzzer entry: any byte string is parsed and run with the standard words. Output and messages are
// captured so the run stays quiet; endless loops end at an iteration limit.
#include "zsl/Autil.h"

#include <cstdint>
#include <string>

namespace {
void Discard(const char*, size_t, void*) {}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool initialised = [] {
        zsl_set_output(Discard, nullptr);
        autil_set_iteration_limit(100000);
        return true;
    }();
    (void)initialised;
    ZslMessageRecordT record;
    ZslMessageRecordT* previous = catch_zsl_messages(&record, 1);
    std::string text(reinterpret_cast<const char*>(data), size);
    autil_perform("FUZZ", text.c_str());
    catch_zsl_messages(previous, 0);
    return 0;
}
