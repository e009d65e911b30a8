// The DS client object: connection handling, Execute and its dispatch, error reporting,
// check_error, the server-list request (3093) and the connection test (3005). The server list
// itself is read in ds_server_list.cpp, the other requests are in ds_requests.cpp and the
// leave-message exchange in ds_leave_message.cpp.
#include "net/ds_client.h"

#include "config/dadi_config.h"
#include "config/prog_opt.h"
#include "core/date_time.h"
#include "core/log_thread.h"
#include "core/ny_thread.h"
#include "core/process_state.h"
#include "core/text_lookup.h"
#include "core/token_strings.h"
#include "net/command_codes.h"
#include "net/net_packet.h"
#include "net/net_settings.h"

namespace {

inline constexpr int kServerInfoHeadSize = 12;  // {code, size, n}

QString bool_text(bool v) {
    return v ? QStringLiteral("True") : QStringLiteral("False");
}

}  // namespace

TNY_ds_packet_object::TNY_ds_packet_object(const TNY_net_options& options)
    : TNY_network_component(options), FTCP_client(std::make_unique<TNY_tcp_client>(this)) {
    FUseThread = false;
    FTCP_client->OnDisconnected = [this] { on_disconnected(); };
}

TNY_ds_packet_object::~TNY_ds_packet_object() {
    // The receive thread uses this object; it is stopped and joined before anything goes.
    stop_recv_thread();
    wait_recv_thread_end();
    join_recv_thread();
    // Closing from here must not report through a half-destroyed object.
    FTCP_client->OnDisconnected = nullptr;
    disconnect_client(FTCP_client.get());
}

void TNY_ds_packet_object::set_user_id(const QString& id) {
    Fuser_id = id;
    Fansi_user_id = id.toUtf8();
}

QString TNY_ds_packet_object::data_params_text() const {
    QString out;
    for (const QString& line : FDataParams) out += line + QStringLiteral("\r\n");
    return out;
}

QString TNY_ds_packet_object::return_string() const {
    return trim_text(QString::fromUtf8(FBuffer.Bytes()));
}

QByteArray TNY_ds_packet_object::return_ansi_string() const {
    return FBuffer.Size() > 0 ? FBuffer.Bytes() : QByteArray();
}

QString TNY_ds_packet_object::error() const {
    std::lock_guard g(FErrorLock);
    return FError;
}

void TNY_ds_packet_object::report_error(const QString& text, bool hint) {
    if (hint) add_log(text, 1);
    if (CallbackErrorEvent && FTCP_client) {
        {
            std::lock_guard g(FErrorLock);
            FError = text;
        }
        CallbackErrorEvent(this, FTCP_client.get(), text, hint, 0);
    }
}

void TNY_ds_packet_object::on_disconnected() {
    report_error(QStringLiteral("[%1] disconnect...").arg(get_ds_command_name(command)), false);
    if (!FNomalDisconnect) DisConnect({});
}

bool TNY_ds_packet_object::Connect() {
    const auto c = config();
    net_options_from_config(*c, Options);
    if (!UseCheck) {
        Options.host = c->Env_ds_ip;
        Options.port = c->Env_ds_port & 0xFFFF;
    }
    // A connection the peer dropped is still open on our side; close it as our own disconnect.
    FNomalDisconnect = true;
    disconnect_client(FTCP_client.get());
    apply_options(*FTCP_client);
    if (UseCheck)
        set_test_proxy_coninfo(&FTCP_client->IOHandler);
    else
        set_proxy_coninfo(&FTCP_client->IOHandler);
    FNomalDisconnect = false;
    add_log(QStringLiteral("[TNY_ds_packet_object] Connect...") + get_ds_command_name(command), 3);
    FConnected = connect_client(FTCP_client.get(), 2, CallbackErrorEvent);
    return FConnected;
}

