// The dispatch-server client against the local DS peer: the 3093 request record, a realistic
// server list into the settings and the settings file, the retry and single-server kinds,
// incomplete lists, the reply-code texts, the connection kept within a flow, proxies, TLS, and
// peers that misbehave.
#include "net/ds_client.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QTimer>

#include "config/dadi_config.h"
#include "core/process_state.h"
#include "core/text_lookup.h"
#include "net_test_support.h"
#include "peers/ds_peer.h"
#include "peers/proxy_peers.h"
#include "peers/test_pki.h"

namespace {

// A server list as a dispatch server sends it: two address families ("public/private"), the
// private one chosen because the DS address is the second of the ds element.
const QByteArray kServerList =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<server_info>\n"
    " <contact_hash value=\"C0FFEE\"/>\n"
    " <upgrade_option value=\"1\"/>\n"
    " <upgrade_count value=\"3\"/>\n"
    " <current ver=\"51\" hash=\"ab12cd\"/>\n"
    " <ds pubip=\"10.20.0.5/127.0.0.1\"/>\n"
    " <cs pubip=\"IP=10.20.0.6/192.168.7.6,NAT=N\" port=\"12651\"/>\n"
    " <filebox pubip=\"10.20.0.7/192.168.7.7\" port=\"none\"/>\n"
    " <ns pubip=\"10.20.0.8/192.168.7.8\" port=\"12671\" timeout=\"90\" stat_log=\"true\"/>\n"
    " <ps pubip=\"10.20.0.9/192.168.7.9\" port=\"12673/22673\"/>\n"
    " <fetch pubip=\"10.20.0.10/192.168.7.10\" port=\"12681\"/>\n"
    " <fs pubip=\"10.20.0.11/10.30.0.11\" port=\"12641/22641\" count=\"2\"/>\n"
    " <fbox pubip=\"10.20.0.12\" port=\"13002\"/>\n"
    " <http pubip=\"10.20.0.13/192.168.7.13\" port=\"18081/28081\"/>\n"
    " <rcc pubip=\"10.20.0.14\" port=\"12562\"/>\n"
    " <utile pubip=\"10.20.0.15\" port=\"12567\"/>\n"
    " <vs pubip=\"\" port=\"12901\"/>\n"
    " <rs pubip=\"10.20.0.16/192.168.7.16\" port=\"12903\"/>\n"
    " <sms pubip=\"10.20.0.17\" port=\"12911\"/>\n"
    " <svr_box box_info=\"10.20.0.18|13100\"/>\n"
    " <userauth method=\"URL(CLIENT)\" URL_URL=\"https://sso.example/?a=1&amp;b=2\"/>\n"
    " <send_msg_org use=\"false\"/>\n"
    " <save_file day=\"45\"/>\n"
    " <cert_use_username value=\"true\"/>\n"
    " <file_box_name value=\"Team box\"/>\n"
    " <ns_timeout value=\"75\"/>\n"
    " <domain_setup value=\"TRUE\" domain_sep=\"#\" domain_position=\"1\"/>\n"
    " <domain value=\"Seoul|SEOUL|NORMAL\x07"
    "Busan|BUSAN|URL(SERVER)\"/>\n"
    " <etc_option etc_opt1=\"o1\" etc_opt2=\"o2\"/>\n"
    " <block_word value=\"spam,scam\"/>\n"
    " <member url=\"URL=https://member.example/,CHANGE_PASSWORD=TRUE,DLL=TRUE,CHANGE=TRUE\""
    " opt=\"CONFIRM_PASSWORD=TRUE\"/>\n"
    " <wrong_password_lock value=\"true\" wrong_cnt=\"5\" unlock_sec=\"600\"/>\n"
    "</server_info>\n";

// Peer set-ups (named, so that no option is left to chance).
TDsPeerOptions list_reply(const QByteArray& list, TPeerFault fault = TPeerFault::none) {
    TDsPeerOptions o;
    o.server_list = list;
    o.fault = fault;
    return o;
}
TDsPeerOptions code_reply(int code) {
    TDsPeerOptions o;
    o.reply_code = code;
    return o;
}
TDsPeerOptions closing_peer() {
    TDsPeerOptions o;
    o.close_after_request = true;
    return o;
}

class DsClient : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = *config();
        ASSERT_TRUE(pki.write_ca(ca_path));
        set_lang_library_dir(QStringLiteral(NY_LANG_LIB_DIR));
        set_language_folder(QStringLiteral(NY_SKIN_LANGUAGE_DIR));
        QString name = QStringLiteral("English");
        ASSERT_TRUE(load_language_dictionary(name));
        update_config([this](TNY_dadi_config& c) { c = TNY_dadi_config(settings_path); });
        server_ip_index = 0;
        use_server_ip_index = false;
        send_msg_org_enabled = true;
        user_id_ime_alpha = false;
        set_server_upgrade_hash({});
        set_server_messenger_version({});
    }
    void TearDown() override {
        update_config([this](TNY_dadi_config& c) { c = saved_; });
        release_dictionary();
    }
    // Points the settings at port and makes a client for user "kim" asking for kind.
    std::unique_ptr<TNY_ds_packet_object> client_for(quint16 port,
                                                     const QString& kind = "ALL-FIRST") {
        update_config([&](TNY_dadi_config& c) {
            c.Env_ds_ip = "127.0.0.1";
            c.Env_ds_port = port;
        });
        TNY_net_options o;
        o.retry_pause_ms = 0;
        o.connect_step_ms = 2000;
        o.tls.ca_file = ca_path;
        auto ds = std::make_unique<TNY_ds_packet_object>(o);
        ds->CallbackErrorEvent = rec.callback();
        ds->command = DS_GET_SERVER_INFO;
        ds->set_user_id("kim");
        ds->gubun = kind;
        return ds;
    }
    // The texts reported with hint (those a user would see).
    QStringList hinted() {
        QStringList out;
        for (const auto& e : rec.events())
            if (e.hint) out << e.text;
        return out;
    }
    QString file_value(const char* section, const char* key) {
        return config()->ReadString(section, key, "<missing>");
    }

    TNY_dadi_config saved_;
    QTemporaryDir dir;
    QString settings_path = dir.path() + "/nyx_config.ini";
    QString ca_path = dir.path() + "/ca.pem";
    TTestPki pki{{"localhost"}, {"127.0.0.1"}};
    TEventRecorder rec;
};

