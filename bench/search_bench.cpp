// The search window's local searches on enciphered files. The memo card's search with an empty
// keyword over 100,000 memos: the first page of 50 read on the thread pool and queued back to
// the main thread waiting in its event loop, as the window reads it, against the same store
// read alone (both sides timed in wall time: the waiting thread spends next to no CPU). The chat
// card's line search for a common word over 1,000,000 stored lines: the first page of 50 on the
// thread pool, against the same store read alone. A found line with 50,000 newer lines: the chat
// card's viewer showing the found line's page, and the next page when scrolled past it, against the
// same pages read from the store and put into a bare transcript view by the line builder. The
// integrated card's chat-line look-up for a common word: the capped result through the fetch
// client, against the same capped SQL through the store wrapper; the uncapped query is timed
// once and printed.
//
// NY_BENCH_LINES and NY_BENCH_MEMOS override the counts (for a quick run). The files are made
// once per run in a temporary folder; making them takes a while.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QThreadPool>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "bench_support.h"
#include "chatlines/chat_style.h"
#include "chatview/on_chat_view.h"
#include "config/dadi_config.h"
#include "core/fetch_rows.h"
#include "core/folders.h"
#include "core/info_records.h"
#include "core/process_state.h"
#include "core/shell_registry.h"
#include "fetch/fetch_client.h"
#include "fetch/local_lookups.h"
#include "forms/form_list.h"
#include "localdb/chat_list_store.h"
#include "localdb/chat_search_store.h"
#include "localdb/db_files.h"
#include "localdb/memo_store.h"
#include "model/chat_room_item.h"
#include "platform/context_post.h"
#include "platform/event_wait.h"
#include "rows/chat_history_params.h"
#include "rows/chat_line_builder.h"
#include "search/search_form.h"

