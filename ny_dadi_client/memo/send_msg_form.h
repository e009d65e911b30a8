// TFM_send_msg: the memo compose window. Recipients in three token editors (to, cc, bcc), a
// subject, an HTML body in a design-mode document, attachment lines and the options (read
// receipt, send to oneself, reservation, urgent). Any number of them may be open; every
// opener call makes a new one (send_msg_open.h). Sending checks the memo, hands it to the
// notification client (4011), stores it and tells the main window; a failed send leaves the
// window as it was.
//
// Split by concern: construction, keys, options and closing (send_msg_form.cpp), the
// recipient editors (send_msg_recipients.cpp), sending (send_msg_send.cpp), the openers and
// reply preparation (send_msg_open.cpp), attachments and the clipboard (send_msg_files.cpp),
// drafts (send_msg_draft.cpp), the body's menu (send_msg_menus.cpp), the toolbar over the
// body with its font boxes, pictures, links and the screen capture (send_msg_toolbar.cpp).
//
// Threads: main thread only.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/info_records.h"
#include "desktop/on_custom_drop_target.h"
#include "forms/ny_form.h"
#include "memo/memo_window_calls.h"

class QAction;
class QComboBox;
class QHBoxLayout;
class QMenu;
class QProcess;
class QSplitter;
class QLabel;
class QVBoxLayout;
class QWidget;
class TNYChatDrawLineInfo;
class TNYChatLineInfo;
struct TNYChatLinkInfo;
class TOnChatStyle;
class TOnChatView;
class TNY_memo_body;
class TOnBitBtn;
class TOnGraphicButton;
class TOnCheckBox;
class TOnEdit;
class TOnTimerPicker;
class TOnListEditor;
class TOnListValue;
class TOnSchemeForm;
class TNY_survey_panel;
class TWebContainerView;
struct TNY_survey_recv_item;
struct TNY_survey_answer_item;

class TFM_send_msg : public TNY_form, public IDropHandler {
    Q_OBJECT

public:
    explicit TFM_send_msg(QWidget* owner = nullptr);
    ~TFM_send_msg() override;

    // ---- controls (owned by the window)
    // The skinned frame and the panel it keeps below its caption (everything else lies on it).
    TOnSchemeForm* Skin_form = nullptr;
    QWidget* PA_form = nullptr;
    QWidget* PA_dest_users = nullptr;
    // The line under each recipient row.
    QWidget *SP_dest = nullptr, *SP_refer = nullptr, *SP_hidden_refer = nullptr;
    TOnListEditor *ED_dest_user = nullptr, *ED_dest_refer_user = nullptr,
                  *ED_dest_hidden_user = nullptr;
    QLabel *LA_dest = nullptr, *LA_refer = nullptr, *LA_hidden_refer = nullptr;
    TOnBitBtn* BTN_refer = nullptr;
    // The subject row with its line; the body panel (toolbar over the body).
    QWidget *PA_input = nullptr, *SP_subject = nullptr;
    QLabel* LA_subject = nullptr;
    TOnEdit* ED_subject = nullptr;
    QWidget* PA_content = nullptr;
    TNY_memo_body* DED_content = nullptr;
    // The attachment area: its title, the panel toggle, the attach buttons (normal and large
    // files) and the list panel.
    QWidget *PA_top_file = nullptr, *SP_top_bottom = nullptr;
    QLabel* LA_file = nullptr;
    TOnBitBtn *BTN_file = nullptr, *BTN_upload = nullptr, *BTN_upload_unlimit = nullptr;
    // The attachments: one file-list line each; its file thread uploads them.
    QWidget* PA_file = nullptr;
    TOnChatView* LV_files = nullptr;
    TOnChatStyle* CHS_files = nullptr;  // the attachment lines' style
    QWidget *PA_check = nullptr, *SP_bottom = nullptr;
    TOnBitBtn* BTN_msg_send = nullptr;
    // With the editor page: its send button and the draft list (the toolbar is the page's).
    TOnBitBtn *BTN_send = nullptr, *BTN_tmp_load = nullptr;
    TOnCheckBox *CB_recv_ok = nullptr, *CB_send_self = nullptr, *CB_send_book = nullptr,
                *CB_send_hot = nullptr;
    TOnTimerPicker* DTP_book_picker = nullptr;
    // The further options: a document (product) memo, asking for a read confirmation, also by
    // SMS, to each recipient alone; a notice's importance and its period.
    TOnCheckBox *CB_save_other = nullptr, *CB_use_confirm = nullptr, *CB_send_sms = nullptr,
                *CB_individual = nullptr;
    QComboBox* ED_noti_imp = nullptr;
    TOnTimerPicker *ED_noti_fr = nullptr, *ED_noti_to = nullptr;