TEST_F(DsClient, ARealisticServerListFillsTheSettingsAndTheFile) {
    TDsPeer peer(list_reply(kServerList));
    auto ds = client_for(peer.port());
    int after_events = 0;
    ds->AfterSeverInfoEvent = [&](TNY_ds_packet_object* s) {
        EXPECT_EQ(s, ds.get());
        ++after_events;
    };
    ASSERT_TRUE(ds->Execute()) << hinted().join('\n').toStdString();
    EXPECT_TRUE(ds->check_error());
    EXPECT_EQ(ds->result_code(), DS_SUCCESS);
    EXPECT_EQ(after_events, 1);

    // The request record: {3093, 12 + n, n} and the CR-separated UTF-8 text.
    const auto requests = peer.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].command, DS_GET_SERVER_INFO);
    EXPECT_EQ(requests[0].size, 12 + requests[0].count);
    EXPECT_EQ(requests[0].fields,
              (QStringList{"kim", "PC-127.0.0.1", "", "", "127.0.0.1", "ALL-FIRST"}));

    EXPECT_EQ(server_ip_index.load(), 2);
    EXPECT_TRUE(use_server_ip_index.load());
    const auto c = config();
    struct Address {
        const char* what;
        QString ip;
        int port;
        QString want_ip;
        int want_port;
    };
    const Address addresses[] = {
        {"ns", c->Env_ns_ip, c->Env_ns_port, "192.168.7.8", 12671},
        {"cs (IP item)", c->Env_cs_ip, c->Env_cs_port, "192.168.7.6", 12651},
        {"filebox (bad port)", c->Env_filebox_ip, c->Env_filebox_port, "192.168.7.7", 12551},
        {"ps (inside port)", c->Env_ps_ip, c->Env_ps_port, "192.168.7.9", 12673},
        {"fetch", c->Env_fetch_ip, c->Env_fetch_port, "192.168.7.10", 12681},
        {"fs (inside part)", c->Env_fs_ip, c->Env_fs_port, "10.20.0.11", 12641},
        {"fbox (single)", c->Env_fbox_ip, c->Env_fbox_port, "10.20.0.12", 13002},
        {"http", c->Env_http_ip, c->Env_http_port, "192.168.7.13", 18081},
        {"rcc", c->Env_rcc_ip, c->Env_rcc_port, "10.20.0.14", 12562},
        {"utile", c->Env_utile_ip, c->Env_utile_port, "10.20.0.15", 12567},
        {"rs", c->Env_rs_ip, c->Env_rs_port, "192.168.7.16", 12903},
        {"sms", c->Env_etc_ip, c->Env_etc_port, "10.20.0.17", 12911},
    };
    for (const Address& a : addresses) {
        EXPECT_EQ(a.ip, a.want_ip) << a.what;
        EXPECT_EQ(a.port, a.want_port) << a.what;
    }
    EXPECT_EQ(c->Env_rs_src_ip, "10.20.0.16/192.168.7.16");
    EXPECT_TRUE(c->Env_vs_ip.isEmpty());
    EXPECT_FALSE(c->Env_send_video_yes);
    EXPECT_EQ(c->Env_ns_timeout, 75);  // the later ns_timeout element wins
    EXPECT_TRUE(c->Env_ns_stat_btn);
    EXPECT_EQ(c->Env_upgrade_option, 1);
    EXPECT_EQ(c->Env_same_upgrade_count, 3);
    EXPECT_EQ(fs_upgrade_count.load(), 2);
    EXPECT_EQ(server_messenger_version(), "51");
    EXPECT_EQ(server_upgrade_hash(), "ab12cd");
    EXPECT_EQ(server_contact_hash(), "C0FFEE");
    EXPECT_EQ(c->Env_svr_box_info, "10.20.0.18|13100");
    EXPECT_TRUE(c->Env_cert_user_method.isEmpty());  // userauth is read for ALL and UPGRADE only
    EXPECT_FALSE(send_msg_org_enabled.load());
    EXPECT_EQ(c->Env_save_file_day, 45);
    EXPECT_TRUE(c->Env_use_username);
    EXPECT_TRUE(user_id_ime_alpha.load());  // the code page is CP949
    EXPECT_EQ(c->Env_fbox_name, "Team box");
    EXPECT_TRUE(c->Env_domain_option);
    EXPECT_EQ(c->Env_domain_sep, "#");
    EXPECT_EQ(c->Env_domain_position, 1);
    EXPECT_EQ(c->FC_domain_items, (QStringList{"Seoul", "Busan"}));
    EXPECT_EQ(c->FC_domain_key_items, (QStringList{"SEOUL", "BUSAN"}));
    EXPECT_EQ(c->FC_domain_auth_kind, (QStringList{"NORMAL", "URL(SERVER)"}));
    EXPECT_EQ(c->Env_server_opt_1, "o1");
    EXPECT_EQ(c->Env_server_opt_2, "o2");
    EXPECT_EQ(c->Env_memeber_block_word, "spam,scam");
    EXPECT_EQ(c->Env_memeber_url, "https://member.example/");
    EXPECT_EQ(c->Env_memeber_pass_url, "https://member.example/");
    EXPECT_EQ(c->Env_memeber_chg_kind, "URL_ALL");
    EXPECT_TRUE(c->Env_member_chg_pass);
    EXPECT_TRUE(c->Env_member_chg);
    EXPECT_FALSE(c->Env_member_enroll);
    EXPECT_TRUE(c->Env_memeber_confirm_pass);
    EXPECT_TRUE(c->Env_cs_pass_lock);
    EXPECT_EQ(c->Env_cs_pass_wcnt, 5);
    EXPECT_EQ(c->Env_cs_pass_usec, 600);

    // Written to the settings file at once.
    const std::pair<const char*, const char*> keys[] = {
        {"ps_ip", "192.168.7.9"},   {"ps_port", "12673"},     {"fs_ip", "10.20.0.11"},
        {"fs_port", "12641"},       {"rcc_ip", "10.20.0.14"}, {"rcc_port", "12562"},
        {"utile_ip", "10.20.0.15"}, {"utile_port", "12567"},  {"domain_use", "1"},
        {"domain_sep", "#"},        {"domain_position", "1"}, {"fbox_ip", "10.20.0.12"},
        {"fbox_port", "13002"},     {"fbox_name", "Team box"}};
    for (const auto& [key, value] : keys) EXPECT_EQ(file_value("system", key), value) << key;
    EXPECT_EQ(file_value("user_rule", "http_ip"), "192.168.7.13");
    EXPECT_EQ(file_value("user_rule", "http_port"), "18081");
    EXPECT_FALSE(ds->Connected());
    EXPECT_TRUE(ds->return_string().isEmpty());  // the buffer is emptied after the request
}

