// The chat collection: login pages, collection lists, the open-room directory, a room's
// collected items, and rooms made from the rows.
#include "fetch/chat_collect_requests.h"

#include "core/cipher_hash.h"
#include "core/date_time.h"
#include "core/log_thread.h"
#include "core/process_state.h"
#include "core/token_strings.h"
#include "fetch/fetch_jobs.h"
#include "fetch/fetch_list_state.h"
#include "fetch/fetch_reply_rows.h"
#include "model/chat_room_lists.h"

namespace {

QString param(const TNY_fetch_packet_object& f, int i) {
    return f.sqlParams.value(i);
}

QByteArray stamped_key(const QString& prefix, const TNY_fetch_packet_object& f) {
    return (prefix + get_now_stamp(true) + QLatin1Char('_') + f.user_id()).toUtf8();
}

QString tf(bool b) {
    return b ? QStringLiteral("True") : QStringLiteral("False");
}

QString cut_off_day(const QString& days_text, int fallback) {
    bool number = false;
    int days = days_text.trimmed().toInt(&number);
    if (!number) days = fallback;
    return datetime_to_stamp(false, server_now() - days).left(8);
}

TDateTime last_date(const QString& stamp) {
    bool digits = stamp.size() >= 8;
    for (QChar ch : stamp) digits = digits && ch.isDigit();
    return digits ? stamp_to_datetime(true, stamp, false) : server_now();
}

QString first_entry_ids(const TNY_xml_row_slots& s) {
    return keep_first_tokens(cut_last_delimiter(s.value(QStringLiteral("chat_entry_ids")), u'|'),
                             20, u'|');
}

void add_ids(TNY_id_list& ids, const QString& list) {
    for (const QString& id : list.split(u'|')) ids.add(id);
}

// One collection row; fixedup_order only for the collection lists.
void add_collect_row(TNY_fetch_packet_object& f, const TNY_xml_row_slots& s, bool fixedup_order) {
    const auto v = [&](const char* name) { return s.value(QLatin1String(name)); };
    QString contents = v("chat_contents");
    if (!v("chat_encrypt_key").isEmpty())
        contents = decrypt_by_scheme(v("chat_encrypt_key"), ots_key(), contents).trimmed();
    const QString date = v("line_num_date");
    const QString names = v("chat_entry_names");
    const int unread = v("unread_count").trimmed().toInt();
    const QString agile_title =
        s.later_of(QStringLiteral("room_title"), QStringLiteral("agile_title"));

    auto row = std::make_unique<TNY_dadi_fetch_fields>();
    // The row's field count, so its field list is sized once.
    row->Reserve(fixedup_order ? 49 : 48);
    const auto text = [&](const QString& field, const QString& value) {
        row->AddString(field, value);
    };
    row->AddInteger(QStringLiteral("room_type"), v("room_type").trimmed().toInt());
    text(QStringLiteral("room_key"), v("room_key"));
    text(QStringLiteral("line_key"), v("last_line_key"));
    text(QStringLiteral("chat_type"), v("chat_type"));
    text(QStringLiteral("chat_send_id"), v("chat_send_id"));
    text(QStringLiteral("chat_send_name"), v("chat_send_name"));
    text(QStringLiteral("room_entry_ids"), cut_last_delimiter(v("chat_entry_ids"), u'|'));
    text(QStringLiteral("room_entry_names"), names);
    text(QStringLiteral("room_members"), names);
    row->AddInteger(QStringLiteral("room_new_count"), unread);
    row->AddInteger(QStringLiteral("room_unread_count"), unread);
    row->AddDate(QStringLiteral("room_last_date"), last_date(date));
    text(QStringLiteral("room_last_datetime"), date);
    text(QStringLiteral("room_last_data"), contents.section(QChar(7), 0, 0));
    text(QStringLiteral("room_chat_emo_info"), v("chat_font_name"));
    text(QStringLiteral("room_create_date"), date);
    text(QStringLiteral("room_system_url"), QString());
    // Made once: a field name made from its letters for each row cost an allocation a field.
    static const QString kSameNames[] = {
        QStringLiteral("chat_state"),     QStringLiteral("attdhash"),
        QStringLiteral("max5_entry_ids"), QStringLiteral("entry_ids_cnt"),
        QStringLiteral("target_id"),      QStringLiteral("is_target"),
        QStringLiteral("my_room_title"),  QStringLiteral("chat_gubun"),
        QStringLiteral("out_line_key"),   QStringLiteral("upper_room_key"),
        QStringLiteral("agile_code")};
    for (const QString& name : kSameNames) text(name, s.value(name));
    text(QStringLiteral("agile_title"), agile_title);
    text(QStringLiteral("open_title"), v("title"));
    text(QStringLiteral("is_fixedup"), v("is_fixedup"));
    if (fixedup_order) text(QStringLiteral("fixedup_order"), v("fixedup_order"));
    text(QStringLiteral("child_cnt"), v("child_cnt"));
    text(QStringLiteral("agile_status"), QString());
    text(QStringLiteral("agile_title"), agile_title);
    text(QStringLiteral("open_title"), v("title"));
    text(QStringLiteral("open_desc"), v("description"));
    text(QStringLiteral("open_use_pic"), v("img_used"));
    text(QStringLiteral("open_pic_url"), v("img_url_pc"));
    text(QStringLiteral("open_max_count"), v("max_user_cnt"));
    text(QStringLiteral("open_cur_count"), v("join_user_cnt"));
    text(QStringLiteral("open_create_date"), v("create_date"));
    text(QStringLiteral("open_join_url"), v("join_url"));
    text(QStringLiteral("room_state"), v("room_state"));
    text(QStringLiteral("open_owner"), v("chat_room_owner"));
    text(QStringLiteral("open_use_pass"), v("secret_gubun"));
    text(QStringLiteral("open_use_alert"), v("in_out_alert"));
    text(QStringLiteral("open_join"), v("is_join"));
    text(QStringLiteral("open_pass"), v("secret_pass"));
    if (!v("room_key").trimmed().isEmpty()) f.sqlResult.Push(row.release());
}

// Moves the paging key into the parameter; the same key twice ends the paging.
void page_on(TNY_fetch_packet_object& f, const QString& key, int index) {
    if (f.sqlParams.size() <= index) {
        f.AllReadEof = true;
    } else if (f.UseAllReadLastKey != key) {
        f.UseAllReadLastKey = key;
        f.sqlParams[index] = key;
    } else {
        f.AllReadEof = true;
    }
    add_log(QStringLiteral("[splite_chat_collect] FUseAllReadLastKey=%1, FAllReadEof=%2")
                .arg(f.UseAllReadLastKey, tf(f.AllReadEof)),
            3);
}

void fire_after_read(TNY_fetch_packet_object& f, const TNY_id_list& ids) {
    if (!f.OnAfterReadEvent) return;
    f.RunAfterReadEvent = true;
    f.OnAfterReadEvent(&f, ufrak_refresh, ids.text());
}

void log_end(const TNY_fetch_packet_object& f, const QString& tag) {
    add_log(
        QStringLiteral("[%1] end[%2] row count[%3]").arg(tag, f.command_name()).arg(f.DataRowCount),
        0);
}

bool is_picture_name(const QString& name) {
    for (const char* ext : {".BMP", ".PNG", ".GIF", ".IMG", ".JPEG", ".JPG"})
        if (name.endsWith(QLatin1String(ext), Qt::CaseInsensitive)) return true;
    return false;
}

}  // namespace

