// A raw loopback peer for the fetch server's fixed records: it reads each request (the size at
// offset 4 counts the whole request) and writes what the test's answer makes of it.
#pragma once

#include <QByteArray>
#include <QtEndian>
#include <functional>
#include <mutex>

#include "peers/peer_server.h"

inline qint32 int_at(const QByteArray& b, int at) {
    return qFromLittleEndian<qint32>(b.constData() + at);
}

inline QByteArray le(qint32 v) {
    QByteArray b(4, '\0');
    qToLittleEndian<qint32>(v, b.data());
    return b;
}

// Reads one request (its size at offset 4 counts the whole request) and writes what answer
// makes of it.
struct RecordPeer {
    using Answer = std::function<QByteArray(const QByteArray& request)>;
    explicit RecordPeer(Answer answer)
        : answer_(std::move(answer)), server_([this](TPeerConnection& c) { serve(c); }) {}
    quint16 port() const { return server_.port(); }
    QByteArray last() {
        std::lock_guard g(lock_);
        return last_;
    }

private:
    void serve(TPeerConnection& c) {
        QByteArray head(8, '\0');
        while (c.read_exact(head.data(), 8)) {
            QByteArray request = head;
            const int size = int_at(head, 4);
            if (size < 8) return;
            request.resize(size);
            if (size > 8 && !c.read_exact(request.data() + 8, size - 8)) return;
            {
                std::lock_guard g(lock_);
                last_ = request;
            }
            if (!c.write(answer_(request))) return;
        }
    }
    Answer answer_;
    std::mutex lock_;
    QByteArray last_;
    TPeerServer server_;
};

// The request record with the text length written at at, then the text.
inline RecordPeer::Answer echo_record(int at, QByteArray text) {
    return [at, text](const QByteArray& request) {
        QByteArray answer = request;
        answer.replace(at, 4, le(qint32(text.size())));
        return answer + text;
    };
}
