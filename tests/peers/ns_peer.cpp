// The notification-server peer.
#include "peers/ns_peer.h"

#include <sys/socket.h>

#include <QDateTime>
#include <QRegularExpression>
#include <QStringList>
#include <QtEndian>
#include <chrono>

// The head is the command and the length of the whole packet, head included, both little-endian: a
// 10-byte body gives the length 18.
QByteArray ns_peer_packet(std::int32_t command, const QByteArray& body) {
    QByteArray bytes(8, '\0');
    qToLittleEndian<qint32>(command, bytes.data());
    qToLittleEndian<qint32>(qint32(8 + body.size()), bytes.data() + 4);
    return bytes + body;
}

bool ns_peer_is_read_receipt(const TPeerPacket& packet) {
    // Offsets in this file are written as the position in the packet minus the 8-byte head, since
    // body starts after it: 760 is 752 in the body.
    constexpr int kChatCommand = 760 - 8, kReadReceipt = 15031;
    return packet.command == 5003 && packet.body.size() >= kChatCommand + 4 &&
           qFromLittleEndian<qint32>(packet.body.constData() + kChatCommand) == kReadReceipt;
}

// A chat record has four part lengths at 764 and the parts themselves from 780; the destination is
// the third part. With lengths 3, 5 and 7 it starts 8 bytes after the parts begin and is 7 bytes
// long. Only the text before its first carriage return is returned, with the member ids still
// joined by "|". A record that is too short gives an empty string.
QString ns_peer_chat_destination(const QByteArray& body) {
    constexpr int kLengths = 764 - 8, kParts = 780 - 8;
    if (body.size() < kParts) return {};
    // 64-bit, so that adding large 32-bit lengths from the packet cannot overflow before the
    // bounds check.
    qint64 at = kParts, length[4];
    for (int i = 0; i < 4; ++i) {
        length[i] = qFromLittleEndian<qint32>(body.constData() + kLengths + 4 * i);
        if (length[i] < 0) return {};
    }
    at += length[0] + length[1];
    if (at + length[2] > body.size()) return {};
    const QString dest = QString::fromUtf8(body.constData() + at, qsizetype(length[2]));
    return dest.section(QLatin1Char('\r'), 0, 0).trimmed();
}

namespace {

// The chat command at 760 of a chat record: 0 a typed line, 15035 a file line, 15031 a read
// receipt, 15040 a line recalled for everyone, 15001 and 15041 members invited and removed; -1
// for a record too short.
constexpr int kChatCommand = 760 - 8, kReadReceipt = 15031, kFileLine = 15035, kInvite = 15001,
              kRemoval = 15041, kLineRecall = 15040;

qint32 chat_command_of(const QByteArray& body) {
    return body.size() < kChatCommand + 4
               ? -1
               : qFromLittleEndian<qint32>(body.constData() + kChatCommand);
}

// A NUL-ended text slot of a record.
QString slot_text(const QByteArray& slot) {
    const qsizetype end = slot.indexOf('\0');
    return QString::fromUtf8(end < 0 ? slot : slot.left(end));
}

}  // namespace

// Steps over the first five parts by their lengths and reads the sixth. A negative length, or a
// part that would end outside the body, gives an empty list. Ids are trimmed and repeated ones
// dropped, so "a|b, a;" gives a and b, and no recipient gets the memo twice.
QStringList ns_peer_memo_recipients(const QByteArray& body) {
    // The memo head is 636 bytes with its seven part lengths at 608; the recipients are part 6.
    constexpr int kLengths = 608 - 8, kParts = 636 - 8, kRecipients = 5;
    if (body.size() < kParts) return {};
    qint64 at = kParts, length = 0;
    for (int i = 0; i <= kRecipients; ++i) {
        length = qFromLittleEndian<qint32>(body.constData() + kLengths + 4 * i);
        if (length < 0 || at + length > body.size()) return {};
        if (i < kRecipients) at += length;
    }
    QStringList ids;
    const QString text = QString::fromUtf8(body.constData() + at, qsizetype(length));
    static const QRegularExpression separators(QStringLiteral("[\\r|,;]"));
    for (const QString& id : text.split(separators, Qt::SkipEmptyParts))
        if (!id.trimmed().isEmpty() && !ids.contains(id.trimmed())) ids << id.trimmed();
    return ids;
}

