// The REST authentication handshake and its signature helpers over libsodium.
#include "net/rest_auth.h"

#include <sodium.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <atomic>
#include <memory>
#include <mutex>

#include "config/dadi_config.h"
#include "config/login_identity.h"
#include "core/cipher_hash.h"
#include "core/log_thread.h"
#include "core/process_state.h"
#include "core/secure_random.h"
#include "core/text_lookup.h"
#include "core/token_strings.h"

namespace {

std::atomic<bool> g_sodium{false};
std::mutex g_digest_lock;
QString g_digest;
std::unique_ptr<TNY_rest_client_auth_pis> g_client;

// A key setting as bytes: hex (any case) or base64. Empty when it is neither.
QByteArray key_bytes(const QString& setting, int size) {
    const QByteArray text = setting.trimmed().toLatin1();
    if (text.size() == size * 2) {
        const QByteArray raw = QByteArray::fromHex(text);
        if (raw.size() == size && raw.toHex().compare(text, Qt::CaseInsensitive) == 0) return raw;
    }
    const auto decoded =
        QByteArray::fromBase64Encoding(text, QByteArray::AbortOnBase64DecodingErrors);
    if (decoded && decoded.decoded.size() == size) return decoded.decoded;
    return {};
}

void wipe(QByteArray& b) {
    if (!b.isEmpty()) sodium_memzero(b.data(), size_t(b.size()));
    b.clear();
}

}  // namespace

bool load_rest_sodium() {
    g_sodium = sodium_init() >= 0;
    return g_sodium;
}

bool rest_sodium_loaded() {
    return g_sodium.load();
}

void set_rest_sodium_loaded(bool loaded) {
    g_sodium = loaded && sodium_init() >= 0;
}

QString login_password_digest() {
    std::lock_guard g(g_digest_lock);
    return g_digest;
}

void set_login_password_digest(const QString& digest) {
    std::lock_guard g(g_digest_lock);
    g_digest = digest;
}

QString make_random_text(int n) {
    static const QString kAlphabet = QStringLiteral(
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789~!@#$%^&*()_+-={}[]|:;<>,."
        "?");
    QString out;
    out.reserve(qMax(n, 0));
    for (int i = 0; i < n; ++i)
        out += kAlphabet[int(secure_random_below(uint32_t(kAlphabet.size())))];
    return out;
}

QString open_signed_text(const QString& signed_base64) {
    if (!rest_sodium_loaded()) return QStringLiteral("NOT_EXISTS_DLL");
    const QByteArray sm = QByteArray::fromBase64(signed_base64.trimmed().toLatin1());
    if (sm.size() <= qsizetype(crypto_sign_BYTES)) return {};
    QByteArray pk =
        key_bytes(config()->Env_rest_auth_server_public_key, crypto_sign_PUBLICKEYBYTES);
    if (pk.isEmpty()) return {};
    QByteArray message(sm.size() - crypto_sign_BYTES, '\0');
    unsigned long long mlen = 0;
    const int rc = crypto_sign_open(reinterpret_cast<unsigned char*>(message.data()), &mlen,
                                    reinterpret_cast<const unsigned char*>(sm.constData()),
                                    (unsigned long long)sm.size(),
                                    reinterpret_cast<const unsigned char*>(pk.constData()));
    wipe(pk);
    if (rc != 0) return {};
    message.truncate(qsizetype(mlen));
    return trim_text(QString::fromUtf8(message));
}

QString sign_text(const QString& text) {
    if (!rest_sodium_loaded()) return {};
    QByteArray sk =
        key_bytes(config()->Env_rest_auth_client_secret_key, crypto_sign_SECRETKEYBYTES);
    if (sk.isEmpty()) {
        // A 32-byte seed stands for the whole secret key.
        QByteArray seed =
            key_bytes(config()->Env_rest_auth_client_secret_key, crypto_sign_SEEDBYTES);
        if (seed.isEmpty()) return {};
        sk.resize(crypto_sign_SECRETKEYBYTES);
        unsigned char pk[crypto_sign_PUBLICKEYBYTES];
        crypto_sign_seed_keypair(pk, reinterpret_cast<unsigned char*>(sk.data()),
                                 reinterpret_cast<const unsigned char*>(seed.constData()));
        wipe(seed);
    }
    const QByteArray m = text.toUtf8();
    QByteArray sm(m.size() + crypto_sign_BYTES, '\0');
    unsigned long long smlen = 0;
    crypto_sign(reinterpret_cast<unsigned char*>(sm.data()), &smlen,
                reinterpret_cast<const unsigned char*>(m.constData()), (unsigned long long)m.size(),
                reinterpret_cast<const unsigned char*>(sk.constData()));
    wipe(sk);
    sm.truncate(qsizetype(smlen));
    return QString::fromLatin1(sm.toBase64()).trimmed();
}

