// The login record, its client text, the presence record and the text fields, from byte tables.
#include "ns/ns_records.h"

#include <gtest/gtest.h>

namespace {

TEST(NsRecords, ConnectRecordLayout) {
    TNY_ns_connect_fields f;
    f.login_state = 8;
    f.user_id = QStringLiteral("kim");
    f.group_code = QStringLiteral("G01");
    f.org1 = QStringLiteral("A");
    f.org2 = QStringLiteral("B");
    f.org3 = QStringLiteral("ORG001");
    f.ip_mac = QStringLiteral("10.0.0.5|AA-BB-CC-DD-EE-FF");
    f.client_text = QStringLiteral("R1\aR2\a\rB1\rpc_kim|1|48|2,10,0");
    const QByteArray p = make_ns_connect_packet(f);
    const QByteArray tail = f.client_text.toUtf8();
    ASSERT_EQ(p.size(), 188 + tail.size());
    EXPECT_EQ(get_ns_int32(p, 0), 4006);
    EXPECT_EQ(get_ns_int32(p, 4), 188 + tail.size());
    EXPECT_EQ(get_ns_int32(p, 8), 8);
    EXPECT_EQ(get_ns_int32(p, 12), 1);
    EXPECT_EQ(get_ns_text(p, 16, 51), "kim");
    EXPECT_EQ(get_ns_text(p, 67, 21), "G01");
    EXPECT_EQ(get_ns_text(p, 88, 11), "A");
    EXPECT_EQ(get_ns_text(p, 99, 11), "B");
    EXPECT_EQ(get_ns_text(p, 110, 11), "ORG001");
    EXPECT_EQ(get_ns_text(p, 121, 51), f.ip_mac);
    EXPECT_EQ(p.mid(172, 16), QByteArray(16, '\0'));
    EXPECT_EQ(p.mid(188), tail);
}

TEST(NsRecords, TextFieldsAreCutWithinTheirWidthAndNeverSplitACharacter) {
    QByteArray r(70, 'x');
    put_ns_text(r, 10, QString(60, QLatin1Char('a')), 50);
    EXPECT_EQ(r.mid(10, 50), QByteArray(50, 'a'));
    EXPECT_EQ(r[60], '\0');
    EXPECT_EQ(r[61], 'x');  // nothing beyond the field
    EXPECT_EQ(r[9], 'x');
    // 17 Hangul syllables are 51 UTF-8 bytes: only 16 whole ones fit in 50.
    QByteArray h(51, '\0');
    put_ns_text(h, 0, QString(17, QChar(0xAC00)), 50);
    EXPECT_EQ(get_ns_text(h, 0, 51), QString(16, QChar(0xAC00)));
    // A field at the end of the record never writes beyond it.
    QByteArray s(5, 'x');
    put_ns_text(s, 2, QStringLiteral("abcdef"), 10);
    EXPECT_EQ(s, QByteArray("xxab\0", 5));
    EXPECT_EQ(get_ns_text(s, 9, 4), QString());
    EXPECT_EQ(get_ns_int32(s, 3), 0);
}

TEST(NsRecords, ClientTextParts) {
    struct Case {
        const char *rules, *buttons, *machine, *want;
    } cases[] = {
        {"", "", "pc_kim", "\rpc_kim|1|48|2,10,0"},
        {"R1\a", "", "pc_kim", "R1\a\rpc_kim|1|48|2,10,0"},
        {"R1\a", "B1\aB2", "pc_kim", "R1\a\rB1\aB2\rpc_kim|1|48|2,10,0"},
        {"  ", "B1", "", "\rB1"},
        {"R1\a", "", "  ", "R1\a"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(make_ns_client_text(QString::fromUtf8(c.rules), QString::fromUtf8(c.buttons),
                                      QString::fromUtf8(c.machine), QStringLiteral("2,10,0")),
                  QString::fromUtf8(c.want))
            << c.rules << "|" << c.buttons << "|" << c.machine;
}

TEST(NsRecords, StateRecordLayout) {
    const QByteArray k = make_ns_state_packet(99999, QStringLiteral("kim"), {}, true, 0);
    ASSERT_EQ(k.size(), 124);
    EXPECT_EQ(get_ns_int32(k, 0), 99999);
    EXPECT_EQ(get_ns_int32(k, 4), 124);
    EXPECT_EQ(get_ns_int32(k, 8), -99);
    EXPECT_EQ(get_ns_int32(k, 12), 1);
    EXPECT_EQ(get_ns_int32(k, 16), 1);
    EXPECT_EQ(get_ns_text(k, 20, 51), "kim");
    EXPECT_EQ(get_ns_text(k, 71, 51), "");
    EXPECT_EQ(k.mid(122), QByteArray(2, '\0'));

    const QByteArray t =
        make_ns_state_packet(4010, QStringLiteral("kim"), QStringLiteral("lee"), false, 8);
    EXPECT_EQ(get_ns_int32(t, 8), 0);
    EXPECT_EQ(get_ns_int32(t, 12), 9);
    EXPECT_EQ(get_ns_text(t, 20, 51), "lee");
    EXPECT_EQ(get_ns_text(t, 71, 51), "kim");
}

TEST(NsRecords, ConnectAnswerTime) {
    QByteArray a(188, '\0');
    a.replace(172, 14, "20260303120000");
    EXPECT_EQ(ns_connect_answer_time(a), "20260303120000");
    EXPECT_EQ(ns_connect_answer_time(QByteArray(100, '\0')), "");
}

}  // namespace
