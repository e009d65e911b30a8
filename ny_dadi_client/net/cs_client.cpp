// The certification-server client: password encodings by login cipher method, the 13001
// request record, the reply reads and the reply-code texts.
#include "net/cs_client.h"

#include <mutex>

#include "config/dadi_config.h"
#include "core/cipher_hash.h"
#include "core/cipher_libraries.h"
#include "core/log_thread.h"
#include "core/process_state.h"
#include "core/text_lookup.h"
#include "core/token_strings.h"
#include "core/window_hooks.h"
#include "net/command_codes.h"
#include "net/net_packet.h"
#include "net/net_settings.h"

namespace {

std::mutex g_values_lock;
QString g_self_user_pass_encrypt;
QString g_lx_hayyp_vbon;

// Largest success body accepted from the server.
constexpr qint64 kCsBodyCap = 1024 * 1024;

QByteArray utf16le_bytes(const QString& text) {
    QByteArray out;
    out.reserve(text.size() * 2);
    for (const QChar c : text) {
        out.append(char(c.unicode() & 0xFF));
        out.append(char(c.unicode() >> 8));
    }
    return out;
}

}  // namespace

QString Self_user_pass_encrypt() {
    std::lock_guard g(g_values_lock);
    return g_self_user_pass_encrypt;
}

void set_Self_user_pass_encrypt(const QString& value) {
    std::lock_guard g(g_values_lock);
    g_self_user_pass_encrypt = value;
}

QString lx_hayyp_vbon() {
    std::lock_guard g(g_values_lock);
    return g_lx_hayyp_vbon;
}

void set_lx_hayyp_vbon(const QString& value) {
    std::lock_guard g(g_values_lock);
    g_lx_hayyp_vbon = value;
}

TNY_cs_packet_object::TNY_cs_packet_object(const TNY_net_options& options)
    : TNY_network_component(options), FTCP_client(std::make_unique<TNY_tcp_client>(this)) {
    FUseThread = false;
}

TNY_cs_packet_object::~TNY_cs_packet_object() {
    disconnect_client(FTCP_client.get());
}

void TNY_cs_packet_object::set_user_id(const QString& id) {
    Fuser_id = id;
    Fansi_user_id = id.toUtf8();
}

QString TNY_cs_packet_object::return_string() const {
    return QString::fromUtf8(FBuffer.Bytes()).trimmed();
}

QByteArray TNY_cs_packet_object::return_ansi_string() const {
    return FBuffer.Bytes();
}

void TNY_cs_packet_object::report_error(const QString& text, bool hint, int lang_code) {
    if (hint) add_log(text, 1);
    if (CallbackErrorEvent && FTCP_client) {
        FError = text;
        CallbackErrorEvent(this, FTCP_client.get(), text, hint, lang_code);
    }
}

bool TNY_cs_packet_object::Connect() {
    const auto c = config();
    Options.host = c->Env_cs_ip;
    Options.port = c->Env_cs_port & 0xFFFF;
    net_options_from_config(*c, Options);
    apply_options(*FTCP_client);
    set_proxy_coninfo(&FTCP_client->IOHandler);
    FConnected = connect_client(FTCP_client.get(), 2, CallbackErrorEvent);
    return FConnected;
}

void TNY_cs_packet_object::DisConnect() {
    disconnect_client(FTCP_client.get());
    FConnected = false;
}

bool TNY_cs_packet_object::Execute(bool Ano_disconnect) {
    if (FQuering) return false;
    FQuering = true;
    Fresult_code = 0;
    set_busy_cursor(true);
    if (!FConnected || !FTCP_client->Connected()) Connect();
    if (!FConnected) {
        report_error(dictionary_text(99341) + QLatin1Char('\r') + QStringLiteral("[Module] ") +
                         get_cs_command_name(command),
                     true, 99341);
        if (!Ano_disconnect) DisConnect();
        FQuering = false;
        set_busy_cursor(false);
        return false;
    }
    const bool result = command == CS_CERTIFY && certify_user();
    if (!Ano_disconnect) DisConnect();
    FQuering = false;
    set_busy_cursor(false);
    return result;
}

bool TNY_cs_packet_object::certify_user() {
    QString raised;
    const bool ok = run_certify(raised);
    if (!raised.isEmpty()) {
        report_error(QStringLiteral("[%1] %2").arg(get_cs_command_name(command), raised), true, -1);
        return false;
    }
    return ok;
}