    // ---- state
    QString FC_form_caption;  // the window's caption (also drawn by the frame)
    QString FC_msg_gubun;
    bool FC_nocheck = false;
    QString FC_msg_key;
    bool FC_use_poll = false;
    bool FC_sending = false;
    bool FC_send_ok = false;
    bool FC_close = false;
    bool FC_unlimit_file_send = false;
    bool FC_notice_message = false;
    bool FC_send_capture = false, FC_send_clipboard = false;
    bool FC_change_content = false;
    bool FC_edit_paste_yn = false;
    bool FC_start = true;
    bool FC_send_survey = false, FC_share_survey = false;
    QString FC_contents, FC_srh_contents;
    QString FC_data;  // the body HTML as opened
    QString FC_hint_user_id;
    TOnListEditor* FC_current_editor = nullptr;
    TNY_info_message_record FC_info_msg;
    QString FC_reply_key, FC_reply_type;
    // The attachments' paths in the order they were added.
    QStringList FC_file_list;
    // The capture pictures this memo made; deleted once it was sent.
    QStringList FC_capture_files;
    void PL_delete_capture_files();
    bool FC_dialog_file_open = false;

    [[nodiscard]] const QString& msg_gubun() const { return FC_msg_gubun; }
    // The attachment lines, in list order (the list owns them).
    [[nodiscard]] std::vector<const TNYChatLineInfo*> file_lines() const;

