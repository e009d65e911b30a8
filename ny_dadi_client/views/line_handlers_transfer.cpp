// TNY_line_handlers: the transfer of one file line on the view's file thread through a
// file-server client, and its follow-up. Both work on the view's copies of the line and row
// (chatview/on_chat_file_job.h) and touch no widget: refusal notices, the removal of a cancelled
// upload's row, the work messages, the saved-path record and the taskbar reset are queued to
// the main thread, where they are dropped once the host is closing.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include "chatview/on_chat_view.h"
#include "config/dadi_config.h"
#include "core/log_thread.h"
#include "core/path_names.h"
#include "core/process_state.h"
#include "core/text_lookup.h"
#include "forms/ny_form.h"
#include "messages/pending_uploads.h"
#include "model/chat_room_item.h"
#include "net/fs_client.h"
#include "ns/chat_packet.h"
#include "views/line_handlers.h"

namespace {

// The not-sent file line's failure text when the file client gave none.
constexpr int kUploadFailedText = 10000997;

const char* bool_text(bool on) {
    return on ? "True" : "False";
}

// A send-all run marks its entries rdkAllDown too: the sending window's run (rdsSending)
// uploads, a file list's (rdsDownloading) downloads.
bool is_download(const TNYChatLineInfo& L) {
    const TNYChatFileKind k = L.ftp_kind;
    return k == rdkDown || k == rdkTempDown || (k == rdkAllDown && L.DownloadState != rdsSending);
}

// The file client's view of the job's copies: the line, its row and the view that shows them.
class TViewFtpLine : public TNY_ftp_line {
public:
    TViewFtpLine(TNYChatLineInfo* L, TNYChatDrawLineInfo* R, TOnChatView* v)
        : L_(L), R_(R), v_(v) {}
    QString file_name() const override { return L_->file_name; }
    QString file_svr_name() const override { return L_->extra().file_svr_name; }
    void set_file_svr_name(const QString& n) override { L_->extra_w().file_svr_name = n; }
    QString ftp_host() const override {
        return L_->extra().ftp_host.isEmpty() ? config()->get_fs_ip({}) : L_->extra().ftp_host;
    }
    int ftp_port() const override {
        return L_->ftp_port > 0 ? L_->ftp_port : config()->Env_fs_port;
    }
    bool ftp_p2p() const override { return L_->ftp_p2p; }
    double file_size() const override { return L_->file_size; }
    TNYChatDownloadState DownloadState() const override { return L_->DownloadState; }
    void set_DownloadState(TNYChatDownloadState s) override { L_->DownloadState = s; }
    // A cancel of the view reaches the transfer through its job's flag.
    TNYChatDownloadState ClickDownloadState() const override {
        return v_->is_file_cancelled(L_) ? rdsCancel : L_->ClickDownloadState;
    }
    void set_ClickDownloadState(TNYChatDownloadState s) override { L_->ClickDownloadState = s; }
    void set_Subject(const QString& t) override { L_->extra_w().Subject = t; }
    QString downurl() const override { return L_->downurl; }
    QString ext_filepath() const override { return L_->extra().ext_filepath; }
    QString Linekey() const override { return L_->Linekey; }
    bool deleted() const override { return R_->delete_; }
    bool working() const override { return false; }
    void set_ProgressPos(double p) override { R_->ProgressPos = p; }
    void set_ProgressMax(double m) override { R_->ProgressMax = m; }
    bool FormClose() const override { return v_->FormClose; }
    void set_RunFileWork(bool on) override { v_->RunFileWork = on; }
    void AddDrawDataDrawinfo(bool force, int number, const QString& label) override {
        v_->AddDrawDataDrawinfo(force, number, R_, label);
    }

private:
    TNYChatLineInfo* L_;
    TNYChatDrawLineInfo* R_;
    TOnChatView* v_;
};

std::shared_ptr<TNY_line_work_object> work_of(const TNYChatLineInfo& L) {
    auto w = std::make_shared<TNY_line_work_object>();
    w->Linekey = L.Linekey;
    w->line_type = L.line_type;
    w->file_name = L.file_name;
    w->file_svr_name = L.extra().file_svr_name;
    w->downurl = L.downurl;
    w->url = L.url;
    w->caption = L.caption;
    w->sender_id = L.sender_id;
    w->ftp_host = L.extra().ftp_host;
    w->ftp_all_host = L.extra().ftp_all_host;
    w->ftp_port = L.ftp_port;
    w->graphic_stream = L.graphic_stream;
    w->file_size = L.file_size;
    w->heavy_file = L.heavy_file;
    w->ftp_p2p = L.ftp_p2p;
    w->savefile = L.savefile;
    w->ftp_kind = L.ftp_kind;
    w->DownloadState = L.DownloadState;
    w->StyleNo = L.StyleNo;
    w->ViewCtrlKind = L.ViewCtrlKind;
    return w;
}

int refusal_text(TNYChatDownloadState s) {
    switch (s) {
        case rdsVirus:
            return 8000482;
        case rdsMimeCheck:
            return 8000557;
        case rdsMimeFail:
            return 8000558;
        case rdsNoFile:
            return 8000575;
        default:
            return 0;
    }
}

}  // namespace

