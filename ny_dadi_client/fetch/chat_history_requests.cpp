// Transcript pages of a room: the line cache first, then the query server's named queries.
#include "fetch/chat_history_requests.h"

#include <algorithm>

#include "config/color_text.h"
#include "config/dadi_config.h"
#include "config/dadi_rules_globals.h"
#include "core/cipher_hash.h"
#include "core/common_helpers_text.h"
#include "core/date_time.h"
#include "core/log_thread.h"
#include "fetch/fetch_jobs.h"
#include "fetch/fetch_reply_rows.h"
#include "fetch/sql_dialects.h"
#include "localdb/db_files.h"
#include "model/chat_room_item.h"
#include "model/friends.h"

namespace {

constexpr int cum_svr = 1, cum_only_svr = 3;
// Longer line keys are no line of ours (the server's markers and broken rows).
constexpr int kMaxLineKey = 16;

QString param(const TNY_fetch_packet_object& f, int i) {
    return f.sqlParams.value(i);
}

QByteArray stamped_key(const QString& prefix, const TNY_fetch_packet_object& f) {
    return (prefix + get_now_stamp(true) + QLatin1Char('_') + f.user_id()).toUtf8();
}

using TSenders = TNY_history_senders;

void fire_after_read(TNY_fetch_packet_object& f, const TNY_id_list& ids) {
    if (!f.OnAfterReadEvent) return;
    f.RunAfterReadEvent = true;
    f.OnAfterReadEvent(&f, ufrak_refresh, ids.text());
}

TDateTime stamp_value(const QString& stamp) {
    return stamp_to_datetime(true, stamp, false);
}

int server_font_size(const QString& text) {
    bool ok = false;
    const int size = text.trimmed().toInt(&ok);
    return ok && size >= 1 ? size : 10;
}

QString server_font_colour(const QString& text) {
    if (text.trimmed().isEmpty()) return color_to_text(config()->Env_chat_FontColor);
    return color_to_text(text_to_color(text));
}

// The dates as values and as the stamps they were read from; the key doubles as the line's
// date key.
void add_line_dates(TNY_dadi_fetch_fields& row, const QString& key, const QString& date,
                    const QString& send_date) {
    row.AddDate(QStringLiteral("chat_send_date"), stamp_value(send_date));
    row.AddString(QStringLiteral("chat_send_date_str"), send_date);
    row.AddDate(QStringLiteral("line_num_date"), stamp_value(date));
    row.AddString(QStringLiteral("line_num_rdate"), key);
    row.AddString(QStringLiteral("line_num_date_db"), date);
}

QString row_contents(const TNY_xml_row_slots& s) {
    const QString header = s.value(QStringLiteral("chat_encrypt_key"));
    const QString contents = s.value(QStringLiteral("chat_contents"));
    if (header.isEmpty()) return contents;
    return decrypt_by_scheme(header, ots_key(), contents).trimmed();
}

void add_server_row(TNY_fetch_packet_object& f, const TNY_xml_row_slots& s, const QString& key,
                    const QString& contents, const QString* source) {
    auto row = std::make_unique<TNY_dadi_fetch_fields>();
    const QString date = s.value(QStringLiteral("line_num_date"));
    const QString send_date = s.value(QStringLiteral("chat_send_date"));
    row->AddString(QStringLiteral("is_server"), QStringLiteral("TRUE"));
    if (source) row->AddString(QStringLiteral("gubun"), *source);
    row->AddString(QStringLiteral("sort_value"), date);
    row->AddString(QStringLiteral("line_key"), key);
    row->AddString(QStringLiteral("chat_type"), s.value(QStringLiteral("chat_type")));
    row->AddString(QStringLiteral("chat_send_id"),
                   s.later_of(QStringLiteral("chat_send_id"), QStringLiteral("send_id")));
    row->AddString(QStringLiteral("chat_send_name"), s.value(QStringLiteral("chat_send_name")));
    row->AddInteger(QStringLiteral("unread_count"),
                    s.value(QStringLiteral("unread_count")).trimmed().toInt());
    row->AddInteger(QStringLiteral("read_count"),
                    s.value(QStringLiteral("read_count")).trimmed().toInt());
    add_line_dates(*row, key, date, send_date);
    row->AddString(QStringLiteral("chat_data"), contents);
    row->AddString(QStringLiteral("chat_font_name"), s.value(QStringLiteral("chat_font_name")));
    row->AddInteger(QStringLiteral("chat_font_size"),
                    server_font_size(s.value(QStringLiteral("chat_font_size"))));
    row->AddString(QStringLiteral("chat_font_color"),
                   server_font_colour(s.value(QStringLiteral("chat_font_color"))));
    row->AddString(QStringLiteral("chat_font_style"),
                   flags_to_tf(s.value(QStringLiteral("chat_font_style")).trimmed().toInt()));
    for (const char* name :
         {"state", "target_id", "save_date", "chat_like", "my_like", "send_device"})
        row->AddString(QLatin1String(name), s.value(QLatin1String(name)));
    row->AddString(QStringLiteral("threadKey"), s.value(QStringLiteral("thread_key")));
    f.sqlResult.Push(row.release());
}

int local_page_size(int command) {
    if (command == 25815 || command == 33000) return chat_page_data_first_count;
    if (command == 25825) return 500;
    return 50;
}

bool missing_params(TNY_fetch_packet_object& f, const QString& tag, int needed) {
    if (f.sqlParams.size() >= needed) return false;
    f.set_occurs_error(QStringLiteral("[%1] SQL parameter is zero.").arg(tag), true, -1);
    return true;
}

void log_end(const TNY_fetch_packet_object& f, const QString& tag) {
    add_log(QStringLiteral("[%1-%2][end] record count[%3/%4]")
                .arg(tag, f.command_name())
                .arg(f.DataRowCount)
                .arg(f.RecordCount),
            3);
}

}  // namespace

