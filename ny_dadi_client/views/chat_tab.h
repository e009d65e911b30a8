// TNY_chat_tab: the chat card of the main window. Left, the three room trees (ordinary rooms,
// joined open chats, agile boards), each bound to its room list and filled page by page from
// the query server; right, the chat pane that shows the room of the selected row
// (chat_tab_room): title bar, transcript VIEW_chat, typing label, reply bar and input.
//
// The tab also owns the history reading that every transcript of the program uses (the chat
// tab, chat room windows and the message box, each described by a TNY_history_form): requests,
// the after-read step that builds lines, day separators and markers, the completion, the
// unread-count correction on the queued-fetch worker and the chat-edits worker.
//
// Split by concern: chat_tab.cpp (controls, wiring, installation), chat_tab_rooms.cpp (trees),
// chat_tab_history.cpp (requests and after-read), chat_tab_complete.cpp (completion,
// correction, workers), chat_tab_lines.cpp (live lines, typing, title, receipts, reply bar,
// colours).
//
// Threads: main thread only, except the two worker bodies and the correction result, which
// run on worker threads and only touch room flags, caches and the packet.
#pragma once

#include <QHash>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "core/rect.h"
#include "model/select_users.h"
#include "views/chat_tab_calls.h"

class QAction;
class QFont;
class QImage;
class QLabel;
class QLineEdit;
class QMenu;
class QStackedWidget;
class QWidget;
class TNY_form;
class TNY_chat_params;
class TNY_chat_room_item;
class TNY_chat_room_list;
class TNY_contacts_item;
class TNY_fetch_packet_object;
struct TNY_synced_unread_line;
class TNYChatDrawLineInfo;
class TNYChatLineInfo;
class TOnChatRichEdit;
class TOnChatStyle;
class TOnChatView;
struct TNYChatViewFontInfo;
class TNY_ns_packet_object;
class TOnGradientPanel;
class TOnGraphicButton;
class TOnSplitter;
class TOnTreeNode;
class TOnTreeviewWidget;
class TNY_canvas;
template <typename T>
class TNY_queue_thread;

// The chat-tab read-pending flag: a reload after a resume or reconnection sets it; entering
// the transcript or the input then sends read receipts. Any thread.
[[nodiscard]] bool chat_tab_read_pending();
void set_chat_tab_read_pending(bool on);
// The program-wide history-reading flag (a reload runs). Any thread.
[[nodiscard]] bool is_history_reading();

// The height of one notice text row for the label's font size.
[[nodiscard]] int notice_line_height(int point_size);
// The room notice bars of the chat tab and the chat window: their heights folded, with one
// line and with two, a button of theirs with its skin picture, and their grey rule.
inline constexpr int kNoticeFoldedHeight = 40;
inline constexpr int kNoticeOneLineHeight = 100;
inline constexpr int kNoticeTallHeight = 110;
// The video conference page on the schedule host for the people of ids ("|" ids with their
// two-letter company prefix; the own id left out) and the own user; conftype 22 a meeting,
// 112 a lesson.
[[nodiscard]] QString video_conference_url(const QString& ids, int conftype = 22);
TOnGraphicButton* notice_bar_button(QWidget* parent, const char* name, const QString& picture,
                                    int w, int h);
QWidget* notice_bar_rule(QWidget* parent, const char* name);
// The text as a label of the width shows it in lines rows: one row cut to the width, more rows
// to about 1.8 widths, each with "..." when cut.
[[nodiscard]] QString adjust_label_text(const QFont& font, const QString& text, int width,
                                        int lines);

class TNY_chat_tab_input;
class TNY_chat_tab_sender;
class TNY_line_handlers;

class TNY_chat_tab : public QObject {
    Q_OBJECT

public:
    // main_form: the main window (room FMainForm, the form of the tab's reads); parent: where
    // the card goes.
    TNY_chat_tab(TNY_form* main_form, QWidget* parent);
    // Frees the card with the tab.
    ~TNY_chat_tab() override;

