// The download conversations of the file-server client: the line's file from the file server
// (login frame, file request, key record, data frames up to the end frame), the migrated file
// from the download server, and the HTTP download of a file named by URL.
//
// The file is written to "<local path>.part" and renamed only after the end frame 7011: a
// failed, cut or cancelled download removes its own part file and never touches a file that
// was there before. A data loop that reaches the announced size without the end frame is a
// failure, not a complete file.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <optional>

#include "core/builtin_keys.h"
#include "core/cipher_hash.h"
#include "core/log_thread.h"
#include "core/process_state.h"
#include "core/text_lookup.h"
#include "core/token_strings.h"
#include "net/fs_client.h"
#include "net/http_client.h"
#include "net/internet_transfer.h"
#include "platform/ansi_codec.h"

namespace {

QString n_text(double value) {
    return QString::number(qint64(value));
}

QString bool_text(bool v) {
    return v ? QStringLiteral("True") : QStringLiteral("False");
}

QString part_path_of(const QString& local) {
    return local + QStringLiteral(".part");
}

}  // namespace

bool TNY_ftp::read_frame_within(QByteArray& frame, int timeout_ms) {
    frame = QByteArray(kFsFrameSize, '\0');
    return read_buffer(FTCP_client.get(), frame.data(), kFsFrameSize, CallbackErrorEvent,
                       timeout_ms);
}

void TNY_ftp::fail_download(const QString& text, QFile* part, bool abort) {
    report_state(text, true);
    if (part) {
        part->close();
        part->remove();
    }
    if (abort)
        send_abort(FS_ERROR);
    else
        disconnect_server();
}

void TNY_ftp::download_file(bool Aheavy_file) {
    if (useHTTP)
        download_file_http();
    else
        download_file_tcp(Aheavy_file);
}

void TNY_ftp::download_file_tcp(bool Aheavy_file) {
    download_conversation(Aheavy_file, false);
}

void TNY_ftp::download_file_mig_v2() {
    download_conversation(false, true);
}

