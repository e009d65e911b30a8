// The main window's look passes over the assembled, logged-in client: every control of the
// look tables is found once the tabs were opened, and a language change rewrites the captions
// of the menus in place with their pictures.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QFileInfo>
#include <QIcon>
#include <QImage>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

#include "app/message_tab_wiring.h"
#include "assembled_client.h"
#include "chatview/on_chat_view.h"
#include "config/dadi_config.h"
#include "config/skin_paths.h"
#include "controls/graphic_button.h"
#include "controls/on_scroll_bar.h"
#include "controls/on_vert_scroller.h"
#include "core/process_state.h"
#include "core/text_lookup.h"
#include "forms/form_list.h"
#include "layout/layout_panels.h"
#include "layout/main_layout.h"
#include "layout/person_menus.h"
#include "main/main_auto_login.h"
#include "main/main_badges.h"
#include "main_window/main_look.h"
#include "memo/addr_form.h"
#include "model/buddy_treeview.h"
#include "model/contacts_node.h"
#include "views/message_tab.h"

namespace {

// Every control the window's look tables name.
const char* const kLookNames =
    "ANI_work BTN_addr_enroll BTN_addr_menu BTN_addr_refresh BTN_capture BTN_chat_emo "
    "BTN_chat_file BTN_chat_notice BTN_chat_notice_close BTN_chat_notice_hide "
    "BTN_chat_notice_updown BTN_chat_recommend_close BTN_chat_reply_close BTN_chat_send "
    "BTN_chat_srh_close BTN_chat_srh_down BTN_chat_srh_up BTN_chat_top_alert "
    "BTN_chat_top_collect BTN_chat_top_count BTN_chat_top_desc BTN_chat_top_more "
    "BTN_chat_top_search BTN_chat_top_title BTN_conference BTN_detail_add BTN_detail_drop "
    "BTN_detail_group_count BTN_detail_group_name BTN_emo BTN_file BTN_font BTN_func_alert "
    "BTN_func_box BTN_func_dnd BTN_func_fwd BTN_func_help BTN_func_ipt BTN_func_ivr "
    "BTN_func_more BTN_func_pad BTN_func_setup BTN_func_srh BTN_line_emo BTN_line_more "
    "BTN_line_reply BTN_link_all_delete BTN_link_all_read BTN_link_print BTN_link_url "
    "BTN_msg_file_open BTN_msg_recv_open BTN_noti_all BTN_noti_part BTN_notice BTN_nudge "
    "BTN_phone_all BTN_phone_busy BTN_phone_call BTN_phone_memo BTN_phone_recv "
    "BTN_phone_send BTN_reaction_smile BTN_reaction_amaze BTN_reaction_cry "
    "BTN_reaction_curious BTN_reaction_angry BTN_reaction_love BTN_reaction_like "
    "BTN_reaction_check BTN_recv_link BTN_recv_msg BTN_recv_msg_noread BTN_recv_msg_noti "
    "BTN_remote_pc BTN_res_date BTN_schedule BTN_send BTN_send_msg BTN_send_msg_res "
    "BTN_srh_kind_all BTN_srh_kind_group BTN_srh_kind_name BTN_srh_kind_phone "
    "BTN_srh_kind_work BTN_survey_save BTN_survey_share BTN_tab_cancel_msg "
    "BTN_tab_content_summary BTN_tab_delete_msg BTN_tab_edit_msg BTN_tab_forward_msg "
    "BTN_tab_more_msg BTN_tab_reply_all_msg BTN_tab_reply_msg BTN_tab_resend_msg "
    "BTN_text_trans_ai BTN_trans BTN_urgency_close BTN_urgency_icon BTN_workcard BTN_workdoc "
    "BTN_zoom BT_lock_ok BT_login BT_phone_memo BT_sign BT_simple_login BT_view_height "
    "CARD_buddy CARD_tab_right_chat CB_auto_login CB_company CB_msg_down_open "
    "CB_offline_login CB_save_id CB_save_pass CB_use_no_sso CB_use_proxy CHS_addr_style "
    "CHS_chat_style CHS_style CHS_style_msg DED_link_content DED_msg_content ED_chat "
    "ED_chat_data ED_chat_search ED_find_addr ED_lock_pass ED_msg_downdir ED_pass "
    "ED_phone_number ED_user_id FC_chat_refresh_srh FC_chat_sort_menu FC_create_chat_menu "
    "FC_create_group_menu FC_create_msg_menu FC_find_edit FC_find_edit_chat "
    "FC_find_edit_link FC_find_edit_msg FC_find_edit_phone FC_link_sort_menu "
    "FC_msg_refresh_srh FC_msg_sort_menu FC_open_list_menu FC_phone_refresh_srh "
    "FC_tab_msg_ai_menu FC_tab_visible_menu FC_top_addr_btn FC_top_alram_box_btn "
    "FC_top_alram_btn FC_top_chat_btn FC_top_custom1_btn FC_top_inout_btn FC_top_more "
    "FC_top_phone_btn FC_top_setup_btn HINT_main IMG_flex_work IMG_msg_users "
    "LA_call_time_title LA_chat_cwall LA_chat_notice_sender LA_chat_notice_text2 "
    "LA_chat_recommend LA_link_send_date LA_link_send_user LA_link_subject_text "
    "LA_link_subject_title LA_link_title LA_link_unread LA_lock_desc LA_lock_repass "
    "LA_msg_file_title LA_msg_filelist LA_msg_hidden_refer_title "
    "LA_msg_recv_hidden_refer_user LA_msg_recv_refer_user LA_msg_recv_title LA_msg_recv_user "
    "LA_msg_refer_title LA_msg_send_date LA_msg_send_user LA_msg_subject_text "
    "LA_msg_subject_title LA_msg_survey LA_msg_survey_detail LA_my_num_title LA_opt1 LA_opt2 "
    "LA_phone_title LA_search_company LA_search_type LA_selected_users LA_send_name_title "
    "LA_setup LA_tab_msg_title LA_title LA_type_title LV_msg_files PA_advert PA_agile_chat "
    "PA_buddy PA_buddy_bottom PA_buddy_client PA_buddy_find PA_buddy_page PA_chat_edit "
    "PA_chat_find PA_chat_view PA_count_btns PA_func_btns PA_func_btns_more "
    "PA_inout_top_menu PA_inout_view PA_link_view PA_list_height_form PA_lock_main "
    "PA_main_card PA_msg_find PA_no_service PA_open_chat PA_org_select PA_phone_count "
    "PA_phone_filter PA_phone_find PA_phone_term PA_phone_view PA_search_company "
    "PA_search_ctrls PA_search_filter PA_search_type PA_tab_card PA_tab_noti_top_menu "
    "PA_tab_noti_view PA_tab_right PA_tab_right_chat_bottom PA_tab_right_chat_btns "
    "PA_tab_right_chat_edit PA_tab_right_chat_empty PA_tab_right_chat_form "
    "PA_tab_right_chat_top PA_tab_right_chat_view PA_tab_right_link_empty "
    "PA_tab_right_link_form PA_tab_right_msg_content PA_tab_right_msg_empty "
    "PA_tab_right_msg_file PA_tab_right_msg_form PA_tab_right_part PA_tab_right_phone_empty "
    "PA_tab_right_phone_form PA_tab_right_users_empty PA_tab_right_users_view "
    "PA_user_addr_treeview PA_user_buddy_treeview PA_user_search_treeview PM_add_deptgroup "
    "PM_addr_create_low_group PM_addr_create_top_group PM_addr_delete PM_addr_enroll "
    "PM_addr_load_excel PM_addr_load_outlook PM_addr_mail PM_addr_modify PM_addr_save_excel "
    "PM_addr_sms PM_agile_chat_col_noread PM_agile_chat_col_recent PM_alert_all_order "
    "PM_alert_unread_order PM_archive PM_buddy_sort_company PM_buddy_sort_group "
    "PM_buddy_sort_memo PM_buddy_sort_name PM_buddy_sort_paycl PM_buddy_view_all "
    "PM_buddy_view_online PM_change_alias PM_change_job_state PM_chat_add_con "
    "PM_chat_add_to_buddy PM_chat_alram PM_chat_auto_trans PM_chat_col_noread "
    "PM_chat_col_recent PM_chat_collect_view PM_chat_configure PM_chat_content "
    "PM_chat_content_capture PM_chat_content_excel PM_chat_content_srh PM_chat_content_txt "
    "PM_chat_dadi_list PM_chat_edit_popup_copy PM_chat_edit_popup_cut PM_chat_edit_popup_ord "
    "PM_chat_edit_popup_paste PM_chat_edit_popup_selectAll PM_chat_edit_popup_undo "
    "PM_chat_exit PM_chat_exit_room PM_chat_invite PM_chat_ladder PM_chat_line_trans_ai "
    "PM_chat_msg PM_chat_out PM_chat_poll_enroll PM_chat_poll_list PM_chat_remote_pc "
    "PM_chat_save PM_chat_save_txt PM_chat_save_xls PM_chat_selected_capture "
    "PM_chat_send_msg PM_chat_video PM_chat_vote PM_copy_contacts PM_create_openchat "
    "PM_del_deptgroup PM_del_usermemo PM_dialpad PM_edit_usermemo PM_file_translate "
    "PM_form_addr_delete PM_form_addr_enroll PM_form_addr_mail PM_form_addr_modify "
    "PM_form_addr_sms PM_go_exit PM_go_lock PM_go_logout PM_go_setup PM_grp_add_group "
    "PM_grp_add_outuser PM_grp_add_top_group PM_grp_add_user PM_grp_all_uncheck PM_grp_chat "
    "PM_grp_chat_nosave PM_grp_del PM_grp_go_to_org PM_grp_mail PM_grp_mod PM_grp_msg "
    "PM_grp_notice PM_grp_send PM_grp_sms PM_grp_upload PM_grp_user_info PM_grp_vid_conf "
    "PM_include_out_room PM_inout_box PM_inout_date_order PM_inout_favor_order "
    "PM_inout_name_order PM_inout_opt_del_15 PM_inout_opt_del_30 PM_inout_opt_del_5 "
    "PM_inout_opt_delete_all PM_inout_opt_read_all PM_inout_srh_all PM_inout_srh_content "
    "PM_inout_srh_reciver PM_inout_srh_sender PM_inout_srh_subject PM_inout_unread_order "
    "PM_investment PM_ipt_fwd PM_ipt_pad PM_ipt_setfwd PM_ipt_setup PM_join_openchat "
    "PM_link_group PM_link_opt_date_order PM_link_opt_del_15 PM_link_opt_del_30 "
    "PM_link_opt_del_5 PM_link_opt_del_all PM_link_opt_read_all PM_link_opt_unread_order "
    "PM_main_add_friends PM_main_chg_pass PM_main_close PM_main_lock_prog PM_main_logout "
    "PM_main_new_chat PM_main_new_msg PM_main_new_notice PM_main_prg_doc PM_main_prg_upgrade "
    "PM_main_setup PM_move_contacts PM_msg_chat PM_msg_col_all PM_msg_col_favor "
    "PM_msg_col_hot PM_msg_col_unread PM_msg_print PM_msg_retrieve PM_msg_save "
    "PM_msg_srh_all PM_msg_srh_content PM_msg_srh_reciver PM_msg_srh_reciver_all "
    "PM_msg_srh_refer PM_msg_srh_refer_all PM_msg_srh_sender PM_msg_srh_sender_all "
    "PM_msg_srh_subject PM_msg_trans PM_open_chat_col_noread PM_open_chat_col_recent PM_org1 "
    "PM_org2 PM_org3 PM_passchange PM_phone_all_order PM_phone_answer_call "
    "PM_phone_busy_order PM_phone_dial_open PM_phone_dnd_call PM_phone_fwd_call "
    "PM_phone_hangup_call PM_phone_hangup_close PM_phone_hold_call PM_phone_make_call "
    "PM_phone_no_open_alert PM_phone_pickup PM_phone_reconnect PM_phone_recv_open "
    "PM_phone_recv_order PM_phone_remove_alert_voice PM_phone_send_order "
    "PM_phone_transfer_call PM_phonelist_call PM_phonelist_chat PM_phonelist_msg "
    "PM_popup_add_notice PM_popup_chat_ask_chatbot PM_popup_chat_capture "
    "PM_popup_chat_capture_select PM_popup_chat_copy PM_popup_chat_delete "
    "PM_popup_chat_delete_all PM_popup_chat_file_translate PM_popup_chat_paste "
    "PM_popup_chat_selectAll PM_popup_chat_select_summary PM_popup_chat_sendTOme "
    "PM_popup_chat_thread PM_popup_chat_translate PM_popup_copy PM_popup_selectAll "
    "PM_popup_view_src PM_postit PM_release_chat_list PM_right_add_contacts PM_right_video "
    "PM_right_video_edu PM_select_chat_list PM_tray_close PM_tray_lock PM_tray_logout "
    "PM_tray_new_chat PM_tray_new_msg PM_tray_new_open PM_user_absent PM_user_add_to_grp "
    "PM_user_all_select PM_user_all_uncheck PM_user_calling PM_user_chat PM_user_chat_nosave "
    "PM_user_copy PM_user_del_in_grp PM_user_eating PM_user_go_to_org PM_user_mail "
    "PM_user_meeting PM_user_move PM_user_msg PM_user_notice PM_user_offline_disp "
    "PM_user_oneline PM_user_other PM_user_outing PM_user_remote PM_user_secret PM_user_sms "
    "PM_user_state PM_user_user_info PM_user_vid_conf PM_user_vid_meet POPUP_alert "
    "POPUP_phone SCBOX_result SCBOX_submit SCB_result SCB_submit SCR_LV_msg_files_vert "
    "SCR_addr_tree_vert SCR_chat_edit SCR_org1_buddy_tree_vert SCR_org2_buddy_tree_vert "
    "SCR_org3_buddy_tree_vert SCR_org4_buddy_tree_vert SCR_selected_users_vert "
    "SCR_user_buddy_tree_vert SCR_user_search_tree_vert SCR_view_chat_list_vert "
    "SCR_view_chat_vert SCR_view_link_list_vert SCR_view_noti_all_vert "
    "SCR_view_noti_part_vert SCR_view_recv_msg_bl_list_vert SCR_view_recv_msg_im_list_vert "
    "SCR_view_recv_msg_list_vert SCR_view_recv_msg_noti_list_vert "
    "SCR_view_send_msg_list_vert SCR_view_send_msg_res_list_vert "
    "SCR_view_unread_msg_list_vert SHP_chat_srh_box SHP_line1 SHP_line2 SHP_reaction1 "
    "SHP_reaction2 SHP_reaction3 SHP_reaction4 SHP_reaction5 SHP_reaction6 SHP_reaction7 "
    "SHP_reaction_round SHP_round SLBAR_list_height SPLIT_advert SPLIT_tab_right_chat_part "
    "SPLIT_tab_right_part SP_chat_line SP_chat_middle SP_tab_right_msg_file_part TASK_bar "
    "TR_agile_chat_list TR_chat_list TR_link_list TR_open_chat_list TR_org1_buddy "
    "TR_org2_buddy TR_org3_buddy TR_org4_buddy TR_phone_list TR_recv_msg_list "
    "TR_res_msg_list TR_selected_users TR_send_msg_list TR_svc TR_user_addr TR_user_buddy "
    "TR_user_search VERTSCR_news VIEW_addr_list VIEW_chat VIEW_chat_list VIEW_link_list "
    "VIEW_noti_all VIEW_noti_part VIEW_recv_msg_bl_list VIEW_recv_msg_im_list "
    "VIEW_recv_msg_list VIEW_recv_msg_noti_list VIEW_send_msg_list VIEW_send_msg_res_list "
    "VIEW_unread_msg_list WB_print btn_action btn_clear_users btn_select_chat btn_select_msg ";

class MainLookRoad : public AssembledClient {
protected:
    void SetUp() override {
        AssembledClient::SetUp();
        // The skin beside the program: the menus paint the pictures of their captions.
        ASSERT_TRUE(QFileInfo(root + "skin").isSymLink() ||
                    QFile::link(QStringLiteral(NY_PROGRAM_DIR "skin"), root + "skin"));
        ASSERT_TRUE(start_client(company_rules()));
        ASSERT_TRUE(log_in());
        ASSERT_TRUE(start_button_ran());
    }
    // Each tab of the function bar once, by its button; grabbed with grab_tabs.
    bool grab_tabs = false;
    void open_every_tab() {
        TNY_main_layout& m = form->main_layout();
        QWidget* bar = form->findChild<QWidget*>("PA_func_btns");
        ASSERT_TRUE(bar);
        QList<TOnGraphicButton*> tabs;
        // Moved there from elsewhere: the window of an earlier test stood at the same place, and
        // a move to where the pointer already is brings no event.
        QTest::mouseMove(m.TR_user_buddy, m.TR_user_buddy->rect().center());
        ASSERT_TRUE(run_until(
            [&] {
                QTest::mouseMove(m.TR_user_buddy, QPoint(20, 4));
                tabs = bar->findChildren<TOnGraphicButton*>("BTN_func_server");
                return bar->isVisible() && tabs.size() == func_button_count();
            },
            10000));
        for (int i = 0; i < int(tabs.size()); ++i) {
            QTest::mouseMove(m.PA_tab_card, QPoint(20, 4));
            ASSERT_TRUE(run_until(
                [&] {
                    QTest::mouseMove(m.PA_tab_card, QPoint(20, 4));
                    return bar->isVisible();
                },
                5000));
            TOnGraphicButton* b = bar->findChildren<TOnGraphicButton*>("BTN_func_server")[i];
            const QString hint = b->toolTip();
            QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center(), apart());
            run_until([] { return false; }, 300);
            // The tab as a person sees it, texts and pictures of the passes included.
            if (grab_tabs) grab("main_look_tab_" + hint.toLower().replace(' ', '_'));
            for (QWidget* top : QApplication::topLevelWidgets())
                if (top != form.get() && top->isVisible() && top->inherits("TNY_form"))
                    top->close();
        }
    }
    // The names of the tables that the passes do not find.
    QStringList missing() const {
        const TNY_main_controls c(*form);
        QStringList out;
        for (const QString& name : QString::fromLatin1(kLookNames).split(' ', Qt::SkipEmptyParts))
            if (!c.find(name)) out << name;
        return out;
    }
};

