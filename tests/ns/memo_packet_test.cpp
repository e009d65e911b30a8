// The memo head and the small memo records: byte layouts, malformed input, and the senders
// against the NS peer.
#include "ns/memo_packet.h"

#include <QtEndian>

#include "core/cipher_hash.h"
#include "core/process_state.h"
#include "ns_fixture.h"

namespace {

int int_at(const QByteArray& b, int offset) {
    return qFromLittleEndian<qint32>(b.constData() + offset);
}
// Without a NUL the whole slot is returned, since indexOf then gives -1. Pass the full slot width,
// or text that runs to the slot's end goes unnoticed.
QByteArray slot(const QByteArray& b, int offset, int size) {
    QByteArray s = b.mid(offset, size);
    return s.left(s.indexOf('\0') < 0 ? s.size() : s.indexOf('\0'));
}
// The peer keeps command and size apart from the body. Putting the 8-byte head back lets received
// packets be read at the same offsets as built ones.
QByteArray whole(const TPeerPacket& p) {
    QByteArray h(8, '\0');
    qToLittleEndian<qint32>(p.command, h.data());
    qToLittleEndian<qint32>(p.size, h.data() + 4);
    return h + p.body;
}

TNY_memo_packet_fields sample() {
    TNY_memo_packet_fields f;
    f.encrypt_key = "OTS|abcd";
    f.msg_key = "M-1";
    f.msg_gubun = "CONFIRM";
    f.subject = "회의 안내";
    f.send_id = "lee02";
    f.send_name = "이순신";
    f.send_date = "20260303120000";
    f.res_date = "20260304090000";
    f.msg_reg_gubun = 3;
    // The explicit length is needed because the second byte is NUL, where QByteArray would
    // otherwise stop. It also checks that this part is carried by length and not as text.
    f.pictures = QByteArray("\x01\x00pic", 5);
    f.content = "c0ffee";
    f.file_list = "a.txt";
    f.recvnames = "김\r최\r";
    f.all_recvids = "kim\rchoi\r\rboss";
    f.recvids = "kim\rchoi\r\rboss";
    f.option = R"({"useUrgentOpt":"1"})";
    return f;
}

}  // namespace

TEST(MemoHead, FieldsLandAtTheirOffsetsAndReadBack) {
    const TNY_memo_packet_fields f = sample();
    const QByteArray p = make_memo_packet(f);
    // Seven lengths in UTF-8 bytes stand at 608 to 632, which ends the head at 636. Their order is
    // pictures, content, file list, names, all ids, ids, option.
    const int parts[7] = {5,
                          6,
                          5,
                          int(f.recvnames.toUtf8().size()),
                          int(f.all_recvids.toUtf8().size()),
                          int(f.recvids.toUtf8().size()),
                          int(f.option.toUtf8().size())};
    int sum = 0;
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(int_at(p, 608 + 4 * i), parts[i]) << "part " << i;
        sum += parts[i];
    }
    ASSERT_EQ(p.size(), 636 + sum);
    EXPECT_EQ(int_at(p, 0), 4011);
    EXPECT_EQ(int_at(p, 4), 636 + sum);
    EXPECT_EQ(slot(p, 8, 129), "OTS|abcd");
    EXPECT_EQ(slot(p, 137, 71), "M-1");
    EXPECT_EQ(slot(p, 208, 11), "CONFIRM");
    EXPECT_EQ(slot(p, 219, 201), f.subject.toUtf8());
    EXPECT_EQ(slot(p, 420, 51), "lee02");
    EXPECT_EQ(slot(p, 471, 101), f.send_name.toUtf8());
    EXPECT_EQ(slot(p, 572, 16), "20260303120000");
    EXPECT_EQ(slot(p, 588, 16), "20260304090000");
    EXPECT_EQ(int_at(p, 604), 3);
    // Pictures take bytes 636 to 640, so the content starts at 641: the parts lie in the order of
    // their lengths, with nothing between them.
    EXPECT_EQ(p.mid(636, 5), f.pictures);
    EXPECT_EQ(p.mid(641, 6), "c0ffee");

    TNY_memo_packet_fields r;
    ASSERT_TRUE(split_memo_packet(p, r));
    EXPECT_EQ(r.msg_key, f.msg_key);
    EXPECT_EQ(r.subject, f.subject);
    EXPECT_EQ(r.send_name, f.send_name);
    EXPECT_EQ(r.encrypt_key, f.encrypt_key);
    EXPECT_EQ(r.msg_reg_gubun, 3);
    EXPECT_EQ(r.pictures, f.pictures);
    EXPECT_EQ(r.content, f.content);
    EXPECT_EQ(r.recvnames, f.recvnames);
    EXPECT_EQ(r.all_recvids, f.all_recvids);
    EXPECT_EQ(r.recvids, f.recvids);
    EXPECT_EQ(r.option, f.option);
}

