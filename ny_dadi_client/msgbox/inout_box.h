// TFM_inout_box: the message box, one modeless window that gathers the stored memos by kind,
// the stored chats, the alert box, the call history and an optional intranet page, each on a
// card of one card panel chosen by a row of top buttons. This file holds the frame (opening,
// the box kinds and their first card, the top-button switch, geometry, keys, the close rule,
// the window-level error events) and the memo card: the memo lists read page by page from the
// local memo store and their two-line rows.
//
// Split by concern: the frame and the opener (inout_box.cpp), the memo lists and the entry
// points of other windows (inout_box_msg_list.cpp), the memo rows: painting, date texts,
// clicks, keys and the mouse (inout_box_msg_rows.cpp).
//
// The memo pane (inout_box_msg_content.cpp): the header, the body in the shared memo viewer and
// the attachment list, whose transfers go through the transcript's file handlers.
//
// What the box asks of other windows (the person server, the read window, the memo commands,
// balloons) goes through TNY_inout_box_calls, which app/ fills; every call is skipped while
// unset.
//
// Threads: main thread only.
#pragma once

#include <QColor>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>

#include "core/call_slot.h"
#include "core/info_records.h"
#include "forms/ny_form.h"

class QCheckBox;
class QLabel;
class QFrame;
class QPlainTextEdit;
class QSlider;
class QLineEdit;
class QMenu;
class QStackedWidget;
class QVBoxLayout;
class QAction;
class QMouseEvent;
class TNYChatLineInfo;
class TNY_dadi_fetch_fields;
class TNY_fetch_packet_object;
class TOnChatStyle;
class TOnChatView;
class TOnSplitter;
class TOnEdit;
class TNY_line_handlers;
class TNY_memo_view;
class TNYChatDrawLineInfo;
class TNY_chat_params;
class TNY_chat_room_item;
class TOnGraphicButton;
class TOnScrollBar;
class TOnSchemeForm;
class TOnTreeNode;
class TOnTreeviewWidget;
struct TNY_alert_info;
struct TNY_msglist_item;

// The box a window opens on (0 to 12).
enum TNY_inout_box_kind : int {
    uibk_recv_msg,
    uibk_unread_msg,
    uibk_recv_msg_noti,
    uibk_send_msg,
    uibk_send_res_msg,
    uibk_chat,
    uibk_link,
    uibk_file,
    uibk_addr,
    uibk_web,
    uibk_absent_phone,
    uibk_recv_msg_im,
    uibk_recv_msg_bl
};

// The main window's memo and link views, handed to the box when it is made.
struct TNY_inout_box_views {
    TOnChatView *unread = nullptr, *recv = nullptr, *send = nullptr, *res = nullptr,
                *link = nullptr, *noti = nullptr;
};

class TNY_trans_notice_bar;
struct TNYChatPersonInfo;
class TFM_inout_box;

