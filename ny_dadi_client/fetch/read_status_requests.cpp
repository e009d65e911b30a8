// Read status of chat lines and memos.
#include "fetch/read_status_requests.h"

#include <QtEndian>
#include <mutex>

#include "config/dadi_config.h"
#include "core/date_time.h"
#include "core/log_thread.h"
#include "core/text_lookup.h"
#include "core/token_strings.h"
#include "fetch/fetch_jobs.h"
#include "fetch/fetch_reply_rows.h"
#include "fetch/short_requests.h"
#include "model/chat_room_item.h"
#include "net/network_component.h"

namespace {

std::mutex g_calls_lock;
TNY_unread_users_calls g_calls;

TNY_unread_users_calls calls() {
    std::lock_guard guard(g_calls_lock);
    return g_calls;
}

QByteArray stamped_key(const QString& prefix, const TNY_fetch_packet_object& f) {
    return (prefix + f.user_id() + QLatin1Char('_') + get_now_stamp(true)).toUtf8();
}

void put_int(QByteArray& record, int at, qint32 value) {
    qToLittleEndian<qint32>(value, record.data() + at);
}

// The read date as the list shows it.
QString read_date_text(const QString& stamp) {
    if (stamp.contains(QStringLiteral("00000000000000"))) return {};
    const QString local = stamp_to_display(stamp, QStringLiteral("ALL"), true);
    const TDateTime moment = stamp_to_datetime(true, stamp, true);
    // The long time of the texts' language places its morning or afternoon word itself.
    const QString time = format_date_time(QStringLiteral("tt"), moment);
    if (local.isEmpty()) return {};
    return relative_date_text(stamp, true, false) + QLatin1Char(' ') + time;
}

}  // namespace

int splite_unread_user_ids(TNY_fetch_packet_object& f, const QString& body) {
    f.result_value.clear();
    return for_each_xml_row(f, body, false, [&](const TNY_xml_row_slots& s) {
        f.result_value = add_token(f.result_value, s.value(QStringLiteral("chat_user_id")), u'|');
    });
}

bool get_chat_unread_list(TNY_fetch_packet_object& f) {
    const QString tag = QStringLiteral("get_chat_unread_list");
    if (f.sqlParams.isEmpty()) {
        f.set_occurs_error(QStringLiteral("[get_chat_unread_list]SQL parameter is zero."), true,
                           -1);
        return false;
    }
    add_log(QStringLiteral("[DEBUG] get_chat_unread_list[start] room_key=") + f.room_key +
                QStringLiteral(", line key=") + f.sqlParams[0],
            3);
    const bool ok = f.fetch_sql(
        tag, stamped_key(QStringLiteral("GET_TBL_CHAT_RECV_UNREAD_COUNT_USERS_"), f),
        QStringLiteral("SELECT chat_user_id FROM tbl_chat_recv  WHERE room_key = :room_key     "
                       "AND line_key = :line_key      AND read_count = 1 "),
        {{QStringLiteral("room_key"), f.room_key}, {QStringLiteral("line_key"), f.sqlParams[0]}}, 1,
        true, splite_unread_user_ids);
    if (ok)
        add_log(
            QStringLiteral("[DEBUG] get_chat_unread_list[end] row count[%1]").arg(f.DataRowCount),
            3);
    return ok;
}

bool get_chat_unread_user_list(TNY_fetch_packet_object& f) {
    const QString tag = QStringLiteral("get_chat_unread_user_list");
    if (f.room_key.isEmpty()) {
        f.set_occurs_error(QStringLiteral("[get_chat_unread_user_list]The room item is not "
                                          "assigned."),
                           true, -1);
        return false;
    }
    const QString line_key = f.sqlParams.value(0);
    if (line_key.isEmpty()) {
        f.set_occurs_error(QStringLiteral("[get_chat_unread_user_list]The line key is empty."),
                           true, -1);
        return false;
    }
    add_log(QStringLiteral("[DEBUG] get_chat_unread_user_list[start] room_key=") + f.room_key +
                QStringLiteral(" line key=") + line_key,
            3);
    QByteArray record(kUnreadUserRecordSize, '\0');
    put_int(record, 0, f.sqlParams.value(1).trimmed().toInt());
    put_int(record, 4, kUnreadUserRecordSize);
    const QByteArray room = utf8_cut(f.room_key, 128), line = utf8_cut(line_key, 128);
    std::copy(room.begin(), room.end(), record.begin() + 8);
    std::copy(line.begin(), line.end(), record.begin() + 137);
    add_log(QStringLiteral("[DEBUG] %1[read_buffer-TClient_sql_response_record]").arg(tag), 3);
    QByteArray text;
    if (exchange_fixed_record(f, tag, record, {kUnreadUserRecordSize, 268, 0}, text) !=
        TNY_record_answer::text)
        return false;
    f.result_value = QString::fromUtf8(text).trimmed();
    const int n = count_tokens(f.result_value, u'|');
    f.RecordCount += n;
    f.DataRowCount = n;
    add_log(QStringLiteral("[DEBUG] %1[end] row count[%2]").arg(tag).arg(n), 3);
    return true;
}

