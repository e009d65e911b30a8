// The room sync: one page of lines from the query server into the room's three caches.
#include "fetch/chat_search_sync.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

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

// The paging state a stored line leaves: a write that fails leaves the state of the line
// before it.
struct TPaging {
    QString last_key, param;
    bool eof = false;
};

TPaging paging_of(const TNY_fetch_packet_object& f) {
    return {f.UseAllReadLastKey, f.sqlParams.isEmpty() ? QString() : f.sqlParams[0], f.AllReadEof};
}

// The room's own files take the page in one transaction each, as the search index does: one
// sync per file instead of one per line. What was written before a failure is committed all the
// same. The index of the first line not stored, or the count when all were.
size_t write_room_rows(TNY_chat_room_item& room, const std::vector<TNY_chat_db_data>& lines) {
    const bool open = room.batch_cache_writes(true);
    size_t done = 0;
    for (; done < lines.size(); ++done) {
        const TNY_chat_db_data& data = lines[done];
        if (!room.dml_chat_line_recv(data, false)) break;
        if (data.chat_info.chat_type == QLatin1String("R") &&
            !room.dml_chat_line_collect(data, false))
            break;
    }
    if (open && !room.batch_cache_writes(false))
        add_log(QStringLiteral("[splite_chat_search] The room caches did not commit."), 1);
    return done;
}

size_t write_search_rows(TNY_chat_room_item& room, const std::vector<TNY_chat_db_data>& lines) {
    const bool open = db_page_batch(chat_search_connection(), true);
    size_t done = 0;
    while (done < lines.size() && room.dml_chat_line_search(lines[done], false)) ++done;
    if (open && !db_page_batch(chat_search_connection(), false))
        add_log(QStringLiteral("[splite_chat_search] The search index did not commit."), 1);
    return done;
}

// A thread that runs the writes of one file kind for a whole sync, one page at a time: a
// connection is then used by one thread, which also frees what it allocated.
class TWriter {
public:
    TWriter() : thread_([this] { run(); }) {}
    ~TWriter() {
        {
            std::lock_guard lock(lock_);
            quit_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }
    TWriter(const TWriter&) = delete;
    TWriter& operator=(const TWriter&) = delete;

    std::future<size_t> post(std::function<size_t()> work) {
        std::packaged_task<size_t()> task(std::move(work));
        std::future<size_t> done = task.get_future();
        {
            std::lock_guard lock(lock_);
            task_ = std::move(task);
        }
        wake_.notify_all();
        return done;
    }

private:
    void run() {
        std::unique_lock lock(lock_);
        for (;;) {
            wake_.wait(lock, [this] { return quit_ || task_.valid(); });
            if (!task_.valid()) return;
            std::packaged_task<size_t()> task = std::move(task_);
            lock.unlock();
            task();
            lock.lock();
        }
    }

    std::mutex lock_;
    std::condition_variable wake_;
    std::packaged_task<size_t()> task_;
    bool quit_ = false;
    std::thread thread_;  // last: starts once the members above exist
};

}  // namespace

// The sync's page writes: the room's files and the search index, each on a thread of its own,
// so a page costs the longer of the two writes, and both run while the job reads the next
// page. The room's caches stay connected until they end (a disconnect would roll them back).
struct TNY_chat_sync_writes {
    TWriter room_writer, search_writer;
    TNY_chat_room_item* room = nullptr;
    bool was_working = false;
    std::vector<TNY_chat_db_data> lines;
    std::vector<TPaging> paging;  // paging[k]: the state after the first k lines
    std::future<size_t> room_rows, search_rows;

