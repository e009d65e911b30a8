// TFM_chat: sending what the user wrote - the checks, the offline and vacation notices, the
// line key, the chat command, the JSON options and the hand-over to send_chat_data; attaching
// files and the favourite stickers.
//
// The typed text stays in the input box until send_chat_data accepted the line, so a refusal
// or a missing line key never loses what the user wrote.
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QTextStream>

#include "chatview/on_chat_view.h"
#include "config/dadi_config.h"
#include "controls/graphic_button.h"
#include "core/common_helpers_text.h"
#include "core/date_time.h"
#include "core/folders.h"
#include "core/html_text.h"
#include "core/log_thread.h"
#include "core/process_state.h"
#include "core/text_lookup.h"
#include "dialogs/msgbox.h"
#include "edits/on_chat_rich_edit.h"
#include "forms/picture_helpers.h"
#include "messages/chat_out.h"
#include "messages/chat_send_rules.h"
#include "messages/pending_uploads.h"
#include "messages/window_calls.h"
#include "model/chat_line_record.h"
#include "model/chat_room_item.h"
#include "model/contacts_item.h"
#include "net/network_component.h"
#include "ns/ns_client.h"
#include "ns/ns_records.h"
#include "room/chat_form.h"
#include "room/chat_form_calls.h"

namespace {

// The not-sent file line's failure text: the file was changed or removed meanwhile.
constexpr int kUploadCutText = 10000996;
// The not-sent text line's: the server never confirmed it; its button sends it again.
constexpr int kLineUnsentText = 10000998;

constexpr int kChatNewChat = 15030;
constexpr int kChatMyTranslate = 15777;
constexpr int kChatOtherTranslate = 15778;
constexpr int kChatReply = 15784;

}  // namespace

QString TFM_chat::PL_make_json_data(const QStringList* targets, const QString& thread_key,
                                    const QString& target_ids) const {
    return room_line_json(FC_room_item, targets ? targets->join(u'|') : target_ids, thread_key);
}

QString room_line_json(const TNY_chat_room_item* room, const QString& ids,
                       const QString& thread_key) {
    if (!room) return {};
    const QString gubun =
        room->Fupper_room_key.isEmpty() ? room->Fchat_gubun : QStringLiteral("agile");
    const std::pair<const char*, QString> pairs[] = {
        {"chatGubun", gubun},
        {"agileCode", room->room_key()},
        {"upperRoomKey", room->Fupper_room_key},
        {"sendDevice", QStringLiteral("P")},
        {"targetID", ids},
        {"open_title", room->Fopen_title},
        {"agile_title", room->Fagile_title},
        {"threadKey", thread_key},
        {"open_owner", room->Fopen_owner},
    };
    QStringList members;
    for (const auto& [key, value] : pairs)
        members << json_escape_string(QString::fromLatin1(key)) + u':' + json_escape_string(value);
    return u'{' + members.join(u',') + u'}';
}

void TFM_chat::offline_notice() {
    TNY_chat_room_item* room = FC_room_item;
    if (FC_offline_line || !room) return;
    if (TNY_contacts_item* u = offline_chat_partner(room)) {
        add_log(
            QStringLiteral("[PL_send_chat]SEND OFFLINE MSG | user_state - %1").arg(u->user_state),
            3);
        auto& add = chat_room_form_calls().add_chat_custom_msg;
        if (add) add(room, QStringLiteral("OM"), u->user_id);
    }
    FC_offline_line = true;
}

void TFM_chat::vacation_notice() {
    TNY_chat_room_item* room = FC_room_item;
    if (!room || !is_ordinary_chat(room) || FC_vacation_line) return;
    auto& calls = chat_room_form_calls();
    // Both checks ask servers with events running: the window may close and its room go.
    const QPointer<TFM_chat> guard(this);
    const auto gone = [&] { return !guard || FC_room_item != room; };
    const QString stamp = calls.check_vacation_line ? calls.check_vacation_line(room) : QString();
    if (gone()) return;
    if (vacation_check_due(stamp, local_hour_stamp()) && calls.check_vacation_user) {
        const QString ids = room->Fattend_ids, kind = room->Fchat_gubun;
        const QString user = calls.check_vacation_user(ids, kind);
        if (gone()) return;
        if (!user.isEmpty())
            if (TNY_ns_packet_object* ns = chat_room_ns())
                send_vacation_line(*ns, room, user, this);
        if (gone()) return;
    }
    // Also before 8 o'clock: a window opened early sends no vacation notice later.
    FC_vacation_line = true;
}

