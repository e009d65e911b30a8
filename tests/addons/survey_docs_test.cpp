// The survey documents: the definition and answer documents as the JSON writer makes them,
// the survey data replies with and without results, the voters reply.
#include "addons/survey_docs.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "qt_print.h"

namespace {

// Checks the JSON written for a survey's definition and answers, and the reading of survey and
// voter replies into records. Written documents are compared as raw text where key order matters,
// because a parsed QJsonObject does not keep it, and as parsed values where types and contents
// matter. Replies are literal JSON handed to read_survey_reply with a kind word, which also
// decides where the participant count comes from. Text that does not parse gives an empty object
// here, so later lookups fail their expectations instead of crashing.
QJsonObject object_of(const QString& json) {
    return QJsonDocument::fromJson(json.toUtf8()).object();
}

// The sequence text is turned into a number for the key: sender kim and "1" give
// kim_1_20240501093000125. The stamp is fixed, so the tests can spell out whole keys.
TNY_survey_record record(const QString& seq, const QString& type, const QString& multi,
                         const QString& item, const QString& title = QStringLiteral("Q")) {
    TNY_survey_record r;
    r.survey_sender = QStringLiteral("kim");
    r.survey_key =
        make_survey_key(QStringLiteral("kim"), seq.toInt(), QStringLiteral("20240501093000125"));
    r.survey_seq = seq;
    r.survey_type = type;
    r.survey_multi_opt = multi;
    r.survey_item = item;
    r.survey_title = title;
    return r;
}

}  // namespace

