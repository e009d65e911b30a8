// The main window's language pass: the title, the captions, placeholders and hints of its
// controls, the menu items (some with a picture after the DC4 separator, some with a CHECK or
// RADIO drawing mark) and the button captions that the transcript views draw themselves.
// Controls a part has not built are skipped; a second run replaces every text in place.
#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>

#include "capture_overlay/capture_rect_form.h"
#include "chatview/on_chat_view.h"
#include "config/skin_paths.h"
#include "controls/gradient_panel.h"
#include "controls/graphic_button.h"
#include "core/process_state.h"
#include "core/text_lookup.h"
#include "edits/on_chat_rich_edit.h"
#include "edits/on_custom_edit.h"
#include "forms/scheme_form.h"
#include "main/main_form.h"
#include "main/main_login.h"
#include "main_window/main_look.h"
#include "views/chat_view_look.h"

namespace {

// DC4, the character that ends the visible caption in a menu item's text. What follows it is a
// picture, either a skin path (captions) or a bare file name (presence_texts), so anything added
// to the caption itself has to go in front of it.
constexpr QChar kPictureSep(0x14);

// A caption: the text of a button, label, check box, menu item or owner-drawn control.
void set_caption(QObject* control, const QString& text) {
    // The casts run from the most particular kind to the plainest. The project's own button and
    // panel are tried before QAbstractButton and QLabel, so their SetCaption is used even if they
    // also derive from one of those. A null control fails every cast, as does a control of another
    // kind, and the call then does nothing. TTexts relies on this for names it can't find.
    if (auto* a = qobject_cast<QAction*>(control))
        a->setText(text);
    else if (auto* b = dynamic_cast<TOnGraphicButton*>(control))
        b->SetCaption(text);
    else if (auto* p = dynamic_cast<TOnGradientPanel*>(control))
        p->SetCaption(text);
    else if (auto* ab = qobject_cast<QAbstractButton*>(control))
        ab->setText(text);
    else if (auto* l = qobject_cast<QLabel*>(control))
        l->setText(text);
}

// The grey text an empty edit shows.
void set_placeholder(QObject* control, const QString& text) {
    // The own edits go through dynamic_cast and keep their grey text in EmptyText, while a
    // QLineEdit uses Qt's placeholder. A control that is none of the three, or null, is passed
    // over without a message, so a new kind of edit needs a branch here before its table row has
    // an effect.
    if (auto* e = qobject_cast<QLineEdit*>(control))
        e->setPlaceholderText(text);
    else if (auto* r = dynamic_cast<TOnChatRichEdit*>(control))
        r->SetEmptyText(text);
    else if (auto* ce = dynamic_cast<TOnCustomEdit*>(control))
        ce->SetEmptyText(text);
}

// A hint: the tooltip of a control; of a menu item, its drawing mark.
void set_hint(QObject* control, const QString& text) {
    // A QAction is no QWidget, so the status tip is free to carry the mark. A menu item therefore
    // must not be given an ordinary hint text through this function: it would replace the "RADIO"
    // or "CHECK" stored there.
    if (auto* a = qobject_cast<QAction*>(control))
        a->setStatusTip(text);
    else if (auto* w = qobject_cast<QWidget*>(control))
        w->setToolTip(text);
}

// A menu item's caption with the picture the owner-drawn menu paints beside it.
QString picture_caption(const QString& text, const QString& picture) {
    // For the row PM_main_setup the result is the text 21253, then the DC4 character, then the
    // skin path of menu_setup.png, with no blanks between them.
    return text + kPictureSep + picture;
}

// A text of the tables below: the control's name, its text number, the picture that follows
// the caption (a skin picture name) and the drawing mark of a menu item.
struct TText {
    // Has to equal the name under which the control is registered with TNY_main_controls. A
    // misspelt name behaves like a control that was not built: the row is skipped and nothing
    // reports it.
    const char* name;
    // The number handed to dictionary_text. Several rows may share one, as PM_main_close and
    // PM_tray_close do with 21277, so a changed dictionary entry shows in all of them.
    int text;
    // Null for a row without a picture. A row that has a mark but no picture must still write
    // nullptr here, because the fields are filled by position; a mark put in third place would be
    // taken for a picture name.
    const char* picture = nullptr;
    // Null leaves the control's hint as it is. captions is the table method that reads this field;
    // placeholders and hints ignore it, as they ignore the picture.
    const char* mark = nullptr;
};

// The two marks are plain strings that end up in the status tip of the action, so their spelling
// is part of what the menu drawing receives. Rows without either get no mark from this pass.
constexpr const char* R = "RADIO";
constexpr const char* C = "CHECK";

// The sort, filter and search items of the lists, with their drawing marks.
constexpr TText kMarkedItems[] = {
    {"PM_msg_col_all", 8000523, nullptr, R},
    {"PM_msg_col_favor", 8000524, nullptr, R},
    {"PM_msg_col_hot", 8000525, nullptr, R},
    {"PM_msg_col_unread", 8000526, nullptr, R},
    {"PM_include_out_room", 8000457, nullptr, C},
    {"PM_alert_all_order", 8000523, nullptr, R},
    {"PM_alert_unread_order", 8000526, nullptr, R},
    {"PM_inout_opt_del_5", 30112},
    {"PM_inout_opt_del_15", 30113},
    {"PM_inout_opt_del_30", 30114},
    {"PM_inout_opt_delete_all", 700148},
    {"PM_inout_opt_read_all", 700147},
    {"PM_link_opt_date_order", 500209, nullptr, C},
    {"PM_link_opt_unread_order", 500210, nullptr, C},
    {"PM_link_opt_del_5", 30096},
    {"PM_link_opt_del_15", 30097},
    {"PM_link_opt_del_30", 30098},
    {"PM_link_opt_del_all", 30095},
    {"PM_link_opt_read_all", 30222},
    {"PM_phone_all_order", 8000451, nullptr, R},
    {"PM_phone_busy_order", 8000452, nullptr, R},
    {"PM_phone_send_order", 8000453, nullptr, R},
    {"PM_phone_recv_order", 8000454, nullptr, R},
    {"PM_inout_srh_all", 91200, nullptr, C},
    {"PM_inout_srh_subject", 91201, nullptr, C},
    {"PM_inout_srh_content", 91202, nullptr, C},
    {"PM_inout_srh_sender", 91203, nullptr, C},
    {"PM_inout_srh_reciver", 91205, nullptr, C},
    {"PM_msg_srh_all", 91200, nullptr, R},
    {"PM_msg_srh_subject", 91201, nullptr, R},
    {"PM_msg_srh_content", 91202, nullptr, R},
    {"PM_msg_srh_sender", 91203, nullptr, R},
    {"PM_msg_srh_reciver", 91205, nullptr, R},
    {"PM_msg_srh_refer", 10000068, nullptr, R},
    {"PM_msg_srh_refer_all", 10000204, nullptr, R},
    {"PM_msg_srh_reciver_all", 10000069, nullptr, R},
    {"PM_msg_srh_sender_all", 10000070, nullptr, R},
};

// The message box's orders: each text is followed by one blank.
constexpr TText kInoutOrders[] = {
    {"PM_inout_favor_order", 500218, nullptr, C},
    {"PM_inout_name_order", 500203, nullptr, C},
    {"PM_inout_date_order", 500208, nullptr, C},
    {"PM_inout_unread_order", 500202, nullptr, C},
};

// Menu items with a picture beside their caption.
constexpr TText kPictureItems[] = {
    {"PM_change_alias", 91761, "btn_edit.png"},
    {"PM_change_job_state", 91762, "btn_work.png"},
    {"PM_select_chat_list", 700039, "menu_select_all.png"},
    {"PM_release_chat_list", 700040, "menu_release_all.png"},
    {"PM_chat_exit", 700041, "btn_chat_exit.png"},
    {"PM_main_new_chat", 500301, "menu_add_chat.png"},
    {"PM_tray_new_chat", 500301, "menu_add_chat.png"},
    {"PM_main_new_msg", 500302, "menu_add_msg.png"},
    {"PM_tray_new_msg", 500302, "menu_add_msg.png"},
    {"PM_main_add_friends", 2502, "menu_add_group_plus.png"},
    {"PM_main_setup", 21253, "menu_setup.png"},
    {"PM_main_lock_prog", 21275, "menu_lock.png"},
    {"PM_tray_lock", 21275, "menu_lock.png"},
    {"PM_main_prg_doc", 700139, "menu_doc.png"},
    {"PM_main_logout", 21263, "menu_logout.png"},
    {"PM_tray_logout", 21263, "menu_logout.png"},
    {"PM_main_close", 21277, "menu_quit.png"},
    {"PM_tray_close", 21277, "menu_quit.png"},
    {"PM_main_chg_pass", 70003, "menu_pw.png"},
    {"PM_main_prg_upgrade", 99405, "menu_pgm_upd.png"},
    {"PM_tray_new_open", 21304, "menu_open.png"},
    {"PM_user_msg", 21280, "btn_tree_msg.png"},
    {"PM_grp_msg", 21280, "btn_tree_msg.png"},
    {"PM_chat_send_msg", 2801, "btn_tree_msg.png"},
    {"PM_user_chat", 21281, "btn_tree_chat.png"},
    {"PM_grp_chat", 21281, "btn_tree_chat.png"},
    {"PM_user_chat_nosave", 700010, "btn_tree_x_chat.png"},
    {"PM_grp_chat_nosave", 700010, "btn_tree_x_chat.png"},
    {"PM_user_del_in_grp", 21312, "btn_tree_user_del.png"},
    {"PM_grp_add_top_group", 700161, "btn_tree_add_top_group.png"},
    {"PM_addr_create_top_group", 900964, "btn_tree_add_top_group.png"},
    {"PM_grp_add_user", 21294, "btn_tree_add_user.png"},
    {"PM_addr_enroll", 900966, "btn_tree_add_user.png"},
    {"PM_addr_modify", 900980, "btn_edit.png"},
    {"PM_addr_delete", 900971, "btn_del.png"},
};

// Plain captions of menu items, panels and labels.
constexpr TText kCaptions[] = {
    {"PA_advert", 600409},
    {"BT_sign", 10000041},
    {"BT_simple_login", 8000540},
    {"PM_join_openchat", 8000254},
    {"PM_create_openchat", 8000255},
    {"PM_go_setup", 21253},
    {"PM_go_logout", 21263},
    {"PM_go_exit", 21277},
    {"PM_go_lock", 600114},
    {"PM_dialpad", 8000622},
    {"PM_investment", 8000739},
    {"PM_postit", 8000593},
    {"PM_inout_box", 8000882},
    {"PM_archive", 10000153},
    {"PM_passchange", 8000154},
    {"PM_ipt_pad", 10000158},
    {"PM_ipt_fwd", 10000159},
    {"PM_ipt_setfwd", 10000160},
    {"PM_ipt_setup", 10000161},
    {"PM_main_new_notice", 600329},
    {"PM_user_notice", 600331},
    {"PM_user_remote", 21283},
    {"PM_user_mail", 21327},
    {"PM_user_vid_conf", 8000422},
    {"PM_user_vid_meet", 8000423},
    {"PM_user_sms", 21286},
    {"PM_user_add_to_grp", 8000402},
    {"PM_user_all_select", 90929},
    {"PM_user_user_info", 8000421},
    {"PM_user_all_uncheck", 91129},
    {"PM_user_go_to_org", 8000786},
    {"PM_grp_add_group", 8000537},
    {"PM_grp_send", 8000660},
    {"PM_grp_notice", 600331},
    {"PM_grp_mail", 21327},
    {"PM_grp_vid_conf", 21287},
    {"PM_grp_add_outuser", 8000416},
    {"PM_grp_upload", 8000743},
    {"PM_grp_mod", 8000436},
    {"PM_grp_del", 21293},
    {"PM_grp_sms", 21286},
    {"PM_grp_user_info", 21309},
    {"PM_grp_all_uncheck", 91129},
    {"PM_grp_go_to_org", 8000786},
    {"PM_del_deptgroup", 10000141},
    {"PM_add_deptgroup", 10000142},
    {"PM_chat_invite", 500146},
    {"PM_chat_dadi_list", 500147},
    {"PM_chat_alram", 500149, nullptr, C},
    {"PM_chat_add_to_buddy", 900922},
    {"PM_chat_content", 500150},
    {"PM_chat_content_srh", 500151, nullptr, C},
    {"PM_chat_content_capture", 500153},
    {"PM_chat_selected_capture", 500152},
    {"PM_chat_content_txt", 500154},
    {"PM_chat_content_excel", 500155},
    {"PM_chat_out", 500157},
    {"PM_chat_remote_pc", 2563},
    {"PM_chat_poll_enroll", 600307},
    {"PM_chat_poll_list", 600308},
    {"PM_popup_chat_copy", 20001},
    {"PM_popup_chat_delete", 30054},
    {"PM_popup_chat_delete_all", 600239},
    {"PM_popup_chat_ask_chatbot", 91821},
    {"PM_popup_chat_translate", 700057},
    {"PM_popup_chat_file_translate", 700063},
    {"PM_popup_add_notice", 8000687},
    {"PM_popup_chat_thread", 8000690},
    {"PM_popup_chat_sendTOme", 91630},
    {"PM_popup_chat_paste", 91624},
    {"PM_popup_chat_selectAll", 20003},
    {"PM_popup_chat_capture_select", 500152},
    {"PM_popup_chat_capture", 500153},
    {"PM_chat_collect_view", 500126},
    {"PM_chat_line_trans_ai", 10000137},
    {"PM_popup_chat_select_summary", 10000136},
    {"PM_chat_edit_popup_undo", 20006},
    {"PM_chat_edit_popup_cut", 20007},
    {"PM_chat_edit_popup_copy", 20001},
    {"PM_chat_edit_popup_paste", 20005},
    {"PM_chat_edit_popup_selectAll", 20003},
    {"PM_chat_edit_popup_ord", 20008},
    {"PM_file_translate", 700063},
    {"PM_popup_copy", 20001},
    {"PM_popup_selectAll", 20003},
    {"PM_popup_view_src", 30023},
    {"PM_phone_make_call", 21209},
    {"PM_phone_answer_call", 21212},
    {"PM_phone_hangup_call", 21214},
    {"PM_phone_hold_call", 21215},
    {"PM_phone_transfer_call", 21213},
    {"PM_phone_pickup", 21222},
    {"PM_phone_fwd_call", 21210},
    {"PM_phone_dnd_call", 21211},
    {"PM_phone_recv_open", 21225, nullptr, C},
    {"PM_phone_dial_open", 700045, nullptr, C},
    {"PM_phone_hangup_close", 21227, nullptr, C},
    {"PM_phone_no_open_alert", 91736, nullptr, C},
    {"PM_phone_reconnect", 21224},
    {"PM_phone_remove_alert_voice", 21235, nullptr, C},
    {"PM_addr_create_low_group", 900965},
    {"PM_addr_mail", 21327},
    {"PM_addr_sms", 21286},
    {"PM_form_addr_enroll", 900966},
    {"PM_form_addr_modify", 900980},
    {"PM_form_addr_delete", 900971},
    {"PM_form_addr_mail", 21327},
    {"PM_form_addr_sms", 21286},
    {"PM_addr_load_excel", 30215},
    {"PM_addr_save_excel", 30214},
    {"PM_addr_load_outlook", 30108},
    {"PM_chat_auto_trans", 8000463},
    {"PM_chat_video", 8000423},
    {"PM_chat_vote", 8000464},
    {"PM_chat_ladder", 8000465},
    {"PM_chat_msg", 8000466},
    {"PM_chat_add_con", 8000467},
    {"PM_chat_save", 8000468},
    {"PM_chat_configure", 8000469},
    {"PM_chat_exit_room", 8000470},
    {"PM_chat_save_txt", 10000090},
    {"PM_chat_save_xls", 10000091},
    {"PM_msg_retrieve", 99931},
    {"PM_msg_trans", 8000531},
    {"PM_msg_chat", 8000532},
    {"PM_msg_save", 8000530},
    {"PM_msg_print", 8000534},
    {"PM_phonelist_call", 8000439},
    {"PM_phonelist_chat", 21281},
    {"PM_phonelist_msg", 21280},
    {"PM_right_add_contacts", 8000429},
    {"PM_right_video", 8000423},
    {"PM_right_video_edu", 8000424},
    {"PM_edit_usermemo", 10000198},
    {"PM_del_usermemo", 10000199},
    {"PM_user_move", 10000200},
    {"PM_user_copy", 10000201},
    {"PM_move_contacts", 10000202},
    {"PM_copy_contacts", 10000203},
    // Panels and labels. The trees' "not found" panels and the selected-users bar's empty
    // text show what their owners found, so their owners write them.
    {"PA_tab_right_users_view", 500181},
    {"LA_msg_subject_title", 30001},
    {"PA_user_buddy_treeview", 8000121},
    {"PA_phone_view", 8000625},
    {"PA_link_view", 8000874},
    {"LA_link_title", 8000876},
    {"LA_phone_title", 8000440},
    {"LA_my_num_title", 8000441},
    {"LA_call_time_title", 8000442},
    {"LA_send_name_title", 8000443},
    {"LA_type_title", 8000444},
    {"LA_link_subject_title", 30001},
    {"LA_msg_survey", 8000464},
    {"LA_msg_survey_detail", 8000851},
    {"LA_chat_cwall", 8000689},
    {"BTN_phone_all", 8000451},
    {"BTN_phone_recv", 8000454},
    {"BTN_phone_send", 8000453},
    {"BTN_phone_busy", 8000452},
    {"LA_search_company", 8000777},
    {"LA_search_type", 8000778},
    {"BTN_link_all_read", 8000883},
    {"BTN_link_all_delete", 8000884},
    {"LA_link_unread", 8000892},
    {"BTN_survey_share", 8000864},
    {"BTN_survey_save", 8000865},
};

// Placeholders of edits.
constexpr TText kPlaceholders[] = {
    {"CB_company", 8000128},
    {"ED_phone_number", 8000759},
    {"ED_chat_data", 99937},
    {"ED_chat_search", 21343},
};

// Hints of the title bar's top buttons, each once its button was built.
constexpr TText kTopButtonHints[] = {
    {"FC_top_chat_btn", 25241},     {"FC_top_inout_btn", 2488},     {"FC_top_addr_btn", 2437},
    {"FC_top_custom1_btn", 700028}, {"FC_top_alram_box_btn", 2452}, {"FC_top_more", 91750},
    {"FC_top_alram_btn", 91783},    {"FC_top_setup_btn", 2600},     {"FC_top_phone_btn", 21208},
};

// Joins the lookup by name with the setters above, so that callers name a control and never handle
// its pointer. It keeps no state besides the reference to the controls, and each call looks the
// name up again, which lets a later pass reach controls that were built in the meantime.
class TTexts {
public:
    explicit TTexts(const TNY_main_controls& c) : c_(c) {}
    // A name that isn't found gives null, which set_caption ignores. The text argument has been
    // built by then, so a missing control costs one dictionary lookup and nothing else.
    void caption(const char* name, const QString& text) const { set_caption(find(name), text); }
    void placeholder(const char* name, const QString& text) const {
        set_placeholder(find(name), text);
    }
    void hint(const char* name, const QString& text) const { set_hint(find(name), text); }
    // The caption, also as the control's hint.
    void caption_hint(const char* name, const QString& text) const {
        // Meant for widgets such as the login labels LA_opt1, LA_opt2 and LA_setup, where the
        // tooltip repeats a caption. On a menu item the hint call would put the caption where the
        // drawing mark belongs; marked is the call for those.
        caption(name, text);
        hint(name, text);
    }
    // A menu item with its drawing mark ("RADIO" or "CHECK").
    void marked(const char* name, const QString& text, const char* mark) const {
        // The caption goes to the action's text and the mark to its status tip, so the two calls
        // don't disturb each other and their order is free. The mark is not translated and stays
        // the same in every language.
        caption(name, text);
        hint(name, QString::fromLatin1(mark));
    }