// Four fields parted by the BEL character: id, state, online flag and a fixed 0. States 0 and 9
// count as offline, so state 2 of "u1" gives u1, 2, 1, 0.
QByteArray ns_peer_state_line(const QString& id, int state) {
    const bool online = state != 0 && state != 9;
    return id.toUtf8() + '\a' + QByteArray::number(state) + '\a' + (online ? "1" : "0") + '\a' +
           "0";
}

TNsPeer::TNsPeer(TNsPeerOptions options) : options_(std::move(options)) {
    server_ = std::make_unique<TPeerServer>([this](TPeerConnection& c) { serve(c); }, nullptr,
                                            options_.port);
}

TNsPeer::~TNsPeer() {
    // Stopped here, while the members that the serving threads use still exist.
    server_->stop();
}

// Runs once for each connection, on the server's side. A packet is recorded, shown to the option
// callbacks, relayed, and then handled by command; the replies set by the tests come next, and the
// login last. lock_ is taken in short stretches and released around the callbacks, which may be
// slow or call back into the peer.
void TNsPeer::serve(TPeerConnection& c) {
    {
        std::lock_guard g(lock_);
        // The connection that started last is the one push, push_raw and close_connection work on.
        current_ = &c;
        ++live_;
    }
    changed_.notify_all();
    // The button groups of this connection's requests: packages sent, and groups the client
    // already holds at the server's version (their own closing packet loads them).
    bool buttons_sent = false;
    QStringList buttons_current;
    for (;;) {
        // While paused nothing is read, so the client's packets wait in the socket. The pause is
        // polled every 5 ms, and a stopping server leaves the wait.
        for (;;) {
            {
                std::lock_guard g(lock_);
                if (!paused_) break;
            }
            if (c.stopping()) break;
            c.pause(5);
        }
        TPeerPacket packet;
        if (!c.read_packet(packet)) break;
        // A lost line is dropped before it is recorded, so received() and count() do not show it
        // and no callback sees it.
        if (loses_line(c, packet)) continue;
        TNsPeerOptions o;
        {
            std::lock_guard g(lock_);
            received_.push_back(packet);
            // A fresh copy for each packet: set_options takes effect from the next one, and the
            // callbacks can run without lock_.
            o = options_;
        }
        changed_.notify_all();
        bool kept_before = false;
        if (o.on_member_change && packet.command == 5010) {
            const QString login = user_of(&c);
            o.on_member_change(login, packet.body);
        }
        if (o.on_line_recall && packet.command == 5003 &&
            chat_command_of(packet.body) == kLineRecall) {
            const QString login = user_of(&c);
            // A refused recall is recorded but goes no further: it is not relayed, and a reply set
            // for 5003 is not sent.
            if (!o.on_line_recall(login, packet.body)) continue;
        } else if (o.on_read_receipt && ns_peer_is_read_receipt(packet)) {
            // A non-empty result replaces the record, so the relay below sends the changed
            // receipt; an empty one leaves it as it came.
            if (QByteArray body = o.on_read_receipt(packet.body); !body.isEmpty())
                packet.body = std::move(body);
        } else if (o.on_chat_record && (packet.command == 5003 || packet.command == 5010)) {
            // Reached only when neither branch above took the packet, so a recall or receipt that
            // has its own callback is not offered here.
            const TNsPeerOptions::TKept kept = o.on_chat_record(packet.command, packet.body);
            // mutes_answer is evaluated before the call, so the user's next line uses up the mark
            // even when its key needs no change.
            rekey_chat_record(c, packet, kept.key, !mutes_answer(c, packet));
            // When before is set the relay is skipped: the members do not get the record and their
            // unread counts do not rise.
            kept_before = kept.before;
        }
        if (o.relay_chat && !kept_before && (packet.command == 5003 || packet.command == 5010)) {
            // The counts come from the store before the lock: its answers take locks of their
            // own.
            QMap<QString, int> counted;
            const qint32 chat_command = chat_command_of(packet.body);
            if (o.unread_count && packet.command == 5003) {
                const QString room = slot_text(packet.body.left(129));
                if (chat_command == kReadReceipt) {
                    const QString reader = user_of(&c);
                    // A receipt needs just the reader's own remaining count, while a line needs
                    // the count of each member it goes to.
                    if (!reader.isEmpty()) counted[reader] = o.unread_count(room, reader);
                } else if (chat_command == 0 || chat_command == kFileLine) {
                    for (const QString& id :
                         ns_peer_chat_destination(packet.body).split(u'|', Qt::SkipEmptyParts))
                        counted[id] = o.unread_count(room, id);
                }
            }
            std::lock_guard g(lock_);
            relay_locked(c, packet, counted);
        }
        if (o.on_memo_record && packet.command == 4011) o.on_memo_record(user_of(&c), packet.body);
        if (o.on_memo_confirm && packet.command == 4018) {
            const QString user = user_of(&c);
            o.on_memo_confirm(user, packet.body);
        }
        if (o.relay_memo && (packet.command == 4011 || packet.command == 4025)) {
            const QString sender = user_of(&c);
            // A memo held back by the callback is not sent here; relay_memo_of can deliver it
            // later.
            if (!o.hold_memo || !o.hold_memo(sender, packet.command, packet.body)) {
                std::lock_guard g(lock_);
                relay_memo_locked(&c, sender, ns_peer_memo_recipients(packet.body),
                                  ns_peer_packet(packet.command, packet.body));
            }
        }
        // The 51-byte id slot must lie wholly inside the body, which takes 133 + 51 = 184 bytes.
        if (o.relay_memo && packet.command == 4018 && packet.body.size() >= 141 - 8 + 51) {
            // The memo's sender at 141 of the record.
            const QByteArray id = packet.body.mid(141 - 8, 51);
            std::lock_guard g(lock_);
            send_to_locked(&c, {slot_text(id)}, ns_peer_packet(packet.command, packet.body));
        }
        if (packet.command == 4010 && packet.body.size() >= 8) {
            // The record carries the state + 1, which is the wire code; the sender is the
            // connection's login, whatever the record names.
            const int state = qFromLittleEndian<qint32>(packet.body.constData() + 4);
            std::lock_guard g(lock_);
            const QString user = user_of_locked(&c);
            // A state sent before the login has no user to belong to and is ignored.
            if (!user.isEmpty()) {
                states_[user] = state;
                announce_locked(&c, user, state);
            }
        }
        if (packet.command == 4032 && packet.body.size() >= 40) {
            // code at 8 of the record, version at 41.
            const QString code = slot_text(packet.body.mid(0, 33));
            const QString version = slot_text(packet.body.mid(33, 7));
            const auto it = o.button_packages.constFind(code);
            // The package goes out only when the client's version differs from the server's.
            // leftJustified with truncation keeps the code at exactly 33 bytes and the version at
            // 7, so the content starts at 40. An unknown code gets no answer.
            if (it != o.button_packages.constEnd() && it->first != version) {
                const QByteArray body = code.toUtf8().leftJustified(33, '\0', true) +
                                        it->first.toUtf8().leftJustified(7, '\0', true) +
                                        it->second;
                buttons_sent = true;
                std::lock_guard g(lock_);
                c.write(ns_peer_packet(4035, body));
            } else if (it != o.button_packages.constEnd()) {
                buttons_current << code;
            }
        }
        if (packet.command == 4039 && !o.button_packages.isEmpty()) {
            std::lock_guard g(lock_);
            // A group the client holds closes with its own packet (code and version): the
            // client loads its stored file. The packages sent close together.
            for (const QString& code : std::as_const(buttons_current))
                c.write(ns_peer_packet(
                    4034,
                    code.toUtf8().leftJustified(33, '\0', true) +
                        o.button_packages.value(code).first.toUtf8().leftJustified(7, '\0', true)));
            // The common closing packet is left out when the client already held all the groups it
            // asked for that the server knows: their own 4034 packets have closed them.
            if (buttons_sent || buttons_current.isEmpty())
                c.write(ns_peer_packet(4038, QByteArray(40, '\0')));
            // Both are reset, so that the next round of requests on this connection starts afresh.
            buttons_sent = false;
            buttons_current.clear();
        }
        TReply reply;
        {
            std::lock_guard g(lock_);
            // The reply is copied out, so that its delay and its body function do not keep lock_
            // from the other connections.
            for (const TReply& r : replies_)
                if (r.request == packet.command) reply = r;
        }
        if (reply.body) {
            if (reply.delay_ms > 0) c.pause(reply.delay_ms);
            const QString user = user_of(&c);
            const QByteArray body = reply.body(user, packet);
            // With the reply command 0 the function still runs, but nothing is sent.
            if (reply.command != 0) {
                const QByteArray bytes = ns_peer_packet(reply.command, body);
                std::lock_guard g(lock_);
                c.write(bytes);
            }
        }
        if (packet.command == 4006) {
            // Leaves before the login is recorded, so this user does not appear in logged_in_users
            // and no state is announced.
            if (o.close_on_connect) break;
            {
                // The user id of the login record (offset 16 of the packet, 50 bytes).
                const QByteArray id = packet.body.mid(8, 51);
                std::lock_guard g(lock_);
                // Added before the answer goes out, because the steps below find the user through
                // logins_.
                logins_.push_back({&c, slot_text(id)});
            }
            if (o.answer_connect) {
                QByteArray body(188 - 8, '\0');
                const QByteArray utc =
                    o.server_utc.isEmpty()
                        ? QDateTime::currentDateTimeUtc().toString("yyyyMMddHHmmss").toLatin1()
                        : o.server_utc;
                // The text has 14 characters in a 15-byte slot, so a NUL remains behind it.
                // Replacing as many bytes as are put in keeps the body at 180 bytes.
                body.replace(172 - 8, std::min<qsizetype>(utc.size(), 15), utc.left(15));
                std::lock_guard g(lock_);
                c.write(ns_peer_packet(4006, body));
                // A login is online until the client says otherwise; then the states of the
                // watched users who are logged in now.
                const QString user = user_of_locked(&c);
                // A state already kept, for instance from the user's other device, is not
                // overwritten by a second login.
                if (!user.isEmpty() && !states_.contains(user)) {
                    states_[user] = 1;
                    announce_locked(&c, user, 1);
                }
                // The known states go out in one 4110 packet, its lines parted by carriage
                // returns. Watched users without a state are left out.
                QByteArray lines;
                for (const QString& id : o.watched.value(user))
                    if (states_.contains(id))
                        lines +=
                            (lines.isEmpty() ? "" : "\r") + ns_peer_state_line(id, states_[id]);
                if (!lines.isEmpty()) c.write(ns_peer_packet(4110, lines));
                if (o.relay_memo && !user.isEmpty()) send_waiting_memos_locked(c, user);
            }
            // Called after the answer and without lock_, so the callback may push packets through
            // the peer.
            if (o.on_login) o.on_login(slot_text(packet.body.mid(8, 51)));
        }
    }
    {
        std::lock_guard g(lock_);
        // The pointers to this connection are removed before serve returns, as it must not be
        // written to afterwards. A newer connection that has become current_ stays.
        if (current_ == &c) current_ = nullptr;
        --live_;
        // Looked up before the login is erased, since the name could not be found afterwards.
        const QString user = user_of_locked(&c);
        std::erase_if(logins_, [&](const TLogin& l) { return l.connection == &c; });
        if (!user.isEmpty()) {
            bool still = false;
            for (const TLogin& l : logins_) still = still || l.user_id == user;
            // Offline is announced only when the user's last login ends: with two devices, closing
            // the first says nothing. remove() returns how many entries went, so a user without a
            // known state is not announced either.
            if (!still && states_.remove(user) > 0) announce_locked(nullptr, user, 0);
        }
    }
    changed_.notify_all();
}

