// Shared fixture values of the web tests: an own user, another user and the link settings.
#pragma once

#include <openssl/evp.h>

#include <QByteArray>
#include <QString>
#include <ostream>
#include <utility>

#include "config/dadi_config.h"
#include "qt_print.h"
#include "web/url_template.h"

// Sixteen characters, the length for which aes_ecb_decrypt picks AES-128; the array holds one more
// for the closing null.
inline constexpr char kLinkKey[] = "0123456789abcdef";
inline constexpr char kLinkIv[] = "fedcba9876543210";

// The values agree with each other: user_id is user_id_nodomain, an @ and domain, and jumin2 is
// the last seven digits of jumin. The & in the password shows whether a value was escaped before
// it went into a query.
inline TNY_link_own_values test_own_values() {
    TNY_link_own_values own;
    own.user_id = "kim@corp";
    own.user_id_nodomain = "kim";
    own.domain = "corp";
    own.password = "pw&1";
    own.name = QStringLiteral("김철수");
    own.paycl_name = QStringLiteral("부장");
    own.payra_name = "P2";
    own.class_name = "C1";
    own.mobile = "010-1234-5678";
    own.email = "kim@corp.example";
    own.fax = "02-111";
    own.org_code = "ORG1";
    for (int k = 0; k < 5; ++k) {
        own.field[k] = QStringLiteral("F%1").arg(k + 1);
        own.caption[k] = QStringLiteral("C%1").arg(k + 1);
    }
    own.empno = "E100";
    own.jumin = "8001011234567";
    own.jumin2 = "1234567";
    own.tevra_token = "TEV";
    own.skin_title_color = "#1A52D6";
    own.local_ips = "10.0.0.5, 10.0.0.6";
    own.mac = "AA-BB-CC-DD-EE-FF";
    return own;
}

inline TNY_url_params_item test_other() {
    TNY_url_params_item other;
    other.user_id = "lee";
    other.user_name = QStringLiteral("이영희");
    other.user_empno = "E200";
    other.user_tel_mobile = "010-9";
    other.user_email = "lee@x";
    other.user_multi_data = "lee<lee>;park<park>";
    other.user_query_data = "a b/c";
    other.user_poll_ids = "P1|P2";
    other.user_poll_key = "RK1";
    return other;
}

inline void set_link_settings(const QString& key = kLinkKey) {
    update_config([&](TNY_dadi_config& c) {
        c.Env_link_encrypt_key = key;
        c.Env_link_encrypt_iv = kLinkIv;
        c.Env_language_name = "Korean";
        c.Env_tandrel_con_join_url = "https://join.example/room";
    });
}

// AES in ECB mode with the key length deciding the variant; empty on failure.
inline QByteArray aes_ecb_decrypt(const QByteArray& key, const QByteArray& data) {
    // Any length other than 16 or 24 selects AES-256, which reads 32 bytes from the pointer, so
    // such a key must hold that many.
    const EVP_CIPHER* cipher = key.size() == 16   ? EVP_aes_128_ecb()
                               : key.size() == 24 ? EVP_aes_192_ecb()
                                                  : EVP_aes_256_ecb();
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    QByteArray out(data.size() + 16, 0);
    int n = 0, tail = 0;
    // Update holds back the last block until Final has checked its padding and written the rest at
    // offset n. For 20 bytes of text in 32 of cipher, n is 16 and tail 4, and left(20) cuts off
    // the spare room. The && chain stops at the first failed step.
    const bool ok =
        EVP_DecryptInit_ex(ctx, cipher, nullptr,
                           reinterpret_cast<const unsigned char*>(key.constData()), nullptr) == 1 &&
        EVP_DecryptUpdate(ctx, reinterpret_cast<unsigned char*>(out.data()), &n,
                          reinterpret_cast<const unsigned char*>(data.constData()),
                          int(data.size())) == 1 &&
        EVP_DecryptFinal_ex(ctx, reinterpret_cast<unsigned char*>(out.data()) + n, &tail) == 1;
    EVP_CIPHER_CTX_free(ctx);
    return ok ? out.left(n + tail) : QByteArray();
}

// RC4 written out here, apart from the client's cipher code (symmetric: it also deciphers).
inline QByteArray rc4_apply(const QByteArray& key, const QByteArray& data) {
    unsigned char s[256];
    for (int i = 0; i < 256; ++i) s[i] = static_cast<unsigned char>(i);
    for (int i = 0, j = 0; i < 256; ++i) {
        // The key repeats over the 256 steps and must not be empty, as its size is the divisor.
        // The cast keeps bytes above 127 from counting as negative where char is signed.
        j = (j + s[i] + static_cast<unsigned char>(key[i % key.size()])) & 255;
        std::swap(s[i], s[j]);
    }
    QByteArray out = data;
    // Table and counters start anew in each call, so a message has to be passed whole: a later
    // part given alone would meet the start of the key stream.
    for (int n = 0, i = 0, j = 0; n < out.size(); ++n) {
        i = (i + 1) & 255;
        j = (j + s[i]) & 255;
        std::swap(s[i], s[j]);
        out[n] = char(out[n] ^ s[(s[i] + s[j]) & 255]);
    }
    return out;
}