TNY_ns_packet_object* TFM_chat::connected_ns() {
    TNY_ns_packet_object* ns = chat_room_ns();
    if (!ns || !ns->Connected()) {
        chat_hint(this, dictionary_text(500324), 5000);
        return nullptr;
    }
    const QString& host = config()->Env_ns_ip;
    auto& alive = chat_room_form_calls().network_alive;
    if (!(alive ? alive(host) : is_network_alive(host))) {
        chat_hint(this, dictionary_text(99341), 5000);
        return nullptr;
    }
    return ns;
}

QString TFM_chat::prepare_send(const QString& what) {
    // The notices and the key are asked of servers with events running: a window closed or a
    // room gone meanwhile sends nothing (the caller sees no key and leaves the window alone).
    const QPointer<TFM_chat> guard(this);
    TNY_chat_room_item* const room = FC_room_item;
    const auto gone = [&] { return !guard || !room || FC_room_item != room || form_close; };
    offline_notice();
    if (gone()) return {};
    vacation_notice();
    if (gone()) return {};
    const QString key = make_send_line_key(room, chat_window_calls().main.get_recv_line_key);
    if (gone()) return {};
    if (key.isEmpty()) chat_hint(this, fill_text_argument(dictionary_text(600237), what), 3000);
    return key;
}

void TFM_chat::after_send_ui(bool given_text) {
    if (!ED_chat->isVisible() && !form_close) ED_chat->show();
    if (!given_text) VIEW_chat->GotoBottom();
    ED_chat->setFocus();
    add_log(QStringLiteral("chat_send - end"), 3);
}

void TFM_chat::PL_set_reply_line(const TNYChatLineInfo& line) {
    auto r = std::make_unique<TReplyLine>();
    r->line_key = line.Linekey;
    r->line_type = line.line_type;
    r->sender_id = line.sender_id;
    r->text = line.Text;
    r->thread_key = line.extra().ThreadKey;
    r->no_text = line.StyleNo == -4 || line.ViewCtrlKind == vck_picture || line.bigemoticon;
    // The same line again leaves the panel as it is.
    if (FC_reply_line && FC_reply_line->line_key == r->line_key && PA_chat_reply->isVisible())
        return;
    FC_reply_line = std::move(r);
    PL_reply_panel_set();
}

