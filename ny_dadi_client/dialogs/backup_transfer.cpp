// The backup window's file-server dialogues: the connection, sending the archive frame by frame
// (each piece enciphered on its own under a fresh data key that travels in the first frame,
// itself enciphered under the installation's key) and fetching it back the same way.
//
// The data key is a secret: it is never logged. Received lengths are checked against the frame
// before any byte is deciphered or written.
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "config/dadi_config.h"
#include "controls/custom_progress_bar.h"
#include "core/cipher_hash.h"
#include "core/log_thread.h"
#include "core/text_lookup.h"
#include "dialogs/backup_form.h"
#include "dialogs/msgbox.h"
#include "net/fs_client.h"
#include "net/network_component.h"
#include "platform/ansi_codec.h"

namespace {

constexpr int kFrameMode = 2;
constexpr int kReplyMs = 10000;
constexpr int kRequestReplyMs = 3000;

// The installation's cipher key as the helpers take it.
QByteArray installation_key() {
    return config()->Env_encrypt_Key.toUtf8();
}

// The first frame's block: eight zero bytes, "AES-256|" and the enciphered data key, NUL-ended.
QByteArray key_block(const QString& data_key) {
    const QString sealed = aes_cbc_encrypt_text(installation_key(), data_key);
    if (sealed.isEmpty()) return {};
    QByteArray block(kFsKeyRecordSize, '\0');
    const QByteArray text = QByteArrayLiteral("AES-256|") + sealed.toLatin1();
    if (8 + text.size() >= kFsKeyRecordSize) return {};
    block.replace(8, text.size(), text);
    return block;
}

// The data key of a received first frame's data area; empty when it cannot be read.
QString data_key_of(const QByteArray& data) {
    const QByteArray text = data.mid(8, kFsKeyRecordSize - 8);
    const QList<QByteArray> fields = text.left(text.indexOf('\0')).split('|');
    if (fields.size() < 2) return {};
    return aes_cbc_decrypt_text(installation_key(), QString::fromLatin1(fields[1]));
}

// The data area's text up to the first zero byte: UTF-8 when valid, else ANSI.
QString frame_text(const QByteArray& frame) {
    QByteArray data = frame.mid(12, kFsDataSize);
    data.truncate(data.indexOf('\0') < 0 ? data.size() : data.indexOf('\0'));
    const QString utf8 = QString::fromUtf8(data);
    return utf8.toUtf8() == data ? utf8 : from_ansi(data);
}

void pump() {
    QCoreApplication::processEvents();
}

}  // namespace

bool TFM_backup_database::PL_tcp_client_connect() {
    if (!FC_ftp_client) FC_ftp_client = std::make_unique<TNY_tcp_client>();
    if (FC_ftp_client->Connected()) return true;
    const auto c = config();
    FC_ftp_client->Host = c->get_fs_ip({});
    FC_ftp_client->Port = c->get_fs_port();
    if (connect_client(FC_ftp_client.get(), 2, {})) return true;
    add_log(QStringLiteral("[PL_tcp_client_connect] exception - ") + last_network_error(), 0);
    return false;
}

void TFM_backup_database::PL_disconnect() {
    if (FC_ftp_client) disconnect_client(FC_ftp_client.get());
}

bool TFM_backup_database::PL_send(int command, int size, QByteArrayView data) {
    const QByteArray frame = make_fs_frame(command, size, kFrameMode, data);
    return write_buffer(FC_ftp_client.get(), frame.constData(), frame.size(), {});
}

bool TFM_backup_database::PL_read(QByteArray& frame, int timeout_ms) {
    frame = QByteArray(kFsFrameSize, '\0');
    return read_buffer(FC_ftp_client.get(), frame.data(), kFsFrameSize, {}, timeout_ms);
}