void TNY_history_senders::add(const QString& id) {
    if (all || !user_friends().find_user(id.trimmed())) ids.add(id);
}

// Rows that announce members carry their "|" ids in one line of the contents.
void TNY_history_senders::add_members(const QString& chat_type, const QString& contents, int line) {
    if (chat_type != QLatin1String("I") && chat_type != QLatin1String("O")) return;
    for (const QString& id : contents.split(u'\r').value(line).split(u'|')) ids.add(id);
}

void add_local_history_row(TNY_fetch_packet_object& f, const TNY_dadi_fetch_fields& col) {
    auto row = std::make_unique<TNY_dadi_fetch_fields>();
    const QString key = col.FieldString(QStringLiteral("line_key"));
    const QString date = col.FieldString(QStringLiteral("line_num_date"));
    const QString send_date = col.FieldString(QStringLiteral("chat_send_date"));
    row->AddString(QStringLiteral("is_server"), QStringLiteral("FALSE"));
    row->AddString(QStringLiteral("line_key"), key);
    row->AddString(QStringLiteral("chat_type"), col.FieldString(QStringLiteral("chat_type")));
    row->AddString(QStringLiteral("chat_send_id"), col.FieldString(QStringLiteral("chat_send_id")));
    row->AddInteger(QStringLiteral("unread_count"),
                    col.FieldString(QStringLiteral("unread_count")).toInt());
    row->AddInteger(QStringLiteral("read_count"),
                    col.FieldString(QStringLiteral("chat_read")).toInt());
    add_line_dates(*row, key, date, send_date);
    row->AddString(QStringLiteral("chat_data"), col.FieldString(QStringLiteral("chat_contents")));
    row->AddString(QStringLiteral("chat_font_name"),
                   utf8_or_text(col.FieldString(QStringLiteral("chat_font_name"))));
    row->AddInteger(QStringLiteral("chat_font_size"),
                    col.FieldString(QStringLiteral("chat_font_size")).toInt());
    row->AddString(QStringLiteral("chat_font_color"),
                   col.FieldString(QStringLiteral("chat_font_color")));
    row->AddString(QStringLiteral("chat_font_style"),
                   flags_to_tf(col.FieldString(QStringLiteral("chat_font_style")).toInt()));
    f.sqlResult.Push(row.release());
}

