// The survey documents: built with the ordered JSON writer, read with Qt's JSON reader.
#include "addons/survey_docs.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <nlohmann/json.hpp>

namespace {

using TJson = nlohmann::ordered_json;

std::string s(const QString& text) {
    return text.toStdString();
}

// Every reply value as text: a number without a fraction as a whole number, null or a missing
// key as the empty text.
QString text_of(const QJsonValue& v) {
    if (v.isString()) return v.toString();
    if (v.isDouble()) {
        const double d = v.toDouble();
        const qint64 whole = qint64(d);
        return double(whole) == d ? QString::number(whole) : QString::number(d);
    }
    if (v.isBool()) return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    return {};
}

QString text_of(const QJsonObject& o, const char* key) {
    return text_of(o.value(QLatin1String(key)));
}

QJsonArray array_of(const QJsonObject& o, const char* key) {
    return o.value(QLatin1String(key)).toArray();
}

QStringList texts_of(const QJsonArray& a) {
    QStringList out;
    for (const QJsonValue& v : a) out << text_of(v);
    return out;
}

std::vector<TNY_survey_record> read_questions(const QJsonArray& a) {
    std::vector<TNY_survey_record> out;
    for (const QJsonValue& v : a) {
        const QJsonObject o = v.toObject();
        TNY_survey_record r;
        r.survey_sender = text_of(o, "send_id");
        r.survey_key = text_of(o, "survey_key");
        r.survey_seq = text_of(o, "survey_seq");
        r.survey_multi_opt = text_of(o, "item_multi_opt");
        r.survey_item = text_of(o, "survey_item");
        r.survey_title = text_of(o, "survey_title");
        r.survey_type = text_of(o, "survey_type");
        out.push_back(std::move(r));
    }
    return out;
}

void read_results(const QJsonArray& results, std::vector<TNY_survey_answer_record>& out) {
    for (const QJsonValue& rv : results) {
        const QJsonObject result = rv.toObject();
        for (const QJsonValue& v : array_of(result, "multiResult")) {
            const QJsonObject o = v.toObject();
            TNY_survey_answer_record a;
            a.survey_type = QStringLiteral("2");
            a.survey_seq = text_of(o, "survey_seq");
            a.survey_count = text_of(o, "usercount");
            a.survey_item_seq = text_of(o, "survey_item_seq");
            a.survey_answer_text = text_of(o, "survey_answer_contents");
            a.survey_answer_userid = text_of(o, "user_list");
            out.push_back(std::move(a));
        }
        for (const QJsonValue& v : array_of(result, "essayResult")) {
            const QJsonObject o = v.toObject();
            TNY_survey_answer_record a;
            a.survey_type = QStringLiteral("1");
            a.survey_seq = text_of(o, "survey_seq");
            a.survey_item_seq = QStringLiteral("0");
            a.survey_answer_text = text_of(o, "survey_answer_contents");
            a.survey_answer_userid = text_of(o, "user_id");
            out.push_back(std::move(a));
        }
    }
}

}  // namespace

QString make_survey_key(const QString& user_id, int question, const QString& stamp17) {
    return user_id + u'_' + QString::number(question) + u'_' + stamp17;
}

QStringList survey_choices(const QString& survey_item) {
    QStringList out;
    for (const QString& field : survey_item.split(u'|')) {
        const QString choice = field.trimmed();
        if (!choice.isEmpty()) out << choice;
    }
    return out;
}

QString make_survey_definition_json(const std::vector<TNY_survey_record>& records,
                                    const TNY_survey_definition& d) {
    TJson doc;
    TJson questions = TJson::array();
    for (const TNY_survey_record& r : records) {
        TJson q;
        q["msg_key"] = s(d.msg_key);
        q["survey_key"] = s(r.survey_key);
        q["survey_seq"] = s(r.survey_seq);
        q["survey_type"] = s(r.survey_type);
        q["survey_title"] = s(r.survey_title);
        q["survey_item"] = s(survey_choices(r.survey_item).join(u'|'));
        q["send_date"] = s(d.send_date);
        q["send_id"] = s(d.user_id);
        q["item_multi_opt"] = r.survey_multi_opt == u"1" ? "1" : "0";
        questions.push_back(std::move(q));
    }
    doc["survey"] = std::move(questions);
    doc["key"] = TJson{{"base_msg_key", s(d.base_msg_key.isEmpty() ? d.msg_key : d.base_msg_key)},
                       {"shared_msg_key", s(d.msg_key)},
                       {"send_date", s(d.send_date)}};
    doc["user_id"] = s(d.user_id);
    return QString::fromStdString(doc.dump());
}

