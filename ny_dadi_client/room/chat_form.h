// TFM_chat: the window of one chat room. The room item's Fform and the window's room_item point
// at each other while the window lives; the destructor and a failed creation clear Fform, so
// no room ever reaches a freed window.
//
// The window shows the room's transcript (VIEW_chat), its member bar and top buttons, a typing
// label and the input box (ED_chat) with its button row. Lines come in through PL_add_chat
// (the chat handlers and the window's own sends), go out through PL_send_chat; files through
// PL_add_file and drops (IDropHandler). A window opened for something that arrived starts in
// blink mode: hidden, with a taskbar alert, showing nothing until it is brought up.
//
// Split by concern: chat_form.cpp (creation, binding, blink mode, activation, close),
// chat_form_lines.cpp (received lines, members, receipts, badge, buzz),
// chat_form_send.cpp (sending lines and files), chat_form_input.cpp (the input box's keys,
// typing notices, mentions and the file button), chat_form_drop.cpp (drops),
// chat_form_look.cpp and chat_form_look_colors.cpp (layout, background, colours, scale).
//
// Threads: main thread only.
#pragma once

#include <QEvent>
#include <QImage>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/info_records.h"
#include "desktop/on_custom_drop_target.h"
#include "forms/ny_form.h"

class QMoveEvent;
class QLabel;
class QWidget;
class TOnChatView;
class TOnChatRichEdit;
class TOnGraphicButton;
class TOnListEditor;
class TOnChatStyle;
class TNY_chat_room_item;
struct TNY_meeting_window;
class TNY_chat_params;
class TNY_contacts_item;
class TNYChatLineInfo;
class TNYChatDrawLineInfo;
class TNY_line_handlers;
class TNY_chat_find;
class TNY_ns_packet_object;
class QMenu;
class QAction;
class QVBoxLayout;
class QComboBox;
class QKeyEvent;
class QProcess;
class TOnSchemeForm;
class TNY_chat_tab_input;
struct TNY_zoom;

struct TNY_room_button_picture;
class TFM_chat : public TNY_form, public IDropHandler {
    Q_OBJECT

public:
    explicit TFM_chat(QWidget* owner = nullptr);
    ~TFM_chat() override;

    // ---- controls (children of the window) ----
    QWidget* PA_main_top = nullptr;
    TOnGraphicButton *BTN_top_title = nullptr, *BTN_top_count = nullptr, *BTN_top_desc = nullptr,
                     *BTN_top_search = nullptr, *BTN_top_collect = nullptr,
                     *BTN_top_alert = nullptr, *BTN_top_more = nullptr;
    TOnListEditor* ED_enter_ids = nullptr;
    TOnChatView* VIEW_chat = nullptr;
    QLabel* LA_typing = nullptr;
    TOnChatRichEdit* ED_chat = nullptr;
    // The input area: the box in PA_chat_edit, with the strip above it for some companies.
    QWidget *PA_chat_bottom = nullptr, *PA_chat_edit = nullptr, *PA_chat_cwall = nullptr;
    QLabel* LA_chat_cwall = nullptr;
    QWidget* PA_btns = nullptr;
    TOnGraphicButton *BTN_emo = nullptr, *BTN_file = nullptr, *BTN_nudge = nullptr,
                     *BTN_capture = nullptr, *BTN_font = nullptr, *BTN_remote_pc = nullptr,
                     *BTN_text_trans = nullptr, *BTN_text_trans_ai = nullptr,
                     *BTN_workdoc = nullptr, *BTN_workcard = nullptr, *BTN_schedule = nullptr,
                     *BTN_send = nullptr;
    QWidget* PA_chat_reply = nullptr;  // shown while a line is being replied to
    QLabel* LA_chat_reply = nullptr;
    // The recommended answers to the last question line: one button per answer, its code text
    // the answer (FC_recommend_list), and the close button.
    QWidget* PA_chat_recommend = nullptr;
    QLabel* LA_chat_recommend = nullptr;
    TOnGraphicButton* BTN_chat_recommend_close = nullptr;
    std::vector<TOnGraphicButton*> FC_recommend_list;
    QString FC_recommend_linekey;
    // The skinned frame around the window's panel, and the top bar's more menu with the
    // automatic translation entry.
    TOnSchemeForm* Skin_form = nullptr;
    QWidget* PA_form = nullptr;
    QMenu* PM_new_chat_menu = nullptr;
    QAction* PM_chat_auto_trans = nullptr;

