// The main window composed with its notification-connection concern, over an NS, a DS and a PS
// peer on loopback: a contacts answer with two buddies, their profiles, a server list that
// points NS at its peer, and the window's dialogs and card changes recorded.
#pragma once

#include <QDateTime>
#include <QtEndian>

#include "core/process_state.h"
#include "dispatch/ns_connection.h"
#include "dispatch/presence_updates.h"
#include "dispatch_fixture.h"
#include "main/main_login.h"
#include "main_context/work_messages.h"
#include "main_window/compose_ns_connection.h"
#include "model/contacts_item.h"
#include "model/contacts_node.h"
#include "model/friends.h"
#include "model/ps_tree.h"
#include "net/ds_client.h"
#include "ns/ns_records.h"
#include "peers/ds_peer.h"
#include "peers/ps_peer.h"
#include "trees/tree_calls.h"

// Starts the peers before anything else, because their ports go into the server list and the
// configuration, and then hangs recorders on the window's calls. A test usually begins with
// log_in(), which posts the login's work message and waits out the set-up, and then pushes packets
// or drops the link and reads counts, log lines and the recorded lists. The person server's
// answers are built by respond() from fixture fields, so a test changes those before it logs in.
// TearDown ends the client's link before the peer behind it, and clears the tree rows before the
// model they point into.
class NsLifeTest : public DispatchTest {
protected:
    void SetUp() override {
        DispatchTest::SetUp();
        // The entries and friends are shared by the whole process; what an earlier test left would
        // show up in this one's tree.
        free_all_contacts_items();
        user_friends().clear();
        set_own_user_id("kim");
        TNsPeerOptions ns_options;
        // The server's clock is now, so the schedules fall due when they say.
        ns_options.server_utc =
            QDateTime::currentDateTimeUtc().toString("yyyyMMddHHmmss").toLatin1();
        peer = std::make_unique<TNsPeer>(ns_options);
        ps = std::make_unique<TPsPeer>(TPsPeerOptions{[this](const TPsPeerRequest& r) {
            // Answers are built one at a time under the lock. It covers a change to the answer
            // fields only if the code making the change takes it too.
            std::lock_guard g(lock);
            return respond(r);
        }});
        // The options stay in a member so that a derived fixture can alter the list and start the
        // DS again with it.
        ds_options.server_list = server_list(peer->port(), ps->port());
        ds = std::make_unique<TDsPeer>(ds_options);
        update_config([this](TNY_dadi_config& c) {
            c.Env_userid = "kim";
            c.Env_ns_ip = c.Env_ps_ip = c.Env_ds_ip = QStringLiteral("127.0.0.1");
            c.Env_ns_port = peer->port();
            c.Env_ps_port = ps->port();
            c.Env_ds_port = ds->port();
            c.Env_use_proxy = false;
            c.Env_use_ssl_handler = false;
            c.Env_contacts_chat = true;
            c.Env_contacts_chat_latest = "0";
            c.Env_udp_server_port = 0;
        });
        TNY_ns_packet_object* ns = ns_client();
        // Ten refused reconnects in a row then spend only about 50 ms in these pauses.
        ns->Timings.reconnect_pause_ms = 5;
        ns->Options.retry_pause_ms = 5;
        TNY_trees_context& trees = *main_context().trees;
        // The context only borrows the fixture's view, so TearDown has to set the pointer back to
        // null before the view goes.
        trees.buddy_view = &buddy_view;
        // The window empties its trees before the logout frees the entries.
        trees.calls.buddy.clear_all_treeview = [this](const QString&) { buddy_view.Clear(); };
        TNY_ns_connection& c = conn();
        c.profile_wait_ms = 5000;
        c.dup_reload_wait_ms = 100;
        c.calls.message_box = [this](const QString& title, const QString& text,
                                     const QString& button) {
            boxes << title + "|" + text + "|" + button;
        };
        c.calls.reload_open_chats = [this] { ++reloads; };
        c.calls.program_close = [this] { ++closes; };
        // Copied before the field is overwritten below. Read later, it would be the recorder
        // itself, which would then call itself without end.
        const auto base_state = c.calls.change_self_state;
        // Each own-state change is seen, then made.
        auto seen_state = [this, base_state](const QString& reason, int state, bool force,
                                             bool send) {
            // The reason PL_velmor_auto_idle with state 3 is kept as "PL_velmor_auto_idle:3".
            own_states << QStringLiteral("%1:%2").arg(reason).arg(state);
            if (base_state) base_state(reason, state, force, send);
        };
        c.calls.change_self_state = seen_state;
        // The presence view gets the same recorder, so own_states holds the changes from both
        // sides in the order they were made.
        presence().calls.change_self_state = seen_state;
        presence().calls.alert_normal = [this](const QString& title, const QString& text,
                                               TNY_contacts_item*) {
            alerts << title + "|" + text;
        };
        window().show();
    }
    void TearDown() override {
        // Printed before the teardown, so that its own lines don't end up in the dump.
        if (HasFailure() && qEnvironmentVariableIsSet("NY_DUMP_LOG"))
            for (const QString& line : log->lines()) fprintf(stderr, "%s\n", qPrintable(line));
        buddy_view.Clear();
        main_context().trees->buddy_view = nullptr;
        // This call captured the fixture and must not outlive it.
        main_context().trees->calls.buddy.clear_all_treeview = nullptr;
        release_main_dispatch();
        // The client hangs up first. A peer that vanished under a live link would look like a
        // dropped connection and start the reconnects.
        if (ns_client()) ns_client()->DisConnectNormal();
        // Lets events still queued by the disconnect run while the peers and the fixture exist.
        run_until([] { return false; }, 20);
        peer.reset();
        buddy_view.Clear();  // the rows first: they unlink themselves from the model
        delete self_tree_user_node;
        // The pointer is global; left as it was, the next test would find a freed tree.
        self_tree_user_node = nullptr;
        free_all_contacts_items();
        user_friends().clear();
        global_ds_client().DisConnect(QStringLiteral("test end"));
        DispatchTest::TearDown();
    }

