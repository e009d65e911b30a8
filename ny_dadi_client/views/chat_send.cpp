// Sending from the chat tab: the checks of a text line, its key, command and options, and the
// hand-over to send_chat_data; file lines, pasted files and the schedule command.
#include "views/chat_send.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

#include "chatview/on_chat_view.h"
#include "config/dadi_config.h"
#include "core/common_helpers_text.h"
#include "core/html_text.h"
#include "core/log_thread.h"
#include "core/process_state.h"
#include "core/text_lookup.h"
#include "desktop/velmor_dialogs.h"
#include "dialogs/dialog_answerer.h"
#include "dialogs/msgbox.h"
#include "edits/on_chat_rich_edit.h"
#include "forms/picture_helpers.h"
#include "main_context/main_context.h"
#include "messages/chat_out.h"
#include "messages/chat_send_rules.h"
#include "messages/window_calls.h"
#include "model/chat_line_record.h"
#include "model/chat_room_item.h"
#include "net/network_component.h"
#include "ns/ns_client.h"
#include "ns/ns_records.h"
#include "web/hint_windows.h"

namespace {

// Passed to show_web_form by PL_call_schedule, through schedule_default_options. The string is
// handed on unparsed here, so its key=value form has to suit the window that reads it.
constexpr char kScheduleOptions[] = "UM=GET,WD=300,HG=500,WEB=SCHEDULE";
// Appended to Env_schedule_host only when Env_schedule_add_url is empty. The four placeholders
// have to be spelt exactly as in fill_schedule_url, since a name it does not know would stay in
// the address as it stands.
constexpr char kSchedulePath[] =
    "/nyweb/schedule/recommendation?sendID=(%USER_ID%)&roomKey=(%ROOM_KEY%)&type=(%TYPE%)"
    "&lang=(%LANG%)";

// Blocks until the dialog is answered. Any result other than umk_ok counts as no, so callers go on
// only after an explicit yes.
bool question(TNY_form* owner, const QString& title, const QString& description = {}) {
    return showmodal_dialog(owner, nullptr, title, description, dictionary_text(90978),
                            dictionary_text(90979)) == umk_ok;
}

}  // namespace

// Plain text replacement: a placeholder missing from the template is simply not filled, and one
// that occurs twice is filled twice. With the built-in path, an "open" room and the language name
// "EN", the address ends in "type=open&lang=en".
QString fill_schedule_url(const QString& url, const TNY_chat_room_item& room) {
    QString out = url;
    out.replace(QStringLiteral("(%USER_ID%)"), own_user_id());
    out.replace(QStringLiteral("(%ROOM_KEY%)"), room.room_key());
    out.replace(QStringLiteral("(%LANG%)"), config()->Env_language_name.toLower());
    out.replace(QStringLiteral("(%TYPE%)"),
                room.Fchat_gubun.isEmpty() ? QStringLiteral("chat") : room.Fchat_gubun);
    return out;
}

TNY_chat_room_item* TNY_chat_tab_sender::room() const {
    return calls.room ? calls.room() : nullptr;
}

TNY_ns_packet_object* TNY_chat_tab_sender::ns() const {
    return calls.ns ? calls.ns() : ns_client();
}

// Drops the notice silently while the shell's display_hint is unset, so a refusal still stops the
// send even if nothing can be shown.
void TNY_chat_tab_sender::hint(const QString& text, int ms) const {
    auto& show = chat_window_calls().shell.display_hint;
    if (show) show(controls.form, text, dictionary_text(91739), ms);
}

void TNY_chat_tab_sender::wait_hint() const {
    if (calls.wait_hint)
        calls.wait_hint();
    else
        delay_show_hint();
}

// The two flags belong to this sender and not to a room. Without this call after a room change,
// the new room would inherit the old room's "already checked" state and its first line would skip
// both checks.
void TNY_chat_tab_sender::reset_room() {
    FC_offline_line = false;
    FC_vacation_line = false;
}