    // ---- state ----
    bool FC_loading_data = false;
    bool FC_first_load_data = false;
    bool FC_use_history = false;
    QString FC_last_num_date = QStringLiteral("9999999999999999");
    QString FC_last_num_date_unread = QStringLiteral("9999999999999999");
    QString FC_history_date, FC_history_last_date = QStringLiteral("NO");
    bool FC_offline_line = false, FC_vacation_line = false;
    bool FC_send_say_goodbye = false;
    bool FC_dialog_file_open = false;
    bool FC_pending_uploads_shown = false;
    bool FC_alert_close = false;
    bool FC_NoReadForm = false;
    bool FC_blink_form = false;  // hidden until brought up; shows no lines meanwhile
    QString FC_user_id;          // the user whose profile card this window opened
    // Ids of the mention chips in the input box, in the order of their numbers.
    QStringList FC_target_ids;
    // The own typing notice was sent for the current input and not yet ended.
    bool FC_typing = false;
    QStringList FC_drop_file;
    TNYChatViewFontInfo FC_chat_font;
    // The line being replied to (a copy: transcript lines may go while the panel is open).
    struct TReplyLine {
        QString line_key, line_type, sender_id, text, thread_key;
        bool no_text = false;  // a picture or sticker line
    };
    std::unique_ptr<TReplyLine> FC_reply_line;
    // The colour the room settings gave the transcript background ("$00BBGGRR" or a name).
    QString FC_back_color;
    // How often the window shook (the last buzz), for the window's owner to check.
    int FC_shake_count = 0;

    // ---- room ----
    [[nodiscard]] TNY_chat_room_item* room_item() const { return FC_room_item; }
    void Setroom_item(TNY_chat_room_item* room);
    void Setloading_data(bool on);
    void Setfirst_load_data(bool on) { FC_first_load_data = on; }
    [[nodiscard]] bool closing() const { return form_close; }
    // The room went while the window still showed it: the window lets go of it and closes.
    void forget_freed_room(const TNY_chat_room_item* room);

    // ---- opening and life cycle (chat_form.cpp) ----
    void PL_blinked_chat_show(bool restore);
    void PL_room_enabled_check();
    void PL_apply_room_setup();
    void PL_init_top_buttons();
    void PL_form_activated();
    void PL_mark_block_words();
    [[nodiscard]] bool PL_check_block_words();
    // Enters blink mode: parked off-screen, hidden from the user, taskbar alert.
    void enter_blink_mode();

    // ---- received lines and room events (chat_form_lines.cpp) ----
    TNYChatLineInfo* PL_add_chat(TNY_chat_params* param, TNY_contacts_item* sender, bool insert);
    void PL_add_info(int command, const QString& sender_id, const QString& sender_name);
    void PL_room_display_users() override;
    void PL_display_attended_users(QObject* sender, const QString& user_id) override;
    void PL_alert_state_change(const QString& user_id, int state) override;
    void PL_view_chat_data(bool first, bool find);
    void PL_read_chat_line(const QString& line_key, const QString& keys, const QString& sender);
    void PL_timer_taskbar_count();
    void PL_display_taskbar_count();
    void PL_shake_window(const QString& sender_id);
    [[nodiscard]] bool PL_check_chat_line();
    // The sender's presence mark in the transcript (mobile-only members: pictures 14 and 15).
    void PL_set_line_user_state(const QString& user_id, int state, bool refresh);
    // The automatic translation entry's caption from the room's state.
    void PL_apply_auto_translate(bool hint);
    // True while the taskbar badge shows (the room has new lines).
    [[nodiscard]] bool taskbar_badge() const { return FC_badge; }

