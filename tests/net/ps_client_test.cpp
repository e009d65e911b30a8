// The presence-server client against the local PS peer: request frames, id batches, reply
// parts, busy and short replies, organisation records, "OTS" bodies, the general network text
// and the failures that raise.
#include "net/ps_client.h"

#include <gtest/gtest.h>

#include "config/dadi_config.h"
#include "config/names_search.h"
#include "core/cipher_hash.h"
#include "core/text_lookup.h"
#include "net_test_support.h"
#include "peers/ps_peer.h"

namespace {

struct TRead {
    TNY_ps_reader kind;
    QString body;
};

class TRecordingReader : public TNY_ps_reply_reader {
public:
    void read(TNY_ps_packet_object& client, TNY_ps_reader kind, const QString& body) override {
        reads.push_back({kind, body});
        if (on_read) on_read(client);
    }
    std::vector<TRead> reads;
    std::function<void(TNY_ps_packet_object&)> on_read;
};

struct TReport {
    QString text;
    TNY_error_position position;
};

// A body long enough to count as data (more than 24 bytes).
const QByteArray kXmlBody = ps_xml_reply({ps_xml_record({{"gubun", "P"}, {"user_id", "kim"}})});

class PsClient : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = *config();
        set_lang_library_dir(QStringLiteral(NY_LANG_LIB_DIR));
        set_language_folder(QStringLiteral(NY_SKIN_LANGUAGE_DIR));
    }
    void TearDown() override {
        update_config([this](TNY_dadi_config& c) { c = saved_; });
        release_dictionary();
    }
    void load_dictionary() {
        QString name = QStringLiteral("English");
        ASSERT_TRUE(load_language_dictionary(name));
    }
    std::unique_ptr<TNY_ps_packet_object> client_for(quint16 port, int command) {
        update_config([&](TNY_dadi_config& c) {
            c.Env_ps_ip = "127.0.0.1";
            c.Env_ps_port = port;
        });
        TNY_net_options o;
        o.retry_pause_ms = 0;
        o.connect_step_ms = 2000;
        auto ps = std::make_unique<TNY_ps_packet_object>(o);
        ps->CallbackErrorEvent = events.callback();
        ps->FOnError = [this](TNY_ps_packet_object*, const QString& t, TNY_error_position p) {
            reports.push_back({t, p});
        };
        ps->FReader = &reader;
        ps->Fcommand = command;
        return ps;
    }

    TNY_dadi_config saved_;
    TEventRecorder events;
    std::vector<TReport> reports;
    TRecordingReader reader;
};

TEST_F(PsClient, TextCommandSendsItsFrameAndKeepsTheReplyText) {
    const QByteArray reply =
        QString::fromUtf8("{\"buddy\":\"김 and more than 24 bytes\"}").toUtf8();
    TPsPeer peer({[&](const TPsPeerRequest& r) {
        return std::vector<TPsPeerReply>{{r.command, reply}};
    }});
    auto ps = client_for(peer.port(), 6201);
    ps->Fsearch_condition = QString::fromUtf8("{\"user_id\":\"나\"}");
    int ends = 0;
    ps->FOnAfterEndEvent = [&](TNY_ps_packet_object*) { ++ends; };

    EXPECT_TRUE(ps->Execute());
    EXPECT_EQ(ps->Fuser_contacts, QString::fromUtf8(reply));
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(ps->Connected());
    ASSERT_EQ(peer.requests().size(), 1u);
    const TPsPeerRequest r = peer.requests()[0];
    EXPECT_EQ(r.command, 6201);
    EXPECT_EQ(r.size, 8 + ps->Fsearch_condition.toUtf8().size());
    EXPECT_EQ(r.text, ps->Fsearch_condition);
    ASSERT_FALSE(reports.empty());
    EXPECT_TRUE(reports.back().text.startsWith("[get_user_buddy] success."));
}