    // A table's captions: the text, the picture after the separator, the drawing mark.
    template <std::size_t N>
    void captions(const TText (&table)[N], const QString& suffix = {}) const {
        // The table comes in as a reference to an array, so its length is deduced and a row can be
        // added to a table without changing a count anywhere.
        for (const TText& it : table) {
            QObject* control = find(it.name);
            // Left before the dictionary and the skin are asked, so a row for a control that was
            // not built costs only the lookup, and its mark is skipped with it.
            if (!control) continue;
            // The suffix is joined to the text before the picture is added. The other way round,
            // the blank of the message box's orders would end up behind the file name and become
            // part of it.
            QString text = dictionary_text(it.text) + suffix;
            if (it.picture)
                text = picture_caption(text, skin_image(QString::fromLatin1(it.picture)));
            set_caption(control, text);
            // Only a row with a mark touches the status tip. A mark that some other code has set
            // on an item of an unmarked row therefore survives the pass.
            if (it.mark) set_hint(control, QString::fromLatin1(it.mark));
        }
    }
    template <std::size_t N>
    void placeholders(const TText (&table)[N]) const {
        // placeholder looks the control up itself and drops a missing one, so no test is needed
        // here. The same holds for hints below.
        for (const TText& it : table) placeholder(it.name, dictionary_text(it.text));
    }
    template <std::size_t N>
    void hints(const TText (&table)[N]) const {
        for (const TText& it : table) hint(it.name, dictionary_text(it.text));
    }

private:
    QObject* find(const char* name) const { return c_.find(QString::fromLatin1(name)); }
    // Only borrowed: the controls object must outlive this one. main_assign_dictionary declares it
    // first, so it is also destroyed last.
    const TNY_main_controls& c_;
};

void set_title(TFM_main& w) {
    QString title = dictionary_text(1);
    // dictionary_text answers an unknown number with a text of this form instead of an empty one.
    // The comparison covers the whole string, code included, so it has to match that form letter
    // for letter; otherwise the marker itself would appear as the window's title.
    if (title == u"No Assigned.(code : 1)") title = QStringLiteral("TANDREL");
    // The final title goes to three places: the program title, the window's own title and the
    // caption kept in FC_form_caption. They are set together after the fallback was chosen, so
    // that they can't differ.
    set_main_program_title(title);
    w.setWindowTitle(title);
    w.FC_form_caption = title;
}

// Some numbers serve two controls: 21250 is the grey text of both password edits, the login's and
// the lock card's, and 70004 is the caption of LA_opt2 and LA_lock_repass. Rewording one of these
// in the dictionary changes both places.
void login_texts(const TTexts& t) {
    t.caption("BTN_login", dictionary_text(21080));
    t.placeholder("ED_user_id", dictionary_text(21249));
    t.placeholder("ED_password", dictionary_text(21250));
    t.caption("CB_save_id", dictionary_text(21242));
    t.caption("CB_save_pass", dictionary_text(21241));
    t.caption("CB_auto_login", dictionary_text(21254));
    t.caption("CB_use_proxy", dictionary_text(600184));
    t.caption("CB_offline_login", dictionary_text(700005));
    t.caption("CB_use_no_sso", dictionary_text(1000131));
    t.caption_hint("LA_opt1", dictionary_text(70005));
    t.caption_hint("LA_opt2", dictionary_text(70004));
    t.caption("LA_lock_repass", dictionary_text(70004));
    t.caption_hint("LA_setup", dictionary_text(2600));
    // The lock card.
    t.caption("LA_lock_desc", dictionary_text(11000));
    t.placeholder("ED_lock_pass", dictionary_text(21250));
    t.caption("BT_lock_ok", dictionary_text(90980));
}

// The presence items carry a bare picture name: the menus take it from the skin folder.
void presence_texts(TFM_main& w) {
    // The items are matched by position and not by name, so the order in which the login part
    // fills state_items decides which text and picture each of them gets.
    const QList<QAction*>& items = w.login().state_items;
    const QString texts[] = {
        dictionary_text(21001), dictionary_text(21002), dictionary_text(21003),
        dictionary_text(21004), dictionary_text(21005), dictionary_text(21006),
        dictionary_text(21007), dictionary_text(21008), dictionary_text(700027)};
    // Runs parallel to the texts above, entry by entry. The file number isn't always the index:
    // the last entry, index 8, pairs text 700027 with state_9.png. A new state has to be added at
    // the same place in both arrays, and the limit of 9 in the loop raised with them.
    const char* pictures[] = {"state_0.png", "state_1.png", "state_2.png",
                              "state_3.png", "state_4.png", "state_5.png",
                              "state_6.png", "state_7.png", "state_9.png"};
    // Both bounds are needed. With fewer than nine items the loop stops at the end of the list,
    // which covers a list that is still empty; with more, the extra items keep the text they have
    // instead of reading past the arrays.
    for (int i = 0; i < items.size() && i < 9; ++i)
        items[i]->setText(picture_caption(texts[i], QString::fromLatin1(pictures[i])));
}

// The items here don't fit a table row: one text shared by several menus, a caption that isn't in
// the dictionary, or a mark without a caption. For the three organisation items only hint is
// called, so the captions written by their tabs are still there after a second pass.
void menu_texts(const TTexts& t) {
    for (const char* name :
         {"PM_chat_col_recent", "PM_open_chat_col_recent", "PM_agile_chat_col_recent"})
        t.marked(name, dictionary_text(8000455), "RADIO");
    for (const char* name :
         {"PM_chat_col_noread", "PM_open_chat_col_noread", "PM_agile_chat_col_noread"})
        t.marked(name, dictionary_text(8000456), "RADIO");
    t.marked("PM_buddy_sort_name", dictionary_text(8000580), "RADIO");
    t.marked("PM_buddy_sort_paycl", dictionary_text(8000581), "RADIO");
    t.marked("PM_buddy_sort_group", dictionary_text(8000582), "RADIO");
    // The company order has no dictionary text: it reads the same in every language.
    t.marked("PM_buddy_sort_company", QStringLiteral("회사명 순"), "RADIO");
    t.marked("PM_buddy_sort_memo", dictionary_text(10000290), "RADIO");
    // The two view items are marked CHECK, unlike the sort items before them, which are RADIO.
    t.marked("PM_buddy_view_online", dictionary_text(8000583), "CHECK");
    t.marked("PM_buddy_view_all", dictionary_text(8000584), "CHECK");
    // Their captions come from the organisation tabs.
    for (const char* name : {"PM_org1", "PM_org2", "PM_org3"})
        t.hint(name, QStringLiteral("RADIO"));
}

// The button captions every transcript draws, and the jump-to-last hint.
void view_texts(const TNY_main_controls& c) {
    TOnChatView* chat = c.get<TOnChatView>(QStringLiteral("VIEW_chat"));
    // Reaches every transcript view among the controls, whichever list or pane it belongs to, so a
    // newly added view gets these three texts without being named here.
    c.each<TOnChatView>([](const QString&, TOnChatView* v) {
        v->ChatLastBtnHint = dictionary_text(91782);
        v->PictureCaption = dictionary_text(91618);
        v->EmoticonCaption = dictionary_text(91619);
    });
    // The captions for work on files. Only the memo's file list is given them through this lambda;
    // the chat transcript gets its texts from apply_chat_view_texts.
    const auto file_captions = [](TOnChatView* v) {
        v->OpenCaption = dictionary_text(91608);
        v->OpenFolderCaption = dictionary_text(91609);
        v->CancelCaption = dictionary_text(91610);
        v->SaveOtherCaption = dictionary_text(91615);
        v->ErrorViewCaption = dictionary_text(91616);
        v->PreviewCaption = dictionary_text(8000836);
        v->ExpireCaption = dictionary_text(10000155);
        v->TempSaveCaption = dictionary_text(10000035);
    };
    // Runs after the loop above, so for the chat transcript whatever this call writes takes
    // precedence over the three shared texts.
    apply_chat_view_texts(chat);
    // This view also needs a save caption and a hint for its add button, which are not in the
    // lambda. If the memo pane has not been built, the whole block is skipped.
    if (auto* files = c.get<TOnChatView>(QStringLiteral("LV_msg_files"))) {
        file_captions(files);
        files->SaveCaption = dictionary_text(91787);
        files->AddButtonHint = dictionary_text(91606);
    }
}

void list_view_hints(const TNY_main_controls& c) {
    // Gives null for a view that was not built, which is why each use below tests the pointer
    // before it writes a hint.
    const auto view = [&c](const char* name) {
        return c.get<TOnChatView>(QString::fromLatin1(name));
    };
    for (const char* name : {"VIEW_recv_msg_list", "VIEW_unread_msg_list", "VIEW_send_msg_list",
                             "VIEW_send_msg_res_list"})
        if (TOnChatView* v = view(name)) {
            v->AddButtonHint = dictionary_text(500302);
            v->WorkButtonHint = dictionary_text(21279);
        }
    // The notice list takes all three of its hints here, with 21279 for its person list as well.
    // It is left out of the loop for text 500327 further down, which would overwrite that hint.
    if (TOnChatView* v = view("VIEW_recv_msg_noti_list")) {
        v->AddButtonHint = dictionary_text(500345);
        v->WorkButtonHint = dictionary_text(21279);
        v->PersonListHint = dictionary_text(21279);
    }
    // In this list 21279 belongs to the add button, whereas the memo and chat lists show the same
    // text on their work button.
    if (TOnChatView* v = view("VIEW_link_list")) v->AddButtonHint = dictionary_text(21279);
    if (TOnChatView* v = view("VIEW_chat_list")) {
        v->AddButtonHint = dictionary_text(500301);
        v->WorkButtonHint = dictionary_text(21279);
    }
    for (const char* name : {"VIEW_noti_all", "VIEW_noti_part"})
        if (TOnChatView* v = view(name)) v->AddButtonHint = dictionary_text(600319);
    if (TOnChatView* v = view("VIEW_addr_list")) v->AddButtonHint = dictionary_text(900966);
    // Overlaps on purpose with the views above: those got their button hints there and get the
    // person hint here. VIEW_recv_msg_im_list and VIEW_recv_msg_bl_list appear only in this loop,
    // so from this function they receive the person hint alone.
    for (const char* name :
         {"VIEW_chat_list", "VIEW_recv_msg_list", "VIEW_recv_msg_im_list", "VIEW_recv_msg_bl_list",
          "VIEW_unread_msg_list", "VIEW_link_list", "VIEW_noti_all", "VIEW_noti_part"})
        if (TOnChatView* v = view(name)) v->PersonListHint = dictionary_text(500327);
    for (const char* name : {"VIEW_send_msg_list", "VIEW_send_msg_res_list"})
        if (TOnChatView* v = view(name)) v->PersonListHint = dictionary_text(500328);
}

// Each call replaces what the control shows at that moment. A label whose text is also written
// while the program runs, such as a person label, would fall back to its general caption when the
// pass runs again, until its owner writes it anew.
void pane_texts(const TTexts& t) {
    t.caption("LA_selected_users", dictionary_text(500183));
    t.caption("PA_tab_right_chat_empty", dictionary_text(8000118));
    t.caption("PA_tab_right_msg_empty", dictionary_text(8000117));
    t.caption("PA_tab_right_link_empty", dictionary_text(8000875));
    t.caption("PA_tab_right_phone_empty", dictionary_text(8000437));
    t.caption("LA_msg_send_user", dictionary_text(2426));
    t.caption("LA_msg_recv_user", dictionary_text(2425));
    t.caption("LA_msg_recv_refer_user", dictionary_text(99900));
    t.caption("LA_msg_recv_hidden_refer_user", dictionary_text(99901));
    t.caption("LA_msg_recv_title", dictionary_text(8000678));
    t.caption("LA_msg_refer_title", dictionary_text(8000679));
    t.caption("LA_msg_hidden_refer_title", dictionary_text(99901));
    t.caption("LA_msg_file_title", dictionary_text(8000680));
    t.caption("CB_msg_down_open", dictionary_text(8000152));
}

void chat_input_texts(const TTexts& t, const TNY_main_controls& c) {
    // An unassigned placeholder keeps the input's own one.
    const QString chat = dictionary_text(91815);
    // A text such as "No Assigned.(code : 91815)" contains the words looked for, in any case, and
    // is dropped. The test is looser than the one for the title because it doesn't depend on the
    // code in the brackets.
    if (!chat.contains(u"No assign", Qt::CaseInsensitive)) t.placeholder("ED_chat", chat);
    t.hint("BTN_chat_emo", dictionary_text(2506));
    t.hint("BTN_chat_file", dictionary_text(2508));
    t.hint("BTN_chat_send", dictionary_text(2511));
    // The find edit of the title bar exists once the bar was built.
    if (c.find(QStringLiteral("FC_find_edit")))
        t.placeholder("FC_find_edit", dictionary_text(91752));
}

}  // namespace

