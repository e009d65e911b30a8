// The word index of the chat search file (tbl_chat_line_words, see localdb/line_grams.h): its
// tables and triggers, and its fill for the lines a file held before it had one.
//
// tbl_chat_line_ord numbers each line (by its rowid) with its document number, which follows
// the line key; the index reads the lines' texts through the view tbl_chat_line_word_src,
// keyed by that number. The triggers on tbl_chat_line_srh keep both in step with every write
// from the moment the tables are made. A file that already held lines gets the tables at its
// open and its older lines afterwards, on a thread of its own, a few thousand lines to a
// transaction; the last line filled is kept in tbl_chat_line_words_state, so a fill cut off
// (the program ended, the user logged out) goes on at the next open. Until the fill ends the
// searches read the lines without this index. At its end the index of the earlier version
// (tbl_chat_line_fts), if any, is dropped.
#pragma once

#include <QByteArray>
#include <QString>

class TNY_sqlite_db;

enum class TNY_line_words { none, filling, ready };

// What the file holds of the index. Any thread, on a connection of the file.
[[nodiscard]] TNY_line_words line_word_index_state(TNY_sqlite_db& db);

// Makes the index's tables and triggers when absent: ready at once in a file without lines,
// left to fill otherwise. True when nothing failed (the message then empty).
bool line_word_index_prepare(TNY_sqlite_db& db, QString* message);

// Starts filling the file's older lines on the fill's own thread, unless a fill of the same
// file runs. The file opens with key (empty: plain). Progress is logged at every tenth
// ("[line_word_index] filled <n> of <m> lines", type 0) and at the end ("[line_word_index]
// ready in <ms> ms", type 0).
void start_line_word_index_fill(const QString& path, const QByteArray& key);
// Stops a fill (of the file at path; of any file when empty) between two of its transactions
// and waits for its thread (the next open goes on). Any thread but the fill's.
void stop_line_word_index_fill(const QString& path = {});
// Waits until the fill has ended; true when none runs (any more).
bool wait_line_word_index_fill(int timeout_ms);

// Drops the index (the copy of a file numbers its rowids afresh: its next open makes the index
// again). True when nothing failed.
bool drop_line_word_index(TNY_sqlite_db& db, QString* message);
