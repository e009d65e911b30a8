// The main window's small requests against the local peers: the vacation check and its time
// limit, the room notice with one person search for all rows, the survey data and the read
// alert of a notification, the first unread memo.
#include "main_window/main_query_helpers.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <ctime>

#include "../ns/ns_test_client.h"
#include "app/message_tab_wiring.h"
#include "chatlines/chat_line_data.h"
#include "chatview/on_chat_view.h"
#include "client_fixture.h"
#include "config/dadi_config.h"
#include "core/process_state.h"
#include "fetch/record_peer.h"
#include "messages/window_calls.h"
#include "peers/fetch_peer.h"
#include "peers/ns_peer.h"
#include "views/message_tab.h"

namespace {

// The short-record answer: a 16-byte head (command, size), the request's text, then the text.
RecordPeer::Answer repeating(QByteArray text) {
    // Only the command is copied from the request's head; the size is computed anew and counts the
    // head itself. For "lee|park|choi" answered with "[]" the body is 13 + 2 bytes, so the size
    // field holds 31.
    return [text](const QByteArray& request) {
        const QByteArray body = request.mid(16) + text;
        QByteArray answer(16, '\0');
        answer.replace(0, 4, request.left(4));
        answer.replace(4, 4, le(qint32(16 + body.size())));
        return answer + body;
    };
}

}  // namespace

// Each test runs with a started client whose own user is "kim", and builds its own peer on a local
// port. The fetch settings must point at that peer before the helper under test is called.
class MainQueries : public ClientTest {
protected:
    void SetUp() override {
        ClientTest::SetUp();
        start();
        set_own_user_id("kim");
    }
    void TearDown() override {
        // The hook outlives a test, while the lambda put there captures that test's local list by
        // reference. It is cleared before the base teardown so that nothing can call into a list
        // that is gone.
        chat_window_calls().main.search_ps = nullptr;
        ClientTest::TearDown();
    }
    void fetch_at(quint16 port) {
        update_config([&](TNY_dadi_config& c) {
            c.Env_fetch_ip = "127.0.0.1";
            c.Env_fetch_port = port;
        });
    }
};

TEST_F(MainQueries, TheVacationCheckNamesWhoIsAwayAndWaitsNoLongerThanASecond) {
    const struct {
        QByteArray answer;
        // The ids expected back, joined by bars. A reply that is no JSON list counts as nobody
        // away, just like an empty list.
        QString away;
    } cases[] = {
        {R"([{"user_id":"lee"},{"user_id":"park"}])", "lee|park"},
        {"[]", ""},
        {"no list", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer.constData());
        RecordPeer peer(repeating(c.answer));
        fetch_at(peer.port());
        EXPECT_EQ(PL_check_vacation_user("lee|park|choi", ""), c.away);
        // The first 16 bytes are the request's head, so the ids start right after it.
        EXPECT_EQ(peer.last().mid(16), "lee|park|choi");
    }
    // The local query server answers the same record.
    TFetchPeerOptions o;
    o.vacation_reply = R"([{"user_id":"park"}])";
    TFetchPeer local(o);
    fetch_at(local.port());
    EXPECT_EQ(PL_check_vacation_user("lee|park", "chat"), "park");
    ASSERT_EQ(local.requests().size(), 1u);
    EXPECT_EQ(local.requests()[0].body, "lee|park");
    // A server that takes the request and never answers holds the line a second at most.
    TFetchPeer silent({});
    silent.set_fault(TFetchPeerFault::stall);
    fetch_at(silent.port());
    QElapsedTimer t;
    t.start();
    EXPECT_EQ(PL_check_vacation_user("lee", "chat"), "");
    // The bound is wider than the one-second limit, so a slow machine does not fail the test, yet
    // a call that waits on the stalled peer without a limit does.
    EXPECT_LT(t.elapsed(), 2500);
}

