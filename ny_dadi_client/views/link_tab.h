// TNY_link_tab: the main window's alert tab - the link-alert tree read page by page from the
// query server, newest first and filtered by the find text, the system, the level and the
// unread switch; the tree's clicks fill the alert pane beside it (header and content) and mark
// the alert read, a double click opens it in its own window.
//
// The layout owns the tree, its filters and the pane's form; the tab builds the pane's header
// into the form and hooks the tree. What lives elsewhere (person lookups, the content view,
// the read mark, the memo window) comes through TNY_link_tab_calls, which app/ fills; each
// call is skipped (or answers its stated default) while unset, so the tab runs alone in
// tests.
//
// Threads: main thread only; a page read is a synchronous request that keeps the event loop
// running.
#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include "core/call_slot.h"

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QWidget;
class TNY_fetch_packet_object;
class TNYChatLineInfo;
class TOnTreeviewWidget;

struct TNY_link_tab_controls {
    TOnTreeviewWidget* TR_link_list = nullptr;
    QWidget* PA_tab_right_link_form = nullptr;
    QWidget* PA_tab_right_link_empty = nullptr;
};

// The filters of a page read, as the alert tab's bar holds them.
struct TNY_link_filters {
    QString find_text;
    bool unread_only = false;
    QString system = QStringLiteral("ALL"), level = QStringLiteral("ALL");
};

struct TNY_link_tab_calls {
    TNY_call<TNY_link_filters()> filters{"link_tab", "filters"};
    // Person profiles of ids ("|"-list) from the person server, waited for; default false.
    TNY_call<bool(const QString& ids)> search_ps_wait{"link_tab", "search_ps_wait"};
    TNY_call<void(const QString& text, bool show)> network_error{"link_tab", "network_error"};
    TNY_call<void(TNY_fetch_packet_object* client, const QString& text, int position)> fetch_error{
        "link_tab", "fetch_error"};
    // The right-hand pane is used; a logout runs.
    TNY_call<bool()> use_right{"link_tab", "use_right"};
    TNY_call<bool()> logging_out{"link_tab", "logging_out"};
    // The alert's text in the pane's content view.
    TNY_call<void(const QString& text, const QString& key)> show_content{"link_tab",
                                                                         "show_content"};
    // The alert read (the NS read mark and the link store).
    TNY_call<void(TNYChatLineInfo* line)> link_confirm{"link_tab", "link_confirm"};
    // The alert in the read window.
    TNY_call<void(TNYChatLineInfo* line)> open_link{"link_tab", "open_link"};
    // The alert's address opened (the pane's address button).
    TNY_call<void(TNYChatLineInfo* line)> open_link_url{"link_tab", "open_link_url"};
    // The alert's page in the desktop's browser (the menu's go-to command).
    TNY_call<void(const QString& url)> open_in_browser{"link_tab", "open_in_browser"};
    // The shared question box with a text number (OK 90978, Cancel 90979); default false.
    TNY_call<bool(int text_no)> confirm{"link_tab", "confirm"};
    // A JSON command to the notification server (4820: alerts deleted on the server).
    TNY_call<void(int command, const QString& json)> send_json{"link_tab", "send_json"};
    // Deletes one alert in the local link store without asking (the local mode's delete).
    TNY_call<void(TNYChatLineInfo* line)> delete_local{"link_tab", "delete_local"};
    // The unread alerts counted again in the link store and the link button's count.
    TNY_call<void()> recount_unread{"link_tab", "recount_unread"};
    // The alert's deletion told to the server (4646).
    TNY_call<void(const QString& key)> send_delete_link{"link_tab", "send_delete_link"};
};

class TNY_link_tab : public QObject {
    Q_OBJECT

public:
    explicit TNY_link_tab(const TNY_link_tab_controls& controls);
    ~TNY_link_tab() override;

    TNY_link_tab_calls calls;
    TNY_link_tab_controls ctl;

    void PL_read_link_list();
    void PL_read_link_list_after_read(TNY_fetch_packet_object* client, const QString& ids);
    void PL_read_link_list_completed(TNY_fetch_packet_object* client);
    // Empties the tree and reads it again from the first page with the find text.
    void PL_view_link_find(const QString& find_text);
    void TR_link_listClick();
    void TR_link_listDblClick();
    void PL_view_link_header(TNYChatLineInfo* line);
    // ---- the tree's menu
    void PM_view_link_listPopup();
    void PM_view_link_openClick();
    void PM_view_link_goto_urlClick();
    void PM_view_delete_linkClick();
    // Deletes (delete true) or confirms every alert of the chosen system on the server, after
    // the user agreed; the server's answer reads the list again.
    void BTN_link_all_deleteClick(bool delete_all);
    // Deletes one alert: after the question unless no_confirm, on the server too when the
    // alerts are kept there (and the question was asked), then read and deleted locally.
    void PL_delete_link(TNYChatLineInfo* line, bool no_confirm);
    // The alert of the key, deleted elsewhere (its read window), leaves the tree; the pane
    // that shows it empties. A row busy in a click handler goes once the handler returned.
    void PL_delete_link_inout_view(const QString& key);
    // The lines of the chosen rows, the last chosen first.
    [[nodiscard]] QList<TNYChatLineInfo*> selected_lines() const;
    QMenu* PM_view_link_list = nullptr;
    QAction *PM_view_link_open = nullptr, *PM_view_link_goto_url = nullptr,
            *PM_view_delete_link = nullptr;

    // The line of the tree's selected node, or null.
    [[nodiscard]] TNYChatLineInfo* selected_line() const;
    // Whether a row of the list still holds the line (a list read again frees its lines).
    [[nodiscard]] bool lists_line(const TNYChatLineInfo* line) const;

    TNYChatLineInfo* FC_select_tab_link_lineinfo = nullptr;  // the alert of the pane (not owned)
    QString FC_find_edit_link_txt;
    bool FC_msg_loading = false;

    // ---- the pane's header (children of PA_tab_right_link_form)
    QWidget* PA_tab_right_link_title = nullptr;
    QLabel *LA_link_send_user = nullptr, *LA_link_subject_text = nullptr,
           *LA_link_send_date = nullptr;
    // The senders' pictures (at most four of the registry), else the offline presence mark.
    QLabel* IMG_link_users = nullptr;
    QString FC_draw_tab_user_ids;
    QPushButton* BTN_link_url = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build_header();
    [[nodiscard]] bool closing() const;
    QPointer<QWidget> header_guard_;
    QPointer<QWidget> tree_guard_;  // the tree while it lives
};

// The shown text of an alert's content: line feeds, literal backslash-n pairs and BR tags
// become CR LF, then the tags go.
[[nodiscard]] QString link_alert_content_text(const QString& content);
