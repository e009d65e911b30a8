// Opening compose windows: the recipient walk (refused, inactive and offline users, the
// limit), the window's first state, and the reply and forward preparation.
#include "memo/send_msg_open.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include "chatlines/chat_line_data.h"
#include "config/dadi_config.h"
#include "core/date_time.h"
#include "core/folders.h"
#include "core/html_text.h"
#include "core/log_thread.h"
#include "core/path_names.h"
#include "core/process_state.h"
#include "core/text_lookup.h"
#include "core/token_strings.h"
#include "edits/on_custom_edit.h"
#include "edits/on_list_editor.h"
#include "forms/form_list.h"
#include "main_context/main_context.h"
#include "memo/memo_window_calls.h"
#include "memo/send_msg_body.h"
#include "memo/send_msg_form.h"
#include "memo/send_msg_texts.h"
#include "model/chat_room_item.h"
#include "model/contacts_item.h"
#include "model/friends.h"
#include "model/user_names.h"

namespace {

// Shows a hint that belongs to no window, since the compose window may not exist yet or may never
// open. Without a display_hint callback the text is dropped.
void hint_at_screen(const QString& text) {
    if (const auto& hint = memo_window_calls().display_hint)
        hint(nullptr, text, dictionary_text(91739), 3000, true);
}

}  // namespace

