// The memo content of the detail pane: the memo document in the guarded memo view (zoomed,
// the find text marked), the links clicked in it, the read-only editor page, and whether a
// web engine is there to show either.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QVBoxLayout>

#include "browser/web_container.h"
#include "browser/web_container_view.h"
#include "chatlines/chat_style.h"
#include "config/dadi_config.h"
#include "core/log_thread.h"
#include "core/process_state.h"
#include "core/zip_extract.h"
#include "memo/recv_msg_header.h"
#include "memo/recv_msg_view.h"
#include "net/internet_transfer.h"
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

bool TNY_message_tab::PL_download_file(const QString& url, const QString& path) {
    const bool existed = QFileInfo::exists(path);
    const QString result = TOnInterNetDownLoad::GetHttpFile(url, path, {});
    const int code = get_http_result_code(result);
    if (code >= 200 && code < 300 && QFileInfo::exists(path)) return true;
    add_log(QStringLiteral("[PL_download_file] ") + result, 1);
    // An error page is no package: a file this call made goes again.
    if (!existed) QFile::remove(path);
    return false;
}

bool TNY_message_tab::PL_unzip(const QString& zip_file, const QString& folder) {
    const TNY_zip_result r = zip_extract(zip_file, folder);
    if (!r.ok) add_log(QStringLiteral("[PL_unzip] ") + r.error, 1);
    return r.ok;
}

bool TNY_message_tab::editor_in_use() const {
    return config()->Env_msg_editor_new && !FC_editor_broken;
}

void TNY_message_tab::PL_init_msg_web_content() {
    DED_msg_content = new TNY_memo_view(PA_tab_right_msg_content);
    DED_msg_content->setObjectName(QStringLiteral("DED_msg_content"));
    // The link as written: placeholders such as "(%USER_ID%)" stay readable.
    DED_msg_content->OnLink = [this](const QUrl& url) {
        DED_msg_contentNewWindow(QUrl::fromPercentEncoding(url.toEncoded()));
    };
    if (config()->Env_msg_editor_new && PL_webview2_path_check().isEmpty()) {
        // No web engine to start: the session shows memos without the editor page.
        add_log(QStringLiteral("WebView2 초기화 실패! 에러 코드: 80004005"), 0);
        FC_editor_broken = true;
    }
}

void TNY_message_tab::PL_init_link_web_content() {
    PA_tab_right_link_content = new QWidget(ctl.PA_tab_right_link_form);
    PA_tab_right_link_content->setObjectName(QStringLiteral("PA_tab_right_link_content"));
    auto* l = new QVBoxLayout(PA_tab_right_link_content);
    l->setContentsMargins(0, 0, 0, 0);
    DED_link_content = new TNY_memo_view(PA_tab_right_link_content);
    DED_link_content->setObjectName(QStringLiteral("DED_link_content"));
    DED_link_content->OnLink = DED_msg_content->OnLink;
    DED_link_content->OnContextMenu = [this](const QPoint& at) {
        PM_msg_edit_popup_menuPopup(DED_link_content, at);
    };
    l->addWidget(DED_link_content);
    QLayout* form = ctl.PA_tab_right_link_form->layout();
    if (!form) form = new QVBoxLayout(ctl.PA_tab_right_link_form);
    form->addWidget(PA_tab_right_link_content);
}

void TNY_message_tab::PL_view_msg_html(QString html, QString msg_key, bool highlight) {
    PA_tab_right_msg_content->hide();
    if (html.trimmed().isEmpty()) return;
    if (FC_loading_web_msg_doc) {
        PA_tab_right_msg_content->show();
        return;
    }
    FC_loading_web_msg_doc = true;
    const auto c = config();
    // The memo's pictures are read from its own picture folder, named by its key.
    if (!DED_msg_content->show_memo(html, c->Env_skin_color, false, 5000, msg_key))
        add_log(QStringLiteral("[PL_view_msg_html] the memo did not load: ") + msg_key, 1);
    if (TWebContainerView* b = DED_msg_content->browser()) {
        b->host()->SetZoomPercent(c->get_html_scale_factor());
        if (highlight && !FC_find_edit_msg.trimmed().isEmpty())
            WEB_set_text_color(b->host(), FC_find_edit_msg.trimmed(), kFindText, kFindBack);
    }
    FC_loading_web_msg_doc = false;
    PA_tab_right_msg_content->show();
}

void TNY_message_tab::PL_view_link_html(QString text, QString line_key) {
    if (!ctl.PA_tab_right_link_form) return;
    if (!DED_link_content) PL_init_link_web_content();
    PA_tab_right_link_content->hide();
    if (text.trimmed().isEmpty()) return;
    if (!FC_loading_web_msg_doc) {
        FC_loading_web_msg_doc = true;
        // Shown as text: "<" and ">" become entities.
        if (!DED_link_content->show_memo(text, config()->Env_skin_color, true, 5000))
            add_log(QStringLiteral("[PL_view_link_html] the text did not load: ") + line_key, 1);
        const QString find = calls.link_find_text ? calls.link_find_text().trimmed() : QString();
        if (TWebContainerView* b = DED_link_content->browser(); b && !find.isEmpty())
            WEB_set_text_color(b->host(), find, kFindText, kFindBack);
        FC_loading_web_msg_doc = false;
    }
    PA_tab_right_link_content->show();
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
    if (TNY_line_handlers* h = file_handlers()) h->open_line_address(href);
}
