// Hex, base64 and percent encodings, the HTML entity decoder, the UTF-8 tests and the random
// texts of the cipher helpers.
#include <openssl/rand.h>

#include <QIODevice>
#include <array>

#include "core/cipher_detail.h"
#include "core/cipher_hash.h"
#include "platform/ansi_codec.h"

namespace {

using namespace cipher_detail;

int hex_digit(char16_t c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

QString to_hex(QByteArrayView bytes) {
    static const char digits[] = "0123456789ABCDEF";
    QString out(bytes.size() * 2, Qt::Uninitialized);
    QChar* o = out.data();
    for (char b : bytes) {
        const auto v = static_cast<unsigned char>(b);
        *o++ = QLatin1Char(digits[v >> 4]);
        *o++ = QLatin1Char(digits[v & 15]);
    }
    return out;
}

// Which ASCII bytes an encoder copies as they are.
struct kept_set {
    std::array<bool, 128> keep{};
    kept_set(bool letters, bool digits, const char* marks) {
        for (int c = 0; c < 128; ++c) {
            keep[c] = (letters && ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) ||
                      (digits && c >= '0' && c <= '9');
        }
        for (const char* m = marks; *m; ++m) keep[static_cast<unsigned char>(*m)] = true;
    }
};

QString percent_encode(const QString& text, const kept_set& set) {
    static const char digits[] = "0123456789ABCDEF";
    const QByteArray bytes = text.toUtf8();
    QString out;
    out.reserve(bytes.size() * 3);
    for (char b : bytes) {
        const auto v = static_cast<unsigned char>(b);
        if (v < 128 && set.keep[v]) {
            out.append(QLatin1Char(b));
        } else {
            out.append(QLatin1Char('%'));
            out.append(QLatin1Char(digits[v >> 4]));
            out.append(QLatin1Char(digits[v & 15]));
        }
    }
    return out;
}

// n characters drawn uniformly from alphabet with the system's cryptographic generator.
QByteArray random_from(int n, const char* alphabet, int size) {
    if (n < 1) return {};
    QByteArray out;
    out.reserve(n);
    // Rejection sampling keeps the draw uniform: values past the last whole multiple of the
    // alphabet size are drawn again.
    const int limit = 256 - 256 % size;
    unsigned char pool[64];
    while (out.size() < n) {
        if (RAND_bytes(pool, sizeof pool) != 1) return {};
        for (unsigned char v : pool) {
            if (v >= limit) continue;
            out.append(alphabet[v % size]);
            if (out.size() == n) break;
        }
    }
    return out;
}

const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
const char alnum[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

}  // namespace

QString hex_utf8(const QString& text) {
    return to_hex(text.toUtf8());
}

QString bytes_to_hex(const QByteArray& bytes) {
    return to_hex(bytes);
}

QByteArray hex_to_bytes(const QString& text, bool* ok) {
    if (ok) *ok = true;
    const qsizetype n = text.size() / 2;
    QByteArray out(n, Qt::Uninitialized);
    for (qsizetype i = 0; i < n; ++i) {
        const int hi = hex_digit(text[2 * i].unicode());
        const int lo = hex_digit(text[2 * i + 1].unicode());
        if (hi < 0 || lo < 0) {
            if (ok) *ok = false;
            return {};
        }
        out[i] = char(hi << 4 | lo);
    }
    return out;
}

QByteArray hex_to_bytes_loose(const QString& text) {
    QString digits = text;
    digits.remove(QLatin1Char(' '));
    // Unlike the permissive digit arithmetic of old, a character that is not a hex digit
    // rejects the whole text instead of producing garbage bytes.
    bool ok = true;
    QByteArray out = hex_to_bytes(digits, &ok);
    return ok ? out : QByteArray();
}

QByteArray base64_ansi(const QByteArray& data) {
    return data.toBase64();
}

QByteArray base64_encode_bytes(const QByteArray& data) {
    return data.toBase64();
}

QByteArray base64_decode_bytes(const QByteArray& data) {
    return QByteArray::fromBase64(data);
}

QString base64_hex_text(const QString& text) {
    return hex_utf8(QString::fromLatin1(to_ansi(text).toBase64()));
}

void base64_decode_to_stream(const QString& text, QIODevice& stream) {
    if (text.isEmpty()) return;
    const QByteArray bytes = base64_decode_bytes(to_ansi(text));
    if (!bytes.isEmpty()) stream.write(bytes);
}

bool is_utf8_bytes(const QByteArray& bytes) {
    bool high = false;
    for (char c : bytes) {
        if (static_cast<unsigned char>(c) > 0x7F) {
            high = true;
            break;
        }
    }
    return high && utf8_well_formed(bytes);
}

bool is_utf8_text(const QString& text) {
    return is_utf8_bytes(to_ansi(text));
}

QString ansi_or_utf8_to_text(const QByteArray& data) {
    return is_utf8_bytes(data) ? QString::fromUtf8(data) : from_ansi(data);
}

QString utf8_or_text(const QString& text) {
    const QByteArray bytes = to_ansi(text);
    return is_utf8_bytes(bytes) ? QString::fromUtf8(bytes) : text;
}

QString url_encode_keep_delims(const QString& text) {
    static const kept_set set(true, false, "!#$&'()*+,/:;=?@~");
    return percent_encode(text, set);
}

QString url_encode_keep_marks(const QString& text) {
    static const kept_set set(true, false, "!'()*~");
    return percent_encode(text, set);
}

QString url_encode_query(const QString& text) {
    static const kept_set set(true, true, "!$'()*-._");
    return percent_encode(text, set);
}

QString url_encode_query2(const QString& text) {
    return url_encode_query(text);
}

QString url_encode_uri(const QString& text) {
    static const kept_set set(true, true, "&-./:;=?_");
    return percent_encode(text, set);
}

QString url_encode_uri_pct(const QString& text) {
    static const kept_set set(true, true, "%&()-./:;=?_");
    return percent_encode(text, set);
}

QString url_encode_path(const QString& text) {
    static const kept_set set(true, true, "/");
    return percent_encode(text, set);
}

QString html_entity_decode(const QString& text) {
    // One pass per entity in this order; "&amp;" runs early, so doubly escaped entities of
    // the later rows come out fully decoded.
    static const char* const rows[][2] = {
        {"&quot;", "\""}, {"&amp;", "&"}, {"&#39;", "'"}, {"&#40;", "("},      {"&#41;", ")"},
        {"&apos;", "'"},  {"&lt;", "<"},  {"&gt;", ">"},  {"&amp;nbsp;", " "},
    };
    QString out = text;
    for (const auto& row : rows) out.replace(QLatin1String(row[0]), QLatin1String(row[1]));
    return out;
}

QString single_to_double_quotes(const QString& text) {
    QString out = text;
    out.replace(QLatin1Char('\''), QLatin1Char('"'));
    return out;
}

QByteArray random_letters(int n) {
    return random_from(n, letters, 52);
}

QString random_text(int n, bool digits_only) {
    return QString::fromLatin1(digits_only ? random_from(n, "0123456789", 10)
                                           : random_from(n, alnum, 62));
}

QString random_alnum(int n) {
    return random_text(n, false);
}
