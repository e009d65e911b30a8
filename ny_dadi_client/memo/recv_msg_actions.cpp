// The read window's commands: reply, reply to all, forward and resend into a compose window,
// delete after a question, the reserved memo's edit and cancel, the next unread memo, the AI
// summary's pace, the attachments' download-all with the download folder and the
// open-after-download option, and the memo saved as text.
#include <QCheckBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QShortcut>
#include <QVBoxLayout>

#include "chatlines/chat_line_data.h"
#include "chatview/on_chat_view.h"
#include "config/dadi_config.h"
#include "config/dadi_rules_globals.h"
#include "controls/on_bit_btn.h"
#include "core/cipher_hash.h"
#include "core/date_time.h"
#include "core/folders.h"
#include "core/log_thread.h"
#include "core/process_state.h"
#include "core/shell_helpers.h"
#include "core/text_lookup.h"
#include "core/token_strings.h"
#include "dialogs/dialog_answerer.h"
#include "dialogs/dialog_common.h"
#include "dialogs/msgbox.h"
#include "localdb/memo_store.h"
#include "main_context/main_context.h"
#include "main_context/work_messages.h"
#include "memo/memo_window_calls.h"
#include "memo/recv_msg_calls.h"
#include "memo/recv_msg_form.h"
#include "memo/recv_msg_view.h"
#include "memo/send_msg_form.h"
#include "memo/send_msg_open.h"
#include "model/user_names.h"
#include "ns/memo_packet.h"
#include "ns/ns_client.h"
#include "platform/ansi_codec.h"

namespace {

// These three numbers pick the work message that BTN_delete_msgClick pushes with the memo's key; a
// received memo and a received notice share the second one.
constexpr int DATA_VELMOR_DELETE_LINK_KEY = 100015;
constexpr int DATA_VELMOR_DELETE_RECV_MSG = 100006;
constexpr int DATA_VELMOR_DELETE_SEND_MSG = 100007;
// The shortest gap between two accepted summary requests. A click exactly 3000 ms after the last
// one passes, because the test is "less than".
constexpr qint64 kSummaryPaceMs = 3000;

// The time of the last summary asked, for every read window.
qint64& last_summary_ms() {
    // Zero means that no summary was asked yet, so the first click passes without a wait. The
    // static is shared, so a summary asked in one read window also holds back the others.
    static qint64 at = 0;
    return at;
}

}  // namespace

// Connects the buttons, the subject label and the two shortcuts to the commands below. The buttons
// and LA_msg_subject_text must exist before it runs, since it uses them at once. Both shortcuts
// are children of the window and go away with it.
void TFM_recv_msg::PL_bind_actions() {
    BTN_reply_msg->OnClick = [this](TOnBitBtn*) { BTN_reply_msgClick(); };
    BTN_reply_all_msg->OnClick = [this](TOnBitBtn*) { BTN_reply_all_msgClick(); };
    BTN_forward_msg->OnClick = [this](TOnBitBtn*) { BTN_forward_msgClick(); };
    BTN_resend_msg->OnClick = [this](TOnBitBtn*) { BTN_resend_msgClick(); };
    BTN_delete_msg->OnClick = [this](TOnBitBtn*) { BTN_delete_msgClick(); };
    BTN_edit_msg->OnClick = [this](TOnBitBtn*) { BTN_edit_msgClick(); };
    BTN_cancel_msg->OnClick = [this](TOnBitBtn*) { BTN_cancel_msgClick(); };
    BTN_msg_content_summary->OnClick = [this](TOnBitBtn*) { BTN_msg_content_summaryClick(); };
    BTN_link_url->OnClick = [this](TOnBitBtn*) { BTN_link_urlClick(); };
    BTN_schedule_more->OnClick = [this](TOnBitBtn*) { BTN_schedule_moreClick(); };
    BTN_print_msg->OnClick = [this](TOnBitBtn*) { PM_msg_printClick(); };
    BTN_chat_msg->OnClick = [this](TOnBitBtn*) { PM_msg_chatClick(); };
    BTN_save_msg->OnClick = [this](TOnBitBtn*) { PM_msg_saveClick(); };
    BTN_translate_msg->OnClick = [this](TOnBitBtn*) { BTN_translate_msgClick(); };
    BTN_send_msg->OnClick = [this](TOnBitBtn*) { (void)BTN_send_msgClick(); };
    BTN_new_msg->OnClick = [this](TOnBitBtn*) { (void)BTN_new_msgClick(); };
    BTN_next_unread->OnClick = [this](TOnBitBtn*) { BTN_next_unreadClick(); };
    // The subject of a link alert opens its link as the button does; a received memo's is
    // copied.
    LA_msg_subject_text->installEventFilter(this);
    PL_bind_labels();
    // Ctrl+R replies from anywhere in the window, the body included; not while it works.
    auto* reply = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_R), this);
    reply->setContext(Qt::WindowShortcut);
    connect(reply, &QShortcut::activated, this, [this] {
        // The shortcut follows the button's visibility: where the reply button is hidden, Ctrl+R
        // does nothing either.
        if (!working && BTN_reply_msg->isVisible()) (void)BTN_reply_msgClick();
    });
    // Esc closes a window that has shown and works no more; an Esc that closed a popup
    // closes nothing else.
    auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    esc->setContext(Qt::WindowShortcut);
    connect(esc, &QShortcut::activated, this, [this] {
        // With form_close set the key is ignored, and the picker's guard keeps its value.
        if (form_close) return;
        // picker_escape_guard() hands out a reference. While it is true, an Esc only lands in the
        // else branch and clears it, so the following Esc can close the window. The else branch
        // also clears it when the key was refused for an open picker or unfinished work.
        if (showing_end && working_end && !picker_open() && !picker_escape_guard())
            close();
        else
            picker_escape_guard() = false;
    });
}

