// TFM_recv_msg: the read window. One class shows a received memo, a notice memo, a sent memo, a
// link alert, and the web windows (pages, polls, web notices, schedule notices, periodic pages
// and room notices), chosen by its kind. It is opened or found again by recv_msg_open.h, made
// hidden, and writes its content only when it is first shown (a blink window when the user
// brings it up), so memos arriving in bursts open cheaply. The read receipt of a memo follows
// its first display, once per window.
//
// Memo HTML is shown with scripts off and every navigation refused; its links go only through
// PL_memo_link (polls, attachments, and http, https and mailto addresses outside). Web pages
// keep their scripts and navigation; their "CLOSE" title closes the window.
//
// Split by concern: construction, header, receipt and closing (recv_msg_form.cpp), content,
// web notices and the browser events (recv_msg_content.cpp), the body's menu and the
// translation banner (recv_msg_menus.cpp), the openers (recv_msg_open.cpp).
//
// Threads: main thread only.
#pragma once

#include <QPoint>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "forms/ny_form.h"
#include "memo/recv_msg_header.h"

class QLabel;
class QMenu;
class QSplitter;
class QAction;
class QCheckBox;
class QLineEdit;
class QVBoxLayout;
class QWidget;
class TNYChatLineInfo;
class TNY_memo_view;
class TOnBitBtn;
class TOnChatView;
class TOnChatStyle;
class TOnSchemeForm;
class TFM_send_msg;
class TNY_survey_panel;
struct TNY_survey_recv_item;
struct TNY_survey_answer_item;

// Where a blink window waits until it is brought up: off every screen, within the 16-bit
// coordinates of the X window system.
inline constexpr int kRecvMsgParkedPoint = -32000;

// The text form of a memo: the "> " head lines (subject, sender, the first ten recipients and
// copies with the count of the rest, date), the body text, the attachment names.
[[nodiscard]] QStringList make_msg_save_text(const TNYChatLineInfo& line, const QString& body_text,
                                             const TOnChatView* files);
// Saves the memo's text form into a file the user names (the save dialog over the download
// folder, the subject made safe as the file name, "txt") and opens it with the desktop's
// opener.
enum class TNY_text_save { saved, cancelled, failed };
TNY_text_save save_msg_text_file(QWidget* owner, const TNYChatLineInfo& line,
                                 const QString& body_text, const TOnChatView* files);

// The first ten names of the "|" ids (with their ids when asked), then the count of the rest
// (dictionary text 3110).
[[nodiscard]] QString memo_names_of_ids(const QString& ids, bool with_ids);

// The attachments' file names (without folders), in list order; none without a list.
[[nodiscard]] QStringList memo_file_names(const TOnChatView* files);

// What a printed memo's header block shows. file_names are the attachments' names;
// picture_key names the memo's folder of inline pictures (the page reads no other local file).
struct TNY_print_memo {
    QString subject, sender_id, sender_name, recv_ids, refer_ids, utc_date, picture_key;
    QStringList file_names;
};
[[nodiscard]] TNY_print_memo print_memo_of_line(const TNYChatLineInfo& line,
                                                const TOnChatView* files);
// The header block: rows of subject, sender, the first ten recipients and copies with the count
// of the rest, date and attachments in the memo font, and the contents caption when the body
// has text. Every value is escaped.
[[nodiscard]] QString print_msg_header_html(const TNY_print_memo& memo, bool body_has_text);
// The document printed: the body document (a whole page or a fragment) with the header block
// before its content, the title in its head and no background.
[[nodiscard]] QString print_msg_document(const TNY_print_memo& memo, const QString& body_html,
                                         const QString& title);
// Prints a memo: body_html is the shown document's HTML (document_html of the memo view). The
// owner's window is shaded meanwhile; the print preview runs over a hidden page that runs no
// script. The preview is first offered to the dialog answerer (udk_print_preview with "title"
// and "html"): an answer other than OK whose text is not empty stands for a failed print. A
// failure shows the "IE error" box with its text. Nothing without a body; true when the
// preview ran.
bool print_msg_content(QWidget* owner, const TNY_print_memo& memo, const QString& body_html);
bool print_msg_content(QWidget* owner, const TNYChatLineInfo& line, const QString& body_html,
                       const TOnChatView* files);

