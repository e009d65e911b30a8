// The value records that carry one memo or link alert, one chat line or room event, and one
// telephone event between the packet parsers, the data model and the views. They are plain
// values, copied freely; record_defaults.h resets them before a parser fills one.
#pragma once

#include <QString>
#include <cstdint>

#include "core/date_time.h"

// The font of a chat line. FontStyle holds the style bits (bold 1, italic 2, underline 4,
// strike-out 8); FontColor is a 32-bit colour value.
struct TNYChatViewFontInfo {
    QString FontName;
    int FontSize = 0;
    int FontStyle = 0;
    uint32_t FontColor = 0;
};

// One memo or link alert.
struct TNY_info_message_record {
    int cmd = 0;
    int unread_count = 0;
    QString msg_result;
    int msg_reg_gubun = 0;
    bool send_kind_msg = false;
    bool send_save = false;
    bool send_use_confirm_msg = false;
    bool use_binary = false;
    QString msg_key, action, sysname, encrypt_key, msg_gubun, msg_kind, msg_group_id, res_gubun,
        msg_res_gubun, subject, send_id, send_name, contents, decypt_content, srh_contents,
        all_recvids, recvids, dest_recvids, dest_refer_recvids, dest_hidden_recvids, recvnames,
        dest_recvnames, dest_refer_recvnames, dest_hidden_recvnames, send_date, send_dis_date,
        res_date, recv_date, recv_real_date, read_date, file_list, url, link_opt, back_image_file,
        etc1, etc2, etc3, reply_key, reply_type, hot_message, survey_message, send_device, json,
        alert_level;
};

// One chat line or room event as decoded from its packet.
struct TNY_info_chat_record {
    bool alert_popup = false;
    bool alert_sound = false;
    int alert_shake = 0;  // 1 a window was shaken, 0 not, -1 not decided
    int remote_kind = 0;  // remote-PC event kind; -1 none
    int room_type = 0;    // 1 one-to-one, 2 group
    QString room_key, line_key, real_line_key, reply_line_key, encrypt_key;
    bool unread_line = false;
    int unread_count = 0;
    QString send_date;
    TDateTime recv_date = 0;
    QString recv_date_disp, last_date;
    int chat_cmd = 0;
    QString chat_type, chat_key, chat_data, chat_data_desc, destid, send_id, send_name, attend_ids,
        attend_names, room_members, attend_ids_noself, room_system_url;
    TNYChatViewFontInfo font_info;
    QString room_title, room_favor, room_favor_date, room_state, chat_gubun, agile_code,
        agile_title, use_open_pass, open_title, open_owner, upper_roomkey, send_device, target_id,
        thread_key;
};

// One telephone event.
struct TNY_info_ipphone_record {
    bool voc_use = false;
    QString voc_kind;
    bool monitor = false;
    bool monitor_stop = false;
    QString error_code, succ_code;
    bool service = false;
    bool call_ctrl = false;
    bool call_presence = false;
    QString call_party, call_state, call_co_gubun, call_conf, call_make_gubun, call_id, call_new_id,
        num, key_num, caller_num, called_num, join_num, join_id, join_name, redirect_num;
    int call_count = 0;
    QString call_reason, call_cause, call_nostate, call_sysdiscon, call_allocate_disconnect,
        fwd_type;
    bool fwd_use = false;
    QString fwd_num;
    bool dnd_use = false;
    QString phone, cid_info, mcid_type, rec_type, rec_url, redirect_Info;
};
