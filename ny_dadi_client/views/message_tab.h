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

#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

#include "core/call_slot.h"
#include "fetch/fetch_client.h"
#include "model/list_paging.h"
#include "model/select_users.h"

class QCheckBox;
class QLabel;
class QMenu;
class QAction;
class QTextEdit;
class QLineEdit;
class QPushButton;
class QWidget;
class TNY_form;
class TNY_line_handlers;
class TNY_memo_view;
class TOnChatStyle;
class TOnChatView;
class TOnGraphicButton;
class TOnSplitter;
class TOnTreeNode;
class TOnTreeviewWidget;
struct TNY_info_message_record;
struct TNY_local_message;
struct TNY_notice_detail;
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
    // The main window's context menus of the received and the sent memo lists, whose items
    // the tab adds and serves; null: the tab makes its own.
    QMenu *PM_VIEW_msg_list = nullptr, *PM_VIEW_send_msg_list = nullptr;
};

struct TNY_message_tab_calls {
    // A short notice at the main window (text, title, ms, error picture).
    TNY_call<void(const QString& text, const QString& title, int ms, bool error)> hint{
        "message_tab", "hint"};
    TNY_call<void()> hide_hint{"message_tab", "hide_hint"};
    // The main window's list hover for a mouse move over a tree (tree coordinates).
    TNY_call<void(QWidget* tree, const QPoint& pos)> show_list_hover{"message_tab",
                                                                     "show_list_hover"};
    // The right-hand pane is shown (PL_use_right); default true.
    TNY_call<bool()> use_right{"message_tab", "use_right"};
    // The message card is the active card; default true.
    TNY_call<bool()> card_active{"message_tab", "card_active"};
    // A logout runs / the program closes; default false.
    TNY_call<bool()> logging_out{"message_tab", "logging_out"};
    TNY_call<bool()> closing{"message_tab", "closing"};
    // The list-tab find edit's text (FC_find_edit) and the link find edit's
    // (FC_find_edit_link); default empty.
    TNY_call<QString()> list_find_text{"message_tab", "list_find_text"};
    TNY_call<QString()> link_find_text{"message_tab", "link_find_text"};
    // The person server is asked for the "|" ids and has answered (PL_search_ps_wait); false
    // when it did not. search_ps asks without waiting.
    TNY_call<bool(const QString& ids)> search_ps_wait{"message_tab", "search_ps_wait"};
    TNY_call<void(const QString& ids)> search_ps{"message_tab", "search_ps"};
    // The fetch client's shared error handlers of the main window.
    TNY_call<void(const QString& text, bool show)> network_error{"message_tab", "network_error"};
    TNY_call<void(TNY_fetch_packet_object*, const QString& text, int position)> fetch_error{
        "message_tab", "fetch_error"};
    // The memo's attachment data (PL_get_binary_data), read receipt (PL_send_msg_confirm),
    // vote (PL_clear_vote / PL_view_vote).
    TNY_call<void(TNYChatLineInfo* line)> get_binary_data{"message_tab", "get_binary_data"};
    TNY_call<void(TNYChatLineInfo* line)> send_msg_confirm{"message_tab", "send_msg_confirm"};
    TNY_call<void(TNYChatLineInfo* line)> view_vote{"message_tab", "view_vote"};
    TNY_call<void()> clear_vote{"message_tab", "clear_vote"};
    // The memo window of a kind for a line, or for a web poll with its address and memo key.
    TNY_call<void(TNY_msg_form_kind kind, TNYChatLineInfo* line)> show_recv_msg_form{
        "message_tab", "show_recv_msg_form"};
    TNY_call<void(const QString& url, const QString& msg_key)> show_web_poll{"message_tab",
                                                                             "show_web_poll"};
    // The sender's profile card beside the list, at the row's picture (its box in the list);
    // the recipients' read-state picker of a sent memo (memo key, ids, screen point).
    TNY_call<void(const QString& user_id, QWidget* list, const TRect& picture)> show_profile{
        "message_tab", "show_profile"};
    TNY_call<void(const QString& msg_key, const QString& ids, const QPoint& at)> show_read_status{
        "message_tab", "show_read_status"};
    // A menu by name at a screen point (the tab's own menus are shown by the tab while unset).
    TNY_call<void(const QString& menu, const QPoint& at)> popup_menu{"message_tab", "popup_menu"};
    // The list-tab find edit gets a prompt (dictionary text) and a text.
    TNY_call<void(const QString& prompt, const QString& text)> set_list_find{"message_tab",
                                                                             "set_list_find"};
    // The title and find bar laid out again for the list shown.
    TNY_call<void()> make_title_find_bar{"message_tab", "make_title_find_bar"};
    // The chat tab loads a room: no drag starts meanwhile; default false.
    TNY_call<bool()> chat_tab_loading{"message_tab", "chat_tab_loading"};
    // A link alert read (PL_link_confirm); the link delete command (Delete in the link list).
    TNY_call<void(TNYChatLineInfo* line)> link_confirm{"message_tab", "link_confirm"};
    TNY_call<void()> delete_link{"message_tab", "delete_link"};
    // The host of the news button's address, for a notice's detail; the notice detail reader.
    TNY_call<QString()> notice_base{"message_tab", "notice_base"};
    TNY_call<void(const QString& url)> view_notice_detail{"message_tab", "view_notice_detail"};
    // The compose window to ids ("|"-list); a reply (kind 2) or a resend (kind 5) of a memo.
    TNY_call<void(const QString& ids)> compose_to{"message_tab", "compose_to"};
    TNY_call<void(TNYChatLineInfo* line, int kind)> reply_content{"message_tab", "reply_content"};
    // A chat with ids ("|"-list).
    TNY_call<void(const QString& ids)> chat_with{"message_tab", "chat_with"};
    // The retraction of a sent memo to its readers (NS 4025); default the logged-in client.
    TNY_call<void(TNYChatLineInfo* line)> send_retrieve{"message_tab", "send_retrieve"};
    // The server delete of keys ("RECV"/"SEND", "|"-list); the open message box drops a key
    // ("recv"/"send"); the memo's window and popup close.
    TNY_call<void(const QString& kind, const QString& keys)> send_delete{"message_tab",
                                                                         "send_delete"};
    TNY_call<void(const QString& key, const QString& kind)> inout_box_delete{"message_tab",
                                                                             "inout_box_delete"};
    TNY_call<void(const QString& key)> close_memo_windows{"message_tab", "close_memo_windows"};
    // The import state of a mobile memo's files (visible, caption, state word).
    TNY_call<bool(const QString& msg_key, QString& caption, QString& state)> check_msg_importing{
        "message_tab", "check_msg_importing"};
    // The user drag of a list line: the source name and the "|" ids.
    TNY_call<void(const QString& source, const QString& ids)> drag_users{"message_tab",
                                                                         "drag_users"};
    // The compose window to ids ("|"-list); with a line and a kind above 0 it is filled from
    // the memo (2 reply, 3 reply-all, 4 forward, 5 resend, 6 edit) and the shown document's
    // HTML; with files the attachment lines are copied and the file pane opens. False when no
    // window came.
    TNY_call<bool(const QString& ids, TNYChatLineInfo* line, int kind, const QString& html,
                  TOnChatView* files)>
        compose_memo{"message_tab", "compose_memo"};
    // The AI summary window of a memo, beside the main window.
    TNY_call<void(const QString& msg_key)> show_summary{"message_tab", "show_summary"};
    // The HTML translated by the file server into target (source detected), by the AI service
    // for the own user; "" on failure.
    TNY_call<QString(const QString& target, const QString& html)> translate{"message_tab",
                                                                            "translate"};
    TNY_call<QString(const QString& target, const QString& html)> ai_translate{"message_tab",
                                                                               "ai_translate"};
    // One write on the query server (a command with the memo key and a value); default the
    // main window's fetch run.
    TNY_call<bool(int command, const QString& key, const QString& value)> execute_fetch{
        "message_tab", "execute_fetch"};
    // The open message box shows the line's new star.
    TNY_call<void(TNYChatLineInfo* line)> inout_box_refresh{"message_tab", "inout_box_refresh"};
    // A work message of the main window with the "|" ids (a memo key); default the
    // notification client's queue.
    TNY_call<void(int command, const QString& ids)> push_work{"message_tab", "push_work"};
    // A call to a number; a known contact's id (null: unknown).
    TNY_call<void(const QString& user_id, const QString& number)> make_call{"message_tab",
                                                                            "make_call"};
    TNY_call<bool(const QString& user_id)> is_contact{"message_tab", "is_contact"};
    // The program-search button's caption (empty: none) and its search of a text.
    TNY_call<QString()> search_url_caption{"message_tab", "search_url_caption"};
    TNY_call<void(const QString& text)> run_search_url{"message_tab", "run_search_url"};
    // The file translations the server holds for an attachment line, filed under the memo's
    // key ("[]" for none); a new translation request for the line; the picker of the held
    // translations at a point of the main window.
    TNY_call<QString(TNYChatLineInfo* line, const QString& msg_key)> translate_file_list{
        "message_tab", "translate_file_list"};
    TNY_call<void(TNYChatLineInfo* line)> request_file_translate{"message_tab",
                                                                 "request_file_translate"};
    TNY_call<void(TNYChatLineInfo* line, const QString& list, const QPoint& at)>
        show_translation_picker{"message_tab", "show_translation_picker"};
    // The find edit's prompt for a search-field item of the list options (PL_get_msg_srh_caption).
    TNY_call<QString(const QString& item)> srh_caption{"message_tab", "srh_caption"};
    // The user picker of the notice list's add button (kind 6).
    TNY_call<void()> select_notice_users{"message_tab", "select_notice_users"};
    // The memo view window for a web notice (key, subject, url); true when it opened.
    TNY_call<bool(TNYChatLineInfo* line)> show_notice_form{"message_tab", "show_notice_form"};
};

