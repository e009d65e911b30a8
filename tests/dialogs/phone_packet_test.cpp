// Call control against the NS peer (the 12003 packets byte for byte) and the HTTP peer (the
// phone-control REST service).
#include "dialogs/phone_packet.h"

#include <QJsonDocument>
#include <QJsonObject>

#include "core/log_thread.h"
#include "core/process_state.h"
#include "log_capture.h"
#include "main_context/main_context.h"
#include "model/call_table.h"
#include "model/contacts_item.h"
#include "model/user_names.h"
#include "ns/ns_phone.h"
#include "peers/http_peer.h"
#include "phone_fixture.h"

namespace {

QString doc(const char* root, const char* trs, const char* uid, const QString& action) {
    return QStringLiteral(
               "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<%1>\r\n"
               "  <trs id=\"%2\" />\r\n"
               "  <user uid=\"%3\" type=\"MessengerServer\" />\r\n%4</%1>\r\n")
        .arg(QLatin1String(root), QLatin1String(trs), QLatin1String(uid), action);
}

using PhonePacket = PhoneFixture;

TEST_F(PhonePacket, TheNineRequestsByteForByte) {
    update_config([](TNY_dadi_config& c) {
        c.Env_send_ipphone_domain = QStringLiteral("pbx.corp");
        c.Env_language_name = QStringLiteral("english");
        c.Env_send_ipphone_pickup_hotkey = QStringLiteral("*8\"<x>");
        c.Env_send_ipphone_pickup_hotuse = true;
    });
    self_phone_user()->call_id = QStringLiteral("c7");
    send_service_state();
    make_call("kim", "02-123-4567", false, true);
    answer_call("kim", "c1&2");
    clear_call("kim", "c1", nullptr);
    hold_call("kim", "");
    retrieve_call("kim", "c3");
    single_transfer_call("kim", "", "3001", true, false);
    pickup_call("kim", "c9");
    set_forward_call("kim", "3002", "on", "1");
    const char* uid = "kim@pbx.corp";
    const QString expected[] = {
        doc("ServiceControlReq", "1234", uid, "  <state lang=\"1\" destnum=\"2001\" />\r\n"),
        doc("CallControlReq", "1234", uid, "  <make destnum=\"021234567\" inner=\"0\" />\r\n"),
        doc("CallControlReq", "1234", uid, "  <answer callid=\"c1&amp;2\" />\r\n"),
        doc("CallControlReq", "1234", uid, "  <clear callid=\"c1\" />\r\n"),
        doc("CallControlReq", "1234", uid, "  <hold callid=\"c7\" />\r\n"),
        doc("CallControlReq", "1234", uid, "  <retrieve callid=\"c3\" />\r\n"),
        doc("CallControlReq", "1234", uid, "  <sstrf actcallid=\"c7\" trftonum=\"3001\" />\r\n"),
        doc("CallControlReq", "1235", uid, "  <pu pucallid=\"*8&quot;&lt;x&gt;\" />\r\n"),
        doc("ServiceControlReq", "1234", uid,
            "  <svc>\r\n    <fwd act=\"true\" type=\"all\" fwdnum=\"3002\" />\r\n  </svc>\r\n"),
    };
    const auto got = sent(9);
    ASSERT_EQ(got.size(), 9u);
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].first, "kim") << i;
        EXPECT_EQ(got[i].second, expected[i]) << i;
    }
    EXPECT_EQ(self_phone_user()->call_command, "CLEAR");
}