    // ---- attachments
    // Appends a line for the file without the limit checks; null when the list refused it (the
    // file is gone).
    TNYChatLineInfo* add_file_line(const QString& path, double size, bool heavy);
    // Adds a file with its checks: a missing or empty file and a refused extension are skipped
    // (true); false only when the size limit refused it.
    bool PL_add_file_to_listview(const QString& path, bool check_dup, bool heavy);
    // The attachment's link at the body's selection (the design-mode body only).
    void PL_add_file_link(const QString& path);
    // "COUNT" (the list is full), "SIZE" (the kind's total would pass its limit) or empty.
    [[nodiscard]] QString PL_check_file_limit(const QString& path, bool heavy) const;
    // The notice of a refused limit ("COUNT" or "SIZE" of the kind); nothing for none.
    void PL_show_limit_refusal(const QString& refused, bool heavy);
    // Adds chosen files in order; the first refusal shows its notice and stops the rest.
    void PL_add_files(const QStringList& paths, bool heavy);
    void LV_filesAddBtnClick(bool heavy);
    void LV_filesLink(TNYChatLineInfo* line, TNYChatDrawLineInfo* row, const TNYChatLinkInfo* link);
    void PL_remove_file_line(TNYChatDrawLineInfo* row);
    // Large files rule out reservation and urgency.
    void PL_update_file_options();
    // Another view's attachment lines as forwarded entries (expired and large files skipped):
    // they go out with their server names and are not uploaded again.
    void PL_copy_file(TOnChatView* source);
    // The attachments of a memo line (its descriptor), forwarded or to be uploaded again.
    void PL_view_file(const TNYChatLineInfo& line, bool forward);
    // Opens or closes the attachment panel; not while sending.
    void BTN_fileClick();
    // The attach buttons: files from the open dialog, normal or large; not while sending.
    void BTN_uploadClick();
    void BTN_upload_unlimitClick();
    // Uploads what still needs it and waits: 1 all sent, 0 a file was cancelled, -1 failed.
    int PL_send_all_files();
    [[nodiscard]] bool PL_file_work_running();
    void PL_cancel_file_queue();
    // Writes the body as a draft file (the draft folder of the data folder).
    void PL_save_temp_msg();
    // The clipboard's picture as a file of the memo cache, put into the body (into_body) or
    // attached; false without a picture.
    bool PL_capture_to_file(bool into_body);
    // The clipboard's picture as a new file in folder; false (file empty) without a picture or
    // when it could not be written.
    bool PL_save_clipboard_image(const QString& folder, QString& file);
    // Pastes the clipboard into the body: its HTML (office HTML with its class rules carried
    // into the pasted elements; without pictures in the body, its pictures dropped), else its
    // files or picture, else its text.
    void PM_popup_pasteClick();
    // The clipboard's files (after a question with their count) as attachments, or pictures
    // into the body (into_body); a folder gives its own files. Without files its picture.
    void PL_paste_files(bool into_body);
    // The caret after inserted pictures (by the paste-focus setting), then an Enter.
    void PL_caret_after_pictures();
    void PL_key_to_body(int key, Qt::KeyboardModifiers modifiers);
    // ---- drops on the window: files (pictures over the body into it), text into the body
    void HandleText(const QString& text, const QPoint& point) override;
    void HandleFiles(const QStringList& files) override;
    void HandleDragEnter(const TNY_drop_keys& keys, const QPoint& point) override;
    void HandleDragOver(const TNY_drop_keys& keys, const QPoint& point,
                        Qt::DropAction& effect) override;
    void HandleDrop(const TNY_drop_keys& keys, const QPoint& point) override;
    void HandleDragLeave() override;
    // People dropped from the main window's trees ("|" ids) join the editor under the point
    // (screen), To elsewhere; beyond the recipient limit none do.
    void PL_drop_users(const QString& ids, const QPoint& point);
    // A dropped web address of a picture comes down into the web cache and is dropped as a
    // file; false for any other text.
    bool PL_drop_picture_address(const QString& text);
    TOnCustomDropTarget* FC_drop_target = nullptr;
    bool FC_in_web_edit = false;  // the drag is over the body
    // ---- the attachment list's menu
    QMenu* PM_file_menu = nullptr;
    QAction *PM_file_add = nullptr, *PM_file_paste = nullptr, *PM_file_del = nullptr,
            *PM_file_del_all = nullptr, *PM_file_up = nullptr, *PM_file_down = nullptr;
    void PM_file_menuPopup();
    void PM_file_addClick();
    void PM_file_pasteClick();
    void PM_file_delClick();
    void PM_file_del_allClick();
    void PM_file_upClick();
    void PM_file_downClick();
    // The selected line one place up or down, its path with it.
    void PL_move_file_line(bool up);
    // The first paint's work: the capture or clipboard the window was opened for.
    void PL_first_paint();

    // ---- the vote (send_msg_vote.cpp)
    // The body and the vote panel under it; the panel shows the make card of a new vote or the
    // result of a shared one.
    QSplitter* SP_vote = nullptr;
    TNY_survey_panel* PA_vote = nullptr;
    TOnGraphicButton* TB_poll = nullptr;
    QString FC_share_survey_key;
    // The shared vote's questions and answers, copied from the window that shared them.
    std::shared_ptr<TNY_survey_recv_item> FC_survey_item;
    std::shared_ptr<TNY_survey_answer_item> FC_answer_item;
    // Opens the vote panel (minimum height 780, panel 350) or, asking first, closes it.
    void TB_pollClick();
    void PL_create_vote_form();
    void PL_create_result_form();
    // Hides the panel (asking with ask); a shared result is dropped. False when refused.
    bool PL_close_vote_panel(bool ask);
    [[nodiscard]] bool PL_survey_null_check() const;
    // The vote packet (4802) of the memo just queued; share: the shared result's.
    void PL_send_vote_data(bool share);
    // Makes this memo share the result of the vote of the memo key.
    void PL_set_share_survey(const QString& key, const TNY_survey_recv_item& survey,
                             const TNY_survey_answer_item& answer);
    void PL_show_vote_button();

