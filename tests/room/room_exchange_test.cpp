// Two clients on one relaying NS peer, the second in a process of its own: kim opens a room
// of three from a user list and sends a line with a mention and a reply to it; lee's typing
// notice and line show in kim's active window, which answers with a read receipt.
#include <QProcess>

#include "room_fixture.h"
#include "rows/chat_line_builder.h"

namespace {

class RoomExchange : public RoomTest {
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
        RoomTest::TearDown();
    }
    QProcess other;
};

TEST_F(RoomExchange, ALineWithAMentionAndAReplyReachTheOtherClientWhoseAnswerIsRead) {
    other.setProgram(QStringLiteral(NY_ROOM_PEER_CLIENT));
    other.setArguments({dir.path() + "/lee", "lee", QString::number(peer->port())});
    other.start();
    ASSERT_TRUE(side->pump_until(10000, [&] { return other.canReadLine(); }))
        << qPrintable(QString::fromUtf8(other.readAllStandardError()));
    ASSERT_EQ(other.readLine().trimmed(), "ready");

    TNY_chat_open_users users = users_of({"lee", "park"});
    TFM_chat* chat =
        chat_of(PL_show_chat_form(nullptr, false, ucom_plain, &users, {}, {}, false, {}));
    ASSERT_NE(chat, nullptr);
    chat->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(chat));
    const QString key = chat->room_item()->room_key();
    // What the typing label showed after each notice the window got.
    QStringList labels;
    auto& add_info = chat_window_calls().chat.add_info;
    add_info = [&labels, shown = add_info](TNY_form* f, int cmd, const QString& id,
                                           const QString& name) {
        shown(f, cmd, id, name);
        labels << QString::number(cmd) + ":" + chat_of(f)->LA_typing->text();
    };

    QImage chip(40, 16, QImage::Format_ARGB32);
    chip.fill(Qt::blue);
    chat->ED_chat->setFocus();
    ASSERT_TRUE(chat->ED_chat->InsertBitmap(chip, "/@Lee|lee_0/", 0));
    chat->FC_target_ids = {"lee"};
    QTest::keyClicks(chat->ED_chat, " lunch?");
    QTest::mouseClick(chat->BTN_send, Qt::LeftButton);
    ASSERT_TRUE(wait_sent(15030, 1));
    const TNY_chat_packet_fields first = sent_cmd(15030).front();
    EXPECT_EQ(
        first.option,
        "{\"chatGubun\":\"chat\",\"agileCode\":\"" + key +
            "\",\"upperRoomKey\":\"\",\"sendDevice\":\"P\",\"targetID\":\"lee\","
            "\"open_title\":\"\",\"agile_title\":\"\",\"threadKey\":\"\",\"open_owner\":\"\"}");

    // lee answers with a typing notice and a line.
    ASSERT_TRUE(side->pump_until(10000, [&] { return other.canReadLine(); }));
    const QString lees = QString::fromUtf8(other.readLine().trimmed());
    ASSERT_TRUE(lees.startsWith("sent ")) << qPrintable(lees);
    const QString lee_key = lees.mid(5);
    ASSERT_TRUE(side->pump_until(
        5000, [&] { return find_chat_line_of_key(chat->VIEW_chat, lee_key) != nullptr; }));
    // The typing notice came first and named lee; the line itself cleared the label.
    ASSERT_GE(labels.size(), 1);
    EXPECT_EQ(labels.first(), "15004:" + fill_text_argument(dictionary_text(8000221), "Lee"));
    EXPECT_TRUE(chat->LA_typing->text().isEmpty());
    ASSERT_TRUE(side->pump_until(5000, [&] {
        for (const auto& f : sent_cmd(15031))
            if (f.line_key == lee_key) return true;
        return false;
    }));

    TNYChatLineInfo* own = find_chat_line_of_key(chat->VIEW_chat, first.line_key);
    ASSERT_NE(own, nullptr);
    chat->PL_set_reply_line(*own);
    QTest::keyClicks(chat->ED_chat, "at noon");
    QTest::mouseClick(chat->BTN_send, Qt::LeftButton);
    ASSERT_TRUE(wait_sent(15784, 1));
    TNY_info_chat_record back;
    ASSERT_TRUE(recieved_splite_chat_record(make_chat_packet(sent_cmd(15784).front()), back));
    EXPECT_EQ(back.chat_data_desc, "RE_KEY=" + first.line_key + "|RE_TYPE=" + own->line_type +
                                       "|RE_SENDER=kim|RE_TEXT=" + own->Text + "|CONTENTS=at noon");
    grab(chat, "chat_room_exchange");

    ASSERT_TRUE(side->pump_until(10000, [&] { return other.state() == QProcess::NotRunning; }));
    EXPECT_EQ(other.exitCode(), 0) << qPrintable(QString::fromUtf8(other.readAllStandardError()));
}

}  // namespace
