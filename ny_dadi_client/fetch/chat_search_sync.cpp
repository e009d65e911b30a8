// The room sync: one page of lines from the query server into the room's three caches.
#include "fetch/chat_search_sync.h"

#include "config/color_text.h"
#include "config/dadi_config.h"
#include "core/cipher_hash.h"
#include "core/date_time.h"
#include "core/log_thread.h"
#include "core/process_state.h"
#include "fetch/fetch_jobs.h"
#include "fetch/fetch_reply_rows.h"
#include "fetch/sql_dialects.h"
#include "localdb/chat_room_db.h"
#include "localdb/db_files.h"
#include "model/chat_line_record.h"
#include "model/chat_room_item.h"
#include "platform/event_wait.h"

namespace {

// Longest line key of our own numbering; longer keys come from elsewhere.
constexpr int kLineKeyMax = 16;

int int_or(const QString& text, int fallback) {
    // Counts and sizes come as a few plain digits: read without the number parser.
    if (!text.isEmpty() && text.size() <= 9) {
        int v = 0;
        qsizetype i = 0;
        for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i)
            v = v * 10 + (text[i].unicode() - u'0');
        if (i == text.size()) return v;
    }
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok ? v : fallback;
}

// The line as the transcript shows it, from one reply row. The names are static texts: a
// Latin-1 name would make a text per field per row.
void fill_params(TNY_chat_params& p, const TNY_xml_row_slots& s, const QString& key,
                 const QString& contents, const TNY_dadi_config& c, const QString& now) {
    p.line_key = key;
    p.chat_type = s.value(QStringLiteral("chat_type"));
    p.unread_count = int_or(s.value(QStringLiteral("unread_count")), 0);
    p.send_id = s.value(QStringLiteral("chat_send_id"));
    p.send_name = s.value(QStringLiteral("chat_send_name"));
    p.chat_data = contents;
    p.last_chat_data = contents;
    p.send_date = s.value(QStringLiteral("chat_send_date"));
    p.utc_line_numdate = key;
    p.line_numdate = s.value(QStringLiteral("line_num_date"));
    p.last_line_numdate = now;
    const QString font = s.value(QStringLiteral("chat_font_name")).trimmed();
    p.font_info.FontName = font.isEmpty() ? c.Env_font_name : font;
    int size = int_or(s.value(QStringLiteral("chat_font_size")), 10);
    if (size <= 0) size = 10;
    if (size <= 8) size = c.Env_chat_font_size;
    p.font_info.FontSize = size;
    const QString colour = s.value(QStringLiteral("chat_font_color")).trimmed();
    p.font_info.FontColor = colour.isEmpty() ? c.Env_chat_FontColor : text_to_color(colour);
    p.font_info.FontStyle = int_or(s.value(QStringLiteral("chat_font_style")), 0);
    p.unread_line = int_or(s.value(QStringLiteral("read_count")), 0) > 0;
}

bool write_line(TNY_fetch_packet_object& f, TNY_chat_room_item& room, const TNY_chat_params& p) {
    TNY_chat_db_data data;
    data.splite_chat_data(&room, &p, uddk_insert);
    f.OccursError = !room.dml_chat_line_recv(data, false);
    if (!f.OccursError) f.OccursError = !room.dml_chat_line_search(data, false);
    if (!f.OccursError && p.chat_type == QLatin1String("R"))
        f.OccursError = !room.dml_chat_line_collect(data, false);
    return !f.OccursError;
}

// One transaction per cache file for the rows of a page: one sync per file instead of one per
// line. What was written before a failure is committed all the same. The room's caches stay
// connected while the batch is open (a disconnect would roll it back).
class TPageBatch {
public:
    explicit TPageBatch(TNY_chat_room_item& room) : room_(room), working_(room.Fsync_dml_working) {
        room_.Fsync_dml_working = true;
        room_open_ = room_.batch_cache_writes(true);
        search_open_ = db_page_batch(chat_search_connection(), true);
    }
    ~TPageBatch() {
        if (search_open_) {
            if (!db_page_batch(chat_search_connection(), false))
                add_log(QStringLiteral("[splite_chat_search] The search index did not commit."), 1);
        }
        if (room_open_ && !room_.batch_cache_writes(false))
            add_log(QStringLiteral("[splite_chat_search] The room caches did not commit."), 1);
        room_.Fsync_dml_working = working_;
    }
    TPageBatch(const TPageBatch&) = delete;
    TPageBatch& operator=(const TPageBatch&) = delete;

private:
    TNY_chat_room_item& room_;
    bool working_;
    bool room_open_ = false, search_open_ = false;
};

// The statement of one page: the lines after the key.
bool page_request(TNY_fetch_packet_object& f, const QString& key, TNY_fetch_request& request) {
    const TNY_sql_values values{{QStringLiteral("chat_user_id"), f.user_id()},
                                {QStringLiteral("room_key"), f.room_key},
                                {QStringLiteral("line_num_date"), key},
                                {QStringLiteral("to_rows"), qint64(kChatSyncPageRows)}};
    return f.sql_request(QStringLiteral("dml_insert_chat_search"), f.sqlKey,
                         sql_chat_recv_after_num_date(f.sqlDBKind), values, 1, true, request);
}