struct TNY_inout_box_calls {
    // Fetches the profiles of a '|' id list from the person server (6005) and returns when
    // they are in the registry; false when the fetch failed.
    TNY_call<bool(const QString& ids)> search_ps_wait{"inout_box", "search_ps_wait"};
    // The '|' ids watched by the notification client, so that their presence is reported.
    TNY_call<void(const QString& ids)> register_friends{"inout_box", "register_friends"};
    // A poll page of a memo link in a read window of the web kind beside the box (address,
    // memo key).
    TNY_call<void(TFM_inout_box* box, const QString& url, const QString& key)> show_poll{
        "inout_box", "show_poll"};
    // Opens an address of a memo body outside (http, https and mailto only reach it).
    TNY_call<void(const QString& url)> open_outside{"inout_box", "open_outside"};
    // The user-list popup of a header label (kind 13 or 14) with the memo key and the ids.
    TNY_call<void(TFM_inout_box* box, int kind, const QString& key, const QString& ids,
                  QWidget* anchor)>
        show_user_list{"inout_box", "show_user_list"};
    // Marks a shown memo read (the store, the receipt, the main window's lists).
    TNY_call<void(TFM_inout_box* box, TNYChatLineInfo* line)> PL_read_msg{"inout_box",
                                                                          "PL_read_msg"};
    // The compose window to ids ("|"-list); with a line and a kind (2 reply, 3 reply-all,
    // 4 forward, 5 resend, 6 edit) it is filled from the memo and the shown document's HTML;
    // with files the attachment lines are copied. False when no window came.
    TNY_call<bool(TFM_inout_box* box, const QString& ids, TNYChatLineInfo* line, int kind,
                  const QString& html, TOnChatView* files)>
        compose_memo{"inout_box", "compose_memo"};
    // The main window's retract routine (it asks over asker); true when the retraction went
    // ahead.
    TNY_call<bool(TNYChatLineInfo* line, QWidget* asker)> retract_msg{"inout_box", "retract_msg"};
    // The retraction of a reserved memo to its readers (NS 4025), without asking.
    TNY_call<void(TNYChatLineInfo* line)> send_retract{"inout_box", "send_retract"};
    // The HTML translated by the file server into target, by the AI service for the own user;
    // "" on failure. A chat with "|" ids.
    TNY_call<QString(const QString& target, const QString& html)> translate{"inout_box",
                                                                            "translate"};
    TNY_call<QString(const QString& target, const QString& html)> ai_translate{"inout_box",
                                                                               "ai_translate"};
    TNY_call<void(const QString& ids)> chat_with{"inout_box", "chat_with"};
    // A work message of the main window with the "|" ids (100006 received, 100007 sent).
    TNY_call<void(int command, const QString& ids)> push_work{"inout_box", "push_work"};
    // Ctrl+R on a received memo: the reply window.
    TNY_call<void(TFM_inout_box* box, TNYChatLineInfo* line)> reply_msg{"inout_box", "reply_msg"};
    // The read window of a memo, after its binary data was fetched; sent: from the sent or
    // reserved list.
    TNY_call<void(TNYChatLineInfo* line)> get_binary_data{"inout_box", "get_binary_data"};
    TNY_call<void(TNYChatLineInfo* line, bool sent, bool top_most)> show_recv_msg_form{
        "inout_box", "show_recv_msg_form"};
    // The person's profile card beside a picture or label (screen rectangle).
    TNY_call<void(const QString& user_id, const QRect& screen_rect)> show_profile{"inout_box",
                                                                                  "show_profile"};
    // Who read a sent memo: the read-status list popup at a screen point.
    TNY_call<void(TFM_inout_box* box, const QString& key, const QString& ids, const QPoint& at)>
        show_read_status{"inout_box", "show_read_status"};
    // A balloon at the window: text, title, milliseconds, error picture.
    TNY_call<void(QWidget* at, const QString& text, const QString& title, int ms, bool error)>
        display_hint{"inout_box", "display_hint"};
    TNY_call<void()> hide_hint{"inout_box", "hide_hint"};
    // The configured intranet page into the web card's browser (the URL and its options).
    TNY_call<bool(TFM_inout_box* box, const QString& url, const QString& options)> load_web_box{
        "inout_box", "load_web_box"};
    // A logout is running; default: false.
    TNY_call<bool()> logging_out{"inout_box", "logging_out"};
    // The survey window of the memo of the line key: kind "recv", "send" or "res" (the list
    // it is shown from).
    TNY_call<void(TFM_inout_box* box, const QString& kind, const QString& key)> show_survey{
        "inout_box", "show_survey"};
    // The main window's memo and link views and its stay-on-top state (for the opener).
    TNY_call<TNY_inout_box_views()> main_views{"inout_box", "main_views"};
    // The chat window of a stored room: brought forward when open, else opened (room key,
    // stay-on-top). False when the room is in none of the main window's lists.
    TNY_call<bool(const QString& room_key, bool top_most)> open_room_chat{"inout_box",
                                                                          "open_room_chat"};
    // The room of a key among the main window's room lists, loaded from the server's list
    // when missing ("chat" or "open"); null when there is none.
    TNY_call<TNY_chat_room_item*(const QString& room_key, const QString& gubun)> find_room{
        "inout_box", "find_room"};
    // Dials a number for the user (inner: an internal call; manual: typed by hand).
    TNY_call<void(const QString& user_id, const QString& number, bool inner, bool manual)>
        make_call{"inout_box", "make_call"};
    // The user id of the colleague owning a number (inner: the number is an extension); ""
    // when nobody owns it.
    TNY_call<QString(const QString& number, bool inner)> contact_of_phone{"inout_box",
                                                                          "contact_of_phone"};
    // A store job of the main window (the link file's alert term delete 25823 and read mark
    // 25829, the favourite marks 25827 and 25830) with its key and value; false on failure.
    TNY_call<bool(int command, const QString& key, const QString& value)> execute_fetch{
        "inout_box", "execute_fetch"};
    // The alert box's bulk action to the server (NS 4647): the term in days ("" none), the
    // system name ("_ALL_" for all) and "READ" or "DELETE".
    TNY_call<void(const QString& term, const QString& system, const QString& action)>
        send_custom_link{"inout_box", "send_custom_link"};
    // Lowers the main window's alert count by one (an alert was read in the box).
    TNY_call<void(const QString& key)> link_read{"inout_box", "link_read"};
    // The list-height slide bar moved: the main window applies and keeps its position.
    TNY_call<void(QSlider* slider)> list_height_change{"inout_box", "list_height_change"};
    // Whether the personal address book holds a contact with the number.
    TNY_call<bool(const QString& number)> addr_has_tel{"inout_box", "addr_has_tel"};
};
void set_inout_box_calls(const TNY_inout_box_calls& calls);
[[nodiscard]] const TNY_inout_box_calls& inout_box_calls();

// The memo kind buttons of the memo card, in their order.
enum TNY_msg_kind_btn : int {
    mkb_recv,
    mkb_unread,
    mkb_send,
    mkb_book,
    mkb_favor,
    mkb_noti,
    mkb_recv_favor,
    mkb_send_favor,
    mkb_count
};
// The search kinds of the find bar (the fetch client's kinds 0 to 4).
enum TNY_inout_srh_kind : int { isk_all, isk_subject, isk_content, isk_sender, isk_recipient };

// Memos per page of a memo list.
inline constexpr int kInoutMsgPage = 20;
// The cursor that reads a list from its newest memo.
inline const QString kInoutFirstCursor = QStringLiteral("99999999999999999");

