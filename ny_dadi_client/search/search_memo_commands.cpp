// The commands of the memo pane: reply, reply to all, forward, resend, delete, retract,
// translate, chat, save, print, the header's people labels and download-all. Each works on
// the memo of the selected row and does nothing without one.
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QSaveFile>

#include "chatview/on_chat_view.h"
#include "config/dadi_config.h"
#include "config/dadi_rules_globals.h"
#include "controls/graphic_button.h"
#include "controls/on_treeview_widget.h"
#include "core/folders.h"
#include "core/process_state.h"
#include "core/shell_helpers.h"
#include "core/text_lookup.h"
#include "core/token_strings.h"
#include "dialogs/dialog_common.h"
#include "dialogs/input_form.h"
#include "dialogs/msgbox.h"
#include "memo/recv_msg_view.h"
#include "search/search_form.h"

namespace {

// The user-list popup kinds of a memo's people (sent: with read states).
constexpr int kSendMsgPerson = 13;
constexpr int kRecvMsgPerson = 14;

}  // namespace

// Recipients and sender go into one '|' list, and ids_without gets it with the user's own id. A
// non-empty result is closed with '|', so "a|c" is returned as "a|c|". An empty one stays empty
// instead of becoming a lone '|'. The refer lists take no part.
QString srh_reply_all_ids(const TNY_local_message& memo, const QString& own_id) {
    const QString ids = ids_without(memo.msg_recv_ids + u'|' + memo.msg_send_id, own_id);
    return ids.isEmpty() ? QString() : ids + u'|';
}

void TFM_srh_user::BTN_tab_reply_msgClick() {
    const TNY_local_message* memo = selected_msg();
    // The four compose commands differ in their number: 2 reply, 3 reply to all, 4 forward, 5
    // resend. They all hand over FC_shown_msg_html, which PL_write_msg_content sets, so after a
    // translation the translated text goes along.
    if (!memo || !srh_user_calls().compose) return;
    (void)srh_user_calls().compose(*memo, 2, memo->msg_send_id, true,
                                   config()->Env_use_msg_bottom_message, FC_shown_msg_html);
}

void TFM_srh_user::BTN_tab_reply_all_msgClick() {
    const TNY_local_message* memo = selected_msg();
    if (!memo) return;
    const QString ids = srh_reply_all_ids(*memo, own_user_id());
    // The list goes to search_ps before compose opens with it. It may be empty here, when nobody
    // but the user is left.
    if (srh_user_calls().search_ps) srh_user_calls().search_ps(ids);
    if (srh_user_calls().compose)
        (void)srh_user_calls().compose(*memo, 3, ids, true, config()->Env_use_msg_bottom_message,
                                       FC_shown_msg_html);
}

// Unlike the replies, forward passes no recipients and a fixed true where they pass
// Env_use_msg_bottom_message. Resend does the same but keeps the old recipients.
void TFM_srh_user::BTN_tab_forward_msgClick() {
    const TNY_local_message* memo = selected_msg();
    if (memo && srh_user_calls().compose)
        (void)srh_user_calls().compose(*memo, 4, {}, false, true, FC_shown_msg_html);
}

void TFM_srh_user::BTN_tab_resend_msgClick() {
    const TNY_local_message* memo = selected_msg();
    if (memo && srh_user_calls().compose)
        (void)srh_user_calls().compose(*memo, 5, memo->msg_recv_ids, false, true,
                                       FC_shown_msg_html);
}

void TFM_srh_user::BTN_tab_delete_msgClick() {
    // The node itself is needed for the deletion, so the memo is read from it rather than through
    // selected_msg().
    TOnTreeNode* node = TR_search_msg_list->Selected();
    const TNY_local_message* memo = node ? node->DataAs<TNY_local_message>() : nullptr;
    if (!memo) return;
    if (showmodal_dialog(this, this, dictionary_text(500195), {}, dictionary_text(90978),
                         dictionary_text(90979)) != umk_ok)
        return;
    const int code = memo->msg_kind == u"recv" ? 100006 : 100007;
    // This must come before node->Delete(): deleting the row runs OnDeletion, which frees the
    // memo, and msg_key would then be read from freed memory.
    if (srh_user_calls().work_message) srh_user_calls().work_message(code, memo->msg_key);
    node->Delete();
    // With the remembered key and kind emptied, TR_search_msg_listClick treats the next chosen row
    // as new and brings the pane back.
    FC_current_select_msg_key.clear();
    FC_current_select_msg_kind.clear();
    PA_search_msg_view_empty->show();
    PA_search_msg_view->hide();
    TR_search_msg_list->update();
}

