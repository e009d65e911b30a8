// The layouts of the main window's right-hand detail panes: the chat pane (title bar with its
// search row, button row, input area, user-list bar), the link detail, the phone-call detail
// and the memo detail. The main window owns the controls and hands them over in the structs
// below; a null control is left alone. Each routine only places and shows or hides; it is
// called after every change of content or size. Sizes are in pixels of the current scale.
//
// Threads: main thread only.
#pragma once

#include <QString>
#include <vector>

class QWidget;

// ---- chat pane ---------------------------------------------------------------------------------

struct TNY_chat_pane_controls {
    // Title bar and its search row.
    QWidget *PA_tab_right_chat_title = nullptr, *BTN_chat_top_title = nullptr,
            *BTN_chat_top_count = nullptr, *BTN_chat_top_desc = nullptr,
            *BTN_chat_top_more = nullptr, *BTN_chat_top_alert = nullptr,
            *BTN_chat_top_collect = nullptr, *BTN_chat_top_search = nullptr;
    QWidget *BTN_chat_srh_close = nullptr, *SHP_chat_srh_box = nullptr,
            *BTN_chat_srh_down = nullptr, *BTN_chat_srh_up = nullptr, *LA_find_count = nullptr,
            *ED_chat_search = nullptr;
    // Button row: BTN_emo, BTN_emoji, BTN_font, BTN_file, BTN_nudge, BTN_capture,
    // BTN_workcard, BTN_workdoc, BTN_schedule, BTN_conference, BTN_remote_pc, BTN_zoom,
    // BTN_text_trans, BTN_text_trans_ai in that order, then LA_typing and BTN_save.
    QWidget* PA_tab_right_chat_btns = nullptr;
    std::vector<QWidget*> row_buttons;
    QWidget *LA_typing = nullptr, *BTN_save = nullptr, *BTN_send = nullptr;
    // Input area inside the bottom panel.
    QWidget *PA_tab_right_chat_bottom = nullptr, *PA_chat_cwall = nullptr, *LA_chat_cwall = nullptr,
            *PA_tab_right_chat_edit = nullptr;
    // User-list top bar.
    QWidget *PA_tab_right_users_top = nullptr, *btn_clear_users = nullptr, *btn_action = nullptr,
            *btn_select_msg = nullptr, *btn_select_chat = nullptr;
};

struct TNY_chat_pane_state {
    bool use_right = true;     // PL_use_right: the right-hand pane is in use
    bool search_open = false;  // FC_chat_search
    bool has_room = false;     // chat_tab_room is set
    QString chat_gubun, open_desc;
    double scale = 1.0;  // the display scale: every margin and size of the pane follows it
};

// The warning strip of the customer variant "KESTRUM_GS".
inline constexpr char kChatCwallCompany[] = "KESTRUM_GS";
inline constexpr char kChatCwallText[] = "이해상충부서간 대화는 금지됩니다.";

void PL_reposition_right_chat_title(const TNY_chat_pane_controls& c, const TNY_chat_pane_state& s);

// ---- link detail --------------------------------------------------------------------------------

struct TNY_link_pane_controls {
    QWidget *PA_tab_right_link_title = nullptr, *PA_tab_right_link_btns = nullptr,
            *LA_link_title = nullptr, *BTN_link_url = nullptr, *BTN_link_print = nullptr,
            *IMG_link_users = nullptr, *LA_link_send_user = nullptr, *LA_link_send_date = nullptr,
            *LA_link_subject_title = nullptr, *LA_link_subject_text = nullptr,
            *PA_tab_right_msg_title = nullptr;
};
// Nothing without the link tree (has_tree false).
void PL_reposition_right_link_title(const TNY_link_pane_controls& c, bool has_tree);

// ---- phone-call detail ----------------------------------------------------------------------

struct TNY_phone_pane_controls {
    QWidget *PA_tab_right_phone_title = nullptr, *PA_tab_right_phone_btns = nullptr,
            *PA_buddy_title = nullptr, *BTN_phone_call = nullptr, *BTN_phone_memo = nullptr,
            *BTN_phone_img = nullptr, *LA_send_num = nullptr, *LA_call_date = nullptr;
    QWidget *LA_my_num_title = nullptr, *LA_my_num = nullptr, *LA_call_time_title = nullptr,
            *LA_call_time = nullptr, *LA_send_name_title = nullptr, *LA_send_name = nullptr,
            *LA_type_title = nullptr, *LA_type = nullptr;
    QWidget *PA_phone_notice = nullptr, *PA_phone_memo = nullptr, *BT_phone_memo = nullptr,
            *LA_phone_memo = nullptr;
    QWidget* PA_trans = nullptr;  // its background colour is the memo label's
};
// Nothing without the phone tree.
void PL_reposition_right_phone_title(const TNY_phone_pane_controls& c, bool has_tree);

