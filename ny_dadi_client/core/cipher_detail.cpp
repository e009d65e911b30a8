// EVP wrappers shared by the DES and AES text forms and the digests.
#include "core/cipher_detail.h"

#include <openssl/evp.h>

#include <memory>

namespace cipher_detail {

QByteArray evp_crypt(const EVP_CIPHER* cipher, bool encrypt, QByteArrayView key, QByteArrayView iv,
                     QByteArrayView data) {
    if (!cipher || key.size() != EVP_CIPHER_get_key_length(cipher)) return {};
    const int block = EVP_CIPHER_get_block_size(cipher);
    if (block > 1 && data.size() % block != 0) return {};
    const int iv_len = EVP_CIPHER_get_iv_length(cipher);
    if (iv_len > 0 && iv.size() < iv_len) return {};
    if (data.size() > (1 << 30)) return {};
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(),
                                                                        EVP_CIPHER_CTX_free);
    if (!ctx) return {};
    const auto* k = reinterpret_cast<const unsigned char*>(key.data());
    const auto* v = iv_len > 0 ? reinterpret_cast<const unsigned char*>(iv.data()) : nullptr;
    if (EVP_CipherInit_ex(ctx.get(), cipher, nullptr, k, v, encrypt ? 1 : 0) != 1) return {};
    EVP_CIPHER_CTX_set_padding(ctx.get(), 0);
    QByteArray out(data.size() + block, Qt::Uninitialized);
    int len = 0;
    int tail = 0;
    auto* o = reinterpret_cast<unsigned char*>(out.data());
    if (EVP_CipherUpdate(ctx.get(), o, &len, reinterpret_cast<const unsigned char*>(data.data()),
                         int(data.size())) != 1)
        return {};
    if (EVP_CipherFinal_ex(ctx.get(), o + len, &tail) != 1) return {};
    out.resize(len + tail);
    return out;
}

const EVP_CIPHER* aes_cipher(qsizetype key_len, bool ecb) {
    switch (key_len) {
        case 16:
            return ecb ? EVP_aes_128_ecb() : EVP_aes_128_cbc();
        case 24:
            return ecb ? EVP_aes_192_ecb() : EVP_aes_192_cbc();
        case 32:
            return ecb ? EVP_aes_256_ecb() : EVP_aes_256_cbc();
        default:
            return nullptr;
    }
}

QByteArray pkcs7_pad(QByteArrayView data) {
    const int n = 16 - int(data.size() % 16);
    QByteArray out(data.toByteArray());
    out.append(n, char(n));
    return out;
}

bool pkcs7_unpad(QByteArray& data) {
    if (data.isEmpty() || data.size() % 16 != 0) return false;
    const int n = static_cast<unsigned char>(data.back());
    if (n < 1 || n > 16) return false;
    for (qsizetype i = data.size() - n; i < data.size(); ++i)
        if (static_cast<unsigned char>(data[i]) != n) return false;
    data.chop(n);
    return true;
}

namespace {

QByteArray digest(const EVP_MD* md, QByteArrayView data) {
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    if (EVP_Digest(data.data(), std::size_t(data.size()), out, &len, md, nullptr) != 1) return {};
    return QByteArray(reinterpret_cast<const char*>(out), int(len));
}

}  // namespace

QByteArray md5(QByteArrayView data) {
    return digest(EVP_md5(), data);
}
QByteArray sha1(QByteArrayView data) {
    return digest(EVP_sha1(), data);
}
QByteArray sha256(QByteArrayView data) {
    return digest(EVP_sha256(), data);
}

}  // namespace cipher_detail

namespace cipher_detail {

bool utf8_well_formed(QByteArrayView bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    while (i < n) {
        const unsigned char c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        int len;
        unsigned char lo = 0x80, hi = 0xBF;
        if (c >= 0xC2 && c <= 0xDF) {
            len = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            len = 3;
            if (c == 0xE0) lo = 0xA0;
            if (c == 0xED) hi = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            len = 4;
            if (c == 0xF0) lo = 0x90;
            if (c == 0xF4) hi = 0x8F;
        } else {
            return false;
        }
        if (n - i < len) return false;
        if (p[i + 1] < lo || p[i + 1] > hi) return false;
        for (int k = 2; k < len; ++k)
            if (p[i + k] < 0x80 || p[i + k] > 0xBF) return false;
        i += len;
    }
    return true;
}

}  // namespace cipher_detail
