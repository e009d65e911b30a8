// TFM_srh_user: the search window, one modeless window with five cards chosen by the tab
// buttons of its title strip: people (the person server), integrated, chat, memo (the local
// memo store) and phone. This file holds the frame (opening, tabs, the layout pass, the close
// and Esc rules), the people card and the memo card with its pane and commands.
//
// Split by concern: the frame and the opener (search_form.cpp), the people card
// (search_people.cpp), the memo card's list and pane (search_memos.cpp), the pane's commands
// (search_memo_commands.cpp).
//
// What the window asks of others (the person server, profile cards, the chat and compose
// windows, work messages, balloons) goes through TNY_srh_user_calls, which app/ fills; every
// call is skipped while unset.
//
// Threads: main thread only. Memo reads run on the global thread pool; their rows reach the
// window on the main thread and are dropped when the window is gone.
#pragma once

#include <QDate>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "core/call_slot.h"
#include "core/record_defaults.h"
#include "forms/ny_form.h"

class QCalendarWidget;
class QCheckBox;
class QDateTime;
class QRadioButton;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QAction;
class QStackedWidget;
class TNY_contacts_item;
class TNY_memo_view;
class TNY_PS_recieved_items;
class TOnGraphicButton;
class TOnListview;
class TOnScrollBar;
class TOnTreeNode;
class TOnTreeviewWidget;
class TOnChatView;
class TOnChatStyle;
class TOnSchemeForm;
class TOnSectionLabel;
class TOnEdit;
class TNY_line_handlers;
class TNY_chat_room_item;
class TNY_chat_find_list;
class TNY_dadi_fetch_result;
class TNYChatLineInfo;
struct TNY_image_list;

class TFM_srh_user;

struct TNY_srh_user_calls {
    // A person-server text search (command, JSON request, kind "ALL" or "DETAIL") on the main
    // thread; the reply text is left in ps_last_search_json(). False when it failed.
    TNY_call<bool(int command, const QString& json, const QString& kind)> search_user{
        "srh_user", "search_user"};
    // Loads the profiles of a '|' id list that the registry lacks (6005), fire and forget.
    TNY_call<void(const QString& ids)> search_ps{"srh_user", "search_ps"};
    // A balloon at the window (text, milliseconds, error picture); the animated wait balloon;
    // hiding either.
    TNY_call<void(QWidget* at, const QString& text, int ms, bool error)> display_hint{
        "srh_user", "display_hint"};
    TNY_call<void(QWidget* at, const QString& text)> display_wait{"srh_user", "display_wait"};
    TNY_call<void()> hide_hint{"srh_user", "hide_hint"};
    // The buddy tree's groups as CR-separated "caption|key" lines.
    TNY_call<QString()> buddy_groups{"srh_user", "buddy_groups"};
    // Adds the people to the buddy group of the key.
    TNY_call<void(TFM_srh_user* w, const QString& group_key,
                  const std::vector<TNY_contacts_item*>& people)>
        PL_add_contacts{"srh_user", "PL_add_contacts"};
    // The person's profile card.
    TNY_call<void(TNY_contacts_item* person)> show_profile{"srh_user", "show_profile"};
    // A new chat (mode "SRH_USER") or memo with the people; top_most as the window's pin.
    TNY_call<void(const std::vector<TNY_contacts_item*>& people, bool top_most)> open_chat{
        "srh_user", "open_chat"};
    TNY_call<void(const std::vector<TNY_contacts_item*>& people, bool top_most)> open_memo{
        "srh_user", "open_memo"};
    // Dials the number for the own user (inner: an extension; manual: the user confirmed).
    TNY_call<void(const QString& number, int inner, bool manual)> make_call{"srh_user",
                                                                            "make_call"};
    // True when desk-phone calling is enabled.
    TNY_call<bool()> phone_enabled{"srh_user", "phone_enabled"};