void TNY_ds_packet_object::DisConnect(const QString& position) {
    // From the main thread the receive thread must let go of the socket first.
    if (std::this_thread::get_id() != FRecvThreadId.load()) {
        stop_recv_thread();
        join_recv_thread();
    }
    FNomalDisconnect = true;
    add_log(QStringLiteral("[TNY_ds_packet_object] DisConnect...") + get_ds_command_name(command) +
                QStringLiteral("=>") + position,
            3);
    disconnect_client(FTCP_client.get());
    FConnected = false;
}

bool TNY_ds_packet_object::Execute(bool Ano_disconnect) {
    const QString name = get_ds_command_name(command);
    // A second request while one runs (a window event during a wait) would share the socket
    // mid-exchange; it is refused, and said so, instead of pretending success.
    // The receive thread owns the socket while the leave-message exchange runs.
    if (FQuering || FRecvRunning.load()) {
        add_log(QStringLiteral("[SEND DS SERVER-BUSY] command = ") + name, 3);
        report_error(QStringLiteral("[%1] busy: another request is still running.").arg(name),
                     false);
        return false;
    }
    FQuering = true;
    Fresult_code = 0;
    add_log(QStringLiteral("[SEND DS SERVER-START] command = ") + name, 3);

    bool result = false;
    if (!FConnected || !FTCP_client->Connected()) Connect();
    if (!FConnected) {
        if (!UseCheck) report_error(dictionary_text(99341), true);
    } else {
        QString raised;
        switch (command) {
            case DS_GET_SERVER_INFO:
                result = get_server_info(raised);
                break;
            case DS_CHECK_SERVER:
                result = check_server(raised);
                break;
            case DS_UPGRADE_CHECK:
                result = get_upgade_info(raised);
                break;
            case DS_GET_RULES:
            case DS_GET_RULES_AES:
                result = get_rule_info(raised);
                break;
            case DS_GET_BUDDY_DATA:
                result = get_buddy_data(raised);
                break;
            case DS_SAVE_BUDDY_DATA:
                result = save_buddy_data(raised);
                break;
            case NS_CHANGE_ALIAS:
            case NS_CHANGE_FIELD1:
                result = send_fields(raised);
                break;
            case NS_GET_LEAVE_MSG:
                // Sent before the thread starts, so that only one thread at a time uses the
                // socket; the pushes wait in the socket until the thread reads them.
                result = send_get_leave_msg(raised) && start_recv_thread();
                break;
            case DS_CHANGE_PASSWORD:
                result = change_password(raised);
                break;
            case DS_GET_TEVRA_TOKEN:
                result = get_tevra_token(raised);
                break;
            case DS_GET_CRYPTO_DATA:
                result = get_crypto_data(raised);
                break;
            case DS_SET_ALERT_KEYWORD:
                result = set_alert_keyword(raised);
                break;
            case DS_GET_ALERT_KEYWORD:
                result = get_alert_keyword(raised);
                break;
            case DS_GET_USER_INFO_TEXT:
                result = get_user_info_text(raised);
                break;
            default:
                result = false;
                break;  // 3300 and unknown codes
        }
        if (!raised.isEmpty()) {
            report_error(QStringLiteral("[%1] %2").arg(name, raised), true);
            DisConnect(QStringLiteral("Execute-1"));
            result = false;
        }
        add_log(QStringLiteral("[SEND DS SERVER-END] command = ") + name, 3);
    }

    FQuering = false;
    if (!Ano_disconnect || !result) {
        add_log(QStringLiteral("[DS server-DISCONNECT[%1] %2").arg(bool_text(Ano_disconnect), name),
                3);
        DisConnect(QStringLiteral("Execute-2> Ano_disconnect=%1,Result=%2")
                       .arg(bool_text(Ano_disconnect), bool_text(result)));
    }
    if (command != DS_GET_BUDDY_DATA) FBuffer.Clear();
    return result;
}

