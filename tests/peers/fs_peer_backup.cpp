// The backup-keeping file-server peer.
#include "peers/fs_peer_backup.h"

#include "peers/cs_peer.h"
#include "peers/fs_peer.h"

namespace {

// A frame is a 12-byte head, with the command at 0 and the size at 4, followed by the 4096-byte
// data area: 12 + 4096 = 4108. serve cuts the head off with mid(12), so the two constants must
// change together.
constexpr int kFrame = 4108;
constexpr int kData = 4096;

std::int32_t get32(const QByteArray& b, int offset) {
    return fs_peer_get32(b, offset);
}

QByteArray frame(std::int32_t command, std::int32_t size, std::int32_t mode,
                 const QByteArray& data = {}) {
    return fs_peer_frame(command, size, mode, data);
}

QByteArray until_nul(const QByteArray& b) {
    const qsizetype nul = b.indexOf('\0');
    return nul < 0 ? b : b.left(nul);
}

}  // namespace

TFsBackupPeer::TFsBackupPeer(TFsBackupPeerOptions options) : options_(std::move(options)) {
    // The lambda holds this. server_ is the last member in the header, so it is destroyed first,
    // while the lock_, stored_ and logs_ that serve uses still exist.
    server_ = std::make_unique<TPeerServer>([this](TPeerConnection& c) { serve(c); });
}

std::map<QString, std::vector<TFsBackupFrame>> TFsBackupPeer::stored() const {
    std::lock_guard g(lock_);
    return stored_;
}

void TFsBackupPeer::store(const QString& name, std::vector<TFsBackupFrame> frames) {
    std::lock_guard g(lock_);
    stored_[name] = std::move(frames);
}

// Works on a copy of the store, so lock_ is free while it deciphers. The first frame names the
// cipher and carries the archive's key in base64, itself enciphered with aes_key; the later frames
// are opened one by one with that key. A failure on the way gives an empty result, not a partial
// archive.
QByteArray TFsBackupPeer::archive(const QString& name) const {
    const auto all = stored();
    const auto it = all.find(name);
    if (it == all.end() || it->second.empty()) return {};
    const QByteArray text = until_nul(it->second.front().data.mid(8));
    const QList<QByteArray> fields = text.split('|');
    if (fields.size() < 2 || fields[0] != "AES-256") return {};
    const QByteArray key =
        peer_aes_decrypt(QByteArray::fromBase64(fields[1]), options_.aes_key.toUtf8());
    if (key.size() != 32) return {};
    QByteArray out;
    for (size_t i = 1; i < it->second.size(); ++i) {
        const QByteArray piece = peer_aes_decrypt(it->second[i].data, key);
        if (piece.isEmpty()) return {};
        out += piece;
    }
    return out;
}

// Returns the logs present when the wait ends, so after a timeout there can be fewer than count.
std::vector<TFsBackupPeerLog> TFsBackupPeer::wait_logs(size_t count, int ms) {
    std::unique_lock g(lock_);
    changed_.wait_for(g, std::chrono::milliseconds(ms), [&] { return logs_.size() >= count; });
    return logs_;
}

void TFsBackupPeer::serve(TPeerConnection& c) {
    TFsBackupPeerLog log;
    std::vector<TFsBackupFrame> frames;
    const std::int32_t mode = options_.frame_mode;
    QByteArray f(kFrame, '\0');
    while (c.read_exact(f.data(), kFrame)) {
        const std::int32_t command = get32(f, 0);
        const std::int32_t size = get32(f, 4);
        const QByteArray data = f.mid(12);
        if (command == 7001) {
            log.login_size = size;
            log.user_id = until_nul(data);
            c.write(frame(7001, kFrame, mode));
        } else if (command == 7002) {
            log.request = command;
            log.name = QString::fromUtf8(until_nul(data));
            c.write(frame(7003, kFrame, mode));
        } else if (command == 7004) {
            // Checked before left(), so that a stored frame's data holds exactly size bytes: 4096
            // passes, 4097 ends the connection.
            if (size < 0 || size > kData) break;
            frames.push_back({size, data.left(size)});
        } else if (command == 7005) {
            log.got_end = true;
            // store takes lock_ itself. The move leaves frames empty, so a 7009 sent straight
            // after this ends the connection.
            store(log.name, std::move(frames));
            c.write(frame(7005, kFrame, mode, log.name.toUtf8()));
        } else if (command == 7206) {
            log.request = command;
            log.name = QString::fromUtf8(until_nul(data));
            const auto all = stored();
            const auto it = all.find(log.name);
            if (it == all.end()) {
                c.write(frame(7055, kFrame, mode));
                break;
            }
            frames = it->second;
            qint64 total = 0;
            // The key frame counts too: frames of 140, 4096 and 1000 bytes give the text "5236".
            for (const TFsBackupFrame& p : frames) total += p.size;
            c.write(frame(7007, kFrame, mode, QByteArray::number(total)));
        } else if (command == 7009 && !frames.empty()) {
            c.write(frame(7009, frames.front().size, mode, frames.front().data));
            for (size_t i = 1; i < frames.size(); ++i) {
                // Tested before each send, with the key frame not counted: 0 closes right after
                // the key frame, 2 after the second piece.
                if (options_.drop_after_pieces >= 0 &&
                    log.sent_pieces >= options_.drop_after_pieces) {
                    c.close();
                    break;
                }
                // Index 0 is the key frame, so i == 2 is the second piece; a backup of a single
                // piece gets no empty frame.
                if (options_.empty_piece && i == 2) c.write(frame(7009, 0, mode));
                const std::int32_t cmd = i + 1 == frames.size() ? 7011 : 7009;
                c.write(frame(cmd, frames[i].size, mode, frames[i].data));
                ++log.sent_pieces;
            }
            break;
        } else {
            break;
        }
    }
    std::lock_guard g(lock_);
    logs_.push_back(std::move(log));
    changed_.notify_all();
}
