// The transcript view's hot paths against Qt's own classes, offscreen at 1024 x 768.
//   BM_open_view/<n>: a room opening: n lines (10-400 characters, Korean and Latin, links,
//     emoticon keys, 20 senders) handed to the view newest first, each at the top, as the
//     history read does it (the view takes the records over); timed from nothing (the view
//     made, the lines handed over) to the first screen painted at the end (target: under 100 ms
//     at 100,000 lines, the rest measured as it is scrolled to). The records are made before
//     the clock, as the history read has them before the hand-over.
//   BM_take_lines: the handing over itself, 100,000 lines.
//   BM_append_view/<n> / BM_append_browser/1000: one line appended, laid out, tail shown
//     (targets: 100,000 within 1.3x of 1,000; within 2x of the browser).
//   BM_insert_view/<n> / BM_insert_model/<n>: 1,000 older lines (records made beforehand and
//     handed over, as the model's texts are made beforehand and shared) inserted at the top of a
//     view of n laid-out lines one call at a time, then the one insert layout that places them (the
//     band stays where it was) and every inserted line read, against
//     QStringListModel::insertRows(0, 1) + setData x 1,000 on n rows; n = 1,000, 10,000,
//     100,000, each view and model kept over its runs (it grows by 1,000 lines a run); nine
//     runs each, interleaved, the ratios of their medians (targets: view / model at 100,000
//     <= 1.5; per line, 100,000 / 1,000 flat).
//   BM_insert_view_copy/<n>: the same with the copying insert (the caller keeps its record).
//   BM_insert_fresh/<n>: the floor under the view's side: the bytes of a line's two records
//     (line and row) taken fresh and cleared 1,000 times, kept as the view keeps them (the same
//     sizes and runs as the inserts); what fresh memory alone costs on this machine.
//   BM_insert_copy/<n>: the floor under an insert that keeps the caller's record until the row
//     is first read: the record and its text copied 1,000 times and kept, nothing else made.
//   BM_scroll_view/<n>: a random jump and a wheel step, each with the visible band and one hit
//     test, in a view of n laid-out lines, n = 1,000, 10,000, 100,000 (targets: 100,000 / 1,000
//     <= 1.2, under 1 ms); nine runs each, interleaved, the ratio of their medians.
//   BM_paint_view/<n> / BM_paint_list/1000: a wheel step and one paint of the band at
//     1024 x 768, against a QListView of uniform rows painting the same texts (targets: under
//     16 ms, 100,000 within 1.3x of 1,000, within 3x of the list).
//   BM_hover_link_view: the repaint of one link's box, as a hover does it (target: under 2 ms).
//   BM_find_view/<n>/<word>: the first find in a room just opened (n lines given as the history
//   read
//     gives them, first screen shown): word 0 is in one line of 10,000 (one line at 1,000),
//     word 1 in none, word 2 in nearly every line of 10,000; timed from the find to its runs
//     listed and the band laid out again (target: under 50 ms for any word, 100,000 within
//     1.5x of 1,000 per line). A common word's rows away from the band are counted from their
//     texts and measured between events: complete_ms is the time, untimed, until the list is
//     complete (runs_found at the find, runs_complete then).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QListView>
#include <QPainter>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QStringListModel>
#include <QStyledItemDelegate>
#include <QTextBrowser>
#include <QWheelEvent>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench_support.h"
#include "chatview/on_chat_view.h"
#include "graphics/emoticons.h"

