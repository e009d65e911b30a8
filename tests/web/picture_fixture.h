// A picture server on loopback for the picture, alert and drag-card tests: the settings point
// at the HTTP peer, people are registered, cache files are written and read back.
#pragma once

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMap>
#include <mutex>

#include "config/dadi_config.h"
#include "core/folders.h"
#include "model/contacts_item.h"
#include "peers/http_peer.h"

// A PNG of the size.
inline QByteArray png_bytes(int w, int h, QColor colour = QColor(30, 120, 200)) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "PNG");
    return bytes;
}

inline QString cache_file(const QString& id) {
    return folder_tree().picture_cache_dir + u'/' + id;
}

inline void write_bytes(const QString& file, const QByteArray& bytes) {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << file.toStdString();
    f.write(bytes);
}

inline QByteArray read_bytes(const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Serves "/picture/<id>.jpg" from a table: a body (HEAD answers its length) or a status.
class PictureServer {
public:
    struct Entry {
        QByteArray body;
        int status = 200;
    };
    PictureServer() : peer([this](const THttpPeerRequest& r) { return answer(r); }) {}

    void set(const QString& id, Entry e) {
        std::lock_guard g(lock);
        table[id] = std::move(e);
    }
    // Requests of one method ("HEAD", "GET", "POST") whose target holds text.
    int count(const QByteArray& method, const QByteArray& text = {}) const {
        int n = 0;
        for (const THttpPeerRequest& r : peer.requests())
            if (r.method == method && r.target.contains(text)) ++n;
        return n;
    }
    void use_settings() const {
        const int port = peer.port();
        update_config([&](TNY_dadi_config& c) {
            c.Env_http_ip = QStringLiteral("127.0.0.1");
            c.Env_http_port = port;
            c.Env_use_ssl_handler = false;
            c.Env_user_info_company = QStringLiteral("LOCAL");
            c.Env_user_info_url = QStringLiteral("NO");
            c.Env_use_picture = true;
        });
    }

    THttpPeer peer;

private:
    THttpPeerReply answer(const THttpPeerRequest& r) {
        THttpPeerReply reply;
        reply.content_type = "image/jpeg";
        reply.body.clear();
        QByteArray path = r.target;
        const QByteArray prefix = "/picture/";
        if (!path.startsWith(prefix) || !path.endsWith(".jpg")) {
            reply.status = 200;
            return reply;  // uploads, deletes and packs are checked from the request log
        }
        const QString id =
            QString::fromUtf8(path.mid(prefix.size(), path.size() - prefix.size() - 4));
        Entry e;
        {
            std::lock_guard g(lock);
            if (!table.contains(id)) {
                reply.status = 404;
                return reply;
            }
            e = table.value(id);
        }
        reply.status = e.status;
        if (r.method == "HEAD")
            reply.announce_length = e.body.size();
        else
            reply.body = e.body;
        return reply;
    }
    mutable std::mutex lock;
    QMap<QString, Entry> table;
};

// Registers a person with an empty picture position (the server's default picture path).
inline TNY_contacts_item* add_person(const QString& id, const QString& name) {
    if (TNY_contacts_item* u = find_contacts_item_of_id(id)) return u;
    auto* u = new TNY_contacts_item;
    u->user_id = id;
    u->user_name = name;
    register_contacts_item(u, false);
    return u;
}
