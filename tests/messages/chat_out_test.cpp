// Outgoing chat lines against the NS peer: the record's key, type and destination, the
// personal-data block, read receipts, invites, file lines, the local echo and unsent lines.
#include "messages/chat_out.h"

#include <QCryptographicHash>
#include <QDateTime>

#include "chatlines/chat_line_data.h"
#include "core/date_time.h"
#include "core/personal_filter.h"
#include "messages/chat_send_rules.h"
#include "messages_fixture.h"
#include "model/chat_room_item.h"
#include "model/contacts_item.h"
#include "ns/ns_client.h"
#include "qt_print.h"

namespace {

class ChatOut : public ChatTest {};

TEST_F(ChatOut, FirstLineToAUserMakesTheOneToOneRecord) {
    TNY_contacts_item* lee = find_contacts_item_of_id("lee");
    ASSERT_TRUE(lee);
    EXPECT_TRUE(send_chat_data(side->ns(), SB_CHAT_DATA, 0, nullptr, nullptr, "hello", false, {},
                               nullptr, nullptr, true, lee, false, {}));
    ASSERT_TRUE(wait_sent(0, 1));
    const TNY_chat_packet_fields f = sent_cmd(0).front();
    const QString key =
        QString::fromLatin1(QCryptographicHash::hash("kim|lee", QCryptographicHash::Sha1).toHex())
            .toUpper();
    EXPECT_EQ(f.room_type, 1);
    EXPECT_EQ(f.room_key, key);
    EXPECT_EQ(f.chat_key, key + "|kim|lee");
    EXPECT_EQ(f.destination, "kim|lee\rkim|lee");
    EXPECT_EQ(f.send_id, "kim");
    EXPECT_EQ(f.line_key.size(), 16);
}

TEST_F(ChatOut, ResidentNumberBlocksTheLine) {
    const QString number = "900101-1234568";
    ASSERT_TRUE(resident_number_check(number));
    TNY_chat_room_item* room = side->room("R1", "kim|lee", 1);
    ASSERT_TRUE(room);
    update_config([](TNY_dadi_config& c) { c.Env_dlp_jumin = true; });
    EXPECT_FALSE(send_chat_data(side->ns(), SB_CHAT_DATA, 0, room, nullptr, "my id " + number,
                                false, {}, nullptr, nullptr, true, nullptr, false, {}));
    EXPECT_TRUE(side->calls.filter("hint:").size() == 1);
    // A plain line still goes, so nothing else held the first one back.
    EXPECT_TRUE(send_chat_data(side->ns(), SB_CHAT_DATA, 0, room, nullptr, "no number", false, {},
                               nullptr, nullptr, true, nullptr, false, {}));
    ASSERT_TRUE(wait_sent(0, 1));
    EXPECT_EQ(sent_cmd(0).size(), 1u);
    EXPECT_EQ(sent_cmd(0).front().content, "no number");
}

TEST_F(ChatOut, ReadReceiptsKeepTheirKeyAndSkipEmptyOnes) {
    TNY_chat_room_item* room = side->room("R1", "kim|lee", 1);
    EXPECT_FALSE(send_read_ok(side->ns(), room, "  ", nullptr, {}));
    EXPECT_FALSE(send_read_ok(side->ns(), room, "ALL_UNREAD_KEY", nullptr, {}));
    // 15031 without a key never gets a new one.
    EXPECT_TRUE(send_chat_data(side->ns(), SB_CHAT_DATA, 15031, room, nullptr, {}, false, {},
                               nullptr, nullptr, true, nullptr, false, {}));
    EXPECT_TRUE(send_read_ok(side->ns(), room, "1700000000000005", nullptr, {}));
    send_unread_line_key(side->ns(), room);  // no lines: the sixteen nines
    ASSERT_TRUE(wait_sent(15031, 3));
    const auto r = sent_cmd(15031);
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0].line_key, "");
    EXPECT_EQ(r[1].line_key, "1700000000000005");
    EXPECT_EQ(r[1].destination, "kim|lee");
    EXPECT_EQ(r[2].line_key, "ALL_UNREAD_KEY");
    EXPECT_EQ(r[2].content, "9999999999999999");
    EXPECT_TRUE(cache("R1").isEmpty());  // receipts are no lines
}