class TFM_inout_box : public TNY_form {
    Q_OBJECT

public:
    explicit TFM_inout_box(QWidget* owner = nullptr);
    ~TFM_inout_box() override;

    // ---- the frame's controls (owned by the window)
    // The skinned frame over the window; the window's content lies on PA_form below its caption.
    TOnSchemeForm* Skin_form = nullptr;
    QWidget* PA_form = nullptr;
    QWidget* PA_top_menu = nullptr;
    TOnGraphicButton *BTN_top_msg = nullptr, *BTN_top_chat = nullptr, *BTN_top_link = nullptr,
                     *BTN_top_file = nullptr, *BTN_top_addr = nullptr, *BTN_top_tel = nullptr,
                     *BTN_top_web = nullptr;
    QStackedWidget* CARD_panel_main = nullptr;
    QWidget *CARD_msg = nullptr, *CARD_chat = nullptr, *CARD_phone = nullptr, *CARD_web = nullptr,
            *CARD_link = nullptr, *CARD_file = nullptr, *CARD_addr = nullptr;
    // Panels whose sizes the geometry file keeps.
    QWidget *PA_card_msg_left = nullptr, *PA_card_msg_sub_left = nullptr,
            *PA_tab_right_msg_file = nullptr, *PA_card_chat_kind = nullptr,
            *PA_card_chat_left = nullptr, *PA_card_phone_left = nullptr;
    // The bar under the attachments: shown with them, a drag gives them their height.
    TOnSplitter* SP_tab_right_msg_file_part = nullptr;

    // ---- the memo card
    QWidget *PA_card_msg_kind_btns = nullptr, *PA_card_msg_kind_favor = nullptr,
            *PA_card_msg_find = nullptr, *PA_card_msg_empty = nullptr,
            *PA_card_msg_sub_client = nullptr, *PA_msg_content = nullptr;
    TOnGraphicButton* msg_kind_buttons[mkb_count] = {};
    TOnGraphicButton *&BTN_msg_recv = msg_kind_buttons[mkb_recv],
                     *&BTN_msg_unread = msg_kind_buttons[mkb_unread],
                     *&BTN_msg_send = msg_kind_buttons[mkb_send],
                     *&BTN_msg_book = msg_kind_buttons[mkb_book],
                     *&BTN_msg_favor = msg_kind_buttons[mkb_favor],
                     *&BTN_msg_noti = msg_kind_buttons[mkb_noti],
                     *&BTN_msg_recv_favor = msg_kind_buttons[mkb_recv_favor],
                     *&BTN_msg_send_favor = msg_kind_buttons[mkb_send_favor];
    TOnTreeviewWidget* TR_msg_list = nullptr;
    TOnTreeviewWidget* TR_msg_box = nullptr;  // the folder tree
    TOnScrollBar* SCR_view_msg_list_vert = nullptr;
    TOnEdit* FC_find_edit = nullptr;
    TOnGraphicButton *FC_find_refresh_srh = nullptr, *FC_find_popup_menu = nullptr;
    QMenu* PM_msg_opt = nullptr;
    QAction* PM_inout_srh[5] = {};  // all, subject, content, sender, recipient
    QAction *PM_inout_date_order = nullptr, *PM_inout_unread_order = nullptr;
    // The row menus: received rows, other rows.
    QMenu *PM_recv_msg_list = nullptr, *PM_send_msg_list = nullptr;
    QAction *PM_popup_recv_msg = nullptr, *PM_send_recv_msg = nullptr, *PM_reply_recv_msg = nullptr,
            *PM_chat_recv_msg = nullptr, *PM_del_recv_msg = nullptr;
    QAction *PM_popup_send_msg = nullptr, *PM_resend_send_msg = nullptr,
            *PM_chat_send_msg = nullptr, *PM_back_send_msg = nullptr, *PM_del_send_msg = nullptr;

    // ---- the frame's state
    TNY_inout_box_kind FC_inout_kind = uibk_recv_msg;
    QString FC_inout_target;
    TNY_inout_box_views FC_views;
    TOnGraphicButton* FC_curr_inout_top_btn = nullptr;
    TOnTreeviewWidget* FC_cur_treeview = nullptr;
    bool FC_reading_list = false, FC_chat_loading_data = false, FC_show_form = true,
         FC_form_close = false, FC_force_close = false;
    // A top button chosen at the first show by the box kind (null: the default).
    TOnGraphicButton* FC_open_top_btn = nullptr;
    QStringList FC_delete_file;
    // The people of the memo pane's picture strip as last drawn, and their places in it.
    QStringList FC_tab_image_user_list, FC_tab_image_rect_list;
    qint64 FC_list_tickcnt = 0;
    // Refused closes during a transcript load.
    int FC_chat_click_cnt_load = 0;

    // ---- the memo card's state
    TOnGraphicButton* FC_curr_msg_view_btn = nullptr;
    // The kind chosen before the memo card was first shown.
    TOnGraphicButton* FC_preselect_msg_btn = nullptr;
    QString FC_last_msg_date[mkb_count];
    QString FC_find_edit_msg_txt;
    TNY_inout_srh_kind FC_inout_srh_kind = isk_all;
    QString FC_msg_order = QStringLiteral("RECENT");
    bool FC_calendar_search = false;
    QString FC_search_st_date, FC_search_end_date;
    TNYChatLineInfo* FC_select_msg_lineinfo = nullptr;  // the shown memo (owned by its row)
    TOnTreeNode* FC_select_msg_treenode = nullptr;
    QString FC_prev_select_msg_key;  // the last shown memo
    int FC_rows_read = 0;            // rows of the list read since it restarted

