// The pair tokenizer of the chat line index, in the engine's tokenizer module form.
#include "localdb/line_grams.h"

#include <sqlcipher/sqlite3.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// The tokenizer module interface of the engine's full-text tables (version 0).
struct TTokenizer;
struct TCursorBase;
struct TModule {
    int iVersion;
    int (*xCreate)(int argc, const char* const* argv, TTokenizer** out);
    int (*xDestroy)(TTokenizer* tokenizer);
    int (*xOpen)(TTokenizer* tokenizer, const char* input, int bytes, TCursorBase** out);
    int (*xClose)(TCursorBase* cursor);
    int (*xNext)(TCursorBase* cursor, const char** token, int* bytes, int* start, int* end,
                 int* position);
};
struct TTokenizer {
    const TModule* module;
};
struct TCursorBase {
    TTokenizer* tokenizer;
};

struct TCursor : TCursorBase {
    const unsigned char* input;
    int bytes;
    int at;        // byte offset of the first character of the next pair
    int position;  // its character number
    char token[8];
    // The word tokenizer: the single character of the position is given out before its pair
    // (index form), or the keyword was decoded into decoded (query form).
    bool words;
    bool single_done;
    bool query;
    unsigned char* decoded;
};

// The length of the UTF-8 character at p (1 for a byte that starts none), at most left.
int char_length(const unsigned char* p, int left) {
    int n = 1;
    if (p[0] >= 0xf0)
        n = 4;
    else if (p[0] >= 0xe0)
        n = 3;
    else if (p[0] >= 0xc0)
        n = 2;
    if (n > left) return 1;
    for (int i = 1; i < n; ++i)
        if ((p[i] & 0xc0) != 0x80) return 1;
    return n;
}

