// One running copy of the client per program path. The copy that holds the lock file (named
// after its program path) listens on a local socket of the same name; a second start of the
// same path finds the lock taken, hands its command-line words over through the socket and
// exits. The lock is an flock(2) lock, so it dies with its process: a lock file left behind
// by a crash does not stop the next start.
//
// Hand-over frames as platform/hand_over_socket.h gives them ("show", texts and copied-data
// messages); a frame of another type, or longer than kHandOverTextCap, ends that connection,
// logged.
//
// Also here: the start log "nyx_start.log".
//
// Threads: main thread.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "platform/hand_over_socket.h"  // the names, frames and sending side

class QLocalServer;

// A copied-data message for a window of this program: the window id, the data word, the data
// bytes and the sender's process id.
using TNY_copy_data_handler = std::function<void(std::uint64_t window, std::uint32_t data_word,
                                                 const QByteArray& data, std::int64_t pid)>;

class TNY_single_instance {
public:
    // folder: where the lock and the socket lie (empty: instance_runtime_dir()).
    explicit TNY_single_instance(const QString& program_path, const QString& folder = {});
    // Stops listening, removes the socket and releases the lock.
    ~TNY_single_instance();
    TNY_single_instance(const TNY_single_instance&) = delete;
    TNY_single_instance& operator=(const TNY_single_instance&) = delete;

    [[nodiscard]] const QString& name() const { return name_; }
    [[nodiscard]] QString socket_path() const;
    // Takes the lock, retrying for up to wait_ms (a restart waits for the copy that is
    // ending). False when another process holds it.
    bool acquire(int wait_ms = 0);
    [[nodiscard]] bool owned() const { return fd_ >= 0; }
    // The lock file's descriptor (-1 when not held), for the start log.
    [[nodiscard]] int lock_handle() const { return fd_; }

    // A second start: "show", then each word in order, each waiting for its acknowledgement
    // (timeout_ms per frame). False when the running copy cannot be reached or stops
    // answering.
    bool hand_over(const QStringList& words, int timeout_ms = 5000) const;

    // The running copy: listens on the socket (a stale socket file is replaced); show and
    // on_text run on the main thread, in arrival order, before the frame is acknowledged.
    bool listen(std::function<void()> show, std::function<void(const QString&)> on_text);
    // Where copied-data messages go (on the main thread, before their acknowledgement); without
    // a handler they are acknowledged and dropped.
    void set_copy_data_handler(TNY_copy_data_handler handler) {
        on_copy_data_ = std::move(handler);
    }

private:
    QString folder_, name_;
    int fd_ = -1;
    QLocalServer* server_ = nullptr;
    std::function<void()> show_;
    std::function<void(const QString&)> on_text_;
    TNY_copy_data_handler on_copy_data_;
};

// The start log: its lines, saved whole into "nyx_start.log" of the first folder that takes
// it (the program folder, else the program data folder); errors are swallowed.
class TNY_start_log {
public:
    void add(const QString& line) { lines_ << line; }
    [[nodiscard]] const QStringList& lines() const { return lines_; }
    void save(const QStringList& folders) const;

private:
    QStringList lines_;
};
