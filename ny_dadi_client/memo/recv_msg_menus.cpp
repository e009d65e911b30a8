// The read window's body menu, the translation banner above the body, the more menu (retract,
// translation, chat) and the notice menu.
#include <QAction>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QVBoxLayout>

#include "chatlines/chat_line_data.h"
#include "chatview/on_chat_view.h"
#include "config/dadi_config.h"
#include "config/dadi_rules_globals.h"
#include "controls/on_bit_btn.h"
#include "core/cipher_hash.h"
#include "core/log_thread.h"
#include "core/process_state.h"
#include "core/text_lookup.h"
#include "dialogs/dialog_common.h"
#include "dialogs/input_form.h"
#include "dialogs/msgbox.h"
#include "forms/plain_label.h"
#include "main_context/work_messages.h"
#include "memo/memo_window_calls.h"
#include "memo/recv_msg_calls.h"
#include "memo/recv_msg_form.h"
#include "memo/recv_msg_open.h"
#include "memo/recv_msg_view.h"

namespace {

// The import item's tag by the check's state.
constexpr int kImportApproved = 25, kImportDenied = 24, kImportOther = 22;
constexpr char kImportOptions[] = "UM=GET,WD=300,HG=500,WEB=IMPORTING";
constexpr char kImportPath[] =
    "/nyweb/file/importing?sendID=(%USER_ID%)&roomKey=(%ROOM_KEY%)&lang=(%LANG%)";

// The display name of a language key text; empty for another text.
QString language_display_name(const QString& language) {
    for (int i = 0; i <= 6; ++i)
        if (language == dictionary_text(1000010 + i)) return dictionary_text(1000000 + i);
    return {};
}

}  // namespace

void TFM_recv_msg::PL_create_menus() {
    PM_edit_popup_menu = new QMenu(this);
    PM_edit_popup_menu->setObjectName(QStringLiteral("PM_edit_popup_menu"));
    PM_popup_copy = PM_edit_popup_menu->addAction(dictionary_text(20001));
    PM_popup_selectAll = PM_edit_popup_menu->addAction(dictionary_text(20003));
    PM_popup_search_url = PM_edit_popup_menu->addAction(QString());
    PM_popup_view_src = PM_edit_popup_menu->addAction(dictionary_text(30023));
    connect(PM_popup_search_url, &QAction::triggered, this, [this] {
        if (DED_msg_content) recv_msg_calls().run_search_url(this, PL_selected_text());
    });
    connect(PM_popup_copy, &QAction::triggered, this, [this] {
        if (DED_msg_content) DED_msg_content->copy_selection();
    });
    connect(PM_popup_selectAll, &QAction::triggered, this, [this] {
        if (DED_msg_content) DED_msg_content->select_all();
    });
    connect(PM_popup_view_src, &QAction::triggered, this, [this] { PM_popup_view_srcClick(); });

    // The banner sits above the body, hidden until a translation is shown.
    PA_notice = new QWidget(PA_msg_content);
    PA_notice->setObjectName(QStringLiteral("PA_notice"));
    PA_notice->setFixedHeight(46);
    PA_notice->setAutoFillBackground(true);
    auto* notice = new QVBoxLayout(PA_notice);
    notice->setContentsMargins(10, 6, 10, 6);
    PA_trans = new QWidget(PA_notice);
    PA_trans->setObjectName(QStringLiteral("PA_trans"));
    PA_trans->setFixedHeight(34);
    PA_trans->setStyleSheet(QStringLiteral("#PA_trans{background:#eef2fb}"));
    notice->addWidget(PA_trans);
    auto* row = new QHBoxLayout(PA_trans);
    row->setContentsMargins(10, 0, 10, 0);
    row->setSpacing(5);
    BTN_trans = plain_label(PA_trans);
    BTN_trans->setObjectName(QStringLiteral("BTN_trans"));
    BTN_trans->setText(QStringLiteral("A"));
    ED_trans_text = plain_label(PA_trans);
    ED_trans_text->setObjectName(QStringLiteral("ED_trans_text"));
    ED_trans_text->setTextFormat(Qt::RichText);
    ED_trans_text->setTextInteractionFlags(Qt::NoTextInteraction);
    BTN_trans_return = new TOnBitBtn(PA_trans);
    BTN_trans_return->setObjectName(QStringLiteral("BTN_trans_return"));
    BTN_trans_return->SetCaption(dictionary_text(8000483));
    BTN_trans_return->setFixedSize(110, 24);
    BTN_trans_return->setStyleSheet(QStringLiteral("color:#3B6EE7"));
    BTN_trans_return->OnClick = [this](TOnBitBtn*) { BTN_trans_returnClick(); };
    row->addWidget(BTN_trans);
    row->addWidget(ED_trans_text, 1);
    row->addWidget(BTN_trans_return);
    static_cast<QVBoxLayout*>(PA_msg_content->layout())->insertWidget(0, PA_notice);
    PA_notice->hide();
    PL_create_msg_menus();
}

