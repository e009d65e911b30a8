// The buddy and organisation tree model at organisation size: 50,000 users in 5,000 groups
// (the keystroke searches at 12,500, 50,000 and 100,000 users; main prints each counter at the
// three sizes and the time at 100,000 over that at 12,500, for eight times the users).
//   BM_build_org_tree: a PS node-XML reply parsed into records, the users registered (or
//     updated) in the registry, and the tree of group and user nodes built from the records;
//     baseline in the same run: parsing the reply alone ("ratio_parse" = build / parse).
//   BM_search_per_keystroke: the search build of the tree view for each keystroke of a Korean
//     name typed by initial consonants and syllables ("ㄱ", "기", "김", "김ㅊ", ...); baseline:
//     the same match rule as a plain linear scan over the users' names and fields
//     ("ratio_linear" = tree search time / linear scan time, per keystroke). The first
//     keystroke after a tree change also makes the search index ("ms_first_search"); the
//     others use it ("ms_per_search_indexed", "ms_max_indexed"). "ms_after_rename": the
//     keystroke after one user was renamed (the index finds whose texts changed);
//     "ms_broad_key": a one-letter keystroke ("ㄱ", a quarter of the users) once indexed.
//     "ms_index_made": the index made ahead after the tree was built, on this thread
//     ("ms_first_search" is the first keystroke after it; the client makes it on the build
//     task's worker, BM_first_key_after_build);
//     "ms_after_move": the keystroke after one user moved to another group (the index walks
//     the two groups whose children changed again; the users' texts are kept).
//   BM_search_per_keystroke_treeview: the same into the node model of the tree control, bound
//     as the buddy list binds it (the rows the user sees), each key timed until the first 30
//     rows can be painted; "deferred:0" makes a row per match at once, "deferred:1" hands the
//     matches over unmade, as the buddy list does, and the control makes the rows in view.
//   BM_search_per_keystroke_picker: the same into a picker's buddy card (emptied, then the
//     active users copied in, sorted by kind), deferred 0 / 1 as above.
//   BM_first_key_after_build: the first key after the tree was built, its search index made
//     on a worker with the tree as the build task does (or, "index:0", by that key), into the
//     buddy list and a picker.
#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QHash>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "bench_support.h"
#include "core/personal_filter.h"
#include "model/buddy_tree_upkeep.h"
#include "model/buddy_treeview.h"
#include "model/contacts_item.h"
#include "model/contacts_node.h"
#include "model/ps_records.h"
#include "model/ps_tree.h"
#include "treenodes/tree_nodes.h"