TEST_F(PsClient, BusyShortAndEmptyReplies) {
    struct Case {
        int command;
        std::vector<TPsPeerReply> replies;
        bool result;
        QString event;  // expected first error event, empty for none
    };
    const std::vector<Case> cases = {
        {6201, {{6999, {}}}, false, "[send_user_buddy_request] : The ps server is busy..."},
        {6052, {{6052, QByteArray(24, 'x')}}, true, ""},
        {6055,
         {{6055, {}}},
         false,
         "[send_user_state_request] The recieved packet size is zero..."},
        {6054, {{6054, QByteArray(14, 'x')}}, true, ""},
    };
    for (const Case& c : cases) {
        TPsPeer peer({[&](const TPsPeerRequest&) { return c.replies; }});
        TEventRecorder recorder;
        auto ps = client_for(peer.port(), c.command);
        ps->CallbackErrorEvent = recorder.callback();
        ps->Fsearch_condition = "{\"user_id\":\"kim\"}";
        ps->Fuser_contacts = "before";
        EXPECT_EQ(ps->Execute(), c.result) << c.command;
        EXPECT_EQ(ps->Fuser_contacts, "before") << c.command;
        EXPECT_TRUE(reader.reads.empty()) << c.command;
        if (c.event.isEmpty()) {
            EXPECT_TRUE(recorder.events().empty()) << c.command;
        } else {
            ASSERT_FALSE(recorder.events().empty()) << c.command;
            EXPECT_EQ(recorder.events()[0].text, c.event);
            EXPECT_EQ(recorder.events()[0].hint, c.command == 6201);
        }
    }
}

TEST_F(PsClient, IdBatchesSkipTheReservedIdAndKnownUsers) {
    struct Case {
        int count;
        std::vector<int> batches;
    };
    for (const Case& c : {Case{450, {200, 200, 50}}, Case{501, {500, 1}}, Case{3, {3}}}) {
        TPsPeer peer({[](const TPsPeerRequest& r) {
            return std::vector<TPsPeerReply>{{r.command, kXmlBody}};
        }});
        auto ps = client_for(peer.port(), 6005);
        QStringList ids;
        for (int i = 0; i < c.count; ++i) ids << QStringLiteral("u%1").arg(i);
        ids.insert(1, "VAZUVIRI");
        ids.insert(2, "known");
        ps->find_user = [](const QString& id) { return id == "known" ? 2 : 0; };
        ps->set_search_user_id(ids.join('|'));
        EXPECT_EQ(ps->FMemoryCount, 1);
        EXPECT_TRUE(ps->Execute());
        std::vector<int> sizes;
        QStringList sent;
        for (const TPsPeerRequest& r : peer.requests()) {
            EXPECT_EQ(r.command, 6005);
            sizes.push_back(int(r.ids().size()));
            sent += r.ids();
        }
        EXPECT_EQ(sizes, c.batches) << c.count;
        ids.removeAll("VAZUVIRI");
        ids.removeAll("known");
        sent.sort();
        ids.sort();
        EXPECT_EQ(sent, ids);  // every other id exactly once
        EXPECT_EQ(reader.reads.size(), c.batches.size());
        reader.reads.clear();
    }
}

TEST_F(PsClient, ReplyInPartsIsReadPartByPartInOneExecute) {
    const QByteArray second = ps_xml_reply({ps_xml_record({{"user_id", "lee"}})});
    TPsPeer peer({[&](const TPsPeerRequest&) {
        return std::vector<TPsPeerReply>{{6832, kXmlBody}, {6005, second}};
    }});
    auto ps = client_for(peer.port(), 6005);
    ps->set_search_user_id("kim|lee");
    EXPECT_TRUE(ps->Execute());
    ASSERT_EQ(reader.reads.size(), 2u);
    EXPECT_EQ(reader.reads[0].body, QString::fromUtf8(kXmlBody));
    EXPECT_EQ(reader.reads[1].body, QString::fromUtf8(second));
    EXPECT_EQ(reader.reads[1].kind, TNY_ps_reader::xml_users);
}

TEST_F(PsClient, ReplyPartsAreCapped) {
    // A server that never stops announcing more parts ends the request at the cap.
    TPsPeer peer({[&](const TPsPeerRequest&) {
        return std::vector<TPsPeerReply>(50, TPsPeerReply{6832, kXmlBody});
    }});
    auto ps = client_for(peer.port(), 6005);
    ps->part_cap = 10;
    ps->reply_timeout_ms = 500;
    ps->set_search_user_id("kim");
    ps->Execute();
    EXPECT_EQ(reader.reads.size(), 10u);
    ASSERT_FALSE(events.events().empty());
    EXPECT_EQ(events.events()[0].text, "[send_user_info] The reply goes on past 10 parts...");
}