    static TNY_ns_connection& conn() { return *ns_connection_parts().connection; }
    static TNY_main_presence_view& presence() { return *ns_connection_parts().presence; }

    // The answers of the person server: the contacts, the profiles, the states.
    std::vector<TPsPeerReply> respond(const TPsPeerRequest& r) {
        if (r.command == 6201) {
            // An empty body with the last field set is the refusal, after which the set-up stops
            // and the window returns to the login card.
            if (refuse_contacts) return {{6201, {}, true}};
            return {{6201, contacts}};
        }
        if (r.command == 6055) return {{6055, states_answer}};
        // Any other command gets one record for each id asked, under its own number. For lee and
        // park that is LEE with state 1 and PARK with state 0.
        QList<QByteArray> people;
        for (const QString& id : r.ids())
            people << ps_xml_record({{"gubun", "P"},
                                     {"user_id", id},
                                     {"user_name", id.toUpper()},
                                     {"user_state", id == "park" ? "0" : "1"}});
        return {{r.command, ps_xml_reply(people)}};
    }

    // Every server of the list; only NS and PS are peers here.
    static QByteArray server_list(quint16 ns_port, quint16 ps_port) {
        // The memo link-loss fixture finds the fetch port by its exact text, port="12681", and
        // puts its own peer's there, so the spelling has to stay.
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<server_info>\n"
               " <current ver=\"51\" hash=\"ab12cd\"/>\n <ds pubip=\"127.0.0.1\"/>\n"
               " <cs pubip=\"IP=127.0.0.1,NAT=N\" port=\"12601\"/>\n"
               " <ns pubip=\"127.0.0.1\" port=\"" +
               QByteArray::number(ns_port) +
               "\" timeout=\"90\"/>\n"
               " <fs pubip=\"127.0.0.1\" port=\"12641\" count=\"3\"/>\n"
               " <ps pubip=\"127.0.0.1\" port=\"" +
               QByteArray::number(ps_port) +
               "\"/>\n"
               " <fetch pubip=\"127.0.0.1\" port=\"12681\"/>\n"
               " <http pubip=\"127.0.0.1\" port=\"12691\"/>\n</server_info>\n";
    }

