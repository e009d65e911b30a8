// The recommended-answer list of the program and the "RECOMMEND_LIST" command that fills it.
#include "app/recommend_wiring.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "app/chat_tab_wiring.h"
#include "config/small_lists.h"
#include "dispatch/json_commands.h"
#include "main/main_form.h"
#include "main/main_login.h"
#include "room/chat_form_calls.h"
#include "views/chat_tab.h"

namespace {

constexpr char kRecommendCommand[] = "RECOMMEND_LIST";

// The text of the member whose name matches without regard to ASCII case; empty when missing.
QString member_text(const QJsonObject& object, QLatin1String name) {
    for (auto it = object.begin(); it != object.end(); ++it)
        if (it.key().compare(name, Qt::CaseInsensitive) == 0) {
            const QJsonValue v = it.value();
            if (v.isString()) return v.toString();
            if (v.isDouble()) return QString::number(v.toDouble(), 'g', 17);
            return {};
        }
    return {};
}

}  // namespace

TNY_recommend_list& recommend_list() {
    static TNY_recommend_list list;
    return list;
}

void PL_add_recommend(const QString& json) {
    const QJsonDocument doc = QJsonDocument::fromJson(json.toUtf8());
    if (!doc.isObject()) return;
    const QJsonValue answers = doc.object().value(QLatin1String("answer_list"));
    if (!answers.isArray()) return;
    TNY_recommend_list& list = recommend_list();
    for (const QJsonValue& v : answers.toArray()) {
        if (!v.isObject()) continue;
        const QJsonObject o = v.toObject();
        list.add_recommend(member_text(o, QLatin1String("answer_id")),
                           member_text(o, QLatin1String("keyword")), QStringLiteral("ADD"),
                           member_text(o, QLatin1String("answer_content")));
    }
}

void install_recommend_wiring(TFM_main& window) {
    set_json_cmd_handler(QString::fromLatin1(kRecommendCommand), PL_add_recommend);
    // Another user may log in next on this program: he is not offered these answers.
    window.login().calls.clear_recommend = [] { recommend_list().Clear(); };
    const auto list = []() -> const TNY_recommend_list* { return &recommend_list(); };
    chat_room_form_calls().recommend_list = list;
    if (TNY_chat_tab* tab = main_chat_tab()) tab->calls.recommend_list = list;
}

void release_recommend_wiring() {
    set_json_cmd_handler(QString::fromLatin1(kRecommendCommand), {});
    chat_room_form_calls().recommend_list = nullptr;
    if (TNY_chat_tab* tab = main_chat_tab()) tab->calls.recommend_list = nullptr;
}
