// The message box's first page of the received list with a two-word search, over 100,000
// memos of one owner in the memo file:
//   BM_box_first_page: the fetch client's local read of 33049 as the box runs it (the page
//     statement, the row records and the after-read hand-over).
//   BM_store_sql (baseline): the same statement with the same bound values run directly
//     through the store wrapper, every column of every row read as text.
//   Printed: the ratio (target at most 1.2) and the first page's time.
//
// The two run in repetitions interleaved at random and the ratio is taken of their medians, so
// that a load that comes and goes on a shared machine falls on both alike (flags given on the
// command line still win). NY_BENCH_MEMOS overrides the number of memos (for a quick run). The
// file is made once per run in a temporary folder.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "bench_support.h"
#include "config/dadi_config.h"
#include "core/folders.h"
#include "core/process_state.h"
#include "core/shell_registry.h"
#include "fetch/fetch_client.h"
#include "fetch/local_memo_requests.h"
#include "localdb/db_files.h"
#include "localdb/sqlite_db.h"

namespace {

const QString kWords = QStringLiteral("budget, deadline");
const QString kFirst = QStringLiteral("99999999999999999");

int memo_count() {
    const char* n = std::getenv("NY_BENCH_MEMOS");
    return n && std::atoi(n) > 0 ? std::atoi(n) : 100000;
}

QString subject(std::mt19937& rng) {
    static const char* words[] = {"meeting", "report",   "please", "check",    "the",
                                  "budget",  "tomorrow", "draft",  "review",   "update",
                                  "회의",    "자료",     "확인",   "보고서",   "일정",
                                  "plan",    "notes",    "team",   "deadline", "call"};
    std::uniform_int_distribution<int> count(3, 7), pick(0, int(std::size(words)) - 1);
    QString s;
    for (int i = count(rng); i > 0; --i) s += QString::fromUtf8(words[pick(rng)]) + u' ';
    return s.trimmed();
}

// 100,000 memos of kim (90 % received, every tenth unread), a few other owners' memos beside.
bool make_file(int memos) {
    TNY_db_session s(msg_connection());
    if (!s) return false;
    s.exec(QStringLiteral("BEGIN"));
    TNY_sqlite_statement st = s.prepare(QStringLiteral(
        "INSERT INTO tbl_message (msg_key, group_id, msg_gubun, msg_kind, msg_subject, "
        "msg_owner_id, msg_send_id, msg_send_name, msg_send_date, msg_res_date, msg_read_date, "
        "msg_recv_ids, msg_recv_name, msg_file_list, msg_srh_content, msg_etc1, msg_etc2, "
        "msg_content) VALUES (:key, :kind, 'COMMON', :kind, :subject, :owner, :sender, :name, "
        ":date, '', :read, :recv, 'Kim', '', :plain, '', '', :html)"));
    std::mt19937 rng(20240301);
    const QDateTime start(QDate(2020, 1, 1), QTime(0, 0), Qt::UTC);
    for (int i = 0; i < memos + memos / 10; ++i) {
        const bool own = i < memos;
        const QString kind = i % 10 == 9 ? QStringLiteral("send") : QStringLiteral("recv");
        const QString text = subject(rng);
        st.reset();
        st.bind("key", QStringLiteral("M%1").arg(i));
        st.bind("kind", kind);
        st.bind("subject", text);
        st.bind("owner", own ? QStringLiteral("kim") : QStringLiteral("lee"));
        st.bind("sender", kind == u"send" ? QStringLiteral("kim") : QStringLiteral("park"));
        st.bind("name", QStringLiteral("Park"));
        st.bind("date", start.addSecs(qint64(i) * 600).toString("yyyyMMddHHmmss") + "000");
        st.bind("read", i % 10 == 0
                            ? QStringLiteral("00000000000000000")
                            : start.addSecs(qint64(i) * 600 + 60).toString("yyyyMMddHHmmss"));
        st.bind("recv", QStringLiteral("kim|\r\r"));
        st.bind("plain", text + QStringLiteral(" body"));
        st.bind("html", QStringLiteral("<p>") + text + QStringLiteral(" body</p>"));
        if (!st.exec()) return false;
    }
    return s.exec(QStringLiteral("COMMIT"));
}

void BM_box_first_page(benchmark::State& state) {
    int rows = 0;
    for (auto _ : state) {
        TNY_fetch_packet_object client;
        client.command = 33049;
        client.sqlParams << kFirst << kWords;
        client.set_user_id(QStringLiteral("kim"));
        client.sqlOrder = QStringLiteral("RECENT");
        client.InoutSearchKind = ufmsk_all;
        client.Query_select = &msg_connection();
        QString users;
        client.OnAfterReadEvent = [&](TNY_fetch_packet_object*, TNY_fetch_read_after_kind,
                                      const QString& ids) { users = ids; };
        client.Execute();
        rows = client.sqlResult.Count();
        benchmark::DoNotOptimize(users);
    }
    state.counters["rows"] = rows;
}
BENCHMARK(BM_box_first_page)->Unit(benchmark::kMillisecond);

void BM_store_sql(benchmark::State& state) {
    TNY_sql_values values{{QStringLiteral("msg_kind"), QStringLiteral("recv")},
                          {QStringLiteral("msg_send_date"), kFirst},
                          {QStringLiteral("limit"), qint64(kLocalMemoPage)},
                          {QStringLiteral("msg_owner_id"), QStringLiteral("kim")}};
    const QString sql =
        make_keyword_condition(
            QStringLiteral("  SELECT *, CASE WHEN msg_read_date = '00000000000000000' THEN 1 "
                           "ELSE 0 END AS msg_noread   FROM tbl_message b WHERE b.msg_kind = "
                           ":msg_kind  AND b.msg_send_date < :msg_send_date  AND "
                           "b.msg_owner_id = :msg_owner_id "),
            ufmsk_all, kWords, values) +
        QStringLiteral(" ORDER BY msg_send_date DESC LIMIT :limit");
    int rows = 0;
    for (auto _ : state) {
        TNY_db_session s(msg_connection());
        TNY_sqlite_statement st = s.prepare(sql);
        for (auto it = values.cbegin(); it != values.cend(); ++it) {
            const QByteArray n = it.key().toUtf8();
            if (const auto* text = std::get_if<QString>(&it.value()))
                st.bind(n.constData(), *text);
            else if (const auto* number = std::get_if<qint64>(&it.value()))
                st.bind(n.constData(), *number);
        }
        rows = 0;
        QStringList cells;
        while (st.next()) {
            for (int c = 0; c < st.column_count(); ++c) cells << st.text(c);
            ++rows;
        }
        benchmark::DoNotOptimize(cells);
    }
    state.counters["rows"] = rows;
}
BENCHMARK(BM_store_sql)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString root = dir.path() + "/prog/";
    QDir().mkpath(root);
    set_program_path_override(root + "Tandrel6");
    set_registry_file(TRegRoot::current_user, dir.path() + "/registry.ini");
    set_folder_options({});
    make_folder_tree();
    set_own_user_id(QStringLiteral("kim"));
    db_create_components();
    install_local_memo_requests();
    if (!db_create_all_tables() || !make_file(memo_count())) {
        std::fprintf(stderr, "the memo file could not be made\n");
        return 1;
    }
    TRatioReporter reporter;
    run_repeated_benchmarks(argc, argv, 9, &reporter);
    const double box = reporter.median("BM_box_first_page"),
                 store = reporter.median("BM_store_sql");
    if (box > 0 && store > 0) {
        std::printf(
            "box first page / the same statement through the store, medians (target <= "
            "1.2): %.2f\n",
            box / store);
        std::printf("the same in CPU time: %.2f\n", reporter.median("BM_box_first_page", true) /
                                                        reporter.median("BM_store_sql", true));
    }
    db_free_components();
    return 0;
}
