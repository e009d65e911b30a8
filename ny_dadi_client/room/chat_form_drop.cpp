// TFM_chat: drops of users, text, links and files onto the window.
//
// A dropped link is only fetched when it is an http or https address whose picture name
// passes the shared name check; the download itself (size-capped) is the installed
// download_picture call. Nothing dropped is opened or run.
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

#include "chatview/on_chat_view.h"
#include "config/dadi_config.h"
#include "core/folders.h"
#include "core/log_thread.h"
#include "core/path_names.h"
#include "core/text_lookup.h"
#include "core/url_info.h"
#include "dialogs/msgbox.h"
#include "edits/on_chat_rich_edit.h"
#include "forms/picture_helpers.h"
#include "graphics/markup_pictures.h"
#include "messages/chat_out.h"
#include "messages/chat_send_rules.h"
#include "model/chat_room_item.h"
#include "room/chat_form.h"
#include "room/chat_form_calls.h"
#include "room/chat_form_open.h"

namespace {

// Bounds only the list in the question, not the files that are added: 30 files are listed by path,
// 31 are shown as the first path and the number 30.
constexpr int kMaxListedFiles = 30;

// The text with its first two "%s" replaced in order (an argument's own "%s" stays as it is).
QString fill_two(const QString& text, const QString& first, const QString& second) {
    // The search position moves along the template alone, so inserted text is never searched. With
    // "%s and %s more", "a%s.txt" and "30", the result is "a%s.txt and 30 more". Arguments without
    // a placeholder are dropped, and a third "%s" stays.
    QString out;
    int from = 0, n = 0;
    const QString args[] = {first, second};
    while (n < 2) {
        const int at = text.indexOf(QLatin1String("%s"), from);
        if (at < 0) break;
        out += text.mid(from, at - from) + args[n++];
        from = at + 2;
    }
    return out + text.mid(from);
}

// Matches anywhere in the text and in any case, so a sentence that contains a link passes too;
// HandleText tests the start of the text before it fetches.
bool is_web_address(const QString& text) {
    const QString upper = text.toUpper();
    return upper.contains(QLatin1String("HTTP:")) || upper.contains(QLatin1String("HTTPS:"));
}

}  // namespace

// The input turns read-only only while files are dragged. HandleDrop, HandleDragLeave, HandleFiles
// and HandleText each make it writable again; a new way for a drag to end must do the same, or the
// user can no longer type.
void TFM_chat::HandleDragEnter(const TNY_drop_keys& keys, const QPoint& point) {
    (void)keys, (void)point;
    add_log(QStringLiteral("[TFM_chat-HandleDropEnter]..."), 0);
    ED_chat->setReadOnly(FC_drop_target && FC_drop_target->IsFileDrop());
    if (!FC_blink_form) ShowForeground();
}

void TFM_chat::HandleDragOver(const TNY_drop_keys& keys, const QPoint& point,
                              Qt::DropAction& effect) {
    (void)keys, (void)point;
    // Setting IgnoreAction refuses the drag at this point; otherwise the effect stays as the
    // caller passed it in.
    if (FC_dialog_file_open || !config()->Env_send_file_yes) {
        effect = Qt::IgnoreAction;
        return;
    }
    ED_chat->setReadOnly(FC_drop_target && FC_drop_target->IsFileDrop());
    add_log(QStringLiteral("[TFM_chat-HandleDropOver-%1] %2").arg(int(effect)).arg(FC_drag_source),
            0);
}

void TFM_chat::HandleDrop(const TNY_drop_keys& keys, const QPoint& point) {
    (void)keys, (void)point;
    add_log(QStringLiteral("[TFM_chat-HandleDrop]..."), 0);
    ED_chat->setReadOnly(false);
}

void TFM_chat::HandleDragLeave() {
    add_log(QStringLiteral("[TFM_chat-HandleDropLeave]..."), 0);
    ED_chat->setReadOnly(false);
}

// Also takes the picture that HandleText downloaded, so both kinds of drop meet the same checks
// and the same question.
void TFM_chat::HandleFiles(const QStringList& files) {
    ED_chat->setReadOnly(false);
    FC_drag_source.clear();
    // Refused while a file dialog of the window is open or file sending is off, as the drag
    // was: a drop that got through anyway must not send.
    if (FC_dialog_file_open || !config()->Env_send_file_yes) return;
    FC_drop_file = files;
    // The list waits in FC_drop_file because the modal question belongs after the drop event, not
    // inside it.
    post_deferred("TFM_chat.HandleFiles(const Files : TStrings)", [this] { PL_drop_files(); });
}

void TFM_chat::PL_drop_files() {
    TNY_chat_room_item* room = FC_room_item;
    if (!room || form_close || FC_drop_file.isEmpty()) return;
    // The question and the files' lines run events: a close meanwhile frees the window after.
    const TDeleteHold hold(this);
    // The list is copied and the member emptied before the dialog runs events: a drop made
    // meanwhile can store its own list without changing this loop, and a further deferred call
    // with nothing new returns at once.
    const QStringList files = FC_drop_file;
    FC_drop_file.clear();
    QString picture;
    // Only a single regular file gets a preview. A folder, several files or an empty thumbnail
    // result leave picture empty, which selects the plain text question below.
    if (files.size() == 1 && QFileInfo(files.first()).isFile()) {
        const QString folder =
            get_home_db_dir(true) + QStringLiteral("cache/chat/") + room->room_key() + u'/';
        QDir().mkpath(folder);
        picture = image_to_thumbnail_data(folder, files.first(), VIEW_chat->ResizeImageWidth,
                                          VIEW_chat->ResizeImageHeight);
    }
    QString description = files.join(u'\n');
    if (files.size() > kMaxListedFiles)
        description =
            fill_two(dictionary_text(10000020), files.first(), QString::number(files.size() - 1));
    const TNY_modal_kind answer =
        picture.isEmpty() ? showmodal_dialog(this, nullptr, dictionary_text(500331), description,
                                             dictionary_text(90978), dictionary_text(90979))
                          : showmodal_dialog(this, nullptr, dictionary_text(500331), picture,
                                             dictionary_text(90978), dictionary_text(90979), {},
                                             QString::fromLatin1(kMsgboxPicture));
    // The hold keeps the object's memory valid but does not stop a close, so form_close is read
    // again after the dialog and before each file.
    if (answer != umk_ok || form_close) return;
    add_log(QStringLiteral("TM_workTimer] runs file...."), 0);
    for (const QString& f : files) {
        if (form_close) return;
        PL_add_file(f);
    }
    if (!form_close) ShowForeground();
}

