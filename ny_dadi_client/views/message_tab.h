// TNY_message_tab: the main window's message tab - the received, sent and reserved memo trees
// read page by page from the query server (or from the local memo store while a find text is
// given), the memo detail pane beside them (header, content in the guarded memo view or the
// read-only editor page, attachment list with its transfers) and the tree events that load a
// memo into that pane.
//
// The main window's layout owns the trees and the pane's card; the tab takes them through
// TNY_message_tab_controls, builds the detail pane into the pane's form and hooks the trees.
// What lives elsewhere (person lookups, read receipts, the memo window, menus, notices) comes
// through TNY_message_tab_calls, which app/ fills; each call is skipped (or answers its
// stated default) while unset, so the tab runs alone in tests.
//
// Split: message_tab.cpp (the pane, tree events, loading a memo, the header),
// message_tab_lists.cpp (page reads, finds, rows), message_tab_content.cpp (content, links,
// editor page, the web runtime check), message_tab_files.cpp (the attachment list),
// message_tab_rows.cpp (the row painter).
//
// Threads: main thread only; the attachment transfers run on the list's file thread inside
// TNY_line_handlers.
#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>
#include <cstdint>
#include <functional>

#include "fetch/fetch_client.h"
#include "model/list_paging.h"
#include "model/select_users.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;
class TNY_form;
class TNY_line_handlers;
class TNY_memo_view;
class TOnChatStyle;
class TOnChatView;
class TOnTreeNode;
class TOnTreeviewWidget;
struct TNY_info_message_record;
struct TNY_msglist_item;

// The memo boxes of the tab.
enum TNY_msg_box { umb_recv = 0, umb_send = 1, umb_res = 2 };

struct TNY_message_tab_controls {
    TNY_form* host = nullptr;         // the main window
    QWidget* CARD_tab_msg = nullptr;  // the card of the trees
    TOnTreeviewWidget *TR_recv_msg_list = nullptr, *TR_send_msg_list = nullptr,
                      *TR_res_msg_list = nullptr;
    // The right-hand pane's memo card: the form the detail pane is built into and the
    // picture shown while no memo is chosen.
    QWidget *PA_tab_right_msg_form = nullptr, *PA_tab_right_msg_empty = nullptr;
    // The link-alert pane's form: its content browser is made there with the first text.
    QWidget* PA_tab_right_link_form = nullptr;
};

struct TNY_message_tab_calls {
    // A short notice at the main window (text, title, ms, error picture).
    std::function<void(const QString& text, const QString& title, int ms, bool error)> hint;
    std::function<void()> hide_hint;
    // The main window's list hover for a mouse move over a tree (tree coordinates).
    std::function<void(QWidget* tree, const QPoint& pos)> show_list_hover;
    // The right-hand pane is shown (PL_use_right); default true.
    std::function<bool()> use_right;
    // The message card is the active card; default true.
    std::function<bool()> card_active;
    // A logout runs / the program closes; default false.
    std::function<bool()> logging_out, closing;
    // The list-tab find edit's text (FC_find_edit) and the link find edit's
    // (FC_find_edit_link); default empty.
    std::function<QString()> list_find_text, link_find_text;
    // The person server is asked for the "|" ids and has answered (PL_search_ps_wait); false
    // when it did not. search_ps asks without waiting.
    std::function<bool(const QString& ids)> search_ps_wait;
    std::function<void(const QString& ids)> search_ps;
    // The fetch client's shared error handlers of the main window.
    std::function<void(const QString& text, bool show)> network_error;
    std::function<void(TNY_fetch_packet_object*, const QString& text, int position)> fetch_error;
    // The memo's attachment data (PL_get_binary_data), read receipt (PL_send_msg_confirm),
    // vote (PL_clear_vote / PL_view_vote).
    std::function<void(TNYChatLineInfo*line)> get_binary_data, send_msg_confirm, view_vote;
    std::function<void()> clear_vote;
    // The memo window of a kind for a line, or for a web poll with its address and memo key.
    std::function<void(TNY_msg_form_kind kind, TNYChatLineInfo* line)> show_recv_msg_form;
    std::function<void(const QString& url, const QString& msg_key)> show_web_poll;
    // The sender's profile card at a screen rectangle; the recipients' read-state picker of a
    // sent memo (memo key, ids, screen point).
    std::function<void(const QString& user_id, const QRect& rect)> show_profile;
    std::function<void(const QString& msg_key, const QString& ids, const QPoint& at)>
        show_read_status;
    // The memo delete command (Delete key) and a row menu by name at a screen point.
    std::function<void()> delete_msg;
    std::function<void(const QString& menu, const QPoint& at)> popup_menu;
};

