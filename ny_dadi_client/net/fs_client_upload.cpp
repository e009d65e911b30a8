// The upload conversation of the file-server client: login frame, file announcement, key
// record, the enciphered block frames without acknowledgement, and the end frame whose reply
// names the stored file.
#include <QFile>
#include <QFileInfo>
#include <optional>

#include "core/builtin_keys.h"
#include "core/cipher_hash.h"
#include "core/text_lookup.h"
#include "core/token_strings.h"
#include "net/command_codes.h"
#include "net/fs_client.h"
#include "platform/ansi_codec.h"

namespace {

// Reads up to max bytes (fewer only at the end of the file); -1 on a read error.
qint64 read_block(QFile& file, char* dest, qint64 max) {
    qint64 done = 0;
    while (done < max) {
        const qint64 r = file.read(dest + done, max - done);
        if (r < 0) return -1;
        if (r == 0) break;
        done += r;
    }
    return done;
}

QString n_text(double value) {
    return QString::number(qint64(value));
}

}  // namespace

void TNY_ftp::upload_file(bool Aheavy_file) {
    if (!Lineinfo) return;
    TNY_ftp_line& line = *Lineinfo;
    const QString file_name = line.file_name();
    const QString tag = QLatin1Char('<') + file_name + QLatin1Char('>');
    const QString method = enrypt_method.isEmpty() ? QStringLiteral("OTS") : enrypt_method;
    const bool aes = method == QLatin1String("AES-256");
    const bool ots = method == QLatin1String("OTS") || method == QLatin1String("OTP");
    const bool plain = method == QLatin1String("NO") || method == QLatin1String("NO_SERVER");
    const int session_key_size = int(session_key.toUtf8().size());

    // An unknown method or an OTS key that cannot key RC4 would send the file under an empty
    // key record or an empty key; refuse before anything goes out.
    if ((!aes && !ots && !plain) || (ots && (session_key_size < 1 || session_key_size > 256))) {
        FBreakStop = false;
        report_state(
            tag + QStringLiteral("[FS_UPLOADSEND] unsupported cipher method(%1)").arg(method),
            true);
        return;
    }

    if (!connect_server()) return;
    FBreakStop = false;
    Fstep_size = 0;
    report_state(QStringLiteral("Uploading."), false);
    line.set_DownloadState(rdsSending);
    line.set_ClickDownloadState(rdsSending);
    const QString address =
        QStringLiteral("IP=%1 Port=%2").arg(line.ftp_host()).arg(line.ftp_port());

    QByteArray reply;
    if (!send_frame(FS_LOGINREADY, kFsFrameSize, aes ? fs_mode_aes : fs_mode_store,
                    Fansi_user_id.left(50)))
        return fail_upload(tag + QStringLiteral("[FS_LOGINREADY] ") + last_network_error(),
                           nullptr);
    if (!read_frame(reply))
        return fail_upload(tag + QLatin1Char(' ') + last_network_error(), nullptr);
    if (read_fs_frame_head(reply).command != FS_LOGINREADY)
        return fail_upload(fill_text_argument(dictionary_text(91715), address), nullptr);

    QFile file(file_name);
    if (!file.open(QIODevice::ReadOnly))
        return fail_upload(fill_text_argument(dictionary_text(91717), address), nullptr);

    const QByteArray base_name = utf8_cut(QFileInfo(file_name).fileName(), kFsDataSize - 1);
    if (!send_frame(Aheavy_file ? FS_UPLOADFILE_HEAVY : FS_UPLOADFILE, kFsFrameSize,
                    method == QLatin1String("NO_SERVER") ? fs_mode_no_server : fs_mode_store,
                    base_name))
        return fail_upload(tag + QStringLiteral("[FS_UPLOADFILE] ") + last_network_error(), &file);
    if (!read_frame(reply))
        return fail_upload(tag + QLatin1Char(' ') + last_network_error(), &file);
    if (const int code = read_fs_frame_head(reply).command; code != FS_UPLOADREADY)
        return fail_upload(
            fill_text_argument(dictionary_text(91718),
                               file_name + QStringLiteral(" command-") + get_fs_command_name(code)),
            &file);

    // The key record and the per-file key.
    QString k;
    QString header;
    if (ots) {
        k = random_alnum(4);
        header = QStringLiteral("OTS|") + rc4_encrypt_text(k, session_key, false, true);
    } else if (aes) {
        k = random_alnum(32);
        header =
            QStringLiteral("AES-256|") + aes_cbc_encrypt_text(builtin_keys()->aes_key.toUtf8(), k);
    } else {
        header = method + QLatin1Char('|');
    }
    // Without a whole random key (or its enciphered copy) the file would go out in the clear.
    if ((ots && (k.size() != 4 || header.size() <= 4)) ||
        (aes && (k.size() != 32 || header.size() <= 8)))
        return fail_upload(tag + QStringLiteral("[FS_UPLOADSEND] no file key could be made"),
                           &file);
    QByteArray key_record(kFsKeyRecordSize, '\0');
    put_fixed_field(key_record, 8, to_ansi(header), kFsKeyRecordSize - 8 - 1);
    const std::int32_t key_mode = method == QLatin1String("NO_SERVER") ? fs_mode_no_server
                                  : aes                                ? fs_mode_aes
                                                                       : fs_mode_store;
    if (!send_frame(FS_UPLOADSEND, kFsKeyRecordSize, key_mode, key_record))
        return fail_upload(tag + QStringLiteral("[FS_UPLOADSEND] ") + last_network_error(), &file);
    Fstep_size += kFsKeyRecordSize;

    std::optional<TFileEncryptor> encryptor;
    if (ots) encryptor.emplace(k);
    const QByteArray aes_key = k.toUtf8();

    const double size = line.file_size();
    line.set_ProgressPos(0);
    line.set_ProgressMax(size);
    QByteArray data(kFsDataSize, '\0');
    for (;;) {
        if (const QString reason = break_reason(); !reason.isEmpty()) {
            FBreakStop = true;
            report_state(QStringLiteral("Break[%1] failed.[%2]").arg(reason, file_name), false);
            redraw(true, QStringLiteral("Break(True)-%1/%2").arg(n_text(Fstep_size), n_text(size)));
            file.close();
            send_abort(FS_ERROR);
            return;
        }
        data.fill('\0');
        const qint64 n = read_block(file, data.data(), aes ? kFsAesPlainSize : kFsDataSize);
        if (n < 0) return fail_upload(fill_text_argument(dictionary_text(91719), file_name), &file);
        Freal_size = double(n);
        if (n == 0) break;
        std::int32_t m = std::int32_t(n);
        if (aes) {
            m = aes_cbc_encrypt_buffer(aes_key, data.data(), kFsDataSize, int(n));
            if (m <= 0)
                return fail_upload(tag + QStringLiteral("[FS_UPLOADSEND] cipher error"), &file);
        } else if (encryptor) {
            encryptor->EncryptBytes(data);
        }
        if (!send_frame(FS_UPLOADSEND, m, aes ? fs_mode_aes : fs_mode_store, data))
            return fail_upload(tag + QStringLiteral("[FS_UPLOADSEND] ") + last_network_error(),
                               &file);
        Fstep_size += double(n);
        if (!line.working()) {
            line.set_ProgressPos(Fstep_size);
            redraw(false, QStringLiteral("Upload-ing"));
        }
    }

    // End of file. The line turns complete only once the server names the stored file: any
    // other answer leaves it failed, never complete under an old server name.
    file.close();
    if (!send_frame(FS_UPLOADEND_REQUEST, kFsFrameSize, aes ? fs_mode_aes : fs_mode_store, {}))
        return fail_upload(tag + QStringLiteral("[FS_UPLOADEND] ") + last_network_error(), nullptr);
    if (!read_frame(reply))
        return fail_upload(tag + QStringLiteral("[FS_UPLOADEND] ") + last_network_error(), nullptr);
    if (const int code = read_fs_frame_head(reply).command; code != FS_UPLOADEND)
        return fail_upload(
            tag + QStringLiteral("[FS_UPLOADEND] command-") + get_fs_command_name(code), nullptr);
    line.set_DownloadState(rdsComplete);
    line.set_ProgressPos(0);
    redraw(true, QStringLiteral("Upload-Complete"));
    line.set_file_svr_name(
        ansi_or_utf8_to_text(ansi_from_buffer(QByteArrayView(reply).sliced(12, kFsDataSize))));
    line.set_RunFileWork(false);
}