TEST_F(PsClient, OrganisationRecordsByCompressType) {
    struct Case {
        int command;
        int compress;
        QString group_code;
        QString condition;
        int wire;
        int class_id;
        TNY_ps_reader reader;
    };
    const std::vector<Case> cases = {
        {6030, 0, "", "D100", 6033, 7, TNY_ps_reader::xml_class_users},
        {6030, 1, "", "D100", 6830, 7, TNY_ps_reader::xml_class_users},
        {6013, 0, "G7", "", 6013, -1, TNY_ps_reader::xml_child_tree},
        {6009, 1, "", "", 6809, 7, TNY_ps_reader::xml_base_tree},
    };
    for (const Case& c : cases) {
        TPsPeer peer({[](const TPsPeerRequest& r) {
            return std::vector<TPsPeerReply>{{r.command, kXmlBody}};
        }});
        auto ps = client_for(peer.port(), c.command);
        update_config([&](TNY_dadi_config& cfg) { cfg.Env_compress_type = c.compress; });
        ps->Fsearch_org_code = "ORG01";
        ps->Fsearch_group_code = c.group_code;
        ps->Fsearch_condition = c.condition;
        ps->Fsearch_class_id = 7;
        EXPECT_TRUE(ps->Execute()) << c.command;
        ASSERT_EQ(peer.requests().size(), 1u);
        const TPsPeerRequest r = peer.requests()[0];
        EXPECT_EQ(r.command, c.wire);
        EXPECT_EQ(r.size, 44 + c.condition.size());
        EXPECT_EQ(r.org_code, "ORG01");
        EXPECT_EQ(r.group_code, c.group_code);
        EXPECT_EQ(r.class_id, c.class_id);
        EXPECT_EQ(r.tail, c.condition);
        ASSERT_EQ(reader.reads.size(), 1u);
        EXPECT_EQ(reader.reads[0].kind, c.reader);
        reader.reads.clear();
    }
}

TEST_F(PsClient, ManagerRecordIsFortyBytes) {
    TPsPeer peer({[](const TPsPeerRequest& r) {
        return std::vector<TPsPeerReply>{{r.command, kXmlBody}};
    }});
    set_own_group_code("G-OWN");
    auto ps = client_for(peer.port(), 6106);
    ps->Fsearch_org_code = "ORG01";
    EXPECT_TRUE(ps->Execute());
    set_own_group_code({});
    ASSERT_EQ(peer.requests().size(), 1u);
    EXPECT_EQ(peer.requests()[0].size, 40);
    EXPECT_EQ(peer.requests()[0].body.size(), 32);
    EXPECT_EQ(peer.requests()[0].org_code, "ORG01");
    EXPECT_EQ(peer.requests()[0].group_code, "G-OWN");
    EXPECT_EQ(reader.reads.size(), 1u);
}

TEST_F(PsClient, OtsBodyIsDecipheredOnlyWhenTheMethodIsOts) {
    const QString plain = QString::fromUtf8(kXmlBody);
    const QByteArray sealed = "OTS|ABCDEFG" + rc4_encrypt_text(plain, "ABCDEFG").toLatin1();
    ASSERT_EQ(ps_decipher_ots(sealed), kXmlBody);
    for (const QString method : {"OTS", "NO"}) {
        TPsPeer peer({[&](const TPsPeerRequest& r) {
            return std::vector<TPsPeerReply>{{r.command, sealed}};
        }});
        auto ps = client_for(peer.port(), 6007);
        update_config([&](TNY_dadi_config& c) { c.Env_ps_encrypt_method = method; });
        ps->Fsearch_condition = "name like kim";
        EXPECT_TRUE(ps->Execute());
        ASSERT_EQ(reader.reads.size(), 1u);
        EXPECT_EQ(reader.reads[0].body, method == "OTS" ? plain : QString::fromLatin1(sealed));
        reader.reads.clear();
    }
}

TEST_F(PsClient, OtsBodyEndsAtTheFirstNulOfItsDecipheredText) {
    const QString plain = QString::fromUtf8(kXmlBody);
    const QByteArray sealed =
        "OTS|ABCDEFG" + rc4_encrypt_text(plain + QChar(u'\0') + "<tail/>", "ABCDEFG").toLatin1();
    EXPECT_EQ(ps_decipher_ots(sealed), kXmlBody);
    TPsPeer peer({[&](const TPsPeerRequest& r) {
        return std::vector<TPsPeerReply>{{r.command, sealed}};
    }});
    auto ps = client_for(peer.port(), 6005);
    update_config([](TNY_dadi_config& c) { c.Env_ps_encrypt_method = "OTS"; });
    ps->set_search_user_id("lee|");
    EXPECT_TRUE(ps->Execute());
    ASSERT_EQ(reader.reads.size(), 1u);
    EXPECT_EQ(reader.reads[0].body, plain);
}

