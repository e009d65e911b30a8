// The demo's survey memos as the client reads them: a recipient is asked until he answers, then
// sees the count; answers are kept for the sending login only, a recipient's, once a question,
// and only choices the question has; a survey a person made in a memo is asked of its
// recipients; all of it outlasts a restart of the servers on their store.
#include "demo_surveys.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include "addons/survey_docs.h"
#include "demo_answers.h"
#include "demo_org.h"

namespace {

constexpr char kOpen[] = "MEMO_DEMO_POLL_OPEN";

TPeerPacket packet_of(const QString& json) {
    TPeerPacket p;
    p.body = json.toUtf8();
    return p;
}

class DemoSurveys : public ::testing::Test {
protected:
    void SetUp() override {
        QString error;
        ASSERT_TRUE(read_demo_org(NY_DEMO_ORG, org, error)) << qPrintable(error);
        options = demo_fetch_options(org, 0);
        TDemoSurveys::add_table(options);
        options.store_file = dir.path() + "/store.db";
        start();
    }
    void start() {
        surveys.reset();
        fetch.reset();
        fetch = std::make_unique<TFetchPeer>(options);
        surveys = std::make_unique<TDemoSurveys>(org, *fetch);
    }
    // The survey query of a memo as the client reads its answer.
    TNY_survey_reply asked(std::int32_t command, const QString& key, const QString& user = {}) {
        TFetchPeerRequest r;
        r.command = command;
        r.key = key.toUtf8();
        r.user_id = user.toUtf8();
        const QByteArray json = surveys->answer(r);
        return read_survey_reply(command == 25100 ? "recv" : "send", key, QString::fromUtf8(json));
    }
    QStringList voters(const QString& survey_key, int choice) {
        TFetchPeerRequest r;
        r.command = 25102;
        r.key = survey_key.toUtf8();
        r.params = QByteArray::number(choice);
        return read_choice_voters(QString::fromUtf8(surveys->answer(r)))
            .split(u'|', Qt::SkipEmptyParts);
    }
    // The answer packet the client sends for the two questions of a received survey.
    QString answers_of(const QString& key, const QString& choice, const QString& text,
                       const QString& who = QStringLiteral("demo1")) {
        TNY_survey_reply reply = asked(25100, key, QStringLiteral("hspark"));
        std::vector<TNY_survey_answer_input> in;
        for (const TNY_survey_record& q : reply.survey.survey_list)
            in.push_back({&q, q.survey_type == u"2" ? choice : text});
        return make_survey_answer_json(in, key, QStringLiteral("20261203100000"),
                                       {who, who, {}, {}}, nullptr);
    }
    // The results shown: "seq:item=voters" for the choices, "seq:text=user" for the texts.
    static QStringList shown(const TNY_survey_reply& r) {
        QStringList out;
        for (const TNY_survey_answer_record& a : r.answer.survey_answer_list)
            out << a.survey_seq + u':' +
                       (a.survey_type == u"2" ? a.survey_item_seq : a.survey_answer_text) + u'=' +
                       a.survey_answer_userid;
        return out;
    }

