// The notification-server peer.
#include "peers/ns_peer.h"

#include <sys/socket.h>

#include <QtEndian>
#include <chrono>

QByteArray ns_peer_packet(std::int32_t command, const QByteArray& body) {
    QByteArray bytes(8, '\0');
    qToLittleEndian<qint32>(command, bytes.data());
    qToLittleEndian<qint32>(qint32(8 + body.size()), bytes.data() + 4);
    return bytes + body;
}

TNsPeer::TNsPeer(TNsPeerOptions options) : options_(std::move(options)) {
    server_ = std::make_unique<TPeerServer>([this](TPeerConnection& c) { serve(c); });
}

TNsPeer::~TNsPeer() {
    server_->stop();
}

void TNsPeer::serve(TPeerConnection& c) {
    {
        std::lock_guard g(lock_);
        current_ = &c;
        ++live_;
    }
    changed_.notify_all();
    for (;;) {
        for (;;) {
            {
                std::lock_guard g(lock_);
                if (!paused_) break;
            }
            if (c.stopping()) break;
            c.pause(5);
        }
        TPeerPacket packet;
        if (!c.read_packet(packet)) break;
        TNsPeerOptions o;
        {
            std::lock_guard g(lock_);
            received_.push_back(packet);
            o = options_;
        }
        changed_.notify_all();
        if (packet.command == 4006) {
            if (o.close_on_connect) break;
            if (o.answer_connect) {
                QByteArray body(188 - 8, '\0');
                body.replace(172 - 8, std::min<qsizetype>(o.server_utc.size(), 15),
                             o.server_utc.left(15));
                std::lock_guard g(lock_);
                c.write(ns_peer_packet(4006, body));
            }
        }
    }
    {
        std::lock_guard g(lock_);
        if (current_ == &c) current_ = nullptr;
        --live_;
    }
    changed_.notify_all();
}

std::vector<TPeerPacket> TNsPeer::received() {
    std::lock_guard g(lock_);
    return received_;
}

int TNsPeer::count(std::int32_t command) {
    std::lock_guard g(lock_);
    int n = 0;
    for (const auto& p : received_) n += p.command == command;
    return n;
}

bool TNsPeer::wait_for(int ms, const std::function<bool(const std::vector<TPeerPacket>&)>& pred) {
    std::unique_lock g(lock_);
    return changed_.wait_for(g, std::chrono::milliseconds(ms), [&] { return pred(received_); });
}

bool TNsPeer::wait_count(std::int32_t command, int n, int ms) {
    return wait_for(ms, [&](const std::vector<TPeerPacket>& all) {
        int k = 0;
        for (const auto& p : all) k += p.command == command;
        return k >= n;
    });
}

bool TNsPeer::wait_connection(int n, int ms) {
    std::unique_lock g(lock_);
    return changed_.wait_for(g, std::chrono::milliseconds(ms),
                             [&] { return server_->accepted() >= n && current_; });
}

bool TNsPeer::push(std::int32_t command, const QByteArray& body) {
    return push_raw(ns_peer_packet(command, body));
}

bool TNsPeer::push_raw(const QByteArray& bytes) {
    std::lock_guard g(lock_);
    return current_ && current_->write(bytes);
}

bool TNsPeer::burst(int count, std::int32_t command, int body_size) {
    QByteArray all;
    all.reserve(qsizetype(count) * (8 + body_size));
    QByteArray body(body_size, 'c');
    for (int i = 0; i < count; ++i) {
        if (body_size >= 4) qToLittleEndian<qint32>(i, body.data());
        all += ns_peer_packet(command, body);
    }
    return push_raw(all);
}

void TNsPeer::close_connection() {
    std::lock_guard g(lock_);
    // shutdown only: the serving thread sees the end and the server closes the descriptor.
    if (current_ && current_->fd() >= 0) ::shutdown(current_->fd(), SHUT_RDWR);
}

void TNsPeer::set_paused(bool on) {
    std::lock_guard g(lock_);
    paused_ = on;
}

void TNsPeer::set_options(const TNsPeerOptions& options) {
    std::lock_guard g(lock_);
    options_ = options;
}
