// The pair tokenizer of the chat line index, in the engine's tokenizer module form.
#include "localdb/line_grams.h"

#include <sqlcipher/sqlite3.h>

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

int close_cursor(TCursorBase* c) {
    sqlite3_free(c);
    return SQLITE_OK;
}

int next(TCursorBase* base, const char** token, int* bytes, int* start, int* end, int* position) {
    auto* c = static_cast<TCursor*>(base);
    if (c->at >= c->bytes) return SQLITE_DONE;
    const int first = char_length(c->input + c->at, c->bytes - c->at);
    const int second_at = c->at + first;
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

}  // namespace

bool register_line_gram_tokenizer(sqlite3* db) {
    // The engine takes a module by its address only while this switch is on; it is off again
    // at once, so no statement of the connection can hand it another address later.
    if (sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_FTS3_TOKENIZER, 1, nullptr) != SQLITE_OK)
        return false;
    sqlite3_stmt* st = nullptr;
    bool ok = sqlite3_prepare_v2(db, "SELECT fts3_tokenizer(?, ?)", -1, &st, nullptr) == SQLITE_OK;
    const TModule* module = &kModule;
    ok = ok && sqlite3_bind_text(st, 1, kLineGramTokenizer, -1, SQLITE_STATIC) == SQLITE_OK &&
         sqlite3_bind_blob(st, 2, &module, sizeof module, SQLITE_STATIC) == SQLITE_OK &&
         sqlite3_step(st) == SQLITE_ROW;
    sqlite3_finalize(st);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_FTS3_TOKENIZER, 0, nullptr);
    return ok;
}

QString line_gram_query(const QString& keyword) {
    if (keyword.toUcs4().size() < 2) return {};
    for (const QChar c : keyword)
        if (c == u'"' || c == u'*' || c == u'^') return {};
    return u'"' + keyword + u'"';
}