// Copies the strings out of the line, so the quote does not depend on the line object staying in
// the view. no_text needs both an empty text and style -4; an empty line of another style is
// quoted with its empty text.
TNY_chat_reply_line chat_reply_line_of(const TNYChatLineInfo& line) {
    TNY_chat_reply_line r;
    r.line_key = line.Linekey;
    r.line_type = line.line_type;
    r.sender_id = line.sender_id;
    r.text = line.Text;
    r.thread_key = line.extra().ThreadKey;
    r.no_text = line.Text.isEmpty() && line.StyleNo == -4;
    return r;
}

void TNY_chat_tab_sender::set_reply_line(const TNYChatLineInfo& line) {
    FC_reply_line = chat_reply_line_of(line);
}

bool TNY_chat_tab_sender::within_send_limit(const QString& text) {
    return !is_chat_text_too_long(*config(), text);
}

// Builds the object by hand instead of through a JSON class because the order of the members is
// fixed. Keys and values both pass through json_escape_string, and values that do not apply are
// still written, as empty strings. Without a room the result is an empty string, not "{}".
QString TNY_chat_tab_sender::PL_make_json_data(const QStringList& targets,
                                               const QString& thread_key) const {
    const TNY_chat_room_item* r = room();
    if (!r) return {};
    // "open" wins over "agile": a room that is open and also has an upper room key is sent as
    // "open". A room that is neither leaves chatGubun empty.
    QString gubun;
    if (r->Fchat_gubun == QLatin1String("open"))
        gubun = QStringLiteral("open");
    else if (!r->Fupper_room_key.isEmpty())
        gubun = QStringLiteral("agile");
    const std::pair<const char*, QString> pairs[] = {
        {"chatGubun", gubun},
        {"agileCode", r->room_key()},
        {"upperRoomKey", r->Fupper_room_key},
        {"sendDevice", QStringLiteral("P")},
        {"targetID", targets.join(u'|')},
        {"open_title", r->Fopen_title},
        {"agile_title", r->Fagile_title},
        {"open_owner", r->Fopen_owner},
        {"threadKey", thread_key},
    };
    QStringList members;
    for (const auto& [key, value] : pairs)
        members << json_escape_string(QString::fromLatin1(key)) + u':' + json_escape_string(value);
    return u'{' + members.join(u',') + u'}';
}

// Stops the send only when three things hold: the input matched Env_chat_block_words, the match
// named a word, and Env_send_chat_block_words is empty. Any text in that last setting lets the
// line go on from here. It reads the input control itself, so without one nothing is blocked.
bool TNY_chat_tab_sender::PL_check_block_words_send() {
    const auto cfg = config();
    QString word;
    if (!controls.ED_chat ||
        !controls.ED_chat->check_chat_block_words(cfg->Env_chat_block_words, word))
        return false;
    if (word.isEmpty() || !cfg->Env_send_chat_block_words.isEmpty()) return false;
    hint(fill_text_argument(dictionary_text(60200), word), 3000);
    return true;
}

// Runs once per loaded room. The flag is also set when no offline partner is found, so a partner
// who goes offline later is not announced until reset_room. With no room shown the flag stays
// clear and the next send tries again.
void TNY_chat_tab_sender::offline_check() {
    TNY_chat_room_item* r = room();
    if (FC_offline_line || !r) return;
    if (TNY_contacts_item* partner = offline_chat_partner(r)) {
        add_log(QStringLiteral("[PL_send_chat]SEND OFFLINE MSG | user_state - %1")
                    .arg(partner->user_state),
                3);
        if (calls.add_chat_custom_msg)
            calls.add_chat_custom_msg(r, QStringLiteral("OM"), partner->user_id);
    }
    FC_offline_line = true;
}

// Looks up who is on vacation and sends the vacation line for them, at most once per loaded room.
// A room that is not an ordinary chat returns before the flag is set.
void TNY_chat_tab_sender::vacation_check() {
    TNY_chat_room_item* r = room();
    // Once the room's check was made its stamp decides nothing: the server is not asked again
    // before every line.
    if (!r || !is_ordinary_chat(r) || FC_vacation_line) return;
    const auto& last = calls.check_vacation_line;
    const auto& user = calls.check_vacation_user;
    // With check_vacation_line unset the stamp is empty, and vacation_check_due decides on that
    // empty stamp and the current local hour.
    const QString stamp = last ? last(r) : QString();
    if (vacation_check_due(stamp, local_hour_stamp()) && user) {
        const QString who = user(r->Fattend_ids, r->Fchat_gubun);
        if (!who.isEmpty())
            if (TNY_ns_packet_object* client = ns())
                send_vacation_line(*client, r, who, controls.form);
    }
    // Set whatever the outcome: not due, nobody on vacation, or no client to send through.
    FC_vacation_line = true;
}

