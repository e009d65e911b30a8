// The DS requests beside the server list, against the DS peer: the rule list in both forms with
// a realistic rule set, its error paths (no reply, garbage, a body that does not decipher), the
// upgrade check, the password change, the token, enciphered-id, keyword and user-text requests,
// and the buddy data and field texts.
#include <QElapsedTimer>

#include "config/small_lists.h"
#include "core/cipher_hash.h"
#include "ds_requests_fixture.h"
#include "log_capture.h"

namespace {

const QByteArray kDefault = "5B39C8B553C821E7CDDC6DA64B5BD2EE";
const QByteArray kUpgradeList =
    "<server_info><current ver=\"51\" hash=\"h\"/>"
    "<cs pubip=\"10.9.9.9\" port=\"12650\"/></server_info>";

TDsPeerOptions rules_reply(const QByteArray& b1, const QByteArray& b2) {
    TDsPeerOptions o;
    o.rules_body1 = b1;
    o.rules_body2 = b2;
    return o;
}

}  // namespace

TEST_F(DsRequests, RuleListInBothFormsTakesBody2AndIgnoresARepeatedGroup) {
    for (const int command : {DS_GET_RULES, DS_GET_RULES_AES}) {
        SCOPED_TRACE(command);
        TLogCapture log;
        dadi_rules().Clear();
        TDsPeer peer(rules_reply(ds_peer_rules_xml("B1"), ds_peer_rules_xml("B2")));
        auto ds = client_for(peer.port(), command);
        int after = 0;
        ds->AfterSeverInfoEvent = [&](TNY_ds_packet_object*) { ++after; };
        ASSERT_TRUE(ds->Execute(true)) << joined().toStdString();
        EXPECT_TRUE(ds->check_error());
        EXPECT_EQ(ds->result_code(), DS_SUCCESS);
        EXPECT_TRUE(ds->Connected());  // kept for the next step of the login
        EXPECT_EQ(after, 1);

        const auto requests = peer.requests();
        ASSERT_EQ(requests.size(), 1u);
        const QByteArray& raw = requests[0].raw;
        ASSERT_EQ(raw.size(), 220);
        EXPECT_EQ(int_at(raw, 0), command);
        EXPECT_EQ(int_at(raw, 4), 220);
        EXPECT_EQ(field(raw, 8, 51), "kim");
        EXPECT_EQ(field(raw, 160, 51), "10.1.2.3");
        EXPECT_EQ(raw.mid(59, 101), QByteArray(101, '\0'));
        EXPECT_EQ(raw.mid(211), QByteArray(9, '\0'));

        const TNY_dadi_rules& rules = dadi_rules();
        EXPECT_EQ(rules.Count(), 295);  // 121 default rows and 87 per language
        EXPECT_EQ(ds_rule_user_id(), "KIM");
        EXPECT_EQ(loaded_rule_codes(), kDefault + "\aRG_KOR\aRG_ENG\a");
        const TNY_dadi_rule_data* e = rules.find_func_code("kor", "FUNC_KOR_1");
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->func_value1, "B2-KOR-1");  // body 2, not the repeated group
        EXPECT_EQ(e->allow_dup, -1);            // "-" is no number
        EXPECT_EQ(rules.find_func_code("KOR", "FUNC_REPEATED_ONLY"), nullptr);
        EXPECT_EQ(rules.find_func_code("ENG", "FUNC_USER_29")->func_value1, "B2-greeting");
        QString v1, v2;
        rules.find_func_code_value(true, "KOR", "FUNC_NUM_3", v1, v2);
        EXPECT_EQ(v1, "45");  // the company group raises the default 30
        QStringList list;
        rules.find_func_code_values("ENG", "FUNC_LIST", list, false, true, {});
        EXPECT_EQ(list.first(), "B2-ENG4\r1");
        // The rules carry keys: the body stays out of the log, its size goes in.
        const QString all = log.lines().join(u'\n');
        EXPECT_FALSE(all.contains("B2-greeting"));
        EXPECT_TRUE(all.contains("[read_rule_list] rules body of ")) << all.toStdString();
    }
}