// A receipt the link refused goes out once the link is back: every key in one, and only once.
TEST_F(ChatOut, ReceiptsRefusedWhileTheLinkIsDownGoOutOnceItIsBack) {
    TNY_chat_room_item* room = side->room("R9", "kim|lee", 1);
    side->ns().DisConnect();
    ASSERT_TRUE(side->pump_until(3000, [&] { return !side->ns().Connected(); }));
    EXPECT_FALSE(send_read_ok(side->ns(), room, "1700000000000011", nullptr, {}));
    EXPECT_FALSE(send_read_ok(side->ns(), room, "ALL_UNREAD_KEY", nullptr,
                              "1700000000000012|1700000000000011|9999999999999999"));
    EXPECT_EQ(refused_receipts("R9"), (QStringList{"1700000000000011", "1700000000000012"}));
    ASSERT_TRUE(side->login(peer->port()));
    resend_all_refused_receipts(side->ns());
    resend_refused_receipts(side->ns(), room);  // nothing is left to send
    send_unread_line_key(side->ns(), room);     // no lines: the sixteen nines only
    ASSERT_TRUE(wait_sent(15031, 2));
    side->pump_until(300, [] { return false; });
    const auto r = sent_cmd(15031);
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].line_key, "ALL_UNREAD_KEY");
    EXPECT_EQ(r[0].content, "1700000000000011|1700000000000012");
    EXPECT_EQ(r[1].content, "9999999999999999");
    EXPECT_TRUE(refused_receipts("R9").isEmpty());
}

TEST_F(ChatOut, InviteSendsTheChangeBeforeTheLine) {
    TNY_chat_room_item* room = side->room("R3", "kim|lee", 2);
    room->set_attend_names("Lee");
    EXPECT_FALSE(send_invite_user(side->ns(), room, "  ", nullptr, true));
    EXPECT_TRUE(send_invite_user(side->ns(), room, "park", nullptr, true));
    ASSERT_TRUE(wait_sent(15001, 1));
    std::vector<int> order;
    for (const TPeerPacket& p : peer->received())
        if (p.command == SB_CHAT_DATA || p.command == SB_CHAT_USER_CHANGE)
            order.push_back(p.command);
    EXPECT_EQ(order, (std::vector<int>{SB_CHAT_USER_CHANGE, SB_CHAT_DATA}));
    const auto change = sent(SB_CHAT_USER_CHANGE);
    ASSERT_EQ(change.size(), 1u);
    EXPECT_EQ(change[0].content, "Lee\rpark");
    EXPECT_EQ(sent_cmd(15001).front().content, "Lee\rpark");
    EXPECT_EQ(change[0].line_key, sent_cmd(15001).front().line_key);
    EXPECT_TRUE(side->calls.contains("friends:park"));
}

TEST_F(ChatOut, FileLineIsAnnouncedThenSent) {
    TNY_chat_room_item* room = side->room("R4", "kim|lee", 1);
    TNYChatLineInfo line;
    line.file_name = "/home/kim/report.pdf";
    line.file_size = 1234;
    line.extra_w().ftp_all_host = "files.example";
    line.ftp_port = 21;
    line.extra_w().file_svr_name = "srv_report.pdf";
    line.graphic_stream = QByteArray(
        "\xFF\xD8\xFF\xE0"
        "ab",
        6);  // a JPEG preview travels as hex
    EXPECT_TRUE(send_file_info(side->ns(), room, &line, {}, nullptr));
    ASSERT_TRUE(wait_sent(15035, 1));
    std::vector<int> order;
    for (const TPeerPacket& p : peer->received())
        if (p.command == 4045 || p.command == SB_CHAT_DATA) order.push_back(p.command);
    ASSERT_EQ(order, (std::vector<int>{4045, SB_CHAT_DATA}));
    QByteArray head;
    for (const TPeerPacket& p : peer->received())
        if (p.command == 4045) head = ns_peer_packet(p.command, p.body);
    ASSERT_GE(head.size(), 636);
    EXPECT_EQ(head.mid(137, 3), QByteArray("R4\0", 3));
    EXPECT_EQ(head.mid(208, 5), QByteArray("FILE\0", 5));
    const QString description =
        "report.pdf|1234|SAVE_SERVER|files.example;21|srv_report.pdf\rFFD8FFE06162";
    EXPECT_EQ(QString::fromUtf8(head.mid(636)),
              "R4|kim|lee" + description + "Kim,Lee" + "kim|lee" + "kim|lee");
    const TNY_chat_packet_fields f = sent_cmd(15035).front();
    EXPECT_EQ(f.content, description);
    EXPECT_EQ(f.line_key, line.Linekey);
    EXPECT_EQ(read_chat_options(f.option).file_type, "DOC");
}

