// The file-server client object: frames, the RC4 file cipher, connecting through the SOCKS
// proxy of the settings, the abort frame and the state reports shown in the transcript line.
#include "net/fs_client.h"

#include <QFile>
#include <cstring>

#include "config/dadi_config.h"
#include "core/dadi_buffer.h"
#include "core/log_thread.h"
#include "net/net_settings.h"

QByteArray make_fs_frame(std::int32_t command, std::int32_t size, std::int32_t mode,
                         QByteArrayView data) {
    TNY_dadi_buffer frame;
    frame.SetSize(kFsFrameSize);
    frame.AddInt32(command);
    frame.AddInt32(size);
    frame.AddInt32(mode);
    frame.AddBuffer(data.data(), int(std::min<qsizetype>(data.size(), kFsDataSize)));
    return frame.Bytes();
}

TNY_fs_frame_head read_fs_frame_head(const QByteArray& frame) {
    TNY_fs_frame_head head;
    TNY_dadi_buffer b;
    b.WriteBuffer(frame.constData(), int(std::min<qsizetype>(frame.size(), 12)));
    b.ReadInt32(head.command);
    b.ReadInt32(head.size);
    b.ReadInt32(head.mode);
    return head;
}

TFileEncryptor::TFileEncryptor(const QString& Akey) {
    const QByteArray key = Akey.toUtf8();
    if (key.isEmpty() || key.size() > 256) return;
    for (int n = 0; n < 256; ++n) s_[n] = std::uint8_t(n);
    std::uint8_t j = 0;
    for (int n = 0; n < 256; ++n) {
        j = std::uint8_t(j + s_[n] + std::uint8_t(key[n % key.size()]));
        std::swap(s_[n], s_[j]);
    }
    valid_ = true;
}

void TFileEncryptor::crypt(char* data, qsizetype n) {
    if (!valid_) return;
    auto* p = reinterpret_cast<std::uint8_t*>(data);
    for (qsizetype k = 0; k < n; ++k) {
        i_ = std::uint8_t(i_ + 1);
        j_ = std::uint8_t(j_ + s_[i_]);
        std::swap(s_[i_], s_[j_]);
        p[k] ^= s_[std::uint8_t(s_[i_] + s_[j_])];
    }
}

int TFileEncryptor::crypt(QByteArray& data) {
    if (!valid_) return -1;
    crypt(data.data(), data.size());
    return int(data.size());
}

TNY_ftp::TNY_ftp(const TNY_net_options& options)
    : TNY_network_component(options), FTCP_client(std::make_unique<TNY_tcp_client>(this)) {}

TNY_ftp::~TNY_ftp() {
    disconnect_server();
}

void TNY_ftp::set_user_id(const QString& id) {
    Fuser_id = id;
    Fansi_user_id = id.toUtf8();
}

void TNY_ftp::apply_socks_proxy(TNY_io_handler* handler) {
    if (!handler) return;
    const auto c = config();
    if (!c->Env_use_proxy) {
        handler->TransparentProxy.reset();
        return;
    }
    if (c->Env_proxy_kind != 1 && c->Env_proxy_kind != 2) return;
    FTCP_socks_info.kind = c->Env_proxy_kind == 1 ? TNY_proxy_kind::socks4 : TNY_proxy_kind::socks5;
    FTCP_socks_info.host = c->Env_proxy_ip.trimmed();
    FTCP_socks_info.port = quint16(c->Env_proxy_port & 0xFFFF);
    FTCP_socks_info.user = c->Env_proxy_user;
    FTCP_socks_info.pass = c->Env_proxy_pass;
    FTCP_socks_info.enabled = true;
    handler->TransparentProxy = FTCP_socks_info;
}