TEST(MemoHead, LongSlotsAreCutOnCharacterBoundariesInsideTheirSlots) {
    TNY_memo_packet_fields f = sample();
    f.msg_key = QString(80, 'k');
    f.subject = QString(120, u'가');  // 360 bytes into a 200-byte slot
    const QByteArray p = make_memo_packet(f);
    EXPECT_EQ(slot(p, 137, 71).size(), 70);
    // 70 characters and a NUL fill the 71-byte slot exactly; the next field starts at 208.
    EXPECT_EQ(p[137 + 70], '\0');
    EXPECT_EQ(slot(p, 219, 201).size(), 198);  // 66 whole characters
    TNY_memo_packet_fields r;
    ASSERT_TRUE(split_memo_packet(p, r));
    // A cut inside a character would not read back as 66 whole ones.
    EXPECT_EQ(r.subject, QString(66, u'가'));
}

TEST(MemoHead, MalformedPacketsAreRefused) {
    const QByteArray good = make_memo_packet(sample());
    QByteArray negative = good;
    qToLittleEndian<qint32>(-1, negative.data() + 612);
    QByteArray past = good;
    qToLittleEndian<qint32>(100000, past.data() + 616);
    QByteArray huge = good;
    // Seven times 0x7fffffff is 15032385529, which does not fit in 32 bits, so the total has to be
    // formed in a wider type or checked step by step.
    for (int i = 0; i < 7; ++i) qToLittleEndian<qint32>(0x7fffffff, huge.data() + 608 + 4 * i);
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {{"short head", good.left(635)},
                 {"negative length", negative},
                 {"parts past the end", past},
                 {"overflowing lengths", huge},
                 {"truncated parts", good.left(good.size() - 1)}};
    for (const auto& c : cases) {
        TNY_memo_packet_fields r;
        // A refused packet must leave the caller's record as it was, so nothing may be stored
        // before the lengths have been checked.
        r.msg_key = "untouched";
        EXPECT_FALSE(split_memo_packet(c.bytes, r)) << c.name;
        EXPECT_EQ(r.msg_key, "untouched") << c.name;
    }
}

