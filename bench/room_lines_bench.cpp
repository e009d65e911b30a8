// Received lines in an open chat room window against the bare transcript view, offscreen.
//   BM_window_add_chat: 1,000 text lines of 20 senders through the window's PL_add_chat (the
//     member count, history-date copy-back and badge upkeep around the line builder).
//   BM_view_add_chat: the same records through the line builder into a bare TOnChatView of the
//     window's transcript size (target: ratio <= 1.3).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <memory>
#include <vector>

#include "bench_support.h"
#include "chatlines/chat_style.h"
#include "chatview/on_chat_view.h"
#include "core/process_state.h"
#include "model/chat_line_record.h"
#include "model/chat_room_item.h"
#include "model/contacts_item.h"
#include "room/chat_form.h"
#include "rows/chat_line_builder.h"

namespace {

constexpr int kLines = 1000, kSenders = 20;

QString sender(int i) {
    return i % kSenders == 0 ? QStringLiteral("me") : QStringLiteral("user%1").arg(i % kSenders);
}

std::vector<std::unique_ptr<TNY_chat_params>> records() {
    std::vector<std::unique_ptr<TNY_chat_params>> out;
    for (int i = 0; i < kLines; ++i) {
        auto p = std::make_unique<TNY_chat_params>();
        p->line_key = QStringLiteral("L%1").arg(i);
        p->chat_type = QStringLiteral("U");
        p->send_id = p->send_name = sender(i);
        p->last_chat_data = p->chat_data =
            QStringLiteral("line %1 of the room: shall we meet at three o'clock?").arg(i);
        const int minute = (i / 10) % 600;
        p->last_line_numdate = p->utc_line_numdate = QStringLiteral("2026121%1%2%300000")
                                                         .arg(9)
                                                         .arg(8 + minute / 60, 2, 10, QChar(u'0'))
                                                         .arg(minute % 60, 2, 10, QChar(u'0'));
        p->unread_count = 1;
        out.push_back(std::move(p));
    }
    return out;
}

std::unique_ptr<TNY_chat_room_item> make_room() {
    auto room = std::make_unique<TNY_chat_room_item>(nullptr);
    room->Froom_type = 2;
    room->Fattend_ids = QStringLiteral("me|user1|user2");
    room->Fattend_ids_noself = QStringLiteral("user1|user2");
    return room;
}

void BM_window_add_chat(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto room = make_room();
        auto window = std::make_unique<TFM_chat>();
        window->Setroom_item(room.get());
        window->show();
        auto recs = records();
        state.ResumeTiming();
        for (auto& p : recs) window->PL_add_chat(p.get(), nullptr, false);
        benchmark::DoNotOptimize(window->VIEW_chat->LineCount());
        state.PauseTiming();
        window.reset();
        room.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_window_add_chat)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_view_add_chat(benchmark::State& state) {
    TFM_chat probe;  // the transcript size of a window
    probe.show();
    const QSize size = probe.VIEW_chat->size();
    for (auto _ : state) {
        state.PauseTiming();
        auto room = make_room();
        TOnChatStyle style;
        auto view = std::make_unique<TOnChatView>();
        view->resize(size);
        view->SetStyle(&style);
        view->SelfUserId = QStringLiteral("me");
        view->show();
        auto recs = records();
        state.ResumeTiming();
        QString last_day = QStringLiteral("NO");
        for (auto& p : recs) {
            p->history_last_date = last_day;
            add_chat(view.get(), room.get(), *p, nullptr, false);
            last_day = p->history_last_date;
        }
        benchmark::DoNotOptimize(view->LineCount());
        state.PauseTiming();
        view.reset();
        room.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_view_add_chat)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
    TBenchApp<QApplication> app(argc, argv);
    set_own_user_id(QStringLiteral("me"));
    for (int i = 0; i < kSenders; ++i)
        register_bench_user(sender(i), QStringLiteral("User %1").arg(i));
    TRatioReporter reporter;
    run_benchmarks(argc, argv, &reporter);
    reporter.print_ratio("BM_window_add_chat", "BM_view_add_chat",
                         "window PL_add_chat / bare view add_chat");
    return 0;
}