void TNY_ftp::download_conversation(bool Aheavy_file, bool mig) {
    if (!connect_server()) return;
    FBreakStop = false;
    Fstep_size = 0;
    TNY_ftp_line* line = Lineinfo;
    QString server_name = server_file;
    QString local = local_file;
    if (line) {
        line->set_DownloadState(rdsDownloading);
        line->set_ClickDownloadState(rdsDownloading);
        server_name = external_file ? line->ext_filepath() : line->file_svr_name();
        local = line->downurl();
    }
    const QString name = QFileInfo(local).fileName();
    const QString upper = server_name.toUpper();
    const bool is_mig = !mig && upper.endsWith(QLatin1String(".MIG"));
    const bool is_aes = !mig && upper.endsWith(QLatin1String(".UXAES"));
    const bool external = !mig && external_file;
    if (line)
        report_state(QStringLiteral("Downloading. working[%1] %2")
                         .arg(bool_text(line->working()), server_name),
                     false);
    else
        report_state(QStringLiteral("Downloading. ") + server_name, false);

    const bool plugin = filetype == uftp_svr_down_plugin;
    const bool no_server = enrypt_method == QLatin1String("NO_SERVER");
    std::int32_t mode = plugin ? fs_mode_plugin : (no_server ? fs_mode_no_server : fs_mode_store);
    std::int32_t head_mode = plugin ? fs_mode_plugin : fs_mode_store;
    if (mig) {
        mode = no_server ? fs_mode_no_server : fs_mode_store;
        head_mode = fs_mode_store;
    }
    for (std::int32_t* m : {&mode, &head_mode}) {
        if (is_mig) *m = 5;
        if (is_aes) *m = fs_mode_aes;
        if (external) *m = 12;
    }
    const std::int32_t frame_size = mig ? 0 : kFsFrameSize;
    const QString tag = name + QLatin1Char('>');
    const bool p2p = line && line->ftp_p2p();

    // Login.
    QByteArray reply;
    const QByteArray login =
        mig ? to_ansi(Fuser_id + QLatin1Char('|') + own_user_name()) : Fansi_user_id.left(50);
    if (!send_frame(FS_LOGINREADY, frame_size, mode, login))
        return fail_download(tag + QStringLiteral("[FS_LOGINREADY] ") + last_network_error(),
                             nullptr);
    if (!read_frame(reply))
        return fail_download(tag + QLatin1Char(' ') + last_network_error(), nullptr);
    if (read_fs_frame_head(reply).command != FS_LOGINREADY) {
        const QString where =
            line ? (p2p ? QStringLiteral("P2P IP=%1 Port=%2") : QStringLiteral("IP=%1 Port=%2"))
                       .arg(line->ftp_host())
                       .arg(line->ftp_port())
                 : QStringLiteral("IP=%1 Port=%2").arg(Options.host).arg(Options.port);
        return fail_download(fill_text_argument(dictionary_text(p2p ? 91716 : 91715), where),
                             nullptr);
    }

    // The file request.
    const QByteArray wanted = mig ? to_ansi(server_name) : server_name.toUtf8();
    const int request =
        mig ? FS_DOWNLOADFILE : (Aheavy_file ? FS_DOWNLOADFILE_HEAVY : FS_DOWNLOADFILE_V2);
    if (!send_frame(request, frame_size, mode, wanted.left(kFsDataSize - 1)))
        return fail_download(tag + QStringLiteral("[FS_DOWNLOADFILE] ") + last_network_error(),
                             nullptr);
    if (!read_frame_within(reply, file_reply_timeout_ms))
        return fail_download(tag + QStringLiteral("[FS_DOWNLOADFILE] ") + last_network_error(),
                             nullptr);
    const TNY_fs_frame_head answer = read_fs_frame_head(reply);
    if (!mig && answer.command >= FS_DOWN_VIRUS && answer.command <= FS_DOWN_NO_FILE) {
        static const TNYChatDownloadState kStates[] = {rdsVirus, rdsMimeCheck, rdsMimeFail,
                                                       rdsNoFile};
        if (line) line->set_DownloadState(kStates[answer.command - FS_DOWN_VIRUS]);
        send_abort(FS_ERROR);
        return;
    }
    if (answer.command != FS_DOWNLOADREADY)
        return fail_download(
            fill_text_argument(dictionary_text(p2p && !mig ? 91713 : 91712), server_name), nullptr);
    double file_size = 0;
    if (mig) {
        file_size = answer.size;
    } else {
        bool ok = false;
        const qint64 v =
            QString::fromUtf8(ansi_from_buffer(QByteArrayView(reply).sliced(12, kFsDataSize)))
                .trimmed()
                .toLongLong(&ok);
        file_size = ok ? double(v) : 0;
    }
    if (line) line->set_ProgressMax(file_size);
    // Nothing is made on disk for a file the server announces as empty or unreadable.
    if (file_size <= 0)
        return fail_download(fill_text_argument(dictionary_text(91714), server_name), nullptr);

    QDir().mkdir(QFileInfo(local).absolutePath());
    QFile part(part_path_of(local));
    if (part.exists()) part.remove();  // a stale part file of an earlier try
    if (!part.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return fail_download(fill_text_argument(dictionary_text(91711), local), nullptr);

    // The key record (or, for migrated stores and external files, the first content piece).
    std::optional<TFileEncryptor> encryptor;
    QByteArray aes_key;
    if (!server_name.toUtf8().contains('\\') || p2p) {
        if (!send_frame(FS_DOWNLOADSEND, frame_size, head_mode, {}))
            return fail_download(tag + QStringLiteral("[FS_DOWNLOADSEND] ") + last_network_error(),
                                 &part);
        if (!read_frame(reply))
            return fail_download(
                tag + (mig ? QStringLiteral(" ") : QStringLiteral("[FS_DOWNLOADSEND-HEADER] ")) +
                    last_network_error(),
                &part);
        const TNY_fs_frame_head head = read_fs_frame_head(reply);
        if (head.size < 0 || head.size > kFsDataSize)
            return fail_download(
                tag + QStringLiteral("[FS_DOWNLOADSEND-HEADER] bad size(%1)").arg(head.size),
                &part);
        Fstep_size += head.size;
        if (is_mig || external) {
            // The frame's data as its size says (not a fixed 139 bytes).
            if (part.write(reply.constData() + 12, head.size) != head.size)
                return fail_download(fill_text_argument(dictionary_text(91711), local), &part);
        } else {
            const QString header =
                QString::fromLatin1(ansi_from_buffer(QByteArrayView(reply).sliced(20, 128)))
                    .trimmed();
            const QString scheme = get_token(1, header, QLatin1Char('|'));
            QString key = header.mid(scheme.size() + 1);
            report_state(tag + QStringLiteral("[READ FS_DOWNLOADSEND-HEADER] ") + scheme, false);
            if (scheme == QLatin1String("OTS"))
                key = rc4_decrypt_text(key, session_key);
            else if (scheme == QLatin1String("AES-256") && !mig)
                key = aes_cbc_decrypt_text(builtin_keys()->aes_key.toUtf8(), key);
            if (scheme == QLatin1String("OTS") || scheme == QLatin1String("OTP")) {
                encryptor.emplace(key);
                if (!encryptor->valid())
                    return fail_download(tag + QStringLiteral("[FS_DOWNLOADSEND-HEADER] ") +
                                             QStringLiteral("bad key"),
                                         &part);
            }
            aes_key = key.toUtf8();
        }
    }
    if (plugin && !mig && !send_frame(FS_DOWNLOADSEND, 0, fs_mode_plugin, {}))
        return fail_download(tag + QStringLiteral("[FS_DOWNLOADSEND] ") + last_network_error(),
                             &part);
    report_state(tag + QStringLiteral("[start FS_DOWNLLOAD] ") + n_text(file_size), false);

    bool complete = false;
    // The bytes may reach the size before the end frame comes (an empty file's content is its
    // key record alone): one more frame is read then, and it must be the end frame.
    for (bool past_size = false; !complete && !past_size;) {
        past_size = Fstep_size >= file_size;
        if (!read_frame(reply)) {
            if (past_size) break;
            return fail_download(
                tag + QStringLiteral("[FS_DOWNLOADSEND-DATA] ") + last_network_error(), &part);
        }
        QString reason;
        if (Cancel_click) reason = QStringLiteral("FCancel_click");
        if (const QString r = break_reason(); !r.isEmpty()) reason = r;
        if (!reason.isEmpty()) {
            report_state(
                QStringLiteral("Break[%1] System.Exit....(%2)").arg(reason, n_text(Fstep_size)),
                false);
            FBreakStop = true;
            redraw(true,
                   QStringLiteral("Break(True)-%1/%2").arg(n_text(Fstep_size), n_text(file_size)));
            part.close();
            part.remove();
            send_abort(FS_ERROR);
            return;
        }
        const TNY_fs_frame_head head = read_fs_frame_head(reply);
        if (head.command != FS_DOWNLOADSEND && head.command != FS_DOWNLOADEND) {
            report_state(QStringLiteral("Unknown error.(%1)").arg(head.command), true);
            redraw(true, QStringLiteral("key-%1/%2").arg(n_text(Fstep_size), n_text(file_size)));
            part.close();
            part.remove();
            send_abort(FS_ERROR);
            return;
        }
        if (head.size < 0 || head.size > kFsDataSize)
            return fail_download(
                tag + QStringLiteral("[FS_DOWNLOADSEND-DATA] bad size(%1)").arg(head.size), &part);
        if (past_size && head.command != FS_DOWNLOADEND) break;
        if (head.size > 0) {
            Fstep_size += head.size;
            char* data = reply.data() + 12;
            qint64 n = head.size;
            if (is_aes) {
                n = aes_cbc_decrypt_buffer(aes_key, data, kFsDataSize, head.size);
                if (n <= 0)
                    return fail_download(
                        tag + QStringLiteral("[FS_DOWNLOADSEND-DATA] cipher error"), &part);
            } else if (encryptor) {
                encryptor->crypt(data, kFsDataSize);  // the stream runs over the whole area
            }
            if (part.write(data, n) != n)
                return fail_download(fill_text_argument(dictionary_text(91711), local), &part);
            if (line) {
                if (!line->working()) {
                    line->set_ProgressPos(Fstep_size);
                    redraw(false,
                           QStringLiteral("%1(%2)-%3/%4")
                               .arg(mig ? QStringLiteral("Download-ing")
                                        : QStringLiteral("Downloading"),
                                    bool_text(FBreakStop), n_text(Fstep_size), n_text(file_size)));
                }
            } else if (OnProgress && !mig) {
                OnProgress(this, rdsDownloading, Fstep_size, file_size);
            }
        }
        if (head.command == FS_DOWNLOADEND) {
            complete = true;
            break;
        }
    }
    if (line) line->set_RunFileWork(false);
    if (!complete)
        return fail_download(tag + QStringLiteral("[FS_DOWNLOADSEND-DATA] the end frame is "
                                                  "missing (%1/%2)")
                                       .arg(n_text(Fstep_size), n_text(file_size)),
                             &part);
    if (!part.flush())
        return fail_download(fill_text_argument(dictionary_text(91711), local), &part);
    part.close();
    QFile::remove(local);
    if (!part.rename(local))
        return fail_download(fill_text_argument(dictionary_text(91711), local), &part);
    if (line) {
        line->set_ProgressPos(0);
        line->set_DownloadState(rdsComplete);
        redraw(
            true,
            QStringLiteral("Download-Complete-%1/%2").arg(n_text(Fstep_size), n_text(file_size)));
    } else if (OnProgress) {
        OnProgress(this, rdsComplete, Fstep_size, file_size);
    }
    disconnect_server();
}

void TNY_ftp::download_file_http() {
    if (!Lineinfo) return;
    TNY_ftp_line& line = *Lineinfo;
    line.set_DownloadState(rdsDownloading);
    line.set_ClickDownloadState(rdsDownloading);
    line.set_ProgressPos(0);
    line.set_ProgressMax(line.file_size());
    const QString server_name = external_file ? line.ext_filepath() : line.file_svr_name();
    const QString local = line.downurl();
    add_log(QStringLiteral("[SERVER]") + mask_url_query(server_name), 0);
    add_log(QStringLiteral("[LOCAL]") + local, 0);
    const QString result = TOnInterNetDownLoad::GetHttpFile(
        server_name, local, [this](void* sender, qint64 total, qint64 done, bool& work) {
            PL_http_progress(sender, total, done, work);
        });
    const int code = get_http_result_code(result);
    if (Cancel_click) {
        // The transfer stopped on the user's cancel: the line keeps rdsCancel.
        line.set_RunFileWork(false);
        return;
    }
    if (code >= 300 || code < 0) {
        report_state(
            QLatin1Char('<') + line.file_name() + QStringLiteral(">[FS_DOWNLOADFILE] ") + result,
            true);
        return;
    }
    if (!Cancel_click) line.set_DownloadState(rdsComplete);
    line.set_RunFileWork(false);
    line.set_ProgressPos(0);
    redraw(true, QStringLiteral("Download-Complete-%1/%2")
                     .arg(n_text(Fstep_size), n_text(line.file_size())));
}

void TNY_ftp::PL_http_progress(void*, qint64 total, qint64 done, bool& Awork) {
    add_log(QStringLiteral("[PL_http_progress]%1/%2").arg(done).arg(total), 0);
    if (!Lineinfo) return;
    if (Lineinfo->DownloadState() == rdsCancel || Lineinfo->ClickDownloadState() == rdsCancel)
        Cancel_click = true;
    if (Cancel_click) Awork = false;
    Lineinfo->set_ProgressPos(double(done));
    redraw(true, QStringLiteral("Break(%1)-%2/%3").arg(bool_text(FBreakStop)).arg(done).arg(total));
}
