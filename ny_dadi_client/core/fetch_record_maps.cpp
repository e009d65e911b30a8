// The fixed mappings between fetch rows and the memo, link-alert and chat records.
#include "core/fetch_rows.h"
#include "core/token_strings.h"

void TNY_dadi_fetch_fields::AssignFrom(const TNY_info_chat_record& r) {
    AddInteger(QStringLiteral("room_type"), r.room_type);
    AddString(QStringLiteral("room_key"), r.room_key);
    AddString(QStringLiteral("line_key"), r.line_key);
    AddString(QStringLiteral("chat_type"), r.chat_type);
    AddString(QStringLiteral("chat_send_id"), r.send_id);
    AddString(QStringLiteral("room_entry_ids"), r.attend_ids);
    AddString(QStringLiteral("room_entry_names"), r.attend_names);
    AddInteger(QStringLiteral("room_new_count"), r.unread_count);
    AddInteger(QStringLiteral("room_unread_count"), 0);
    AddDate(QStringLiteral("room_last_date"), r.recv_date);
    AddString(QStringLiteral("room_last_datetime"), r.recv_date_disp);
    AddString(QStringLiteral("room_create_date"), r.last_date);
    AddString(QStringLiteral("room_last_data"), r.chat_data_desc);
    AddString(QStringLiteral("room_chat_emo_info"), r.font_info.FontName);
    AddString(QStringLiteral("room_system_url"), r.room_system_url);
    AddString(QStringLiteral("room_members"), r.room_members);
    AddString(QStringLiteral("chat_gubun"), r.chat_gubun);
    AddString(QStringLiteral("agile_code"), r.agile_code);
    AddString(QStringLiteral("agile_title"), r.agile_title);
    AddString(QStringLiteral("open_title"), r.open_title);
    AddString(QStringLiteral("use_open_pass"), r.use_open_pass);
    AddString(QStringLiteral("open_owner"), r.open_owner);
    AddString(QStringLiteral("upper_room_key"), r.upper_roomkey);
}

void fetch_to_message_record(TNY_info_message_record& m, const TNY_dadi_fetch_fields& row) {
    const auto f = [&row](const char* name) { return row.FieldString(QLatin1String(name)); };
    m.msg_key = f("msg_key");
    m.msg_gubun = f("msg_gubun");
    m.msg_kind = f("msg_kind");
    m.msg_group_id = f("msg_group_id");
    m.res_gubun = f("res_gubun");
    m.reply_key = f("msg_reply_key");
    m.msg_res_gubun = f("msg_res_gubun");
    m.reply_type = f("msg_reply_type");
    m.subject = f("msg_subject");
    m.send_id = f("msg_send_id");
    m.send_name = f("msg_send_name");
    m.contents = f("msg_content_src");
    m.decypt_content = m.contents;
    m.srh_contents = f("msg_content");
    m.all_recvids = f("msg_recv_ids");
    m.dest_recvids = get_token(1, m.all_recvids, QLatin1Char('\r'));
    m.dest_refer_recvids = get_token(2, m.all_recvids, QLatin1Char('\r'));
    m.dest_hidden_recvids = get_token(3, m.all_recvids, QLatin1Char('\r'));
    m.recvnames = f("msg_recv_name");
    m.dest_recvnames = get_token(1, m.recvnames, QLatin1Char('\r'));
    m.dest_refer_recvnames = get_token(2, m.recvnames, QLatin1Char('\r'));
    m.dest_hidden_recvnames = get_token(3, m.recvnames, QLatin1Char('\r'));
    m.send_date = f("msg_line_num_date");
    m.send_dis_date = f("msg_send_date");
    m.res_date = f("msg_res_date");
    m.recv_date = f("msg_read_date");
    m.read_date = m.recv_date;
    m.file_list = f("msg_file_list");
    m.back_image_file.clear();
    m.hot_message = f("use_urgent_opt");
    m.etc2 = m.hot_message;
    m.survey_message = f("use_survey_opt");
    m.etc3 = m.survey_message;
    m.etc1 = f("retrieved_flag");
}

void fetch_to_alert_record(TNY_info_message_record& m, const TNY_dadi_fetch_fields& row) {
    const auto f = [&row](const char* name) { return row.FieldString(QLatin1String(name)); };
    m.msg_key = f("msg_key");
    m.msg_group_id = f("group_id");
    m.sysname = f("msg_system");
    m.subject = f("msg_subject");
    m.send_id = f("msg_send_id");
    m.send_name = f("msg_send_name");
    m.recv_real_date = f("msg_line_num_date");
    m.read_date = f("msg_read_date");
    m.send_date = f("msg_send_date");
    m.url = f("msg_url");
    m.link_opt = f("msg_url_option");
    m.contents = f("msg_content");
    m.alert_level = f("alert_level");
}
