// TNY_line_handlers: the file actions of a file line - cancel, expiry, error hint, preview, the
// targets of open, save, save-to-other and open-folder, the save dialog, the file icon and the
// save-as download of an imported file - and the hand-over to the view's file queue.
//
// Why names are checked: a file's caption and server name come from another member; they
// become part of a path only when they pass the shared name check, and a refused name goes to
// the save dialog instead of being changed into some other name.
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <algorithm>

#include "chatview/on_chat_view.h"
#include "config/dadi_config.h"
#include "core/common_helpers_text.h"
#include "core/folders.h"
#include "core/log_thread.h"
#include "core/path_names.h"
#include "core/shell_helpers.h"
#include "core/text_lookup.h"
#include "dialogs/dialog_answerer.h"
#include "dialogs/dialog_common.h"
#include "forms/ny_form.h"
#include "model/chat_room_item.h"
#include "views/line_handlers.h"

namespace {

QString with_slash(const QString& folder) {
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

// The path fitted to the file system's limits; empty with the notice shown when it cannot be.
QString fitted(TNY_line_handlers& h, const QString& path) {
    QString error;
    const QString fit = fit_path_length(path, &error);
    if (fit.isEmpty()) {
        const QString text = error.isEmpty() ? QString::fromUtf16(kPathTooLongText) : error;
        if (h.calls.hint) h.calls.hint(h.host(), text, dictionary_text(91739), 3000, uhi_error);
    }
    return fit;
}

QString dot_ext(const QString& name) {
    const QString s = QFileInfo(name).suffix();
    return s.isEmpty() ? QString() : u'.' + s;
}

// The chosen path with ext appended when it has no extension of its own.
QString with_ext(const QString& path, const QString& ext) {
    return QFileInfo(path).suffix().isEmpty() && !ext.isEmpty() ? path + ext : path;
}

// The name a fetched file is kept under. A chat file line's caption is its transcript text
// ("[File] name"); the file keeps its own name, the last part of its address in either
// separator, and the caption serves only a line without one.
QString target_name(const TNYChatLineInfo& L) {
    if (L.StyleNo == lk_file) {
        const qsizetype cut = std::max(L.url.lastIndexOf(u'/'), L.url.lastIndexOf(u'\\'));
        const QString own = L.url.mid(cut + 1).trimmed();
        if (!own.isEmpty()) return own;
    }
    return L.caption.trimmed();
}

}  // namespace

void TNY_line_handlers::open_local_file(const QString& path) {
    if (calls.shell_open)
        calls.shell_open(path);
    else
        shell_open(path);
}

QString TNY_line_handlers::ask_save_path(const QString& proposed_name, const QString& ext) {
    const QString folder = config()->get_download_dir();
    FC_dialog_file_open = true;
    const QString path = ask_save_file_path(host_.data(), folder, proposed_name, ext);
    FC_dialog_file_open = false;
    return path;
}

bool TNY_line_handlers::choose_target(TNYChatLineInfo* L, TNYChatLinkKind kind, bool& chose) {
    chose = false;
    const auto cfg = config();
    const QString name = target_name(*L);
    const bool safe = is_safe_path_name(name);
    const QString download_dir = with_slash(cfg->get_download_dir());
    // The chosen path as the target; the extension of the file is added to a name without.
    auto by_dialog = [&](const QString& proposed, const QString& ext) -> bool {
        const QString path = ask_save_path(proposed, ext);
        if (path.isEmpty()) return false;
        const QString fit = fitted(*this, with_ext(path, ext));
        if (fit.isEmpty()) return false;
        L->url = QFileInfo(fit).fileName();
        L->downurl = L->file_name = fit;
        L->ftp_kind = rdkDown;
        chose = true;
        return true;
    };
    // The save dialog in place of a name or key that cannot be part of a path.
    const QString name_ext = dot_ext(name.isEmpty() ? L->downurl : name);
    switch (kind) {
        case rvlkTempSave:
        case rvlkImage: {
            if (!safe || !is_safe_path_name(L->Linekey)) return by_dialog(QString(), name_ext);
            const QString folder = with_slash(get_program_data_dir(true)) +
                                   QStringLiteral("dn_temporary/") + L->Linekey + u'/';
            force_dirs(folder);
            const QString free = unique_file_name(folder, name, false);
            if (free.isEmpty()) return by_dialog(QString(), name_ext);
            const QString fit = fitted(*this, folder + free);
            if (fit.isEmpty()) return false;
            L->ftp_kind = rdkTempDown;
            L->downurl = fit;
            chose = true;
            // A copy left from earlier opens at once.
            if (QFileInfo::exists(fit)) {
                open_local_file(fit);
                return false;
            }
            return true;
        }
        case rvlkOpenFolder: {
            if (!L->file_name.isEmpty() && QFileInfo::exists(L->file_name)) {
                open_local_file(QFileInfo(L->downurl).absolutePath());
                return false;
            }
            [[fallthrough]];
        }
        case rvlkSave: {
            if (!safe) return by_dialog(QString(), name_ext);
            force_dirs(download_dir);
            const QString free = unique_file_name(download_dir, name, true);
            if (free.isEmpty()) return by_dialog(QString(), name_ext);
            const QString fit = fitted(*this, download_dir + free);
            if (fit.isEmpty()) return false;
            L->downurl = fit;
            if (kind == rvlkOpenFolder) L->file_name = fit;
            L->ftp_kind = rdkDown;
            chose = true;
            return true;
        }
        case rvlkSaveOther: {
            const QString received = QFileInfo(L->downurl).fileName();
            const QString base = is_safe_path_name(received) ? received : name;
            const QString ext = dot_ext(base);
            const QString proposed =
                is_safe_path_name(base) ? unique_file_name(download_dir, base, true) : QString();
            return by_dialog(proposed, ext);
        }
        default:
            return true;
    }
}

void TNY_line_handlers::file_actions(TNYChatLineInfo* L, TNYChatDrawLineInfo* R,
                                     const TNYChatLinkInfo* link) {
    const TNYChatLinkKind kind = link->kind;
    if (L->DownloadState == rdsSending || L->DownloadState == rdsDownloading) {
        if (kind == rvlkCancel && view_) view_->cancel_filework(L, R);
        return;
    }
    if (L->file_day <= 0) {
        notice(8000575, 3000, uhi_info);
        return;
    }
    if (kind == rvlkError && view_) {
        const QRect r = link->GetHintRect(view_->get_vert_pos());
        view_->display_hint(TRect{r.left(), r.top(), r.right() + 1, r.top() + 1},
                            L->extra().Subject, false);
    }
    if (kind == rvlkPreview) {
        TNY_chat_room_item* rm = room();
        if (!calls.mobile_viewer || !rm) return;
        const QString code = calls.mobile_viewer(L, rm->Fchat_gubun, rm->room_key());
        if (code != QLatin1String("200") && calls.check_viewer_error_code && calls.hint)
            calls.hint(host_, calls.check_viewer_error_code(code), {}, 5000, uhi_error);
        return;
    }
    bool chose = false;
    if (!choose_target(L, kind, chose)) return;
    if (L->DownloadState != rdsComplete || chose) {
        queue_file(L, R);
    } else if (QFileInfo::exists(L->downurl)) {
        open_local_file(L->downurl);
    }
}

void TNY_line_handlers::PL_file_list_command(TNYChatLineInfo* L, TNYChatDrawLineInfo* R,
                                             TNYChatLinkKind kind) {
    if (L == nullptr || R == nullptr || L->StyleNo != lk_filelist || closing()) return;
    if (!config()->Env_download_file_yes) {
        notice(8000570, 3000, uhi_info);
        return;
    }
    // The saved file is named after the caption: an entry's is its file name.
    if (L->caption.trimmed().isEmpty()) L->caption = QFileInfo(L->url).fileName();
    TNYChatLinkInfo link;
    link.kind = kind;
    link.LineNo = L->LineNo;
    link.LineKey = L->Linekey;
    file_actions(L, R, &link);
}

void TNY_line_handlers::queue_file(TNYChatLineInfo* L, TNYChatDrawLineInfo* R) {
    if (!view_ || L == nullptr || R == nullptr) return;
    view_->RunAllFileWork = false;
    const bool down = L->ftp_kind == rdkDown || L->ftp_kind == rdkTempDown;
    L->DownloadState = down ? rdsDownloading : rdsSending;
    L->ClickDownloadState = L->DownloadState;
    add_log(QStringList{L->file_name, L->downurl, L->url, L->extra().file_svr_name}.join(u'='), 0);
    view_->AddFileQueue(R);
    view_->refresh_all(rf_None);
}

void TNY_line_handlers::chatFileLink(TNYChatDrawLineInfo* R, TNYChatLineInfo* L) {
    if (R == nullptr || L == nullptr || R->StyleNo != lk_file || closing()) return;
    if (L->file_day <= 0) {
        notice(8000575, 3000, uhi_info);
        return;
    }
    if (L->DownloadState == rdsDownloading) return;
    if (!config()->Env_download_file_yes) {
        notice(8000570, 3000, uhi_info);
        return;
    }
    if (L->DownloadState == rdsComplete || QFileInfo::exists(L->downurl))
        L->DownloadState = rdsNoDown;
    if (L->ftp_kind == rdkUp) L->ftp_kind = rdkDown;
    const QString name = QFileInfo(L->url).fileName();
    const QString folder = with_slash(config()->get_download_dir());
    force_dirs(folder);
    const QString free = is_safe_path_name(name) ? unique_file_name(folder, name, true) : QString();
    QString target;
    if (free.isEmpty()) {
        const QString ext = dot_ext(name);
        const QString path = ask_save_path(QString(), ext);
        if (path.isEmpty()) return;
        target = with_ext(path, ext);
    } else {
        target = folder + free;
    }
    target = fitted(*this, target);
    if (target.isEmpty()) return;
    L->downurl = target;
    add_log(QStringLiteral("[down file]") + target, 0);
    queue_file(L, R);
}

void TNY_line_handlers::PL_external_file_download(TNYChatLineInfo* L, TNYChatDrawLineInfo* R) {
    if (L == nullptr || R == nullptr || closing()) return;
    if (L->file_day <= 0) {
        notice(8000575, 3000, uhi_info);
        return;
    }
    const QString received = QFileInfo(L->downurl).fileName();
    const QString ext = dot_ext(received);
    const QString proposed =
        is_safe_path_name(received)
            ? unique_file_name(with_slash(config()->get_download_dir()), received, true)
            : QString();
    const QString path = ask_save_path(proposed, ext);
    if (path.isEmpty()) return;
    L->url = QFileInfo(path).fileName();
    L->downurl = L->file_name = with_ext(path, ext);
    L->ftp_kind = rdkDown;
    queue_file(L, R);
}
