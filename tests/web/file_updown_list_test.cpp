// The file-transfer allow list read from the web service's answer over the HTTP peer.
#include "web/file_updown_list.h"

#include <gtest/gtest.h>

#include "config/dadi_config.h"
#include "core/process_state.h"
#include "peers/http_peer.h"

namespace {

// The service answers with base64 text around the JSON, so the test answers are wrapped the same
// way.
std::string encoded(const char* json) {
    return QByteArray(json).toBase64().toStdString();
}

TEST(FileUpdownList, TheServicesPrefixesLoseTheirNetworkSuffixes) {
    // A /24 keeps three numbers and the closing dot, a /16 keeps two, and an address without a
    // suffix stays whole. The entry without "allow_ip" adds nothing, so four entries give three
    // prefixes.
    std::string answer = encoded(
        R"([{"allow_ip":"10.1.2.0/24"},{"allow_ip":"172.16.0.0/16"},{"allow_ip":"192.168.7.9"},)"
        R"({"other":"x"}])");
    // The responder holds a reference to the answer, so assigning a new text below changes what
    // the next request gets.
    THttpPeer peer([&](const THttpPeerRequest&) {
        THttpPeerReply reply;
        reply.content_type = "text/plain";
        reply.body = QByteArray::fromStdString(answer);
        return reply;
    });
    set_own_user_id("kim");
    update_config([&](TNY_dadi_config& c) {
        c.Env_http_ip = "127.0.0.1";
        c.Env_http_port = peer.port();
    });
    PL_call_file_updown_list();
    ASSERT_FALSE(peer.requests().empty());
    EXPECT_EQ(peer.requests().back().target, "/ip_blacklist_check?user_id=kim&type=all");
    EXPECT_EQ(file_updown_list(), (QStringList{"10.1.2.", "172.16.", "192.168.7.9"}));

    // A new answer replaces the list; an empty one leaves it alone.
    answer = encoded(R"([{"allow_ip":"10.9.0.0/16"}])");
    PL_call_file_updown_list();
    EXPECT_EQ(file_updown_list(), (QStringList{"10.9."}));
    answer.clear();
    PL_call_file_updown_list();
    EXPECT_EQ(file_updown_list(), (QStringList{"10.9."}));
}

TEST(FileUpdownList, AnUnreadableAnswerLeavesAnEmptyList) {
    PL_create_file_updown_list(QStringLiteral("bm90IGpzb24="));  // "not json"
    EXPECT_TRUE(file_updown_list().isEmpty());
    // The "resultCode" inside an entry does not stop its prefix from being taken. This also shows
    // that the list recovers after the unreadable text before it.
    PL_create_file_updown_list(QString::fromStdString(
        encoded(R"([{"allow_ip":"10.0.0.0/16","common":{"resultCode":"500"}}])")));
    EXPECT_EQ(file_updown_list(), (QStringList{"10.0."}));
}

}  // namespace
