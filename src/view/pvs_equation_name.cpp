/*
 * Checks a typed equation in order and reports the first failure: it needs an "=", a non-blank
 * name before it, and a name that astr_xol_valid_name accepts by returning 0.
 */
#include "view/pvs_equation_name.h"

#include "sys/astr.h"

namespace {

// The name as the equation reads it: the text before "=", without blanks around it.
std::string nameOf(const std::string& text, size_t equals) {
    const std::string part = text.substr(0, equals);
    const size_t first = part.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    const size_t last = part.find_last_not_of(" \t\r\n");
    return part.substr(first, last - first + 1);
}

} // namespace

std::string pvs_equation_name_problem(const std::string& text) {
    // Only the first "=" splits the text: "x = a == b" has the name x, and what follows is not
    // checked.
    const size_t equals = text.find('=');
    if (equals == std::string::npos)
        return "An equation is a name, \"=\" and an expression, as in x = 5: \"" + text + "\" has no \"=\".";
    const std::string name = nameOf(text, equals);
    if (name.empty()) return "An equation needs a name before \"=\", as in x = 5.";
    if (astr_xol_valid_name(name.c_str(), 1, 0) != 0)
        return "\"" + name +
               "\" cannot name an equation: a name is letters, digits and \"_\", and does not begin with a digit.";
    return {};
}