void TFM_chat::PL_send_chat(bool given_text, bool own_line, const QString& given) {
    add_log(QStringLiteral("chat_send - start"), 3);
    if (form_close) return;
    // The send asks servers with events running: a close meanwhile frees the window only once
    // the send is done with it (Enter reaches here without the send button's hold).
    const TDeleteHold hold(this);
    QString text = given_text ? given : ED_chat->convert_object_string();
    TNY_chat_room_item* room = FC_room_item;
    const auto cfg = config();
    if (room && room->Fchat_gubun != QLatin1String("open") && cfg->Env_visible_schedule &&
        text.trimmed() == u'/' + dictionary_text(8000717)) {
        PL_call_schedule(QStringLiteral("ADD"));
        return;
    }
    struct Finally {
        TFM_chat* self;
        bool given;
        ~Finally() { self->after_send_ui(given); }
    } finally{this, given_text};

    const QStringList targets = take_mention_targets(text, FC_target_ids);
    TNYChatLineInfo* sticker = given_text ? nullptr : sticker_preview();
    if (!room || (text.trimmed().isEmpty() && !given_text && !sticker)) return;
    TNY_ns_packet_object* ns = connected_ns();
    if (!ns) return;
    text.remove(u'\v');
    text.replace(u'\t', QStringLiteral("\t    "));
    if (text.trimmed().isEmpty() && ED_chat->get_object_count() == 0 && !sticker) return;
    if (is_chat_text_too_long(*cfg, text)) {
        // Said, not swallowed: the user would otherwise not know why nothing went out.
        chat_hint(this,
                  fill_text_argument(dictionary_text(8691002),
                                     QString::number(cfg->Env_send_chat_data_size)),
                  3000);
        return;
    }
    if (!given_text && PL_check_block_words()) return;
    FC_send_emo_lineinfo = sticker;
    VIEW_chat->current_gif_stop();

    add_log(QStringLiteral("chat_send - offline check start"), 3);
    add_log(QStringLiteral("chat_send - recv_line_key start"), 3);
    const QString line_key = prepare_send(text);
    add_log(QStringLiteral("chat_send - recv_line_key end"), 3);
    if (line_key.isEmpty()) return;

    int command = kChatNewChat;
    if (given_text) {
        command = own_line ? kChatMyTranslate : kChatOtherTranslate;
    } else if (VIEW_chat->LineCount() < 10) {
        for (int i = 0; i < VIEW_chat->LineCount(); ++i)
            if (const TNYChatLineInfo* l = VIEW_chat->PeekChatLineInfo(i);
                l && l->line_type == QLatin1String("U")) {
                command = 0;
                break;
            }
    }
    QString data = text, thread_key;
    const bool reply = PA_chat_reply->isVisible() && FC_reply_line;
    if (reply) {
        const TReplyLine& r = *FC_reply_line;
        data = make_reply_text(r.line_key, r.line_type, r.sender_id,
                               r.no_text ? dictionary_text(2506) : r.text, text);
        command = kChatReply;
        thread_key = r.thread_key.isEmpty() ? r.line_key : r.thread_key;
    }
    const QString json = PL_make_json_data(&targets, thread_key);
    add_log(QStringLiteral("chat_send - chat_data_send start"), 3);
    const bool sent =
        send_chat_data(*ns, SB_CHAT_DATA, command, room, &FC_chat_font, data, true, line_key,
                       FC_send_emo_lineinfo, this, true, nullptr, false, json);
    FC_send_emo_lineinfo = nullptr;
    if (!sent) return;
    add_log(QStringLiteral("chat_send - chat_data_send end"), 3);
    if (!given_text) ED_chat->Clear();
    if (sticker) {
        // Hidden only now: a refused line keeps the chosen sticker to send again.
        PL_save_favor_emoticon(sticker->extra().Subject + u'\\' + sticker->file_name);
        VIEW_chat->EmoticonInfoVisible = false;
        VIEW_chat->refresh_validate(0);
    }
    FC_target_ids.clear();
    if (reply) {
        PA_chat_reply->hide();
        BTN_capture->setEnabled(true);
        FC_reply_line.reset();
    }
    if (PA_chat_recommend->isVisible()) BTN_chat_recommend_closeClick();
}

void TFM_chat::PL_show_sticker_preview(TNYChatLineInfo& line, const QString& picture_file) {
    if (form_close) return;
    if (!picture_file.isEmpty()) VIEW_chat->add_info_image(dictionary_text(91631), picture_file);
    VIEW_chat->EmoticonInfoCaption = dictionary_text(91631);
    VIEW_chat->SetSelectLineinfo(&line);
    BTN_send->setEnabled(true);
    ED_chat->setFocus();
}

void TFM_chat::PL_emo_select(const TNYChatLineInfo* line) {
    if (!line || form_close) return;
    if (line->extra().Subject != QLatin1String("default")) {
        TNYChatLineInfo sticker;
        fill_sticker_line(*line, sticker);
        PL_show_sticker_preview(sticker, line->file_name);
        return;
    }
    if (VIEW_chat->EmoticonInfoVisible) {
        VIEW_chat->EmoticonInfoVisible = false;
        VIEW_chat->current_gif_stop();
        VIEW_chat->refresh_validate(0);
    }
    insert_richedit_emoticon(ED_chat, ED_chat->Color(), line->extra().image_key, line->image_index);
    ED_chat->setFocus();
}

void fill_sticker_line(const TNYChatLineInfo& picked, TNYChatLineInfo& sticker) {
    // The sticker travels as "<group>\<file>": the bare file name, the picture shown.
    sticker.extra_w().Subject = picked.extra().Subject;
    sticker.file_name = QFileInfo(picked.file_name).fileName();
    sticker.extra_w().image_key = picked.extra().image_key;
    sticker.image_index = picked.image_index;
    sticker.bigemoticon = true;
    sticker.StyleNo = -4;
}