// ---- reply, forward, resend ------------------------------------------------------------------

TFM_send_msg* TFM_recv_msg::PL_open_compose(int mode, const QString& ids, bool receipt,
                                            bool files) {
    // Shared by reply, reply-all, forward and resend. Null means that nothing opened: no memo, a
    // memo without a key, or another compose window still being opened from here.
    if (!FC_select_msg_lineinfo || FC_select_msg_lineinfo->Linekey.isEmpty() || FC_loading)
        return nullptr;
    // Opening the compose window runs events, so a second click could arrive in between; this flag
    // turns it away until the work below is done.
    FC_loading = true;
    // Turns null when this window is destroyed. After the compose call no member may be touched
    // before this pointer is tested.
    const QPointer<TFM_recv_msg> guard(this);
    if (receipt) PL_read_message();
    // The window may close while the compose window opens: the memo is read from a copy.
    const std::unique_ptr<TNYChatLineInfo> line = memo_line_copy(*FC_select_msg_lineinfo);
    // Taken before the compose window opens, for the same reason as the copied line; empty when
    // there is no content view.
    const QString html = DED_msg_content ? DED_msg_content->document_html() : QString();
    // Replies skip the recipient checks of a new memo.
    const bool reply = mode == mrk_reply || mode == mrk_reply_all;
    TFM_send_msg* w = show_send_msg_to_users(ids, {}, nullptr, false, reply);
    // With the read window gone, the compose window is returned unfilled, and FC_loading needs no
    // reset because it went with the window.
    if (!guard) return w;
    // Filling the compose window runs events too: either window may close meanwhile.
    const QPointer<TFM_send_msg> compose(w);
    if (w) {
        if (files && LV_msg_files && LV_msg_files->LineCount() > 0) {
            // The copied lines open the attachment panel: a toggle after it would close it.
            w->PL_copy_file(LV_msg_files);
        }
        // Forward and resend carry the old content over in every case, a reply only when the
        // option says so. With mrk_reply and the option off, the compose window stays without the
        // quoted text. Only locals are used from here to the guard test, as PL_copy_file may have
        // run events.
        if (compose && (!reply || config()->Env_msg_reply_include_contents))
            PL_reply_content_msg_form(mode, *line, &html, w);
        if (compose) w->PL_setfocus_DED_content(true);
    }
    // Returned through the QPointer, so a compose window closed while it was being filled comes
    // back as null and not as a dangling pointer.
    if (!guard) return compose;
    FC_loading = false;
    // The window closes whether or not the compose window opened.
    if (config()->Env_msg_reply_auto_close) close();
    return compose;
}

