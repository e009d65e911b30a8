// The transcript line builder against the view's own add operation, offscreen at 800 x 600.
//   BM_append_add_chat / BM_append_add_text: 10,000 text lines of 20 senders over two days
//     appended one call at a time; add_chat decides the kind, checks the last ten lines for a
//     duplicate, tracks the day and fills the line; the baseline hands the same lines, filled
//     beforehand, to add_text (target: ratio <= 1.5).
//   BM_insert_add_chat / BM_insert_add_text: 500, 1,000, 2,000, 4,000 and 8,000 older lines
//     inserted above a view of 10,000, each at the insert position (duplicates among the first
//     five), then one insert layout; the same baseline of lines filled beforehand (target: ratio
//     <= 1.5 at each size); each side's time a line at 8,000 against 500 and 1,000 (linear: 1).
//   The baseline's lines are the very data and texts add_chat hands the view, filled by the
//   builder's own step (fill_chat_text_line) before the clock runs, and its view holds the same
//   sender cards: both sides do the same adds into the same view, and the chat side's extra
//   time is the builder's work alone (kind, duplicate check, settings, sender, dates, fields).
//   Each side's inputs are made and freed outside the clock; nine runs of each (of 12, 6 and 3
//   inserts at the three sizes), interleaved at random, the ratios of their medians, and the
//   machine's load.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench_support.h"
#include "chatlines/chat_style.h"
#include "chatview/on_chat_view.h"
#include "core/date_time.h"
#include "core/process_state.h"
#include "model/chat_line_record.h"
#include "model/chat_room_item.h"
#include "model/contacts_item.h"
#include "rows/chat_line_builder.h"
#include "rows/chat_line_builders.h"

namespace {

constexpr int kAppended = 10000, kInserted = 2000, kSenders = 20;

TOnChatStyle& style() {
    static TOnChatStyle s;
    return s;
}

TNY_chat_room_item& room() {
    static TNY_chat_room_item r(nullptr);
    r.Froom_type = 2;
    return r;
}

QString sender(int i) {
    return i % kSenders == 0 ? QStringLiteral("me") : QStringLiteral("user%1").arg(i % kSenders);
}

// Line i of a history: keys "L<i>", day 18 for the first half, one minute per ten lines.
std::unique_ptr<TNY_chat_params> record(int i, int total, const QString& prefix) {
    auto p = std::make_unique<TNY_chat_params>();
    p->line_key = prefix + QString::number(i);
    p->chat_type = QStringLiteral("U");
    p->send_id = p->send_name = sender(i);
    p->last_chat_data = p->chat_data =
        QStringLiteral("line %1 of the room: shall we meet at three o'clock?").arg(i);
    const int day = i < total / 2 ? 18 : 19;
    const int minute = (i / 10) % 600;
    p->last_line_numdate = p->utc_line_numdate = QStringLiteral("202612%1%2%300000")
                                                     .arg(day)
                                                     .arg(8 + minute / 60, 2, 10, QChar(u'0'))
                                                     .arg(minute % 60, 2, 10, QChar(u'0'));
    p->unread_count = 1;
    return p;
}

std::vector<std::unique_ptr<TNY_chat_params>> records(int n, const QString& prefix) {
    std::vector<std::unique_ptr<TNY_chat_params>> out;
    out.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) out.push_back(record(i, n, prefix));
    return out;
}

// The baseline's lines: the data and text add_chat hands the view, filled by its own step
// before the clock runs (which also gives the baseline's view the senders' cards the chat
// side's view has).
struct TLine {
    TNYChatLineData d;
    QString text;
};
std::vector<TLine> line_data(TOnChatView* view, int n, const QString& prefix, bool insert) {
    std::vector<TLine> out(static_cast<size_t>(n));
    const TNY_line_context ctx = current_line_context();
    for (int i = 0; i < n; ++i) {
        auto p = record(i, n, prefix);
        TLine& l = out[static_cast<size_t>(i)];
        fill_chat_text_line(ctx, view, *p, insert, l.d, l.text);
    }
    return out;
}

// A vector's items and its buffer given back at once.
template <class T>
void free_now(T& items) {
    T().swap(items);
}

std::unique_ptr<TOnChatView> make_view() {
    auto view = std::make_unique<TOnChatView>();
    view->resize(800, 600);
    view->SetStyle(&style());
    view->OpenGraphicUse = false;
    view->SelfUserId = QStringLiteral("me");
    view->show();
    return view;
}

void append_by_add_chat(TOnChatView* view, std::vector<std::unique_ptr<TNY_chat_params>>& recs) {
    QString last_day;
    for (auto& p : recs) {
        p->history_last_date = last_day;
        add_chat(view, &room(), *p, nullptr, false);
        last_day = p->history_last_date;
    }
}

void BM_append_add_chat(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto view = make_view();
        auto recs = records(kAppended, QStringLiteral("L"));
        state.ResumeTiming();
        append_by_add_chat(view.get(), recs);
        benchmark::DoNotOptimize(view->LineCount());
        state.PauseTiming();
        view.reset();
        recs.clear();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_append_add_chat)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_append_add_text(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto view = make_view();
        auto lines = line_data(view.get(), kAppended, QStringLiteral("L"), false);
        state.ResumeTiming();
        for (const auto& l : lines) view->add_text(l.d, l.text, false);
        benchmark::DoNotOptimize(view->LineCount());
        state.PauseTiming();
        view.reset();
        lines.clear();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_append_add_text)->Unit(benchmark::kMillisecond)->Iterations(3);

// Iterations of a repetition by the lines inserted: an insert of 500 takes a millisecond, and
// three of them would leave a repetition's time to the shared machine's moments.
constexpr int insert_iterations(int inserted) {
    return inserted <= 500 ? 12 : inserted <= kInserted ? 6 : 3;
}