    // ---- sending (chat_form_send.cpp) ----
    void PL_send_chat(bool given_text, bool own_line, const QString& text);
    // The line's JSON options; targets null uses target_ids.
    [[nodiscard]] QString PL_make_json_data(const QStringList* targets, const QString& thread_key,
                                            const QString& target_ids = {}) const;
    TNYChatLineInfo* PL_add_file(const QString& path);
    // Once, after the first history page: the room's files whose upload a kill cut off go out
    // again under their lines (or show as not sent when the file is gone or changed).
    void PL_show_pending_uploads();
    // The own line shows as not sent, with its error button (which sends it again).
    void PL_show_line_unsent(const QString& line_key);
    // Attaches the clipboard's files, and the files directly in its folders, once asked.
    void PL_paste_clipboard_files();
    // The input's edit-menu paste: the clipboard's files (asked first), else its text.
    void PM_chat_edit_popup_pasteClick();
    // Records a sticker ("<group>\<file>") as the newest favourite.
    void PL_save_favor_emoticon(const QString& entry);
    // Starts replying to the line (shows the reply panel).
    void PL_set_reply_line(const TNYChatLineInfo& line);
    // The chosen sticker shows above the input box (with its picture file); the next send
    // carries it.
    void PL_show_sticker_preview(TNYChatLineInfo& line, const QString& picture_file = {});
    // The emoticon picker's choice: a sticker (group other than "default") becomes the
    // preview, a default emoticon goes into the input box at the caret.
    void PL_emo_select(const TNYChatLineInfo* line);
    // The shown sticker preview's line, or null.
    [[nodiscard]] TNYChatLineInfo* sticker_preview() const;

    // ---- the input box and the file button (chat_form_input.cpp) ----
    // The input box's handlers: send keys, typing notices, mentions, pasted pictures, links.
    TNY_chat_tab_input* FC_input = nullptr;
    void PL_bind_input();
    // The files chosen in the open dialog go out as file lines, in the dialog's order.
    void BTN_fileClick();
    // The mention popup is shown.
    [[nodiscard]] bool PL_check_mention() const;
    // The input box's menu (undo ... select all) with the canned chat phrases' submenu, built
    // afresh from the phrase file each time the menu opens; a phrase replaces the selection.
    QMenu* PM_chat_edit_popup = nullptr;
    QMenu* PM_chat_edit_popup_ord = nullptr;
    void PL_create_hotkey_menu();
    void PL_ordinary_event(QAction* item);
    // The member chips: the count opens the members' list, a chip the member's profile card
    // (the room-title chip acts as the count); a chip's hint is the member's card text.
    void ED_enter_idsCountClick();
    void ED_enter_idsValueClick(const QString& user_id);
    // The member whose profile card a chip opened; cleared when the card closes.
    QString FC_hint_user_id;
    // Esc may close the window: nothing is loading or sending, it has been shown and no
    // picker's Esc is pending; then the setting decides.
    [[nodiscard]] bool PL_can_close_by_escape();
    // The program-wide flag a picker sets so that the next Esc only clears it.
    static bool& escape_guard();

    // ---- answers, schedule, meetings (chat_form_extras.cpp) ----
    // Offers the answers whose keyword the line (null: the transcript's last line) holds.
    void PL_set_recommend(const TNY_chat_params* param);
    void PL_send_recommend(TOnGraphicButton* button);
    void BTN_chat_recommend_closeClick();
    // "ADD": the schedule recommendation (15028 into the room, then its page); any other
    // type the schedule page. False when nothing opened.
    bool PL_call_schedule(const QString& type);
    // Asks the meeting title, creates the meeting and announces it in the room (15779).
    void PL_make_zoom_room(const QString& token, const QString& account_id);
    // The room's automatic translation state from the server, then the menu caption.
    void PL_request_trans_state();
    // The more menu under its button (not while a load runs).
    void PL_show_more_menu();
    void PL_toggle_room_alert();
    // The room's collection window (not while a load runs).
    void PL_open_collect_view();