TEST_F(DsClient, KindsDecideWhatTheListChanges) {
    TDsPeer peer(list_reply(kServerList));
    // PS-RETRY: the PS address and the every-kind values only; no event, no domain or box.
    auto ds = client_for(peer.port(), "PS-RETRY");
    update_config([](TNY_dadi_config& c) {
        c.Env_ns_ip = "ns.old";
        c.Env_fs_ip = "fs.old";
        c.Env_cs_ip = "cs.old";
        c.Env_fetch_ip = "fetch.old";
        c.Env_save_file_day = 99;
    });
    bool after = false;
    ds->AfterSeverInfoEvent = [&](TNY_ds_packet_object*) { after = true; };
    ASSERT_TRUE(ds->Execute()) << hinted().join('\n').toStdString();
    auto c = config();
    EXPECT_EQ(c->Env_ps_ip, "192.168.7.9");  // the ds element is read for every kind
    EXPECT_EQ(c->Env_ps_port, 12673);
    EXPECT_EQ(c->Env_ns_ip, "ns.old");
    EXPECT_EQ(c->Env_fs_ip, "fs.old");
    EXPECT_EQ(c->Env_save_file_day, 99);
    EXPECT_TRUE(c->FC_domain_items.isEmpty());
    EXPECT_TRUE(c->Env_svr_box_info.isEmpty());
    EXPECT_EQ(file_value("system", "ps_ip"), "192.168.7.9");
    EXPECT_EQ(file_value("system", "fbox_ip"), "<missing>");
    EXPECT_FALSE(after);

    // UPGRADE reads userauth (entities decoded) and the domain list; a "@PC_ONLY_LOGIN@" entry
    // empties the domain lists and sets the authentication method.
    QByteArray list = kServerList;
    list.replace("Busan|BUSAN|URL(SERVER)", "PC|@PC_ONLY_LOGIN@|LOCAL_PC\x07Jeju|JEJU|NORMAL");
    TDsPeer upgrade_peer(list_reply(list));
    set_server_upgrade_hash("before");
    ds = client_for(upgrade_peer.port(), "UPGRADE");
    ASSERT_TRUE(ds->Execute()) << hinted().join('\n').toStdString();
    c = config();
    EXPECT_TRUE(c->FC_domain_items.isEmpty());
    EXPECT_TRUE(c->FC_domain_auth_kind.isEmpty());
    EXPECT_EQ(c->Env_cert_user_method, "LOCAL_PC");
    EXPECT_EQ(c->Env_cert_URL_URL, "https://sso.example/?a=1&b=2");
    EXPECT_EQ(file_value("system", "domain_use"), "0");
    EXPECT_EQ(server_upgrade_hash(), "before");  // not read for UPGRADE
}

