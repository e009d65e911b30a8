// The picture table of the skin maker: our map from picture name to icon glyph, and the sizes
// and state frames of each family of names. Button strips hold their states left to right
// (normal, hover, pressed, disabled; eight frames add the checked look).
#include "skin_recipes.h"

#include <QHash>
#include <QRegularExpression>

namespace {

// One row ties a picture's stem to the icon that stands for it. glyph_row() indexes these rows by
// name and recipe_of() copies the glyph and tone into the recipe, so a new ordinary picture needs
// a row here and, when its family's size does not suit it, a row in kSizes as well.
struct TGlyphRow {
    // The file name without its extension and without a "_dark" ending, because recipe_of() cuts
    // both before it looks here. A row named "btn_edit" therefore answers for "btn_edit.png" and
    // "btn_edit_dark.png". The match is case-sensitive, so the capital in "btn_call_pad_Retrieve"
    // matters.
    const char* name;
    // The icon's name as text. The painter's glyph() takes a code point, so the name has to be
    // resolved before drawing; recipe_glyph_names() reports these names.
    const char* glyph;
    // The default lets a row leave the tone out, so {"btn_edit", "edit"} is a plain glyph, while
    // {"btn_chat_enter", "send", TGlyphTone::accent} names its own.
    TGlyphTone tone = TGlyphTone::plain;
};

// clang-format off
constexpr TGlyphRow kGlyphs[] = {
    {"accept_box", "inbox"},
    {"addr_enroll_top", "person_add"},
    {"alert_close", "close"},
    {"alert_default_chat", "chat", TGlyphTone::accent},
    {"alert_default_link", "link", TGlyphTone::info},
    {"alert_default_msg", "mail", TGlyphTone::accent},
    {"alert_egc_icon", "campaign", TGlyphTone::danger},
    {"alert_icon", "notifications", TGlyphTone::accent},
    {"alert_impt_icon", "priority_high", TGlyphTone::danger},
    {"alert_new_close", "close"},
    {"alert_new_off", "notifications_off"},
    {"alert_new_on", "notifications_active", TGlyphTone::accent},
    {"alram_on", "notifications_active", TGlyphTone::accent},
    {"btn_action_users", "more_horiz"},
    {"btn_add_group", "create_new_folder"},
    {"btn_add_group_plus", "group_add"},
    {"btn_agile_plus", "add"},
    {"btn_agile_trash", "delete_outline"},
    {"btn_all_release", "remove_done"},
    {"btn_all_select", "done_all"},
    {"btn_answer_call", "call", TGlyphTone::ok},
    {"btn_answer_call_l", "call", TGlyphTone::ok},
    {"btn_birth", "cake", TGlyphTone::danger},
    {"btn_birth_prev", "cake", TGlyphTone::warn},
    {"btn_box_add", "add_box"},
    {"btn_box_del", "indeterminate_check_box"},
    {"btn_box_phone_save", "contact_phone"},
    {"btn_call_pad_Retrieve", "play_arrow", TGlyphTone::ok},
    {"btn_call_pad_astr", "emergency"},
    {"btn_call_pad_call", "call", TGlyphTone::ok},
    {"btn_call_pad_clear", "backspace"},
    {"btn_call_pad_end", "call_end", TGlyphTone::danger},
    {"btn_call_pad_hold", "pause"},
    {"btn_call_pad_remove", "backspace"},
    {"btn_call_pad_shap", "tag"},
    {"btn_camera", "videocam", TGlyphTone::accent},
    {"btn_celebrate", "celebration", TGlyphTone::warn},
    {"btn_change_lang", "translate"},
    {"btn_chat_addfile", "attach_file"},
    {"btn_chat_alarm", "notifications"},
    {"btn_chat_alert", "notifications"},
    {"btn_chat_auto_trans_off", "g_translate"},
    {"btn_chat_auto_trans_on", "g_translate", TGlyphTone::accent},
    {"btn_chat_call", "call"},
    {"btn_chat_capture", "screenshot_monitor"},
    {"btn_chat_collect", "folder_special"},
    {"btn_chat_conference", "video_call"},
    {"btn_chat_count", "people_outline"},
    {"btn_chat_define", "tune"},
    {"btn_chat_desc", "info_outline"},
    {"btn_chat_emo", "sentiment_satisfied_alt"},
    {"btn_chat_emoji", "add_reaction"},
    {"btn_chat_emoticon", "sentiment_satisfied_alt"},
    {"btn_chat_enter", "send", TGlyphTone::accent},
    {"btn_chat_exit", "logout"},
    {"btn_chat_file", "attach_file"},
    {"btn_chat_font", "text_format"},
    {"btn_chat_fontstyle", "text_format"},
    {"btn_chat_menu", "menu"},
    {"btn_chat_more", "more_vert"},
    {"btn_chat_nudge", "vibration"},
    {"btn_chat_out_room", "meeting_room"},
    {"btn_chat_pic_view", "photo_library"},
    {"btn_chat_remote", "desktop_windows"},
    {"btn_chat_remote_pc", "screen_share"},
    {"btn_chat_save", "save_alt"},
    {"btn_chat_schedule", "event"},
    {"btn_chat_screenshot", "screenshot"},
    {"btn_chat_search", "search"},
    {"btn_chat_send_back", "wallpaper"},
    {"btn_chat_srh", "search"},
    {"btn_chat_srh_close", "close"},
    {"btn_chat_srh_down", "keyboard_arrow_down"},
    {"btn_chat_srh_up", "keyboard_arrow_up"},
    {"btn_chat_text_trans", "translate"},
    {"btn_chat_text_trans_ai", "auto_awesome"},
    {"btn_chat_trans_change", "swap_horiz"},
    {"btn_chat_workcard", "assignment"},
    {"btn_chat_workdoc", "description"},
    {"btn_chat_zoom", "zoom_in"},
    {"btn_clear_call", "call_end", TGlyphTone::danger},
    {"btn_clear_call_l", "call_end", TGlyphTone::danger},
    {"btn_clear_call_m", "call_end", TGlyphTone::danger},
    {"btn_clear_users", "cancel"},
    {"btn_close_gray", "close"},
    {"btn_close_user", "person_remove"},
    {"btn_comment_info", "comment"},
    {"btn_con_any", "devices", TGlyphTone::ok},
    {"btn_con_mobile", "smartphone", TGlyphTone::ok},
    {"btn_con_none", "desktop_access_disabled"},
    {"btn_con_pc", "computer", TGlyphTone::ok},
    {"btn_del", "delete_outline"},
    {"btn_detail_add", "person_add_alt"},
    {"btn_detail_drop", "person_remove_alt_1"},
    {"btn_down_scroll", "keyboard_arrow_down"},
    {"btn_edit", "edit"},
    {"btn_ext_edit", "edit_note"},
    {"btn_file_all_down", "download"},
    {"btn_file_plus", "note_add"},
    {"btn_file_translate", "translate"},
    {"btn_filter", "filter_list"},
    {"btn_first_view", "vertical_align_top"},
    {"btn_floating_chat", "chat_bubble_outline"},
    {"btn_floating_close", "close"},
    {"btn_floating_notice", "campaign"},
    {"btn_form_topmost", "push_pin"},
    {"btn_icon_invite", "person_add"},
    {"btn_icon_save", "save"},
    {"btn_icon_sort", "sort"},
    {"btn_input_cancel", "close"},
    {"btn_input_mark", "edit_note", TGlyphTone::accent},
    {"btn_input_ok", "check", TGlyphTone::accent},
    {"btn_ipphone", "phone"},
    {"btn_ipphone_alert", "ring_volume", TGlyphTone::warn},
    {"btn_ipphone_camp", "phone_paused", TGlyphTone::warn},
    {"btn_ipphone_conf", "groups", TGlyphTone::info},
    {"btn_ipphone_dnd", "do_not_disturb_on", TGlyphTone::danger},
    {"btn_ipphone_fwd", "phone_forwarded", TGlyphTone::info},
    {"btn_ipphone_stop", "phone_disabled"},
    {"btn_ipphone_use", "phone_in_talk", TGlyphTone::danger},
    {"btn_last_view", "vertical_align_bottom"},
    {"btn_mobile_fwd", "mobile_screen_share", TGlyphTone::info},
    {"btn_more_popup", "more_horiz"},
    {"btn_msg_ack", "mark_email_read"},
    {"btn_msg_addimg", "add_photo_alternate"},
    {"btn_msg_addurl", "add_link"},
    {"btn_msg_adduser", "person_add"},
    {"btn_msg_aligncenter", "format_align_center"},
    {"btn_msg_alignleft", "format_align_left"},
    {"btn_msg_alignright", "format_align_right"},
    {"btn_msg_backcolor", "format_color_fill"},
    {"btn_msg_bullet", "format_list_bulleted"},
    {"btn_msg_capture", "screenshot"},
    {"btn_msg_chat", "chat"},
    {"btn_msg_close", "expand_less"},
    {"btn_msg_delete", "delete_outline"},
    {"btn_msg_emoticon", "sentiment_satisfied_alt"},
    {"btn_msg_file_down", "file_download"},
    {"btn_msg_file_up", "file_upload"},
    {"btn_msg_fontbackcolor", "border_color"},
    {"btn_msg_fontbold", "format_bold"},
    {"btn_msg_fontcolor", "format_color_text"},
    {"btn_msg_fontitalic", "format_italic"},
    {"btn_msg_fontunderline", "format_underlined"},
    {"btn_msg_forward", "forward"},
    {"btn_msg_more", "more_horiz"},
    {"btn_msg_new", "edit"},
    {"btn_msg_next", "navigate_next"},
    {"btn_msg_number", "format_list_numbered"},
    {"btn_msg_open", "expand_more"},
    {"btn_msg_poll", "poll"},
    {"btn_msg_print", "print"},
    {"btn_msg_reply", "reply"},
    {"btn_msg_reply_all", "reply_all"},
    {"btn_msg_reply_popup", "reply"},
    {"btn_msg_res_cancel", "event_busy"},
    {"btn_msg_res_date", "schedule_send"},
    {"btn_msg_res_edit", "edit_calendar"},
    {"btn_msg_resend", "forward_to_inbox"},
    {"btn_msg_resend_popup", "forward_to_inbox"},
    {"btn_msg_retrieve", "undo"},
    {"btn_msg_save", "save"},
    {"btn_msg_save_tmp", "drafts"},
    {"btn_msg_send", "send", TGlyphTone::accent},
    {"btn_msg_summary", "summarize"},
    {"btn_msg_tmp_list", "list_alt"},
    {"btn_msg_translate", "translate"},
    {"btn_msg_translate_ok", "g_translate", TGlyphTone::accent},
    {"btn_msg_url", "link"},
    {"btn_msg_x_chat", "speaker_notes_off"},
    {"btn_new_openchat", "forum"},
    {"btn_new_openchat_en", "forum"},
    {"btn_ochat_next", "navigate_next"},
    {"btn_ochat_prev", "navigate_before"},
    {"btn_org_2", "account_tree"},
    {"btn_org_3", "account_tree"},
    {"btn_org_4", "account_tree"},
    {"btn_org_back", "arrow_back"},
    {"btn_phone_call", "call", TGlyphTone::ok},
    {"btn_phone_memo", "note_alt"},
    {"btn_plus", "add"},
    {"btn_poll", "poll"},
    {"btn_popup", "open_in_new"},
    {"btn_profile_add", "person_add"},
    {"btn_profile_add_grp", "group_add"},
    {"btn_profile_chat", "chat"},
    {"btn_profile_close", "close"},
    {"btn_profile_edit", "edit"},
    {"btn_profile_mail", "mail_outline"},
    {"btn_profile_memo", "sticky_note_2"},
    {"btn_profile_msg", "mail"},
    {"btn_profile_new_close", "close"},
    {"btn_profile_open", "chevron_right"},
    {"btn_profile_phone", "smartphone"},
    {"btn_profile_send", "send", TGlyphTone::accent},
    {"btn_profile_share", "share"},
    {"btn_profile_tel", "call"},
    {"btn_qzoom", "bolt"},
    {"btn_room_exit", "logout"},
    {"btn_room_lock", "lock"},
    {"btn_room_pin", "push_pin", TGlyphTone::accent},
    {"btn_select_chat", "chat"},
    {"btn_select_dir", "folder_open"},
    {"btn_select_msg", "mail"},
    {"btn_send_msg", "send", TGlyphTone::accent},
    {"btn_sip_prev", "arrow_back"},
    {"btn_sip_setup", "settings"},
    {"btn_srh_go", "search"},
    {"btn_svc_tab", "apps"},
    {"btn_switch_user", "switch_account"},
    {"btn_top_notice", "campaign"},
    {"btn_translate", "translate"},
    {"btn_tree_add_top_group", "create_new_folder"},
    {"btn_tree_add_user", "person_add"},
    {"btn_tree_callcenter_call", "support_agent"},
    {"btn_tree_callcenter_note", "note_alt"},
    {"btn_tree_callcenter_remote", "screen_share"},
    {"btn_tree_chat", "chat_bubble_outline"},
    {"btn_tree_close", "close"},
    {"btn_tree_create_group", "create_new_folder"},
    {"btn_tree_file", "attach_file"},
    {"btn_tree_group_del", "folder_delete"},
    {"btn_tree_group_ed", "drive_file_rename_outline"},
    {"btn_tree_home", "home"},
    {"btn_tree_msg", "mail_outline"},
    {"btn_tree_open", "expand_more"},
    {"btn_tree_remote_pc", "screen_share"},
    {"btn_tree_sndfile", "upload_file"},
    {"btn_tree_sub_group", "subdirectory_arrow_right"},
    {"btn_tree_tel_mobile", "smartphone"},
    {"btn_tree_tel_office", "call"},
    {"btn_tree_user_del", "person_remove"},
    {"btn_tree_user_info", "badge"},
    {"btn_tree_x_chat", "speaker_notes_off"},
    {"btn_up_scroll", "keyboard_arrow_up"},
    {"btn_url", "link"},
    {"btn_voice_anw", "keyboard_voice", TGlyphTone::ok},
    {"btn_voice_stop", "stop_circle", TGlyphTone::danger},
    {"btn_vote_add", "add_circle_outline"},
    {"btn_vote_close", "close"},
    {"btn_vote_delete", "remove_circle_outline"},
    {"btn_web_con", "language", TGlyphTone::ok},
    {"btn_web_conf", "video_camera_front", TGlyphTone::info},
    {"btn_work", "work_outline", TGlyphTone::info},
    {"chat_face_cancel", "videocam_off", TGlyphTone::danger},
    {"chat_face_time", "videocam", TGlyphTone::accent},
    {"chat_join_conference", "video_call", TGlyphTone::accent},
    {"chat_ladder", "casino", TGlyphTone::info},
    {"chat_line_emo", "add_reaction"},
    {"chat_line_more", "more_horiz"},
    {"chat_line_reply", "reply"},
    {"chat_open_room", "forum", TGlyphTone::accent},
    {"chat_poll", "poll", TGlyphTone::accent},
    {"chat_poll_open", "how_to_vote", TGlyphTone::accent},
    {"chat_ready", "hourglass_empty"},
    {"chat_remote_accept", "check_circle", TGlyphTone::ok},
    {"chat_remote_cancel", "cancel", TGlyphTone::danger},
    {"chat_remote_pc", "screen_share", TGlyphTone::accent},
    {"chat_video_conference", "video_camera_front", TGlyphTone::accent},
    {"chat_voice_cancel", "phone_missed", TGlyphTone::danger},
    {"chat_voice_time", "call", TGlyphTone::accent},
    {"custom_search", "manage_search"},
    {"draw_cancel", "close"},
    {"draw_circle", "radio_button_unchecked"},
    {"draw_erase", "auto_fix_normal"},
    {"draw_line", "horizontal_rule"},
    {"draw_line_arrow", "north_east"},
    {"draw_mosaic", "blur_on"},
    {"draw_ok", "check", TGlyphTone::accent},
    {"draw_pen", "edit"},
    {"draw_pen_color", "palette"},
    {"draw_pen_width", "line_weight"},
    {"draw_rectangle", "crop_square"},
    {"draw_redo", "redo"},
    {"draw_text", "title"},
    {"draw_undo", "undo"},
    {"dropdown_icon", "arrow_drop_down"},
    {"dropup_icon", "arrow_drop_up"},
    {"favor_null", "star_border"},
    {"float_add_addr", "contact_page"},
    {"float_add_addr_upload", "upload_file"},
    {"float_add_low_group", "subdirectory_arrow_right"},
    {"float_add_top_group", "create_new_folder"},
    {"float_add_user", "person_add"},
    {"float_menu_chat", "chat"},
    {"float_menu_close", "close"},
    {"float_menu_msg", "mail"},
    {"float_menu_open_chat", "forum"},
    {"float_menu_plus", "add"},
    {"float_refresh", "refresh"},
    {"func_btn_part_pin", "push_pin"},
    {"help_error", "error", TGlyphTone::danger},
    {"help_info", "info", TGlyphTone::info},
    {"hot_action", "bolt", TGlyphTone::warn},
    {"hot_status", "circle_notifications", TGlyphTone::accent},
    {"icon_001", "account_tree"},
    {"icon_002", "forum"},
    {"icon_003", "mail"},
    {"icon_004", "link"},
    {"icon_005", "call"},
    {"icon_006", "video_call"},
    {"icon_007", "checklist"},
    {"icon_008", "calendar_month"},
    {"icon_009", "view_kanban"},
    {"icon_010", "notifications_active"},
    {"icon_011", "person_search"},
    {"icon_012", "build"},
    {"icon_013", "apps"},
    {"icon_addr", "contacts"},
    {"icon_agile_ch", "view_kanban", TGlyphTone::info},
    {"icon_agile_close", "folder", TGlyphTone::warn},
    {"icon_agile_open", "folder_open", TGlyphTone::warn},
    {"icon_alram_box", "notifications"},
    {"icon_band", "groups"},
    {"icon_chat_trans", "translate", TGlyphTone::accent},
    {"icon_event", "event"},
    {"icon_func_alert_off", "notifications_off"},
    {"icon_func_alert_on", "notifications"},
    {"icon_func_dial_pad", "dialpad"},
    {"icon_func_dnd_off", "do_not_disturb_off"},
    {"icon_func_dnd_on", "do_not_disturb_on", TGlyphTone::danger},
    {"icon_func_fwd_off", "phone_forwarded"},
    {"icon_func_fwd_on", "phone_forwarded", TGlyphTone::info},
    {"icon_func_help", "help_outline"},
    {"icon_func_ipt", "phone_in_talk"},
    {"icon_func_ipt_fwd_off", "call_split"},
    {"icon_func_ipt_fwd_on", "call_split", TGlyphTone::info},
    {"icon_func_ivr_off", "voicemail"},
    {"icon_func_ivr_on", "voicemail", TGlyphTone::accent},
    {"icon_func_more", "more_horiz"},
    {"icon_func_postit", "sticky_note_2"},
    {"icon_func_setup", "settings"},
    {"icon_func_srh", "person_search"},
    {"icon_inout_box", "inbox"},
    {"icon_logout", "logout"},
    {"icon_more", "more_horiz"},
    {"icon_noti", "campaign"},
    {"icon_novacant", "event_busy"},
    {"icon_openfile", "folder_open"},
    {"icon_p_ctrl_busy", "phone_paused"},
    {"icon_p_ctrl_call", "call", TGlyphTone::ok},
    {"icon_p_ctrl_contacts", "contacts"},
    {"icon_p_ctrl_del", "backspace"},
    {"icon_p_ctrl_fwd_off", "phone_forwarded"},
    {"icon_p_ctrl_fwd_on", "phone_forwarded", TGlyphTone::info},
    {"icon_p_ctrl_ivr_off", "voicemail"},
    {"icon_p_ctrl_ivr_on", "voicemail", TGlyphTone::accent},
    {"icon_p_ctrl_pad", "dialpad"},
    {"icon_p_ctrl_recv", "call_received", TGlyphTone::ok},
    {"icon_p_ctrl_send", "call_made", TGlyphTone::info},
    {"icon_p_ctrl_stop", "call_end", TGlyphTone::danger},
    {"icon_rtc", "voice_chat"},
    {"icon_savefile", "save"},
    {"icon_setting", "settings"},
    {"icon_survey", "poll"},
    {"icon_svctab", "apps"},
    {"img_chat_gubun_chat", "chat_bubble", TGlyphTone::accent},
    {"img_chat_gubun_open", "forum", TGlyphTone::info},
    {"img_chat_gubun_saq", "view_kanban", TGlyphTone::warn},
    {"img_msg_gubun", "mail", TGlyphTone::accent},
    {"install_no", "cancel", TGlyphTone::danger},
    {"install_yes", "check_circle", TGlyphTone::ok},
    {"menu_add_chat", "add_comment"},
    {"menu_add_group_plus", "group_add"},
    {"menu_add_msg", "edit"},
    {"menu_doc", "menu_book"},
    {"menu_exit_chat", "exit_to_app"},
    {"menu_lock", "lock"},
    {"menu_logout", "logout"},
    {"menu_open", "open_in_browser"},
    {"menu_pgm_info", "info_outline"},
    {"menu_pgm_upd", "system_update"},
    {"menu_pw", "password"},
    {"menu_quit", "power_settings_new"},
    {"menu_release_all", "remove_done"},
    {"menu_select_all", "done_all"},
    {"menu_setup", "settings"},
    {"msg_notice_trans", "translate", TGlyphTone::accent},
    {"news_noti_imp", "priority_high", TGlyphTone::danger},
    {"notice_close", "close"},
    {"notice_info", "campaign", TGlyphTone::accent},
    {"person_badge", "verified", TGlyphTone::info},
    {"phone_memo", "sticky_note_2", TGlyphTone::warn},
    {"popup_menu", "menu"},
    {"popup_menu_arrow", "arrow_right"},
    {"popup_menu_org_srh", "person_search"},
    {"popup_row_selector", "view_agenda"},
    {"profile_add_addr", "contact_page"},
    {"profile_call", "call"},
    {"profile_chat", "chat"},
    {"profile_esg_1", "eco", TGlyphTone::ok},
    {"profile_esg_2", "eco", TGlyphTone::ok},
    {"profile_esg_3", "eco", TGlyphTone::ok},
    {"profile_esg_4", "eco", TGlyphTone::ok},
    {"profile_esg_5", "eco", TGlyphTone::ok},
    {"profile_esg_not", "eco"},
    {"profile_esg_ready", "pending"},
    {"profile_good", "thumb_up"},
    {"profile_history", "history"},
    {"profile_honors1", "military_tech", TGlyphTone::warn},
    {"profile_honors2", "military_tech"},
    {"profile_honors3", "military_tech", TGlyphTone::danger},
    {"profile_mail", "mail_outline"},
    {"profile_mail_label", "alternate_email"},
    {"profile_msg", "mail"},
    {"profile_phone_label", "phone"},
    {"profile_schedule", "event"},
    {"reaction_list", "add_reaction"},
    {"refresh_search", "refresh"},
    {"reset_icon", "restart_alt"},
    {"search_calendar", "calendar_today"},
    {"search_icon", "search"},
    {"search_next", "navigate_next"},
    {"search_prev", "navigate_before"},
    {"selected_group_icon", "folder_shared", TGlyphTone::accent},
    {"setup_chg_pic", "photo_camera"},
    {"sip_mike", "mic"},
    {"sip_mike_vol", "settings_voice"},
    {"sip_speaker", "volume_up"},
    {"sip_speaker_vol", "volume_down"},
    {"time_down", "arrow_drop_down"},
    {"time_up", "arrow_drop_up"},
    {"tit_addr", "contacts", TGlyphTone::accent},
    {"tit_collect", "folder_special", TGlyphTone::accent},
    {"tit_inout_box", "inbox", TGlyphTone::accent},
    {"tit_main", "forum", TGlyphTone::accent},
    {"tit_msg", "mail", TGlyphTone::accent},
    {"tit_notice", "campaign", TGlyphTone::accent},
    {"tit_notify", "notifications_off", TGlyphTone::accent},  // a room's alerts are off
    {"tit_poll", "poll", TGlyphTone::accent},
    {"tit_select_user", "group_add", TGlyphTone::accent},
    {"tit_setup", "settings", TGlyphTone::accent},
    {"tit_sip", "dialpad", TGlyphTone::accent},
    {"tit_sms", "sms", TGlyphTone::accent},
    {"tit_web", "public", TGlyphTone::accent},
    {"top_chat", "chat_bubble_outline"},
    {"top_chat_list", "forum"},
    {"top_msg", "mail_outline"},
    {"top_msg_summary", "summarize"},
    {"trans_arrow", "arrow_forward"},
    {"trans_copy", "content_copy"},
    {"tree_call_msg", "chat", TGlyphTone::info},
    {"tree_call_status", "support_agent", TGlyphTone::ok},
    {"tree_ext_user", "person_outline", TGlyphTone::warn},
    {"tree_msg_file", "attach_file"},
    {"tree_msg_vote", "how_to_vote", TGlyphTone::accent},
    {"tree_phone_absent", "phone_missed", TGlyphTone::danger},
    {"tree_phone_recv", "call_received", TGlyphTone::ok},
    {"tree_phone_send", "call_made", TGlyphTone::info},
    {"urgency_close", "close"},
    {"view_add_addr", "person_add"},
    {"view_add_chat", "add_comment"},
    {"view_add_msg", "edit"},
    {"view_add_noti", "add_alert"},
    {"view_btn_cancel", "cancel"},
    {"view_btn_check", "check_circle_outline", TGlyphTone::ok},
    {"view_btn_download", "download_for_offline", TGlyphTone::accent},
    {"view_cancel_file", "highlight_off", TGlyphTone::danger},
    {"view_chat_emoinfo_close", "close"},
    {"view_chat_emoinfo_favor", "star", TGlyphTone::warn},
    {"view_chat_gif", "gif_box", TGlyphTone::info},
    {"view_chat_linkgoup", "link"},
    {"view_chat_multitext", "unfold_more"},
    {"view_chat_p2p", "swap_horiz", TGlyphTone::info},
    {"view_chat_url_link", "open_in_new"},
    {"view_default", "image"},
    {"view_emo_load_fail", "broken_image"},
    {"view_filelist_noti", "campaign", TGlyphTone::accent},
    {"view_goto_bottom", "arrow_downward"},
    {"view_goto_top", "arrow_upward"},
    {"view_inout_box", "inbox"},
    {"view_ipphone_pickup", "phone_callback", TGlyphTone::ok},
    {"view_list_alram_off", "notifications_off"},
    {"view_list_call", "call"},
    {"view_list_chat", "chat_bubble_outline"},
    {"view_list_check", "check", TGlyphTone::ok},
    {"view_list_del", "delete_outline"},
    {"view_list_edit", "edit"},
    {"view_list_favor", "star", TGlyphTone::warn},
    {"view_list_file", "attach_file"},
    {"view_list_forward", "forward"},
    {"view_list_more", "more_horiz"},
    {"view_list_msg", "mail_outline"},
    {"view_list_msg_reply", "reply"},
    {"view_list_msg_resend", "forward_to_inbox"},
    {"view_list_person", "person_outline"},
    {"view_list_popup", "open_in_new"},
    {"view_list_reply", "reply", TGlyphTone::info},
    {"view_list_urgency", "priority_high", TGlyphTone::danger},
    {"view_list_urgency_ok", "priority_high", TGlyphTone::ok},
    {"view_list_url", "link"},
    {"view_no_svc", "cloud_off"},
    {"view_not_read", "fiber_manual_record", TGlyphTone::danger},
    {"view_noti_go_url", "open_in_new"},
    {"view_noti_important", "new_releases", TGlyphTone::danger},
    {"view_tab_left", "arrow_back_ios_new"},
    {"view_tab_right", "arrow_forward_ios"},
    // The frame folder.
    {"alram_off", "notifications_off"},
    {"big_alram_off", "notifications_off"},
    {"big_alram_on", "notifications_active", TGlyphTone::accent},
    {"big_dnd_off", "do_not_disturb_off"},
    {"big_dnd_on", "do_not_disturb_on", TGlyphTone::danger},
    {"big_fwd_off", "phone_forwarded"},
    {"big_fwd_on", "phone_forwarded", TGlyphTone::info},
    {"big_ivr_off", "voicemail"},
    {"big_ivr_on", "voicemail", TGlyphTone::accent},
    {"call_alert", "ring_volume", TGlyphTone::warn},
    {"call_fwd", "phone_forwarded", TGlyphTone::info},
    {"call_off", "phone_disabled"},
    {"call_on", "phone", TGlyphTone::ok},
    {"call_use", "phone_in_talk", TGlyphTone::danger},
};

// The pictures the text markup places among words: the mark before the detail search's
// link, the phone, mobile and mail marks before a contact's numbers and address, the mark
// before a line's number.
constexpr TGlyphRow kMarkupGlyphs[] = {
    {"search_seq", "manage_search", TGlyphTone::accent},
    {"emo_tel", "call"},
    {"emo_mobile", "smartphone"},
    {"emo_mail", "mail"},
    {"emo_seq", "tag"},
};

// The day states of the trees: glyph and badge colour.
struct TDayRow {
    // Compared with the whole stem, so the row "day_off" does not also take "day_off_am" or
    // "day_off_pm_half", and the order of the rows does not matter.
    const char* name;
    // An icon name of the same kind as in TGlyphRow; recipe_glyph_names() collects it too.
    const char* glyph;
    // Red, green and blue in one number, eight bits each with red highest: 0x3B6EE7 is red 59,
    // green 110, blue 231. QColor::fromRgb() ignores the top byte and gives an opaque colour, so
    // no alpha has to be written.
    unsigned rgb;
};
// These stems have no rows in kGlyphs. recipe_of() searches this table before it gets to the glyph
// tables, and a hit fixes the kind, the colour and the 16 by 16 size together, so a new day state
// needs just one row here.
constexpr TDayRow kDays[] = {
    {"day_abroad_btrip", "flight", 0x3B6EE7},
    {"day_domestic_btrip", "train", 0x3B6EE7},
    {"day_downtown_btrip", "directions_car", 0x3B6EE7},
    {"day_edu", "school", 0x8E44D8},
    {"day_etc", "more_horiz", 0x6C7A89},
    {"day_flex_work", "more_time", 0x16A085},
    {"day_merit_trainning", "military_tech", 0x8E44D8},
    {"day_off", "beach_access", 0xF07F1E},
    {"day_off_am", "wb_twilight", 0xF5A623},
    {"day_off_am_half", "wb_twilight", 0xE0B000},
    {"day_off_pm", "nights_stay", 0xF5A623},
    {"day_off_pm_half", "nights_stay", 0xE0B000},
    {"day_out", "directions_walk", 0x6C7A89},
    {"day_out_act", "work_outline", 0x16A085},
    {"day_out_act_two", "work_history", 0x16A085},
    {"day_research_year_end", "science", 0x8E44D8},
    {"day_shorten_preg_wm", "pregnant_woman", 0xD93F87},
    {"day_sick", "sick", 0xE53E3E},
    {"day_smart_work", "home_work", 0x16A085},
    {"day_work_off", "event_busy", 0x6C7A89},
};

// Sizes and frames named by the window tables; the rest follow the families below.
struct TSizeRow {
    // The stem after recipe_of() has removed "_dark", so a light picture and its dark partner
    // share one size.
    const char* name;
    // The size of a single frame, not of the whole strip: 30, 30, 4 stands for four frames of 30
    // by 30, which is 120 by 30 when they lie side by side.
    int w, h, frames;
};
// A row here overrides family_size(). For example "btn_chat_count" would get four frames of 24 by
// 24 from the "btn_chat_" family but is a single 20 by 20 picture here, and "btn_chat_alert" keeps
// the family's 24 by 24 but has eight frames, because it also has a checked look. Rows count only
// for names that get as far as the glyph part of recipe_of(); the branches before it set their own
// sizes.
constexpr TSizeRow kSizes[] = {
    {"addr_enroll_top", 30, 30, 4},   {"btn_action_users", 20, 20, 4},
    {"btn_add_group", 18, 18, 1},     {"btn_chat_alert", 24, 24, 8},
    {"btn_chat_count", 20, 20, 1},    {"btn_chat_desc", 20, 20, 1},
    {"btn_chat_emo", 30, 30, 4},      {"btn_chat_file", 30, 30, 4},
    {"btn_chat_srh_close", 30, 30, 4}, {"btn_chat_srh_down", 30, 30, 4},
    {"btn_chat_srh_up", 30, 30, 4},   {"btn_chat_srh", 24, 24, 1},
    {"btn_clear_users", 20, 20, 1},   {"btn_close_gray", 20, 20, 1},
    {"btn_detail_add", 22, 22, 1},    {"btn_detail_drop", 22, 22, 1},
    {"btn_org_back", 22, 22, 1},      {"btn_profile_send", 30, 30, 4},
    {"btn_select_chat", 20, 20, 1},   {"btn_select_msg", 20, 20, 1},
    {"btn_msg_close", 18, 18, 1},     {"btn_msg_open", 18, 18, 1},
    {"btn_msg_print", 20, 20, 1},     {"btn_msg_url", 20, 20, 1},
    {"btn_msg_res_date", 20, 20, 1},  {"btn_msg_delete", 30, 30, 1},
    {"btn_msg_forward", 30, 30, 1},   {"btn_msg_more", 30, 30, 1},
    {"btn_msg_reply", 30, 30, 1},     {"btn_msg_reply_all", 30, 30, 1},
    {"btn_msg_res_cancel", 30, 30, 1}, {"btn_msg_res_edit", 30, 30, 1},
    {"btn_msg_resend", 30, 30, 1},    {"btn_msg_summary", 30, 30, 1},
    {"btn_send_msg", 30, 30, 4},      {"btn_vote_close", 16, 16, 1},
    {"btn_vote_delete", 12, 12, 1},   {"btn_icon_sort", 20, 20, 4},
    {"btn_icon_invite", 24, 24, 1},   {"btn_icon_save", 24, 24, 1},
    {"btn_new_openchat", 24, 24, 1},  {"btn_new_openchat_en", 24, 24, 1},
    {"btn_qzoom", 20, 20, 1},         {"btn_filter", 20, 20, 1},
    {"btn_add_group_plus", 24, 24, 1}, {"menu_add_msg", 24, 24, 1},
    {"menu_add_chat", 24, 24, 1},     {"btn_profile_open", 25, 25, 1},
    {"btn_msg_alignright", 25, 25, 1}, {"btn_tree_close", 14, 14, 1},
    {"btn_tree_open", 24, 18, 1},     {"btn_first_view", 24, 24, 1},
    {"btn_last_view", 24, 24, 1},     {"btn_floating_notice", 24, 24, 1},
    {"msg_notice_trans", 16, 18, 1},  {"phone_memo", 16, 18, 1},
    {"notice_info", 16, 18, 1},       {"view_list_urgency", 14, 14, 1},
    {"view_list_urgency_ok", 14, 14, 1}, {"urgency_close", 12, 12, 1},
    {"popup_menu", 30, 30, 4},        {"popup_row_selector", 30, 30, 4},
    {"refresh_search", 30, 30, 4},    {"icon_p_ctrl_pad", 20, 20, 4},
    {"icon_p_ctrl_contacts", 20, 20, 4}, {"icon_p_ctrl_ivr_off", 20, 20, 4},
    {"icon_p_ctrl_ivr_on", 20, 20, 4}, {"icon_p_ctrl_fwd_off", 20, 20, 4},
    {"icon_p_ctrl_fwd_on", 20, 20, 4}, {"icon_p_ctrl_stop", 20, 20, 1},
    {"btn_call_pad_remove", 24, 24, 1}, {"btn_call_pad_call", 28, 28, 1},
    {"search_icon", 16, 16, 1},       {"float_menu_plus", 20, 20, 1},
    {"float_refresh", 20, 20, 1},     {"alert_close", 16, 16, 4},
    {"help_error", 32, 32, 1},        {"help_info", 32, 32, 1},
    {"alert_impt_icon", 16, 16, 1},   {"alert_icon", 16, 16, 1},
    {"alert_egc_icon", 16, 16, 1},    {"alert_default_chat", 32, 32, 1},
    {"alert_default_link", 32, 32, 1}, {"alert_default_msg", 32, 32, 1},
    {"tit_main", 20, 20, 1},          {"chat_remote_pc", 24, 24, 1},
    {"icon_more", 16, 16, 1},         {"view_chat_url_link", 16, 16, 1},
    {"emo_tel", 14, 14, 1},           {"emo_mobile", 14, 14, 1},
    {"emo_mail", 14, 14, 1},          {"emo_seq", 14, 14, 1},
};
// clang-format on

const TGlyphRow* glyph_row(const QString& stem) {
    // Built on the first call and kept for the rest of the run; C++ makes the initialisation of a
    // local static happen once even when threads race for it. The hash stores pointers into the
    // constexpr arrays, which live as long as the program, so the rows returned never dangle.
    static const QHash<QString, const TGlyphRow*> table = [] {
        QHash<QString, const TGlyphRow*> t;
        for (const TGlyphRow& r : kGlyphs) t.insert(QLatin1String(r.name), &r);
        // Inserted after kGlyphs, and QHash::insert() replaces the value of a key it already
        // holds. A name put in both tables would therefore take its markup row, and of two rows
        // with the same name inside one table the later would win.
        for (const TGlyphRow& r : kMarkupGlyphs) t.insert(QLatin1String(r.name), &r);
        return t;
    }();
    // A null result is an ordinary answer, meaning that the stem has no icon of its own;
    // recipe_of() tests for it and takes the fallback glyph.
    return table.value(stem, nullptr);
}

// Finds the explicit size of a stem, or null when its family decides. The scan stops at the first
// match, so of two rows with one name the earlier counts, the reverse of glyph_row(). The returned
// pointer leads into a constexpr table and stays valid.
const TSizeRow* size_row(const QString& stem) {
    for (const TSizeRow& r : kSizes)
        if (stem == QLatin1String(r.name)) return &r;
    return nullptr;
}

// Writes the three size fields together, so that a branch cannot set a new frame size and leave an
// old frame count behind. It overwrites what was there, which lets recipe_of() give a general size
// first and replace it later.
void set_size(TRecipe& r, int w, int h, int frames) {
    r.w = w;
    r.h = h;
    r.frames = frames;
}

// Family sizes of icon pictures: the frame size and the number of state frames.
void family_size(TRecipe& r, const QString& s) {
    // The first prefix that fits decides, so the narrow families have to stand above the wide
    // ones. "icon_func_setup" gets four frames of 30 here; if the "icon_" test came first it would
    // be a single 24 by 24 picture.
    if (s.startsWith(u"icon_func_")) return set_size(r, 30, 30, 4);
    // Has to stay above the "btn_" test near the end, which would make these single pictures of 20
    // by 20 and drop the hover, pressed and disabled frames.
    if (s.startsWith(u"btn_chat_")) return set_size(r, 24, 24, 4);
    // Likewise above "chat_": "chat_line_more" has four state frames while "chat_ready" has one,
    // both at 24 by 24.
    if (s.startsWith(u"chat_line_")) return set_size(r, 24, 24, 4);
    if (s.startsWith(u"draw_")) return set_size(r, 40, 40, 4);
    if (s.startsWith(u"btn_msg_")) return set_size(r, 24, 24, 1);
    // The small marks and tree buttons. "btn_ipphone" is tested without a closing underscore so
    // that the bare name matches along with "btn_ipphone_dnd"; in the same way "btn_web_con" also
    // takes "btn_web_conf", and "btn_birth" takes "btn_birth_prev". A new stem that begins with
    // one of these texts will be 18 by 18 as well.
    if (s.startsWith(u"btn_tree_") || s.startsWith(u"btn_con_") || s.startsWith(u"btn_ipphone") ||
        s == u"btn_mobile_fwd" || s.startsWith(u"btn_web_con") || s == u"btn_work" ||
        s == u"btn_camera" || s.startsWith(u"btn_birth") || s == u"btn_celebrate" ||
        s == u"btn_input_mark" || s == u"btn_more_popup" || s == u"btn_select_dir")
        return set_size(r, 18, 18, 1);
    if (s.startsWith(u"btn_profile_")) return set_size(r, 30, 30, 1);
    // The default for the dial pad's glyph keys, equal to the 40 by 40 that recipe_of() gives the
    // digit keys, so that the two kinds line up. Rows in kSizes make exceptions, such as 28 by 28
    // for "btn_call_pad_call".
    if (s.startsWith(u"btn_call_pad_")) return set_size(r, 40, 40, 1);
    if (s.startsWith(u"big_")) return set_size(r, 64, 64, 1);
    // Tests the beginning of the stem, so it takes "call_on" and "call_fwd" but not the
    // "btn_call_pad_" keys.
    if (s.startsWith(u"call_")) return set_size(r, 20, 20, 1);
    if (s.startsWith(u"chat_")) return set_size(r, 24, 24, 1);
    if (s.startsWith(u"view_")) return set_size(r, 24, 24, 1);
    if (s.startsWith(u"float_")) return set_size(r, 24, 24, 1);
    if (s.startsWith(u"profile_")) return set_size(r, 24, 24, 1);
    if (s.startsWith(u"tit_")) return set_size(r, 20, 20, 1);
    if (s.startsWith(u"icon_")) return set_size(r, 24, 24, 1);
    // The catch-all for buttons, reached when none of the narrower "btn_" families above has
    // returned.
    if (s.startsWith(u"btn_")) return set_size(r, 20, 20, 1);
    // Stems without a known prefix, such as "trans_copy" or "menu_lock", get one 16 by 16 frame,
    // so the recipe has a usable size whatever the name is.
    set_size(r, 16, 16, 1);
}

// Cuts at the last dot, so "a.b.png" gives "a.b". A name without a dot comes back whole, and
// recipe_of() then finds an empty extension and treats it like a PNG name.
QString stem_of(const QString& name) {
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? name : name.left(dot);
}

// True when the string equals one of the names as a whole; prefixes do not count and case matters.
// An empty list gives false. The entries have to be zero-terminated, since the view finds its
// length by looking for the terminator.
bool any_of(const QString& s, std::initializer_list<const char16_t*> names) {
    for (const char16_t* n : names)
        if (s == QStringView(n)) return true;
    return false;
}

// The frame folder's own pictures; false when the name is an ordinary glyph picture.
bool form_recipe(TRecipe& r, const QString& s) {
    // The two variants differ in height alone, 300 against 260. The number field is left as it
    // was, whereas the other logo pictures set it to 1 or 2 to ask for another form of the mark.
    if (s == u"login_logo" || s == u"login_logo_nobutton") {
        r.kind = TRecipeKind::logo;
        set_size(r, 500, s == u"login_logo" ? 300 : 260, 1);
        return true;
    }
    // Tested by ending, so that any prefix may stand before it. "_inactive" needs its own test
    // because the letter before "active" there is "n", not an underscore. The test stands above
    // the "tit_" catch-all, which would otherwise turn a matching title name into a caption band.
    if (s.endsWith(u"_active") || s.endsWith(u"_inactive") || s.endsWith(u"_active_dark") ||
        s.endsWith(u"_inactive_dark")) {
        r.kind = TRecipeKind::caption_buttons;
        r.dark_ground = s.endsWith(u"_dark");
        // 1 asks for the strip of an inactive window and 0 for that of an active one. "contains"
        // is used rather than an ending so that "_inactive_dark" counts too.
        r.number = s.contains(u"inactive") ? 1 : 0;
        // The width is that of the complete strip: one state is a menu slot of 14 and seven
        // buttons of 16, 14 + 112 = 126, and four states make 504. The frame count is 1 because
        // the states are already inside that width, as the painter's caption_buttons() returns
        // them in a single image; a count of 4 would multiply them again. The 14, the 7 and the 16
        // must agree with the slots that the painter draws.
        set_size(r, 4 * (14 + 7 * 16), 16, 1);
        return true;
    }
    // For the divider kind the number chooses the form: 0 and 1 here for normal and bright, while
    // recipe_of() uses 2, 3 and 4 for the splitters and the counter mark. A new form needs a
    // number of its own.
    if (s == u"btn_divider" || s == u"btn_divider_bright") {
        r.kind = TRecipeKind::divider;
        r.number = s == u"btn_divider_bright" ? 1 : 0;
        set_size(r, 12, 12, 1);
        return true;
    }
    // Gives the same glyph, tone and size as the rows for this stem in kGlyphs and kSizes. The
    // form folder stops here and other folders read the tables, so a change of look has to be made
    // in both places.
    if (s == u"help_error") {
        r.glyph = QStringLiteral("error");
        r.tone = TGlyphTone::danger;
        set_size(r, 32, 32, 1);
        return true;
    }
    // The stems that are title tabs in the form folder, with their icons. The same stem can mean
    // something else in another folder: "tit_addr" is a three-frame tab here but a 20 by 20 accent
    // glyph from kGlyphs when form_folder is false. The map is built once and then only read.
    static const QHash<QString, QString> tabs{
        {QStringLiteral("tit_contact"), QStringLiteral("person")},
        {QStringLiteral("tit_addr"), QStringLiteral("contacts")},
        {QStringLiteral("tit_box"), QStringLiteral("inbox")},
        {QStringLiteral("tit_chat"), QStringLiteral("chat")},
        {QStringLiteral("tit_inout"), QStringLiteral("swap_vert")},
        {QStringLiteral("tit_more"), QStringLiteral("more_horiz")},
        {QStringLiteral("tit_noti"), QStringLiteral("campaign")},
        {QStringLiteral("tit_org"), QStringLiteral("account_tree")},
        {QStringLiteral("tit_srh"), QStringLiteral("search")},
        {QStringLiteral("tit_alram_box"), QStringLiteral("notifications")},
        {QStringLiteral("tit_custom1"), QStringLiteral("star")}};
    // Has to be asked before the general "tit_" test below, which would make a caption band of a
    // tab.
    if (tabs.contains(s)) {
        // The title tabs: three frames of 30 (normal, hover, chosen) across, 40 high.
        r.kind = TRecipeKind::title_tab;
        r.glyph = tabs.value(s);
        // The width is one tab's, so the three frames together take 90 by 40. There is no disabled
        // frame, which makes the count differ from the usual four.
        set_size(r, 30, 40, 3);
        return true;
    }
    if (s == u"tit_subject") {
        // The frame icon of the lock and main cards: the program mark.
        r.kind = TRecipeKind::logo;
        // Number 1 asks for the small form of the mark, as "alert_title" does in recipe_of(); 2 is
        // used for the tall picture below.
        r.number = 1;
        set_size(r, 20, 20, 1);
        return true;
    }
    if (s == u"tit_product") {
        // The picture at the left of the upgrade window.
        r.kind = TRecipeKind::logo;
        r.number = 2;
        set_size(r, 170, 312, 1);
        return true;
    }
    // An ordinary glyph whose name merely begins with "tit_". It needs its own branch above the
    // catch-all to keep from becoming a band, and it sets no kind, so the recipe's initial kind
    // stands.
    if (s == u"tit_upgrade") {
        r.glyph = QStringLiteral("system_update");
        set_size(r, 20, 20, 1);
        return true;
    }
    // Takes each "tit_" stem that has not returned above, even one with a glyph row: "tit_msg" is
    // a caption band in the form folder and a mail glyph elsewhere. A new title picture that is
    // not a band therefore has to be handled above this line.
    if (s.startsWith(u"tit_")) {
        // Caption bands: a band narrower than its window is tiled, so a short one is enough;
        // its height is the caption's.
        r.kind = TRecipeKind::caption_strip;
        // The usual caption height. The lines below replace it for the exact stems they name, and
        // other bands keep 32.
        int h = 32;
        if (s == u"tit_center_big") h = 40;
        if (any_of(s, {u"tit_center_small", u"tit_small_center", u"tit_collect_center"})) h = 30;
        if (s == u"tit_login") h = 34;
        // The stem still carries its "_dark" ending here, because form_recipe() runs before
        // recipe_of() strips it.
        r.dark_ground = s.endsWith(u"_dark");
        // 16 is the width of the piece that gets repeated, so it need not follow the width of a
        // window; the height is not repeated and has to be right.
        set_size(r, 16, h, 1);
        return true;
    }
    // This stem has no row in kGlyphs, so without the branch it would be drawn with the fallback
    // glyph as a single 16 by 16 frame.
    if (s == u"top_setup") {
        r.glyph = QStringLiteral("settings");
        set_size(r, 24, 24, 4);
        return true;
    }
    // The recipe is still untouched at this point, since each branch that writes to it returns
    // true. The caller relies on this when it goes on with the same object, so a new branch must
    // not change a field and then fall through.
    return false;
}

}  // namespace