bool TNY_ds_packet_object::check_error() {
    QString text;
    if (Fresult_code > 0) {
        switch (Fresult_code) {
            case DS_SUCCESS:
                break;
            case DS_NO_USERID:
                text = dictionary_text(21034);
                break;
            case 3025:
                text = dictionary_text(21040);
                break;
            case 3027:
                text = dictionary_text(21036);
                break;
            case 3028:
                text = dictionary_text(99343) + QStringLiteral(" (Dispatch server)");
                break;
            case 3041:
                text = dictionary_text(99908);
                break;
            default:
                text = QStringLiteral("Unknown error.[code : %1]").arg(Fresult_code);
                break;
        }
    }
    if (text.isEmpty()) return true;
    report_error(text, true);
    DisConnect(QStringLiteral("check_error"));
    return false;
}

bool TNY_ds_packet_object::send_get_server_info(const QString& Agubun, const QString& Aposition,
                                                const TNotifyEvent& AServerInfoEvent,
                                                const TNY_callback_network_error& Anetwork_error,
                                                bool Ano_connect) {
    add_log(QStringLiteral("[ds_get_server_info] ") + Aposition, 3);
    CallbackErrorEvent = Anetwork_error;
    command = DS_GET_SERVER_INFO;
    set_user_id(own_user_id());
    gubun = Agubun;
    AfterSeverInfoEvent = AServerInfoEvent;
    // Both run: check_error reports the reply code's text even when the request failed. The
    // list counts as fetched only when the request itself succeeded too (a failed connect
    // leaves the code 0, which check_error alone would call success).
    const bool done = Execute(Ano_connect);
    const bool checked = check_error();
    return done && checked;
}

bool TNY_ds_packet_object::get_server_info(QString& raised) {
    const auto c = config();
    if (!is_blank(c->Env_ns_ip) && gubun == QLatin1String("ALL")) {
        add_log(
            QStringLiteral("get_server_info - NS server ip is assigned. IP[%1]").arg(c->Env_ns_ip),
            3);
        return true;
    }
    if (!is_blank(c->Env_ps_ip) && gubun == QLatin1String("PS")) {
        add_log(
            QStringLiteral("get_server_info - PS server ip is assigned. IP[%1]").arg(c->Env_ps_ip),
            3);
        return true;
    }
    if (is_blank(Fuser_id)) {
        report_error(dictionary_text(21073), true);
        return false;
    }

    const QString where = prog_opt().opt_is_out_user
                              ? QStringLiteral("OUTPC")
                              : QStringLiteral("PC-") + FTCP_client->LocalAddress();
    const QStringList fields{Fuser_id, where, {}, {}, c->Env_ds_ip, gubun};
    const QByteArray text = fields.join(QLatin1Char('\r')).toUtf8();
    const int n = int(text.size());

    const std::uint64_t started = tick64();
    TNY_dadi_buffer request;
    request.SetSize(kServerInfoHeadSize + n);
    request.AddInt32(DS_GET_SERVER_INFO);
    request.AddInt32(kServerInfoHeadSize + n);
    request.AddInt32(n);
    request.AddBuffer(text);
    if (!write_buffer(FTCP_client.get(), request.Memory(), request.Size(), CallbackErrorEvent) &&
        !last_closed_gracefully()) {
        raised =
            append_last_network_error(QStringLiteral("[get_server_info] write_buffer error..."));
        return false;
    }

    QByteArray head(kServerInfoHeadSize, '\0');
    if (!read_buffer(FTCP_client.get(), head.data(), kServerInfoHeadSize, CallbackErrorEvent,
                     reply_timeout_ms)) {
        if (!last_closed_gracefully()) {
            raised = append_last_network_error(
                QStringLiteral("[get_server_info] read_buffer error(code : %1)...")
                    .arg(Fresult_code) +
                QStringLiteral("[TCP_NORMAL_TIMEOUT_10SEC]"));
            return false;
        }
        head.fill('\0');
    }
    TNY_dadi_buffer reply;
    reply.WriteBuffer(head.constData(), kServerInfoHeadSize);
    std::int32_t code = 0;
    std::int32_t size = 0;
    std::int32_t count = 0;
    reply.ReadInt32(code);
    reply.ReadInt32(size);
    reply.ReadInt32(count);
    Fresult_code = code;

    if (code != DS_SUCCESS) {
        report_error(dictionary_text(700090), true);
        add_log(QStringLiteral("[TRACE] error - get_server_info - return command(%1)").arg(code),
                0);
        return false;
    }

    // The announced count is checked against the cap before anything is allocated; a bad one
    // closes the connection.
    if (!read_body(count, "get_server_info", code, raised)) return false;
    qint64 took = qint64(tick64() - started);
    if (took <= 0) took = 1000;
    ds_bandwidth_wait = int(qMin<qint64>(took, 1000000)) + 10000;

    splite_servers();
    log_server_addresses();

    const auto after = config();
    const bool all = gubun == QLatin1String("ALL");
    struct Need {
        const QString& ip;
        bool reported;
        const char* text;
    };
    const Need needs[] = {
        {after->Env_ns_ip, all, "The client do not get the ip of notification server."},
        {after->Env_ps_ip, true, "The client do not get the ip of presence server."},
        {after->Env_fs_ip, true, "The client do not get the ip of file server."},
        {after->Env_cs_ip, true, "The client do not get the ip of certify server."},
        {after->Env_fetch_ip, all, "The client do not get the ip of fetch server."},
    };
    bool complete = true;
    for (const Need& need : needs) {
        if (!is_blank(need.ip)) continue;
        complete = false;
        if (need.reported) {
            report_error(QString::fromLatin1(need.text), true);
            break;
        }
    }
    if (!complete)
        add_log(QStringLiteral("[get_server_info] the server list is incomplete. gubun=") + gubun,
                1);
    return complete;
}