bool get_local_chat_history(TNY_fetch_packet_object& f, bool first_page) {
    const int media = config()->get_use_save_media();
    if (!((media != cum_svr && media != cum_only_svr) || first_page) || !f.DBConnected())
        return false;
    f.sqlResult.clear_object();
    f.RunAfterReadEvent = false;
    f.PC_read_chat_history = false;
    if (missing_params(f, QStringLiteral("get_local_chat_history"), 1)) return false;
    f.PC_read_chat_history = true;
    const int page = local_page_size(f.command);
    const QString sql = QStringLiteral(
        "SELECT * FROM tbl_chat_line_recv  WHERE line_key < :line_key  ORDER BY line_key DESC "
        "LIMIT :limit ");
    add_log(QStringLiteral("[get_local_chat_history SQL]") + sql, 3);
    const int before = f.RecordCount;
    if (!f.local_select(
            QStringLiteral("get_local_chat_history"), sql,
            {{QStringLiteral("line_key"), param(f, 0)}, {QStringLiteral("limit"), qint64(page)}}))
        return false;
    TSenders senders;
    int kept = 0;
    for (const auto& col : f.sqlResult.PopMany(size_t(-1))) {
        const QString key = col->FieldString(QStringLiteral("line_key"));
        if (key.size() > kMaxLineKey) continue;
        f.sqlParams[0] = key;
        add_local_history_row(f, *col);
        senders.add(col->FieldString(QStringLiteral("chat_send_id")));
        senders.add_members(col->FieldString(QStringLiteral("chat_type")),
                            col->FieldString(QStringLiteral("chat_contents")), 0);
        ++kept;
    }
    fire_after_read(f, senders.ids);
    f.RecordCount = before + kept;
    f.DataRowCount = kept;
    add_log(QStringLiteral("[get_local_chat_history SQL] record count[%1]").arg(f.RecordCount), 0);
    // A full page of this read, not of the whole job: a second full page still reads on locally.
    return kept == page;
}

int splite_chat_history(TNY_fetch_packet_object& f, const QString& body, const QString& source) {
    f.sqlResult.clear_object();
    f.RunAfterReadEvent = false;
    TSenders senders;
    senders.all = f.command == 27016;
    int added = 0;
    for_each_xml_row(f, body, false, [&](const TNY_xml_row_slots& s) {
        const QString key = s.value(QStringLiteral("line_key"));
        const QString contents = row_contents(s);
        if (f.UseAllRead) {
            if (f.sqlParams.isEmpty()) {
                f.AllReadEof = true;
            } else if (key.size() > kMaxLineKey) {
                // The contents may be a deciphered line: only its size reaches the log.
                add_log(QStringLiteral("[splite_chat_history] %1=(%2 characters)")
                            .arg(key)
                            .arg(contents.size()),
                        3);
                return;
            } else if (key != f.UseAllReadLastKey) {
                f.UseAllReadLastKey = key;
                f.sqlParams[0] = key;
            } else {
                f.AllReadEof = true;
            }
        }
        add_server_row(f, s, key, contents, &source);
        const QString type = s.value(QStringLiteral("chat_type"));
        senders.add(s.later_of(QStringLiteral("chat_send_id"), QStringLiteral("send_id")));
        senders.add_members(type, contents, 1);
        ++added;
    });
    fire_after_read(f, senders.ids);
    return added;
}

int splite_chat_history_cluster(TNY_fetch_packet_object& f, const QString& body) {
    f.sqlResult.clear_object();
    f.RunAfterReadEvent = false;
    TSenders senders;
    const QString start_key = param(f, 3);
    int added = 0;
    for_each_xml_row(f, body, false, [&](const TNY_xml_row_slots& s) {
        const QString key = s.value(QStringLiteral("line_key"));
        const QString contents = row_contents(s);
        if (f.UseAllRead) {
            if (f.sqlParams.size() < 4) {
                f.AllReadEof = true;
            } else if (!key.isEmpty() &&
                       (f.UseAllReadLastKey.isEmpty() || key < f.UseAllReadLastKey)) {
                f.UseAllReadLastKey = key;
                f.sqlParams[3] = key;
            }
            if (s.value(QStringLiteral("line_num_date")).left(8) < f.CheckDate) f.AllReadEof = true;
        }
        add_server_row(f, s, key, contents, nullptr);
        senders.add(s.later_of(QStringLiteral("chat_send_id"), QStringLiteral("send_id")));
        senders.add_members(s.value(QStringLiteral("chat_type")), contents, 1);
        ++added;
    });
    // A page that brought no older key would be asked for again and again.
    if (f.UseAllRead && added > 0 && param(f, 3) == start_key) f.AllReadEof = true;
    fire_after_read(f, senders.ids);
    return added;
}