TEST(MemoRecords, ConfirmDeleteHistoryVoteRetrieveAndDeputyLayouts) {
    // This record has fixed slots and no variable part: the last slot starts at 192 and takes 16
    // bytes, which gives 208. One byte less is refused below.
    const QByteArray c = make_memo_confirm_record(NS_CONFIRM_MSG, "K1", "kim", "lee", "20260303");
    ASSERT_EQ(c.size(), 208);
    EXPECT_EQ(int_at(c, 0), 4018);
    EXPECT_EQ(int_at(c, 4), 208);
    EXPECT_EQ(slot(c, 8, 71), "K1");
    EXPECT_EQ(slot(c, 79, 11), "CONFIRM");
    EXPECT_EQ(slot(c, 90, 51), "kim");
    EXPECT_EQ(slot(c, 141, 51), "lee");
    EXPECT_EQ(slot(c, 192, 16), "20260303");
    const QByteArray ok = make_memo_confirm_record(NS_SEND_CONFIRM_OK, "K1", "kim", "lee", "x");
    EXPECT_EQ(int_at(ok, 0), 4099);
    EXPECT_EQ(slot(ok, 79, 11), "") << "only 4018 carries the kind";
    TNY_memo_confirm_fields cf;
    ASSERT_TRUE(read_memo_confirm_record(c, cf));
    EXPECT_EQ(cf.msg_key + cf.kind + cf.reader_id + cf.sender_id, "K1CONFIRMkimlee");
    EXPECT_FALSE(read_memo_confirm_record(c.left(207), cf));

    // The length at offset 76 counts bytes, not characters: this key has 5 characters and 9 bytes,
    // placed after a head of 80. The box name is passed in lower case and written in upper case.
    const QString key = "메모|M2";  // 6 + 3 bytes
    const QByteArray d = make_delete_message_record("kim", "recv", 0, key);
    ASSERT_EQ(d.size(), 80 + 9);
    EXPECT_EQ(int_at(d, 4), 89);
    EXPECT_EQ(slot(d, 8, 51), "kim");
    EXPECT_EQ(slot(d, 59, 11), "RECV");
    EXPECT_EQ(int_at(d, 76), 9);
    TNY_memo_delete_fields df;
    ASSERT_TRUE(read_delete_message_record(d, df));
    EXPECT_EQ(df.keys, key);
    EXPECT_EQ(df.box, "RECV");
    QByteArray bad = d;
    // Claims 10 bytes where 9 follow, the smallest possible overrun.
    qToLittleEndian<qint32>(10, bad.data() + 76);
    EXPECT_FALSE(read_delete_message_record(bad, df));

    const QByteArray fh = make_file_history_record("kim", "plan.xlsx", "S", "lee|choi");
    ASSERT_EQ(fh.size(), 376 + 8);
    EXPECT_EQ(int_at(fh, 0), 4649);
    EXPECT_EQ(slot(fh, 68, 300), "plan.xlsx");
    EXPECT_EQ(slot(fh, 368, 4), "S");
    EXPECT_EQ(int_at(fh, 372), 8);
    EXPECT_EQ(fh.mid(376), "lee|choi");

    // There is no length field for the text; the packet size less the 8-byte head gives it.
    const QByteArray v = make_vote_data_record("투표");
    EXPECT_EQ(int_at(v, 4), 8 + 6);

    // This request reuses the memo head with a fixed word in the subject slot. The id list goes
    // out twice, as the fifth and sixth parts, 5 bytes each. Those 10 bytes are all that follows
    // the head, so the other parts are empty.
    const QByteArray r = make_retrieve_packet("kim", "L1", "20260303120000", "a|b|c");
    ASSERT_EQ(r.size(), 636 + 10);
    EXPECT_EQ(int_at(r, 0), 4025);
    EXPECT_EQ(slot(r, 219, 201), "RETRIVE_MESSAGE");
    EXPECT_EQ(int_at(r, 604), 1);
    for (int off = 608; off < 624; off += 4) EXPECT_EQ(int_at(r, off), 0) << off;
    EXPECT_EQ(int_at(r, 624), 5);
    EXPECT_EQ(int_at(r, 628), 5);
    EXPECT_EQ(r.mid(636), "a|b|ca|b|c");

    // The text length stands at offset 60 of a 64-byte head. Six bytes fit the two Korean
    // characters; when just x follows, the result is empty and not a partial text.
    QByteArray deputy(64, '\0');
    qToLittleEndian<qint32>(6, deputy.data() + 60);
    EXPECT_EQ(recieved_deputy_list(deputy + "대리"), "대리");
    EXPECT_EQ(recieved_deputy_list(deputy + "x"), "") << "length past the end";
}

class MemoSend : public NsFixture {
protected:
    void SetUp() override {
        NsFixture::SetUp();
        set_own_user_name(QStringLiteral("김철수"));
    }
    void TearDown() override {
        set_own_user_name({});
        // One test installs a recorder that refers to its own local vector, so it has to be
        // removed before a later call could reach it.
        set_memo_read_recorder({});
        NsFixture::TearDown();
    }
    // The n-th packet of command the peer received, head included.
    QByteArray sent(int command, int n = 1) {
        // EXPECT is used because ASSERT needs a function that returns nothing. n starts at 1 and
        // counts packets of this command alone.
        EXPECT_TRUE(peer->wait_count(command, n, 3000));
        int k = 0;
        for (const auto& p : peer->received())
            if (p.command == command && ++k == n) return whole(p);
        return {};
    }
};