namespace {

constexpr int kGroups = 5000;
constexpr int kUsers = 50000;  // the tree build's size

// A Korean name of three syllables for n (family names cycle through a short list).
QString korean_name(int n) {
    static const char16_t family[] = {u'김', u'이', u'박', u'최', u'정', u'강', u'조', u'윤'};
    QString s(family[n % 8]);
    unsigned x = unsigned(n);
    for (int k = 0; k < 2; ++k) {
        x = x * 1103515245u + 12345u;
        s += QChar(char16_t(0xAC00 + (x >> 8) % 11172));
    }
    return s;
}

QString reply(int users = kUsers) {
    QByteArray x = "<nodes>";
    const auto rec = [&](const QByteArray& fields) {
        x += "<node_start/>" + fields + "<node_end/>";
    };
    const auto f = [](const char* n, const QByteArray& v) {
        return "<" + QByteArray(n) + " value=\"" + v + "\"/>";
    };
    for (int g = 1; g <= kGroups; ++g) {
        const int parent = g <= 10 ? 0 : 1 + (g * 7919) % (g - 1);
        rec(f("gubun", "G") + f("group_seq", QByteArray::number(g)) +
            f("group_parent_id", QByteArray::number(parent)) +
            f("group_code", "G" + QByteArray::number(g)) +
            f("group_name", "Group " + QByteArray::number(g)));
    }
    for (int p = 0; p < users; ++p) {
        const int g = 1 + int((qint64(p) * 104729) % kGroups);
        rec(f("gubun", "P") + f("user_id", "u" + QByteArray::number(p)) +
            f("user_name", korean_name(p).toUtf8()) + f("user_state", p % 3 ? "1" : "0") +
            f("group_seq", QByteArray::number(g)) +
            f("user_tel_office", "02-1234-" + QByteArray::number(p)));
    }
    x += "</nodes>";
    return QString::fromUtf8(x);
}

// Builds the organisation tree under root from a reply, as the tree builder does.
void build_tree(TNY_contacts_node& root, const QString& body) {
    TNY_PS_recieved_items records;
    records.splite_data(body);
    QHash<int, TNY_contacts_node*> groups;
    groups.reserve(kGroups);
    for (TNY_PS_recieved_item* r : records.Items()) {
        if (r->gubun == QLatin1String("G")) {
            TNY_contacts_node* parent = groups.value(r->group_parent_id, &root);
            groups.insert(r->group_seq, TNY_contacts_node::add_grop_node(
                                            r->group_code, r->group_name, buddy_no_save, parent,
                                            parent->Flevel + 1, 0, nullptr, false, false, true,
                                            r->group_code, r->group_seq, {}));
            continue;
        }
        TNY_contacts_item* e = find_contacts_item_of_id(r->user_id);
        if (!e) {
            e = new TNY_contacts_item;
            r->Assign_person(e);
            register_contacts_item(e, true);
        } else {
            TNY_registry_lock lock;
            r->Assign_person(e);
        }
        TNY_contacts_node* parent = groups.value(r->group_seq, &root);
        TNY_contacts_node::add_grop_node(r->user_id, {}, buddy_no_save, parent, parent->Flevel + 1,
                                         0, e, false, false, true, {}, 0, {});
    }
}

void BM_build_org_tree(benchmark::State& state) {
    const QString body = reply();
    double build = 0, parse = 0;
    for (auto _ : state) {
        auto t = std::chrono::steady_clock::now();
        {
            TNY_contacts_node root;
            build_tree(root, body);
            build += seconds_since(t);
            state.PauseTiming();
            benchmark::DoNotOptimize(root.count());
        }
        t = std::chrono::steady_clock::now();
        TNY_PS_recieved_items only;
        only.splite_data(body);
        parse += seconds_since(t);
        state.ResumeTiming();
    }
    free_all_contacts_items();
    state.counters["ratio_parse"] = build / parse;
}

const QStringList& keystrokes() {
    // Typing "김철수" the way an IME shows it, then by initial consonants only.
    static const QStringList k = {QStringLiteral("ㄱ"),     QStringLiteral("기"),
                                  QStringLiteral("김"),     QStringLiteral("김ㅊ"),
                                  QStringLiteral("김처"),   QStringLiteral("김철"),
                                  QStringLiteral("김철ㅅ"), QStringLiteral("김철수"),
                                  QStringLiteral("ㄱㅊ"),   QStringLiteral("ㄱㅊㅅ")};
    return k;
}

// The match rule of the tree search, as a plain scan over a flat list of users.
int linear_search(const std::vector<TNY_contacts_item*>& users, const QString& find) {
    const QString upper = find.toUpper();
    int hits = 0;
    for (const TNY_contacts_item* u : users) {
        if (TNY_hanguel_splite::Check_SplitJaMo(u->user_name.left(find.size()), find)) {
            ++hits;
            continue;
        }
        for (const QString* f :
             {&u->user_id, &u->user_name, &u->user_comp_name, &u->user_group_name,
              &u->user_tel_home, &u->user_tel_office, &u->user_tel_ipphone, &u->user_tel_company,
              &u->user_tel_mobile, &u->user_paycl_name})
            if (f->toUpper().contains(upper)) {
                ++hits;
                break;
            }
    }
    return hits;
}

// The keystrokes of keystrokes() against one view, with the counters described above.
// build: one keystroke's search build into the view (by default the buddy list's).
using TBuild = std::function<void(TNY_contacts_node& root, const QString& find)>;
void run_keystrokes(benchmark::State& state, TNY_buddy_tree_view& view,
                    const std::function<void()>& clear, const std::function<void()>& shown = {},
                    const TBuild& build = {}) {
    const int user_count = int(state.range(0));
    TNY_contacts_node root;
    build_tree(root, reply(user_count));
    std::vector<TNY_contacts_item*> users;
    for (const auto& n : root.snapshot())
        if (n.data) users.push_back(n.data);
    double tree_time = 0, linear_time = 0, first = 0, indexed = 0, max_indexed = 0, renamed = 0;
    double broad = 0, moved = 0;
    int searches = 0, renames = 0, broads = 0;
    auto t0 = std::chrono::steady_clock::now();
    root.prepare_search_index();
    const double index_made = seconds_since(t0);
    const auto search = [&](const QString& find) {
        const auto t = std::chrono::steady_clock::now();
        if (build)
            build(root, find);
        else
            root.make_user_buddy_treeview(&view, find, false, false, false, false, false, nullptr,
                                          false, false, false, false);
        if (shown) shown();
        return seconds_since(t);
    };
    for (auto _ : state) {
        for (const QString& find : keystrokes()) {
            const double took = search(find);
            tree_time += took;
            if (searches == 0) {
                first = took;
            } else {
                indexed += took;
                max_indexed = std::max(max_indexed, took);
                if (find.size() == 1) {
                    broad += took;
                    ++broads;
                }
            }
            state.PauseTiming();
            const auto t = std::chrono::steady_clock::now();
            benchmark::DoNotOptimize(linear_search(users, find));
            linear_time += seconds_since(t);
            ++searches;
            state.ResumeTiming();
        }
        state.PauseTiming();
        {
            TNY_registry_lock lock;
            users[size_t(renames * 7919) % users.size()]->user_name =
                korean_name(renames + user_count);
        }
        ++renames;
        state.ResumeTiming();
        renamed += search(keystrokes().front());
        state.PauseTiming();
        TNY_contacts_node* mover =
            root.find_user_id(QStringLiteral("u%1").arg((renames * 104723) % user_count));
        TNY_contacts_node* target =
            root.find_code(QStringLiteral("G%1").arg(1 + (renames * 31) % kGroups));
        if (mover && target && mover->Fparent != target) (void)mover->MoveTo(target, true);
        state.ResumeTiming();
        moved += search(keystrokes().front());
    }
    clear();
    state.counters["ms_per_search"] = 1000.0 * tree_time / searches;
    state.counters["ms_first_search"] = 1000.0 * first;
    state.counters["ms_per_search_indexed"] = 1000.0 * indexed / (searches - 1);
    state.counters["ms_max_indexed"] = 1000.0 * max_indexed;
    state.counters["ms_broad_key"] = broads ? 1000.0 * broad / broads : 0;
    state.counters["ms_after_rename"] = 1000.0 * renamed / renames;
    state.counters["ms_after_move"] = 1000.0 * moved / renames;
    state.counters["ms_index_made"] = 1000.0 * index_made;
    state.counters["ms_per_linear_scan"] = 1000.0 * linear_time / searches;
    state.counters["ratio_linear"] = tree_time / linear_time;
    root.ClearAll();
    free_all_contacts_items();
}

void BM_search_per_keystroke(benchmark::State& state) {
    TNY_ps_tree view("org");
    run_keystrokes(state, view, [&] { view.Clear(); });
}

// The same into the node model of the tree control, bound as the buddy list binds it.
void BM_search_per_keystroke_treeview(benchmark::State& state) {
    TOnTreeview tree;
    TNY_buddy_treeview view(tree);
    view.set_defer_rows(state.range(1) != 0);
    // As a list of 30 rows in view shows them: the first screen is painted after each key.
    run_keystrokes(
        state, view, [&] { tree.Items.Clear(); },
        [&] {
            for (int i = 0; i < 30; ++i) benchmark::DoNotOptimize(tree.RowNode(i));
        });
}

// The same into a picker's buddy card (the user picker's find: the card emptied, the active
// users copied in sorted by kind), with every row made at once (deferred 0) and with the rows
// made as they come into view (deferred 1, as the picker now does).
void BM_search_per_keystroke_picker(benchmark::State& state) {
    TOnTreeview tree;
    TNY_buddy_treeview view(tree);
    view.set_defer_rows(state.range(1) != 0);
    run_keystrokes(
        state, view, [&] { clear_treenode_in_treeview(&view, false); },
        [&] {
            for (int i = 0; i < 30; ++i) benchmark::DoNotOptimize(tree.RowNode(i));
        },
        [&](TNY_contacts_node& root, const QString& find) {
            clear_treenode_in_treeview(&view, false);
            root.copy_user_buddy_treeview_active(&view, find, false, false, nullptr);
        });
}

// The first key after the tree was built, as the client goes: the build task makes the tree
// and its search index on a worker, the window thread takes the tree, then the first key until
// the first 30 rows can be painted: into the buddy list's control (view 0) and into a picker's
// buddy card (view 1), both making the rows in view. "index:0" makes no index ahead: the first
// key makes it on the window thread (as before the build task made it). Nine trees a side, the
// median, lowest and highest first key and the index's time on the worker.
void BM_first_key_after_build(benchmark::State& state) {
    const int user_count = int(state.range(0));
    const bool ahead = state.range(2) != 0;
    std::vector<double> keys, index;
    for (auto _ : state) {
        state.PauseTiming();
        TOnTreeview tree;
        TNY_buddy_treeview view(tree);
        view.set_defer_rows(true);
        TNY_contacts_node root;
        build_tree(root, reply(user_count));
        if (ahead) {
            std::thread worker([&] {
                const auto t = std::chrono::steady_clock::now();
                root.prepare_detached_search_index();
                index.push_back(seconds_since(t));
            });
            worker.join();
        }
        state.ResumeTiming();
        const auto t = std::chrono::steady_clock::now();
        if (state.range(1) == 0)
            root.make_user_buddy_treeview(&view, keystrokes().front(), false, false, false, false,
                                          false, nullptr, false, false, false, false);
        else
            root.copy_user_buddy_treeview_active(&view, keystrokes().front(), false, false,
                                                 nullptr);
        for (int i = 0; i < 30; ++i) benchmark::DoNotOptimize(tree.RowNode(i));
        keys.push_back(seconds_since(t));
        state.PauseTiming();
        clear_treenode_in_treeview(&view, false);
        root.ClearAll();
        free_all_contacts_items();
        state.ResumeTiming();
    }
    const auto put = [&](const char* name, std::vector<double> v) {
        if (v.empty()) return;
        std::sort(v.begin(), v.end());
        state.counters[std::string(name)] = 1000.0 * v[v.size() / 2];
        state.counters[std::string(name) + "_lo"] = 1000.0 * v.front();
        state.counters[std::string(name) + "_hi"] = 1000.0 * v.back();
    };
    put("ms_first_key", keys);
    put("ms_index_on_worker", index);
}

// The three sizes of the person-search benchmarks.
void user_counts(benchmark::internal::Benchmark* b) {
    b->Arg(12500)->Arg(50000)->Arg(100000)->ArgName("users");
}

// The same, into the tree control with every row made at once (deferred 0) and with the rows
// made as they come into view (deferred 1).
void user_counts_deferred(benchmark::internal::Benchmark* b) {
    b->ArgNames({"users", "deferred"});
    for (const int deferred : {0, 1})
        for (const int users : {12500, 50000, 100000}) b->Args({users, deferred});
}

}  // namespace