    TNY_chat_tab_calls calls;
    // Sending from ED_chat into the shown room, and the input line's keys and mentions.
    std::unique_ptr<TNY_chat_tab_sender> sender;
    QPointer<TNY_chat_tab_input> input;  // a child of ED_chat
    // The file button's open dialog runs (drops are refused meanwhile).
    bool FC_dialog_file_open = false;
    // The file button: the chosen files go into the shown room as file lines, in order.
    void BTN_fileClick();
    // The transcript's link, card and file handlers (uploads and downloads of file lines).
    QPointer<TNY_line_handlers> line_handlers;

    // ---- controls (children of CARD_tab_chat) ----
    QWidget* CARD_tab_chat = nullptr;
    QStackedWidget* PA_chat_trees = nullptr;
    TOnTreeviewWidget *TR_chat_list = nullptr, *TR_open_chat_list = nullptr,
                      *TR_agile_chat_list = nullptr;
    // The empty-list panels in place of their trees.
    QLabel *PA_chat_view = nullptr, *PA_open_chat = nullptr, *PA_agile_chat = nullptr;
    TOnGradientPanel* PA_tab_right_chat_form = nullptr;
    QLabel* PA_tab_right_chat_empty = nullptr;
    TOnGradientPanel *PA_tab_right_chat_top = nullptr, *PA_tab_right_chat_view = nullptr,
                     *PA_tab_right_chat_bottom = nullptr, *PA_tab_right_chat_edit = nullptr,
                     *PA_tab_right_chat_btns = nullptr;
    QWidget *PA_tab_right_chat_reply = nullptr, *PA_chat_notice = nullptr;
    // The bar above the input area: a drag gives the input its height.
    TOnSplitter* SPLIT_tab_right_chat_part = nullptr;
    TOnGraphicButton *BTN_chat_top_title = nullptr, *BTN_chat_top_count = nullptr,
                     *BTN_chat_top_desc = nullptr, *BTN_chat_top_alert = nullptr,
                     *BTN_chat_reply_close = nullptr;
    TOnChatView* VIEW_chat = nullptr;
    QLabel *LA_typing = nullptr, *IMG_user = nullptr, *LA_reply_sender = nullptr,
           *LA_reply_contents = nullptr;
    TOnChatRichEdit* ED_chat = nullptr;
    // The recommended answers to the last question line: one link button per answer, its
    // Code the answer (FC_recommend_list), over the caption and the close button.
    QWidget* PA_chat_recommend = nullptr;
    QLabel* LA_chat_recommend = nullptr;
    TOnGraphicButton* BTN_chat_recommend_close = nullptr;
    std::vector<TOnGraphicButton*> FC_recommend_list;
    QString FC_recommend_linekey;
    TOnGraphicButton *BTN_emo = nullptr, *BTN_emoji = nullptr, *BTN_font = nullptr,
                     *BTN_file = nullptr, *BTN_nudge = nullptr, *BTN_capture = nullptr,
                     *BTN_remote_pc = nullptr, *BTN_conference = nullptr, *BTN_schedule = nullptr,
                     *BTN_zoom = nullptr, *BTN_workcard = nullptr, *BTN_workdoc = nullptr,
                     *BTN_text_trans = nullptr, *BTN_save = nullptr, *BTN_text_trans_ai = nullptr,
                     *BTN_send = nullptr;

    // ---- state ----
    TNY_chat_room_item* chat_tab_room = nullptr;
    TNY_chat_tab_view_record FC_select_tab_room_var;
    bool FC_loading = false, FC_background = false, FC_use_goto_final_work = false,
         FC_chat_search = false, FC_vacation_line = false, FC_offline_line = false;
    // The kind of the running export ("TXT" or "XLS").
    QString FC_save_type;
    TOnTreeviewWidget* FC_current_treeview = nullptr;
    TOnTreeviewWidget* FC_select_treeview = nullptr;
    TOnTreeNode* FC_hint_treenode = nullptr;
    std::int64_t FC_list_tickcnt = 0;
    TNYChatLineInfo* FC_selected_chat_line_info = nullptr;  // a row's line; not owned
    // The line being replied to (a copy: transcript lines may go while the bar is open).
    struct TReplyLine {
        QString line_key, sender_id, text;
        int style_no = 0;
    };
    std::unique_ptr<TReplyLine> FC_reply_line;
    QString FC_form_caption;
    // The find texts and flags of the three trees.
    QString FC_chat_find_text, FC_open_find_text, FC_agile_find_text;
    bool FC_chat_find = false, FC_open_find = false, FC_agile_find = false;

