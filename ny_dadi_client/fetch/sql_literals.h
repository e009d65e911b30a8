// SQL text for the query server. The server receives SQL as text, so values cannot be bound:
// they are embedded as literals by one encoder per dialect, and every ":name" token of a
// template is replaced in one pass, so a value that was put in is never scanned again (a key
// holding ":fr_line_num_date" stays inside its literal). Named-query parameters are
// "NAME=value" pairs joined by "|"; a value cannot carry the separator.
//
// Any thread; nothing here keeps state.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <utility>
#include <variant>
#include <vector>

// SQL dialect of the server database.
enum TNY_fetch_DB_kind { fdk_local, fdk_postsql, fdk_mssql, fdk_mysql, fdk_oracle, fdk_rest };

// The parameter text of a named query holds at most this many bytes.
inline constexpr int kFetchParamMaxBytes = 512;

// The literal of a text value in the dialect: enclosed in single quotes with every quote
// doubled; for mysql backslashes are doubled as well, and for PostgreSQL the literal is an
// escape string (E'...') with quotes and backslashes doubled, read alike whatever the
// server's standard_conforming_strings. A NUL character cannot be carried by any dialect: ok
// becomes false and the result is empty.
[[nodiscard]] QString sql_text_literal(TNY_fetch_DB_kind kind, const QString& text, bool* ok);
// Integers are written as decimal digits, never from text.
[[nodiscard]] QString sql_int_literal(qint64 value);

// One value of a template: text (a literal) or integer (digits).
using TNY_sql_value = std::variant<QString, qint64>;
using TNY_sql_values = QHash<QString, TNY_sql_value>;

// Replaces every ":name" token of the template whose name is in values, in one left-to-right
// pass. A name is the longest run of letters, digits and "_" after the colon; "::" (a cast)
// and text inside the template's own quoted literals are copied untouched, as are tokens
// without a value. False with error set when a value cannot be encoded; out is then empty.
bool replace_sql_params(const QString& sql_template, TNY_fetch_DB_kind kind,
                        const TNY_sql_values& values, QString& out, QString* error = nullptr);

// How a named-query value that holds "|" is treated.
enum class TNY_param_bar { refuse, strip };

// Joins "NAME=value" pairs with "|" into the bytes of the parameter field: the system code page,
// or UTF-8 with utf8. A value holding "|" is refused (false) or has every "|" removed, as bar
// says; a name must be non-empty and hold neither "|" nor "=". A result over
// kFetchParamMaxBytes bytes is an error, never cut. False with error set on any refusal.
bool build_named_params(const std::vector<std::pair<QString, QString>>& pairs, TNY_param_bar bar,
                        bool utf8, QByteArray& out, QString* error = nullptr);