// Walks the recipients, then creates, fills and shows the window. Returns null when messages are
// blocked, the limit is exceeded or an exception is caught, so callers must check the result. The
// picks are handed to free_ny_select_users on each of these ways out and must not be used
// afterwards; the contacts are only taken off the list, not deleted.
TFM_send_msg* PL_show_send_msg_form(TNY_memo_recipients& recipients, const QString& mode,
                                    const QString& subject, const QString& html,
                                    const QString& files, bool top_most, bool raw_insert,
                                    const QString& caller_kind, bool no_check) {
    const auto c = config();
    if (c->Env_use_block_msg) {
        free_ny_select_users(&recipients.picks);
        hint_at_screen(dictionary_text(99702));
        return nullptr;
    }
    const bool nocheck = no_check || caller_kind == u"SRH_USER";
    const QString own = own_user_id();
    QString mode_word = mode;
    QString ids;
    QStringList refused;
    int offline = 0;
    int accepted = 0;
    const auto accept = [&](const QString& id, const TNY_contacts_item* user) {
        // Both lists are walked backwards and each id is put in front, which restores their order,
        // with the picks ahead of the contacts: contacts A, B and picks C, D give "C|D|A|B|".
        // Someone in both lists counts twice in accepted.
        ids.prepend(id + u'|');
        ++accepted;
        // Offline users stay recipients; they are only counted for the hint at the end.
        if (c->Env_check_online_user && user && !is_chat_state(true, user->user_state)) ++offline;
    };
    for (auto it = recipients.contacts.rbegin(); it != recipients.contacts.rend(); ++it) {
        TNY_contacts_item* user = *it;
        if (!user) continue;
        // These users are left out but named in the hint below, whereas the status test further
        // down drops a user silently.
        if (user->connect_type_web_con() ||
            !can_send_msg_to_user(user->user_id, user->user_group_code, user->user_add_group_code1,
                                  user->user_add_group_code2, user->user_add_group_code3,
                                  user->user_field5)) {
            refused.prepend(get_user_display_name(nullptr, user, 0, false, false));
            continue;
        }
        // The own id passes whatever its status, and nocheck lets everyone through.
        if (!nocheck && user->user_id != own && user->user_f_status != u"A") continue;
        accept(user->user_id, user);
    }
    recipients.contacts.clear();
    for (auto it = recipients.picks.rbegin(); it != recipients.picks.rend(); ++it) {
        TNY_select_users* pick = *it;
        if (!pick) continue;
        if (!can_send_msg_to_user(pick->user_id, pick->user_group_code, pick->user_add_group_code1,
                                  pick->user_add_group_code2, pick->user_add_group_code3,
                                  pick->user_field5)) {
            refused.prepend(get_user_display_name(pick, 0, false, false));
            continue;
        }
        TNY_contacts_item* user = find_contacts_item_of_id(pick->user_id);
        // A pick without a contacts item has no status to test, so it is accepted, and accept does
        // not count it as offline.
        if (!nocheck && pick->user_id != own && user && user->user_f_status != u"A") continue;
        // A single pick of this group that gets this far changes the mode of the whole window; the
        // mode tests below compare mode_word, not the caller's mode.
        if (pick->user_group_code == u"SEND_ORG_ALL") mode_word = QStringLiteral("SEND_ORG_ALL");
        accept(pick->user_id, user);
    }
    free_ny_select_users(&recipients.picks);
    // Refused users do not stop the window: it opens for those who remain, even if that is nobody.
    if (!refused.isEmpty())
        hint_at_screen(fill_memo_arguments(dictionary_text(3112), {refused_names_text(refused)}));
    // Zero or less means no limit. The list is never shortened to fit: with a limit of 50, 50
    // recipients open the window and 51 open none.
    if (c->Env_max_send_msg_cnt > 0 && accepted > c->Env_max_send_msg_cnt) {
        hint_at_screen(fill_memo_arguments(dictionary_text(21050),
                                           {QString::number(c->Env_max_send_msg_cnt)}));
        return nullptr;
    }

    add_log(QStringLiteral("[STEP] PL_show_send_msg_form..."), 0);
    // Declared outside the try block so that the handler can delete a half-prepared window; if the
    // constructor itself threw, it is still null and delete does nothing.
    TFM_send_msg* w = nullptr;
    try {
        w = new TFM_send_msg;
        if (TNY_form_list* list = form_list()) list->add_form(uft_message, w, true, {});
        w->FC_msg_gubun = mode_word;
        // Stays false until the window is filled and FC_data is taken; PL_reply_content_msg_form
        // brackets its own filling in the same way.
        w->working_end = false;
        w->PL_load_form();
        if (mode_word == u"SEND_NOTICE") w->PL_set_notice_form();
        if (mode_word == u"SEND_DEST_NOTICE") w->PL_set_dest_notice_form();
        w->FC_nocheck = nocheck;
        w->ShowDelay(false);
        QApplication::processEvents();
        // A failed load is only logged and the window stays open, which is why
        // show_send_msg_to_users tests loaded() before it adds the signature.
        if (!w->DED_content->load({}))
            add_log(QStringLiteral("[PL_show_send_msg_form] the body did not load"), 1);
        if (!ids.isEmpty()) w->PL_add_dest_users(w->ED_dest_user, ids, false);
        if (!subject.isEmpty()) w->PL_set_subject(subject);
        if (!html.isEmpty()) {
            if (raw_insert) {
                w->DED_content->replace_html(html);
            } else {
                w->DED_content->append_html(html);
                w->PL_setfocus_DED_content(true);
            }
        }
        // Paths are separated by "|". Missing files and folders fail isFile() and are skipped
        // without a message.
        for (const QString& field : files.split(u'|', Qt::SkipEmptyParts)) {
            const QFileInfo file(field.trimmed());
            if (file.isFile())
                w->add_file_line(file.absoluteFilePath(), double(file.size()), false);
        }
        // A capture is attached at once where files may be sent, else put into the body.
        w->FC_send_capture =
            mode_word == u"SEND_CAPTURE" && !(c->Env_send_file_yes && w->PL_capture_to_file(false));
        w->FC_send_clipboard = mode_word == u"SEND_CLIPBOARD";
        const auto& calls = memo_window_calls();
        if (top_most || (calls.main_topmost && calls.main_topmost())) {
            w->top_most = true;
            // Changing a window flag hides a window that is already shown, so show() has to
            // follow.
            w->setWindowFlag(Qt::WindowStaysOnTopHint, true);
            w->show();
        }
        w->raise();
        w->activateWindow();
        // Taken after the text was put in, so that what the window was opened with does not count
        // as the user's change.
        w->FC_data = w->DED_content->html();
        w->working_end = true;
        if (c->Env_check_online_user && offline > 0) w->PL_hint(dictionary_text(600502));
    } catch (...) {
        add_log(QStringLiteral("[ERROR] [PL_show_send_msg_form] ") + current_exception_text(), 1);
        delete w;
        return nullptr;
    }
    return w;
}