// The controls of the tables that no part of this window builds (the title bar's top buttons,
// the chat list's quick input, the phone pane, the room and message-box menus of the tab, the
// search-kind buttons, the taskbar, ...): the passes skip them.
const char* const kNotBuilt =
    "ANI_work BTN_addr_enroll BTN_addr_refresh BTN_chat_emo BTN_chat_file BTN_chat_send "
    "BTN_detail_add BTN_detail_drop BTN_detail_group_count BTN_detail_group_name BTN_line_more "
    "BTN_link_print BTN_notice BTN_phone_call BTN_srh_kind_all BTN_srh_kind_group "
    "BTN_srh_kind_name BTN_srh_kind_phone BTN_srh_kind_work BTN_urgency_icon BT_phone_memo "
    "BT_sign BT_simple_login BT_view_height CB_company CHS_addr_style CHS_chat_style CHS_style "
    "CHS_style_msg ED_chat_data FC_link_sort_menu FC_top_addr_btn FC_top_alram_box_btn "
    "FC_top_alram_btn FC_top_chat_btn FC_top_custom1_btn FC_top_inout_btn FC_top_more "
    "FC_top_phone_btn FC_top_setup_btn HINT_main IMG_flex_work LA_chat_cwall "
    "LA_link_subject_title LA_link_title LA_msg_subject_title LA_msg_survey LA_msg_survey_detail "
    "LA_phone_title LA_setup PA_buddy_page PA_chat_edit PA_count_btns PA_link_view "
    "PA_list_height_form PA_no_service PA_phone_view PA_user_buddy_treeview "
    "PA_user_search_treeview PM_alert_all_order PM_alert_unread_order PM_chat_add_to_buddy "
    "PM_chat_alram PM_chat_collect_view PM_chat_content PM_chat_content_capture "
    "PM_chat_content_excel PM_chat_content_srh PM_chat_content_txt PM_chat_dadi_list "
    "PM_chat_exit PM_chat_invite PM_chat_out PM_chat_poll_enroll PM_chat_poll_list "
    "PM_chat_remote_pc PM_chat_selected_capture PM_chat_send_msg PM_create_openchat "
    "PM_grp_add_group PM_grp_add_top_group PM_grp_all_uncheck PM_grp_chat_nosave "
    "PM_grp_go_to_org PM_grp_mail PM_grp_notice PM_grp_send PM_grp_sms PM_grp_upload "
    "PM_grp_user_info PM_grp_vid_conf PM_include_out_room PM_inout_date_order "
    "PM_inout_favor_order PM_inout_name_order PM_inout_opt_del_15 PM_inout_opt_del_30 "
    "PM_inout_opt_del_5 PM_inout_opt_delete_all PM_inout_opt_read_all PM_inout_srh_all "
    "PM_inout_srh_content PM_inout_srh_reciver PM_inout_srh_sender PM_inout_srh_subject "
    "PM_inout_unread_order PM_join_openchat PM_link_group PM_link_opt_date_order "
    "PM_link_opt_del_15 PM_link_opt_del_30 PM_link_opt_del_5 PM_link_opt_del_all "
    "PM_link_opt_read_all PM_link_opt_unread_order PM_main_add_friends PM_release_chat_list "
    "PM_select_chat_list PM_user_go_to_org PM_user_sms PM_user_vid_conf PM_user_vid_meet "
    "POPUP_alert POPUP_phone SCR_LV_msg_files_vert SCR_addr_tree_vert SCR_chat_edit "
    "SCR_org4_buddy_tree_vert SCR_selected_users_vert SCR_view_chat_vert SCR_view_link_list_vert "
    "SCR_view_noti_all_vert SCR_view_noti_part_vert SCR_view_recv_msg_bl_list_vert "
    "SCR_view_recv_msg_im_list_vert SCR_view_recv_msg_noti_list_vert "
    "SCR_view_unread_msg_list_vert SHP_line1 SHP_line2 SHP_reaction1 SHP_reaction2 SHP_reaction3 "
    "SHP_reaction4 SHP_reaction5 SHP_reaction6 SHP_reaction7 SHP_reaction_round SHP_round "
    "SLBAR_list_height SPLIT_advert TASK_bar VIEW_chat_list WB_print ";