// Opens an empty compose window to the people of this memo, without quoting it or copying files. A
// link alert goes to its sender; a received memo does so only with Env_use_send_msg_to_sender on;
// every other case takes the memo's recipients.
TFM_send_msg* TFM_recv_msg::BTN_send_msgClick() {
    if (!FC_select_msg_lineinfo || FC_loading) return nullptr;
    const TNYChatLineInfo& line = *FC_select_msg_lineinfo;
    const bool to_sender = FC_msg_kind == umfk_link ||
                           (FC_msg_kind == umfk_recv && config()->Env_use_send_msg_to_sender);
    // A copy of its own: the line belongs to the read window's state and must not be read after
    // the call below unless the guard still holds.
    const QString ids = to_sender ? line.sender_id : line.read_user_ids;
    FC_loading = true;
    const QPointer<TFM_recv_msg> guard(this);
    TFM_send_msg* w = show_send_msg_to_users(ids, {}, nullptr, false, false);
    if (!guard) return w;
    FC_loading = false;
    if (w) w->PL_setfocus_DED_content(true);
    if (config()->Env_msg_reply_auto_close) close();
    return w;
}

// Opens a compose window without recipients. Unlike the other compose commands, it closes the read
// window whatever Env_msg_reply_auto_close says.
TFM_send_msg* TFM_recv_msg::BTN_new_msgClick() {
    if (!FC_select_msg_lineinfo) return nullptr;
    const QPointer<TFM_recv_msg> guard(this);
    TFM_send_msg* w = show_send_msg_to_users({}, {}, nullptr, false, false);
    if (w) w->PL_setfocus_DED_content(true);
    if (guard) close();
    return w;
}

TFM_send_msg* TFM_recv_msg::BTN_reply_msgClick() {
    return PL_open_compose(mrk_reply, FC_select_msg_lineinfo->sender_id, true, false);
}

TFM_send_msg* TFM_recv_msg::BTN_reply_all_msgClick() {
    const TNYChatLineInfo& line = *FC_select_msg_lineinfo;
    // With the option off, the sender joins the recipients and the user's own id is taken out. For
    // recipients A and B, sender C and own id B, the joined text "A|B|C" leaves A and C.
    const QString ids =
        config()->Env_msg_reply_include_user
            ? line.sender_id
            : ids_without(line.read_user_ids + u'|' + line.sender_id, own_user_id());
    return PL_open_compose(mrk_reply_all, ids, true, false);
}

TFM_send_msg* TFM_recv_msg::BTN_forward_msgClick() {
    // Forwarding starts without recipients. The attachments go along only if files are permitted
    // and sending them is allowed too; either setting off leaves them out.
    const auto c = config();
    return PL_open_compose(mrk_forward, {}, true, c->Env_permit_file && c->Env_send_file_yes);
}

TFM_send_msg* TFM_recv_msg::BTN_resend_msgClick() {
    // Goes to the same recipients again. The third argument is false, so PL_read_message is not
    // called here, unlike for reply and forward.
    return PL_open_compose(mrk_resend, FC_select_msg_lineinfo->read_user_ids, false,
                           config()->Env_permit_file);
}

// ---- delete ------------------------------------------------------------------------------------

