// A notification-server peer: answers the login (4006) with the 188-byte record carrying its
// UTC time at offset 172, records every packet the client sends (4006, the 4090 echo, 99999,
// 4010 ...), and on request pushes packets to the client (opaque presence, chat and memo
// frames, 4090 send checks, 4998/4999, raw bytes), replays a burst of packets in one write,
// stops reading (so the client's writes back up), or drops the connection.
//
// Pushes go to the newest connection; they may come from any thread.
#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "peers/peer_server.h"

struct TNsPeerOptions {
    bool answer_connect = true;
    QByteArray server_utc = "20260303120000";  // offset 172 of the 4006 answer; empty: now
    bool close_on_connect = false;             // drop the link right after reading a 4006
    // Relays chat records (5003, 5010) to the other logged-in connections whose user id is in
    // the record's destination ids (the login record names each connection's user); a read
    // receipt (15031) also goes back to the reader, and a member change (5010 with 15001 or
    // 15041) to the member who made it, as a server tells every member.
    bool relay_chat = false;
    // A member's count of the room's lines he has not read, asked after a relayed line or read
    // receipt is kept, outside the peer's lock (the count the room's members are told, 4249);
    // unset: the lines the peer relayed to him since it started, a receipt clearing them.
    std::function<int(const QString& room, const QString& user)> unread_count;
    // Sees every chat record (5003, 5010) a client sends, its body without the 8-byte head; on
    // the connection's thread. It answers the line key the server keeps the line under, or
    // nothing: a key other than the sender's is relayed in its place, and the sender is told
    // the pair "old|new" (4641). A record kept before (sent again after its answer was lost
    // with the link) is answered so and not relayed again.
    struct TKept {
        QString key;
        bool before = false;
    };
    std::function<TKept(std::int32_t command, const QByteArray& body)> on_chat_record;
    // Sees each change of a room's members (a 5010 record, body without its head) with the login
    // of the link it came on, before on_chat_record.
    std::function<void(const QString& login, const QByteArray& body)> on_member_change;
    // Sees each recall of a line for everyone (a 5003 record of chat command 15040) with the
    // login of the link it came on, in place of on_chat_record; false drops it (not relayed).
    std::function<bool(const QString& login, const QByteArray& body)> on_line_recall;
    // Sees each read receipt (a 5003 record of chat command 15031) in place of on_chat_record,
    // before it is relayed; a non-empty answer is the body relayed in its place (a server tells
    // the members which lines the reader read).
    std::function<QByteArray(const QByteArray& body)> on_read_receipt;
    // Called with the login and the body of each memo (4011) a connection sends, before it is
    // relayed.
    std::function<void(const QString& login, const QByteArray& body)> on_memo_record;
    // Called with the login and the body of each read confirmation (4018) a connection sends,
    // and with the user id of each login (4006) once it is answered; outside the peer's lock.
    std::function<void(const QString& user, const QByteArray& body)> on_memo_confirm;
    std::function<void(const QString& user)> on_login;
    // Relays memos (4011) and their retractions (4025) to the logged-in recipients and read
    // confirmations (4018) to the memo's sender. A memo for a recipient with no link that takes
    // it (none logged in, or his links being cut) waits and goes to his next login, right after
    // its answer.
    bool relay_memo = false;
    // A memo or retraction this answers true for is not relayed when it comes (a reserved memo
    // before its time, which the caller hands to relay_memo_of when it is due, or the
    // retraction of one); outside the peer's lock.
    std::function<bool(const QString& sender, std::int32_t command, const QByteArray& body)>
        hold_memo;
    // Who watches whom: user id -> the ids whose presence he sees. A state change (4010) goes
    // out as a one-line 4110 to the watchers' connections; a login counts as online (1) until
    // its first 4010 and gets the states of the users it watches; a user's last closed
    // connection goes out as offline (0).
    QMap<QString, QStringList> watched;
    // Function-button packages by group code: the version and the zip. A group's request
    // (4032) whose version differs gets the package (4035); the end of the requests (4039)
    // gets, for each group the client holds at this version, its closing packet (4034, code and
    // version), and the notice that every package was sent (4038) when one was sent or none held.
    QMap<QString, QPair<QString, QByteArray>> button_packages;
    quint16 port = 0;  // 0: an ephemeral port (last, so brace initialisers keep working)
};