// Opens without recipients; the mode word makes PL_show_send_msg_form set up the notice form.
TFM_send_msg* show_send_notice_form() {
    TNY_memo_recipients none;
    return PL_show_send_msg_form(none, QStringLiteral("SEND_NOTICE"), {}, {}, {}, false, false, {},
                                 false);
}

namespace {

// Turns "u1|u2|" into picks; empty fields and ids without a contacts item are left out. The picks
// are created with new and held as plain pointers, so r must go on to PL_show_send_msg_form, which
// releases them.
void picks_of_ids(TNY_memo_recipients& r, const QString& user_ids) {
    for (const QString& id : user_ids.split(u'|', Qt::SkipEmptyParts)) {
        TNY_contacts_item* user = find_contacts_item_of_id(id);
        if (!user) continue;
        auto* pick = new TNY_select_users;
        pick->assign_contact_item(user);
        r.picks.push_back(pick);
    }
}

}  // namespace

namespace {

// The cases are tested in a fixed order: quoted lines win over a destination notice, and that over
// the two mode words. Text that is neither word is taken as a file list. Only this last case
// passes no_check on, and the notice ignores files_or_word.
TFM_send_msg* open_to_users(const QString& user_ids, const QString& files_or_word,
                            const std::vector<TNY_memo_quote_line>* view, bool dest_notice,
                            bool no_check) {
    TNY_memo_recipients r;
    picks_of_ids(r, user_ids);
    if (view) {
        QString body;
        // Each line becomes "name : text" with a break, or the text alone if it has no sender
        // name. Name and text are both escaped, so "a<b" from Kim gives "Kim : a&lt;b<br>".
        for (const TNY_memo_quote_line& line : *view)
            body += line.sender_name.isEmpty()
                        ? memo_html_of_text(line.text) + QStringLiteral("<br>")
                        : line.sender_name.toHtmlEscaped() + QStringLiteral(" : ") +
                              memo_html_of_text(line.text) + QStringLiteral("<br>");
        return PL_show_send_msg_form(r, {}, {}, body, files_or_word, false, false, {}, false);
    }
    if (dest_notice)
        return PL_show_send_msg_form(r, QStringLiteral("SEND_DEST_NOTICE"), {}, {}, {}, false,
                                     false, {}, false);
    if (files_or_word == u"SEND_CAPTURE" || files_or_word == u"SEND_CLIPBOARD")
        return PL_show_send_msg_form(r, files_or_word, {}, {}, {}, false, false, {}, false);
    return PL_show_send_msg_form(r, {}, {}, {}, files_or_word, false, false, {}, no_check);
}

}  // namespace

QString memo_html_of_text(const QString& text) {
    // Escaping comes first, or the breaks added below would be escaped too. The CR LF pair is
    // replaced before the single characters, otherwise one line end would give two breaks:
    // "a\r\nb" must become "a<br>b".
    QString html = text.toHtmlEscaped();
    html.replace(QStringLiteral("\r\n"), QStringLiteral("<br>"));
    html.replace(u'\r', QStringLiteral("<br>"));
    html.replace(u'\n', QStringLiteral("<br>"));
    return html;
}

// Returns the user's stored signature as HTML, or an empty string if the file cannot be opened.
// The own id becomes part of the file name, so a name that is_safe_path_name rejects also gives an
// empty string.
QString read_memo_signature() {
    const QString own = own_user_id();
    if (!is_safe_path_name(own + QStringLiteral("_temp.dat"))) return {};
    QFile file(QDir(get_home_db_dir(false))
                   .filePath(QStringLiteral("data/msg/") + own + QStringLiteral("_temp.dat")));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll());
}

