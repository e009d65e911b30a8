// The file-server peer: the upload conversation, key recovery and deciphering, faults.
#include "peers/fs_peer.h"

#include <openssl/evp.h>

#include <chrono>
#include <optional>
#include <thread>

#include "peers/cs_peer.h"

namespace {

// A frame is three 4-byte fields (command, size, mode) and the data area: 12 + 4096 = 4108.
constexpr int kFrame = 4108;
constexpr int kData = 4096;

// Reads a little-endian field: the bytes 59 1B 00 00 give 0x1B59, or 7001. Each byte passes
// through uint8 so that one above 0x7F is not sign-extended over the others. The caller must make
// sure that four bytes exist at offset.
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
    // Overwrites zeros in place, so the frame keeps its length only while data is at most kData
    // bytes; longer data would make it grow.
    f.replace(12, int(data.size()), data);
    return f;
}

void put32(QByteArray& b, int offset, std::int32_t v) {
    for (int i = 0; i < 4; ++i) b[offset + i] = char((std::uint32_t(v) >> (8 * i)) & 0xFF);
}

// frame() writes the whole frame length into the size field; here it is replaced by a size of the
// caller's choice, such as the number of data bytes in use.
QByteArray sized_frame(std::int32_t command, std::int32_t size, std::int32_t mode,
                       const QByteArray& data = {}) {
    QByteArray f = frame(command, mode, data);
    put32(f, 4, size);
    return f;
}

// AES-256-CBC, IV = first 16 key bytes, PKCS#7 (the reverse of peer_aes_decrypt).
QByteArray aes_encrypt(const QByteArray& data, const QByteArray& key) {
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    // Padding adds 1 to 16 bytes, so 32 spare bytes are enough for both the update and the final
    // step.
    QByteArray out(data.size() + 32, '\0');
    int n1 = 0, n2 = 0;
    const auto* k = reinterpret_cast<const unsigned char*>(key.constData());
    bool ok = EVP_EncryptInit_ex(ctx, EVP_aes_256_cbc(), nullptr, k, k) == 1 &&
              EVP_EncryptUpdate(ctx, reinterpret_cast<unsigned char*>(out.data()), &n1,
                                reinterpret_cast<const unsigned char*>(data.constData()),
                                int(data.size())) == 1 &&
              EVP_EncryptFinal_ex(ctx, reinterpret_cast<unsigned char*>(out.data()) + n1, &n2) == 1;
    EVP_CIPHER_CTX_free(ctx);
    return ok ? out.left(n1 + n2) : QByteArray();
}

// Text fields are zero-filled; one that fills its whole area has no NUL and is returned entire.
QByteArray until_nul(const QByteArray& b) {
    const qsizetype nul = b.indexOf('\0');
    return nul < 0 ? b : b.left(nul);
}

}  // namespace

QByteArray fs_peer_frame(std::int32_t command, std::int32_t size, std::int32_t mode,
                         const QByteArray& data) {
    return sized_frame(command, size, mode, data.left(kData));
}

std::int32_t fs_peer_get32(const QByteArray& b, int offset) {
    return get32(b, offset);
}

// The server starts last, when the state that serve uses is ready. server_ is also the last member
// declared, so it is destroyed before the lock and the lists.
TFsPeer::TFsPeer(TFsPeerOptions options) : options_(std::move(options)) {
    server_ = std::make_unique<TPeerServer>([this](TPeerConnection& c) { serve(c); }, nullptr,
                                            options_.port);
}

// On a timeout the result holds fewer than count entries, so callers must check its size. It is a
// copy, taken under the lock.
std::vector<TFsPeerUpload> TFsPeer::wait_uploads(size_t count, int ms) {
    std::unique_lock g(lock_);
    changed_.wait_for(g, std::chrono::milliseconds(ms), [&] { return uploads_.size() >= count; });
    return uploads_;
}