char fold(unsigned char c) {
    return char(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
}

int create(int, const char* const*, TTokenizer** out) {
    auto* t = static_cast<TTokenizer*>(sqlite3_malloc(sizeof(TTokenizer)));
    if (!t) return SQLITE_NOMEM;
    std::memset(t, 0, sizeof *t);
    *out = t;
    return SQLITE_OK;
}

int destroy(TTokenizer* t) {
    sqlite3_free(t);
    return SQLITE_OK;
}

int open_cursor(TTokenizer*, const char* input, int bytes, TCursorBase** out) {
    auto* c = static_cast<TCursor*>(sqlite3_malloc(sizeof(TCursor)));
    if (!c) return SQLITE_NOMEM;
    std::memset(c, 0, sizeof *c);
    c->input = reinterpret_cast<const unsigned char*>(input ? input : "");
    c->bytes = !input ? 0 : bytes < 0 ? int(std::strlen(input)) : bytes;
    *out = c;
    return SQLITE_OK;
}

int hex_value(unsigned char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// The word tokenizer's cursor: a query phrase comes as the marker and the keyword's bytes in
// hexadecimal (no character of it can be read as query syntax) and is decoded here.
int open_word_cursor(TTokenizer* t, const char* input, int bytes, TCursorBase** out) {
    const int rc = open_cursor(t, input, bytes, out);
    if (rc != SQLITE_OK) return rc;
    auto* c = static_cast<TCursor*>(*out);
    c->words = true;
    if (c->bytes < 1 || c->input[0] != kLineWordQueryMarker) return SQLITE_OK;
    c->query = true;
    const int n = (c->bytes - 1) / 2;
    c->decoded = static_cast<unsigned char*>(sqlite3_malloc(n + 1));
    if (!c->decoded) return SQLITE_NOMEM;
    int length = 0;
    for (int i = 0; i < n; ++i) {
        const int hi = hex_value(c->input[1 + 2 * i]), lo = hex_value(c->input[2 + 2 * i]);
        if (hi < 0 || lo < 0) break;
        c->decoded[length++] = static_cast<unsigned char>(hi * 16 + lo);
    }
    c->input = c->decoded;
    c->bytes = length;
    return SQLITE_OK;
}

int close_cursor(TCursorBase* base) {
    sqlite3_free(static_cast<TCursor*>(base)->decoded);
    sqlite3_free(base);
    return SQLITE_OK;
}

int next(TCursorBase* base, const char** token, int* bytes, int* start, int* end, int* position) {
    auto* c = static_cast<TCursor*>(base);
    if (c->at >= c->bytes) return SQLITE_DONE;
    const int first = char_length(c->input + c->at, c->bytes - c->at);
    const int second_at = c->at + first;
    // The word index gives every character on its own as well, at the position of the pair it
    // starts: a keyword of one character is looked up as that token, and a phrase of pairs
    // still finds its pairs at consecutive positions. A query of one character is that token.
    const bool single =
        c->words && !c->single_done && (!c->query || (c->position == 0 && second_at >= c->bytes));
    if (single) {
        for (int i = 0; i < first; ++i) c->token[i] = fold(c->input[c->at + i]);
        *token = c->token;
        *bytes = first;
        *start = c->at;
        *end = second_at;
        *position = c->position;
        c->single_done = true;
        if (second_at >= c->bytes) c->at = second_at;
        return SQLITE_OK;
    }
    c->single_done = false;
    if (second_at >= c->bytes) return SQLITE_DONE;
    const int second = char_length(c->input + second_at, c->bytes - second_at);
    int n = 0;
    for (int i = c->at; i < second_at + second; ++i) c->token[n++] = fold(c->input[i]);
    *token = c->token;
    *bytes = n;
    *start = c->at;
    *end = second_at + second;
    *position = c->position++;
    c->at = second_at;
    return SQLITE_OK;
}

const TModule kModule{0, create, destroy, open_cursor, close_cursor, next};
const TModule kWordModule{0, create, destroy, open_word_cursor, close_cursor, next};

bool register_module(sqlite3* db, const char* name, const TModule* module) {
    sqlite3_stmt* st = nullptr;
    bool ok = sqlite3_prepare_v2(db, "SELECT fts3_tokenizer(?, ?)", -1, &st, nullptr) == SQLITE_OK;
    ok = ok && sqlite3_bind_text(st, 1, name, -1, SQLITE_STATIC) == SQLITE_OK &&
         sqlite3_bind_blob(st, 2, &module, sizeof module, SQLITE_STATIC) == SQLITE_OK &&
         sqlite3_step(st) == SQLITE_ROW;
    sqlite3_finalize(st);
    return ok;
}

// The 16 decimal digits a line key sorts by (see line_key_order).
qint64 key_digits(const unsigned char* key, int bytes) {
    qint64 v = 0;
    int i = 0;
    for (; i < 16 && i < bytes && key[i] >= '0' && key[i] <= '9'; ++i) v = v * 10 + (key[i] - '0');
    // A character below the digits sorts the key under every key that goes on with a digit,
    // one above them over every such key: the rest reads as all 0 or all 9.
    const int fill = i < 16 && i < bytes && key[i] > '9' ? 9 : 0;
    for (; i < 16; ++i) v = v * 10 + fill;
    return v;
}

void line_order_function(sqlite3_context* context, int, sqlite3_value** argv) {
    const auto* key = sqlite3_value_text(argv[0]);
    const int bytes = sqlite3_value_bytes(argv[0]);
    sqlite3_result_int64(
        context,
        line_word_docid(
            line_key_order(key ? key : reinterpret_cast<const unsigned char*>(""), key ? bytes : 0),
            sqlite3_value_int64(argv[1])));
}

}  // namespace

qint64 line_key_order(const unsigned char* key, int bytes) {
    // 10^16 keys in 2^31 spans: a span of 4,656,613 keys.
    return key_digits(key, bytes) / 4656613;
}

qint64 line_key_order(const QString& key) {
    const QByteArray bytes = key.toUtf8();
    return line_key_order(reinterpret_cast<const unsigned char*>(bytes.constData()),
                          int(bytes.size()));
}

qint64 line_word_docid(qint64 order, qint64 rowid) {
    return (order << 32) | (rowid & 0xffffffffLL);
}

QString line_word_query(const QString& keyword) {
    const QList<uint> chars = keyword.toUcs4();
    if (chars.isEmpty()) return {};
    // Phrases of at most five characters (four pairs, which the index reads as it goes, newest
    // first), one character of each shared with the next so that every pair is asked for.
    QString query;
    for (qsizetype from = 0;; from += 4) {
        const qsizetype n = std::min<qsizetype>(5, chars.size() - from);
        const QByteArray part =
            QString::fromUcs4(reinterpret_cast<const char32_t*>(chars.constData() + from), n)
                .toUtf8();
        if (!query.isEmpty()) query += u' ';
        query += u'"' + QChar(kLineWordQueryMarker) + QString::fromLatin1(part.toHex()) + u'"';
        if (from + n >= chars.size()) break;
    }
    return query;
}

bool register_line_gram_tokenizer(sqlite3* db) {
    // The engine takes a module by its address only while this switch is on; it is off again
    // at once, so no statement of the connection can hand it another address later.
    if (sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_FTS3_TOKENIZER, 1, nullptr) != SQLITE_OK)
        return false;
    bool ok = register_module(db, kLineGramTokenizer, &kModule) &&
              register_module(db, kLineWordTokenizer, &kWordModule);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_FTS3_TOKENIZER, 0, nullptr);
    // The word index's triggers number each line by its key.
    return ok &&
           sqlite3_create_function(db, "ny_line_order", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC,
                                   nullptr, line_order_function, nullptr, nullptr) == SQLITE_OK;
}

QString line_gram_query(const QString& keyword) {
    if (keyword.toUcs4().size() < 2) return {};
    for (const QChar c : keyword)
        if (c == u'"' || c == u'*' || c == u'^') return {};
    return u'"' + keyword + u'"';
}