// Controls made on first use: the lock card on the first lock (its own test below), the urgent
// banner with the first urgent memo, the translation bar, the alert pane's browser with the first
// alert shown, the phone bar with the phone rules.
const char* const kMadeOnFirstUse =
    "BT_lock_ok ED_lock_pass LA_lock_desc PA_lock_main BTN_urgency_close BTN_trans "
    "DED_link_content ED_phone_number PA_phone_count ";

TEST_F(MainLookRoad, ThePassesFindEveryBuiltControlOfTheLoggedInWindow) {
    form->resize(800, 700);
    grab_tabs = true;
    open_every_tab();
    const QStringList not_built =
        QString::fromLatin1(kNotBuilt).split(' ', Qt::SkipEmptyParts) +
        QString::fromLatin1(kMadeOnFirstUse).split(' ', Qt::SkipEmptyParts);
    const QStringList absent = missing();
    QStringList lost;
    for (const QString& name : absent)
        if (!not_built.contains(name)) lost << name;
    EXPECT_TRUE(lost.isEmpty()) << qPrintable(lost.join(' '));
    // The lists stay true: a control a part builds later leaves them.
    QStringList built;
    for (const QString& name : not_built)
        if (!absent.contains(name)) built << name;
    EXPECT_TRUE(built.isEmpty()) << qPrintable(built.join(' '));
    // The options of the lists the later parts added.
    const TNY_main_controls c(*form);
    auto* addresses = c.get<TOnChatView>("VIEW_addr_list");
    ASSERT_TRUE(addresses);
    EXPECT_TRUE(addresses->NoDisplayUnreadCount);
    EXPECT_FALSE(addresses->HintShow);
    // The survey pane's answer boxes keep their bars shown and step a line at a time.
    const int step = config()->get_font_height(1) + 10;
    for (const char* name : {"SCB_submit", "SCB_result"}) {
        auto* bar = c.get<QScrollBar>(QString::fromLatin1(name));
        ASSERT_TRUE(bar) << name;
        auto* box = c.get<QScrollArea>(QString::fromLatin1(name).replace("SCB_", "SCBOX_"));
        ASSERT_TRUE(box) << name;
        EXPECT_EQ(box->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn) << name;
        EXPECT_EQ(bar->focusPolicy(), Qt::StrongFocus) << name;
        EXPECT_EQ(bar->singleStep(), step) << name;
        EXPECT_EQ(bar->pageStep(), step) << name;
    }
    EXPECT_EQ(c.get<QAbstractButton>("BTN_survey_save")->text(), dictionary_text(8000865));
    EXPECT_EQ(c.get<QAbstractButton>("BTN_survey_share")->text(), dictionary_text(8000864));
}