TEST_F(DsRequests, AnUnreadableRuleReplyIsAnErrorAndKeepsTheRules) {
    struct Case {
        const char* what;
        TDsPeerOptions options;
        const char* text;  // in the hinted report
    };
    auto with = [](auto fn) {
        TDsPeerOptions o = rules_reply(ds_peer_rules_xml("X"), {});
        o.fault_command = DS_GET_RULES_AES;
        fn(o);
        return o;
    };
    const Case cases[] = {
        {"no reply", with([](TDsPeerOptions& o) { o.fault = TPeerFault::stall; }),
         "The rule list could not be read"},
        {"orderly close", with([](TDsPeerOptions& o) { o.close_after_request = true; }),
         "The rule list could not be read"},
        {"garbage", with([](TDsPeerOptions& o) { o.fault = TPeerFault::garbage; }),
         "The rule list could not be read"},
        {"half a body", with([](TDsPeerOptions& o) { o.fault = TPeerFault::close_mid_packet; }),
         "read_buffer error(code : 3003)"},
        {"not enciphered", with([](TDsPeerOptions& o) { o.rules_raw = true; }),
         "The rule list could not be read"},
        {"another key", with([](TDsPeerOptions& o) { o.rules_key = "0123456789abcdef"; }),
         "The rule list could not be read"},
        {"absurd length", with([](TDsPeerOptions& o) { o.rules_len1_override = 0x7FFFFFF0; }),
         "read_buffer error(code : 3003)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clear_events();
        dadi_rules().Clear();
        auto keep = std::make_unique<TNY_dadi_rule_data>();
        keep->func_code = "KEPT";
        ASSERT_TRUE(dadi_rules().Add_function(keep));
        TDsPeer peer(c.options);
        auto ds = client_for(peer.port(), DS_GET_RULES_AES);
        ds->reply_timeout_ms = 300;
        ds->body_timeout_ms = 300;
        EXPECT_FALSE(ds->Execute(true));
        EXPECT_TRUE(texts(true).join('\n').contains(c.text)) << joined().toStdString();
        EXPECT_FALSE(ds->Connected());
        EXPECT_EQ(dadi_rules().Count(), 1);
        EXPECT_NE(dadi_rules().find_func_code({}, "KEPT"), nullptr);
    }
}

TEST_F(DsRequests, RuleReplyCodesGoToCheckErrorAndABlankUserIsRefused) {
    TDsPeerOptions o = rules_reply(ds_peer_rules_xml("X"), {});
    o.rules_code = DS_NO_USERID;
    TDsPeer peer(o);
    auto ds = client_for(peer.port(), DS_GET_RULES_AES);
    EXPECT_TRUE(ds->Execute(true));
    EXPECT_EQ(ds->result_code(), DS_NO_USERID);
    EXPECT_FALSE(ds->check_error());
    EXPECT_TRUE(texts(true).contains(dictionary_text(21034)));
    EXPECT_EQ(dadi_rules().Count(), 0);

    ds->set_user_id("  ");
    EXPECT_FALSE(ds->Execute());
    EXPECT_TRUE(texts(true).join('\n').contains(dictionary_text(21081)));
    EXPECT_EQ(peer.requests().size(), 1u);  // nothing sent for the blank user
}

TEST_F(DsRequests, UpgradeCheck) {
    struct Case {
        std::int32_t code;
        bool old_ver;
        const char* list_version;
        const char* known_version;  // from the server list before the check
        bool result;
        int result_code;
    };
    const Case cases[] = {
        {DS_UPGRADE_CHANGE, false, "51", "", true, DS_NO_UPGRADE_CHANGE},
        {DS_UPGRADE_CHANGE, true, "51", "", true, DS_UPGRADE_CHANGE},
        {DS_UPGRADE_CHANGE, true, "48", "", true, DS_NO_UPGRADE_CHANGE},
        {DS_NO_UPGRADE_CHANGE, true, "51", "48", true, DS_NO_UPGRADE_CHANGE},
        {DS_NO_UPGRADE_CHANGE, true, "51", "50", true, DS_UPGRADE_CHANGE},
        {DATA_NOT_ASSIGNED_UPGRADE, true, "51", "48", false, DATA_NOT_ASSIGNED_UPGRADE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.code << " old_ver " << c.old_ver << " v" << c.list_version);
        clear_events();
        set_server_messenger_version(c.known_version);
        TDsPeerOptions o;
        o.upgrade_code = c.code;
        o.upgrade_list = QByteArray(kUpgradeList).replace("51", c.list_version);
        TDsPeer peer(o);
        auto ds = client_for(peer.port(), DS_UPGRADE_CHECK);
        ds->gubun = "UPGRADE";
        update_config([&](TNY_dadi_config& cfg) {
            cfg.Env_upgrade_old_ver = c.old_ver;
            cfg.Env_cs_ip.clear();
        });
        EXPECT_EQ(ds->Execute(true), c.result) << joined().toStdString();
        EXPECT_EQ(ds->result_code(), c.result_code);
        const auto requests = peer.requests();
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].size, 12 + requests[0].count);
        EXPECT_EQ(requests[0].raw.mid(12), "48|127.0.0.1");
        // The list of a 3092 reply is read whatever the outcome.
        EXPECT_EQ(config()->Env_cs_ip, c.code == DS_UPGRADE_CHANGE ? "10.9.9.9" : "");
        EXPECT_EQ(texts(true).contains(dictionary_text(21039)),
                  c.code == DATA_NOT_ASSIGNED_UPGRADE);
    }
}

