#include "messages/pending_uploads.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>

#include "core/folders.h"
#include "core/log_thread.h"
#include "core/process_state.h"

namespace {

QJsonArray read_list() {
    QFile f(pending_uploads_file());
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QJsonDocument::fromJson(f.readAll()).array();
}

bool write_list(const QJsonArray& list) {
    const QString path = pending_uploads_file();
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (list.isEmpty()) return !QFile::exists(path) || QFile::remove(path);
    // Written aside and renamed over the list: a kill leaves one whole list or the other. Not
    // synced to disk (a kill keeps what was written; the sync would hold the window thread).
    const QString aside = path + QStringLiteral(".new");
    QFile f(aside);
    const QByteArray text = QJsonDocument(list).toJson(QJsonDocument::Compact);
    const bool written = f.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
                         f.write(text) == text.size() && f.flush();
    f.close();
    if (written && std::rename(QFile::encodeName(aside).constData(),
                               QFile::encodeName(path).constData()) == 0)
        return true;
    QFile::remove(aside);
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
