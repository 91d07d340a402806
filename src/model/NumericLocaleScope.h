// Makes the calling thread print and read numbers in the "C" locale while the scope lives, so texts
// always use "." as the decimal point whatever LC_NUMERIC the application was started with. The suite's
// number-text helper does the work; this name is the one the model's formatters use.
#pragma once

#include "sys/NumberText.h"

using NumericLocaleScope = CNumericScope;