    // ---- buttons, keys, side panels and the screen capture (chat_form_buttons.cpp) ----
    void PL_bind_buttons();
    // The toolbar buttons that the configuration shows or hides.
    void PL_apply_button_config();
    // F9 in an "open" room: the room settings.
    void PL_shortcut_key(QKeyEvent* event);
    void PM_shortcut_setupClick();
    // Asks, steps aside, and starts the capture tool with "<window id>|<language>".
    void BTN_captureClick();
    // The capture tool's reply to this window; taken only from the tool this window started,
    // once, and only for a picture of the capture folder. True when it was taken.
    bool PL_recv_copydata(std::int64_t pid, const QByteArray& data);
    void PL_capture_end(bool success, const QString& file);
    // The number the capture tool answers (the window's native id).
    [[nodiscard]] std::uint64_t capture_window_id();
    QStringList FC_capture_file;
    // The capture tool this window started, until its one reply was taken.
    QPointer<QProcess> FC_capture_tool;
    std::int64_t FC_capture_pid = 0;
    void BTN_nudgeClick();
    void BTN_remote_pcClick();
    void PL_remote_btn_enable(bool on);
    // The board share: a work card (15786) or a document (15787) into the room.
    void PL_share_board(bool workcard);
    void BTN_zoomClick();
    // The account picked in the video-meeting picker: "QUICK" makes a meeting user first, an
    // account not in use makes the meeting on it; an account in use does nothing.
    void PL_zoom_select(const TNY_zoom* account, const QString& caption);
    // This window as the meeting steps see it.
    [[nodiscard]] TNY_meeting_window meeting_window();
    // The meeting data asked (uik_meet), then the room's conference on the REST server.
    TOnGraphicButton* BTN_conference = nullptr;
    void BTN_conferenceClick();
    // The translation bar under the input box: source and target language lists.
    QWidget* PA_text_trans = nullptr;
    QComboBox *CB_src_lang = nullptr, *CB_tgt_lang = nullptr;
    TOnGraphicButton *BTN_text_trans_close = nullptr, *BTN_zoom = nullptr;
    void BTN_text_transClick();
    void BTN_text_trans_closeClick();
    void CB_src_langChange();
    // The presence marks of the senders of at most 14 lines from the first one shown.
    void PL_check_room_users_state();
    void BTN_top_countClick();
    // The font picker under the font button; the choice becomes the room's font (kept in its
    // settings) and the input box's.
    void BTN_fontClick();
    void PL_font_select(const TNYChatViewFontInfo* font);
    // The hover bar beside the line under the mouse (reaction and reply), and the reaction
    // bar above it.
    QWidget *PA_more = nullptr, *PA_reaction = nullptr;
    TOnGraphicButton *BTN_line_emo = nullptr, *BTN_line_reply = nullptr;
    QString FC_hover_linekey, FC_reaction_linekey;
    void PL_build_hover_bar();
    void PL_place_hover_bar();
    void BTN_line_replyClick();
    void BTN_line_emoClick();
    void BTN_reaction_smileClick(const QString& reaction);
    // The input area's height: dragged on SP_chat_part, saved with the window's geometry.
    QWidget* SP_chat_part = nullptr;
    void PL_set_input_area_height(int height);
    void PL_load_input_area_height();
    void PL_save_form() override;
    // The reply panel for the line (70 high; the capture button waits while it shows).
    TOnGraphicButton* BTN_chat_reply_close = nullptr;
    QLabel* LA_reply_sender = nullptr;
    // The reply panel's picture of the quoted line's sender.
    QLabel* IMG_user = nullptr;
    void PL_reply_panel_set();
    void BTN_chat_reply_closeClick();