    // ---- the memo pane's commands
    // The compose window for a memo: mode 2 reply, 3 reply to all, 4 forward, 5 resend, to
    // the '|' ids (flag: the ids are addressees in the to box); quote: prepare it from the
    // memo and the shown HTML. False when no window opened.
    TNY_call<bool(const TNY_local_message& memo, int mode, const QString& ids, bool flag,
                  bool quote, const QString& html)>
        compose{"srh_user", "compose"};
    // A main-window work message (100006, 100007) with the memo key.
    TNY_call<void(int code, const QString& key)> work_message{"srh_user", "work_message"};
    // Retracts the memo kept locally.
    TNY_call<void(const TNY_local_message& memo)> retract{"srh_user", "retract"};
    // Translates HTML into the language; empty when it failed.
    TNY_call<QString(const QString& language, const QString& html)> translate{"srh_user",
                                                                              "translate"};
    // The chat window for the '|' ids, top-most like the window.
    TNY_call<void(const QString& ids, bool top_most)> open_chat_ids{"srh_user", "open_chat_ids"};
    // The people popup of a header label (kind, memo key, ids) anchored to the label.
    TNY_call<void(TFM_srh_user* w, int kind, const QString& key, const QString& ids,
                  QWidget* anchor)>
        show_people{"srh_user", "show_people"};
    // The profile card of a user id (null person: nothing found).
    // The card of the person of the id at the screen rectangle of what was clicked.
    TNY_call<void(const QString& user_id, const QRect& at)> show_profile_of_id{
        "srh_user", "show_profile_of_id"};
    // The memo's text form for saving (subject, header, body text, files) from the shown HTML.
    TNY_call<QString(const TNY_local_message& memo, const QString& html)> save_text{"srh_user",
                                                                                    "save_text"};
    // The memo printed as the message box prints it: its header block before the shown body.
    TNY_call<void(TFM_srh_user* w, const TNY_local_message& memo, const QString& html)> print{
        "srh_user", "print"};
    // Downloads every attachment of the memo into the folder (empty: each file's own).
    TNY_call<void(TFM_srh_user* w, const TNY_local_message& memo, const QString& folder)>
        download_all{"srh_user", "download_all"};
    // True when the sender is a known user of another organisation than the own.
    TNY_call<bool(const QString& sender_id)> sender_org_differs{"srh_user", "sender_org_differs"};
    // ---- the integrated card
    // The server's clock answer (JSON with "current_date_time"); empty when it gave none.
    TNY_call<QString()> server_datetime{"srh_user", "server_datetime"};
    // A room's chat window raised or opened, jumping to the line (when not empty).
    TNY_call<void(TFM_srh_user* w, const QString& room_key, const QString& line_key)>
        open_chat_line{"srh_user", "open_chat_line"};
    // The read window of a stored memo (its kind "recv" or "send" chooses the window's kind).
    TNY_call<void(TFM_srh_user* w, const TNY_local_message& memo)> open_stored_memo{
        "srh_user", "open_stored_memo"};
    // A logout is running; default false.
    TNY_call<bool()> logging_out{"srh_user", "logging_out"};
    // ---- the chat viewer's menu
    // The compose window to the room's members but oneself, quoting the (sender, text) lines.
    TNY_call<void(TNY_chat_room_item* room, const std::vector<std::pair<QString, QString>>* quote)>
        memo_to_room{"srh_user", "memo_to_room"};
    // The people of the '|' ids into a buddy group, the caption proposed as its name.
    TNY_call<void(TFM_srh_user* w, const QString& ids, const QString& caption)> add_to_buddy{
        "srh_user", "add_to_buddy"};
    // Restarts the loading of the room lists that were never read.
    TNY_call<void()> start_background_data{"srh_user", "start_background_data"};
    // Leaves the room of the main window's list; false when the list has no such room.
    TNY_call<bool(const QString& room_key)> leave_room{"srh_user", "leave_room"};
    // Saves the room's lines of a period the user picks as text or spreadsheet (xls); the
    // dictionary number of the notice to show, or 0.
    TNY_call<int(TFM_srh_user* w, TNY_chat_room_item* room, bool xls)> save_chat{"srh_user",
                                                                                 "save_chat"};
    // The collection window of the stored room (kind text "chat", "AGILE" or "OPEN"), top-most
    // like the window; false when no room list holds the room.
    TNY_call<bool(TFM_srh_user* w, const QString& room_key, const QString& kind)> show_collect{
        "srh_user", "show_collect"};
};
void set_srh_user_calls(const TNY_srh_user_calls& calls);
[[nodiscard]] const TNY_srh_user_calls& srh_user_calls();

