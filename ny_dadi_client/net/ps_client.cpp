// The presence-server client object: connection, Execute and its command dispatch, the error
// reports, the id list setter and the reply helpers (wire commands, "OTS" bodies, masking).
#include "net/ps_client.h"

#include <QRegularExpression>
#include <mutex>

#include "config/dadi_config.h"
#include "core/cipher_hash.h"
#include "core/date_time.h"
#include "core/log_thread.h"
#include "core/text_lookup.h"
#include "core/token_strings.h"
#include "net/command_codes.h"
#include "net/net_settings.h"
#include "net/net_socket.h"

namespace {

std::mutex g_last_lock;
QString g_last_search_json;

// Bytes 5 to 11 of an "OTS" body hold the key; the hex cipher text starts at byte 12.
constexpr int kOtsKeyOffset = 4;
constexpr int kOtsKeyLength = 7;
constexpr int kOtsTextOffset = 11;

}  // namespace

QString ps_last_search_json() {
    std::lock_guard g(g_last_lock);
    return g_last_search_json;
}

void set_ps_last_search_json(const QString& text) {
    std::lock_guard g(g_last_lock);
    g_last_search_json = text;
}

int ps_wire_command(int command, int compress_type) {
    if (compress_type != 0 && compress_type != 1) return 0;
    const bool lz = compress_type == 1;
    switch (command) {
        case 6005:
        case 6006:
            return lz ? 6805 : 6005;
        case 6007:
        case 6009:
        case 6013:
        case 6015:
        case 6017:
        case 6018:
        case 6031:
            return lz ? command + 800 : command;
        case 6030:
            return lz ? 6830 : 6033;
        default:
            return command;
    }
}

QByteArray ps_decipher_ots(const QByteArray& body) {
    if (!body.startsWith("OTS") || body.size() <= kOtsTextOffset) return body;
    const QString key = QString::fromUtf8(body.mid(kOtsKeyOffset, kOtsKeyLength));
    const QString hex = QString::fromLatin1(body.mid(kOtsTextOffset));
    // The text ends at its first NUL, as a plain body does; only deciphering shows where.
    const QByteArray text = rc4_decrypt_text(hex, key).toUtf8();
    const qsizetype nul = text.indexOf('\0');
    return nul < 0 ? text : text.left(nul);
}