    [[nodiscard]] TNY_form* main_form() const { return FMainForm; }
    // Installs the tab's calls in the chat handlers' main-window set, the lists' views and the
    // room window calls. Once, after calls are filled.
    void install();

    // ---- room trees (chat_tab_rooms.cpp) ----
    void PL_view_chat_collect_fetch(bool all_read, bool force_add);
    void PL_view_chat_collect_fetch_after_read(TNY_fetch_packet_object* sender,
                                               const QString& user_ids);
    void PL_view_chat_collect_read_data_completed(TNY_fetch_packet_object* sender);
    bool PL_run_view_chat_collect(bool gubun, bool new_read, bool all_read);
    TNY_chat_room_item* PL_select_chat_collect_room_key(const QString& room_key,
                                                        const QString& type);
    void PL_view_chat_collect_find(const QString& text, TOnTreeviewWidget* tree);
    void PL_set_chat_list_visible(bool visible, const QString& picture, const QString& text);
    void TR_chat_listOnReadData(TOnTreeviewWidget* tree);
    void TR_chat_listClick(TOnTreeviewWidget* tree);
    void TR_chat_listDblClick(TOnTreeviewWidget* tree);
    // The room of the shown list's selected row; null for none or a group row.
    [[nodiscard]] TNY_chat_room_item* selected_row_room();
    // True when the key is swallowed.
    bool TR_chat_listKeyDown(TOnTreeviewWidget* tree, int key);
    void TR_chat_listKeyUp(TOnTreeviewWidget* tree, int key);
    void TR_chat_listMouseDown(TOnTreeviewWidget* tree, bool left, int x, int y);
    void TR_chat_listMouseMove(TOnTreeviewWidget* tree, int x, int y);
    void TR_chat_listMouseUp(TOnTreeviewWidget* tree, bool plain_left, int x, int y);
    void TR_chat_listAdvancedCustomDrawItem(TOnTreeviewWidget* tree, TOnTreeNode* node,
                                            TNY_canvas& canvas, const TRect& rect, unsigned state,
                                            bool& default_draw);
    // The room list of a tree (main for any other).
    [[nodiscard]] TNY_chat_room_list& list_of(const TOnTreeviewWidget* tree) const;

    // ---- history (chat_tab_history.cpp) ----
    void PL_view_chat_history_all(int request, TNY_form* form, const QString& line_key,
                                  bool waiting, bool first, TNY_chat_room_item* room);
    bool PL_view_chat_history(int request, TNY_form* form, const QString& gubun,
                              const QString& line_key, bool new_read, bool first,
                              const QString& room_key);
    // The after-read of a history page read by the packet (its ViewControl the window, its
    // room_item the room, sqlParams[0] the key it read below).
    void PL_view_chat_history_fetch_after_read(TNY_fetch_packet_object* sender,
                                               const QString& user_ids);
    // The work messages 100001 and 100014: ids "<room key>|<line key>|<find result>" (a line
    // key reads around it, find 27013), clear "TRUE" empties the transcript first, form_word
    // "TAB_FORM" the tab, "CHAT_FORM" the room's chat window (any other word: nothing). Find result
    // "FALSE" tells that nothing was found, "TRUE" marks the hits in the window's transcript.
    void PL_data_velmor_get_chat_history(int command, const QString& ids, const QString& clear,
                                         const QString& form_word);
    // Fills out for the form: the tab itself or, through describe_form, another window.
    bool describe(TNY_form* form, TNY_history_form& out);