bool TFM_backup_database::PL_send_backup(const QString& user_id) {
    if (!PL_tcp_client_connect()) return false;
    QFile file(FC_filename);
    auto fail = [&](const QString& caption = {}) {
        PL_hint(10000072, caption);
        file.close();
        PL_disconnect();
        return false;
    };
    PGB_upload->SetMin(0);
    PGB_upload->SetMax(int(std::min<qint64>(QFileInfo(FC_filename).size(), INT_MAX)));
    QByteArray reply;
    if (!PL_send(FS_LOGINREADY, 0, to_ansi(user_id)) || !PL_read(reply, kReplyMs)) return fail();
    if (!file.open(QIODevice::ReadOnly)) return fail(file.errorString());
    const QByteArray name = QFileInfo(FC_filename).fileName().toUtf8().left(kFsDataSize);
    if (!PL_send(FS_UPLOADFILE, kFsFrameSize, name) || !PL_read(reply, kReplyMs) ||
        read_fs_frame_head(reply).command != FS_UPLOADREADY)
        return fail();
    const QString data_key = random_alnum(32);
    const QByteArray block = key_block(data_key);
    if (block.isEmpty() || !PL_send(FS_UPLOADSEND, kFsKeyRecordSize, block)) return fail();
    const QByteArray key = data_key.toUtf8();
    qint64 count = kFsKeyRecordSize;
    QByteArray piece(kFsDataSize, '\0');
    for (;;) {
        const qint64 n = file.read(piece.data(), kFsAesPlainSize);
        if (n < 0) return fail(file.errorString());
        if (n == 0) break;
        const int sealed = aes_cbc_encrypt_buffer(key, piece.data(), kFsDataSize, int(n));
        if (sealed <= 0) return fail();
        if (!PL_send(FS_UPLOADSEND, sealed, QByteArrayView(piece.constData(), sealed))) {
            showmodal_dialog(this, nullptr, {}, QStringLiteral("err - FS_UPLOADSEND"),
                             dictionary_text(800111), {});
            return fail();
        }
        count += n;
        PGB_upload->SetPosition(int(std::min<qint64>(count, INT_MAX)));
        pump();
    }
    PGB_upload->SetPosition(0);
    file.close();
    if (!PL_send(FS_UPLOADEND, kFsFrameSize, {}) || !PL_read(reply, kReplyMs)) return fail();
    const bool stored = read_fs_frame_head(reply).command == FS_UPLOADEND;
    if (stored) {
        FC_svr_filename = frame_text(reply);
        PL_hint(10000073);
    }
    PL_disconnect();
    return stored;
}

bool TFM_backup_database::PL_fetch_backup(const QString& user_id) {
    if (!PL_tcp_client_connect()) return false;
    QFile file(FC_target_filename + QStringLiteral(".part"));
    auto fail = [&](const QString& caption = {}) {
        PGB_download->SetPosition(0);
        PL_hint(10000074, caption);
        file.close();
        file.remove();
        PL_disconnect();
        return false;
    };
    QByteArray reply;
    if (!PL_send(FS_LOGINREADY, kFsFrameSize, to_ansi(user_id.left(50))) ||
        !PL_read(reply, kReplyMs) || read_fs_frame_head(reply).command != FS_LOGINREADY)
        return fail();
    const QByteArray name = (user_id + QStringLiteral(".zip")).toUtf8().left(kFsDataSize);
    if (!PL_send(FS_DOWNLOADFILE_V2, kFsFrameSize, name) || !PL_read(reply, kRequestReplyMs))
        return fail();
    // Any other answer means the server has no backup to give: it fails here instead of
    // fetching an empty file.
    if (read_fs_frame_head(reply).command != FS_DOWNLOADREADY) return fail();
    bool number = false;
    const qint64 size = frame_text(reply).trimmed().toLongLong(&number);
    if (!number || size <= 0) return fail();
    PGB_download->SetMin(0);
    PGB_download->SetMax(int(std::min<qint64>(size, INT_MAX)));
    QDir().mkpath(QFileInfo(FC_target_filename).absolutePath());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return fail(file.errorString());
    if (!PL_send(FS_DOWNLOADSEND, kFsFrameSize, {}) || !PL_read(reply, kReplyMs)) return fail();
    qint64 received = read_fs_frame_head(reply).size;
    if (received < 0 || received > kFsDataSize) return fail();
    const QString data_key = data_key_of(reply.mid(12));
    if (data_key.isEmpty()) return fail();
    const QByteArray key = data_key.toUtf8();
    while (received < size) {
        if (!PL_read(reply, kReplyMs)) return fail();
        const TNY_fs_frame_head head = read_fs_frame_head(reply);
        if (head.command != FS_DOWNLOADSEND && head.command != FS_DOWNLOADEND) return fail();
        if (head.size < 0 || head.size > kFsDataSize) return fail();
        if (head.size > 0) {
            received += head.size;
            char* data = reply.data() + 12;
            const int plain = aes_cbc_decrypt_buffer(key, data, kFsDataSize, head.size);
            // A piece that does not decipher would leave a hole in the archive.
            if (plain <= 0 || file.write(data, plain) != plain) return fail();
        }
        PGB_download->SetPosition(int(std::min<qint64>(received, INT_MAX)));
        pump();
        if (head.command == FS_DOWNLOADEND) break;
    }
    file.close();
    QFile::remove(FC_target_filename);
    if (!file.rename(FC_target_filename)) return fail(file.errorString());
    PL_disconnect();
    return true;
}
