// A 20,000-line presence batch against a registry of 50,000 users and a 1,000-buddy tree: time
// from the packet (queued as the receive worker queues it) to every entry updated, through the
// presence worker and the main-thread apply of its one change list. Baseline in the same run:
// the same changes handed over one work message per user, each applied on its own pump tick.
// "ratio" = the process CPU time of ours / that of the baseline (both sides pump the same way;
// no timer tick is assumed on either); "ours_ms" is our wall time; "split_ms" and "apply_ms"
// time the worker's split and the main-thread apply alone. No log writer runs, so the
// per-line trace texts are not built.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <chrono>
#include <cstring>
#include <ctime>
#include <thread>

#include "bench_support.h"
#include "config/dadi_config.h"
#include "core/process_state.h"
#include "model/contacts_item.h"
#include "model/contacts_node.h"
#include "model/presence_queue.h"

namespace {

constexpr int kUsers = 50000;
constexpr int kBuddies = 1000;
constexpr int kLines = 20000;

// The CPU time of the whole process (every thread) that run takes.
double cpu_seconds_of(const std::function<void()>& run) {
    const auto now = [] {
        timespec t{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
        return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
    };
    const double start = now();
    run();
    return now() - start;
}

struct TCountingView : TNY_presence_view {
    int changed = 0, alerts = 0, batches = 0;
    void presence_changed(const TNY_changed_dadi_state&, TNY_contacts_item*, int) override {
        ++changed;
    }
    void presence_alert(const TNY_changed_dadi_state&) override { ++alerts; }
    void presence_batch_done(int) override { ++batches; }
};

class PresenceSetup {
public:
    PresenceSetup() {
        free_all_contacts_items();
        update_config([](TNY_dadi_config& c) { c.Env_show_connect = true; });
        set_own_user_id(QStringLiteral("me"));
        for (int i = 0; i < kUsers; ++i) {
            auto* e = new TNY_contacts_item;
            e->user_id = QStringLiteral("user%1").arg(i);
            register_contacts_item(e, false);
            entries.push_back(e);
        }
        self_tree_user_node = new TNY_contacts_node;
        for (int g = 0; g < 10; ++g) {
            TNY_contacts_node* group = TNY_contacts_node::add_grop_node(
                QStringLiteral("G%1").arg(g), QStringLiteral("G%1").arg(g), buddy_save,
                self_tree_user_node, 1, g, nullptr, false, false, false, {}, 0, {});
            for (int i = g * kBuddies / 10; i < (g + 1) * kBuddies / 10; ++i)
                TNY_contacts_node::add_grop_node(entries[i]->user_id, {}, buddy_save, group, 2, 0,
                                                 entries[i], false, false, false, {}, 0, {});
        }
        QByteArray body;
        for (int i = 0; i < kLines; ++i)
            body += QStringLiteral("user%1\a1\a1|4\a0\r").arg(i * (kUsers / kLines)).toUtf8();
        packet = QByteArray(8, '\0') + body;
        const qint32 cmd = NS_STATE_LIST, size = qint32(packet.size());
        memcpy(packet.data(), &cmd, 4);  // little-endian hosts only, like the peers
        memcpy(packet.data() + 4, &size, 4);

        auto ids = std::make_shared<QSet<QString>>();
        for (int i = 0; i < kBuddies; ++i) ids->insert(entries[i]->user_id);
        buddy_ids = ids;

        set_recv_dadi_queue(&queue);
        create_dadi_state_queue();
        connect_presence_queue(&ns);
        ns.FOnProcessRecieved = [this](TNY_ns_packet_object* s, TNY_message_recieved_data& r) {
            if (r.cmd == NS_STATE_LIST) s->recieved_ns_state_list(r.bytes());
            if (r.cmd == DATA_VELMOR_CHANGED_STATE) apply_changed_dadi_state_work(r, &view);
        };
    }
    ~PresenceSetup() {
        connect_presence_queue(nullptr);
        free_dadi_state_queue();
        set_recv_dadi_queue(nullptr);
        delete self_tree_user_node;
        self_tree_user_node = nullptr;
        free_all_contacts_items();
    }
    void all_offline() {
        TNY_registry_lock lock;
        for (TNY_contacts_item* e : entries) {
            e->user_state = kStateOffline;
            e->connect_type_list.clear();
        }
        view.changed = view.alerts = view.batches = 0;
    }
    // Pumps the receive queue until n changes reached the view.
    void pump_until_changed(int n) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (view.changed < n && std::chrono::steady_clock::now() < deadline)
            if (!run_recv_queue_tick()) std::this_thread::yield();
    }

    std::vector<TNY_contacts_item*> entries;
    std::shared_ptr<const QSet<QString>> buddy_ids;
    QByteArray packet;
    TNY_recv_queue queue;
    TNY_ns_packet_object ns;
    TCountingView view;
};

void BM_presence_batch_to_entries(benchmark::State& state) {
    PresenceSetup s;
    double ours = 0, ours_cpu = 0, base = 0, split_s = 0, apply_s = 0;
    for (auto _ : state) {
        s.all_offline();
        double t = 0;
        ours_cpu += cpu_seconds_of([&] {
            t = seconds_of([&] {
                s.ns.add_msg_data(NS_STATE_LIST, int(s.packet.size()), s.packet);
                s.pump_until_changed(kLines);
            });
        });
        ours += t;
        state.SetIterationTime(t);
        if (s.view.changed != kLines || s.view.alerts != kBuddies / (kUsers / kLines) ||
            s.view.batches != 1)
            state.SkipWithError("the batch was not applied whole");

        // The two halves alone: the worker's split and the main thread's apply.
        s.all_offline();
        TNY_dadi_state alone(usk_user, QString::fromUtf8(s.packet.mid(8)));
        alone.Fbuddy_ids = s.buddy_ids;
        std::vector<TNY_changed_dadi_state> split;
        split_s += seconds_of([&] { TNY_dadi_state_queue::split_batch(alone, split); });
        apply_s += seconds_of([&] { apply_changed_dadi_states(split, &s.view); });

        // Baseline: the worker's changes handed over one message per user.
        s.all_offline();
        TNY_dadi_state batch(usk_user, QString::fromUtf8(s.packet.mid(8)));
        base += cpu_seconds_of([&] {
            std::thread worker([&] {
                std::vector<TNY_changed_dadi_state> changes;
                TNY_dadi_state_queue::split_batch(batch, changes);
                for (const TNY_changed_dadi_state& c : changes) {
                    if (c.user_gubun != QLatin1String("STATE")) continue;
                    auto copy = std::make_unique<TNY_changed_dadi_state>(c);
                    s.ns.add_msg_data_work(DATA_VELMOR_CHANGED_STATE, copy.release(), {}, {}, {});
                }
            });
            s.pump_until_changed(kLines);
            worker.join();
        });
        if (s.view.changed != kLines) state.SkipWithError("the baseline lost changes");
    }
    const double n = double(state.iterations());
    state.counters["ours_ms"] = 1000.0 * ours / n;
    state.counters["ours_cpu_ms"] = 1000.0 * ours_cpu / n;
    state.counters["split_ms"] = 1000.0 * split_s / n;
    state.counters["apply_ms"] = 1000.0 * apply_s / n;
    state.counters["baseline_cpu_ms"] = 1000.0 * base / n;
    state.counters["ratio"] = ours_cpu / std::max(base, 1e-9);
}
BENCHMARK(BM_presence_batch_to_entries)
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return run_core_bench_program(argc, argv);
}