namespace {

// The query of a collection page: for the paged commands the rooms after the paging key. A
// page asked for ahead keeps the request key of the page before it, in the request sent ahead
// and in its own turn, which so sends the same request and reads the reply already asked for.
bool collect_page_query(TNY_fetch_packet_object& f, bool ahead, TNY_named_query& q) {
    const int c = f.command;
    q.tag = QStringLiteral("get_chat_collect");
    if (c == 100633 || c == 100634) {
        if (f.sqlParams.size() < 2) return false;
        q.key = ahead || f.has_request_ahead()
                    ? f.sqlKey
                    : stamped_key(QStringLiteral("GET_CHAT_COLLRECT_PAGE_"), f);
        q.name = QStringLiteral("GET_CHAT_COLLRECT_PAGE");
        if (c == 100634) f.sql = QStringList{QStringLiteral("OPEN_CHAT")};
        q.params = {{QStringLiteral("LIMIT"), QStringLiteral("100")},
                    {QStringLiteral("LAST_LINE_KEY"), param(f, 1)}};
    } else {
        q.key = stamped_key(QStringLiteral("GET_CHAT_COLLRECT_"), f);
        q.name = QStringLiteral("GET_CHAT_COLLRECT");
        f.sql = QStringList{QStringLiteral("AGILE_CHAT")};
    }
    q.marker = f.sql.join(QStringLiteral("\r\n"));
    return true;
}

// The next page is asked for while this one's rooms are made, when the paging loop will ask
// for it (a full page, the paging key moved and the dates still within reach).
void ask_next_page_ahead(TNY_fetch_packet_object& f, int rows) {
    const int c = f.command;
    if ((c != 100633 && c != 100634) || !f.UseAllRead || f.OccursError || f.AllReadEof) return;
    f.DataRowCount = rows;
    if (f.DataEof() || !fetch_account_matches(f)) return;
    TNY_named_query q;
    if (collect_page_query(f, true, q)) send_named_query_ahead(f, q);
}

}  // namespace