TNYChatLineInfo* TFM_chat::sticker_preview() const {
    return VIEW_chat->EmoticonInfoVisible ? VIEW_chat->SelectLineinfo() : nullptr;
}

TNYChatLineInfo* TFM_chat::PL_add_file(const QString& path) {
    const QFileInfo info(path);
    TNY_chat_room_item* room = FC_room_item;
    if (!room || !info.isFile()) return nullptr;
    const auto cfg = config();
    const QString ext = info.suffix().toUpper();
    if (!is_send_file_ext_allowed(cfg->Env_send_file_ext, ext)) {
        chat_hint(this, fill_text_argument(dictionary_text(8000556), u'.' + info.suffix()), 3000);
        return nullptr;
    }
    const QPointer<TFM_chat> guard(this);
    const bool p2p = cfg->get_use_ftp_p2p(info.size()) &&
                     showmodal_dialog(this, nullptr, {},
                                      fill_text_argument(dictionary_text(91710), info.fileName()),
                                      dictionary_text(90978), dictionary_text(90979)) == umk_ok;
    // The question runs events: the window may have closed and let its room go.
    if (!guard || FC_room_item != room) return nullptr;
    if (!p2p && is_send_file_too_large(*cfg, info.size())) {
        chat_hint(
            this,
            info.fileName() + u'\r' +
                fill_text_argument(dictionary_text(12303), QString::number(cfg->Env_max_filesize)),
            3000);
        return nullptr;
    }
    const QString key = prepare_send(info.fileName());
    if (key.isEmpty()) return nullptr;
    TNY_chat_params p;
    fill_file_send_params(p, room, info, key);
    p.ftp_p2p = p2p;
    QDir().mkpath(room->Froom_cache_dir);
    add_log(QStringLiteral("[before filename=%1").arg(path), 0);
    if (is_picture_file_ext(ext)) {
        p.viewctrl_kind = vck_picture;
        p.chat_image_data = image_to_thumbnail_data(
            room->Froom_cache_dir, path, VIEW_chat->ResizeImageWidth, VIEW_chat->ResizeImageHeight);
    }
    // Kept before the upload starts: a kill during it leaves the entry for the restart.
    note_pending_upload(
        {room->room_key(), key, info.absoluteFilePath(), info.size(), p.last_line_numdate, p2p});
    TNYChatLineInfo* line = PL_add_chat(&p, nullptr, false);
    add_log(QStringLiteral("[after filename=%1").arg(path), 0);
    return line;
}

void TFM_chat::PL_show_pending_uploads() {
    if (FC_pending_uploads_shown || form_close || !FC_room_item || FC_blink_form) return;
    FC_pending_uploads_shown = true;
    // Once the history read has ended: the view lays its rows out again then.
    post_deferred("TFM_chat.PL_show_pending_uploads", [this] {
        if (form_close || !FC_room_item) return;
        show_pending_uploads(FC_room_item);
        show_unconfirmed_lines(FC_room_item);
    });
}

void TFM_chat::PL_show_line_unsent(const QString& line_key) {
    if (form_close) return;
    TNYChatLineInfo* line = VIEW_chat->find_linekey(line_key, false, false);
    if (!line || line->DownloadState == rdsError) return;
    line->DownloadState = rdsError;
    line->ClickDownloadState = rdsError;
    if (line->StyleNo != lk_file) line->extra_w().Subject = dictionary_text(kLineUnsentText);
    VIEW_chat->ReformatDrawInfo(line->DrawLineInfo);
}