// Rooms or found lines per page of the chat search, and lines per page of its transcript.
inline constexpr int kSrhChatPage = 50;
inline constexpr int kSrhChatLinePage = 30;
// Lines a found line's transcript reads at a time: the found line and the newer ones after it,
// then as many more each time the view is scrolled past the newest line read.
inline constexpr int kSrhChatHitPage = 100;

// The window's size when it opens, also its smallest.
inline constexpr int kSrhUserWidth = 820;
inline constexpr int kSrhUserHeight = 600;

// Memos per page of the memo search.
inline constexpr int kSrhMsgPage = 50;

// The memo card's kinds, in the order of the left column's buttons.
enum TNY_srh_msg_kind : int { smk_all, smk_recv, smk_send, smk_impt };

// The memo-search bounds of a "YYYY-MM-DD" period: the first and the last millisecond of the
// days, in the send stamp's form ("yyyymmddhhnnsszzz"). The last day counts whole.
[[nodiscard]] QString srh_msg_start_bound(const QString& day);
[[nodiscard]] QString srh_msg_end_bound(const QString& day);
// The recipients text of a header: the names, and for more than one id text 3110 with the
// count of the others.
[[nodiscard]] QString srh_recipients_text(const QString& names, int count);
// ", <label> : <word>" for each field of a detail request's search_list, the first comma
// dropped; company and community are not shown.
[[nodiscard]] QString PL_make_search_summary(const QString& request);
// The period of an integrated search by the index of its period list: index 0 the whole
// time, 1 to 7 the last 24, 0 (today), 168, 720, 2160, 4320 and 8760 hours, others since
// 1899-12-30; a custom period (both "yyyymmdd...") replaces indexes above 0. Bounds are
// "yyyymmdd000000" and "yyyymmdd999999".
struct TNY_srh_box_period {
    QString start, end;
};
[[nodiscard]] TNY_srh_box_period srh_box_period(int index, const QDateTime& now,
                                                const QString& custom_start,
                                                const QString& custom_end);
// The call-history request: its day ("end_date") and the choices of the card.
struct TNY_call_history_query {
    QString user_id, secret, keyword, filter;
    QDate end;
    int term = 0, type = 0, offset = 0;
};
// The request JSON, members in the service's order: start 2160, 744 or 168 hours before the
// end day for terms 0 to 2, 1899-12-30 beyond; call types Receive, Send or Missed for types 0
// to 2, none beyond; a second criterion (phone or memo) only with a filter; 20 calls a page.
[[nodiscard]] QString PL_make_call_history_json(const TNY_call_history_query& query);
// True when the address (http or https) begins with one of the comma-separated intranet site
// addresses, the site ending at a host or path boundary of the address.
[[nodiscard]] bool srh_is_intranet_address(const QString& address, const QString& sites);
// The reply-to-all addressees: the recipients and the sender, without the own id.
[[nodiscard]] QString srh_reply_all_ids(const TNY_local_message& memo, const QString& own_id);

class TFM_srh_user : public TNY_form {
    Q_OBJECT

public:
    explicit TFM_srh_user(QWidget* owner = nullptr);
    ~TFM_srh_user() override;

    // ---- the frame
    // The skinned frame over the window; the window's content lies on PA_form below its caption.
    TOnSchemeForm* Skin_form = nullptr;
    QWidget* PA_form = nullptr;
    // The shade over the whole window while the detail search's dialog is open.
    QWidget* PopupPanel_srh = nullptr;
    QWidget* PA_title = nullptr;
    TOnGraphicButton *BTN_search_user = nullptr, *BTN_search_box = nullptr,
                     *BTN_search_chat = nullptr, *BTN_search_msg = nullptr,
                     *BTN_search_phone = nullptr;
    QStackedWidget* CARD_search = nullptr;
    QWidget *CARD_user = nullptr, *CARD_box = nullptr, *CARD_chat = nullptr, *CARD_msg = nullptr,
            *CARD_phone = nullptr;
    QCalendarWidget* FC_calendar = nullptr;
    QLabel* FC_claendar_target = nullptr;

    bool FC_tab_user = true;
    bool FC_form_close = false;
    bool FC_force_close = false;
    bool FC_loading = false;
    // The people list's display values of this window (kept here, not in the settings).
    bool Env_visible_user_paycl = false, Env_visible_user_payra = false,
         Env_visible_user_class = false, Env_visible_tel_company = false,
         Env_visible_tel_office = false, Env_visible_tel_mobile = false, Env_visible_email = false,
         Env_visible_workname = false, Env_visible_company = true, Env_visible_group = true,
         Env_visible_user_id = true;

