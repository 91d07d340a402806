// Running script code from the program: functions by name, single statements and the busy cursor that
// frames long operations.
#pragma once

class AvalT;

// The program's script vocabulary, "PVS_ZSL", where scripts and the program's native words live.
extern const char kPvsVocabularyName[];

// Calls function of vocabulary with n values. With keepResult the caller owns the answer; otherwise the
// answer is released here and null returned. Null also when the call fails.
AvalT* pvs_call_zsl_function(const char* vocabulary, const char* function, int keepResult, int n,
                             const AvalT* const* values);
// Runs text in "PVS_ZSL": 1 for a null or empty text, else the interpreter's answer.
int pvs_run_zsl_statement(const char* text);

// The nestable busy cursor. With noNesting an already busy cursor keeps its depth; with outermostOnly
// only the outermost level ends it.
void pvs_begin_working_cursor(int noNesting);
void pvs_end_working_cursor(int outermostOnly);
int pvs_working_cursor_depth();
