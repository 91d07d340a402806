// The script text of a defaults map: a header line, then one set() line per entry a snapshot writes.
#pragma once

#include "sys/StringC.h"

class PVpropsC;

// Empty for an empty or missing map. Entries excluded from snapshots, lists and nulls give no line;
// commented entries are written as comment lines; texts are written as escaped string literals.
StringC pvs_defaults_snapshot(const PVpropsC* map, const StringC& header, const StringC& variable);