namespace {

constexpr int kWidth = 1024, kHeight = 768;

const QStringList& texts() {
    static const QStringList all = [] {
        QStringList out;
        QRandomGenerator rng(7);
        const QString latin = QStringLiteral("lorem ipsum dolor sit amet consectetur ");
        const QString korean = QStringLiteral("안녕하세요 오늘 회의는 세시에 시작합니다 ");
        for (int i = 0; i < 100000; ++i) {
            const int len = 10 + int(rng.bounded(391));
            QString t;
            while (t.size() < len) {
                const int pick = int(rng.bounded(10));
                if (pick == 0)
                    t += QStringLiteral("https://example.org/p/%1 ").arg(i);
                else if (pick == 1)
                    t += QStringLiteral("/smile/ ");
                else
                    t += (pick % 2 ? latin : korean).mid(int(rng.bounded(10)), 12);
            }
            out << t.left(len);
        }
        return out;
    }();
    return all;
}

TNY_emoticons& table() {
    static TNY_emoticons t = [] {
        TNY_emoticons e;
        e.Add_data({QStringLiteral("smile"), 1, QStringLiteral("smile.png"), 1});
        return e;
    }();
    return t;
}

TOnChatStyle& style() {
    static TOnChatStyle s;
    return s;
}

TNYChatLineData record(int i) {
    TNYChatLineData d;
    init_chat_line_data(d);
    d.sender_id = QStringLiteral("user%1").arg(i % 20);
    d.sender_name = QStringLiteral("사용자 %1").arg(i % 20);
    d.real_date = QStringLiteral("2026121910%1").arg((i / 7) % 60, 2, 10, QChar(u'0'));
    d.write_time = QStringLiteral("10:%1").arg((i / 7) % 60, 2, 10, QChar(u'0'));
    d.display_left = i % 20 != 0;
    return d;
}

std::unique_ptr<TOnChatView> make_view(int lines) {
    auto view = std::make_unique<TOnChatView>();
    view->resize(kWidth, kHeight);
    view->SetStyle(&style());
    view->emoticon_list = &table();
    view->OpenGraphicUse = false;  // the same lines as the browser holds
    view->show();
    for (int i = 0; i < lines; ++i) view->add_text(record(i), texts()[i], false);
    view->GotoBottom();
    return view;
}

std::unique_ptr<TOnChatView> empty_view() {
    auto view = std::make_unique<TOnChatView>();
    view->resize(kWidth, kHeight);
    view->SetStyle(&style());
    view->emoticon_list = &table();
    view->OpenGraphicUse = false;
    view->show();
    return view;
}

// The records of lines 0..n-1, made before the clock runs, as the history read has them
// (read and filled) before it hands them to the view.
std::vector<std::unique_ptr<TNYChatLineData>> records_of(int lines) {
    std::vector<std::unique_ptr<TNYChatLineData>> out;
    out.reserve(size_t(lines));
    for (int i = 0; i < lines; ++i) out.push_back(std::make_unique<TNYChatLineData>(record(i)));
    return out;
}

// Newest first, each at the top, as the history read hands a room's lines over (the view
// takes the records over).
void take_lines(TOnChatView& view, std::vector<std::unique_ptr<TNYChatLineData>>& records) {
    view.insert_index = 0;
    for (int i = int(records.size()) - 1; i >= 0; --i)
        view.add_text(std::move(records[size_t(i)]), texts()[i], true);
}

std::unique_ptr<QTextBrowser> make_browser(int lines) {
    auto b = std::make_unique<QTextBrowser>();
    b->resize(kWidth, kHeight);
    b->show();
    for (int i = 0; i < lines; ++i) b->append(texts()[i]);
    b->document()->size();  // lay it out
    b->verticalScrollBar()->setValue(b->verticalScrollBar()->maximum());
    return b;
}

void BM_open_view(benchmark::State& state) {
    const int lines = int(state.range(0));
    texts();  // the bench's own texts, made once before any clock
    for (auto _ : state) {
        state.PauseTiming();
        auto records = records_of(lines);
        state.ResumeTiming();
        // From nothing: the view made, the lines handed over as the history read hands them.
        auto view = empty_view();
        take_lines(*view, records);
        view->format_after_insert_view();
        view->GotoBottom();
        const QImage shot = view->grab().toImage();  // the first screen, painted
        benchmark::DoNotOptimize(shot.constBits());
        state.PauseTiming();
        view.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_open_view)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

void BM_take_lines(benchmark::State& state) {
    texts();
    for (auto _ : state) {
        state.PauseTiming();
        auto records = records_of(100000);
        state.ResumeTiming();
        auto view = empty_view();
        take_lines(*view, records);
        state.PauseTiming();
        view.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_take_lines)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_append_view(benchmark::State& state) {
    auto view = make_view(int(state.range(0)));
    int i = 0;
    for (auto _ : state) {
        view->add_text(record(i), texts()[i % 1000], false);
        ++i;
        benchmark::DoNotOptimize(view->IsTail());
    }
}
BENCHMARK(BM_append_view)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

void BM_append_browser(benchmark::State& state) {
    auto b = make_browser(int(state.range(0)));
    int i = 0;
    for (auto _ : state) {
        b->append(texts()[i++ % 1000]);
        b->document()->size();
        b->verticalScrollBar()->setValue(b->verticalScrollBar()->maximum());
    }
}
BENCHMARK(BM_append_browser)->Arg(1000)->Unit(benchmark::kMicrosecond);

// The insert and scroll runs keep their views and models over their repetitions (a view of
// 100,000 lines takes seconds to make); freed before the application ends.
std::map<int, std::unique_ptr<TOnChatView>> g_insert_views, g_scroll_views;
std::map<int, std::unique_ptr<QStringListModel>> g_insert_models;

// 1,000, 10,000 and 100,000 lines, three runs of 1,000 inserts each, nine times, interleaved.
void kept_sizes(benchmark::internal::Benchmark* b) {
    b->Arg(1000)->Arg(10000)->Arg(100000)->Iterations(3)->Repetitions(9);
    b->Unit(benchmark::kMillisecond);
}

void BM_insert_view(benchmark::State& state) {
    auto& view = g_insert_views[int(state.range(0))];
    if (!view) view = make_view(int(state.range(0)));
    // The caller's records exist before the inserts, as the model's texts do, one set for each
    // run: the view takes them over.
    std::vector<std::unique_ptr<TNYChatLineData>> records;
    for (benchmark::IterationCount run = 0; run < state.max_iterations; ++run)
        for (int i = 0; i < 1000; ++i)
            records.push_back(std::make_unique<TNYChatLineData>(record(i)));
    size_t next = 0;
    for (auto _ : state) {
        view->insert_index = 0;
        for (int i = 0; i < 1000; ++i) view->add_text(std::move(records[next++]), texts()[i], true);
        view->format_after_insert_view();
        // Every inserted line read, at every size: a line not read yet is not made yet.
        for (int i = 0; i < 1000; ++i) benchmark::DoNotOptimize(view->GetChatLineInfo(i));
    }
}
BENCHMARK(BM_insert_view)->Apply(kept_sizes);

// The same with the copying insert (the caller keeps its record): the line and row made at once.
std::map<int, std::unique_ptr<TOnChatView>> g_insert_copy_views;

void BM_insert_view_copy(benchmark::State& state) {
    auto& view = g_insert_copy_views[int(state.range(0))];
    if (!view) view = make_view(int(state.range(0)));
    std::vector<TNYChatLineData> records;
    for (int i = 0; i < 1000; ++i) records.push_back(record(i));
    for (auto _ : state) {
        view->insert_index = 0;
        for (int i = 0; i < 1000; ++i) view->add_text(records[size_t(i)], texts()[i], true);
        view->format_after_insert_view();
    }
}
BENCHMARK(BM_insert_view_copy)->Apply(kept_sizes);

// The floor under the view's side: the bytes of the two records a view's insert makes for each
// line (the line and its row), taken fresh from the heap and cleared, kept as the view keeps
// its lines. Not a baseline of the same work: it shows what fresh memory alone costs here.
std::map<int, std::vector<std::unique_ptr<char[]>>> g_insert_fresh;

void BM_insert_fresh(benchmark::State& state) {
    auto& kept = g_insert_fresh[int(state.range(0))];
    constexpr size_t kBytes = sizeof(TNYChatLineInfo) + sizeof(TNYChatDrawLineInfo);
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i) {
            kept.push_back(std::make_unique<char[]>(kBytes));  // value-initialised: cleared
            benchmark::DoNotOptimize(kept.back().get());
        }
    }
    state.counters["bytes_a_line"] = double(kBytes);
}
BENCHMARK(BM_insert_fresh)->Apply(kept_sizes);

// The floor under an insert that would keep the caller's record until the row is first read:
// a copy of the record and its text, with a height, kept as the view keeps its lines, and
// nothing else made (no line, row, grouping or index). Not a baseline of the same work.
struct TInsertKept {
    TNYChatLineData data;
    QString text;
    int height = 0;
};
std::map<int, std::vector<std::unique_ptr<TInsertKept>>> g_insert_copy;

void BM_insert_copy(benchmark::State& state) {
    auto& kept = g_insert_copy[int(state.range(0))];
    std::vector<TNYChatLineData> records;
    for (int i = 0; i < 1000; ++i) records.push_back(record(i));
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i) {
            kept.push_back(std::make_unique<TInsertKept>(
                TInsertKept{records[size_t(i)], texts()[i], kHeight / 20}));
            benchmark::DoNotOptimize(kept.back().get());
        }
    }
    state.counters["bytes_a_line"] = double(sizeof(TInsertKept));
}
BENCHMARK(BM_insert_copy)->Apply(kept_sizes);

