// TNY_ns_packet_object: the client of the notification server (NS), the one long-lived
// connection of a logged-in user. Execute logs in (connect, three workers, NS_CONNECT); the
// receive worker reads every packet and hands pushed ones to the main thread through the
// receive queue (core/work_queue.h); the send-queue worker writes queued packets; the keep-alive
// worker runs a pass a second (due schedules, idle, automatic logout, keep-alive record).
//
// Threads:
// - Main thread only: Execute, Connect, DisConnect, DisConnectNormal, the etc socket, DoProcess,
//   recieved_ns_connect, reconnect_loop, the destructor, and every event set-up.
// - The receive worker is the only reader of the NS socket; the send-queue worker its regular
//   writer. One write lock serves it and the receive worker's NS_CHECK_SEND echo, so every
//   packet reaches the socket whole.
// - A link lost on a worker (peer close, broken stream, server close) marks the flags there and
//   posts the teardown (join the workers, close the socket, FOnTCPDisconnect) to the main
//   thread, so the reconnect loop never runs on a worker.
// - Flags read across threads are atomics; the texts behind a lock, read by copy.
// - Events fire on the thread named at each one.
#pragma once

#include <QByteArray>
#include <QString>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "core/callbacks.h"
#include "core/ny_thread.h"
#include "core/work_queue.h"
#include "net/fs_client.h"  // TNY_error_position
#include "net/network_component.h"
#include "ns/ns_replies.h"

class QObject;
class TNY_tcp_client;

enum TNY_kind_idle { uki_none, uki_idle, uki_fwd, uki_wake };

// ---- presence: work messages, state lists and the own-state change record ------------------

inline constexpr int NS_NEW_STATE_LIST = 4109;
inline constexpr int NS_STATE_LIST = 4110;
inline constexpr int NS_PHONE_STATE_LIST = 4111;
inline constexpr int DATA_VELMOR_CHANGED_STATE = 99947;
inline constexpr int DATA_VELMOR_CHANGED_STATE_ALERT = 99948;
inline constexpr int DATA_VELMOR_AUTO_IDLE = 99969;
inline constexpr int DATA_VELMOR_AUTO_IDLE_CLICK = 99970;
inline constexpr int DATA_VELMOR_AUTO_IDLE_LOCK = 99978;

// One user's presence change on its way to the main thread. user_gubun: "STATE" (presence),
// "PHONE-STATE" (telephone state) or "ALERT" (a watched buddy came online). user_state is the
// server's state code as text; user_send_state marks the own state announced by this client;
// user_pos tells where the record was made or copied (for the log). Plain values: copy freely.
// It lives here because the notification client makes the own-state record; the presence
// queue (model/presence_queue.h) makes the others.
class TNY_changed_dadi_state : public TNY_work_object {
public:
    QString user_gubun, user_id, user_state, user_phone_state, user_exstate, user_connect_type,
        user_mobile_logout;
    bool user_send_state = false;
    QString user_pos;

    // Copies every field of other and sets user_pos to position.
    void Assigned(const TNY_changed_dadi_state& other, const QString& position);
    [[nodiscard]] QString work_object_class() const override {
        return QStringLiteral("TNY_changed_dadi_state");
    }
    [[nodiscard]] QString work_object_user_id() const override { return user_id; }
};

// The server's state code (as text) of a state image index, as the presence-server records map
// it: 1 and 2 give "1", 3 to 8 their index - 1, anything else "0".
[[nodiscard]] QString ns_state_code_of_image_index(int index);
// The work message the main window posts for an idle result: 99969 for uki_idle, 99978 for
// uki_fwd, 99970 for uki_wake, 0 for uki_none.
[[nodiscard]] int idle_work_message(TNY_kind_idle kind);

class TNY_ns_packet_object;
using TNY_ns_notify_event = std::function<void(TNY_ns_packet_object* Sender)>;
using TNY_message_process_recieved =
    std::function<void(TNY_ns_packet_object* Sender, TNY_message_recieved_data& record)>;
using TNY_ns_error_event = std::function<void(TNY_ns_packet_object* Sender, const QString& text,
                                              TNY_error_position position)>;
using TNY_ns_logout_event = std::function<void(TNY_ns_packet_object* Sender, const QString& text)>;
using TNY_ns_idle_event = std::function<void(TNY_ns_packet_object* Sender, TNY_kind_idle kind)>;
using TNY_ns_send_queue_thread = TNY_queue_thread<TNY_message_send_data>;

