// Start-up of the client against the local servers with the demo organisation, offscreen, as
// scripts/run starts it: the servers once (holding the lock of the fixed ports), a run folder
// of the user's own with the demo settings and automatic login, then the client started
// again and again in that folder. Each start is a new process that runs the client's own
// program block (run_client, as Tandrel6's main() calls it) and reports, counted from the
// moment its parent started it: the first window shown; logged in, when the buddy tree holds
// a row for every member of the user's buddy groups; its resident memory and threads then.
// The first start in the new folder (which makes the user's folders and files) is reported
// apart and is not among the nine.
//
//   startup_bench [--data <demo file>] [--user <id>] [--threads] [benchmark flags]
//
// --threads: each start writes its threads' names at logged in to the run folder's
// client_stderr.log, whose path the bench prints.
//
// Needs the release bin folder beside it: Tandrel6, local_servers, demo_client_setup,
// libTandrel_lang.so and skin/.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <map>
#include <optional>
#include <thread>

#include "app/run_client.h"
#include "controls/on_treeview_widget.h"
#include "demo_org.h"
#include "main/main_form.h"
#include "ratio_reporter.h"

namespace {

constexpr const char* kStartEnv = "NY_STARTUP_BENCH_T0_NS";
constexpr const char* kNamesEnv = "NY_STARTUP_BENCH_NAMES";
constexpr const char* kThreadsEnv = "NY_STARTUP_BENCH_THREADS";

qint64 now_ns() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// A field of /proc/self/status in its first unit ("VmRSS" in kB, "Threads").
long status_field(const char* name) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    const QByteArray key = QByteArray(name) + ':';
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').value(0).toLong();
    return -1;
}

// The names of the process's threads, counted, to standard error (--threads).
void print_thread_names() {
    std::map<QString, int> names;
    for (const QString& task :
         QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile f(QStringLiteral("/proc/self/task/%1/comm").arg(task));
        if (f.open(QIODevice::ReadOnly)) ++names[QString::fromUtf8(f.readAll()).trimmed()];
    }
    for (const auto& [name, count] : names)
        std::fprintf(stderr, "thread %s x%d\n", qPrintable(name), count);
}

// ---- the started client ------------------------------------------------------------------

// Whether the buddy tree shows a row holding each of the names.
bool buddy_tree_filled(TFM_main* window, const QStringList& names) {
    if (!window) return false;
    TOnTreeviewWidget* tree = nullptr;
    for (auto* t : window->findChildren<TOnTreeviewWidget*>(QStringLiteral("TR_user_buddy")))
        if (t->isVisible()) tree = t;
    if (!tree) return false;
    for (const QString& name : names) {
        bool found = false;
        for (TOnTreeNode* n = tree->Items.GetFirstNode(); n && !found; n = n->GetNext())
            found = n->Text.contains(name);
        if (!found) return false;
    }
    return true;
}

int run_started_client(const QString& program_path) {
    const qint64 t0 = qEnvironmentVariable(kStartEnv).toLongLong();
    const QStringList names = qEnvironmentVariable(kNamesEnv).split(u'\n', Qt::SkipEmptyParts);
    TNY_client_run_options options;
    options.program_path = program_path;
    QTimer poll;
    options.on_shown = [&](TFM_main& window) {
        std::printf("shown %.3f\n", double(now_ns() - t0) / 1e6);
        std::fflush(stdout);
        QPointer<TFM_main> w(&window);
        QObject::connect(&poll, &QTimer::timeout, [&, w] {
            if (!buddy_tree_filled(w, names)) return;
            poll.stop();
            const double ms = double(now_ns() - t0) / 1e6;
            std::printf("logged %.3f %ld %ld\n", ms, status_field("VmRSS"),
                        status_field("Threads"));
            if (qEnvironmentVariableIsSet(kThreadsEnv)) print_thread_names();
            std::fflush(stdout);
            // exit, not quit: a quit asks the windows to close, and the main window only hides.
            QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
        });
        poll.start(2);
    };
    char name[] = "Tandrel6";
    char* argv[] = {name, nullptr};
    return run_client(1, argv, options);
}

// ---- the conductor -------------------------------------------------------------------------

struct TStartFigures {
    double shown_ms = 0, logged_ms = 0, rss_mb = 0, threads = 0;
};

struct TConductor {
    QString bin, data, user;
    QTemporaryDir run;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    QString program;
    QProcess servers;
    QString error;
    std::optional<TStartFigures> first;