    // ---- frame operations (inout_box.cpp)
    // True when no list, transcript or command is busy.
    [[nodiscard]] bool FC_boolen_func() const;
    void PL_change_card(QWidget* card);
    void BTN_top_buttonClick(TOnGraphicButton* sender);
    void PL_reposition_top_buttons();
    void PL_form_show();
    void PL_load_web_box();
    void PL_error_packet_object(TNY_fetch_packet_object* sender, const QString& text, int position);
    void PL_callback_network_error(const QString& error, bool show);
    // True (and nothing stored) when fewer than interval ms passed since tick; else stores now.
    static bool PL_is_too_soon(qint64& tick, int interval);
    void PL_enable_form() override;
    void PL_load_form() override;
    void PL_save_form() override;
    bool CloseQuery() override;
    void PL_assign_dictionary() override;
    void PL_apply_form() override;
    // The look passes (inout_box_look.cpp).
    void PL_apply_skin_form() override;
    void PL_apply_scale(bool apply_to_main) override;
    void PL_apply_skin_color(TColor colour) override;
    void PL_load_image_file() override;
    // The fold button's picture by its Tag (0: its rows show).
    void PL_set_fold_picture(TOnGraphicButton* button);
    // The options pass of the transcript, the line lists and the trees (PL_apply_form's part
    // for them), and the colour pass of their styles for the skin colour.
    void PL_apply_view_options();
    void PL_apply_list_styles(TColor colour);
    // The line lists' styles (the memo lines, the phone history, the attachments).
    [[nodiscard]] std::vector<TOnChatStyle*> list_styles() const;
    // The box's trees: the memo list, the folders, the chat list.
    [[nodiscard]] std::vector<TOnTreeviewWidget*> tree_views() const;
    // The scroll bars of the lists.
    [[nodiscard]] std::vector<TOnScrollBar*> scroll_bars() const;
    // The skin colour of the last colour pass (none before it) and the tab buttons' back colour
    // it gives (the window colour before it).
    TColor FC_look_colour = clNone;
    [[nodiscard]] TColor tab_back_colour() const;
    // The tooltip the first show put on the taskbar button.
    QString FC_taskbar_tip;

    // ---- the memo lists (inout_box_msg_list.cpp)
    void PL_select_kind_button(TOnGraphicButton* button, QWidget* panel);
    void BTN_msg_buttonClick(TOnGraphicButton* sender);
    void PL_search_inout_msg();
    void PL_read_msg_list();
    void PL_msg_list_after_read(TNY_fetch_packet_object* client, const QString& users);
    void PL_view_msg_read_data_completed(TNY_fetch_packet_object* client);
    [[nodiscard]] QString PL_get_msg_order();
    void PL_reset_msg_search();
    void PL_find_edit_change();
    void PL_find_edit_key(int key);
    void PM_inout_srh_kindClick(int kind);
    void PL_add_msg_list(const TNY_info_message_record& memo, const QString& kind);
    void PL_delete_inout_msg(const QString& key, const QString& kind);
    void PL_msg_list_sync(const QString& key);
    // Another window starred or unstarred the memo of the line: the box's line of that key
    // shows the same mark (the line list sorted again, marked first).
    void PL_refresh_msg_view_list(TNYChatLineInfo* line);
    void PL_send_msg_retrieve_sync(const QString& key);
    // The kind shown: the kind button index, -1 while none.
    [[nodiscard]] int shown_msg_kind() const;
    // Hides the memo pane and forgets the shown memo.
    void PL_forget_shown_msg();

    // ---- the memo pane (inout_box_msg_content.cpp)
    QWidget *PA_tab_right_msg_title = nullptr, *SP_res_panel = nullptr, *SP_msg_downdir = nullptr;
    QLabel *IMG_msg_users = nullptr, *LA_msg_send_user = nullptr, *LA_msg_send_date = nullptr,
           *BTN_res_date = nullptr;
    QLabel *LA_msg_subject_title = nullptr, *LA_msg_subject_text = nullptr,
           *LA_msg_recv_title = nullptr, *LA_msg_recv_user = nullptr, *LA_msg_refer_title = nullptr,
           *LA_msg_recv_refer_user = nullptr, *LA_msg_hidden_refer_title = nullptr,
           *LA_msg_recv_hidden_refer_user = nullptr, *LA_msg_survey = nullptr,
           *LA_msg_survey_detail = nullptr, *LA_msg_file_title = nullptr,
           *LA_msg_filelist = nullptr;
    TOnGraphicButton *BTN_recv_open = nullptr, *BTN_file_open = nullptr, *BTN_msg_downdir = nullptr;
    QLineEdit* ED_msg_downdir = nullptr;
    QCheckBox* CB_msg_down_open = nullptr;
    // The body viewer, made with the first memo shown.
    TNY_memo_view* DED_msg_content = nullptr;
    TOnChatView* LV_msg_files = nullptr;
    TOnChatStyle* CHS_msg_files = nullptr;
    TNY_line_handlers* FC_file_handlers = nullptr;
    QMenu* PM_linkfile = nullptr;
    QAction *PM_linkfile_open = nullptr, *PM_linkfile_download = nullptr,
            *PM_linkfile_downall = nullptr;
    QString FC_msg_files, FC_msg_real_date;
    bool FC_loading_web_msg_doc = false;

