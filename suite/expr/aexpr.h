// The expression-function library: databases of equations, each a word of the interpreter, evaluated
// element-wise over whole dataset variables. Handles and results are interpreter values.
#pragma once

#include "expr/ExprData.h"
#include "zsl/Aval.h"

#include <string>
#include <vector>

class AexprDbC;
class AvocWordC;
class QYdataManager;

// Message kinds.
enum AexprMessageKindE : int { AexprStatusE = 0, AexprWarningE = 1, AexprErrorE = 2 };

struct AexprMessageT {
    int kind = AexprErrorE;
    int location = -1;              // character offset in the expression text, -1 when unknown
    std::string expression;         // the expression text
    std::vector<std::string> chain; // the equations being evaluated below it, outermost first
    std::string function;           // the function the fault happened in, "" when none
    std::string text;
};

// Set-up: the value kinds, the core and sweep functions, the marker family, the script words. Each may be
// called more than once; non-zero on success.
int aexpr_initialize();
int genfunlib_init(int flag);
int amisc_initialize();
int genzsl_initialize();

// A database of equations whose names become words of the vocabulary (made when missing).
AexprDbC* aexpr_new_database(const char* vocabulary);
// Deletes the database, its equations and their words.
void aexpr_free_database(AexprDbC* db);
// The dataset whose variables equations read (not owned; null for none). Values read before are dropped.
void aexpr_set_dataset(AexprDbC* db, QYdataManager* dm);
// Drops the values read from the dataset, so that the next evaluation reads it again.
void aexpr_dataset_changed(AexprDbC* db);
// The database that the script word aexpr_eval uses (vocabulary "ZSL").
AexprDbC* aexpr_default_database();

// Checks the syntax of an equation text: 1 when it parses; else 0 with the character offset and the fault.
int aexpr_syntax_check(const char* text, int* position, std::string* message);

// Reads "name = text" or a bare text into the database. Answers the handle (a new value the caller
// releases) or null, with the fault reported on the interpreter's message path (source "ZSLEXPR").
AvalT* aexpr_read(AexprDbC* db, const char* text);
// As aexpr_read; the expression is evaluated at once and keeps that value (or, when that fails, the value
// of its first successful evaluation).
AvalT* aexpr_read_const_expression(AexprDbC* db, const char* text);
// What aexpr_read_checked does with a text that parses.
enum AexprReadKindE : int { AexprReadE, AexprReadConstE, AexprModifyE };
// aexpr_syntax_check followed by aexpr_read, aexpr_read_const_expression or aexpr_modify (of previous), the
// text parsed once. A text that does not parse answers null with parsed false and the fault in message,
// reported nowhere; once parsed, it is read and its faults reported as those functions do.
AvalT* aexpr_read_checked(AexprDbC* db, const std::string& text, AexprReadKindE kind, const AvalT* previous,
                          bool& parsed, std::string& message);
// Replaces the text of the expression of previous (read anew when it is unknown); the new handle or null.
AvalT* aexpr_modify(AexprDbC* db, const AvalT* previous, const char* text);
// Removes the expression and its word; non-zero when it existed.
int aexpr_delete(AexprDbC* db, const AvalT* handle);
// Evaluates: an integer, real, complex, string or boolean value, or a data value (aexpr_data_value);
// null on failure, with an error message on the handle. resetMessages drops the messages of earlier
// evaluations first.
AvalT* aexpr_evaluate(AexprDbC* db, const AvalT* handle, bool resetMessages = false);
// 1 when evaluating the expression now would answer the data value `data` it keeps (nothing it reads
// has changed since), found without evaluating; 0 when it would evaluate or answer anything else.
int aexpr_keeps_value(AexprDbC* db, const AvalT* handle, const ExprDataC* data);

void aexpr_reset_messages(const AvalT* handle);
// The handle's latest message of that kind, or null.
const AexprMessageT* aexpr_has_message(const AvalT* handle, int kind);

// Names of the expressions that read this one (or the name text when it is not empty): direct readers
// only, or with hierarchy all readers, each level after the one it reads.
std::vector<std::string> aexpr_dependents(AexprDbC* db, const char* text, const AvalT* handle, int hierarchy);
// Names of the equations this expression reads (or the equation named by the text when it is not empty),
// direct ones only, in name order. Dataset variables, functions and the equation's own name (which inside
// its text means the variable it shadows) are left out.
std::vector<std::string> aexpr_uses(AexprDbC* db, const char* text, const AvalT* handle);

// Noting, from now on, the expressions whose values a change of the database's names made stale (the
// readers of an equation that came, went or changed, and their readers); and taking them, by serial.
void aexpr_track_stale_readers(AexprDbC* db, bool on);
std::vector<uint64_t> aexpr_take_stale_readers(AexprDbC* db);
// The serial of an expression's handle; 0 for anything else.
uint64_t aexpr_serial(const AvalT* handle);

// The expression's word (null for an unnamed one), name and text.
AvocWordC* aexpr_word(const AvalT* handle);
std::string aexpr_name(const AvalT* handle);
std::string aexpr_text(const AvalT* handle);

// Data values: a result over sweeps as an interpreter value, and back.
extern const AvalTypeT* AvalExprData;
AvalT* aexpr_make_value(const ExprValueP& value);
// The data of a data value, or null for any other value.
ExprValueP aexpr_data_value(const AvalT* value);