// Puts the key the store kept for a line into the record, and tells the sender about the change.
// If "k1" was sent and "k2" kept, the members get the record with k2, and the sender gets a 4641
// with the room and "k1|k2". No kept key, an equal key or a short record changes nothing. The call
// must come without lock_, which is taken for the answer.
void TNsPeer::rekey_chat_record(TPeerConnection& from, TPeerPacket& packet, const QString& kept_key,
                                bool send_answer) {
    // The line key's slot of the record (144 of the packet, 132 bytes) and of the answer 4641
    // (room key at 8, 129 bytes; "old|new" at 137, 131 bytes).
    constexpr int kRoomKey = 8 - 8, kLineKey = 144 - 8, kLineKeySize = 132;
    constexpr int kAnswerRoomKeySize = 129, kAnswerKeysSize = 131;
    if (kept_key.isEmpty() || packet.body.size() < kLineKey + kLineKeySize) return;
    const QString sent = slot_text(packet.body.mid(kLineKey, kLineKeySize));
    if (sent == kept_key) return;
    // Cut to one byte less than the slot, so that a closing NUL always remains; the padding also
    // clears what is left of a longer old key.
    const QByteArray key = kept_key.toUtf8().left(kLineKeySize - 1);
    packet.body.replace(kLineKey, kLineKeySize, key + QByteArray(kLineKeySize - key.size(), '\0'));
    const QByteArray room = packet.body.mid(kRoomKey, kAnswerRoomKeySize - 1);
    const QByteArray pair = (sent + u'|' + kept_key).toUtf8().left(kAnswerKeysSize - 1);
    QByteArray answer(kAnswerRoomKeySize + kAnswerKeysSize, '\0');
    answer.replace(0, room.size(), room);
    answer.replace(kAnswerRoomKeySize, pair.size(), pair);
    // Checked after the record is rewritten, so a muted answer still leaves the members with the
    // kept key.
    if (!send_answer) return;
    std::lock_guard g(lock_);
    from.write(ns_peer_packet(4641, answer));
}

