// The conductor of a load run.
#include "soak_conductor.h"

#include <link.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>
#include <QThread>
#include <QTime>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

#include "soak_lines.h"
#include "soak_proc.h"

namespace {

// Since the run started: each note says when it came, to see where a run's time goes.
QElapsedTimer& run_clock() {
    static QElapsedTimer clock;
    if (!clock.isValid()) clock.start();
    return clock;
}

void note(const QString& text) {
    std::printf("soak: [%6.1f s] %s\n", run_clock().elapsed() / 1000.0, text.toUtf8().constData());
    std::fflush(stdout);
}

// A program that answers commands with lines on its standard output.
class TLineProgram {
public:
    explicit TLineProgram(QString name) : name_(std::move(name)) {}
    ~TLineProgram() { stop(1000); }

    void start(const QString& program, const QStringList& args, const QProcessEnvironment& env,
               const QString& error_file) {
        p_ = std::make_unique<QProcess>();
        p_->setProcessEnvironment(env);
        p_->setStandardErrorFile(error_file, QIODevice::Append);
        // The programs of the run end with it, also when it dies.
        p_->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
        p_->start(program, args);
        lines_.clear();
    }
    void send(const QString& command) {
        if (p_) {
            p_->write((command + u'\n').toUtf8());
            p_->waitForBytesWritten(1000);
        }
    }
    // The first line starting with prefix (earlier lines are kept for later waits); empty
    // after ms or when the program ended. A line starting with "failed" ends the wait too.
    QString wait(const QString& prefix, int ms) {
        QElapsedTimer t;
        t.start();
        for (;;) {
            take_lines();
            for (auto it = lines_.begin(); it != lines_.end(); ++it)
                if (it->startsWith(prefix) || it->startsWith(u"failed")) {
                    const QString line = *it;
                    lines_.erase(it);
                    if (line.startsWith(u"failed")) note(name_ + ": " + line);
                    return line.startsWith(prefix) ? line : QString();
                }
            if (t.elapsed() > ms || !running()) return {};
            p_->waitForReadyRead(50);
        }
    }
    // Every line up to the one that is end (which is not part of it); false after ms.
    bool collect(const QString& end, int ms, QStringList& out) {
        QElapsedTimer t;
        t.start();
        for (;;) {
            take_lines();
            while (!lines_.empty()) {
                const QString line = lines_.front();
                lines_.erase(lines_.begin());
                if (line.startsWith(end)) {
                    out << line;
                    return true;
                }
                out << line;
            }
            if (t.elapsed() > ms || !running()) return false;
            p_->waitForReadyRead(50);
        }
    }
    [[nodiscard]] bool running() const { return p_ && p_->state() != QProcess::NotRunning; }
    [[nodiscard]] qint64 pid() const { return p_ ? p_->processId() : 0; }
    void kill_now() {
        if (!p_) return;
        ::kill(pid_t(p_->processId()), SIGKILL);
        p_->waitForFinished(5000);
    }
    void stop(int ms) {
        if (!running()) return;
        p_->closeWriteChannel();
        p_->terminate();
        if (!p_->waitForFinished(ms)) {
            p_->kill();
            p_->waitForFinished(2000);
        }
    }
    QProcess* process() { return p_.get(); }

private:
    void take_lines() {
        if (!p_) return;
        while (p_->canReadLine()) lines_.push_back(QString::fromUtf8(p_->readLine()).chopped(1));
    }
    QString name_;
    std::unique_ptr<QProcess> p_;
    std::vector<QString> lines_;
};

// Runs the client of this environment under heaptrack's preload: the raw data goes through a
// pipe to heaptrack_interpret, whose profile is kept compressed (the raw data of a long run
// would fill the disk).
// What the client's log holds around one of its long gaps ("<ms> ms ending HH:mm:ss.zzz, ..."):
// the last three lines stamped before the gap began (what the window thread did last before
// it went silent) and the first three stamped from then to 20 ms after its end, from every
// log file under the run folder.
QStringList log_around_gap(const QString& folder, const QString& gap) {
    static const QRegularExpression form(QStringLiteral("^(\\d+) ms ending (\\S+),"));
    const QRegularExpressionMatch m = form.match(gap);
    const QTime end = QTime::fromString(m.captured(2), QStringLiteral("HH:mm:ss.zzz"));
    if (!m.hasMatch() || !end.isValid()) return {};
    const int to = end.msecsSinceStartOfDay() + 20, start = to - 20 - m.captured(1).toInt();
    QStringList before, within;
    QDirIterator it(folder, {QStringLiteral("*.log")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (!file.open(QIODevice::ReadOnly)) continue;
        while (!file.atEnd()) {
            const QString line = QString::fromUtf8(file.readLine()).trimmed();
            // "yyyy-mm-dd hh:nn:ss:zzz [...]..."
            const QTime at = QTime::fromString(line.mid(11, 12), QStringLiteral("HH:mm:ss:zzz"));
            if (!at.isValid()) continue;
            const int ms = at.msecsSinceStartOfDay();
            if (ms >= start - 2000 && ms < start) before << line.left(200);
            if (ms >= start && ms <= to) within << line.left(200);
        }
    }
    std::sort(before.begin(), before.end());
    std::sort(within.begin(), within.end());
    QStringList out;
    for (const QString& l : before.mid(std::max<qsizetype>(0, before.size() - 3)))
        out << "before: " + l;
    for (const QString& l : within.mid(0, 3)) out << "after:  " + l;
    return out;
}

// The lowest address of this program's loaded segments, as linked (0 for a program linked to
// load anywhere).
quint64 program_first_address() {
    quint64 first = ~quint64(0);
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            auto* lowest = static_cast<quint64*>(data);
            for (int i = 0; i < info->dlpi_phnum; ++i)
                if (info->dlpi_phdr[i].p_type == PT_LOAD)
                    *lowest = std::min<quint64>(*lowest, info->dlpi_phdr[i].p_vaddr);
            return 1;  // the first entry is the program itself
        },
        &first);
    return first == ~quint64(0) ? 0 : first;
}