void TFM_recv_msg::BTN_delete_msgClick() {
    // A disabled button marks a delete already under way, so a call that does not come from a
    // click is stopped as well.
    if (FC_key.isEmpty() || !BTN_delete_msg->isEnabled()) return;
    int title = 500195;
    if (FC_msg_kind == umfk_link)
        title = 500198;
    else if (FC_msg_kind == umfk_recv_noti)
        title = 500221;
    // Any answer but umk_ok leaves the memo and the button as they were.
    if (showmodal_dialog(this, this, dictionary_text(title), {}, dictionary_text(90978),
                         dictionary_text(90979)) != umk_ok)
        return;
    // Disabled only after the confirmation and before anything is pushed, so the same memo cannot
    // be deleted twice from this window.
    BTN_delete_msg->setEnabled(false);
    const auto& calls = recv_msg_calls();
    switch (FC_msg_kind) {
        case umfk_link:
            PG_push_work_message(DATA_VELMOR_DELETE_LINK_KEY, nullptr, FC_key);
            break;
        case umfk_recv:
            // The read handling runs before the delete is pushed, while the memo is still there to
            // be marked.
            PL_read_message();
            PG_push_work_message(DATA_VELMOR_DELETE_RECV_MSG, nullptr, FC_key);
            calls.delete_inout_msg(FC_key, QStringLiteral("recv"));
            break;
        case umfk_recv_noti:
            // Uses the received memo's work message, but skips both the read handling and the
            // message box update.
            PG_push_work_message(DATA_VELMOR_DELETE_RECV_MSG, nullptr, FC_key);
            break;
        default:
            // Every kind not named above is handled as a sent memo.
            PG_push_work_message(DATA_VELMOR_DELETE_SEND_MSG, nullptr, FC_key);
            calls.delete_inout_msg(FC_key, QStringLiteral("send"));
            break;
    }
}

// ---- reserved memos ----------------------------------------------------------------------------

void TFM_recv_msg::BTN_edit_msgClick() {
    // Changing a reserved memo means opening its content in a new compose window and retracting
    // the old one. The order matters: the time and the retracted mark are tested before the
    // question, and the retraction follows once the compose window has been filled.
    TNYChatLineInfo& line = *FC_select_msg_lineinfo;
    // Both as "yyyymmddhhnnss" text, compared as text.
    if (line.extra().res_date.left(14) <= get_utc_now_stamp(false)) {
        if (const auto& hint = memo_window_calls().display_hint)
            hint(this, QStringLiteral("이미 발송된 쪽지입니다."), dictionary_text(91739), 3000,
                 false);
        return;
    }
    // A memo already retracted ends here without a question or a notice.
    if (line.retrieved) return;
    if (showmodal_dialog(this, nullptr, dictionary_text(8000636), {}, dictionary_text(90978),
                         dictionary_text(90979)) != umk_ok)
        return;
    const QPointer<TFM_recv_msg> guard(this);
    // The window (and its line) may close while the compose window opens.
    const std::unique_ptr<TNYChatLineInfo> memo = memo_line_copy(line);
    if (TFM_send_msg* w = show_send_msg_to_users(memo->read_user_ids, {}, nullptr, false, false)) {
        // Reads the copy, not the line, since the read window may have closed during the call
        // above.
        w->PL_view_file(*memo, false);
        PL_reply_content_msg_form(mrk_edit_again, *memo, nullptr, w);
    }
    // From here on line is used again. It refers to the read window's memo, so nothing below may
    // run once the window is gone.
    if (!guard) return;
    const auto& calls = recv_msg_calls();
    calls.send_msg_confirm(line);
    if (TNY_ns_packet_object* ns = ns_client())
        send_retrieve_message(*ns, line.Linekey, line.read_user_ids,
                              line.extra().refer_read_user_ids,
                              line.extra().hidden_refer_read_user_ids);
    // Makes a second edit click stop at the test above.
    line.retrieved = true;
    calls.retrieve_view(line.Linekey);
    // The stored copy is marked as the cancel command marks it: it is no reservation any more.
    (void)db_update_message_edit_flag(QStringLiteral("SEND"), line.Linekey);
}

void TFM_recv_msg::BTN_cancel_msgClick() {
    recv_msg_calls().retrieve_message(*FC_select_msg_lineinfo, this);
}

// ---- link alert --------------------------------------------------------------------------------

void TFM_recv_msg::BTN_link_urlClick() {
    const auto& calls = recv_msg_calls();
    const TNYChatLineInfo& line = *FC_select_msg_lineinfo;
    // Sent before the address is looked at, so an alert without a link is reported as read too.
    calls.send_read_alert(FC_key);
    const QString url = line.url;
    const QString options = line.extra().Value4;
    if (url.isEmpty()) return;
    // The web tokens go along only where the options ask for them (and to trusted hosts).
    if (options.contains(QLatin1String("NY_JWT")))
        calls.open_with_tokens(this, url);
    else
        calls.run_explorer(this, url, options);
}

// ---- schedule join -----------------------------------------------------------------------------

