// Why a typed equation text names no equation: the program keeps such a text under a made-up name
// ("InvalidExpressionName"), which computes nothing a user can use, so the places where users type
// equations say why before or when that happens.
#pragma once

#include <string>

// Empty when the text is a name, "=" and an expression (the expression may be empty); otherwise what is
// wrong with it, as a sentence for the user.
std::string pvs_equation_name_problem(const std::string& text);