// The pictures of the controls the later parts added come from the theme's folder: the chat
// pane's line and reaction buttons, the address book's menu button and the news strip's arrows.
TEST_F(MainLookRoad, TheLaterControlsTakeTheirPicturesFromTheThemesFolder) {
    open_every_tab();
    const TNY_main_controls c(*form);
    const struct {
        const char* name;
        const char* picture;
        int frames;
    } buttons[] = {
        {"BTN_line_emo", "chat_line_emo.png", 4},
        {"BTN_line_reply", "chat_line_reply.png", 4},
        {"BTN_reaction_like", "reaction_like.png", 1},
        {"BTN_reaction_check", "reaction_check.png", 1},
        {"BTN_addr_menu", "popup_menu.png", 4},
    };
    auto* news = c.get<TOnVertScroller>("VERTSCR_news");
    ASSERT_TRUE(news);
    const auto check = [&](const QString& folder) {
        for (const auto& it : buttons) {
            auto* b = c.get<TOnGraphicButton>(QString::fromLatin1(it.name));
            ASSERT_TRUE(b) << it.name;
            EXPECT_EQ(b->BitmapFile(), folder + it.picture) << it.name;
            const QImage strip(folder + it.picture);
            ASSERT_FALSE(strip.isNull()) << it.name;
            if (it.frames > 1) EXPECT_EQ(b->framesize(), strip.width() / it.frames) << it.name;
        }
        EXPECT_EQ(news->upbmp, folder + "btn_up_scroll.png");
        EXPECT_EQ(news->downbmp, folder + "btn_down_scroll.png");
    };
    check(skin_dir());
    // Reactions show no hint; the menu button names itself.
    EXPECT_TRUE(c.get<QWidget>("BTN_reaction_like")->toolTip().isEmpty());
    EXPECT_EQ(c.get<QWidget>("BTN_addr_menu")->toolTip(), dictionary_text(600408));
    update_config([](TNY_dadi_config& cfg) { cfg.Env_thema = 1; });
    form_list()->apply_image_file_windows();
    ASSERT_TRUE(skin_dir().endsWith("default_dark/"));
    check(skin_dir());
    update_config([](TNY_dadi_config& cfg) { cfg.Env_thema = 0; });
    form_list()->apply_image_file_windows();
    check(skin_dir());
}