// Turns a file name into the description of the picture to draw. The tests run from special to
// general and the first that fits returns: the form folder's own names, then the file format, then
// the picture families, and last the glyph tables, which accept whatever is left. No name is
// refused; an unknown one ends with the fallback glyph. When adding a family, place it above any
// wider test that would also match, and set kind, size and frames before returning.
TRecipe recipe_of(const QString& name, bool form_folder) {
    TRecipe r;
    const QString s = stem_of(name);
    // The rest of the name from the dot on, such as ".png", or empty when there is no dot. It is
    // lowered, so ".GIF" and ".gif" are one format, while the stem keeps its case and has to match
    // the tables exactly.
    const QString ext = name.mid(s.size()).toLower();
    // Asked before the extension is looked at, so a stem that form_recipe() knows gets its recipe
    // in that folder whatever the format. When it answers false the name goes through the same
    // tests as in any other folder.
    if (form_folder && form_recipe(r, s)) return r;

    // ---- file formats that are not PNG -------------------------------------------------
    if (ext == u".gif") {
        r.kind = TRecipeKind::animation;
        // Animations, program icons and bitmaps are told apart by their stem, which is passed on
        // in the text field because the kind alone does not say which one to draw.
        r.text = s;
        // The one wide animation. The frame count is 1 for it as for the others, since that field
        // counts button states.
        if (s == u"typing_ani")
            set_size(r, 40, 16, 1);
        else
            set_size(r, 16, 16, 1);
        return r;
    }
    if (ext == u".ico") {
        // Presence marks as icons. They share the kind of the PNG marks further down, and the text
        // "ico" set here is what distinguishes them.
        if (s.startsWith(u"state_")) {
            r.kind = TRecipeKind::presence;
            r.text = QStringLiteral("ico");
            // Translates the ending into the state index that the painter's presence() takes: 14
            // and 15 for the two mobile states, otherwise the digits after the six characters of
            // "state_", so "state_3" gives 3. toInt() returns 0 for a tail that is not a number,
            // and 0 is the online state.
            r.number = s == u"state_m_on" ? 14 : s == u"state_m_off" ? 15 : s.mid(6).toInt();
            set_size(r, 16, 16, 1);
            return r;
        }
        // Other icons fall through to here, so the "state_" test has to come first.
        r.kind = TRecipeKind::program_icon;
        r.text = s;
        set_size(r, 32, 32, 1);
        return r;
    }
    if (ext == u".bmp") {
        r.kind = TRecipeKind::bmp;
        r.text = s;
        set_size(r, 16, 16, 1);
        return r;
    }

    // ---- numbered frames of the wait animations ---------------------------------------
    if (s.startsWith(u"loading_big_") || s.startsWith(u"loading_och_big_")) {
        r.kind = TRecipeKind::spinner_frame;
        // The part after the last underscore is the frame's position: "loading_big_07" gives 7,
        // since toInt() reads base ten and a leading zero does not matter. Taking the last part
        // works for both prefixes, although "loading_och_big_" has one underscore more.
        r.number = s.section(u'_', -1).toInt();
        // The two series differ in colour alone: the "och" frames are plain and the others take
        // the accent.
        r.tone = s.startsWith(u"loading_och") ? TGlyphTone::plain : TGlyphTone::accent;
        set_size(r, 32, 32, 1);
        return r;
    }

    // ---- the picture families ------------------------------------------------------------
    static const QRegularExpression state_png(
        QStringLiteral("^(profile_)?state_([0-9]|m_on|m_off)$"));
    // The pattern is anchored at both ends and takes one digit, so "state_plus" does not match and
    // goes on to the next test. The match object lives in the if statement because its captured
    // groups are read in the body.
    if (const auto m = state_png.match(s); m.hasMatch()) {
        r.kind = TRecipeKind::presence;
        const QString v = m.captured(2);
        // The same numbering as for the icon files above; the two places have to stay in step with
        // the painter's presence(). The pattern allows nothing but a digit besides the two mobile
        // names, so toInt() cannot fail here.
        r.number = v == u"m_on" ? 14 : v == u"m_off" ? 15 : v.toInt();
        // The first group is the optional "profile_". It is empty for "state_3", which gives 16,
        // and filled for "profile_state_3", which gives 14.
        const int side = m.captured(1).isEmpty() ? 16 : 14;
        set_size(r, side, side, 1);
        return r;
    }
    if (any_of(s, {u"state_plus", u"state_minus", u"state_plus_s", u"state_minus_s"})) {
        r.kind = TRecipeKind::plus_minus;
        r.number = s.startsWith(u"state_plus") ? 1 : 0;
        // The underscore in the test is essential, since "plus" and "minus" both end in "s"
        // themselves. "state_plus" gives 9 and "state_plus_s" gives 7.
        const int side = s.endsWith(u"_s") ? 7 : 9;
        set_size(r, side, side, 1);
        return r;
    }
    // This stem also has a row in kGlyphs, but the branch returns first, so a change to that row
    // does not alter the picture. Moved below the glyph lookup, the tile's mark would turn into a
    // single 24 by 24 icon.
    if (s == u"view_btn_check") {
        // A gallery tile's mark: four state frames unselected, then four selected.
        r.kind = TRecipeKind::check;
        set_size(r, 20, 20, 8);
        return r;
    }
    if (s == u"btn_check_on" || s == u"btn_check_off") {
        r.kind = TRecipeKind::check;
        // For the plain check and radio pictures the number carries the on state, 1 or 0, because
        // each of them is a single frame. The gallery mark above holds both looks in its eight
        // frames and needs no number.
        r.number = s == u"btn_check_on" ? 1 : 0;
        set_size(r, 16, 16, 1);
        return r;
    }
    if (s == u"btn_radio_on" || s == u"btn_radio_off") {
        r.kind = TRecipeKind::radio;
        r.number = s == u"btn_radio_on" ? 1 : 0;
        set_size(r, 16, 16, 1);
        return r;
    }
    if (s.startsWith(u"noti_badge")) {
        r.kind = TRecipeKind::badge;
        // Three stems carry a text. Any other name gets a null string, which the painter's badge()
        // takes as empty and draws as a dot.
        r.text = s == u"noti_badge_5"     ? QStringLiteral("5")
                 : s == u"noti_badge_8"   ? QStringLiteral("8")
                 : s == u"noti_badge_new" ? QStringLiteral("N")
                                          : QString();
        // "noti_badge" is 18 and "noti_badge2" is 8, both matched as whole names. The rest, such
        // as "noti_badge_new", are 16.
        const int side = s == u"noti_badge" ? 18 : s == u"noti_badge2" ? 8 : 16;
        set_size(r, side, side, 1);
        return r;
    }
    if (s.startsWith(u"no_person") ||
        any_of(s, {u"chat_bot_person", u"birth_person", u"no_link_dadi"})) {
        r.kind = TRecipeKind::person;
        // The variants share one kind and one size, so the stem is handed on to tell a bot or a
        // birthday person from the default one.
        r.text = s;
        set_size(r, 40, 40, 1);
        return r;
    }
    if (s.startsWith(u"file_icon_")) {
        r.kind = TRecipeKind::file_icon;
        // The third part between underscores, counted from zero: "file_icon_pdf_l" splits into
        // file, icon, pdf and l, and part 2 is "pdf". The size ending therefore never gets into
        // the kind.
        const QString kind = s.section(u'_', 2, 2);
        static const QHash<QString, unsigned> colours{
            {QStringLiteral("doc"), 0x2B579A}, {QStringLiteral("hwp"), 0x2E8BD6},
            {QStringLiteral("pdf"), 0xD93A2B}, {QStringLiteral("ppt"), 0xD24726},
            {QStringLiteral("xls"), 0x217346}, {QStringLiteral("etc"), 0x7A8591}};
        // The tag written on the icon is the kind in capitals, "pdf" becoming "PDF"; the general
        // kind "etc" is shown as "FILE" instead.
        r.text = kind == u"etc" ? QStringLiteral("FILE") : kind.toUpper();
        // A kind that is not in the map takes the colour of "etc" and still shows its own letters,
        // so "file_icon_zip" would read "ZIP" without a new row. A row is needed only to give it a
        // colour.
        r.colour = QColor::fromRgb(colours.value(kind, 0x7A8591));
        const int side = s.endsWith(u"_l") ? 32 : 16;
        set_size(r, side, side, 1);
        return r;
    }
    // "reaction_list" is excluded because it is a button with a line icon in kGlyphs, not a face.
    // Without the exception it would be looked up among the faces and found nowhere.
    if (s.startsWith(u"reaction_") && s != u"reaction_list") {
        static const QHash<QString, char32_t> faces{
            {QStringLiteral("smile"), 0x1F60A}, {QStringLiteral("amaze"), 0x1F62E},
            {QStringLiteral("angry"), 0x1F620}, {QStringLiteral("check"), 0x2705},
            {QStringLiteral("cry"), 0x1F622},   {QStringLiteral("curious"), 0x1F914},
            {QStringLiteral("like"), 0x1F44D},  {QStringLiteral("love"), 0x2764}};
        r.kind = TRecipeKind::emoji;
        // Looks up the part after "reaction_", so "reaction_like_s" finds "like" and its "_s"
        // matters only for the size. A face missing from the map gives 0, which the painter's
        // emoji() reads as the end of the sequence, so a new reaction needs an entry here.
        r.emoji[0] = faces.value(s.section(u'_', 1, 1));
        const int side = s.endsWith(u"_s") ? 16 : 24;
        set_size(r, side, side, 1);
        return r;
    }
    for (const TDayRow& d : kDays) {
        // Compares the stem as it came, before any "_dark" is removed. The kind set here gives a
        // white-space-free choice between badge and plain glyph: a day state always carries the
        // colour of its row.
        if (s == QLatin1String(d.name)) {
            r.kind = TRecipeKind::glyph_badge;
            r.glyph = QLatin1String(d.glyph);
            r.colour = QColor::fromRgb(d.rgb);
            set_size(r, 16, 16, 1);
            return r;
        }
    }
    // Labelled pictures: the label comes from the dictionary (Korean for the plain name and
    // "_ko", English for "_en").
    struct TLabel {
        // The stem without a language or theme ending; the loop below adds the endings it accepts.
        const char* stem;
        // The number of the label's entry in the dictionary. It is copied into the recipe in place
        // of the words, so the text is not settled here.
        int number;
        // One size for all languages of a label, so a translation has to fit the same pill.
        int w, h;
    };
    static const TLabel labels[] = {
        {"btn_new_chat", 8000126, 96, 28},     {"btn_new_msg", 8000127, 96, 28},
        {"btn_new_channel", 10000901, 96, 28}, {"btn_owner", 10000902, 36, 16},
        {"open_public", 10000903, 36, 16},     {"open_private", 10000904, 36, 16},
    };
    for (const TLabel& l : labels) {
        const QString base = QLatin1String(l.stem);
        // The endings are compared as whole names instead of by prefix, so a longer stem that
        // begins like one of these is not taken for a label. They do not combine: "btn_owner_dark"
        // matches, but "btn_owner_dark_en" does not.
        if (s == base || s == base + QStringLiteral("_en") || s == base + QStringLiteral("_ko") ||
            s == base + QStringLiteral("_dark")) {
            r.kind = TRecipeKind::pill;
            r.number = l.number;
            // English has to be asked for by name. "btn_owner", "btn_owner_ko" and
            // "btn_owner_dark" all give "ko".
            r.text = s.endsWith(u"_en") ? QStringLiteral("en") : QStringLiteral("ko");
            r.dark_ground = s.endsWith(u"_dark");
            // Tested on the base and not on the full stem, so the language variants of one label
            // share its colour. The private room's mark is the one in the warning tone.
            r.tone = base.startsWith(u"open_private") ? TGlyphTone::warn : TGlyphTone::accent;
            set_size(r, l.w, l.h, 1);
            return r;
        }
    }
    if (s == u"btn_search_tab") {
        r.kind = TRecipeKind::segment;
        // For the segment kind the number names the shape. This stem and the "tab_menu_" pictures
        // use 2, and the "seg_" pieces use 0, 1 and 3.
        r.number = 2;
        set_size(r, 260, 30, 4);
        return r;
    }
    if (s.startsWith(u"seg_")) {
        r.kind = TRecipeKind::segment;
        // "left" gives 0, "mid" gives 1 and any other piece counts as 3. The value 2 is passed
        // over because the pictures around this branch already use it for their own shape.
        r.number = s.contains(u"left") ? 0 : s.contains(u"mid") ? 1 : 3;
        // The chosen piece is told by its colour tone, not by a second frame, as on and off are
        // separate files here.
        r.tone = s.endsWith(u"_on") ? TGlyphTone::accent : TGlyphTone::plain;
        set_size(r, 162, 32, 1);
        return r;
    }
    if (s == u"tab_menu_on" || s == u"tab_menu_off") {
        r.kind = TRecipeKind::segment;
        r.number = 2;
        r.tone = s.endsWith(u"_on") ? TGlyphTone::accent : TGlyphTone::plain;
        set_size(r, 80, 30, 1);
        return r;
    }
    // Has no row in the glyph tables. Without this branch the name would end with the fallback
    // glyph and the single 20 by 20 frame of the "btn_" family, and lose its state frames.
    if (s == u"btn_org_more") {
        r.glyph = QStringLiteral("expand_more");
        set_size(r, 24, 24, 4);
        return r;
    }
    if (s == u"btn_divider") {
        r.kind = TRecipeKind::divider;
        set_size(r, 12, 12, 1);
        return r;
    }
    if (s == u"btn_spliter_horz" || s == u"btn_spliter_vert") {
        r.kind = TRecipeKind::divider;
        // 2 is the horizontal splitter and 3 the vertical one, continuing the divider numbers that
        // form_recipe() begins with 0 and 1.
        r.number = s == u"btn_spliter_horz" ? 2 : 3;
        // The sizes are each other turned round: 40 by 6 for the horizontal grip and 6 by 40 for
        // the vertical one.
        if (r.number == 2)
            set_size(r, 40, 6, 1);
        else
            set_size(r, 6, 40, 1);
        return r;
    }
    if (s == u"emo_on_off_cnt") {
        r.kind = TRecipeKind::divider;
        r.number = 4;
        set_size(r, 9, 14, 1);
        return r;
    }
    if (s == u"lbl_dot") {
        r.kind = TRecipeKind::dot;
        set_size(r, 6, 6, 1);
        return r;
    }
    if (s == u"combo_down") {
        r.glyph = QStringLiteral("expand_more");
        set_size(r, 16, 16, 1);
        return r;
    }
    if (s == u"alert_title") {
        // The company mark at the left of an alert's title band.
        r.kind = TRecipeKind::logo;
        // The same form of the mark as "tit_subject" in the form folder, at 16 instead of 20.
        r.number = 1;
        set_size(r, 16, 16, 1);
        return r;
    }
    if (s == u"btn_empty_btn") {
        // A blank ground: the buttons that show it paint their caption's initials on it.
        r.kind = TRecipeKind::panel;
        r.text = s;
        // Four frames although nothing is written on them, because the ground itself changes with
        // the button's state.
        set_size(r, 30, 30, 4);
        return r;
    }
    if (any_of(s, {u"img_empty", u"view_no_svc", u"chat_noti_back", u"back_download",
                   u"back_upgrade", u"no_thumnail"})) {
        // "view_no_svc" also has a glyph row and belongs by name to the "view_" family. Being
        // caught here makes it a 120 by 120 panel instead of a 24 by 24 icon.
        r.kind = TRecipeKind::panel;
        r.text = s;
        if (s == u"chat_noti_back")
            set_size(r, 300, 40, 1);
        else if (s == u"back_download" || s == u"back_upgrade")
            set_size(r, 18, 18, 1);
        else if (s == u"no_thumnail")
            set_size(r, 100, 100, 1);
        else
            set_size(r, 120, 120, 1);
        // The glyph to place on the panel. "chat_noti_back" is named in none of these lines, so
        // its glyph field keeps its initial value. A new panel stem that should show an icon needs
        // a line here too, and its icon has to be known to recipe_glyph_names().
        if (s == u"view_no_svc") r.glyph = QStringLiteral("cloud_off");
        if (s == u"no_thumnail") r.glyph = QStringLiteral("image");
        if (s == u"back_download") r.glyph = QStringLiteral("download");
        if (s == u"back_upgrade") r.glyph = QStringLiteral("system_update_alt");
        if (s == u"img_empty") r.glyph = QStringLiteral("person_search");
        return r;
    }
    if (s == u"setup_basic_thema" || s == u"setup_dark_thema") {
        r.kind = TRecipeKind::theme_preview;
        // Chooses which theme the preview shows. This is separate from dark_ground, which is not
        // set here.
        r.number = s == u"setup_dark_thema" ? 1 : 0;
        set_size(r, 120, 80, 1);
        return r;
    }
    if (s.startsWith(u"setup_chat_")) {
        r.kind = TRecipeKind::layout_preview;
        // Looks for "only_left" anywhere in the stem, because an "_on" or other ending may follow
        // it; 1 is that layout and 0 the other.
        r.number = s.contains(u"only_left") ? 1 : 0;
        r.tone = s.endsWith(u"_on") ? TGlyphTone::accent : TGlyphTone::plain;
        set_size(r, 120, 80, 1);
        return r;
    }
    // The prefix has 13 characters, so a stem of exactly 14 has one character at index 13:
    // "btn_call_pad_7" gives 7. The length is tested before at(13) is read, as the index would be
    // out of range for the bare prefix. Longer names such as "btn_call_pad_hold" go on to the
    // glyph tables.
    if (s.startsWith(u"btn_call_pad_") && s.size() == 14 && s.at(13).isDigit()) {
        r.kind = TRecipeKind::pill;
        // Marks the pill as a dial key, whose number is the digit itself. The labelled pills above
        // use the same field for "ko" or "en", and their number is a dictionary entry.
        r.text = QStringLiteral("digit");
        r.number = s.at(13).digitValue();
        set_size(r, 40, 40, 1);
        return r;
    }

    // ---- glyph pictures ------------------------------------------------------------------
    QString key = s;
    // Cuts the five characters of "_dark" so that "btn_edit_dark" finds the rows of "btn_edit",
    // and keeps the fact in dark_ground. From here on the lookups have to use key; with s, a dark
    // picture would miss its rows and get the fallback glyph.
    if (key.endsWith(u"_dark")) {
        r.dark_ground = true;
        key.chop(5);
    }
    if (const TGlyphRow* g = glyph_row(key)) {
        r.glyph = QLatin1String(g->glyph);
        r.tone = g->tone;
    } else {
        // A name without a row still gives a complete recipe, so one unknown picture does not stop
        // the others. The tone is left at its initial value.
        r.glyph = QLatin1String(kFallbackGlyph);
    }
    // A room's alert button is checked while its alerts are off.
    if (key == u"btn_chat_alert") r.checked_glyph = QStringLiteral("notifications_off");
    // The explicit row comes first and the family is asked only when there is none, so a single
    // picture can leave its family's size without a change to the prefix tests.
    if (const TSizeRow* z = size_row(key))
        set_size(r, z->w, z->h, z->frames);
    else
        family_size(r, key);
    // Levels and numbered tabs carry their number.
    static const QRegularExpression numbered(QStringLiteral("^(profile_esg_|btn_org_)([0-9])$"));
    // "profile_esg_3" gives 3 and "btn_org_2" gives 2. These stems share one icon within their
    // family, so the number is what tells the pictures apart. "profile_esg_not" has no digit, does
    // not match and leaves the number alone.
    if (const auto m = numbered.match(key); m.hasMatch()) r.number = m.captured(2).toInt();
    // Call buttons and the dial pad's keys sit on discs.
    if (key.startsWith(u"btn_call_pad_") || key.startsWith(u"btn_answer_call") ||
        key.startsWith(u"btn_clear_call") || key.startsWith(u"btn_voice_"))
        r.kind = TRecipeKind::round_icon;
    // Replaces the size found above, which for these stems is the 20 by 20 of the "btn_" family,
    // so it has to stay after the size lookup. The underscore matters again, since "call" itself
    // ends in "l": "btn_answer_call" is 30, "btn_answer_call_l" is 48 and "btn_clear_call_m" is
    // 36.
    if (key.startsWith(u"btn_answer_call") || key.startsWith(u"btn_clear_call")) {
        const int side = key.endsWith(u"_l") ? 48 : key.endsWith(u"_m") ? 36 : 30;
        set_size(r, side, side, 1);
    }
    return r;
}