    // ---- the survey strip between the recipients and the subject (send_msg_survey.cpp)
    QWidget* PA_survey = nullptr;
    QLabel *LA_survey = nullptr, *LA_survey_detail = nullptr;
    QWidget* SP_survey = nullptr;  // the strip's bottom line
    // The survey window opened from the strip, while it is open.
    QPointer<TNY_form> FC_survey_form;
    // Shows the strip (40 high) or folds it to a line.
    void PL_show_survey_panel(bool visible);
    // The strip's link: brings the open survey window forward, else opens it beside this one
    // (the shared result, or a survey to make).
    void LA_survey_detailClick();
    // The survey window deleted its survey: the strip folds and the survey goes.
    void PL_survey_deleted();
    // The cover laid over the window while it asks a question before closing.
    QWidget* PopupPanel_msg = nullptr;
    void PL_shade_form(bool show);

    // ---- the body's menu
    QMenu* PM_edit_popup_menu = nullptr;
    QMenu* PM_popup_ord = nullptr;  // the canned phrases
    QAction *PM_popup_undo = nullptr, *PM_popup_copy = nullptr, *PM_popup_cut = nullptr,
            *PM_popup_paste = nullptr, *PM_popup_selectAll = nullptr, *PM_popup_view_src = nullptr;
    // The phrases of the hot-key file whose kind is "note", their texts decoded.
    void PL_make_phrase_menu();
    void PL_phrase_menuClick(const QString& text);
    void PM_edit_popup_menuPopup(const QPoint& global);
    QAction* PM_shortcut_send = nullptr;  // Alt+S
    void PM_popup_undoClick();
    void PM_popup_copyClick();
    void PM_popup_cutClick();
    void PM_popup_selectAllClick();

