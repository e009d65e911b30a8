// The mappings between fetch rows and the memo, link-alert and chat records.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "core/fetch_rows.h"

namespace {

using Field = QString TNY_info_message_record::*;

// Every row field gets a value of its own name, so a field read from the wrong column shows.
void fill_row(TNY_dadi_fetch_fields& row, const std::vector<const char*>& names) {
    for (const char* n : names) row.AddString(n, QStringLiteral("v:") + n);
}

TEST(FetchRecordMaps, MemoRowFillsTheRecord) {
    TNY_dadi_fetch_fields row;
    fill_row(row, {"msg_key",       "msg_gubun",         "msg_kind",       "msg_group_id",
                   "res_gubun",     "msg_reply_key",     "msg_res_gubun",  "msg_reply_type",
                   "msg_subject",   "msg_send_id",       "msg_send_name",  "msg_content_src",
                   "msg_content",   "msg_line_num_date", "msg_send_date",  "msg_res_date",
                   "msg_read_date", "msg_file_list",     "use_urgent_opt", "use_survey_opt",
                   "retrieved_flag"});
    row.AddString("msg_recv_ids", "a|b|\rc|\rd|");
    row.AddString("msg_recv_name", "A,B\rC");  // no hidden part
    TNY_info_message_record m;
    m.back_image_file = "old.png";
    m.url = "kept";
    fetch_to_message_record(m, row);

    const std::vector<std::pair<Field, const char*>> expected = {
        {&TNY_info_message_record::msg_key, "msg_key"},
        {&TNY_info_message_record::msg_gubun, "msg_gubun"},
        {&TNY_info_message_record::msg_kind, "msg_kind"},
        {&TNY_info_message_record::msg_group_id, "msg_group_id"},
        {&TNY_info_message_record::res_gubun, "res_gubun"},
        {&TNY_info_message_record::reply_key, "msg_reply_key"},
        {&TNY_info_message_record::msg_res_gubun, "msg_res_gubun"},
        {&TNY_info_message_record::reply_type, "msg_reply_type"},
        {&TNY_info_message_record::subject, "msg_subject"},
        {&TNY_info_message_record::send_id, "msg_send_id"},
        {&TNY_info_message_record::send_name, "msg_send_name"},
        {&TNY_info_message_record::contents, "msg_content_src"},
        {&TNY_info_message_record::decypt_content, "msg_content_src"},
        {&TNY_info_message_record::srh_contents, "msg_content"},
        {&TNY_info_message_record::send_date, "msg_line_num_date"},
        {&TNY_info_message_record::send_dis_date, "msg_send_date"},
        {&TNY_info_message_record::res_date, "msg_res_date"},
        {&TNY_info_message_record::recv_date, "msg_read_date"},
        {&TNY_info_message_record::read_date, "msg_read_date"},
        {&TNY_info_message_record::file_list, "msg_file_list"},
        {&TNY_info_message_record::hot_message, "use_urgent_opt"},
        {&TNY_info_message_record::etc2, "use_urgent_opt"},
        {&TNY_info_message_record::survey_message, "use_survey_opt"},
        {&TNY_info_message_record::etc3, "use_survey_opt"},
        {&TNY_info_message_record::etc1, "retrieved_flag"},
    };
    for (const auto& [field, column] : expected)
        EXPECT_EQ(m.*field, QStringLiteral("v:") + column) << column;
    EXPECT_EQ(m.all_recvids, "a|b|\rc|\rd|");
    EXPECT_EQ(m.dest_recvids, "a|b|");
    EXPECT_EQ(m.dest_refer_recvids, "c|");
    EXPECT_EQ(m.dest_hidden_recvids, "d|");
    EXPECT_EQ(m.dest_recvnames, "A,B");
    EXPECT_EQ(m.dest_refer_recvnames, "C");
    EXPECT_EQ(m.dest_hidden_recvnames, "");
    EXPECT_EQ(m.back_image_file, "");
    EXPECT_EQ(m.url, "kept");  // not a memo column
}

TEST(FetchRecordMaps, AlertRowFillsOnlyItsFields) {
    TNY_dadi_fetch_fields row;
    fill_row(row, {"msg_key", "group_id", "msg_system", "msg_subject", "msg_send_id",
                   "msg_send_name", "msg_line_num_date", "msg_read_date", "msg_send_date",
                   "msg_url", "msg_url_option", "msg_content", "alert_level", "msg_file_list"});
    TNY_info_message_record m;
    m.file_list = "kept";
    m.msg_kind = "kept";
    fetch_to_alert_record(m, row);
    const std::vector<std::pair<Field, const char*>> expected = {
        {&TNY_info_message_record::msg_key, "msg_key"},
        {&TNY_info_message_record::msg_group_id, "group_id"},
        {&TNY_info_message_record::sysname, "msg_system"},
        {&TNY_info_message_record::subject, "msg_subject"},
        {&TNY_info_message_record::send_id, "msg_send_id"},
        {&TNY_info_message_record::send_name, "msg_send_name"},
        {&TNY_info_message_record::recv_real_date, "msg_line_num_date"},
        {&TNY_info_message_record::read_date, "msg_read_date"},
        {&TNY_info_message_record::send_date, "msg_send_date"},
        {&TNY_info_message_record::url, "msg_url"},
        {&TNY_info_message_record::link_opt, "msg_url_option"},
        {&TNY_info_message_record::contents, "msg_content"},
        {&TNY_info_message_record::alert_level, "alert_level"},
    };
    for (const auto& [field, column] : expected)
        EXPECT_EQ(m.*field, QStringLiteral("v:") + column) << column;
    EXPECT_EQ(m.file_list, "kept");
    EXPECT_EQ(m.msg_kind, "kept");
}

TEST(FetchRecordMaps, ChatRecordBecomesTheRoomRow) {
    TNY_info_chat_record r;
    r.room_type = 2;
    r.room_key = "R1";
    r.line_key = "L1";
    r.chat_type = "I";
    r.send_id = "kim";
    r.attend_ids = "kim|lee|";
    r.attend_names = "Kim,Lee";
    r.unread_count = 3;
    r.recv_date = 45000.25;
    r.recv_date_disp = "disp";
    r.last_date = "created";
    r.chat_data_desc = "hello";
    r.font_info.FontName = "Nanum";
    r.room_system_url = "url";
    r.room_members = "2";
    r.chat_gubun = "open";
    r.agile_code = "ac";
    r.agile_title = "at";
    r.open_title = "ot";
    r.use_open_pass = "Y";
    r.open_owner = "lee";
    r.upper_roomkey = "UP";
    TNY_dadi_fetch_fields row;
    row.AssignFrom(r);

    const QStringList order = {
        "room_type",         "room_key",           "line_key",           "chat_type",
        "chat_send_id",      "room_entry_ids",     "room_entry_names",   "room_new_count",
        "room_unread_count", "room_last_date",     "room_last_datetime", "room_create_date",
        "room_last_data",    "room_chat_emo_info", "room_system_url",    "room_members",
        "chat_gubun",        "agile_code",         "agile_title",        "open_title",
        "use_open_pass",     "open_owner",         "upper_room_key"};
    QStringList names;
    row.with_locked([&](const auto& items) {
        for (const auto* f : items) names << f->Fieldname;
    });
    EXPECT_EQ(names, order);
    EXPECT_EQ(row.FieldInteger("room_type"), 2);
    EXPECT_EQ(row.FieldInteger("room_new_count"), 3);
    EXPECT_EQ(row.FieldInteger("room_unread_count"), 0);
    EXPECT_DOUBLE_EQ(row.FieldDate("room_last_date"), 45000.25);
    EXPECT_EQ(row.FieldString("chat_send_id"), "kim");
    EXPECT_EQ(row.FieldString("room_entry_ids"), "kim|lee|");
    EXPECT_EQ(row.FieldString("room_create_date"), "created");
    EXPECT_EQ(row.FieldString("room_last_data"), "hello");
    EXPECT_EQ(row.FieldString("room_chat_emo_info"), "Nanum");
    EXPECT_EQ(row.FieldString("upper_room_key"), "UP");
    EXPECT_EQ(row.FieldString("open_owner"), "lee");
}

}  // namespace