TEST_F(ChatOut, SentLineIsStoredShownAndEnciphered) {
    TNY_chat_room_item* room = side->room("R5", "kim|lee", 1);
    room->Fform = side->fake_form();
    EXPECT_TRUE(send_chat_data(side->ns(), SB_CHAT_DATA, 0, room, nullptr, "secret words", true, {},
                               nullptr, nullptr, true, nullptr, false, {}));
    ASSERT_TRUE(wait_sent(0, 1));
    const TNY_chat_packet_fields f = sent_cmd(0).front();
    EXPECT_TRUE(f.encrypt_key.startsWith("OTS|"));
    EXPECT_NE(f.content, "secret words");
    TNY_info_chat_record back;
    ASSERT_TRUE(recieved_splite_chat_record(make_chat_packet(f), back));
    EXPECT_EQ(back.chat_data_desc, "secret words");
    EXPECT_EQ(cache("R5"), QStringList{f.line_key + "|kim|secret words"});
    EXPECT_TRUE(side->calls.contains("form_add:" + f.line_key));
    EXPECT_TRUE(side->calls.contains("tab_add:R5:" + f.line_key));
    room->Fform = nullptr;
}

TEST_F(ChatOut, AnUnknownCipherMethodSendsNothing) {
    TNY_chat_room_item* room = side->room("R7", "kim|lee", 1);
    update_config([](TNY_dadi_config& c) { c.Env_encrypt_method = "ROT13"; });
    EXPECT_FALSE(send_chat_data(side->ns(), SB_CHAT_DATA, 0, room, nullptr, "secret words", true,
                                {}, nullptr, nullptr, true, nullptr, false, {}));
    EXPECT_EQ(side->unsent.size(), 1);
    EXPECT_TRUE(cache("R7").isEmpty());
    // The next line goes out under a known method, and it is the only line the server saw.
    update_config([](TNY_dadi_config& c) { c.Env_encrypt_method = "OTS"; });
    EXPECT_TRUE(send_chat_data(side->ns(), SB_CHAT_DATA, 0, room, nullptr, "next", true, {},
                               nullptr, nullptr, true, nullptr, false, {}));
    ASSERT_TRUE(wait_sent(0, 1));
    ASSERT_EQ(sent_cmd(0).size(), 1u);
    EXPECT_TRUE(sent_cmd(0).front().encrypt_key.startsWith("OTS|"));
    for (const TPeerPacket& p : peer->received()) EXPECT_FALSE(p.body.contains("secret words"));
}

TEST_F(ChatOut, KeysNeverRepeatAndStayAboveSeenOnes) {
    QString last = get_unique_key();
    for (int i = 0; i < 50; ++i) {
        const QString next = get_unique_key();
        EXPECT_GT(next.toULongLong(), last.toULongLong());
        last = next;
    }
    note_line_key("9000000000000000");
    EXPECT_EQ(get_unique_key(), "9000000000000001");
}

// A key left to the server carries the server time to the millisecond; the local file keeps one
// row per key, so no two lines of a run may share one: not within one millisecond, not after a
// login set the server time back, not over a day's end.
TEST_F(ChatOut, KeysLeftToTheServerNeverRepeatWhenTheClockStandsOrGoesBack) {
    update_config([](TNY_dadi_config& c) { c.Env_use_server_linekey = true; });
    // The clock as the server's: the login set an offset of its own.
    const double offset = server_time_offset.exchange(0.0);
    // Ahead of any key an earlier test made; 10 ms before a day's end.
    const QDateTime end =
        QDateTime(QDateTime::currentDateTimeUtc().date().addDays(2), {23, 59, 59, 990}, Qt::UTC);
    // In order: the clock's reading and the time its key must carry, in ms from end.
    const std::pair<int, int> cases[] = {
        {-5000, -5000}, {-5000, -4999},  // the same instant
        {-5000, -4998}, {-5700, -4997},  // a login set the server time back
        {-4990, -4990},                  // the clock passed the last key
        {9, 9},         {9, 10},         // over the day's end
        {9, 11},
    };
    for (const auto& [reading, carried] : cases) {
        const QDateTime t = end.addMSecs(reading);
        set_clock([t] { return t; });
        EXPECT_EQ(make_send_line_key(nullptr, {}),
                  "NO_LINE_KEY_kim" + end.addMSecs(carried).toString("yyyyMMddHHmmsszzz"))
            << reading;
    }
    set_clock({});
    server_time_offset.store(offset);
}