// The longest window-thread call the client's slow-call log holds between two times of the run
// (start-up and quit left out, and so is a restarted client's start-up: a call with no event
// loop below it in any of its stacks): its line and the first frames of its first stack that
// holds any (a sample can come back empty), this program's frames named by addr2line when it is
// there. Empty when none.
QStringList longest_slow_call(const QString& folder, const QTime& from, const QTime& to) {
    static const QRegularExpression head(QStringLiteral("\\[slow call\\] (\\d+) ms on"));
    QStringList best;
    int best_ms = -1;
    QDirIterator it(folder, {QStringLiteral("*.log")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (!file.open(QIODevice::ReadOnly)) continue;
        QStringList current;
        int current_ms = -1, frames = 0;
        bool shown = false, in_loop = false;
        const auto keep = [&] {
            if (in_loop && current_ms > best_ms) best_ms = current_ms, best = current;
            current.clear();
            current_ms = -1;
            frames = 0;
            shown = in_loop = false;
        };
        while (!file.atEnd()) {
            const QString line = QString::fromUtf8(file.readLine()).trimmed();
            const QTime at = QTime::fromString(line.mid(11, 12), QStringLiteral("HH:mm:ss:zzz"));
            if (at.isValid()) {
                keep();
                const QRegularExpressionMatch m = head.match(line);
                if (m.hasMatch() && at >= from && at <= to) {
                    current_ms = m.captured(1).toInt();
                    current << line.mid(line.indexOf(QStringLiteral("[slow call]")));
                }
            } else if (current_ms >= 0) {
                if (line.startsWith(u"stack ")) {
                    // The first stack with frames is the one shown.
                    if (frames > 0) shown = true;
                    if (!shown) {
                        current.resize(1);
                        current << line;
                    }
                    frames = 0;
                    continue;
                }
                ++frames;
                if (line.contains(QStringLiteral("QCoreApplication4exec"))) in_loop = true;
                if (!shown && frames < 10) current << line;
            }
        }
        keep();
    }
    for (QString& l : best) {
        static const QRegularExpression frame(QStringLiteral("^nyx_soak\\+(0x[0-9a-f]+)"));
        const QRegularExpressionMatch m = frame.match(l);
        if (!m.hasMatch()) continue;
        // The log's offsets count from where the program is mapped; addr2line wants the
        // program's own addresses, which start at its first segment's.
        const quint64 address = m.captured(1).toULongLong(nullptr, 16) + program_first_address();
        QProcess name;
        name.start(QStringLiteral("addr2line"),
                   {QStringLiteral("-f"), QStringLiteral("-C"), QStringLiteral("-e"),
                    QCoreApplication::applicationFilePath(),
                    QStringLiteral("0x") + QString::number(address, 16)});
        if (name.waitForFinished(5000))
            l += u' ' + QString::fromUtf8(name.readAllStandardOutput()).section(u'\n', 0, 0);
    }
    return best;
}

bool start_heap_profile(const QString& folder, const QString& user, QProcessEnvironment& env) {
    const QString lib = QStringLiteral("/usr/lib/heaptrack/libheaptrack_preload.so");
    const QString interpret = QStringLiteral("/usr/lib/heaptrack/libexec/heaptrack_interpret");
    if (!QFileInfo::exists(lib) || !QFileInfo::exists(interpret)) return false;
    const QString fifo = folder + "/heaptrack.fifo";
    QFile::remove(fifo);
    if (::mkfifo(QFile::encodeName(fifo).constData(), 0600) != 0) return false;
    const QString out = folder + "/heaptrack." + user + ".gz";
    if (!QProcess::startDetached(
            QStringLiteral("/bin/sh"),
            {"-c", "exec \"$0\" < \"$1\" | gzip > \"$2\"", interpret, fifo, out}))
        return false;
    env.insert("LD_PRELOAD", lib);
    env.insert("DUMP_HEAPTRACK_OUTPUT", fifo);
    note("heap profile of " + user + " into " + out);
    return true;
}

struct TClientSide {
    QString user, peer_name, marker;
    QString folder;
    QProcessEnvironment env;
    std::unique_ptr<TLineProgram> program;
    TSoakProc ready, mark, end;
    bool marked_after_start = true;  // the mark was taken in the run that ended the soak
    int typed = 0;
    qint64 gap = -1;
    int held = 0;
    int history = 0;
    int media = 2;  // where the client keeps lines (3: on the server only)
    QStringList rows, memos, listed, long_gaps;
    QStringList unsent;  // own file lines the window shows as not sent
};

TSoakProc read_proc(const QString& line) {
    const QStringList fields = line.split(u'\t');
    const QStringList w = fields.value(0).split(u' ');
    TSoakProc p;
    p.rss_kb = w.value(1).toLongLong();
    p.fds = w.value(2).toInt();
    p.threads = w.value(3).toInt();
    p.heap_used_kb = w.value(4, QStringLiteral("-1")).toLongLong();
    p.heap_free_kb = w.value(5, QStringLiteral("-1")).toLongLong();
    p.window_lines = w.value(6, QStringLiteral("-1")).toInt();
    p.fd_targets = fields.mid(1);
    return p;
}

// The descriptors at the end that were not there at the mark, by what they are. A local
// file's descriptor that came without one more of its log's (each open connection has its own)
// belongs to no connection: the engine keeps a closed connection's descriptor while another
// connection of the process holds a lock on the file, and gives it to the file's next
// connection.
QStringList new_descriptors(const TSoakProc& mark, const TSoakProc& end) {
    QStringList added = soak_fd_added(mark.fd_targets, end.fd_targets);
    for (QString& t : added) {
        const QString file = t.section(QStringLiteral(" x "), -1);
        if (file.endsWith(u".db") &&
            end.fd_targets.count(file + "-wal") <= mark.fd_targets.count(file + "-wal"))
            t += QStringLiteral(
                " (no more connections: its log's descriptors as at the mark, "
                "so kept for the file's next connection)");
    }
    return added;
}

// What a list of lines holds of one client's numbered lines: each number's count and whether
// they came in rising order.
struct TLineTally {
    std::map<int, int> seen;
    int out_of_order = 0;
    void add(int i, bool file) {
        ++seen[i];
        if (file) return;
        if (last && i < last) ++out_of_order;
        last = i;
    }
    int last = 0;
    // A number the person sees as not sent (shown) is not lost.
    [[nodiscard]] int lost(int n, const std::map<int, int>& shown = {}) const {
        int k = 0;
        for (int i = 1; i <= n; ++i) k += !seen.count(i) && !shown.count(i);
        return k;
    }
    [[nodiscard]] int doubled() const {
        int k = 0;
        for (const auto& [i, c] : seen) k += c > 1 ? c - 1 : 0;
        return k;
    }
};

// The numbered lines of the marker in texts, in their order.
TLineTally tally(const QStringList& texts, const QString& marker) {
    const QRegularExpression number("(?:^|soak-)" + marker + "(\\d{6})(?::|\\.txt)");
    TLineTally t;
    for (const QString& text : texts) {
        const QRegularExpressionMatch m = number.match(text);
        // A file line takes its place when its upload ends: only its count is checked.
        if (m.hasMatch()) t.add(m.captured(1).toInt(), m.captured(0).startsWith(u"soak-"));
    }
    return t;
}

quint16 free_port() {
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost, 0) ? probe.serverPort() : 0;
}