QString make_survey_answer_json(const std::vector<TNY_survey_answer_input>& answers,
                                const QString& msg_key, const QString& answer_date,
                                const TNY_survey_answerer& who, int* empty_question) {
    if (empty_question) *empty_question = 0;
    TJson list = TJson::array();
    for (const TNY_survey_answer_input& in : answers) {
        if (!in.record) continue;
        const int seq = in.record->survey_seq.trimmed().toInt();
        if (in.answer.isEmpty()) {
            if (empty_question) *empty_question = seq;
            return {};
        }
        TJson a;
        a["survey_key"] = s(in.record->survey_key);
        a["msg_key"] = s(msg_key);
        a["survey_type"] = s(in.record->survey_type);
        // A text answer gives up one trailing field separator, as a choice list would.
        a["survey_answer_contents"] =
            s(in.answer.endsWith(u'|') ? in.answer.chopped(1) : in.answer);
        a["survey_seq"] = seq;
        a["survey_answer_date"] = s(answer_date);
        list.push_back(std::move(a));
    }
    if (list.empty()) return {};
    TJson doc;
    doc["surveyAnswer"] = std::move(list);
    doc["userInfo"] = TJson{{"survey_answer_user", s(who.user_id)},
                            {"user_name", s(who.user_name)},
                            {"user_org_group_code", s(who.org_group_code)},
                            {"user_class_name", s(who.class_name)},
                            {"survey_answer_etc1", ""}};
    return QString::fromStdString(doc.dump());
}

QString join_choice_numbers(const std::vector<int>& picked) {
    QStringList out;
    for (int n : picked) out << QString::number(n);
    return out.join(u'|');
}

TNY_survey_reply read_survey_reply(const QString& kind, const QString& msg_key,
                                   const QString& json) {
    TNY_survey_reply r;
    r.survey.msg_key = msg_key;
    r.survey.msg_kind = kind;
    const QJsonDocument doc = QJsonDocument::fromJson(json.toUtf8());
    if (!doc.isObject()) return r;
    r.ok = true;
    const QJsonObject o = doc.object();
    const bool recv = kind == u"recv";
    r.has_result = !recv || o.value(QLatin1String("result")).isArray();
    if (!r.has_result) {
        r.survey.survey_list = read_questions(array_of(o, "SurveyContents"));
        const QJsonValue mine = o.value(QLatin1String("myAnswerContents"));
        if (mine.isArray()) {
            r.has_answers = true;
            r.answer.msg_key = msg_key;
            for (const QJsonValue& v : mine.toArray()) {
                const QJsonObject a = v.toObject();
                TNY_survey_answer_record rec;
                rec.survey_seq = text_of(a, "survey_seq");
                rec.survey_item_seq = text_of(a, "survey_item_seq");
                rec.survey_answer_text = text_of(a, "survey_answer_contents");
                r.answer.survey_answer_list.push_back(std::move(rec));
            }
        }
        return r;
    }
    r.has_answers = true;
    r.answer.msg_key = msg_key;
    r.survey.survey_list = read_questions(array_of(o, "Survey"));
    const QStringList parti = texts_of(array_of(o, "partiList"));
    r.answer.survey_parti_list = parti.join(u'|');
    r.answer.survey_parti_cnt = recv ? QString::number(parti.size())
                                     : (o.contains(QLatin1String("totalCnt")) &&
                                                !o.value(QLatin1String("totalCnt")).isNull()
                                            ? text_of(o, "totalCnt")
                                            : QStringLiteral("0"));
    if (o.value(QLatin1String("allPartiList")).isArray()) {
        const QStringList all = texts_of(array_of(o, "allPartiList"));
        r.answer.survey_all_list = all.join(u'|');
        r.answer.survey_all_cnt = QString::number(all.size());
    }
    read_results(array_of(o, "result"), r.answer.survey_answer_list);
    return r;
}

bool take_survey_reply(TNY_survey_reply& reply, std::shared_ptr<TNY_survey_recv_item>& survey,
                       std::shared_ptr<TNY_survey_answer_item>& answer) {
    if (!reply.ok || reply.survey.survey_list.empty()) return false;
    survey = std::make_shared<TNY_survey_recv_item>(std::move(reply.survey));
    answer = reply.has_answers ? std::make_shared<TNY_survey_answer_item>(std::move(reply.answer))
                               : nullptr;
    return true;
}

int survey_query_command(const QString& kind) {
    if (kind == u"recv") return kSurveyRecvCommand;
    if (kind == u"res") return kSurveyResCommand;
    return kSurveySendCommand;
}

QString read_choice_voters(const QString& json) {
    const QJsonDocument doc = QJsonDocument::fromJson(json.toUtf8());
    if (!doc.isObject()) return {};
    const QJsonValue list = doc.object().value(QLatin1String("userList"));
    if (!list.isArray()) return {};
    QStringList ids;
    for (const QString& id : texts_of(list.toArray()))
        if (!id.isEmpty()) ids << id;
    return ids.join(u'|');
}

int survey_count_value(const QString& text) {
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok && n > 0 ? n : 0;
}