TEST_F(MemoSend, ContentIsEncipheredByEverySchemeAlsoWhenEmpty) {
    login();
    const struct {
        const char* scheme;
        const char* header_start;
    } schemes[] = {{"OTS", "OTS|"}, {"OTP", "OTP|"}, {"DES", "DES|"}, {"OTS_AES256", "OTS_AES256|"},
                   {"NO", "NO|"},   {"", "NO|"}};
    // Counts across both loops: six schemes with two bodies each make 12 packets, and packet n
    // belongs to the send just made.
    int n = 0;
    for (const auto& s : schemes) {
        update_config([&](TNY_dadi_config& c) { c.Env_encrypt_method = s.scheme; });
        for (const QString body : {QStringLiteral("<p>비밀 본문</p>"), QString()}) {
            TNY_info_message_record memo;
            memo.msg_gubun = "COMMON";
            ASSERT_TRUE(send_msg_data(*ns, "K", false, false, false, "lee", "Lee,", "S", body, "",
                                      {}, 0, false, memo, "{}"));
            TNY_memo_packet_fields f;
            ASSERT_TRUE(split_memo_packet(sent(4011, ++n), f)) << s.scheme;
            // An empty body gets a scheme header too, unlike encipher_chat_content, which leaves
            // the header empty for empty text.
            EXPECT_TRUE(f.encrypt_key.startsWith(s.header_start)) << s.scheme << f.encrypt_key.toStdString();
            EXPECT_EQ(memo.encrypt_key, f.encrypt_key);
            if (!body.isEmpty() && QString(s.header_start) != "NO|")
                EXPECT_NE(f.content, body) << s.scheme << " travels enciphered";
            EXPECT_EQ(decrypt_by_scheme(f.encrypt_key, config()->Env_session_key, f.content), body)
                << s.scheme;
        }
    }
}

TEST_F(MemoSend, PacketAndRecordCarryTheMemoAsSent) {
    login();
    TNY_info_message_record memo;
    memo.msg_gubun = "CONFIRM";
    const QString ids = "kim2\rchoi\rboss";
    // The 101-byte slot could hold more than 90 of these letters, so the cut is made before the
    // packet is written, and the memo record must show the same shortened name.
    const QString long_name = QString(120, u'n');  // cut to 90 characters
    set_own_user_name(long_name);
    TDateTime res = 0;
    ASSERT_TRUE(encode_date_time({2026, 3, 4, 9, 30, 45, 0, 0}, &res));
    ASSERT_TRUE(send_msg_data(*ns, "K7", true, true, true, ids, "Kim\rChoi\rBoss,", "Hello",
                              "<b>Hi</b> there", "a.txt", QByteArray("PKG"), res, false, memo,
                              R"({"useUrgentOpt":"1"})"));
    const QByteArray p = sent(4011);
    TNY_memo_packet_fields f;
    ASSERT_TRUE(split_memo_packet(p, f));
    EXPECT_EQ(f.msg_key, "K7");
    EXPECT_EQ(f.send_id, "kim");
    EXPECT_EQ(f.send_name, QString(90, u'n'));
    EXPECT_EQ(f.msg_reg_gubun, 1);
    // The comma at the end of the name list is dropped, while the carriage returns between the
    // groups stay.
    EXPECT_EQ(f.recvnames, "Kim\rChoi\rBoss");
    EXPECT_EQ(f.all_recvids, ids);
    EXPECT_EQ(f.recvids, ids);
    EXPECT_EQ(f.pictures, "PKG");
    ASSERT_EQ(f.res_date.size(), 14);
    EXPECT_TRUE(f.res_date.endsWith("00"));
    // TDateTime counts days, so 45.0 / 86400 is 45 seconds. The tolerance of 1e-6 days is under a
    // tenth of a second, so an error of one second would fail.
    EXPECT_NEAR(stamp_to_datetime(true, f.res_date, true), res - 45.0 / 86400, 1e-6)
        << "the reservation is sent in UTC, seconds zeroed";

    EXPECT_EQ(memo.msg_kind, "send");
    EXPECT_EQ(memo.send_name, f.send_name);
    EXPECT_EQ(memo.dest_recvids + "|" + memo.dest_refer_recvids + "|" + memo.dest_hidden_recvids,
              "kim2|choi|boss");
    EXPECT_EQ(memo.dest_hidden_recvnames, "Boss");
    EXPECT_EQ(memo.srh_contents, "Hi there");
    EXPECT_EQ(memo.decypt_content, "<b>Hi</b> there");
    EXPECT_EQ(memo.res_gubun, "1");
    EXPECT_EQ(memo.res_date, f.res_date);

    // With the flag before the record set, ALL gives 2 and another destination gives 3. The kind
    // also serves as the packet number in sent: one memo went out above, so these are the second
    // and third, and the order of the pairs matters.
    for (const auto& [dest, kind] : {std::pair{"ALL", 2}, std::pair{"dept1", 3}}) {
        TNY_info_message_record all;
        ASSERT_TRUE(send_msg_data(*ns, "K8", false, false, false, dest, "", "S", "x", "", {}, 0,
                                  true, all, ""));
        ASSERT_TRUE(split_memo_packet(sent(4011, kind), f));
        EXPECT_EQ(f.msg_reg_gubun, kind) << dest;
        EXPECT_TRUE(f.res_date.isEmpty());
    }
}

