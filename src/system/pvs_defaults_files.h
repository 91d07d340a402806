// The defaults files the start-up runs once the script library is loaded: the site file, the user file
// and the start-up file, as the registry names them.
#pragma once

#include "sys/StringC.h"

#include <vector>

class PVdefaultsC;

// Runs a ZSL file given by name in "PVS_ZSL"; non-zero when it ran. The program passes its loader with
// the document safeguards.
using PVzslFileLoaderT = int (*)(const char* name);

// The names of "DefaultsSiteFileName", "DefaultsUserFileName" and "StartupFileName" that are set, in
// that order.
std::vector<StringC> pvs_defaults_file_names(PVdefaultsC& registry);
// Runs, in order, each named file that the ZSL file search finds along the ZSL search path; names that
// are not found are skipped without a message. Answers how many files ran.
int pvs_load_defaults_files(PVdefaultsC& registry, PVzslFileLoaderT load);