    // ---- completion and the two workers (chat_tab_complete.cpp) ----
    void PL_view_chat_history_read_data_completed(TNY_fetch_packet_object* sender);
    // Locks the room's history until the correction's answer comes (or the form that asked
    // for it closes); the job names its room by key only.
    void PL_fetch_thread_adjust_unread_count(TNY_form* form, TNY_chat_room_item* room, int rows);
    // Worker thread: hands the answer (none when the job failed) to the main thread.
    void PL_fetch_thread_adjust_unread_count_read_data_completed(TNY_fetch_packet_object* sender,
                                                                 quint64 serial);
    void PL_fetch_thread_execute(TNY_fetch_packet_object& client);
    // The chat-edits worker: made on first use, stopped with the tab.
    bool add_dml_chat_queue(std::unique_ptr<TNY_fetch_packet_object> client);
    void PL_on_dml_chat_execute();
    // The room's lines the server keeps after the line key after (the newest stored here),
    // fetched into its local caches on the chat-edits worker.
    void PL_sync_room_lines(TNY_chat_room_item* room, const QString& after);
    // Drops the queued room syncs and waits, pumping events, for the running one (its room is
    // about to be freed). Main thread.
    void stop_room_syncs();
    // Where the room's last sync stopped short, forgotten once taken; empty when it ended well.
    [[nodiscard]] QString take_unfinished_sync(const QString& room_key);
    // After a room sync stored lines: the room's window shows them (main thread).
    void show_synced_lines(const QString& room_key,
                           const std::vector<TNY_synced_unread_line>& unread);
    void read_synced_lines(TNY_chat_room_item* room, const TNY_history_form& f,
                           const std::vector<TNY_synced_unread_line>& unread);
    // The end of a correction on the main thread: its counts go to its room's views and the
    // room's history is unlocked, unless the room is gone or no longer waits for this one.
    void end_unread_correction(const QString& room_key, quint64 serial);

    // ---- live lines, title, receipts, reply bar, colours (chat_tab_lines.cpp) ----
    void PL_add_chat_at_chat_tab(TNY_chat_params* params, TNY_contacts_item* sender,
                                 const QString& room_key, bool insert);
    void PL_add_info_at_chat_tab(int command, const QString& sender_id, const QString& sender_name);
    void PL_display_attended_users_at_chat_tab();
    void PL_room_display_users() { PL_display_attended_users_at_chat_tab(); }
    void PL_send_unread_at_chat_tab();
    // The input and its buttons take input unless the room is closed for it (left for good,
    // or a finished work-board room), with the input's prompt saying which.
    void PL_room_enabled_check(TNY_chat_room_item* room);
    void PL_show_reply_at_chat_tab(const TNYChatLineInfo& line);
    // Sender ids of the transcript's lines from the first visible one down (at most 100).
    [[nodiscard]] QStringList visible_senders() const;
    // The member's presence mark in VIEW_chat (state index of the presence pictures).
    void PL_modify_user_state_at_chat_tab(const QString& user_id, int state, bool refresh);
    // The emoticon picker's choice: a big emoticon (any group but "default") shows as the
    // preview that the next send carries; a default one goes into ED_chat at the caret.
    struct TEmoticonChoice {
        int kind = 0;  // the picker kind; only 18 (emoticons) is handled
        QString group, file_name, image_key, picture_file;
        int image_index = -1;
    };
    void PL_select_emoticon_at_chat_tab(const TEmoticonChoice& choice);
    // The shown big-emoticon preview's line, or null; hiding stops its animation.
    [[nodiscard]] TNYChatLineInfo* preview_emoticon_line() const;
    void hide_emoticon_preview();

    // ---- recommended answers (chat_tab_recommend.cpp) ----
    // Re-evaluates the bar: for a chat record that just arrived or was sent, or (null) for
    // the transcript's last line. Needs Env_use_recommend.
    void PL_set_recommend(const TNY_chat_params* param);
    // A bar button's click: its answer as a reply to the question; the bar closes when sent.
    void PL_send_recommend(TOnGraphicButton* button);
    void BTN_chat_recommend_closeClick();

