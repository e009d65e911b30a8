// One running copy of the client per program path. The copy that holds the lock file (named
// after its program path) listens on a local socket of the same name; a second start of the
// same path finds the lock taken, hands its command-line words over through the socket and
// exits. The lock is an flock(2) lock, so it dies with its process: a lock file left behind
// by a crash does not stop the next start.
//
// Hand-over frames: one type byte (1 "show", 2 a text), the text's byte length as 32-bit
// little-endian, then the UTF-8 text; the listener answers each frame with one byte (6) once
// it has handled it. Both ends accept only a peer of their own user (SO_PEERCRED); a frame
// of another type, or longer than kHandOverTextCap, ends that connection, logged.
//
// Also here: the start log "nyx_start.log".
//
// Threads: main thread.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QLocalServer;

inline constexpr int kHandOverTextCap = 64 * 1024;
inline constexpr unsigned char kHandOverShow = 1;
inline constexpr unsigned char kHandOverText = 2;
inline constexpr unsigned char kHandOverAck = 6;

// The lock name of a program path: every "\" (and "/") replaced by "_", every blank removed,
// every ":" and "." replaced by "_", in that order.
[[nodiscard]] QString instance_lock_name(const QString& program_path);

// The folder of the lock and the socket: $XDG_RUNTIME_DIR when it is a folder of ours closed
// to others, else /tmp/tandrel-<uid> (made 0700, refused when it is not ours).
[[nodiscard]] QString instance_runtime_dir();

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

private:
    QString folder_, name_;
    int fd_ = -1;
    QLocalServer* server_ = nullptr;
    std::function<void()> show_;
    std::function<void(const QString&)> on_text_;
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