bool TNY_cs_packet_object::encode_password(QString& pwd, QString& otp_out, QByteArray& id_bytes,
                                           QString& raised) {
    const auto c = config();
    const QString method = c->Env_login_encrypt_method;
    const QString key = c->Env_login_encrypt_key;
    otp_out = QStringLiteral("NO");
    id_bytes = Fansi_user_id;
    // A cipher method without its key would send an empty or guessable value; refuse it.
    const auto missing_key = [&](const QString& which) {
        raised =
            QStringLiteral("[certify_user] no key for the login cipher method(%1)...").arg(which);
        return false;
    };
    if (method == QLatin1String("BASE64")) {
        pwd = QString::fromLatin1(base64_encode_bytes(utf16le_bytes(password)));
    } else if (method == QLatin1String("AES-256")) {
        pwd = aes_cbc_encrypt_text(builtin_keys()->aes_key.toUtf8(), password);
    } else if (method == QLatin1String("OTS") || method == QLatin1String("OTP")) {
        const QString k = random_alnum(4);
        pwd = rc4_encrypt_text(password, k, false, true);
        if (method == QLatin1String("OTP")) {
            otp_out = k;
        } else {
            const QString ots = ots_key();
            if (ots.isEmpty()) return missing_key(method);
            otp_out = rc4_encrypt_text(k, ots, false, true);
        }
    } else if (method == QLatin1String("DES")) {
        pwd = des_encrypt_text(password);
    } else if (method == QLatin1String("SIMPLE-RC4-64")) {
        pwd.clear();
    } else if (method == QLatin1String("RC4") || method == QLatin1String("RC4-64")) {
        if (key.isEmpty()) return missing_key(method);
        pwd = rc4_encrypt_text(password, key, method == QLatin1String("RC4-64"), true);
    } else if (method == QLatin1String("SHA-256")) {
        pwd = sha256_text(password, true);
    } else if (method == QLatin1String("SHA-256-HEXA")) {
        pwd = sha256_text(password, false, false);
    } else if (method == QLatin1String("SHA-256-HEXA-LOW")) {
        pwd = sha256_text(password, false, true);
    } else if (method == QLatin1String("SHA1") || method == QLatin1String("SHA1_256")) {
        pwd = hash_text(password, hash_sha1, false);
    } else if (method == QLatin1String("SHA1-HEXA") || method == QLatin1String("SHA1_256-HEXA")) {
        pwd = hash_text(password, hash_sha1, true);
    } else if (method == QLatin1String("SHA1-HEXA-LOW") ||
               method == QLatin1String("SHA1_256-HEXA-LOW")) {
        pwd = hash_text(password, hash_sha1, true).toLower();
    } else if (method == QLatin1String("DLL_USER_ID") || method == QLatin1String("DLL_PASSWORD")) {
        pwd.clear();
        if (nyx_c_login_version() == QLatin1String("1.0")) {
            if (!user_kind.isEmpty() && user_kind != QLatin1String("0") &&
                user_kind != QLatin1String("1")) {
                pwd = password;
            } else {
                if (key.isEmpty()) return missing_key(method);
                pwd = nyx_c_login_enc_pw(key, password);
                if (method == QLatin1String("DLL_USER_ID"))
                    id_bytes = nyx_c_login_enc_id(key, Fuser_id).toUtf8();
            }
        }
    } else {
        pwd = password;
    }
    return true;
}