    // ---- the pane's look (chat_tab_look.cpp) ----
    // The shown room's look: background by its display settings, bubble colours (the room's
    // own with room_colours, else the defaults) and the chat font.
    void PL_setup_chat_form_at_right(bool room_colours = true);
    void PL_set_bubble_color_at_chat_tab(bool left, const QString& colour);
    void PL_set_color_at_chat_tab(unsigned colour, bool edit);
    void PL_set_pattern_at_chat_tab(const QString& pattern, bool splite, bool edit);
    void PL_set_picture_at_chat_tab(const QString& file, bool edit, bool fill);
    void PL_edit_backcolor_at_chat_tab();
    void PL_set_chat_tab_colors(unsigned colour);
    void PL_set_btn_backcolor_at_chat_tab();
    void PL_check_block_words_at_chat_tab();
    // Shows the chat pane (a hidden pane shown sends the receipts).
    void show_chat_pane();

    // ---- the transcript's, the room's and the input's menus (chat_tab_menus.cpp) ----
    // The transcript's context menu, the room menu under BTN_chat_top_more and the input's
    // edit menu, with their items.
    QMenu *PM_chat_popup_menu = nullptr, *PM_new_chat_menu = nullptr,
          *PM_chat_edit_popup_menu = nullptr, *PM_chat_save = nullptr,
          *PM_chat_edit_popup_ord = nullptr;
    QAction *PM_popup_chat_copy = nullptr, *PM_popup_chat_paste = nullptr,
            *PM_popup_chat_selectAll = nullptr, *PM_popup_chat_delete = nullptr,
            *PM_popup_chat_delete_all = nullptr, *PM_popup_chat_sendTOme = nullptr,
            *PM_popup_chat_thread = nullptr, *PM_popup_chat_translate = nullptr,
            *PM_popup_chat_file_translate = nullptr, *PM_popup_chat_importing = nullptr,
            *PM_popup_chat_capture = nullptr, *PM_popup_chat_capture_select = nullptr,
            *PM_popup_chat_ask_chatbot = nullptr, *PM_popup_chat_select_summary = nullptr,
            *PM_popup_add_notice = nullptr, *PM_popup_search_url = nullptr,
            *PM_chat_line_trans_ai = nullptr;
    QAction *PM_chat_pin = nullptr, *PM_chat_auto_trans = nullptr, *PM_chat_video = nullptr,
            *PM_chat_vote = nullptr, *PM_chat_ladder = nullptr, *PM_chat_msg = nullptr,
            *PM_chat_add_con = nullptr, *PM_chat_save_txt = nullptr, *PM_chat_save_xls = nullptr,
            *PM_chat_configure = nullptr, *PM_chat_exit_room = nullptr;
    QAction *PM_chat_edit_popup_undo = nullptr, *PM_chat_edit_popup_cut = nullptr,
            *PM_chat_edit_popup_copy = nullptr, *PM_chat_edit_popup_paste = nullptr,
            *PM_chat_edit_popup_selectAll = nullptr;
    TOnGraphicButton* BTN_chat_top_more = nullptr;
    // Where the transcript's menu opened (view coordinates).
    QPoint FC_pt;
    // The tick of the last accepted room summary; 0 before the first.
    std::int64_t FC_LastsummaryTick = 0;