// The NS workers alive, by thread handle. Main thread only.
[[nodiscard]] std::map<int, TNY_thread*>& ns_thread_dictionary();

// The pauses of the connection; tests shorten them.
struct TNY_ns_timings {
    int body_wait_ms = 20000;       // silence allowed while a packet body arrives
    int read_slice_ms = 50;         // how often a blocked read looks at its stop flag
    int keep_alive_pass_ms = 1000;  // between keep-alive passes
    int keep_alive_unit_ms = 1000;  // one "second" of Env_user_keep_alive
    int idle_check_ms = 1000;       // between idle checks
    int reconnect_tries = 10;
    int reconnect_pause_ms = 3000;  // before each reconnect try
};

// What the login record takes from the settings, the server rules and the own profile. Set by
// the main window before Execute.
struct TNY_ns_login_texts {
    QString rule_codes;    // the rule codes DS delivered, each followed by BEL
    QString button_codes;  // the button group codes, BEL-separated
    QString group_code;    // the own profile's group code
    QString org1, org2;
    QString org3 = QStringLiteral("ORG001");
};

class TNY_ns_packet_object : public TNY_network_component, public TNY_recv_data_client {
public:
    explicit TNY_ns_packet_object(const TNY_net_options& options = {});
    // Announces the offline state (a 4010 record with state 8) when connected, then disconnects
    // normally and joins the workers.
    ~TNY_ns_packet_object() override;

    TNY_ns_timings Timings;
    TNY_ns_login_texts LoginTexts;
    // The answers that waiting callers read (ns/ns_requests.h).
    TNY_ns_replies Replies;

    // ---- events (set on the main thread before Execute)
    TNY_message_process_recieved FOnProcessRecieved;  // main thread (DoProcess)
    TNY_ns_error_event FOnError;                      // the reporting thread
    TNY_ns_logout_event FOnLogOut;                    // receive worker
    TNY_ns_idle_event FOnCheckIdle;                   // keep-alive worker
    TNY_ns_notify_event FOnCheckAutoClose;            // keep-alive worker
    TNY_ns_notify_event FOnTCPConnect;                // main thread
    TNY_ns_notify_event FOnTCPDisconnect;             // main thread
    TNY_ns_notify_event FOnTCPEtcDisconnect;          // main thread
    // Runs scheduled jobs on the main thread (through the callback queue).
    TNY_callback_value_array Fcallback_key_array;
    // A reply a synchronous caller waits for (4256, 4272, 4640, 4641, 4654-4656, 4684, 4759,
    // 4800, 4804), with the whole packet, after store_ns_reply has stored it. Receive worker.
    std::function<void(int command, const QByteArray& packet)> FOnReplyPacket;
    // A presence list (4109, 4110: phone false; 4111: phone true) with its body, for the
    // presence queue. Main thread (from recieved_ns_state_list and its twin).
    std::function<void(bool phone, const QString& list)> FOnStateList;
    // Re-announces the watched friends after a reconnect (the friends request). Main thread.
    std::function<void()> FOnRegisterFriends;
    // Refreshes the server list before a reconnect try; false skips the try. Main thread.
    std::function<bool()> FOnReconnectServerInfo;

    // ---- connection (main thread)
    bool Connect();
    void DisConnect();
    void DisConnectNormal();
    bool ConnectEtc();
    void DisConnectEtc();
    // Ends the client's work for good, as the program's close does before the queues and the
    // handlers go: announces the offline state when connected, drops the link events,
    // disconnects normally and joins the workers, so no worker reaches a queue or a handler
    // afterwards. Harmless when called again; the destructor calls it.
    void end_link();
    // Logs in: connects when needed (two tries; one 99341 report on failure, nothing started),
    // replaces the workers, queues NS_CONNECT and announces the reconnect state.
    bool Execute();
    // The reconnect after a lost link: nothing unless NeedReConnect; sets reconnecting and makes
    // up to Timings.reconnect_tries tries, Timings.reconnect_pause_ms apart, each refreshing the
    // server list and connecting. Success posts work message 99946 (the main window's handler
    // calls Execute); failure clears reconnecting and posts 100025. Returns the success. Stops
    // early, without a post, when a normal disconnect happens meanwhile. Main thread.
    bool reconnect_loop();