    void BTN_search_userClick(TOnGraphicButton* sender);
    void PL_reposition_controls();
    void PL_resize_result_columns();
    [[nodiscard]] TOnGraphicButton* current_tab() const;

    // ---- the people card (search_people.cpp)
    QWidget *PA_top = nullptr, *PA_top_check = nullptr, *PA_top_client = nullptr, *PA_all = nullptr,
            *PA_srh_detail = nullptr, *PA_bottom = nullptr;
    // The detail search's link: the skin's picture before its text (markup with "/" marks).
    TOnSectionLabel* LA_detail = nullptr;
    QLabel *LA_all = nullptr, *LA_result_cnt = nullptr, *LA_srh_detail = nullptr,
           *LA_name = nullptr, *LA_dept_tel = nullptr, *LA_tel = nullptr, *LA_company = nullptr;
    QLineEdit *ED_all = nullptr, *ED_name = nullptr, *ED_dept_tel = nullptr, *ED_tel = nullptr;
    // The search picture at the front of the unified box.
    QAction* FC_all_icon = nullptr;
    QComboBox *CB_company = nullptr, *CB_contacts = nullptr;
    TOnGraphicButton *BTN_search = nullptr, *BTN_reset = nullptr, *BTN_contacts = nullptr,
                     *BTN_prev = nullptr, *BTN_next = nullptr;
    TOnListview* LV_result = nullptr;
    // The skin's presence pictures by state number, shown in the result list's first column.
    std::unique_ptr<TNY_image_list> FC_state_images;
    QMenu* PM_right_popup = nullptr;
    QAction *PM_chat = nullptr, *PM_msg = nullptr, *PM_profile = nullptr, *PM_tel = nullptr,
            *PM_tel_company = nullptr, *PM_tel_office = nullptr, *PM_tel_mobile = nullptr;
    QMenu* PM_tel_menu = nullptr;

    int FC_page = 0;
    std::unique_ptr<TNY_PS_recieved_items> FC_ps_items;
    QString FC_srh_data;
    bool FC_detail = false;
    std::vector<double> FC_percent_short;

    // "", "NULL" or "SHORT" for the kind's input ("ALL": the unified box).
    [[nodiscard]] QString PL_check_search_input(const QString& kind);
    void PL_search(const QString& request, const QString& kind);
    // The detail search: the input dialog's directory card, then a "DETAIL" search.
    void PA_detailClick();
    bool PL_read_search_result(const QString& kind);
    void PL_show_result_page(int first, int count);
    void BTN_nextClick();
    void BTN_prevClick();
    void BTN_resetClick();
    void BTN_contactsClick();
    void PM_chatClick();
    void PM_msgClick();
    void PM_profileClick();
    void PM_right_popupPopup();
    // The number items: a call to the item's number (its hint) for the one selected person.
    void PM_tel_companyClick();
    void PM_tel_officeClick();
    void PM_tel_mobileClick();
    void PL_tel_click(const QAction* item, int inner);
    // Enter in the unified box: the box's search; the field form is emptied after it.
    void ED_allKeyUp();
    // Enter in a field of the classic form: the field search.
    void ED_nameKeyUp();
    // Empties the classic form's fields.
    void PL_set_empty();
    // The add-as-buddy button is drawn chosen while a row is selected.
    void LV_resultSelectItem();
    // The context press: the row menu while a row is selected.
    void LV_resultMouseDown();
    // The profile card of the first selected person.
    void LV_resultDblClick();
    void PL_make_call(TNY_contacts_item* person, const QString& number, int inner);
    // The user ids of the shown rows, in order.
    [[nodiscard]] QStringList result_ids() const;
    // The people of the selected rows.
    [[nodiscard]] std::vector<TNY_contacts_item*> selected_people() const;
    void PL_fill_company_list();
    void PL_fill_contacts_list();
    void PL_build_result_columns();