TEST_F(MemoSend, SmallSendersQueueTheirRecordsAndReportWhenNotConnected) {
    TNY_info_message_record memo;
    EXPECT_FALSE(send_msg_data(*ns, "K", false, false, false, "a", "b", "s", "c", "", {}, 0, false,
                               memo, ""));
    EXPECT_FALSE(send_confirm_ok(*ns, "K", "lee"));
    EXPECT_FALSE(send_confirm_msg(*ns, "K", "lee"));
    EXPECT_FALSE(send_retrieve_message(*ns, "L", "a", "b", "c"));
    send_delete_message_linekey(*ns, "recv", "K", 0);
    send_file_history(*ns, "f", "S", "lee");
    // There has been no login yet. The messages must stand in call order, which also covers the
    // two senders whose results are not looked at.
    EXPECT_EQ(errors, (std::vector<QString>{
                          "[send_msg_data] [Did not NS_client.Connected]...",
                          "[send_confirm_ok] [Did not NS_client.Connected]...",
                          "[send_confirm_msg] [Did not NS_client.Connected]...",
                          "[send_retrieve_message] [Did not NS_client.Connected]...",
                          "[send_delete_message_linekey] [Did not NS_client.Connected]...",
                          "[send_file_history] [Did not NS_client.Connected]..."}));
    EXPECT_TRUE(memo.msg_kind.isEmpty()) << "nothing marked sent";

    std::vector<QString> recorded;
    set_memo_read_recorder([&](const QString& key, bool in_folder) {
        recorded.push_back(key + (in_folder ? ":folder" : ":main"));
    });
    login();
    ASSERT_TRUE(send_confirm_msg(*ns, "K9", "lee"));
    // One confirmation calls the recorder twice, first with in_folder false and then with true.
    EXPECT_EQ(recorded, (std::vector<QString>{"K9:main", "K9:folder"}));
    const QByteArray c = sent(4018);
    EXPECT_EQ(slot(c, 90, 51), "kim");
    EXPECT_EQ(slot(c, 141, 51), "lee");
    ASSERT_TRUE(send_confirm_ok(*ns, "K9", "lee"));
    EXPECT_EQ(slot(sent(4099), 8, 71), "K9");
    ASSERT_TRUE(send_retrieve_message(*ns, "L1", "a", "", "c"));
    // An empty middle group keeps its bar, so three groups can still be told apart; the list again
    // appears twice.
    EXPECT_EQ(sent(4025).mid(636), "a||ca||c");
    send_delete_message_linekey(*ns, "send", "K9", 7);
    EXPECT_EQ(int_at(sent(4026), 72), 7);
    send_vote_data(*ns, "");
    send_vote_data(*ns, "v");
    // If the empty vote had been sent, it would be the first 4802 packet and its body would be
    // compared here.
    EXPECT_EQ(sent(4802).mid(8), "v");
    EXPECT_EQ(peer->count(4802), 1) << "an empty vote sends nothing";
}

TEST_F(MemoSend, DeleteNoticePostsTheKeysAndTheBox) {
    QString ids, data;
    // The notice arrives as a record and not as a return value, so the handler is set before the
    // calls and copies out what the checks need.
    on_record = [&](TNY_message_recieved_data& r) {
        if (r.cmd == DATA_VELMOR_DELETE_MSG_KEY_LIST) {
            ids = r.user_ids;
            data = r.user_data;
        }
    };
    recieved_ns_delete_message(*ns, make_delete_message_record("lee", "recv", 0, "K1|K2"));
    // 40 bytes is less than the 80-byte head of a delete record, and the count of 1 at the end
    // shows that nothing was posted for it.
    recieved_ns_delete_message(*ns, QByteArray(40, '\0'));  // malformed: dropped
    ASSERT_TRUE(pump_until(2000, [&] { return !ids.isEmpty(); }));
    EXPECT_EQ(ids, "K1|K2");
    EXPECT_EQ(data, "RECV");
    EXPECT_EQ(drained_count(DATA_VELMOR_DELETE_MSG_KEY_LIST), 1);
}