void TFM_srh_user::BTN_tab_more_msgClick() {
    PM_new_msg_menu->popup(
        BTN_tab_more_msg->mapToGlobal(QPoint(0, BTN_tab_more_msg->height() + 4)));
}

// Which memos can be retracted is decided in PL_layout_msg_pane, which shows this item for sent
// memos without a receipt strip.
void TFM_srh_user::PM_msg_retrieveClick() {
    if (const TNY_local_message* memo = selected_msg(); memo && srh_user_calls().retract)
        srh_user_calls().retract(*memo);
}

void TFM_srh_user::PM_msg_transClick() {
    if (!selected_msg()) return;
    if (find_local_ip_in_list()) return hint(dictionary_text(8000539), 5000, true);
    if (!config()->Env_permit_member) return hint(dictionary_text(8000568), 5000, true);
    // Tag is 1 while a translation is shown. The command is then a way back: it writes the saved
    // original and returns without asking for a language.
    if (BTN_tab_translate_msg->property("Tag").toInt() == 1) {
        // PL_write_msg_content works on a reference, so it gets a local copy that stays the same
        // while the viewer loads.
        const QString before = FC_before_msg_html;
        PL_write_msg_content(before, true);
        BTN_tab_translate_msg->setProperty("Tag", 0);
        PL_set_translate_picture();
        PM_msg_trans->setText(dictionary_text(700057));
        return;
    }
    // The original is kept before the page is overwritten, since the later switch back has no
    // other source.
    FC_before_msg_html = FC_shown_msg_html;
    QString answer;
    if (showmodal_input(this, uik_translate_option_nosave, answer, dictionary_text(700055),
                        dictionary_text(21604)) != umk_ok)
        return;
    // The answer is cut at the first '|': "x|y" gives "x", and an answer without '|' is taken
    // whole.
    const QString language = answer.section(u'|', 0, 0);
    if (srh_user_calls().display_wait) srh_user_calls().display_wait(this, dictionary_text(700058));
    const QString translated = srh_user_calls().translate
                                   ? srh_user_calls().translate(language, FC_before_msg_html)
                                   : QString();
    // An empty result, which is also what an unset translate call gives, leaves the shown text in
    // place.
    if (!translated.isEmpty()) PL_write_msg_content(translated, true);
    if (srh_user_calls().hide_hint) srh_user_calls().hide_hint();
    PM_msg_trans->setText(dictionary_text(8000483));
    BTN_tab_translate_msg->setProperty("Tag", 1);
    PL_set_translate_picture();
}

void TFM_srh_user::PM_msg_chatClick() {
    const TNY_local_message* memo = selected_msg();
    if (!memo) return;
    QString ids = memo->msg_kind == u"recv" ? memo->msg_send_id : memo->msg_recv_ids;
    // A closing '|' would defeat the comparison with the own id: "kim|" has to become "kim". In a
    // list such as "kim|lee" the inner separators stay, so it matches no single id.
    if (ids.endsWith(u'|')) ids.chop(1);
    if (ids == own_user_id()) return hint(dictionary_text(500186), 3000, true);
    if (srh_user_calls().open_chat_ids) srh_user_calls().open_chat_ids(ids, top_most);
}

void TFM_srh_user::PM_msg_saveClick() {
    const TNY_local_message* memo = selected_msg();
    if (!memo) return;
    // The text is made before the file dialog opens, so the dialog's duration has no effect on
    // what is saved.
    const QString text = srh_user_calls().save_text
                             ? srh_user_calls().save_text(*memo, FC_shown_msg_html)
                             : QString();
    const QString file = ask_save_file_path(this, {}, safe_file_name(memo->msg_subject) + ".txt",
                                            QStringLiteral(".txt"), {}, 91824);
    if (file.isEmpty()) return;
    // QSaveFile writes to a temporary file and replaces the target in commit(). If opening,
    // writing or committing fails, an existing file of that name keeps its old content.
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(text.toUtf8()) < 0 || !out.commit())
        return hint(dictionary_text(99020), 3000, true);
    shell_open(file);
}