    // ---- the memo card (search_memos.cpp)
    TOnGraphicButton *BTN_msg_all = nullptr, *BTN_msg_recv = nullptr, *BTN_msg_send = nullptr,
                     *BTN_msg_impt = nullptr, *BTN_search_msg_filter = nullptr;
    QLabel *LA_search_msg_sdate = nullptr, *LA_search_msg_edate = nullptr,
           *LA_search_msg_list_empty = nullptr, *LA_search_msg_empty = nullptr;
    QComboBox* CB_search_msg_type = nullptr;
    QLineEdit* ED_search_msg_keyword = nullptr;
    TOnTreeviewWidget* TR_search_msg_list = nullptr;
    TOnScrollBar* SCB_search_msg_list = nullptr;
    QWidget *PA_search_msg_view = nullptr, *PA_search_msg_view_empty = nullptr,
            *PA_tab_right_msg_title = nullptr, *PA_tab_right_msg_btns = nullptr,
            *PA_tab_right_msg_content = nullptr;
    QLabel *LA_msg_send_user = nullptr, *LA_msg_send_date = nullptr,
           *LA_msg_subject_title = nullptr, *LA_msg_subject_text = nullptr,
           *LA_msg_recv_title = nullptr, *LA_msg_recv_user = nullptr, *LA_msg_refer_title = nullptr,
           *LA_msg_recv_refer_user = nullptr, *LA_msg_file_title = nullptr,
           *LA_msg_filelist = nullptr, *LA_urgency = nullptr, *LA_msg_survey = nullptr,
           *LA_msg_survey_detail = nullptr;
    // The sender's picture (42 px with buddy pictures, else 20 px).
    QLabel* IMG_msg_users = nullptr;
    // The receipt strip: "unread only", or the time a reserved memo goes out.
    QWidget* SP_res_panel = nullptr;
    TOnGraphicButton* BTN_res_date = nullptr;
    // Fold buttons: the refer row and the attachment list show while their Tag is 0.
    TOnGraphicButton *BTN_msg_recv_open = nullptr, *BTN_msg_file_open = nullptr;
    TNY_memo_view* FC_web_msg_edit = nullptr;
    // The attachment list of the shown memo and its transfers.
    TOnChatView* LV_msg_files = nullptr;
    TOnChatStyle* CHS_msg_files = nullptr;
    TNY_line_handlers* FC_file_handlers = nullptr;
    // Queues every attachment of the list for download into the folder (empty: each file's
    // own); the number queued.
    int PL_download_all_files(const QString& folder);
    TOnGraphicButton *BTN_tab_reply_msg = nullptr, *BTN_tab_reply_all_msg = nullptr,
                     *BTN_tab_forward_msg = nullptr, *BTN_tab_resend_msg = nullptr,
                     *BTN_tab_delete_msg = nullptr, *BTN_tab_more_msg = nullptr,
                     *BTN_tab_translate_msg = nullptr;
    QMenu* PM_new_msg_menu = nullptr;
    QAction *PM_msg_retrieve = nullptr, *PM_msg_trans = nullptr, *PM_msg_chat = nullptr,
            *PM_msg_save = nullptr, *PM_msg_print = nullptr;

    TOnGraphicButton* FC_current_msg_btn = nullptr;
    QString FC_current_select_msg_key, FC_current_select_msg_kind;
    QString FC_before_msg_html, FC_shown_msg_html;
    bool FC_loading_web_msg_doc = false;
    // Bumped by every new search: a page read of an older search is dropped.
    int FC_msg_search_serial = 0;

    void PL_reset_msg_card();
    // The field list and prompts of the chosen kind, index 0, no keyword.
    void PL_fill_msg_fields();
    [[nodiscard]] int current_msg_kind() const;
    void BTN_msg_allClick(TOnGraphicButton* sender);
    void BTN_search_msg_filterClick();
    void CB_search_msg_typeChange();
    void TR_search_msg_listOnReadData();
    void TR_search_msg_listClick();
    void PL_show_calendar(QLabel* label);
    // Moves the memos into the tree (each node owns its memo).
    void PL_add_msg_list(std::vector<TNY_local_message>& list);
    void PL_write_msg_content(const QString& html, bool highlight);
    void PL_show_msg_header(const TNY_local_message& memo);
    void PL_layout_msg_pane(const TNY_local_message& memo);
    void PL_draw_sender_picture(const QString& sender_id, const QString& name);
    void PL_fill_receipt_strip(const TNY_local_message& memo);
    [[nodiscard]] static bool receipt_strip_wanted(const TNY_local_message& memo);
    void BTN_msg_file_openClick(TOnGraphicButton* button);
    // The memo of the selected row (null: none).
    [[nodiscard]] TNY_local_message* selected_msg() const;
    [[nodiscard]] int memo_count() const;

