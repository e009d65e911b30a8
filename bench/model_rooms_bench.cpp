// Login with many chat rooms (500, 2,000 and 8,000): the room items made from room rows, with
// the page cipher's real key-derivation cost at hand, against a baseline loop that does in
// plain system calls the folder work a login did when it made each room's folders and files
// at once (mkdir(2) of the room's three folders, open(2) and close(2) of two empty files). The
// login now makes a room's folders and cache files on the room's first use, so the ratio says
// what that saves. The counters give the time per room on both
// sides, their ratio, and the files left open afterwards, which must not grow with the number
// of rooms; main prints the ratio of the largest to the smallest count's time per room. The
// counter "logout_ms" is the release of those rooms afterwards (untimed), which writes the read
// markers only of rooms whose markers changed: none here.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>

#include "bench_support.h"
#include "config/dadi_config.h"
#include "core/fetch_rows.h"
#include "core/folders.h"
#include "core/process_state.h"
#include "localdb/chat_room_db.h"
#include "localdb/db_files.h"
#include "model/chat_room_lists.h"

namespace {

int open_files() {
    return int(QDir("/proc/self/fd").entryList(QDir::Files | QDir::System).size());
}

void make_rooms(TNY_chat_room_list& list, int rooms) {
    for (int i = 0; i < rooms; ++i) {
        TNY_dadi_fetch_fields row;
        row.AddString("room_key", QStringLiteral("ROOM%1").arg(i, 5, 10, QChar(u'0')));
        row.AddString("room_entry_ids", QStringLiteral("me|u%1").arg(i));
        row.AddString("chat_type", "U");
        row.AddString("room_last_data", "last line");
        list.create_room_item(utnck_add, row, 0, false, false, false, false, true);
    }
}

double baseline(const QString& base, int rooms) {
    ::mkdir(QFile::encodeName(base).constData(), 0700);
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < rooms; ++i) {
        const QByteArray room =
            QFile::encodeName(base + QStringLiteral("/ROOM%1").arg(i, 5, 10, QChar(u'0')));
        ::mkdir(room.constData(), 0700);
        ::mkdir((room + "/db_file").constData(), 0700);
        ::mkdir((room + "/clip").constData(), 0700);
        for (const char* name : {"/db_file/chat_room_me.db", "/db_file/chat_collect_me.db"}) {
            const int fd = ::open((room + name).constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
            if (fd >= 0) ::close(fd);
        }
    }
    return seconds_since(start);
}

void BM_login_rooms(benchmark::State& state) {
    const int count = int(state.range(0));
    const bool again = state.range(1) == 1;
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        set_program_path_override(dir.path() + "/prog/Tandrel6");
        set_own_user_id("me");
        update_config([](TNY_dadi_config& c) { c.Env_db_encrypt = true; });
        db_create_components();
        install_chat_room_db();
        const double plain = baseline(dir.path() + "/plain", count);
        const int files_before = open_files();
        auto list = std::make_unique<TNY_chat_room_list>();
        if (again) {
            make_rooms(*list, count);
            list->clear_all_chat_rooms();
        }
        state.ResumeTiming();

        const auto start = std::chrono::steady_clock::now();
        make_rooms(*list, count);
        const double rooms = seconds_since(start);
        // The time is the login's alone: making and removing the folders around it is not.
        state.SetIterationTime(rooms);

        state.PauseTiming();
        state.counters["ratio_to_baseline"] = rooms / plain;
        state.counters["us_per_room"] = 1e6 * rooms / count;
        state.counters["us_per_room_baseline"] = 1e6 * plain / count;
        state.counters["open_files_added"] = open_files() - files_before;
        state.counters["rooms"] = list->Count();
        // The logout that follows: every room released, its read markers kept.
        const auto logout = std::chrono::steady_clock::now();
        list.reset();
        state.counters["logout_ms"] = 1e3 * seconds_since(logout);
        set_chat_room_db_provider(nullptr);
        db_free_components();
        set_program_path_override({});
        state.ResumeTiming();
    }
}
BENCHMARK(BM_login_rooms)
    ->ArgsProduct({{500, 2000, 8000}, {0, 1}})
    ->ArgNames({"rooms", "existing_files"})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The per-room time of the largest count over that of the smallest, of one variant.
class TRoomsReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& r : runs) {
            const auto it = r.counters.find("us_per_room");
            if (it != r.counters.end() && r.aggregate_name.empty())
                per_room[r.benchmark_name()].push_back(it->second);
        }
        ConsoleReporter::ReportRuns(runs);
    }
    [[nodiscard]] double median(const std::string& name) const {
        const auto it = per_room.find(name);
        if (it == per_room.end() || it->second.empty()) return 0;
        std::vector<double> v = it->second;
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    }
    std::map<std::string, std::vector<double>> per_room;
};

}  // namespace

int main(int argc, char** argv) {
    TRoomsReporter reporter;
    run_repeated_benchmarks(argc, argv, 9, &reporter);
    for (const char* files : {"0", "1"}) {
        const std::string tail =
            std::string("/existing_files:") + files + "/iterations:1/manual_time";
        const double small = reporter.median("BM_login_rooms/rooms:500" + tail),
                     large = reporter.median("BM_login_rooms/rooms:8000" + tail),
                     middle = reporter.median("BM_login_rooms/rooms:2000" + tail);
        if (small > 0 && large > 0)
            std::printf(
                "existing files %s: us per room 500 / 2000 / 8000 = %.1f / %.1f / %.1f; "
                "8000 / 500 per room = %.2f (goal: flat, under 100 us)\n",
                files, small, middle, large, large / small);
    }
    benchmark::Shutdown();
    return 0;
}
