// The room sync of 10,000 unread lines of one room from the fetch peer into the room's line
// cache, the chat search index and the collection (one line in ten collected), against a bare
// loop that inserts the same rows into the same three files, one transaction per file. The
// same loop with the sync's commit after every page of 50 lines is shown for reference: the
// part of the time that the commits take. Each runs nine times, interleaved at random, and the
// ratios are taken of the medians (a single run of a fifth of a second swings with the
// machine's load).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>
#include <vector>

#include "bench_support.h"
#include "config/color_text.h"
#include "config/dadi_config.h"
#include "core/folders.h"
#include "core/process_state.h"
#include "fetch/chat_search_sync.h"
#include "fetch/fetch_jobs.h"
#include "localdb/chat_room_db.h"
#include "localdb/db_files.h"
#include "localdb/sqlite_db.h"
#include "model/chat_room_item.h"
#include "model/chat_room_lists.h"
#include "peers/fetch_peer.h"

namespace {

constexpr int kLines = 10000;

QString key_of(int n) {
    return QStringLiteral("20261201%1").arg(n, 8, 10, QLatin1Char('0'));
}
QString type_of(int n) {
    return n % 10 == 0 ? QStringLiteral("R") : QStringLiteral("U");
}

// The peer's pages: the lines after the key in the statement, oldest first.
QByteArray page_after(const QByteArray& sql) {
    static const QRegularExpression after(QStringLiteral("line_key > E?'([0-9]*)'"));
    // Keys are "20261201" and the line number in eight digits: the next line is read off the key
    // (a scan from the first line would cost the peer more than the client's whole sync).
    const QString from = after.match(QString::fromUtf8(sql)).captured(1);
    const int first = from.size() == 16 ? from.mid(8).toInt() + 1 : 1;
    // The rows are written once: the peer stands for a server that answers from its store.
    static const std::vector<QByteArray> rows = [] {
        std::vector<QByteArray> all{QByteArray()};
        for (int i = 1; i <= kLines; ++i)
            all.push_back(
                "<row><read_count>1</read_count><unread_count>1</unread_count><line_key>" +
                key_of(i).toUtf8() + "</line_key><line_num_date>" + key_of(i).toUtf8() +
                "</line_num_date><chat_send_id>kim</chat_send_id><chat_type>" +
                type_of(i).toUtf8() +
                "</chat_type><chat_font_size>12</chat_font_size>"
                "<chat_contents>line of the room</chat_contents></row>");
        return all;
    }();
    QByteArray out = "<rows>";
    for (int i = first; i < first + kChatSyncPageRows && i <= kLines; ++i) out += rows[size_t(i)];
    return out + "</rows>";
}

// A fresh data folder with one room and its cache files, for one measured run.
struct TRoomFolder {
    TBenchHome home{false, false};
    TNY_chat_room_list list;
    TNY_chat_room_item* room = nullptr;
    TRoomFolder() {
        set_own_user_id("me");
        // A new search index: the keys stored in the one before are not in it.
        clear_chat_search_keys();
        open_bench_store();
        room = make_bench_room(list, "room1", "me|kim|");
        // The room's two cache files exist with their tables before either run writes them.
        room->connect_database();
        room->connect_database_collect();
        room->disconnect_database();
        room->disconnect_database_collect();
    }
    ~TRoomFolder() {
        list.clear_all_chat_rooms();
        set_chat_room_db_provider(nullptr);
        db_free_components();
        set_program_path_override({});
    }
};

// The lines' keys and types, made before the clock runs: the loop only inserts.
const std::vector<std::pair<QString, QString>>& line_keys() {
    static const std::vector<std::pair<QString, QString>> keys = [] {
        std::vector<std::pair<QString, QString>> all{{}};
        for (int i = 1; i <= kLines; ++i) all.emplace_back(key_of(i), type_of(i));
        return all;
    }();
    return keys;
}

// The values the sync stores that the peer's rows do not carry: the configured font and
// colour of the lines, read before the clock runs.
struct TLineDefaults {
    QString font, colour;
};
const TLineDefaults& line_defaults() {
    static const TLineDefaults d{config()->Env_font_name,
                                 color_to_text(TColor(config()->Env_chat_FontColor))};
    return d;
}

// The rows stored, so a baseline that wrote nothing shows. The caller closes db after the
// clock stops, as the sync's connections stay open after it. With paged, a commit follows every
// page of lines, as the sync's.
int insert_all(TNY_sqlite_db& db, const QString& file, const QString& sql, bool collected_only,
               bool paged) {
    if (!db.open(file, {}, false)) return 0;
    // The sync's own connection settings: no wait for the disk at the commit, no checkpoint.
    db.exec("PRAGMA synchronous=NORMAL");
    db.exec("PRAGMA wal_autocheckpoint=0");
    db.exec("BEGIN");
    TNY_sqlite_statement st = db.prepare(sql);
    // The same for every row: bound once, kept over the resets.
    if (sql.contains(QLatin1String(":font"))) st.bind(":font", line_defaults().font);
    if (sql.contains(QLatin1String(":colour"))) st.bind(":colour", line_defaults().colour);
    int rows = 0;
    for (int i = 1; i <= kLines; ++i) {
        const auto& [key, type] = line_keys()[size_t(i)];
        if (collected_only && type != QLatin1String("R")) continue;
        st.reset();
        st.bind(":k", key);
        st.bind(":t", type);
        if (st.exec()) ++rows;
        if (paged && i % kChatSyncPageRows == 0 && i < kLines) {
            st.reset();
            if (!db.exec("COMMIT") || !db.exec("BEGIN")) return 0;
        }
    }
    return db.exec("COMMIT") ? rows : 0;
}

// Every column of every row of a table, NULL told from empty, in one text: the two runs must
// store the same rows.
QByteArray table_rows(const QString& file, const char* table) {
    TNY_sqlite_db db;
    if (!db.open(file, {}, false)) return {};
    TNY_sqlite_statement st =
        db.prepare(QStringLiteral("SELECT * FROM %1 ORDER BY line_key").arg(QLatin1String(table)));
    QByteArray all;
    while (st.next())
        for (int c = 0; c < st.column_count(); ++c)
            all += (st.is_null(c) ? QByteArray("\x01") : st.text(c).toUtf8()) + '|';
    return all;
}
QByteArray stored_rows(const TRoomFolder& folder) {
    return table_rows(folder.room->Fdb_file, "tbl_chat_line_recv") +
           table_rows(db_file_paths().chat_search, "tbl_chat_line_srh") +
           table_rows(folder.room->Fcollect_db_file, "tbl_collect");
}
QByteArray g_bare_rows, g_sync_rows;

void bare_insert(benchmark::State& state, bool paged) {
    line_keys();
    line_defaults();
    for (auto _ : state) {
        state.PauseTiming();
        auto folder = std::make_unique<TRoomFolder>();
        state.ResumeTiming();
        TNY_sqlite_db line, search, collect;
        // The rows the sync writes, column for column.
        int rows = insert_all(
            line, folder->room->Fdb_file,
            "INSERT INTO tbl_chat_line_recv(room_key, line_key, reply_line_key, svr_update, "
            "line_num_date, line_number, chat_read, unread_count, chat_send_id, chat_send_name, "
            "chat_send_date, chat_type, chat_font_name, chat_font_size, chat_font_color, "
            "chat_font_style, chat_contents, chat_etc1, chat_etc2, chat_etc3, chat_etc4, "
            "chat_etc5) VALUES('room1', :k, '', 'P', :k, 0, 1, 1, 'kim', '', '', :t, :font, 12, "
            ":colour, 0, 'line of the room', '', '', '', '', '')",
            false, paged);
        rows += insert_all(
            search, db_file_paths().chat_search,
            "INSERT INTO tbl_chat_line_srh(room_key, line_key, line_num_date, chat_type, "
            "chat_send_id, chat_send_name, chat_contents, chat_title, chat_users, chat_gubun, "
            "chat_font_name, target_id, send_device) VALUES('room1', :k, :k, :t, 'kim', '', "
            "'line of the room', '', '', '', :font, '', '')",
            false, paged);
        rows += insert_all(collect, folder->room->Fcollect_db_file,
                           "INSERT INTO tbl_collect(owner_id, line_key, chat_type, chat_contents, "
                           "chat_etc1, chat_etc2) VALUES('me', :k, :t, 'line of the room', '', '')",
                           true, paged);
        state.PauseTiming();
        state.counters["rows"] = rows;
        line.close();
        search.close();
        collect.close();
        if (!paged) g_bare_rows = stored_rows(*folder);
        folder.reset();
        state.ResumeTiming();
    }
}

void BM_bare_insert(benchmark::State& state) {
    bare_insert(state, false);
}
// For reference, not the baseline: the same loop with the sync's commit after every page.
void BM_bare_insert_paged(benchmark::State& state) {
    bare_insert(state, true);
}

void BM_sync_from_fetch(benchmark::State& state) {
    TFetchPeerOptions o;
    o.sql_answer = [](const TFetchPeerRequest& r) { return page_after(r.body); };
    page_after({});  // the peer's rows are built before the clock runs
    TFetchPeer peer(o);
    update_config([&](TNY_dadi_config& c) {
        c.Env_fetch_ip = "127.0.0.1";
        c.Env_fetch_port = peer.port();
    });
    install_chat_search_sync();
    for (auto _ : state) {
        state.PauseTiming();
        auto folder = std::make_unique<TRoomFolder>();
        TNY_fetch_packet_object f;
        f.command = 25866;
        f.set_user_id("me");
        f.room_item = folder->room;
        f.room_key = "room1";
        f.UseAllRead = true;
        f.sqlParams = QStringList{"0"};
        state.ResumeTiming();
        f.Execute();
        state.PauseTiming();
        state.counters["lines"] = f.RecordCount;
        g_sync_rows = stored_rows(*folder);
        folder.reset();
        state.ResumeTiming();
    }
}

BENCHMARK(BM_bare_insert)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_sync_from_fetch)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_bare_insert_paged)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    TRatioReporter reporter;
    run_repeated_benchmarks(argc, argv, 9, &reporter);
    const double ours = reporter.median("BM_sync_from_fetch/iterations:1"),
                 base = reporter.median("BM_bare_insert/iterations:1"),
                 paged = reporter.median("BM_bare_insert_paged/iterations:1");
    if (ours > 0 && base > 0) {
        const auto [lo, hi] = reporter.range("BM_sync_from_fetch/iterations:1");
        const auto [blo, bhi] = reporter.range("BM_bare_insert/iterations:1");
        std::printf(
            "sync from fetch / bare insert, medians = %.2f (%.1f ms [%.1f-%.1f] / %.1f ms "
            "[%.1f-%.1f])\n",
            ours / base, ours, lo, hi, base, blo, bhi);
    }
    if (ours > 0 && paged > 0)
        std::printf("sync from fetch / bare insert with a commit per page, medians = %.2f\n",
                    ours / paged);
    if (!g_bare_rows.isEmpty() && !g_sync_rows.isEmpty())
        std::printf("rows stored alike: %s\n", g_bare_rows == g_sync_rows ? "yes" : "NO");
    benchmark::Shutdown();
    return 0;
}