    // ---- the memo commands (search_memo_commands.cpp)
    void BTN_tab_reply_msgClick();
    void BTN_tab_reply_all_msgClick();
    void BTN_tab_forward_msgClick();
    void BTN_tab_resend_msgClick();
    void BTN_tab_delete_msgClick();
    void BTN_tab_more_msgClick();
    void PM_msg_retrieveClick();
    void PM_msg_transClick();
    void PM_msg_chatClick();
    void PM_msg_saveClick();
    void PM_msg_printClick();
    void LA_msg_recv_userClick(QLabel* label);
    // The sender's card at the clicked label or picture (null: the sender's label).
    void LA_msg_send_userClick(QWidget* clicked = nullptr);
    void IMG_msg_usersClick();
    void LV_msg_filesAddBtnClick();

    // ---- the integrated card (search_integrated.cpp)
    QLineEdit *ED_keyword = nullptr, *ED_filter = nullptr;
    // The frames of the keyword, the three lists and the filter; the keyword's picture and the
    // lists' arrow panels (a click drops the list down).
    QWidget *SP_keyword = nullptr, *SP_term = nullptr, *SP_type = nullptr, *SP_target = nullptr,
            *SP_filter = nullptr;
    QLabel *PA_keyword = nullptr, *PA_term = nullptr, *PA_type = nullptr, *PA_target = nullptr;
    QRadioButton *RB_chat = nullptr, *RB_msg = nullptr, *RB_file = nullptr, *RB_phone = nullptr;
    QCheckBox* CB_view_out_room = nullptr;
    QComboBox *CB_term = nullptr, *CB_type = nullptr, *CB_target = nullptr;
    QLabel *LA_term = nullptr, *LA_type = nullptr, *LA_target = nullptr, *LA_filter = nullptr,
           *LA_box_empty = nullptr;
    TOnTreeviewWidget *TR_chat_list = nullptr, *TR_msg_list = nullptr, *TR_file_list = nullptr,
                      *TR_phone_list = nullptr;
    TOnScrollBar *SCR_chat = nullptr, *SCR_msg = nullptr, *SCR_file = nullptr, *SCR_phone = nullptr;
    QRadioButton* FC_last_rb = nullptr;
    QString FC_st_date, FC_end_date, FC_last_find_edit, FC_last_chat_filter, FC_last_msg_filter,
        FC_last_file_filter, FC_file_last_search_date, FC_last_phone_filter;

    void PL_setup_box_kind();
    void CB_termChange();
    // Enter in the keyword edit, or in the filter edit (from_filter).
    void ED_keywordEnter(bool from_filter);
    void PL_find_chat(const QString& keyword);
    void PL_find_msg(const QString& keyword);
    void PL_find_file(const QString& keyword);
    // The next page of the file search, ending below the oldest item read.
    void PL_read_file_page();
    // The call history (search_calls.cpp): a new search from offset 0, and one page.
    void PL_find_phone(const QString& keyword);
    void PL_fetch_call_history();
    void TR_chat_listDblClick();
    void TR_msg_listDblClick();
    void TR_file_listDblClick();
    void PL_open_collected_msg(const QString& key);

    // ---- the phone card (search_phone_card.cpp): laid out, texted and skinned, reached only
    // by the hidden tab button; it searches nothing, and only the all-calls button answers.
    QWidget *PA_search_phone_left = nullptr, *PA_search_phone_list = nullptr,
            *PA_search_phone_view = nullptr, *PA_search_phone_view_empty = nullptr,
            *PA_search_phone_view_content = nullptr, *SP_search_phone_keyword = nullptr;
    TOnGraphicButton *BTN_phone_all = nullptr, *BTN_phone_recv = nullptr, *BTN_phone_send = nullptr,
                     *BTN_phone_busy = nullptr, *BTN_search_phone_filter = nullptr,
                     *BTN_phone_call = nullptr, *BTN_phone_memo_save = nullptr;
    QLabel *LA_search_phone_sdate = nullptr, *LA_search_phone_edate = nullptr,
           *LA_search_phone_list_empty = nullptr, *LA_search_phone_empty = nullptr,
           *LA_phone_title = nullptr, *LA_my_num_title = nullptr, *LA_my_num = nullptr,
           *LA_call_time_title = nullptr, *LA_call_time = nullptr, *LA_send_name_title = nullptr,
           *LA_send_name = nullptr, *LA_phone_content_title = nullptr;
    QLineEdit *ED_search_phone_keyword = nullptr, *ED_phone_content = nullptr;
    TOnTreeviewWidget* TR_search_phone_list = nullptr;
    TOnScrollBar* SCB_search_phone_list = nullptr;
    TOnGraphicButton* FC_current_phone_btn = nullptr;
    QString FC_current_select_phone_key;

