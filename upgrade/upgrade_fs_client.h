// The upgrade program's file-server client: one request for the release package on one
// connection, in either generation of the exchange.
//
//   new: 7019 {cmd, 88, 60-byte ANSI user id, 20-byte version text} ->
//        7015 {cmd, total, n} + n-byte MD5 text + the file
//   old: 7013 {cmd, 4108, 0, 51-byte UTF-8 user id, zeros} -> 7014 {cmd, total} + the file
//
// The file is streamed to "<file>.part" in blocks of at most 8192 bytes and renamed over the
// file only when it is whole; a failure or a cancel removes only the ".part".
//
// Main thread: every wait keeps the event loop running, so cancel_download can be called from
// a click while Execute runs.
#pragma once

#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>

#include "net/network_component.h"

class TNY_tcp_client;

using TNY_progress = std::function<void(qint64 Acur_write, qint64 Atotal_write)>;

inline constexpr int kUpgradeCommandDownload = 1000;

class TNY_fs_packet_object : public TNY_network_component {
public:
    explicit TNY_fs_packet_object(const TNY_net_options& options = {});
    ~TNY_fs_packet_object() override;

    // The exchange: the old one (7013/7014) when set.
    bool old_exchange = false;
    qint32 command = -1;
    qint32 version = 0;
    QStringList params;  // [0] destination folder, [1] file name
    TNY_progress OnProgress;

    void set_user_id(const QString& id) { user_id_ = id; }
    [[nodiscard]] const QString& user_id() const { return user_id_; }
    [[nodiscard]] const QString& hash() const { return hash_; }
    [[nodiscard]] const QString& error() const { return error_; }
    [[nodiscard]] int result_code() const { return result_code_; }
    [[nodiscard]] bool connected() const { return connected_; }

    bool Connect();
    void DisConnect();
    // Runs the command (1000: the package download). True only when the download completed.
    // Every failure reaches CallbackErrorEvent (Ahint true); unless no_disconnect the
    // connection is closed at the end.
    bool Execute(bool no_disconnect = false);
    // The running download stops after the block in hand (result 2, the file removed).
    void cancel_download() { cancel_ = true; }

    // The requests as they go on the wire.
    [[nodiscard]] QByteArray new_request() const;
    [[nodiscard]] QByteArray old_request() const;

private:
    // 1 complete, 2 cancelled, -1 failed (error_ set).
    int download();
    int fail(const QString& text);
    void report(const QString& text, bool hint);

    TNY_tcp_client* client_;
    QString user_id_, hash_, error_;
    int result_code_ = 0;
    bool connected_ = false;
    std::atomic<bool> cancel_{false};
};