// Needs lock_ held, and counted filled beforehand, since asking the store under the lock could
// block. The record goes to the other members first, and the unread counts follow it.
void TNsPeer::relay_locked(TPeerConnection& from, const TPeerPacket& packet,
                           const QMap<QString, int>& counted) {
    const QByteArray bytes = ns_peer_packet(packet.command, packet.body);
    const QStringList members = ns_peer_chat_destination(packet.body).split(QLatin1Char('|'));
    // The exclusion is by connection, not by user: the sender's other devices get the record too
    // if his id is among the members.
    send_to_locked(&from, members, bytes);
    const qint32 chat_command = chat_command_of(packet.body);
    if (chat_command < 0) return;
    // A member change goes back to its sender too: his window shows it as the others' do.
    if (packet.command == 5010 && (chat_command == kInvite || chat_command == kRemoval)) {
        from.write(bytes);
        return;
    }
    if (packet.command != 5003) return;
    const QString room = slot_text(packet.body.left(129));
    const QString sender = user_of_locked(&from);
    if (chat_command == kReadReceipt) {
        // The receipt goes to every member, the reader too: each client lowers the line's
        // unread count when it comes back; the reader's room count is what is left unread.
        from.write(bytes);
        // Without a count from the store the reader is taken to have read everything, and his room
        // count becomes 0.
        const int left = counted.value(sender, 0);
        unread_[room][sender] = left;
        send_unread_locked(from, room, left);
        return;
    }
    if (chat_command != 0 && chat_command != kFileLine) return;
    // Every other member has one line more to read: its room count follows (4249).
    for (const TLogin& l : logins_)
        if (l.connection != &from && l.user_id != sender && members.contains(l.user_id)) {
            // The store's number replaces the kept one when there is one; otherwise the kept count
            // goes up by one, from 2 to 3.
            int& n = unread_[room][l.user_id];
            n = counted.contains(l.user_id) ? counted.value(l.user_id) : n + 1;
            send_unread_locked(*l.connection, room, n);
        }
}