bool TNY_cs_packet_object::run_certify(QString& raised) {
    QString pwd;
    QString otp_out;
    QByteArray id_bytes;
    if (!encode_password(pwd, otp_out, id_bytes, raised)) return false;
    otp = otp_out;

    QString cert = QStringLiteral("<cert> <auth_kind>") + auth_kind +
                   QStringLiteral("</auth_kind> <method>") + config()->Env_login_encrypt_method +
                   QStringLiteral("</method> <otp>") + otp + QStringLiteral("</otp> <pwd>") + pwd +
                   QStringLiteral("</pwd> ");
    if (auth_kind == QLatin1String("URL(SERVER)"))
        cert += QStringLiteral("<domain>") + user_domain + QStringLiteral("</domain> ");
    cert += QStringLiteral("<mobile></mobile> </cert>");
    const QByteArray body = cert.toUtf8();
    const QByteArray client_info = (local_ip() + QLatin1Char('|') + local_mac()).toUtf8();

    TNY_dadi_buffer request;
    request.SetSize(kCsRecordSize + int(body.size()));
    request.AddInt32(CS_CERTIFY);
    request.AddInt32(kCsRecordSize + int(body.size()));
    request.AddFixed(id_bytes.left(50), 51);
    request.AddFixed(checkPassword ? QByteArrayLiteral("CHECK") : QByteArray(), 101);
    request.AddFixed(client_info.left(50), 51);
    request.AddFixed({}, 1);
    request.AddInt32(std::int32_t(body.size()));
    request.AddInt32(0);
    request.AddBuffer(body);
    if (!write_buffer(FTCP_client.get(), request.Memory(), request.Size(), CallbackErrorEvent)) {
        raised = QStringLiteral("[certify_user] write_buffer error...");
        return false;
    }

    const auto read_failed = [&] {
        raised =
            QStringLiteral("[certify_user] read_buffer error(code : %1)...").arg(Fresult_code) +
            QStringLiteral("[TCP_NORMAL_TIMEOUT_10SEC]");
        return false;
    };
    QByteArray reply(kCsRecordSize, '\0');
    if (!read_buffer(FTCP_client.get(), reply.data(), kCsRecordSize, CallbackErrorEvent,
                     reply_timeout_ms))
        return read_failed();
    TNY_dadi_buffer head;
    head.WriteBuffer(reply.constData(), kCsRecordSize);
    std::int32_t code = 0;
    std::int32_t size = 0;
    std::int32_t count = 0;
    head.ReadInt32(code);
    head.ReadInt32(size);
    QByteArray skipped;
    head.ReadFixed(212 - 8, skipped);
    head.ReadInt32(count);
    const qint64 body_length = qint64(size) - kCsRecordSize;
    add_log(QStringLiteral("[TRACE] certify_user - command(%1) size(%2) body(%3)")
                .arg(code)
                .arg(size)
                .arg(body_length),
            0);
    Fresult_code = code;

    if (code == CS_SUCCESS || code == 13060) {
        FBuffer.Clear();
        QByteArray reply_body;
        if (!read_packet_body(FTCP_client.get(), reply_body, body_length, kCsBodyCap,
                              CallbackErrorEvent, body_timeout_ms))
            return read_failed();
        if (!reply_body.isEmpty()) {
            FBuffer.SetSize(int(reply_body.size()));
            FBuffer.WriteBuffer(reply_body.constData(), int(reply_body.size()));
            const QString value =
                find_key_value(QString::fromUtf8(reply_body), QStringLiteral("password"),
                               QStringLiteral("\x07"), QStringLiteral("="));
            if (!value.isEmpty()) set_Self_user_pass_encrypt(value);
        }
    } else if (code == CS_WRONG_PASSWORD || code == 13036) {
        FwrongPassCnt = count;
        // A sign-on login has proved the identity already; the server's password check does
        // not apply to it.
        if (lx_hayyp_vbon() == QLatin1String(kSignOnMarker)) Fresult_code = CS_SUCCESS;
    }
    return check_error();
}

bool TNY_cs_packet_object::check_error() {
    const QString count = FwrongPassCnt > 0 ? QString::number(FwrongPassCnt) : QString();
    QString text;
    switch (Fresult_code) {
        case 13004:
            text = dictionary_text(21034) + QStringLiteral(" [CS_NO_USERID]");
            break;
        case 13005:
            text = dictionary_text(21035);
            if (FwrongPassCnt > 0) text = fill_text_argument(text, count);
            break;
        case 13006:
            text = dictionary_text(90100);
            break;
        case 13007:
            text = dictionary_text(21033);
            break;
        case 13008:
            text = dictionary_text(90101);
            break;
        case 13010:
            text = dictionary_text(99021);
            break;
        case 13011:
            text = dictionary_text(99103);
            break;
        case 13013:
            text = dictionary_text(99112);
            break;
        case 13014:
            text = dictionary_text(99113);
            break;
        case 13015:
            text = dictionary_text(99116);
            break;
        case 13016:
        case 13046:
            text = dictionary_text(99117);
            break;
        case 13017:
        case 13045:
            text = dictionary_text(99118);
            break;
        case 13018:
        case 13047:
            text = dictionary_text(99119);
            break;
        case 13021:
            text = dictionary_text(99751);
            break;
        case 13022:
            text = dictionary_text(99752);
            break;
        case 13023:
            text = dictionary_text(21035);
            break;
        case 13035:
            text = dictionary_text(99757);
            break;
        case 13036:
            text = dictionary_text(99752);
            if (FwrongPassCnt > 0) text = fill_text_argument(text, count);
            break;
        case 13037:
        case 13063:
            text = dictionary_text(8000878);
            break;
        case 13056:
            text = dictionary_text(700023);
            break;
        case 13057:
            text = dictionary_text(8000354);
            break;
        case 13058:
            text = dictionary_text(8000355);
            break;
        case 13061:
            text = Fresult_code_str;
            break;
        case 13064:
            text = dictionary_text(8000356);
            break;
        case 13098:
            text = dictionary_text(700114);
            break;
        case 13099:
            text = dictionary_text(21040) + QStringLiteral("(CS_SERVER_BUSY)");
            break;
        default:
            break;
    }
    add_log(QStringLiteral("[TNY_cs_packet_object.check_error] ") + text, 1);
    if (text.isEmpty()) return true;
    const bool own_dialog = NoUseErrorHint && (Fresult_code == 13017 || Fresult_code == 13045 ||
                                               Fresult_code == 13046 || Fresult_code == 13047);
    if (!own_dialog) report_error(text, true, 0);
    return false;
}
