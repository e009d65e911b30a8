// A notice of the notice card shown in the memo pane, which the notice card shares with the
// message tab.
#include <QLabel>
#include <QUrl>

#include "chatview/on_chat_view.h"
#include "config/dadi_config.h"
#include "core/log_thread.h"
#include "core/process_state.h"
#include "forms/ny_form.h"
#include "memo/recv_msg_view.h"
#include "views/message_tab.h"
#include "views/notice_tab.h"

void TNY_message_tab::PL_show_notice_detail(TNYChatLineInfo* line,
                                            const TNY_notice_detail& detail) {
    if (!line) return;
    const auto c = config();
    // The pane's memo leaves it: the notice is no memo of the tab's lists.
    FC_select_tab_msg_lineinfo = nullptr;
    FC_shown_msg_key.clear();
    LA_msg_send_user->setFixedHeight(c->get_font_height(c->Env_msg_use_user_display_cr ? 2 : 1));
    if (ctl.host) {
        // The delete button of the pane acts only on the user's own notice.
        if (auto* del = ctl.host->findChild<QWidget*>(QStringLiteral("BTN_tab_delete_msg")))
            del->setEnabled(detail.sender_id == own_user_id());
    }
    add_log(QStringLiteral("[PL_view_notice_detail] contents of ") + line->Linekey, 0);
    fill_header(line, nullptr);
    if (detail.html) {
        PL_view_msg_html(detail.contents, line->Linekey, false);
    } else {
        DED_msg_content->show_page(QUrl(detail.page_url));
        PA_tab_right_msg_content->show();
    }
    line->extra_w().Value1 = detail.files;
    fill_files(line);
    if (ctl.PA_tab_right_msg_empty) ctl.PA_tab_right_msg_empty->hide();
    if (ctl.PA_tab_right_msg_form) ctl.PA_tab_right_msg_form->show();
}
