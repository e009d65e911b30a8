// Chat content search, unread-line correction and the room notice check.
#include "fetch/chat_content_requests.h"

#include "config/dadi_rules_globals.h"
#include "core/date_time.h"
#include "core/folders.h"
#include "core/log_thread.h"
#include "fetch/chat_history_requests.h"
#include "fetch/fetch_jobs.h"
#include "fetch/fetch_reply_rows.h"
#include "fetch/local_records.h"
#include "fetch/sql_dialects.h"
#include "localdb/chat_search_store.h"
#include "localdb/db_files.h"
#include "localdb/store_support.h"
#include "model/friends.h"

namespace {

constexpr int kLineKeyMax = 16;

bool is_picture_name(const QString& file) {
    return is_image_file(file) || file.endsWith(QLatin1String(".img"), Qt::CaseInsensitive);
}

bool is_listed_text_type(const QString& type) {
    for (const char* t : {"U", "PE", "PD", "LA", "P", "E"})
        if (type == QLatin1String(t)) return true;
    return false;
}

}  // namespace

bool find_chat_content_search(TNY_fetch_packet_object& f) {
    const QString tag = QStringLiteral("find_chat_content_search");
    if (local_params_missing(f, tag)) return false;
    const QString word = f.sqlParams[0];
    add_log(QStringLiteral("[find_chat_content_search SQL=") + f.room_key + QLatin1Char(']'), 0);
    TNY_id_list ids;
    int rows = 0;
    // The word index names the lines that hold the word in either column; the keyword matches
    // as plain text ('%' and '_' escaped), so the index serves any keyword.
    const QString words = chat_line_words_match(chat_search_connection(), word);
    TNY_sql_values values{{QStringLiteral("find_data"), like_contains(word)}};
    if (!words.isEmpty()) values.insert(QStringLiteral("words"), words);
    const QString holds = QStringLiteral("(s.chat_contents LIKE :find_data" NY_LIKE_ESCAPE
                                         " OR s.chat_send_name LIKE :find_data" NY_LIKE_ESCAPE
                                         ") ORDER BY s.line_num_date DESC");
    const QString columns = QStringLiteral(
        "SELECT s.room_key, s.line_key, s.line_num_date, s.chat_type, s.chat_send_id, "
        "s.chat_contents FROM ");
    // Every line holding the word is the answer: the rows are made from the statement's
    // columns, with no record of all of them first.
    TNY_local_row::Repeat room, sender_text;
    const bool ok = for_each_local_row(
        f, tag,
        words.isEmpty()
            ? columns + QStringLiteral("tbl_chat_line_srh s WHERE ") + holds
            : columns + QLatin1String(kChatLineWordsFrom) +
                  QStringLiteral(" WHERE w.tbl_chat_line_words MATCH :words AND ") + holds,
        values, &chat_search_connection(), [&](const TNY_local_row& r) {
            const QString type = r.FieldString("chat_type");
            if (type != QLatin1String("R") && !is_listed_text_type(type)) return;
            const QString contents = r.FieldString("chat_contents");
            QString sender = r.FieldString("chat_send_id", sender_text);
            auto row = std::make_unique<TNY_dadi_fetch_fields>();
            const auto text = [&](const char* field, const QString& value) {
                row->AddString(QLatin1String(field), value);
            };
            const QString date = r.FieldString("line_num_date");
            text("sort_value", date);
            text("room_key", r.FieldString("room_key", room));
            text("line_key", r.FieldString("line_key"));
            text("line_num_date", date);
            text("chat_send_id", sender);
            text("chat_type", type);
            if (type == QLatin1String("R")) {
                const QStringList lines = contents.split(QLatin1Char('\r'));
                const QString info = lines.value(0);
                const QString file = info.section(QLatin1Char('|'), 0, 0);
                const bool picture = is_picture_name(file);
                // A picture is listed for its name only, not for a sender that matched.
                if (picture && !file.contains(word, Qt::CaseInsensitive)) return;
                text("chat_contents", picture ? QString() : file);
                text("chat_image", lines.value(1));
                text("chat_filename", file);
                text("chat_fileinfo", info);
            } else {
                text("chat_contents", contents);
            }
            f.sqlResult.Push(row.release());
            if (!user_friends().find_user(sender)) ids.add(sender);
            ++rows;
        });
    if (!ok) return false;
    f.search_user_ids = ids.text();
    f.RecordCount += rows;
    f.DataRowCount = rows;
    return true;
}

