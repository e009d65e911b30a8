// A file-server peer for uploads: speaks the 4,108-byte frame conversation (7001, 7002/7102,
// 7003, the 7004 key record, 7004 blocks, 7205 -> 7005; a backup ends with 7005 -> 7005), recovers
// the per-file key from the key record and deciphers every block with its own cipher code (RC4 over
// the whole data area of each frame, or AES-256-CBC per frame), and keeps what it received. Faults:
// refuse the login or the file, stall or drop after some blocks, or end with a reply other than
// 7005.
//
// Downloads: after the login, a file request (7206, 7106 or the migrated-file 7006) is
// answered as TFsPeerServe says: a refusal, a size text, the key record or first content
// piece for 7009, then the content in data frames (RC4 over the whole data area, or AES per
// 4,080 bytes) ending with 7011, or cut, stalled or without the end frame.
// Translations: 7452/7453 (100-byte head and text), 7451 (328) and 7450 (608) records.
#pragma once

#include <QByteArray>
#include <QString>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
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

struct TFsPeerServe {
    QByteArray content;                      // the file
    QString scheme = QStringLiteral("OTS");  // key record scheme: "OTS", "OTP", "NO"
    QString key = QStringLiteral("k9Z2");    // the per-file key
    bool aes = false;          // content in AES frames (".UXAES"); key = the header key
    bool first_piece = false;  // ".MIG"/external: the 7009 answer is content
    int refusal = 0;           // non-zero: the file request is answered with this
    QByteArray size_text;      // announced size; empty: the size the client must count
    bool send_end = true;      // the last frame is 7011 (else 7009)
    int stall_after = -1;      // >= 0: silence after that many data frames
    int drop_after = -1;       // >= 0: the connection closed after that many
    int bad_frame_after = -1;  // >= 0: a frame with an unknown command after that many
    bool skip_header = false;  // expect no 7009 (server names with a backslash)
    // >= 0: after that many data frames the reply waits hold_ms before it goes on (a slow
    // server; the client may give up meanwhile).
    int hold_after = -1;
    int hold_ms = 0;
    // Translations.
    QByteArray translation = "translated";  // text of 7452/7453 replies (sent as base64)
    QByteArray list_text = "[]";            // 7451
    QByteArray status_text = "SUCCESS";     // 7450
    int translate_delay_ms = 0;
};

// The release package exchange: 7019 (88 bytes) -> 7015 {cmd, total, n} + hash + file, and the
// old 7013 (4,108 bytes) -> 7014 {cmd, total} + file. The faults change what the head says.
struct TFsPeerUpgrade {
    QByteArray package;              // the file sent
    QByteArray hash;                 // hash field as sent; empty: the package's MD5 in hex
    std::int32_t reply_command = 0;  // 0: 7015 or 7014 as asked
    std::int32_t hash_length = -1;   // >= 0: announced in place of the hash field's size
    qint64 total = -1;               // >= 0: announced in place of the real total
    qint64 cut_after = -1;           // >= 0: close after that many file bytes
};

struct TFsPeerOptions {
    QString session_key;  // RC4 key of the "OTS" per-file key
    QString aes_key;      // key that enciphers the "AES-256" per-file key
    QString stored_name = QStringLiteral("svr_0001.dat");  // sent back in 7005
    TFsPeerFault fault = TFsPeerFault::none;
    int fault_blocks = 0;
    bool keep_data = true;   // false: only count the bytes (benchmarks)
    TFsPeerServe serve;      // downloads and translations
    TFsPeerUpgrade upgrade;  // the release package exchange
    // Each upload is kept under a server name of its own ("svr_<n>.dat") and a later download
    // of that name gets its content (under serve's scheme and key); other names get serve's.
    bool keep_files = false;
    // Files offered from the start by server name (program packages); served like kept ones.
    std::map<QByteArray, QByteArray> offered;
    // Where kept uploads last (a server's store): keep_file holds an upload under its server
    // name before the answer names it (false: the upload fails, answered 7021), find_file gives
    // a kept file back by its name (nullopt: none kept so). With them nothing kept stays in
    // memory, and the names go on after kept_before (the number of files an earlier run kept).
    // Worker threads.
    std::function<bool(const QByteArray& name, const QByteArray& content)> keep_file;
    std::function<std::optional<QByteArray>(const QByteArray& name)> find_file;
    int kept_before = 0;
    quint16 port = 0;  // 0: an ephemeral port (last, so brace initialisers keep working)
};

struct TFsPeerDownloadLog {
    QByteArray login_data;
    std::int32_t login_size = 0, login_mode = 0;
    std::int32_t request = 0, request_size = 0, request_mode = 0;
    QByteArray name;  // the requested server name
    std::int32_t header_mode = -1;
    int extra_7009 = 0;  // 7009 frames after the header request (plug-in)
    bool got_abort = false;
    QByteArray translate_request;  // the whole translation request as received
    QByteArray upgrade_request;    // the whole release package request as received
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

// The frame helpers of the file-server peers: a 4,108-byte frame {command, size, mode, data}
// zero-filled (data cut to 4,096 bytes), and a little-endian 32-bit field of a buffer.
[[nodiscard]] QByteArray fs_peer_frame(std::int32_t command, std::int32_t size, std::int32_t mode,
                                       const QByteArray& data = {});
[[nodiscard]] std::int32_t fs_peer_get32(const QByteArray& b, int offset);

class TFsPeer {
public:
    explicit TFsPeer(TFsPeerOptions options);
    [[nodiscard]] quint16 port() const { return server_->port(); }
    [[nodiscard]] int accepted() const { return server_->accepted(); }
    // Waits up to ms until count connections have ended; then the uploads so far.
    std::vector<TFsPeerUpload> wait_uploads(size_t count, int ms = 5000);
    void stop() { server_->stop(); }
    // Waits up to ms until count download or translation connections have ended.
    std::vector<TFsPeerDownloadLog> wait_downloads(size_t count, int ms = 5000);
    // The end of an upload (7205) is answered at once (open), waits while held, or is cut off
    // without an answer (the connection closed), as the gate stands when it comes or changes;
    // with a user, only that user's uploads wait or are cut.
    enum class TUploadGate { open, hold, cut };
    void set_upload_gate(TUploadGate gate, const QByteArray& user = {});
    // Uploads whose end waits at the gate now.
    [[nodiscard]] int held_uploads();

private:
    void serve(TPeerConnection& c);
    // False when the upload's end is to be cut off.
    bool pass_upload_gate(TPeerConnection& c, const QByteArray& user);
    void serve_download(TPeerConnection& c, TFsPeerDownloadLog& log);
    // Reads the rest of a release package request after head and answers it.
    void serve_upgrade(TPeerConnection& c, const QByteArray& head, TFsPeerDownloadLog& log);
    // Reads a translation request into log and returns the answer ("" when the read failed).
    QByteArray translation_reply(TPeerConnection& c, const QByteArray& head,
                                 TFsPeerDownloadLog& log);
    std::vector<TFsPeerDownloadLog> downloads_;
    TFsPeerOptions options_;
    std::mutex lock_;
    std::condition_variable changed_;
    std::vector<TFsPeerUpload> uploads_;
    std::map<QByteArray, QByteArray> kept_;  // keep_files: content by server name
    int kept_count_ = 0;                     // keep_files: names given so far
    TUploadGate gate_ = TUploadGate::open;
    QByteArray gate_user_;
    int held_ = 0;
    std::unique_ptr<TPeerServer> server_;
};