    bool prepare() {
        TDemoOrg org;
        if (!read_demo_org(data, org, error)) return false;
        const TDemoPerson* me = org.person(user);
        if (!me) return (error = user + " is nobody of " + data), false;
        QStringList names;
        for (const TDemoGroup& g : me->groups)
            for (const QString& id : g.members)
                if (const TDemoPerson* p = org.person(id)) names << p->name;

        const QString root = run.path();
        for (const char* sub : {"config", "data", "cache", "runtime", "bin"})
            QDir().mkpath(root + "/" + sub);
        QFile::setPermissions(root + "/runtime",
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        env.insert("HOME", root);
        env.insert("XDG_CONFIG_HOME", root + "/config");
        env.insert("XDG_DATA_HOME", root + "/data");
        env.insert("XDG_CACHE_HOME", root + "/cache");
        env.insert("XDG_RUNTIME_DIR", root + "/runtime");
        env.insert("QT_QPA_PLATFORM", "offscreen");
        if (::getuid() == 0) env.insert("QTWEBENGINE_DISABLE_SANDBOX", "1");
        env.insert(kNamesEnv, names.join(u'\n'));
        // The program folder is the run's own, as scripts/run makes it.
        for (const char* f : {"Tandrel6", "libTandrel_lang.so"}) {
            const QString from = bin + "/" + f, to = root + "/bin/" + f;
            if (::link(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
                QFile::copy(from, to);
        }
        QFile::link(bin + "/skin", root + "/bin/skin");
        program = root + "/bin/Tandrel6";

        servers.setProcessChannelMode(QProcess::MergedChannels);
        servers.start(bin + "/local_servers", {"--data", data});
        QByteArray said;
        for (int i = 0; i < 200 && !said.contains("ready\n"); ++i) {
            servers.waitForReadyRead(100);
            said += servers.readAll();
            if (servers.state() == QProcess::NotRunning) break;
        }
        if (!said.contains("ready\n"))
            return (error = "the local servers did not start: " + QString::fromLocal8Bit(said)),
                   false;

        QProcess setup;
        setup.setProcessEnvironment(env);
        setup.start(bin + "/demo_client_setup", {program, data, user});
        if (!setup.waitForFinished(30000) || setup.exitCode() != 0)
            return (error = "demo_client_setup failed: " +
                            QString::fromLocal8Bit(setup.readAllStandardError())),
                   false;
        first = start_once();
        if (!first) return false;
        return true;
    }

    // One start to logged in and out again.
    std::optional<TStartFigures> start_once() {
        QProcess client;
        QProcessEnvironment e = env;
        const qint64 t0 = now_ns();
        e.insert(kStartEnv, QString::number(t0));
        client.setProcessEnvironment(e);
        client.setProcessChannelMode(QProcess::SeparateChannels);
        client.setStandardErrorFile(run.path() + "/client_stderr.log", QIODevice::Append);
        client.start(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath(),
                     {"--started-client", program});
        TStartFigures f;
        bool shown = false, logged = false;
        QByteArray out;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (client.state() != QProcess::NotRunning &&
               std::chrono::steady_clock::now() < deadline) {
            client.waitForReadyRead(50);
            out += client.readAllStandardOutput();
            while (out.contains('\n')) {
                const int at = int(out.indexOf('\n'));
                const QList<QByteArray> w = out.left(at).split(' ');
                out.remove(0, at + 1);
                if (w.value(0) == "shown") {
                    shown = true;
                    f.shown_ms = w.value(1).toDouble();
                } else if (w.value(0) == "logged" && w.size() >= 4) {
                    logged = true;
                    f.logged_ms = w.value(1).toDouble();
                    f.rss_mb = w.value(2).toDouble() / 1024.0;
                    f.threads = w.value(3).toDouble();
                }
            }
        }
        if (client.state() != QProcess::NotRunning) {
            if (qEnvironmentVariableIsSet(kThreadsEnv))  // where it stands, to look at
                QProcess::execute("gdb",
                                  {"-p", QString::number(client.processId()), "-batch", "-ex",
                                   "thread apply all bt 30", "-ex", "set logging off"});
            client.kill();
            client.waitForFinished(5000);
            error = logged  ? "the client did not end after logging in"
                    : shown ? "the client did not log in within 60 s"
                            : "the client showed no window within 60 s";
            return std::nullopt;
        }
        if (!logged) {
            error =
                "the client ended without logging in (see " + run.path() + "/client_stderr.log)";
            return std::nullopt;
        }
        return f;
    }

    ~TConductor() {
        if (servers.state() != QProcess::NotRunning) {
            servers.terminate();
            if (!servers.waitForFinished(10000)) servers.kill();
            servers.waitForFinished(5000);
        }
    }
};

TConductor* g_conductor = nullptr;

void BM_start_to_logged_in(benchmark::State& state) {
    for (auto _ : state) {
        const std::optional<TStartFigures> f = g_conductor->start_once();
        if (!f) {
            state.SkipWithError(g_conductor->error.toStdString().c_str());
            return;
        }
        state.SetIterationTime(f->logged_ms / 1000.0);
        state.counters["shown_ms"] = f->shown_ms;
        state.counters["logged_in_ms"] = f->logged_ms;
        state.counters["resident_MB"] = f->rss_mb;
        state.counters["threads"] = f->threads;
    }
}
BENCHMARK(BM_start_to_logged_in)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// The medians of the nine starts beside their goals.
class TStartReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& r : runs)
            if (r.aggregate_name.empty() && !r.error_occurred)
                for (const char* name : {"shown_ms", "logged_in_ms", "resident_MB", "threads"})
                    if (const auto it = r.counters.find(name); it != r.counters.end())
                        figures[name].push_back(it->second);
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, std::vector<double>> figures;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--started-client")
        return run_started_client(QString::fromLocal8Bit(argv[2]));

    QCoreApplication app(argc, argv);
    const QString own = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    std::vector<char*> rest{argv[0]};
    QString data = QStringLiteral(NY_DEMO_DATA), user = QStringLiteral("demo1");
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--data" && i + 1 < argc)
            data = QString::fromLocal8Bit(argv[++i]);
        else if (a == "--user" && i + 1 < argc)
            user = QString::fromLocal8Bit(argv[++i]);
        else if (a == "--threads")
            qputenv(kThreadsEnv, "1");  // each start lists its threads on standard error
        else
            rest.push_back(argv[i]);
    }

