// Script calls by name and the busy-cursor depth shared by every long operation.
#include "model/pvs_zsl_calls.h"

#include "zsl/Autil.h"

const char kPvsVocabularyName[] = "PVS_ZSL";

namespace {

// 0 means the normal cursor; the two functions below keep it from staying negative.
int gCursorDepth = 0;

void callNoArgs(const char* function) {
    pvs_call_zsl_function(kPvsVocabularyName, function, 0, 0, nullptr);
}

} // namespace

AvalT* pvs_call_zsl_function(const char* vocabulary, const char* function, int keepResult, int n,
                             const AvalT* const* values) {
    AvalT* result = nullptr;
    if (!autil_callv(vocabulary, function, &result, n, values)) {
        // A failed call may still have left a value in result, so it is released on this path too.
        aval_free_value(result);
        return nullptr;
    }
    if (keepResult) return result;
    aval_free_value(result);
    return nullptr;
}

int pvs_run_zsl_statement(const char* text) {
    if (!text || !*text) return 1;
    return autil_perform(kPvsVocabularyName, text);
}

// Every nesting begin needs its own plain end. A begin with noNesting adds no level to a busy
// cursor, so its partner is an end with outermostOnly.
void pvs_begin_working_cursor(int noNesting) {
    if (gCursorDepth <= 0) {
        callNoArgs("api_set_working_cursor");
        gCursorDepth = 1;
    } else if (!noNesting) {
        ++gCursorDepth;
    }
}

void pvs_end_working_cursor(int outermostOnly) {
    if (outermostOnly) {
        // At depth 2 or more this form changes nothing, not even the count: the outer operation
        // still owns the cursor.
        if (gCursorDepth == 1) {
            callNoArgs("api_set_normal_cursor");
            gCursorDepth = 0;
        }
        return;
    }
    // An end without a begin takes the count to -1; resetting it to 0 lets the next begin show the
    // busy cursor again.
    if (--gCursorDepth <= 0) {
        callNoArgs("api_set_normal_cursor");
        gCursorDepth = 0;
    }
}

int pvs_working_cursor_depth() {
    return gCursorDepth;
}
