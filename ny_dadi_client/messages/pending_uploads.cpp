#include "messages/pending_uploads.h"

#include <fcntl.h>
#include <unistd.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

#include "config/ini_file.h"
#include "core/folders.h"
#include "core/log_thread.h"
#include "core/process_state.h"

namespace {

QString aside_file(const QString& path) {
    return path + QStringLiteral(".new");
}

QJsonArray read_list() {
    const QString path = pending_uploads_file();
    // No list but one aside: a kill came between the old list's removal and the rename.
    QFile f(QFile::exists(path) ? path : aside_file(path));
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QJsonDocument::fromJson(f.readAll()).array();
}

// Old copies of the list are removed on a thread of their own: removing a file the disk is
// still taking waits for it (tens of ms under load), renaming it aside does not.
class TOldCopies {
public:
    ~TOldCopies() {
        {
            std::lock_guard guard(lock_);
            stopping_ = true;
        }
        wake_.notify_all();
        if (thread_.joinable()) thread_.join();
    }
    // Renames the file aside under a name no other copy has and has it removed; false when it
    // is still there under its name. (The run's start time beside its id keeps the names
    // apart from those a killed run with the same id left.)
    bool drop(const QByteArray& name) {
        const QByteArray old = name + ".old." + run_ + '.' + QByteArray::number(++count_);
        if (::rename(name.constData(), old.constData()) != 0) return errno == ENOENT;
        remove(old);
        return true;
    }
    // The copies a killed run left beside the list, once per run and list.
    void sweep(const QString& path) {
        if (swept_ == path) return;
        swept_ = path;
        const QFileInfo list(path);
        const QStringList left = QDir(list.absolutePath())
                                     .entryList({list.fileName() + QStringLiteral(".old.*")},
                                                QDir::Files | QDir::Hidden | QDir::System);
        for (const QString& name : left)
            remove(QFile::encodeName(list.absolutePath() + u'/' + name));
    }

private:
    void remove(const QByteArray& name) {
        {
            std::lock_guard guard(lock_);
            if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
            waiting_.push_back(name);
        }
        wake_.notify_all();
    }
    // Drains what waits before it ends, so the program's end leaves no copy behind.
    void run() {
        std::unique_lock guard(lock_);
        for (;;) {
            wake_.wait(guard, [&] { return stopping_ || !waiting_.empty(); });
            if (waiting_.empty()) return;
            std::vector<QByteArray> batch;
            batch.swap(waiting_);
            guard.unlock();
            for (const QByteArray& name : batch) ::unlink(name.constData());
            guard.lock();
        }
    }

    std::mutex lock_;
    std::condition_variable wake_;
    std::vector<QByteArray> waiting_;  // guarded by lock_
    bool stopping_ = false;            // guarded by lock_
    std::thread thread_;               // started under lock_
    const QByteArray run_ = QByteArray::number(qint64(::getpid())) + '-' +
                            QByteArray::number(QDateTime::currentMSecsSinceEpoch());
    qint64 count_ = 0;  // main thread
    QString swept_;     // main thread
};

TOldCopies& old_copies() {
    static TOldCopies copies;
    return copies;
}

// The new list is written aside, the old one renamed away and the new one renamed in its
// place: a kill leaves the old list, or the new one (under either name; read_list finds it),
// never a part. Neither rename replaces a file: a rename over the old list would wait for the
// disk to take the new one's pages first (the file system's guard for replaced files),
// hundreds of ms under load. The new list's sync is left to the settings' syncs' thread.
bool write_list(const QJsonArray& list) {
    const QString path = pending_uploads_file();
    const QByteArray name = QFile::encodeName(path), aside = QFile::encodeName(aside_file(path));
    QDir().mkpath(QFileInfo(path).absolutePath());
    TOldCopies& old = old_copies();
    old.sweep(path);
    // The aside copy goes first: left beside no list, it would be read as the list.
    if (list.isEmpty()) return old.drop(aside) && old.drop(name);
    // A list a kill left aside takes the name before the aside file is written again.
    if (::access(name.constData(), F_OK) != 0 && errno == ENOENT)
        ::rename(aside.constData(), name.constData());
    const QByteArray text = QJsonDocument(list).toJson(QJsonDocument::Compact);
    QFile f(aside_file(path));
    const bool written = f.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
                         f.write(text) == text.size() && f.flush();
    // The syncs' thread gets a descriptor of its own: this one closes with f.
    const int sync_fd = written ? ::fcntl(f.handle(), F_DUPFD_CLOEXEC, 0) : -1;
    f.close();
    if (written && old.drop(name) && ::rename(aside.constData(), name.constData()) == 0) {
        if (sync_fd >= 0) sync_file_later(path, sync_fd);
        return true;
    }
    if (sync_fd >= 0) ::close(sync_fd);
    // The aside copy is dropped only while the old list still stands for it.
    if (::access(name.constData(), F_OK) == 0) old.drop(aside);
    add_log(QStringLiteral("[pending_uploads] cannot write ") + path, 1);
    return false;
}

}  // namespace

QString pending_uploads_file() {
    return get_home_db_dir(true) + QStringLiteral("data/chat/") + own_user_id() +
           QStringLiteral("_pending_uploads.json");
}

bool note_pending_upload(const TNY_pending_upload& u) {
    QJsonArray list = read_list();
    list.append(QJsonObject{{"room", u.room_key},
                            {"key", u.line_key},
                            {"path", u.path},
                            {"size", double(u.size)},
                            {"stamp", u.stamp},
                            {"p2p", u.p2p}});
    return write_list(list);
}

void forget_pending_upload(const QString& line_key) {
    if (line_key.isEmpty()) return;
    QJsonArray list = read_list();
    bool found = false;
    for (qsizetype i = list.size() - 1; i >= 0; --i)
        if (list[i].toObject().value("key").toString() == line_key) {
            list.removeAt(i);
            found = true;
        }
    if (found) write_list(list);
}

void mark_pending_upload_sent(const QString& line_key, bool sent) {
    if (line_key.isEmpty()) return;
    QJsonArray list = read_list();
    bool changed = false;
    for (qsizetype i = 0; i < list.size(); ++i) {
        QJsonObject o = list[i].toObject();
        if (o.value("key").toString() != line_key || o.value("sent").toBool() == sent) continue;
        o["sent"] = sent;
        list[i] = o;
        changed = true;
    }
    if (changed) write_list(list);
}

std::vector<TNY_pending_upload> pending_uploads(const QString& room_key) {
    std::vector<TNY_pending_upload> out;
    for (const QJsonValue& v : read_list()) {
        const QJsonObject o = v.toObject();
        if (o.value("room").toString() != room_key) continue;
        TNY_pending_upload u;
        u.room_key = room_key;
        u.line_key = o.value("key").toString();
        u.path = o.value("path").toString();
        u.size = qint64(o.value("size").toDouble());
        u.stamp = o.value("stamp").toString();
        u.p2p = o.value("p2p").toBool();
        u.sent = o.value("sent").toBool();
        if (!u.line_key.isEmpty() && !u.path.isEmpty()) out.push_back(std::move(u));
    }
    return out;
}