QString ps_mask_secrets(const QString& text) {
    // XML elements carry their value in the attribute "value"; JSON replies carry members.
    static const QRegularExpression xml(
        QStringLiteral(
            "(<\\s*(?:sip_pass|user_jumin)\\b[^>]*?\\bvalue\\s*=\\s*)(\"[^\"]*\"|'[^']*')"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression json(
        QStringLiteral(
            "(\"(?:sip_pass|user_jumin)\"\\s*:\\s*)(\"(?:[^\"\\\\]|\\\\.)*\"|[^,}\\]\\s]+)"),
        QRegularExpression::CaseInsensitiveOption);
    QString out = text;
    out.replace(xml, QStringLiteral("\\1\"****\""));
    out.replace(json, QStringLiteral("\\1\"****\""));
    return out;
}

TNY_ps_packet_object::TNY_ps_packet_object(const TNY_net_options& options)
    : TNY_network_component(options), FTCP_client(std::make_unique<TNY_tcp_client>(this)) {
    FUseThread = false;
    Fdraw_user_buddy_height = config()->get_draw_user_buddy(0);
}

TNY_ps_packet_object::~TNY_ps_packet_object() {
    disconnect_client(FTCP_client.get());
}

bool TNY_ps_packet_object::Connect() {
    const auto c = config();
    Options.host = c->Env_ps_ip;
    Options.port = c->Env_ps_port & 0xFFFF;
    net_options_from_config(*c, Options);
    apply_options(*FTCP_client);
    set_proxy_coninfo(&FTCP_client->IOHandler);
    const QString where = QStringLiteral(" IP[%1=%2]").arg(Options.host).arg(Options.port);
    add_log(QStringLiteral("[DEBUG] Connect to the ps server[start] ") + get_now_stamp() + where,
            3);
    FConnected = connect_client(FTCP_client.get(), 2, helper_event());
    add_log(QStringLiteral("[DEBUG] Connect to the ps server[end] ") + get_now_stamp() + where, 3);
    return FConnected;
}

void TNY_ps_packet_object::DisConnect() {
    if (FConnected)
        add_log(QStringLiteral("[DEBUG] Disconnect from the ps server ") +
                    get_ps_command_name(Fcommand),
                3);
    disconnect_client(FTCP_client.get());
    FConnected = false;
}

QString TNY_ps_packet_object::return_string() const {
    return QString::fromUtf8(return_ansi_string()).trimmed();
}

QByteArray TNY_ps_packet_object::return_ansi_string() const {
    const QByteArray bytes = FBuffer.Bytes();
    const qsizetype nul = bytes.indexOf('\0');
    return nul < 0 ? bytes : bytes.left(nul);
}

void TNY_ps_packet_object::keep_body(const QByteArray& body) {
    FBuffer.Clear();
    if (body.isEmpty()) return;
    FBuffer.SetSize(int(body.size()));
    FBuffer.WriteBuffer(body.constData(), int(body.size()));
}

void TNY_ps_packet_object::set_search_user_id(const QString& ids) {
    Fsearch_user_id.clear();
    FMemoryCount = 0;
    for (const QString& raw : ids.split(QLatin1Char('|'))) {
        const QString id = raw.trimmed();
        if (id.isEmpty()) continue;
        bool take = true;
        if (find_user && find_user(id) == 2) {
            if (Fpicture_type == upict_all_item_recall) {
                if (is_friend && is_friend(id)) {
                    take = false;
                } else if (mark_refind) {
                    mark_refind(id);
                }
            } else if (Fcommand != PS_GET_USERS_REFRESH) {
                take = false;
            }
        }
        if (take)
            Fsearch_user_id.prepend(id + QLatin1Char('\r'));
        else
            ++FMemoryCount;
    }
    Fsearch_user_id = cut_last_delimiter(Fsearch_user_id, QLatin1Char('\r'));
    if (Fsearch_user_id.trimmed().isEmpty()) Fsearch_user_id.clear();
    Fansi_user_id = Fsearch_user_id.toUtf8();
}

void TNY_ps_packet_object::report_network_error(const QString& text, bool log_and_hint, int code) {
    FOccursError = true;
    if (log_and_hint) add_log(text, 1);
    forward_error(text, log_and_hint, code);
}

TNY_callback_network_error TNY_ps_packet_object::helper_event() {
    if (!CallbackErrorEvent) return {};
    return
        [this](TNY_network_component*, TNY_tcp_client*, const QString& text, bool hint, int code) {
            FOccursError = true;
            forward_error(text, hint, code);
        };
}

void TNY_ps_packet_object::forward_error(const QString& text, bool hint, int code) {
    if (!CallbackErrorEvent) return;
    QString shown = text;
    const QString general = dictionary_text(99383);
    if (!is_unassigned_text(general) && code != 99341) {
        shown = general;
        if (config()->Env_no_use_network_hint) hint = false;
    }
    FError = shown;
    CallbackErrorEvent(this, FTCP_client.get(), shown, hint, code);
}

void TNY_ps_packet_object::report_result(const QString& text, TNY_error_position position) {
    if (position == uep_error) FOccursError = true;
    if (FOnError) FOnError(this, text, position);
}

bool TNY_ps_packet_object::Execute() {
    if (FQuering) return true;
    FQuering = true;
    struct Finish {
        TNY_ps_packet_object& c;
        ~Finish() {
            c.DisConnect();
            c.FQuering = false;
            c.FBuffer.Clear();
            if (c.FOnAfterEndEvent) c.FOnAfterEndEvent(&c);
        }
    } finish{*this};

    const QString name = get_ps_command_name(Fcommand);
    if ((Fcommand == PS_GET_USERS_INFO || Fcommand == PS_GET_USERS_REFRESH) &&
        Fsearch_user_id.isEmpty())
        return true;
    if (Fcommand == PS_GET_CONDITION && Fsearch_condition.isEmpty()) return false;

    try {
        if (!FConnected || !FTCP_client->Connected()) Connect();
        if (!FConnected) {
            report_network_error(QStringLiteral("[%1] Do not connect. IP[%2] Port[%3]")
                                     .arg(name, Options.host)
                                     .arg(Options.port),
                                 false, -1);
            report_network_error(
                dictionary_text(99341) + QLatin1Char('\r') + QStringLiteral("[Module] ") + name,
                true, 99341);
            return false;
        }
        return dispatch();
    } catch (const std::exception& e) {
        report_network_error(QStringLiteral("[%1] %2").arg(name, QString::fromUtf8(e.what())), true,
                             -1);
        throw TNY_ps_exception(e.what());
    }
}

bool TNY_ps_packet_object::dispatch() {
    switch (Fcommand) {
        // The text commands each run their one request.
        case 6058:
            return get_buddy_request_list();
        case 6057:
            return get_group_userlist();
        case 6201:
            return get_user_buddy();
        case 6204:
            return get_user_buddy_tree();
        case 6205:
            return get_user_buddy_tree_group();
        case 6055:
            return get_user_state();
        case 6052:
            return get_expired_user_name();
        case 6005:
        case 6006:
            return get_user_info();
        case 6007:
            return get_condition();
        case 6009:
            return get_org(QStringLiteral("get_base_class"));
        case 6013:
            return get_org(QStringLiteral("get_child_class"));
        case 6015:
            return get_org(QStringLiteral("get_class_all_user"));
        case 6017:
            return get_org(QStringLiteral("get_class_online_user"));
        case 6018:
            return get_org(QStringLiteral("get_class_login_user"));
        case 6030:
            return get_org(QStringLiteral("get_class_user"));
        case 6031:
            return get_org(QStringLiteral("get_class_user_node"));
        case 6032:
            return get_org(QStringLiteral("get_class_search_group"));
        case 6106:
            return get_org(QStringLiteral("get_my_manager"));
        case 6050:
        case 6051:
        case 6053:
        case 6056:
        case 6059:
        case 6060:
            return get_condition_json();
        case 6054:
            return get_search_group();
        default:
            return true;
    }
}
