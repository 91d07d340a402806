// What the user is told when a document asks for objects of kinds this build cannot make yet: they are
// left out of the window, and a save would leave them out of the file.
#pragma once

#include "sys/StringC.h"

#include <string>
#include <vector>

// The kind's name as the user reads it, plural ("polar plots" for "PolarPlot"); other names as they are.
std::string pvs_kind_words(const StringC& kind);

// The warning's text for the file's name and the kinds its script asked for; empty without kinds.
std::string pvs_unmade_kinds_text(const std::string& fileName, const std::vector<StringC>& kinds);

// Takes the factory's record of kinds it could not make and, when it holds any, warns the user.
void pvs_tell_unmade_kinds(const StringC& fileName);