void TFM_chat::PL_paste_clipboard_files() {
    if (!FC_room_item) return;
    const QStringList entries = clipboard_local_files(QApplication::clipboard()->mimeData());
    if (entries.isEmpty()) return;
    const TDeleteHold hold(this);
    // The number shown counts the clipboard entries read before the question; the files added are
    // those files_of_dropped_paths makes of these entries after the user agrees.
    if (showmodal_dialog(
            this, nullptr, {},
            fill_text_argument(dictionary_text(10068), QString::number(entries.size())),
            dictionary_text(90978), dictionary_text(90979)) != umk_ok)
        return;
    for (const QString& file : files_of_dropped_paths(entries)) {
        if (form_close) return;
        PL_add_file(file);
    }
}

void TFM_chat::HandleText(const QString& text, const QPoint& point) {
    (void)point;
    ED_chat->setReadOnly(false);
    add_log(QStringLiteral("[TFM_chat-HandleText] %1=%2").arg(FC_drag_source, text), 0);
    TNY_chat_room_item* room = FC_room_item;
    auto& calls = chat_room_form_calls();
    // Dragged users are looked for first, since their text would otherwise end up in the input.
    // With the call unset, the drop is handled as text or a link.
    const QString ids = calls.dragged_users ? calls.dragged_users() : QString();
    // The destructor empties FC_drag_source on every return below, so no branch has to do it.
    struct ClearSource {
        QString& name;
        ~ClearSource() { name.clear(); }
    } clear_source{FC_drag_source};
    if (!ids.isEmpty()) {
        add_log(QStringLiteral("[TFM_chat-HandleText-select_id] %1").arg(ids), 0);
        // The point is in screen coordinates and rect() in the input's own, hence the mapping.
        // Users dropped on the input itself invite nobody.
        const QPoint local = ED_chat->mapFromGlobal(point);
        if (!room || room->Fchat_gubun == QLatin1String("agile") || ED_chat->rect().contains(local))
            return;
        // Empty parts are skipped, so "a|b|" counts as 2 users.
        const int count = int(ids.split(u'|', Qt::SkipEmptyParts).size());
        if (showmodal_dialog(
                this, nullptr, fill_text_argument(dictionary_text(500332), QString::number(count)),
                dictionary_text(500333), dictionary_text(90978), dictionary_text(90979)) != umk_ok)
            return;
        QString accepted;
        int offline = 0;
        if (!check_chat_invite_users(this, ids, accepted, offline, nullptr, nullptr, false) ||
            accepted.isEmpty() || !FC_room_item)
            return;
        // The dialogs above ran events, so the room is read again and the earlier pointer is not
        // used.
        room = FC_room_item;
        // Types 1 and 8 open a chat with the accepted and the present users together; other types
        // invite into this room, and without a client nothing is sent. No separator is added
        // between the two id strings, so one of them has to bring the "|".
        if (room->Froom_type == 1 || room->Froom_type == 8) {
            add_log(QStringLiteral("[TFM_chat-HandleText] new user_id => %1").arg(accepted), 0);
            show_chat_form_of_users(
                accepted + (room->Froom_type == 1 ? room->Fattend_ids_noself : room->Fattend_ids),
                false, ucom_plain);
        } else if (TNY_ns_packet_object* ns = chat_room_ns()) {
            send_invite_user(*ns, room, accepted, this, true);
        }
        return;
    }
    if (!is_web_address(text)) {
        // Replaces everything in the input; the text is not inserted at the drop point.
        ED_chat->setPlainText(text);
        return;
    }
    const QString address = text.trimmed();
    const QString lower = address.toLower();
    // Only web addresses are fetched; any other scheme stays text.
    if (!lower.startsWith(QLatin1String("http://")) &&
        !lower.startsWith(QLatin1String("https://"))) {
        ED_chat->setPlainText(text);
        return;
    }
    const TWeb_URL_info info = get_url_info(QStringLiteral("GET"), address, false);
    const QString cut = is_image_file_ext(info.Params) ? address : url_without_query(info);
    const QString name = url_to_cache_file(cut, {});
    // A link that is no picture goes to the input whole: the cut address only names the cache
    // file of a picture, and without its query it may be another page.
    if (name.isEmpty() || !is_safe_path_name(name) || !is_image_file_ext(name)) {
        ED_chat->setPlainText(address);
        return;
    }
    if (!calls.download_picture) return;
    const QString folder = get_home_db_dir(true) + QStringLiteral("cache/web");
    QDir().mkpath(folder);
    const QString file = calls.download_picture(cut, folder);
    // An empty result leaves the input as it was. A downloaded picture is still only added after
    // the user agrees in PL_drop_files.
    if (!file.isEmpty()) HandleFiles({file});
}
