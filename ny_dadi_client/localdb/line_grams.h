// The word index of the stored chat lines: a full-text table over tbl_chat_line_srh whose
// tokens are the overlapping pairs of characters of each line ("회의 자료" gives "회의", "의 ",
// " 자", "자료"), so that a keyword of two characters or more is found as a phrase of its own
// pairs wherever it stands in a line, as LIKE '%keyword%' finds it. ASCII letters are folded
// to lower case, as LIKE compares them.
//
// The pair tokenizer is registered on every connection (TNY_sqlite_db::open): any connection
// that writes the lines runs the index's triggers, and every search parses its phrase with it.
#pragma once

#include <QString>

struct sqlite3;

// The name the index's table gives as its tokenizer.
inline constexpr char kLineGramTokenizer[] = "ny_pairs";

// Makes the pair tokenizer known to the connection. False when the engine refused it.
bool register_line_gram_tokenizer(sqlite3* db);

// The MATCH text that finds the lines holding the keyword (a superset: callers still test the
// lines with LIKE), or empty when the index cannot answer: a keyword of fewer than two
// characters, or one with a character that the phrase syntax would read ('"', '*', '^').
[[nodiscard]] QString line_gram_query(const QString& keyword);
