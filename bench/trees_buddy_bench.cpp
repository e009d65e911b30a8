// The buddy tree built from a contacts answer of 3,000 members in 200 groups (about 1.5 MB):
//   BM_buddy_tree_build: the part read into a model (registry lookups, member entries
//     updated), its cache files written (Base64 over UTF-16LE), the model sorted and a tree
//     view filled from it;
//   BM_buddy_tree_build_no_cache: the same without the cache files;
//   BM_friend_registration: the friend-set additions of the build alone;
//   baseline in the same run, BM_parse_and_walk: the same text parsed with QJsonDocument,
//     every element's fields read in a plain walk, and the same two cache files written as
//     the build writes them (the part's text and the member ids, Base64 over UTF-16LE, each
//     through a temporary file synced and renamed) with plain system calls: "ratio" = build /
//     parse-walk-and-write; the ratio without the files (build without cache / the parse and
//     walk alone) is printed too. Both sides run in turn, in random order, nine times.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <cstdio>

#include "bench_support.h"
#include "core/folders.h"
#include "core/process_state.h"
#include "model/contacts_item.h"
#include "model/contacts_node.h"
#include "model/friends.h"
#include "model/ps_tree.h"
#include "trees/buddy_tree.h"

namespace {

constexpr int kGroups = 200;
constexpr int kMembers = 3000;

QByteArray groups_text() {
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
    return groups;
}

QByteArray answer() {
    return R"({"contacts":[{"chat":{"chat":[)" + groups_text() + "]}}]}";
}

// The chat part's text as the answer holds it, which the build keeps in its cache.
const QByteArray& part_text() {
    static const QByteArray t = R"({"chat":[)" + groups_text() + "]}";
    return t;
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

// One cache file as the build writes it, in plain calls: Base64 of the text's UTF-16LE bytes
// and a line break into a temporary file, synced, renamed over the file.
void write_plain(const QByteArray& path, const QString& text) {
    QByteArray line = QByteArray(reinterpret_cast<const char*>(text.utf16()),
                                 text.size() * 2)  // little-endian hosts only
                          .toBase64();
    line += '\n';
    const QByteArray temp = path + ".tmp";
    const int fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0) return;
    for (qsizetype at = 0; at < line.size();) {
        const ssize_t n = ::write(fd, line.constData() + at, size_t(line.size() - at));
        if (n <= 0) break;
        at += n;
    }
    ::fsync(fd);
    ::close(fd);
    ::rename(temp.constData(), path.constData());
}

QByteArray plain_dir() {
    static const QByteArray d = QDir::tempPath().toUtf8() + "/trees_buddy_bench_plain";
    return d;
}

void parse_walk(bool write) {
    const QJsonObject doc = QJsonDocument::fromJson(text()).object();
    qsizetype chars = 0;
    QString members;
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
            for (auto it = mo.begin(); it != mo.end(); ++it) chars += it.value().toString().size();
            members += mo.value(QLatin1String("u_id")).toString() + u'|';
        }
    }
    benchmark::DoNotOptimize(chars);
    if (!write) return;
    write_plain(plain_dir() + "/chat.dat", QString::fromUtf8(part_text()));
    write_plain(plain_dir() + "/chat_user.dat", members);
}

void BM_parse_and_walk(benchmark::State& state) {
    for (auto _ : state) parse_walk(false);
}

void BM_parse_walk_and_write(benchmark::State& state) {
    QDir().mkpath(QString::fromUtf8(plain_dir()));
    for (auto _ : state) parse_walk(true);
}

BENCHMARK(BM_buddy_tree_build)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_buddy_tree_build_no_cache)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_friend_registration)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_parse_and_walk)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_parse_walk_and_write)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const TBenchHome home(false);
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
    // Nine repetitions in random order: the median of each side is compared.
    TRatioReporter reporter;
    run_repeated_benchmarks(argc, argv, 9, &reporter);
    const auto print = [&](const char* ours, const char* base, const char* what) {
        const double a = reporter.median(ours), b = reporter.median(base);
        const double ac = reporter.median(ours, true), bc = reporter.median(base, true);
        if (a > 0 && b > 0 && ac > 0 && bc > 0)
            std::printf("%s: %.2f (real time, medians %.1f / %.1f ms), %.2f (CPU time)\n", what,
                        a / b, a, b, ac / bc);
    };
    print("BM_buddy_tree_build", "BM_parse_walk_and_write",
          "ratio build / parse, walk and the same files written (goal at most 1.5)");
    print("BM_buddy_tree_build_no_cache", "BM_parse_and_walk",
          "ratio build without cache / parse and walk");
    free_all_contacts_items();
    return 0;
}
