// The scheme-header reader, the digests by algorithm number, the chat-room key and the request
// token.
#include <openssl/rand.h>

#include "core/builtin_keys.h"
#include "core/cipher_detail.h"
#include "core/cipher_hash.h"
#include "core/cipher_primitives.h"
#include "core/date_time.h"
#include "core/process_state.h"
#include "core/token_strings.h"
#include "platform/ansi_codec.h"

namespace {

using namespace cipher_detail;

QString decimal_bytes(const QByteArray& digest) {
    QString out;
    for (char b : digest) out += QString::number(static_cast<unsigned char>(b));
    return out;
}

// 17-digit UTC stamp "yyyymmddhhnnsszzz" of the moment.
QString utc_stamp() {
    return get_utc_now_stamp(true);
}

QString sha1_hex(const QString& text) {
    return hash_text(text, hash_sha1, true);
}

}  // namespace

QString ots_key() {
    return builtin_keys()->ots_key;
}

QString decrypt_by_scheme(const QString& header, const QString& ots_key, const QString& data) {
    const QChar bar(u'|');
    const QString scheme = get_token(1, header, bar);
    if (scheme == QLatin1String("DES")) return des_decrypt_text(data);
    if (scheme == QLatin1String("OTP")) return rc4_decrypt_text(data, get_token(2, header, bar));
    if (scheme == QLatin1String("OTS")) {
        const QString key = rc4_decrypt_text(get_token(2, header, bar), ots_key);
        return rc4_decrypt_text(data, key);
    }
    if (scheme == QLatin1String("OTS_AES256")) {
        const QString key =
            aes_cbc_decrypt_text(to_ansi(builtin_keys()->encrypt_key), get_token(2, header, bar));
        return aes_cbc_decrypt_text(to_ansi(key), data);
    }
    return data;
}

QString sha256_text(const QString& text, bool base64_out, bool lower_case) {
    const QByteArray d = sha256(text.toUtf8());
    if (d.isEmpty()) return {};
    if (base64_out) return QString::fromLatin1(d.toBase64());
    const QString hex = bytes_to_hex(d);
    return lower_case ? hex.toLower() : hex;
}

QString hash_text(const QString& text, int algorithm, bool hex_out) {
    if (text.isEmpty()) return {};
    if (algorithm == hash_sha256) return sha256_text(text, !hex_out);
    const QByteArray bytes = to_ansi(text);
    QByteArray d;
    switch (algorithm) {
        case hash_sha1:
            d = sha1(bytes);
            break;
        case hash_haval:
            d = haval256_5_digest(bytes);
            break;
        case hash_md5:
            d = md5(bytes);
            break;
        case hash_md4:
            d = md4_digest(bytes);
            break;
        default:
            return {};
    }
    if (d.isEmpty()) return {};
    if (hex_out) return bytes_to_hex(d);
    if (algorithm == hash_sha1) return QString::fromLatin1(d.toBase64());
    return decimal_bytes(d);
}

QString make_room_key(bool new_room, const QString& ids, QChar delimiter, bool one_to_one) {
    if (new_room) return QStringLiteral("1:N_") + sha1_hex(ids + utc_stamp());
    if (one_to_one) return sha1_hex(ids);
    if (count_tokens(ids, delimiter) > 2)
        return QStringLiteral("1:N_") + sha1_hex(ids + utc_stamp());
    return sha1_hex(ids);
}

QString make_room_key_plain(bool new_room, const QString& ids, QChar delimiter, bool no_save) {
    if (new_room) return sha1_hex(ids + utc_stamp());
    const QString stamp = count_tokens(ids, delimiter) > 2 ? utc_stamp() : QString();
    if (no_save) return sha1_hex(QStringLiteral("NOSAVE") + ids + stamp);
    return sha1_hex(ids + stamp);
}

QString make_request_token(const QString& text, const QString& own_user_id) {
    int n = -1;
    while (n < 0) {
        unsigned char r[2];
        if (RAND_bytes(r, sizeof r) != 1) return {};
        const int v = r[0] << 8 | r[1];
        if (v < 64000) n = v % 1000;  // whole multiples of 1,000 only: a uniform draw
    }
    const QString plain = text + QLatin1Char(',') + own_user_id + QLatin1Char(',') +
                          QStringLiteral("%1").arg(n, 16, 10, QLatin1Char('0'));
    return aes_cbc_encrypt_text(to_ansi(builtin_keys()->aes_key), plain);
}

QString make_request_token(const QString& text) {
    return make_request_token(text, own_user_id());
}