void TNsPeer::send_unread_locked(TPeerConnection& to, const QString& room, int count) {
    // Room key at 8 (129 bytes), the count at 140.
    QByteArray body(144 - 8, '\0');
    const QByteArray key = room.toUtf8().left(128);
    body.replace(0, key.size(), key);
    qToLittleEndian<qint32>(count, body.data() + 140 - 8);
    to.write(ns_peer_packet(4249, body));
}

// Needs lock_ held. A null from leaves out nobody; an id that is not logged in is passed over
// silently.
void TNsPeer::send_to_locked(TPeerConnection* from, const QStringList& ids,
                             const QByteArray& bytes) {
    for (const TLogin& l : logins_)
        if (l.connection != from && ids.contains(l.user_id)) l.connection->write(bytes);
}

// For a memo that was held back: it has no source connection any more, so from is null and it is
// sent as a 4011.
void TNsPeer::relay_memo_of(const QString& sender, const QByteArray& body) {
    std::lock_guard g(lock_);
    relay_memo_locked(nullptr, sender, ns_peer_memo_recipients(body), ns_peer_packet(4011, body));
}

// Handles each recipient on its own, writing to his open links and keeping the memo for him if
// none took it. lock_ must be held, so that no login can slip in between the failed delivery and
// the keeping.
void TNsPeer::relay_memo_locked(const TPeerConnection* from, const QString& sender,
                                const QStringList& ids, const QByteArray& bytes) {
    for (const QString& id : ids) {
        // A memo to the sender's own id is his, on the link it came from (or, relayed later,
        // on the device he wrote it on); his other links take it.
        bool taken = false, own = id == sender && !sender.isEmpty();
        for (const TLogin& l : logins_) {
            // For the sender's own id his other links are served when from is known, and none when
            // it is null.
            if (l.user_id != id || (own && (!from || l.connection == from))) continue;
            // A link marked cut is passed over, so a memo does not count as delivered on a line
            // that is going down.
            if (!l.cut && l.connection->write(bytes)) taken = true;
        }
        // A server keeps a memo until it is delivered: one that no link took (the recipient
        // between two links, or his link being cut) goes to his next login.
        if (!taken && !own) waiting_memos_[id].push_back(bytes);
    }
}

