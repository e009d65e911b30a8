// The notice lists' clicks: a notice's detail read from the notice service into the memo pane,
// the removal and the deletion of a notice, and its notice window.
#include <QWidget>

#include "chatview/on_chat_view.h"
#include "config/dadi_config.h"
#include "config/skin_paths.h"
#include "core/log_thread.h"
#include "core/process_state.h"
#include "core/text_lookup.h"
#include "main_context/main_context.h"
#include "memo/recv_msg_header.h"
#include "net/rest_client_work.h"
#include "views/notice_tab.h"

namespace {

// The memo pane's form in view, out from under the placeholder.
void show_detail_pane(const TNY_notice_tab_controls& ctl) {
    if (ctl.PA_tab_right_msg_form) ctl.PA_tab_right_msg_form->show();
    if (ctl.PA_tab_right_msg_empty) ctl.PA_tab_right_msg_empty->hide();
}

}  // namespace

void TNY_notice_tab::VIEW_noti_allClick(TOnChatView* view) {
    if (!view || !(calls.use_right ? calls.use_right() : true)) return;
    TNYChatLineInfo* line = view->SelectedLineInfo();
    if (!line) {
        if (calls.shade_pane) calls.shade_pane(false);
        return;
    }
    if (calls.files_transferring && calls.files_transferring()) {
        if (calls.hint) calls.hint(dictionary_text(91607), 3000, true);
        return;
    }
    if (line == FC_select_tab_msg_lineinfo) {
        if (calls.shade_pane) calls.shade_pane(false);
        show_detail_pane(ctl);
        return;
    }
    FC_select_tab_msg_lineinfo = line;
    PL_view_notice_detail(line->url);
}

void TNY_notice_tab::PL_view_notice_detail(const QString& url, const QString& type) {
    PL_view_notice_detail_of(url, type, [this] { return FC_select_tab_msg_lineinfo; });
}

void TNY_notice_tab::PL_view_notice_detail_of(const QString& url, const QString& type,
                                              const std::function<TNYChatLineInfo*()>& current) {
    add_log(QStringLiteral("[PL_view_notice_detail] ") + url, 0);
    // The pane shows in every case: never an empty pane after a click.
    struct TShowPane {
        const TNY_notice_tab_controls& ctl;
        ~TShowPane() { show_detail_pane(ctl); }
    } show{ctl};
    QString root;
    const QString request = web_notice_request_url(url, own_user_id(), &root, type);
    add_log(QStringLiteral("[PL_view_notice_detail] url=") + root + QStringLiteral("rest/notice/"),
            0);
    if (request.isEmpty()) return;
    TNY_rest_client_work rest;
    rest.Method = QStringLiteral("GET");
    rest.BaseUrl = request;
    rest.Level = 0;
    rest.ToLevel = 2;
    const QPointer<TNY_notice_tab> alive(this);
    TNYChatLineInfo* const line = current();
    rest.Execute();
    if (!alive) return;
    if (rest.IsError()) {
        if (calls.hint) calls.hint(rest.Error, 3000, false);
        return;
    }
    if (rest.ResponseResult().Count() == 0) return;
    const TNY_web_notice notice = read_web_notice_reply(rest.ResponseResult(), root);
    if (!notice.ok) {
        if (calls.hint) calls.hint(dictionary_text(600311), 3000, false);
        return;
    }
    // The line may have left its view while the request ran (a restart of the list).
    if (!line || line != current()) return;
    line->sender_id = notice.sender_id;
    TNY_notice_detail detail;
    detail.sender_id = notice.sender_id;
    detail.html = config()->Env_apply_web_color;
    detail.contents = notice.contents;
    detail.page_url = notice.contents_url.isEmpty() ? line->url : notice.contents_url;
    detail.files = notice.files;
    if (calls.show_detail) calls.show_detail(line, detail);
}

void TNY_notice_tab::PL_remove_notice_line(TNYChatLineInfo* line) {
    if (!line || line->Linekey.isEmpty()) return;
    TOnChatView* view = nullptr;
    for (TOnChatView* v : {VIEW_noti_all, VIEW_noti_part})
        if (v && v->find_linekey(line->Linekey, false, false) == line) view = v;
    if (!view) return;
    if (line == FC_select_tab_msg_lineinfo) FC_select_tab_msg_lineinfo = nullptr;
    view->setEnabled(false);
    view->delete_linekey(line->Linekey);
    view->setEnabled(true);
    if ((calls.use_right ? calls.use_right() : true) && ctl.PA_tab_right_msg_form)
        ctl.PA_tab_right_msg_form->hide();
}

void TNY_notice_tab::PL_delete_notice(TNYChatLineInfo* line) {
    const QString url = calls.notice_url ? calls.notice_url().trimmed() : QString();
    if (!line || url.isEmpty()) return;
    if (!unread_counts().noti_dml_user) {
        if (calls.hint) calls.hint(dictionary_text(600318), 3000, true);
        return;
    }
    if (!(calls.confirm && calls.confirm(600317))) return;
    const QString key = line->Linekey, news_key = line->extra().Value3;
    if (!(calls.delete_notice && calls.delete_notice(key, url))) return;
    if (calls.notice_removed) calls.notice_removed(news_key);
    PL_remove_notice_line(line);
}

void TNY_notice_tab::PL_open_notice_line(TNYChatLineInfo* line) {
    if (!line || !calls.open_notice_window) return;
    calls.open_notice_window(line->extra().Subject, line->url);
}

void TNY_notice_tab::PL_add_notice_buttons(TOnChatView* view) {
    if (!view || view->TopButtons.Count() > 0) return;
    view->TopButtons.AddButton(skin_image(QStringLiteral("view_noti_go_url.png")),
                               dictionary_text(500190), true, false, false, 0);
    view->TopButtons.AddButton(skin_image(QStringLiteral("btn_msg_delete.png")),
                               dictionary_text(30012), true, false, false, 0);
}

void TNY_notice_tab::PL_notice_hover_buttons(TOnChatView* view) {
    if (!view || view->TopButtons.Count() < 2) return;
    const TNYChatLineInfo* line = view->CurrentLineInfo();
    if (!line) return;
    const bool own = line->sender_id == own_user_id();
    if (view->TopButtons.Items(1).Visible == own) return;
    view->TopButtons.Items(1).Visible = own;
    view->update();
}

void TNY_notice_tab::VIEW_noti_allTopButtonClick(TOnChatView* view, TNYChatLineInfo* line,
                                                 const TOnChatButton* button) {
    if (!view) return;
    if (TNYChatLineInfo* current = view->CurrentLineInfo()) view->hide_bottom_notify(current);
    int index = -1;
    for (int i = 0; i < view->TopButtons.Count(); ++i)
        if (&view->TopButtons.Items(i) == button) index = i;
    if (index == 0)
        PL_open_notice_line(view->SelectedLineInfo());
    else if (index == 1)
        PL_delete_notice(line);
}
