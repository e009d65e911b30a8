// The three AI requests against the HTTP peer as the AI service: what each answer gives back
// and the log lines it leaves, the texts of the messages being kept out of the log.
#include "addons/ai_requests.h"

#include "addons_fixture.h"
#include "log_capture.h"
#include "peers/http_peer.h"

namespace {

class AiRequests : public AddonsTest {
protected:
    void SetUp() override {
        AddonsTest::SetUp();
        point_at(peer.port());
    }
    static void point_at(quint16 port) {
        update_config([port](TNY_dadi_config& c) {
            c.Env_utile_ip = QStringLiteral("127.0.0.1");
            c.Env_utile_port = port;
            c.Env_use_ssl_handler = false;
            c.Env_trans_timeout = 3;
            c.Env_summary_timeout = 3;
        });
    }
    // The log lines so far, trimmed.
    QStringList lines() {
        QStringList out;
        for (const QString& l : log.lines()) out << l.trimmed();
        return out;
    }
    THttpPeer peer;
    TLogCapture log;
};

enum Kind { translate, chat_summary, msg_summary };

QString ask(Kind kind, QString& word) {
    switch (kind) {
        case translate:
            return PL_ai_translate(word, "kim01", "비밀 회의는 3시", "en", false);
        case chat_summary:
            return PL_ai_chat_summary(word, "kim01", "ROOM_1", "L-5", "chat");
        case msg_summary:
            return PL_ai_msg_summary(word, "kim01", "M-17");
    }
    return {};
}

}  // namespace

TEST_F(AiRequests, EachAnswerLeavesItsOwnLogLine) {
    const struct {
        const char* what;
        Kind kind;
        int status;
        QByteArray body;
        QString word, contents;
        QStringList lines;
    } cases[] = {
        {"error word with the server's message",
         translate,
         200,
         R"({"result":"error","msg":"quota used up"})",
         "error",
         {},
         {"[PL_ai_translate]Result : error - quota used up"}},
        {"server fault", translate, 500, R"({"result":"error","msg":"down"})", {}, {}, {}},
        {"success",
         chat_summary,
         200,
         R"({"result":"success","contents":"Two lines."})",
         "success",
         "Two lines.",
         {"[PL_ai_chat_summary]Result : success - (10 characters)"}},
        {"server fault", chat_summary, 500, R"({"result":"success","contents":"x"})", {}, {}, {}},
        {"no JSON", msg_summary, 200, "not json", {}, {}, {"[PL_ai_msg_summary]Error : no json"}},
        {"no result",
         msg_summary,
         200,
         R"({"contents":"x"})",
         {},
         {},
         {"[PL_ai_msg_summary]Error : no data"}},
        {"other word", msg_summary, 200, R"({"result":"busy"})", "busy", {}, {}},
    };
    const QString tags[] = {"[PL_ai_translate]", "[PL_ai_chat_summary]", "[PL_ai_msg_summary]"};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        peer.set_responder(http_reply(c.status, c.body));
        const QStringList before = lines();
        QString word = "kept";
        EXPECT_EQ(ask(c.kind, word), c.contents);
        EXPECT_EQ(word, c.word);
        const QStringList seen = lines().mid(before.size());
        QStringList results;
        for (const QString& l : seen)
            if (l.startsWith(tags[c.kind]) && !l.endsWith("Start")) results << l;
        EXPECT_EQ(results.join('\n').toStdString(), c.lines.join('\n').toStdString());
        // The start line and the request come first.
        ASSERT_GE(seen.size(), 2);
        EXPECT_EQ(seen[0], tags[c.kind] + (c.kind == msg_summary ? " Start" : "Start"));
        EXPECT_TRUE(seen[1].startsWith("{\"userID\":\"kim01\"")) << qPrintable(seen[1]);
        EXPECT_FALSE(seen.join('\n').contains("status"));
    }
    // Neither the text to translate nor a translation reaches the log.
    peer.set_responder(http_reply(200, R"({"result":"success","contents":"Secret meeting at 3"})"));
    QString word;
    EXPECT_EQ(ask(translate, word), "Secret meeting at 3");
    const QString all = lines().join('\n');
    EXPECT_FALSE(all.contains("비밀")) << qPrintable(all);
    EXPECT_FALSE(all.contains("Secret meeting"));
    EXPECT_TRUE(all.contains("\"text\":\"(9 characters)\""));
}

TEST_F(AiRequests, NoServiceAtTheAddressIsLoggedAsTheRequestsError) {
    quint16 closed = 0;
    {
        THttpPeer gone;
        closed = gone.port();
    }
    point_at(closed);
    QString word = "kept";
    EXPECT_TRUE(PL_ai_msg_summary(word, "kim01", "UNREAD").isEmpty());
    EXPECT_TRUE(word.isEmpty());
    EXPECT_EQ(lines().filter("[PL_ai_msg_summary] Exception Error : ").size(), 1)
        << qPrintable(lines().join('\n'));
}
