// Two clients, in two processes, exchange twenty lines through the relaying NS peer in a
// one-to-one room and in a room of three: every line arrives once and in order in both
// clients' room caches, and every line is answered with a read receipt.
#include <QProcess>

#include "core/cipher_hash.h"
#include "messages/chat_out.h"
#include "messages_fixture.h"
#include "model/chat_room_item.h"
#include "model/chat_room_lists.h"

namespace {

class ChatExchange : public ChatTest {
protected:
    TNsPeerOptions peer_options() override {
        TNsPeerOptions o;
        o.relay_chat = true;
        return o;
    }
    void TearDown() override {
        if (other.state() != QProcess::NotRunning) {
            other.kill();
            other.waitForFinished(2000);
        }
        ChatTest::TearDown();
    }

    // kim's pings and lee's pongs, ten of each, strictly alternating.
    void exchange(TNY_chat_room_item* room) {
        for (int i = 1; i <= 10; ++i) {
            const QString pong = QStringLiteral("pong %1").arg(i);
            ASSERT_TRUE(send_chat_data(side->ns(), SB_CHAT_DATA, 0, room, nullptr,
                                       QStringLiteral("ping %1").arg(i), true, {}, nullptr, nullptr,
                                       true, nullptr, false, {}));
            ASSERT_TRUE(side->pump_until(5000,
                                         [&] {
                                             for (const auto& l : side->lines)
                                                 if (l.room_key == room->room_key() &&
                                                     l.record.chat_data_desc == pong)
                                                     return true;
                                             return false;
                                         }))
                << "no " << qPrintable(pong);
        }
    }
    // The contents of a cache, which must hold each key once.
    static QStringList contents(const QStringList& rows) {
        QStringList out, keys;
        for (const QString& row : rows) {
            keys << row.section('|', 0, 0);
            out << row.section('|', 1);
        }
        keys.removeDuplicates();
        EXPECT_EQ(keys.size(), rows.size()) << qPrintable(rows.join("\n"));
        return out;
    }
    static QStringList expected() {
        QStringList out;
        for (int i = 1; i <= 10; ++i)
            out << QStringLiteral("kim|ping %1").arg(i) << QStringLiteral("lee|pong %1").arg(i);
        return out;
    }

    QProcess other;
};

TEST_F(ChatExchange, TwentyLinesInTwoRoomsArriveOnceInOrderWithReceipts) {
    other.setProgram(QStringLiteral(NY_CHAT_PEER_CLIENT));
    other.setArguments({dir.path() + "/lee", "lee", QString::number(peer->port())});
    other.start();
    ASSERT_TRUE(side->pump_until(10000, [&] { return other.canReadLine(); }))
        << qPrintable(QString::fromUtf8(other.readAllStandardError()));
    ASSERT_EQ(other.readLine().trimmed(), "ready");

    const QString pair_key = make_room_key(false, "kim|lee", u'|', true);
    TNY_chat_room_item* pair = side->room(pair_key, "kim|lee", 1);
    const QString group_key = make_room_key(false, "kim|lee|park", u'|', false);
    TNY_chat_room_item* group = side->room(group_key, "kim|lee|park", 2);
    ASSERT_TRUE(pair && group);
    exchange(pair);
    exchange(group);

    ASSERT_TRUE(send_shake_chat(side->ns(), pair));  // ends the other client
    ASSERT_TRUE(side->pump_until(10000, [&] { return other.state() == QProcess::NotRunning; }));
    EXPECT_EQ(other.exitCode(), 0) << qPrintable(QString::fromUtf8(other.readAllStandardError()));

    for (const QString& key : {pair_key, group_key}) {
        SCOPED_TRACE(key.toStdString());
        EXPECT_EQ(contents(cache(key)), expected());
        EXPECT_EQ(contents(TChatSide::cached_lines(dir.path() + "/lee", "lee", key)), expected());
    }
    // lee read every ping (kim's windows were told), and kim answered every pong.
    QStringList read_by_lee;
    for (const QString& r : side->receipts)
        if (r.section('|', 1, 1) == "lee") read_by_lee << r.section('|', 0, 0);
    QStringList pings;
    for (const QString& row : cache(pair_key) + cache(group_key))
        if (row.section('|', 1, 1) == "kim") pings << row.section('|', 0, 0);
    EXPECT_EQ(read_by_lee, pings);
    int from_kim = 0;
    for (const auto& f : sent_cmd(15031)) from_kim += f.send_id == "kim";
    EXPECT_EQ(from_kim, 20);
}

}  // namespace
