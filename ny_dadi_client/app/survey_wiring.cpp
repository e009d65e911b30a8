// The survey window's calls and its opening from the message box.
#include "app/survey_wiring.h"

#include <memory>

#include "addons/survey_docs.h"
#include "addons/survey_form.h"
#include "app/line_handlers_wiring.h"
#include "app/message_tab_wiring.h"
#include "config/dadi_config.h"
#include "config/small_lists.h"
#include "core/log_thread.h"
#include "forms/form_list.h"
#include "main_context/main_context.h"
#include "main_window/main_query_helpers.h"
#include "memo/send_msg_form.h"
#include "memo/send_msg_open.h"
#include "msgbox/inout_box.h"
#include "msgbox/view_kinds.h"
#include "ns/ns_requests.h"
#include "trees/dest_lists.h"
#include "views/message_tab.h"
#include "views/survey_pane.h"

namespace {

// The survey pane of the main window's message tab (a child of the tab's content panel).
QPointer<TNY_survey_pane> g_pane;

// The holders of a survey shown from a list: they live as long as its window.
struct TNY_shown_survey {
    TNY_survey_recv_item survey;
    TNY_survey_answer_item answer;
};

}  // namespace

TFM_survey* open_memo_survey(TNY_form* opener, const QString& kind, const QString& msg_key) {
    if (msg_key.isEmpty()) return nullptr;
    const QString form_key = QStringLiteral("FM_survey_") + msg_key;
    if (TNY_form_list* list = form_list())
        if (auto* open = qobject_cast<TFM_survey*>(list->find_form(form_key));
            open && !open->form_close) {
            open->ShowForeground();
            return open;
        }
    const QPointer<TNY_form> guard(opener);
    const QString text = PL_get_survey_data(survey_query_command(kind), msg_key);
    // The query waits with events running: the opener may have gone meanwhile.
    if (opener && !guard) return nullptr;
    TNY_survey_reply reply = read_survey_reply(kind, msg_key, text);
    if (!reply.ok || reply.survey.survey_list.empty()) {
        add_log(QStringLiteral("[open_memo_survey] no survey data for ") + msg_key, 3);
        return nullptr;
    }
    // Names and departments of the people asked, for the text answers.
    if (!reply.answer.survey_all_list.isEmpty() && dest_list_calls().search_users.is_set())
        dest_list_calls().search_users(reply.answer.survey_all_list);
    if (opener && !guard) return nullptr;
    auto held = std::make_shared<TNY_shown_survey>();
    held->survey = std::move(reply.survey);
    held->answer = std::move(reply.answer);
    const QString mode =
        kind == u"recv" && !reply.has_result ? QStringLiteral("SUBMIT") : QStringLiteral("RESULT");
    TFM_survey* w = show_survey_form(opener, msg_key, mode, &held->survey,
                                     reply.has_answers ? &held->answer : nullptr, {}, {}, {});
    if (!w) return nullptr;
    QObject::connect(w, &QObject::destroyed, [held] {});
    if (opener) w->set_position_at_side(opener, false, false);
    return w;
}

void install_survey_wiring() {
    TNY_survey_calls c;
    c.send_answers = [](const QString& json) {
        TNY_ns_packet_object* ns = ns_client();
        return ns && send_json_cmd_packet(*ns, kSurveyAnswerCommand, json);
    };
    c.choice_voters = [](const QString& choice, const QString& survey_key) {
        TNY_line_query q(kSurveyVotersCommand, {choice, survey_key});
        q.client.sql = QStringList{config()->Env_msg_last_poll_url};
        q.client.UseAllRead = false;
        q.client.NewOnlyData = false;
        return q.run() ? q.client.result_value : QString();
    };
    c.show_people = [](TNY_form* owner, QWidget* anchor, const QString& title, const QString& ids) {
        (void)show_view_kinds_picker(owner, utvk_survey, title, ids, {}, anchor, true, {}, {});
    };
    // The compose window keeps the survey window of its strip; the other openers keep none
    // (the message box finds it by its key).
    c.survey_closed = [](TNY_form* opener) {
        if (auto* w = qobject_cast<TFM_send_msg*>(opener)) w->FC_survey_form = nullptr;
    };
    c.survey_kept = [](TNY_form* opener) {
        if (auto* w = qobject_cast<TFM_send_msg*>(opener)) w->PL_show_survey_panel(true);
    };
    c.survey_deleted = [](TNY_form* opener) {
        if (auto* w = qobject_cast<TFM_send_msg*>(opener)) w->PL_survey_deleted();
    };
    // A result shared from the message box's survey window goes into a new memo.
    c.survey_share = [](TNY_form*, const QString& key, TNY_survey_recv_item* survey,
                        TNY_survey_answer_item* answer) {
        if (!survey) return false;
        TFM_send_msg* w = show_send_msg_to_users({}, {}, nullptr, false, false);
        if (!w) return false;
        w->PL_set_share_survey(key, *survey, answer ? *answer : TNY_survey_answer_item{});
        w->PL_setfocus_DED_content(true);
        return true;
    };
    set_survey_calls(c);

    TNY_inout_box_calls box = inout_box_calls();
    box.show_survey = [](TFM_inout_box* from, const QString& kind, const QString& key) {
        (void)open_memo_survey(from, kind, key);
    };
    set_inout_box_calls(box);

    // The message tab shows the selected memo's survey in its pane.
    if (TNY_message_tab* tab = main_message_tab(); tab && !g_pane) {
        g_pane = new TNY_survey_pane(*tab);
        g_pane->calls.get_survey_data = [](int command, const QString& key) {
            return PL_get_survey_data(command, key);
        };
        g_pane->calls.search_users = [](const QString& ids) {
            if (dest_list_calls().search_users.is_set()) dest_list_calls().search_users(ids);
        };
        tab->calls.view_vote = [](TNYChatLineInfo* line) {
            if (g_pane) g_pane->PL_view_vote(line);
        };
        tab->calls.clear_vote = [] {
            if (g_pane) g_pane->PL_clear_vote();
        };
    }
}

void release_survey_wiring() {
    if (TNY_message_tab* tab = main_message_tab()) {
        tab->calls.view_vote = nullptr;
        tab->calls.clear_vote = nullptr;
    }
    set_survey_calls({});
    TNY_inout_box_calls box = inout_box_calls();
    box.show_survey = nullptr;
    set_inout_box_calls(box);
}
