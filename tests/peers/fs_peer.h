// A file-server peer for uploads: speaks the 4,108-byte frame conversation (7001, 7002/7102,
// 7003, the 7004 key record, 7004 blocks, 7205 -> 7005), recovers the per-file key from the key
// record and deciphers every block with its own cipher code (RC4 over the whole data area of
// each frame, or AES-256-CBC per frame), and keeps what it received. Faults: refuse the login
// or the file, stall or drop after some blocks, or end with a reply other than 7005.
#pragma once

#include <QByteArray>
#include <QString>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

#include "peers/peer_server.h"

enum class TFsPeerFault {
    none,
    refuse_login,     // answer 7001 with 7021
    refuse_file,      // answer 7002/7102 with 7021
    stall_after,      // stop reading after fault_blocks blocks (until the peer stops)
    drop_after,       // close the connection after fault_blocks blocks
    stall_end,        // read 7205, never answer
    wrong_end_reply,  // answer 7205 with 7021 instead of 7005
};

struct TFsPeerOptions {
    QString session_key;  // RC4 key of the "OTS" per-file key
    QString aes_key;      // key that enciphers the "AES-256" per-file key
    QString stored_name = QStringLiteral("svr_0001.dat");  // sent back in 7005
    TFsPeerFault fault = TFsPeerFault::none;
    int fault_blocks = 0;
    bool keep_data = true;  // false: only count the bytes (benchmarks)
};

struct TFsPeerUpload {
    QByteArray user_id;
    std::int32_t login_mode = 0;
    std::int32_t announce_command = 0;
    std::int32_t announce_mode = 0;
    QString file_name;
    std::int32_t key_size = 0;
    std::int32_t key_mode = 0;
    QString key_header;
    std::vector<std::int32_t> block_sizes;
    std::vector<std::int32_t> block_modes;
    QByteArray data;  // deciphered
    qint64 byte_count = 0;
    std::int32_t end_mode = 0;
    bool got_end = false;
    bool got_abort = false;
    bool decipher_failed = false;
    bool finished = false;  // the connection has ended
};

class TFsPeer {
public:
    explicit TFsPeer(TFsPeerOptions options);
    [[nodiscard]] quint16 port() const { return server_->port(); }
    [[nodiscard]] int accepted() const { return server_->accepted(); }
    // Waits up to ms until count connections have ended; then the uploads so far.
    std::vector<TFsPeerUpload> wait_uploads(size_t count, int ms = 5000);
    void stop() { server_->stop(); }

private:
    void serve(TPeerConnection& c);
    TFsPeerOptions options_;
    std::mutex lock_;
    std::condition_variable changed_;
    std::vector<TFsPeerUpload> uploads_;
    std::unique_ptr<TPeerServer> server_;
};