// A list line is being freed: an open read window that shows it keeps a copy of its own.
void recv_msg_keep_freed_line(TNYChatLineInfo* line);

// The schedule join page's address: the template's placeholders filled (company code and
// employee number from the user id, the target, the local time "yyyymmddhhnnss"); with
// "ENC_PARAM=TRUE" in the options the query becomes its AES-CBC cipher text under the key,
// percent-encoded. Empty when the query was to be enciphered and could not be.
[[nodiscard]] QString schedule_join_address(const QString& url_template, const QString& options,
                                            const QString& user_id, const QString& target_id,
                                            const QString& local_stamp, const QString& cipher_key);

class TFM_recv_msg : public TNY_form {
    Q_OBJECT

public:
    // frame_later: the window is to wait minimised; its frame is made as it first comes up.
    explicit TFM_recv_msg(QWidget* owner = nullptr, bool frame_later = false);
    ~TFM_recv_msg() override;

    // The header rows' titles and values start here; the attachment list under the titles, the
    // download folder under the values.
    static constexpr int kRowTitleLeft = 16, kRowValueLeft = kRowTitleLeft + 80 + 10;

    // ---- controls (owned by the window)
    // The skinned frame and the panel it keeps below its caption (everything else lies on it).
    // Both null while a window that waits minimised has not come up yet.
    TOnSchemeForm* Skin_form = nullptr;
    QWidget* PA_form = nullptr;
    QWidget *PA_msg_title = nullptr, *PA_msg_btns = nullptr, *PA_schedule = nullptr;
    QWidget *PA_msg_file = nullptr, *PA_msg_content = nullptr, *SP_res_panel = nullptr;
    QLabel *IMG_msg_users = nullptr, *LA_msg_send_user = nullptr, *LA_msg_send_date = nullptr;
    QLabel *BTN_urgency_icon = nullptr, *BTN_res_date = nullptr;
    QLabel *LA_msg_subject_title = nullptr, *LA_msg_subject_text = nullptr;
    QLabel *LA_msg_recv_title = nullptr, *LA_msg_recv_user = nullptr;
    QLabel *LA_msg_refer_title = nullptr, *LA_msg_recv_refer_user = nullptr;
    QLabel *LA_msg_hidden_refer_title = nullptr, *LA_msg_recv_hidden_refer_user = nullptr;
    QLabel *LA_msg_survey = nullptr, *LA_msg_survey_detail = nullptr;
    QLabel *LA_msg_file_title = nullptr, *LA_msg_filelist = nullptr, *LA_msg_title = nullptr;
    TOnBitBtn *BTN_recv_open = nullptr, *BTN_file_open = nullptr, *BTN_notice_more = nullptr;
    TOnBitBtn *BTN_reply_msg = nullptr, *BTN_reply_all_msg = nullptr, *BTN_forward_msg = nullptr;
    TOnBitBtn *BTN_delete_msg = nullptr, *BTN_more_msg = nullptr, *BTN_resend_msg = nullptr;
    TOnBitBtn *BTN_edit_msg = nullptr, *BTN_cancel_msg = nullptr, *BTN_link_url = nullptr;
    TOnBitBtn* BTN_msg_content_summary = nullptr;
    TOnBitBtn *BTN_schedule_close = nullptr, *BTN_schedule_more = nullptr;
    TOnChatView* LV_msg_files = nullptr;
    TOnChatStyle* CHS_style = nullptr;  // the attachment lines' style
    // The content browser: memo HTML, a page, or the editor page.
    TNY_memo_view* DED_msg_content = nullptr;
    QMenu* PM_linkfile = nullptr;
    QAction *MI_linkfile_open = nullptr, *MI_linkfile_down = nullptr,
            *MI_linkfile_downall = nullptr;
    // The body's right-click menu.
    QMenu* PM_edit_popup_menu = nullptr;
    QAction *PM_popup_copy = nullptr, *PM_popup_selectAll = nullptr, *PM_popup_view_src = nullptr,
            *PM_popup_search_url = nullptr;
    // The translation banner above the body.
    QWidget *PA_notice = nullptr, *PA_trans = nullptr;
    QLabel *BTN_trans = nullptr, *ED_trans_text = nullptr;
    TOnBitBtn* BTN_trans_return = nullptr;

