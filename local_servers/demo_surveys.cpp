// The demo's survey memos answered and counted.
#include "demo_surveys.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "demo_json.h"

namespace {

// The question of a survey key among questions, empty when none has it.
QJsonObject survey_question(const QJsonArray& questions, const QString& survey_key) {
    for (const QJsonValue& q : questions)
        if (demo_json_text(q.toObject(), "survey_key") == survey_key) return q.toObject();
    return {};
}

// The choice numbers of an answer ("1|3"), empty when one is not a choice of the question.
QList<int> survey_choices_of(const QString& answer, int choices) {
    QList<int> out;
    for (const QString& part : answer.split(u'|', Qt::SkipEmptyParts)) {
        bool number = false;
        const int n = part.toInt(&number);
        if (!number || n < 1 || n > choices || out.contains(n)) return {};
        out << n;
    }
    return out;
}

}  // namespace

void TDemoSurveys::add_table(TFetchPeerOptions& options) {
    options.setup << QStringLiteral(
        "CREATE TABLE survey_answers(msg_key TEXT, user_id TEXT, survey_key TEXT, survey_seq"
        " TEXT, contents TEXT, answer_date TEXT, PRIMARY KEY(msg_key, user_id, survey_seq))");
    // The surveys people made in their memos: the questions, or the memo whose results it
    // shares.
    options.setup << QStringLiteral(
        "CREATE TABLE survey_defs(msg_key TEXT PRIMARY KEY, send_id TEXT, questions TEXT,"
        " base_msg_key TEXT)");
}

bool TDemoSurveys::asks(const QString& msg_key) {
    if (msg_key.isEmpty()) return false;
    for (const TDemoMemo& m : org_.memos)
        if (m.key == msg_key) return m.survey;
    return fetch_.value(QStringLiteral("SELECT use_survey_opt FROM memos WHERE msg_key = ?1"),
                        {msg_key}) == u"1";
}

QJsonArray TDemoSurveys::questions(const QString& msg_key) {
    const std::vector<QStringList> def = fetch_.rows(
        QStringLiteral("SELECT questions FROM survey_defs WHERE msg_key = ?1"), {msg_key});
    if (!def.empty() && !def.front().isEmpty())
        return QJsonDocument::fromJson(def.front().front().toUtf8()).array();
    return QJsonDocument::fromJson(org_.survey).array();
}

QString TDemoSurveys::shared_from(const QString& msg_key) {
    const QString base = fetch_.value(
        QStringLiteral("SELECT base_msg_key FROM survey_defs WHERE msg_key = ?1"), {msg_key});
    return base == msg_key ? QString() : base;
}

QByteArray TDemoSurveys::define(const QString& login, const TPeerPacket& request) {
    const QJsonObject o = demo_json_packet(request.body);
    const QJsonObject key = o.value(QLatin1String("key")).toObject();
    const QString msg_key = demo_json_text(key, "shared_msg_key");
    const QString base = demo_json_text(key, "base_msg_key");
    // A survey is made by its sender's own login, for a memo he sent.
    if (login.isEmpty() || msg_key.isEmpty() ||
        demo_json_text(o, "user_id").compare(login, Qt::CaseInsensitive) != 0 ||
        fetch_.value(QStringLiteral("SELECT msg_send_id FROM memos WHERE msg_key = ?1"), {msg_key})
                .compare(login, Qt::CaseInsensitive) != 0)
        return {};
    QJsonArray kept;
    for (const QJsonValue& v : o.value(QLatin1String("survey")).toArray()) {
        const QJsonObject q = v.toObject();
        if (demo_json_text(q, "survey_key").isEmpty() ||
            demo_json_text(q, "survey_title").isEmpty())
            continue;
        kept.append(QJsonObject{{"send_id", login},
                                {"survey_key", demo_json_text(q, "survey_key")},
                                {"survey_seq", demo_json_text(q, "survey_seq")},
                                {"item_multi_opt", demo_json_text(q, "item_multi_opt")},
                                {"survey_item", demo_json_text(q, "survey_item")},
                                {"survey_title", demo_json_text(q, "survey_title")},
                                {"survey_type", demo_json_text(q, "survey_type")}});
    }
    // A shared result takes the questions of the memo it shares.
    const bool shares = !base.isEmpty() && base != msg_key;
    if (!shares && kept.isEmpty()) return {};
    fetch_.in_transaction([&] {
        const QJsonArray asked = shares ? questions(base) : kept;
        fetch_.execute(
            QStringLiteral("INSERT OR IGNORE INTO survey_defs VALUES(?1, ?2, ?3, ?4)"),
            {msg_key, login, QString::fromUtf8(QJsonDocument(asked).toJson(QJsonDocument::Compact)),
             shares ? base : msg_key});
    });
    return {};
}

