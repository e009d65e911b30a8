// The ERP's live alert of the demo: the row the link box reads on the query server (unread,
// newest of the person's list), the packet the person's client reads, naming that row, and the
// next one another request.
#include "demo_links.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "demo_answers.h"
#include "demo_org.h"
#include "ns/link_alert_packet.h"
#include "peers/fetch_peer.h"

namespace {

TEST(DemoLinks, ALiveAlertIsTheNewestUnreadRowOfItsPersonAndItsPacketNamesIt) {
    TDemoOrg org;
    QString error;
    ASSERT_TRUE(read_demo_org(NY_DEMO_ORG, org, error)) << qPrintable(error);
    TFetchPeerOptions options = demo_fetch_options(org, 0);
    add_link_alerts(org, options);
    TFetchPeer fetch(options);
    const QString newest = QStringLiteral(
        "SELECT alert_key, alert_system_name, alert_subject, alert_read_date FROM"
        " link_alerts WHERE alert_recv_id = ?1 ORDER BY alert_recv_time DESC"
        " LIMIT 1");

    const QByteArray body = demo_live_link_alert(fetch, QStringLiteral("demo1"), 1);
    const std::vector<QStringList> rows = fetch.rows(newest, {QStringLiteral("demo1")});
    ASSERT_EQ(rows.size(), 1u);
    const QStringList& row = rows.front();
    EXPECT_EQ(row.value(1), "ERP");
    EXPECT_EQ(row.value(3), "") << "the new alert is unread";

    // The client reads the packet (its head made by the NS) as the same alert.
    QByteArray packet(8, '\0');
    packet += body;
    const TNY_info_message_record m = recieved_new_link_alert(LINK_ALERT, packet, false);
    EXPECT_NE(m.msg_result, "ERROR");
    EXPECT_EQ(m.msg_key, row.value(0));
    EXPECT_EQ(m.sysname, "ERP");
    EXPECT_EQ(m.subject, row.value(2));
    EXPECT_EQ(m.recvids, "demo1");
    // A request to approve, in the packet and in the list.
    EXPECT_EQ(m.alert_level, "C");
    EXPECT_EQ(
        fetch.value(QStringLiteral("SELECT alert_level FROM link_alerts WHERE alert_key = ?1"),
                    {m.msg_key}),
        "C");

    // The next one is another request, and it reaches no one else's list.
    (void)demo_live_link_alert(fetch, QStringLiteral("demo1"), 2);
    EXPECT_EQ(fetch.value(QStringLiteral("SELECT count(DISTINCT alert_subject) FROM link_alerts"
                                         " WHERE alert_recv_id = ?1 AND alert_send_id ="
                                         " 'erp_robot' AND alert_recv_time >= ?2"),
                          {QStringLiteral("demo1"), m.recv_date.left(14)}),
              "2");
    EXPECT_EQ(fetch.value(QStringLiteral("SELECT count(DISTINCT alert_key) FROM link_alerts WHERE"
                                         " alert_recv_id = ?1 AND alert_send_id = 'erp_robot'"
                                         " AND alert_read_date = ''"),
                          {QStringLiteral("demo1")}),
              "2");
    EXPECT_EQ(fetch.value(QStringLiteral("SELECT count(*) FROM link_alerts WHERE alert_recv_id ="
                                         " ?1 AND alert_subject = ?2"),
                          {QStringLiteral("demo2"), row.value(2)}),
              "0");
}

}  // namespace