QString hash_text_sha2(const QString& text, int kind, int output, bool lower_case) {
    if (kind != 1) return {};
    QString out = sha256_text(text, output == 2, false);
    return lower_case ? out.toLower() : out;
}

QString get_sha256_text(const QString& text, int output, bool lower_case) {
    return hash_text_sha2(text, 1, output, lower_case);
}

int base64_length(int n) {
    return 4 * ((n + 2) / 3);
}

QString json_find_value_str(const QJsonValue& value, const QString& path, const QString& fallback) {
    QJsonValue v = value;
    for (const QString& part : path.split(QLatin1Char('.'))) {
        if (!v.isObject()) return fallback;
        v = v.toObject().value(part);
    }
    if (v.isString()) return v.toString();
    if (v.isDouble()) return QString::number(v.toDouble(), 'g', 17);
    if (v.isBool()) return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    return fallback;  // missing, null, object or array
}

// ---- the exchange ---------------------------------------------------------------------------

TNY_rest_client_auth_pis::TNY_rest_client_auth_pis() {
    Method = QStringLiteral("POST");
    UseJSONObject = false;
}

TNY_rest_client_auth_pis::~TNY_rest_client_auth_pis() = default;

QString TNY_rest_client_auth_pis::step_url() const {
    return GetBaseUrl() + QLatin1Char('/') + AuthServiceName + QLatin1Char('/') + MethodName;
}

void TNY_rest_client_auth_pis::send_step(int command, const QString& members,
                                         const TNYRestResultEvent& next) {
    Url = step_url();
    JSONData = getJSONBracket(true) +
               getJSONPair(QStringLiteral("cmd"), QString::number(command), false, false) +
               getJSONPair(QStringLiteral("corrid"), getCorrID(command), false, members.isEmpty()) +
               members + getJSONBracket(false);
    add_log(QStringLiteral("[rest-auth] ") + mask_url_query(Url), 0);
    Execute(next);
}

void TNY_rest_client_auth_pis::Hello() {
    TNY_rest_tokens tokens = rest_tokens();
    tokens.user_jwt.clear();
    set_rest_tokens(tokens);
    state_ = State::hello_sent;
    MethodName = QStringLiteral("hello");
    FclientNonce = make_random_text(24);
    FserverNonce.clear();
    FsignedNonce.clear();
    send_step(1001, getJSONPair(QStringLiteral("nonce"), FclientNonce, false, true),
              [this](TNY_rest_client_base*, const QString& reply) { step2(reply); });
}

void TNY_rest_client_auth_pis::step2(const QString&) {
    if (state_ != State::hello_sent) return;
    if (IsError()) return fail();
    TNY_table_fields& rows = ResponseResult();
    FserverNonce = rows.GetValue(QStringLiteral("data"), QStringLiteral("nonce"));
    FsignedNonce = rows.GetValue(QStringLiteral("data"), QStringLiteral("signed"));
    const QString opened = FsignedNonce.isEmpty() ? QString() : open_signed_text(FsignedNonce);
    if (opened == QLatin1String("NOT_EXISTS_DLL")) {
        Error = dictionary_text(32001);
        return fail();
    }
    // The server proves itself only by signing our nonce of this exchange.
    if (FsignedNonce.isEmpty() || opened.isEmpty() || opened != FclientNonce) {
        Error = dictionary_text(32002);
        return fail();
    }
    FsignedNonce = sign_text(FserverNonce);
    if (FsignedNonce.isEmpty()) {
        Error = dictionary_text(rest_sodium_loaded() ? 32002 : 32001);
        return fail();
    }
    state_ = State::hello2_sent;
    MethodName = QStringLiteral("hello");
    const QString members = getJSONPair(QStringLiteral("signed"), FsignedNonce, false, false) +
                            getJSONPair(QStringLiteral("product"), Product, false, false) +
                            getJSONPair(QStringLiteral("dev"), device, false, false) +
                            getJSONPair(QStringLiteral("subdev"), SubDevice, false, false) +
                            getJSONPair(QStringLiteral("ver"), Version, false, true);
    send_step(1002, members, [this](TNY_rest_client_base*, const QString& reply) { step3(reply); });
}