    void PL_view_msg_header(TNYChatLineInfo* line);
    void PL_align_msg_header();
    // The memo body; a blank one is not loaded. highlight: the find text is coloured.
    // Shows with events running, which may free the row the texts came from: it keeps copies.
    void PL_view_msg_content(QString html, QString key, bool highlight);
    void PL_import_editor_html(const QString& html);
    // A download's file-server message (any thread): logged; an error is kept and shown as a
    // notice on the main thread, the window enabled again.
    void PL_ftp_error(const QString& text, bool error);
    // The last download error.
    QString FC_ftp_error;
    // Empties the pane (another list, another box).
    void PL_clear_msg_content();
    // True while the attachment list transfers files.
    [[nodiscard]] bool PL_files_working() const;
    void PL_memo_link(const QString& url);
    // Queues every attachment for download; the folder opens after a label click.
    int LA_msg_filelistClick(bool open_folder);
    // The shown memo's survey: "send" from the sent list, "res" from the reserved list when
    // the memo has a reservation date ("send" without), else "recv".
    void LA_msg_survey_detailClick();
    void LA_msg_userClick(QLabel* label);
    void BTN_recv_openClick(TOnGraphicButton* button);
    void LV_msg_filesNYChatDblClick(TNYChatDrawLineInfo* draw);
    void ED_msg_downdirButtonClick();
    void CB_msg_down_openClick();
    // The link menu's open and download of its attachment line.
    void PM_linkfileClick(bool download);

    // ---- the memo commands (inout_box_commands.cpp)
    QWidget* PA_tab_right_msg_btns = nullptr;
    TOnGraphicButton *BTN_tab_reply_msg = nullptr, *BTN_tab_reply_all_msg = nullptr,
                     *BTN_tab_forward_msg = nullptr, *BTN_tab_resend_msg = nullptr,
                     *BTN_tab_delete_msg = nullptr, *BTN_tab_edit_msg = nullptr,
                     *BTN_tab_cancel_msg = nullptr, *BTN_tab_more_msg = nullptr;
    // The buttons of a set: 3 received, 2 sent, 1 reserved, any other none.
    void PL_set_msg_tab_buttons(int kind);
    void BTN_tab_reply_msgClick();
    void BTN_tab_reply_all_msgClick();
    void BTN_tab_forward_msgClick();
    void BTN_tab_resend_msgClick();
    void BTN_tab_edit_msgClick();
    void BTN_tab_cancel_msgClick();
    void BTN_tab_delete_msgClick();
    // Asks, then deletes the shown memo's row or (all_selected, the Delete key) every
    // selected row, last first, through the main window's delete messages.
    void PL_delete_tree_msg(bool all_selected);
    bool FC_working = false;
    // The more menu: translation and a chat with the memo's people.
    QMenu* PM_msg_menu = nullptr;
    QAction *PM_msg_trans = nullptr, *PM_msg_chat = nullptr, *PM_msg_save = nullptr,
            *PM_msg_print = nullptr;
    bool FC_trans_msg = false;
    // The notice bar over an AI translation (made on its first use).
    TNY_trans_notice_bar* PA_msg_notice = nullptr;
    void PL_show_trans_notice(const QString& language);
    QString FC_before_msg_html;
    void BTN_tab_more_msgClick();
    // The memo in its own window (sent from the sent and reserved lists or a "send" line).
    void PL_popup_msg(TNYChatLineInfo* line);
    // A right click on a row: the row is chosen and its menu pops up at the point.
    void PL_popup_row_menu(TOnTreeNode* node, const QPoint& global);
    void PM_msg_transClick();
    void PM_msg_chatClick();
    // The chat item of both row menus.
    void PM_chat_recv_msgClick();
    // The memo body's menu: copy, select all and (with the setting) the markup source.
    QMenu* PM_edit_popup_menu = nullptr;
    QAction *PM_popup_copy = nullptr, *PM_popup_selectAll = nullptr, *PM_popup_view_src = nullptr;
    void PM_edit_popup_menuPopup(const QPoint& global);
    void PM_popup_copyClick();
    void PM_popup_selectAllClick();
    void PM_popup_view_srcClick();
    // The shown memo as a text file the user names, opened afterwards.
    void PM_msg_saveClick();
    void PM_msg_printClick();