QString schedule_join_address(const QString& url_template, const QString& options,
                              const QString& user_id, const QString& target_id,
                              const QString& local_stamp, const QString& cipher_key) {
    // Fills the placeholders first, so that their values are part of the query when it is
    // encrypted. The user id is cut after two characters: "AB1234" gives "AB" for COMP_CODE and
    // "1234" for EMP_NO.
    QString url = url_template;
    url.replace(QLatin1String("(%COMP_CODE%)"), user_id.left(2));
    url.replace(QLatin1String("(%EMP_NO%)"), user_id.mid(2));
    url.replace(QLatin1String("(%TARGET_ID%)"), target_id);
    url.replace(QLatin1String("(%REQTIME%)"), local_stamp);
    // The options are a comma-separated list of key=value pairs, as in "X=1,ENC_PARAM=TRUE". Any
    // value other than exactly TRUE returns the filled address in plain form.
    if (find_key_value(options, QStringLiteral("ENC_PARAM"), QStringLiteral(","),
                       QStringLiteral("=")) != u"TRUE")
        return url;
    // An address without a query has nothing to encrypt and is returned as it is.
    const int at = url.indexOf(u'?');
    if (at < 0) return url;
    // Only the text after the question mark is encrypted: from "page?id=7" the part "id=7" becomes
    // cipher text, and "page?" stays readable in front of it.
    const QString cipher = aes_cbc_encrypt_text(cipher_key.toUtf8(), url.mid(at + 1));
    // No cipher text (a key of the wrong length): the query goes nowhere in the clear.
    if (cipher.isEmpty()) return {};
    return url.left(at + 1) + url_encode_path(cipher);
}

void TFM_recv_msg::BTN_schedule_moreClick() {
    const auto c = config();
    if (c->Env_profile_schedule_more_url.isEmpty()) {
        add_log(QStringLiteral("[BTN_schedule_moreClick] no schedule page address"), 1);
        return;
    }
    const QString url = schedule_join_address(
        c->Env_profile_schedule_more_url, c->Env_profile_schedule_more_opt, own_user_id(),
        FC_tgt_id, datetime_to_stamp(false, local_now()), c->Env_encrypt_Key);
    // An empty address means that the encryption failed; no page opens then.
    if (!url.isEmpty()) recv_msg_calls().run_explorer(this, url, c->Env_profile_schedule_more_opt);
}

// ---- next unread, summary ----------------------------------------------------------------------

void TFM_recv_msg::BTN_next_unreadClick() {
    FC_first_load_data = false;
    TNYChatLineInfo* next = recv_msg_calls().next_unread();
    // Without another unread memo the window keeps showing the present one.
    if (!next) {
        PL_hint(700116);
        return;
    }
    // The line, the key and the read mark all change before PL_view_message, so the view does not
    // mix the new memo with the state of the last one.
    set_msg_lineinfo(next);
    FC_key = next->Linekey;
    FC_read_ok = false;
    PL_view_message();
}

void TFM_recv_msg::BTN_msg_content_summaryClick() {
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // With the last request at 10000 ms, a click at 12500 is 2500 ms later and gets the hint; one
    // at 13000 goes through.
    if (last_summary_ms() && now - last_summary_ms() < kSummaryPaceMs) {
        PL_hint(10000135, 2000);
        return;
    }
    // Stored only for an accepted request, so impatient clicks do not lengthen the wait.
    last_summary_ms() = now;
    recv_msg_calls().show_summary(this, FC_key);
}

// ---- attachments: download-all, folder and option ---------------------------------------------

