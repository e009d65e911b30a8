// The login collection of 2,000 rooms read in pages of 100 from the fetch peer and turned into
// rooms, against making the same 2,000 rooms directly from ready rows. Both make each room's
// folders and cache files in a fresh data folder; the ratio shows what the requests and the
// row reading add to the room set-up.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>

#include "bench_support.h"
#include "config/dadi_config.h"
#include "core/date_time.h"
#include "core/folders.h"
#include "core/process_state.h"
#include "fetch/chat_collect_requests.h"
#include "fetch/fetch_jobs.h"
#include "localdb/chat_room_db.h"
#include "localdb/db_files.h"
#include "model/chat_room_lists.h"
#include "net/rest_auth.h"
#include "peers/fetch_peer.h"

namespace {

// Times two ways of filling an empty TNY_chat_room_list with the same kRooms rooms. The direct
// side hands prepared field rows to create_room_item; the fetch side runs a request against a
// local TFetchPeer and turns its rows into rooms in the read handler. Each measured run gets its
// own TDataFolder, and building and dropping the folder and list happen with the clock stopped.
// main then compares the medians of the two sides.
constexpr int kRooms = 2000;

QString room_key(int i) {
    return QStringLiteral("ROOM%1").arg(i, 5, 10, QChar(u'0'));
}
// The number counts down as i goes up and is padded to 12 digits, so all keys have 16 characters
// and text order equals numeric order. Room 0 gets 2026100000000000 and room 1 gets
// 2026099999999999, which makes room 0 the newest.
QString line_key(int i) {
    return QStringLiteral("2026%1").arg(100000000000LL - i, 12, 10, QChar(u'0'));
}

TFetchPeerOptions collection() {
    TFetchPeerOptions o;
    o.setup = {
        "create table rooms(room_key text, room_type text, last_line_key text, "
        "line_num_date text, chat_type text, chat_send_id text, chat_entry_ids text, "
        "chat_entry_names text, unread_count text, chat_contents text)",
        "begin"};
    const QString date = get_utc_now_stamp(true);
    // The first arg call fills %1 to %3 and the second fills both %4 markers, so room 7 becomes
    // ROOM00007 with the ids me|u7| and the names Me,U7. All inserts sit between the begin above
    // and the commit below, in one transaction.
    for (int i = 0; i < kRooms; ++i)
        o.setup << QStringLiteral(
                       "insert into rooms values('%1', '1', '%2', '%3', 'U', 'kim', "
                       "'me|u%4|', 'Me,U%4', '1', 'last line')")
                       .arg(room_key(i), line_key(i), date)
                       .arg(i);
    o.setup << "commit";
    // The strict comparison keeps pages from overlapping: a page asked for below room 99's key
    // starts with room 100.
    o.queries = {{"GET_CHAT_COLLRECT_PAGE",
                  "select * from rooms where last_line_key < :LAST_LINE_KEY order by "
                  "last_line_key desc limit cast(:LIMIT as integer)"}};
    return o;
}

// A fresh data folder with the room database layer, for one measured run.
struct TDataFolder {
    QTemporaryDir dir;
    TDataFolder() {
        set_program_path_override(dir.path() + "/prog/Tandrel6");
        set_own_user_id("me");
        db_create_components();
        install_chat_room_db();
    }
    // The body runs before the dir member is destroyed, so the database components are released
    // while their folder still exists.
    ~TDataFolder() {
        set_chat_room_db_provider(nullptr);
        db_free_components();
        set_program_path_override({});
    }
};

void BM_rooms_direct(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto folder = std::make_unique<TDataFolder>();
        std::vector<std::unique_ptr<TNY_dadi_fetch_fields>> rows;
        // These rows match the peer's in key, entry names and unread count, so both sides set up
        // the same rooms.
        for (int i = 0; i < kRooms; ++i) {
            auto row = std::make_unique<TNY_dadi_fetch_fields>();
            row->AddInteger("room_type", 1);
            row->AddString("room_key", room_key(i));
            row->AddString("line_key", line_key(i));
            row->AddString("chat_type", "U");
            row->AddString("room_entry_ids", QStringLiteral("me|u%1").arg(i));
            row->AddString("room_entry_names", QStringLiteral("Me,U%1").arg(i));
            row->AddInteger("room_unread_count", 1);
            row->AddString("room_last_data", "last line");
            rows.push_back(std::move(row));
        }
        auto list = std::make_unique<TNY_chat_room_list>();
        state.ResumeTiming();
        for (const auto& row : rows)
            list->create_room_item(utnck_add, *row, 0, false, false, false, false, true);
        state.PauseTiming();
        state.counters["rooms"] = list->Count();
        // The list goes before the folder, so the rooms are dropped while the database layer is
        // still installed.
        list.reset();
        folder.reset();
        state.ResumeTiming();
    }
}

void BM_rooms_from_fetch(benchmark::State& state) {
    // The peer is filled once, outside the loop, so its inserts are never timed. Its port is known
    // only from the object, hence the configuration is written after it.
    TFetchPeer peer(collection());
    update_config([&](TNY_dadi_config& c) {
        c.Env_fetch_ip = "127.0.0.1";
        c.Env_fetch_port = peer.port();
    });
    set_login_digest(get_sha256_text("me", 1, true));
    install_chat_collect_requests();
    for (auto _ : state) {
        state.PauseTiming();
        auto folder = std::make_unique<TDataFolder>();
        auto list = std::make_unique<TNY_chat_room_list>();
        TNY_fetch_packet_object f;
        f.command = 100633;
        f.set_user_id("me");
        f.UseAllRead = true;
        // The second value is 16 nines, above every line_key, so the first page starts at the
        // newest room.
        f.sqlParams = QStringList{"30", "9999999999999999"};
        // The handler holds the list by reference, so it must not run after the list is reset
        // below.
        f.OnAfterReadEvent = [&](TNY_fetch_packet_object* s, TNY_fetch_read_after_kind,
                                 const QString&) {
            chat_collect_rows_to_rooms(s->sqlResult, *list, s->command, utnck_add);
        };
        state.ResumeTiming();
        f.Execute();
        state.PauseTiming();
        // Reading the count straight after Execute relies on that call returning only once the
        // rooms are in the list. The page count is a check too: 2,000 rows at 100 a page need at
        // least 20.
        state.counters["rooms"] = list->Count();
        state.counters["pages"] = f.PageCount;
        list.reset();
        folder.reset();
        state.ResumeTiming();
    }
}

BENCHMARK(BM_rooms_direct)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_rooms_from_fetch)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // Nine runs a side, interleaved at random: the ratio is of the medians.
    TRatioReporter reporter;
    run_repeated_benchmarks(argc, argv, 9, &reporter);
    reporter.print_median_spread("BM_rooms_from_fetch", "BM_rooms_direct",
                                 "rooms from fetch / rooms direct (ms)", "at most 1.5");
    benchmark::Shutdown();
    return 0;
}