// The memo-row painter of a tree (sent: the recipients' variant).
void hook_message_tab_row_painter(TOnTreeviewWidget* tree, bool sent);

// The translation bar's mark: the skin's picture at 16 by 18 under an arrow cursor (at its
// making and again by the picture pass on a theme switch).
void set_trans_button_picture(QPushButton* button);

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
    // The current memo tree; null while a chat-view list is shown.
    [[nodiscard]] TOnTreeviewWidget* current_tree() const;
    [[nodiscard]] TNY_msg_box current_box() const { return FC_box; }
    // The layout's box codes: "msg_recv", "msg_send", "msg_res"; umb_recv for others.
    [[nodiscard]] static TNY_msg_box box_of_code(const QString& code);

    // ---- tree events
    // ---- lines from outside (message_tab_views.cpp)
    // A new line for the memo in the tree of the view kind (received, sent, reserved), or null
    // for another kind.
    TNYChatLineInfo* PL_append_inout_view(int view_kind, const TNY_info_message_record& memo);
    [[nodiscard]] bool view_has_key(int view_kind, const QString& key) const;
    // The line of the key in the tree of the view kind (the latest), or null.
    [[nodiscard]] TNYChatLineInfo* line_of_key(int view_kind, const QString& key) const;
    // Removes the key's line from the unread view (the memo pane goes when it showed that
    // line or nothing); false when the view does not hold it.
    bool PL_delete_view_unread_msg_list(const QString& key);
    // A retracted memo: gone from the received list while unread, marked in the sent lists.
    void PL_retrieve_view(const QString& key);
    [[nodiscard]] TOnTreeviewWidget* tree_of_kind(int view_kind) const;

    void TR_recv_msg_listClick(TOnTreeviewWidget* tree);
    void TR_recv_msg_listDblClick(TOnTreeviewWidget* tree);
    void PL_view_msg_header(TOnTreeviewWidget* tree);
    // True when fewer than ms passed since stored; else stored := now and false.
    static bool PL_within_tick_interval(std::int64_t& stored, int ms);

    // ---- chat-view memo lists (message_tab_inout.cpp)
    // The box buttons of PA_inout_top_menu make their list current.
    void BTN_inout_click(TOnGraphicButton* button);
    void PL_select_inout_tab_button(TOnGraphicButton* button);
    void VIEW_recv_msg_listReadData(TOnChatView* view);
    void VIEW_msg_listClick(TOnChatView* view);
    void VIEW_msg_keyUp(TOnChatView* view, int key);
    void VIEW_msg_listKeyDown(TOnChatView* view, int key);
    void PL_select_or_open_msg();
    void PL_open_selected_msg();
    [[nodiscard]] bool is_memo_view(const QObject* o) const;
    [[nodiscard]] TOnChatView* current_view() const;
    // The row buttons of the memo lists, without the blocked kinds' (the view-list set-up
    // clears every list's buttons first).
    void PL_add_memo_line_buttons();
    // The chat-view list of the box that is current and shows the box's reads (null for none).
    [[nodiscard]] TOnChatView* view_of_box(TNY_msg_box box) const;
    // The box's chat-view list read again from its first page, with the box's tree.
    void PL_show_box_view(TNY_msg_box box);
    // The lines chosen in the current list, last chosen first.
    [[nodiscard]] QList<TNYChatLineInfo*> selected_lines() const;

    // ---- menus, deletes and the translation bar (message_tab_menus.cpp)
    void PM_VIEW_msg_listPopup();
    void PM_VIEW_send_msg_listPopup();
    void PM_view_msg_reply_msgClick();
    void PM_view_msg_delete_msgClick();
    void PM_view_smsg_delete_msgClick();
    // Asks (over asker, the main window when none), then retracts a sent memo (a reservation
    // still ahead is cancelled); true when the retraction went ahead.
    bool PL_view_msg_list_retrieve_message(TNYChatLineInfo* line, QWidget* asker = nullptr);
    // The memo leaves the received (sent and reserved) trees; with close its windows close.
    void PL_delete_recv_inout_view(const QString& key, bool close);
    void PL_delete_send_inout_view(const QString& key, bool close);
    // Memos the server reports deleted: for each "|" key of the box ("recv", any case, else
    // "send") the stored memo goes and its row leaves the box's trees.
    void PL_delete_message_of_msg_key_list(const QString& kind, const QString& keys);
    void PL_msg_notice_resize(const QString& language);
    void LV_msg_filesNYChatRightClick(int x, int y);
    void PM_file_translateClick();
    QAction* PM_file_translate = nullptr;
    QMenu *PM_VIEW_msg_list = nullptr, *PM_VIEW_send_msg_list = nullptr, *PM_file_menu = nullptr;
    QAction *PM_view_msg_open_recv_msg = nullptr, *PM_view_msg_open_msg = nullptr,
            *PM_view_msg_reply_msg = nullptr, *PM_view_msg_open_chat = nullptr,
            *PM_view_msg_delete_msg = nullptr, *PM_view_smsg_open_recv_msg = nullptr,
            *PM_view_smsg_resend_msg = nullptr, *PM_view_smsg_open_chat = nullptr,
            *PM_view_smsg_retrieve_msg = nullptr, *PM_view_smsg_delete_msg = nullptr,
            *PM_popup_msg_importing = nullptr;
    QPoint FC_pt;
    QWidget *PA_msg_notice = nullptr, *PA_trans = nullptr;
    QPushButton *BTN_trans = nullptr, *BTN_trans_return = nullptr;
    QLabel* LA_trans_text = nullptr;
    QTextEdit* ED_trans_text = nullptr;
    QString FC_msg_notice_language;

    // ---- memo commands: the detail pane's buttons, the line buttons of the chat-view lists,
    // the star, the detail menu and the translation switch (message_tab_buttons.cpp)
    void BTN_tab_reply_msgClick();
    void BTN_tab_reply_all_msgClick();
    void BTN_tab_forward_msgClick();
    void BTN_tab_resend_msgClick();
    void BTN_tab_send_msgClick();
    void BTN_tab_chat_msgClick();
    // The shown memo as a text file the user names, opened afterwards.
    void BTN_tab_save_msgClick();
    // Prints the shown memo with its header block and attachment names (the print preview).
    void BTN_tab_print_msgClick();
    void BTN_tab_more_msgClick();
    void BTN_tab_content_summaryClick();
    void BTN_tab_cancel_msgClick();
    void BTN_tab_edit_msgClick();
    void BTN_tab_delete_msgClick();
    // The pane's delete button for a memo: a notice shown before may have disabled it.
    void enable_memo_delete();
    void PM_new_msg_menuPopup();
    // Translates the shown memo, or restores it when a translation is shown.
    void PM_msg_transClick(QAction* sender = nullptr);
    void PM_msg_chatClick();
    // Toggles the star of a memo (mirror: copies the line's star into the chat-view lists).
    void PL_favor_message(bool mirror, TNYChatLineInfo* line);
    // Asks, then retracts a memo kept in the local store (its reservation against local time).
    void PL_view_msg_list_retrieve_message_local(const TNY_local_message& memo);
    void PL_msg_to_selected_sender();
    void PL_chat_with_selected_msg_users(bool sender_only);
    void VIEW_recv_msg_listTopButtonClick(TOnChatView* view, TNYChatLineInfo* line, int index);
    void VIEW_send_msg_listTopButtonClick(TOnChatView* view, TNYChatLineInfo* line, int index);
    // Chats with the people of the memo ("|"-ended ids); only a notice when that is oneself.
    void PL_chat_with_memo_people(const QString& ids_with_bar);
    // Asks (title: the question's dictionary number) and deletes the memo of key from the view:
    // at the server as received or sent, from the favourites and from the box's view. True
    // when deleted.
    bool PL_delete_memo_row(TOnChatView* view, const QString& key, bool sent, int title);
    void VIEW_recv_msg_listNYChatDblClick(TOnChatView* view);
    // The button row laid out for the memo shown and the list it came from.
    void PL_reposition_msg_btns(const QWidget* list);
    QWidget* PA_tab_right_msg_btns = nullptr;
    QLabel* LA_tab_msg_title = nullptr;
    TOnGraphicButton *BTN_tab_reply_msg = nullptr, *BTN_tab_reply_all_msg = nullptr,
                     *BTN_tab_forward_msg = nullptr, *BTN_tab_resend_msg = nullptr,
                     *BTN_tab_send_msg = nullptr, *BTN_tab_chat_msg = nullptr,
                     *BTN_tab_delete_msg = nullptr, *BTN_tab_cancel_msg = nullptr,
                     *BTN_tab_edit_msg = nullptr, *BTN_tab_save_msg = nullptr,
                     *BTN_tab_print_msg = nullptr, *BTN_tab_translate_msg = nullptr,
                     *BTN_tab_more_msg = nullptr, *BTN_tab_content_summary = nullptr;
    QMenu* PM_new_msg_menu = nullptr;
    QAction *PM_msg_retrieve = nullptr, *PM_msg_trans = nullptr, *PM_msg_chat = nullptr,
            *PM_msg_save = nullptr, *PM_msg_print = nullptr;
    // The HTML shown before a translation replaced it; 1 while a translation is shown.
    QString FC_before_msg_html;
    int FC_translate_tag = 0;
    std::int64_t FC_LastsummaryTick = 0;

    // ---- the list options: filters and the search field (message_tab_options.cpp)
    void PM_msg_collect_optPopup(const QPoint& at);
    void PM_msg_col_click(QAction* item);
    void PM_msg_srh_click(QAction* item);
    // The search-field code of the chosen item: 0 all .. 8 sender-all; 0 for none.
    [[nodiscard]] int PL_get_msg_srh_kind() const;
    QMenu* PM_msg_collect_opt = nullptr;
    QAction *PM_msg_col_all = nullptr, *PM_msg_col_favor = nullptr, *PM_msg_col_hot = nullptr,
            *PM_msg_col_unread = nullptr;
    QList<QAction*> PM_msg_srh;  // all, subject, content, sender, reciver, refer, refer_all,
                                 // reciver_all, sender_all
    QString FC_inout_srh_menuitem;
    // The content menu of the memo and link browsers.
    void PM_msg_edit_popup_menuPopup(TNY_memo_view* document, const QPoint& at);
    QMenu* PM_msg_edit_popup_menu = nullptr;
    QAction *PM_popup_copy = nullptr, *PM_popup_selectAll = nullptr, *PM_popup_view_src = nullptr,
            *PM_popup_msg_search_url = nullptr;
    TNY_memo_view* FC_menu_document = nullptr;  // the browser the content menu opened over

    // ---- content
    // The memo browser with its link handling, and (with the editor page configured) the
    // check for a web engine to run it; made with the pane.
    void PL_init_msg_web_content();
    // The link pane's browser in the link alert form, made with the first link alert.
    void PL_init_link_web_content();
    // Both show with events running, which may free the row the texts came from: they keep
    // copies.
    void PL_view_msg_html(QString html, QString msg_key, bool highlight);
    // A link alert's text, shown as text, in the link pane's browser.
    void PL_view_link_html(QString text, QString line_key);
    // A notice of the notice card in the pane: header, contents or page, attachments
    // (message_tab_notice.cpp).
    void PL_show_notice_detail(TNYChatLineInfo* line, const TNY_notice_detail& detail);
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
    // A file line's preview in the document viewer; its error code is shown.
    void LV_msg_filesPreview(TNYChatLineInfo* line);
    [[nodiscard]] bool files_transferring() const;
    // Every attachment line is a large-file line (true for none).
    [[nodiscard]] bool PL_all_heavy_file() const;

    // ---- the chat-view lists and their box buttons
    TOnChatView *VIEW_recv_msg_list = nullptr, *VIEW_recv_msg_im_list = nullptr,
                *VIEW_recv_msg_bl_list = nullptr, *VIEW_unread_msg_list = nullptr,
                *VIEW_recv_msg_noti_list = nullptr, *VIEW_send_msg_list = nullptr,
                *VIEW_send_msg_res_list = nullptr, *VIEW_link_list = nullptr;
    QWidget* PA_inout_top_menu = nullptr;
    TOnGraphicButton *BTN_recv_msg_noread = nullptr, *BTN_recv_msg = nullptr,
                     *BTN_recv_msg_noti = nullptr, *BTN_send_msg = nullptr,
                     *BTN_send_msg_res = nullptr, *BTN_recv_link = nullptr;
    TOnGraphicButton* FC_current_inout_view_btn = nullptr;
    TOnGraphicButton* FC_current_inout_view_msg_btn = nullptr;
    // The list shown: a memo tree or a chat-view list.
    QWidget* FC_current_tab_kind_ctrl = nullptr;
    QString FC_current_link_order_menu;
    QString FC_find_edit_msg_unread_txt, FC_find_edit_msg_recv_noti_txt, FC_find_edit_link_txt;
    // The drag of a list line: where the left button went down, the line it took.
    QPoint FC_drag_from;
    bool FC_drag_armed = false;
    TNYChatLineInfo* FC_selected_line_info = nullptr;
    QString FC_drag_user_text;
    // The node a press chose while several were chosen (kept until the deferred collapse).
    TOnTreeNode* FC_selected_treenode = nullptr;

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
    // The bar above the attachments: shown with them, a drag gives them their height.
    TOnSplitter* SP_tab_right_msg_file_part = nullptr;
    QLabel *IMG_msg_users = nullptr, *LA_msg_send_user = nullptr, *LA_msg_send_date = nullptr,
           *LA_msg_subject_text = nullptr, *LA_msg_recv_title = nullptr,
           *LA_msg_recv_user = nullptr, *LA_msg_refer_title = nullptr,
           *LA_msg_recv_refer_user = nullptr, *LA_msg_hidden_refer_title = nullptr,
           *LA_msg_recv_hidden_refer_user = nullptr, *LA_msg_file_title = nullptr,
           *LA_msg_filelist = nullptr, *PA_inout_view = nullptr;
    QPushButton *BTN_res_date = nullptr, *BTN_msg_recv_open = nullptr, *BTN_msg_file_open = nullptr,
                *BTN_msg_downdir = nullptr;
    // The copy and blind-copy rows the shown memo has (the fold button hides and shows them).
    bool FC_refer_rows = false, FC_hidden_refer_rows = false;
    void BTN_msg_recv_openClick();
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
    void build_inout_lists();
    void build_menus();
    void build_buttons();
    void build_detail_menu();
    void build_collect_menu();
    // The shown memo's HTML written into the pane again (reply and resend quote it).
    QString shown_document_html();
    void set_translated_look(bool translated, QAction* sender);
    void open_memo_window(TOnChatView* view, TNYChatLineInfo* line);
    // The retraction sent for the line (with confirm its read receipt first), the views marked.
    void send_retract(TNYChatLineInfo* line, bool confirm);
    bool view_event(TOnChatView* view, QEvent* event);
    void show_menu(QMenu* menu, const QString& name, const QPoint& at);
    void delete_selected(bool sent);
    void drop_from_trees(const QString& key, bool close, bool sent);
    void show_memo_of_view(TOnChatView* view, TNYChatLineInfo* line);
    void hook_tree(TOnTreeviewWidget* tree);
    void hook_files();
    void hook_files_link();
    // The attachment list's handlers, made with their first use; null without a host.
    TNY_line_handlers* file_handlers();
    void load_msg(TOnTreeviewWidget* tree, TNYChatLineInfo* line);
    void fill_files(TNYChatLineInfo* line);
    // The attachment pane's height beside its list: the title and the folder rows.
    [[nodiscard]] int file_pane_rows_height() const;
    void fill_header_people(TNYChatLineInfo* line, const QWidget* list);
    // The header of a line of a tree or a chat-view list.
    void fill_header(TNYChatLineInfo* line, const QWidget* list);
    [[nodiscard]] bool received_list(const QWidget* list) const;
    bool tree_mouse(TOnTreeviewWidget* tree, QEvent* event);
    bool tree_key(TOnTreeviewWidget* tree, QEvent* event);
    void notice(int text_no, int ms, bool error);
    [[nodiscard]] bool logging_out() const;
    [[nodiscard]] bool closing() const;
    [[nodiscard]] TNY_msg_box box_of_tree(const TOnTreeviewWidget* tree) const;
    // The box's tree and model emptied, its paging key set to gate and its first page queued.
    void reload_box(TNY_msg_box box, const QString& gate, bool new_read);
    [[nodiscard]] TNYChatLineInfo* selected_line(TOnTreeviewWidget* tree) const;
    TNY_msg_box FC_box = umb_recv;
    TOnChatStyle* CHS_style = nullptr;
    QPointer<QWidget> files_guard_;  // LV_msg_files while it lives
    QPointer<QWidget> trees_[3];     // the trees while they live
    // The chat-view lists and their bar: their events reach the tab, so they go with it.
    std::vector<QPointer<QWidget>> inout_widgets_;
    bool FC_editor_broken = false;
    bool FC_tree_press_inside = false;  // a press handed on to the tree itself
};