TEST_F(DsClient, WithoutTheDsAddressInTheListAddressesAreTakenAsTheyStand) {
    QByteArray list = kServerList;
    list.replace("10.20.0.5/127.0.0.1", "10.20.0.5/10.20.0.55");
    TDsPeer peer(list_reply(list));
    auto ds = client_for(peer.port());
    ASSERT_TRUE(ds->Execute());
    EXPECT_EQ(server_ip_index.load(), 0);
    EXPECT_FALSE(use_server_ip_index.load());
    EXPECT_EQ(config()->Env_ns_ip, "10.20.0.8/192.168.7.8");
}

TEST_F(DsClient, AnIncompleteListIsAFailureNamingTheFirstMissingServer) {
    struct Case {
        const char* kind;
        const char* drop;  // element taken out of the list
        const char* text;
    };
    const Case cases[] = {
        {"ALL", "ns", "The client do not get the ip of notification server."},
        {"ALL-FIRST", "fs", "The client do not get the ip of file server."},
        {"ALL-FIRST", "cs", "The client do not get the ip of certify server."},
        {"ALL", "fetch", "The client do not get the ip of fetch server."},
    };
    for (const Case& k : cases) {
        QByteArray list;
        for (const QByteArray& line : kServerList.split('\n'))
            if (!line.startsWith(QByteArray(" <") + k.drop + ' ')) list += line + '\n';
        update_config([](TNY_dadi_config& c) { c = TNY_dadi_config(c.FFilename); });
        TDsPeer peer(list_reply(list));
        auto ds = client_for(peer.port(), k.kind);
        TEventRecorder local;
        ds->CallbackErrorEvent = local.callback();
        EXPECT_FALSE(ds->Execute()) << k.drop;
        EXPECT_EQ(ds->result_code(), DS_SUCCESS) << k.drop;
        QStringList texts;
        for (const auto& e : local.events())
            if (e.hint) texts << e.text;
        EXPECT_EQ(texts, QStringList{k.text}) << k.drop;
        EXPECT_FALSE(ds->Connected());
    }
}

