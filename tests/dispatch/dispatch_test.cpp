// The dispatcher behind the main window's real pump: packets from the NS peer and work
// messages posted in between reach their rows once, in queue order, between their start and
// end lines; the guards drop records silently; the dispatcher's own rows and the JSON rows.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QSet>
#include <QTimer>

#include "app/compose_dispatch.h"
#include "config/dadi_config.h"
#include "core/process_state.h"
#include "core/text_lookup.h"
#include "dispatch/dispatch_rows.h"
#include "dispatch/dispatch_table.h"
#include "dispatch_fixture.h"
#include "main_context/work_messages.h"
#include "messages/ns_server_cmds.h"
#include "net/command_codes.h"
#include "ns/ns_client.h"
#include "peers/ns_peer.h"

namespace {

QString start_line(const QString& names) {
    return QStringLiteral("[PL_ns_processRecieved] start[%1]...").arg(names);
}
const QString kEnd = QStringLiteral("[PL_ns_processRecieved] end...");

}  // namespace

TEST_F(DispatchTest, TableRowsAreSortedAndUnique) {
    const auto& rows = dispatch_rows();
    ASSERT_GT(rows.size(), 150u);
    for (size_t i = 1; i < rows.size(); ++i) EXPECT_LT(rows[i - 1].number, rows[i].number);
    EXPECT_FALSE(set_dispatch_row(4091, [](TNY_message_recieved_data&) {}));
    EXPECT_EQ(dispatch_row_handler(4860), "recieved_json_cmd");
}

TEST_F(DispatchTest, PacketsAndWorkMessagesReachTheirRowsOnceInQueueOrder) {
    login();
    for (int n : {5003, 9001, 100001, 100029, 99969}) record(n);
    peer->push(5003, QByteArray(40, 'c'));
    ASSERT_TRUE(run_until([&] { return seen.contains("5003:"); }));
    PG_push_work_message(100001, nullptr, "room");
    peer->push(9001, QByteArray(40, 'l'));
    ASSERT_TRUE(run_until([&] { return seen.contains("9001:"); }));
    PG_push_work_message(100029, nullptr, "word");
    PG_push_work_message(99969, nullptr, "idle");
    // Rows without a handler yet, and a number without a row, only log.
    set_dispatch_row(100618, nullptr);
    PG_push_work_message(100618, nullptr);
    ns_client()->add_msg_data(4091, 8, QByteArray(8, '\0'));
    ASSERT_TRUE(run_until([&] { return seen.contains("99969:idle"); }));
    ASSERT_TRUE(run_until([&] { return dispatch_lines().filter("end...").size() >= 8; }));
    EXPECT_EQ(seen.join(' ').toStdString(),
              QStringList({"4006:", "5003:", "100001:room", "9001:", "100029:word", "99969:idle"})
                  .join(' ')
                  .toStdString());
    const QStringList lines = dispatch_lines();
    EXPECT_EQ(lines.join('\n').toStdString(),
              QStringList({start_line("NS_CONNECT/UnKnown-4006"), kEnd,
                           start_line("SB_CHAT_DATA/UnKnown-5003"), kEnd,
                           start_line("Unknown(100001)/DATA_VELMOR_GET_CHAT_HISTORY"), kEnd,
                           start_line("LINK_ALERT/UnKnown-9001"), kEnd,
                           start_line("Unknown(100029)/DATA_VELMOR_RESTART_APP_WORK"), kEnd, kEnd,
                           start_line("Unknown(100618)/" + get_data_command_name(100618)),
                           "[PL_ns_processRecieved] PL_data_velmor_run_func_btn is not "
                           "available: 100618 dropped.",
                           kEnd, start_line(get_ns_command_name(4091) + "/UnKnown-4091"), kEnd})
                  .join('\n')
                  .toStdString());
}

TEST_F(DispatchTest, GuardsDropRecordsWithoutALine) {
    record(100025);
    set_logouting();
    PG_push_work_message(100025, nullptr, "x");
    PG_push_work_message(99945, nullptr, {}, "text");
    ASSERT_TRUE(run_until([] { return recv_dadi_queue()->Count() == 0; }));
    run_until([] { return false; }, 50);
    EXPECT_TRUE(seen.isEmpty());
    EXPECT_TRUE(dispatch_lines().isEmpty());
    clear_logouting();

    PL_ns_processRecieved(nullptr);
    EXPECT_EQ(dispatch_lines(), QStringList({"[PL_ns_processRecieved] do not exists the object."}));
}