// Sends the kept memos in the order they came. After the first failed write the rest are kept
// without trying: if the second of three fails, the second and third wait for the next login.
void TNsPeer::send_waiting_memos_locked(TPeerConnection& c, const QString& user) {
    const auto it = waiting_memos_.find(user);
    if (it == waiting_memos_.end()) return;
    std::vector<QByteArray> left;
    for (const QByteArray& bytes : *it)
        if (!left.empty() || !c.write(bytes)) left.push_back(bytes);
    if (left.empty())
        waiting_memos_.erase(it);
    else
        *it = std::move(left);
}

// Sets the mark only; the callers shut the socket down afterwards. In this order a memo relayed in
// between goes to the waiting list and not into the closing link.
void TNsPeer::mark_cut_locked(const TPeerConnection* c) {
    for (TLogin& l : logins_)
        if (l.connection == c) l.cut = true;
}

// watched maps a watcher to the users he watches, so it is searched backwards for everyone who has
// this user in his list.
void TNsPeer::announce_locked(TPeerConnection* from, const QString& user, int state) {
    QStringList watchers;
    for (auto it = options_.watched.cbegin(); it != options_.watched.cend(); ++it)
        if (it.value().contains(user)) watchers << it.key();
    send_to_locked(from, watchers, ns_peer_packet(4110, ns_peer_state_line(user, state)));
}

