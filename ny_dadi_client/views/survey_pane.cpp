// TNY_survey_pane: reading a memo's survey into the pane, placing the pane, sharing and saving
// the result.
#include "views/survey_pane.h"

#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QSplitter>
#include <QVBoxLayout>

#include "addons/survey_docs.h"
#include "addons/survey_panel.h"
#include "chatlines/chat_line_data.h"
#include "chatview/on_chat_view.h"
#include "config/dadi_config.h"
#include "config/small_lists.h"
#include "controls/on_treeview_widget.h"
#include "core/folders.h"
#include "core/log_thread.h"
#include "core/shell_helpers.h"
#include "core/text_lookup.h"
#include "dialogs/dialog_common.h"
#include "memo/recv_msg_view.h"
#include "memo/send_msg_form.h"
#include "memo/send_msg_open.h"
#include "views/message_tab.h"

namespace {

// The first is the height the pane aims for, the second the least height for the pane and the
// share PL_create_survey_item tries to leave to the content above it, and the third the space kept
// below a window that was moved up. The name cap counts the prefix and the extension too.
constexpr int kPaneHeight = 440;
constexpr int kPaneMin = 200;
constexpr int kBottomGap = 60;
constexpr int kResultNameCap = 100;

}  // namespace

// The content widget is the QObject parent and so destroys this pane with itself.
// make_vote_splitter has to run first, because PA_vote is used right after it; the panel then
// stays hidden until a survey was read.
TNY_survey_pane::TNY_survey_pane(TNY_message_tab& tab)
    : QObject(tab.PA_tab_right_msg_content), tab_(tab) {
    SP_vote = make_vote_splitter(tab.PA_tab_right_msg_content->layout(), tab.DED_msg_content, false,
                                 PA_vote);
    PA_vote->bar_colour = config()->Env_mention_color;
    PA_vote->OnShare = [this] { (void)PL_survey_share(); };
    PA_vote->OnSave = [this] { BTN_survey_saveClick(); };
    PA_vote->hide();
}

TNY_survey_pane::~TNY_survey_pane() = default;

void TNY_survey_pane::PL_clear_vote() {
    // The panel holds plain pointers into the two survey holders, so they are cleared before the
    // holders are released.
    if (PA_vote) {
        PA_vote->survey_item = nullptr;
        PA_vote->answer_item = nullptr;
        PA_vote->hide();
    }
    FC_survey_item.reset();
    FC_answer_item.reset();
    FC_survey_type.clear();
    FC_msg_key.clear();
}

void TNY_survey_pane::PL_view_vote(TNYChatLineInfo* line) {
    if (!line || !line->survey) return;
    const TOnTreeviewWidget* tree = tab_.current_tree();
    QString kind;
    // The receive tree decides first: a line with a res_date is "recv" there but "res" in another
    // tree. Without a current tree the date alone separates "res" from "send".
    if (tree && tree == tab_.ctl.TR_recv_msg_list)
        kind = QStringLiteral("recv");
    else if (!line->extra().res_date.isEmpty() || (tree && tree == tab_.ctl.TR_res_msg_list))
        kind = QStringLiteral("res");
    else
        kind = QStringLiteral("send");
    // Kept for the file name that saving the result suggests.
    FC_subject = line->extra().Subject;
    PL_view_survey(kind, line->Linekey);
}

void TNY_survey_pane::PL_view_survey(const QString& kind, const QString& msg_key) {
    if (kind != u"recv" && kind != u"send" && kind != u"res") return;
    if (!calls.get_survey_data.is_set()) return;
    const QPointer<TNY_survey_pane> guard(this);
    const QString reply = calls.get_survey_data(survey_query_command(kind), msg_key);
    // The query waits with events running: another memo may have been chosen meanwhile.
    if (!guard || reply.isEmpty()) return;
    // Set only once a reply came, so a failed query leaves the earlier survey and its key
    // together; PL_create_survey_item reads the key from here.
    FC_msg_key = msg_key;
    PL_create_survey_item(kind, reply);
}