// A transfer message carries its own copy of a line: the poster drops its share at once, the
// handler reads the copy unchanged, and the copy goes once the record is done with, also when
// a guard drops it. An owning number refuses the held form.
TEST_F(DispatchTest, HeldObjectsLiveUntilTheirRecordIsDoneWith) {
    struct TLine : TNY_work_object {
        QString key;
    };
    std::weak_ptr<TNY_work_object> copy;
    QString read;
    bool alive_in_handler = false;
    set_dispatch_row(99961, [&](TNY_message_recieved_data& r) {
        read = static_cast<TLine*>(r.user_obj)->key;
        alive_in_handler = !copy.expired();
    });
    const auto post = [&](int command, const QString& key) {
        auto line = std::make_shared<TLine>();
        line->key = key;
        copy = line;
        PG_push_held_work_message(command, line, {}, "TEMP");
    };
    post(99961, "L1");
    EXPECT_EQ(held_work_object_count(), 1);
    ASSERT_TRUE(run_until([&] { return !read.isEmpty(); }));
    EXPECT_EQ(read, "L1");
    EXPECT_TRUE(alive_in_handler);
    EXPECT_TRUE(copy.expired());

    set_logouting();
    post(99964, "L2");
    EXPECT_FALSE(copy.expired());
    ASSERT_TRUE(run_until([] { return recv_dadi_queue()->Count() == 0; }));
    run_until([] { return false; }, 30);
    clear_logouting();
    EXPECT_TRUE(copy.expired());

    post(99947, "L3");
    EXPECT_TRUE(copy.expired());
    EXPECT_EQ(held_work_object_count(), 0);
}

TEST_F(DispatchTest, HandlerErrorStillWritesTheEndLineAndTheNextRecordRuns) {
    set_dispatch_row(100029, [this](TNY_message_recieved_data& r) {
        if (r.user_ids == "boom") throw std::runtime_error("failed");
        seen << r.user_ids;
    });
    PG_push_work_message(100029, nullptr, "boom");
    PG_push_work_message(100029, nullptr, "next");
    ASSERT_TRUE(run_until([&] { return seen.contains("next"); }));
    const QStringList lines = log->lines();
    EXPECT_EQ(lines.filter("[PL_queue_timer-DATA_VELMOR_RESTART_APP_WORK] failed").size(), 1);
    EXPECT_EQ(dispatch_lines().filter("end...").size(), 2);
}

TEST_F(DispatchTest, JsonPacketsBecomeCommonJsonWorkMessagesByName) {
    login();
    QStringList names;
    set_dispatch_row(DATA_VELMOR_COMMON_JSON_CMD, [&](TNY_message_recieved_data& r) {
        names << r.user_data + "=" + r.user_ids;
    });
    for (int n : {4660, 4773, 4859, 4860, 4657})
        peer->push(n, QStringLiteral("{\"n\":%1}").arg(n).toUtf8());
    ASSERT_TRUE(run_until([&] { return names.size() == 5; }));
    EXPECT_EQ(
        names.join(' ').toStdString(),
        QStringList({"AGILE={\"n\":4660}", "AGILE={\"n\":4773}", "EDIT_DEPT_CONTACTS={\"n\":4859}",
                     "CHANGE_USERLIST={\"n\":4860}", "RECOMMEND_LIST={\"n\":4657}"})
            .join(' ')
            .toStdString());
}

// A hide right after an error waits until the error could be read; a newer error keeps its
// own time.
TEST_F(DispatchTest, AnErrorShownStaysUntilItCouldBeRead) {
    login();
    QStringList calls;
    QElapsedTimer clock;
    qint64 hidden_at = -1;
    TNY_dispatch_calls& c = dispatch_calls();
    c.show_error_hint = [&](const QString&, const QString& text, int) { calls << text; };
    c.hide_hint = [&] {
        calls << QStringLiteral("hide");
        hidden_at = clock.elapsed();
    };
    clock.start();
    PG_push_work_message(99945, nullptr, {}, "refused");
    PG_push_work_message(100013, nullptr);
    ASSERT_TRUE(run_until([&] { return calls.size() == 2; }, 6000)) << qPrintable(calls.join('|'));
    EXPECT_EQ(calls.join('|'), "refused|hide");
    EXPECT_GE(hidden_at, 2500);  // a coarse timer may fire a little early
    EXPECT_LT(hidden_at, 5000);
    // A second error while the first one's hide waits: that hide is dropped.
    calls.clear();
    clock.restart();
    PG_push_work_message(99945, nullptr, {}, "first");
    PG_push_work_message(100013, nullptr);
    QTimer::singleShot(1500, [] { PG_push_work_message(99945, nullptr, {}, "second"); });
    run_until([] { return false; }, 3500);
    EXPECT_EQ(calls.join('|'), "first|second");
}