    // ---- the toolbar over the body (send_msg_toolbar.cpp)
    QWidget* PA_edit_btns = nullptr;
    QWidget *SP_fontname = nullptr, *SP_fontsize = nullptr;  // the font boxes' frames
    QComboBox *CB_fontname = nullptr, *CB_fontsize = nullptr;
    TOnGraphicButton *TB_FontColor = nullptr, *TB_FontBackColor = nullptr, *TB_FontBold = nullptr,
                     *TB_FontItalic = nullptr, *TB_FontUnderline = nullptr, *TB_AlignLeft = nullptr,
                     *TB_AlignCenter = nullptr, *TB_AlignRight = nullptr, *TB_Number = nullptr,
                     *TB_Bullet = nullptr, *TB_emoticon = nullptr, *TB_BackColor = nullptr,
                     *TB_addimg = nullptr, *TB_capture = nullptr, *TB_addlink = nullptr,
                     *TB_save_tmp = nullptr;
    int FC_current_font_name = -1, FC_current_font_size = -1;
    // The font boxes' choices go to the selection.
    void PL_change_fontname();
    void PL_change_fontsize();
    // The style buttons, the alignments and the lists (down by the state at the caret).
    void TB_FontStyleClick(TOnGraphicButton* button);
    void TB_AlignClick(TOnGraphicButton* button);
    void TB_bulletClick(TOnGraphicButton* button);
    // The colour popups: the text, its background, the body's background.
    void TB_FontColorClick();
    void TB_FontBackColorClick();
    void TB_BackColorClick();
    void PL_set_font_color(const QString& colour);
    void PL_set_font_back_color(const QString& colour);
    void PL_set_body_back_color(const QString& colour);
    void TB_emoticonClick();
    void PL_add_emoticon(const QString& file);
    // A large emoticon picture of the body is shown in the emoticon box's size.
    void PL_fit_emoticon_image(const QString& file);
    // The own recent emoticons ("<folder name>/<file name>", at most 9).
    void PL_add_favorite_emoticon(const QString& file);
    [[nodiscard]] QString PL_favorite_emoticon_file() const;
    // A picture file from the open dialog into the body (fitted to 800 x 800 as JPEG).
    void TB_addimgClick();
    // A picture file from the open dialog; empty when none was chosen.
    [[nodiscard]] QString PL_pick_picture_file();
    // A copy fitted to 800 x 800 in the memo cache (as_bmp: BMP, else JPEG unless the
    // no-resize setting keeps the file itself) inserted at the caret.
    bool PL_insert_picture(const QString& file, bool as_bmp = false);
    void TB_addlinkClick();
    // With ask the person types text and address; only http, https and mailto are taken.
    bool PL_add_link(const QString& address, bool ask);
    void TB_save_tmpClick();
    // The screen capture through the capture tool; its reply comes back by window id.
    void TB_captureClick();
    void PL_capture_end(bool success, const QString& file);
    // The capture tool's reply; taken only from the tool this window started. True when taken.
    bool PL_recv_copydata(std::int64_t pid, const QByteArray& data);
    // The capture tool this window started, until its one reply was taken.
    QPointer<QProcess> FC_capture_tool;
    std::int64_t FC_capture_pid = 0;
    bool FC_main_hidden_for_capture = false;  // the capture stepped the main window aside
    // ---- the editor page as the body (send_msg_editor_new.cpp)
    // A message of the page: a picture chosen or pasted in it (uploaded), the picture dialog,
    // the screen capture, the vote button, send, close; others are ignored.
    void DED_content_edgeWebMessageReceived(const QString& json);
    // The picture of an "UPLOAD_IMAGE" message written into the temporary download folder
    // under its base name; false for another message, a refused name or a failed write.
    // Reads no member: the page's text is read apart from any window.
    static bool PL_save_editor_image(const QString& message, QString& path);
    // Uploads the picture to the editor's picture service and puts its address into the page;
    // a refused upload or a reply without "url" shows a notice and puts nothing in.
    bool PL_upload_editor_image(const QString& file);
    void PL_start_editor_capture();
    // Reads the state at the caret and shows it on the toolbar and in the font boxes.
    void PL_display_changed();
    void PL_show_command_state(const QVariantMap& state);
    // The size box from the settings; with apply the size goes to the body.
    void PL_set_font(bool apply);
    void PL_set_default_font_color();
    // 0 replaces the body, 1 appends to it, 2 empties it; with use_font in the memo font.
    void PL_insert_HTML(int action, const QString& html, bool use_font);
    void PL_insert_content_HTML(const QString& text);
    void PL_insert_content_HTML_font(const QString& text);
    [[nodiscard]] QString PL_memo_font_name() const;

    // ---- recipients
    // Adds a list of ids (or, by name, display names) separated by ",", "|", tabs or ";".
    void PL_add_dest_users(TOnListEditor* editor, const QString& list, bool by_name);
    bool PL_add_dest_user(TOnListEditor* editor, const QString& text, const QString& group_name,
                          bool is_group, bool by_name, bool picked);
    void PL_select_dest_users(TOnListEditor* editor, bool with_current);
    void PL_set_count_image(TOnListEditor* editor);
    // Opens a selection popup with the window's handlers; false without a popup to open.
    bool PL_open_popup(TNY_memo_popup_kind kind, const QString& title, const QString& value,
                       QWidget* anchor);
    void PL_view_kind_select(TNY_memo_popup_answer& popup);
    void PL_view_kind_close(TNY_memo_popup_answer& popup);
    void PL_apply_recipient_change(TNY_memo_popup_answer& popup);
    [[nodiscard]] QString PL_user_state_picture(const QString& user_id) const;
    // The recipient limit for extra more users (with notify the notice 3103).
    bool PL_check_dest_count(bool notify, int extra);
    [[nodiscard]] QString PL_get_editor_user_names(TOnListEditor* editor, bool groups) const;
    // Moves the dragged entry of source into target (nothing when target holds that id).
    void PL_drop_entry(TOnListEditor* source, TOnListEditor* target);