void TNY_ds_packet_object::log_server_addresses() const {
    const auto c = config();
    const auto line = [](const char* kind, const QString& ip, int port) {
        add_log(QStringLiteral("[IP] %1 server ip : %2 port : %3")
                    .arg(QLatin1String(kind), ip)
                    .arg(port),
                0);
    };
    if (gubun == QLatin1String("FETCH-RETRY")) {
        line("fetch", c->Env_fetch_ip, c->Env_fetch_port);
    } else if (gubun == QLatin1String("PS-RETRY")) {
        line("PS", c->Env_ps_ip, c->Env_ps_port);
    } else {
        line("NS", c->Env_ns_ip, c->Env_ns_port);
        line("PS", c->Env_ps_ip, c->Env_ps_port);
        line("FS", c->Env_fs_ip, c->Env_fs_port);
        line("CS", c->Env_cs_ip, c->Env_cs_port);
        line("HTTP", c->Env_http_ip, c->Env_http_port);
        line("fetch", c->Env_fetch_ip, c->Env_fetch_port);
    }
}

bool TNY_ds_packet_object::check_server(QString& raised) {
    const QByteArray request = encode_packet_head(DS_CHECK_SERVER, kPacketHeadSize);
    if (!write_buffer(FTCP_client.get(), request.constData(), request.size(), CallbackErrorEvent) &&
        !last_closed_gracefully()) {
        raised = append_last_network_error(QStringLiteral("[check_server] write_buffer error..."));
        return false;
    }
    QByteArray reply(kPacketHeadSize, '\0');
    if (!read_buffer(FTCP_client.get(), reply.data(), kPacketHeadSize, CallbackErrorEvent,
                     reply_timeout_ms)) {
        if (!last_closed_gracefully()) {
            raised = append_last_network_error(
                QStringLiteral("[check_server] read_buffer error(code : %1)...").arg(Fresult_code) +
                QStringLiteral("[TCP_NORMAL_TIMEOUT_10SEC]"));
            return false;
        }
        reply.fill('\0');
    }
    const TNY_packet_head head = decode_packet_head(reply.constData());
    Fresult_code = head.command;
    add_log(QStringLiteral("[TRACE] check_server - command(%1) size(%2)")
                .arg(head.command)
                .arg(head.size),
            0);
    return true;
}

TNY_ds_packet_object& global_ds_client() {
    static TNY_ds_packet_object client;
    return client;
}