    // ---- the line menu and the more menu (chat_form_menus.cpp) ----
    QMenu* PM_chat_popup_menu = nullptr;
    QAction *PM_popup_chat_copy = nullptr, *PM_popup_chat_paste = nullptr,
            *PM_popup_chat_selectAll = nullptr, *PM_popup_chat_translate = nullptr,
            *PM_popup_add_notice = nullptr, *PM_popup_chat_all_delete = nullptr,
            *PM_popup_chat_thread = nullptr, *PM_popup_chat_capture_select = nullptr,
            *PM_popup_chat_capture = nullptr, *PM_chat_line_trans_ai = nullptr,
            *PM_popup_chat_select_summary = nullptr, *PM_popup_chat_sendTOme = nullptr,
            *PM_popup_chat_importing = nullptr;
    QAction *PM_chat_pin = nullptr, *PM_chat_vote = nullptr, *PM_chat_ladder = nullptr,
            *PM_chat_msg = nullptr, *PM_chat_configure = nullptr, *PM_chat_exit = nullptr;
    // The key of the line the menu was opened on.
    QString FC_menu_linekey;
    void PL_build_menus();
    [[nodiscard]] TNYChatLineInfo* menu_line();
    // The items for the menu's line; false without a line.
    bool PM_chat_popup_menuPopup();
    void PM_popup_chat_pasteClick();
    void PM_popup_chat_translateClick();
    void PM_popup_add_noticeClick();
    void PM_popup_chat_all_deleteClick();
    // A mobile client's file line by its import state (the item's hint): the import page for
    // "UPLOAD" and "DENIED", the withdrawal of a waiting request for "PROCEEDING", the approved
    // copy saved for "APPROVE".
    void PM_popup_chat_importingClick();
    // The line (or the selected lines as text) to the own memo-to-self room under a new key.
    void PM_popup_chat_sendTOmeClick();
    // The picker with the members chosen (an agile room's picker offers its group's members);
    // a one-to-one room starts a new room with the picked, any other invites them.
    void PM_chat_inviteClick();
    void PM_new_chat_menuPopup();
    void PM_chat_auto_transClick();
    // The vote or the ladder game page, after the room was told (15028).
    void PL_open_room_page(bool ladder);
    void PM_chat_send_msgClick();
    // True when the user confirmed the leave (the leave line was sent when it could be).
    bool PM_chat_outClick();
    // Leaving from the more menu: as PM_chat_outClick, the main window tidied first.
    void PM_chat_closeClick();
    bool PL_leave_room(bool tidy);
    // ---- the more menu's save and video, the line key (chat_form_more.cpp) ----
    QMenu* PM_chat_save = nullptr;
    QAction *PM_chat_save_txt = nullptr, *PM_chat_save_xls = nullptr, *PM_chat_video = nullptr,
            *PM_show_linekey = nullptr;
    void PL_build_more_items();
    // The conversation of a period (asked) saved as text or a spreadsheet.
    void PM_chat_save_textClick(bool xls);
    // The organisation's conference page for the members, in the browser.
    void PM_chat_videoClick();
    // The line key item's caption (line number and key) while the debug view shows.
    void PL_show_linekey_item(const TNYChatLineInfo* line);
    // The shown transcript (visible) or the selected lines as a picture: saved, sent as a memo
    // or as a file line; otherwise deleted.
    void PM_chat_selected_captureClick(bool visible);

    // ---- drops (chat_form_drop.cpp) ----
    void HandleText(const QString& text, const QPoint& point) override;
    void HandleFiles(const QStringList& files) override;
    void HandleDragEnter(const TNY_drop_keys& keys, const QPoint& point) override;
    void HandleDragOver(const TNY_drop_keys& keys, const QPoint& point,
                        Qt::DropAction& effect) override;
    void HandleDrop(const TNY_drop_keys& keys, const QPoint& point) override;
    void HandleDragLeave() override;
    void PL_drop_files();
    [[nodiscard]] TOnCustomDropTarget* drop_target() const { return FC_drop_target; }