    // ---- sending
    void BTN_sendClick();
    // The send shortcut (PM_shortcut_send).
    void PM_shortcut_sendClick();
    void LV_filesWorkBtnClick();
    bool PL_send_message();
    void PL_close_request();
    [[nodiscard]] bool PL_has_unlimit_file() const;
    // The body's own pictures (and background) of this machine as the memo's picture package
    // ("<key>.dat" in the memo picture folder); empty without any, after a failure, or when it
    // is larger than the organisation allows (the memo then goes without it, after a notice).
    [[nodiscard]] QByteArray PL_make_image_package(const QString& key);
    [[nodiscard]] bool PL_check_wall_list();
    [[nodiscard]] bool PL_is_content_changed();

    // ---- options and keys
    void BTN_referClick();
    void CB_send_bookClick(bool from_box);
    void PL_setup_book_picker();
    void PL_fit_check_bar();
    void CB_send_hotClick();
    // The urgent memos the user may send and has sent; both -1 when the server did not say.
    void PL_check_hot_message(int& available, int& used);
    void CB_send_selfClick();
    void PL_check_notice_message();
    void PL_set_notice_form();
    void PL_set_dest_notice_form();
    // The option boxes' defaults and which further options show, by the settings (the notice
    // layouts hide them again).
    void PL_apply_option_controls();
    // Hides what a notice does not offer (the read-confirmation box stays with keep_use_confirm).
    void PL_hide_memo_options(bool keep_use_confirm);
    // The notice's period: false (with a notice) when its end lies before its start.
    bool PL_check_notice_period();
    void PL_show_refer_rows(bool on);
    void PL_set_subject(const QString& text);
    // The window text and the frame's caption become FC_form_caption.
    void PL_set_form_caption();
    void PL_apply_skin_form() override;
    void PL_apply_scale(bool apply_to_main) override;
    // The window, check boxes, font boxes, section labels and the send button
    // (memo_look_colors.cpp).
    void PL_apply_skin_color(TColor colour) override;
    // The base pictures, then the window's own (send_msg_look.cpp).
    void PL_load_image_file() override;
    // Places every panel's controls (send_msg_layout.cpp); a first start's body panel ends
    // 450 pixels below the window's top.
    void PL_resize_form() override;
    // Where the rows' editors start: right of the widest caption.
    [[nodiscard]] int PL_caption_right() const;
    [[nodiscard]] int PL_input_left() const;
    // The body to the caret at its start (after a body was put in).
    void PL_setfocus_DED_content(bool home);
    // Enter in the subject is no character of it: the caret goes to the body's start.
    void ED_subjectKeyUp(int key);
    // The hint at this window: text, title 91739, ms, error picture.
    void PL_hint(const QString& text, int ms = 3000, bool error = false, bool title = true);

protected:
    bool CloseQuery() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void FormCreate();
    // The body editor in the body panel, with its page's messages and change events.
    void PL_create_web_container();
    // The window's drop target (a new one in place of any earlier one).
    void PL_create_drop_target();
    void PL_create_file_list(QVBoxLayout* root);
    void PL_create_vote_panel(QVBoxLayout* root);
    void PL_create_survey_strip(QVBoxLayout* root);
    // The further options in the bottom bar; a notice's fields lead the bar.
    void PL_create_further_options();
    // The editor page's own send and draft-list buttons at the bar's right end.
    void PL_create_editor_buttons();
    // A panel's size change lays its controls out again.
    void PL_layout_event(QObject* watched, const QEvent* event);
    void PL_place_caption(QLabel* label, int top, int height);
    void PL_layout_dest_users();
    void PL_layout_survey_strip();
    void PL_layout_input();
    void PL_layout_content();
    void PL_layout_top_file();
    void PL_layout_check_bar();
    void PL_fit_first_content();
    // The width the bottom bar needs for its shown controls and the send buttons.
    [[nodiscard]] int PL_check_bar_need() const;
    [[nodiscard]] int PL_toolbar_need() const;
    bool FC_laying_out = false;
    bool FC_content_fitted = false;
    bool FC_widening = false;
    // Draws the attachment toggle open (the list panel shown) or closed.
    void PL_draw_file_toggle(bool open);
    // The strips of the fold, file and send buttons, the check boxes' pictures and the font
    // boxes' glyph; the fold button's strip by its state.
    void PL_load_memo_pictures();
    void PL_show_refer_strip();
    QString FC_dropdown_icon;  // the skin's drop-down glyph, empty without the file
    void PL_open_file_panel();
    void PL_post_first_paint();
    void PL_create_edit_menu();
    void PL_create_toolbar();
    void PL_create_file_menu();
    // Whether pasted HTML comes from an office program (read in the hidden page WB_temp, whose
    // class rules it then loads).
    bool PL_is_office_html(const QString& html);
    TWebContainerView* FC_temp_page = nullptr;
    // Places the toolbar's buttons from the left, hidden ones taking no room.
    void PL_place_toolbar();
    void PL_exec_font_command(const QString& name, const QString& colour);
    bool FC_disp_web_changing = false;
    bool FC_state_pending = false;
    QPointer<QWidget> FC_body_input;  // the body's input widget, once the page made it
    int FC_file_serial = 0;
    void PL_create_recipient_editor(TOnListEditor* editor);
    void ED_dest_userReturnValue(TOnListEditor* editor, int left, int top, const QString& input,
                                 bool& accept);
    void ED_dest_userEditorPaste(TOnListEditor* editor, const QString& text);
    void ED_dest_userCountClick(TOnListEditor* editor);
    bool PL_take_content();
    bool PL_check_send_fields();
    bool PL_collect_recipients(QString& ids, QString& names, bool& ask);
    // The reservation picker's value in UTC as "YYYYMMDDHHNN00".
    [[nodiscard]] QString PL_book_stamp_utc() const;
    [[nodiscard]] QString PL_editor_ids(TOnListEditor* editor, bool groups) const;
    void PL_after_send_ok();
    bool FC_adding_batch = false;
    QSet<QString> FC_batch_ids;  // the editor's ids while a batch adds
};