TEST_F(DsRequests, PasswordChangeSendsTheEncipheredPasswordOnly) {
    TDsPeer peer({});
    auto ds = client_for(peer.port(), DS_CHANGE_PASSWORD);
    ds->AddDataParam("  n3w-Pass!  ");
    ASSERT_TRUE(ds->Execute(true)) << joined().toStdString();
    // Nothing comes back; a following request with a reply shows the record arrived whole.
    ds->command = DS_GET_USER_INFO_TEXT;
    ASSERT_TRUE(ds->Execute());
    const auto requests = peer.requests();
    ASSERT_EQ(requests.size(), 2u);
    const QByteArray& raw = requests[0].raw;
    ASSERT_EQ(raw.size(), 676);
    EXPECT_EQ(int_at(raw, 0), DS_CHANGE_PASSWORD);
    EXPECT_EQ(field(raw, 8, 51), "kim");
    const QString cipher = field(raw, 59, 101);
    EXPECT_FALSE(cipher.contains("n3w"));
    EXPECT_EQ(aes_cbc_decrypt_text("q9w!e8r@t7y#u6i$o5p%a4s^d3f&g2h*", cipher), "n3w-Pass!");
    EXPECT_EQ(raw.mid(160), QByteArray(676 - 160, '\0'));
    for (const QString& line : texts(false))
        EXPECT_FALSE(line.contains("n3w")) << line.toStdString();

    // No password, and one whose cipher text would not fit: refused, nothing sent.
    for (const QString& param : {QString(), QString(80, QLatin1Char('p'))}) {
        TDsPeer quiet({});
        auto again = client_for(quiet.port(), DS_CHANGE_PASSWORD);
        if (!param.isEmpty()) again->AddDataParam(param);
        EXPECT_FALSE(again->Execute());
        EXPECT_TRUE(quiet.requests().empty());
    }
    EXPECT_TRUE(texts(false).contains("The parameter is null."));
}

