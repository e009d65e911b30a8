// A chat line arriving on the main window: 200 lines of 5003 for 20 rooms through the main
// window's handler with popups on, against the client's chat parser alone on the same lines
// (main-thread time per line; target: ratio <= 2). Every line stored makes the next ones a
// little dearer (the rooms and their files grow), so the ratio is taken in one benchmark whose
// iterations time both sides on fresh lines, in turn first and second: it is the same whatever
// order the benchmarks run in.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "bench_support.h"
#include "core/dadi_buffer.h"
#include "core/fetch_rows.h"
#include "core/folders.h"
#include "core/process_state.h"
#include "dispatch/arrival.h"
#include "localdb/chat_room_db.h"
#include "localdb/db_files.h"
#include "main_context/main_context.h"
#include "messages/chat_in.h"
#include "messages/window_calls.h"
#include "model/chat_room_item.h"
#include "model/chat_room_lists.h"
#include "model/contacts_item.h"
#include "ns/chat_packet.h"
#include "ns/ns_client.h"

namespace {

constexpr int kLines = 200, kRooms = 20;

QString room_key(int i) {
    return QStringLiteral("ROOM%1").arg(i % kRooms);
}

// The lines of one run, with keys of their own (the parser skips a key it has seen).
std::vector<std::unique_ptr<TNY_dadi_buffer>> lines(int run) {
    std::vector<std::unique_ptr<TNY_dadi_buffer>> out;
    for (int i = 0; i < kLines; ++i) {
        TNY_chat_packet_fields f;
        f.command = SB_CHAT_DATA;
        f.room_key = room_key(i);
        f.room_type = 1;
        f.line_key =
            QStringLiteral("17661456%1%2").arg(run, 4, 10, QChar(u'0')).arg(i, 4, 10, QChar(u'0'));
        f.send_date = QStringLiteral("20261219120000");
        f.send_id = f.send_name = QStringLiteral("lee");
        f.font.FontName = QStringLiteral("Gulim");
        f.font.FontSize = 10;
        f.chat_key = f.room_key + QStringLiteral("|me|lee");
        f.content = QStringLiteral("line %1 of the room: shall we meet at three?").arg(i);
        f.destination = QStringLiteral("me|lee\rme|lee");
        f.option = make_chat_option_json({}, {}, {}, {}, {}, {});
        const QByteArray packet = make_chat_packet(f);
        auto b = std::make_unique<TNY_dadi_buffer>();
        b->WriteBuffer(packet.constData(), int(packet.size()));
        out.push_back(std::move(b));
    }
    return out;
}

int g_run = 0, g_popups = 0;
double g_pair_ratio = 0;

void BM_parser_alone(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto batch = lines(++g_run);
        state.ResumeTiming();
        for (auto& b : batch) {
            TNY_chat_room_item* room = nullptr;
            benchmark::DoNotOptimize(recieved_sb_chat_data(*ns_client(), *b, room, nullptr));
        }
    }
    state.counters["lines"] = kLines;
}

void BM_main_window_handler(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto batch = lines(++g_run);
        state.ResumeTiming();
        for (auto& b : batch) benchmark::DoNotOptimize(PL_recieved_sb_chat_data(*b));
    }
    state.counters["lines"] = kLines;
}

// Both sides per iteration, the first one alternating; "ratio" = handler time / parser time.
void BM_handler_and_parser_in_turn(benchmark::State& state) {
    double parser = 0, handler = 0;
    int turn = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto a = lines(++g_run);
        auto b = lines(++g_run);
        const auto time_parser = [&] {
            const auto t = std::chrono::steady_clock::now();
            for (auto& line : a) {
                TNY_chat_room_item* room = nullptr;
                benchmark::DoNotOptimize(recieved_sb_chat_data(*ns_client(), *line, room, nullptr));
            }
            parser += std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
        };
        const auto time_handler = [&] {
            const auto t = std::chrono::steady_clock::now();
            for (auto& line : b) benchmark::DoNotOptimize(PL_recieved_sb_chat_data(*line));
            handler += std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
        };
        if (turn++ % 2 == 0) {
            time_parser();
            time_handler();
        } else {
            time_handler();
            time_parser();
        }
        state.ResumeTiming();
    }
    state.counters["parser_ms_per_run"] = 1000.0 * parser / double(state.iterations());
    state.counters["handler_ms_per_run"] = 1000.0 * handler / double(state.iterations());
    state.counters["ratio"] = handler / std::max(parser, 1e-12);
    g_pair_ratio = handler / std::max(parser, 1e-12);
}

BENCHMARK(BM_parser_alone)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_main_window_handler)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_handler_and_parser_in_turn)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const TBenchHome home(false, false);
    set_own_user_id(QStringLiteral("me"));
    register_bench_user(QStringLiteral("lee"), QStringLiteral("Lee"));
    open_bench_store();
    TNY_ns_packet_object ns;
    ns.set_user_id(QStringLiteral("me"));
    set_ns_client(&ns);
    for (int i = 0; i < kRooms; ++i)
        make_bench_room(chat_room_list_main(), room_key(i), QStringLiteral("me|lee"),
                        [](TNY_dadi_fetch_fields& f) {
                            f.AddInteger(QStringLiteral("room_type"), 1);
                            f.AddString(QStringLiteral("chat_type"), QStringLiteral("U"));
                        });
    // Popups on: the main window shows the buddy card and every line asks for its popup.
    chat_window_calls().main.shows_buddy_or_lock = [] { return true; };
    arrival_calls().shows_buddy_or_lock = [] { return true; };
    arrival_calls().alert_chat = [](TNY_contacts_item*, TNY_chat_room_item*,
                                    const TNY_info_chat_record&,
                                    std::function<void(const QString&)>) { ++g_popups; };

    TRatioReporter reporter;
    run_benchmarks(argc, argv, &reporter);
    if (g_pair_ratio > 0)
        std::printf("main window handler / parser alone, in turn = %.2f (goal <= 2)\n",
                    g_pair_ratio);
    std::printf("popups raised: %d\n", g_popups);
    benchmark::Shutdown();
    set_arrival_calls({});
    chat_window_calls().main.shows_buddy_or_lock = nullptr;
    chat_room_list_main().clear_all_chat_rooms();
    set_ns_client(nullptr);
    set_chat_room_db_provider(nullptr);
    db_free_components();
    free_all_contacts_items();
    set_program_path_override({});
    return 0;
}