// The key the page after these rows starts from, as the rows will leave the paging state;
// empty when the run ends with them (a short page, a key that stops moving, the closing
// program). The rows themselves move the state when they are written.
QString next_page_key(const TNY_fetch_packet_object& f,
                      const std::vector<TNY_xml_row_slots>& rows) {
    if (rows.size() != size_t(kChatSyncPageRows) || f.sqlParams.isEmpty() || f.OccursError ||
        main_closing_flag.load())
        return {};
    QString last = f.UseAllReadLastKey, next = f.sqlParams[0];
    bool eof = f.AllReadEof;
    for (const TNY_xml_row_slots& s : rows) {
        const QString key = s.value(QStringLiteral("line_key"));
        if (key.size() > kLineKeyMax) continue;
        if (key != last)
            last = next = key;
        else
            eof = true;
    }
    if (f.UseAllRead && (eof || next == f.PrevParamKey)) return {};
    return next.isEmpty() ? QString() : next;
}

// The rows of one reply into the caches. With ahead, the next page is asked for before these
// rows are written, so the server answers while they are.
int write_rows(TNY_fetch_packet_object& f, const QString& body, int* rows_read, bool ahead) {
    TNY_chat_room_item* room = f.room_item;
    if (!room) return 0;
    std::vector<TNY_xml_row_slots> rows;
    rows.reserve(size_t(kChatSyncPageRows));
    const int read =
        for_each_xml_row(f, body, true, [&](const TNY_xml_row_slots& s) { rows.push_back(s); });
    if (rows_read) *rows_read = read;
    if (ahead) {
        TNY_fetch_request next;
        const QString key = next_page_key(f, rows);
        if (!key.isEmpty() && page_request(f, key, next)) f.send_request_ahead(next);
    }
    int written = 0;
    TPageBatch batch(*room);
    // One clock reading and one settings snapshot per page: the lines arrived together.
    const QString now = get_now_stamp();
    const auto settings = config();
    // Every row sets the same fields, so one record serves the page.
    TNY_chat_params params;
    for (const TNY_xml_row_slots& s : rows) {
        const QString key = s.value(QStringLiteral("line_key"));
        QString contents = s.value(QStringLiteral("chat_contents"));
        const QString header = s.value(QStringLiteral("chat_encrypt_key"));
        if (!header.isEmpty()) contents = decrypt_by_scheme(header, ots_key(), contents).trimmed();
        if (f.sqlParams.isEmpty()) f.AllReadEof = true;
        if (key.size() > kLineKeyMax) {
            // Never the contents: a deciphered body stays out of the log.
            add_log(QStringLiteral("[splite_chat_search] ") + key + QStringLiteral("=(skipped)"),
                    3);
            continue;
        }
        if (!f.sqlParams.isEmpty()) {
            if (f.UseAllReadLastKey != key) {
                f.UseAllReadLastKey = key;
                f.sqlParams[0] = key;
            } else {
                f.AllReadEof = true;
            }
        }
        if (main_closing_flag.load()) {
            f.AllReadEof = true;
            f.OccursError = true;
            break;
        }
        fill_params(params, s, key, contents, *settings, now);
        if (!write_line(f, *room, params)) break;
        // Window messages wait no longer than while the rows were read.
        if (++written % 10 == 0 && !f.on_fetch_thread()) delay(0);
    }
    return written;
}

}  // namespace

int splite_chat_search(TNY_fetch_packet_object& f, const QString& body, int* rows_read) {
    return write_rows(f, body, rows_read, false);
}

bool dml_insert_chat_search(TNY_fetch_packet_object& f) {
    if (!f.room_item) return false;
    add_log(
        QStringLiteral("[DEBUG-dml_insert_chat_search] room key[") + f.room_key + QLatin1Char(']'),
        3);
    if (f.sqlParams.isEmpty() || f.sqlParams[0].isEmpty()) {
        f.set_occurs_error(QStringLiteral("[dml_insert_chat_search]SQL parameter is zero."), true,
                           -1);
        return false;
    }
    if (f.sqlParams[0] == f.PrevParamKey && f.UseAllRead) {
        add_log(QStringLiteral("[dml_insert_chat_search] The FPrevParamKey valus is same the "
                               "FsqlParams[0] value."),
                3);
        f.AllReadEof = true;
        return false;
    }
    f.PrevParamKey = f.sqlParams[0];
    TNY_fetch_request request;
    if (!page_request(f, f.sqlParams[0], request)) return false;
    int rows = 0, read = 0;
    // The page after this one is asked for while this one is written: the run asks pages
    // until one comes back short.
    const bool ok = f.send_request(request, [&](TNY_fetch_packet_object& c, const QString& body) {
        return rows = write_rows(c, body, &read, true);
    });
    if (!ok) return false;
    // send_request has added the lines written to RecordCount. The page's end test counts the
    // rows the server sent: a page that held a skipped row is still a full page.
    f.DataRowCount = read;
    add_log(QStringLiteral("[DEBUG] dml_insert_chat_search[end] row count[%1]").arg(rows), 3);
    return true;
}

void install_chat_search_sync() {
    set_fetch_request_method(
        TNY_fetch_step::dml_insert_chat_search,
        [](TNY_fetch_packet_object& f, const QString&) { return dml_insert_chat_search(f); });
}