void TFM_recv_msg::PM_edit_popup_menuPopup(const QPoint& global) {
    if (form_close || !PM_edit_popup_menu) return;
    PM_popup_view_src->setVisible(config()->Env_web_view_source);
    // The search item stands for the server's program-search button; it searches a selection.
    const QString search = recv_msg_calls().search_url_caption();
    PM_popup_search_url->setVisible(!search.isEmpty());
    PM_popup_search_url->setText(search);
    PM_popup_search_url->setEnabled(!PL_selected_text().trimmed().isEmpty());
    PM_edit_popup_menu->popup(global);
}

QString TFM_recv_msg::PL_selected_text() const {
    return DED_msg_content ? DED_msg_content->selected_text() : QString();
}

void TFM_recv_msg::PM_popup_view_srcClick() {
    if (DED_msg_content) DED_msg_content->view_source(windowTitle());
}

void TFM_recv_msg::PL_show_trans_banner(const QString& language) {
    if (!PA_notice) PL_create_controls();
    const QString name = language_display_name(language);
    ED_trans_text->setText(QStringLiteral("<b><u>") + name.toHtmlEscaped() +
                           QStringLiteral("</u></b>") + dictionary_text(10000129).toHtmlEscaped());
    PA_notice->show();
    FC_trans_msg = true;
}

void TFM_recv_msg::BTN_trans_returnClick() {
    if (form_close || !FC_trans_msg) return;
    FC_trans_msg = false;
    PA_notice->hide();
    PL_load_msg_html(FC_before_msg_html, FC_key, true);
    if (PM_msg_trans) PM_msg_trans->setText(dictionary_text(700057));
}

// ---- the more menu and the notice menu ---------------------------------------------------------

void TFM_recv_msg::PL_create_msg_menus() {
    PM_msg_menu = new QMenu(this);
    PM_msg_menu->setObjectName(QStringLiteral("PM_msg_menu"));
    PM_msg_retrieve = PM_msg_menu->addAction(dictionary_text(99931));
    PM_msg_trans = PM_msg_menu->addAction(dictionary_text(8000531));
    PM_msg_chat = PM_msg_menu->addAction(dictionary_text(8000532));
    PM_msg_save = PM_msg_menu->addAction(dictionary_text(8000530));
    connect(PM_msg_save, &QAction::triggered, this, [this] { PM_msg_saveClick(); });
    PM_msg_print = PM_msg_menu->addAction(dictionary_text(8000534));
    connect(PM_msg_print, &QAction::triggered, this, [this] { PM_msg_printClick(); });
    connect(PM_msg_retrieve, &QAction::triggered, this,
            [this] { recv_msg_calls().retrieve_message(*FC_select_msg_lineinfo, this); });
    connect(PM_msg_trans, &QAction::triggered, this, [this] { PM_msg_transClick(true); });
    connect(PM_msg_chat, &QAction::triggered, this, [this] { PM_msg_chatClick(); });
    BTN_more_msg->OnClick = [this](TOnBitBtn*) { BTN_more_msgClick(); };

    PM_notice = new QMenu(this);
    PM_notice->setObjectName(QStringLiteral("PM_notice"));
    PM_notice_close = PM_notice->addAction(dictionary_text(8000589));
    PM_notice_delete = PM_notice->addAction(dictionary_text(8000590));
    connect(PM_notice_close, &QAction::triggered, this, [this] { PM_notice_closeClick(false); });
    connect(PM_notice_delete, &QAction::triggered, this, [this] { PM_notice_closeClick(true); });
    BTN_notice_more->OnClick = [this](TOnBitBtn*) { BTN_notice_moreClick(); };

    PM_file_menu = new QMenu(this);
    PM_file_menu->setObjectName(QStringLiteral("PM_file_menu"));
    PM_file_translate = PM_file_menu->addAction(dictionary_text(700063));
    connect(PM_file_translate, &QAction::triggered, this, [this] { PM_file_translateClick(); });
    PM_popup_msg_importing = PM_file_menu->addAction(QString());
    PM_popup_msg_importing->setObjectName(QStringLiteral("PM_popup_msg_importing"));
    PM_popup_msg_importing->setVisible(false);
    connect(PM_popup_msg_importing, &QAction::triggered, this,
            [this] { PM_popup_msg_importingClick(); });
}

