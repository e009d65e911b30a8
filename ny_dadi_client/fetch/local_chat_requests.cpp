// Local chat history, line search, chat search index and room list; the line-exists question.
#include "fetch/local_chat_requests.h"

#include <variant>

#include "config/dadi_config.h"
#include "config/dadi_rules_globals.h"
#include "core/date_time.h"
#include "core/log_thread.h"
#include "core/token_strings.h"
#include "fetch/chat_history_requests.h"
#include "fetch/fetch_jobs.h"
#include "fetch/local_records.h"
#include "localdb/chat_search_store.h"
#include "localdb/db_files.h"
#include "localdb/store_support.h"

namespace {

constexpr int cum_svr = 1;
constexpr int kLocalChatPage = 20;
// A reply body longer than this says the line exists.
constexpr int kLineExistsBody = 50;

QString col(const TNY_dadi_fetch_fields& r, const char* name) {
    return r.FieldString(QLatin1String(name));
}

}  // namespace

QString chat_search_row_text(const QString& chat_type, QString contents) {
    // A plain line hands its text on untouched (a page of them copies no text).
    const bool reply = chat_type == QLatin1String("TA") || chat_type == QLatin1String("RP");
    if (!reply && chat_type != QLatin1String("R")) return contents;
    return chat_line_display_data(reply ? QStringLiteral("RP") : QStringLiteral("R"), contents);
}

bool get_local_chat_history_goto(TNY_fetch_packet_object& f) {
    const QString tag = QStringLiteral("get_local_chat_history");
    if (!f.DBConnected()) return false;
    f.sqlResult.clear_object();
    if (local_params_missing(f, tag)) return false;
    const QString goto_key = f.sqlParams.value(1);
    QString sql = QStringLiteral("SELECT * FROM tbl_chat_line_recv  WHERE line_key < :line_key ");
    TNY_sql_values values{{QStringLiteral("line_key"), f.sqlParams.value(0)}};
    if (!goto_key.isEmpty()) {
        sql += QStringLiteral(" AND line_key >= :goto_line_key  ORDER BY line_key DESC ");
        values.insert(QStringLiteral("goto_line_key"), goto_key);
    } else {
        sql += QStringLiteral(" ORDER BY line_key DESC LIMIT :limit ");
        values.insert(QStringLiteral("limit"), qint64(chat_page_data_count.load()));
    }
    add_log(QStringLiteral("[get_local_chat_history SQL]") + sql, 3);
    TNY_history_senders senders;
    int rows = 0;
    const bool ok = for_each_local_record(f, tag, sql, values, nullptr, [&](const auto& r) {
        add_local_history_row(f, r);
        senders.add_members(col(r, "chat_type"), col(r, "chat_contents"), 0);
        senders.add(col(r, "chat_send_id"));
        ++rows;
    });
    if (ok) finish_local_read(f, tag, rows, senders.ids.text());
    return false;
}

bool get_local_chat_find_list(TNY_fetch_packet_object& f, bool keep) {
    const QString tag = QStringLiteral("get_local_chat_find_list");
    if (config()->get_use_save_media() == cum_svr) return true;
    if (!f.DBConnected()) return false;
    if (!keep) f.sqlResult.clear_object();
    if (local_params_missing(f, tag, {})) return false;
    // A text line that holds an address is kept as a link line ('L'): it is found as any text.
    const QString sql = QStringLiteral(
        "SELECT line_key, line_num_date, chat_contents   FROM tbl_chat_line_recv  WHERE chat_type "
        "in ('U', 'L', 'RP', 'R')    AND (chat_contents LIKE :find_data" NY_LIKE_ESCAPE
        ") ORDER BY LINE_KEY");
    add_log(QStringLiteral("[get_local_chat_find_list SQL]") + sql, 0);
    QSet<QString> present;
    for (int i = 0; i < f.sqlResult.Count(); ++i)
        present.insert(f.sqlResult.GetFields(i)->FieldString(QStringLiteral("line_key")));
    const bool ok = for_each_local_record(
        f, tag, sql, {{QStringLiteral("find_data"), like_contains(f.sqlParams.value(2))}}, nullptr,
        [&](const auto& r) {
            const QString key = col(r, "line_key");
            if (present.contains(key)) {
                add_log(QStringLiteral("[get_local_chat_find_list SQL] find line_key : ") + key, 0);
                return;
            }
            present.insert(key);
            auto row = std::make_unique<TNY_dadi_fetch_fields>();
            row->AddString(QStringLiteral("line_key"), key);
            row->AddString(QStringLiteral("line_num_date"), col(r, "line_num_date"));
            row->AddString(QStringLiteral("chat_srh_contents"), col(r, "chat_contents"));
            f.sqlResult.Push(row.release());
        });
    if (!ok) return false;
    // The count takes in the rows kept from before.
    const int count = f.sqlResult.Count();
    f.RecordCount += count;
    f.DataRowCount = count;
    add_log(QStringLiteral("[get_local_chat_find_list SQL] record count[%1]").arg(f.RecordCount),
            0);
    return true;
}