// A panel of the window, a 1 pixel line in the shapes' colour, a font box's frame.
[[nodiscard]] QWidget* make_memo_panel(QWidget* parent, const char* name);
[[nodiscard]] QWidget* make_memo_line(QWidget* parent, const char* name);
[[nodiscard]] QWidget* make_memo_frame_shape(QWidget* parent, const char* name);

// The one cover window of the program over a window with the editor page: with show laid
// over owner (its place and size, the menu colour, alpha the opacity out of 255), else
// removed. Null while none is shown.
void PL_shade_layer_form(QWidget* owner, int alpha, bool show);
[[nodiscard]] QWidget* memo_shade_layer();

// A bit button painted from a skin strip of four looks (normal, hover, pressed, disabled), its
// caption right of the picture; without the file it keeps its own look (send_msg_look.cpp).
void set_strip_picture(TOnBitBtn* button, const QString& file);
[[nodiscard]] QString strip_picture(const TOnBitBtn* button);
// Whether the button's strip file is there to paint.
[[nodiscard]] bool strip_picture_shown(const TOnBitBtn* button);

// A capture reply (copied data for the window id from the process pid) for the compose window
// that waits for it; false when no window took it.
bool route_memo_copy_data(std::uint64_t window, const QByteArray& data, std::int64_t pid);

// Whether opening an attachment opens its folder instead: a program or script of this system.
[[nodiscard]] bool memo_opens_folder(const QString& path);
// The folder of the pictures a body shows (the data root's "cache/msg").
[[nodiscard]] QString memo_picture_dir();
// The picture address of the picture service's reply: its "url" with "(URL)", "(USER_ID)" and
// "(MSG_KEY)" filled; empty when the reply is no JSON object with a text "url".
[[nodiscard]] QString PL_get_upload_url(const QByteArray& reply, const QString& base,
                                        const QString& user_id);