TEST_F(DsRequests, TokenEncipheredIdsAndUserText) {
    TDsPeerOptions o;
    o.token = "tok-123";
    o.crypto_result = "ENC-ID";
    o.user_info_text = "  info text  ";
    TDsPeer peer(o);
    auto ds = client_for(peer.port(), DS_GET_TEVRA_TOKEN);
    ds->AddDataParam("portal");
    ASSERT_TRUE(ds->Execute(true)) << joined().toStdString();
    EXPECT_EQ(Self_user_tevra_token(), "tok-123");

    ds->command = DS_GET_CRYPTO_DATA;
    ds->ClearDataParam();
    ds->AddDataParam("2|M_ONE|E1001");
    ASSERT_TRUE(ds->Execute(true));
    ds->ClearDataParam();
    ds->AddDataParam("1|M_TWO|E1001");
    ASSERT_TRUE(ds->Execute(true));
    EXPECT_EQ(crypto_first_method(), "M_ONE");
    EXPECT_EQ(crypto_user_id1(), "ENC-ID");
    EXPECT_EQ(crypto_user_id2(), "ENC-ID");

    ds->command = DS_GET_USER_INFO_TEXT;
    ASSERT_TRUE(ds->Execute());
    EXPECT_EQ(ds_user_info_text(), "info text");

    const auto r = peer.requests();
    ASSERT_EQ(r.size(), 4u);
    EXPECT_EQ(r[0].raw.size(), 608);
    EXPECT_EQ(field(r[0].raw, 8, 400), "portal\r\n");
    EXPECT_EQ(r[0].raw.mid(408), QByteArray(200, '\0'));
    EXPECT_EQ(r[1].raw.size(), 420);
    EXPECT_EQ(int_at(r[1].raw, 8), 2);
    EXPECT_EQ(field(r[1].raw, 12, 8), "M_ONE");
    EXPECT_EQ(field(r[1].raw, 20, 400), "E1001");
    EXPECT_EQ(r[3].raw.size(), 172);
    EXPECT_EQ(field(r[3].raw, 12, 60), "kim");
    EXPECT_EQ(field(r[3].raw, 72, 100), "kim");
    for (const QString& line : texts(false)) EXPECT_FALSE(line.contains("tok-123"));
}

TEST_F(DsRequests, HighlightKeywords) {
    // Setting one: the record fields, and the "A02" answer.
    for (const char* answer : {"A02", ""}) {
        TDsPeerOptions o;
        o.keyword_result = answer;
        TDsPeer peer(o);
        auto ds = client_for(peer.port(), DS_SET_ALERT_KEYWORD);
        ds->AddDataParam("I|S|key2|#ff6666");
        const bool done = *answer != 0;
        EXPECT_EQ(ds->Execute(), done);
        EXPECT_EQ(ds->result_code(), done ? 0 : 1);
        const QByteArray raw = peer.requests().at(0).raw;
        ASSERT_EQ(raw.size(), 128);
        EXPECT_EQ(field(raw, 8, 60), "kim");
        EXPECT_EQ(field(raw, 68, 4), "I");
        EXPECT_EQ(field(raw, 72, 4), "S");
        EXPECT_EQ(field(raw, 76, 40), "key2");
        EXPECT_EQ(field(raw, 116, 8), "#ff6666");
    }

    // The list: kinds from the two arrays, incomplete elements skipped; "{}" empties it; a
    // body that is no JSON object keeps what the user had; another code changes nothing.
    const auto load = [&](std::int32_t code, const QByteArray& json) {
        TDsPeerOptions o;
        o.keyword_list_code = code;
        o.keyword_json = json;
        TDsPeer peer(o);
        auto ds = client_for(peer.port(), DS_GET_ALERT_KEYWORD);
        EXPECT_TRUE(ds->Execute()) << joined().toStdString();
        EXPECT_EQ(peer.requests().at(0).raw.size(), 72);
    };
    TNY_keyword_list& list = dadi_keyword_list();
    list.Clear();
    load(
        DS_GET_ALERT_KEYWORD,
        R"({"important":[{"keyword":"urgent","color":"#ff0000"},{"keyword":"no colour"},)"
        R"(7,{"keyword":"say \"hi\"","color":"#00ff00"}],)"
        R"("block":[{"color":"#000000","keyword":"spam"}],"other":[{"keyword":"x","color":"y"}]})");
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(list.Items(0)->gubun, "I");
    EXPECT_EQ(list.Items(0)->keyword, "urgent");
    EXPECT_EQ(list.Items(0)->color, "#ff0000");
    EXPECT_EQ(list.Items(1)->keyword, "say \"hi\"");
    EXPECT_EQ(list.Items(2)->gubun, "B");
    EXPECT_EQ(list.Items(2)->keyword, "spam");
    load(DS_GET_ALERT_KEYWORD, "not json at all");
    EXPECT_EQ(list.Count(), 3);
    load(3004, {});
    EXPECT_EQ(list.Count(), 3);
    load(DS_GET_ALERT_KEYWORD, "{}");
    EXPECT_EQ(list.Count(), 0);
}