    // ---- state
    TNY_msg_form_kind FC_msg_kind = umfk_recv;
    TNYChatLineInfo* FC_msg_lineinfo = nullptr;  // the caller's line; not owned
    std::unique_ptr<TNYChatLineInfo> FC_select_msg_lineinfo;
    // The line of an opening that was carried out later: the window keeps it.
    std::unique_ptr<TNYChatLineInfo> FC_retried_line;
    QString FC_key, FC_poll_key, FC_url, FC_url_opt, FC_dest_ids, FC_form_caption;
    TNY_webview_kind FC_web_kind = uwk_none;
    bool FC_first_load_data = false, FC_read_ok = false, FC_noactive = false;
    bool FC_loading = false;
    QString FC_tgt_id, FC_draw_user_ids, FC_files, FC_real_date;
    QStringList FC_image_user_list, FC_image_rect_list;
    bool FC_has_taskbar = false, FC_taskbar_preview = false;  // the taskbar tab's state
    // The body as it was before a translation; the translated body is shown meanwhile.
    QString FC_before_msg_html;
    // The memo HTML last written into the view (the view wraps it in a page of its own).
    QString FC_msg_html;
    bool FC_trans_msg = false;
    int FC_linkfile_line = -1;  // the attachment line of the file menu's items

    [[nodiscard]] TNY_msg_form_kind msg_kind() const { return FC_msg_kind; }
    void set_msg_kind(TNY_msg_form_kind kind) { FC_msg_kind = kind; }
    [[nodiscard]] TNYChatLineInfo* msg_lineinfo() const { return FC_msg_lineinfo; }
    // Keeps the caller's line and copies it (the copy is what the window shows).
    void set_msg_lineinfo(TNYChatLineInfo* line);
    // The caller's line copied into the window's own, which it points at from then on.
    void keep_own_line();
    [[nodiscard]] const TNYChatLineInfo* line_copy() const { return FC_select_msg_lineinfo.get(); }

    // ---- life cycle
    // A blink window waits minimised with its frame hidden (or not made yet): showing it then
    // shows no child widget. The frame comes back as the window comes up (shown or restored
    // unminimised).
    void PL_park_frame();
    [[nodiscard]] bool frame_parked() const { return FC_frame_parked; }
    void PL_blinked_msg_show(bool top_most, bool restore);
    void PL_read_message();
    [[nodiscard]] static QString PL_get_today_string();
    void PL_arrange_msg_header(bool no_fit);
    void PL_resize_form() override;
    // The saved place and size, which the frame keeps as its own saved size too.
    void PL_load_form() override;
    void PL_apply_skin_form() override;
    void PL_apply_scale(bool apply_to_main) override;
    // The window, the header's labels (title and sender, captions, values) and the folder edit.
    void PL_apply_skin_color(TColor colour) override;

    // ---- content
    void PL_view_message();
    void PL_load_msg_html(const QString& html, const QString& key, bool colours);
    void PL_resize_web_document();
    bool PL_load_web_notice(const QString& url);
    void PL_display_recv_users(const QString& tag);
    void PL_import_editor_html(const QString& html);