// The taskbar and the window switcher show the program's own icon for each of its windows.
TEST_F(MainLookRoad, EveryWindowCarriesTheProgramsIcon) {
    const QImage icon = QIcon(skin_slot(TNY_skin_slot::window_icon)).pixmap(32).toImage();
    ASSERT_FALSE(icon.isNull()) << qPrintable(skin_slot(TNY_skin_slot::window_icon));
    EXPECT_EQ(form->windowIcon().pixmap(32).toImage(), icon);
    QWidget other;
    EXPECT_EQ(other.windowIcon().pixmap(32).toImage(), icon);
}

// The urgent banner comes with the first urgent memo; from then on the passes find its close
// button, which shows the banner's own picture of the theme and hides the banner when clicked.
TEST_F(MainLookRoad, TheUrgentBannersCloseButtonTakesItsOwnPictureAndHidesTheBanner) {
    open_every_tab();
    unread_counts().urgent_count = 2;
    form->badges().PL_sync_msg_btn();
    const TNY_main_controls c(*form);
    auto* banner = c.get<QWidget>("PA_inout_top_menu");
    auto* close = c.get<TOnGraphicButton>("BTN_urgency_close");
    ASSERT_TRUE(banner && close);
    EXPECT_FALSE(banner->isHidden());
    EXPECT_EQ(close->BitmapFile(), skin_dir() + "urgency_close.png");
    EXPECT_EQ(close->size(), QSize(12, 12));
    banner->window()->resize(800, 700);
    run_until([] { return false; }, 50);
    banner->grab().save(QStringLiteral(NY_SCREENS_DIR "/main_look_urgent_banner.png"));
    update_config([](TNY_dadi_config& cfg) { cfg.Env_thema = 1; });
    form_list()->apply_image_file_windows();
    ASSERT_TRUE(skin_dir().endsWith("default_dark/"));
    EXPECT_EQ(close->BitmapFile(), skin_dir() + "urgency_close.png");
    EXPECT_EQ(close->size(), QSize(12, 12));
    update_config([](TNY_dadi_config& cfg) { cfg.Env_thema = 0; });
    form_list()->apply_image_file_windows();
    QTest::mouseClick(close, Qt::LeftButton, {}, close->rect().center());
    EXPECT_TRUE(banner->isHidden());
    unread_counts().urgent_count = 0;
}

// The memo translation bar comes with the first AI translation; from then on the passes find
// its mark, which shows the skin's picture and takes the dark one with the dark theme.
TEST_F(MainLookRoad, TheTranslationBarsMarkTakesTheSkinsPicture) {
    open_every_tab();
    TNY_message_tab* tab = main_message_tab();
    ASSERT_TRUE(tab);
    tab->PL_msg_notice_resize(dictionary_text(1000010));
    const TNY_main_controls c(*form);
    auto* mark = c.get<QPushButton>("BTN_trans");
    ASSERT_TRUE(mark);
    EXPECT_EQ(mark, tab->BTN_trans);
    const auto check = [&] {
        const QString file = skin_dir() + "msg_notice_trans.png";
        ASSERT_FALSE(QImage(file).isNull()) << qPrintable(file);
        EXPECT_EQ(mark->size(), QSize(16, 18));
        EXPECT_EQ(mark->icon().pixmap(QSize(16, 18)).toImage(),
                  QIcon(file).pixmap(QSize(16, 18)).toImage());
        EXPECT_EQ(mark->cursor().shape(), Qt::ArrowCursor);
    };
    check();
    mark->parentWidget()->grab().save(
        QStringLiteral(NY_SCREENS_DIR "/main_look_translation_bar.png"));
    update_config([](TNY_dadi_config& cfg) { cfg.Env_thema = 1; });
    form_list()->apply_image_file_windows();
    ASSERT_TRUE(skin_dir().endsWith("default_dark/"));
    check();
    update_config([](TNY_dadi_config& cfg) { cfg.Env_thema = 0; });
    form_list()->apply_image_file_windows();
    check();
}

