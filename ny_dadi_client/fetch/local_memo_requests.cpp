// Local memo boxes, search and group history on the memo file.
#include "fetch/local_memo_requests.h"

#include <array>
#include <utility>
#include <vector>

#include "config/dadi_config.h"
#include "config/names_search.h"
#include "core/cipher_hash.h"
#include "core/date_time.h"
#include "core/html_text.h"
#include "core/log_thread.h"
#include "core/text_lookup.h"
#include "core/token_strings.h"
#include "fetch/fetch_jobs.h"
#include "fetch/fetch_reply_rows.h"
#include "fetch/local_records.h"
#include "fetch/memo_list_requests.h"
#include "fetch/sql_dialects.h"
#include "localdb/memo_store.h"
#include "localdb/store_support.h"
#include "model/list_lines.h"

namespace {

constexpr int cum_svr = 1, cum_only_svr = 3;
// The read date of a memo nobody has read yet.
const QString kUnread = QStringLiteral("00000000000000000");

QString col(const TNY_dadi_fetch_fields& r, const char* name) {
    return r.FieldString(QLatin1String(name));
}
QString col(const TNY_local_row& r, const char* name) {
    return r.FieldString(name);
}

QString tf(bool b) {
    return b ? QStringLiteral("True") : QStringLiteral("False");
}

// The head of the box statements: every column and whether the memo is unread.
QString box_select() {
    return QStringLiteral(
               "  SELECT *, CASE WHEN msg_read_date = '%1' THEN 1 ELSE 0 END AS msg_noread "
               "  FROM tbl_message b WHERE b.msg_kind = :msg_kind ")
        .arg(kUnread);
}

// The three recipient lists joined by CR, made in one allocation (a page joins a score).
QString joined_ids(const QString& to, const QString& copy, const QString& hidden) {
    QString out;
    out.reserve(to.size() + copy.size() + hidden.size() + 2);
    out.append(to).append(u'\r').append(copy).append(u'\r').append(hidden);
    return out;
}

// The bound name of keyword i (from 1).
QString keyword_name(int i) {
    return QStringLiteral("key_word%1").arg(i);
}

// The columns a memo row is made of, the recipient lists joined by CR.
struct TMemoRecord {
    QString key, kind, gubun, subject, file_list, send_id, send_name, send_date, recv_ids,
        recv_name, read_date, res_date, content, etc1, etc2;
    // Whether the body is UTF-8 text: only the trace line reads it.
    [[nodiscard]] bool utf8() const { return is_utf8_text(content); }
    template <class Row>
    explicit TMemoRecord(const Row& r)
        : key(col(r, "msg_key")),
          kind(col(r, "msg_kind")),
          gubun(col(r, "msg_gubun")),
          subject(col(r, "msg_subject")),
          file_list(col(r, "msg_file_list")),
          send_id(col(r, "msg_send_id")),
          send_name(col(r, "msg_send_name")),
          send_date(col(r, "msg_send_date")),
          recv_ids(joined_ids(col(r, "msg_recv_ids"), col(r, "msg_refer_recv_ids"),
                              col(r, "msg_hidden_recv_ids"))),
          recv_name(col(r, "msg_recv_name")),
          read_date(col(r, "msg_read_date")),
          res_date(col(r, "msg_res_date")),
          content(col(r, "msg_content")),
          etc1(col(r, "msg_etc1")),
          etc2(col(r, "msg_etc2")) {}
};

using TField = std::pair<QString, QString>;

// The head fields of a memo row and the caller's tail fields after them, in that order. The
// texts only the row shows are moved out of the record; key, kind, sender, date and recipients
// stay for the caller.
template <class... Tail>
std::array<TField, 16 + sizeof...(Tail)> memo_fields(TMemoRecord& m, TNY_zone_days& days,
                                                     QString recv_name, Tail&&... tail) {
    // Literal names (a page adds a score of fields a row, none copying its name).
    return {{
        {QStringLiteral("is_server"), QStringLiteral("FALSE")},
        {QStringLiteral("msg_key"), m.key},
        {QStringLiteral("msg_kind"), m.kind},
        {QStringLiteral("msg_gubun"), std::move(m.gubun)},
        {QStringLiteral("msg_subject"), std::move(m.subject)},
        {QStringLiteral("msg_file_list"), std::move(m.file_list)},
        {QStringLiteral("msg_send_id"), m.send_id},
        {QStringLiteral("msg_send_name"), std::move(m.send_name)},
        {QStringLiteral("msg_recv_ids"), m.recv_ids},
        {QStringLiteral("msg_recv_name"), std::move(recv_name)},
        {QStringLiteral("msg_line_num_date"), m.send_date},
        {QStringLiteral("msg_send_date"),
         stamp_to_display(m.send_date, QStringLiteral("ALL"), true, &days)},
        {QStringLiteral("msg_read_date"), std::move(m.read_date)},
        {QStringLiteral("msg_res_date"), std::move(m.res_date)},
        {QStringLiteral("msg_content"), html_to_text(m.content)},
        {QStringLiteral("msg_content_src"), std::move(m.content)},
        std::forward<Tail>(tail)...,
    }};
}

// The head fields alone, with room for tail_fields more, under the row's one lock.
void add_head_fields(TNY_dadi_fetch_fields& row, TMemoRecord& m, TNY_zone_days& days,
                     const QString& recv_name, int tail_fields) {
    auto fields = memo_fields(m, days, recv_name);
    row.AddStrings(fields, tail_fields);
}

// The sender, or the first five recipients of each list.
void add_memo_ids(TNY_id_list& ids, const TMemoRecord& m, bool recipients) {
    if (!recipients) return ids.add(m.send_id);
    for (int k = 1; k <= 3; ++k)
        for (const QString& id :
             keep_first_tokens(get_msg_recv_ids(m.recv_ids, k), 5, u'|').split(u'|'))
            ids.add(id);
}

void log_record(const QString& tag, const TMemoRecord& m, const QString& tail = {}) {
    if (!log_wanted(0)) return;
    add_log(QStringLiteral("[%1 SQL-%2]FL_msg_key=%3, FL_msg_send_date=%4, FL_msg_subject=%5")
                    .arg(tag, tf(m.utf8()), m.key, m.send_date, m.subject) +
                tail,
            0);
}

QString order_clause(const QString& order) {
    if (order == QLatin1String("RECENT"))
        return QStringLiteral(" ORDER BY msg_send_date DESC LIMIT :limit");
    if (order == QLatin1String("NOREAD"))
        return QStringLiteral(" ORDER BY msg_noread DESC, msg_send_date DESC LIMIT :limit");
    return {};
}

// The memo kind a box command lists.
QString box_kind(int command) {
    return command <= 33049 ? QStringLiteral("recv") : QStringLiteral("send");
}

// The box statement of a command; empty for commands without one.
QString box_statement(int command) {
    const QString head = box_select() + QStringLiteral(
                                            " AND b.msg_send_date < :msg_send_date "
                                            " AND b.msg_owner_id = :msg_owner_id ");
    switch (command) {
        case 33048:
            return head + QStringLiteral(" AND b.msg_read_date LIKE :msg_read_date ");
        case 33049:
            return head;
        case 33050:
            return head + QStringLiteral(" AND b.msg_res_date = '' ");
        case 33051:
            return head + QStringLiteral(" AND b.msg_res_date <> '' ");
        default:
            return {};
    }
}

// " AND ( " + one block per keyword joined by " OR " + ") ", keyword i as ":key_word<i>".
QString keyword_condition_text(TNY_fetch_ms_searh_kind kind, int count) {
    const QString fragment = sql_msg_search(kind, fdk_local);
    QString out = QStringLiteral(" AND ( ");
    for (int i = 1; i <= count; ++i) {
        QString block = fragment;
        out += block.replace(QStringLiteral(":key_data"), u':' + keyword_name(i));
        if (i < count) out += QStringLiteral(" OR ");
    }
    return out + QStringLiteral(") ");
}

void add_keyword_values(const QString& keywords, int count, TNY_sql_values& values) {
    // The fragments escape with '#': the word matches as typed, "%" and "_" included.
    for (int i = 1; i <= count; ++i)
        values.insert(keyword_name(i), like_contains(get_token(i, keywords, u',').trimmed(), u'#'));
}

// A box page's whole statement by its shape. The box reads page after page, and each search,
// with the same statement, so its text is made once per shape (on each thread) rather than
// once per page; the keywords themselves are bound.
QString box_page_statement(int command, TNY_fetch_ms_searh_kind search, int words,
                           const QString& order) {
    struct TShape {
        int command = 0, search = -1, words = -1;
        QString order, sql;
    };
    thread_local TShape last;
    if (last.command != command || last.search != int(search) || last.words != words ||
        last.order != order) {
        QString sql = box_statement(command);
        if (!sql.isEmpty()) {
            if (words > 0) sql += keyword_condition_text(search, words);
            sql += order_clause(order);
        }
        last = {command, int(search), words, order, sql};
    }
    return last.sql;
}

}  // namespace

