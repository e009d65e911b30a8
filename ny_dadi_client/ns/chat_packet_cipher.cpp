// The content cipher of outgoing chat lines: per-line random keys and the scheme header that
// tells the reader (decrypt_by_scheme) how to undo it. Keys and contents are never logged.
#include "config/dadi_config.h"
#include "core/builtin_keys.h"
#include "core/cipher_hash.h"
#include "ns/chat_packet.h"
#include "platform/ansi_codec.h"

QString chat_session_key() {
    return config()->Env_session_key;
}

TNY_chat_cipher encipher_chat_content(const QString& scheme, const QString& content,
                                      const QString& session_key, const QString& encrypt_key) {
    if (content.isEmpty()) return {QString(), content};
    // A failed step yields nothing rather than the plain text under a scheme header.
    const auto failed = [] { return TNY_chat_cipher{}; };
    if (scheme == QLatin1String("OTS") || scheme == QLatin1String("OTP")) {
        const QString key = random_alnum(4);
        if (key.size() != 4) return failed();
        const QString data = rc4_encrypt_text(content, key, false, true);
        const QString head =
            scheme == QLatin1String("OTP") ? key : rc4_encrypt_text(key, session_key, false, true);
        if (data.isEmpty() || head.isEmpty()) return failed();
        return {scheme + QLatin1Char('|') + head, data};
    }
    if (scheme == QLatin1String("DES")) {
        const QString data = des_encrypt_text(content);
        if (data.isEmpty()) return failed();
        return {QStringLiteral("DES|"), data};
    }
    if (scheme.isEmpty() || scheme == QLatin1String("NO")) return {QStringLiteral("NO|"), content};
    if (scheme == QLatin1String("OTS_AES256")) {
        const QString key = random_alnum(32);
        if (key.size() != 32) return failed();
        const QString data = aes_cbc_encrypt_text(to_ansi(key), content);
        const QString head = aes_cbc_encrypt_text(to_ansi(encrypt_key), key);
        if (data.isEmpty() || head.isEmpty()) return failed();
        return {QStringLiteral("OTS_AES256|") + head, data};
    }
    // A method this client does not know must not send the text as it is.
    return failed();
}

TNY_chat_cipher encipher_chat_content(const QString& content) {
    const auto cfg = config();
    // The reader deciphers OTS_AES256 keys with the published copy of Env_encrypt_Key.
    return encipher_chat_content(cfg->Env_encrypt_method, content, cfg->Env_session_key,
                                 builtin_keys()->encrypt_key);
}