void TNY_rest_client_auth_pis::step3(const QString&) {
    if (state_ != State::hello2_sent) return;
    if (IsError()) return fail();
    state_ = State::auth_sent;
    MethodName = QStringLiteral("auth");
    const QString user = own_user_id();
    const QString password = own_user_pass();
    QString credential;
    if (!password.isEmpty()) {
        QString digest = login_password_digest();
        if (digest.isEmpty()) digest = get_sha256_text(trim_text(password), 1, true);
        credential = getJSONPair(QStringLiteral("userpwd"), digest, false, false);
    } else {
        credential = getJSONPair(QStringLiteral("messengerloginkey"),
                                 config()->Env_rest_auth_login_key, false, false);
    }
    const QString members =
        getJSONPair(QStringLiteral("nonce"), FserverNonce, false, false) +
        getJSONPair(QStringLiteral("userid"), user, false, false) + credential +
        getJSONPair(QStringLiteral("bid"), TenantID + QLatin1Char('.') + user, false, false) +
        getJSONPair(QStringLiteral("product"), Product, false, false) +
        getJSONPair(QStringLiteral("dev"), device, false, false) +
        getJSONPair(QStringLiteral("subdev"), SubDevice, false, false) +
        getJSONPair(QStringLiteral("country"), Country, false, false) +
        getJSONPair(QStringLiteral("ver"), Version, false, true);
    send_step(1003, members, [this](TNY_rest_client_base*, const QString& reply) { step4(reply); });
}

void TNY_rest_client_auth_pis::step4(const QString& reply) {
    if (state_ != State::auth_sent) return;
    if (IsError()) return fail();
    TNY_table_fields& rows = ResponseResult();
    TNY_rest_tokens tokens = rest_tokens();
    tokens.user_sid = rows.GetValue(QStringLiteral("data"), QStringLiteral("usersid"));
    tokens.user_jwt = rows.GetValue(QStringLiteral("data"), QStringLiteral("userjwt"));
    tokens.user_refresh_jwt = rows.GetValue(QStringLiteral("data"), QStringLiteral("refjwt"));
    const QJsonDocument doc = QJsonDocument::fromJson(reply.toUtf8());
    tokens.user_str_id = json_find_value_str(doc.object().value(QStringLiteral("data")),
                                             QStringLiteral("strid.user"), {});
    set_rest_tokens(tokens);
    state_ = State::done;
    if (OnSuccess) OnSuccess(this, nullptr);
    ResponseResult().ClearFields();
}

void TNY_rest_client_auth_pis::fail() {
    if (state_ == State::failed || state_ == State::done) return;
    state_ = State::failed;
    add_log(QStringLiteral("[rest-auth] failed: ") + Error, 1);
    ResponseResult().ClearFields();
    if (OnFail) OnFail(this, nullptr);
}

void TNY_rest_client_auth_pis::DoHTTPProtocolError(int code, const QString& text) {
    TNY_rest_client_base::DoHTTPProtocolError(code, text);
    // No answer or a server fault ends the exchange at once; 4xx replies are judged next.
    if (code == -1 || code >= 500) fail();
}

TNY_rest_client_auth_pis* ensure_rest_auth_client() {
    if (!g_client) g_client = std::make_unique<TNY_rest_client_auth_pis>();
    return g_client.get();
}

TNY_rest_client_auth_pis* rest_auth_client() {
    return g_client.get();
}

void release_rest_auth_client() {
    g_client.reset();
}