TEST_F(ChatOut, LineOfALostLinkIsUnsentNotStored) {
    TNY_chat_room_item* room = side->room("R6", "kim|lee", 1);
    side->ns().DisConnect();
    EXPECT_FALSE(send_chat_data(side->ns(), SB_CHAT_DATA, 0, room, nullptr, "lost", false, {},
                                nullptr, nullptr, true, nullptr, false, {}));
    EXPECT_EQ(side->unsent.size(), 1);
    EXPECT_TRUE(side->unsent.front().endsWith("|lost"));
    EXPECT_TRUE(cache("R6").isEmpty());
    // A client that still counts as connected but whose send queue refuses the packet.
    side->ns().FConnected = true;
    EXPECT_FALSE(send_chat_data(side->ns(), SB_CHAT_DATA, 0, room, nullptr, "refused", false, {},
                                nullptr, nullptr, true, nullptr, false, {}));
    side->ns().FConnected = false;
    ASSERT_EQ(side->unsent.size(), 2);
    EXPECT_TRUE(side->unsent.back().endsWith("|refused"));
    EXPECT_EQ(side->unsent.back().section('|', 0, 0).size(), 16);  // the key it was given
    EXPECT_TRUE(cache("R6").isEmpty());
    EXPECT_TRUE(side->calls.filter("tab_add:").isEmpty());
}

// The peer answers no line key here; the test answers them. Lines wait for their answers as
// long as none comes (a slow server); the oldest leaves the list as not sent once a line sent
// 500 lines after it on the same link was answered and it was not; it goes again as it first
// went, and a late answer forgets it.
TEST_F(ChatOut, ALineUnansweredWhile500NewerOnesWentIsUnsentAndGoesAgainAsItWent) {
    forget_all_unanswered_lines();
    TNY_chat_room_item* room = side->room("R9", "kim|lee", 1);
    const auto key = [](int i) {
        return QStringLiteral("NO_LINE_KEY_kim2026010100%1").arg(i, 7, 10, QLatin1Char('0'));
    };
    const auto send = [&](int i, const QString& text) {
        return send_chat_data(side->ns(), SB_CHAT_DATA, 0, room, nullptr, text, false, key(i),
                              nullptr, nullptr, true, nullptr, false, {});
    };
    ASSERT_TRUE(send(0, "first"));
    // No answer at all yet: nothing is given up, however many lines wait.
    for (int i = 1; i <= 501; ++i) ASSERT_TRUE(send(i, QStringLiteral("newer %1").arg(i)));
    EXPECT_TRUE(side->unsent.isEmpty());
    EXPECT_TRUE(is_unanswered_line(key(0)));
    // The server answers the lines after the first: up to the 500th it may still come.
    for (int i = 1; i <= 500; ++i) forget_unanswered_line(key(i));
    EXPECT_TRUE(side->unsent.isEmpty());
    EXPECT_TRUE(is_unanswered_line(key(0)));
    forget_unanswered_line(key(501));
    ASSERT_EQ(side->unsent.size(), 1);
    EXPECT_EQ(side->unsent.front(), key(0) + "|first");
    EXPECT_FALSE(is_unanswered_line(key(0)));
    EXPECT_TRUE(is_unsent_line(key(0)));
    ASSERT_TRUE(wait_sent(0, 502));
    // Sent again: the same record once more, kept again for its answer.
    EXPECT_FALSE(resend_unsent_line(side->ns(), "NO_LINE_KEY_unknown"));
    ASSERT_TRUE(resend_unsent_line(side->ns(), key(0)));
    EXPECT_FALSE(is_unsent_line(key(0)));
    EXPECT_TRUE(is_unanswered_line(key(0)));
    ASSERT_TRUE(wait_sent(0, 503));
    const auto firsts = [&] {
        std::vector<TNY_chat_packet_fields> out;
        for (const auto& f : sent_cmd(0))
            if (f.line_key == key(0)) out.push_back(f);
        return out;
    }();
    ASSERT_EQ(firsts.size(), 2u);
    EXPECT_EQ(firsts[0].content, firsts[1].content);
    EXPECT_EQ(firsts[0].send_date, firsts[1].send_date);
    // Stored once, when it first went.
    EXPECT_EQ(cache("R9").filter("|first").size(), 1);
    // A late answer: the line went after all.
    forget_unanswered_line(key(0));
    EXPECT_FALSE(is_unanswered_line(key(0)));
    EXPECT_FALSE(is_unsent_line(key(0)));
    ASSERT_TRUE(send(502, "the last"));
    EXPECT_TRUE(is_unanswered_line(key(502)));
    forget_all_unanswered_lines();
    EXPECT_FALSE(is_unanswered_line(key(502)));
}

}  // namespace