TEST(SurveyDocs, TheDefinitionCarriesTrimmedChoicesAndAllStringsInFieldOrder) {
    // Blanks around choices and empty fields are dropped: " a |b| c||" is written as a|b|c, and
    // "|||" as an empty string.
    const std::vector<TNY_survey_record> records = {record("1", "2", "1", " a |b| c||"),
                                                    record("2", "1", "0", "|||", "Why?")};
    // The second value, the base key, is empty here, so the message's own key M1 must appear as
    // both base and shared key.
    const QString json =
        make_survey_definition_json(records, {"M1", {}, "kim", "20240501003000125"});
    EXPECT_EQ(make_survey_key("kim", 2, "20240501093000125"), "kim_2_20240501093000125");
    // Key order as the server reads it.
    EXPECT_TRUE(json.startsWith(R"({"survey":[{"msg_key":"M1","survey_key":"kim_1_)"))
        << qPrintable(json);
    // The records have no send date of their own; the date and sender given for the whole message
    // are repeated in the question.
    EXPECT_TRUE(json.contains(R"("survey_item":"a|b|c","send_date":"20240501003000125",)"
                              R"("send_id":"kim","item_multi_opt":"1"})"))
        << qPrintable(json);
    EXPECT_TRUE(json.endsWith(R"("key":{"base_msg_key":"M1","shared_msg_key":"M1",)"
                              R"("send_date":"20240501003000125"},"user_id":"kim"})"))
        << qPrintable(json);
    const QJsonArray survey = object_of(json).value("survey").toArray();
    ASSERT_EQ(survey.size(), 2);
    const QJsonObject text = survey[1].toObject();
    EXPECT_EQ(text.value("survey_item").toString(), "");
    EXPECT_EQ(text.value("survey_seq").toString(), "2");  // a string here
    EXPECT_EQ(text.value("survey_type").toString(), "1");
    EXPECT_EQ(text.value("item_multi_opt").toString(), "0");

    // Sharing a result: no questions, the shared memo as base key.
    const QJsonObject shared =
        object_of(make_survey_definition_json({}, {"M2", "M1", "kim", "20240502000000000"}));
    // The type is checked first because toArray() also returns an empty array for a missing value.
    // The writer must put an empty list there, not leave the key out.
    EXPECT_TRUE(shared.value("survey").isArray());
    EXPECT_TRUE(shared.value("survey").toArray().isEmpty());
    EXPECT_EQ(shared.value("key").toObject().value("base_msg_key").toString(), "M1");
    EXPECT_EQ(shared.value("key").toObject().value("shared_msg_key").toString(), "M2");
}

TEST(SurveyDocs, TheAnswersGoInQuestionOrderWithANumericSequenceAndStopAtTheFirstEmptyOne) {
    // One question of each sort: several choices, free text, one choice. The answers below hold
    // pointers to these records, so the records must outlive both calls.
    const TNY_survey_record q1 = record("1", "2", "1", "a|b|c|"), q2 = record("2", "1", "0", ""),
                            q3 = record("3", "2", "0", "x|y");
    EXPECT_EQ(join_choice_numbers({1, 3}), "1|3");
    EXPECT_EQ(join_choice_numbers({4}), "4");
    EXPECT_EQ(join_choice_numbers({}), "");
    const TNY_survey_answerer who{"lee", "Lee", "G10", "Manager"};
    // Starts at a value the writer never reports here, so the 0 below proves that it is also set
    // on success.
    int empty = -1;
    const QString json = make_survey_answer_json({{&q1, "1|3"}, {&q2, "fine"}, {&q3, "2"}}, "M1",
                                                 "20240501", who, &empty);
    EXPECT_EQ(empty, 0);
    // The chosen numbers stay joined by a bar in one string, while survey_seq is written without
    // quotes.
    EXPECT_TRUE(json.startsWith(R"({"surveyAnswer":[{"survey_key":"kim_1_20240501093000125",)"
                                R"("msg_key":"M1","survey_type":"2",)"
                                R"("survey_answer_contents":"1|3","survey_seq":1,)"
                                R"("survey_answer_date":"20240501"})"))
        << qPrintable(json);
    EXPECT_TRUE(json.endsWith(R"("userInfo":{"survey_answer_user":"lee","user_name":"Lee",)"
                              R"("user_org_group_code":"G10","user_class_name":"Manager",)"
                              R"("survey_answer_etc1":""}})"))
        << qPrintable(json);
    const QJsonArray answers = object_of(json).value("surveyAnswer").toArray();
    ASSERT_EQ(answers.size(), 3);
    // The definition writes this field as a string; the answer document must use a JSON number.
    EXPECT_TRUE(answers[2].toObject().value("survey_seq").isDouble());
    EXPECT_EQ(answers[2].toObject().value("survey_seq").toInt(), 3);

    // One empty answer voids the whole document: nothing partial is returned. The reported number
    // counts questions from one, so q2 gives 2 although q3 is empty as well.
    EXPECT_EQ(
        make_survey_answer_json({{&q1, "1"}, {&q2, ""}, {&q3, ""}}, "M1", "20240501", who, &empty),
        "");
    EXPECT_EQ(empty, 2);  // the first empty one is named
}

TEST(SurveyDocs, AReceivedSurveyWithoutResultsFillsTheQuestionsAndTheOwnAnswers) {
    // The same field comes as a string in one entry and as a number in the next, and one choice
    // list is absent. The reader must turn all of these into text.
    const QString reply = R"({"SurveyContents":[
        {"send_id":"kim","survey_key":"kim_1_1","survey_seq":"1","item_multi_opt":"1",
         "survey_item":"a|b|c","survey_title":"Pick","survey_type":"2"},
        {"send_id":"kim","survey_key":"kim_2_1","survey_seq":2,"item_multi_opt":null,
         "survey_title":"Why","survey_type":"1"}],
      "myAnswerContents":[{"survey_seq":"1","survey_item_seq":"1"},
        {"survey_seq":"1","survey_item_seq":3},
        {"survey_seq":"2","survey_item_seq":"0","survey_answer_contents":"because"}]})";
    const TNY_survey_reply r = read_survey_reply("recv", "L1", reply);
    ASSERT_TRUE(r.ok);
    EXPECT_FALSE(r.has_result);
    EXPECT_TRUE(r.has_answers);
    // The message key and kind come from the arguments; the reply does not carry them.
    EXPECT_EQ(r.survey.msg_key, "L1");
    EXPECT_EQ(r.survey.msg_kind, "recv");
    // Stops the test before a list that is too short is indexed.
    ASSERT_EQ(r.survey.survey_list.size(), 2u);
    EXPECT_EQ(r.survey.survey_list[0].survey_sender, "kim");
    EXPECT_EQ(r.survey.survey_list[0].survey_multi_opt, "1");
    EXPECT_EQ(r.survey.survey_list[1].survey_seq, "2");       // a number read as text
    EXPECT_EQ(r.survey.survey_list[1].survey_multi_opt, "");  // null
    EXPECT_EQ(r.survey.survey_list[1].survey_item, "");       // missing
    ASSERT_EQ(r.answer.survey_answer_list.size(), 3u);
    EXPECT_EQ(r.answer.survey_answer_list[1].survey_item_seq, "3");
    EXPECT_EQ(r.answer.survey_answer_list[2].survey_answer_text, "because");

    // An empty question list is still a valid reply. Without myAnswerContents there are no answers
    // to show.
    const TNY_survey_reply plain = read_survey_reply("recv", "L1", R"({"SurveyContents":[]})");
    EXPECT_TRUE(plain.ok);
    EXPECT_FALSE(plain.has_answers);
    // Text that is not JSON and JSON whose top level is an array are both refused.
    EXPECT_FALSE(read_survey_reply("recv", "L1", "<xml/>").ok);
    EXPECT_FALSE(read_survey_reply("recv", "L1", "[1]").ok);
}