    // ---- transcript events and the search bar (chat_form_events.cpp) ----
    void PL_bind_transcript();
    void BTN_top_searchClick();
    // A double-clicked word goes into the input box (text lines only).
    void VIEW_chatNYChatDblClick(const QString& word, TNYChatDrawLineInfo* R);
    void PL_add_chat_find_list(const QString& line_key);
    void PL_clear_chat_find_list();
    void PL_find_chat_data(bool found);
    void PL_find_chat_data_history(bool end_of_data);
    void PL_enable_form() override;
    void PL_reply_jump(const QString& line_key);
    void PL_update_reaction_lineinfo(const QString& line_key, const QString& summary,
                                     const QString& own);
    // The transcript's link, card and file handlers, and the search bar (children).
    TNY_line_handlers* FC_handlers = nullptr;
    TNY_chat_find* FC_find = nullptr;
    // The line beside which the hover panel may stand (null: none).
    TNYChatLineInfo* FC_mouse_line = nullptr;

    // ---- the room's notice line (chat_form_notice.cpp) ----
    QWidget* PA_notice = nullptr;
    TOnGraphicButton *BTN_notice = nullptr, *BTN_notice_updown = nullptr,
                     *BTN_notice_close = nullptr, *BTN_notice_hide = nullptr;
    QLabel *LA_notice_text = nullptr, *LA_notice_sender = nullptr;
    QWidget *SP_middle = nullptr, *SP_line = nullptr;
    std::unique_ptr<TNYChatLineInfo> FC_notice_line;
    QString FC_notice_text;
    // Asks for the room's notice line and shows it (nothing when none is pinned).
    void PL_check_room_notice();
    // Shows the line in the panel, folded, unless the room's stored state keeps it away; a
    // line other than the stored one resets that state and saves it. Null: nothing.
    void PL_add_notice(const TNYChatLineInfo* line);
    // Lays the panel out folded (40 high) or expanded (100, or 110 for a text that breaks or
    // does not fit).
    void PL_notice_resize(bool expanded, int style);
    void PL_notice_relayout();
    void PL_notice_floating();
    void PL_view_notice(QObject* sender);
    void PL_close_chat_notice();
    void PL_show_notice_form(const TNYChatLineInfo* line);
    void BTN_notice_updownClick();
    void BTN_notice_closeClick();
    void BTN_notice_hideClick();
    // The fold button's state (its Tag): 1 expanded.
    [[nodiscard]] int notice_updown_tag() const { return FC_notice_expanded ? 1 : 0; }

    // ---- look (chat_form_look.cpp) ----
    // The narrowest the window gets.
    int FC_mini_form_width = 450;
    // The pictures, sizes and hints of the window's buttons (hover strips of four frames).
    void PL_set_button_images();
    // The window's buttons with their skin pictures, hints, sizes and frames.
    [[nodiscard]] std::vector<TNY_room_button_picture> button_pictures() const;
    // The toolbar's visible buttons from x = 10, 10 px apart; the send button at the right.
    void PL_layout_toolbar();
    // The top bar: 56 high, 94 while the search row shows.
    void PL_layout_top_bar();
    // The ids whose pictures stand for the room: up to four known members but oneself, or
    // oneself alone.
    [[nodiscard]] QString PL_get_pic_user() const;
    // The pictures of user (of FC_draw_user_ids when empty) into image over colour, their
    // rectangles and ids kept in FC_image_rect_list and FC_image_user_list. Nothing without an
    // image or a room.
    void PL_draw_title_control(QLabel* image, TColor colour, const QString& user);
    QString FC_draw_user_ids;
    QStringList FC_image_rect_list, FC_image_user_list;
    // The input box inside the input area (below the company strip when there is one).
    void PL_layout_input_area();
    // The input area's height: 70, or 90 with the company strip.
    [[nodiscard]] static int input_area_height();
    // The room's background: a plain colour, or a picture stretched (fill) or tiled; covering
    // the input area the picture also shows behind the input, whose box turns white.
    void PL_set_color(TColor colour, bool covers_input, bool restore);
    void PL_set_picture(const QString& file, bool covers_input, bool fill, bool restore);
    void PL_set_bubble_color(bool left, const QString& colour);
    // The input area of the background kinds 2 and 3: over the background (select_edit) in
    // its bottom colour, else a plain white box with dividing lines; the placeholder colour.
    void PL_set_input_area_style();
    // The title buttons in the title's colour, the toolbar's in the colour under them.
    void PL_set_buttons_backcolor();
    void PL_apply_skin_color(TColor colour) override;
    void PL_apply_scale(bool apply_to_main) override;
    // The skin colour last applied; whether the input area draws its dividing line and the
    // gradient its panels are given (gtNone or gtDown).
    [[nodiscard]] TColor skin_color() const { return FC_skin_color; }
    [[nodiscard]] bool input_dividers() const { return FC_input_dividers; }
    [[nodiscard]] int input_gradient() const { return FC_input_gradient; }
    // The prevailing colour of the background along its top or bottom (the panel's colour
    // without a picture).
    [[nodiscard]] TColor form_erase_color(bool bottom) const;
    // The background picture shown, and whether it is stretched (else tiled).
    [[nodiscard]] const QImage& back_picture() const { return FC_back_picture; }
    [[nodiscard]] bool back_stretched() const { return FC_back_stretched; }