TEST_F(DsClient, EveryReplyCodeGivesItsTextAndDisconnects) {
    const QString list_failed = dictionary_text(700090);
    const std::pair<int, QString> cases[] = {
        {3004, "The user ID does not exist."},
        {3025, "The server is busy. Try again later."},
        {3027, "The user is not allowed to use the messenger."},
        {3028, "The server is under maintenance. Try again later. (Dispatch server)"},
        {3041, "The client version is not supported. Install the latest version."},
        {3999, "Unknown error.[code : 3999]"},
    };
    for (const auto& [code, text] : cases) {
        TDsPeer peer(code_reply(code));
        client_for(peer.port());
        TEventRecorder local;
        auto& ds = global_ds_client();
        set_own_user_id("kim");
        EXPECT_FALSE(ds.send_get_server_info("ALL-FIRST", "test", {}, local.callback(), true));
        EXPECT_EQ(ds.result_code(), code);
        QStringList texts;
        for (const auto& e : local.events())
            if (e.hint) texts << e.text;
        EXPECT_EQ(texts, (QStringList{list_failed, text})) << code;
        EXPECT_FALSE(ds.Connected()) << code;
        EXPECT_EQ(ds.error(), text) << code;
    }
    global_ds_client().CallbackErrorEvent = {};
    set_own_user_id({});
}