    // ---- translation banner and menus
    // Shows the banner of a translated body in the language (a language key text); an unknown
    // language shows the banner without its name.
    void PL_show_trans_banner(const QString& language);
    // Back to the body as it was before the translation; the banner goes.
    void BTN_trans_returnClick();
    void PM_edit_popup_menuPopup(const QPoint& global);
    void PM_popup_view_srcClick();
    // The text selected in the body.
    [[nodiscard]] QString PL_selected_text() const;
    // The more menu: retract (sent, unreserved, not retracted), translation, chat.
    QMenu* PM_msg_menu = nullptr;
    QAction *PM_msg_retrieve = nullptr, *PM_msg_trans = nullptr, *PM_msg_chat = nullptr,
            *PM_msg_save = nullptr, *PM_msg_print = nullptr;
    // The notice menu: close only.
    QMenu* PM_notice = nullptr;
    QAction *PM_notice_close = nullptr, *PM_notice_delete = nullptr;
    void PM_msg_menuPopup();
    void BTN_more_msgClick();
    void BTN_notice_moreClick();
    void PM_notice_closeClick(bool remove);
    // Chat with the sender (a received memo) or the recipients; not with oneself (500186).
    void PM_msg_chatClick();
    // The attachments' menu: file translation.
    QMenu* PM_file_menu = nullptr;
    QAction* PM_file_translate = nullptr;
    QPoint FC_pt;                // where the attachment list was right-clicked (screen)
    int FC_file_menu_line = -1;  // the attachment line of that click
    void LV_msg_filesNYChatRightClick(int line_no, const QPoint& global);
    // Earlier translations of the file in a picker, or the translation asked at once.
    void PM_file_translateClick();
    // The import action of a mobile memo's attachments, by the state its check returned
    // (the item's tool tip): the import page, cancelling the import, or downloading them all.
    QAction* PM_popup_msg_importing = nullptr;
    void PM_popup_msg_importingClick();

    // ---- header labels (recv_msg_labels.cpp)
    // The ids of the recipient label clicked last, for the read list's export.
    QStringList FC_save_to_xls_users;
    // The sender's or a recipient label's people: one user's profile card, or the user-list
    // popup under the label.
    void LA_msg_recv_userClick(QLabel* label);
    // The copy rows' and the attachments' fold buttons: each click folds or unfolds its rows.
    void BTN_recv_openClick(TOnBitBtn* button);
    void PL_set_fold(TOnBitBtn* button, bool folded);
    // The select event of a sent memo's recipient list: when its confirm button was used, the
    // read list export runs after the popup has closed.
    void PL_view_kind_select(bool confirmed);
    // The read list as a spreadsheet the user names: one row per id of the label clicked last,
    // the known user's name and read time (both empty for an unknown one). False when nothing
    // was written.
    bool PL_export_read_list();
    // A received memo's subject to the clipboard (8000804).
    void LA_msg_subject_textMouseUp();
    // The profile card of the known user whose picture holds the point (the pictures'
    // coordinates); not for the chat bot.
    void IMG_msg_usersMouseUp(const QPoint& at);
    // Translates the body (AI or the file server), or shows it as it was before.
    void PM_msg_transClick(bool from_menu);

    // ---- commands (recv_msg_actions.cpp)
    // The download folder row under the attachments.
    QLineEdit* ED_msg_downdir = nullptr;
    TOnBitBtn* BTN_msg_downdir = nullptr;
    QCheckBox* CB_msg_down_open = nullptr;
    // Reply to the sender, to the sender and every recipient but oneself, forward, resend: the
    // receipt first (not for resend), a compose window filled from the memo; the window closes
    // after with Env_msg_reply_auto_close. The compose window, or null.
    TFM_send_msg* BTN_reply_msgClick();
    TFM_send_msg* BTN_reply_all_msgClick();
    TFM_send_msg* BTN_forward_msgClick();
    TFM_send_msg* BTN_resend_msgClick();
    // Asks, then posts the delete of the memo (link 100015, received 100006, sent 100007);
    // the button stays disabled afterwards.
    void BTN_delete_msgClick();
    // A reserved memo taken back into a compose window (mode 6) and retracted (4025).
    void BTN_edit_msgClick();
    void BTN_cancel_msgClick();
    void BTN_next_unreadClick();
    // The schedule notice's join page.
    void BTN_schedule_moreClick();
    // A link alert: its read notice, then its link (the web tokens added for "NY_JWT").
    void BTN_link_urlClick();
    // The AI summary, at most once in 3000 ms over every read window.
    void BTN_msg_content_summaryClick();
    // Queues every attachment into the download folder; the number queued.
    int LV_msg_filesAddBtnClick();
    void ED_msg_downdirButtonClick();
    void CB_msg_down_openClick();
    // The memo as text in the ANSI code page, CR LF lines, under a name the user confirms.
    void PM_msg_saveClick();
    // The memo with its header block in the print preview (recv_msg_print.cpp); also the
    // hidden BTN_print_msg.
    TOnBitBtn* BTN_print_msg = nullptr;
    void PM_msg_printClick();
    // Kept hidden like the print button: chat, save, translate (by the file server), a new memo to
    // the sender or the recipients (send), an empty new memo (the window closes), the next unread
    // memo in this window.
    TOnBitBtn *BTN_chat_msg = nullptr, *BTN_save_msg = nullptr, *BTN_translate_msg = nullptr,
              *BTN_send_msg = nullptr, *BTN_new_msg = nullptr, *BTN_next_unread = nullptr;
    int FC_translate_tag = 0;  // the translate button's state: 1 while translated
    void BTN_translate_msgClick();
    TFM_send_msg* BTN_send_msgClick();
    TFM_send_msg* BTN_new_msgClick();

