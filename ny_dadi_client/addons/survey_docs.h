// The four JSON documents of a survey and the keys that name its questions: the definition
// that goes out with a memo (4802), the answers a recipient sends (4801), the survey data the
// query server returns for a memo (25100, 25101, 25104) and the voters of one choice (25102).
// The survey window, the compose window and the read window all build and read them here.
//
// Pure: no widgets, no network. Threads: any.
#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "config/small_lists.h"

inline constexpr int kSurveyAnswerCommand = 4801;
inline constexpr int kSurveyRecvCommand = 25100;
inline constexpr int kSurveySendCommand = 25101;
inline constexpr int kSurveyVotersCommand = 25102;
inline constexpr int kSurveyResCommand = 25104;

// "<id>_<q>_<stamp17>", the key of question q.
[[nodiscard]] QString make_survey_key(const QString& user_id, int question, const QString& stamp17);

// The choice texts of a record's survey_item, trimmed, blanks left out.
[[nodiscard]] QStringList survey_choices(const QString& survey_item);

// The survey definition (4802). records empty: a memo that shares the result of the survey of
// base_msg_key. Each question carries the non-blank trimmed choices "|"-joined; every value is a
// string; send_date is one stamp for the packet.
struct TNY_survey_definition {
    QString msg_key, base_msg_key, user_id, send_date;
};
[[nodiscard]] QString make_survey_definition_json(const std::vector<TNY_survey_record>& records,
                                                  const TNY_survey_definition& d);

// Who answers, for the answer document's "userInfo".
struct TNY_survey_answerer {
    QString user_id, user_name, org_group_code, class_name;
};
// One answer of the answer document, in question order; answer is the text, the choice number
// or "1|3".
struct TNY_survey_answer_input {
    const TNY_survey_record* record = nullptr;
    QString answer;
};
// The answer document (4801); survey_seq becomes a JSON number. Empty when an answer is empty:
// empty_question then holds that question's number (from its record), else 0.
[[nodiscard]] QString make_survey_answer_json(const std::vector<TNY_survey_answer_input>& answers,
                                              const QString& msg_key, const QString& answer_date,
                                              const TNY_survey_answerer& who, int* empty_question);

// Picked choice numbers in choice order, "|"-joined ("1|3"); empty when none.
[[nodiscard]] QString join_choice_numbers(const std::vector<int>& picked);

// A survey data reply read. ok: the text is a JSON object. has_answers: answer holds answers or
// results (a "recv" reply with "myAnswerContents" or "result", any "send"/"res" reply).
// has_result: the reply carries results ("result" for "recv"; always for "send"/"res").
struct TNY_survey_reply {
    bool ok = false, has_answers = false, has_result = false;
    TNY_survey_recv_item survey;
    TNY_survey_answer_item answer;
};
// kind "recv", "send" or "res"; msg_key the memo's line key.
[[nodiscard]] TNY_survey_reply read_survey_reply(const QString& kind, const QString& msg_key,
                                                 const QString& json);
// The reply's survey and (when it has them) answers moved into a view's items, answer null
// without answers; false, and nothing moved, when the reply holds no question.
bool take_survey_reply(TNY_survey_reply& reply, std::shared_ptr<TNY_survey_recv_item>& survey,
                       std::shared_ptr<TNY_survey_answer_item>& answer);
// The query command of a kind: 25100 "recv", 25104 "res", 25101 otherwise.
[[nodiscard]] int survey_query_command(const QString& kind);

// The voters of one choice (25102 reply): the "userList" ids "|"-joined; empty when the reply
// is no object with such an array.
[[nodiscard]] QString read_choice_voters(const QString& json);

// A count as a whole number; 0 when it holds none (an empty bar, never a division).
[[nodiscard]] int survey_count_value(const QString& text);