// Gets the key a new line is sent under. An empty result means the line must not be sent; the
// notice has been shown by then, so callers just return. The argument only fills the notice and
// does not affect the key.
QString TNY_chat_tab_sender::line_key_for(const QString& what) {
    auto server = calls.get_recv_line_key ? calls.get_recv_line_key
                                          : chat_window_calls().main.get_recv_line_key;
    const QString key = make_send_line_key(room(), server);
    if (key.isEmpty()) hint(fill_text_argument(dictionary_text(600237), what), 3000);
    return key;
}

// Puts the tab back into a typing state, after refusals as well as after sends. A given text, such
// as a translation, leaves the scroll position alone; typed input jumps to the bottom.
void TNY_chat_tab_sender::after_send(bool given) {
    TOnChatRichEdit* edit = controls.ED_chat;
    if (!edit) return;
    if (!edit->isVisible()) edit->show();
    if (!given && controls.VIEW_chat) controls.VIEW_chat->GotoBottom();
    edit->setFocus();
}

// The steps run in a fixed order: schedule command, mentions, network, clean-up of the text,
// length, blocked words, room checks, line key, reply wrapping, packet. Each refusal returns false
// before the input is cleared. Mentions, reply line and input are reset only after send_chat_data
// has accepted the line, so add new checks above that call.
bool TNY_chat_tab_sender::PL_send_chat(bool use_given, bool own_translation, const QString& given) {
    TOnChatRichEdit* edit = controls.ED_chat;
    if (!use_given && !edit) return false;
    QString text = use_given ? given : edit->convert_object_string();
    TNY_chat_room_item* r = room();
    const auto cfg = config();
    // The schedule command is the whole trimmed input, a slash followed by text 8000717; with more
    // words after it the line is sent as ordinary text. It returns before the guard below exists,
    // so after_send does not take the focus back from the page just opened.
    if (r && r->Fchat_gubun != QLatin1String("open") && cfg->Env_visible_schedule &&
        text.trimmed() == u'/' + dictionary_text(8000717)) {
        PL_call_schedule(QStringLiteral("ADD"));
        return false;
    }
    // The destructor calls after_send on every return below, so new early exits need no focus
    // handling of their own.
    struct Finally {
        TNY_chat_tab_sender* self;
        bool given;
        ~Finally() { self->after_send(given); }
    } finally{this, use_given};

    const QStringList targets = take_mention_targets(text, FC_target_ids);
    TNYChatLineInfo* preview = calls.preview_line ? calls.preview_line() : nullptr;
    // Blank input may go on when an emoticon preview is shown, because the preview is then the
    // content. A given text skips this test but is still tested for blankness further down.
    if ((text.trimmed().isEmpty() && !preview && !use_given) || !r) return false;
    const bool alive = calls.network_alive ? calls.network_alive(cfg->Env_ns_ip)
                                           : is_network_alive(cfg->Env_ns_ip);
    if (!alive) {
        hint(dictionary_text(99341), 5000);
        return false;
    }
    // Done before the length check so that the limit counts the expanded text: "a", tab, "b" grows
    // from 3 characters to 7.
    text.remove(u'\v');
    text.replace(u'\t', QStringLiteral("\t    "));
    // Tested again because removing vertical tabs can leave nothing. Objects placed in the input
    // count as content even when the text around them is blank.
    if (text.trimmed().isEmpty() && !(edit && edit->get_object_count() > 0) && !preview)
        return false;
    if (!within_send_limit(text)) {
        // The line is too long for a chat: offered as a memo to the other members instead.
        if (question(controls.form,
                     fill_text_argument(dictionary_text(91733),
                                        QString::number(cfg->Env_send_chat_data_size)),
                     dictionary_text(500180)) &&
            calls.show_send_msg_form)
            calls.show_send_msg_form(r->Fattend_ids_noself, text);
        return false;
    }
    if (PL_check_block_words_send()) return false;

    // Hiding does not end the preview line's life: the tab keeps it until the next preview, so the
    // pointer can still be sent and saved below.
    if (preview && calls.hide_preview) calls.hide_preview();
    offline_check();
    vacation_check();
    // Asked for after all the refusals above, so a rejected text never requests a key.
    const QString line_key = line_key_for(text);
    if (line_key.isEmpty()) return false;

    int command = kChatPlain;
    if (use_given) command = own_translation ? kChatMyTranslate : kChatOtherTranslate;
    QString data = text, thread_key;
    // Both parts are needed: a reply line left behind while its bar is hidden must not turn an
    // ordinary line into a reply.
    const bool reply = FC_reply_line && controls.PA_tab_right_chat_reply &&
                       controls.PA_tab_right_chat_reply->isVisible();
    if (reply) {
        const TNY_chat_reply_line& l = *FC_reply_line;
        data = make_reply_text(l.line_key, l.line_type, l.sender_id,
                               l.no_text ? dictionary_text(2506) : l.text, text);
        // Replaces a translation command chosen above, so a translated text sent while the bar
        // shows goes out as a reply.
        command = kChatReply;
        // A reply joins the quoted line's thread, or starts one under that line's own key. Quoting
        // K2 from thread K1 gives K1; quoting K1, which has no thread, gives K1 too.
        thread_key = l.thread_key.isEmpty() ? l.line_key : l.thread_key;
    }
    const QString json = PL_make_json_data(targets, thread_key);
    add_log(QStringLiteral("enter-") + r->room_key(), 3);
    add_log(QStringLiteral("enter-") + r->room_key(), 3);
    TNY_ns_packet_object* client = ns();
    if (!client || !send_chat_data(*client, SB_CHAT_DATA, command, r, &FC_chat_font, data, true,
                                   line_key, preview, controls.form, true, nullptr, false, json))
        return false;
    // Cleared only now: a missing line key or a refused packet leaves the text to send again.
    if (!use_given && edit) edit->Clear();
    if (preview) PL_save_recent_emoticon(*preview);
    FC_target_ids.clear();
    // Uses the value taken before sending, so the bar is closed only if this line really was the
    // reply. The reset ends the life of the quoted line, which has already been copied into data.
    if (reply) {
        controls.PA_tab_right_chat_reply->hide();
        if (controls.BTN_capture) controls.BTN_capture->setEnabled(true);
        FC_reply_line.reset();
    }
    return true;
}