// Opens the window, then adds the signature below whatever the body already holds. Without a
// window, with the setting off, with no loaded body or with a blank signature, the result of
// open_to_users is returned unchanged.
TFM_send_msg* show_send_msg_to_users(const QString& user_ids, const QString& files_or_word,
                                     const std::vector<TNY_memo_quote_line>* view, bool dest_notice,
                                     bool no_check) {
    TFM_send_msg* w = open_to_users(user_ids, files_or_word, view, dest_notice, no_check);
    if (!w || !config()->Env_use_msg_bottom_message || !w->DED_content->loaded()) return w;
    const QString signature = read_memo_signature();
    if (signature.trimmed().isEmpty()) return w;
    // The two blank paragraphs keep a place to write above the signature, and the caret then goes
    // there.
    w->DED_content->append_html(QStringLiteral("<p>&nbsp;</p><p>&nbsp;</p>") + signature);
    w->DED_content->caret_to_start();
    // The signature is part of the body as opened: closing unchanged asks nothing.
    w->FC_data = w->DED_content->html();
    return w;
}

// Going through show_send_msg_to_users gives a room's memo the signature as well. A null room
// opens nothing.
TFM_send_msg* show_send_msg_to_room(const TNY_chat_room_item* room, const QString& files_or_word,
                                    const std::vector<TNY_memo_quote_line>* view) {
    if (!room) return nullptr;
    return show_send_msg_to_users(room->Fattend_ids_noself, files_or_word, view, false, false);
}

// The HTML goes into the body as it is, not escaped like quoted lines, and no signature is added,
// because this calls PL_show_send_msg_form directly.
TFM_send_msg* show_send_msg_html(const QString& user_ids, const QString& html) {
    TNY_memo_recipients r;
    picks_of_ids(r, user_ids);
    return PL_show_send_msg_form(r, {}, {}, html, {}, false, false, {}, false);
}

// 2 is the refer row and 3 the hidden one; any other number, such as the 1 used below, means the
// main recipients.
void add_reply_users(int which, const QString& user_ids, TFM_send_msg* form) {
    if (!form) return;
    TOnListEditor* editor = which == 2   ? form->ED_dest_refer_user
                            : which == 3 ? form->ED_dest_hidden_user
                                         : form->ED_dest_user;
    form->PL_add_dest_users(editor, user_ids, false);
}

// The caller owns the new record.
std::unique_ptr<TNYChatLineInfo> memo_line_copy(const TNYChatLineInfo& line) {
    auto copy = std::make_unique<TNYChatLineInfo>();
    copy->AssigneLineinfo(&line);
    return copy;
}