QString make_keyword_condition(const QString& sql, TNY_fetch_ms_searh_kind kind,
                               const QString& keywords, TNY_sql_values& values) {
    if (keywords.isEmpty()) return sql;
    const int count = count_tokens(keywords, u',');
    add_keyword_values(keywords, count, values);
    return sql + keyword_condition_text(kind, count);
}

bool get_local_message(TNY_fetch_packet_object& f) {
    const QString tag = QStringLiteral("get_local_message");
    if (!f.DBConnected()) return false;
    f.sqlResult.clear_object();
    f.RunAfterReadEvent = false;
    f.PC_read_msg_history = false;
    if (local_params_missing(f, tag, {})) return false;
    const QString words = f.sqlParams.value(1);
    const int count = words.isEmpty() ? 0 : count_tokens(words, u',');
    const QString sql = box_page_statement(f.command, f.InoutSearchKind, count, f.sqlOrder);
    if (sql.isEmpty()) {
        // The favourites box keeps no local list.
        add_log(QStringLiteral("[%1] %2 has no local list.").arg(tag, f.command_name()), 0);
        return false;
    }
    TNY_sql_values values{{QStringLiteral("msg_kind"), box_kind(f.command)},
                          {QStringLiteral("msg_send_date"), f.sqlParams.value(0)},
                          {QStringLiteral("limit"), qint64(kLocalMemoPage)},
                          {QStringLiteral("msg_owner_id"), QString::fromUtf8(f.ansi_user_id())}};
    if (f.command == 33048) values.insert(QStringLiteral("msg_read_date"), kUnread.left(14) + u'%');
    add_keyword_values(words, count, values);
    if (log_wanted(0)) add_log(QStringLiteral("[get_local_message SQL]") + sql, 0);
    TNY_id_list ids;
    int rows = 0;
    // The records are read in runs of a page and the rows made after each run: the statement's
    // stepping and the making of rows each run in one stretch, each keeping its own code in the
    // processor's cache (taking turns a row at a time, each evicted the other's).
    std::vector<TMemoRecord> memos;
    memos.reserve(kLocalMemoPage);
    TNY_zone_days days;
    const auto make_rows = [&] {
        for (TMemoRecord& m : memos) {
            log_record(tag, m);
            auto row = std::make_unique<TNY_dadi_fetch_fields>();
            auto fields = memo_fields(m, days, std::move(m.recv_name),
                                      TField{QStringLiteral("retrieved_flag"), std::move(m.etc1)},
                                      TField{QStringLiteral("use_urgent_opt"), std::move(m.etc2)},
                                      TField{QStringLiteral("msg_last_date"), m.send_date});
            row->AddStrings(fields, 1);
            row->AddInteger(QStringLiteral("recv_cnt"), 0);
            f.sqlResult.PushNew(row.release());
            add_memo_ids(ids, m, m.kind == QLatin1String("send"));
            ++rows;
        }
        memos.clear();
    };
    // The rows are made from the statement's columns: no record of every column first.
    const bool ok = for_each_local_row(f, tag, sql, values, nullptr, [&](const auto& r) {
        memos.emplace_back(r);
        if (memos.size() == size_t(kLocalMemoPage)) make_rows();
    });
    make_rows();
    if (!ok) return false;
    finish_local_read(f, tag, rows, ids.text());
    return f.RecordCount == kLocalMemoPage;
}