TEST_F(MainQueries, TheRoomNoticeIsTheLastRowWithItsDateMadeLocal) {
    TFetchPeerOptions o;
    // The first select names the columns for both rows. The condition on ROOM_KEY makes any room
    // but R1 give no row.
    o.queries = {{"CHAT_NOTICE_INFO",
                  "select 'N1' line_key, 'lee' chat_send_id, '20261227010000' save_date, "
                  "'first' chat_contents, 'NT' chat_type where :ROOM_KEY = 'R1' union all "
                  "select 'N2', 'park', '20261227100000', 'lunch at 12', 'NT' "
                  "where :ROOM_KEY = 'R1'"}};
    TFetchPeer peer(o);
    fetch_at(peer.port());
    QStringList searched;
    chat_window_calls().main.search_ps = [&](const QString& ids, void*) { searched << ids; };
    // The zone is fixed so that the expected local time is the same on every machine. It is put
    // back before the first assertion, since a failing one leaves the test at once; tzset makes
    // the C library read the variable again each time.
    const QByteArray zone = qgetenv("TZ");
    qputenv("TZ", "Asia/Seoul");
    tzset();
    TNYChatLineInfo line;
    const bool found = PL_check_notice("R1", "", line);
    zone.isNull() ? qunsetenv("TZ") : qputenv("TZ", zone);
    tzset();
    ASSERT_TRUE(found);
    EXPECT_EQ(line.Linekey, "N2");
    EXPECT_EQ(line.sender_id, "park");
    // Seoul is nine hours ahead of UTC: 10:00:00 becomes 19:00:00 on the same day.
    EXPECT_EQ(line.real_date, "20261227190000");
    EXPECT_EQ(line.extra().html, "lunch at 12");
    // Both senders are asked for in one person search.
    EXPECT_EQ(searched, QStringList{"lee|park|"});
    ASSERT_EQ(peer.requests().size(), 1u);
    EXPECT_EQ(peer.requests()[0].params, "ROOM_KEY=R1");

    TNYChatLineInfo none;
    EXPECT_FALSE(PL_check_notice("R2", "", none));  // no row
    EXPECT_FALSE(PL_check_notice("", "", none));    // nothing asked
    // Only R1 and R2 reached the server; the empty room key returned before any request.
    EXPECT_EQ(peer.requests().size(), 2u);
    peer.set_fault(TFetchPeerFault::fail_code);
    EXPECT_FALSE(PL_check_notice("R1", "", none));
    // Still the one search from the first call: neither an empty result nor a failed query looks
    // up persons.
    EXPECT_EQ(searched.size(), 1);
}

TEST_F(MainQueries, TheSurveyDataIsTheServersText) {
    RecordPeer peer(echo_record(8, "<survey id='7'/>"));
    fetch_at(peer.port());
    EXPECT_EQ(PL_get_survey_data(25100, "M7"), "<survey id='7'/>");
    // The offset counts from the start of the whole request, head included.
    EXPECT_EQ(peer.last().mid(72, 2), "M7");
}

TEST_F(MainQueries, TheReadAlertOfANotificationGoesToTheNotificationServer) {
    TNsPeer peer;
    point_ns_settings_at(peer.port());
    auto ns = make_test_ns_client("kim", 2000, 50);
    ASSERT_TRUE(login_test_ns_client(*ns));
    // The client set before is kept and put back at the end, because the test's own client is
    // destroyed when the test returns.
    TNY_ns_packet_object* started = ns_client();
    set_ns_client(ns.get());
    EXPECT_FALSE(PL_send_read_alert(""));
    EXPECT_TRUE(PL_send_read_alert("NOTI-9"));
    ASSERT_TRUE(peer.wait_count(4901, 1, 3000));
    int sent = 0;
    QByteArray body;
    for (const TPeerPacket& p : peer.received())
        if (p.command == 4901) ++sent, body = p.body;
    // One packet for two calls: the empty id was refused without sending anything.
    EXPECT_EQ(sent, 1);
    EXPECT_TRUE(body.contains(R"({"user_id":"kim","noti_process_id":"NOTI-9"})"))
        << body.constData();
    set_ns_client(started);
}

TEST_F(MainQueries, TheFirstUnreadMemoIsTheTopLineOfTheUnreadList) {
    EXPECT_EQ(PL_get_unread_msg_lineinfo(), nullptr);  // no message tab yet
    TNY_message_tab* tab = compose_message_tab(window());
    ASSERT_TRUE(tab && tab->VIEW_unread_msg_list);
    EXPECT_EQ(PL_get_unread_msg_lineinfo(), nullptr);
    TNYChatLineData data;
    init_chat_line_data(data);
    data.Linekey = "M_NEW";
    TNYChatLineInfo* first = tab->VIEW_unread_msg_list->add_text(data, "first", false);
    data.Linekey = "M_NEXT";
    (void)tab->VIEW_unread_msg_list->add_text(data, "second", false);
    // Pointers are compared, so the helper must hand out the list's own line and not a copy; the
    // line added first is the top one.
    EXPECT_EQ(PL_get_unread_msg_lineinfo(), first);
    // The tab is shared by the whole process, and the null check at the start of this test holds
    // only while none exists.
    release_message_tab();
}
