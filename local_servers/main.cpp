// The local servers: every protocol peer on 127.0.0.1 with the demo organisation, so that
// clients on this machine log in, see each other and talk through them.
//
//   local_servers [--data <file>] [--store <file>] [--port <server>=<n>]... [--free-ports]
//                 [--bot <user> [--bot-folder <dir>]] [--control] [--hold-downloads <ms>]
//                 [--demo-day <yyyy-mm-dd>] [--live-alerts]
//
// --free-ports: every server that no --port names listens on a port of this machine that is
// free now (the lines printed say which), so that these servers meet no others; the demo
// file's ports are for the servers that a person's clients find by default.
// --store: the SQLite file that keeps what the clients gave (rooms, lines, read marks, memos and
// their read marks, files, people's private memos) from one run to the next, each change on disk
// before its answer goes; a new file starts with the demo organisation's rooms, lines and memos.
// Without it they are kept until the servers stop.
// --control: commands of a load run on standard input (soak_control.h).
// --hold-downloads: every download waits that long after its first block (a slow file server).
// --demo-day: the demo's dates move by whole days so that its newest day is the eve of that day
// (set_demo_day); without it they stand as the demo file gives them.
// --live-alerts: 15 s after a person's first login of the run the ERP sends him a new alert.
// Prints one line per server and "ready"; SIGINT and SIGTERM stop every server and exit 0.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <memory>
#include <mutex>

#include "config/dadi_config.h"
#include "core/builtin_keys.h"
#include "demo_answers.h"
#include "demo_boards.h"
#include "demo_bot.h"
#include "demo_buddy_requests.h"
#include "demo_buddy_trees.h"
#include "demo_buttons.h"
#include "demo_links.h"
#include "demo_org.h"
#include "demo_rooms.h"
#include "demo_surveys.h"
#include "kept_files.h"
#include "ns/memo_packet.h"
#include "peers/fetch_peer.h"
#include "peers/fs_peer.h"
#include "peers/peer_server.h"
#include "soak_control.h"

namespace {

int g_signal_pipe[2] = {-1, -1};

void on_stop_signal(int) {
    const char c = 's';
    [[maybe_unused]] const auto n = ::write(g_signal_pipe[1], &c, 1);
}

// A socket that holds a port of 127.0.0.1 free now (port set); -1 when there is none.
int hold_free_port(quint16& port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof a;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &size) != 0) {
        if (fd >= 0) ::close(fd);
        return -1;
    }
    port = ntohs(a.sin_port);
    return fd;
}

int fail(const QString& text) {
    std::fprintf(stderr, "local_servers: %s\n", qPrintable(text));
    return 1;
}

struct TServers {
    // The kept buddy lists, asked by the PS and changed through the NS (gone last).
    std::unique_ptr<TDemoBuddyTrees> trees;
    // The survey answers, asked by the query server and given through the NS (gone after the
    // servers too).
    std::unique_ptr<TDemoSurveys> surveys;
    // The buddy requests, asked by the PS and sent and answered through the NS.
    std::unique_ptr<TDemoBuddyRequests> requests;
    std::unique_ptr<TDsPeer> ds;
    std::unique_ptr<TCsPeer> cs;
    std::unique_ptr<TNsPeer> ns;
    std::unique_ptr<TPsPeer> ps;
    std::unique_ptr<TFsPeer> fs;
    std::unique_ptr<TFetchPeer> fetch;
    std::unique_ptr<THttpPeer> http;
    std::unique_ptr<TPeerServer> etc;
    // The context of the servers' own later work on the main thread, gone with them.
    std::unique_ptr<QObject> timers;