    // ---- sending
    // Queues a built packet. False, and the packet is not sent, when not connected, without a
    // send worker, when the worker is stopping, or when 5,001 sends already wait (reported
    // through FOnError). Any thread; the caller keeps its buffer.
    bool add_send_data(int command, const QByteArray& packet);
    // The chat packets (SB_CHAT_DATA) the lost link's send worker still held, never written,
    // oldest first; taken once. Main thread.
    [[nodiscard]] std::vector<QByteArray> take_unwritten_chat_packets();
    // What a packet writer reports when the link is down: "[<writer>] [Did not
    // NS_client.Connected]..." through the error event.
    void report_not_connected(const QString& writer);
    // Writes a packet now under the write lock. Any thread.
    bool send_data(int command, const char* data, int count);
    bool send_data_etc(int command, const char* data, int count);
    // The presence record (4010 or 99999); false without doing anything when not connected.
    bool send_state_packet(int command, const QString& user_id, bool reconnect_mark, int state);

    // ---- the main-thread queue
    void DoProcess(std::unique_ptr<TNY_message_recieved_data> record) override;
    // Queues a received packet; chat lines during a resume or reconnect as the client decides.
    void add_msg_data(int command, int size, const QByteArray& packet);
    // Queues a work message. With one of 99944, 99947, 99948, 99995, 99996 the record owns the
    // object; otherwise it stays the caller's. first: ahead of every queued record. Any thread.
    void add_msg_data_work(int command, TNY_work_object* object, const QString& user_ids,
                           const QString& data, const QString& tmp_data, bool first = false);

    // ---- the login answer (main thread, from the dispatcher): server-time offset, keep-alive
    // gate, then either the reconnect's friends and after_login or the first login's 99994.
    void recieved_ns_connect(const QByteArray& packet, const std::function<void()>& enable_panel,
                             const std::function<void()>& after_login);

    // ---- receiving without a socket
    // Fills dest with up to n bytes of a stream and returns how many (> 0), or 0 at its end.
    using TNY_ns_stream_read = std::function<qint64(char* dest, qint64 n)>;
    // Runs the receive worker's passes on the calling thread over bytes from read instead of
    // the socket, until the stream ends or a pass gives up the link (which then goes down as a
    // lost link does). Pushed packets are queued as usual. Main thread, with no workers
    // running; for tests that feed the loop in-process.
    void receive_from(const TNY_ns_stream_read& read);

    // ---- presence and idle
    [[nodiscard]] TNY_kind_idle check_idle();
    [[nodiscard]] bool check_auto_close() const;
    [[nodiscard]] bool is_online(int kind) const;
    // Tells the main thread that the own state (a state image index) changed: queues work
    // message 99947 owning a "STATE" change record of the own id with the send flag set.
    // Any thread.
    void send_user_state(int state);
    // The main window's idle handler: posts idle_work_message(kind) unless it is 0. Any thread.
    void post_idle_work(TNY_kind_idle kind);
    // The presence-list packets (whole packet, head included): log the body and, when it is not
    // empty, hand it to FOnStateList. Main thread (the dispatcher).
    void recieved_ns_state_list(const QByteArray& packet);
    void recieved_ns_phone_state_list(const QByteArray& packet);

    // ---- properties
    [[nodiscard]] bool Connected() const { return FConnected.load(); }
    [[nodiscard]] bool ConnectedEtc() const { return FConnectedEtc.load(); }
    [[nodiscard]] bool NeedReConnect() const { return FNeedReConnect.load(); }
    [[nodiscard]] QString user_id() const;
    void set_user_id(const QString& id);
    [[nodiscard]] int user_state() const { return Fuser_state.load(); }
    // Also stores Env_user_state (on the main thread).
    void set_user_state(int state);
    [[nodiscard]] bool reconnecting() const { return Freconnecting.load(); }
    // True also closes the keep-alive gate.
    void set_reconnecting(bool on);
    // True while reconnecting and while the answer to a renewal's login runs its renewal steps:
    // a line that came on the new link first ended the reconnecting state already. Main thread.
    [[nodiscard]] bool renewing() const { return Freconnecting.load() || Frenewing; }
    [[nodiscard]] QString FError() const;
    [[nodiscard]] QString Fsalert_result() const { return Replies.Fsalert_result.get(); }
    [[nodiscard]] TNY_tcp_client& tcp_client() { return *FTCP_client; }
    [[nodiscard]] int worker_count() const;
    // Grows when a link ends and when a new one starts: what was sent under another value went
    // on an earlier link. Any thread.
    [[nodiscard]] std::uint64_t link_generation() const { return link_generation_.load(); }