// Safe to repeat, as every step overwrites and none appends to an existing text. Controls must be
// built before the call to be reached; one that is built later keeps its own texts until the next
// run. If a control were named in two steps, the later one would win.
void main_assign_dictionary(TFM_main& w) {
    const TNY_main_controls c(w);
    const TTexts t(c);
    PL_skin_form_hint_lang(w.Skin_form);
    set_title(w);
    login_texts(t);
    presence_texts(w);
    view_texts(c);
    menu_texts(t);
    chat_input_texts(t, c);
    pane_texts(t);
    t.captions(kMarkedItems);
    // Only this table is given the suffix. Adding one of its rows to another table would lose the
    // blank behind the caption.
    t.captions(kInoutOrders, QStringLiteral(" "));
    t.captions(kPictureItems);
    t.captions(kCaptions);
    t.placeholders(kPlaceholders);
    t.hints(kTopButtonHints);
    list_view_hints(c);
    // A reference to the shared record, not a copy, so the hints and the code page written below
    // are seen by whoever reads that record afterwards. The code page is the one the keyboard has
    // at the time of this pass.
    TNY_capture_btns_info& capture = main_capture_btns_info();
    fill_capture_btns_hints(capture);
    capture.lang_codepage = std::uint32_t(main_keyboard_code_page());
}

void PL_get_target_lang_text(int kind, QString& text) {
    // Kinds 0 to 3 stand for the texts 1000010 to 1000013, so kind 2 gives 1000012. Any other kind
    // leaves the caller's string untouched and reports nothing; a caller that may pass one has to
    // set the string beforehand.
    switch (kind) {
        case 0:
            text = dictionary_text(1000010);
            break;
        case 1:
            text = dictionary_text(1000011);
            break;
        case 2:
            text = dictionary_text(1000012);
            break;
        case 3:
            text = dictionary_text(1000013);
            break;
        default:
            break;
    }
}