TEST(SurveyDocs, ResultRepliesCountParticipantsByKind) {
    // The outer braces are left off so that a case can put totalCnt in front of the shared part.
    const QString body = R"("partiList":["lee","park"],"allPartiList":["lee","park","choi"],
      "Survey":[{"survey_key":"kim_1_1","survey_seq":"1","item_multi_opt":"0",
                 "survey_item":"a|b","survey_title":"Pick","survey_type":"2"}],
      "result":[{"multiResult":[{"survey_seq":"1","usercount":2,"survey_item_seq":"1",
                                 "survey_answer_contents":"a","user_list":"lee|park"}]},
                {"essayResult":[{"survey_seq":"2","survey_answer_contents":"ok",
                                 "user_id":"lee"}]}])";
    // For recv the count is the length of partiList, here 2. For send it is totalCnt, so 5 wins
    // over the two names listed. For res the names are not counted either, and the missing total
    // reads as 0.
    const struct {
        const char* kind;
        QString json;
        const char* parti_cnt;
    } cases[] = {
        {"recv", "{" + body + "}", "2"},
        {"send", R"({"totalCnt":5,)" + body + "}", "5"},
        {"res", "{" + body + "}", "0"},  // no totalCnt
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        const TNY_survey_reply r = read_survey_reply(c.kind, "L9", c.json);
        ASSERT_TRUE(r.ok);
        EXPECT_TRUE(r.has_result);
        EXPECT_TRUE(r.has_answers);
        EXPECT_EQ(r.answer.msg_key, "L9");
        EXPECT_EQ(r.answer.survey_parti_cnt, c.parti_cnt);
        EXPECT_EQ(r.answer.survey_parti_list, "lee|park");
        EXPECT_EQ(r.answer.survey_all_list, "lee|park|choi");
        EXPECT_EQ(r.answer.survey_all_cnt, "3");
        ASSERT_EQ(r.survey.survey_list.size(), 1u);
        // Choice results and text results end up in one list, the choice entry first, as in the
        // reply.
        ASSERT_EQ(r.answer.survey_answer_list.size(), 2u);
        const TNY_survey_answer_record& choice = r.answer.survey_answer_list[0];
        // The result entries carry no type; it follows from the group they stand in: multiResult
        // gives 2, essayResult gives 1.
        EXPECT_EQ(choice.survey_type, "2");
        EXPECT_EQ(choice.survey_count, "2");
        EXPECT_EQ(choice.survey_answer_userid, "lee|park");
        const TNY_survey_answer_record& text = r.answer.survey_answer_list[1];
        EXPECT_EQ(text.survey_type, "1");
        // A text answer names its author in user_id, a choice its voters in user_list; both land
        // in the same field.
        EXPECT_EQ(text.survey_answer_userid, "lee");
        EXPECT_EQ(text.survey_answer_text, "ok");
    }
    // Without "allPartiList" the count holds no number: the bars stay empty.
    const TNY_survey_reply bare = read_survey_reply("send", "L9", R"({"result":[]})");
    EXPECT_EQ(bare.answer.survey_all_cnt, "");
    EXPECT_EQ(survey_count_value(bare.answer.survey_all_cnt), 0);
    // Text that is not a number counts as zero, while blanks around a number are ignored.
    EXPECT_EQ(survey_count_value("x7"), 0);
    EXPECT_EQ(survey_count_value(" 7 "), 7);
    EXPECT_EQ(survey_query_command("recv"), 25100);
    EXPECT_EQ(survey_query_command("send"), 25101);
    EXPECT_EQ(survey_query_command("res"), 25104);
}

TEST(SurveyDocs, TheVotersAreTheUserListOfAnObject) {
    // The number 7 becomes text like the names beside it. An empty list, a userList that is not an
    // array, an array at the top level and an empty reply all give an empty string.
    const struct {
        const char* reply;
        const char* ids;
    } cases[] = {
        {R"({"userList":["lee","park",7]})", "lee|park|7"},
        {R"({"userList":[]})", ""},
        {R"({"userList":"lee"})", ""},
        {R"(["lee"])", ""},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(read_choice_voters(c.reply), c.ids) << c.reply;
}