TEST_F(PhonePacket, GatesAndFallbacks) {
    TLogCapture log;
    // Calling switched off: no packet and no log line; the other requests still go.
    update_config([](TNY_dadi_config& c) { c.Env_send_ipphone_yes = false; });
    make_call("kim", "3001", true, true);
    set_forward_call("kim", "3002", "off", "0");
    // A number without dial characters sends nothing.
    update_config([](TNY_dadi_config& c) { c.Env_send_ipphone_yes = true; });
    make_call("kim", "--", false, true);
    // The hot key stays unused without its switch.
    update_config([](TNY_dadi_config& c) {
        c.Env_send_ipphone_pickup_hotkey = QStringLiteral("*8");
        c.Env_send_ipphone_pickup_hotuse = false;
    });
    pickup_call("kim", "c9");
    auto got = sent(2);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_TRUE(got[0].second.contains("<fwd act=\"false\" type=\"all\" fwdnum=\"3002\" />"));
    EXPECT_TRUE(got[1].second.contains("<pu pucallid=\"c9\" />"));
    EXPECT_TRUE(log.lines().filter("make_call").isEmpty());

    // Without a current call the fallbacks send nothing; clear still marks the command even
    // when nothing can be sent.
    free_phone_users();
    hold_call("kim", "");
    retrieve_call("kim", "");
    single_transfer_call("kim", "", "3001", true, false);
    pickup_call("kim", "");
    create_phone_users();
    set_ns_client(nullptr);
    clear_call("kim", "c1", nullptr);
    EXPECT_EQ(self_phone_user()->call_command, "CLEAR");
    set_ns_client(ns.get());
    hold_call("kim", "c5");
    got = sent(1);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_TRUE(got[0].second.contains("<hold callid=\"c5\" />"));
    EXPECT_TRUE(got[0].second.contains("uid=\"kim\""));
}

TEST(PhoneLanguage, NumberOfAnyCase) {
    const std::pair<const char*, const char*> cases[] = {
        {"Korean", "0"},     {"ENGLISH", "1"},  {"english", "1"},
        {"Chinese", "2"},    {"japanese", "3"}, {"Russian", "4"},
        {"VIETNAMESE", "5"}, {"Deutsch", "0"},  {"", "0"}};
    for (const auto& [name, number] : cases)
        EXPECT_EQ(language_number(QLatin1String(name)), QLatin1String(number)) << name;
    update_config([](TNY_dadi_config& c) { c.Env_send_ipphone_domain = QStringLiteral("   "); });
    EXPECT_EQ(get_ipphone_uid("kim"), "kim");
    update_config([](TNY_dadi_config& c) { c.Env_send_ipphone_domain = QStringLiteral("d.kr"); });
    EXPECT_EQ(get_ipphone_uid("kim"), "kim@d.kr");
    update_config([](TNY_dadi_config& c) { c.Env_send_ipphone_domain.clear(); });
}

TEST(PhoneRest, HoldRetrievePickupAndErrors) {
    THttpPeer http;
    const TNY_dadi_config saved = *config();
    update_config([&](TNY_dadi_config& c) {
        c.Env_rcc_ip = QStringLiteral("127.0.0.1");
        c.Env_rcc_port = http.port();
    });
    http.set_responder([](const THttpPeerRequest&) {
        THttpPeerReply r;
        r.body = R"({"common":{"resultCode":"200","resultMessage":"OK"}})";
        return r;
    });
    TLogCapture log;
    hold_call_rcc("kim", "2001");
    retrieve_call_rcc("kim", "2001");
    pickup_call_rcc("kim", "3005");
    pickup_call_rcc("", "3005");  // no user: nothing
    const auto requests = http.requests();
    ASSERT_EQ(requests.size(), 3u);
    const std::tuple<const char*, const char*, const char*> expected[] = {
        {"/hold_call", "callid", "2001"},
        {"/retrieve_call", "callid", "2001"},
        {"/pick_up", "dest_number", "3005"}};
    for (size_t i = 0; i < 3; ++i) {
        const auto& [path, key, value] = expected[i];
        EXPECT_EQ(requests[i].method, "POST");
        EXPECT_EQ(requests[i].target, path);
        EXPECT_TRUE(requests[i].header("Content-Type").startsWith("application/json"));
        const QJsonObject body = QJsonDocument::fromJson(requests[i].body).object();
        EXPECT_EQ(body.size(), 2);
        EXPECT_EQ(body.value("user_id").toString(), "kim");
        EXPECT_EQ(body.value(QLatin1String(key)).toString(), QLatin1String(value));
    }
    // A dead service is only logged.
    http.set_responder(
        [](const THttpPeerRequest&) { return THttpPeerReply{.mode = THttpPeerMode::close}; });
    hold_call_rcc("kim", "2001");
    EXPECT_FALSE(log.lines().filter("[hold_call_rcc] error - ").isEmpty());
    update_config([&](TNY_dadi_config& c) { c = saved; });
}

}  // namespace
