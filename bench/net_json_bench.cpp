// The JSON document on a 3 MB person list (5,000 persons with 40 members each): parse, splite
// and JSON to rows, against QJsonDocument::fromJson and a plain nlohmann::json parse of the same
// UTF-8 text in the same run. The counters "ratio_qt" and "ratio_nlohmann" are our time
// divided by the baseline's. Also the queue worker's hand-off of 100,000 items.
#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QJsonDocument>
#include <QString>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <nlohmann/json.hpp>

#include "bench_support.h"
#include "core/ny_thread.h"
#include "net/json_rows.h"

namespace {

QByteArray person_list() {
    QByteArray x = "{\"err_code\":\"\",\"result\":[";
    for (int p = 0; p < 5000; ++p) {
        if (p) x += ',';
        x += '{';
        for (int m = 0; m < 40; ++m) {
            if (m) x += ',';
            x += "\"f" + QByteArray::number(m) + "\":";
            if (m % 4 == 0)
                x += QByteArray::number(p * 40 + m);
            else if (m == 5)
                x += "null";
            else
                x += "\"v" + QByteArray::number(p) + "_" + QByteArray::number(m) + "\"";
        }
        x += '}';
    }
    return x + "]}";
}

void BM_JsonRowsVsQtAndNlohmann(benchmark::State& state) {
    static const QByteArray text = person_list();
    double ours = 0;
    int rows = 0;
    for (auto _ : state) {
        ours += seconds_of([&] {
            TNY_json_document_work work;
            work.Execute(QString::fromUtf8(text));
            rows = work.Count;
        });
    }
    double qt = 0, nl = 0;
    for (int i = 0; i < int(state.iterations()); ++i) {
        qt += seconds_of([&] { benchmark::DoNotOptimize(QJsonDocument::fromJson(text)); });
        nl += seconds_of(
            [&] { benchmark::DoNotOptimize(nlohmann::json::parse(text.begin(), text.end())); });
    }
    state.SetBytesProcessed(state.iterations() * text.size());
    state.counters["rows"] = rows;
    state.counters["MB"] = double(text.size()) / (1 << 20);
    state.counters["ratio_qt"] = ours / qt;
    state.counters["ratio_nlohmann"] = ours / nl;
}
BENCHMARK(BM_JsonRowsVsQtAndNlohmann)->Unit(benchmark::kMillisecond);

// The parse and splite alone (no rows), to see where the time goes.
void BM_JsonSpliteOnly(benchmark::State& state) {
    static const QString text = QString::fromUtf8(person_list());
    for (auto _ : state) {
        TNY_JSONDocument doc;
        doc.SetJsonText(text);
        doc.splite();
        benchmark::DoNotOptimize(doc.Node()->Count());
    }
}
BENCHMARK(BM_JsonSpliteOnly)->Unit(benchmark::kMillisecond);

struct Job {
    int value;
};

class CountingWorker : public TNY_queue_thread<Job> {
public:
    ~CountingWorker() override { StopAndJoin(); }
    void wait_for(long long n) {
        std::unique_lock g(m);
        cv.wait(g, [&] { return done >= n; });
    }
    std::mutex m;
    std::condition_variable cv;
    long long done = 0;

protected:
    void DoRun() override {
        // One item per work step, as the workers of the client do.
        if (auto job = Pop()) {
            benchmark::DoNotOptimize(job->value);
            std::lock_guard g(m);
            ++done;
            cv.notify_all();
        }
    }
};

// 100,000 items handed to a queue worker (in batches below the queue limit) against a plain
// mutex + condition-variable queue drained by a std::thread.
void BM_QueueWorkerHandOff(benchmark::State& state) {
    constexpr int kItems = 100000;
    constexpr int kBatch = 4000;
    const auto our_run = [&] {
        CountingWorker w;
        w.Start(true);
        for (int sent = 0; sent < kItems; sent += kBatch) {
            for (int i = 0; i < kBatch; ++i) {
                auto job = std::make_unique<Job>(Job{i});
                w.Add(job);
            }
            w.wait_for(sent + kBatch);
        }
    };
    const auto base_run = [&] {
        std::mutex m;
        std::condition_variable cv, done_cv;
        std::deque<std::unique_ptr<Job>> q;
        long long done = 0;
        bool stop = false;
        std::thread t([&] {
            std::unique_lock g(m);
            for (;;) {
                cv.wait(g, [&] { return stop || !q.empty(); });
                if (q.empty()) return;
                auto job = std::move(q.front());
                q.pop_front();
                benchmark::DoNotOptimize(job->value);
                ++done;
                done_cv.notify_all();
            }
        });
        for (int sent = 0; sent < kItems; sent += kBatch) {
            for (int i = 0; i < kBatch; ++i) {
                std::lock_guard g(m);
                q.push_back(std::make_unique<Job>(Job{i}));
                cv.notify_one();
            }
            std::unique_lock g(m);
            done_cv.wait(g, [&] { return done >= sent + kBatch; });
        }
        {
            std::lock_guard g(m);
            stop = true;
        }
        cv.notify_all();
        t.join();
    };
    // Nine runs a side, alternating in an order drawn at random: the ratio is of the medians.
    TSideTimes sides;
    unsigned seed = 7;
    for (auto _ : state) {
        const TSideTimes run = alternate_sides(9, our_run, base_run, seed++);
        sides.ours.insert(sides.ours.end(), run.ours.begin(), run.ours.end());
        sides.base.insert(sides.base.end(), run.base.begin(), run.base.end());
    }
    state.SetItemsProcessed(state.iterations() * 9 * kItems);
    state.counters["ratio"] = sides.ratio();
    state.SetLabel(side_spread_label(sides, "at most 1.3"));
}
BENCHMARK(BM_QueueWorkerHandOff)->Unit(benchmark::kMillisecond);

}  // namespace
