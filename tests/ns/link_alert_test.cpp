// The link alert reader: multi-language options, subject and date rules, the made key, the
// catch-call notice, and packets whose part lengths do not fit.
#include <gtest/gtest.h>

#include "config/dadi_config.h"
#include "core/process_state.h"
#include "core/text_lookup.h"
#include "ns/link_alert_packet.h"
#include "ns/ns_records.h"

namespace {

// The language tests change the process-wide configuration, so it is saved before and restored
// after each test.
class LinkAlert : public ::testing::Test {
protected:
    void SetUp() override {
        saved = *config();
        set_own_user_id("kim");
    }
    void TearDown() override {
        update_config([this](TNY_dadi_config& c) { c = saved; });
    }
    static TNY_link_alert_fields sample() {
        TNY_link_alert_fields f;
        f.command = LINK_ALERT_DADI_NEW;
        f.action = "OPEN";
        f.msg_key = "K-1";
        f.send_date = "20260303120000";
        f.sysname = "Mail";
        f.send_id = "gw";
        f.send_name = "Groupware";
        f.subject = "Hello";
        f.url = "https://gw.example/(%NATION_NAME%)/open";
        f.contents = "Body";
        f.recvids = "kim|";
        f.json = R"({"level":"2"})";
        return f;
    }
    static TNY_info_message_record read(const TNY_link_alert_fields& f) {
        return recieved_new_link_alert(f.command, make_link_alert_packet(f), false);
    }
    TNY_dadi_config saved;
};

TEST_F(LinkAlert, FieldsOfThePacket) {
    const TNY_info_message_record m = read(sample());
    // An empty msg_result means the packet was accepted; a refused one gives ERROR.
    EXPECT_EQ(m.msg_result, "");
    EXPECT_EQ(m.cmd, LINK_ALERT_DADI_NEW);
    EXPECT_EQ(m.unread_count, 1);
    EXPECT_EQ(m.msg_key, "K-1");
    EXPECT_EQ(m.send_date, "20260303120000000");  // 14 characters padded to 17
    EXPECT_EQ(m.recv_date, m.send_date);
    EXPECT_EQ(m.read_date, QString(17, '0'));
    EXPECT_EQ(m.subject, "Hello");
    EXPECT_EQ(m.srh_contents, "Body");
    EXPECT_EQ(m.recvids, "kim|");
    EXPECT_EQ(m.alert_level, "2");
    EXPECT_EQ(m.send_name, "Groupware");
}

TEST_F(LinkAlert, LanguageOptionsChooseTheUiLanguagesField) {
    update_config([](TNY_dadi_config& c) { c.Env_language_name = "ENGLISH"; });
    TNY_link_alert_fields f = sample();
    // MLN gives the order of the texts between the bars. ENGLISH matches EN, the second entry, so
    // 메일|Mail gives Mail. The URL follows the UI language here too, although MET says KO.
    f.link_opt = "MLN=KO|EN,MET=KO";
    f.sysname = "메일|Mail";
    f.contents = "본문|Body";
    f.subject = "안녕|Hello";
    TNY_info_message_record m = read(f);
    EXPECT_EQ(m.sysname, "Mail");
    EXPECT_EQ(m.contents, "Body");
    EXPECT_EQ(m.subject, "Hello");
    EXPECT_EQ(m.url, "https://gw.example/en/open");

    // MSP changes the separator to character 7, so the bar in "Body|with bar" is ordinary text and
    // must stay.
    f.link_opt = "MSP=CHR(7),MLN=KO|EN";
    f.contents = QStringLiteral("본문") + QChar(7) + "Body|with bar";
    f.subject = "no subject";
    m = read(f);
    EXPECT_EQ(m.contents, "Body|with bar");
    EXPECT_EQ(m.subject, "Body|with bar");  // the subject is taken from the content

    // Japanese is not in the MLN list. The URL then takes MET's EN, while the content still starts
    // with the first text.
    update_config([](TNY_dadi_config& c) { c.Env_language_name = "Japanese"; });
    f.link_opt = "MLN=KO|EN,MET=EN";
    m = read(f);
    EXPECT_EQ(m.url, "https://gw.example/en/open");  // only the URL follows MET
    EXPECT_TRUE(m.contents.startsWith(QStringLiteral("본문")));
}

TEST_F(LinkAlert, MissingTextsAreMade) {
    TNY_link_alert_fields f = sample();
    f.msg_key.clear();
    f.sysname.clear();
    f.subject.clear();
    // 150 characters of two units make 300, so the limit of 200 leaves 100 characters. The prefix
    // check below shows that the subject is taken from the content.
    f.contents = QString(150, QChar(0xD55C));  // wide characters: two display units each
    const TNY_info_message_record m = read(f);
    // An alert that comes without a key gets a made one of 32 characters with no lower-case
    // letters.
    EXPECT_EQ(m.msg_key.size(), 32);
    EXPECT_EQ(m.msg_key, m.msg_key.toUpper());
    EXPECT_EQ(m.sysname, dictionary_text(2608));
    EXPECT_FALSE(m.subject.isEmpty());
    EXPECT_EQ(m.subject.size(), 100);  // cut to 200 display units
    EXPECT_TRUE(f.contents.startsWith(m.subject));
}

TEST_F(LinkAlert, CatchCallNoticeNamesTheNumber) {
    TNY_link_alert_fields f = sample();
    f.sysname = "CAMP_CALL";
    // The number is the third part between the bars. It goes to url and into the new subject, and
    // the marker CAMP_CALL must not remain as the system name.
    f.subject = "call|x|0212345678";
    const TNY_info_message_record m = read(f);
    EXPECT_EQ(m.url, "0212345678");
    EXPECT_TRUE(m.subject.contains("0212345678")) << m.subject.toStdString();
    EXPECT_NE(m.sysname, "CAMP_CALL");
}

TEST_F(LinkAlert, PartLengthsBeyondThePacketAreRefused) {
    QByteArray p = make_link_alert_packet(sample());
    // 1 << 30 is positive, so a test for negative lengths alone would let it through; the length
    // has to be compared with the bytes present.
    put_ns_int32(p, link_alert_head::part_lengths + 4, 1 << 30);
    EXPECT_EQ(recieved_new_link_alert(LINK_ALERT, p, false).msg_result, "ERROR");
    p = make_link_alert_packet(sample());
    put_ns_int32(p, link_alert_head::part_lengths, -5);
    EXPECT_EQ(recieved_new_link_alert(LINK_ALERT, p, false).msg_result, "ERROR");
    EXPECT_EQ(recieved_new_link_alert(LINK_ALERT, p.left(700), false).msg_result, "ERROR");
}

}  // namespace