bool link_or_copy(const QString& from, const QString& to) {
    QFile::remove(to);
    if (::link(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return true;
    return QFile::copy(from, to);
}

}  // namespace

int run_soak(const TSoakPlan& plan) {
    run_clock().start();
    const QString bin = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
    const QString work = QDir(plan.work).absolutePath();
    QDir(work).removeRecursively();
    if (!QDir().mkpath(work)) {
        note("cannot make " + work);
        return 2;
    }
    const QString data = bin + "/demo_org.json";

    // ---- the servers, on free ports
    QMap<QString, quint16> ports;
    TLineProgram servers(QStringLiteral("servers"));
    for (int attempt = 0; attempt < 5 && !ports.contains("up"); ++attempt) {
        QStringList args{"--data",       data,          "--bot",    "demo2",
                         "--bot-folder", work + "/bot", "--control"};
        for (const char* name : {"ds", "cs", "ns", "ps", "fs", "fetch", "http", "etc"}) {
            ports[name] = free_port();
            args << "--port" << QString::fromLatin1(name) + "=" + QString::number(ports[name]);
        }
        servers.start(bin + "/local_servers", args, QProcessEnvironment::systemEnvironment(),
                      work + "/local_servers.err");
        if (!servers.wait("ready", 30000).isEmpty()) ports["up"] = 1;
    }
    if (!ports.contains("up")) {
        note("the local servers did not start (see " + work + "/local_servers.err)");
        return 2;
    }

    // ---- the two clients, each in a run folder of its own
    std::vector<TClientSide> sides(2);
    sides[0].user = "demo1";
    sides[0].peer_name = "Cleo Demo";
    sides[0].marker = "A";
    sides[1].user = "demo3";
    sides[1].peer_name = "Ada Demo";
    sides[1].marker = "C";
    const QString memo_tag = QStringLiteral("SOAKMEMO");
    for (TClientSide& s : sides) {
        s.folder = work + "/" + s.user;
        for (const char* sub : {"config", "data", "cache", "runtime", "bin", "files"})
            QDir().mkpath(s.folder + "/" + sub);
        QFile::setPermissions(s.folder + "/runtime",
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        for (const char* f : {"Tandrel6", "nyx_soak", "libTandrel_lang.so"})
            if (!link_or_copy(bin + "/" + f, s.folder + "/bin/" + f)) {
                note(QStringLiteral("cannot place %1 into %2").arg(f, s.folder));
                return 2;
            }
        QFile::link(bin + "/skin", s.folder + "/bin/skin");
        s.env = QProcessEnvironment::systemEnvironment();
        s.env.insert("HOME", s.folder);
        // The window thread's calls of 50 ms or more are logged with their stacks.
        s.env.insert("NYX_SLOW_CALL_MS", "50");
        s.env.insert("XDG_CONFIG_HOME", s.folder + "/config");
        s.env.insert("XDG_DATA_HOME", s.folder + "/data");
        s.env.insert("XDG_CACHE_HOME", s.folder + "/cache");
        s.env.insert("XDG_RUNTIME_DIR", s.folder + "/runtime");
        s.env.insert("QT_QPA_PLATFORM", "offscreen");
        s.env.insert("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
        if (::geteuid() == 0) s.env.insert("QTWEBENGINE_DISABLE_SANDBOX", "1");
        QProcess setup;
        setup.setProcessEnvironment(s.env);
        setup.start(bin + "/demo_client_setup",
                    {s.folder + "/bin/Tandrel6", data, s.user, QString::number(ports["ds"])});
        if (!setup.waitForFinished(30000) || setup.exitCode() != 0) {
            note("the settings of " + s.user +
                 " could not be written: " + QString::fromLocal8Bit(setup.readAllStandardError()));
            return 2;
        }
    }
    for (TClientSide& s : sides)
        if (s.user == plan.heap_profile && !start_heap_profile(s.folder, s.user, s.env)) {
            note("heaptrack could not be started for " + s.user);
            return 2;
        }
    const auto launch_client = [&](TClientSide& s) {
        s.program = std::make_unique<TLineProgram>(s.user);
        s.program->start(s.folder + "/bin/nyx_soak",
                         {"--client", "--user", s.user, "--peer", s.peer_name, "--marker", s.marker,
                          "--files", s.folder + "/files", "--memo-tag", memo_tag},
                         s.env, s.folder + "/client.err");
    };
    const auto client_ready = [&](TClientSide& s) {
        const QString ready = s.program->wait("ready", 240000);
        if (ready.isEmpty()) return false;
        s.ready = read_proc(ready);
        return true;
    };
    // Both start side by side, as two people log in at their own desks.
    for (TClientSide& s : sides) launch_client(s);
    for (TClientSide& s : sides)
        if (!client_ready(s)) {
            note(s.user + " did not open the room (see " + s.folder + "/client.err)");
            return 2;
        }
    // The bot's presence changes every second for the whole run.
    servers.send(QStringLiteral("presence 1000"));
    servers.wait("ok presence", 5000);
    const QTime run_from = QTime::currentTime();
    note(QStringLiteral("both clients are in their room; %1 lines, %2 memos")
             .arg(plan.lines)
             .arg(plan.memos));

    // ---- the lines, batch by batch, with the faults on the way
    const int per_client = plan.lines / 2;
    const int batches = (per_client + plan.batch - 1) / plan.batch;
    const int memo_batches = std::max(1, batches);
    int drops = 0, stalls = 0, garbage = 0, kills = 0;
    QStringList failures;
    // After the first 10,000 lines; a shorter run is measured after a fifth of its lines.
    const int mark_at = plan.lines >= 20000 ? 10000 : std::max(plan.lines / 5, 1);
    bool marked = false;
    QElapsedTimer typing;
    typing.start();
    int next_drop = plan.drop_every;
    // The client to be killed ends the batch before the kill with a file whose upload's end
    // the file server holds: the kill comes while it waits (the client would give the upload
    // up after 10 s without an answer), once its typing is done.
    bool killed = false;
    int memos_sent = 0;
    // The memos of the batch before come just before the kill: those the client had not stored
    // yet must reach its local file after the restart.
    const auto kill_cut_off = [&] {
        QElapsedTimer wait_held;
        wait_held.start();
        bool held = false;
        while (!held && wait_held.elapsed() < 8000) {
            QStringList said;
            servers.send(QStringLiteral("held"));
            held = servers.collect("ok held", 5000, said) &&
                   std::any_of(said.begin(), said.end(), [](const QString& l) {
                       return l.startsWith(u"held ") && l.mid(5).toInt() > 0;
                   });
            if (!held) QThread::msleep(100);
        }
        note(QStringLiteral("SIGKILL %1 (%2)")
                 .arg(sides[1].user, held ? QStringLiteral("while its file's upload waits")
                                          : QStringLiteral("no upload held")));
        sides[1].program->kill_now();
        killed = true;
        servers.send(QStringLiteral("uploads go"));
        servers.wait("ok uploads", 5000);
    };
    for (int b = 0; b < batches; ++b) {
        const int from = b * plan.batch + 1;
        const int count = std::min(plan.batch, per_client - b * plan.batch);
        const bool kill_now = plan.kill && kills == 0 && b == batches / 2;
        const bool kill_next = plan.kill && kills == 0 && b + 1 == batches / 2;
        if (kill_next) {
            servers.send("uploads hold " + sides[1].user);
            if (servers.wait("ok uploads", 5000).isEmpty())
                failures << "the file server could not hold the uploads of " + sides[1].user;
        }
        // The killed client is gone while the other one types.
        if (kill_now) {
            if (!killed) kill_cut_off();
            ++kills;
            // Started again at once: it comes up while the other one types.
            note("starting " + sides[1].user + " again");
            launch_client(sides[1]);
        }
        // The client started again after the kill is not in its room yet.
        const auto live = [&](const TClientSide& s) {
            return s.program->running() && !(kill_now && &s == &sides[1]);
        };
        for (TClientSide& s : sides)
            if (live(s)) s.program->send(QStringLiteral("type %1 %2").arg(from).arg(count));
        const int done_lines = 2 * (b * plan.batch);
        // The link drop comes while the client types: what it sends meanwhile must arrive.
        if (plan.drop_every > 0 && done_lines >= next_drop - 2 * plan.batch &&
            done_lines < plan.lines) {
            next_drop += plan.drop_every;
            TClientSide& s = live(sides[drops % 2]) ? sides[drops % 2] : sides[(drops + 1) % 2];
            QThread::msleep(50);
            servers.send("drop " + s.user);
            if (servers.wait("ok drop", 5000).isEmpty())
                failures << "the NS link of " + s.user + " could not be dropped";
            else
                ++drops;
        }
        if (b == batches / 3 && stalls == 0) {
            servers.send(QStringLiteral("stall 1500"));
            ++stalls;
        }
        if (b == (2 * batches) / 3 && garbage == 0) {
            servers.send("garbage " + sides[0].user);
            if (!servers.wait("ok garbage", 5000).isEmpty()) ++garbage;
        }
        // The bot's memos spread over the run.
        const int memos_due = plan.memos * (b + 1) / memo_batches - memos_sent;
        for (int k = 0; k < memos_due; ++k) {
            TClientSide& s = sides[(memos_sent + k) % 2];
            servers.send(
                QStringLiteral("memos %1 1 %2-%3").arg(s.user, memo_tag).arg(memos_sent + k + 1));
        }
        memos_sent += std::max(memos_due, 0);
        // Before the kill the client to be killed is waited for first.
        for (TClientSide* s :
             kill_next ? std::vector{&sides[1], &sides[0]} : std::vector{&sides[0], &sides[1]}) {
            if (!live(*s)) continue;
            const QString typed = s->program->wait("typed", 600000);
            if (typed.isEmpty())
                failures
                    << QStringLiteral("%1 did not finish typing lines %2..").arg(s->user).arg(from);
            else
                s->typed = typed.section(u' ', 1).toInt();
            if (kill_next && s == &sides[1]) kill_cut_off();
        }
        if (stalls == 1 && b == batches / 3) servers.wait("ok stall", 5000);
        if (kill_now) {
            if (!client_ready(sides[1])) {
                failures << sides[1].user + " did not start again after SIGKILL";
                break;
            }
            // Its room opens with the history the servers and its files give: asked again
            // until it shows, as a person waits for the window to fill.
            int shown = 0;
            QElapsedTimer filling;
            filling.start();
            while (shown == 0 && filling.elapsed() < 30000) {
                sides[1].program->send("history");
                shown = sides[1].program->wait("history", 30000).section(u' ', 1).toInt();
                if (shown == 0) QThread::msleep(200);
            }
            note(QStringLiteral("%1 shows %2 lines of history after the restart")
                     .arg(sides[1].user)
                     .arg(shown));
            if (shown == 0) failures << sides[1].user + " shows no history after the restart";
            sides[1].marked_after_start = false;
            // Its lines of this batch were not typed: they are typed now.
            sides[1].program->send(QStringLiteral("type %1 %2").arg(from).arg(count));
            if (sides[1].program->wait("typed", 600000).isEmpty())
                failures << sides[1].user + " did not type after its restart";
        }
        if (!marked && 2 * (from + count - 1) >= mark_at) {
            for (TClientSide& s : sides) {
                s.program->send(QStringLiteral("mark"));
                s.mark = read_proc(s.program->wait("mark", 30000));
                s.marked_after_start = true;
            }
            marked = true;
        }
        if ((b + 1) % 50 == 0)
            note(QStringLiteral("%1 lines typed, %2 s")
                     .arg(2 * (from + count - 1))
                     .arg(typing.elapsed() / 1000));
    }
    const double typing_s = typing.elapsed() / 1000.0;
    note(QStringLiteral("typing ended after %1 s").arg(typing_s, 0, 'f', 1));

    // ---- as a person back at a room after a lost link, each scrolls up through what came
    // meanwhile: the earlier pages come from the servers into the local file
    // (what came since the last link drop, and a few pages more)
    const int scroll_lines = std::min(plan.lines, plan.drop_every + 4 * plan.batch);
    for (TClientSide& s : sides) s.program->send(QStringLiteral("scroll %1").arg(scroll_lines));
    for (TClientSide& s : sides)
        if (s.program->wait("scrolled", 600000).isEmpty())
            failures << s.user + " did not finish scrolling through the room";
    note(QStringLiteral("both scrolled up through the room"));

    // ---- both sides hold every line: wait until the local files are complete
    QElapsedTimer settle;
    settle.start();
    for (;;) {
        bool complete = true;
        for (TClientSide& s : sides) {
            s.program->send(QStringLiteral("count"));
            const QStringList w = s.program->wait("count", 30000).split(u' ');
            complete =
                complete && w.value(1).toInt() >= per_client && w.value(2).toInt() >= per_client;
        }
        if (complete || settle.elapsed() > 120000) break;
        QThread::msleep(250);
    }
    const double total_s = typing.elapsed() / 1000.0;
    note(QStringLiteral("the local files are complete"));

    // ---- what the servers and the local files keep
    servers.send(QStringLiteral("presence 0"));
    const int presence_changes = servers.wait("ok presence", 5000).section(u' ', 2).toInt();
    // The read receipts of the last lines reach the servers: asked again for a while until no
    // line is unread there.
    QStringList kept, server_texts;
    int server_unread = 0;
    QElapsedTimer receipts;
    receipts.start();
    for (;;) {
        kept.clear();
        server_texts.clear();
        server_unread = 0;
        servers.send(QStringLiteral("lines"));
        if (!servers.collect("ok lines", 120000, kept)) {
            failures << "the servers did not list their lines";
            break;
        }
        for (const QString& line : kept) {
            if (!line.startsWith(u"kept ")) continue;
            const QStringList f = line.mid(5).split(u'\t');
            if (f.size() < 5) continue;
            server_texts << soak_unescaped(f.mid(4).join(u'\t'));
            if (f[3].toInt() != 0 && tally({server_texts.back()}, "[AC]").seen.size() > 0)
                ++server_unread;
        }
        if (server_unread == 0 || receipts.elapsed() > 10000) break;
        QThread::msleep(500);
    }
    QFile kept_file(work + "/servers_lines.txt");
    if (kept_file.open(QIODevice::WriteOnly)) kept_file.write(kept.join(u'\n').toUtf8());
    // As a person back at the desk, each opens the memo box: the memo lists are read again,
    // and memos the link missed come into them and into the local files.
    for (TClientSide& s : sides) s.program->send(QStringLiteral("memobox"));
    for (TClientSide& s : sides)
        if (s.program->wait("memobox", 90000).isEmpty())
            failures << s.user + " did not open the memo box";
    note(QStringLiteral("both memo boxes are open"));
    // The reports' own reads of the local files hold the window threads: the run's calls end
    // before them.
    const QTime run_to = QTime::currentTime();
    for (TClientSide& s : sides) {
        QStringList out;
        s.program->send(QStringLiteral("report"));
        if (!s.program->collect("end", 300000, out)) failures << s.user + " sent no report";
        QFile keep(s.folder + "/report.txt");
        if (keep.open(QIODevice::WriteOnly)) keep.write(out.join(u'\n').toUtf8());
        for (const QString& line : out) {
            if (line.startsWith(u"row ")) s.rows << line.mid(4);
            if (line.startsWith(u"memo ")) s.memos << line.mid(5);
            if (line.startsWith(u"listed ")) s.listed << line.mid(7).section(u'\t', 0, 0);
            if (line.startsWith(u"gap ")) s.gap = line.mid(4).toLongLong();
            if (line.startsWith(u"long gap ")) s.long_gaps << line.mid(9);
            if (line.startsWith(u"held ")) s.held = line.mid(5).toInt();
            if (line.startsWith(u"history ")) s.history = line.mid(8).toInt();
            if (line.startsWith(u"unsent ")) s.unsent << soak_unescaped(line.mid(7));
            if (line.startsWith(u"media ")) s.media = line.mid(6).toInt();
            if (line.startsWith(u"proc")) s.end = read_proc(line);
        }
    }

    note(QStringLiteral("both reported"));
    // ---- the checks
    int lost = 0, doubled = 0, disorder = 0, local_unread = 0;
    const auto check = [&](const QString& where, const QStringList& texts) {
        for (const TClientSide& s : sides) {
            const TLineTally t = tally(texts, s.marker);
            const int l = t.lost(per_client, tally(s.unsent, s.marker).seen), d = t.doubled();
            lost += l;
            doubled += d;
            disorder += t.out_of_order;
            if (l || d || t.out_of_order)
                failures << QStringLiteral("%1: lines of %2: %3 lost, %4 doubled, %5 out of order")
                                .arg(where, s.user)
                                .arg(l)
                                .arg(d)
                                .arg(t.out_of_order);
        }
    };
    check("servers", server_texts);
    for (const TClientSide& s : sides) {
        QStringList texts;
        for (const QString& row : s.rows) {
            const QStringList f = row.split(u'\t');
            texts << soak_unescaped(f.mid(4).join(u'\t'));
            // The other person's lines were all read in the open window.
            if (s.media != 3 && f.value(0) != s.user && f.value(2).toInt() != 0) ++local_unread;
        }
        check(s.user + "'s local file", texts);
    }
    int memos_lost = 0, memos_doubled = 0;
    for (int i = 0; i < int(sides.size()); ++i) {
        // A memo has arrived when the local files or the memo box's list hold it; doubled
        // are the local files' copies.
        std::map<QString, int> subjects;
        for (const QString& m : sides[i].memos) ++subjects[m.section(u'\t', 0, 0)];
        for (int k = 1; k <= memos_sent; ++k)
            if ((k - 1) % 2 == i) {
                const QString subject = QStringLiteral("%1-%2 1").arg(memo_tag).arg(k);
                const auto it = subjects.find(subject);
                if (it == subjects.end() && !sides[i].listed.contains(subject)) {
                    ++memos_lost;
                    failures << sides[i].user + ": memo \"" + subject + "\" did not arrive";
                } else if (it != subjects.end() && it->second > 1) {
                    memos_doubled += it->second - 1;
                }
            }
    }
    if (memos_lost || memos_doubled)
        failures << QStringLiteral("memos: %1 lost, %2 doubled").arg(memos_lost).arg(memos_doubled);
    if (server_unread)
        failures << QStringLiteral("servers: %1 lines still unread").arg(server_unread);
    if (local_unread)
        failures << QStringLiteral("local files: %1 lines still unread").arg(local_unread);

    // A connection's far port named by the local server that listens on it.
    for (TClientSide& s : sides)
        for (TSoakProc* p : {&s.mark, &s.end})
            for (QString& t : p->fd_targets)
                for (auto it = ports.cbegin(); it != ports.cend(); ++it)
                    if (it.key() != u"up")
                        t.replace(QStringLiteral("127.0.0.1:%1 ").arg(it.value()),
                                  QStringLiteral("the %1 server ").arg(it.key()));

    QStringList bounds;
    for (const TClientSide& s : sides) {
        if (s.gap >= 100)
            bounds
                << QStringLiteral("%1: the main thread was blocked %2 ms").arg(s.user).arg(s.gap);
        if (s.mark.rss_kb > 0 && s.marked_after_start) {
            const double change = double(s.end.rss_kb - s.mark.rss_kb) / double(s.mark.rss_kb);
            if (std::abs(change) >= 0.10)
                bounds << QStringLiteral("%1: resident memory changed %2 %")
                              .arg(s.user)
                              .arg(change * 100, 0, 'f', 1);
        }
        // Descriptors and threads at the mark (everything warm) and at the end.
        if (s.mark.fds > 0 && s.marked_after_start && s.end.fds > s.mark.fds + 4)
            bounds << QStringLiteral("%1: descriptors %2 -> %3 (new: %4)")
                          .arg(s.user)
                          .arg(s.mark.fds)
                          .arg(s.end.fds)
                          .arg(new_descriptors(s.mark, s.end).join("; "));
        if (s.mark.threads > 0 && s.marked_after_start && s.end.threads > s.mark.threads + 2)
            bounds << QStringLiteral("%1: threads %2 -> %3")
                          .arg(s.user)
                          .arg(s.mark.threads)
                          .arg(s.end.threads);
    }

    // ---- the figures
    std::printf("\n== soak figures ==\n");
    std::printf("lines            %d (%d per client, a file every 500), memos %d\n", plan.lines,
                per_client, memos_sent);
    std::printf("lines a second   %.1f typed, %.1f until both local files were complete\n",
                plan.lines / std::max(typing_s, 0.001), plan.lines / std::max(total_s, 0.001));
    std::printf("faults survived  %d NS link drops, %d stalled NS, %d garbage packet, %d SIGKILL\n",
                drops, stalls, garbage, kills);
    std::printf("presence         the bot changed its presence %d times\n", presence_changes);
    for (const TClientSide& s : sides)
        std::printf(
            "%-6s           longest main-thread gap %lld ms; memory %lld kB at %s, %lld kB "
            "at the end; fds %d/%d/%d, threads %d/%d/%d (ready/mark/end); Enter again on %d "
            "kept lines%s\n",
            qPrintable(s.user), s.gap, s.mark.rss_kb,
            qPrintable(QString::number(mark_at) + " lines"), s.end.rss_kb, s.ready.fds, s.mark.fds,
            s.end.fds, s.ready.threads, s.mark.threads, s.end.threads, s.held,
            s.marked_after_start ? "" : " (mark before its restart)");
    // The descriptors that differ between the mark and the end, by what they are.
    for (const TClientSide& s : sides)
        if (s.marked_after_start && !s.mark.fd_targets.isEmpty()) {
            const QStringList added = new_descriptors(s.mark, s.end);
            const QStringList gone = soak_fd_added(s.end.fd_targets, s.mark.fd_targets);
            std::printf("%-6s           descriptors since the mark: new %s; closed %s\n",
                        qPrintable(s.user),
                        qPrintable(added.isEmpty() ? QStringLiteral("none") : added.join("; ")),
                        qPrintable(gone.isEmpty() ? QStringLiteral("none") : gone.join("; ")));
        }
    // A sanitizer's allocator leaves the C library's figures at 0.
    for (const TClientSide& s : sides)
        if (s.mark.heap_used_kb > 0)
            std::printf(
                "%-6s           heap in use %lld kB, free %lld kB, room window %d lines at "
                "the mark; %lld kB, %lld kB, %d lines at the end\n",
                qPrintable(s.user), s.mark.heap_used_kb, s.mark.heap_free_kb, s.mark.window_lines,
                s.end.heap_used_kb, s.end.heap_free_kb, s.end.window_lines);
        else
            std::printf("%-6s           room window %d lines at the mark, %d at the end\n",
                        qPrintable(s.user), s.mark.window_lines, s.end.window_lines);
    for (const TClientSide& s : sides)
        for (const QString& g : s.long_gaps) {
            std::printf("%-6s           gap %s\n", qPrintable(s.user), qPrintable(g));
            for (const QString& l : log_around_gap(s.folder, g))
                std::printf("%-6s             log %s\n", qPrintable(s.user), qPrintable(l));
        }
    // The call that held each window thread longest, from its own slow-call log.
    for (const TClientSide& s : sides) {
        const QStringList call = longest_slow_call(s.folder, run_from, run_to);
        if (call.isEmpty())
            std::printf("%-6s           longest call: none of 50 ms or more\n", qPrintable(s.user));
        for (const QString& l : call)
            std::printf("%-6s           longest call %s\n", qPrintable(s.user), qPrintable(l));
    }
    std::printf("lines lost       %d, doubled %d, out of order %d; memos lost %d, doubled %d\n",
                lost, doubled, disorder, memos_lost, memos_doubled);
    for (const QString& f : failures) std::printf("FAIL  %s\n", qPrintable(f));
    for (const QString& f : bounds)
        std::printf("%s  %s\n", plan.strict ? "FAIL" : "note", qPrintable(f));
    std::fflush(stdout);

    for (TClientSide& s : sides) s.program->send(QStringLiteral("quit"));
    for (TClientSide& s : sides) {
        if (s.program->process()) s.program->process()->waitForFinished(30000);
        s.program->stop(2000);
    }
    servers.stop(5000);
    const bool ok = failures.isEmpty() && (!plan.strict || bounds.isEmpty());
    std::printf("%s\n", ok ? "soak passed" : "soak FAILED");
    return ok ? 0 : 1;
}