TEST_F(DsClient, TheConnectionIsKeptWithinAFlowAndDroppedAtItsEnd) {
    TDsPeer peer(list_reply(kServerList));
    auto ds = client_for(peer.port());
    ASSERT_TRUE(ds->Execute(true));
    EXPECT_TRUE(ds->Connected());
    ds->command = DS_CHECK_SERVER;
    ASSERT_TRUE(ds->Execute(true));
    EXPECT_EQ(ds->result_code(), DS_CHECK_SERVER);
    ds->command = 3300;  // no such request: false, and the flow's connection is dropped
    EXPECT_FALSE(ds->Execute(true));
    EXPECT_FALSE(ds->Connected());
    EXPECT_EQ(peer.connections(), 1);
    ds->command = DS_GET_SERVER_INFO;
    ASSERT_TRUE(ds->Execute(false));
    EXPECT_FALSE(ds->Connected());
    EXPECT_EQ(peer.connections(), 2);
    const auto requests = peer.requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[1].command, DS_CHECK_SERVER);
    EXPECT_EQ(requests[1].size, 8);
}

TEST_F(DsClient, TheConnectionTestUsesTheGivenAddressAndTheProxyUnderTest) {
    TDsPeer peer({});
    TProxyPeer proxy(TProxyPeer::Kind::socks5);
    update_config([&](TNY_dadi_config& c) {
        c.Env_test_use_proxy = true;
        c.Env_test_proxy_kind = 2;
        c.Env_test_proxy_ip = "127.0.0.1";
        c.Env_test_proxy_port = proxy.port();
    });
    auto ds = client_for(1);  // the settings' DS address is not used in this mode
    ds->UseCheck = true;
    ds->Options.host = "127.0.0.1";
    ds->Options.port = peer.port();
    ds->command = DS_CHECK_SERVER;
    ASSERT_TRUE(ds->Execute());
    EXPECT_EQ(proxy.tunnels(), 1);
    EXPECT_EQ(proxy.last_target(), QString("127.0.0.1:%1").arg(peer.port()));
}

TEST_F(DsClient, TheSameExchangeWorksThroughEveryProxyKind) {
    TDsPeer peer(list_reply(kServerList));
    const std::pair<TProxyPeer::Kind, int> kinds[] = {
        {TProxyPeer::Kind::http, 0}, {TProxyPeer::Kind::socks4, 1}, {TProxyPeer::Kind::socks5, 2}};
    for (const auto& [kind, number] : kinds) {
        TProxyPeer proxy(kind, "proxyuser", "proxy-pw");
        auto ds = client_for(peer.port());
        update_config([&, number = number](TNY_dadi_config& c) {
            c.Env_use_proxy = true;
            c.Env_proxy_kind = number;
            c.Env_proxy_ip = "127.0.0.1";
            c.Env_proxy_port = proxy.port();
            c.Env_proxy_user = "proxyuser";
            c.Env_proxy_pass = "proxy-pw";
            c.Env_ns_ip.clear();
        });
        EXPECT_TRUE(ds->Execute()) << number << hinted().join('\n').toStdString();
        EXPECT_EQ(proxy.tunnels(), 1) << number;
        EXPECT_EQ(config()->Env_ns_ip, "192.168.7.8") << number;
    }
    EXPECT_EQ(peer.requests().size(), 3u);
}

