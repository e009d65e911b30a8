// The commands a load run gives the local servers on standard input (local_servers --control),
// one a line, each answered with one line on standard output that starts with "ok" or "no":
//
//   drop <user>            the NS closes the user's connections
//   lose <user>            the NS never reads the user's next chat line: it shuts that link
//                          down instead, as a link that closes under a line written into it
//   mute <user>            the NS keeps and relays the user's next chat line but never
//                          answers its key (4641), as an answer lost on the way
//   stall <ms>             the NS reads nothing for ms (answered when it reads again)
//   garbage <user>         the NS writes the user bytes that are no packet
//   memos <user> <n> <tag> the bot sends the user n memos, subjects "<tag> <i>"; those the
//                          NS cannot write to the user (no link, or one being cut) wait for
//                          his next login there, as a server keeps them
//   survey <user>          the bot sends the user a memo that carries the demo's survey
//   urgent <user>          the bot sends the user an urgent memo
//   presence <ms>          the bot changes its presence every ms (online and away in turn;
//                          0 stops)
//   lines                  every line the servers keep, one "kept <room>\t<line key>\t<sender>\t
//                          <unread count>\t<text>" line each (tabs and breaks escaped) first
//   line <room> <key> <utc stamp> <type> <sender> <text>
//                          a line kept as if it had come in (the sender's id as its name)
//   packets <command>      every packet of the command the NS received, one "packet <text>"
//                          line each (NULs as blanks, blanks folded) first
//   seen <cmd>,<cmd>...    the NS packets of those commands the clients sent, in order, one
//                          "seen <cmd>\t<body>" line each (escaped) first
//   alerts <user>          the user's link alerts, one "alert <key>\t<read date>" line each,
//                          newest first
//   json <command>         the body of every packet of that command the NS received so far,
//                          one "json <text>" line each (tabs and breaks escaped), in order
//   push <user> <command> <text>
//                          the NS sends the user a packet of that command with the text as body
//   pushhex <user> <command> <hex>
//                          the same with a binary body written in hexadecimal
//   slow <ms> <text>       the fetch server answers each later request whose statement or
//                          query name holds the text ms after it came (0: at once again)
//   uploads hold|go|cut [<user>]
//                          the file server holds the end of each upload (its answer waits),
//                          answers it again (go), or closes the link instead (cut), also for
//                          those held now; with a user, only that user's uploads
//   held                   "held <n>" first: the uploads whose end the file server holds now
//   asked <query>          the parameter text of every request of a named query so far, one
//                          "asked <params>" line each, in order
//
// Main thread, inside the local servers' event loop.
#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <QTimer>
#include <memory>
#include <vector>

class TNsPeer;
class TFetchPeer;
class TDemoBot;
class TFsPeer;

class TSoakControl : public QObject {
public:
    TSoakControl(TNsPeer& ns, TFetchPeer& fetch, TDemoBot* bot, TFsPeer& fs);

private:
    void read_input();
    void run(const QString& command);

    TNsPeer& ns_;
    TFetchPeer& fetch_;
    TDemoBot* bot_;
    TFsPeer& fs_;
    QByteArray pending_;
    QTimer presence_timer_;
    int presence_state_ = 0, presence_changes_ = 0;
    std::unique_ptr<QSocketNotifier> input_;
};