void TNY_line_handlers::VIEW_chatNYChatFileExecute(TNYChatLineInfo* L, TNYChatDrawLineInfo* R) {
    TOnChatView* v = L ? L->Owner : nullptr;
    if (L == nullptr || R == nullptr || v == nullptr || v->FormClose) return;
    const auto cfg = config();
    add_log(QStringLiteral("start file[%1]=%2")
                .arg(cfg->Env_file_encrypt_method, L->extra().file_svr_name),
            3);
    TViewFtpLine line(L, R, v);
    TNY_ftp ftp;
    ftp.Lineinfo = &line;
    ftp.set_user_id(own_user_id());
    ftp.enrypt_method = cfg->Env_file_encrypt_method;
    ftp.session_key = chat_session_key();
    ftp.external_file = !L->extra().ext_filepath.isEmpty();
    ftp.OnError = [this](TNY_ftp*, const QString& text, TNY_error_position at) {
        if (at != uep_error && at != uep_normal) return;
        if (calls.ftp_error) return calls.ftp_error(text, at == uep_error);
        add_log(at == uep_error ? QStringLiteral("[Error] ") + text : text, 3);
    };
    if (is_download(*L)) {
        ftp.filetype = uftp_svr_down;
        const bool migrated = L->extra().file_svr_name.toUpper().endsWith(QLatin1String(".UXEF"));
        if (migrated) {
            ftp.ftp_host = cfg->Env_download_ip;
            ftp.ftp_port = cfg->Env_download_port.trimmed().toInt();
            ftp.enrypt_method = QStringLiteral("RC4");
            ftp.migV2 = true;
            add_log(QStringLiteral("[migrated file] %1]IP - %2, PORT - %3")
                        .arg(L->extra().file_svr_name, ftp.ftp_host)
                        .arg(ftp.ftp_port),
                    3);
        }
        if (L->heavy_file)
            ftp.download_file(true);
        else if (migrated)
            ftp.download_file_mig_v2();
        else
            ftp.download_file(false);
        if (const int text = refusal_text(L->DownloadState)) {
            // The row offers the download again; the notice shows once, on the main thread.
            L->DownloadState = rdsNoDown;
            const QString key = L->Linekey;
            post_main([this, text, key] {
                if (calls.hint) calls.hint(host_, dictionary_text(text), {}, 5000, uhi_error);
                if (view_) {
                    if (TNYChatLineInfo* shown = view_->find_linekey(key, false, false))
                        shown->DownloadState = rdsNoDown;
                    view_->refresh_all(rf_None);
                }
            });
            return;
        }
        // A cancelled or failed download leaves only its own part file behind, which the
        // client removed; the target may be the user's earlier file and stays.
    } else {
        ftp.filetype = uftp_svr_up;
        if (L->ftp_p2p) {
            L->DownloadState = rdsComplete;
            v->AddDrawDataDrawinfo(true, TOnChatView::rvdrtDrawinfo, R,
                                   QStringLiteral("VIEW_chatNYChatFileExecute-Adrawinfo-p2p"));
        } else {
            ftp.upload_file(L->heavy_file);
        }
    }
    add_log(
        QStringLiteral("end file[P2P(%1)=%2").arg(bool_text(L->ftp_p2p), L->extra().file_svr_name),
        3);
}

