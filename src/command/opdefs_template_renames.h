// The names a template's objects had to change while it was read, carried into what the template made.
#pragma once

#include "model/pvs_name_renames.h"

#include <set>

class PVbaseC;
class PVobjC;

// Every object on the document's pages now.
std::set<PVbaseC*> opdefs_page_objects(PVobjC* document);
// In each object on the pages that is not among before (and in its traces and grouped objects): the
// renamed names of equations, texts' references and trace expressions take their new names.
void opdefs_follow_template_renames(PVobjC* document, const std::set<PVbaseC*>& before,
                                    const PvsRenamesT& renames);