    // ---- form-base steps ----
    // The transcript's settings from the configuration and the skin.
    void PL_apply_view_options();
    void PL_assign_dictionary() override;
    void PL_resize_form() override;
    void PL_load_form() override;
    bool CloseQuery() override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void build_controls();
    // The steps every send, recommendation and file attachment shares; the line key, or
    // empty when none could be had (the hint is shown with what).
    QString prepare_send(const QString& what);
    // The NS client when it is connected and the path to the server is alive; null with the
    // notice otherwise.
    TNY_ns_packet_object* connected_ns();
    void offline_notice();
    void vacation_notice();
    void after_send_ui(bool given_text);
    // Runs fn after the current event unless the window is gone; name goes to the log.
    void post_deferred(const char* name, std::function<void()> fn);
    void show_pending_uploads(TNY_chat_room_item* room);
    // Own lines under a key left to the server that no answer renamed: shown as not sent, or
    // (left by an earlier run) sent again once.
    void show_unconfirmed_lines(TNY_chat_room_item* room);
    struct TUnconfirmedLine {
        QString key, text;  // a file record's text is its description
        bool file_record = false;
    };
    // Sends lines[from...] again, a slice per turn of the event loop.
    void send_unconfirmed_lines(TNY_chat_room_item* room,
                                std::shared_ptr<std::vector<TUnconfirmedLine>> lines, size_t from);
    void finish_close();

    TNY_chat_room_item* FC_room_item = nullptr;
    TOnCustomDropTarget* FC_drop_target = nullptr;
    std::unique_ptr<TOnChatStyle> FC_style;
    QString FC_drag_source;
    bool FC_badge = false;
    bool FC_closed_done = false;
    bool FC_in_goodbye = false;
    // The sticker line the send in progress carries (the preview's own copy).
    TNYChatLineInfo* FC_send_emo_lineinfo = nullptr;
    void build_frame();
    void frame_events();
    // The room's settings window beside this one (when it shows); brought forward with it.
    void place_setup_form();
    void PL_show_related_forms();
    void build_notice_panel();
    void build_input_area();
    void build_input_menu();
    void PL_bind_member_chips();
    void watch_look_panels();
    void paint_form_picture(QWidget* panel);
    void set_input_colour(TColor colour);
    void set_placeholder_colour();
    void set_title_pictures();
    QImage FC_back_picture;
    bool FC_back_stretched = false;
    TColor FC_skin_color = clNone;
    mutable qint64 FC_erase_key = 0;
    mutable TColor FC_erase_top = clNone, FC_erase_bottom = clNone;
    bool FC_input_dividers = true;
    int FC_input_gradient = 0;
    int FC_send_font_size = 0;  // the send button's own size, before the scale took it down
    bool FC_resizing = false;
    void set_updown_tag(int tag);
    void set_notice_label_text();
    // Keeps the state (1 folded, 2 closed) for the shown line in the room's settings.
    bool store_notice_state(int state);
    bool FC_notice_expanded = false;
    int FC_split_from = 0, FC_split_height = 0;
};

// The room's notice line from the fetch server (33010); false when none is pinned or the
// server could not be asked.
bool fetch_room_notice(const QString& room_key, const QString& gubun, TNYChatLineInfo& line);