int splite_chat_collect_page(TNY_fetch_packet_object& f, const QString& body) {
    f.RunAfterReadEvent = false;
    f.sqlResult.clear_object();
    TNY_id_list ids;
    const int rows = for_each_xml_row(f, body, false, [&](const TNY_xml_row_slots& s) {
        add_collect_row(f, s, false);
        add_ids(ids, first_entry_ids(s));
        if (!f.UseAllRead) return;
        page_on(f, s.value(QStringLiteral("last_line_key")), 1);
        if (f.CheckDate > s.value(QStringLiteral("line_num_date")).left(8)) f.AllReadEof = true;
    });
    ask_next_page_ahead(f, rows);
    fire_after_read(f, ids);
    return rows;
}

bool get_chat_collect_page(TNY_fetch_packet_object& f) {
    f.CheckDate = cut_off_day(param(f, 0), 30);
    TNY_named_query q;
    if (!collect_page_query(f, false, q)) {
        f.set_occurs_error(QStringLiteral("[get_chat_collect] SQL parameter is zero."), true, -1);
        return false;
    }
    // The login pages list the same rooms as the other collection requests: same guard.
    if (!fetch_account_guard(f)) return false;
    const bool ok = send_named_query(f, q, splite_chat_collect_page);
    if (ok) log_end(f, q.tag);
    return ok;
}

int splite_chat_collect(TNY_fetch_packet_object& f, const QString& body) {
    f.RunAfterReadEvent = false;
    f.sqlResult.clear_object();
    const int c = f.command;
    TNY_id_list ids;
    const int rows = for_each_xml_row(f, body, false, [&](const TNY_xml_row_slots& s) {
        add_collect_row(f, s, true);
        const QString key = c == 33013 ? s.value(QStringLiteral("create_date"))
                                       : s.value(QStringLiteral("last_line_key"));
        if (c == 33013) {
            ids.add(s.value(QStringLiteral("create_user_id")));
            ids.add(s.value(QStringLiteral("chat_room_owner")));
        } else {
            const int type = s.value(QStringLiteral("room_type")).trimmed().toInt();
            if (type == 1 || type == 2) add_ids(ids, first_entry_ids(s));
        }
        if (c == 25801) set_fetch_gate(TNY_fetch_gate::chat_collect, key);
        if (c == 33013) set_fetch_gate(TNY_fetch_gate::open_chat_collect, key);
        if (f.UseAllRead) page_on(f, key, 0);
    });
    fire_after_read(f, ids);
    return rows;
}