int TFM_recv_msg::LV_msg_filesAddBtnClick() {
    // Queues every attachment for download and returns the number queued; each refusal returns 0.
    // The tests run from top to bottom and the first that fails gives the one notice shown.
    const auto c = config();
    const auto& hint = memo_window_calls().display_hint;
    const auto notice = [&](int text, int ms, bool error) {
        if (hint) hint(this, dictionary_text(text), {}, ms, error);
    };
    if (!c->Env_download_file_yes) {
        notice(8000570, 3000, false);
        return 0;
    }
    if (find_local_ip_in_list()) {
        notice(8000539, 5000, true);
        return 0;
    }
    if (!c->Env_permit_file) {
        notice(8000570, 3000, false);
        return 0;
    }
    if (const auto& search = memo_window_calls().search_ps; search.is_set())
        search(FC_select_msg_lineinfo->sender_id);
    if (!LV_msg_files || LV_msg_files->LineCount() == 0) return 0;
    QString folder = c->get_download_dir();
    // The folder is handed on with a trailing slash: "files" becomes "files/", while "files/" is
    // left alone.
    if (!folder.endsWith(u'/')) folder += u'/';
    (void)QDir().mkpath(folder);
    // The rdsDownloading state makes this a download, despite the method's name.
    const int queued = LV_msg_files->send_file_all(rdsDownloading, true, folder);
    // The folder is not opened when nothing was queued, even with the option on.
    if (queued > 0 && c->Env_open_after_download) {
        // An installed open_folder call takes precedence; the desktop opener is the fallback.
        if (const auto& open = recv_msg_calls().files.open_folder; open.is_set())
            open(this, folder);
        else
            (void)shell_open(folder, {}, this);
    }
    return queued;
}

void TFM_recv_msg::ED_msg_downdirButtonClick() {
    (void)choose_download_dir(this, ED_msg_downdir);
}

void TFM_recv_msg::CB_msg_down_openClick() {
    save_open_after_download(CB_msg_down_open->isChecked());
}

void TFM_recv_msg::PL_create_download_row(QVBoxLayout* file_layout) {
    // The folder edit over the whole width with its button, the open-after-download box
    // below: the path keeps the room to show where files go.
    auto* rows = new QVBoxLayout;
    // The folder row starts under the file list label, right of the row titles.
    rows->setContentsMargins(kRowValueLeft - kRowTitleLeft, 4, 0, 4);
    rows->setSpacing(5);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    ED_msg_downdir = new QLineEdit(PA_msg_file);
    ED_msg_downdir->setObjectName(QStringLiteral("ED_msg_downdir"));
    // The path cannot be typed in; it changes through the "..." button, which asks for a folder.
    ED_msg_downdir->setReadOnly(true);
    show_download_dir(ED_msg_downdir, config()->get_download_dir());
    BTN_msg_downdir = new TOnBitBtn(PA_msg_file);
    BTN_msg_downdir->setObjectName(QStringLiteral("BTN_msg_downdir"));
    BTN_msg_downdir->SetCaption(QStringLiteral("..."));
    BTN_msg_downdir->setFixedSize(30, 24);
    BTN_msg_downdir->OnClick = [this](TOnBitBtn*) { ED_msg_downdirButtonClick(); };
    CB_msg_down_open = new QCheckBox(dictionary_text(8000152), PA_msg_file);
    CB_msg_down_open->setObjectName(QStringLiteral("CB_msg_down_open"));
    CB_msg_down_open->setChecked(config()->Env_open_after_download);
    // clicked fires for the user's clicks and not for setChecked, so showing the stored option
    // never writes it back.
    connect(CB_msg_down_open, &QCheckBox::clicked, this, [this] { CB_msg_down_openClick(); });
    row->addWidget(ED_msg_downdir, 1);
    row->addWidget(BTN_msg_downdir);
    rows->addLayout(row);
    rows->addWidget(CB_msg_down_open, 0, Qt::AlignLeft);
    file_layout->addLayout(rows);
    LV_msg_files->OnAddBtnClick = [this](QObject*) { (void)LV_msg_filesAddBtnClick(); };
    LV_msg_files->OnNYChatRightClick = [this](QObject*, const QString&, TNYChatDrawLineInfo* R, int,
                                              int x, int y) {
        // R is null when the right click hit no attachment line; no menu opens then.
        if (R) LV_msg_filesNYChatRightClick(R->LineNo, QPoint(x, y));
    };
    LA_msg_filelist->setCursor(Qt::PointingHandCursor);
    // The label has no click signal; eventFilter turns a left click on it into a download-all.
    LA_msg_filelist->installEventFilter(this);
}

