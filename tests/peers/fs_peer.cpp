// The file-server peer: the upload conversation, key recovery and deciphering, faults.
#include "peers/fs_peer.h"

#include <optional>

#include "peers/cs_peer.h"

namespace {

constexpr int kFrame = 4108;
constexpr int kData = 4096;

std::int32_t get32(const QByteArray& b, int offset) {
    return std::int32_t(std::uint8_t(b[offset]) | (std::uint8_t(b[offset + 1]) << 8) |
                        (std::uint8_t(b[offset + 2]) << 16) |
                        (std::uint32_t(std::uint8_t(b[offset + 3])) << 24));
}

QByteArray frame(std::int32_t command, std::int32_t mode, const QByteArray& data = {}) {
    QByteArray f(kFrame, '\0');
    const std::int32_t v[3] = {command, kFrame, mode};
    for (int k = 0; k < 3; ++k)
        for (int i = 0; i < 4; ++i) f[k * 4 + i] = char((std::uint32_t(v[k]) >> (8 * i)) & 0xFF);
    f.replace(12, int(data.size()), data);
    return f;
}

QByteArray until_nul(const QByteArray& b) {
    const qsizetype nul = b.indexOf('\0');
    return nul < 0 ? b : b.left(nul);
}

}  // namespace

TFsPeer::TFsPeer(TFsPeerOptions options) : options_(std::move(options)) {
    server_ = std::make_unique<TPeerServer>([this](TPeerConnection& c) { serve(c); });
}

std::vector<TFsPeerUpload> TFsPeer::wait_uploads(size_t count, int ms) {
    std::unique_lock g(lock_);
    changed_.wait_for(g, std::chrono::milliseconds(ms), [&] { return uploads_.size() >= count; });
    return uploads_;
}

void TFsPeer::serve(TPeerConnection& c) {
    TFsPeerUpload u;
    std::optional<TPeerRc4> rc4;
    QByteArray aes_key;
    bool aes = false;
    int stage = 0;  // 0 login, 1 announce, 2 key record, 3 blocks
    QByteArray f(kFrame, '\0');
    while (c.read_exact(f.data(), kFrame)) {
        const std::int32_t command = get32(f, 0);
        const std::int32_t size = get32(f, 4);
        const std::int32_t mode = get32(f, 8);
        const QByteArray data = f.mid(12);
        if (command == 7021) {
            u.got_abort = true;
            break;
        }
        if (stage == 0 && command == 7001) {
            u.user_id = until_nul(data);
            u.login_mode = mode;
            if (options_.fault == TFsPeerFault::refuse_login) {
                c.write(frame(7021, 1));
                break;
            }
            c.write(frame(7001, 1));
            stage = 1;
        } else if (stage == 1 && (command == 7002 || command == 7102)) {
            u.announce_command = command;
            u.announce_mode = mode;
            u.file_name = QString::fromUtf8(until_nul(data));
            if (options_.fault == TFsPeerFault::refuse_file) {
                c.write(frame(7021, 1));
                break;
            }
            c.write(frame(7003, 1));
            stage = 2;
        } else if (stage == 2 && command == 7004) {
            u.key_size = size;
            u.key_mode = mode;
            u.key_header = QString::fromLatin1(until_nul(data.mid(8, 132)));
            const qsizetype bar = u.key_header.indexOf('|');
            const QString scheme = u.key_header.left(bar);
            const QString key_text = u.key_header.mid(bar + 1);
            if (scheme == "OTS") {
                rc4.emplace(peer_rc4(QByteArray::fromHex(key_text.toLatin1()),
                                     options_.session_key.toUtf8()));
                if (!rc4->valid()) u.decipher_failed = true;
            } else if (scheme == "AES-256") {
                aes = true;
                aes_key = peer_aes_decrypt(QByteArray::fromBase64(key_text.toLatin1()),
                                           options_.aes_key.toUtf8());
                if (aes_key.size() != 32) u.decipher_failed = true;
            }
            stage = 3;
        } else if (stage == 3 && command == 7004) {
            u.block_sizes.push_back(size);
            u.block_modes.push_back(mode);
            if (size < 0 || size > kData) {
                u.decipher_failed = true;
                break;
            }
            QByteArray block = data;
            if (rc4) rc4->run(block);  // the stream runs over the whole data area
            // The client zero-fills the area before enciphering it: after the stream has run
            // over all of it, what follows the file bytes must read as zeros again.
            if (!aes && block.mid(size) != QByteArray(kData - size, '\0')) u.decipher_failed = true;
            if (aes) {
                block = peer_aes_decrypt(block.left(size), aes_key);
                if (block.isEmpty()) u.decipher_failed = true;
            } else {
                block.truncate(size);
            }
            u.byte_count += block.size();
            if (options_.keep_data) u.data += block;
            const int blocks = int(u.block_sizes.size());
            if (options_.fault == TFsPeerFault::drop_after && blocks >= options_.fault_blocks) {
                c.close();
                break;
            }
            if (options_.fault == TFsPeerFault::stall_after && blocks >= options_.fault_blocks) {
                c.pause(-1);
                break;
            }
        } else if (stage >= 2 && command == 7205) {
            u.got_end = true;
            u.end_mode = mode;
            if (options_.fault == TFsPeerFault::stall_end) {
                c.pause(-1);
                break;
            }
            if (options_.fault == TFsPeerFault::wrong_end_reply) {
                c.write(frame(7021, 1));
            } else {
                c.write(frame(7005, 1, options_.stored_name.toUtf8()));
            }
        } else {
            break;  // out of order: hang up
        }
    }
    u.finished = true;
    {
        std::lock_guard g(lock_);
        uploads_.push_back(std::move(u));
    }
    changed_.notify_all();
}
