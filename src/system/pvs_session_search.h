// The parent's design sessions: finding the document of a session id, reading the argument texts of the
// parent's plot commands and describing the data a session's dataset holds.
#pragma once

#include <string>

class PVobjC;
class PVsysC;

// The session search's error texts, by number (0 to 6); an empty text for any other number.
const char* pvs_session_error_text(int number);

// The document of a session: the current window's document for "CurrentWindow", else (in the NOLT
// context only) the first document whose "NOLTSessionId" is the id, made when there is none. False with
// the error text when there is no document.
bool pvs_find_session_document(PVsysC* root, const std::string& id, PVobjC*& document, std::string& error);

// Splits `id "title" statement`; the title keeps its escapes. False with the error text.
bool pvs_parse_probe_circuit_str(PVsysC* root, const std::string& text, std::string& id, std::string& title,
                                 std::string& statement, std::string& error);

// "PROBECIRCUIT_DATATYPES <id> <default dataset> <data types>" of the document's dataset; on failure the
// same prefix is followed by the failure's text and the answer is false.
bool pvs_session_datatypes_text(PVsysC* root, PVobjC* document, std::string& text);
