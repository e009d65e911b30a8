// The compose window's attachments: the list (a transcript view in file-list mode whose file
// thread uploads each line), adding files with their limits, forwarded files, removing, opening
// and cancelling lines, the uploads before a send, the option boxes that large files rule out,
// and the clipboard's pictures and text put into the body or attached.
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QMimeData>
#include <QUrl>
#include <QVBoxLayout>

#include "chatlines/chat_line_data.h"
#include "chatlines/chat_style.h"
#include "chatview/on_chat_view.h"
#include "config/dadi_config.h"
#include "config/skin_paths.h"
#include "controls/on_bit_btn.h"
#include "controls/on_check_box.h"
#include "core/date_time.h"
#include "core/folders.h"
#include "core/log_thread.h"
#include "core/shell_helpers.h"
#include "core/text_lookup.h"
#include "desktop/velmor_dialogs.h"
#include "dialogs/dialog_answerer.h"
#include "edits/on_timer_picker.h"
#include "forms/plain_label.h"
#include "memo/send_msg_body.h"
#include "memo/send_msg_form.h"
#include "memo/send_msg_texts.h"
#include "model/user_names.h"
#include "rows/chat_file_lines.h"

namespace {

constexpr double kMegabyte = 1048576.0;

}  // namespace

void TFM_send_msg::PL_create_file_list(QVBoxLayout* root) {
    const auto c = config();
    // The attachment area: its title, the panel toggle and the attach buttons above the list.
    PA_top_file = make_memo_panel(PA_form, "PA_top_file");
    SP_top_bottom = make_memo_line(PA_top_file, "SP_top_bottom");
    LA_file = plain_label(dictionary_text(800072), PA_top_file);
    LA_file->setObjectName(QStringLiteral("LA_file"));
    BTN_file = new TOnBitBtn(PA_top_file);
    BTN_file->setObjectName(QStringLiteral("BTN_file"));
    BTN_file->setFixedSize(30, 30);
    BTN_file->OnClick = [this](TOnBitBtn*) { BTN_fileClick(); };
    const auto text_button = [&](const char* name, int text) {
        auto* b = new TOnBitBtn(PA_top_file);
        b->setObjectName(QLatin1String(name));
        b->SetCaption(dictionary_text(text));
        b->setFixedSize(QFontMetrics(b->font()).horizontalAdvance(b->Caption()) + 20, 24);
        return b;
    };
    BTN_upload = text_button("BTN_upload", 800073);
    BTN_upload->OnClick = [this](TOnBitBtn*) { BTN_uploadClick(); };
    BTN_upload_unlimit = text_button("BTN_upload_unlimit", 8000774);
    BTN_upload_unlimit->OnClick = [this](TOnBitBtn*) { BTN_upload_unlimitClick(); };
    BTN_upload->setVisible(c->Env_send_file_yes);
    BTN_upload_unlimit->setVisible(c->Env_send_file_yes && c->Env_send_unlimit_file);

    PA_file = make_memo_panel(PA_top_file, "PA_file");
    LV_files = new TOnChatView(PA_file);
    LV_files->setObjectName(QStringLiteral("LV_files"));
    LV_files->UseFileList = true;
    LV_files->UseAddButton = true;
    LV_files->FileProgressPercent = false;
    CHS_files = new TOnChatStyle;
    LV_files->SetStyle(CHS_files);
    root->addWidget(PA_top_file);
    // The uploads run through the program's file handlers; the list's clicks stay the window's.
    if (const auto& bind = memo_window_calls().bind_file_list) bind(this, LV_files);
    LV_files->OnLink = [this](QObject*, TNYChatLineInfo* L, TNYChatDrawLineInfo* R,
                              const TNYChatLinkInfo* link, const QString&,
                              const QString&) { LV_filesLink(L, R, link); };
    LV_files->OnAddBtnClick = [this](QObject*) {
        if (!FC_sending) LV_filesAddBtnClick(false);
    };
    LV_files->installEventFilter(this);
    PL_create_file_menu();
    PA_file->hide();
    PL_draw_file_toggle(false);
    // Where no file may be sent the area is not offered.
    PA_top_file->setVisible(c->Env_send_file_yes);
}

