// The log writer thread and the process's current writer.
//
// Lines are taken off the queue in batches: everything queued when the writer wakes is
// formatted and handed to the file in one write(2), so each line is on its way to disk as soon
// as it is written, without a system call per line.
#include "core/log_thread.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <cerrno>

#include "platform/event_wait.h"

namespace {

std::mutex g_current_lock;
std::shared_ptr<TNY_dadi_log_thread> g_current;

// "YYYY-MM-DD HH:NN:SS:ZZZ", built by hand: QDateTime::toString parses its format each call,
// and the writer stamps every line.
QString stamp_of(const QDateTime& t) {
    const QDate d = t.date();
    const QTime c = t.time();
    char buf[24];
    auto put = [&buf](int at, int value, int width) {
        for (int i = width - 1; i >= 0; --i, value /= 10) buf[at + i] = char('0' + value % 10);
    };
    put(0, d.year(), 4);
    buf[4] = '-';
    put(5, d.month(), 2);
    buf[7] = '-';
    put(8, d.day(), 2);
    buf[10] = ' ';
    put(11, c.hour(), 2);
    buf[13] = ':';
    put(14, c.minute(), 2);
    buf[16] = ':';
    put(17, c.second(), 2);
    buf[19] = ':';
    put(20, c.msec(), 3);
    return QString::fromLatin1(buf, 23);
}

// True when a file of that name exists and another holder keeps it locked.
bool held_by_other(const QString& path) {
    const QByteArray p = QFile::encodeName(path);
    const int fd = ::open(p.constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0) return errno != ENOENT && QFileInfo::exists(path);
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    ::close(fd);
    return held;
}

}  // namespace

void add_log(const QString& text, int type) {
    std::shared_ptr<TNY_dadi_log_thread> writer;
    {
        std::lock_guard lock(g_current_lock);
        writer = g_current;
    }
    if (writer) writer->add_log(type, text);
}

bool log_wanted(int type) {
    std::shared_ptr<TNY_dadi_log_thread> writer;
    {
        std::lock_guard lock(g_current_lock);
        writer = g_current;
    }
    return writer && writer->wants(type);
}

TNY_dadi_log_thread::TNY_dadi_log_thread() = default;

TNY_dadi_log_thread::~TNY_dadi_log_thread() {
    Terminate();
    if (thread_.joinable()) {
        if (thread_.get_id() == std::this_thread::get_id())
            thread_.detach();
        else
            thread_.join();
    }
    close_file(true);
}

void TNY_dadi_log_thread::add_log(int type, const QString& text) {
    try {
        {
            std::lock_guard lock(lock_);
            if (terminated_.load()) return;
            queue_.push_back(Line{type, text});
        }
        wake_.notify_one();
    } catch (...) {
        // A line that cannot be queued is dropped; logging never fails its caller.
    }
}

void TNY_dadi_log_thread::Start() {
    std::lock_guard lock(lock_);
    if (thread_.joinable() || terminated_.load()) return;
    thread_ = std::thread([this] { run(); });
}

void TNY_dadi_log_thread::Terminate() {
    {
        std::lock_guard lock(lock_);
        if (terminated_.exchange(true)) return;
    }
    wake_.notify_all();
}

void TNY_dadi_log_thread::join() {
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
}

bool TNY_dadi_log_thread::wait_idle(int ms) {
    std::unique_lock lock(lock_);
    if (!thread_.joinable()) return queue_.empty();
    return idle_.wait_for(lock, std::chrono::milliseconds(ms),
                          [this] { return (queue_.empty() && !busy_) || finished_.load(); });
}

QString TNY_dadi_log_thread::CurDate() const {
    std::lock_guard lock(file_lock_);
    return cur_date_;
}

QString TNY_dadi_log_thread::LogFileName() const {
    std::lock_guard lock(file_lock_);
    return file_name_;
}

QString TNY_dadi_log_thread::LogDirectory_month() const {
    std::lock_guard lock(file_lock_);
    return month_dir_;
}