    // ---- the memo folders (inout_box_folders.cpp)
    QLabel* PA_card_msg_kind_user_btns = nullptr;  // the folders' heading; a click: PM_msg_rule
    QMenu* PM_msg_rule = nullptr;
    QAction *PM_msg_rule_add = nullptr, *PM_msg_rule_mod = nullptr, *PM_msg_rule_del = nullptr,
            *PM_msg_rule_auto_goto = nullptr;
    TOnTreeNode* FC_curr_msg_treenode = nullptr;  // the chosen folder's node
    // The folder tree made again from the folder list.
    void PL_display_msg_boxes();
    void PA_card_msg_kind_user_btnsClick();
    void BTN_msg_box_addClick();
    void PM_msg_rule_modClick();
    void BTN_msg_box_delClick();
    void PM_msg_rule_auto_gotoClick();
    // Copies the chosen memos of the list into the folder (a memo already there is not copied
    // again); false without such a folder or a chosen memo, or when the store failed.
    bool PL_copy_msgs_to_box(const QString& group_id);
    // The chosen rows dragged out of the list (their memo keys in the program's own format);
    // a drop on a folder of the tree copies those memos into it.
    void PL_drag_msg_rows();
    TOnTreeNode* FC_cur_msg_treenode = nullptr;  // the folder under a drag
    bool FC_dialog_file_open = false;            // a file dialog of the box is open
    QPoint FC_drag_from;

    // ---- the memo rows (inout_box_msg_rows.cpp)
    void TR_msg_listClick();
    void TR_msg_listDblClick();
    void TR_msg_list_picture_click(TOnTreeNode* node);
    // Up and Down: true when the key is swallowed (a row is opening, or too soon after the last).
    [[nodiscard]] bool TR_msg_listKeyDown(int key);
    // Up or Down released opens the new row; Delete deletes the chosen rows.
    void TR_msg_listKeyUp(int key);
    // Remembers the press point for a drag of the chosen rows.
    void TR_msg_listMouseDown(const QMouseEvent* e);
    // The picture's profile or read-status popup (left), the row menu (right).
    void TR_msg_listMouseUp(const QMouseEvent* e);

    // ---- the chat card: stored rooms and found lines, and a room's stored transcript
    // (inout_box_chat.cpp)
    QWidget *PA_card_chat_kind_btns = nullptr, *PA_card_chat_left_top = nullptr,
            *PA_card_chat_empty = nullptr, *PA_card_chat_sub_client = nullptr,
            *PA_tab_right_chat_top = nullptr;
    TOnGraphicButton *BTN_chat_common = nullptr, *BTN_chat_open = nullptr,
                     *BTN_chat_title = nullptr, *BTN_chat_count = nullptr, *BTN_chat_desc = nullptr;
    TOnTreeviewWidget* TR_chat_list = nullptr;
    TOnScrollBar* SCR_view_chat_list_vert = nullptr;
    TOnEdit* FC_find_chat_edit = nullptr;
    TOnGraphicButton *FC_find_chat_refresh_srh = nullptr, *FC_find_chat_popup_menu = nullptr;
    QMenu* PM_chat_opt = nullptr;
    QAction *PM_chat_date_order = nullptr, *PM_chat_unread_order = nullptr,
            *PM_chat_srh_name = nullptr, *PM_chat_srh_contents = nullptr;
    TOnChatView* VIEW_chat = nullptr;
    TOnChatStyle* CHS_chat_style = nullptr;
    TNY_line_handlers* FC_chat_handlers = nullptr;
    TOnGraphicButton* FC_curr_chat_kind_btn = nullptr;
    QAction* FC_chat_srh_menuitem = nullptr;
    QString FC_find_edit_chat_txt;
    QString FC_last_chatlist_date = kInoutFirstCursor, FC_last_openlist_date = kInoutFirstCursor;
    bool FC_chat_data_view = false;
    // The shown room: a room of the box's lists or of the main window's (not owned).
    TNY_chat_room_item* FC_selected_room_item = nullptr;
    TNYChatLineInfo* FC_selected_chat_line_info = nullptr;  // the chosen row's (owned by it)
    QString FC_selected_room_key;
    QString FC_find_linekey, FC_last_linekey = kInoutFirstCursor;
    QString FC_history_date = QStringLiteral("NO"), FC_history_last_date = QStringLiteral("NO");