    void start() {
        was_working = room->Fsync_dml_working;
        room->Fsync_dml_working = true;
        room_rows = room_writer.post([this] { return write_room_rows(*room, lines); });
        search_rows = search_writer.post([this] { return write_search_rows(*room, lines); });
    }
    [[nodiscard]] bool running() const { return room_rows.valid(); }
    // The lines stored in all their files. A caller on the window thread keeps its messages
    // moving meanwhile.
    size_t wait(bool pump) {
        if (!running()) return 0;
        for (std::future<size_t>* w : {&room_rows, &search_rows})
            while (pump && w->wait_for(std::chrono::milliseconds(5)) != std::future_status::ready)
                delay(0);
        const size_t stored = std::min(room_rows.get(), search_rows.get());
        room->Fsync_dml_working = was_working;
        return stored;
    }
};

void TNY_chat_sync_writes_end::operator()(TNY_chat_sync_writes* writes) const {
    writes->wait(false);
    delete writes;
}

namespace {

// Ends the page still being written: the lines it stored.
size_t settle_writes(TNY_fetch_packet_object& f) {
    TNY_chat_sync_writes* writes = f.chat_sync_writes.get();
    if (!writes || !writes->running()) return 0;
    const size_t stored = writes->wait(!f.on_fetch_thread());
    if (stored < writes->lines.size()) {
        // The page ends at the failed line, as if the rows after it had not come.
        f.OccursError = true;
        const TPaging& at = writes->paging[stored];
        f.UseAllReadLastKey = at.last_key;
        if (!f.sqlParams.isEmpty()) f.sqlParams[0] = at.param;
        f.AllReadEof = at.eof;
    }
    return stored;
}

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
        main_closing_flag.load() || f.paging_stopped())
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

// The rows of one reply into the caches; the lines stored, with those of the page before. With
// ahead, the next page is asked for before these rows are written, so the server answers while
// they are, and their writes run on while the next reply is read.
int write_rows(TNY_fetch_packet_object& f, const QString& body, int* rows_read, bool ahead) {
    TNY_chat_room_item* room = f.room_item;
    if (!room) return 0;
    std::vector<TNY_xml_row_slots> rows;
    rows.reserve(size_t(kChatSyncPageRows));
    const int read =
        for_each_xml_row(f, body, true, [&](const TNY_xml_row_slots& s) { rows.push_back(s); });
    if (rows_read) *rows_read = read;
    // Whether another page was asked for: this one's writes may then run on while it comes.
    bool more = false;
    if (ahead) {
        TNY_fetch_request next;
        const QString key = next_page_key(f, rows);
        if (!key.isEmpty() && page_request(f, key, next)) more = f.send_request_ahead(next);
    }
    // The page before these rows ends its writes; a failed one ends the run with it.
    const size_t before = settle_writes(f);
    if (f.OccursError) {
        f.chat_sync_writes.reset();
        return int(before);
    }
    // One clock reading and one settings snapshot per page: the lines arrived together.
    const QString now = get_now_stamp();
    const auto settings = config();
    const QString own = f.user_id();
    if (!f.chat_sync_writes) f.chat_sync_writes.reset(new TNY_chat_sync_writes);
    TNY_chat_sync_writes* writes = f.chat_sync_writes.get();
    writes->room = room;
    writes->lines.clear();
    writes->paging.clear();
    writes->lines.reserve(rows.size());
    writes->paging.reserve(rows.size() + 1);
    writes->paging.push_back(paging_of(f));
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
        if (params.unread_line && params.send_id != own)
            f.synced_unread.push_back({key, params.send_id, params.chat_type,
                                       params.utc_line_numdate, contents.left(100),
                                       params.unread_count});
        writes->lines.emplace_back().splite_chat_data(room, &params, uddk_insert);
        writes->paging.push_back(paging_of(f));
    }
    if (!writes->lines.empty()) writes->start();
    // A reply read on its own, or one that ends the run, is whole before the call returns.
    if (more && !f.OccursError) return int(before);
    const size_t now_stored = settle_writes(f);
    f.chat_sync_writes.reset();
    return int(before + now_stored);
}

}  // namespace

void finish_chat_search_writes(TNY_fetch_packet_object& f) {
    f.RecordCount += int(settle_writes(f));
    f.chat_sync_writes.reset();
}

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
