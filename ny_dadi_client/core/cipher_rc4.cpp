// RC4 and the RC4 text forms (hex or base64 of the cipher bytes) used by stored settings,
// packets and the "OTP"/"OTS" schemes.
#include <openssl/evp.h>
#include <openssl/provider.h>

#include <array>
#include <cstdint>
#include <memory>

#include "core/cipher_hash.h"
#include "core/cipher_primitives.h"

namespace {

// OpenSSL's RC4, fetched once from its legacy provider; null where that provider is missing.
// Loading one provider by hand stops the default one from loading by itself, so both are.
EVP_CIPHER* openssl_rc4() {
    static EVP_CIPHER* const rc4 = []() -> EVP_CIPHER* {
        if (!OSSL_PROVIDER_load(nullptr, "legacy") || !OSSL_PROVIDER_load(nullptr, "default"))
            return nullptr;
        return EVP_CIPHER_fetch(nullptr, "RC4", "provider=legacy");
    }();
    return rc4;
}

bool evp_rc4(QByteArrayView data, QByteArrayView key, QByteArray& out) {
    EVP_CIPHER* rc4 = openssl_rc4();
    if (!rc4 || data.size() > INT_MAX) return false;
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(),
                                                                        EVP_CIPHER_CTX_free);
    int len = 0;
    return ctx && EVP_CipherInit_ex2(ctx.get(), rc4, nullptr, nullptr, 1, nullptr) == 1 &&
           EVP_CIPHER_CTX_set_key_length(ctx.get(), int(key.size())) == 1 &&
           EVP_CipherInit_ex2(ctx.get(), nullptr,
                              reinterpret_cast<const unsigned char*>(key.data()), nullptr, 1,
                              nullptr) == 1 &&
           EVP_CipherUpdate(ctx.get(), reinterpret_cast<unsigned char*>(out.data()), &len,
                            reinterpret_cast<const unsigned char*>(data.data()),
                            int(data.size())) == 1 &&
           len == data.size();
}

}  // namespace

QByteArray rc4_crypt(QByteArrayView data, QByteArrayView key) {
    if (key.isEmpty() || key.size() > 256) return {};
    if (data.isEmpty()) return QByteArray(0, Qt::Uninitialized);
    QByteArray fast(data.size(), Qt::Uninitialized);
    if (evp_rc4(data, key, fast)) return fast;
    std::array<std::uint8_t, 256> s;
    for (int i = 0; i < 256; ++i) s[i] = static_cast<std::uint8_t>(i);
    const auto* k = reinterpret_cast<const std::uint8_t*>(key.data());
    const qsizetype key_len = key.size();
    std::uint8_t j = 0;
    for (int i = 0; i < 256; ++i) {
        j = static_cast<std::uint8_t>(j + s[i] + k[i % key_len]);
        std::swap(s[i], s[j]);
    }
    QByteArray out(data.size(), Qt::Uninitialized);
    const auto* in = reinterpret_cast<const std::uint8_t*>(data.data());
    auto* o = reinterpret_cast<std::uint8_t*>(out.data());
    std::uint8_t x = 0;
    std::uint8_t y = 0;
    for (qsizetype n = 0; n < data.size(); ++n) {
        x = static_cast<std::uint8_t>(x + 1);
        y = static_cast<std::uint8_t>(y + s[x]);
        std::swap(s[x], s[y]);
        o[n] = in[n] ^ s[static_cast<std::uint8_t>(s[x] + s[y])];
    }
    return out;
}

QString rc4_encrypt_text(const QString& text, const QString& key, bool base64_out,
                         bool lower_case) {
    if (text.isEmpty()) return {};
    const QByteArray cipher = rc4_crypt(text.toUtf8(), key.toUtf8());
    if (cipher.isEmpty()) return {};
    if (base64_out) return QString::fromLatin1(cipher.toBase64());
    const QString hex = bytes_to_hex(cipher);
    return lower_case ? hex.toLower() : hex;
}

QString rc4_decrypt_text(const QString& hex_text, const QString& key) {
    const QByteArray k = key.toUtf8();
    if (k.isEmpty() || k.size() > 256) return {};
    bool ok = true;
    const QByteArray cipher = hex_to_bytes(hex_text, &ok);
    if (!ok || cipher.isEmpty()) return {};
    return QString::fromUtf8(rc4_crypt(cipher, k));
}