    // The top-button switch's entry: the remembered kind, or conversations.
    void PL_show_chat_card();
    void BTN_chat_buttonClick(TOnGraphicButton* sender);
    void PL_search_inout_chat();
    void PL_read_chat_list();
    void PL_read_chat_list_after_read(TNY_fetch_packet_object* client, const QString& users);
    void PL_read_chat_data_after_read(TNY_fetch_packet_object* client, const QString& users);
    void PL_read_chat_list_completed(TNY_fetch_packet_object* client);
    void TR_chat_listClick();
    void TR_chat_listDblClick();
    void TR_chat_list_picture_click(TOnTreeNode* node);
    void PL_chat_find_edit_key(int key);
    void PL_check_chat_find_edit();
    void PL_reset_chat_search();
    void PM_chat_srh_nameClick(QAction* item);
    void BTN_chat_countClick();
    // The transcript.
    void PL_display_attended_users_at_chat();
    // The chat title as wide as its caption within the header (again as the header resizes).
    void PL_fit_chat_title();
    void PL_search_inout_chat_history();
    void PL_view_chat_history(const QString& goto_key);
    void PL_view_chat_history_fetch_after_read(TNY_fetch_packet_object* client,
                                               const QString& users);
    void PL_view_chat_history_read_data_completed(TNY_fetch_packet_object* client,
                                                  const QString& start_key);
    TNYChatLineInfo* PL_add_chat(TNY_chat_params& params, bool insert);
    void PL_count_click_while_loading();
    // The card's rows, transcript and box room lists go (the window closes).
    void PL_close_chat_card();
    // ---- the call history card (inout_box_phone.cpp)
    QWidget *PA_card_phone_main_top = nullptr, *PA_card_phone_left_top = nullptr,
            *PA_card_phone_client = nullptr, *PA_card_phone_client_top = nullptr,
            *PA_card_phone_client_btns = nullptr;
    // The call kinds: received, dialled, missed while busy, missed.
    TOnGraphicButton *BTN_phone_recv = nullptr, *BTN_phone_send = nullptr,
                     *BTN_phone_recv_absent = nullptr, *BTN_phone_absent = nullptr;
    TOnChatView* VIEW_phone_list = nullptr;
    TOnChatStyle* CHS_phone_list = nullptr;
    TOnEdit* FC_find_phone_edit = nullptr;
    TOnGraphicButton* FC_find_phone_refresh_srh = nullptr;
    QLabel *IMG_phone_user = nullptr, *LA_phone_tel = nullptr, *LA_phone_user = nullptr;
    QPlainTextEdit* ED_phone_memo = nullptr;
    TOnGraphicButton *BTN_phone_save = nullptr, *BTN_addr = nullptr;
    TOnGraphicButton* FC_curr_phone_kind_btn = nullptr;
    TNYChatLineInfo* FC_selected_phone_lineInfo = nullptr;  // the chosen call (owned by the list)
    // The memo was typed in since it was loaded or saved.
    bool FC_phone_memo_chg = false, FC_old_find_phone_refresh_enabled = false;
    // The list holds its last page (the service's end or the line limit).
    bool FC_phone_last_page = false;
    QString FC_find_edit_phone_txt, FC_draw_tab_user_ids;
    // The card shown by its top button: no call chosen, the kind shown before (or received)
    // read again.
    void PL_show_phone_card();
    // The kind shown: 0 received, 1 dialled, 2 missed while busy, 3 missed; -1 none.
    [[nodiscard]] int shown_phone_kind() const;
    void BTN_phone_kind_click(TOnGraphicButton* sender);
    void PL_restart_phone_list();
    void PL_read_phone_list();
    void PL_view_phone_fetch_after_read(TNY_fetch_packet_object* client, const QString& ids);
    void PL_view_phone_read_data_completed(TNY_fetch_packet_object* client);
    void VIEW_phone_listClick();
    void VIEW_phone_listTopButtonClick(int index);
    void VIEW_phone_listNYChatDblClick();
    void BTN_phone_saveClick();
    void BTN_addrClick();
    void PL_check_change_find_phone_edit();
    void PL_reset_phone_search();
    // The memo of a call from the service ("" on failure); its save (false on failure).
    QString PL_read_phone_memo(const QString& call_key);
    bool PL_save_phone_memo(const QString& call_key, const QString& memo);

    // ---- the line list (inout_box_lines.cpp): the alert lines of the alert box
    TOnChatView* VIEW_msg_list = nullptr;
    TOnChatStyle* CHS_msg_list = nullptr;
    // The line list the frame shows (VIEW_msg_list in the alert box, else null).
    TOnChatView* FC_cur_view_list = nullptr;
    QMenu* PM_msg_view_list = nullptr;
    QAction *PM_msg_view_list_chat = nullptr, *PM_msg_view_list_popup = nullptr;
    void VIEW_msg_listClick();
    // Released move keys open the new line.
    void VIEW_msg_listKeyUp(int key);
    // The view's read-more event: the next page of alerts, queued.
    void VIEW_msg_listReadData();
    void PM_msg_view_list_chatClick();
    void PM_msg_view_list_popupClick();
    // The row button of that index, shifted by the blocked kinds (10 both, 20 chats, 30 memos).
    void VIEW_msg_listTopButtonClick(int index);
    void VIEW_msg_listNYChatDblClick();
    void PM_msg_view_listPopup(const QPoint& at);
    void PL_chat_with_sender(TNYChatLineInfo* line);
    // A person clicked in a line of the line list or the call list: the person's profile card,
    // or the list of the line's people when it stands for several (or for a sent memo's
    // recipients by name).
    void VIEW_listPersonClick(TOnChatView* view, const TNYChatPersonInfo* person);
    // Marks an unread alert line read (the store, the main window's count).
    void PL_read_link(TNYChatLineInfo* line);
    // The line buttons made again with the texts (chat only when chats are allowed).
    void PL_set_view_list_buttons();

    // ---- the alert box (inout_box_alerts.cpp)
    // The alert folder chosen in the folder tree (not owned; the all-alerts entry for all).
    TNY_alert_info* FC_curr_link_info = nullptr;
    // The memo card shows the alert box (its folders, its list and its options menu).
    bool FC_link_box = false;
    QMenu* PM_link_opt = nullptr;
    QAction *PM_link_opt_date_order = nullptr, *PM_link_opt_unread_order = nullptr,
            *PM_link_opt_read_all = nullptr;
    QAction* PM_link_opt_del[4] = {};  // tags 1 to 4: 5, 15, 30 days, all
    QAction* FC_current_link_view_order_menu = nullptr;
    QString FC_link_order = QStringLiteral("RECENT");
    bool FC_link_last_page = false;
    // The alert box shown by its top button: its folders, the folder chosen before (or the
    // target's, or all), its list read again.
    void PL_show_link_box();
    // Back to the memo box's own controls.
    void PL_leave_link_box();
    void PL_display_link_boxes();
    void TR_link_boxClick();
    void PM_link_order_col_click(QAction* item);
    void PM_link_opt_read_allClick();
    void PM_link_opt_delete_click(int tag);
    // Reads the next page of the chosen folder's alerts into VIEW_msg_list.
    void PL_read_link_list();