// The memo-row painter of a tree (sent: the recipients' variant).
void hook_message_tab_row_painter(TOnTreeviewWidget* tree, bool sent);

class TNY_message_tab : public QObject {
    Q_OBJECT

public:
    explicit TNY_message_tab(const TNY_message_tab_controls& controls);
    ~TNY_message_tab() override;

    TNY_message_tab_calls calls;
    TNY_message_tab_controls ctl;

    // ---- lists
    // Makes a box current (the layout's tab button) and runs the find with its text.
    void select_box(TNY_msg_box box, const QString& find_text, bool new_read);
    void PL_view_msg(const QString& order_item, bool new_read);
    void PL_view_msg_find(const QString& find_text, bool new_read);
    void PL_view_msg_fetch_after_read(TNY_fetch_packet_object* client, const QString& ids);
    void PL_view_msg_read_data_completed(TNY_fetch_packet_object* client);
    [[nodiscard]] TOnTreeviewWidget* tree_of(TNY_msg_box box) const;
    [[nodiscard]] TNY_msg_list& model_of(TNY_msg_box box) const;
    [[nodiscard]] TOnTreeviewWidget* current_tree() const { return tree_of(FC_box); }
    [[nodiscard]] TNY_msg_box current_box() const { return FC_box; }
    // The layout's box codes: "msg_recv", "msg_send", "msg_res"; umb_recv for others.
    [[nodiscard]] static TNY_msg_box box_of_code(const QString& code);

    // ---- tree events
    // ---- lines from outside (message_tab_views.cpp)
    // A new line for the memo in the tree of the view kind (received, sent, reserved), or null
    // for another kind.
    TNYChatLineInfo* PL_append_inout_view(int view_kind, const TNY_info_message_record& memo);
    [[nodiscard]] bool view_has_key(int view_kind, const QString& key) const;
    // A retracted memo: gone from the received list while unread, marked in the sent lists.
    void PL_retrieve_view(const QString& key);
    [[nodiscard]] TOnTreeviewWidget* tree_of_kind(int view_kind) const;

    void TR_recv_msg_listClick(TOnTreeviewWidget* tree);
    void TR_recv_msg_listDblClick(TOnTreeviewWidget* tree);
    void PL_view_msg_header(TOnTreeviewWidget* tree);
    // True when fewer than ms passed since stored; else stored := now and false.
    static bool PL_within_tick_interval(std::int64_t& stored, int ms);

    // ---- content
    void PL_view_msg_html(const QString& html, const QString& msg_key, bool highlight);
    // A link alert's text, shown as text, in the link pane's browser.
    void PL_view_link_html(const QString& text, const QString& line_key);
    // A link clicked in the memo content.
    void DED_msg_contentNewWindow(const QString& href);
    // The folder of a working web engine, or empty when none works (the editor page is then
    // not used for the session).
    static QString PL_webview2_path_check();
    [[nodiscard]] bool editor_in_use() const;
    // A GET of url into path (through "<path>.part"); false when it failed. Every entry of a
    // zip into folder through the guarded extractor; false when one was refused or failed.
    static bool PL_download_file(const QString& url, const QString& path);
    static bool PL_unzip(const QString& zip_file, const QString& folder);

    // ---- attachments
    void LV_msg_filesDblClick(TNYChatLineInfo* line);
    void LV_msg_filesAddBtnClick();
    [[nodiscard]] bool files_transferring() const;
    // Every attachment line is a large-file line (true for none).
    [[nodiscard]] bool PL_all_heavy_file() const;

