// The arguments of the line that makes a line marker again in a document, shared by plots and stacks.
#pragma once

#include <string>

class GraphObjC;

// Name, value text, sub index, the position's x (quoted), dependent text, search bits and data index, as
// the get_new of "LineMarkerNew" takes them; names and texts as ZSL literals.
std::string pvs_line_marker_arguments(GraphObjC& marker);