    // The transcript's events.
    void VIEW_chatEnter();
    void VIEW_chatExit();
    void VIEW_chatPrevReadData();
    void VIEW_chatNYChatDblClick(const QString& word);
    void VIEW_chatNYChatRightClick(TNYChatDrawLineInfo* draw, int x, int y);
    void PM_chat_popup_menuPopup();
    void PM_new_chat_menuPopup();
    void BTN_chat_top_moreClick();
    // The title bar's alert switch: the shown room's alert popups off or on again.
    void BTN_chat_top_alertClick();
    // The transcript menu's commands.
    void PM_popup_chat_pasteClick();
    void PM_popup_add_noticeClick();
    void PM_popup_chat_threadClick();
    void PM_popup_chat_sendTOmeClick();
    void PM_popup_chat_deleteClick(bool all);
    void PM_popup_chat_select_summaryClick();
    void PM_popup_search_urlClick();
    void PM_chat_line_trans_aiClick();
    // The room menu's commands.
    // Pins or unpins the room (null: the selected row's room of the current tree, with that
    // tree's pin list): the new key list goes to the server, which answers with the pins.
    void PL_chat_room_pin(TNY_chat_room_item* room);
    void PM_chat_auto_transClick();
    void PM_chat_web_pageClick(bool vote);
    void PM_chat_videoClick();
    void PM_chat_msgClick();
    void PM_chat_add_conClick();
    void PM_chat_configureClick();
    void PM_chat_exit_roomClick();
    // The selected lines of VIEW_chat go to the own memo-to-self room under the key (text, or
    // a file line as its file record). False when nothing went out.
    bool send_chat_data_to_me(const QString& line_key);
    // Deletes the selected line of VIEW_chat for the user or every member (15039 / 15040);
    // true when the packet went out.
    bool send_delete_chat_linekey(bool all);

    // ---- the notice bar (chat_tab_notice.cpp) ----
    TOnGraphicButton *BTN_chat_notice = nullptr, *BTN_chat_notice_updown = nullptr,
                     *BTN_chat_notice_close = nullptr, *BTN_chat_notice_hide = nullptr;
    QLabel *LA_chat_notice_text2 = nullptr, *LA_chat_notice_sender = nullptr;
    QWidget *SP_chat_middle = nullptr, *SP_chat_line = nullptr;
    // The notice line the bar shows (a copy) and its text.
    std::unique_ptr<TNYChatLineInfo> FC_notice_line;
    QString FC_notice_text;
    // The shown room's notice from the server into the bar (and into the room's window).
    void PL_check_room_notice();
    // Shows the line in the bar unless the user folded or closed that notice; a new notice
    // key resets the room's choice.
    void PL_add_notice(const TNYChatLineInfo* line);
    void PL_notice_resize(bool unfolded);
    void BTN_chat_notice_updownClick();
    // The transcript's notice button: the bar again, folded.
    void PL_reshow_notice();

    // ---- the title bar's search row, collection button and background loading
    // (chat_tab_find.cpp) ----
    TOnGraphicButton *BTN_chat_top_search = nullptr, *BTN_chat_top_collect = nullptr,
                     *BTN_chat_srh_up = nullptr, *BTN_chat_srh_down = nullptr,
                     *BTN_chat_srh_close = nullptr;
    QWidget* SHP_chat_srh_box = nullptr;
    QLineEdit* ED_chat_search = nullptr;
    QLabel* LA_find_count = nullptr;
    // The line keys of the shown room's hits in the order the find gave them (the newest
    // last), without blanks or duplicates.
    QStringList FC_chat_tab_find_chat_linekey;
    // Lays the title bar out again (its height takes in the search row while it is open).
    void PL_reposition_right_chat_title();
    void BTN_chat_top_searchClick();
    // Enter in the search box: a new word asks the server, the same word steps to the next
    // older hit.
    void ED_chat_searchKeyPress();
    void BTN_chat_srh_closeClick();
    // Steps to the next older (up) or newer hit; a hit not loaded reloads the history around it.
    void PL_move_search_data(bool up);
    // True when the search box holds a new word (the find state is reset then).
    bool PL_check_chat_find_word();
    void PL_run_chat_find_at_chat_tab();
    void PL_add_chat_find_list_at_chat_tab(const QString& line_key);
    void PL_clear_chat_find_list_at_chat_tab();
    void PL_find_chat_data_start_at_chat_tab(bool found);
    void PL_find_chat_data_history(bool end_of_data);
    void PL_find_chat_data_at_chat_tab(bool up, bool move);
    void PL_reload_history_at_chat_tab(bool first, bool find);
    // The server's find of the word for a window (the main window or a chat window) in the
    // room; a room no list holds enables the asking window again.
    void PL_view_chat_find(TNY_form* form, const QString& room_key);
    // A history read around a hit for the tab ended: the dimming goes, the hit is shown.
    void PL_find_history_read_done(const QString& line_key);
    // The collection button, and the background reading of the room lists not fully read.
    void BTN_chat_top_collectClick();
    // The member-count button: the shown room's member picker, read from the server for a
    // room of the trees.
    void BTN_chat_top_countClick();
    void PL_check_and_start_background_data();
    void PL_load_background_data(bool chat, bool agile, bool open);
    // The title bar and both panes dimmed while a hit's history is read.
    [[nodiscard]] bool find_dimmed() const { return find_dimmed_; }