QByteArray TDemoSurveys::keep(const QString& login, const TPeerPacket& request) {
    const QJsonArray answers =
        demo_json_packet(request.body).value(QLatin1String("surveyAnswer")).toArray();
    if (login.isEmpty() || answers.isEmpty()) return {};
    fetch_.in_transaction([&] {
        // The answers of one submit are kept together or, when one is not sound, none of them.
        std::vector<QStringList> kept;
        for (const QJsonValue& v : answers) {
            const QJsonObject a = v.toObject();
            const QString key = demo_json_text(a, "msg_key");
            if (!asks(key) || !shared_from(key).isEmpty()) return;
            // Only a recipient answers, under his own login whatever the packet says.
            const QString user =
                fetch_.value(QStringLiteral("SELECT user_id FROM memo_to WHERE msg_key = ?1 AND"
                                            " lower(user_id) = lower(?2)"),
                             {key, login});
            const QJsonObject q = survey_question(questions(key), demo_json_text(a, "survey_key"));
            const QString contents = demo_json_text(a, "survey_answer_contents");
            if (user.isEmpty() || q.isEmpty() ||
                demo_json_text(q, "survey_seq") != demo_json_text(a, "survey_seq") ||
                contents.trimmed().isEmpty())
                return;
            if (demo_json_text(q, "survey_type") == u"2") {
                const QList<int> picked = survey_choices_of(
                    contents, demo_json_text(q, "survey_item").split(u'|').size());
                if (picked.isEmpty() ||
                    (demo_json_text(q, "item_multi_opt") != u"1" && picked.size() > 1))
                    return;
            }
            kept.push_back({key, user, demo_json_text(q, "survey_key"),
                            demo_json_text(q, "survey_seq"), contents,
                            demo_json_text(a, "survey_answer_date")});
        }
        // A question answered before keeps its first answer.
        for (const QStringList& row : kept)
            fetch_.execute(QStringLiteral("INSERT OR IGNORE INTO survey_answers VALUES(?1, ?2, ?3,"
                                          " ?4, ?5, ?6)"),
                           row);
    });
    return {};
}

QByteArray TDemoSurveys::results(const QString& msg_key, bool received) {
    // A memo of the file with fixed answers (a result shared from it) shows them.
    for (const TDemoMemo& m : org_.memos)
        if (m.key == msg_key && !m.survey_reply.isEmpty()) return m.survey_reply.toUtf8();
    const std::vector<QStringList> rows = fetch_.rows(
        QStringLiteral("SELECT user_id, survey_key, contents FROM survey_answers WHERE msg_key ="
                       " ?1 ORDER BY rowid"),
        {msg_key});
    QStringList answered;
    for (const QStringList& r : rows)
        if (r.size() == 3 && !answered.contains(r[0])) answered << r[0];
    QStringList asked;
    for (const QStringList& r : fetch_.rows(
             QStringLiteral("SELECT user_id FROM memo_to WHERE msg_key = ?1 ORDER BY rowid"),
             {msg_key}))
        if (!r.isEmpty()) asked << r.front();
    const QJsonArray asked_questions = questions(msg_key);
    QJsonArray multi, essay;
    for (const QJsonValue& v : asked_questions) {
        const QJsonObject q = v.toObject();
        const QString survey_key = demo_json_text(q, "survey_key"),
                      seq = demo_json_text(q, "survey_seq");
        if (demo_json_text(q, "survey_type") != u"2") {
            for (const QStringList& r : rows)
                if (r.size() == 3 && r[1] == survey_key)
                    essay.append(QJsonObject{
                        {"survey_seq", seq}, {"survey_answer_contents", r[2]}, {"user_id", r[0]}});
            continue;
        }
        const QStringList items = demo_json_text(q, "survey_item").split(u'|');
        for (int n = 1; n <= items.size(); ++n) {
            QStringList voters;
            for (const QStringList& r : rows)
                if (r.size() == 3 && r[1] == survey_key &&
                    survey_choices_of(r[2], items.size()).contains(n))
                    voters << r[0];
            if (voters.isEmpty()) continue;
            multi.append(QJsonObject{{"survey_seq", seq},
                                     {"usercount", QString::number(voters.size())},
                                     {"survey_item_seq", QString::number(n)},
                                     {"survey_answer_contents", items[n - 1]},
                                     {"user_list", voters.join(u',')}});
        }
    }
    QJsonObject o{
        {"partiList", QJsonArray::fromStringList(answered)},
        {"allPartiList", QJsonArray::fromStringList(asked)},
        {"Survey", asked_questions},
        {"result", QJsonArray{QJsonObject{{"multiResult", multi}, {"essayResult", essay}}}}};
    if (!received) o.insert(QStringLiteral("totalCnt"), answered.size());
    return demo_json_compact(o);
}

QByteArray TDemoSurveys::answer(const TFetchPeerRequest& request) {
    const QString key = QString::fromUtf8(request.key);
    switch (request.command) {
        case 25100: {
            if (!asks(key)) return {};
            if (const QString base = shared_from(key); !base.isEmpty()) return results(base, true);
            const bool answered =
                fetch_
                    .value(QStringLiteral("SELECT COUNT(*) FROM survey_answers WHERE msg_key ="
                                          " ?1 AND lower(user_id) = lower(?2)"),
                           {key, QString::fromUtf8(request.user_id)})
                    .toInt() > 0;
            if (answered) return results(key, true);
            return demo_json_compact(QJsonObject{{"SurveyContents", questions(key)}});
        }
        case 25101:
        case 25104: {
            if (!asks(key)) return {};
            const QString base = shared_from(key);
            return results(base.isEmpty() ? key : base, false);
        }
        case 25102: {
            // The survey key's question, of a memo's own survey or of the demo's.
            const QString owner = fetch_.value(
                QStringLiteral("SELECT msg_key FROM survey_answers WHERE survey_key = ?1 LIMIT 1"),
                {key});
            const QJsonObject q = survey_question(
                owner.isEmpty() ? QJsonDocument::fromJson(org_.survey).array() : questions(owner),
                key);
            if (q.isEmpty()) return {};
            const int choice = request.params.toInt();
            const int choices = demo_json_text(q, "survey_item").split(u'|').size();
            QStringList voters;
            for (const QStringList& r :
                 fetch_.rows(QStringLiteral(
                                 "SELECT user_id, contents FROM survey_answers WHERE survey_key ="
                                 " ?1 ORDER BY rowid"),
                             {key}))
                if (r.size() == 2 && survey_choices_of(r[1], choices).contains(choice) &&
                    !voters.contains(r[0]))
                    voters << r[0];
            return demo_json_compact(QJsonObject{{"userList", QJsonArray::fromStringList(voters)}});
        }
        default:
            return {};
    }
}
