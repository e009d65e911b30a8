// The buddy tree built from a contacts answer of 3,000 members in 200 groups (about 1.5 MB):
//   BM_buddy_tree_build: the part read into a model (registry lookups, member entries
//     updated), its cache files written (Base64 over UTF-16LE), the model sorted and a tree
//     view filled from it;
//   BM_buddy_tree_build_no_cache: the same without the cache files;
//   BM_friend_registration: the friend-set additions of the build alone;
//   baseline in the same run, BM_parse_and_walk: the same text parsed with QJsonDocument and
//     every element's fields read in a plain walk ("ratio" = build / parse-and-walk).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <cstdio>

#include "core/folders.h"
#include "core/process_state.h"
#include "model/contacts_item.h"
#include "model/contacts_node.h"
#include "model/friends.h"
#include "model/ps_tree.h"
#include "ratio_reporter.h"
#include "trees/buddy_tree.h"

namespace {

constexpr int kGroups = 200;
constexpr int kMembers = 3000;

QByteArray answer() {
    QByteArray groups;
    for (int g = 0; g < kGroups; ++g) {
        QByteArray members;
        for (int m = g; m < kMembers; m += kGroups) {
            if (!members.isEmpty()) members += ',';
            members += R"({"gubun":"0","g_depth":2,"item_seq":)" + QByteArray::number(m) +
                       R"(,"id":"n)" + QByteArray::number(m) + R"(","upper_g_id":"g)" +
                       QByteArray::number(g) + R"(","u_id":"u)" + QByteArray::number(m) +
                       R"(","f_status":"A","reg_u_id":"me","memo":")" + QByteArray(380, 'm') +
                       R"(\r\n"})";
        }
        if (g) groups += ',';
        groups += R"({"gubun":"3","g_depth":1,"item_seq":)" + QByteArray::number(kGroups - g) +
                  R"(,"id":"g)" + QByteArray::number(g) +
                  R"(","upper_g_id":"chat","name":"Group )" + QByteArray::number(g) +
                  R"(","phone_no1":"","phone_no2":"","ref_url":"","subArray":[)" + members + "]}";
    }
    return R"({"contacts":[{"chat":{"chat":[)" + groups + "]}}]}";
}

const QByteArray& text() {
    static const QByteArray t = answer();
    return t;
}

void build(benchmark::State& state, const QString& user_id) {
    TNY_ps_tree view("TR_user_buddy");
    for (auto _ : state) {
        TNY_contacts_node* root = new TNY_contacts_node;
        root->Fcode = root->Fcaption = QStringLiteral("ROOT");
        root->Fgroup = true;
        TNY_outside_entries outside;
        const QString answer = QString::fromUtf8(text());
        const QJsonObject doc = QJsonDocument::fromJson(text()).object();
        PL_make_user_buddy_json(root, QStringLiteral("chat"), doc, false, user_id, outside, answer);
        root->SortAll();
        self_tree_user_node = root;
        root->make_user_buddy_treeview(&view, {}, false, true, false, false, false, nullptr, false,
                                       false, true, true);
        benchmark::DoNotOptimize(view.count());
        state.PauseTiming();
        root->delete_contacts_node();  // deletes its rows, before the view drops the rest
        clear_all_users_treenode(view.view_id());
        view.Clear();
        self_tree_user_node = nullptr;
        user_friends().clear();  // a login starts with an empty friend set
        delete root;
        state.ResumeTiming();
    }
    state.counters["bytes"] = double(text().size());
}

void BM_buddy_tree_build(benchmark::State& state) {
    build(state, QStringLiteral("me"));
}

// The same without the cache files (an id the name check refuses), to show their share.
void BM_buddy_tree_build_no_cache(benchmark::State& state) {
    build(state, QStringLiteral("../refused"));
}

// The friend registrations a build makes (every member into an empty friend set), to show
// their share of the build.
void BM_friend_registration(benchmark::State& state) {
    QStringList ids;
    for (int m = 0; m < kMembers; ++m) ids << QStringLiteral("u%1").arg(m);
    for (auto _ : state) {
        for (const QString& id : ids) user_friends().add_friend_user(id);
        state.PauseTiming();
        user_friends().clear();
        state.ResumeTiming();
    }
}

void BM_parse_and_walk(benchmark::State& state) {
    for (auto _ : state) {
        const QJsonObject doc = QJsonDocument::fromJson(text()).object();
        qsizetype chars = 0;
        const QJsonArray top = doc.value(QLatin1String("contacts"))
                                   .toArray()
                                   .at(0)
                                   .toObject()
                                   .value(QLatin1String("chat"))
                                   .toObject()
                                   .value(QLatin1String("chat"))
                                   .toArray();
        for (const QJsonValue& g : top) {
            const QJsonObject go = g.toObject();
            for (auto it = go.begin(); it != go.end(); ++it) chars += it.value().toString().size();
            for (const QJsonValue& m : go.value(QLatin1String("subArray")).toArray()) {
                const QJsonObject mo = m.toObject();
                for (auto it = mo.begin(); it != mo.end(); ++it)
                    chars += it.value().toString().size();
            }
        }
        benchmark::DoNotOptimize(chars);
    }
}

BENCHMARK(BM_buddy_tree_build)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_buddy_tree_build_no_cache)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_friend_registration)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_parse_and_walk)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    QDir().mkpath(dir.path() + "/prog");
    set_program_path_override(dir.path() + "/prog/Tandrel6");
    set_folder_options({});
    make_folder_tree();
    set_own_user_id(QStringLiteral("me"));
    for (int m = 0; m < kMembers; ++m) {
        auto* e = new TNY_contacts_item;
        e->user_id = QStringLiteral("u%1").arg(m);
        e->user_name = QStringLiteral("User %1").arg(m);
        register_contacts_item(e, false);
    }
    std::printf("answer: %lld bytes, %d members in %d groups\n", (long long)text().size(), kMembers,
                kGroups);
    benchmark::Initialize(&argc, argv);
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double build = reporter.find("BM_buddy_tree_build");
    const double base = reporter.find("BM_parse_and_walk");
    const double build_cpu = reporter.cpu("BM_buddy_tree_build");
    const double base_cpu = reporter.cpu("BM_parse_and_walk");
    if (base > 0 && base_cpu > 0)
        std::printf("ratio build / parse-and-walk: %.2f (real time), %.2f (CPU time)\n",
                    build / base, build_cpu / base_cpu);
    free_all_contacts_items();
    return 0;
}