BENCHMARK(BM_build_org_tree)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK(BM_search_per_keystroke)
    ->Apply(user_counts)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);
BENCHMARK(BM_search_per_keystroke_treeview)
    ->Apply(user_counts_deferred)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);
BENCHMARK(BM_search_per_keystroke_picker)
    ->Apply(user_counts_deferred)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);
BENCHMARK(BM_first_key_after_build)
    ->ArgNames({"users", "view", "index"})
    ->Args({100000, 0, 1})
    ->Args({100000, 1, 1})
    ->Args({100000, 0, 0})
    ->Args({100000, 1, 0})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(9);

namespace {

// Keeps the keystroke counters of every run by benchmark name, for the per-user ratios.
class TCounterReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& r : runs)
            if (r.aggregate_name.empty() || r.aggregate_name == "median")
                for (const auto& [name, c] : r.counters)
                    counters[r.run_name.function_name + "/" + r.run_name.args][name] = c.value;
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, std::map<std::string, double>> counters;
};

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    TCounterReporter reporter;
    run_benchmarks(argc, argv, &reporter);
    for (const char* args :
         {"view:0/index:1", "view:1/index:1", "view:0/index:0", "view:1/index:0"}) {
        const auto& c =
            reporter.counters[std::string("BM_first_key_after_build/users:100000/") + args];
        const auto at = [&](const char* name) {
            const auto it = c.find(name);
            return it != c.end() ? it->second : 0.0;
        };
        if (c.find("ms_first_key") == c.end()) continue;
        const bool ahead = args[13] == '1';
        std::printf(
            "first key after the tree was built, 100k users, %s, %s: %.2f ms [%.2f-%.2f] (goal "
            "under 10 ms a key)",
            args[5] == '0' ? "buddy list" : "picker",
            ahead ? "index made by the build task" : "index made by the key", at("ms_first_key"),
            at("ms_first_key_lo"), at("ms_first_key_hi"));
        if (ahead)
            std::printf("; the index on the worker %.1f ms [%.1f-%.1f]", at("ms_index_on_worker"),
                        at("ms_index_on_worker_lo"), at("ms_index_on_worker_hi"));
        std::printf("\n");
    }
    for (const char* bench :
         {"BM_search_per_keystroke", "BM_search_per_keystroke_treeview/deferred:0",
          "BM_search_per_keystroke_treeview/deferred:1",
          "BM_search_per_keystroke_picker/deferred:0",
          "BM_search_per_keystroke_picker/deferred:1"}) {
        std::string name = bench, tail;
        if (const auto slash = name.find('/'); slash != std::string::npos) {
            tail = "/" + name.substr(slash + 1);
            name = name.substr(0, slash);
        }
        const auto& small = reporter.counters[name + "/users:12500" + tail];
        const auto& middle = reporter.counters[name + "/users:50000" + tail];
        const auto& large = reporter.counters[name + "/users:100000" + tail];
        for (const char* c :
             {"ms_index_made", "ms_first_search", "ms_per_search_indexed", "ms_max_indexed",
              "ms_broad_key", "ms_after_rename", "ms_after_move"}) {
            const auto a = small.find(c), m = middle.find(c), b = large.find(c);
            if (a == small.end() || m == middle.end() || b == large.end() || a->second <= 0)
                continue;
            // The large count has eight times the users of the small one.
            std::printf(
                "%s %s: 12.5k %.2f ms, 50k %.2f ms, 100k %.2f ms%s; 100k / 12.5k = %.2f (users: "
                "8)\n",
                bench, c, a->second, m->second, b->second,
                std::string(c) == "ms_index_made" ? "" : " (goal under 10 ms)",
                b->second / a->second);
        }
    }
    benchmark::Shutdown();
    return 0;
}
