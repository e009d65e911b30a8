// Internals of the cipher helpers: wrappers over OpenSSL's EVP ciphers and digests, PKCS#7,
// and the UTF-8 well-formedness test.
#pragma once

#include <QByteArray>
#include <QByteArrayView>

struct evp_cipher_st;

namespace cipher_detail {

// One whole EVP pass (no padding: callers pad themselves). Empty result on any failure or
// when the data is not a whole number of blocks for a block mode.
[[nodiscard]] QByteArray evp_crypt(const evp_cipher_st* cipher, bool encrypt, QByteArrayView key,
                                   QByteArrayView iv, QByteArrayView data);
// AES-CBC or -ECB chosen by key length (16, 24, 32); empty for any other length.
[[nodiscard]] const evp_cipher_st* aes_cipher(qsizetype key_len, bool ecb);

[[nodiscard]] QByteArray pkcs7_pad(QByteArrayView data);
// Strips a valid PKCS#7 pad; false when the data is empty, not whole blocks, or badly padded.
[[nodiscard]] bool pkcs7_unpad(QByteArray& data);

// True when bytes are well-formed UTF-8 (shortest forms, no surrogates, at most U+10FFFF).
[[nodiscard]] bool utf8_well_formed(QByteArrayView bytes);

[[nodiscard]] QByteArray md5(QByteArrayView data);
[[nodiscard]] QByteArray sha1(QByteArrayView data);
[[nodiscard]] QByteArray sha256(QByteArrayView data);

}  // namespace cipher_detail