    TDemoOrg org;
    QTemporaryDir dir;
    TFetchPeerOptions options;
    std::unique_ptr<TFetchPeer> fetch;
    std::unique_ptr<TDemoSurveys> surveys;
};

TEST_F(DemoSurveys, ARecipientIsAskedUntilHeAnswersThenSeesTheCount) {
    TNY_survey_reply first = asked(25100, kOpen, QStringLiteral("demo1"));
    ASSERT_TRUE(first.ok);
    EXPECT_FALSE(first.has_result);
    ASSERT_EQ(first.survey.survey_list.size(), 2u);
    EXPECT_EQ(first.survey.survey_list[0].survey_title, "Lunch");

    // demo1 answers under his login, whatever the packet names; later answers of a question
    // he answered, answers of people the memo was not sent to and choices the question lacks
    // are dropped.
    (void)surveys->keep("DEMO1", packet_of(answers_of(kOpen, "1|3", "No fish", "demo2")));
    (void)surveys->keep("demo1", packet_of(answers_of(kOpen, "2", "Later")));
    (void)surveys->keep("kshwang", packet_of(answers_of(kOpen, "2", "Me too", "kshwang")));
    (void)surveys->keep("demo2", packet_of(answers_of(kOpen, "4", "Out of range", "demo2")));
    (void)surveys->keep("demo2", packet_of(answers_of(kOpen, "2", "Soup", "demo2")));
    (void)surveys->keep("", packet_of(answers_of(kOpen, "2", "No login")));

    start();  // the servers again, on their store
    const TNY_survey_reply mine = asked(25100, kOpen, QStringLiteral("demo1"));
    ASSERT_TRUE(mine.has_result);
    EXPECT_EQ(mine.answer.survey_parti_list, "demo1|demo2");
    EXPECT_EQ(mine.answer.survey_parti_cnt, "2");
    EXPECT_EQ(mine.answer.survey_all_cnt, "3");
    EXPECT_EQ(shown(mine), (QStringList{"1:1=demo1", "1:2=demo2", "1:3=demo1", "2:No fish=demo1",
                                        "2:Soup=demo2"}));
    EXPECT_FALSE(asked(25100, kOpen, QStringLiteral("hspark")).has_result);
    const TNY_survey_reply sent = asked(25101, kOpen);
    EXPECT_EQ(sent.answer.survey_parti_cnt, "2");
    EXPECT_EQ(shown(sent), shown(mine));
    const QString lunch = first.survey.survey_list[0].survey_key;
    EXPECT_EQ(voters(lunch, 1), QStringList{"demo1"});
    EXPECT_EQ(voters(lunch, 2), QStringList{"demo2"});

    // A memo with the file's fixed answers is left to them.
    TFetchPeerRequest fixed;
    fixed.command = 25100;
    fixed.key = "MEMO_DEMO_POLL_SENT";
    EXPECT_TRUE(surveys->answer(fixed).isEmpty());
}

TEST_F(DemoSurveys, ASurveyMadeInAMemoIsAskedOfItsRecipients) {
    const QString key = QStringLiteral("MEMO_OWN_SURVEY");
    fetch->execute(QStringLiteral("INSERT INTO memos(msg_key, msg_send_id, use_survey_opt)"
                                  " VALUES(?1, 'demo1', '1')"),
                   {key});
    fetch->execute(QStringLiteral("INSERT INTO memo_to VALUES(?1, 'demo2')"), {key});
    TNY_survey_record q;
    q.survey_key = make_survey_key("demo1", 1, "20261203100000000");
    q.survey_seq = "1";
    q.survey_multi_opt = "0";
    q.survey_item = "Red|Blue";
    q.survey_title = "Colour of the logo";
    q.survey_type = "2";
    TNY_survey_definition d;
    d.msg_key = key;
    d.user_id = QStringLiteral("demo1");
    d.send_date = QStringLiteral("20261203100000");
    const QString made = make_survey_definition_json({q}, d);
    // Another login cannot make demo1's survey, nor demo1 one for a memo he did not send.
    (void)surveys->define("demo2", packet_of(made));
    d.msg_key = QStringLiteral("MEMO_DEMO_WELCOME");
    (void)surveys->define("demo1", packet_of(make_survey_definition_json({q}, d)));
    d.msg_key = key;
    EXPECT_EQ(asked(25100, key, "demo2").survey.survey_list.front().survey_title, "Lunch");
    (void)surveys->define("demo1", packet_of(made));

    start();
    EXPECT_EQ(fetch->value("SELECT COUNT(*) FROM survey_defs", {}), "1");
    TNY_survey_reply reply = asked(25100, key, "demo2");
    ASSERT_EQ(reply.survey.survey_list.size(), 1u);
    EXPECT_EQ(reply.survey.survey_list[0].survey_title, "Colour of the logo");
    std::vector<TNY_survey_answer_input> in{{&reply.survey.survey_list[0], "2"}};
    (void)surveys->keep("demo2",
                        packet_of(make_survey_answer_json(in, key, "20261203110000",
                                                          {"demo2", "Ben", {}, {}}, nullptr)));
    EXPECT_EQ(shown(asked(25101, key)), QStringList{"1:2=demo2"});
    EXPECT_EQ(voters(q.survey_key, 2), QStringList{"demo2"});

    // Memos that share a result show the shared memo's: a memo's own, or a file memo's fixed
    // one.
    for (const auto& [shared, base] :
         {std::pair<QString, QString>{"MEMO_SHARE_OWN", key},
          std::pair<QString, QString>{"MEMO_SHARE_FIXED", "MEMO_DEMO_POLL_SENT"}}) {
        fetch->execute(QStringLiteral("INSERT INTO memos(msg_key, msg_send_id, use_survey_opt)"
                                      " VALUES(?1, 'demo1', '1')"),
                       {shared});
        fetch->execute(QStringLiteral("INSERT INTO memo_to VALUES(?1, 'demo4')"), {shared});
        TNY_survey_definition share;
        share.msg_key = shared;
        share.base_msg_key = base;
        share.user_id = QStringLiteral("demo1");
        (void)surveys->define("demo1", packet_of(make_survey_definition_json({}, share)));
        const TNY_survey_reply seen = asked(25100, shared, "demo4");
        ASSERT_TRUE(seen.has_result) << qPrintable(shared);
        EXPECT_EQ(seen.survey.survey_list.front().survey_title,
                  base == key ? "Colour of the logo" : "Which day suits the offsite?");
        EXPECT_EQ(shown(seen).size(), base == key ? 1 : 4) << qPrintable(shared);
    }
}

}  // namespace
