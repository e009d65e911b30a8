// The read window's vote: the survey data of the shown memo asked of the query server, the vote
// panel under the body (the survey cards' answer form of a received vote, or the result of a
// sent or shared one), sharing the result in a new memo and saving it as text.
#include <QFile>
#include <QLabel>
#include <QSplitter>
#include <QVBoxLayout>

#include "addons/survey_docs.h"
#include "addons/survey_panel.h"
#include "chatlines/chat_line_data.h"
#include "chatview/on_chat_view.h"
#include "config/dadi_config.h"
#include "config/small_lists.h"
#include "core/folders.h"
#include "core/log_thread.h"
#include "core/shell_helpers.h"
#include "core/text_lookup.h"
#include "dialogs/dialog_common.h"
#include "memo/recv_msg_calls.h"
#include "memo/recv_msg_form.h"
#include "memo/recv_msg_view.h"
#include "memo/send_msg_form.h"
#include "memo/send_msg_open.h"

namespace {

constexpr int kVotePanelHeight = 300;
constexpr int kResultNameCap = 100;

}  // namespace

void TFM_recv_msg::PL_keep_vote_height() {
    if (PA_vote && !PA_vote->isHidden()) show_vote_panel(SP_vote, PA_vote, kVotePanelHeight);
}

void TFM_recv_msg::PL_view_vote() {
    if (!FC_select_msg_lineinfo->survey) return;
    QString kind;
    if (FC_msg_kind == umfk_recv)
        kind = QStringLiteral("recv");
    else if (FC_msg_kind == umfk_send)
        kind = QStringLiteral("send");
    else
        return;
    PL_view_survey(kind, FC_select_msg_lineinfo->Linekey);
}

void TFM_recv_msg::PL_view_survey(const QString& kind, const QString& line_key) {
    if (kind != u"recv" && kind != u"send" && kind != u"res") return;
    const auto& get = recv_msg_calls().get_survey_data;
    if (!get.is_set()) return;
    const QPointer<TFM_recv_msg> guard(this);
    const QString reply = get(survey_query_command(kind), line_key);
    // The query waits with events running: the window may have closed meanwhile.
    if (!guard || form_close || reply.isEmpty()) return;
    PL_create_survey_item(kind, reply);
}

void TFM_recv_msg::PL_create_survey_item(const QString& kind, const QString& json) {
    TNY_survey_reply reply = read_survey_reply(kind, FC_select_msg_lineinfo->Linekey, json);
    // Nothing readable, or no question: the panel stays as it was.
    if (!take_survey_reply(reply, FC_survey_item, FC_answer_item)) {
        add_log(QStringLiteral("[PL_create_survey_item] no survey in the reply of ") + FC_key, 3);
        return;
    }
    // Names and departments of the people asked, for the result's text answers.
    if (FC_answer_item && !FC_answer_item->survey_all_list.isEmpty()) {
        const QPointer<TFM_recv_msg> guard(this);
        recv_msg_calls().search_users(FC_answer_item->survey_all_list);
        if (!guard || form_close) return;
    }
    if (kind == u"recv")
        FC_survey_type =
            reply.has_result ? QStringLiteral("SHARE_RESULT") : QStringLiteral("SUBMIT");
    else
        FC_survey_type.clear();
    PL_create_vote_panel();
    PA_vote->msg_key = FC_key;
    PA_vote->survey_item = FC_survey_item.get();
    PA_vote->answer_item = FC_answer_item.get();
    PA_vote->survey_type = FC_survey_type.isEmpty() ? QStringLiteral("RESULT") : FC_survey_type;
    PA_vote->bar_colour = config()->Env_mention_color;

    show_vote_panel(SP_vote, PA_vote, kVotePanelHeight);
    // The cards are built anew: the boxes and answer keys of an earlier build go.
    PA_vote->PL_show_survey_card();
}

void TFM_recv_msg::PL_create_vote_panel() {
    if (PA_vote) return;
    PL_create_content();
    SP_vote = make_vote_splitter(PA_msg_content->layout(), DED_msg_content, false, PA_vote);
    PA_vote->OnShare = [this] { (void)PL_survey_share(); };
    PA_vote->OnSave = [this] { BTN_survey_saveClick(); };
}

TFM_send_msg* TFM_recv_msg::PL_survey_share() {
    if (FC_loading || !FC_survey_item) return nullptr;
    FC_loading = true;
    struct TDone {
        bool& flag;
        ~TDone() { flag = false; }
    } done{FC_loading};
    const QPointer<TFM_recv_msg> guard(this);
    TFM_send_msg* w = show_send_msg_to_users({}, {}, nullptr, false, false);
    if (!w || !guard) return w;
    if (config()->Env_permit_file && LV_msg_files && LV_msg_files->LineCount() > 0) {
        w->PL_copy_file(LV_msg_files);  // opens the attachment panel
    }
    const QString html = DED_msg_content ? DED_msg_content->document_html() : QString();
    PL_reply_content_msg_form(mrk_forward, *FC_select_msg_lineinfo, &html, w);
    w->PL_set_share_survey(FC_select_msg_lineinfo->Linekey, *FC_survey_item,
                           FC_answer_item ? *FC_answer_item : TNY_survey_answer_item{});
    w->PL_setfocus_DED_content(true);
    if (config()->Env_msg_reply_auto_close) close();
    return w;
}

void TFM_recv_msg::BTN_survey_saveClick() {
    if (!PA_vote) return;
    const QStringList lines = PA_vote->PL_make_result_text(LA_msg_send_user->text());
    QString name = QStringLiteral("설문결과_") + FC_select_msg_lineinfo->extra().Subject +
                   QStringLiteral(".txt");
    if (name.size() > kResultNameCap) name = name.left(kResultNameCap);
    // The subject comes from the sender: it is a name only after the shared check.
    name = safe_file_name(name);
    const QString path = ask_save_file_path(this, config()->get_download_dir(), name,
                                            QStringLiteral(".txt"), {}, 91824);
    if (path.isEmpty()) return;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        dialog_notice(this, dictionary_text(700069), 3000, uni_error);
        return;
    }
    QByteArray bytes("\xEF\xBB\xBF");
    for (const QString& line : lines) bytes += line.toUtf8() + "\r\n";
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        dialog_notice(this, dictionary_text(700069), 3000, uni_error);
        return;
    }
    file.close();
    // The desktop's opener for text files stands in for the notepad of the other system.
    (void)shell_open(path, {}, this);
}