bool get_local_message_find(TNY_fetch_packet_object& f) {
    const QString tag = QStringLiteral("get_local_message_find");
    if (!f.DBConnected()) return false;
    f.sqlResult.clear_object();
    f.RunAfterReadEvent = false;
    f.PC_read_msg_history = false;
    if (local_params_missing(f, tag, {})) return false;
    const int c = f.command;
    const QString head = QStringLiteral(
        "  SELECT * FROM tbl_message b WHERE b.msg_kind = :msg_kind "
        "  AND b.msg_owner_id = :msg_owner_id ");
    QString sql;
    TNY_fetch_ms_searh_kind search = ufmsk_reciever_subject;
    if (c == 33044) {
        sql = head, search = ufmsk_sender_subject;
    } else if (c == 33045) {
        sql = QStringLiteral(
            "  SELECT SUBSTR(b.msg_send_id, 1, 50) AS msg_send_id, * FROM tbl_message b "
            "  WHERE b.msg_kind = :msg_kind AND b.msg_owner_id = :msg_owner_id ");
    } else if (c == 33046) {
        sql = head + QStringLiteral(" AND b.msg_res_date <> '' ");
    } else {
        add_log(QStringLiteral("[%1] %2 has no local list.").arg(tag, f.command_name()), 0);
        return false;
    }
    TNY_sql_values values{
        {QStringLiteral("msg_kind"), c == 33044 ? QStringLiteral("recv") : QStringLiteral("send")},
        {QStringLiteral("msg_owner_id"), QString::fromUtf8(f.ansi_user_id())}};
    sql = make_keyword_condition(sql, search, f.sqlParams.value(1), values);
    const QString filter = f.sqlParams.value(2);
    if (filter == QLatin1String("2")) {
        sql += QStringLiteral("  AND msg_etc2 = '1' ");
    } else if (filter == QLatin1String("3")) {
        sql += QStringLiteral("  AND msg_read_date = :unread ");
        values.insert(QStringLiteral("unread"), kUnread);
    }
    sql += QStringLiteral(" ORDER BY msg_send_date DESC");
    add_log(QStringLiteral("[get_local_message_find SQL]") + sql, 0);
    TNY_id_list ids;
    TNY_zone_days days;
    int rows = 0;
    const bool ok = for_each_local_record(f, tag, sql, values, nullptr, [&](const auto& r) {
        TMemoRecord m(r);
        log_record(tag, m, QStringLiteral(", ") + col(r, "msg_reply_type"));
        auto row = std::make_unique<TNY_dadi_fetch_fields>();
        add_head_fields(*row, m, days, m.recv_name, 5);
        row->AddString(QStringLiteral("retrieved_flag"), col(r, "msg_etc1"));
        row->AddString(QStringLiteral("use_urgent_opt"), col(r, "msg_etc2"));
        row->AddInteger(QStringLiteral("recv_cnt"), 0);
        row->AddString(QStringLiteral("msg_reply_key"), col(r, "msg_reply_key"));
        row->AddString(QStringLiteral("msg_reply_type"), col(r, "msg_reply_type"));
        f.sqlResult.Push(row.release());
        add_memo_ids(ids, m, c != 33044 || m.kind == QLatin1String("send"));
        set_read_line_date(f, m.send_date);
        ++rows;
    });
    if (!ok) return false;
    finish_local_read(f, tag, rows, ids.text());
    return f.RecordCount == kLocalMemoPage;
}