void TFM_srh_user::PM_msg_printClick() {
    const TNY_local_message* memo = selected_msg();
    if (!memo || !srh_user_calls().print) return;
    // The document as shown (a translation included), else the HTML last written.
    const QString html = FC_web_msg_edit && FC_web_msg_edit->has_document()
                             ? FC_web_msg_edit->document_html()
                             : FC_shown_msg_html;
    srh_user_calls().print(this, *memo, html);
}

void TFM_srh_user::LA_msg_recv_userClick(QLabel* label) {
    const TNY_local_message* memo = selected_msg();
    if (!memo) return;
    const QString ids = label == LA_msg_recv_refer_user ? memo->msg_refer_ids : memo->msg_recv_ids;
    // The ids are cut to ten, but just the count and the first id are used, to tell one person
    // from several. The popup below gets the full list.
    const QStringList first = ids.split(u'|', Qt::SkipEmptyParts).mid(0, 10);
    const bool recv = memo->msg_kind == u"recv";
    // One person on a received memo opens the profile card, placed by the label's rectangle in
    // screen coordinates. A sent memo goes to the popup even for one recipient, because that popup
    // carries the read states.
    if (first.size() == 1 && recv) {
        if (srh_user_calls().show_profile_of_id)
            srh_user_calls().show_profile_of_id(
                first.front(), QRect(label->mapToGlobal(QPoint(0, 0)), label->size()));
        return;
    }
    if (srh_user_calls().show_people)
        srh_user_calls().show_people(this, recv ? kRecvMsgPerson : kSendMsgPerson, memo->msg_key,
                                     ids, label);
}

void TFM_srh_user::LA_msg_send_userClick(QWidget* clicked) {
    const TNY_local_message* memo = selected_msg();
    if (!memo || !srh_user_calls().show_profile_of_id) return;
    // A null argument means the sender's name label, so the card opens there; a click on the
    // picture passes the picture instead.
    QWidget* at = clicked ? clicked : LA_msg_send_user;
    srh_user_calls().show_profile_of_id(memo->msg_send_id,
                                        QRect(at->mapToGlobal(QPoint(0, 0)), at->size()));
}

void TFM_srh_user::IMG_msg_usersClick() {
    // The sender's card, as the registry knows the sender.
    LA_msg_send_userClick(IMG_msg_users);
}

void TFM_srh_user::LV_msg_filesAddBtnClick() {
    const TNY_local_message* memo = selected_msg();
    // The attachment summary label in the header leads here too, through eventFilter, as well as
    // the list's own add button.
    if (!memo || memo->msg_file_list.isEmpty()) return;
    if (find_local_ip_in_list()) return hint(dictionary_text(8000539), 5000, true);
    const auto c = config();
    if (!c->Env_permit_member) return hint(dictionary_text(8000570), 3000, true);
    if (srh_user_calls().search_ps) srh_user_calls().search_ps(memo->msg_send_id);
    if (srh_user_calls().sender_org_differs &&
        srh_user_calls().sender_org_differs(memo->msg_send_id))
        return hint(dictionary_text(8000555), 5000, true);
    // The folder stays empty when Env_auto_make_folder is on. Otherwise it is the download folder,
    // closed with one '/', so "/a/b" becomes "/a/b/".
    QString folder;
    if (!c->Env_auto_make_folder) {
        folder = c->get_download_dir();
        if (!folder.endsWith(u'/')) folder += u'/';
    }
    if (srh_user_calls().download_all) srh_user_calls().download_all(this, *memo, folder);
}

int TFM_srh_user::PL_download_all_files(const QString& folder) {
    // This works on the lines PL_show_msg_header put into the list, so the memo must be on show.
    // Without lines the result is 0, and an empty folder is passed on without creating anything.
    if (!LV_msg_files || LV_msg_files->LineCount() == 0) return 0;
    if (!folder.isEmpty()) force_dirs(folder);
    return LV_msg_files->send_file_all(rdsDownloading, true, folder);
}