    // The card's dates (a month back to today) and an empty keyword.
    void PL_arrange_phone_card();
    void BTN_phone_allClick(TOnGraphicButton* sender);

    // ---- the chat card (search_chats.cpp)
    TOnGraphicButton *BTN_chat_1 = nullptr, *BTN_chat_n = nullptr, *BTN_chat_saq = nullptr,
                     *BTN_chat_open = nullptr, *BTN_search_chat_filter = nullptr;
    QLabel *LA_search_chat_sdate = nullptr, *LA_search_chat_edate = nullptr,
           *LA_search_chat_list_empty = nullptr, *LA_search_chat_empty = nullptr;
    QComboBox* CB_search_chat_type = nullptr;
    QLineEdit* ED_search_chat_keyword = nullptr;
    QCheckBox* CB_search_chat_use_out = nullptr;
    TOnTreeviewWidget* TR_search_chat_list = nullptr;
    TOnScrollBar* SCB_search_chat_list = nullptr;
    QWidget *PA_search_chat_view = nullptr, *PA_search_chat_view_empty = nullptr;
    TOnGraphicButton* FC_current_chat_btn = nullptr;
    QString FC_find_chat_keyword;
    bool FC_find_chat_list = false;
    QString FC_current_select_chat_key, FC_current_select_chat_linekey;
    // Bumped by every new search: a page of an older search is dropped.
    int FC_chat_search_serial = 0;
    // The search field the shown results were searched with (0 rooms, 1 lines).
    int FC_chat_search_field = 0;

    void PL_reset_chat_card();
    void BTN_chat_1Click(TOnGraphicButton* sender);
    void BTN_search_chat_filterClick();
    void CB_search_chat_typeChange();
    void TR_search_chat_listOnReadData();
    // Moves the rooms into the tree; rows whose last line is a date or "BC" line are dropped.
    void PL_add_chat_room_list(std::vector<TNY_local_chat_room>& list);
    void TR_search_chat_listClick();
    [[nodiscard]] int chat_room_count() const;

    // ---- the chat viewer and its find bar (search_chat_view.cpp)
    QWidget *PA_main_top = nullptr, *SHP_srh_box = nullptr;
    TOnGraphicButton *BTN_top_title = nullptr, *BTN_top_count = nullptr, *BTN_top_desc = nullptr,
                     *BTN_top_search = nullptr, *BTN_top_collect = nullptr, *BTN_top_more = nullptr,
                     *BTN_srh_up = nullptr, *BTN_srh_down = nullptr, *BTN_srh_close = nullptr;
    TOnEdit* ED_search = nullptr;
    QLabel* LA_find_count = nullptr;
    TOnChatView* VIEW_chat = nullptr;
    TOnChatStyle* CHS_style = nullptr;
    TNY_line_handlers* FC_chat_handlers = nullptr;
    // The shown room (owned): its key and member ids.
    std::unique_ptr<TNY_chat_room_item> FC_selected_room_item;
    QString FC_last_linekey, FC_find_linekey, FC_form_caption;
    // The newest line read of a found line's transcript; newer lines are read on scrolling.
    QString FC_newest_linekey;
    bool FC_search = false, FC_load_data = false, FC_chat_reading = false;
    QString FC_prev_find_data;
    std::unique_ptr<TNY_chat_find_list> FC_find_chat_linekey;
    int FC_find_idx = 0;
    // Bumped by every new room: a page read for another room is dropped.
    int FC_chat_view_serial = 0;
    // Bumped by every new word of the room's find and by its reset: the lines read for an
    // earlier word are dropped. FC_finding while they are read (on the pool).
    int FC_find_serial = 0;
    bool FC_finding = false;

