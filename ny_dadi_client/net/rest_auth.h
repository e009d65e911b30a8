// TNY_rest_client_auth_pis: fetches the user's REST access token from the authentication
// service "crs-id-auth" in a three-step exchange: hello (the server signs the client's nonce),
// hello again (the client signs the server's nonce), auth (the user's credentials). Signatures
// are libsodium's combined-mode Ed25519 (crypto_sign, crypto_sign_open). The tokens of the
// reply go to the process-wide REST tokens (user_jwt, user_refresh_jwt, user_sid, user_str_id).
//
// The server's public key, the client's secret key and the 20-character login key are
// deployment settings (Env_rest_auth_server_public_key, Env_rest_auth_client_secret_key,
// Env_rest_auth_login_key; hex or base64 for the keys) without built-in values; they are
// decoded at the moment of use, wiped afterwards and never logged.
//
// Main thread: the steps run there (synchronous calls, or completions delivered there).
#pragma once

#include <QJsonValue>
#include <QString>

#include "net/rest_client.h"

class TNY_rest_client_auth_pis : public TNY_rest_client_base {
public:
    TNY_rest_client_auth_pis();
    ~TNY_rest_client_auth_pis() override;

    void* Form = nullptr;  // owning window, for callers
    QString AuthServiceName =
        QStringLiteral("crs") + QStringLiteral("-id") + QStringLiteral("-auth");
    QString MethodName;
    TNYCallbackEvent OnSuccess, OnFail;

    // Empties user_jwt and starts the exchange.
    void Hello();

    enum class State { idle, hello_sent, hello2_sent, auth_sent, done, failed };
    [[nodiscard]] State state() const { return state_; }
    [[nodiscard]] QString clientNonce() const { return FclientNonce; }

protected:
    void DoHTTPProtocolError(int code, const QString& text) override;

private:
    void send_step(int command, const QString& body_members, const TNYRestResultEvent& next);
    void step2(const QString& reply);
    void step3(const QString& reply);
    void step4(const QString& reply);
    void fail();
    [[nodiscard]] QString step_url() const;

    State state_ = State::idle;
    QString FclientNonce, FserverNonce, FsignedNonce;
};

// The single instance, made on first use; the main thread owns it until release.
TNY_rest_client_auth_pis* ensure_rest_auth_client();
[[nodiscard]] TNY_rest_client_auth_pis* rest_auth_client();
void release_rest_auth_client();

// Whether libsodium is initialised (load_rest_sodium at start-up). set_rest_sodium_loaded
// switches the signature helpers off as if the library were missing.
bool load_rest_sodium();
[[nodiscard]] bool rest_sodium_loaded();
void set_rest_sodium_loaded(bool loaded);

// The password digest kept since login (lower-case hex SHA-256, or empty). Secret.
[[nodiscard]] QString login_password_digest();
void set_login_password_digest(const QString& digest);

// n characters drawn from the 89-character alphabet of letters, digits and
// "~!@#$%^&*()_+-={}[]|:;<>,.?".
[[nodiscard]] QString make_random_text(int n);
// The message of a base64 signed text opened with the server's public key, trimmed;
// "NOT_EXISTS_DLL" without libsodium, '' for a short text, a bad signature or no key.
[[nodiscard]] QString open_signed_text(const QString& signed_base64);
// Base64 of the signed UTF-8 text under the client's secret key; '' without libsodium or key.
[[nodiscard]] QString sign_text(const QString& text);
// SHA-2 digest of the UTF-8 text: kind 1 is SHA-256; output 1 upper-case hex, 2 base64.
[[nodiscard]] QString hash_text_sha2(const QString& text, int kind, int output, bool lower_case);
[[nodiscard]] QString get_sha256_text(const QString& text, int output, bool lower_case);
[[nodiscard]] int base64_length(int n);

// The text of the value at the dotted path inside value (a number gives its digits), or
// fallback when missing or null; an object or an array there also gives fallback.
[[nodiscard]] QString json_find_value_str(const QJsonValue& value, const QString& path,
                                          const QString& fallback);
