// The program's version text, made once at start-up and shown by "-v", the version dialog and TITLE.
#pragma once

#include "sys/StringC.h"

class AvalT;

// "Plotview Server (*) <release>.<build tag> <build date> (64-bit)".
const char* pvs_version_text();
// Writes the version text and a newline to stderr.
void pvs_print_version();
StringC pvs_get_version_string();
// The script function answering the version text.
AvalT* pvsGetVersion2C();