    // Posts 99946 as the login does and waits for the set-up's deferred end (4206).
    void log_in() {
        PG_push_work_message(DATA_VELMOR_NS_WORK, nullptr);
        // The count runs on over the whole test, so at a second login this wait passes at once and
        // the card is what holds the test back. A failed ASSERT leaves only log_in(); the calling
        // test goes on.
        ASSERT_TRUE(run_until([&] { return peer->count(4206) >= 1; }, 8000));
        ASSERT_TRUE(run_until([] { return main_context().card == mc_main; }));
        // The buddy tree's build has finished (a logout meanwhile would free its users).
        ASSERT_TRUE(run_until([] { return !main_context().trees->build_running.load(); }));
    }

    // A member so that it reaches the protected fields. Its body stands beside the kick-out tests,
    // and a file calling it without that body will not link.
    void kick_out(int command);

    [[nodiscard]] int ps_count(int command) {
        // Counts from the peer's start, so a test about a later step compares with a number taken
        // before it.
        int n = 0;
        for (const TPsPeerRequest& r : ps->requests()) n += r.command == command;
        return n;
    }
    [[nodiscard]] int ds_count(int command) {
        int n = 0;
        for (const TDsPeerRequest& r : ds->requests()) n += r.command == command;
        return n;
    }
    // Matches any line that contains the text. The ten "It failed to connect to the NS server."
    // lines therefore include the one with the [PL_ns_tcp_disconnect=1] prefix.
    [[nodiscard]] int logged(const QString& text) { return log->lines().filter(text).size(); }

    // The captions of the buddy tree's user rows below the chat kind's groups.
    [[nodiscard]] QStringList buddy_rows() const {
        QStringList out;
        // A std::function, because the lambda has to call itself by name. Group rows give no id
        // but are still descended into, parents before children.
        std::function<void(const TNY_ps_tree_node*)> walk = [&](const TNY_ps_tree_node* n) {
            if (TNY_contacts_item* user = n->user_item()) out << user->user_id;
            for (const auto& child : n->children()) walk(child.get());
        };
        for (const auto& n : buddy_view.roots()) walk(n.get());
        return out;
    }

    // The lock and the answers are declared ahead of ps. Members are destroyed in reverse order,
    // so they still exist while the peer that calls respond() goes down.
    std::mutex lock;
    bool refuse_contacts = false;
    // Tests rely on these ids: g1 is the code they look the group up by, and m1 is what the server
    // must receive when lee is moved out of Team.
    QByteArray contacts = R"({"data":{"hash":{"addr_hash":"A1","call_hash":"H1"},
  "contacts":[{"chat":{"chat":[
     {"gubun":"3","g_depth":1,"item_seq":1,"id":"g1","upper_g_id":"chat","name":"Team",
      "subArray":[{"gubun":"0","g_depth":2,"item_seq":1,"id":"m1","upper_g_id":"g1",
                   "u_id":"lee","f_status":"A"},
                  {"gubun":"0","g_depth":2,"item_seq":2,"id":"m2","upper_g_id":"g1",
                   "u_id":"park","f_status":"W"}]}]}}]}})";
    QByteArray states_answer;
    TDsPeerOptions ds_options;
    std::unique_ptr<TPsPeer> ps;
    std::unique_ptr<TDsPeer> ds;
    TNY_ps_tree buddy_view{"TR_user_buddy"};
    QStringList boxes, own_states, alerts;
    int reloads = 0, closes = 0;
};