    // ---- the vote (recv_msg_survey.cpp)
    // The body and the vote panel under it, made with the first vote shown.
    QSplitter* SP_vote = nullptr;
    TNY_survey_panel* PA_vote = nullptr;
    // The questions and answers of the shown vote, as the query server gave them.
    std::shared_ptr<TNY_survey_recv_item> FC_survey_item;
    std::shared_ptr<TNY_survey_answer_item> FC_answer_item;
    // "SUBMIT" (answer form), "SHARE_RESULT" (a received shared result), empty (own memo).
    QString FC_survey_type;
    // The vote of the shown memo after its body, when it carries one.
    void PL_view_vote();
    // A shown vote's window keeps the height the vote needs when its size is loaded again.
    void PL_keep_vote_height();
    // Asks the survey data of the line (kind "recv", "send" or "res") and shows its card.
    void PL_view_survey(const QString& kind, const QString& line_key);
    void PL_create_survey_item(const QString& kind, const QString& json);
    // A new memo forwarding this one that shares the vote's result; null when none opened.
    TFM_send_msg* PL_survey_share();
    // The result as a UTF-8 text file the user names.
    void BTN_survey_saveClick();

    // ---- browser events
    void PL_memo_link(const QString& url);
    void DED_msg_contentDocumentComplete();
    void DED_msg_contentTitleChange(const QString& title);
    void DED_msg_content_edgeWebMessageReceived(const QString& json);
    // The periodic page's one-month hiding mark.
    static void PL_snooze_period_notice();

    // Activation as the frame reports it (also called by tests).
    void Skin_formActivate();

protected:
    bool CloseQuery() override;
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate(bool frame_later);
    void PL_make_frame();
    void PL_unpark_frame();
    bool FC_frame_parked = false;
    QSize FC_frame_saved_size;  // the size PL_load_form gave, for a frame made later
    void PL_create_content();
    void PL_create_controls();
    // The button bar's buttons: their pictures left of the captions, the round box with its
    // line, the font (send_msg_look.cpp); the colour pass gives their font colour.
    void PL_look_msg_buttons();
    void PL_create_menus();
    void PL_create_vote_panel();
    void PL_bind_actions();
    void PL_bind_labels();
    // The header labels' clicks; true when the event was used.
    bool PL_label_event(QObject* watched, QEvent* event);
    void PL_create_msg_menus();
    void PL_create_download_row(QVBoxLayout* file_layout);
    TFM_send_msg* PL_open_compose(int mode, const QString& ids, bool receipt, bool files);
    void PL_key_attachment_lines();
    void PL_fit_title_panel();
    void PL_hint(int text, int ms = 3000);
    void PL_tell_poll_room();
    void post_deferred(const char* name, std::function<void()> fn);
    [[nodiscard]] bool file_transfers_running();
    bool FC_activating = false;
    bool FC_painted = false;
    int FC_rows_bottom = 0;  // below the header's last row
};