// Older lines inserted above the kAppended shown: state.range(0) of them.
void BM_insert_add_chat(benchmark::State& state) {
    const int inserted = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto view = make_view();
        auto shown = records(kAppended, QStringLiteral("L"));
        append_by_add_chat(view.get(), shown);
        auto older = records(inserted, QStringLiteral("G"));
        view->insert_index = 0;
        state.ResumeTiming();
        for (auto& p : older)
            if (add_chat(view.get(), &room(), *p, nullptr, true)) ++view->insert_index;
        view->format_after_insert_view();
        benchmark::DoNotOptimize(view->LineCount());
        state.PauseTiming();
        // The view's and the records' freeing is neither side's work.
        view.reset();
        free_now(older);
        free_now(shown);
        state.ResumeTiming();
    }
    state.counters["inserted"] = inserted;
}
BENCHMARK(BM_insert_add_chat)
    ->Arg(500)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(insert_iterations(500));
BENCHMARK(BM_insert_add_chat)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(insert_iterations(1000));
BENCHMARK(BM_insert_add_chat)
    ->Arg(kInserted)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(insert_iterations(kInserted));
BENCHMARK(BM_insert_add_chat)
    ->Arg(4000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(insert_iterations(4000));
BENCHMARK(BM_insert_add_chat)
    ->Arg(8000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(insert_iterations(8000));

void BM_insert_add_text(benchmark::State& state) {
    const int inserted = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto view = make_view();
        // The shown lines as the chat side's view has them, with their day separators.
        QString last_day;
        for (const auto& l : line_data(view.get(), kAppended, QStringLiteral("L"), false)) {
            track_chat_day(view.get(), l.d.real_date, false, last_day);
            view->add_text(l.d, l.text, false);
        }
        auto older = line_data(view.get(), inserted, QStringLiteral("G"), true);
        view->insert_index = 0;
        state.ResumeTiming();
        for (const auto& l : older) {
            view->add_text(l.d, l.text, true);
            ++view->insert_index;
        }
        view->format_after_insert_view();
        benchmark::DoNotOptimize(view->LineCount());
        state.PauseTiming();
        view.reset();
        free_now(older);
        state.ResumeTiming();
    }
    state.counters["inserted"] = inserted;
}
BENCHMARK(BM_insert_add_text)
    ->Arg(500)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(insert_iterations(500));
BENCHMARK(BM_insert_add_text)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(insert_iterations(1000));
BENCHMARK(BM_insert_add_text)
    ->Arg(kInserted)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(insert_iterations(kInserted));
BENCHMARK(BM_insert_add_text)
    ->Arg(4000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(insert_iterations(4000));
BENCHMARK(BM_insert_add_text)
    ->Arg(8000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(insert_iterations(8000));

// The load of the shared machine over the last minute (0 when unknown).
double machine_load() {
    double load = 0;
    return getloadavg(&load, 1) == 1 ? load : 0.0;
}

// Per size: both sides' medians and ranges and their ratio; then per side, the time a line at
// the largest size against the smallest.
void print_insert_figures(const TRatioReporter& r) {
    constexpr int kSizes = 5;
    const int sizes[kSizes] = {500, 1000, kInserted, 4000, 8000};
    const auto name = [](const char* side, int n) {
        return std::string(side) + "/" + std::to_string(n) +
               "/iterations:" + std::to_string(insert_iterations(n));
    };
    double per_line[2][kSizes] = {};
    for (int k = 0; k < kSizes; ++k) {
        const int n = sizes[k];
        const std::string chat = name("BM_insert_add_chat", n),
                          text = name("BM_insert_add_text", n);
        const double a = r.median(chat), b = r.median(text);
        if (a <= 0 || b <= 0) continue;
        const auto ra = r.range(chat), rb = r.range(text);
        std::printf(
            "insert %d above %d: add_chat %.2f ms (%.2f-%.2f) / add_text %.2f ms (%.2f-%.2f): "
            "%.2f; "
            "CPU time %.2f (<= 1.5)\n",
            n, kAppended, a, ra.first, ra.second, b, rb.first, rb.second, a / b,
            r.median(chat, true) / r.median(text, true));
        per_line[0][k] = a / n;
        per_line[1][k] = b / n;
    }
    if (per_line[0][0] > 0 && per_line[0][kSizes - 1] > 0)
        std::printf("per line, 8000 / 500 inserted: add_chat %.2f, add_text %.2f\n",
                    per_line[0][kSizes - 1] / per_line[0][0],
                    per_line[1][kSizes - 1] / per_line[1][0]);
    if (per_line[0][1] > 0 && per_line[0][kSizes - 1] > 0)
        std::printf("per line, 8000 / 1000 inserted: add_chat %.2f, add_text %.2f\n",
                    per_line[0][kSizes - 1] / per_line[0][1],
                    per_line[1][kSizes - 1] / per_line[1][1]);
}

}  // namespace

int main(int argc, char** argv) {
    TBenchApp<QApplication> app(argc, argv);
    set_own_user_id(QStringLiteral("me"));
    for (int i = 0; i < kSenders; ++i)
        register_bench_user(sender(i), QStringLiteral("User %1").arg(i));
    TRatioReporter reporter;
    const double load_before = machine_load();
    run_repeated_benchmarks(argc, argv, 9, &reporter);
    std::printf("machine load (one minute) before / after: %.1f / %.1f\n", load_before,
                machine_load());
    reporter.print_median_ratio("BM_append_add_chat/iterations:3",
                                "BM_append_add_text/iterations:3",
                                "append add_chat / add_text, medians (<= 1.5)");
    print_insert_figures(reporter);
    benchmark::Shutdown();
    free_all_contacts_items();
    return 0;
}