TEST_F(DsClient, TheSameExchangeWorksOverTlsAndAWrongCertificateFailsClearly) {
    TDsPeer good(list_reply(kServerList), pki.server_ctx());
    update_config([](TNY_dadi_config& c) { c.Env_use_ssl_handler = true; });
    auto ds = client_for(good.port());
    ASSERT_TRUE(ds->Execute()) << hinted().join('\n').toStdString();
    EXPECT_EQ(config()->Env_cs_ip, "192.168.7.6");

    TTestPki other({"other.example"}, {"10.1.2.3"});
    TDsPeer wrong(list_reply(kServerList), other.server_ctx());
    ds = client_for(wrong.port());
    update_config([](TNY_dadi_config& c) { c.Env_use_ssl_handler = true; });
    EXPECT_FALSE(ds->Execute());
    const QStringList texts = hinted();
    ASSERT_EQ(texts.size(), 2);
    EXPECT_TRUE(texts[0].contains("TLS certificate rejected:")) << texts[0].toStdString();
    EXPECT_EQ(texts[1], dictionary_text(99341));
    EXPECT_TRUE(wrong.requests().empty());
}

TEST_F(DsClient, APeerThatMisbehavesEndsTheRequestWithAClearErrorAndNoConnection) {
    struct Case {
        const char* name;
        TDsPeerOptions options;
        const char* text;  // in the last hinted report
    };
    const Case cases[] = {
        {"oversize", list_reply({}, TPeerFault::oversize_length), "Invalid length(2147483632)"},
        {"garbage", list_reply({}, TPeerFault::garbage), "server list could not be received"},
        {"stall", list_reply({}, TPeerFault::stall), "Read timed out."},
        {"close mid packet", list_reply(kServerList, TPeerFault::close_mid_packet),
         "[TCP_NORMAL_TIMEOUT_20SEC]"},
        // An orderly close is no socket error: the zero record gives code 0, a wrong reply.
        {"graceful close", closing_peer(), "server list could not be received"},
    };
    for (const Case& k : cases) {
        TDsPeer peer(k.options);
        auto ds = client_for(peer.port());
        ds->reply_timeout_ms = 300;
        TEventRecorder local;
        ds->CallbackErrorEvent = local.callback();
        EXPECT_FALSE(ds->Execute()) << k.name;
        EXPECT_FALSE(ds->Connected()) << k.name;
        EXPECT_FALSE(ds->TCP_client()->Connected()) << k.name;
        QString last;
        for (const auto& e : local.events())
            if (e.hint) last = e.text;
        EXPECT_TRUE(last.contains(k.text)) << k.name << ": " << last.toStdString();
        peer.stop();
    }
}

TEST_F(DsClient, ASecondExecuteDuringAWaitIsRefusedAsBusy) {
    const QByteArray list =
        "<l><ns pubip=\"n\"/><ps pubip=\"p\"/><fs pubip=\"f\"/><cs pubip=\"c\"/>"
        "<fetch pubip=\"x\"/></l>";
    TDsPeerOptions slow = list_reply(list);
    slow.reply_delay_ms = 150;
    TDsPeer peer(slow);
    auto ds = client_for(peer.port());
    bool nested = true;
    QObject guard;  // a timer left over must not outlive the test
    QTimer::singleShot(20, &guard, [&] { nested = ds->Execute(); });
    EXPECT_TRUE(ds->Execute(true));  // the running request is not disturbed
    EXPECT_FALSE(nested);
    EXPECT_TRUE(ds->Connected());
    bool busy = false;
    for (const auto& e : rec.events()) busy |= e.text.contains("busy") && !e.hint;
    EXPECT_TRUE(busy);
    EXPECT_EQ(peer.requests().size(), 1u);
}

TEST_F(DsClient, NoServerMeansTheConnectTextAndABlankUserIsRefusedBeforeSending) {
    quint16 dead_port;
    {
        TDsPeer gone({});
        dead_port = gone.port();
    }
    auto ds = client_for(dead_port);
    EXPECT_FALSE(ds->Execute());
    EXPECT_EQ(hinted().last(), dictionary_text(99341));

    TDsPeer peer(list_reply(kServerList));
    ds = client_for(peer.port());
    ds->set_user_id(" ");
    EXPECT_FALSE(ds->Execute());
    EXPECT_EQ(hinted().last(), dictionary_text(21073));
    EXPECT_TRUE(peer.requests().empty());
}

}  // namespace