TEST_F(DsRequests, BuddyDataByCompressTypeAndTheStoredTexts) {
    struct Case {
        int compress;
        std::int32_t code;
        std::int32_t sent;  // 0: refused before sending
        QByteArray body;    // kept in the buffer
    };
    const Case cases[] = {
        {0, DS_GET_BUDDY_MEMORY, DS_GET_BUDDY_DATA, "plain buddy list"},
        {1, DS_GET_BUDDY_MEMORY_LZ, DS_GET_BUDDY_DATA_LZ, QByteArray("\x00\x01lz\xff", 5)},
        {1, DS_GET_BUDDY_DATA_OK, DS_GET_BUDDY_DATA_LZ, {}},
        {2, DS_GET_BUDDY_MEMORY, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.compress);
        clear_events();
        TDsPeerOptions o;
        o.buddy_code = c.code;
        o.buddy_body = "plain buddy list";
        if (c.compress == 1) o.buddy_body = QByteArray("\x00\x01lz\xff", 5);
        TDsPeer peer(o);
        auto ds = client_for(peer.port(), DS_GET_BUDDY_DATA);
        update_config([&](TNY_dadi_config& cfg) { cfg.Env_compress_type = c.compress; });
        EXPECT_EQ(ds->Execute(), c.sent != 0) << joined().toStdString();
        EXPECT_EQ(ds->command, DS_GET_BUDDY_DATA);
        const auto r = peer.requests();
        if (c.sent == 0) {
            EXPECT_TRUE(r.empty());
            EXPECT_TRUE(texts(true).join('\n').contains("compress type 2"));
            continue;
        }
        ASSERT_EQ(r.size(), 1u);
        EXPECT_EQ(int_at(r[0].raw, 0), c.sent);
        EXPECT_EQ(r[0].raw.size(), 60);
        EXPECT_EQ(ds->return_ansi_string(), c.body);
        if (c.code == DS_GET_BUDDY_DATA_OK) {
            EXPECT_TRUE(
                texts(false).contains("get_buddy_data[DS_GET_BUDDY_DATA_OK] : Get the "
                                      "member file from the DS server."));
        } else {
            EXPECT_EQ(ds->return_user_id(), "kim");
        }
    }

    // Buddy store and field changes: head and text in one record, nothing read back.
    update_config([](TNY_dadi_config& cfg) { cfg.Env_compress_type = 0; });
    TDsPeer peer({});
    auto ds = client_for(peer.port(), DS_SAVE_BUDDY_DATA);
    ds->AddDataParam(" group|kim|lee ");
    ASSERT_TRUE(ds->Execute(true));
    ds->command = NS_CHANGE_FIELD1;
    ds->ClearDataParam();
    ds->AddDataParam("필드");
    ASSERT_TRUE(ds->Execute(true));
    ds->command = DS_GET_USER_INFO_TEXT;  // a reply on the same connection: the others arrived
    ASSERT_TRUE(ds->Execute(true));
    ds->command = NS_CHANGE_ALIAS;
    ds->ClearDataParam();
    EXPECT_FALSE(ds->Execute());
    EXPECT_TRUE(texts(false).contains("send_fields : It do not exist the buddy data to save."));
    const auto r = peer.requests();
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0].size, 60 + 13);
    EXPECT_EQ(field(r[0].raw, 8, 51), "kim");
    EXPECT_EQ(r[0].raw.mid(60), "group|kim|lee");
    EXPECT_EQ(int_at(r[1].raw, 0), NS_CHANGE_FIELD1);
    EXPECT_EQ(QString::fromUtf8(r[1].raw.mid(60)), "필드");
}