// Runs one connection from its first bytes to its end. An upload is gathered in the local u
// without the lock and published once at the bottom; translations, release packages and downloads
// return early and go to downloads_ instead.
void TFsPeer::serve(TPeerConnection& c) {
    TFsPeerUpload u;
    std::optional<TPeerRc4> rc4;
    QByteArray aes_key;
    bool aes = false;
    int stage = 0;  // 0 login, 1 announce, 2 key record, 3 blocks
    QByteArray f(kFrame, '\0');
    // Only 8 bytes are read at first, because some requests are records shorter than a frame:
    // waiting for 4,108 bytes would block on a client that has sent its 100 and expects an answer.
    if (!c.read_exact(f.data(), 8)) return;
    if (const std::int32_t first = get32(f, 0); first >= 7450 && first <= 7453) {
        TFsPeerDownloadLog log;
        const QByteArray reply = translation_reply(c, f.left(8), log);
        {
            // Recorded before the answer: a client holding its answer finds its request here,
            // in the order the client made them.
            std::lock_guard g(lock_);
            downloads_.push_back(std::move(log));
        }
        changed_.notify_all();
        if (!reply.isEmpty()) c.write(reply);
        return;
    }
    // Unlike a translation, this exchange is logged only after it has been served.
    if (const std::int32_t first = get32(f, 0); first == 7019 || first == 7013) {
        TFsPeerDownloadLog log;
        serve_upgrade(c, f.left(8), log);
        std::lock_guard g(lock_);
        downloads_.push_back(std::move(log));
        changed_.notify_all();
        return;
    }
    if (!c.read_exact(f.data() + 8, kFrame - 8)) return;
    // The first pass uses the frame put together above; each later pass reads a new one, and a
    // failed read, as when the client closes, ends the conversation.
    for (bool first = true; first || c.read_exact(f.data(), kFrame); first = false) {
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
        } else if (stage == 1 && (command == 7206 || command == 7106 || command == 7006)) {
            // A download shares the login with uploads but leaves by return, so it adds no entry
            // to uploads_ and wait_uploads does not count it.
            TFsPeerDownloadLog log;
            log.login_data = u.user_id;
            log.login_mode = u.login_mode;
            log.request = command;
            log.request_size = size;
            log.request_mode = mode;
            log.name = until_nul(data);
            serve_download(c, log);
            // Taken only after serve_download, which locks the same non-recursive mutex to look up
            // kept files.
            std::lock_guard g(lock_);
            downloads_.push_back(std::move(log));
            changed_.notify_all();
            return;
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
            // The record's text starts 8 bytes into the data and reads "scheme|key". Without a
            // bar, indexOf gives -1 and both parts below become the whole text.
            u.key_header = QString::fromLatin1(until_nul(data.mid(8, 132)));
            const qsizetype bar = u.key_header.indexOf('|');
            const QString scheme = u.key_header.left(bar);
            const QString key_text = u.key_header.mid(bar + 1);
            if (scheme == "OTS") {
                // The key text is hex of the per-file key under RC4 with the session key. The
                // cipher made from it lives as long as the connection, since its stream runs on
                // from one block to the next.
                rc4.emplace(peer_rc4(QByteArray::fromHex(key_text.toLatin1()),
                                     options_.session_key.toUtf8()));
                if (!rc4->valid()) u.decipher_failed = true;
            } else if (scheme == "AES-256") {
                aes = true;
                aes_key = peer_aes_decrypt(QByteArray::fromBase64(key_text.toLatin1()),
                                           options_.aes_key.toUtf8());
                if (aes_key.size() != 32) u.decipher_failed = true;
            }
            // The key record gets no answer, and a bad key does not stop the conversation: it only
            // shows in decipher_failed. With a scheme other than the two above, the blocks are
            // taken as plain bytes.
            stage = 3;
        } else if (stage == 3 && command == 7004) {
            u.block_sizes.push_back(size);
            u.block_modes.push_back(mode);
            // Checked before size is used to cut the block and to compute the length of the zero
            // tail.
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
                // With AES only the first size bytes are cipher text, so the rest of the area is
                // neither deciphered nor checked.
                block = peer_aes_decrypt(block.left(size), aes_key);
                if (block.isEmpty()) u.decipher_failed = true;
            } else {
                block.truncate(size);
            }
            // Counts deciphered bytes, without AES padding, and goes on counting when keep_data is
            // false.
            u.byte_count += block.size();
            if (options_.keep_data) u.data += block;
            // The current block is already included and stored: with fault_blocks 2 the fault
            // comes after the second block, and 0 acts like 1.
            const int blocks = int(u.block_sizes.size());
            if (options_.fault == TFsPeerFault::drop_after && blocks >= options_.fault_blocks) {
                c.close();
                break;
            }
            if (options_.fault == TFsPeerFault::stall_after && blocks >= options_.fault_blocks) {
                c.pause(-1);
                break;
            }
        } else if (stage >= 2 && (command == 7205 || command == 7005)) {
            // 7205 ends an attachment; 7005 ends a backup of the local data. Both are
            // answered with 7005 and the name the file is kept under.
            u.got_end = true;
            // Stage 2 is let in too, so an upload may end without a key record or blocks.
            u.end_mode = mode;
            if (options_.fault == TFsPeerFault::stall_end) {
                c.pause(-1);
                break;
            }
            // got_end is already set, so an upload cut here still shows that its end arrived.
            if (!pass_upload_gate(c, u.user_id)) {
                c.close();
                break;
            }
            // No break follows the answers below: the loop reads on, and the upload is published
            // only once the client closes, aborts or sends a frame out of order.
            if (options_.fault == TFsPeerFault::wrong_end_reply) {
                c.write(frame(7021, 1));
            } else if (options_.keep_files && !u.decipher_failed) {
                QByteArray name;
                {
                    std::lock_guard g(lock_);
                    // With kept_before 41 the first name is svr_0042.dat; numbers above 9999
                    // simply get longer. The number is used up even if keep_file then refuses the
                    // file. The content comes from u.data, so keeping files needs keep_data as
                    // well.
                    name = QByteArray("svr_") +
                           QByteArray::number(qulonglong(options_.kept_before + ++kept_count_))
                               .rightJustified(4, '0') +
                           ".dat";
                    if (!options_.keep_file) kept_[name] = u.data;
                }
                // A file the store did not take is no kept file: the sender is told so.
                if (options_.keep_file && !options_.keep_file(name, u.data))
                    c.write(frame(7021, 1));
                else
                    c.write(frame(7005, 1, name));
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

// Gate and user change together under the lock, and the notification makes held uploads look at
// the new gate at once.
void TFsPeer::set_upload_gate(TUploadGate gate, const QByteArray& user) {
    {
        std::lock_guard g(lock_);
        gate_ = gate;
        gate_user_ = user;
    }
    changed_.notify_all();
}

int TFsPeer::held_uploads() {
    std::lock_guard g(lock_);
    return held_;
}

// Gives true when the upload may be answered. A held one goes on when the gate opens or moves to
// another user, and fails when the gate turns to cut or the peer stops.
bool TFsPeer::pass_upload_gate(TPeerConnection& c, const QByteArray& user) {
    std::unique_lock g(lock_);
    const auto gated = [&](TUploadGate kind) {
        return gate_ == kind && (gate_user_.isEmpty() || gate_user_ == user);
    };
    // Not held: an open gate, or one set for another user, lets the upload pass at once.
    if (!gated(TUploadGate::hold)) return !gated(TUploadGate::cut);
    ++held_;
    // Looked at again now and then: a peer that stops ends the wait.
    while (gated(TUploadGate::hold) && !c.stopping())
        changed_.wait_for(g, std::chrono::milliseconds(100));
    --held_;
    return !gated(TUploadGate::cut) && !c.stopping();
}

std::vector<TFsPeerDownloadLog> TFsPeer::wait_downloads(size_t count, int ms) {
    std::unique_lock g(lock_);
    changed_.wait_for(g, std::chrono::milliseconds(ms), [&] { return downloads_.size() >= count; });
    return downloads_;
}

void TFsPeer::serve_download(TPeerConnection& c, TFsPeerDownloadLog& log) {
    // A copy, so that the content chosen here leaves the options alone. Later lookups win: an
    // offered file replaces the default content, and a kept one replaces both.
    TFsPeerServe kept = options_.serve;
    if (const auto it = options_.offered.find(log.name); it != options_.offered.end())
        kept.content = it->second;
    if (options_.keep_files && options_.find_file) {
        if (std::optional<QByteArray> found = options_.find_file(log.name))
            kept.content = std::move(*found);
    } else if (options_.keep_files) {
        std::lock_guard g(lock_);
        if (const auto it = kept_.find(log.name); it != kept_.end()) kept.content = it->second;
    }
    const TFsPeerServe& o = kept;
    // After a refusal one more frame is read, only to log whether the client answers with an
    // abort.
    if (o.refusal) {
        c.write(frame(o.refusal, 1));
        QByteArray f(kFrame, '\0');
        if (c.read_exact(f.data(), kFrame) && get32(f, 0) == 7021) log.got_abort = true;
        return;
    }
    const bool header = !o.skip_header;
    const std::int32_t head_size =
        o.first_piece ? std::int32_t(std::min<qsizetype>(o.content.size(), kData)) : 140;
    QByteArray rest = o.content;
    QByteArray head_data;
    if (header && o.first_piece) {
        head_data = rest.left(head_size);
        rest = rest.mid(head_size);
    } else if (header) {
        // For "OTS" the key travels as hex of its RC4 form, so the four characters of "k9Z2"
        // become eight digits; other schemes send it as it stands.
        QString key_text = o.key;
        if (o.scheme == "OTS")
            key_text = QString::fromLatin1(
                peer_rc4(o.key.toUtf8(), options_.session_key.toUtf8()).toHex());
        head_data = QByteArray(140, '\0');
        const QByteArray text = (o.scheme + "|" + key_text).toLatin1();
        head_data.replace(8, text.size(), text);
    }
    // The server counts what it stores: AES content in its enciphered length.
    qint64 stored = o.content.size();
    // Each piece of up to 4,080 bytes is padded to the next multiple of 16, a full block if it is
    // one already. For 5,000 bytes: 4,080 gives 4,096 and 920 gives 928, so 5,024 are stored and,
    // with the 140-byte key record, 5,164 announced.
    if (o.aes) {
        stored = 0;
        for (qsizetype at = 0; at < rest.size(); at += 4080)
            stored += (std::min<qsizetype>(4080, rest.size() - at) / 16 + 1) * 16;
    }
    const qint64 announced = stored + (header && !o.first_piece ? 140 : 0);
    // Only a null size_text brings in the computed size; one that is set but empty is sent as it
    // is.
    const QByteArray size_text = o.size_text.isNull() ? QByteArray::number(announced) : o.size_text;
    // 7006 is told the size as a number in the size field, the other requests as text in the data
    // area. Text that is no number becomes 0 here.
    if (log.request == 7006)
        c.write(sized_frame(7007, std::int32_t(size_text.toLongLong()), 1));
    else
        c.write(frame(7007, 1, size_text));
    QByteArray f(kFrame, '\0');
    std::optional<TPeerRc4> rc4;
    if (header) {
        if (!c.read_exact(f.data(), kFrame)) return;
        if (get32(f, 0) == 7021) {
            log.got_abort = true;
            return;
        }
        log.header_mode = get32(f, 8);
        c.write(sized_frame(7009, head_size, 1, head_data));
        // Started after the 7009 answer, so the key record itself goes out unenciphered and the
        // stream begins with the first data frame.
        if (!o.first_piece && (o.scheme == "OTS" || o.scheme == "OTP")) rc4.emplace(o.key.toUtf8());
    }
    const QByteArray aes_key = o.key.toUtf8();
    // 4,080 bytes are 255 cipher blocks; padding adds one more, which fills the 4,096-byte data
    // area exactly.
    const int piece = o.aes ? 4080 : kData;
    int frames = 0;
    // The test on frames sends one frame even for empty content, so the client still gets its end
    // frame.
    for (qsizetype at = 0; at < rest.size() || frames == 0; at += piece) {
        // The faults are looked at before a frame is sent: a value of 0 means no data frame at
        // all. The hold compares with ==, so it waits once and then goes on.
        if (o.stall_after >= 0 && frames >= o.stall_after) return c.pause(-1);
        if (o.hold_after >= 0 && frames == o.hold_after)
            std::this_thread::sleep_for(std::chrono::milliseconds(o.hold_ms));
        if (o.drop_after >= 0 && frames >= o.drop_after) return c.close();
        QByteArray block = rest.mid(at, piece);
        // Content of exactly 8,192 bytes ends with its second full frame; no empty frame follows.
        const bool last = at + piece >= rest.size();
        std::int32_t command = last && o.send_end ? 7011 : 7009;
        if (o.bad_frame_after >= 0 && frames >= o.bad_frame_after) command = 7077;
        std::int32_t n = std::int32_t(block.size());
        if (o.aes && !block.isEmpty()) {  // no content, no cipher block (nothing was stored)
            block = aes_encrypt(block, aes_key);
            n = std::int32_t(block.size());
        }
        // n keeps the real length for the size field. The zeros added here are enciphered too,
        // like those serve checks for in uploads.
        block.resize(kData, '\0');
        if (rc4) rc4->run(block);  // over the whole data area
        if (!c.write(sized_frame(command, n, 1, block))) return;
        ++frames;
        if (command == 7077) break;
    }
    // Read what the client says afterwards (an abort, or the connection closing).
    while (c.read_exact(f.data(), kFrame)) {
        // The loop ends only when a read fails, so the download is logged once the client has
        // closed, not when the last frame is sent.
        if (get32(f, 0) == 7021) log.got_abort = true;
        if (get32(f, 0) == 7009) ++log.extra_7009;
    }
}

QByteArray TFsPeer::translation_reply(TPeerConnection& c, const QByteArray& head,
                                      TFsPeerDownloadLog& log) {
    const TFsPeerServe& o = options_.serve;
    const std::int32_t command = get32(head, 0);
    // Full record lengths, including the 8 bytes serve has already read.
    const int record = command == 7450 ? 608 : command == 7451 ? 328 : 100;
    QByteArray rest(record - 8, '\0');
    if (!c.read_exact(rest.data(), rest.size())) return {};
    const QByteArray req = head + rest;
    log.request = command;
    log.request_size = get32(head, 4);
    if (command == 7452 || command == 7453) {
        const std::int32_t n = get32(req, 92);
        // Bounds the text length at 1 MiB before memory is set aside for it; the empty result
        // makes serve close without an answer, though the request is still logged.
        if (n < 0 || n > (1 << 20)) return {};
        QByteArray text(n, '\0');
        if (!c.read_exact(text.data(), n)) return {};
        log.translate_request = req + text;
        if (o.translate_delay_ms) c.pause(o.translate_delay_ms);
        const QByteArray b64 = o.translation.toBase64();
        QByteArray reply = req;
        // The answer is the request's head with the base64 length at offset 96, then the request's
        // text, then the base64: "translated", 10 bytes, is announced as 16.
        put32(reply, 96, std::int32_t(b64.size()));
        return reply + text + b64;
    }
    if (command == 7451) {
        log.translate_request = req;
        QByteArray reply = req;
        // The list's length goes into the last four bytes of the 328-byte record, and the list
        // follows it.
        put32(reply, 324, std::int32_t(o.list_text.size()));
        return reply + o.list_text;
    }
    log.translate_request = req;
    if (o.translate_delay_ms) c.pause(o.translate_delay_ms);
    QByteArray reply = req;
    // The status fills the record's last 8 bytes. They are cleared first so that a shorter text
    // ends in zeros: "SUCCESS" leaves one. Longer text is cut, which keeps the record at 608
    // bytes.
    reply.replace(600, 8, QByteArray(8, '\0'));
    reply.replace(600, std::min<qsizetype>(o.status_text.size(), 8), o.status_text.left(8));
    return reply;
}