// Takes lock_ itself; code that already holds it must call user_of_locked.
QString TNsPeer::user_of(const TPeerConnection* c) {
    std::lock_guard g(lock_);
    return user_of_locked(c);
}

// Empty until the connection has logged in, which the callers use to tell the two cases apart.
QString TNsPeer::user_of_locked(const TPeerConnection* c) const {
    for (const TLogin& l : logins_)
        if (l.connection == c) return l.user_id;
    return {};
}

// One entry for each login, so a user with two devices appears twice.
std::vector<QString> TNsPeer::logged_in_users() {
    std::lock_guard g(lock_);
    std::vector<QString> out;
    for (const TLogin& l : logins_) out.push_back(l.user_id);
    return out;
}

// Adds up the user's counts over the rooms; a room without an entry for him adds 0.
int TNsPeer::unread_lines(const QString& user) {
    std::lock_guard g(lock_);
    int total = 0;
    for (const QMap<QString, int>& room : std::as_const(unread_)) total += room.value(user);
    return total;
}

// A user without a kept state is reported as 0, the same as offline.
int TNsPeer::presence(const QString& user) {
    std::lock_guard g(lock_);
    return states_.value(user, 0);
}

std::vector<TPeerPacket> TNsPeer::received() {
    std::lock_guard g(lock_);
    return received_;
}

int TNsPeer::count(std::int32_t command) {
    std::lock_guard g(lock_);
    int n = 0;
    for (const auto& p : received_) n += p.command == command;
    return n;
}

// The predicate runs with lock_ held and must not call methods of the peer that take it. It is
// tested at once and again after each notification, so packets that came before the call count
// too. False means the time ran out first.
bool TNsPeer::wait_for(int ms, const std::function<bool(const std::vector<TPeerPacket>&)>& pred) {
    std::unique_lock g(lock_);
    return changed_.wait_for(g, std::chrono::milliseconds(ms), [&] { return pred(received_); });
}

bool TNsPeer::wait_count(std::int32_t command, int n, int ms) {
    return wait_for(ms, [&](const std::vector<TPeerPacket>& all) {
        int k = 0;
        for (const auto& p : all) k += p.command == command;
        return k >= n;
    });
}

// accepted() counts connections since the start, and current_ must be set as well, so a connection
// that has already ended does not satisfy the wait.
bool TNsPeer::wait_connection(int n, int ms) {
    std::unique_lock g(lock_);
    return changed_.wait_for(g, std::chrono::milliseconds(ms),
                             [&] { return server_->accepted() >= n && current_; });
}

bool TNsPeer::push(std::int32_t command, const QByteArray& body) {
    return push_raw(ns_peer_packet(command, body));
}

// Written under lock_, like the relays from other threads, so that packets do not mix on the wire.
// False when there is no current connection or the write fails.
bool TNsPeer::push_raw(const QByteArray& bytes) {
    std::lock_guard g(lock_);
    return current_ && current_->write(bytes);
}

// Joins the packets and writes them in one go, so that the client gets them back to back. The
// first four bytes of each body hold its number, which lets a test check the order; bodies shorter
// than 4 bytes have none. Three packets with 10-byte bodies make 54 bytes.
bool TNsPeer::burst(int count, std::int32_t command, int body_size) {
    QByteArray all;
    all.reserve(qsizetype(count) * (8 + body_size));
    QByteArray body(body_size, 'c');
    for (int i = 0; i < count; ++i) {
        if (body_size >= 4) qToLittleEndian<qint32>(i, body.data());
        all += ns_peer_packet(command, body);
    }
    return push_raw(all);
}

void TNsPeer::close_connection() {
    std::lock_guard g(lock_);
    // shutdown only: the serving thread sees the end and the server closes the descriptor.
    if (current_ && current_->fd() >= 0) {
        mark_cut_locked(current_);
        ::shutdown(current_->fd(), SHUT_RDWR);
    }
}