void TFM_send_msg::PL_draw_file_toggle(bool open) {
    // Drawn as the copy rows' toggle is: an arrow that says which way the list goes.
    BTN_file->setProperty("Tag", open ? 1 : 0);
    BTN_file->setToolTip(dictionary_text(500124));
    set_strip_picture(BTN_file, skin_image(open ? QStringLiteral("btn_chat_srh_up.png")
                                                : QStringLiteral("btn_chat_srh_down.png")));
    BTN_file->SetCaption(strip_picture_shown(BTN_file) ? QString()
                         : open                        ? QStringLiteral("\u25B2")
                                                       : QStringLiteral("\u25BC"));
}

std::vector<const TNYChatLineInfo*> TFM_send_msg::file_lines() const {
    std::vector<const TNYChatLineInfo*> out;
    for (int i = 0; i < LV_files->LineCount(); ++i)
        if (const TNYChatLineInfo* L = LV_files->PeekChatLineInfo(i)) out.push_back(L);
    return out;
}

TNYChatLineInfo* TFM_send_msg::add_file_line(const QString& path, double size, bool heavy) {
    const auto c = config();
    TNYChatLineData d;
    init_chat_line_data(d);
    d.Linekey = QStringLiteral("F%1").arg(++FC_file_serial);
    d.url = d.downurl = d.file_name = path;
    d.file_size = size;
    // The entry shows the icon of the file's kind, as the read window's do.
    d.image_index = kFileKindIcon;
    d.heavy_file = heavy;
    d.ftp_kind = rdkUp;
    d.DownloadState = rdsNoSend;
    d.ftp_host = c->get_fs_ip({});
    d.ftp_port = c->Env_fs_port;
    d.file_day = 1;
    d.display_left = true;
    TNYChatLineInfo* L = LV_files->add_filelist(d);
    if (!L) {
        add_log(QStringLiteral("[PL_add_file_to_listview] FL_lineinfo do not assgined. ") + path,
                0);
        return nullptr;
    }
    FC_file_list << path;
    LV_files->format_view(true, true);
    PL_open_file_panel();
    PL_update_file_options();
    return L;
}

QString TFM_send_msg::PL_check_file_limit(const QString& path, bool heavy) const {
    const auto c = config();
    // A limit of 0 sets none.
    if (c->Env_send_file_max_count > 0 && LV_files->LineCount() >= c->Env_send_file_max_count)
        return QStringLiteral("COUNT");
    const int limit_mb = heavy ? c->Env_unlimit_file_max_size : c->Env_max_filesize;
    if (limit_mb <= 0) return {};
    double total = double(QFileInfo(path).size());
    for (const TNYChatLineInfo* L : file_lines())
        if (L->heavy_file == heavy) total += L->file_size;
    return total > limit_mb * kMegabyte ? QStringLiteral("SIZE") : QString();
}

bool TFM_send_msg::PL_add_file_to_listview(const QString& path, bool check_dup, bool heavy) {
    const QFileInfo info(path);
    if (!info.isFile() || info.size() == 0) return true;
    const auto c = config();
    if (!c->Env_send_file_ext.trimmed().isEmpty() &&
        !is_file_ext_in_list(path, c->Env_send_file_ext)) {
        PL_hint(fill_memo_arguments(dictionary_text(8000556), {info.suffix().toUpper()}), 3000,
                true);
        return true;
    }
    if (check_dup)
        for (const TNYChatLineInfo* L : file_lines())
            if (L->url == path) return true;
    if (!heavy && c->Env_max_filesize > 0) {
        double total = double(info.size());
        for (const TNYChatLineInfo* L : file_lines())
            if (!L->heavy_file) total += L->file_size;
        if (total > c->Env_max_filesize * kMegabyte) {
            PL_hint(
                fill_memo_arguments(dictionary_text(12303), {QString::number(c->Env_max_filesize)}),
                3000, true);
            return false;
        }
    }
    if (add_file_line(path, double(info.size()), heavy) && c->Env_use_message_file_link)
        PL_add_file_link(path);
    return true;
}