void TFM_recv_msg::LV_msg_filesNYChatRightClick(int line_no, const QPoint& global) {
    if (form_close || !LV_msg_files) return;
    FC_pt = global;
    FC_file_menu_line = line_no;
    // The import item: a mobile memo's attachments as the server's check sees them.
    PM_popup_msg_importing->setVisible(false);
    const auto& check = recv_msg_calls().check_msg_importing;
    if (config()->Env_use_file_importing && FC_select_msg_lineinfo &&
        FC_select_msg_lineinfo->send_device == u"M" && check.is_set()) {
        const QPointer<TFM_recv_msg> guard(this);
        QString caption, state;
        const bool shown = check(LV_msg_files, FC_key, caption, state);
        if (!guard || form_close) return;
        if (shown) {
            const QString upper = state.toUpper();
            PM_popup_msg_importing->setText(caption);
            PM_popup_msg_importing->setToolTip(upper);
            PM_popup_msg_importing->setData(upper == u"APPROVE"  ? kImportApproved
                                            : upper == u"DENIED" ? kImportDenied
                                                                 : kImportOther);
            PM_popup_msg_importing->setVisible(true);
        }
    }
    PM_file_menu->popup(global);
}

void TFM_recv_msg::PM_popup_msg_importingClick() {
    if (form_close) return;
    const QString state = PM_popup_msg_importing->toolTip();
    const auto c = config();
    if (state == u"UPLOAD" || state == u"DENIED") {
        QString url = c->Env_file_importing_url;
        if (url.isEmpty()) url = c->Env_schedule_host + QLatin1String(kImportPath);
        // The server's host is a setting; without one there is no page to open.
        if (!url.startsWith(QLatin1String("http"))) {
            add_log(QStringLiteral("[PM_popup_msg_importingClick] no import page address"), 1);
            return;
        }
        url.replace(QStringLiteral("(%USER_ID%)"), url_encode_path(own_user_id()));
        url.replace(QStringLiteral("(%ROOM_KEY%)"), url_encode_path(FC_key));
        url.replace(QStringLiteral("(%LANG%)"), c->Env_language_name.toLower());
        (void)show_recv_msg_form_kind(this, FC_key, {}, url, QLatin1String(kImportOptions),
                                      windowFlags() & Qt::WindowStaysOnTopHint, umfk_web, {});
    } else if (state == u"PROCEEDING") {
        if (showmodal_dialog(this, nullptr, dictionary_text(8000801), {}, dictionary_text(90978),
                             dictionary_text(90979)) != umk_ok)
            return;
        const auto& cancel = recv_msg_calls().cancel_importing;
        const QString reply = cancel.is_set() ? cancel(FC_key) : QString();
        dialog_notice(this, dictionary_text(reply.toUpper() == u"SUCCESS" ? 8000802 : 8000803),
                      5000, uni_error);
    } else if (state == u"APPROVE" && LV_msg_files) {
        QString folder = c->get_download_dir();
        if (!folder.endsWith(u'/')) folder += u'/';
        (void)QDir().mkpath(folder);
        LV_msg_files->send_file_all(rdsDownloading, true, folder);
    }
}

void TFM_recv_msg::PM_file_translateClick() {
    TNYChatLineInfo* line =
        LV_msg_files ? LV_msg_files->GetChatLineInfo(FC_file_menu_line) : nullptr;
    if (!line) return;
    const auto& calls = recv_msg_calls();
    const QPointer<TFM_recv_msg> guard(this);
    const QString list = calls.translate_file_list(line, FC_key);
    if (!guard || form_close) return;
    // Earlier translations of the file are offered first; the picker's add button asks anew.
    if (!list.isEmpty() && list != u"[]") {
        const int line_no = FC_file_menu_line;
        calls.show_translation_picker(this, line, list, FC_pt, [guard, line_no] {
            if (!guard || guard->form_close || !guard->LV_msg_files) return;
            if (TNYChatLineInfo* l = guard->LV_msg_files->GetChatLineInfo(line_no))
                recv_msg_calls().request_file_translate(guard, l, guard->FC_key);
        });
        return;
    }
    calls.request_file_translate(this, line, FC_key);
}

void TFM_recv_msg::PM_msg_menuPopup() {
    const auto c = config();
    const TNYChatLineInfo& line = *FC_select_msg_lineinfo;
    PM_msg_retrieve->setVisible(FC_msg_kind != umfk_recv && line.extra().res_date.isEmpty() &&
                                !line.retrieved);
    PM_msg_trans->setVisible(c->Env_ai_msg_trans_content ||
                             (c->Env_permit_msg_tr && !find_local_ip_in_list()));
}

