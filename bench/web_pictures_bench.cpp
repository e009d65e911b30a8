// 3,000 unchanged profile pictures at login: the picture queue (HEAD only, each answered with
// the recorded size) against a plain loop of the same HEAD requests through the HTTP layer,
// both against the HTTP peer on loopback. Prints the ratio and the batch events the queue
// fired.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

#include "bench_support.h"
#include "config/dadi_config.h"
#include "core/folders.h"
#include "net/internet_transfer.h"
#include "peers/http_peer.h"
#include "platform/registry.h"
#include "web/picture_queue.h"

namespace {

// Compares two ways of sending the same HEAD requests to a loopback peer. main first writes a
// cached file and a size record for each user, points the configuration at the peer, and starts
// the queue with a callback that counts its events. The queue benchmark adds one request per user
// and then an end marker, and waits until the callback has seen that marker. The callback must
// therefore be set before the benchmarks run, or the wait would not end.
constexpr int kPictures = 3000;
// The cached file, its .inf record and the length announced by the peer all use this size; if they
// differed, the pictures would no longer count as unchanged.
constexpr int kPictureSize = 1000;

// Pads the number to four digits, so 7 gives u0007. Cache files, request ids and picture addresses
// all use this name and have to agree.
QString user(int i) {
    return QStringLiteral("u%1").arg(i, 4, 10, QChar(u'0'));
}

THttpPeer& peer() {
    static THttpPeer p([](const THttpPeerRequest&) {
        THttpPeerReply r;
        r.content_type = "image/jpeg";
        r.body.clear();
        // The body stays empty, and only the announced length tells the size.
        r.announce_length = kPictureSize;
        return r;
    });
    return p;
}

// Atomic because the benchmark thread only sleeps while it waits, so the callback has to come from
// another thread.
std::atomic<int> g_events{0};
std::atomic<bool> g_end{false};
int g_last_events = 0;

void BM_plain_head_loop(benchmark::State& state) {
    for (auto _ : state) {
        for (int i = 0; i < kPictures; ++i) {
            QByteArray head;
            const QString r = TOnInterNetDownLoad::DoHttpRequest(
                true, QStringLiteral("HEAD"), QStringLiteral("application/x-www-form-urlencoded"),
                {}, peer().url(QStringLiteral("/picture/%1.jpg").arg(user(i))), &head, {}, nullptr,
                {}, {});
            // The length is read from the headers here too, so the baseline pays for that parsing.
            benchmark::DoNotOptimize(get_content_length(QString::fromLatin1(head)));
            if (get_http_result_code(r) != 200) state.SkipWithError("HEAD failed");
        }
    }
}

void BM_picture_queue(benchmark::State& state) {
    for (auto _ : state) {
        // Both are reset before the first request goes in, since the callback may run as soon as
        // there is one.
        g_events = 0;
        g_end = false;
        for (int i = 0; i < kPictures; ++i) {
            auto r = std::make_unique<TNY_dadi_get_picture>(upict_buddy_treeview);
            r->user_id = user(i);
            queue_picture_request(std::move(r));
        }
        auto end = std::make_unique<TNY_dadi_get_picture>(upict_buddy_treeview);
        end->user_id = QLatin1String(kPictureEndMarker);
        queue_picture_request(std::move(end));
        while (!g_end.load()) std::this_thread::sleep_for(std::chrono::microseconds(200));
        g_last_events = g_events.load();
    }
    state.counters["batch_events"] = g_last_events;
}

BENCHMARK(BM_plain_head_loop)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_picture_queue)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const TBenchHome home(true, false);
    make_folder_tree();
    const QString cache = folder_tree().picture_cache_dir;
    for (int i = 0; i < kPictures; ++i) {
        QFile f(cache + u'/' + user(i));
        if (f.open(QIODevice::WriteOnly)) f.write(QByteArray(kPictureSize, 'p'));
        QFile inf(cache + u'/' + user(i) + ".inf");
        if (inf.open(QIODevice::WriteOnly)) inf.write(QByteArray::number(kPictureSize));
    }
    const int port = peer().port();
    update_config([&](TNY_dadi_config& c) {
        c.Env_http_ip = "127.0.0.1";
        c.Env_http_port = port;
        c.Env_user_info_company = "LOCAL";
        c.Env_user_info_url = "NO";
    });
    start_picture_queue();
    picture_queue()->SetOnAfterDoRun([](QObject*, TNY_dadi_get_picture* r) {
        // Counted before the marker test, so the total read after the wait includes the marker's
        // own event.
        ++g_events;
        if (r->user_id == QLatin1String(kPictureEndMarker)) g_end = true;
    });

    TRatioReporter reporter;
    run_benchmarks(argc, argv, &reporter);
    reporter.print_ratio("BM_picture_queue", "BM_plain_head_loop",
                         "picture queue / plain HEAD loop");
    std::printf("batch events: %d\n", g_last_events);
    benchmark::Shutdown();
    // The queue is freed while the peer, a function static, still exists.
    free_picture_queue();
    set_registry_file(TRegRoot::current_user, {});
    set_program_path_override({});
    return 0;
}
