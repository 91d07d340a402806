// Expressions whose value can change without a change of the variables they name: those that call one
// of the budget functions, collect or exists. They are told as changed before every dataset change.
#pragma once

#include <string>

class DssVolatileC {
public:
    // True when the text calls one of the volatile functions (blanks allowed before the parenthesis).
    static bool Matches(const std::string& text);
};