// Collects the icon names that the recipes can ask for, so that a caller can compare them with
// what the icon font offers. The three tables are read directly and follow any new row by
// themselves; the names written straight into the branches above do not.
QStringList recipe_glyph_names() {
    QStringList names;
    for (const TGlyphRow& r : kGlyphs) names << QLatin1String(r.glyph);
    for (const TGlyphRow& r : kMarkupGlyphs) names << QLatin1String(r.glyph);
    for (const TDayRow& d : kDays) names << QLatin1String(d.glyph);
    // Added by itself because it is used when a lookup fails and need not appear in a table.
    names << QLatin1String(kFallbackGlyph);
    // Names that the code sets outside the tables have to be repeated here by hand. "swap_vert",
    // for instance, occurs only in the tab map of form_recipe(), and "system_update_alt" only in
    // the panel branch, so this list is what reports them. Extend it along with any new literal
    // glyph.
    for (const char* g : {"error",         "person",        "contacts",
                          "inbox",         "chat",          "swap_vert",
                          "more_horiz",    "campaign",      "account_tree",
                          "search",        "notifications", "star",
                          "settings",      "expand_more",   "cloud_off",
                          "image",         "download",      "system_update_alt",
                          "person_search", "smart_toy",     "cake",
                          "phone_in_talk", "ring_volume",   "mail",
                          "lock",          "logout",        "power_settings_new"})
        names << QLatin1String(g);
    // Many rows share an icon, "close" and "call" among them, and the list above repeats some
    // names from the tables. The first occurrence of each is kept, so the result stays in table
    // order and is the same on each call.
    names.removeDuplicates();
    return names;
}