// Fills an already open window from an earlier memo: recipients, subject, header, then the old
// text. For a reply, reply to all or forward, the main recipient row stays as the form brought it.
// document may be null; the line's own html then serves as the source.
void PL_reply_content_msg_form(int kind, const TNYChatLineInfo& line, const QString* document,
                               TFM_send_msg* form) {
    if (!form) return;
    const auto c = config();
    form->working_end = false;
    // The body is disabled and working_end is false while the parts are put in. Both are restored
    // only near the end, so a return added in between would leave the window unusable.
    form->DED_content->set_enabled(false);
    const QString own = own_user_id();
    if (kind == mrk_edit_again || kind == mrk_resend) {
        form->PL_set_subject(line.extra().Subject);
        add_reply_users(1, line.read_user_ids, form);
        add_reply_users(2, line.extra().refer_read_user_ids, form);
        add_reply_users(3, line.extra().hidden_refer_read_user_ids, form);
        if (!line.extra().refer_read_user_ids.isEmpty() ||
            !line.extra().hidden_refer_read_user_ids.isEmpty())
            form->PL_show_refer_rows(true);
    }
    if (kind == mrk_reply_all) {
        QString cc = line.extra().refer_read_user_ids;
        // Adds the separator only where it is missing, or two ids would run together: "u1|u2" and
        // "u3|" become "u1|u2|u3|". With the own id u2 removed below, the refer row gets "u1|u3".
        if (c->Env_msg_reply_include_user && !line.read_user_ids.isEmpty())
            cc = line.read_user_ids.endsWith(u'|') ? line.read_user_ids + cc
                                                           : line.read_user_ids + u'|' + cc;
        QStringList fields = cc.split(u'|', Qt::SkipEmptyParts);
        fields.removeAll(own);
        add_reply_users(2, fields.join(u'|'), form);
        if (!fields.isEmpty()) form->PL_show_refer_rows(true);
    }
    // This test and the next rely on the numeric order of the mrk_ values, so a new kind must be
    // placed with both ranges in mind. The blank paragraphs leave room to write above the header
    // and the old text.
    if (kind >= mrk_quote_sent && kind <= mrk_resend)
        form->DED_content->append_html(QStringLiteral("<p>&nbsp;</p><p>&nbsp;</p>"));
    if (kind >= mrk_reply && kind <= mrk_resend) {
        if (kind == mrk_reply || kind == mrk_reply_all) {
            form->PL_set_subject(QStringLiteral("Re: ") + line.extra().Subject);
            form->FC_reply_key = line.Linekey;
            form->FC_reply_type = QStringLiteral("R");
        } else if (kind == mrk_forward) {
            form->PL_set_subject(QStringLiteral("Fwd: ") + line.extra().Subject);
            form->FC_reply_key = line.Linekey;
            form->FC_reply_type = QStringLiteral("F");
        } else {
            // Reached by every kind in the range that is not a reply, reply to all or forward. For
            // a resend it replaces the plain subject set above, and no reply key is stored.
            form->PL_set_subject(QStringLiteral("Resend: ") + line.extra().Subject);
        }
        TNY_reply_header h;
        h.sender_names = get_user_names_of_ids(0, line.sender_id, u',', false, line.sender_name, 0);
        h.to_names = reply_name_list(line.read_user_ids, c->Env_msg_name_cnt);
        h.cc_names = reply_name_list(line.extra().refer_read_user_ids, c->Env_msg_name_cnt);
        // A filled res_date is converted and used in place of write_date, which goes into the
        // header as it stands.
        h.date = line.extra().res_date.isEmpty()
                     ? line.write_date
                     : date_text_by_locale(
                           datetime_to_stamp(false,
                                             stamp_to_datetime(true, line.extra().res_date, true)),
                           false, false, false);
        h.subject = line.extra().Subject;
        form->DED_content->append_html(make_reply_header(h));
    }
    if (document) {
        if (kind == mrk_quote_sent || kind == mrk_quote_received)
            form->DED_content->replace_html(*document);
        else
            form->DED_content->append_html(*document);
    } else {
        // Without a document the old memo is quoted as plain text. Html lacking a body tag is
        // wrapped in one first, so the converter gets a body either way; the text is then escaped
        // before its line ends become breaks.
        const QString html =
            line.extra().html.contains(QLatin1String("<body"), Qt::CaseInsensitive)
                ? line.extra().html
                : QStringLiteral("<body>") + line.extra().html + QStringLiteral("</body>");
        form->DED_content->append_html(
            html_to_plain_text(html).toHtmlEscaped().replace(u'\n', QStringLiteral("<br>")));
    }
    form->DED_content->set_enabled(true);
    // Read after the last insertion, so the quoted text belongs to the body as opened.
    form->FC_data = form->DED_content->html();
    form->working_end = true;
    QPointer<TFM_send_msg> self(form);
    // The focus is set once control is back in the event loop, after the caller has finished. If
    // the window is gone by then, nothing happens.
    QTimer::singleShot(1, form, [self] {
        if (self) self->PL_setfocus_DED_content(true);
    });
}