void TFM_chat::show_unconfirmed_lines(TNY_chat_room_item* room) {
    // Shown as not sent by this run, while the window was closed.
    for (int i = 0; i < VIEW_chat->LineCount(); ++i)
        if (const TNYChatLineInfo* l = VIEW_chat->PeekChatLineInfo(i);
            l && l->DownloadState != rdsError && is_unsent_line(l->Linekey))
            PL_show_line_unsent(l->Linekey);
    // An earlier run stored the line and died before the server's answer with its key, and
    // the servers' lines since did not bring it (it would have taken their key): it goes again
    // once under its key, which the server keeps once. A file line is the pending uploads'.
    // A file whose upload ended and whose record went, but whose answer a kill cut off: the
    // record goes again (the pending uploads entry is struck off by its answer).
    auto lines = std::make_shared<std::vector<TUnconfirmedLine>>();
    for (auto& [key, text] : room->unconfirmed_own_lines()) lines->push_back({key, text, false});
    for (auto& [key, description] : room->unconfirmed_own_lines(true))
        lines->push_back({key, description, true});
    send_unconfirmed_lines(room, std::move(lines), 0);
}

void TFM_chat::send_unconfirmed_lines(TNY_chat_room_item* room,
                                      std::shared_ptr<std::vector<TUnconfirmedLine>> lines,
                                      size_t from) {
    // A killed run can leave hundreds: they go a few at a time, the window answering between.
    constexpr size_t kSlice = 16;
    TNY_ns_packet_object* ns = chat_room_ns();
    size_t i = from;
    for (; i < lines->size() && i < from + kSlice; ++i) {
        const TUnconfirmedLine& l = (*lines)[i];
        if (is_unanswered_line(l.key) || is_unsent_line(l.key)) continue;
        add_log(
            QStringLiteral("[show_unconfirmed_lines] %1 key[%2]")
                .arg(l.file_record ? QStringLiteral("file record") : QStringLiteral("line"), l.key),
            3);
        const bool sent = ns && (l.file_record ? send_file_record_again(*ns, room, l.key, l.text)
                                               : send_line_again(*ns, room, l.key, l.text, true));
        if (!sent) PL_show_line_unsent(l.key);
    }
    if (i >= lines->size()) return;
    post_deferred("send_unconfirmed_lines", [this, room, lines = std::move(lines), i]() mutable {
        // The window shows another room now: the rest go when this one opens again.
        if (FC_room_item == room) send_unconfirmed_lines(room, std::move(lines), i);
    });
}

void TFM_chat::show_pending_uploads(TNY_chat_room_item* room) {
    for (const TNY_pending_upload& u : pending_uploads(room->room_key())) {
        // A line the window shows already is this window's own upload.
        if (VIEW_chat->find_linekey(u.line_key, false, false)) continue;
        // Its record went out and its line was stored: the NS client sends it again on a
        // renewed link, the room's first read after a restart (show_unconfirmed_lines).
        if (u.sent) {
            if (!is_unanswered_line(u.line_key)) forget_pending_upload(u.line_key);
            continue;
        }
        const QFileInfo info(u.path);
        const bool same = info.isFile() && info.size() == u.size;
        TNY_chat_params p;
        fill_file_send_params(p, room, info, u.line_key);
        p.last_line_numdate = u.stamp;
        p.ftp_p2p = u.p2p;
        if (same && is_picture_file_ext(info.suffix().toUpper())) {
            p.viewctrl_kind = vck_picture;
            p.chat_image_data =
                image_to_thumbnail_data(room->Froom_cache_dir, u.path, VIEW_chat->ResizeImageWidth,
                                        VIEW_chat->ResizeImageHeight);
        }
        // A changed or missing file is not sent on its own: its line starts as finished, so
        // that no layout queues it, and then shows the failure with its error button.
        if (!same) p.send_ctrl_kind = ukscc_auto;
        add_log(QStringLiteral("[PL_show_pending_uploads] %1 %2 [%3]")
                    .arg(same ? QStringLiteral("again") : QStringLiteral("not sent"), u.path,
                         u.line_key),
                0);
        TNYChatLineInfo* line = PL_add_chat(&p, nullptr, false);
        if (!line || same) continue;
        line->DownloadState = rdsError;
        line->ClickDownloadState = rdsError;
        line->savefile = false;
        line->extra_w().Subject = fill_text_argument(dictionary_text(kUploadCutText), u.path);
        // The row shows its buttons for the new state.
        VIEW_chat->ReformatDrawInfo(line->DrawLineInfo);
    }
}

void TFM_chat::PL_save_favor_emoticon(const QString& entry) {
    save_recent_emoticon(entry);
}