// Three forms come out of the two arguments: text alone goes without a font, a line that is not a
// picture goes with its text and the chat font, and a picture goes as its key without a font. It
// does not touch the main input, the mentions or the reply bar.
bool TNY_chat_tab_sender::PL_send_chat_data(const QString& text, TNYChatLineInfo* line,
                                            bool picture) {
    TNY_chat_room_item* r = room();
    if ((!line && text.trimmed().isEmpty()) || !r) return false;
    offline_check();
    vacation_check();
    const QString key = line_key_for(text);
    if (key.isEmpty()) return false;
    const bool as_picture = picture && line;
    // An image key "k7" becomes "/k7/", and the text argument is then used only for the line key
    // notice.
    const QString data = as_picture ? u'/' + line->extra().image_key + u'/' : text;
    // The font goes only with a line sent as itself.
    const TNYChatViewFontInfo* font = line && !picture ? &FC_chat_font : nullptr;
    TNY_ns_packet_object* client = ns();
    return client && send_chat_data(*client, SB_CHAT_DATA, kChatPlain, r, font, data, true, key,
                                    line, controls.form, true, nullptr, as_picture, {});
}

// Quotes the line passed in rather than FC_reply_line, so a reply the user is preparing in the bar
// stays as it is, and so do the typed input and its mentions.
bool TNY_chat_tab_sender::PL_send_recommend(const QString& answer,
                                            const TNY_chat_reply_line& question) {
    TNY_chat_room_item* r = room();
    if (!r) return false;
    // Declared after the room check, so each exit from here on returns the focus to the input.
    struct Finally {
        TNY_chat_tab_sender* self;
        ~Finally() {
            if (self->controls.ED_chat) self->controls.ED_chat->setFocus();
        }
    } finally{this};
    const auto cfg = config();
    const bool alive = calls.network_alive ? calls.network_alive(cfg->Env_ns_ip)
                                           : is_network_alive(cfg->Env_ns_ip);
    if (!alive) {
        hint(dictionary_text(99341), 5000);
        return false;
    }
    if (PL_check_block_words_send()) return false;
    TNYChatLineInfo* preview = calls.preview_line ? calls.preview_line() : nullptr;
    if (preview && calls.hide_preview) calls.hide_preview();
    offline_check();
    vacation_check();
    const QString line_key = line_key_for(answer);
    if (line_key.isEmpty()) return false;
    const QString data =
        make_reply_text(question.line_key, question.line_type, question.sender_id,
                        question.no_text ? dictionary_text(2506) : question.text, answer);
    // Same thread rule as in PL_send_chat, with an empty target list because a recommended answer
    // carries no mentions.
    const QString json = PL_make_json_data(
        {}, question.thread_key.isEmpty() ? question.line_key : question.thread_key);
    TNY_ns_packet_object* client = ns();
    return client && send_chat_data(*client, SB_CHAT_DATA, kChatReply, r, &FC_chat_font, data, true,
                                    line_key, preview, controls.form, true, nullptr, false, json);
}

