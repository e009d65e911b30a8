// The NS peer as the local servers run it: presence fanned out to watchers, chat lines to the
// other members and read receipts to every member, memos to their recipients and read
// confirmations back to the memo's sender, over raw loopback sockets.
#include <gtest/gtest.h>

#include <QFile>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtEndian>

#include "core/zip_extract.h"
#include "demo_buttons.h"
#include "ns/chat_packet.h"
#include "ns/memo_packet.h"
#include "peers/ns_peer.h"

namespace {

// One raw NS connection logged in as a user.
class TRawNs {
public:
    TRawNs(quint16 port, const QByteArray& user) {
        socket_.connectToHost("127.0.0.1", port);
        EXPECT_TRUE(socket_.waitForConnected(3000));
        QByteArray body(188 - 8, '\0');
        body.replace(8, user.size(), user);
        send(4006, body);
        EXPECT_EQ(next().first, 4006);
    }
    void send(qint32 command, const QByteArray& body) {
        socket_.write(ns_peer_packet(command, body));
        socket_.flush();
    }
    // The next packet: command and body; {0, {}} when none came within ms.
    QPair<qint32, QByteArray> next(int ms = 3000) {
        while (socket_.bytesAvailable() < 8)
            if (!socket_.waitForReadyRead(ms)) return {0, {}};
        const QByteArray head = socket_.peek(8);
        const qint32 size = qFromLittleEndian<qint32>(head.constData() + 4);
        while (socket_.bytesAvailable() < size)
            if (!socket_.waitForReadyRead(ms)) return {0, {}};
        const QByteArray all = socket_.read(size);
        return {qFromLittleEndian<qint32>(all.constData()), all.mid(8)};
    }
    void close() { socket_.disconnectFromHost(); }

private:
    QTcpSocket socket_;
};

QByteArray state_record(int state) {
    QByteArray body(124 - 8, '\0');
    qToLittleEndian<qint32>(state, body.data() + 4);
    return body;
}

TEST(NsPeerRelay, PresenceGoesToWatchersAndALoginSeesWhoIsOn) {
    TNsPeerOptions o;
    o.watched = {{"ann", {"bob"}}, {"cid", {"bob"}}};
    TNsPeer peer(o);
    TRawNs ann(peer.port(), "ann");
    TRawNs bob(peer.port(), "bob");
    // bob's login reaches his watcher ann as online; bob watches nobody and hears nothing.
    EXPECT_EQ(ann.next(), qMakePair(4110, ns_peer_state_line("bob", 1)));
    EXPECT_EQ(ns_peer_state_line("bob", 1), QByteArray("bob\a1\a1\a0"));
    bob.send(4010, state_record(4));
    EXPECT_EQ(ann.next(), qMakePair(4110, ns_peer_state_line("bob", 4)));
    // A later login gets the states of those it watches at once.
    TRawNs cid(peer.port(), "cid");
    EXPECT_EQ(cid.next(), qMakePair(4110, ns_peer_state_line("bob", 4)));
    bob.close();
    EXPECT_EQ(ann.next(), qMakePair(4110, QByteArray("bob\a0\a0\a0")));
    EXPECT_EQ(cid.next().second, QByteArray("bob\a0\a0\a0"));
    EXPECT_EQ(bob.next(300).first, 0);
}

TEST(NsPeerRelay, MemosReachTheirRecipientsAndReceiptsTheSender) {
    TNsPeerOptions o;
    o.relay_memo = true;
    TNsPeer peer(o);
    TRawNs ann(peer.port(), "ann"), bob(peer.port(), "bob"), cid(peer.port(), "cid");
    TNY_memo_packet_fields f;
    f.msg_key = "K1";
    f.send_id = "ann";
    f.content = "hello";
    f.recvids = "bob|cid\r\r";
    const QByteArray memo = make_memo_packet(f);
    EXPECT_EQ(ns_peer_memo_recipients(memo.mid(8)), QStringList({"bob", "cid"}));
    ann.send(4011, memo.mid(8));
    for (TRawNs* to : {&bob, &cid}) {
        const auto got = to->next();
        EXPECT_EQ(got.first, 4011);
        TNY_memo_packet_fields back;
        ASSERT_TRUE(split_memo_packet(ns_peer_packet(got.first, got.second), back));
        EXPECT_EQ(back.content, "hello");
    }
    EXPECT_EQ(ann.next(300).first, 0);  // not back to its sender

    const QByteArray receipt = make_memo_confirm_record(4018, "K1", "bob", "ann", "20261219");
    bob.send(4018, receipt.mid(8));
    EXPECT_EQ(ann.next(), qMakePair(4018, receipt.mid(8)));
    EXPECT_EQ(cid.next(300).first, 0);

    // A body whose part lengths do not fit names nobody.
    QByteArray broken = memo.mid(8);
    qToLittleEndian<qint32>(1 << 30, broken.data() + 608 - 8);
    EXPECT_TRUE(ns_peer_memo_recipients(broken).isEmpty());
}

// The function-button groups of the demo hand out their package once per version: a group's
// request gets the zip of its button file; the end of the requests closes each group the
// client already holds and sends the all-sent notice after a package.
TEST(NsPeerButtons, AGroupsRequestGetsItsPackageAndTheEndItsNotice) {
    TNsPeerOptions o;
    o.button_packages.insert("FUNC_BTN_DEMO",
                             {kDemoButtonVersion, demo_button_package("FUNC_BTN_DEMO")});
    ASSERT_FALSE(o.button_packages.value("FUNC_BTN_DEMO").second.isEmpty());
    TNsPeer peer(o);
    TRawNs ann(peer.port(), "ann");
    const auto request = [](const QByteArray& code, const QByteArray& version) {
        QByteArray body(40, '\0');
        body.replace(0, code.size(), code);
        body.replace(33, version.size(), version);
        return body;
    };
    ann.send(4032, request("FUNC_BTN_DEMO", ""));
    const auto package = ann.next();
    ASSERT_EQ(package.first, 4035);
    EXPECT_EQ(package.second.left(13), QByteArray("FUNC_BTN_DEMO"));
    EXPECT_EQ(package.second.mid(33, 1), QByteArray(kDemoButtonVersion));
    // The zip holds the group's button file with the list tabs and the program button.
    QTemporaryDir dir;
    QFile zip(dir.filePath("p.zip"));
    ASSERT_TRUE(zip.open(QIODevice::WriteOnly));
    zip.write(package.second.mid(40));
    zip.close();
    ASSERT_TRUE(zip_extract(zip.fileName(), dir.path()).ok);
    QFile dat(dir.filePath(QStringLiteral("FUNC_BTN_DEMO_ver_%1.dat").arg(kDemoButtonVersion)));
    ASSERT_TRUE(dat.open(QIODevice::ReadOnly));
    const QByteArray ini = dat.readAll();
    for (const char* option : {"PROGRAM_ORGLIST=Y", "PROGRAM_CHATLIST=Y", "PROGRAM_MSGLIST=Y",
                               "PROGRAM_ADDR=Y", "PROGRAM_LINKLIST=Y"})
        EXPECT_TRUE(ini.contains(option)) << option;
    // And the program button whose package the file server offers.
    EXPECT_TRUE(ini.contains("btn_svr_file=demo_tool.zip"));
    EXPECT_TRUE(ini.contains("btn_count=6"));
    // The same version again: nothing; an unknown group: nothing; the end: the held group's
    // closing packet (its code and version, which the client loads from its own file), then
    // the notice for the package sent.
    ann.send(4032, request("FUNC_BTN_DEMO", kDemoButtonVersion));
    ann.send(4032, request("FUNC_BTN_OTHER", ""));
    ann.send(4039, request("", ""));
    const auto held = ann.next();
    ASSERT_EQ(held.first, 4034);
    EXPECT_EQ(held.second, request("FUNC_BTN_DEMO", kDemoButtonVersion));
    EXPECT_EQ(ann.next().first, 4038);

    // A later start that holds the package: only the group's closing packet, no package.
    TRawNs ben(peer.port(), "ben");
    ben.send(4032, request("FUNC_BTN_DEMO", kDemoButtonVersion));
    ben.send(4039, request("", ""));
    const auto closing = ben.next();
    ASSERT_EQ(closing.first, 4034);
    EXPECT_EQ(closing.second, request("FUNC_BTN_DEMO", kDemoButtonVersion));
    EXPECT_EQ(ben.next(500).first, 0);
}

TEST(NsPeerRelay, ChatLinesGoToTheOtherMembersAndReadReceiptsToEveryMember) {
    TNsPeerOptions o;
    o.relay_chat = true;
    TNsPeer peer(o);
    TRawNs ann(peer.port(), "ann"), bob(peer.port(), "bob"), cid(peer.port(), "cid");
    auto record = [](int chat_cmd, const QString& sender) {
        TNY_chat_packet_fields f;
        f.chat_cmd = chat_cmd;
        f.room_key = "R1";
        f.line_key = "1700000000000001";
        f.send_id = sender;
        f.chat_key = "R1|ann|bob";
        f.destination = "ann|bob\rann|bob";
        return make_chat_packet(f).mid(8);
    };
    // The room's unread count of a member: the room key at 8, the count at 140.
    auto room_count = [](int count) {
        QByteArray body(144 - 8, '\0');
        body.replace(0, 2, "R1");
        qToLittleEndian<qint32>(count, body.data() + 140 - 8);
        return qMakePair(4249, body);
    };
    const QByteArray line = record(0, "ann");
    ann.send(5003, line);
    EXPECT_EQ(bob.next(), qMakePair(5003, line));
    EXPECT_EQ(bob.next(), room_count(1));
    ann.send(5003, line);
    EXPECT_EQ(bob.next(), qMakePair(5003, line));
    EXPECT_EQ(bob.next(), room_count(2));
    EXPECT_EQ(ann.next(300).first, 0);  // a line does not come back to its sender
    EXPECT_EQ(cid.next(300).first, 0);  // nor reaches anyone outside the room

    const QByteArray receipt = record(15031, "bob");
    bob.send(5003, receipt);
    EXPECT_EQ(ann.next(), qMakePair(5003, receipt));
    EXPECT_EQ(bob.next(), qMakePair(5003, receipt));  // the reader learns it was counted
    EXPECT_EQ(bob.next(), room_count(0));             // and his room has nothing unread
    EXPECT_EQ(ann.next(300).first, 0);
    EXPECT_EQ(cid.next(300).first, 0);
}

}  // namespace