    // ---- the list-height popup (inout_box_layout.cpp)
    TOnGraphicButton* FC_popup_selector = nullptr;  // made only while rows may be adjusted
    QFrame* PA_list_height_form = nullptr;
    QSlider* SLBAR_list_height = nullptr;
    bool FC_list_height_armed = false;
    int FC_last_list_height = 0;
    void PL_show_list_height_popup();
    void SLBAR_list_heightChange();
    // The text lines per row of the box's line lists (at least 1).
    void PL_apply_list_height(int lines);

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    void PL_init_variable();
    void PL_init_drag_drop();
    void build_top_menu();
    void build_msg_card();
    void build_msg_pane();
    void build_msg_buttons(QWidget* pane);
    void build_row_menus();
    void build_body_menu();
    // An item of one of the box's menus, named and captioned from the dictionary.
    QAction* add_menu_item(QMenu* menu, const char* name, int text, std::function<void()> click);
    void build_list_height_popup();
    void build_msg_folders(QWidget* left, QVBoxLayout* layout);
    void build_chat_card();
    void build_chat_transcript(QWidget* pane);
    bool chat_card_event(QObject* watched, QEvent* event);
    [[nodiscard]] bool chat_tree_key(int key, bool release);
    // The folder rows: captions in line with the kind buttons; the chosen folder and the one
    // under a drag bold and underlined by a bar.
    void hook_folder_row_painter();
    void build_phone_card();
    // The find bars of the memo, chat and call cards: edit, reset button and options menu.
    void PL_make_find_bars();
    // Routes the chat card's events (its find edit's among them) to chat_card_event.
    QObject* FC_chat_card_filter = nullptr;
    void assign_phone_texts();
    void build_line_list();
    void build_link_menu();
    bool line_list_event(QObject* watched, QEvent* event);
    // The call card's mouse and key events; true when the event was taken.
    bool phone_card_event(QObject* watched, QEvent* event);
    // A fetch job of the call-history service (code, parameters) on the card's list.
    void prepare_phone_job(TNY_fetch_packet_object& client, int code, const QStringList& params);
    bool FC_phone_memo_loading = false;
    bool msg_box_drop(QEvent* event);
    // The chosen rows' memo keys, in list order.
    [[nodiscard]] QStringList chosen_msg_keys() const;
    void place_msg_buttons();
    int FC_msg_button_set = 0;
    void hook_msg_row_painter();
    void FormClose();
    void hint(const QString& text, int ms, bool error);
    // The memo card's rows of one memo record; null when the builder makes no line.
    TNYChatLineInfo* msg_line_of_row(const TNY_dadi_fetch_fields& row, bool sent,
                                     QByteArray& picture);
    void insert_msg_row(TNYChatLineInfo* line, const QByteArray& picture, bool first);
    // Takes the blocked search words out of a find edit with a notice; false when it held none.
    bool take_blocked_words(TOnEdit* edit);

    bool first_show_done_ = false;
    bool closing_done_ = false;
};

// The box's line lists in list mode: row buttons under the pointer, marks, no text selection.
void prepare_box_list_view(TOnChatView* view);

// A colour of the settings or the skin ($00BBGGRR) for the painter.
[[nodiscard]] QColor box_qcolor(TColor colour, int alpha = 255);

// The system's chat bot and birthday accounts, whose person clicks do nothing.
[[nodiscard]] bool is_system_account(const QString& user_id);

// ---- the one window ----------------------------------------------------------------------------

// The open message box; null when none is open.
[[nodiscard]] TFM_inout_box* inout_box();

// Opens the message box on a kind with the main window's views and a target (an alert group
// name for the alert box). Answers the window when this call made it; a box already open is
// only brought forward (its kind, target and shown box stay). A failed creation is logged and
// leaves no box (null).
TFM_inout_box* show_inout_box(TNY_inout_box_kind kind, const TNY_inout_box_views& views,
                              bool stay_on_top, const QString& target);

// The main window's opener: fills main_context().open_inout_box with show_inout_box over the
// main window's views and stay-on-top state.
void install_inout_box_opener();

// The page cursor of a call kind (0 received, 1 dialled, 2 missed while busy, 3 missed): the
// position of the last call read, "0" for the newest; kept for the life of the process.
[[nodiscard]] QString& inout_phone_cursor(int kind);
// The alert list's page cursor ("yyyymmddhhnnsszzz"): alerts received after it are not listed
// until the list restarts; set to the server time whenever a folder or an order is chosen.
[[nodiscard]] QString& inout_link_cursor();

// The date text of a memo row at the right: hours, minutes or just now within a day,
// yesterday, else "MM-DD" or "YYYY-MM-DD". utc_stamp counts when it is not all zeros; now
// is local time.
[[nodiscard]] QString msg_row_date_text(const QString& utc_stamp, const QString& real_stamp,
                                        double now_local);
