// The AES text forms (CBC and ECB, PKCS#7, base64 or hex outside) with their key-length and
// initial-vector rules, and the in-place block buffers of the file transfers and backups.
#include <cstring>

#include "core/builtin_keys.h"
#include "core/cipher_detail.h"
#include "core/cipher_hash.h"
#include "platform/ansi_codec.h"

namespace {

using namespace cipher_detail;

bool valid_aes_key_length(qsizetype n) {
    return n == 16 || n == 24 || n == 32;
}

QByteArray aes_cbc(bool encrypt, const QByteArray& key, const QByteArray& iv,
                   const QByteArray& data) {
    return evp_crypt(aes_cipher(key.size(), false), encrypt, key, iv.left(16), data);
}

QString encode_out(const QByteArray& cipher, bool hex_out) {
    if (cipher.isEmpty()) return {};
    return hex_out ? bytes_to_hex(cipher) : QString::fromLatin1(cipher.toBase64());
}

// The CBC text form over key bytes already checked by the caller.
QString cbc_encrypt_with_key(const QByteArray& key, const QString& text, bool use_iv_text,
                             bool hex_out) {
    if (!valid_aes_key_length(key.size()) || text.isEmpty()) return {};
    const QByteArray iv = use_iv_text ? builtin_keys()->aes_iv_text.toUtf8() : key.left(16);
    if (iv.size() < 16) return {};
    return encode_out(aes_cbc(true, key, iv, pkcs7_pad(text.toUtf8())), hex_out);
}

// Appends NULs up to the next multiple of m; an empty text becomes m NULs.
QString pad_with_nul(const QString& text, int m) {
    const qsizetype rest = text.size() % m;
    if (!text.isEmpty() && rest == 0) return text;
    return text + QString(m - rest, QChar(0));
}

}  // namespace

QString aes_cbc_encrypt_text(const QByteArray& key_ansi, const QString& text, bool use_iv_text,
                             bool hex_out) {
    if (!valid_aes_key_length(key_ansi.size())) return {};
    return cbc_encrypt_with_key(from_ansi(key_ansi).toUtf8(), text, use_iv_text, hex_out);
}

QString aes_cbc_decrypt_text(const QByteArray& key_ansi, const QString& text, bool hex_in) {
    if (!valid_aes_key_length(key_ansi.size()) || text.isEmpty()) return {};
    const QByteArray key = from_ansi(key_ansi).toUtf8();
    if (!valid_aes_key_length(key.size())) return {};
    const QByteArray cipher =
        hex_in ? hex_to_bytes_loose(text) : base64_decode_bytes(text.toUtf8());
    QByteArray plain = aes_cbc(false, key, key.left(16), cipher);
    if (!pkcs7_unpad(plain)) return {};
    return QString::fromUtf8(plain);
}

QString aes_cbc_encrypt_text16(const QString& key, const QString& text, bool use_iv_text,
                               bool hex_out) {
    if (key.size() != 16) return {};
    return cbc_encrypt_with_key(key.toUtf8(), text, use_iv_text, hex_out);
}

QString aes_cbc_encrypt_text2(const QString& text, const QString& key, const QString& iv) {
    const qsizetype l = key.size();
    const int m = l <= 16 ? 16 : l <= 24 ? 24 : l <= 32 ? 32 : 0;
    if (m == 0) return {};
    const QByteArray k = pad_with_nul(key, m).toUtf8();
    const QByteArray v = pad_with_nul(iv, m).toUtf8();
    if (!valid_aes_key_length(k.size()) || v.size() < 16) return {};
    const QByteArray cipher = aes_cbc(true, k, v, pkcs7_pad(text.toUtf8()));
    return encode_out(cipher, false);
}

QString aes_ecb_encrypt_text(const QString& text, const QString& key) {
    const qsizetype l = key.size();
    QString padded = key;
    if (l < 16)
        padded = key + QString(16 - l, QChar(0));
    else if (l < 24)
        padded = key + QString(24 - l, QChar(0));
    else if (l < 32)
        padded = key + QString(32 - l, QChar(0));
    const QByteArray k = padded.toUtf8();
    const QByteArray cipher =
        evp_crypt(aes_cipher(k.size(), true), true, k, {}, pkcs7_pad(text.toUtf8()));
    return encode_out(cipher, false);
}

QString aes_encrypt_hex(bool ecb, bool lower_case, const QString& text, const QString& iv,
                        const QString& key) {
    QByteArray k;
    QByteArray v;
    if (key.size() == 16) {
        k = key.toUtf8();
        v = iv.toUtf8();
    } else if (key.size() > 16) {
        bool ok_key = true;
        bool ok_iv = true;
        k = hex_to_bytes(key, &ok_key);
        v = hex_to_bytes(iv, &ok_iv);
        if (!ok_key || !ok_iv) return {};
    } else {
        return {};  // too short for either form
    }
    if (!valid_aes_key_length(k.size())) return {};
    const QByteArray plain = pkcs7_pad(text.toUtf8());
    QByteArray cipher;
    if (ecb) {
        cipher = evp_crypt(aes_cipher(k.size(), true), true, k, {}, plain);
    } else {
        if (v.isEmpty()) v = evp_crypt(aes_cipher(k.size(), true), true, k, {}, QByteArray(16, 0));
        if (v.size() < 16) return {};
        cipher = aes_cbc(true, k, v, plain);
    }
    if (cipher.isEmpty()) return {};
    const QString hex = bytes_to_hex(cipher);
    return lower_case ? hex.toLower() : hex;
}

int aes_cbc_encrypt_buffer(const QByteArray& key_ansi, char* buffer, int capacity, int count) {
    if (!valid_aes_key_length(key_ansi.size()) || !buffer || count <= 0) return 0;
    // The padded length is checked against the capacity so that a caller that left less
    // than a block free gets a failure instead of a write past its buffer.
    const int padded = count + (16 - count % 16);
    if (padded > capacity) return 0;
    const QByteArray cipher =
        aes_cbc(true, key_ansi, key_ansi.left(16), pkcs7_pad(QByteArrayView(buffer, count)));
    if (cipher.size() != padded) return 0;
    std::memcpy(buffer, cipher.constData(), std::size_t(padded));
    return padded;
}

int aes_cbc_decrypt_buffer(const QByteArray& key_ansi, char* buffer, int capacity, int count) {
    if (!valid_aes_key_length(key_ansi.size()) || !buffer || count <= 0 || count % 16 != 0 ||
        count > capacity)
        return 0;
    QByteArray plain = aes_cbc(false, key_ansi, key_ansi.left(16), QByteArray(buffer, count));
    if (plain.size() != count) return 0;
    const QByteArray full = plain;
    if (!pkcs7_unpad(plain)) return 0;
    std::memcpy(buffer, full.constData(), std::size_t(count));
    return int(plain.size());
}