// The lock card, made on the first lock, is among the window's controls from then on: a
// language change rewrites its texts in place.
TEST_F(MainLookRoad, TheLockCardsTextsFollowALanguageChange) {
    // Locked as a desktop shortcut asks for it.
    form->auto_login().PL_run_command_word("LOCK");
    ASSERT_TRUE(run_until([&] { return form->visible_card() == mc_lock; }, 5000));
    const auto check = [&] {
        const TNY_main_controls c(*form);
        for (const char* name : {"PA_lock_main", "LA_lock_desc", "ED_lock_pass", "BT_lock_ok"})
            ASSERT_TRUE(c.find(QString::fromLatin1(name))) << name;
        EXPECT_EQ(c.get<QLabel>("LA_lock_desc")->text(), dictionary_text(11000));
        EXPECT_EQ(c.get<QLineEdit>("ED_lock_pass")->placeholderText(), dictionary_text(21250));
        EXPECT_EQ(c.get<QAbstractButton>("BT_lock_ok")->text(), dictionary_text(90980));
    };
    check();
    run_until([] { return false; }, 500);
    grab("main_look_lock_card_english");
    QString korean = QStringLiteral("korean");
    ASSERT_TRUE(start_language_dictionary(korean));
    form_list()->apply_dictionary_windows(0);
    ASSERT_EQ(dictionary_text(90980), QString::fromUtf8("확인"));
    check();
    run_until([] { return false; }, 500);
    grab("main_look_lock_card_korean");
    QString english = QStringLiteral("english");
    ASSERT_TRUE(start_language_dictionary(english));
    form_list()->apply_dictionary_windows(0);
    check();
    // Unlocked again by the password.
    auto* edit = form->CARD_lock->findChild<QLineEdit*>("ED_lock_pass");
    QTest::keyClicks(edit, "demo1pw");
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_TRUE(run_until([&] { return form->visible_card() == mc_main; }, 5000));
}

QString text_of(const QAction* item) {
    return item->text().section(QChar(0x14), 0, 0);
}
QString picture_of(const QAction* item) {
    return item->text().section(QChar(0x14), 1);
}

TEST_F(MainLookRoad, ALanguageChangeRewritesTheMenusInPlaceAndKeepsTheirPictures) {
    open_every_tab();
    // The menus of the window, its person trees, the address tab and the phone bar.
    const struct {
        const char* name;
        const char* english;
        const char* korean;
        const char* picture;
    } items[] = {
        {"PM_main_setup", "Settings", "환경설정", "menu_setup.png"},
        {"PM_tray_close", "Exit", "종료", "menu_quit.png"},
        {"PM_tray_logout", "Log out", "로그아웃", "menu_logout.png"},
        {"PM_main_new_chat", "New chat", "새 대화", "menu_add_chat.png"},
        {"PM_user_chat", "Chat", "대화하기", "btn_tree_chat.png"},
        {"PM_change_alias", "Change my alias", "별명 변경", "btn_edit.png"},
        {"PM_addr_modify", "Rename", "이름 바꾸기", "btn_edit.png"},
        {"PM_grp_mod", "Rename group", "그룹 이름 변경", ""},
        {"PM_phone_make_call", "Make a call", "전화 걸기", ""},
        {"PM_go_lock", "Lock", "잠금", ""},
    };
    const auto check = [&](bool korean) {
        const TNY_main_controls c(*form);
        for (const auto& it : items) {
            auto* item = c.get<QAction>(QString::fromLatin1(it.name));
            ASSERT_TRUE(item) << it.name;
            EXPECT_EQ(text_of(item), QString::fromUtf8(korean ? it.korean : it.english)) << it.name;
            EXPECT_EQ(picture_of(item),
                      *it.picture ? skin_image(QString::fromLatin1(it.picture)) : QString())
                << it.name;
        }
        // The drawing marks stay; the company order reads the same in every language.
        EXPECT_EQ(c.get<QAction>("PM_buddy_sort_name")->statusTip(), "RADIO");
        EXPECT_EQ(c.get<QAction>("PM_buddy_sort_company")->text(), "회사명 순");
    };
    check(false);
    QString korean = QStringLiteral("korean");
    ASSERT_TRUE(start_language_dictionary(korean));
    form_list()->apply_dictionary_windows(0);
    check(true);
    // The tray menu as it opens shows the new texts with the pictures.
    QMenu* tray = form->findChild<QMenu*>("PM_tray_menu");
    ASSERT_TRUE(tray);
    tray->popup(form->mapToGlobal(QPoint(40, 40)));
    ASSERT_TRUE(run_until([tray] { return tray->isVisible(); }, 3000));
    grab_with("main_look_tray_korean", tray);
    tray->close();
    // The dictionary is the program's: the next test reads English again.
    QString english = QStringLiteral("english");
    ASSERT_TRUE(start_language_dictionary(english));
}

// What the passes write that a person sees: the texts, hints and marks of every named control
// and menu item, with the pictures of the lists and badges.
QStringList look_of(TFM_main& w) {
    const TNY_main_controls c(w);
    QStringList out;
    c.each<QAction>([&out](const QString& name, QAction* a) {
        if (!name.isEmpty()) out << name + "=" + a->text() + "|" + a->statusTip();
    });
    c.each<QAbstractButton>([&out](const QString& name, QAbstractButton* b) {
        if (!name.isEmpty()) out << name + "=" + b->text() + "|" + b->toolTip();
    });
    c.each<QLabel>([&out](const QString& name, QLabel* l) {
        if (!name.isEmpty()) out << name + "=" + l->text();
    });
    c.each<TOnChatView>([&out](const QString& name, TOnChatView* v) {
        if (!name.isEmpty())
            out << name + "=" + v->AddButtonHint + "|" + v->NotReadImageFile + "|" + v->AddBtnFile;
    });
    c.each<TOnGraphicButton>([&out](const QString& name, TOnGraphicButton* b) {
        if (!name.isEmpty())
            out << name + "=" + b->BitmapFile() + "|" + b->HotImageFile() + "|" + b->toolTip();
    });
    out.sort();
    return out;
}

// The entries of one look that the other lacks, both ways ("-" was, "+" is now).
std::string changes(const QStringList& was, const QStringList& now) {
    QStringList out;
    for (const QString& l : was)
        if (!now.contains(l)) out << "- " + l;
    for (const QString& l : now)
        if (!was.contains(l)) out << "+ " + l;
    return out.join('\n').toStdString();
}