bool TFM_recv_msg::eventFilter(QObject* watched, QEvent* event) {
    // This test stands before PL_label_event on purpose: while the link button is visible, a left
    // click on the subject opens the link and is consumed. With the button hidden, the event goes
    // on to the ordinary label handling.
    if (watched == LA_msg_subject_text && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && BTN_link_url &&
        BTN_link_url->isVisible()) {
        BTN_link_urlClick();
        return true;
    }
    if (PL_label_event(watched, event)) return true;
    // Reached only when PL_label_event did not take the event.
    if (watched == LA_msg_filelist && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        (void)LV_msg_filesAddBtnClick();
        return true;
    }
    return TNY_form::eventFilter(watched, event);
}

// ---- save as text ------------------------------------------------------------------------------

QStringList make_msg_save_text(const TNYChatLineInfo& line, const QString& body_text,
                               const TOnChatView* files) {
    const auto c = config();
    QStringList out;
    // Builds one heading line: a caption C with the value V gives "> C: V".
    const auto head = [](int caption, const QString& value) {
        return QStringLiteral("> ") + dictionary_text(caption) + QStringLiteral(": ") + value;
    };
    out << head(2429, line.extra().Subject);
    out << head(2426, get_user_names_of_ids(0, line.sender_id, u',', true, QString(), 0));
    out << head(2425, memo_names_of_ids(line.read_user_ids, true));
    // The line is left out when there are no such recipients. The hidden ones,
    // hidden_refer_read_user_ids, are not written to the text at all.
    if (!line.extra().refer_read_user_ids.isEmpty())
        out << head(99900, memo_names_of_ids(line.extra().refer_read_user_ids, false));
    out << head(2428, date_caption(line.real_date, true, c->Env_use_viewlist_time, false,
                                   dictionary_text(91632), false, c->Env_use_viewlist_time_sec,
                                   c->Env_use_viewlist_time, server_now()));
    out << QString();
    out << QStringLiteral("> ") + dictionary_text(2441);
    // The body is a single entry, so its own line breaks stay as body_text gave them; the saving
    // code adds an ending only after each entry.
    out << QStringLiteral("  ") + body_text;
    // The attachment heading appears only when there is at least one file name.
    if (const QStringList names = memo_file_names(files); !names.isEmpty()) {
        out << QString() << QStringLiteral("> ") + dictionary_text(2532);
        for (const QString& name : names) out << QStringLiteral("  ") + name;
    }
    return out;
}

TNY_text_save save_msg_text_file(QWidget* owner, const TNYChatLineInfo& line,
                                 const QString& body_text, const TOnChatView* files) {
    // The text and the file name are complete before the save dialog opens, so the memo line is
    // not read again after the user has answered.
    const QStringList lines = make_msg_save_text(line, body_text, files);
    // The subject is the sender's: a file name only after the shared check.
    const QString name = safe_file_name(line.extra().Subject) + QStringLiteral(".txt");
    const QString path = ask_save_file_path(owner, config()->get_download_dir(), name,
                                            QStringLiteral(".txt"), {}, 91824);
    // Kept apart from failed, so that the caller shows no error when the user merely backs out.
    if (path.isEmpty()) return TNY_text_save::cancelled;
    QFile file(path);
    QByteArray bytes;
    for (const QString& text : lines) bytes += to_ansi(text) + "\r\n";
    // A short write counts as a failure. The flush hands Qt's buffer to the system here, so an
    // error such as a full disk is noticed while it can still be reported. Truncate replaces the
    // content of an existing file.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(bytes) != bytes.size() || !file.flush())
        return TNY_text_save::failed;
    // Closed before the opener starts, so that the other program finds a finished file.
    file.close();
    // The desktop's opener for text files stands in for the notepad of the other system.
    (void)shell_open(path, {}, owner);
    return TNY_text_save::saved;
}

void TFM_recv_msg::PM_msg_saveClick() {
    // A link alert with an address is not saved as text; one without an address is saved like a
    // memo.
    if (FC_msg_kind == umfk_link && !FC_select_msg_lineinfo->url.isEmpty()) return;
    if (!DED_msg_content) return;
    // Only a failed write gives a hint; saving and cancelling both end silently.
    if (save_msg_text_file(this, *FC_select_msg_lineinfo, DED_msg_content->body_text(),
                           LV_msg_files) == TNY_text_save::failed)
        PL_hint(700069);
}