void TNY_survey_pane::PL_create_survey_item(const QString& kind, const QString& json) {
    TNY_survey_reply reply = read_survey_reply(kind, FC_msg_key, json);
    if (!take_survey_reply(reply, FC_survey_item, FC_answer_item)) {
        add_log(QStringLiteral("[PL_create_survey_item] no survey in the reply of ") + FC_msg_key,
                3);
        return;
    }
    // The user search can let the pane be destroyed, hence a second guard before members are used
    // again.
    if (FC_answer_item && !FC_answer_item->survey_all_list.isEmpty()) {
        const QPointer<TNY_survey_pane> guard(this);
        calls.search_users(FC_answer_item->survey_all_list);
        if (!guard) return;
    }
    // A received survey is offered for sharing when the reply has a result and for answering when
    // it has none. Sent and reserved ones keep the type empty, which the panel gets as RESULT.
    if (kind == u"recv")
        FC_survey_type =
            reply.has_result ? QStringLiteral("SHARE_RESULT") : QStringLiteral("SUBMIT");
    else
        FC_survey_type.clear();
    PA_vote->msg_key = FC_msg_key;
    PA_vote->survey_item = FC_survey_item.get();
    PA_vote->answer_item = FC_answer_item.get();
    PA_vote->survey_type = FC_survey_type.isEmpty() ? QStringLiteral("RESULT") : FC_survey_type;

    // The pane under the content; the main window moves up when its bottom would leave the
    // work area.
    SP_vote->setMinimumHeight(kPaneMin);
    PA_vote->setMinimumHeight(kPaneMin);
    PA_vote->show();
    if (QWidget* w = SP_vote->window(); w && w->screen()) {
        const QRect area = w->screen()->availableGeometry();
        // With a work area ending at 1039, a window 900 high at y 200 reaches 1099 and is moved to
        // 1039 - 900 - 60 = 79.
        if (w->frameGeometry().bottom() > area.bottom())
            w->move(w->x(), area.bottom() - w->frameGeometry().height() - kBottomGap);
    }
    // Pending layouts are run from the splitter's parent up to the window, because the split below
    // is computed from the splitter's height, which may still be the one from before the panel was
    // shown.
    for (QWidget* up = SP_vote->parentWidget(); up; up = up->parentWidget()) {
        if (QLayout* l = up->layout()) l->activate();
        if (up->isWindow()) break;
    }
    // A splitter 900 high gives the pane 440 and the content 460; at 500 the pane gets 300 and the
    // content 200; at 300 the pane keeps its 200 and the content is left with 100.
    const int pane = std::min(kPaneHeight, std::max(kPaneMin, SP_vote->height() - kPaneMin));
    SP_vote->setSizes({std::max(0, SP_vote->height() - pane), pane});
    PA_vote->resize(SP_vote->width(), pane);
    PA_vote->PL_show_survey_card();
}

TFM_send_msg* TNY_survey_pane::PL_survey_share() {
    if (!FC_survey_item) return nullptr;
    // Opening the send window can run events, so the key and the holders are copied first and the
    // pane is tested afterwards. If the pane is gone, the window is returned without the survey.
    const QPointer<TNY_survey_pane> guard(this);
    const QString key = FC_msg_key;
    // The holders stay alive for the share even when the selection changes meanwhile.
    const std::shared_ptr<TNY_survey_recv_item> survey = FC_survey_item;
    const std::shared_ptr<TNY_survey_answer_item> answer = FC_answer_item;
    TFM_send_msg* w = show_send_msg_to_users({}, {}, nullptr, false, false);
    if (!w || !guard) return w;
    // The memo still selected is forwarded with the result (looked up again: the pane keeps
    // no line of the tab).
    const TNYChatLineInfo* line = tab_.FC_select_tab_msg_lineinfo;
    // When another memo was selected meanwhile, its files and content are left out and only the
    // survey is shared.
    if (line && line->Linekey == key) {
        if (config()->Env_permit_file && tab_.LV_msg_files && tab_.LV_msg_files->LineCount() > 0) {
            w->PL_copy_file(tab_.LV_msg_files);  // opens the attachment panel
        }
        const QString html =
            tab_.DED_msg_content ? tab_.DED_msg_content->document_html() : QString();
        PL_reply_content_msg_form(mrk_forward, *line, &html, w);
    }
    // A survey without an answer holder is shared with an empty answer item.
    w->PL_set_share_survey(key, *survey, answer ? *answer : TNY_survey_answer_item{});
    w->PL_setfocus_DED_content(true);
    return w;
}

void TNY_survey_pane::BTN_survey_saveClick() {
    if (!PA_vote || !FC_survey_item) return;
    // The lines are built before the save dialog opens, so they belong to the survey on show when
    // the button was pressed.
    const QStringList lines =
        PA_vote->PL_make_result_text(tab_.LA_msg_send_user ? tab_.LA_msg_send_user->text() : "");
    QString name = QStringLiteral("설문결과_") + FC_subject + QStringLiteral(".txt");
    if (name.size() > kResultNameCap) name = name.left(kResultNameCap);
    // The subject comes from the sender: it is a name only after the shared check.
    name = safe_file_name(name);
    QWidget* owner = SP_vote->window();
    const QString path = ask_save_file_path(owner, config()->get_download_dir(), name,
                                            QStringLiteral(".txt"), {}, 91824);
    if (path.isEmpty()) return;
    QFile file(path);
    // The UTF-8 byte order mark lets text editors recognise the encoding of the Korean text.
    QByteArray bytes("\xEF\xBB\xBF");
    for (const QString& line : lines) bytes += line.toUtf8() + "\r\n";
    // A short write or a failed flush counts as a failure too, so a full disk leads to the notice
    // and the file is not opened.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(bytes) != bytes.size() || !file.flush()) {
        dialog_notice(owner, dictionary_text(700069), 3000, uni_error);
        return;
    }
    // Closed before the opener starts, so that the other program finds the file complete and not
    // held open here.
    file.close();
    // The desktop's opener for text files stands in for the notepad of the other system.
    (void)shell_open(path, {}, owner);
}