// Each pass run again alone, as the open windows' registry runs it after a change, leaves what
// the window showed; a dark theme's picture pass takes the dark folder's pictures and the
// white theme's brings the first ones back.
TEST_F(MainLookRoad, EachPassRunAgainLeavesTheWindowAsItWasAndTheThemeSwitchesThePictures) {
    open_every_tab();
    const QStringList first = look_of(*form);
    ASSERT_GT(first.size(), 100);
    form_list()->apply_dictionary_windows(0);
    EXPECT_EQ(changes(first, look_of(*form)), "");
    form_list()->apply_image_file_windows();
    EXPECT_EQ(changes(first, look_of(*form)), "");
    form_list()->apply_skin_color_windows(config()->Env_skin_color);
    EXPECT_EQ(changes(first, look_of(*form)), "");
    form_list()->apply_scale(true);
    EXPECT_EQ(changes(first, look_of(*form)), "");

    const TNY_main_controls c(*form);
    auto* notices = c.get<TOnChatView>("VIEW_noti_all");
    auto* badge = c.get<TOnGraphicButton>("BTN_noti_all");
    ASSERT_TRUE(notices && badge);
    const QString white = skin_dir();
    EXPECT_EQ(notices->NotReadImageFile, white + "view_noti_important.png");
    update_config([](TNY_dadi_config& cfg) { cfg.Env_thema = 1; });
    form_list()->apply_image_file_windows();
    const QString dark = skin_dir();
    EXPECT_TRUE(dark.endsWith("default_dark/")) << qPrintable(dark);
    EXPECT_EQ(notices->NotReadImageFile, dark + "view_noti_important.png");
    EXPECT_EQ(badge->HotImageFile(), dark + "noti_badge.png");
    grab("main_look_dark_notices");
    update_config([](TNY_dadi_config& cfg) { cfg.Env_thema = 0; });
    form_list()->apply_image_file_windows();
    EXPECT_EQ(skin_dir(), white);
    EXPECT_EQ(changes(first, look_of(*form)), "");
}

// The looks of a few controls of each kind, for the white and the dark theme at 100 % and 150 %:
// their texts by number, the pictures of the theme's folder, the scaled bar height and scroll
// bar width. Each state comes from the passes run again by the registry, as a settings change
// runs them.
TEST_F(MainLookRoad, TheLooksFollowTheThemeAndTheScale) {
    open_every_tab();
    const TNY_main_controls c(*form);
    const auto button = [&c](const char* name) {
        return c.get<TOnGraphicButton>(QString::fromLatin1(name));
    };
    // The skin colour the registry sends with each theme, and its line shade.
    const struct {
        int thema;
        float scale;
        const char* folder;
        TColor skin, line;
        const char* search_up;  // on a dark skin colour the chat search takes dark pictures
    } states[] = {{0, 1.0f, "default/", 0x00F4EEE8, 0x00DED8D3, "btn_chat_srh_up.png"},
                  {1, 1.0f, "default_dark/", 0x00302A26, 0x0048433F, "btn_chat_srh_up_dark.png"},
                  {0, 1.5f, "default/", 0x00F4EEE8, 0x00DED8D3, "btn_chat_srh_up.png"},
                  {1, 1.5f, "default_dark/", 0x00302A26, 0x0048433F, "btn_chat_srh_up_dark.png"}};
    const TColor first_skin = config()->Env_skin_color;
    const auto web = [](TColor c) {
        return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF).rgb();
    };
    int bar_at_100 = 0;
    for (const auto& st : states) {
        SCOPED_TRACE(
            QStringLiteral("theme %1, scale %2").arg(st.thema).arg(st.scale).toStdString());
        update_config([&st](TNY_dadi_config& cfg) {
            cfg.Env_thema = st.thema;
            cfg.Env_scalefactor = st.scale;
        });
        form_list()->apply_image_file_windows();
        form_list()->apply_dictionary_windows(0);
        form_list()->apply_scale(true);
        form_list()->apply_skin_color_windows(st.skin);
        const QString folder = skin_dir();
        ASSERT_TRUE(folder.endsWith(QLatin1String(st.folder))) << qPrintable(folder);
        // Pictures of the theme's folder.
        const struct {
            const char* name;
            const char* picture;
        } pictures[] = {{"BTN_addr_menu", "popup_menu.png"},
                        {"BTN_line_reply", "chat_line_reply.png"},
                        {"BTN_reaction_love", "reaction_love.png"},
                        {"BTN_chat_srh_up", st.search_up}};
        for (const auto& it : pictures) {
            ASSERT_TRUE(button(it.name)) << it.name;
            EXPECT_EQ(button(it.name)->BitmapFile(), folder + it.picture) << it.name;
        }
        EXPECT_EQ(c.get<TOnChatView>("VIEW_noti_all")->NotReadImageFile,
                  folder + "view_noti_important.png");
        // Texts by number, the menu items with the picture of the theme.
        auto* setup = c.get<QAction>("PM_main_setup");
        ASSERT_TRUE(setup);
        EXPECT_EQ(text_of(setup), dictionary_text(21253));
        EXPECT_EQ(picture_of(setup), folder + "menu_setup.png");
        EXPECT_EQ(button("BTN_addr_menu")->toolTip(), dictionary_text(600408));
        EXPECT_EQ(c.get<QAbstractButton>("BTN_survey_save")->text(), dictionary_text(8000865));
        // Sizes by the scale.
        auto* org_bar = c.get<QWidget>("PA_org_select");
        ASSERT_TRUE(org_bar);
        EXPECT_EQ(org_bar->height(), config()->get_scale_factor(38));
        if (st.scale == 1.0f) bar_at_100 = org_bar->height();
        c.each<TOnScrollBar>([](const QString& name, TOnScrollBar* bar) {
            EXPECT_EQ(bar->DefaultWidth, config()->get_scale_factor(10)) << qPrintable(name);
        });
        if (st.scale == 1.5f) EXPECT_EQ(org_bar->height(), bar_at_100 * 3 / 2);
        // Colours: the advert strip and the card on the skin colour with the line shade, the
        // detail labels in their fixed text colours whatever the theme.
        auto* advert = c.get<TNY_bar_panel>("PA_advert");
        ASSERT_TRUE(advert);
        EXPECT_EQ(advert->Color, st.skin);
        EXPECT_EQ(advert->BorderColor, st.line);
        EXPECT_EQ(c.get<QWidget>("PA_main_card")->palette().color(QPalette::Window).rgb(),
                  web(st.skin));
        const struct {
            const char* name;
            QRgb text;
        } labels[] = {{"LA_msg_send_user", 0xFF212529},
                      {"LA_msg_send_date", 0xFF7A858F},
                      {"LA_msg_recv_user", 0xFF495057}};
        for (const auto& it : labels) {
            auto* label = c.get<QLabel>(QString::fromLatin1(it.name));
            ASSERT_TRUE(label) << it.name;
            EXPECT_EQ(label->palette().color(QPalette::WindowText).rgb(), it.text) << it.name;
        }
        EXPECT_EQ(c.get<TOnChatView>("VIEW_chat")->AcceptControlColor, TColor(0x00E7E7E7));
    }
    form_list()->apply_skin_color_windows(first_skin);
    update_config([](TNY_dadi_config& cfg) {
        cfg.Env_thema = 0;
        cfg.Env_scalefactor = 1.0f;
    });
    form_list()->apply_image_file_windows();
    form_list()->apply_dictionary_windows(0);
    form_list()->apply_scale(true);
}