    void PL_view_chat_history(const QString& room_key, const QString& goto_key);
    void PL_add_chat_data_list(const TNY_dadi_fetch_result* rows);
    // The next lines newer than FC_newest_linekey, put under the shown ones.
    void PL_view_chat_newer();
    void PL_append_chat_data_list(const TNY_dadi_fetch_result* rows);
    void PL_show_chat_title(const TNY_local_chat_room& row);
    void BTN_top_countClick();
    void BTN_top_searchClick();
    QMenu* PM_new_chat_menu = nullptr;
    QAction *PM_chat_msg = nullptr, *PM_chat_add_con = nullptr, *PM_chat_save_text = nullptr,
            *PM_chat_save_txt = nullptr, *PM_chat_save_xls = nullptr, *PM_chat_exit = nullptr;
    // "TXT" or "XLS": the form of the running save.
    QString FC_save_type;
    void PM_chat_msgClick();
    void PM_chat_add_conClick();
    void PM_chat_exitClick();
    void PM_chat_save_txtClick(bool xls);
    // The shown room's collected pictures, files, mentions and notices.
    void BTN_top_collectClick();
    // Clears the find state; the box shown or hidden.
    void PL_reset_find(bool shown);
    void ED_searchKeyPress();
    // Reads the room's lines holding the word off the window thread; PL_found_in_room takes
    // them when they come.
    void PL_find_in_room(const QString& room_key, const QString& word);
    void PL_found_in_room(const TNY_dadi_fetch_result* rows, const QString& word);
    void PL_step_find(bool older);
    [[nodiscard]] QString find_count_text() const;
    void PL_show_find_count();

    // ---- look (search_form.cpp, search_look.cpp)
    void PL_assign_dictionary() override;
    void PL_apply_form() override;
    void PL_apply_skin_form() override;
    void PL_apply_scale(bool apply_to_main) override;
    void PL_apply_skin_color(TColor colour) override;
    void PL_load_image_file() override;
    void PL_show_search_shade(bool on);
    // The fold button's picture by its Tag (0: the row shows), the translate button's by its
    // Tag (1: a translation shows), the find bar's by the colour it lies on.
    void PL_set_fold_picture(TOnGraphicButton* button);
    void PL_set_translate_picture();
    void PL_set_find_pictures(TColor back);
    // The integrated card's radio pictures and the texts of its rows on the colour they lie on.
    void PL_set_box_look(TColor back);
    // The memo pane's command buttons of the bar; their pictures of the theme and their
    // captions as hints (the captions themselves without the pictures).
    [[nodiscard]] std::vector<TOnGraphicButton*> memo_tool_buttons() const;
    void PL_set_tool_buttons();
    bool CloseQuery() override;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    void FormClose();
    void build_title();
    void build_user_card();
    void build_msg_card();
    void build_msg_pane();
    void build_box_card();
    void build_chat_card();
    void build_phone_card();
    void build_phone_pane();
    void build_chat_view(QWidget* pane);
    void start_chat_read(bool first_page);
    void chat_rows_arrived(int serial, bool first_page, bool failed,
                           std::vector<TNY_local_chat_room> rows, const QString& ids);
    void free_chat_nodes();
    // Shows and marks the line of the key in the transcript; false when it is not loaded.
    bool show_find_hit(const QString& key);
    void hint(const QString& text, int ms, bool error);
    // The notice that a look-up stopped at its cap.
    void hint_cut();
    void start_msg_read(bool first_page);
    void msg_rows_arrived(int serial, bool first_page, bool failed,
                          std::vector<TNY_local_message> rows, const QString& ids);
    void free_msg_nodes();
    void free_box_nodes();
    // Private entries of found people missing from the registry (owned here).
    std::vector<std::unique_ptr<TNY_contacts_item>> FC_private_people;
    bool closing_done_ = false;
};

// ---- the one window ----------------------------------------------------------------------------

// The open search window; null when none is open.
[[nodiscard]] TFM_srh_user* srh_user_form();
// Opens the search window on the people card (tab_user) or the integrated card, or brings the
// open one forward (pinned when the main window is pinned). Null when the window could not be
// made (logged).
TFM_srh_user* show_srh_user(bool tab_user);