// Cuts every open link of the user, each marked before its shutdown; false when he has none. The
// logins themselves are removed later, as the serving threads end.
bool TNsPeer::close_user(const QString& user) {
    std::lock_guard g(lock_);
    bool any = false;
    for (TLogin& l : logins_)
        if (l.user_id == user && l.connection->fd() >= 0) {
            l.cut = true;
            ::shutdown(l.connection->fd(), SHUT_RDWR);
            any = true;
        }
    return any;
}

bool TNsPeer::push_raw_to(const QString& user, const QByteArray& bytes) {
    std::lock_guard g(lock_);
    bool any = false;
    for (const TLogin& l : logins_)
        if (l.user_id == user) any = l.connection->write(bytes) || any;
    return any;
}

void TNsPeer::lose_next_line(const QString& user) {
    std::lock_guard g(lock_);
    lose_line_of_ = user;
}

// Shared by the lose and mute faults, which pass their own mark. True at most once per mark: the
// first matching line of the marked user clears it. The mark is read under lock_, as tests set it
// from another thread.
bool TNsPeer::takes_line_mark(QString& mark, TPeerConnection& from, const TPeerPacket& packet) {
    // The chat command at 760 of the record: typing notices and read receipts are no lines.
    constexpr int kChatCommand = 760 - 8;
    if (packet.command != 5003 || packet.body.size() < kChatCommand + 4) return false;
    const qint32 chat_command = qFromLittleEndian<qint32>(packet.body.constData() + kChatCommand);
    if (chat_command == 15004 || chat_command == 15005 || chat_command == 15031) return false;
    std::lock_guard g(lock_);
    // The empty mark is tested first, since a connection that has not logged in also has an empty
    // user and would match it.
    if (mark.isEmpty() || user_of_locked(&from) != mark) return false;
    mark.clear();
    return true;
}

bool TNsPeer::loses_line(TPeerConnection& from, const TPeerPacket& packet) {
    if (!takes_line_mark(lose_line_of_, from, packet)) return false;
    {
        std::lock_guard g(lock_);
        // Marked under the lock before the shutdown, so that memos for this user are kept for his
        // next login from here on.
        mark_cut_locked(&from);
    }
    ::shutdown(from.fd(), SHUT_RDWR);
    return true;
}

// The line itself is still recorded, stored and relayed; the user just does not get the 4641 that
// names its kept key.
void TNsPeer::mute_next_answer(const QString& user) {
    std::lock_guard g(lock_);
    mute_answer_of_ = user;
}

bool TNsPeer::mutes_answer(TPeerConnection& from, const TPeerPacket& packet) {
    return takes_line_mark(mute_answer_of_, from, packet);
}

void TNsPeer::set_paused(bool on) {
    std::lock_guard g(lock_);
    paused_ = on;
}

// The states, unread counts and waiting memos stay as they are. The port is read only at
// construction, so changing it here has no effect.
void TNsPeer::set_options(const TNsPeerOptions& options) {
    std::lock_guard g(lock_);
    options_ = options;
}

void TNsPeer::set_reply(std::int32_t request, std::int32_t reply_command, int delay_ms,
                        std::function<QByteArray(const TPeerPacket&)> body) {
    std::lock_guard g(lock_);
    // Removing the old entry keeps at most one reply for a request, so setting it again replaces
    // it, and an empty body just takes it away.
    std::erase_if(replies_, [&](const TReply& r) { return r.request == request; });
    if (body)
        replies_.push_back(
            {request, reply_command, delay_ms,
             [body = std::move(body)](const QString&, const TPeerPacket& p) { return body(p); }});
}

// Like set_reply, but the function is told which user asked, so logins can get different answers;
// there is no delay. The user is empty when the connection has not logged in.
void TNsPeer::set_user_reply(
    std::int32_t request, std::int32_t reply_command,
    std::function<QByteArray(const QString& user, const TPeerPacket&)> body) {
    std::lock_guard g(lock_);
    std::erase_if(replies_, [&](const TReply& r) { return r.request == request; });
    if (body) replies_.push_back({request, reply_command, 0, std::move(body)});
}
