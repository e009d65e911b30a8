// A history page into the main window's chat tab, offscreen, against its floor.
//   BM_tab_history_page: a 500-row page around a found line (25825) through the tab's
//     after-read into a transcript that already shows 5,000 lines: lines, day separators, the
//     room's unread list, one transaction of line-cache and search-index writes, job 100641.
//   BM_floor_insert_and_append: the same 500 rows as one prepared insert loop in a transaction
//     on a table of the line cache's columns, plus the transcript's own insertion of the 500
//     lines through the line builder (target: ratio <= 2).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <memory>

#include "bench_support.h"
#include "chatlines/chat_style.h"
#include "chatview/on_chat_view.h"
#include "core/fetch_rows.h"
#include "core/folders.h"
#include "core/process_state.h"
#include "core/shell_registry.h"
#include "fetch/fetch_client.h"
#include "forms/ny_form.h"
#include "localdb/chat_room_db.h"
#include "localdb/db_files.h"
#include "localdb/sqlite_db.h"
#include "model/chat_line_record.h"
#include "model/chat_room_lists.h"
#include "model/contacts_item.h"
#include "rows/chat_line_builder.h"
#include "views/chat_tab.h"

namespace {

constexpr int kShown = 5000, kPage = 500;

// The zero padding keeps each key at 16 digits, so text order is number order: 999,999 gives
// 2026000000999999.
QString key_of(int n) {
    return QStringLiteral("2026%1").arg(n, 12, 10, QLatin1Char('0'));
}
QString day_of(int n) {
    return QStringLiteral("202611%1120000000").arg(1 + n / 200 % 28, 2, 10, QLatin1Char('0'));
}

// One page of server rows, newest first, below the key `below`.
void fill_page(TNY_dadi_fetch_result& rows, int below) {
    for (int i = 1; i <= kPage; ++i) {
        const int n = below - i;
        auto* r = new TNY_dadi_fetch_fields;
        r->AddString("is_server", "TRUE");
        r->AddString("line_key", key_of(n));
        r->AddString("chat_type", "U");
        r->AddString("chat_send_id", n % 2 ? "lee" : "me");
        r->AddString("chat_send_name", n % 2 ? "Lee" : "Me");
        r->AddInteger("unread_count", n % 3 == 0 ? 1 : 0);
        r->AddInteger("read_count", 1);
        r->AddDate("chat_send_date", stamp_to_datetime_plain(day_of(n)));
        r->AddString("chat_send_date_str", day_of(n));
        r->AddDate("line_num_date", stamp_to_datetime_plain(day_of(n)));
        r->AddString("line_num_rdate", key_of(n));
        r->AddString("line_num_date_db", day_of(n));
        r->AddString("chat_data",
                     QStringLiteral("history line %1: shall we meet at three?").arg(n));
        r->AddString("chat_font_name", "Gulim");
        r->AddInteger("chat_font_size", 10);
        r->AddString("chat_font_color", "clBlack");
        r->AddString("chat_font_style", "FFFF");
        rows.Push(r);
    }
}

TNY_chat_params line_params(int n) {
    TNY_chat_params p;
    p.line_key = key_of(n);
    p.chat_type = QStringLiteral("U");
    p.send_id = p.send_name = n % 2 ? QStringLiteral("lee") : QStringLiteral("me");
    p.chat_data = p.last_chat_data = QStringLiteral("shown line %1").arg(n);
    p.utc_line_numdate = key_of(n);
    p.last_line_numdate = day_of(n).left(14);
    p.history = true;
    return p;
}

// The tab with its room shown and kShown lines in the transcript.
struct TTab {
    TNY_form host;
    std::unique_ptr<TNY_chat_tab> tab;
    TNY_chat_room_item* room = nullptr;
    TTab() {
        host.resize(1000, 640);
        tab = std::make_unique<TNY_chat_tab>(&host, &host);
        tab->CARD_tab_chat->setGeometry(0, 0, 1000, 640);
        // The room goes into the program's main list and not into this struct, so it outlives the
        // tab until main clears the list.
        room = make_bench_room(chat_room_list_main(), "bench_room", "me|lee|");
        room->prepare_caches();
        room->FMainForm = &host;
        tab->chat_tab_room = room;
        host.show();
        for (int n = 1'000'000; n < 1'000'000 + kShown; ++n) {
            TNY_chat_params p = line_params(n);
            tab->PL_add_chat_at_chat_tab(&p, nullptr, {}, false);
        }
    }
};

void BM_tab_history_page(benchmark::State& state) {
    TTab t;
    int below = 1'000'000;
    for (auto _ : state) {
        state.PauseTiming();
        TNY_fetch_packet_object p;
        p.command = 25825;
        p.ViewControl = &t.host;
        p.room_item = t.room;
        p.room_key = t.room->room_key();
        p.sqlParams = QStringList{key_of(below), p.room_key};
        // The rows go straight into the packet, so the timed call starts where a fetch would have
        // its answer.
        fill_page(p.sqlResult, below);
        state.ResumeTiming();
        t.tab->PL_view_chat_history_fetch_after_read(&p, {});
        benchmark::DoNotOptimize(t.tab->VIEW_chat->LineCount());
        state.PauseTiming();
        // Back to kShown lines for the next round; older pages get fresh keys.
        t.tab->VIEW_chat->delete_lines(0, t.tab->VIEW_chat->LineCount() - kShown, false);
        t.room->clear_chat_data();
        below -= kPage;
        // p is destroyed at the closing brace, after the clock resumes, so that cost is counted;
        // the same holds for the rows of the floor.
        state.ResumeTiming();
    }
}
BENCHMARK(BM_tab_history_page)->Unit(benchmark::kMillisecond)->Iterations(8);

void BM_floor_insert_and_append(benchmark::State& state) {
    QTemporaryDir dir;
    TNY_sqlite_db db;
    db.open(dir.path() + "/floor.db", {}, true);
    // line_key is the primary key, so a repeated key would make its insert fail; each round
    // therefore needs a lower below.
    db.exec(
        "create table t(room_key text, line_key text primary key, line_num_date text, "
        "chat_type text, chat_send_id text, chat_send_name text, unread_count int, "
        "chat_contents text, chat_font_name text, chat_font_size int, chat_font_color text, "
        "chat_font_style int)");
    TTab t;
    int below = 1'000'000;
    for (auto _ : state) {
        state.PauseTiming();
        TNY_dadi_fetch_result rows;
        fill_page(rows, below);
        state.ResumeTiming();
        // One transaction round the page means one commit for 500 inserts; without it SQLite would
        // commit each row by itself.
        db.exec("BEGIN");
        TNY_sqlite_statement st = db.prepare(
            "insert into t values('bench_room', :k, :d, :t, :s, :n, :u, :c, :f, :z, :o, 0)");
        for (int i = 0; i < rows.Count(); ++i) {
            const TNY_dadi_fetch_fields* r = rows.GetFields(i);
            st.bind(":k", r->FieldString("line_key"));
            st.bind(":d", r->FieldString("line_num_date_db"));
            st.bind(":t", r->FieldString("chat_type"));
            st.bind(":s", r->FieldString("chat_send_id"));
            st.bind(":n", r->FieldString("chat_send_name"));
            st.bind(":u", qint64(r->FieldInteger("unread_count")));
            st.bind(":c", r->FieldString("chat_data"));
            st.bind(":f", r->FieldString("chat_font_name"));
            st.bind(":z", qint64(r->FieldInteger("chat_font_size")));
            st.bind(":o", r->FieldString("chat_font_color"));
            st.next();
            // SQLite accepts new values only on a statement that has been reset, so this must come
            // before the next row's binds.
            st.reset();
        }
        db.exec("COMMIT");
        for (int i = 0; i < rows.Count(); ++i) {
            // Row i of the page is line below - 1 - i, as in fill_page: in the first round i = 0
            // gives 999,999 and i = 499 gives 999,500.
            TNY_chat_params p = line_params(below - 1 - i);
            add_chat(t.tab->VIEW_chat, t.room, p, nullptr, true);
        }
        t.tab->VIEW_chat->format_after_insert_view();
        benchmark::DoNotOptimize(t.tab->VIEW_chat->LineCount());
        state.PauseTiming();
        t.tab->VIEW_chat->delete_lines(0, t.tab->VIEW_chat->LineCount() - kShown, false);
        below -= kPage;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_floor_insert_and_append)->Unit(benchmark::kMillisecond)->Iterations(8);

}  // namespace

int main(int argc, char** argv) {
    TBenchApp<QApplication> app(argc, argv);
    // Made before the store is opened, so that the tables go into the temporary folder.
    const TBenchHome home;
    set_own_user_id(QStringLiteral("me"));
    register_bench_users({"me", "lee"});
    open_bench_store();
    // Nine runs a side, interleaved at random: the ratio is of the medians.
    TRatioReporter reporter;
    run_repeated_benchmarks(argc, argv, 9, &reporter);
    reporter.print_median_spread("BM_tab_history_page", "BM_floor_insert_and_append",
                                 "tab history page / prepared inserts + transcript insertion (ms)",
                                 "at most 2");
    // The room that a TTab adds stays in this list after the tab is gone. It is cleared here while
    // the home and the application still exist, since both are destroyed when main returns.
    chat_room_list_main().clear_all_chat_rooms();
    return 0;
}