TEST_F(PsClient, GeneralNetworkTextReplacesAllButTheConnectText) {
    load_dictionary();
    auto ps = client_for(1, 6201);  // nothing listens on port 1
    ps->Fsearch_condition = "{}";
    EXPECT_FALSE(ps->Execute());
    const auto ev = events.events();
    // The connect helper's own report, the address text and the module text.
    ASSERT_EQ(ev.size(), 3u);
    for (size_t i = 0; i + 1 < ev.size(); ++i) EXPECT_EQ(ev[i].text, dictionary_text(99383));
    EXPECT_TRUE(ev.back().text.startsWith(dictionary_text(99341)));
    EXPECT_TRUE(ev.back().text.endsWith("[Module] UnKnown-6201"));
    EXPECT_TRUE(ev.back().hint);
    EXPECT_TRUE(ps->FOccursError);
}

TEST_F(PsClient, GarbageAndSlowRepliesRaiseAfterReporting) {
    for (const bool garbage : {true, false}) {
        TPsPeerOptions o;
        o.respond = [&](const TPsPeerRequest& r) {
            return std::vector<TPsPeerReply>{{r.command, kXmlBody, garbage}};
        };
        o.reply_delay_ms = garbage ? 0 : 2000;
        TPsPeer peer(o);
        TEventRecorder recorder;
        auto ps = client_for(peer.port(), 6007);
        ps->CallbackErrorEvent = recorder.callback();
        ps->reply_timeout_ms = 200;
        ps->Fsearch_condition = "x";
        int ends = 0;
        ps->FOnAfterEndEvent = [&](TNY_ps_packet_object*) { ++ends; };
        EXPECT_THROW(ps->Execute(), TNY_ps_exception);
        EXPECT_EQ(ends, 1);
        EXPECT_FALSE(ps->quering());
        EXPECT_TRUE(reader.reads.empty());
        ASSERT_FALSE(recorder.events().empty());
        EXPECT_TRUE(recorder.events().back().text.startsWith("[PS_GET_CONDICTION] ")) << garbage;
        EXPECT_TRUE(recorder.events().back().text.contains("read_buffer error...")) << garbage;
        peer.stop();
    }
}

TEST_F(PsClient, ExecuteInsideExecuteReturnsAtOnce) {
    TPsPeer peer({[](const TPsPeerRequest& r) {
        return std::vector<TPsPeerReply>{{r.command, kXmlBody}};
    }});
    auto ps = client_for(peer.port(), 6007);
    ps->Fsearch_condition = "x";
    bool nested = false;
    reader.on_read = [&](TNY_ps_packet_object& c) { nested = c.Execute(); };
    EXPECT_TRUE(ps->Execute());
    EXPECT_TRUE(nested);
    EXPECT_EQ(peer.requests().size(), 1u);
}

TEST_F(PsClient, EmptySearchValuesNeverConnect) {
    TPsPeer peer({});
    auto ps = client_for(peer.port(), 6005);
    EXPECT_TRUE(ps->Execute());  // no ids: nothing to ask
    ps->Fcommand = 6007;
    EXPECT_FALSE(ps->Execute());
    EXPECT_EQ(peer.connections(), 0);
}

TEST_F(PsClient, SecretsAreMaskedInLoggedReplies) {
    const struct {
        QString in, out;
    } cases[] = {
        {"<SIP_PASS value=\"s3cret\"/><user_id value=\"kim\"/>",
         "<SIP_PASS value=\"****\"/><user_id value=\"kim\"/>"},
        {"<user_jumin   value='800101-1234567' />", "<user_jumin   value=\"****\" />"},
        {"{\"user_jumin\":\"800101\",\"sip_pass\": 1234,\"a\":\"b\"}",
         "{\"user_jumin\":\"****\",\"sip_pass\": \"****\",\"a\":\"b\"}"},
        {"{\"sip_pass\":\"a\\\"b\"}", "{\"sip_pass\":\"****\"}"},
    };
    for (const auto& c : cases) EXPECT_EQ(ps_mask_secrets(c.in), c.out);
}

}  // namespace