bool get_chat_history(TNY_fetch_packet_object& f, const QString& source) {
    const int c = f.command;
    const QString tag = QStringLiteral("get_chat_history");
    TNY_named_query q;
    q.tag = tag;
    q.utf8 = true;
    q.follow_compress = true;
    if (c == 25856) {
        // The dialect text stays in the job's SQL list; the frame carries no query of its own.
        f.sql = QStringList{sql_chat_recv_after_key(f.sqlDBKind)};
        q.key = f.sqlKey;
    } else if (c == 27013 || c == 27016) {
        if (missing_params(f, tag, 4)) return false;
        q.key = stamped_key(QStringLiteral("GET_TBL_CHAT_RECV_LINE_BETWEEN_"), f);
        q.name = QStringLiteral("GET_TBL_CHAT_RECV_LINE_BETWEEN");
        const bool between = c == 27013;
        q.params = {{QStringLiteral("ROOM_KEY"), param(f, between ? 1 : 0)},
                    {QStringLiteral("ST_LINE_KEY"), param(f, between ? 2 : 1)},
                    {QStringLiteral("END_LINE_KEY"), param(f, between ? 0 : 2)}};
        q.marker = room_kind_marker(param(f, 3));
    } else {
        if (missing_params(f, tag, 2)) return false;
        int rows = chat_page_data_count;
        if ((c == 25815 || c == 27014 || c == 27015) && config()->Env_chat_new_line)
            rows = std::max(param(f, 2).trimmed().toInt(), rows);
        q.key = stamped_key(QStringLiteral("GET_TBL_CHAT_RECV_LINE_CLUSTER_"), f);
        q.name = QStringLiteral("GET_TBL_CHAT_RECV_LINE_CLUSTER");
        q.params = {{QStringLiteral("ROOM_KEY"), param(f, 1)},
                    {QStringLiteral("LINE_KEY"), param(f, 0)},
                    {QStringLiteral("ROW"), QString::number(rows)}};
        q.marker = c == 27049 || c == 27014   ? QStringLiteral("AGILE_CHAT")
                   : c == 27059 || c == 27015 ? QStringLiteral("OPEN_CHAT")
                                              : QString();
    }
    add_log(QStringLiteral("[get_chat_history-%1][start] params[0]=%2, params[1]=%3")
                .arg(f.command_name(), param(f, 0), param(f, 1)),
            3);
    add_log(QStringLiteral("[get_chat_history SQL] ") + f.command_name(), 0);
    const bool ok = send_named_query(f, q, [source](TNY_fetch_packet_object& c, const QString& b) {
        return splite_chat_history(c, b, source);
    });
    if (ok) log_end(f, tag);
    return ok;
}

bool get_chat_history_cluster(TNY_fetch_packet_object& f) {
    const QString tag = QStringLiteral("get_chat_history");
    bool number = false;
    int days = param(f, 0).trimmed().toInt(&number);
    if (!number) days = 30;
    f.CheckDate = datetime_to_stamp(false, server_now() - days).left(8);
    if (missing_params(f, tag, 4)) return false;
    TNY_named_query q;
    q.tag = tag;
    q.utf8 = true;
    q.key = stamped_key(QStringLiteral("GET_TBL_CHAT_RECV_LINE_CLUSTER_"), f);
    q.name = QStringLiteral("GET_TBL_CHAT_RECV_LINE_CLUSTER");
    q.params = {{QStringLiteral("ROOM_KEY"), param(f, 2)},
                {QStringLiteral("LINE_KEY"), param(f, 3)},
                {QStringLiteral("ROW"), QStringLiteral("200")}};
    const QString kind = param(f, 1);
    q.marker = kind == QLatin1String("AGILE")  ? QStringLiteral("AGILE_CHAT")
               : kind == QLatin1String("OPEN") ? QStringLiteral("OPEN_CHAT")
                                               : QString();
    add_log(QStringLiteral("[get_chat_history-%1][start] params[0]=%2, params[1]=%3")
                .arg(f.command_name(), param(f, 0), param(f, 1)),
            3);
    const bool ok = send_named_query(f, q, [](TNY_fetch_packet_object& c, const QString& b) {
        return splite_chat_history_cluster(c, b);
    });
    if (ok) log_end(f, tag);
    return ok;
}

