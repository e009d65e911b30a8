// The local socket that stands in for a program's window handle and its window messages: the
// running client listens on a socket named after its program path (instance_lock_name) in a
// runtime folder of its own user; other programs of the same user connect and send frames.
//
// Frames: one type byte, the payload's byte length as 32-bit little-endian, the payload. Type 1
// "show" (no payload), 2 a text (UTF-8), 3 a copied-data message for one window: the window
// id as 64-bit little-endian, the 32-bit data word (dwData), then the data bytes. The listener
// answers each frame with one byte (6) once it has handled it, so a sender learns that its
// message was taken. Both ends accept only a peer of their own user (SO_PEERCRED).
//
// Threads: any thread; a connection is used by one thread at a time.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

inline constexpr int kHandOverTextCap = 64 * 1024;
inline constexpr unsigned char kHandOverShow = 1;
inline constexpr unsigned char kHandOverText = 2;
inline constexpr unsigned char kHandOverCopyData = 3;
inline constexpr unsigned char kHandOverAck = 6;

// The lock name of a program path: every "\" (and "/") replaced by "_", every blank removed,
// every ":" and "." replaced by "_", in that order.
[[nodiscard]] QString instance_lock_name(const QString& program_path);
// The folder of the lock and the socket: $XDG_RUNTIME_DIR when it is a folder of ours closed
// to others, else "tandrel-<uid>" in the shared temporary folder (made 0700). When that one is
// not ours alone (another user made it first), "tandrel-runtime-<uid>" in the user's cache
// folder (made 0700), and when neither can be had, a new private folder beside the shared one
// for this process. Empty only when no folder can be made. Any thread.
[[nodiscard]] QString instance_runtime_dir();
// Why instance_runtime_dir took a folder in place of the shared one, for the start log; empty
// while it has not.
[[nodiscard]] QString instance_runtime_dir_note();
// The socket of a lock name in the folder; a path too long for a socket address is named by
// the name's hash instead.
[[nodiscard]] QString instance_socket_path(const QString& folder, const QString& name);

// True when the connected socket's peer runs as this user; its process id into *pid.
bool same_user_peer(int fd, std::int64_t* pid = nullptr);

[[nodiscard]] QByteArray hand_over_frame(unsigned char type, const QByteArray& payload);
[[nodiscard]] QByteArray copy_data_payload(std::uint64_t window, std::uint32_t data_word,
                                           const QByteArray& data);
// False for a payload shorter than its fixed head.
bool read_copy_data_payload(const QByteArray& payload, std::uint64_t& window,
                            std::uint32_t& data_word, QByteArray& data);

// One sending connection to a listener.
class TNY_hand_over_connection {
public:
    TNY_hand_over_connection() = default;
    ~TNY_hand_over_connection();
    TNY_hand_over_connection(const TNY_hand_over_connection&) = delete;
    TNY_hand_over_connection& operator=(const TNY_hand_over_connection&) = delete;

    // Connects to the socket; false when nothing listens there or the peer is another user.
    bool open(const QString& socket_path);
    // Writes one frame and waits up to timeout_ms for its acknowledgement.
    bool send(unsigned char type, const QByteArray& payload, int timeout_ms);

private:
    int fd_ = -1;
};

// Sends one copied-data message to the window through the socket and waits for it to be taken.
bool send_copy_data(const QString& socket_path, std::uint64_t window, std::uint32_t data_word,
                    const QByteArray& data, int timeout_ms);