TEST_F(DispatchTest, OwnRowsErrorHintMemoDeletesFrontHideAndFetches) {
    login();
    QStringList calls;
    TNY_dispatch_calls& c = dispatch_calls();
    c.show_error_hint = [&](const QString& title, const QString& text, int ms) {
        calls << QStringLiteral("hint %1 %2 %3").arg(title, text).arg(ms);
    };
    c.hide_hint = [&] { calls << "hide"; };
    c.delete_recv_view = [&](const QString& key) { calls << "recv " + key; };
    c.delete_send_view = [&](const QString& key) { calls << "send " + key; };
    c.delete_link_view = [&](const QString& key) { calls << "link " + key; };
    c.start_fetch_thread = [&](int command) { calls << QString::number(command); };
    c.search_ps_wait = [&](const QString& ids) { calls << "ps " + ids; };
    // A hide with no error up hides at once.
    PG_push_work_message(100013, nullptr);
    PG_push_work_message(99945, nullptr, {}, "<b>down</b>");
    PG_push_work_message(100006, nullptr, "K1");
    PG_push_work_message(100007, nullptr, "K2");
    // No query server answers here: the link stays in its view.
    PG_push_work_message(100015, nullptr, "L1");
    PG_push_work_message(100017, nullptr);
    PG_push_work_message(108001, nullptr, "a,b");
    ASSERT_TRUE(run_until([&] { return calls.contains("ps a,b"); }, 20000));
    // The link's fetch finds no server; its connect error may be told at any point meanwhile.
    calls.removeIf([](const QString& c) { return c.contains("[connect_client]"); });
    EXPECT_EQ(calls.join('|').toStdString(),
              QStringList({"hide", "hint " + dictionary_text(91739) + " <b>down</b> 5000",
                           "recv K1", "send K2", "25822", "ps a,b"})
                  .join('|')
                  .toStdString());
    EXPECT_EQ(log->lines().filter("DATA_VELMOR_ERROR_DISPLAY=<b>down</b>").size(), 1);
    // Both deletes reached the server as 4026 with their box word.
    ASSERT_TRUE(peer->wait_count(4026, 2, 10000));
    QStringList bodies;
    for (const TPeerPacket& p : peer->received())
        if (p.command == 4026) bodies << QString::fromLatin1(p.body).remove(QChar(0));
    ASSERT_EQ(bodies.size(), 2);
    EXPECT_TRUE(bodies[0].contains("RECV") && bodies[0].contains("K1")) << bodies[0].toStdString();
    EXPECT_TRUE(bodies[1].contains("SEND") && bodies[1].contains("K2")) << bodies[1].toStdString();
}

// The dispatcher's own rows test their calls through the call set: one left unset is reported
// by its name, both for a call with a key and for one without.
TEST_F(DispatchTest, OwnRowsReportTheirUnsetCallsByName) {
    login();
    QStringList unset;
    set_unset_call_observer([&](const QString& name) { unset << name; });
    TNY_dispatch_calls& c = dispatch_calls();
    c.delete_recv_view = nullptr;
    c.bring_to_front = nullptr;
    c.search_ps_wait = [&](const QString&) { unset << "done"; };
    PG_push_work_message(100006, nullptr, "K1");
    PG_push_work_message(100011, nullptr);
    PG_push_work_message(108001, nullptr, "a");
    const bool ran = run_until([&] { return unset.contains("done"); }, 20000);
    set_unset_call_observer({});
    ASSERT_TRUE(ran);
    EXPECT_TRUE(unset.contains("dispatch.delete_recv_view")) << qPrintable(unset.join('|'));
    EXPECT_TRUE(unset.contains("dispatch.bring_to_front")) << qPrintable(unset.join('|'));
}