bool get_chat_thread(TNY_fetch_packet_object& f) {
    const QString tag = QStringLiteral("get_chat_thread");
    const bool lines = f.command == 33028;
    if (missing_params(f, tag, lines ? 3 : 2)) return false;
    TNY_named_query q;
    q.tag = tag;
    const QString stamp = get_now_stamp(true);
    if (lines) {
        q.key = (QStringLiteral("GET_TBL_CHAT_RECV_LINE_THREAD_") + f.user_id() + QLatin1Char('_') +
                 stamp)
                    .toUtf8();
        q.name = QStringLiteral("GET_TBL_CHAT_RECV_LINE_THREAD");
        q.params = {{QStringLiteral("ROOM_KEY"), param(f, 0)},
                    {QStringLiteral("LINE_KEY"), param(f, 1)},
                    {QStringLiteral("THREAD_KEY"), param(f, 2)},
                    {QStringLiteral("ROW"), QStringLiteral("20")}};
    } else {
        q.key =
            (QStringLiteral("GET_TBL_CHAT_THREAD_LIST") + f.user_id() + QLatin1Char('_') + stamp)
                .toUtf8();
        q.name = QStringLiteral("GET_TBL_CHAT_THREAD_LIST");
        q.params = {{QStringLiteral("ROOM_KEY"), param(f, 0)},
                    {QStringLiteral("THREAD_KEY"), param(f, 1)},
                    {QStringLiteral("ROW"), QStringLiteral("100")}};
    }
    const TNY_chat_room_item* room = f.room_item;
    if (room && room->Fchat_gubun == QLatin1String("open")) q.marker = QStringLiteral("OPEN_CHAT");
    add_log(QStringLiteral("[DEBUG] get_chat_thread[write_buffer-TClient_sql_response_record]"), 3);
    const bool ok = send_named_query(f, q, [](TNY_fetch_packet_object& c, const QString& b) {
        return splite_chat_history(c, b, QString());
    });
    if (ok) log_end(f, tag);
    return ok;
}

int splite_chat_reaction_list(TNY_fetch_packet_object& f, const QString& body) {
    f.RunAfterReadEvent = false;
    f.sqlResult.clear_object();
    TSenders senders;
    const int rows = for_each_xml_row(f, body, false, [&](const TNY_xml_row_slots& s) {
        auto row = std::make_unique<TNY_dadi_fetch_fields>();
        const QString user = s.value(QStringLiteral("like_send_id"));
        row->AddString(QStringLiteral("user_id"), user);
        row->AddString(QStringLiteral("like_type"), s.value(QStringLiteral("like_type")));
        f.sqlResult.Push(row.release());
        senders.add(user);
    });
    fire_after_read(f, senders.ids);
    return rows;
}

bool get_chat_reaction_list(TNY_fetch_packet_object& f) {
    const QString tag = QStringLiteral("get_chat_reaction_list");
    if (missing_params(f, tag, 2)) return false;
    TNY_named_query q;
    q.tag = tag;
    q.utf8 = true;
    q.follow_compress = true;
    q.key = stamped_key(QStringLiteral("GET_CHAT_REACTION_LIST_"), f);
    q.name = QStringLiteral("CHAT_LINE_LIKE");
    q.params = {{QStringLiteral("ROOM_KEY"), param(f, 1)},
                {QStringLiteral("LINE_KEY"), param(f, 0)}};
    q.marker = room_kind_marker(param(f, 2));
    const bool ok = send_named_query(f, q, splite_chat_reaction_list);
    if (ok) log_end(f, tag);
    return ok;
}

std::unique_ptr<TNY_db_connection> open_room_line_query(TNY_chat_room_item& room) {
    if (room.Fdb_file.isEmpty() || !room.prepare_caches()) return nullptr;
    auto connection = std::make_unique<TNY_db_connection>(QStringLiteral("room_line_query"));
    if (!db_create_database(room.Fdb_file, *connection)) return nullptr;
    return connection;
}

void install_chat_history_requests() {
    using S = TNY_fetch_step;
    set_fetch_request_method(S::get_local_chat_history,
                             [](TNY_fetch_packet_object& f, const QString&) {
                                 return get_local_chat_history(f, f.command == 33000);
                             });
    set_fetch_request_method(S::get_chat_history, get_chat_history);
    set_fetch_request_method(
        S::get_chat_history_cluster,
        [](TNY_fetch_packet_object& f, const QString&) { return get_chat_history_cluster(f); });
    set_fetch_request_method(S::get_chat_thread, [](TNY_fetch_packet_object& f, const QString&) {
        return get_chat_thread(f);
    });
    set_fetch_request_method(
        S::get_chat_reaction_list,
        [](TNY_fetch_packet_object& f, const QString&) { return get_chat_reaction_list(f); });
}
