// A file-server peer that keeps backups: the upload conversation of the backup window (7001,
// 7002 -> 7003, the 140-byte key frame and the enciphered pieces as 7004, 7005 -> 7005 with the
// stored name) stores the frames as they came, under the announced file name; the download
// conversation (7001, 7206 name -> 7007 with the total size, 7009 -> the key frame, then the
// pieces with the same boundaries, the last one as 7011) gives them back. With the
// installation's key it also deciphers a stored backup, so that tests can read the archive.
// Faults: no such backup, an empty piece in the middle, a drop after some pieces.
#pragma once

#include <QByteArray>
#include <QString>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "peers/peer_server.h"

struct TFsBackupFrame {
    std::int32_t size = 0;
    QByteArray data;  // the data area's first size bytes
};

struct TFsBackupPeerLog {
    std::int32_t login_size = -1;
    QByteArray user_id;
    std::int32_t request = 0;  // 7002 or 7206
    QString name;
    bool got_end = false;
    int sent_pieces = 0;
};

struct TFsBackupPeerOptions {
    QString aes_key;              // the installation's key, for reading stored backups
    bool empty_piece = false;     // a piece of length 0 before the second piece
    int drop_after_pieces = -1;   // >= 0: the download connection closes after that many
    std::int32_t frame_mode = 2;  // the mode field of the answers
};

class TFsBackupPeer {
public:
    explicit TFsBackupPeer(TFsBackupPeerOptions options = {});
    [[nodiscard]] quint16 port() const { return server_->port(); }
    void stop() { server_->stop(); }

    // Stored frames by name (a copy).
    [[nodiscard]] std::map<QString, std::vector<TFsBackupFrame>> stored() const;
    void store(const QString& name, std::vector<TFsBackupFrame> frames);
    // The stored backup deciphered; empty when absent or unreadable.
    [[nodiscard]] QByteArray archive(const QString& name) const;
    // Waits up to ms until count connections have ended.
    std::vector<TFsBackupPeerLog> wait_logs(size_t count, int ms = 5000);

private:
    void serve(TPeerConnection& c);
    TFsBackupPeerOptions options_;
    mutable std::mutex lock_;
    std::condition_variable changed_;
    std::map<QString, std::vector<TFsBackupFrame>> stored_;
    std::vector<TFsBackupPeerLog> logs_;
    std::unique_ptr<TPeerServer> server_;
};