    // ---- the room trees' menu (chat_tab_room_menus.cpp) ----
    // The menu a right click on a room row opens (its items made by the layout); bound once.
    QMenu* PM_view_chat_list = nullptr;
    void bind_room_list_menu(QMenu* menu);
    void PM_view_chat_listPopup();
    // The row's room: its alert pop-ups off or on again.
    void PM_view_chat_list_alertClick();

    // ---- the transcript export (chat_tab_export.cpp) ----
    // The export lines of the room's lines from start_key to end_key in the form type ("TXT" or
    // "XLS") into result: false without a room or type or while logging out; otherwise true,
    // also when the read failed (result then holds what was collected).
    bool PL_get_chat_contents(TNY_chat_room_item* room, const QString& start_key,
                              const QString& type, QStringList& result, const QString& end_key);
    void PL_get_chat_contents_after_read(TNY_fetch_packet_object* sender, const QString& ids,
                                         QStringList& out);
    // "Save contents": the period asked, its lines read and written as text or spreadsheet.
    void PM_chat_save_textClick(bool xls);
    // The same for a room shown by another window (owner: the window asking; still_shown: the
    // room is still the one it shows after the read). The dictionary number of the notice to
    // show (8000707 the period has no lines, 8000862 the file was not written), else 0.
    [[nodiscard]] int PL_save_chat_contents(TNY_chat_room_item* room, TNY_form* owner, bool xls,
                                            const std::function<bool()>& still_shown);

    // ---- the line-action bar and the reaction bar (chat_tab_line_bar.cpp) ----
    // PA_more follows the line under the mouse with its reaction and reply buttons; PA_reaction
    // offers the eight reactions for the line PA_more stood at.
    QWidget *PA_more = nullptr, *PA_reaction = nullptr;
    TOnGraphicButton *BTN_line_emo = nullptr, *BTN_line_reply = nullptr;
    QString FC_mouse_linekey, FC_reaction_linekey;
    void PL_place_line_bar(TNYChatLineInfo* line);
    void BTN_line_emoClick();
    void BTN_line_replyClick();
    // A reaction button: the reaction (its code) saved on the line, the bar hidden.
    void BTN_reaction_smileClick(const QString& reaction);

