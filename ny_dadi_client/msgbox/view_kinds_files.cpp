// The file content of the list popup: the download lines of a memo's files and the translated
// files of a translation job, with the saving of a translated file.
#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QUrl>

#include "chatlines/chat_line_data.h"
#include "chatview/on_chat_view.h"
#include "config/dadi_config.h"
#include "core/folders.h"
#include "core/log_thread.h"
#include "core/path_names.h"
#include "core/shell_helpers.h"
#include "core/text_lookup.h"
#include "dialogs/dialog_answerer.h"
#include "msgbox/view_kinds_form.h"
#include "net/internet_transfer.h"
#include "rows/chat_file_lines.h"
#include "views/line_handlers.h"

void TFM_view_kinds::PL_view_files() {
    VIEW_content->UseFileList = true;
    clear_content();
    if (FC_kind == utvk_filelist) {
        const TNY_file_list_result r =
            make_download_files(VIEW_content, FC_value, config()->get_download_dir(), FC_value2,
                                nullptr, {}, false, {});
        // Memo files open, save and download as file lines do: one component does both.
        delete FC_file_handlers;
        FC_file_handlers = new TNY_line_handlers(
            this, VIEW_content, [] { return nullptr; }, line_handler_calls());
        FC_file_handlers->bind();
        FC_file_handlers->open_folder = [this] { return CB_open_folder->isChecked(); };
        CB_open_folder->show();
        VIEW_content->OnLink = [this](QObject*, TNYChatLineInfo* L, TNYChatDrawLineInfo* R,
                                      const TNYChatLinkInfo* link, const QString&, const QString&) {
            FC_file_handlers->VIEW_filelistLink(L, R, link);
        };
        VIEW_content->UseAddButton = r.added > 0;
        VIEW_content->OnAddBtnClick = [this](QObject*) { PL_download_all_files(); };
    } else {
        (void)add_translated_file_list(VIEW_content, FC_value, FC_value2);
    }
    VIEW_content->format_chat();
}

int TFM_view_kinds::PL_download_all_files() {
    const auto c = config();
    if (!c->Env_download_file_yes) {
        show_hint(8000570);
        return 0;
    }
    QString folder;
    if (!c->Env_auto_make_folder) {
        folder = c->get_download_dir();
        if (!folder.endsWith(u'/')) folder += u'/';
        force_dirs(folder);
    }
    const int queued = VIEW_content->send_file_all(rdsDownloading, true, folder);
    if (queued > 0 && c->Env_open_after_download) {
        const QString open = folder.isEmpty() ? c->get_download_dir() : folder;
        if (FC_file_handlers && FC_file_handlers->calls.shell_open)
            FC_file_handlers->calls.shell_open(open);
        else
            shell_open(open);
    }
    return queued;
}

bool TFM_view_kinds::PL_save_translated(const TNYChatLineInfo& line) {
    // Only web addresses are fetched; the name offered comes from the job's list and must be a
    // plain file name.
    const QUrl url(line.downurl);
    if (!url.isValid() || (url.scheme() != u"http" && url.scheme() != u"https")) {
        add_log(QStringLiteral("[PL_save_translated] refused address"), 1);
        return false;
    }
    const QFileInfo source(line.file_name);
    QString ext = source.suffix();
    if (ext.compare(QStringLiteral("PDF"), Qt::CaseInsensitive) == 0) ext = QStringLiteral("docx");
    const QString offered = line.line_type + u'_' + source.completeBaseName();
    if (!is_safe_path_name(offered) || (!ext.isEmpty() && !is_safe_path_name(ext))) {
        add_log(QStringLiteral("[PL_save_translated] refused name"), 1);
        return false;
    }
    const QString folder = config()->get_download_dir();
    const QString filter = ext.isEmpty() ? dictionary_text(11307) + QStringLiteral(" (*)")
                                         : dictionary_text(3001) + QStringLiteral(" (*.") + ext +
                                               QStringLiteral(");;") + dictionary_text(11307) +
                                               QStringLiteral(" (*)");
    TNY_dialog_question q;
    q.kind = udk_file_dialog;
    q.owner = this;
    q.texts = {{QStringLiteral("title"), dictionary_text(700098)},
               {QStringLiteral("folder"), folder},
               {QStringLiteral("file_name"), offered},
               {QStringLiteral("filter"), filter}};
    QString path;
    if (const auto answer = ask_dialog_answerer(q))
        path = answer->result == umk_ok ? answer->text : QString();
    else {
        const TDeleteHold hold(this);  // the window closed meanwhile goes after the dialog
        path = QFileDialog::getSaveFileName(this, dictionary_text(700098),
                                            QDir(folder).filePath(offered), filter);
    }
    if (path.isEmpty()) return false;
    if (QFileInfo(path).suffix().isEmpty() && !ext.isEmpty()) path += u'.' + ext;
    // The popup stays while the file comes (the download notice runs meanwhile).
    working = true;
    show_hint(700064);
    const QString result = TOnInterNetDownLoad::GetHttpFile(line.downurl, path, {});
    working = false;
    const int code = get_http_result_code(result);
    if (code < 200 || code > 299 || !QFileInfo::exists(path)) {
        add_log(QStringLiteral("[PL_save_translated] download failed: ") + result, 1);
        show_hint(700073);
        return false;
    }
    show_hint(700065);
    if (view_kinds_calls().show_in_folder) view_kinds_calls().show_in_folder(path);
    return true;
}
