// Text helpers: ZSL string literals, escaping of list separators, valid script names, blanks.
#pragma once

#include "sys/StringC.h"

#include <QString>

StringC pvs_qstring_to_stringc(const QString& s);
// The text as a ZSL string literal: quotes, backslashes and newlines escaped.
StringC quoteZslString(const StringC& text);
// The reverse of quoteZslString for a literal with its two quote characters.
QString pvs_unquote_qstring(const QString& s);
// Writes each character of set (and each escape) with the escape character before it.
StringC pvs_escape_chars(const StringC& text, const StringC& set, char escape);
QString pvs_double_char(const QString& text, const QString& set, char escape);
StringC pvs_unescape_char(const StringC& text, char escape);
QString pvs_unescape_qstring(const QString& text, char escape);
// The text cut at punctuation and joined with "_", so that it reads as one script name.
StringC makeValidZslName(const StringC& text);
StringC pvs_trim_blanks(const StringC& text);
StringC pvs_collapse_blanks(const StringC& text);
StringC pvs_strip_suffix(const StringC& text, const StringC& suffix);
StringC pvs_replace_char(const StringC& text, char a, char b);
