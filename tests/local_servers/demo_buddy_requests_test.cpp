// The demo's buddy requests as the clients send and read them: a request waits for each person
// it names and alerts him, once however often it is sent, only in its sender's own name; the
// asked person's answer closes it and alerts the asker, only his own answer to a request that
// waits; the pending query lists what waits, with the senders' names, and outlasts a restart
// of the servers on their store.
#include "demo_buddy_requests.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include "demo_answers.h"
#include "demo_org.h"
#include "peers/fetch_peer.h"

namespace {

QByteArray json_of(const QJsonObject& o) {
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

QJsonObject object_of(const QByteArray& json) {
    return QJsonDocument::fromJson(json).object();
}

class DemoBuddyRequests : public ::testing::Test {
protected:
    void SetUp() override {
        QString error;
        ASSERT_TRUE(read_demo_org(NY_DEMO_ORG, org, error)) << qPrintable(error);
        options = demo_fetch_options(org, 0);
        TDemoBuddyRequests::add_table(options);
        options.store_file = dir.path() + "/store.db";
        start();
    }
    void start() {
        requests.reset();
        fetch.reset();
        fetch = std::make_unique<TFetchPeer>(options);
        requests = std::make_unique<TDemoBuddyRequests>(org, *fetch);
    }
    std::vector<TDemoBuddyAlert> ask(const QString& login, const QString& sender,
                                     const QJsonArray& receivers) {
        return requests->request(
            login, json_of({{"sender_id", sender}, {"receiver_ids", receivers}, {"g_id", "G9"}}));
    }
    std::vector<TDemoBuddyAlert> answer(const QString& login, const QString& sender, int id,
                                        const QString& status = "A") {
        return requests->respond(login, json_of({{"sender_id", sender},
                                                 {"receiver_id", login},
                                                 {"g_id", "G9"},
                                                 {"status", status},
                                                 {"request_id", id}}));
    }
    QJsonArray pending(const QString& receiver) {
        return QJsonDocument::fromJson(
                   requests->pending(QString::fromUtf8(json_of({{"receiver_id", receiver},
                                                                {"gubun", "1"},
                                                                {"view_row", "1000"},
                                                                {"page", "1"}}))))
            .array();
    }
    QTemporaryDir dir;
    TDemoOrg org;
    TFetchPeerOptions options;
    std::unique_ptr<TFetchPeer> fetch;
    std::unique_ptr<TDemoBuddyRequests> requests;
};

TEST_F(DemoBuddyRequests, ARequestWaitsForEachPersonItNamesAndAlertsHimOnce) {
    // The sender himself and a person the demo lacks are left out.
    const auto alerts = ask("lfischer", "lfischer", {"demo1", "lfischer", "nobody", "demo2"});
    ASSERT_EQ(alerts.size(), 2u);
    EXPECT_EQ(alerts[0].to, "demo1");
    EXPECT_EQ(alerts[1].to, "demo2");
    const QJsonObject first = object_of(alerts[0].json);
    EXPECT_EQ(first.value("sender_id").toString(), "lfischer");
    EXPECT_EQ(first.value("receiver_id").toString(), "demo1");
    EXPECT_EQ(first.value("g_id").toString(), "G9");
    const int id = first.value("request_id").toInt();
    EXPECT_GT(id, 0);
    EXPECT_NE(object_of(alerts[1].json).value("request_id").toInt(), id);

    const QJsonArray waiting = pending("demo1");
    ASSERT_EQ(waiting.size(), 1);
    const QJsonObject row = waiting[0].toObject();
    EXPECT_EQ(row.value("sender_id").toString(), "lfischer");
    EXPECT_EQ(row.value("user_name").toString(), "Lena Fischer");
    EXPECT_EQ(row.value("user_comp_name").toString(), org.name);
    EXPECT_EQ(row.value("user_group_name").toString(),
              org.department(org.person("lfischer")->department)->name);
    EXPECT_EQ(row.value("status").toString(), "W");
    EXPECT_EQ(row.value("request_id").toInt(), id);
    EXPECT_TRUE(pending("demo3").isEmpty());

    // Sent again it alerts again with the same request: still one waits.
    const auto again = ask("LFischer", "lfischer", {"demo1"});
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(object_of(again[0].json).value("request_id").toInt(), id);
    EXPECT_EQ(pending("demo1").size(), 1);

    // Only in the sender's own name.
    EXPECT_TRUE(ask("demo2", "lfischer", {"demo3"}).empty());
    EXPECT_TRUE(ask({}, "lfischer", {"demo3"}).empty());
    EXPECT_TRUE(pending("demo3").isEmpty());
    EXPECT_TRUE(requests->request("lfischer", "not json").empty());
}

TEST_F(DemoBuddyRequests, TheAskedPersonsAnswerClosesItAndAlertsTheAsker) {
    const auto alerts = ask("lfischer", "lfischer", {"demo1"});
    ASSERT_EQ(alerts.size(), 1u);
    const int id = object_of(alerts[0].json).value("request_id").toInt();

    // Another login, a sender the request lacks, a request that is not there, a waiting status:
    // nothing changes.
    EXPECT_TRUE(answer("demo2", "lfischer", id).empty());
    EXPECT_TRUE(answer("demo1", "demo2", id).empty());
    EXPECT_TRUE(answer("demo1", "lfischer", id + 100).empty());
    EXPECT_TRUE(answer("demo1", "lfischer", id, "W").empty());
    EXPECT_TRUE(requests
                    ->respond("demo1", json_of({{"sender_id", "lfischer"},
                                                {"receiver_id", "demo2"},
                                                {"status", "A"},
                                                {"request_id", id}}))
                    .empty());
    EXPECT_EQ(pending("demo1").size(), 1);

    // A restart on the store keeps it waiting; the answer then reaches the asker.
    start();
    ASSERT_EQ(pending("demo1").size(), 1);
    const auto answered = answer("demo1", "lfischer", id);
    ASSERT_EQ(answered.size(), 1u);
    EXPECT_EQ(answered[0].to, "lfischer");
    const QJsonObject o = object_of(answered[0].json);
    EXPECT_EQ(o.value("receiver_id").toString(), "demo1");
    EXPECT_EQ(o.value("status").toString(), "A");
    EXPECT_EQ(o.value("request_id").toInt(), id);
    EXPECT_EQ(o.value("g_id").toString(), "G9");
    EXPECT_TRUE(pending("demo1").isEmpty());
    EXPECT_TRUE(answer("demo1", "lfischer", id).empty()) << "answered once";
    // A new request after the answer waits again.
    EXPECT_EQ(ask("lfischer", "lfischer", {"demo1"}).size(), 1u);
    EXPECT_EQ(pending("demo1").size(), 1);
}

}  // namespace