class TNsPeer {
public:
    explicit TNsPeer(TNsPeerOptions options = {});
    ~TNsPeer();

    [[nodiscard]] quint16 port() const { return server_->port(); }
    [[nodiscard]] int connections() const { return server_->accepted(); }

    // Every packet received so far, in order (all connections).
    [[nodiscard]] std::vector<TPeerPacket> received();
    [[nodiscard]] int count(std::int32_t command);
    // Waits up to ms until pred holds over the received packets.
    bool wait_for(int ms, const std::function<bool(const std::vector<TPeerPacket>&)>& pred);
    bool wait_count(std::int32_t command, int n, int ms);
    // Waits up to ms for a live connection (the n-th accepted, 1-based).
    bool wait_connection(int n, int ms);

    // To the newest connection; false when there is none or the write fails.
    bool push(std::int32_t command, const QByteArray& body);
    bool push_raw(const QByteArray& bytes);
    // count packets of command with bodies of body_size bytes (the packet number in the first
    // four), written in one go.
    bool burst(int count, std::int32_t command, int body_size);
    // Shuts the newest connection down (the client sees an orderly close).
    void close_connection();
    // The same for every connection logged in as user, and bytes to each of them; false when
    // the user has none. A connection shut down here takes no memo any more.
    bool close_user(const QString& user);
    bool push_raw_to(const QString& user, const QByteArray& bytes);
    // A memo (4011 body) of sender relayed now, as when it came (see relay_memo).
    void relay_memo_of(const QString& sender, const QByteArray& body);
    // The next chat line (not a typing notice or a read receipt) of the user goes unread: the
    // peer shuts that connection down instead, as a server whose link is closing takes the
    // bytes a client wrote into it and never reads them.
    void lose_next_line(const QString& user);
    // The next chat line of the user is kept and relayed, but the server's answer with its key
    // (4641) never goes, as a server whose answer was lost.
    void mute_next_answer(const QString& user);
    // The user ids of the connections logged in now.
    [[nodiscard]] std::vector<QString> logged_in_users();
    // A user's presence as the peer knows it (wire code; 0 offline).
    [[nodiscard]] int presence(const QString& user);
    // The lines the user has not read over all rooms, as the room counts (4249) told them.
    [[nodiscard]] int unread_lines(const QString& user);
    // While paused the peer reads nothing.
    void set_paused(bool on);
    void set_options(const TNsPeerOptions& options);
    // Answers every later packet of request with a packet of reply_command whose body body()
    // makes from the request, after delay_ms (the connection reads nothing meanwhile). A null
    // body removes the answer.
    void set_reply(std::int32_t request, std::int32_t reply_command, int delay_ms,
                   std::function<QByteArray(const TPeerPacket&)> body);
    // The same at once, body() also given the login of the connection that sent the request
    // (empty before its login). With reply_command 0 body() runs and nothing goes back: the
    // client takes a packet without a body for a fault.
    void set_user_reply(std::int32_t request, std::int32_t reply_command,
                        std::function<QByteArray(const QString& user, const TPeerPacket&)> body);
    void stop() { server_->stop(); }

private:
    void serve(TPeerConnection& c);
    // Under lock_: hands a chat record to the destination's other connections.
    void rekey_chat_record(TPeerConnection& from, TPeerPacket& packet, const QString& kept_key,
                           bool send_answer = true);
    // counted: the members' unread counts of the room (unread_count), where asked.
    void relay_locked(TPeerConnection& from, const TPeerPacket& packet,
                      const QMap<QString, int>& counted);
    // True when the packet is the line lose_next_line waits for: the connection is shut down.
    bool loses_line(TPeerConnection& from, const TPeerPacket& packet);
    // True when the packet is the line mute_next_answer waits for.
    bool mutes_answer(TPeerConnection& from, const TPeerPacket& packet);
    // True, and the mark (a user id under lock_) cleared, when the packet is a chat line of the
    // user the mark names.
    bool takes_line_mark(QString& mark, TPeerConnection& from, const TPeerPacket& packet);
    // The room count of one member (4249).
    void send_unread_locked(TPeerConnection& to, const QString& room, int count);
    // Under lock_: the packet to every connection of the ids but from.
    void send_to_locked(TPeerConnection* from, const QStringList& ids, const QByteArray& bytes);
    // Under lock_: a memo to the links of each recipient but from; kept for the recipient's next
    // login when none of them took it.
    void relay_memo_locked(const TPeerConnection* from, const QString& sender,
                           const QStringList& ids, const QByteArray& bytes);
    // Under lock_: the memos kept for user, written to c (a new login); those it refuses stay.
    void send_waiting_memos_locked(TPeerConnection& c, const QString& user);
    // Under lock_: marks the logins of c as cut (no memo is written to them any more).
    void mark_cut_locked(const TPeerConnection* c);
    // Under lock_: user's presence (wire code) to the connections that watch him.
    void announce_locked(TPeerConnection* from, const QString& user, int state);
    // Under lock_: the login's user id of a connection.
    [[nodiscard]] QString user_of_locked(const TPeerConnection* c) const;
    // The same, taking the lock.
    [[nodiscard]] QString user_of(const TPeerConnection* c);