// ---- memo detail -----------------------------------------------------------------------------

enum TNY_msg_pane_list { umpl_recv, umpl_send, umpl_res };

// The memo shown (FC_select_tab_msg_lineinfo) as far as the layout reads it.
struct TNY_msg_pane_line {
    QString Value2;    // "TRUE": may be answered; "NO_READ": reserved-date panel
    QString res_date;  // reserved memos: "yyyymmddhhnnss"
    bool urgency = false;
    bool retrieved = false;
};

struct TNY_msg_pane_controls {
    QWidget *PA_tab_right_msg_title = nullptr, *PA_tab_right_msg_btns = nullptr,
            *LA_tab_msg_title = nullptr;
    QWidget *BTN_tab_chat_msg = nullptr, *BTN_tab_delete_msg = nullptr,
            *BTN_tab_forward_msg = nullptr, *BTN_tab_more_msg = nullptr, *BTN_tab_new_msg = nullptr,
            *BTN_tab_next_unread = nullptr, *BTN_tab_print_msg = nullptr,
            *BTN_tab_reply_msg = nullptr, *BTN_tab_reply_all_msg = nullptr,
            *BTN_tab_resend_msg = nullptr, *BTN_tab_save_msg = nullptr, *BTN_tab_send_msg = nullptr,
            *BTN_tab_translate_msg = nullptr, *BTN_tab_edit_msg = nullptr,
            *BTN_tab_cancel_msg = nullptr, *BTN_tab_content_summary = nullptr;
    QWidget *SP_res_panel = nullptr, *BTN_res_date = nullptr;
    QWidget *IMG_msg_users = nullptr, *BTN_urgency_icon = nullptr, *LA_msg_send_user = nullptr,
            *LA_msg_send_date = nullptr;
    QWidget *LA_msg_subject_title = nullptr, *LA_msg_subject_text = nullptr,
            *LA_msg_recv_title = nullptr, *LA_msg_recv_user = nullptr, *BTN_msg_recv_open = nullptr,
            *LA_msg_refer_title = nullptr, *LA_msg_recv_refer_user = nullptr,
            *LA_msg_hidden_refer_title = nullptr, *LA_msg_recv_hidden_refer_user = nullptr,
            *LA_msg_survey = nullptr, *LA_msg_survey_detail = nullptr, *LA_msg_file_title = nullptr,
            *LA_msg_filelist = nullptr, *BTN_msg_file_open = nullptr;
    QWidget *SP_msg_downdir = nullptr, *ED_msg_downdir = nullptr, *CB_msg_down_open = nullptr;
    QWidget *PA_tab_right_msg_file = nullptr, *PA_tab_right_msg_file_view = nullptr;
};

struct TNY_msg_pane_state {
    TNY_msg_pane_list list = umpl_recv;
    TNY_msg_pane_line line;
    bool user_pictures = false;  // get_draw_user_buddy
    bool ai_summary = false;     // Env_ai_msg_summary_content
    int file_lines = 0;          // lines of the attachment panel
    QString now;                 // utc_now as "yyyymmddhhnnss"
    double scale = 1.0;
    bool keep_height = false;
};

// The hint of the cancel button: 8000631 while the reserved memo is still due, else 99931
// (and the edit button is hidden).
[[nodiscard]] int msg_cancel_hint_text(const TNY_msg_pane_state& s);
// The attachment panel's height: 44 per line + 4, at most 220.
[[nodiscard]] int msg_file_panel_height(int lines);
// The button row alone: which buttons the memo's box offers and where they stand.
void PL_reposition_right_msg_btns(const TNY_msg_pane_controls& c, const TNY_msg_pane_state& s);
// Without a list (has_list false) nothing happens.
void PL_reposition_right_msg_title(const TNY_msg_pane_controls& c, const TNY_msg_pane_state& s,
                                   bool has_list);
