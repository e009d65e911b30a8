// One messenger client for the chat tests: the program folder, registry file and databases of
// one user under a root folder, a few known users, the NS client logged in at a peer, a
// dispatcher that hands 5003 and 5010 packets to the chat handlers, and window calls that
// record what the handlers ask of windows. The chat tab "shows" the room of each incoming
// line (set by the dispatcher just before the handler runs) and the main window is active,
// so a line shown there is answered with a read receipt.
//
// Used in-process by the tests, by the second-client program of the exchange test and by the
// demo bot of the local servers. One side per process (the own user and the room lists are
// process-wide). Main thread.
#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "core/info_records.h"
#include "core/work_queue.h"

class TNY_ns_packet_object;
class TNY_chat_room_item;
class TNY_form;
class QObject;
class TTestQueuePump;

class TChatSide {
public:
    // The users every side knows: kim, lee and park.
    static const QStringList& known_users();

    // users: id -> name of the users this side knows (empty: known_users(), named after
    // their ids); the own user is named from it too.
    TChatSide(const QString& root, const QString& own_id,
              const QList<QPair<QString, QString>>& users = {});
    ~TChatSide();
    TChatSide(const TChatSide&) = delete;
    TChatSide& operator=(const TChatSide&) = delete;

    // Connects to the peer on 127.0.0.1:port and waits for the login answer.
    bool login(quint16 port, int ms = 5000);
    [[nodiscard]] TNY_ns_packet_object& ns() { return *ns_; }
    // Pumps events and the receive queue until done() holds or ms pass.
    bool pump_until(int ms, const std::function<bool()>& done);
    // The room of the key in the main list, made (with those members) when missing.
    TNY_chat_room_item* room(const QString& key, const QString& ids, int room_type);
    // The rows of the room's line cache: "<line key>|<sender>|<content>", in insertion order.
    [[nodiscard]] static QStringList cached_lines(const QString& root, const QString& own_id,
                                                  const QString& room_key);

    // ---- what the handlers did
    struct Line {
        TNY_info_chat_record record;
        QString room_key;  // of the room the handler ended with; empty without one
    };
    std::vector<Line> lines;  // records of 5003 packets, in order
    QStringList calls;        // "<call>:<argument>" of the recorded window calls
    QStringList receipts;     // read receipts shown: "<line key>|<reader>|<keys>"
    QStringList unsent;       // lines the windows were told were not sent
    int user_changes = 0;
    QStringList work;  // work messages: "<command>:<id text>"
    // The chat tab shows the room of each incoming line; when off, the room of tab_room_key.
    bool tab_follows_lines = true;
    QString tab_room_key;
    bool share_result = true;     // what the remote-PC starter answers
    bool confirm_result = false;  // what the user answers to an unknown share address
    // Runs after each 5003 record was handled.
    std::function<void(const Line&)> on_line;
    // Sees every record first; true when it handled the record (the default dispatch skips it).
    std::function<bool(TNY_message_recieved_data&)> on_record;
    // A window address for rooms that the tests open (never dereferenced).
    [[nodiscard]] TNY_form* fake_form() const;

private:
    void dispatch(TNY_message_recieved_data& record);

    QString root_, own_id_, tab_room_key_;
    TNY_recv_queue queue_;
    std::unique_ptr<TTestQueuePump> pump_;
    std::unique_ptr<TNY_ns_packet_object> ns_;
};