bool TNY_ftp::connect_server() {
    const auto c = config();
    QString host = c->get_fs_ip({});
    int port = Lineinfo ? Lineinfo->ftp_port() : ftp_port;
    if (migV2) {
        host = ftp_host;
        port = ftp_port;
    }
    Options.host = host;
    Options.port = port;
    net_tls_from_config(*c, Options.tls);
    apply_options(*FTCP_client);
    apply_socks_proxy(&FTCP_client->IOHandler);
    const QString where = QStringLiteral("IP[%1=%2]").arg(host).arg(port);
    add_log(QStringLiteral("[DEBUG] Connect to the file server[start] ") + where, 3);
    FConnected = connect_client(FTCP_client.get(), 2, CallbackErrorEvent);
    add_log(QStringLiteral("[DEBUG] Connect to the file server[end] ") + where, 3);
    if (!FConnected) {
        const QString text = Lineinfo ? QStringLiteral("Connect. [%1] %2 : %3")
                                            .arg(Lineinfo->ftp_p2p() ? QStringLiteral("True")
                                                                     : QStringLiteral("False"),
                                                 host)
                                            .arg(port)
                                      : QStringLiteral("Connect. %1 : %2").arg(host).arg(port);
        report_state(text + QLatin1Char('\r') + last_network_error(), true);
    }
    return FConnected;
}

void TNY_ftp::disconnect_server() {
    disconnect_client(FTCP_client.get());
}

void TNY_ftp::send_abort(int command) {
    const QByteArray frame = make_fs_frame(
        command, kFsFrameSize, filetype == uftp_svr_down_plugin ? fs_mode_plugin : fs_mode_store);
    write_buffer(FTCP_client.get(), frame.constData(), frame.size(), CallbackErrorEvent);
    disconnect_server();
}

void TNY_ftp::report_state(const QString& text, bool is_error) {
    if ((is_error || FBreakStop) && Lineinfo) {
        if (!FBreakStop) Lineinfo->set_DownloadState(rdsError);
        FBreakStop = true;
        Lineinfo->set_Subject(text);
        if (!Lineinfo->deleted())
            Lineinfo->AddDrawDataDrawinfo(true, -5, QStringLiteral("ftp-Error"));
        Lineinfo->set_RunFileWork(false);
    }
    if (OnError) OnError(this, text, is_error ? uep_error : uep_normal);
}

bool TNY_ftp::send_frame(std::int32_t command, std::int32_t size, std::int32_t mode,
                         QByteArrayView data) {
    const QByteArray frame = make_fs_frame(command, size, mode, data);
    return write_buffer(FTCP_client.get(), frame.constData(), frame.size(), CallbackErrorEvent);
}

bool TNY_ftp::read_frame(QByteArray& frame) {
    frame = QByteArray(kFsFrameSize, '\0');
    return read_buffer(FTCP_client.get(), frame.data(), kFsFrameSize, CallbackErrorEvent,
                       reply_timeout_ms);
}

void TNY_ftp::redraw(bool force, const QString& label) {
    if (Lineinfo && !Lineinfo->deleted()) Lineinfo->AddDrawDataDrawinfo(force, -5, label);
}

QString TNY_ftp::break_reason() const {
    if (!Lineinfo) return {};
    QString reason;
    if (Lineinfo->deleted()) reason = QStringLiteral("Delete");
    if (Lineinfo->FormClose()) reason = QStringLiteral("Program Close");
    if (Lineinfo->DownloadState() == rdsCancel || Lineinfo->ClickDownloadState() == rdsCancel)
        reason = QStringLiteral("rdsCancel");
    return reason;
}

void TNY_ftp::fail_upload(const QString& text, QFile* file) {
    report_state(text, true);
    if (file) file->close();
    send_abort(FS_ERROR);
}

bool log_error_by_position(const QString& text, int position) {
    switch (position) {
        case uep_normal:
            add_log(text, 0);
            return false;
        case uep_error:
            add_log(QStringLiteral("[Error-uep_error] ") + text, 3);
            return false;
        case uep_error_buddy:
            add_log(QStringLiteral("[Error-uep_error_buddy] ") + text, 3);
            return false;
        default:
            add_log(QStringLiteral("[Error-uep_error_display] ") + text, 3);
            return true;
    }
}