    // The servers listen on fixed ports: one run against them at a time on this machine.
    const int lock = ::open("/tmp/nyx_demo.lock", O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    for (int waited = 0; lock >= 0 && ::flock(lock, LOCK_EX | LOCK_NB) != 0; ++waited) {
        if (waited == 600) {
            std::fprintf(stderr, "startup_bench: /tmp/nyx_demo.lock stayed taken\n");
            return 1;
        }
        std::this_thread::sleep_for(std::chrono::seconds(1));
    }

    int result = 0;
    {
        TConductor conductor;
        conductor.bin = QFileInfo(own).absolutePath();
        conductor.data = data;
        conductor.user = user;
        if (!conductor.prepare()) {
            conductor.run.setAutoRemove(false);  // kept to be looked at
            std::fprintf(stderr, "startup_bench: %s (run folder %s)\n", qPrintable(conductor.error),
                         qPrintable(conductor.run.path()));
            return 1;
        }
        if (qEnvironmentVariableIsSet(kThreadsEnv)) {
            conductor.run.setAutoRemove(false);
            std::printf("run folder: %s\n", qPrintable(conductor.run.path()));
        }
        std::printf(
            "first start in a new folder: shown %.0f ms, logged in %.0f ms, %.0f MB, "
            "%.0f threads\n",
            conductor.first->shown_ms, conductor.first->logged_ms, conductor.first->rss_mb,
            conductor.first->threads);
        g_conductor = &conductor;
        TRepeatedArgs args(int(rest.size()), rest.data(), 9);
        benchmark::Initialize(args.count(), args.data());
        TStartReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        auto m = [&](const char* name) { return median_of(reporter.figures[name]); };
        auto lo = [&](const char* name) {
            const auto& v = reporter.figures[name];
            return v.empty() ? 0 : *std::min_element(v.begin(), v.end());
        };
        auto hi = [&](const char* name) {
            const auto& v = reporter.figures[name];
            return v.empty() ? 0 : *std::max_element(v.begin(), v.end());
        };
        std::printf(
            "medians of %zu starts (range): first window %.0f ms (%.0f-%.0f; goal under "
            "250), logged in %.0f ms (%.0f-%.0f; goal under 500), resident %.0f MB "
            "(%.0f-%.0f; goal under 110), threads %.0f (%.0f-%.0f)\n",
            reporter.figures["shown_ms"].size(), m("shown_ms"), lo("shown_ms"), hi("shown_ms"),
            m("logged_in_ms"), lo("logged_in_ms"), hi("logged_in_ms"), m("resident_MB"),
            lo("resident_MB"), hi("resident_MB"), m("threads"), lo("threads"), hi("threads"));
        g_conductor = nullptr;
        benchmark::Shutdown();
        result = reporter.figures["shown_ms"].empty() ? 1 : 0;
    }
    ::close(lock);
    return result;
}