int splite_adjust_unread_count(TNY_fetch_packet_object& f, const QString& body) {
    if (!f.UseAllRead) f.sqlResult.clear_object();
    int rows = 0;
    for_each_xml_row(f, body, true, [&](const TNY_xml_row_slots& s) {
        const QString key = s.value(QStringLiteral("line_key"));
        if (f.UseAllRead) {
            if (f.sqlParams.isEmpty()) {
                f.AllReadEof = true;
            } else if (key.size() > kLineKeyMax) {
                return;
            } else if (f.UseAllReadLastKey != key) {
                f.UseAllReadLastKey = key;
                if (f.sqlParams.size() < 2) f.sqlParams.resize(2);
                f.sqlParams[1] = key;
            } else {
                f.AllReadEof = true;
            }
        }
        auto row = std::make_unique<TNY_dadi_fetch_fields>();
        row->AddString(QStringLiteral("line_key"), key);
        row->AddString(QStringLiteral("line_num_rdate"), key);
        row->AddInteger(QStringLiteral("unread_count"),
                        s.value(QStringLiteral("unread_count")).trimmed().toInt());
        f.sqlResult.Push(row.release());
        ++rows;
    });
    return rows;
}

bool get_adjust_unread_count(TNY_fetch_packet_object& f) {
    const QString tag = QStringLiteral("get_adjust_unread_count");
    if (f.sqlParams.isEmpty()) {
        f.set_occurs_error(QStringLiteral("[get_adjust_unread_count]SQL parameter is zero."), true,
                           -1);
        return false;
    }
    const QString p0 = f.sqlParams.value(0), p1 = f.sqlParams.value(1);
    if (f.UseAllRead && p1 == f.PrevParamKey) {
        add_log(QStringLiteral("[get_adjust_unread_count] The FPrevParamKey valus is same the "
                               "FsqlParams[1] value."),
                3);
        f.AllReadEof = true;
        return false;
    }
    f.PrevParamKey = p1;
    if (f.FetchRowCount < 1) f.FetchRowCount = fetch_page_count;
    add_log(QStringLiteral("[DEBUG] get_adjust_unread_count[start] params[0]=") + p0 +
                QStringLiteral(", params[1]=") + p1,
            3);
    const QByteArray key = (QStringLiteral("GET_TBL_CHAT_RECV_LINE_") + f.user_id() +
                            QLatin1Char('_') + get_now_stamp(true))
                               .toUtf8();
    const bool ok = f.fetch_sql(tag, key, sql_chat_unread_before_key(f.sqlDBKind),
                                {{QStringLiteral("room_key"), p0},
                                 {QStringLiteral("fr_line_num_date"), p1},
                                 {QStringLiteral("chat_user_id"), f.user_id()},
                                 {QStringLiteral("to_rows"), qint64(f.FetchRowCount)}},
                                1, true, splite_adjust_unread_count);
    if (ok)
        add_log(QStringLiteral("[DEBUG] get_adjust_unread_count[end] row count[%1]")
                    .arg(f.DataRowCount),
                3);
    return ok;
}

bool get_chat_notice_check(TNY_fetch_packet_object& f) {
    const QString tag = QStringLiteral("get_chat_notice_check");
    TNY_named_query q;
    q.tag = tag;
    q.key = (QStringLiteral("GET_CHAT_NOTICE_CHECK_") + get_now_stamp(true) + QLatin1Char('_') +
             f.user_id())
                .toUtf8();
    q.name = QStringLiteral("CHAT_NOTICE_INFO");
    q.params = {{QStringLiteral("ROOM_KEY"), f.sqlParams.value(0)}};
    q.marker = room_kind_marker(f.sqlParams.value(1));
    q.utf8 = true;
    if (!send_named_query(f, q, [](TNY_fetch_packet_object& c, const QString& body) {
            return splite_chat_history(c, body, QStringLiteral("noti"));
        }))
        return false;
    add_log(QStringLiteral("[get_chat_notice_check] end[%1] row count[%2]")
                .arg(f.command_name())
                .arg(f.DataRowCount),
            0);
    return true;
}

void install_chat_content_requests() {
    using S = TNY_fetch_step;
    set_fetch_request_method(S::find_chat_content_search,
                             plain_fetch_method(find_chat_content_search));
    set_fetch_request_method(S::get_adjust_unread_count,
                             plain_fetch_method(get_adjust_unread_count));
    set_fetch_request_method(S::get_chat_notice_check, plain_fetch_method(get_chat_notice_check));
}