// The JSON options of a line of the room: the mentioned ids ("|"), the thread key.
[[nodiscard]] QString room_line_json(const TNY_chat_room_item* room, const QString& ids,
                                     const QString& thread_key);

// A capture reply (copied data for the window id from the process pid) for the chat window
// that waits for it; false when no window took it.
bool route_chat_copy_data(std::uint64_t window, const QByteArray& data, std::int64_t pid);
// The transcript drawn into a picture of the room's cache ("ccap_<local time>.jpg"), the
// visible part or the selected lines, then saved, sent as a memo or into the room (send_file)
// as the user chooses; a cancelled choice deletes it.
void capture_chat_transcript(TNY_form* owner, TOnChatView* view, TNY_chat_room_item* room,
                             bool visible, const std::function<void(const QString&)>& send_file);
// The folder the capture tool saves its pictures in (the data root's "capture").
[[nodiscard]] QString chat_capture_dir();

// A background file as the room settings keep it: a path, or a picture of the skin.
[[nodiscard]] QString chat_background_file(const QString& name);

// Runs the handler on every event of the type the object gets (which handles it as before),
// while the object lives.
void hook_event(QObject* watched, QEvent::Type type, std::function<void(QEvent*)> handler);
// The ids whose pictures stand for a room (TFM_chat::PL_get_pic_user without a window).
[[nodiscard]] QString room_picture_user_ids(const TNY_chat_room_item* room);
// The composite picture of the ids into the label at its size over colour; users and rects
// take the ids drawn and their rectangles.
void draw_room_persons(QLabel* image, TColor colour, const QString& ids, QStringList& users,
                       QStringList& rects);

// The sticker line a picked emoticon of a pack other than "default" is sent as (its bare file
// name, group, picture key and index), written into a fresh line.
void fill_sticker_line(const TNYChatLineInfo& picked, TNYChatLineInfo& sticker);

// A blocked word in the input box (selected there) refuses the send with its notice, unless
// the settings let such lines go; true when refused.
bool chat_block_word_refused(TNY_form* form, TOnChatRichEdit* edit);

// The skinned frame of a room window around its panel: the chat window's with the stay-on-top
// pin and the transparency slider, the reply-thread window's without; active only when the
// skin has its caption picture.
TOnSchemeForm* build_room_frame(TNY_form* owner, QWidget* panel, bool chat_window);

// The colours a room window's controls take from the skin colour v: the transcript's style (the
// selection navy, the hover grey, the info line the button face), the gradient panels in v (Tag
// 44 keeps its own, Tag 99 light grey) with borders a shade darker, the splitters transparent in
// v, the scroll bars, and the bars standing over the transcript filled with brush in their grey
// outline.
void apply_room_control_colors(QWidget* window, TOnChatStyle& style, TColor v,
                               const std::vector<QWidget*>& bars, TColor brush);

// A room window's picture buttons from the skin: each with its picture strip of frames (size 0:
// the button keeps its size) and its hint text (0: none shown); a skin without a picture leaves
// the button as it is.
struct TNY_room_button_picture {
    TOnGraphicButton* button;
    const char* file;
    int hint;
    // The picture's frame size (0: the button's own); a 4-frame button is one frame wide + 2.
    int size, frames;
    int height = 0;  // a one-frame button's height when it is not square
};
void set_room_button_pictures(const std::vector<TNY_room_button_picture>& pictures);
// Only the pictures again, for the buttons' current faces (after a colour pass).
void set_room_button_faces(const std::vector<TNY_room_button_picture>& pictures);

// The input's calls of a room window (the chat or reply-thread window): the room given, the
// NS client, the members' data, links opened by the link rules, the window's stay-on-top.
struct TNY_chat_tab_input_calls;
void fill_room_input_calls(TNY_chat_tab_input_calls& calls, TNY_form* window,
                           std::function<TNY_chat_room_item*()> room);

// Shows a standard balloon at the window (null: centred) through the hint call; title 91739.
void chat_hint(TNY_form* form, const QString& text, int ms);
