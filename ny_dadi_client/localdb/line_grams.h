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

// The word index that replaced it (tbl_chat_line_words): the same pairs, and every character
// on its own too, so that a keyword of one character is looked up as well. Its document
// numbers follow the line keys (line_word_docid), so the index hands the matches of a keyword
// newest first, and the engine reads its lists as it goes: a page stops early.
inline constexpr char kLineWordTokenizer[] = "ny_words";
// The first character of a query phrase of the word tokenizer (line_word_query), the keyword
// following in hexadecimal.
inline constexpr char kLineWordQueryMarker = '\x01';

// Makes both tokenizers and the function ny_line_order(line_key, rowid) (line_word_docid of
// the key's order) known to the connection. False when the engine refused one.
bool register_line_gram_tokenizer(sqlite3* db);

// The MATCH text that finds the lines holding the keyword (a superset: callers still test the
// lines with LIKE), or empty when the index cannot answer: a keyword of fewer than two
// characters, or one with a character that the phrase syntax would read ('"', '*', '^').
[[nodiscard]] QString line_gram_query(const QString& keyword);

// The MATCH text of the word index that finds the lines holding the keyword (a superset, as
// above); empty only for an empty keyword. Any character may stand in the keyword.
[[nodiscard]] QString line_word_query(const QString& keyword);

// Where a line key sorts, coarsely, in 31 bits: a key that sorts above another (as text, the
// order of the search pages) never has a lower order. The key is read as 16 decimal digits
// (line keys are numbers of 16 digits; a shorter key reads as if filled with 0, a key is
// followed from its first other character on by all 0 or all 9, by where that character
// sorts), 4,656,613 keys to a step.
[[nodiscard]] qint64 line_key_order(const unsigned char* key, int bytes);
[[nodiscard]] qint64 line_key_order(const QString& key);
// The document number of a line in the word index: the key's order above the line's rowid.
[[nodiscard]] qint64 line_word_docid(qint64 order, qint64 rowid);