int splite_read_user_list(TNY_fetch_packet_object& f, const QString& body) {
    add_log(body, 0);
    // The setting bounds the receivers listed, not the XML items walked.
    const int max = config()->Env_msg_max_view_list_person;
    int rows = 0;
    for_each_xml_row(f, body, false, [&](const TNY_xml_row_slots& s) {
        if (rows >= max) return;
        const QString id = s.has(QStringLiteral("msg_recv_id"))
                               ? s.value(QStringLiteral("msg_recv_id"))
                               : s.value(QStringLiteral("user_id"));
        auto row = std::make_unique<TNY_dadi_fetch_fields>();
        row->AddString(QStringLiteral("msg_recv_id"), id);
        row->AddString(QStringLiteral("msg_read_date"),
                       read_date_text(s.value(QStringLiteral("msg_read_date"))));
        // The moment itself beside its text, which sorts as a date only in some languages.
        row->AddString(QStringLiteral("msg_read_stamp"),
                       stamp_to_display(s.value(QStringLiteral("msg_read_date")),
                                        QStringLiteral("ALL"), true));
        f.sqlResult.Push(row.release());
        ++rows;
    });
    return rows;
}

bool get_msg_read_user_list(TNY_fetch_packet_object& f) {
    const QString tag = QStringLiteral("get_msg_read_user_list");
    if (f.sqlParams.isEmpty()) {
        f.set_occurs_error(QStringLiteral("[get_msg_read_user_list]SQL parameter is zero."), true,
                           -1);
        return false;
    }
    add_log(QStringLiteral("[DEBUG] get_msg_read_user_list[start] msg_key(params[0])=") +
                f.sqlParams[0],
            3);
    const bool ok = f.fetch_sql(
        tag, stamped_key(QStringLiteral("GET_MSG_READ_USER_LIST_"), f),
        QStringLiteral("SELECT msg_recv_id, msg_read_date   FROM tbl_msg_read  WHERE msg_key     "
                       "= :msg_key    AND msg_user_id = :msg_user_id "),
        {{QStringLiteral("msg_key"), f.sqlParams[0]},
         {QStringLiteral("msg_user_id"), QString::fromLatin1(f.ansi_user_id())}},
        1, true, splite_read_user_list);
    if (ok)
        add_log(
            QStringLiteral("[DEBUG] get_msg_read_user_list[end] row count[%1]").arg(f.DataRowCount),
            3);
    return ok;
}

void set_unread_users_calls(const TNY_unread_users_calls& c) {
    std::lock_guard guard(g_calls_lock);
    g_calls = c;
}

void show_chat_unread_users(int command, QObject* owner, QObject* parent,
                            const TNY_fetch_error_event& on_error,
                            const TNY_callback_network_error& network_error,
                            const std::function<void(const QString&)>& picked, int y, int x,
                            const QString& line_key, TNY_chat_room_item* room) {
    if (!room) return;
    QString ids;
    int count = 0;
    bool error = false;
    {
        TNY_fetch_packet_object f;
        f.command = 25824;
        f.set_user_id(own_user_id());
        f.sqlDBKind = server_db_kind();
        f.room_item = room;
        f.room_key = room->room_key();
        f.UseAllRead = true;
        f.OnError = on_error;
        f.CallbackErrorEvent = network_error;
        f.sqlParams << line_key << QString::number(command);
        f.Execute();
        ids = f.result_value;
        count = f.RecordCount;
        error = f.OccursError;
    }
    if (error) return;
    const TNY_unread_users_calls c = calls();
    if (count > 0) {
        if (c.open_view_kind_picker)
            c.open_view_kind_picker(owner, parent, x, y, kUnreadUsersPickerKind,
                                    dictionary_text(kUnreadUsersTitleText), ids, picked);
    } else if (c.is_transcript_view && c.is_transcript_view(parent) && c.apply_unread_line_keys) {
        c.apply_unread_line_keys(parent, room, line_key);
    }
}

void install_read_status_requests() {
    using S = TNY_fetch_step;
    set_fetch_request_method(S::get_chat_unread_list, plain_fetch_method(get_chat_unread_list));
    set_fetch_request_method(S::get_chat_unread_user_list,
                             plain_fetch_method(get_chat_unread_user_list));
    set_fetch_request_method(S::get_msg_read_user_list, plain_fetch_method(get_msg_read_user_list));
}
