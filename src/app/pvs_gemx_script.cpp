/*
 * Runs a named script function on argument values it consumes, and turns the result into bounded
 * reply text.
 */
#include "app/pvs_gemx_script.h"

#include "app/pvs_vocabulary.h"
#include "model/pvs_zsl_calls.h"

#include <vector>

namespace {

// Replies carry at most this many characters of a script's answer.
constexpr size_t kMaxAnswer = 4096;

} // namespace

AvalPtrT pvs_gemx_call(const char* function, std::initializer_list<AvalT*> args) {
    const std::vector<AvalT*> values(args);
    AvalT* result = pvs_call_zsl_function(kPvsVocabularyName, function, 1, int(values.size()), values.data());
    // Freed only once the call has returned, because the function reads them through the array;
    // the caller must not touch them afterwards.
    for (AvalT* value : values)
        aval_free_value(value);
    return AvalPtrT(result);
}

std::string pvs_gemx_answer_text(const AvalT* value) {
    if (!value) return std::string();
    std::string text;
    // The explicit length keeps text after an embedded zero byte.
    if (const char* data = aval_string_data(value))
        text.assign(data, aval_string_length(value));
    else if (aval_type_name(value) == std::string("integer"))
        text = std::to_string(aval_integer_value(value));
    return text.substr(0, kMaxAnswer);
}