void BM_insert_model(benchmark::State& state) {
    auto& model = g_insert_models[int(state.range(0))];
    if (!model) {
        QStringList rows;
        for (int i = 0; i < int(state.range(0)); ++i) rows << texts()[i];
        model = std::make_unique<QStringListModel>(rows);
    }
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i) {
            model->insertRows(0, 1);
            model->setData(model->index(0), texts()[i]);
        }
    }
}
BENCHMARK(BM_insert_model)->Apply(kept_sizes);

void BM_scroll_view(benchmark::State& state) {
    auto& view = g_scroll_views[int(state.range(0))];
    if (!view) view = make_view(int(state.range(0)));
    QRandomGenerator rng(3);
    for (auto _ : state) {
        view->ScrollTo(int(rng.bounded(std::max(1, view->LastBaseline()))));
        benchmark::DoNotOptimize(view->PaintStartLine() + view->PaintEndLine());
        benchmark::DoNotOptimize(view->link_at(200, 300));
        QWheelEvent e(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(view.get(), &e);
        view->NoReadDataEvent = false;
        benchmark::DoNotOptimize(view->link_at(200, 300));
    }
}
// Nine runs of each, interleaved with the other benchmarks at random: the ratio of their medians
// holds when the machine's load comes and goes.
BENCHMARK(BM_scroll_view)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Repetitions(9)
    ->Unit(benchmark::kMicrosecond);

void BM_paint_view(benchmark::State& state) {
    auto view = make_view(int(state.range(0)));
    view->ScrollTo(view->LastBaseline() / 2);
    QImage frame(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    int step = 0;
    for (auto _ : state) {
        view->WMVScroll((step++ / 50) % 2 ? TOnChatScroller::SB_LINEUP
                                          : TOnChatScroller::SB_LINEDOWN);
        view->render(&frame);
    }
    benchmark::DoNotOptimize(frame.constBits());
}
BENCHMARK(BM_paint_view)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// A delegate of one fixed row height: the list paints as many rows as the view shows.
class TUniformDelegate : public QStyledItemDelegate {
public:
    int row_height = 20;
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
        return {kWidth, row_height};
    }
};

void BM_paint_list(benchmark::State& state) {
    TUniformDelegate delegate;
    {
        auto view = make_view(1000);
        view->ScrollTo(view->LastBaseline() / 2);
        const int shown = std::max(1, view->PaintEndLine() - view->PaintStartLine() + 1);
        delegate.row_height = std::max(1, kHeight / shown);
    }
    QStringList rows;
    for (int i = 0; i < int(state.range(0)); ++i) rows << texts()[i].left(80);
    QStringListModel model(rows);
    QListView list;
    list.setUniformItemSizes(true);
    list.setItemDelegate(&delegate);
    list.setModel(&model);
    list.resize(kWidth, kHeight);
    list.show();
    list.verticalScrollBar()->setValue(list.verticalScrollBar()->maximum() / 2);
    QImage frame(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    int step = 0;
    for (auto _ : state) {
        auto* bar = list.verticalScrollBar();
        bar->setValue(bar->value() + ((step++ / 50) % 2 ? -1 : 1));
        list.render(&frame);
    }
    benchmark::DoNotOptimize(frame.constBits());
}
BENCHMARK(BM_paint_list)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_hover_link_view(benchmark::State& state) {
    auto view = make_view(100000);
    view->add_link(record(1), QStringLiteral("https://example.org/hover"), false);
    view->GotoBottom();
    view->repaint();
    // A line in the band that has a link box.
    int line = -1;
    for (int i = view->PaintStartLine(); i <= view->PaintEndLine() && line < 0; ++i)
        if (const auto* links = view->GetLinkinfo(i); links && !links->empty()) line = i;
    if (line < 0) {
        state.SkipWithError("no link in the band");
        return;
    }
    // The window must be exposed for a synchronous repaint to paint.
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    struct Count : QObject {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* e) override {
            paints += e->type() == QEvent::Paint;
            return false;
        }
    } count;
    view->installEventFilter(&count);
    for (auto _ : state) view->InvalidateLinkRect(line);
    view->removeEventFilter(&count);
    state.counters["paints"] = count.paints;
}
BENCHMARK(BM_hover_link_view)->Unit(benchmark::kMicrosecond);

const QString& find_word(int kind) {
    static const QString rare = QStringLiteral("바늘"), absent = QStringLiteral("없는말"),
                         common = QStringLiteral("오늘");
    return kind == 0 ? rare : kind == 1 ? absent : common;
}

void BM_find_view(benchmark::State& state) {
    const int lines = int(state.range(0));
    int found = 0, final_found = 0;
    double rest_ms = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto view = empty_view();
        view->insert_index = 0;
        for (int i = lines - 1; i >= 0; --i)
            view->add_text(record(i),
                           i % 10000 == 500 ? texts()[i] + u' ' + find_word(0) : texts()[i], true);
        view->format_after_insert_view();
        view->GotoBottom();
        view->FindWord = find_word(int(state.range(1)));
        state.ResumeTiming();
        view->find_chatData();
        found = view->FindChatCount();
        state.PauseTiming();
        // The rest of the count, measured between events, timed apart.
        QElapsedTimer rest;
        rest.start();
        while (!view->FindComplete()) QCoreApplication::processEvents();
        rest_ms = double(rest.nsecsElapsed()) / 1e6;
        final_found = view->FindChatCount();
        view.reset();
        state.ResumeTiming();
    }
    state.counters["runs_found"] = found;
    state.counters["runs_complete"] = final_found;
    state.counters["complete_ms"] = rest_ms;
}
BENCHMARK(BM_find_view)
    ->Args({1000, 0})
    ->Args({10000, 0})
    ->Args({100000, 0})
    ->Args({1000, 1})
    ->Args({10000, 1})
    ->Args({100000, 1})
    ->Args({10000, 2})
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    TBenchApp<QApplication> app(argc, argv);
    std::vector<char*> args{argv, argv + argc};
    std::string interleaving = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleaving.data());
    int count = int(args.size());
    benchmark::Initialize(&count, args.data());
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    g_scroll_views.clear();
    g_insert_views.clear();
    g_insert_copy_views.clear();
    g_insert_models.clear();
    g_insert_fresh.clear();
    g_insert_copy.clear();
    // Three sizes each and the ratio of the largest to the smallest per item (medians).
    // An item is one operation, or one line where the work covers all lines (per_line).
    const auto scale = [&](const char* name, const char* suffix, const char* what, const char* unit,
                           bool per_line = false) {
        double m[3] = {};
        const int sizes[3] = {1000, 10000, 100000};
        for (int k = 0; k < 3; ++k)
            m[k] = reporter.median(std::string(name) + "/" + std::to_string(sizes[k]) + suffix);
        if (m[0] > 0 && m[2] > 0)
            std::printf(
                "%s at 1,000 / 10,000 / 100,000 lines: %.3g / %.3g / %.3g %s; per %s, "
                "100,000 / 1,000: %.2f\n",
                what, m[0], m[1], m[2], unit, per_line ? "line" : "operation",
                m[2] / m[0] / (per_line ? 100.0 : 1.0));
    };
    scale("BM_open_view", "/iterations:3", "open, to the first screen", "ms", true);
    scale("BM_append_view", "", "append one line", "us");
    scale("BM_paint_view", "", "wheel step + paint", "ms");
    scale("BM_find_view", "/0/iterations:3", "find a rare word", "ms", true);
    scale("BM_find_view", "/1/iterations:3", "find an absent word", "ms", true);
    if (const double big = reporter.find("BM_open_view/100000/"),
        small = reporter.find("BM_open_view/1000/");
        big > 0 && small > 0)
        std::printf(
            "first screen of 100,000 lines: %.1f ms (target < 100); per line, 100,000 / "
            "1,000: %.2f\n",
            big, (big / 100000) / (small / 1000));
    reporter.print_ratio("BM_append_view/100000", "BM_append_view/1000",
                         "append 100,000 / 1,000 (<= 1.3)");
    reporter.print_ratio("BM_append_view/100000", "BM_append_browser/1000",
                         "append view / browser (<= 2)");
    scale("BM_insert_view", "/iterations:3/repeats:9", "1,000 inserts at the top, view", "ms");
    scale("BM_insert_view_copy", "/iterations:3/repeats:9",
          "1,000 inserts at the top, view, records copied", "ms");
    scale("BM_insert_model", "/iterations:3/repeats:9", "1,000 inserts at the top, model", "ms");
    scale("BM_insert_fresh", "/iterations:3/repeats:9", "1,000 lines' records, fresh memory", "ms");
    reporter.print_median_ratio(
        "BM_insert_view/100000/iterations:3/repeats:9",
        "BM_insert_model/100000/iterations:3/repeats:9",
        "insert at the top, view / model at 100,000 lines, medians (<= 1.5)");
    reporter.print_median_ratio("BM_insert_view_copy/100000/iterations:3/repeats:9",
                                "BM_insert_model/100000/iterations:3/repeats:9",
                                "insert at the top, records copied, view / model at 100,000");
    reporter.print_median_ratio(
        "BM_insert_fresh/100000/iterations:3/repeats:9",
        "BM_insert_model/100000/iterations:3/repeats:9",
        "the records' fresh memory alone / model at 100,000 lines, medians");
    reporter.print_median_ratio("BM_insert_copy/100000/iterations:3/repeats:9",
                                "BM_insert_model/100000/iterations:3/repeats:9",
                                "the caller's record kept alone / model at 100,000 lines, medians");
    scale("BM_scroll_view", "/repeats:9", "scroll + hit test", "us");
    reporter.print_median_ratio("BM_scroll_view/100000/repeats:9", "BM_scroll_view/1000/repeats:9",
                                "scroll + hit test 100,000 / 1,000, medians (<= 1.2)");
    reporter.print_ratio("BM_paint_view/100000", "BM_paint_view/1000",
                         "paint 100,000 / 1,000 (<= 1.3)");
    reporter.print_ratio("BM_paint_view/100000", "BM_paint_list/1000", "paint view / list (<= 3)");
    // Medians when repeated (--benchmark_repetitions), else the one run.
    for (const char* word : {"0", "1"}) {
        const std::string big = std::string("BM_find_view/100000/") + word + "/iterations:3",
                          small = std::string("BM_find_view/1000/") + word + "/iterations:3";
        if (const double b = reporter.median(big), s = reporter.median(small); b > 0 && s > 0)
            std::printf(
                "find %s word in 100,000 lines: %.1f ms (target < 50); per line, 100,000 / "
                "1,000: %.2f\n",
                *word == '0' ? "a rare" : "an absent", b, (b / 100000) / (s / 1000));
    }
    if (const double first = reporter.median("BM_find_view/10000/2/iterations:3"); first > 0)
        std::printf(
            "find a common word in 10,000 lines: %.1f ms to the first results (target < "
            "50; the rest listed between events, complete_ms)\n",
            first);
    benchmark::Shutdown();
    return 0;
}