namespace {

// How many of a word-index statement's rows (their number first, newest first) hold the first
// limit lines by key for certain: up to the end of the key-order step of the limit-th row (the
// lines of one step come in any order among themselves). Every row on failure.
qint64 word_page_span(const QString& sql, const TNY_sql_values& values, int limit) {
    constexpr qint64 kEvery = -1;  // LIMIT -1: no limit
    TNY_db_session s(chat_search_connection());
    if (!s) return kEvery;
    TNY_sqlite_statement st = s.prepare(sql);
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        if (!sql.contains(u':' + it.key())) continue;
        const QByteArray name = it.key().toUtf8();
        const bool bound = std::holds_alternative<qint64>(it.value())
                               ? st.bind(name.constData(), std::get<qint64>(it.value()))
                               : st.bind(name.constData(), std::get<QString>(it.value()));
        if (!bound) return kEvery;
    }
    qint64 rows = 0, last_step = -1;
    while (st.next()) {
        const qint64 step = st.int64(0) >> 32;
        if (rows >= limit && step != last_step) return rows;
        last_step = step;
        ++rows;
    }
    return st.error().isEmpty() ? rows : kEvery;
}

}  // namespace

bool get_local_chatdata_inout(TNY_fetch_packet_object& f) {
    const QString tag = QStringLiteral("get_local_chatdata_inout");
    if (!f.DBConnected()) return false;
    f.sqlResult.clear_object();
    f.RunAfterReadEvent = false;
    f.PC_read_chat_history = false;
    if (local_params_missing(f, tag)) return false;
    // The index keeps no unread mark, so "NOREAD" orders as any other order does.
    const QString words = chat_line_words_match(chat_search_connection(), f.sqlParams.value(1));
    TNY_sql_values values{{QStringLiteral("keyword"), like_contains(f.sqlParams.value(1))},
                          {QStringLiteral("chat_gubun"), f.sqlParams.value(2)},
                          {QStringLiteral("line_key"), f.sqlParams.value(0)},
                          {QStringLiteral("limit"), qint64(kLocalChatPage)}};
    QString sql = QStringLiteral(
        "select * from tbl_chat_line_srh where chat_contents like :keyword" NY_LIKE_ESCAPE
        "    and line_key < :line_key  and ((chat_gubun = :chat_gubun) or (chat_gubun IS NULL) "
        "or (chat_gubun = '')) ORDER BY line_key DESC LIMIT :limit");
    if (!words.isEmpty()) {
        // Through the word index, which hands the lines by the order of their keys, newest
        // first: the page lies among the matches from the key-order step of its last line up
        // (lines in one step come in any order among themselves).
        const QString matches =
            QLatin1String(kChatLineWordsFrom) +
            QStringLiteral(
                " WHERE w.chat_contents MATCH :words AND w.docid < :docid_below AND "
                "s.chat_contents LIKE :keyword" NY_LIKE_ESCAPE
                " AND s.line_key < :line_key AND ((s.chat_gubun = :chat_gubun) OR "
                "(s.chat_gubun IS NULL) OR (s.chat_gubun = ''))");
        values.insert(QStringLiteral("words"), words);
        values.insert(QStringLiteral("docid_below"), chat_line_words_below(f.sqlParams.value(0)));
        // The matches come newest first by their number: the page's span is read up to the
        // end of its last step, and only those lines are sorted by key.
        sql = QStringLiteral("SELECT * FROM (SELECT s.* FROM ") + matches +
              QStringLiteral(
                  " ORDER BY w.docid DESC LIMIT :span) ORDER BY line_key DESC LIMIT "
                  ":limit");
        values.insert(QStringLiteral("span"),
                      qint64(word_page_span(QStringLiteral("SELECT w.docid FROM ") + matches +
                                                QStringLiteral(" ORDER BY w.docid DESC"),
                                            values, kLocalChatPage)));
    }
    add_log(QStringLiteral("[get_local_chatdata_inout SQL]") + sql, 0);
    QString ids;
    int rows = 0;
    const bool ok =
        for_each_local_record(f, tag, sql, values, &chat_search_connection(), [&](const auto& r) {
            auto row = std::make_unique<TNY_dadi_fetch_fields>();
            row->AddString(QStringLiteral("room_key"), col(r, "room_key"));
            row->AddString(QStringLiteral("line_key"), col(r, "line_key"));
            row->AddString(QStringLiteral("send_date"), col(r, "line_num_date"));
            row->AddString(QStringLiteral("chat_contents"),
                           chat_search_row_text(col(r, "chat_type"), col(r, "chat_contents")));
            row->AddString(QStringLiteral("send_id"), col(r, "chat_send_id"));
            f.sqlResult.Push(row.release());
            ids = add_token(ids, col(r, "chat_send_id"), u'|');
            ++rows;
        });
    if (ok) finish_local_read(f, tag, rows, ids);
    return false;
}