    // ---- state
    TNYChatLineInfo* FC_select_tab_msg_lineinfo = nullptr;  // the memo of the pane (not owned)
    QString FC_shown_msg_key;                               // the memo the pane shows
    bool FC_msg_loading = false, FC_loading = false, FC_loading_web_msg_doc = false;
    // The tree the mouse last worked in, and the row whose tooltip was last handled.
    TOnTreeviewWidget *FC_current_treeview = nullptr, *FC_select_treeview = nullptr;
    TOnTreeNode* FC_hint_treenode = nullptr;
    QString FC_msg_find_word, FC_find_edit_msg;
    QString FC_find_edit_msg_txt[3];
    bool FC_change_inout_menuitem = false, FC_change_msg_filter = false,
         FC_new_msg_read_data = false;
    int FC_find_msg_filter_idx = 0;
    TNY_fetch_ms_searh_kind FC_inout_srh_kind = ufmsk_all;
    QString FC_current_inout_view_order_menu = QStringLiteral("PM_inout_date_order");
    std::int64_t FC_list_tickcnt = 0;
    QString FC_result = QStringLiteral("<html><body></body></html>");
    QString FC_msg_files, FC_msg_real_date, FC_draw_tab_user_ids;
    // The box whose read starts at its login gate (cleared when that read completes).
    bool FC_login_gate_read = false;
    int FC_read_command = 0;

    // ---- the detail pane (children of PA_tab_right_msg_form)
    QWidget *PA_tab_right_msg_title = nullptr, *PA_tab_right_msg_content = nullptr,
            *PA_tab_right_msg_file = nullptr;
    QLabel *IMG_msg_users = nullptr, *LA_msg_send_user = nullptr, *LA_msg_send_date = nullptr,
           *LA_msg_subject_text = nullptr, *LA_msg_recv_title = nullptr,
           *LA_msg_recv_user = nullptr, *LA_msg_refer_title = nullptr,
           *LA_msg_recv_refer_user = nullptr, *LA_msg_hidden_refer_title = nullptr,
           *LA_msg_recv_hidden_refer_user = nullptr, *LA_msg_file_title = nullptr,
           *LA_msg_filelist = nullptr, *PA_inout_view = nullptr;
    QPushButton *BTN_res_date = nullptr, *BTN_msg_recv_open = nullptr, *BTN_msg_file_open = nullptr;
    QLineEdit* ED_msg_downdir = nullptr;
    QCheckBox* CB_msg_down_open = nullptr;
    QWidget* SP_msg_downdir = nullptr;
    TNY_memo_view* DED_msg_content = nullptr;
    QWidget* PA_tab_right_link_content = nullptr;  // made with the first link alert
    TNY_memo_view* DED_link_content = nullptr;
    TOnChatView* LV_msg_files = nullptr;
    QPointer<TNY_line_handlers> FC_file_handlers;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build_pane();
    void hook_tree(TOnTreeviewWidget* tree);
    void hook_files();
    // The attachment list's handlers, made with their first use; null without a host.
    TNY_line_handlers* file_handlers();
    void load_msg(TOnTreeviewWidget* tree, TNYChatLineInfo* line);
    void fill_files(TNYChatLineInfo* line);
    void fill_header_people(TNYChatLineInfo* line, TOnTreeviewWidget* tree);
    bool tree_mouse(TOnTreeviewWidget* tree, QEvent* event);
    bool tree_key(TOnTreeviewWidget* tree, QEvent* event);
    void notice(int text_no, int ms, bool error);
    [[nodiscard]] bool logging_out() const;
    [[nodiscard]] bool closing() const;
    [[nodiscard]] TNY_msg_box box_of_tree(const TOnTreeviewWidget* tree) const;
    [[nodiscard]] TNYChatLineInfo* selected_line(TOnTreeviewWidget* tree) const;
    TNY_msg_box FC_box = umb_recv;
    TOnChatStyle* CHS_style = nullptr;
    QPointer<QWidget> files_guard_;  // LV_msg_files while it lives
    QPointer<QWidget> trees_[3];     // the trees while they live
    bool FC_editor_broken = false;
};