void TFM_send_msg::PL_show_limit_refusal(const QString& refused, bool heavy) {
    const auto c = config();
    if (refused == u"COUNT")
        PL_hint(fill_memo_arguments(dictionary_text(8000732),
                                    {QString::number(c->Env_send_file_max_count)}),
                3000, true);
    else if (!refused.isEmpty())
        PL_hint(fill_memo_arguments(
                    dictionary_text(12303),
                    {QString::number(heavy ? c->Env_unlimit_file_max_size : c->Env_max_filesize)}),
                3000, true);
}

void TFM_send_msg::PL_add_files(const QStringList& paths, bool heavy) {
    for (const QString& path : paths) {
        const QString limit = PL_check_file_limit(path, heavy);
        if (!limit.isEmpty()) {
            PL_show_limit_refusal(limit, heavy);
            break;
        }
        if (!PL_add_file_to_listview(path, false, heavy)) break;
    }
    PL_update_file_options();
}

void TFM_send_msg::LV_filesAddBtnClick(bool heavy) {
    if (FC_sending) return;
    FC_dialog_file_open = true;
    TNY_dialog_question q;
    q.kind = udk_file_dialog;
    q.owner = this;
    q.texts = {{QStringLiteral("mode"), QStringLiteral("open_files")},
               {QStringLiteral("filter"), dictionary_text(3001)}};
    QStringList paths;
    if (const auto answer = ask_dialog_answerer(q)) {
        if (answer->result == umk_ok) paths = answer->text.split(u'\n', Qt::SkipEmptyParts);
    } else {
        const TDeleteHold hold(this);  // the window closed meanwhile goes after the dialog
        paths = TVelmor_OpenDialog::choose_files(
            this, dictionary_text(3001) + QStringLiteral(" (*)"), true);
    }
    FC_dialog_file_open = false;
    PL_add_files(paths, heavy);
}

void TFM_send_msg::PL_remove_file_line(TNYChatDrawLineInfo* R) {
    if (!R) return;
    const TNYChatLineInfo* L = LV_files->GetChatLineInfo(R->LineNo);
    if (L) FC_file_list.removeOne(L->url);
    LV_files->delete_drawinfo(R);
    if (LV_files->LineCount() == 0) LV_files->show_notify(true);
    PL_update_file_options();
}

void TFM_send_msg::LV_filesLink(TNYChatLineInfo* L, TNYChatDrawLineInfo* R,
                                const TNYChatLinkInfo* link) {
    if (!L || !link || L->StyleNo != lk_filelist) return;
    switch (link->kind) {
        case rvlkError: {
            const QRect r = link->GetHintRect(LV_files->get_vert_pos());
            LV_files->display_hint(TRect{r.left(), r.top(), r.right() + 1, r.top() + 1},
                                   L->extra().Subject, false);
            return;
        }
        case rvlkDelete:
            if (!FC_sending) PL_remove_file_line(R);
            return;
        case rvlkOpen:
            // A program opens its folder, never itself.
            shell_open(memo_opens_folder(L->url) ? QFileInfo(L->url).absolutePath() : L->url);
            return;
        case rvlkCancel:
            L->DownloadState = rdsCancel;
            if (R) R->ProgressPos = 0;
            LV_files->cancel_filework(L, R);
            return;
        default:
            return;
    }
}

void TFM_send_msg::PL_update_file_options() {
    const bool heavy = PL_has_unlimit_file();
    if (heavy) {
        CB_send_book->SetChecked(false);
        CB_send_hot->SetChecked(false);
        DTP_book_picker->hide();
    }
    CB_send_book->setEnabled(!heavy);
    CB_send_hot->setEnabled(!heavy);
    PL_resize_form();
}

