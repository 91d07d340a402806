// Fuzzing target of the parent-command argument parsing: the input is cut into words and quoted strings,
// file-name checks and the quoting helpers run over every word.
#include "system/pvs_arg_text.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto words = pvs_split_quoted_args(text.c_str());
    std::string base, message;
    for (const std::string& w : words) {
        pvs_check_file_extension(pvs_strip_quotes(w), base, ".pvs", message);
        pvs_quote_if_blank(w);
    }
    pvs_quoted_tail(text);
    pvs_join_escaped_splits(words, ";");
    return 0;
}
