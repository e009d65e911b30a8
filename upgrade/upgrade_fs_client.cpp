// The release package download from the file server.
#include "upgrade/upgrade_fs_client.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <algorithm>
#include <cstdio>

#include "core/log_thread.h"
#include "core/text_lookup.h"
#include "net/net_packet.h"
#include "net/net_socket.h"
#include "platform/ansi_codec.h"

namespace {

constexpr qint32 kGetNew = 7019, kPutNew = 7015, kGetOld = 7013, kPutOld = 7014;
constexpr int kNewRequestSize = 88, kOldRequestSize = 4108;
constexpr int kHeadTimeoutMs = 10000, kDataTimeoutMs = 20000;
constexpr qint64 kBlock = 8192;
// A hash longer than this is no MD5 text, whatever the head says.
constexpr qint32 kMaxHashBytes = 1024;

qint32 get32(const char* p) {
    return qFromLittleEndian<qint32>(p);
}

// The longest beginning of text whose encoding fits max_bytes, cut between characters.
QByteArray encoded_left(const QString& text, int max_bytes, bool utf8) {
    QString t = text;
    for (;;) {
        const QByteArray b = utf8 ? t.toUtf8() : to_ansi(t);
        if (b.size() <= max_bytes) return b;
        t.chop(t.size() >= 2 && t.at(t.size() - 1).isLowSurrogate() ? 2 : 1);
    }
}

}  // namespace

TNY_fs_packet_object::TNY_fs_packet_object(const TNY_net_options& options)
    : TNY_network_component(options), client_(new TNY_tcp_client(this)) {
    FUseThread = false;
}

TNY_fs_packet_object::~TNY_fs_packet_object() {
    disconnect_client(client_);
    delete client_;
}

QByteArray TNY_fs_packet_object::new_request() const {
    QByteArray b = encode_packet_head(kGetNew, kNewRequestSize);
    b.resize(kNewRequestSize, '\0');
    const QByteArray id = encoded_left(user_id_, 59, false);
    b.replace(8, id.size(), id);
    const QByteArray v = QByteArray::number(version).left(19);
    b.replace(68, v.size(), v);
    return b;
}

QByteArray TNY_fs_packet_object::old_request() const {
    QByteArray b = encode_packet_head(kGetOld, kOldRequestSize);
    b.resize(kOldRequestSize, '\0');
    const QByteArray id = encoded_left(user_id_, 50, true);
    b.replace(12, id.size(), id);
    return b;
}

bool TNY_fs_packet_object::Connect() {
    apply_options(*client_);
    set_proxy_coninfo(&client_->IOHandler);
    client_->ConnectStepMs = 3000;  // 3000 ms, then 6000 ms
    connected_ = connect_client(client_, 2, CallbackErrorEvent);
    return connected_;
}

void TNY_fs_packet_object::DisConnect() {
    disconnect_client(client_);
    connected_ = false;
}

void TNY_fs_packet_object::report(const QString& text, bool hint) {
    error_ = text;
    if (CallbackErrorEvent) CallbackErrorEvent(this, client_, text, hint, 0);
}

int TNY_fs_packet_object::fail(const QString& text) {
    error_ = text;
    return -1;
}

bool TNY_fs_packet_object::Execute(bool no_disconnect) {
    result_code_ = 0;
    if (!connected_ || !client_->Connected()) Connect();
    if (!connected_) {
        report(dictionary_text(99341), true);
        return false;
    }
    bool ok = false;
    if (command == kUpgradeCommandDownload) {
        const int r = download();
        result_code_ = r;
        ok = r == 1;
        if (r < 0) report(error_, true);
    }
    if (!no_disconnect) DisConnect();
    return ok;
}

int TNY_fs_packet_object::download() {
    if (params.size() < 2) return fail(QStringLiteral("The parameter count is less than 3."));
    QString folder = params.at(0);
    if (!folder.endsWith(u'/')) folder += u'/';
    const QString file = folder + params.at(1);
    if (!QFileInfo(folder).isDir() && !QDir().mkdir(folder))
        return fail(QStringLiteral("Cannot create ") + folder);

    const QByteArray request = old_exchange ? old_request() : new_request();
    if (!write_buffer(client_, request.constData(), request.size(), CallbackErrorEvent))
        return fail(QStringLiteral("write_buffer error..."));

    const int head_size = old_exchange ? 8 : 12;
    char head[12] = {};
    const auto head_error = [](qint32 code) {
        return QStringLiteral("read_buffer error(code : %1)...[TCP_NORMAL_TIMEOUT_10SEC]")
            .arg(code);
    };
    if (!read_buffer(client_, head, head_size, CallbackErrorEvent, kHeadTimeoutMs))
        return fail(head_error(get32(head)));
    const qint32 reply = get32(head);
    if (reply != (old_exchange ? kPutOld : kPutNew))
        return fail(QStringLiteral("It failed to download the program..."));
    const qint64 total = get32(head + 4);
    qint64 hash_len = 0;
    if (!old_exchange) {
        const qint32 n = get32(head + 8);
        if (n < 0 || n > kMaxHashBytes || 12 + qint64(n) > total)
            return fail(QStringLiteral("MD5 hash error"));
        hash_len = n;
        QByteArray h(n, '\0');
        if (!read_buffer(client_, h.data(), n, CallbackErrorEvent, kDataTimeoutMs))
            return fail(head_error(reply));
        const qsizetype nul = h.indexOf('\0');
        hash_ = QString::fromUtf8(nul < 0 ? h : h.left(nul)).trimmed();
        if (hash_.isEmpty()) return fail(QStringLiteral("MD5 hash error"));
    }
    const qint64 length = total - head_size - hash_len;
    if (length < 1) return fail(QStringLiteral("Please confirm the file to download..."));

    if (OnProgress) OnProgress(0, length);
    const QString part = file + QStringLiteral(".part");
    QFile out(part);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return fail(QStringLiteral("Cannot create ") + part);
    QByteArray block(int(std::min(length, kBlock)), '\0');
    qint64 count = 0;
    bool cancelled = false;
    while (count < length) {
        const qint64 n = std::min(length - count, kBlock);
        if (!read_buffer(client_, block.data(), n, CallbackErrorEvent, kDataTimeoutMs)) {
            out.close();
            QFile::remove(part);
            return fail(
                QStringLiteral("Read time out. [%1] [%2] [%3] [%4 Kbytes]")
                    .arg(file, QStringLiteral("read_buffer error...[TCP_NORMAL_TIMEOUT_60SEC]"))
                    .arg(n)
                    .arg(length / 1024));
        }
        if (cancel_) {
            cancelled = true;
            break;
        }
        if (out.write(block.constData(), n) != n) {
            out.close();
            QFile::remove(part);
            return fail(QStringLiteral("Cannot write ") + part);
        }
        count += n;
        if (OnProgress) OnProgress(count, length);
    }
    out.close();
    if (cancelled) {
        QFile::remove(part);
        return 2;
    }
    // rename(2) replaces the old package in one step.
    if (std::rename(QFile::encodeName(part).constData(), QFile::encodeName(file).constData()) !=
        0) {
        QFile::remove(part);
        return fail(QStringLiteral("Cannot create ") + file);
    }
    if (OnProgress) OnProgress(length, length);
    add_log(QStringLiteral("[download] complete ") + file, 3);
    return 1;
}