bool get_local_chatlist_inout(TNY_fetch_packet_object& f) {
    const QString tag = QStringLiteral("get_local_chatlist_inout");
    if (!f.DBConnected()) return false;
    f.sqlResult.clear_object();
    f.RunAfterReadEvent = false;
    f.PC_read_chat_history = false;
    if (local_params_missing(f, tag)) return false;
    QString sql = QStringLiteral(
        "  SELECT *, CASE WHEN unread_count > 0 THEN 1 ELSE 0 END AS unread FROM tbl_chat_list "
        "  WHERE last_date_time < :last_date_time AND room_state <> :room_state "
        "  AND room_gubun = :room_gubun AND owner_id = :owner_id ");
    TNY_sql_values values{{QStringLiteral("owner_id"), own_user_id()},
                          {QStringLiteral("room_gubun"), f.sqlParams.value(2)},
                          {QStringLiteral("room_state"), QStringLiteral("O")},
                          {QStringLiteral("last_date_time"), f.sqlParams.value(0)},
                          {QStringLiteral("limit"), qint64(kLocalChatPage)}};
    const QString members = f.sqlParams.value(1);
    if (!members.isEmpty()) {
        sql += QStringLiteral("     AND room_users like :keyword" NY_LIKE_ESCAPE " ");
        values.insert(QStringLiteral("keyword"), like_contains(members));
    }
    sql += f.sqlOrder == QLatin1String("NOREAD")
               ? QStringLiteral("ORDER BY unread DESC, last_date_time DESC LIMIT :limit")
               : QStringLiteral("ORDER BY last_date_time DESC LIMIT :limit");
    add_log(QStringLiteral("[get_local_chatlist_inout SQL]") + sql, 0);
    QString ids;
    int rows = 0;
    const bool ok =
        for_each_local_record(f, tag, sql, values, &chat_list_connection(), [&](const auto& r) {
            auto row = std::make_unique<TNY_dadi_fetch_fields>();
            const auto text = [&](const char* name) {
                row->AddString(QLatin1String(name), col(r, name));
            };
            text("room_key");
            text("room_type");
            text("room_title");
            row->AddInteger(QStringLiteral("room_favor"), col(r, "room_favor").toInt());
            text("room_favor_date");
            text("last_line_key");
            text("last_date_time");
            text("last_chat_type");
            text("last_chat_data");
            text("room_gubun");
            text("room_users");
            row->AddInteger(QStringLiteral("unread_count"), col(r, "unread_count").toInt());
            text("list_etc1");
            text("list_etc2");
            text("list_etc3");
            f.sqlResult.Push(row.release());
            ids = add_token(ids, col(r, "list_etc1"), u'|');
            ++rows;
        });
    if (ok) finish_local_read(f, tag, rows, ids);
    return false;
}

bool get_linekey_exist(TNY_fetch_packet_object& f) {
    const QString tag = QStringLiteral("get_linekey_exist");
    if (local_params_missing(f, tag)) return false;
    TNY_named_query q;
    q.tag = tag;
    q.key =
        (QStringLiteral("GET_CHAT_LINE_INFO") + get_now_stamp(true) + u'_' + f.user_id()).toUtf8();
    q.name = QStringLiteral("GET_CHAT_LINE_INFO");
    q.params = {{QStringLiteral("ROOM_KEY"), f.sqlParams.value(0)},
                {QStringLiteral("LINE_KEY"), f.sqlParams.value(1)}};
    q.utf8 = true;
    q.follow_compress = true;
    // The answer is the size of the reply alone: no rows are read from it.
    if (!send_named_query(f, q, [](TNY_fetch_packet_object&, const QString&) { return 0; }))
        return false;
    f.result_value = f.return_ansi_string().size() > kLineExistsBody ? QStringLiteral("TRUE")
                                                                     : QStringLiteral("FALSE");
    return true;
}

void install_local_chat_requests() {
    using S = TNY_fetch_step;
    set_fetch_request_method(S::get_local_chat_history_goto,
                             plain_fetch_method(get_local_chat_history_goto));
    set_fetch_request_method(S::get_local_chat_find_list,
                             [](TNY_fetch_packet_object& f, const QString&) {
                                 return get_local_chat_find_list(f, true);
                             });
    set_fetch_request_method(S::get_local_chatdata_inout,
                             plain_fetch_method(get_local_chatdata_inout));
    set_fetch_request_method(S::get_local_chatlist_inout,
                             plain_fetch_method(get_local_chatlist_inout));
    set_fetch_request_method(S::get_linekey_exist, plain_fetch_method(get_linekey_exist));
}