void TNY_line_handlers::VIEW_chatNYChatFileExecuteFinal(TNYChatLineInfo* L,
                                                        TNYChatDrawLineInfo* R) {
    TOnChatView* v = L ? L->Owner : nullptr;
    if (L == nullptr || R == nullptr || v == nullptr || v->FormClose) return;
    const QString p2p = QString::fromLatin1(bool_text(L->ftp_p2p));
    add_log(QStringLiteral("Start VIEW_chatNYChatFileExecuteFinal[P2P(%1)=%2")
                .arg(p2p, L->extra().file_svr_name),
            3);
    const bool cancelled = v->is_file_cancelled(L);
    if (L->ftp_kind == rdkUp) {
        const bool user_cancel =
            L->ClickDownloadState == rdsCancel || cancelled || L->DownloadState == rdsCancel;
        if (!user_cancel && L->DownloadState == rdsError) {
            // A failed upload stays as not sent: its error button says why and sends it again,
            // and a restart sends it again too. The shown line gets the reason (the job's copy
            // carries only the transfer state).
            QString why = L->extra().Subject.trimmed();
            if (why.isEmpty()) why = dictionary_text(kUploadFailedText);
            post_main([this, key = L->Linekey, why] {
                if (TNYChatLineInfo* shown =
                        view_ ? view_->find_linekey(key, false, false) : nullptr)
                    shown->extra_w().Subject = why;
            });
            v->AddDrawDataDrawinfo(
                true, TOnChatView::rvdrtDrawinfo, R,
                QStringLiteral("VIEW_chatNYChatFileExecuteFinal-Adrawinfo-not sent"));
        } else if (user_cancel) {
            R->delete_ = true;
            v->AddDrawDataDrawinfo(
                true, TOnChatView::rvdrtDelete, R,
                QStringLiteral("VIEW_chatNYChatFileExecuteFinal-Adrawinfo.delete := True"));
            // The line is gone from the room: nothing is left to send after a restart.
            post_main([key = L->Linekey] { forget_pending_upload(key); });
        } else if (L->DownloadState == rdsComplete) {
            auto work = work_of(*L);
            post_main([this, work] {
                // The job's copy of the line holds no picture: the record takes the shown
                // line's, so that the members see the picture before they fetch the file.
                if (const TNYChatLineInfo* shown =
                        view_ ? view_->find_linekey(work->Linekey, false, false) : nullptr)
                    work->graphic_stream = shown->graphic_stream;
                // The file record goes out from here: the file is not uploaded again.
                mark_pending_upload_sent(work->Linekey, true);
                TNY_chat_room_item* r = room();
                if (r && calls.push_work)
                    calls.push_work(DATA_VELMOR_CHAT_UPLOAD_FILE, work, r->Fattend_ids_noself,
                                    r->room_key(), {});
            });
        }
    } else if (is_download(*L) && L->ftp_kind != rdkAllDown && L->DownloadState == rdsComplete &&
               !cancelled) {
        // A download of all files opens nothing per file: the folder opens once.
        add_log(
            QStringLiteral("[Download completed] %1/%2/%3").arg(L->url, L->file_name, L->downurl),
            0);
        const bool temp = L->ftp_kind == rdkTempDown;
        if (!temp) L->savefile = true;
        auto work = work_of(*L);
        // Read here, on the file thread: by the time the main thread runs, the next file may
        // have left the queue already.
        const bool more = v->file_queue_count() > 0;
        post_main([this, work, temp, more] {
            TNY_chat_room_item* r = room();
            if (view_)
                if (TNYChatLineInfo* shown = view_->find_linekey(work->Linekey, false, false))
                    shown->savefile = shown->savefile || !temp;
            // The saved-path record belongs to a room whose cache is kept: it is written only
            // where the room's database folder exists, never made for it.
            if (!temp && r && !r->Froom_cache_db_dir.isEmpty() &&
                QFileInfo(r->Froom_cache_db_dir).isDir() && is_safe_path_name(work->Linekey)) {
                const QString record =
                    QDir(r->Froom_cache_db_dir).filePath(work->Linekey + QStringLiteral(".txt"));
                QFile f(record);
                if (f.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
                    QTextStream(&f) << work->downurl << '\n';
                    add_log(QStringLiteral("[Download completed-save] ") + record, 0);
                }
            }
            QString folder;
            if (open_folder) {
                const bool on = open_folder();
                if (on && more) return;
                folder = on ? QStringLiteral("True") : QStringLiteral("False");
            }
            if (calls.push_work)
                calls.push_work(DATA_VELMOR_VIEW_FILE, work, folder,
                                temp ? QStringLiteral("TEMP") : QString(), {});
        });
    }
    post_main([this] {
        if (calls.reset_taskbar && host_) calls.reset_taskbar(host_, host_->windowTitle());
    });
    add_log(QStringLiteral("End VIEW_chatNYChatFileExecuteFinal[P2P(%1)=%2")
                .arg(p2p, L->extra().file_svr_name),
            3);
}
