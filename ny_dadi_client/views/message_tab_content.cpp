// The memo content of the detail pane: the memo document in the guarded memo view (zoomed,
// the find text marked), the links clicked in it, the read-only editor page, and whether a
// web engine is there to show either.
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>

#include "chatlines/chat_style.h"
#include "config/dadi_config.h"
#include "core/log_thread.h"
#include "core/process_state.h"
#include "forms/web_container.h"
#include "forms/web_container_view.h"
#include "memo/recv_msg_header.h"
#include "memo/recv_msg_view.h"
#include "views/line_handlers.h"
#include "views/message_tab.h"
#include "web/web_edit_commands.h"

namespace {

// Find marks in the transcript's find colours.
constexpr TColor kFindText = clBlack;
constexpr TColor kFindBack = 0x00FFFF;

}  // namespace

QString TNY_message_tab::PL_webview2_path_check() {
    // The web engine's helper process is what a web view starts; without it no page shows.
    const QString folder = QLibraryInfo::path(QLibraryInfo::LibraryExecutablesPath);
    return QFileInfo::exists(QDir(folder).filePath(QStringLiteral("QtWebEngineProcess")))
               ? folder
               : QString();
}

bool TNY_message_tab::editor_in_use() const {
    return config()->Env_msg_editor_new && !FC_editor_broken;
}

void TNY_message_tab::PL_view_msg_html(const QString& html, const QString& msg_key,
                                       bool highlight) {
    PA_tab_right_msg_content->hide();
    if (html.trimmed().isEmpty()) return;
    if (FC_loading_web_msg_doc) {
        PA_tab_right_msg_content->show();
        return;
    }
    FC_loading_web_msg_doc = true;
    const auto c = config();
    if (!DED_msg_content->show_memo(html, c->Env_skin_color, false, 5000))
        add_log(QStringLiteral("[PL_view_msg_html] the memo did not load: ") + msg_key, 1);
    if (TWebContainerView* b = DED_msg_content->browser()) {
        b->host()->SetZoomPercent(c->get_html_scale_factor());
        if (highlight && !FC_find_edit_msg.trimmed().isEmpty())
            WEB_set_text_color(b->host(), FC_find_edit_msg.trimmed(), kFindText, kFindBack);
    }
    FC_loading_web_msg_doc = false;
    PA_tab_right_msg_content->show();
}

void TNY_message_tab::DED_msg_contentNewWindow(const QString& href) {
    if (!FC_select_tab_msg_lineinfo || href.trimmed().isEmpty()) return;
    if (memo_link_kind(href) == mlk_poll) {
        if (calls.show_web_poll)
            calls.show_web_poll(poll_link_address(href, own_user_id()),
                                FC_select_tab_msg_lineinfo->Linekey);
        return;
    }
    // Other addresses by the program's link rule (http, https and mailto; others asked).
    if (FC_file_handlers) FC_file_handlers->open_line_address(href);
}