    void stop() {
        if (etc) etc->stop();
        if (http) http->stop();
        if (fetch) fetch->stop();
        if (fs) fs->stop();
        if (ps) ps->stop();
        if (ns) ns->stop();
        if (cs) cs->stop();
        if (ds) ds->stop();
    }
};

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QString data = QCoreApplication::applicationDirPath() + "/demo_org.json";
    QString bot, bot_folder, store;
    QMap<QString, quint16> overrides;
    bool control = false, free_ports = false, live_alerts = false;
    int hold_ms = 0;
    while (!args.isEmpty()) {
        const QString a = args.takeFirst();
        if ((a == "--data" || a == "--store" || a == "--port" || a == "--bot" ||
             a == "--bot-folder" || a == "--hold-downloads" || a == "--demo-day") &&
            args.isEmpty())
            return fail(a + " needs a value");
        if (a == "--control") {
            control = true;
        } else if (a == "--free-ports") {
            free_ports = true;
        } else if (a == "--live-alerts") {
            live_alerts = true;
        } else if (a == "--data") {
            data = args.takeFirst();
        } else if (a == "--store") {
            store = args.takeFirst();
        } else if (a == "--bot") {
            bot = args.takeFirst();
        } else if (a == "--bot-folder") {
            bot_folder = args.takeFirst();
        } else if (a == "--hold-downloads") {
            bool ok = false;
            hold_ms = args.takeFirst().toInt(&ok);
            if (!ok || hold_ms < 0) return fail("--hold-downloads wants milliseconds");
        } else if (a == "--demo-day") {
            const QString v = args.takeFirst();
            const QDate day = QDate::fromString(v, u"yyyy-MM-dd");
            if (!day.isValid()) return fail("--demo-day wants yyyy-mm-dd, not \"" + v + "\"");
            set_demo_day(day);
        } else if (a == "--port") {
            const QString v = args.takeFirst();
            const QString name = v.section('=', 0, 0);
            bool ok = false;
            const uint port = v.section('=', 1).toUInt(&ok);
            if (!demo_server_names().contains(name) || !ok || port == 0 || port > 65535)
                return fail("--port wants <server>=<number> with a server of " +
                            demo_server_names().join(", ") + ", not \"" + v + "\"");
            overrides[name] = quint16(port);
        } else {
            return fail("unknown option \"" + a + "\"");
        }
    }

    TDemoOrg org;
    QString error;
    if (!read_demo_org(data, org, error)) return fail(error);
    const QMap<QString, quint16> org_ports = org.ports;
    if (!bot.isEmpty() && !org.person(bot))
        return fail("--bot: \"" + bot + "\" is nobody of " + data);
    QMap<QString, quint16> ports;
    // The ports of a start: the file's, or free ones, each replaced by one that --port names.
    const auto choose_ports = [&] {
        ports = org_ports;
        std::vector<int> held;
        for (const QString& name : demo_server_names()) {
            quint16 port = 0;
            // Each held until every port is chosen, so that no two servers get the same one.
            if (free_ports && !overrides.contains(name))
                if (const int fd = hold_free_port(port); fd >= 0) {
                    held.push_back(fd);
                    ports[name] = port;
                }
            if (overrides.contains(name)) ports[name] = overrides[name];
        }
        for (const int fd : held) ::close(fd);
        // The answers that name a server's address (the notice board's) use the ports in force.
        org.ports = ports;
    };

    // The signals reach the event loop through a pipe.
    if (::pipe2(g_signal_pipe, O_CLOEXEC | O_NONBLOCK) != 0) return fail("no pipe");
    std::signal(SIGINT, on_stop_signal);
    std::signal(SIGTERM, on_stop_signal);
    QSocketNotifier stop_notifier(g_signal_pipe[0], QSocketNotifier::Read);
    QObject::connect(&stop_notifier, &QSocketNotifier::activated, &app, [&] { app.quit(); });

    TServers s;
    QString starting, failure;
    const auto start_servers = [&]() -> bool {
        try {
            s.timers = std::make_unique<QObject>();
            starting = "ds";
            s.ds = std::make_unique<TDsPeer>(demo_ds_options(org, ports));
            starting = "cs";
            s.cs = std::make_unique<TCsPeer>(demo_cs_options(org, ports["cs"]));
            starting = "ns";
            s.ns = std::make_unique<TNsPeer>(demo_ns_options(org, ports["ns"]));
            starting = "ps";
            TNsPeer* ns = s.ns.get();
            // The buddy lists are kept on the query server's store, which starts after the PS.
            auto trees = std::make_shared<std::atomic<TDemoBuddyTrees*>>(nullptr);
            auto requests = std::make_shared<std::atomic<TDemoBuddyRequests*>>(nullptr);
            s.ps = std::make_unique<TPsPeer>(demo_ps_options(
                org, ports["ps"], [ns](const QString& id) { return ns->presence(id); },
                [trees](const QString& id) -> std::optional<QJsonArray> {
                    TDemoBuddyTrees* t = trees->load();
                    return t ? t->groups(id) : std::nullopt;
                },
                [requests](const QString& query) {
                    TDemoBuddyRequests* r = requests->load();
                    return r ? r->pending(query) : QByteArray("[]");
                }));
            starting = "fetch";
            TFetchPeerOptions fetch = demo_fetch_options(org, ports["fetch"]);
            fetch.store_file = store;
            add_room_queries(fetch);
            add_demo_lines(org, fetch);
            add_link_alerts(org, fetch);
            add_kept_files_table(fetch);
            add_buddy_trees_table(fetch);
            TDemoSurveys::add_table(fetch);
            TDemoBuddyRequests::add_table(fetch);
            auto surveys = std::make_shared<std::atomic<TDemoSurveys*>>(nullptr);
            fetch.survey_answer = [surveys](const TFetchPeerRequest& r) {
                TDemoSurveys* kept = surveys->load();
                return kept ? kept->answer(r) : QByteArray();
            };
            // Statements sent as SQL text read the kept lines; the peer exists once they come.
            auto peer = std::make_shared<std::atomic<TFetchPeer*>>(nullptr);
            fetch.sql_answer = [peer](const TFetchPeerRequest& r) {
                TFetchPeer* f = peer->load();
                return f ? answer_room_sql(*f, r) : QByteArray("<rows></rows>");
            };
            // Where a room's summary starts, asked before the AI summary of a whole room.
            fetch.body_answers[25038] = [peer](const QByteArray& text) {
                TFetchPeer* f = peer->load();
                return f ? answer_summary_line_key(*f, text) : QByteArray();
            };
            // Who has not read a line, asked for a chat, board or open room.
            for (const int query : {25023, 25033, 25034})
                fetch.record_answers[query] = [peer](const QByteArray& record) {
                    TFetchPeer* f = peer->load();
                    return f ? answer_line_unread_members(*f, record) : QByteArray();
                };
            // The import check of a file a mobile client sent.
            fetch.body_answers[25036] = [peer](const QByteArray& text) {
                TFetchPeer* f = peer->load();
                return f ? answer_import_check(*f, text) : QByteArray();
            };
            s.fetch = std::make_unique<TFetchPeer>(fetch);
            peer->store(s.fetch.get());
            s.trees = std::make_unique<TDemoBuddyTrees>(org, *s.fetch);
            trees->store(s.trees.get());
            s.surveys = std::make_unique<TDemoSurveys>(org, *s.fetch);
            surveys->store(s.surveys.get());
            s.requests = std::make_unique<TDemoBuddyRequests>(org, *s.fetch);
            requests->store(s.requests.get());
            demo_read_status_messages(*s.fetch);
            starting = "fs";
            TFsPeerOptions fs;
            fs.port = ports["fs"];
            // The clients' attachments stay for their recipients, under the keys the clients use.
            fs.keep_files = true;
            fs.session_key = config()->Env_session_key;
            fs.aes_key = builtin_keys()->aes_key;
            fs.offered[kDemoToolFile] = demo_tool_package();
            fs.offered[kDemoReportFile] = demo_report_file();
            if (hold_ms > 0) {
                fs.serve.hold_after = 1;
                fs.serve.hold_ms = hold_ms;
            }
            keep_files_in_store(fs, *s.fetch);
            s.fs = std::make_unique<TFsPeer>(fs);
            // The rooms that the NS carries lines of become known on the query server.
            TNsPeerOptions keep = demo_ns_options(org, ports["ns"]);
            // The server's unread totals go to a user at the login, when a memo or a line
            // reaches him and when he has read one.
            const auto totals = [f = s.fetch.get(), ns = s.ns.get()](const QString& id) {
                ns->push_raw_to(id, ns_peer_packet(4262, demo_unread_totals(*f, id)));
            };
            keep.on_chat_record = [f = s.fetch.get(), totals](std::int32_t command,
                                                              const QByteArray& body) {
                const TNsPeerOptions::TKept kept = keep_room_of_record(*f, command, body);
                if (!kept.before)
                    for (const QString& id : demo_line_unread_members(*f, body, kept.key))
                        totals(id);
                return kept;
            };
            // A room's count of lines a member has to read is the store's: it outlasts his
            // logout and the servers' restart.
            keep.unread_count = [f = s.fetch.get()](const QString& room, const QString& user) {
                return demo_unread_lines(*f, room, user);
            };
            keep.on_member_change = [f = s.fetch.get(), &org](const QString& login,
                                                              const QByteArray& body) {
                keep_member_change(*f, org, login, body);
            };
            keep.on_line_recall = [f = s.fetch.get()](const QString& login,
                                                      const QByteArray& body) {
                return keep_line_recall(*f, login, body);
            };
            keep.on_read_receipt = [f = s.fetch.get(), totals](const QByteArray& body) {
                QByteArray relayed = keep_read_receipt(*f, body);
                if (const QString reader = demo_record_sender(body); !reader.isEmpty())
                    totals(reader);
                return relayed;
            };
            // A memo goes only in the name of the link's own login.
            keep.on_memo_record = [f = s.fetch.get(), totals](const QString& login,
                                                              const QByteArray& body) {
                if (!memo_of_login(login, body)) return;
                keep_memo_of_record(*f, body);
                (void)keep_urgent_memo(*f, body);
                for (const QString& id : ns_peer_memo_recipients(body)) totals(id);
            };
            // A reserved memo goes to its recipients at its time, their totals with it; its
            // sender may withdraw it until then (the retraction goes to nobody, as the memo did
            // not). A retraction goes on only from the memo's own sender. Held: key -> sender.
            auto held = std::make_shared<std::pair<std::mutex, QMap<QString, QString>>>();
            keep.hold_memo = [timers = s.timers.get(), ns = s.ns.get(), f = s.fetch.get(), totals,
                              held](const QString& sender, std::int32_t command,
                                    const QByteArray& body) {
                const QString key = memo_key_of(command, body);
                if (key.isEmpty()) return false;
                if (command == NS_SEND_MSG && !memo_of_login(sender, body)) return true;
                if (command == NS_SEND_RETRIEVE) {
                    bool withdrawn = false;
                    {
                        std::lock_guard g(held->first);
                        if (const auto it = held->second.find(key); it != held->second.end()) {
                            if (it.value() != sender) return true;  // not his to withdraw
                            held->second.erase(it);
                            withdrawn = true;
                        }
                    }
                    if (!withdrawn) return memo_sender(*f, key) != sender;  // relayed if his
                    drop_memo(*f, key);
                    for (const QString& id : ns_peer_memo_recipients(body)) totals(id);
                    return true;
                }
                if (memo_wait_ms(body) <= 0) return false;
                {
                    std::lock_guard g(held->first);
                    held->second.insert(key, sender);
                }
                // The step holds itself only through its waiting timer.
                const auto relay = std::make_shared<std::function<void()>>();
                *relay = [timers, ns, totals, held, key, sender, body,
                          step = std::weak_ptr<std::function<void()>>(relay)] {
                    // A timer waits a day at most: a later time is waited for in steps.
                    if (const qint64 left = memo_wait_ms(body); left > 0) {
                        QTimer::singleShot(int(std::min<qint64>(left, 86400000)), timers,
                                           [self = step.lock()] { (*self)(); });
                        return;
                    }
                    {
                        std::lock_guard g(held->first);
                        if (held->second.remove(key) == 0) return;  // withdrawn
                    }
                    ns->relay_memo_of(sender, body);
                    for (const QString& id : ns_peer_memo_recipients(body)) totals(id);
                };
                QMetaObject::invokeMethod(
                    timers, [relay] { (*relay)(); }, Qt::QueuedConnection);
                return true;
            };
            keep.on_memo_confirm = [f = s.fetch.get(), totals](const QString& user,
                                                               const QByteArray& body) {
                if (keep_memo_read(*f, user, body)) totals(user);
            };
            // A login gets his unread totals, the outside systems of the link alerts and the
            // recommended answers he keeps.
            auto answers = std::make_shared<TDemoRecommendAnswers>(*s.fetch);
            // With live alerts, the ERP sends each person one new alert a while after his
            // first login of the run, as an outside system does while he works.
            auto alerted = std::make_shared<std::pair<std::mutex, QSet<QString>>>();
            const auto live_alert = [live_alerts, alerted, timers = s.timers.get(),
                                     f = s.fetch.get(), ns = s.ns.get()](const QString& id) {
                if (!live_alerts) return;
                int serial = 0;
                {
                    std::lock_guard g(alerted->first);
                    if (alerted->second.contains(id)) return;
                    alerted->second.insert(id);
                    serial = int(alerted->second.size());
                }
                QMetaObject::invokeMethod(
                    timers,
                    [=] {
                        QTimer::singleShot(15000, timers, [=] {
                            const std::vector<QString> on = ns->logged_in_users();
                            if (std::find(on.begin(), on.end(), id) == on.end()) return;
                            ns->push_raw_to(
                                id, ns_peer_packet(9001, demo_live_link_alert(*f, id, serial)));
                        });
                    },
                    Qt::QueuedConnection);
            };
            keep.on_login = [totals, answers, live_alert, ns = s.ns.get()](const QString& id) {
                totals(id);
                ns->push_raw_to(id, ns_peer_packet(4689, demo_link_systems()));
                if (const QByteArray list = answers->list(id); !list.isEmpty())
                    ns->push_raw_to(id, ns_peer_packet(4657, list));
                live_alert(id);
            };
            s.ns->set_options(keep);
            // The buddy-list changes are answered and kept for the next contacts answer.
            for (const std::int32_t command : {4850, 4851, 4852})
                s.ns->set_user_reply(
                    command, command,
                    [t = s.trees.get(), command](const QString& user, const TPeerPacket& p) {
                        return t->change(user, command, p.body);
                    });
            for (const std::int32_t command : {4654, 4655, 4656})
                s.ns->set_user_reply(command, command,
                                     [answers, command](const QString& user, const TPeerPacket& p) {
                                         return answers->change(command, user, p);
                                     });
            // Survey answers (4801) and the surveys made in memos (4802), kept for the queries
            // (no answer goes back).
            s.ns->set_user_reply(4801, 0,
                                 [v = s.surveys.get()](const QString& user, const TPeerPacket& p) {
                                     return v->keep(user, p);
                                 });
            s.ns->set_user_reply(4802, 0,
                                 [v = s.surveys.get()](const QString& user, const TPeerPacket& p) {
                                     return v->define(user, p);
                                 });
            // Buddy requests (4823) and their answers (4825) reach the person online at once
            // (4824, 4826) and wait in the store for the pending query of his next login.
            for (const std::int32_t command : {4823, 4825})
                s.ns->set_user_reply(
                    command, 0,
                    [r = s.requests.get(), ns = s.ns.get(), command](const QString& user,
                                                                     const TPeerPacket& p) {
                        const auto alerts =
                            command == 4823 ? r->request(user, p.body) : r->respond(user, p.body);
                        for (const TDemoBuddyAlert& a : alerts)
                            ns->push_raw_to(a.to, ns_peer_packet(command + 1, a.json));
                        return QByteArray();
                    });
            s.ns->set_reply(4859, 4859, 0, demo_dept_contacts_answer);
            // A room's next line key, asked before a conference or remote-control line.
            s.ns->set_reply(4640, 4640, 0, [f = s.fetch.get()](const TPeerPacket& p) {
                return answer_line_key(*f, p.body);
            });
            // How many urgent memos the asking person sent today, and how many he may.
            s.ns->set_reply(4800, 4800, 0, [f = s.fetch.get()](const TPeerPacket& p) {
                return demo_urgent_count_answer(*f, p.body);
            });
            // The room's last vacation line: none is kept, so a room has none (an empty date).
            s.ns->set_reply(4804, 4804, 0,
                            [](const TPeerPacket&) { return QByteArray(R"({"line_date":""})"); });
            // A reaction is kept and the line's reactions go to the room's members, the one who
            // reacted among them.
            for (const std::int32_t command : {4770, 4774, 4775})
                s.ns->set_user_reply(
                    command, command,
                    [command, f = s.fetch.get(), ns = s.ns.get()](const QString& user,
                                                                  const TPeerPacket& p) {
                        QStringList others;
                        const QByteArray answer = answer_reaction(*f, user, p.body, &others);
                        if (!answer.isEmpty())
                            for (const QString& id : others)
                                ns->push_raw_to(id, ns_peer_packet(command, answer));
                        return answer;
                    });
            // A status message is kept for the sender's profile and told to the others who are on.
            s.ns->set_user_reply(
                4030, 0,
                [f = s.fetch.get(), ns = s.ns.get()](const QString& user, const TPeerPacket& p) {
                    if (!demo_keep_status_message(*f, user, p.body)) return QByteArray();
                    const std::vector<QString> on = ns->logged_in_users();
                    for (const QString& id : QSet<QString>(on.begin(), on.end()))
                        if (id != user) ns->push_raw_to(id, ns_peer_packet(4030, p.body));
                    return QByteArray();
                });
            // A new pin list comes back as the user's pins.
            s.ns->set_reply(4686, 4686, 0, [f = s.fetch.get()](const TPeerPacket& p) {
                return answer_pin_list(*f, p.body);
            });
            // Joins of open rooms, answered as the server does and kept in the room lists.
            s.ns->set_reply(4670, 4670, 0, [&org, f = s.fetch.get()](const TPeerPacket& p) {
                return demo_open_join_answer(org, *f, p);
            });
            // A new open room: its creator is told its key, the people he invited hear of it.
            s.ns->set_user_reply(4661, 4661,
                                 [&org, f = s.fetch.get(), ns = s.ns.get()](const QString& user,
                                                                            const TPeerPacket& p) {
                                     QStringList invited;
                                     const QByteArray answer =
                                         demo_open_create_answer(org, *f, user, p.body, &invited);
                                     for (const QString& id : invited)
                                         ns->push_raw_to(id, ns_peer_packet(4661, answer));
                                     return answer;
                                 });
            // A board's new channel: its members' lists read the board again.
            s.ns->set_user_reply(4652, 0,
                                 [&org, f = s.fetch.get(), ns = s.ns.get()](const QString& user,
                                                                            const TPeerPacket& p) {
                                     QString room;
                                     const QStringList ids =
                                         demo_board_channel_create(org, *f, user, p.body, &room);
                                     const QByteArray event =
                                         QJsonDocument(QJsonObject{{"event", "CREATE_CHANNEL_ROOM"},
                                                                   {"agile_roomkey", room}})
                                             .toJson(QJsonDocument::Compact);
                                     for (const QString& id : ids)
                                         ns->push_raw_to(id, ns_peer_packet(4660, event));
                                     return QByteArray();
                                 });
            auto memos = std::make_shared<TDemoUserMemos>(*s.fetch);
            s.ns->set_reply(4683, 4683, 0,
                            [memos](const TPeerPacket& p) { return memos->edit(p); });
            s.ns->set_reply(4684, 4684, 0,
                            [memos](const TPeerPacket& p) { return memos->read(p); });
            // The link box's read and delete commands change the sender's own alerts and come
            // back confirmed; his unread totals follow them.
            for (const std::int32_t command : {4820, 4821})
                s.ns->set_user_reply(command, command,
                                     [f = s.fetch.get(), command, totals](const QString& user,
                                                                          const TPeerPacket& p) {
                                         const QByteArray answer = f->in_transaction([&] {
                                             return answer_link_command(*f, command, user, p.body);
                                         });
                                         if (!user.isEmpty()) totals(user);
                                         return answer;
                                     });
            starting = "http";
            // The import pages change the imports the query server answers about.
            s.http = std::make_unique<THttpPeer>(
                [demo = demo_http_responder(org, ports["http"]), f = s.fetch.get(),
                 polls = std::make_shared<const TDemoOrg>(org),
                 port = quint16(ports["http"])](const THttpPeerRequest& r) {
                    THttpPeerReply reply;
                    if (answer_import_page(*f, r, reply) ||
                        answer_room_polls_page(*polls, r, reply) ||
                        answer_board_page(*f, port, r, reply))
                        return reply;
                    return demo(r);
                },
                nullptr, ports["http"]);
            // The SMS gateway: one request per connection, each announced on the output.
            starting = "etc";
            s.etc = std::make_unique<TPeerServer>(
                [](TPeerConnection& c) {
                    TPeerPacket p;
                    if (!c.read_packet(p, 1 << 20)) return;
                    std::printf("sms    request %d of %d bytes\n", int(p.command),
                                int(p.body.size()));
                    std::fflush(stdout);
                },
                nullptr, ports["etc"]);
        } catch (const std::exception& e) {
            s.stop();
            s = TServers{};
            failure = starting + " server: " + QString::fromLocal8Bit(e.what());
            return false;
        }
        return true;
    };
    // A free port that another program took between its choice and the start: fresh ones.
    bool started = false;
    for (int attempt = 0; attempt < (free_ports ? 5 : 1) && !started; ++attempt) {
        choose_ports();
        started = start_servers();
        if (!failure.contains(QLatin1String("Address already in use"))) break;
    }
    if (!started) return fail(failure);
    for (const QString& name : demo_server_names())
        std::printf("%-6s 127.0.0.1:%u\n", qPrintable(name), unsigned(ports[name]));

    std::unique_ptr<TDemoBot> demo_bot;
    if (!bot.isEmpty()) {
        if (bot_folder.isEmpty())
            bot_folder = QCoreApplication::applicationDirPath() + "/../run/bot/" + bot;
        QDir().mkpath(bot_folder);
        demo_bot = std::make_unique<TDemoBot>(org, bot, QDir(bot_folder).absolutePath());
        if (!demo_bot->start(ports["ns"])) {
            demo_bot.reset();
            s.stop();
            return fail("the bot \"" + bot + "\" could not log in at the NS");
        }
        std::printf("bot    %s logged in\n", qPrintable(bot));
    }
    std::unique_ptr<TSoakControl> commands;
    if (control) commands = std::make_unique<TSoakControl>(*s.ns, *s.fetch, demo_bot.get(), *s.fs);
    std::printf("ready\n");
    std::fflush(stdout);

    app.exec();
    commands.reset();
    demo_bot.reset();
    s.stop();
    std::printf("stopped\n");
    return 0;
}