bool get_chat_collect(TNY_fetch_packet_object& f) {
    f.sql.clear();
    const int c = f.command;
    TNY_named_query q;
    q.tag = QStringLiteral("get_chat_collect");
    q.key = f.sqlKey;
    const auto need = [&](int n) {
        if (f.sqlParams.size() >= n) return true;
        f.set_occurs_error(QStringLiteral("[get_chat_collect] SQL parameter is zero."), true, -1);
        return false;
    };
    const auto room_key = [&] {
        return std::vector<std::pair<QString, QString>>{{QStringLiteral("ROOM_KEY"), param(f, 0)}};
    };
    if (code_in(c, 33037, 33039)) {
        if (!need(2)) return false;
        q.key = stamped_key(QStringLiteral("GET_CHAT_COLLRECT_PAGE_"), f);
        q.name = QStringLiteral("GET_CHAT_COLLRECT_PAGE");
        q.params = {{QStringLiteral("LIMIT"), param(f, 0)},
                    {QStringLiteral("LAST_LINE_KEY"), param(f, 1)}};
        q.marker = c == 33038   ? QStringLiteral("OPEN_CHAT")
                   : c == 33039 ? QStringLiteral("AGILE_CHAT")
                                : QString();
    } else if (c == 33060 || c == 33061) {
        if (!need(4)) return false;
        q.key = stamped_key(QStringLiteral("GET_CHAT_COLLRECT_PAGE_NEW_"), f);
        q.name = QStringLiteral("GET_ROOM_LIST");
        q.params = {{QStringLiteral("PAGE"), param(f, 0)},
                    {QStringLiteral("ROW"), param(f, 1)},
                    {QStringLiteral("OUT"), param(f, 2)},
                    {QStringLiteral("ORDER"), param(f, 3)}};
        if (c == 33061) q.marker = QStringLiteral("OPEN_CHAT");
    } else if (c == 25801 || c == 33014 || c == 33015) {
        q.key = stamped_key(QStringLiteral("GET_CHAT_COLLRECT_"), f);
        q.name = QStringLiteral("GET_CHAT_COLLRECT");
        q.marker = c == 33014   ? QStringLiteral("OPEN_CHAT")
                   : c == 33015 ? QStringLiteral("AGILE_CHAT")
                                : QString();
    } else if (c == 25820 || c == 33016 || c == 33017) {
        if (!need(1)) return false;
        q.key = stamped_key(QStringLiteral("GET_CHAT_COLLRECT_"), f);
        q.name = c == 33017 ? QStringLiteral("GET_OPEN_CHAT_ROOM_INFO")
                            : QStringLiteral("GET_CHAT_ROOM_SEARCH");
        q.params = room_key();
        q.marker = c == 33016   ? QStringLiteral("AGILE_CHAT")
                   : c == 33017 ? QStringLiteral("OPEN_CHAT")
                                : QString();
    }
    if (!fetch_account_guard(f)) return false;
    const bool ok = send_named_query(f, q, splite_chat_collect);
    if (ok) log_end(f, q.tag);
    return ok;
}

bool get_open_chat_collect(TNY_fetch_packet_object& f) {
    f.sql = QStringList{QStringLiteral("OPEN_CHAT")};
    TNY_named_query q;
    q.tag = QStringLiteral("get_open_chat_collect");
    q.key = stamped_key(QStringLiteral("ALL_OPEN_ROOM_LIST_PAGE_"), f);
    q.name = QStringLiteral("CREATE_OPEN_ROOM_LIST");
    q.utf8 = true;
    // The keyword is typed text: a "|" in it would start another parameter.
    QString keyword = param(f, 1);
    keyword.remove(u'|');
    q.params = {{QStringLiteral("USER_ID"), own_user_id()},
                {QStringLiteral("ORDER"), param(f, 0)},
                {QStringLiteral("LIMIT"), QStringLiteral("20")},
                {QStringLiteral("PAGE"), param(f, 2)},
                {QStringLiteral("KEYWORD"), keyword}};
    q.marker = f.sql.join(QStringLiteral("\r\n"));
    const bool ok = send_named_query(f, q, splite_chat_collect);
    if (ok) log_end(f, q.tag);
    return ok;
}