namespace {

int count_of(const char* name, int fallback) {
    const char* n = std::getenv(name);
    return n && std::atoi(n) > 0 ? std::atoi(n) : fallback;
}
int memos() {
    return count_of("NY_BENCH_MEMOS", 100000);
}
int lines() {
    return count_of("NY_BENCH_LINES", 1000000);
}
// The found line's room: its oldest line and the lines newer than it come first in the file.
constexpr int kHitNewer = 50000;
const QString kHitRoom = QStringLiteral("hit_room");
QString room_of_line(int i) {
    return i <= kHitNewer ? kHitRoom : QString("room%1").arg(i % 200);
}
QString line_key_of(int i) {
    return QString("%1").arg(i, 10, 10, QChar('0'));
}

QString stamp(int i) {
    return QDateTime(QDate(2025, 1, 1), QTime(0, 0), Qt::UTC)
               .addSecs(qint64(i) * 20)
               .toString("yyyyMMddhhmmss") +
           "000";
}

struct SearchFiles {
    TBenchHome home;
    bool ok = false;
    const char* failed = "";
    SearchFiles() {
        set_own_user_id("bench01");
        update_config([](TNY_dadi_config& c) { c.Env_db_encrypt = true; });
        db_create_components();
        install_local_lookups();
        if (!db_create_all_tables()) {
            failed = "per-user files";
            return;
        }
        if (!fill_memos()) {
            failed = "memos";
            return;
        }
        if (!fill_lines()) {
            failed = "chat lines";
            return;
        }
        if (!fill_rooms()) {
            failed = "rooms";
            return;
        }
        ok = true;
    }
    static bool fill_memos() {
        TNY_db_session s(msg_connection());
        if (!s || !s.exec("BEGIN")) return false;
        for (int i = 0; i < memos(); ++i) {
            TNY_info_message_record m;
            m.msg_key = QString("M%1").arg(i, 8, 10, QChar('0'));
            m.msg_kind = i % 3 ? "recv" : "send";
            m.msg_gubun = "COMMON";
            m.subject = QString("weekly report %1").arg(i);
            m.send_id = "lee02";
            m.send_name = "Lee";
            m.send_date = stamp(i);
            m.dest_recvids = "bench01|";
            m.dest_recvnames = "Bench";
            m.srh_contents = "the budget and the deadline";
            m.decypt_content = "<p>the budget and the deadline</p>";
            QString error;
            // The session is re-entrant on this thread: the inserts join the transaction.
            if (!insert_tbl_message(m, false, error)) return false;
        }
        return s.exec("COMMIT");
    }
    static bool fill_lines() {
        TNY_db_session s(chat_search_connection());
        if (!s) return false;
        static const char* kWords[] = {"회의", "자료", "확인", "meeting", "report", "budget",
                                       "ok",   "오늘", "내일", "check",   "thanks", "draft"};
        for (int i = 0; i < lines();) {
            if (!s.exec("BEGIN")) return false;
            for (int end = std::min(lines(), i + 10000); i < end; ++i) {
                TNY_sqlite_statement* st = s.kept(
                    "INSERT INTO tbl_chat_line_srh (room_key, line_key, line_num_date, chat_type, "
                    "chat_send_id, chat_users, chat_title, chat_contents) VALUES (:r, :k, :d, "
                    "'U', 'lee02', 'Lee,Kim', 'Team', :c)");
                // Every line holds the common word, as "the" or "ok" would.
                const QString text = QString::fromUtf8(kWords[i % 12]) + " " +
                                     QString::fromUtf8(kWords[(i / 12) % 12]) + " ok";
                if (!st || !st->bind("r", room_of_line(i)) || !st->bind("k", line_key_of(i)) ||
                    !st->bind("d", stamp(i).left(14)) || !st->bind("c", text) || !st->exec())
                    return false;
            }
            if (!s.exec("COMMIT")) return false;
        }
        return true;
    }
    // The group rooms of the lines in the room list, as the line search joins them.
    static bool fill_rooms() {
        for (int n = -1; n < 200; ++n) {
            TNY_info_chat_record r;
            r.room_key = n < 0 ? kHitRoom : QString("room%1").arg(n);
            r.room_type = 2;
            r.room_title = "Team";
            r.room_state = "E";
            r.line_key = line_key_of(lines() - 1);
            r.last_date = stamp(lines() - 1).left(14);
            r.chat_type = "U";
            r.chat_data = "ok";
            r.attend_ids = "bench01|lee02|kim03|";
            r.attend_ids_noself = "lee02|kim03|";
            r.chat_gubun = "chat";
            r.room_members = "Lee,Kim";
            QString error;
            if (!db_insert_chat_list(false, r, error)) return false;
        }
        return true;
    }
};

// The window's road for a read: run on a pool task, its rows queued to this thread, which
// waits in its event loop meanwhile.
template <class Read>
auto read_on_pool(Read read) {
    using Rows = decltype(read());
    std::optional<Rows> handed;
    QEventLoop loop;
    start_in_pool(nullptr, [&handed, &read, &loop] {
        queue_to_main_thread([&handed, &loop, rows = read()]() mutable {
            handed = std::move(rows);
            loop.quit();
        });
    });
    // The queued call runs only once the loop dispatches events.
    loop.exec();
    return std::move(*handed);
}

SearchFiles& files() {
    static SearchFiles f;
    return f;
}

const QString kStart = "00000000000000000", kEnd = "99999999999999999";

void BM_MemoPageAlone(benchmark::State& state) {
    if (!files().ok) return state.SkipWithError(files().failed);
    for (auto _ : state) {
        QString ids;
        auto rows = get_msg(0, "ALL", {}, kStart, kEnd, ids);
        if (!rows || rows->size() != 50) return state.SkipWithError("no page");
        benchmark::DoNotOptimize(rows);
    }
}
BENCHMARK(BM_MemoPageAlone)->Unit(benchmark::kMillisecond)->UseRealTime();

// The window's road: the read on a pool task, the rows handed back to this thread.
void BM_MemoPageOnPool(benchmark::State& state) {
    if (!files().ok) return state.SkipWithError(files().failed);
    for (auto _ : state) {
        const auto rows = read_on_pool([] {
            QString ids;
            auto rows = get_msg(0, "ALL", {}, kStart, kEnd, ids);
            return rows ? std::move(*rows) : std::vector<TNY_local_message>{};
        });
        if (rows.size() != 50) return state.SkipWithError("no page");
        benchmark::DoNotOptimize(rows);
    }
}
BENCHMARK(BM_MemoPageOnPool)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---- the chat card's line search

void BM_ChatLinePageAlone(benchmark::State& state) {
    if (!files().ok) return state.SkipWithError(files().failed);
    for (auto _ : state) {
        QString ids;
        auto rows = db_select_chat_line_room_type(2, "00000000000000", "99999999999999", ids,
                                                  "chat", false, "ok", 0, kSrhChatPage);
        if (!rows || int(rows->size()) != kSrhChatPage) return state.SkipWithError("no page");
        benchmark::DoNotOptimize(rows);
    }
}
BENCHMARK(BM_ChatLinePageAlone)->Unit(benchmark::kMillisecond)->UseRealTime();

// The window's road: the read on a pool task, the rows handed back to this thread.
void BM_ChatLinePageOnPool(benchmark::State& state) {
    if (!files().ok) return state.SkipWithError(files().failed);
    for (auto _ : state) {
        const auto rows = read_on_pool([] {
            QString ids;
            auto rows = db_select_chat_line_room_type(2, "00000000000000", "99999999999999", ids,
                                                      "chat", false, "ok", 0, kSrhChatPage);
            return rows ? std::move(*rows) : std::vector<TNY_local_chat_room>{};
        });
        if (int(rows.size()) != kSrhChatPage) return state.SkipWithError("no page");
        benchmark::DoNotOptimize(rows);
    }
}
BENCHMARK(BM_ChatLinePageOnPool)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---- a found line with 50,000 newer lines

const QString kTopKey = QStringLiteral("99999999999999999");

TFM_srh_user* hit_window() {
    static TNY_form_list forms;
    set_form_list(&forms);
    TFM_srh_user* w = srh_user_form() ? srh_user_form() : show_srh_user(true);
    if (!w) return nullptr;
    // The chat card with its transcript shown, at the window's first size.
    w->resize(820, 600);
    w->BTN_search_userClick(w->BTN_search_chat);
    w->PA_search_chat_view_empty->hide();
    w->PA_search_chat_view->show();
    delay(50);
    return w;
}

// Runs the event loop until the viewer's read has been shown.
void wait_shown(TFM_srh_user* w) {
    wait_until(10000, {}, [w](const QString&) { return !w->FC_chat_reading; });
}

// The chat card's transcript of the found line's room, empty, with the searched word that
// marks the lines shown.
void reset_hit_view(TFM_srh_user* w) {
    auto room = std::make_unique<TNY_chat_room_item>(nullptr);
    (void)room->set_room_key(kHitRoom);
    room->set_attend_ids("bench01|lee02|kim03|");
    w->FC_selected_room_item = std::move(room);
    ++w->FC_chat_view_serial;
    w->FC_find_chat_keyword = QStringLiteral("meeting");
    w->FC_last_linekey = kTopKey;
    w->VIEW_chat->clear_all(true);
    w->VIEW_chat->FirstReadData = false;
}

void BM_HitShownInViewer(benchmark::State& state) {
    if (!files().ok) return state.SkipWithError(files().failed);
    TFM_srh_user* w = hit_window();
    if (!w) return state.SkipWithError("no window");
    for (auto _ : state) {
        state.PauseTiming();
        reset_hit_view(w);
        state.ResumeTiming();
        w->PL_view_chat_history(kHitRoom, line_key_of(0));
        wait_shown(w);
        if (w->VIEW_chat->LineCount() < kSrhChatHitPage || w->VIEW_chat->LastReadData)
            return state.SkipWithError("lines missing");
        benchmark::DoNotOptimize(w->VIEW_chat->LineCount());
    }
}
BENCHMARK(BM_HitShownInViewer)->Unit(benchmark::kMillisecond);

// The viewer scrolled past the newest line read: the next lines put under the shown ones.
void BM_HitNewerInViewer(benchmark::State& state) {
    if (!files().ok) return state.SkipWithError(files().failed);
    TFM_srh_user* w = hit_window();
    if (!w) return state.SkipWithError("no window");
    for (auto _ : state) {
        state.PauseTiming();
        reset_hit_view(w);
        w->PL_view_chat_history(kHitRoom, line_key_of(0));
        wait_shown(w);
        const int shown = w->VIEW_chat->LineCount();
        state.ResumeTiming();
        w->PL_view_chat_newer();
        wait_shown(w);
        if (w->VIEW_chat->LineCount() < shown + kSrhChatHitPage)
            return state.SkipWithError("lines missing");
        benchmark::DoNotOptimize(w->VIEW_chat->LineCount());
    }
}
BENCHMARK(BM_HitNewerInViewer)->Unit(benchmark::kMillisecond);

// The read of the found line's page alone (printed beside the two, not a floor).
void BM_HitReadAlone(benchmark::State& state) {
    if (!files().ok) return state.SkipWithError(files().failed);
    for (auto _ : state) {
        const auto rows = db_select_chat_line_from(kHitRoom, line_key_of(0), true, kSrhChatHitPage);
        if (!rows || rows->Count() != kSrhChatHitPage) return state.SkipWithError("lines missing");
        benchmark::DoNotOptimize(rows->Count());
    }
}
BENCHMARK(BM_HitReadAlone)->Unit(benchmark::kMillisecond);

// The floor does the viewer's work in a bare view of the same size: the same page read from
// the store, its line records built and inserted by the line builder, laid out once, scrolled
// to the found line and painted.
struct BareView {
    QWidget host;
    TOnChatView view{&host};
    TOnChatStyle style;
    TNY_chat_room_item room{nullptr};
    BareView() {
        // As wide as the viewer's transcript.
        TFM_srh_user* w = hit_window();
        const QSize size = w ? w->VIEW_chat->size() : QSize(350, 480);
        host.resize(size);
        view.SetStyle(&style);
        view.setGeometry(QRect(QPoint(0, 0), size));
        host.show();
        (void)room.set_room_key(kHitRoom);
    }
    void add(const TNY_dadi_fetch_result& rows, bool insert) {
        view.NoDraw = true;
        // Appended lines carry the day on, so that each day gets one separator.
        QString day;
        for (int i = 0; i < rows.Count(); ++i) {
            TNY_chat_params p;
            QString display;
            chat_params_of_history_row(*rows.GetFields(i), p, display);
            p.history_last_date = day;
            (void)add_chat(&view, &room, p, nullptr, insert);
            day = p.history_last_date;
        }
        view.NoDraw = false;
    }
    void show_hit_page() {
        const auto rows = db_select_chat_line_from(kHitRoom, line_key_of(0), true, kSrhChatHitPage);
        add(*rows, true);
        view.format_after_insert_view();
        view.GotoBottom();
        (void)view.find_linekey(line_key_of(0), true, false);
        shown();
    }
    // The view painted, as the viewer's is before its read counts as shown.
    static void shown() { QCoreApplication::processEvents(); }
};

void BM_HitBareView(benchmark::State& state) {
    if (!files().ok) return state.SkipWithError(files().failed);
    BareView bare;
    for (auto _ : state) {
        state.PauseTiming();
        bare.view.clear_all(true);
        state.ResumeTiming();
        bare.show_hit_page();
        if (bare.view.LineCount() < kSrhChatHitPage) return state.SkipWithError("lines missing");
        benchmark::DoNotOptimize(bare.view.LineCount());
    }
}
BENCHMARK(BM_HitBareView)->Unit(benchmark::kMillisecond);

void BM_HitNewerBareView(benchmark::State& state) {
    if (!files().ok) return state.SkipWithError(files().failed);
    BareView bare;
    for (auto _ : state) {
        state.PauseTiming();
        bare.view.clear_all(true);
        bare.show_hit_page();
        const int shown = bare.view.LineCount();
        const QString newest = line_key_of(kSrhChatHitPage - 1);
        state.ResumeTiming();
        const auto rows = db_select_chat_line_from(kHitRoom, newest, false, kSrhChatHitPage);
        const int pos = bare.view.get_vert_pos();
        bare.add(*rows, false);
        bare.view.ScrollTo(pos);
        bare.view.refresh_all(rf_None);
        BareView::shown();
        if (bare.view.LineCount() < shown + kSrhChatHitPage)
            return state.SkipWithError("lines missing");
        benchmark::DoNotOptimize(bare.view.LineCount());
    }
}
BENCHMARK(BM_HitNewerBareView)->Unit(benchmark::kMillisecond);

// ---- the integrated card's look-up

const char kCappedSql[] =
    "select * from tbl_chat_line_srh where ((chat_contents LIKE :keyword ESCAPE '\\' OR "
    "chat_users LIKE :keyword ESCAPE '\\' OR chat_title LIKE :keyword ESCAPE '\\'))   AND "
    "chat_type = 'U'     AND ( line_num_date >= :date_from )      AND ( line_num_date <= "
    ":date_to )   ";

int direct_rows(bool capped) {
    TNY_db_session s(chat_search_connection());
    QString sql = QString::fromLatin1(kCappedSql);
    if (capped) sql += QString(" LIMIT %1").arg(kLocalSearchCap + 1);
    TNY_sqlite_statement st = s.prepare(sql);
    st.bind("keyword", QString("%ok%"));
    st.bind("date_from", QString("00000000000000"));
    st.bind("date_to", QString("99999999999999"));
    // Every column of a row read, as any reader of the rows does.
    int n = 0;
    while (st.next()) {
        for (int c = 0; c < st.column_count(); ++c) benchmark::DoNotOptimize(st.text(c));
        ++n;
    }
    return n;
}

void BM_ChatSearchCappedSql(benchmark::State& state) {
    if (!files().ok) return state.SkipWithError(files().failed);
    for (auto _ : state)
        if (direct_rows(true) != kLocalSearchCap + 1) return state.SkipWithError("not capped");
}
BENCHMARK(BM_ChatSearchCappedSql)->Unit(benchmark::kMillisecond);

void BM_ChatSearchFetchCapped(benchmark::State& state) {
    if (!files().ok) return state.SkipWithError(files().failed);
    for (auto _ : state) {
        TNY_fetch_packet_object client;
        client.command = 33032;
        client.set_user_id("bench01");
        client.sqlDBKind = server_db_kind();
        client.Query_select = &chat_search_connection();
        client.sqlParams << "ok"
                         << ""
                         << "00000000000000"
                         << "99999999999999"
                         << "'chat'"
                         << "'all'"
                         << "";
        client.Execute();
        if (client.OccursError || client.sqlResult.Count() != kLocalSearchCap + 1)
            return state.SkipWithError("no capped screen");
    }
}
BENCHMARK(BM_ChatSearchFetchCapped)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    TBenchApp<QApplication> app(argc, argv);
    TRatioReporter reporter;
    run_repeated_benchmarks(argc, argv, 9, &reporter);
    const double alone = reporter.median("BM_MemoPageAlone/real_time"),
                 pool = reporter.median("BM_MemoPageOnPool/real_time"),
                 sql = reporter.median("BM_ChatSearchCappedSql"),
                 fetch = reporter.median("BM_ChatSearchFetchCapped"),
                 line_alone = reporter.median("BM_ChatLinePageAlone/real_time"),
                 line_pool = reporter.median("BM_ChatLinePageOnPool/real_time"),
                 hit = reporter.median("BM_HitShownInViewer"),
                 bare = reporter.median("BM_HitBareView"),
                 newer = reporter.median("BM_HitNewerInViewer"),
                 newer_bare = reporter.median("BM_HitNewerBareView");
    std::printf("memos stored: %d, chat lines stored: %d\n", memos(), lines());
    // Both sides' medians and ranges, and the ratio of the medians.
    const auto print_pool_ratio = [&](const char* what, const char* on_pool, const char* base) {
        const double a = reporter.median(on_pool), b = reporter.median(base);
        if (a <= 0 || b <= 0) return;
        const auto ra = reporter.range(on_pool), rb = reporter.range(base);
        std::printf("%s: pool %.1f ms (%.1f-%.1f) / alone %.1f ms (%.1f-%.1f) = %.2f (goal 1.2)\n",
                    what, a, ra.first, ra.second, b, rb.first, rb.second, a / b);
    };
    if (alone > 0 && pool > 0)
        print_pool_ratio("memo first page", "BM_MemoPageOnPool/real_time",
                         "BM_MemoPageAlone/real_time");
    if (line_alone > 0 && line_pool > 0)
        print_pool_ratio("chat line search first page", "BM_ChatLinePageOnPool/real_time",
                         "BM_ChatLinePageAlone/real_time");
    if (hit > 0 && bare > 0)
        std::printf("found line with %d newer lines: viewer / bare view = %.2f (goal 1.5)\n",
                    kHitNewer, hit / bare);
    if (newer > 0 && newer_bare > 0)
        std::printf("found line, the next %d newer lines: viewer / bare view = %.2f\n",
                    kSrhChatHitPage, newer / newer_bare);
    if (sql > 0 && fetch > 0)
        std::printf("chat search, capped: fetch client / store SQL = %.2f (goal 1.2)\n",
                    fetch / sql);
    if (files().ok) {
        QElapsedTimer t;
        t.start();
        const int all = direct_rows(false);
        std::printf("chat search without the cap: %d rows in %lld ms\n", all,
                    static_cast<long long>(t.elapsed()));
    }
    if (TFM_srh_user* w = srh_user_form()) {
        w->FC_force_close = true;
        delete w;
    }
    QThreadPool::globalInstance()->waitForDone();
    db_free_components();
    benchmark::Shutdown();
    return 0;
}