bool get_local_msg_history(TNY_fetch_packet_object& f, const QString& date) {
    const QString tag = QStringLiteral("get_local_msg_history");
    const int media = config()->get_use_save_media();
    if (media == cum_svr || media == cum_only_svr || !f.DBConnected()) return false;
    f.sqlResult.clear_object();
    f.RunAfterReadEvent = false;
    f.PC_read_msg_history = false;
    if (local_params_missing(f, tag, {})) return false;
    f.PC_read_msg_history = true;
    const bool favour = f.command == 25828;
    QString sql = QStringLiteral(
        "SELECT b.msg_read_date, b.msg_key, b.msg_kind, b.msg_gubun, b.msg_subject, "
        "b.msg_send_id, b.msg_send_name, b.msg_send_date, b.msg_res_date, b.msg_recv_date, "
        "b.msg_recv_ids, b.msg_refer_recv_ids, b.msg_hidden_recv_ids, b.msg_recv_name, "
        "b.msg_file_list, b.msg_etc1, b.msg_etc2, b.msg_content, b.msg_srh_content, "
        "b.msg_back_image FROM tbl_message as b WHERE (b.group_id = :group_id) "
        "  AND (b.msg_owner_id = :msg_user_id) ");
    QString paging = date, after_key;
    if (!date.trimmed().isEmpty()) {
        add_log(QStringLiteral("[get_local_msg_history-1] date=") + date, 0);
    } else {
        paging = f.sqlParams.value(0);
        after_key = f.sqlParams.value(kHistoryKeyParam);
        add_log(QStringLiteral("[get_local_msg_history-2] date=") + paging, 0);
    }
    // Pages run by (date, key): many memos of one date would otherwise fill every page with
    // the same memos, and the reading would never end.
    sql += after_key.isEmpty() ? QStringLiteral(" AND (b.msg_send_date <= :line_num_date) ")
                               : QStringLiteral(
                                     " AND (b.msg_send_date < :line_num_date OR (b.msg_send_date = "
                                     ":line_num_date AND b.msg_key < :line_num_key)) ");
    TNY_sql_values values{
        {QStringLiteral("group_id"), favour ? QString::fromLatin1(kFavorGroupId) : f.group_id},
        {QStringLiteral("line_num_date"), paging},
        {QStringLiteral("line_num_key"), after_key},
        {QStringLiteral("to_rows"), qint64(kLocalMemoPage)},
        {QStringLiteral("msg_user_id"), QString::fromUtf8(f.ansi_user_id())}};
    sql = make_keyword_condition(sql, f.InoutSearchKind, f.sqlParams.value(1), values) +
          QStringLiteral(" ORDER BY b.msg_send_date DESC, b.msg_key DESC LIMIT :to_rows ");
    add_log(QStringLiteral("[get_local_msg_history SQL]") + sql, 0);
    const auto cfg = config();
    TNY_id_list ids;
    TNY_zone_days days;
    int rows = 0, read = 0, recv_cnt = 0;
    const bool ok = for_each_local_record(f, tag, sql, values, nullptr, [&](const auto& r) {
        TMemoRecord m(r);
        log_record(tag, m);
        // The next page starts after this memo, listed or not.
        while (f.sqlParams.size() <= kHistoryKeyParam) f.sqlParams << QString();
        f.sqlParams[0] = m.send_date;
        f.sqlParams[kHistoryKeyParam] = m.key;
        ++read;
        // Longer dates are no paging date of ours (the older stamp form).
        if (m.send_date.size() > 16) return;
        QString recv_name = m.recv_name;
        if (m.kind == QLatin1String("send")) {
            const QStringList names = recv_name.split(u'\r').value(0).split(u',');
            const QString first = get_gbl_name(*cfg, names.value(0), QString());
            recv_name = names.size() < 2
                            ? first
                            : first + u' ' +
                                  fill_text_argument(dictionary_text(3110),
                                                     QString::number(names.size() - 1));
            recv_cnt = int(names.size());
        }
        auto row = std::make_unique<TNY_dadi_fetch_fields>();
        add_head_fields(*row, m, days, recv_name, 3);
        row->AddString(QStringLiteral("msg_etc1"), col(r, "msg_etc1"));
        row->AddString(QStringLiteral("msg_favor"),
                       favour ? QStringLiteral("TRUE") : col(r, "msg_etc2"));
        row->AddInteger(QStringLiteral("recv_cnt"), recv_cnt);
        f.sqlResult.Push(row.release());
        add_memo_ids(ids, m, m.kind == QLatin1String("send"));
        set_read_line_date(f, m.send_date);
        ++rows;
    });
    if (!ok) return false;
    finish_local_read(f, tag, rows, ids.text());
    f.DataRowCount = read;  // a page of skipped memos is no last page
    return !favour || f.RecordCount == kLocalMemoPage;
}

void install_local_memo_requests() {
    using S = TNY_fetch_step;
    set_fetch_request_method(S::get_local_message, [](TNY_fetch_packet_object& f, const QString&) {
        return get_local_message(f);
    });
    set_fetch_request_method(
        S::get_local_message_find,
        [](TNY_fetch_packet_object& f, const QString&) { return get_local_message_find(f); });
    set_fetch_request_method(S::get_local_msg_history,
                             [](TNY_fetch_packet_object& f, const QString&) {
                                 return get_local_msg_history(f, QString());
                             });
}