    std::atomic<int> Fcommand{-1};
    std::atomic<bool> FConnected{false}, FConnectedEtc{false}, FAutoLogoutTime{false},
        FNeedReConnect{false}, FCheckIdleState{false}, Freconnecting{false}, Fhide_login{false},
        FOccursError{false}, FCanSendKeepAlive{false}, FNormalDisconnect{false},
        FIsAutoAbsent{false};
    std::atomic<int> Fuser_state{8}, FIdle_user_state{8};
    // Set with the reconnecting state and kept when a line on the new link ends it: the answer
    // to the renewal's login still runs the renewal's steps. Frenewing: main thread only.
    std::atomic<bool> Frenewal_pending{false};
    bool Frenewing = false;
    // The reconnect tries let events run between them (their pauses, the server's address): a
    // login started meanwhile (after a logout) takes the link over, and the tries end quietly.
    // Main thread.
    bool Freconnect_tries_running = false;
    std::uint64_t Flogin_epoch = 0;
    std::atomic<TNY_kind_idle> Fkind_idle{uki_none};

    // ---- error reporting shared by the NS code
    void DoNetworkError(const QString& text, bool Ahint, int Alang_code);
    void DoError(const QString& text, TNY_error_position position);
    void DoLogOut(const QString& text);
    void DoTCPConnect();
    // The link is gone (any thread): flags, then the teardown on the main thread.
    void tcp_disconnected();

private:
    void start_workers();
    void kill_thread_used_in_ns_client();
    void DoBeforeDisconnect();
    void join_workers();
    // Joins the workers, closes the socket and fires FOnTCPDisconnect once per link.
    void DoTCPDisconnect(std::uint64_t generation);
    void post_to_main(std::function<void()> fn);
    [[nodiscard]] TNY_error_position recv_error_position() const;

    void recv_thread_execute(TNY_thread* worker);
    void send_queue_thread_execute(TNY_thread* worker);
    void keep_alive_thread_execute(TNY_thread* worker);
    void keep_alive_wait(TNY_thread* worker);
    void route_packet(TNY_thread* worker, int command, const QByteArray& packet);
    // Reads exactly count bytes in slices; silence_ms 0 waits without bound. Returns 1 read,
    // 0 stopped, -1 failed (logged and reported as the socket helpers do).
    int read_exact(TNY_thread* worker, char* dest, qint64 count, int silence_ms);
    // The receive worker gives up the link: tcp_disconnected and stop.
    void drop_link(TNY_thread* worker);

    std::unique_ptr<TNY_tcp_client> FTCP_client;
    std::unique_ptr<TNY_tcp_client> FTCP_etc_client;
    const TNY_ns_stream_read* stream_read_ = nullptr;  // set only inside receive_from
    // Bytes the receive worker read from the socket ahead of the packet it takes apart: one
    // read brings in many small packets. Only the receive worker uses it; emptied when a link's
    // workers start.
    QByteArray in_buf_;
    qsizetype in_pos_ = 0, in_len_ = 0;
    std::unique_ptr<QObject> context_;  // lives on the main thread; posted calls die with it

    // The workers, made, stopped and joined by the main thread. A sender on another thread
    // reaches the keep-alive and send-queue workers only through a copy taken with
    // shared_worker, so a worker that the main thread drops meanwhile stays alive (stopped,
    // refusing work) until that sender is done with it. The main thread reads these without
    // the lock and changes them only under it.
    std::unique_ptr<TNY_thread> FRecvThread;
    std::shared_ptr<TNY_thread> FKeepAliveThread;
    std::shared_ptr<TNY_ns_send_queue_thread> FSendDataQueueThread;
    std::vector<QByteArray> unwritten_chat_packets_;  // main thread
    mutable std::mutex workers_lock_;
    template <typename T>
    [[nodiscard]] std::shared_ptr<T> shared_worker(const std::shared_ptr<T>& worker) const {
        std::lock_guard g(workers_lock_);
        return worker;
    }

    std::mutex write_lock_;  // one packet at a time on the NS socket
    std::mutex wake_lock_;   // the keep-alive worker's pause
    std::condition_variable wake_cv_;
    mutable std::mutex text_lock_;
    QString Fuser_id_, FError_;
    QByteArray Fansi_user_id_;

    // Link bookkeeping (main thread): which link the posted teardown belongs to.
    std::atomic<std::uint64_t> link_generation_{0};
    bool link_up_ = false;

    // Keep-alive worker only.
    QString FLastCheckDate;
    std::int64_t last_idle_check_ms_ = 0;
};