// Entries are the subject and the file name joined by a backslash: "cats" and "1.gif" give
// "cats\1.gif".
void TNY_chat_tab_sender::PL_save_recent_emoticon(const TNYChatLineInfo& line) {
    save_recent_emoticon(line.extra().Subject + u'\\' + line.file_name);
}

// Null covers every way of not getting a line: no room, not an existing file (a folder included),
// a refused extension or size, no line key, or no line from the tab. The file tests come before
// the key request, so a refused file uses no key.
TNYChatLineInfo* TNY_chat_tab_sender::PL_send_file_at_chat_tab(const QString& path) {
    TNY_chat_room_item* r = room();
    const QFileInfo info(path);
    if (!r || !info.isFile()) return nullptr;
    const auto cfg = config();
    // Only the part after the last dot counts: "a.tar.gz" is checked as "GZ".
    const QString ext = info.suffix().toUpper();
    if (!is_send_file_ext_allowed(cfg->Env_send_file_ext, ext)) {
        hint(fill_text_argument(dictionary_text(8000556), ext), 3000);
        // Holds the caller until the notice has been seen; in a paste of several files the next
        // refusal would otherwise follow at once.
        wait_hint();
        return nullptr;
    }
    if (is_send_file_too_large(*cfg, info.size())) {
        hint(info.fileName() + u'\r' +
                 fill_text_argument(dictionary_text(12303), QString::number(cfg->Env_max_filesize)),
             3000);
        wait_hint();
        return nullptr;
    }
    const QString key = line_key_for(info.fileName());
    if (key.isEmpty()) return nullptr;
    TNY_chat_params p;
    fill_file_send_params(p, r, info, key);
    // The thumbnail step below is given this folder, so it is created first. mkpath also succeeds
    // when the folder already exists.
    QDir().mkpath(r->Froom_cache_dir);
    add_log(QStringLiteral("[before filename=%1").arg(path), 0);
    if (is_picture_file_ext(ext)) {
        p.viewctrl_kind = vck_picture;
        // 250 by 250 applies only when there is no chat view to supply its own picture size.
        const int w = controls.VIEW_chat ? controls.VIEW_chat->ResizeImageWidth : 250;
        const int h = controls.VIEW_chat ? controls.VIEW_chat->ResizeImageHeight : 250;
        p.chat_image_data = image_to_thumbnail_data(r->Froom_cache_dir, path, w, h);
    }
    // The user is asked only for file sizes where the settings allow this transfer; otherwise
    // ftp_p2p keeps the value it already had.
    if (cfg->get_use_ftp_p2p(info.size()))
        p.ftp_p2p =
            question(controls.form, fill_text_argument(dictionary_text(91710), info.fileName()));
    TNYChatLineInfo* line = calls.add_chat_at_chat_tab ? calls.add_chat_at_chat_tab(p) : nullptr;
    add_log(QStringLiteral("[after filename=%1").arg(path), 0);
    return line;
}

