// The Triple-DES text form: key from the MD5 of the pass phrase (K1, K2, K3 = K1), initial
// vector = the encipherment of a zero block, CFB with 8-bit feedback, base64 outside.
#include <openssl/evp.h>

#include "core/builtin_keys.h"
#include "core/cipher_detail.h"
#include "core/cipher_hash.h"
#include "platform/ansi_codec.h"

namespace {

using namespace cipher_detail;

// 24-byte EDE key. A given pass phrase is hashed as UTF-16LE, the built-in one as ANSI bytes.
QByteArray des_key(const std::optional<QString>& pass_phrase) {
    QByteArray material;
    if (pass_phrase) {
        material.reserve(pass_phrase->size() * 2);
        for (QChar c : *pass_phrase) {
            material.append(char(c.unicode() & 0xFF));
            material.append(char(c.unicode() >> 8));
        }
    } else {
        material = to_ansi(builtin_keys()->des_pass_phrase);
    }
    const QByteArray d = md5(material);
    if (d.size() != 16) return {};
    return d + d.left(8);
}

QByteArray des_cfb8(bool encrypt, const QByteArray& data,
                    const std::optional<QString>& pass_phrase) {
    const QByteArray key = des_key(pass_phrase);
    if (key.isEmpty()) return {};
    const QByteArray iv = evp_crypt(EVP_des_ede3_ecb(), true, key, {}, QByteArray(8, '\0'));
    if (iv.size() != 8) return {};
    return evp_crypt(EVP_des_ede3_cfb8(), encrypt, key, iv, data);
}

}  // namespace

QString des_encrypt_text(const QString& text, const std::optional<QString>& pass_phrase) {
    const QByteArray plain = text.toUtf8();
    if (plain.isEmpty()) return {};
    return QString::fromLatin1(des_cfb8(true, plain, pass_phrase).toBase64());
}

QString des_decrypt_text(const QString& text, const std::optional<QString>& pass_phrase) {
    const QByteArray cipher = base64_decode_bytes(to_ansi(text));
    if (cipher.isEmpty()) return {};
    const QByteArray plain = des_cfb8(false, cipher, pass_phrase);
    if (plain.isEmpty()) return {};
    // Texts are enciphered as UTF-8; reading them back in the ANSI code page would garble
    // Korean, so the ANSI reading is kept only for bytes that are not UTF-8.
    return utf8_well_formed(plain) ? QString::fromUtf8(plain) : from_ansi(plain);
}