void TFM_recv_msg::BTN_more_msgClick() {
    if (form_close) return;
    PM_msg_menuPopup();
    PM_msg_menu->popup(
        BTN_more_msg->mapToGlobal(QPoint(BTN_more_msg->width(), BTN_more_msg->height() + 4)));
}

void TFM_recv_msg::BTN_notice_moreClick() {
    if (form_close) return;
    // Only closing is offered.
    PM_notice_delete->setVisible(false);
    PM_notice->popup(BTN_notice_more->mapToGlobal(QPoint(0, 2 * BTN_notice_more->height() + 4)));
}

void TFM_recv_msg::PM_notice_closeClick(bool remove) {
    PG_push_work_message(remove ? 100620 : 100619, nullptr, FC_key,
                         FC_select_msg_lineinfo->Linekey);
    close();
}

void TFM_recv_msg::PM_msg_chatClick() {
    const TNYChatLineInfo& line = *FC_select_msg_lineinfo;
    QString ids = FC_msg_kind == umfk_recv || FC_msg_kind == umfk_recv_noti ? line.sender_id
                                                                            : line.read_user_ids;
    if (ids.endsWith(u'|')) ids.chop(1);
    if (ids == own_user_id()) {
        if (const auto& hint = memo_window_calls().display_hint)
            hint(this, dictionary_text(500186), dictionary_text(91739), 3000, true);
        return;
    }
    recv_msg_calls().show_chat(this, ids);
}

void TFM_recv_msg::BTN_translate_msgClick() {
    if (form_close || !DED_msg_content || !BTN_translate_msg) return;
    const auto& hint = memo_window_calls().display_hint;
    if (FC_translate_tag == 1) {
        PL_load_msg_html(FC_before_msg_html, FC_key, true);
        BTN_translate_msg->SetCaption(dictionary_text(700057));
        FC_translate_tag = 0;
        FC_trans_msg = false;
        return;
    }
    FC_before_msg_html = FC_msg_html;
    QString answer;
    if (showmodal_input(this, uik_translate_option_nosave, answer, dictionary_text(700055),
                        dictionary_text(21604)) != umk_ok)
        return;
    const QString target = answer.section(u'|', 0, 0);
    if (hint) hint(this, dictionary_text(700058), {}, 0, false);
    const QPointer<TFM_recv_msg> guard(this);
    const QString translated = recv_msg_calls().translate_html(false, target, FC_before_msg_html);
    if (!guard || form_close) return;
    if (translated.isEmpty()) {
        if (hint) hint(this, dictionary_text(700069), dictionary_text(91739), 3000, true);
        return;
    }
    PL_load_msg_html(translated, FC_key, true);
    BTN_translate_msg->SetCaption(dictionary_text(700057));
    FC_translate_tag = 1;
    FC_trans_msg = true;
}

void TFM_recv_msg::PM_msg_transClick(bool from_menu) {
    const auto c = config();
    const auto& hint = memo_window_calls().display_hint;
    const auto notice = [&](int text, int ms, bool error) {
        if (hint) hint(this, dictionary_text(text), {}, ms, error);
    };
    const bool ai = c->Env_ai_msg_trans_content;
    if (!ai) {
        if (find_local_ip_in_list()) {
            notice(8000539, 5000, true);
            return;
        }
        if (!c->Env_permit_msg_tr) {
            notice(8000568, 5000, true);
            return;
        }
    }
    if (FC_trans_msg) {
        // Back to the body as it was before.
        PL_load_msg_html(FC_before_msg_html, FC_key, true);
        FC_trans_msg = false;
        PM_msg_trans->setText(dictionary_text(700057));
        if (ai) PA_notice->hide();
        return;
    }
    (void)from_menu;
    if (!DED_msg_content) return;
    FC_before_msg_html = FC_msg_html;
    QString answer;
    if (showmodal_input(this, ai ? uik_translate_ai : uik_translate_option_nosave, answer,
                        dictionary_text(ai ? 10000139 : 700055), dictionary_text(21604)) != umk_ok)
        return;
    const QString target = answer.section(u'|', 0, 0);
    const QPointer<TFM_recv_msg> guard(this);
    const QString translated = recv_msg_calls().translate_html(ai, target, FC_before_msg_html);
    if (!guard || form_close) return;
    if (translated.isEmpty()) {
        notice(700069, 3000, true);
        return;
    }
    PL_load_msg_html(translated, FC_key, true);
    FC_trans_msg = true;
    PM_msg_trans->setText(dictionary_text(8000483));
    if (ai) PL_show_trans_banner(target);
}