void TFM_send_msg::PL_copy_file(TOnChatView* source) {
    if (!source) return;
    LV_files->append_from_file(source, true, &FC_file_list);
    LV_files->format_view(true, true);
    if (LV_files->LineCount() > 0) PL_open_file_panel();
    PL_update_file_options();
}

void TFM_send_msg::PL_view_file(const TNYChatLineInfo& line, bool forward) {
    add_log(QStringLiteral("--------------[PL_view_file]---------------"), 0);
    add_log(line.extra().Value1, 0);
    const TNY_file_list_result r =
        make_download_files(LV_files, line.extra().Value1, config()->get_download_dir(),
                            line.real_date.left(8), &FC_file_list, {}, forward, line.send_device);
    LV_files->format_view(true, true);
    if (r.added > 0) PL_open_file_panel();
    PL_update_file_options();
}

void TFM_send_msg::BTN_fileClick() {
    if (FC_sending) return;
    const bool open = PA_file->isHidden();
    PA_file->setVisible(open);
    PL_draw_file_toggle(open);
    PL_resize_form();
}

void TFM_send_msg::PL_open_file_panel() {
    // Attachments that came with the memo (a forward) show even where no file may be added.
    PA_top_file->show();
    PA_file->show();
    PL_draw_file_toggle(true);
    PL_resize_form();
}

void TFM_send_msg::BTN_uploadClick() {
    if (!FC_sending) LV_filesAddBtnClick(false);
}

void TFM_send_msg::BTN_upload_unlimitClick() {
    if (!FC_sending) LV_filesAddBtnClick(true);
}

void TFM_send_msg::PL_delete_capture_files() {
    for (const QString& path : FC_capture_files)
        if (QFile::exists(path)) QFile::remove(path);
}

bool TFM_send_msg::PL_save_clipboard_image(const QString& folder, QString& file) {
    file.clear();
    const QImage picture = QGuiApplication::clipboard()->image();
    if (picture.isNull()) return false;
    const QString path = QDir(folder).filePath(QStringLiteral("capture_") + get_now_stamp(true) +
                                               QStringLiteral(".png"));
    if (!QDir().mkpath(folder) || !picture.save(path, "PNG")) {
        add_log(QStringLiteral("[PL_save_clipboard_image] the picture was not written"), 1);
        return false;
    }
    file = path;
    return true;
}

bool TFM_send_msg::PL_capture_to_file(bool into_body) {
    QString path;
    if (!PL_save_clipboard_image(memo_picture_dir(), path)) return false;
    FC_capture_files << path;
    if (!into_body) return add_file_line(path, double(QFileInfo(path).size()), false) != nullptr;
    // At the caret, as a typed picture would go; the caret then moves as the setting says.
    if (!DED_content->insert_image(path))
        DED_content->append_html(QStringLiteral("<img src=\"") +
                                 QUrl::fromLocalFile(path).toString().toHtmlEscaped() +
                                 QStringLiteral("\">"));
    PL_caret_after_pictures();
    FC_change_content = true;
    return true;
}

int TFM_send_msg::PL_send_all_files() {
    if (const auto& upload = memo_window_calls().send_all_files; upload.is_set())
        return upload(this);
    LV_files->send_file_all(rdsSending, false, {});
    const bool ended = LV_files->wait_file_work();
    if (LV_files->CancelFileCount > 0) return 0;
    for (const TNYChatLineInfo* L : file_lines()) {
        if (L->DownloadState == rdsCancel) return 0;
        if (L->DownloadState != rdsComplete && !L->forward_file) return -1;
    }
    return ended ? 1 : -1;
}

bool TFM_send_msg::PL_file_work_running() {
    if (const auto& running = memo_window_calls().file_work_running; running.is_set())
        return running(this);
    return LV_files->IsFileWork();
}

void TFM_send_msg::PL_cancel_file_queue() {
    if (const auto& cancel = memo_window_calls().cancel_file_queue; cancel.is_set())
        cancel(this);
    else
        LV_files->cancel_filequeue(true);
}