class OutsideContactRoad : public AssembledClient {};

// With the call address book among the buddy lists, its group's menu offers a new outside
// contact: the entry editor opens for that group and sends the typed entry.
TEST_F(OutsideContactRoad, TheCallAddressGroupsMenuOpensTheEntryEditorForTheGroup) {
    QJsonArray rules = company_rules();
    rules.append(rule("FUNC_ORG_21", "CHAT|CALLADDRESS"));
    ASSERT_TRUE(start_client(rules));
    ASSERT_TRUE(log_in());
    TOnTreeviewWidget* tree = form->main_layout().TR_user_buddy;
    // The group row of the code (its caption is painted from the group).
    const auto group_row = [tree](const char* code) -> TOnTreeNode* {
        for (TOnTreeNode* n = tree->Items.GetFirstNode(); n; n = n->GetNext())
            if (const TNY_contacts_node* g = TNY_buddy_treeview::node_group(n);
                g && g->Fcode == QLatin1String(code))
                return n;
        return nullptr;
    };
    TOnTreeNode* suppliers = nullptr;
    ASSERT_TRUE(run_until([&] { return (suppliers = group_row("C1")) != nullptr; }, 10000));
    tree->MakeVisible(suppliers);
    ASSERT_FALSE(suppliers->Expanded());
    TNY_person_menus& menus = form->main_layout().person_menus();
    QTest::mouseClick(tree, Qt::LeftButton, {}, on_row(tree, suppliers), apart());
    QTest::mousePress(tree, Qt::RightButton, {}, on_row(tree, suppliers), apart());
    ASSERT_TRUE(run_until([&] { return menus.PM_group_buddy->isVisible(); }, 3000));
    EXPECT_TRUE(menus.PM_grp_add_outuser->isVisible());
    EXPECT_FALSE(menus.PM_grp_add_user->isVisible());
    grab_with("main-call-address-group-menu", menus.PM_group_buddy);
    menus.PM_group_buddy->setActiveAction(menus.PM_grp_add_outuser);
    QTest::keyClick(menus.PM_group_buddy, Qt::Key_Return);
    TFM_addr_form* editor = nullptr;
    ASSERT_TRUE(
        run_until([&] { return (editor = shown_window<TFM_addr_form>()) != nullptr; }, 3000));
    EXPECT_EQ(editor->FC_parent_code, "C1");
    EXPECT_FALSE(editor->FC_edit);
    QTest::keyClicks(editor->ED_name, "Han Supplies");
    QTest::keyClicks(editor->ED_tel_mobile, "010-5550-0999");
    QTest::mouseClick(editor->BTN_save, Qt::LeftButton, {}, editor->BTN_save->rect().center());
    EXPECT_TRUE(run_until([&] { return !editor->FC_sent_keys.isEmpty(); }, 5000));
    // The group opens in the buddy list for the entry to come.
    EXPECT_TRUE(group_row("C1")->Expanded());
    editor->close();
    // Other groups of the buddy list offer no outside contact.
    TOnTreeNode* team = group_row("G1");
    ASSERT_TRUE(team);
    tree->MakeVisible(team);
    QTest::mouseClick(tree, Qt::LeftButton, {}, on_row(tree, team), apart());
    QTest::mousePress(tree, Qt::RightButton, {}, on_row(tree, team), apart());
    ASSERT_TRUE(run_until([&] { return menus.PM_group_buddy->isVisible(); }, 3000));
    EXPECT_FALSE(menus.PM_grp_add_outuser->isVisible());
    menus.PM_group_buddy->close();
}

class LoginCardRoad : public AssembledClient {};

// A drag on the login card's background, away from its controls, moves the window with it.
TEST_F(LoginCardRoad, ADragOnTheCardsBackgroundMovesTheWindow) {
    ASSERT_TRUE(start_client(company_rules()));
    QWidget* card = form->CARD_login;
    auto* panel = card->findChild<QWidget*>("PA_login_main");
    ASSERT_TRUE(panel);
    QPoint at;
    for (int y = card->height() - 10; y > 0 && at.isNull(); y -= 10)
        for (int x = 10; x < card->width() && at.isNull(); x += 10)
            if (card->childAt(x, y) == panel) at = panel->mapFrom(card, QPoint(x, y));
    ASSERT_FALSE(at.isNull());
    const QPoint before = form->pos();
    // The pointer's way on the screen; the panel moves under it. The events go to the panel
    // itself, so no pointer state stays behind for the next test.
    const QPoint start = panel->mapToGlobal(at);
    const auto send = [panel](QEvent::Type type, QPoint global, Qt::MouseButtons buttons) {
        const QPointF local = panel->mapFromGlobal(global);
        QMouseEvent e(type, local, local, global, Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(panel, &e);
    };
    send(QEvent::MouseButtonPress, start, Qt::LeftButton);
    for (const QPoint step : {QPoint(15, 10), QPoint(30, 20)})
        send(QEvent::MouseMove, start + step, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, start + QPoint(30, 20), Qt::NoButton);
    EXPECT_EQ(form->pos(), before + QPoint(30, 20));
}

}  // namespace