    struct TReply {
        std::int32_t request = 0, command = 0;
        int delay_ms = 0;
        // Given the login of the asking connection (empty before its login).
        std::function<QByteArray(const QString& user, const TPeerPacket&)> body;
    };

    struct TLogin {
        TPeerConnection* connection = nullptr;
        QString user_id;
        bool cut = false;  // shut down by the peer: what is written now is lost
    };

    std::mutex lock_;
    std::condition_variable changed_;
    TNsPeerOptions options_;
    std::vector<TPeerPacket> received_;
    TPeerConnection* current_ = nullptr;  // under lock_
    int live_ = 0;                        // accepted connections still served
    bool paused_ = false;
    QString lose_line_of_;                      // under lock_: lose_next_line's user
    QString mute_answer_of_;                    // under lock_: mute_next_answer's user
    std::vector<TLogin> logins_;                // under lock_
    QMap<QString, int> states_;                 // under lock_: wire presence of logged-in users
    QMap<QString, QMap<QString, int>> unread_;  // under lock_: room key -> user -> lines unread
    std::vector<TReply> replies_;               // under lock_
    QMap<QString, std::vector<QByteArray>> waiting_memos_;  // under lock_: user -> memo packets
    std::unique_ptr<TPeerServer> server_;                   // last: started once the rest is ready
};

// The bytes of one packet: head {command, 8 + body size} and the body.
[[nodiscard]] QByteArray ns_peer_packet(std::int32_t command, const QByteArray& body);
// The destination ids ('|' list before the first CR) of a chat record body (the packet without
// its 8-byte head); empty when the body is too short or its part lengths do not fit.
[[nodiscard]] QString ns_peer_chat_destination(const QByteArray& body);
// True for a chat record (5003) of a read receipt (chat command 15031 at 760 of the record).
[[nodiscard]] bool ns_peer_is_read_receipt(const TPeerPacket& packet);
// The recipient ids of a memo body (To, Cc and Bcc of its recipient part, split at CR, '|',
// ',' and ';'); empty when the body is too short or its part lengths do not fit.
[[nodiscard]] QStringList ns_peer_memo_recipients(const QByteArray& body);
// One presence line of a 4110 body: id, wire state, client codes and the mobile mark,
// separated by BEL.
[[nodiscard]] QByteArray ns_peer_state_line(const QString& id, int state);