void TNY_dadi_log_thread::create_file() {
    if (!UseWrite) return;
    close_file(true);
    if (Code.isEmpty()) Code = QStringLiteral("etc");
    if (Sequence == 0) Sequence = 1;

    QString name, date, month_dir;
    for (int attempt = 1;; ++attempt) {
        const QDateTime now = Now();
        date = now.toString(QStringLiteral("yyyyMMdd"));
        const QString time = now.toString(QStringLiteral("HHmmss"));
        QString dir = QDir::fromNativeSeparators(LogDirectory);
        if (!dir.endsWith(QLatin1Char('/'))) dir += QLatin1Char('/');
        month_dir = dir + date.left(6) + QLatin1Char('/');
        QDir().mkpath(month_dir);
        name = Sequence == -9
                   ? month_dir + Code + QLatin1Char('_') + date + QLatin1Char('_') + time +
                         QStringLiteral(".log")
                   : month_dir + Code + QLatin1Char('_') + QString::number(Sequence) +
                         QLatin1Char('_') + date + QLatin1Char('_') + time + QStringLiteral(".log");
        if (!held_by_other(name) || attempt >= 3) break;
        if (Sequence != -9) ++Sequence;
        Pause(1000);
    }

    const QByteArray p = QFile::encodeName(name);
    const int fd = ::open(p.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd >= 0) {
        // The log is the user's alone, also when an older run left the file open to others.
        ::fchmod(fd, 0600);
        ::flock(fd, LOCK_EX | LOCK_NB);  // ours while open; a holder elsewhere is tolerated
    }
    std::lock_guard lock(file_lock_);
    fd_ = fd;
    cur_date_ = date;
    file_date_ = QDate::fromString(date, QStringLiteral("yyyyMMdd"));
    file_name_ = name;
    month_dir_ = month_dir;
}

void TNY_dadi_log_thread::close_file(bool close) {
    std::lock_guard lock(file_lock_);
    if (fd_ < 0) return;
    ::fdatasync(fd_);
    if (close) {
        ::close(fd_);
        fd_ = -1;
    }
}

bool TNY_dadi_log_thread::write_bytes(const QByteArray& bytes) {
    std::lock_guard lock(file_lock_);
    if (fd_ < 0) return false;
    const char* p = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd_, p, size_t(left));
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= n;
    }
    return true;
}

void TNY_dadi_log_thread::run() {
    std::deque<Line> batch;
    QByteArray out;
    int drained_after_stop = 0;
    for (;;) {
        {
            std::unique_lock lock(lock_);
            busy_ = false;
            idle_.notify_all();
            wake_.wait(lock, [this] { return !queue_.empty() || terminated_.load(); });
            if (queue_.empty() || drained_after_stop >= kDrainOnStop) break;
            batch.swap(queue_);
            busy_ = true;
        }
        if (terminated_.load()) drained_after_stop += int(batch.size());

        out.clear();
        // The lines of one batch are written at one instant and share its stamp.
        const QDateTime now = Now();
        const QString stamp = stamp_of(now);
        for (const Line& line : batch) {
            const QString text = QStringLiteral("[False]") + line.text;
            // A new day (the whole date, so a gap of a month or a year counts too) starts a
            // new file, whatever the line's type.
            if (UseWrite && now.date() != file_date_) {
                write_bytes(out);
                out.clear();
                create_file();
            }
            if (UseWrite && (line.type == 1 || line.type == 3)) {
                // UTF-8, the text encoding of this system: the file is read here, in a
                // terminal or an editor, where the ANSI code page's Hangul would not read.
                out += (LogDateTime ? stamp + QLatin1Char(' ') + text : text).toUtf8();
                out += "\r\n";
            }
            if (Visible && Memo) Memo(QLatin1Char('[') + stamp + QStringLiteral("] ") + text);
        }
        batch.clear();
        if (UseWrite && !out.isEmpty()) write_bytes(out);
    }
    close_file(true);
    {
        std::lock_guard lock(lock_);
        busy_ = false;
        queue_.clear();
    }
    finished_.store(true);
    idle_.notify_all();
    if (auto on_end = OnEnd) on_end();
}

void PL_create_log(const QString& folder, std::function<void()> on_end,
                   std::function<void(TNY_dadi_log_thread&)> configure) {
    if (auto old = current_log()) {
        old->add_log(3, QStringLiteral("[PL_create_log] waiting for the previous log to end"));
        old->Terminate();
        delay_until(2000, QString(), [&](const QString&) { return old->Finished(); });
        old->join();
        std::lock_guard lock(g_current_lock);
        if (g_current == old) g_current.reset();
    }

    auto writer = std::make_shared<TNY_dadi_log_thread>();
    writer->Visible = true;
    writer->MaxLine = 5000;
    writer->Code = QStringLiteral("ny_dadi_msg");
    writer->Sequence = 0;
    writer->LogDirectory = folder;
    writer->UseWrite = true;
    // The writer thread must never drop the last reference to itself, so the end handler
    // does not clear the current writer: an ended writer refuses lines, which is the same.
    writer->OnEnd = std::move(on_end);
    if (configure) configure(*writer);
    writer->create_file();
    {
        std::lock_guard lock(g_current_lock);
        g_current = writer;
    }
    writer->Start();
}

std::shared_ptr<TNY_dadi_log_thread> current_log() {
    std::lock_guard lock(g_current_lock);
    return g_current;
}

void stop_log() {
    std::shared_ptr<TNY_dadi_log_thread> writer;
    {
        std::lock_guard lock(g_current_lock);
        writer.swap(g_current);
    }
    if (!writer) return;
    writer->Terminate();
    writer->join();
}