bool get_local_chat_collect(TNY_fetch_packet_object& f) {
    if (!f.DBConnected()) return false;
    const QString tag = QStringLiteral("get_local_chat_collect");
    if (f.sqlParams.isEmpty()) {
        f.set_occurs_error(QStringLiteral("[get_local_chat_collect]get_local_chat_collect"), true,
                           -1);
        return false;
    }
    const int c = f.command;
    const QString sql =
        c == 33021
            ? QStringLiteral(
                  "SELECT line_key, line_num_date, chat_type, chat_send_id, chat_contents, "
                  "chat_etc4, chat_etc5   FROM tbl_chat_line_recv  WHERE chat_etc5 = 'Y'     AND "
                  "chat_type <> 'RP' ORDER BY line_key DESC ")
            : QStringLiteral(
                  "SELECT line_key, line_num_date, chat_type, chat_send_id, chat_contents, "
                  "chat_etc4, chat_etc5   FROM tbl_chat_line_recv  WHERE chat_type IN "
                  "(:chat_type)  ORDER BY line_num_date DESC ");
    TNY_sql_values values;
    if (c != 33021)
        values.insert(QStringLiteral("chat_type"),
                      c == 33022 ? QStringLiteral("NT") : QStringLiteral("R"));
    add_log(QStringLiteral("[get_local_chat_collect SQL=%1]").arg(f.room_key) + sql, 0);
    // The rows of earlier pages stay; this page's records are read off the end of the list.
    const int before_rows = f.sqlResult.Count();
    const int before_count = f.RecordCount;
    if (!f.local_select(tag, sql, values)) return false;
    std::vector<std::unique_ptr<TNY_dadi_fetch_fields>> records;
    while (f.sqlResult.Count() > before_rows)
        records.insert(records.begin(), f.sqlResult.Pop_tail());
    QSet<QString> present;
    for (int i = 0; i < f.sqlResult.Count(); ++i)
        present.insert(f.sqlResult.GetFields(i)->FieldString(QStringLiteral("line_key")));
    int kept = 0;
    for (const auto& r : records) {
        const QString contents = r->FieldString(QStringLiteral("chat_contents"));
        const QStringList lines = contents.split(u'\r');
        const QString info = lines.value(0).trimmed();
        const QString picture = lines.value(1).trimmed();
        const QString file_name = info.section(u'|', 0, 0);
        add_log(QStringLiteral("[get_local_chat_collect] ") + info, 0);
        const bool keep = c == 25812 ? is_picture_name(file_name)
                          : c == 25813
                              ? !is_picture_name(file_name) && !file_name.trimmed().isEmpty() &&
                                    info.split(u'|').size() > 2
                              : true;
        if (!keep) continue;
        const QString key = r->FieldString(QStringLiteral("line_key"));
        const QString date = r->FieldString(QStringLiteral("line_num_date"));
        if (!present.contains(key)) {
            present.insert(key);
            auto row = std::make_unique<TNY_dadi_fetch_fields>();
            row->AddString(QStringLiteral("read_media"), QStringLiteral("SERVER"));
            row->AddString(QStringLiteral("sort_value"), date);
            row->AddString(QStringLiteral("line_key"), key);
            row->AddString(QStringLiteral("line_num_date"), date);
            row->AddString(QStringLiteral("chat_send_id"),
                           r->FieldString(QStringLiteral("chat_send_id")));
            row->AddString(QStringLiteral("chat_image"), picture);
            row->AddString(QStringLiteral("chat_filename"), file_name);
            row->AddString(QStringLiteral("chat_fileinfo"), info);
            row->AddString(QStringLiteral("send_device"),
                           r->FieldString(QStringLiteral("chat_etc4")));
            row->AddString(QStringLiteral("last_num_date"), date);
            row->AddString(QStringLiteral("chat_contents"), contents);
            f.sqlResult.Push(row.release());
        }
        f.sqlParams[0] = date;
        ++kept;
    }
    f.RecordCount = before_count + kept;
    f.DataRowCount = kept;
    return true;
}

QStringList chat_room_list_page_params(int shown, bool show_left, bool by_unread) {
    return {QString::number(shown / 20 + 1), QStringLiteral("20"),
            show_left ? QStringLiteral("Y") : QStringLiteral("N"),
            by_unread ? QStringLiteral("UNREAD") : QStringLiteral("NEW")};
}

int chat_collect_rows_to_rooms(const TNY_dadi_fetch_result& rows, TNY_chat_room_list& list,
                               int command, TNY_dadi_new_chatview_kind view) {
    const bool open = command == 100634 || command == 33013 || command == 33014 ||
                      command == 33017 || command == 33038 || command == 33061;
    const bool agile =
        command == 100635 || command == 33015 || command == 33016 || command == 33039;
    int made = 0;
    for (int i = 0; i < rows.Count(); ++i)
        if (list.create_room_item(view, *rows.GetFields(i), 0, false, open, agile, command == 33013,
                                  true))
            ++made;
    return made;
}

void install_chat_collect_requests() {
    using S = TNY_fetch_step;
    set_fetch_request_method(S::get_chat_collect_page, plain_fetch_method(get_chat_collect_page));
    set_fetch_request_method(S::get_chat_collect, plain_fetch_method(get_chat_collect));
    set_fetch_request_method(S::get_open_chat_collect, plain_fetch_method(get_open_chat_collect));
    set_fetch_request_method(S::get_local_chat_collect, plain_fetch_method(get_local_chat_collect));
    // Its server form was dropped: the step answers at once and the loop moves on.
    set_fetch_request_method(S::get_new_chat_collect,
                             [](TNY_fetch_packet_object&, const QString&) { return true; });
}
