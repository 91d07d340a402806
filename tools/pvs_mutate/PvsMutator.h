// Mutations of a display document's text for save-and-reopen checks: values of its set lines changed,
// lines left out or swapped, markers, line markers and legends added where a plot is made. The same seed
// gives the same document on every machine.
#pragma once

#include <cstdint>
#include <string>

namespace pvsmutate {

struct OptionsT {
    // Mutations applied to one document.
    int steps = 3;
    // Ordinary values only: no numbers at the ends of what a value can hold (2^31 - 1, 1e300, ...) and
    // no flag words ("Status", whose bits also delete and hide objects as undo does).
    bool ordinary = false;
    // Values that are not finite numbers ("1e999", "nan") among the numbers tried.
    bool nonFinite = false;
};

// The document text changed by `options.steps` mutations chosen by `seed`.
std::string Mutate(const std::string& text, uint64_t seed, const OptionsT& options = OptionsT());

} // namespace pvsmutate