    // ---- translation and file import (chat_tab_translate.cpp) ----
    void PM_popup_chat_translateClick();
    void PM_popup_chat_file_translateClick();
    void PM_popup_chat_importingClick();

private:
    // A member's picture in the configured shape on the colour, size by size pixels.
    [[nodiscard]] static QImage member_picture(const QString& user_id, int size, unsigned back);
    void build_controls();
    void build_sending();
    void build_menus();
    void build_line_bar();
    void build_notice_bar();
    // Folds (1) or closes (2) the notice for the room, kept in its settings.
    void store_notice_state(int state);
    void wire_view_events();
    // A short notice of the text number with the error or information picture.
    void notice(int text, int ms, bool error = true) const;
    [[nodiscard]] TNYChatLineInfo* selected_line() const;
    void build_trees(QWidget* left);
    void build_chat_pane(QWidget* right);
    void build_recommend_bar(QWidget* parent);
    // The bar's close button keeps 20 pixels from the bar's right edge.
    void place_recommend_close();
    void wire_tree(TOnTreeviewWidget* tree, bool keys);
    bool eventFilter(QObject* watched, QEvent* event) override;
    [[nodiscard]] std::int64_t ticks() const;
    void load_room_into_tab(TNY_chat_room_item* room, TNY_chat_room_item* previous);
    void set_empty_panel(QLabel* panel, TOnTreeviewWidget* tree, bool show, int text);
    // The history read's rows (after-read) and its pieces.
    struct HistoryRead;
    void history_after_read(const std::shared_ptr<HistoryRead>& read, TNY_fetch_packet_object& p,
                            const QString& ids);
    void history_completed(const std::shared_ptr<HistoryRead>& read, TNY_fetch_packet_object& p);
    void loading_end(TNY_history_form& f);

    TNY_form* FMainForm = nullptr;
    // Unread-count corrections made on the worker: (room key, line key, count), applied on the
    // main thread so that the worker never writes a line the painter may be drawing.
    struct Correction {
        quint64 serial = 0;
        QString line_key;
        int count = 0;
    };
    std::mutex corrections_lock_;
    std::vector<Correction> corrections_;
    // The correction each room's history lock waits for, by room key (main thread). The room
    // is compared, never used: a renewal or a window's close may have freed it.
    struct PendingCorrection {
        quint64 serial = 0;
        const TNY_chat_room_item* room = nullptr;
        QMetaObject::Connection form_gone;
    };
    QHash<QString, PendingCorrection> pending_corrections_;
    quint64 correction_serial_ = 0;
    // Forgets the room's pending correction if it is that one; the room found by key, or null.
    TNY_chat_room_item* take_pending_correction(const QString& room_key, quint64 serial);
    // Room syncs end after their page while set (their rooms are about to be freed); the
    // worker's turns under way. Before the worker: they outlive its jobs.
    std::atomic<bool> syncs_stopping_{false};
    std::atomic<int> dml_turns_{0};
    // Rooms whose sync ended before it was through (stopped, or failed): the key it got to. The
    // room's next catch-up starts there, not after the newest line stored meanwhile. Written
    // by the worker, taken on the main thread.
    std::mutex unfinished_syncs_lock_;
    QHash<QString, QString> unfinished_syncs_;
    std::unique_ptr<TNY_queue_thread<TNY_fetch_packet_object>> dml_worker_;
    std::unique_ptr<TOnChatStyle> style_;
    // The big emoticon the preview shows (kept until the next choice: a send reads it after
    // the preview was hidden).
    std::unique_ptr<TNYChatLineInfo> emoticon_line_;
    // The card while it lives (the window may free its controls first at its end).
    QPointer<QWidget> card_;
    bool installed_ = false;
    bool find_dimmed_ = false, title_layout_running_ = false;
    void build_search_row();
    void find_dim(bool on);
    // Shows the hit: scrolled into view and highlighted when loaded, else the history is read
    // around it.
    void show_find_hit(const QString& line_key);
    // One step through the hits (up: older); newest_rule: at the newest hit only up is on.
    void step_find(bool up, bool newest_rule);
};

// Through the NS client, the line (with several selected: the view's selection as text)
// goes to the own memo-to-self room under the key, made when missing: text or emoticon lines
// as a text line in the font, a file line as its file record. False when nothing went out.
bool send_chat_data_to_me(TNY_ns_packet_object* ns, TOnChatView* view, TNYChatLineInfo* line,
                          const TNYChatViewFontInfo* font, const QString& line_key, TNY_form* form);

// A line's unread count as the server now counts it, shown in the transcript; the line's own
// card may sit just above it under the same key and takes the count too. Modified says whether
// the line changed; returns the line (null when the view does not hold the key).
TNYChatLineInfo* show_line_unread_count(TOnChatView& view, const QString& line_key, int count,
                                        bool& modified);