void TNY_chat_tab_sender::PL_paste_files_at_chat_tab() {
    const QStringList paths = clipboard_local_files(QApplication::clipboard()->mimeData());
    if (paths.isEmpty()) return;
    // The number shown counts the clipboard's entries, so a folder counts as one however many
    // files it adds to the loop below.
    if (!question(controls.form,
                  fill_text_argument(dictionary_text(10068), QString::number(paths.size()))))
        return;
    // The result is ignored on purpose of the loop: a refused file does not stop the ones after
    // it.
    for (const QString& file : files_of_dropped_paths(paths)) PL_send_file_at_chat_tab(file);
}

QString schedule_default_options() {
    return QString::fromLatin1(kScheduleOptions);
}

// The type's options are written before anything can fail further on, so judge success by the
// returned address and not by options. Only "ADD" needs a client; other types just read the
// settings.
QString schedule_page_url(TNY_ns_packet_object* ns, TNY_chat_room_item* room, const QString& type,
                          TNY_form* form, const TNYChatViewFontInfo* font, QString* options) {
    if (!room) return {};
    const auto cfg = config();
    QString url;
    if (type == QLatin1String("ADD")) {
        url = cfg->Env_schedule_add_url;
        if (options) *options = cfg->Env_schedule_add_url_opt;
        if (url.isEmpty()) url = cfg->Env_schedule_host + QString::fromLatin1(kSchedulePath);
        // The room is told before the address is returned, and a refused line means no page. The
        // line carries no text and no line key; the command alone gives its meaning.
        if (!ns || !send_chat_data(*ns, SB_CHAT_DATA, TNY_chat_tab_sender::kChatSchedule, room,
                                   font, {}, true, {}, nullptr, form, true, nullptr, false, {}))
            return {};
    } else {
        url = cfg->Env_schedule_call_url;
        if (options) *options = cfg->Env_schedule_call_url_opt;
        if (url.isEmpty()) return {};
    }
    return fill_schedule_url(url, *room);
}

bool TNY_chat_tab_sender::PL_call_schedule(const QString& Atype) {
    TNY_chat_room_item* r = room();
    const QString url = schedule_page_url(ns(), r, Atype, controls.form, nullptr, nullptr);
    // The empty address also covers a missing room, which is why r can be used below without a
    // test of its own.
    if (url.isEmpty() || !calls.show_web_form) return false;
    calls.show_web_form(r->room_key(), schedule_default_options(), url);
    return true;
}

QStringList choose_files_to_send(QWidget* owner, bool* dialog_open) {
    // Keeps the flag true for the whole call, including an answer from the answering seam. The
    // dialog is created later and so destroyed earlier, which means the flag falls only once the
    // dialog is gone.
    struct Open {
        bool* flag;
        explicit Open(bool* f) : flag(f) {
            if (flag) *flag = true;
        }
        ~Open() {
            if (flag) *flag = false;
        }
    } open(dialog_open);
    TNY_dialog_question q;
    q.kind = udk_file_dialog;
    q.owner = owner;
    q.texts = {{QStringLiteral("mode"), QStringLiteral("open_files")},
               {QStringLiteral("filter"), dictionary_text(3001)}};
    // An answer, even a cancelled one, ends the call here without a real dialog. Empty lines are
    // skipped, so a trailing line break does not add an empty path.
    if (const auto answer = ask_dialog_answerer(q))
        return answer->result == umk_ok ? answer->text.split(u'\n', Qt::SkipEmptyParts)
                                        : QStringList();
    TVelmor_OpenDialog dialog(owner);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    // Qt takes the pattern from the parentheses, so the text is only a label and files of every
    // name match.
    dialog.setNameFilter(dictionary_text(3001) + QStringLiteral(" (*)"));
    dialog.setFilter(dialog.filter() & ~QDir::Hidden);
    dialog.setSizeGripEnabled(true);
    // The names are copied before the dialog goes; the window is enabled again with it.
    return dialog.ExecuteDlg(owner ? owner->window() : nullptr) ? dialog.selectedFiles()
                                                                : QStringList();
}
