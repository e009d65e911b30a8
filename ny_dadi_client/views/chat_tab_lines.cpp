// TNY_chat_tab: lines reaching the shown room at run time, the typing label, the title with
// the member names and count, the read receipts, the reply bar and the pane's colours.
#include <QFile>
#include <QHash>
#include <QLabel>
#include <QPainter>
#include <QPixmap>

#include "chatlines/chat_style.h"
#include "chatview/on_chat_view.h"
#include "config/dadi_config.h"
#include "config/skin_paths.h"
#include "controls/gradient_panel.h"
#include "controls/graphic_button.h"
#include "controls/on_treeview_widget.h"
#include "core/log_thread.h"
#include "core/process_state.h"
#include "core/text_lookup.h"
#include "edits/on_chat_rich_edit.h"
#include "forms/ny_form.h"
#include "graphics/canvas.h"
#include "graphics/picture_loading.h"
#include "main_context/main_context.h"
#include "messages/chat_out.h"
#include "messages/chat_send_rules.h"
#include "messages/window_calls.h"
#include "model/chat_line_record.h"
#include "model/chat_room_item.h"
#include "model/contacts_item.h"
#include "model/user_names.h"
#include "rows/chat_line_builder.h"
#include "views/chat_input.h"
#include "views/chat_send.h"
#include "views/chat_tab.h"

namespace {

// The name loop in PL_display_attended_users_at_chat_tab tests this against the position in the id
// list, not against the names gathered. With seven known ids, one of them the own id, the title
// gets six names.
constexpr int kMaxTitleNames = 7;
constexpr int kTypingColour = 9405818;
constexpr int kReplyColour = 16316148;

QString display_name(const TNY_contacts_item* user) {
    return get_user_display_name_id(0, user);
}

// Null for an empty id as well as for an unknown one, so callers need a single test.
TNY_contacts_item* known_contact(const QString& id) {
    return id.isEmpty() ? nullptr : find_contacts_item_of_id(id);
}

// A BGR colour value as the widget colour.
QColor bgr(unsigned value) {
    // Red is the lowest byte and blue the third: kTypingColour, 9405818 or 0x8F857A, gives red
    // 122, green 133 and blue 143.
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

void set_back(QWidget* w, unsigned colour) {
    QPalette p = w->palette();
    p.setColor(QPalette::Window, bgr(colour));
    w->setPalette(p);
    // Without this Qt does not fill a plain child widget with its palette's window colour.
    w->setAutoFillBackground(true);
}

}  // namespace

// Adds one line to the transcript if it belongs to the shown room. An empty room_key skips the
// comparison, so the line goes to whatever room is shown; a different key is logged and the line
// dropped.
void TNY_chat_tab::PL_add_chat_at_chat_tab(TNY_chat_params* params, TNY_contacts_item* sender,
                                           const QString& room_key, bool insert) {
    if (!params || !chat_tab_room) return;
    if (!room_key.isEmpty() && room_key != chat_tab_room->room_key()) {
        add_log(QStringLiteral("PL_add_chat_at_chat_tab diff room_key. Aroom_key = %1, "
                               "self_select_room_key = %2")
                    .arg(room_key, chat_tab_room->room_key()),
                0);
        return;
    }
    // The tab keeps the running date, while add_chat works on the one inside params. It is lent to
    // params here and copied back by the destructor of the local object, which runs after add_chat
    // has finished.
    params->history_last_date = FC_select_tab_room_var.history_last_date;
    struct Finally {
        TNY_chat_params* p;
        QString& out;
        ~Finally() { out = p->history_last_date; }
    } finally{params, FC_select_tab_room_var.history_last_date};
    add_chat(VIEW_chat, chat_tab_room, *params, sender, insert);
}

// Command 15004 shows the typing text with the sender's name; any other command clears the label.
// For 15004 from a sender who is not a known contact the label keeps what it had.
void TNY_chat_tab::PL_add_info_at_chat_tab(int command, const QString& sender_id,
                                           const QString& sender_name) {
    (void)sender_name;
    if (command != 15004) {
        LA_typing->clear();
        return;
    }
    TNY_contacts_item* u = known_contact(sender_id);
    if (!u) return;
    LA_typing->setFixedWidth(260);
    LA_typing->setStyleSheet(QStringLiteral("color: %1;").arg(bgr(kTypingColour).name()));
    LA_typing->setText(fill_text_argument(dictionary_text(8000221), display_name(u)));
}

// Rooms whose Fchat_gubun is neither empty nor "chat" bring their description and names ready
// made. For the rest the names are put together here from the attendee ids.
void TNY_chat_tab::PL_display_attended_users_at_chat_tab() {
    TNY_chat_room_item* room = chat_tab_room;
    if (!room) return;
    const QString count_text = dictionary_text(8000135);
    if (!room->Fchat_gubun.isEmpty() && room->Fchat_gubun != u"chat") {
        BTN_chat_top_desc->SetCaption(room->Fopen_desc);
        BTN_chat_top_count->SetCaption(
            fill_text_argument(count_text, QString::number(room->Fattended_count)));
        BTN_chat_top_title->SetCaption(room->Fattend_names);
    } else {
        if (calls.search_ps) calls.search_ps(room->Fattend_ids);
        const QString own = own_user_id();
        QString names;
        bool alone = false;
        const QStringList ids = room->Fattend_ids_noself.split(u'|', Qt::SkipEmptyParts);
        // An empty list and a list holding just the own id both mean a room with oneself: the own
        // name becomes the title, and the count shows 1 whatever Fattended_count holds.
        if (ids.isEmpty()) {
            if (TNY_contacts_item* self = known_contact(own)) names = display_name(self);
            alone = true;
        } else if (ids.size() == 1 && ids[0] == own) {
            if (TNY_contacts_item* self = known_contact(own)) names = display_name(self);
            alone = true;
        } else {
            bool own_seen = false;
            for (int i = 0; i < ids.size(); ++i) {
                TNY_contacts_item* u = known_contact(ids[i].trimmed());
                if (!u) continue;
                // The own id is passed over the first time it is met, so the title names the
                // others.
                if (ids[i] == own && !own_seen) {
                    own_seen = true;
                } else {
                    names += display_name(u) + QStringLiteral(", ");
                }
                if (i + 1 >= kMaxTitleNames) break;
            }
            // Each name was added with a comma and a space behind it: "A, B, " is trimmed to "A,
            // B," and then loses its last comma.
            names = names.trimmed();
            if (names.endsWith(u',')) names.chop(1);
        }
        // A room with a title of its own shows the stored Fattend_names, not the names gathered
        // above. FC_form_caption takes the same text and is set in this branch alone.
        const QString title = room->Froom_title ? room->Fattend_names : names;
        BTN_chat_top_title->SetCaption(title);
        FC_form_caption = title;
        BTN_chat_top_count->SetCaption(fill_text_argument(
            count_text, alone ? QStringLiteral("1") : QString::number(room->Fattended_count)));
        BTN_chat_top_desc->SetCaption({});
    }
    // Ordinary rooms had their description emptied above, which hides the button here.
    BTN_chat_top_desc->setVisible(!BTN_chat_top_desc->Caption().isEmpty());
    for (QWidget* w :
         {static_cast<QWidget*>(BTN_chat_top_title), static_cast<QWidget*>(BTN_chat_top_count),
          static_cast<QWidget*>(BTN_chat_top_desc), static_cast<QWidget*>(TR_chat_list)})
        w->update();
}

// Reports the shown room as read, provided it belongs to this tab's form and the chat card is
// active. The early returns leave the read-pending flag as it is, so VIEW_chatEnter can try again
// later.
void TNY_chat_tab::PL_send_unread_at_chat_tab() {
    TNY_chat_room_item* room = chat_tab_room;
    if (!room || room->FMainForm != FMainForm || !FMainForm) return;
    if (!calls.chat_card_active || !calls.chat_card_active()) return;
    if (room == last_alerted_room() && calls.stop_flash) calls.stop_flash();
    set_chat_tab_read_pending(false);
    if (TNY_ns_packet_object* ns = ns_client()) send_unread_line_key(*ns, room);
}

// Switches the input and its buttons together and lets the input's placeholder text tell which
// state holds. The transcript's menu reads the input's enabled state to decide whether it offers
// pasting.
void TNY_chat_tab::PL_room_enabled_check(TNY_chat_room_item* room) {
    const bool open = !is_room_closed_for_input(room);
    for (QWidget* w : {static_cast<QWidget*>(BTN_chat_top_alert), static_cast<QWidget*>(BTN_emo),
                       static_cast<QWidget*>(BTN_font), static_cast<QWidget*>(BTN_file),
                       static_cast<QWidget*>(BTN_capture), static_cast<QWidget*>(BTN_workcard),
                       static_cast<QWidget*>(BTN_workdoc), static_cast<QWidget*>(ED_chat)})
        if (w) w->setEnabled(open);
    if (ED_chat) ED_chat->SetEmptyText(dictionary_text(open ? 91815 : 8000346));
}

void TNY_chat_tab::PL_show_reply_at_chat_tab(const TNYChatLineInfo& line) {
    // Must stay above the local variable of the same name: from there on sender means the contact,
    // not the tab's member.
    if (sender) sender->set_reply_line(line);
    set_back(PA_tab_right_chat_reply, kReplyColour);
    TNY_contacts_item* sender = nullptr;
    if (const auto& lookup = chat_window_calls().main.get_contacts_item_userid)
        sender = lookup(line.sender_id, false);
    else
        sender = known_contact(line.sender_id);
    IMG_user->setGeometry(16, 12, 24, 24);
    // The window colour first, then the person's picture over the bar's colour.
    QImage picture = gfx_new_bitmap(24, 24, clWindow);
    {
        QPainter p(&picture);
        p.drawImage(0, 0, member_picture(line.sender_id, 24, kReplyColour));
    }
    IMG_user->setPixmap(QPixmap::fromImage(picture));
    LA_reply_sender->setGeometry(16 + 24 + 4, 15, 300, 18);
    LA_reply_sender->setStyleSheet(
        QStringLiteral("color: %1;").arg(bgr(config()->Env_mention_color).name()));
    LA_reply_sender->setText(fill_text_argument(dictionary_text(8000140),
                                                sender ? display_name(sender) : line.sender_name));
    PA_tab_right_chat_reply->setFixedHeight(70);
    // A bar not shown yet has no width of its own: it takes the pane's.
    const int width =
        std::max(PA_tab_right_chat_reply->isVisible() ? PA_tab_right_chat_reply->width()
                                                      : PA_tab_right_chat_form->width(),
                 200);
    BTN_chat_reply_close->move(width - BTN_chat_reply_close->width() - 20,
                               (70 - BTN_chat_reply_close->height()) / 2);
    const int left = BTN_chat_reply_close->x();
    // The text ends 20 pixels before the close button. With a bar 600 wide and a button 20 wide,
    // left is 560 and the label gets 560 - 16 - 20 = 524.
    LA_reply_contents->setGeometry(16, 12 + 24 + 4, std::max(left - 16 - 20, 20), 18);
    LA_reply_contents->setStyleSheet(QStringLiteral("color: black;"));
    QString text = line.Text;
    // An emoticon line may carry no text. The dictionary's words then stand in for it, both in the
    // bar and in FC_reply_line.
    if (line.StyleNo == -4 && text.isEmpty()) text = dictionary_text(2506);
    LA_reply_contents->setText(text);
    FC_reply_line = std::make_unique<TReplyLine>();
    FC_reply_line->line_key = line.Linekey;
    FC_reply_line->sender_id = line.sender_id;
    FC_reply_line->text = text;
    FC_reply_line->style_no = line.StyleNo;
    PA_tab_right_chat_reply->show();
    // PL_room_enabled_check turns this button on again when it runs for an open room.
    BTN_capture->setEnabled(false);
}

// Uses the cached person picture, or the default one when there is none. QImage shares its data by
// reference count, so emptying the table later does not touch pictures already handed out.
QImage TNY_chat_tab::member_picture(const QString& user_id, int size, unsigned back) {
    QString file = cached_person_picture(user_id);
    if (file.isEmpty()) file = default_person_picture(user_id);
    // Shaped once per file, size and colour: rows repaint on every mouse move.
    static QHash<QString, QImage> pictures;
    const QString key = file + u'|' + QString::number(size) + u'|' + QString::number(back);
    auto it = pictures.find(key);
    if (it != pictures.end()) return *it;
    // Entries are not dropped singly: an insert that finds 513 pictures empties the table first,
    // and they are shaped again when next asked for.
    if (pictures.size() > 512) pictures.clear();
    QImage image = gfx_new_bitmap(size, size, TColor(back));
    // With no file at all the plain square in the back colour is the picture, and it is cached as
    // well.
    if (!file.isEmpty())
        gdi_draw_shaped_image_file(config()->get_person_shape_kind(), {0, 0, size, size}, image,
                                   false, config()->Env_person_shape_div,
                                   gfx_rgb_to_pixel(TColor(back)), false, file);
    return *pictures.insert(key, image);
}

QStringList TNY_chat_tab::visible_senders() const {
    QStringList out;
    const TNYChatDrawLineInfo* top = VIEW_chat->CurrentTopDrawinfo();
    for (int i = top ? top->DrawNo : 0; i < VIEW_chat->LineCount() && out.size() < 100; ++i)
        if (const TNYChatLineInfo* l = VIEW_chat->PeekChatLineInfo(i)) out << l->sender_id;
    return out;
}

void TNY_chat_tab::PL_modify_user_state_at_chat_tab(const QString& user_id, int state,
                                                    bool refresh) {
    modify_chat_user_state(VIEW_chat, user_id, state, refresh);
}

// An emoticon of a named group is kept in emoticon_line_ and previewed, with the send button
// enabled; one of the default group goes straight into the input. The picker is reported closed
// before any test, so this happens for kinds not handled here too.
void TNY_chat_tab::PL_select_emoticon_at_chat_tab(const TEmoticonChoice& choice) {
    if (calls.picker_closed) calls.picker_closed();
    if (choice.kind != 18) return;
    if (choice.group != u"default") {
        emoticon_line_ = std::make_unique<TNYChatLineInfo>();
        emoticon_line_->extra_w().Subject = choice.group;
        emoticon_line_->file_name = choice.file_name;
        emoticon_line_->extra_w().image_key = choice.image_key;
        emoticon_line_->image_index = choice.image_index;
        emoticon_line_->bigemoticon = true;
        emoticon_line_->StyleNo = -4;  // an emoticon line: its group and file travel in the font
        VIEW_chat->add_info_image(dictionary_text(91631), choice.picture_file);
        VIEW_chat->refresh_validate(0);
        BTN_send->setEnabled(true);
        return;
    }
    // A preview left from an earlier choice would otherwise stay up, and preview_emoticon_line
    // would still return it.
    hide_emoticon_preview();
    insert_richedit_emoticon(ED_chat, ED_chat->Color(), choice.image_key, choice.image_index);
}

// Closing the preview does not free emoticon_line_, so the view's flag decides whether it counts.
// The tab keeps ownership: the pointer dies with the next choice from a named group.
TNYChatLineInfo* TNY_chat_tab::preview_emoticon_line() const {
    return VIEW_chat->EmoticonInfoVisible ? emoticon_line_.get() : nullptr;
}

void TNY_chat_tab::hide_emoticon_preview() {
    if (!VIEW_chat->EmoticonInfoVisible) return;
    VIEW_chat->EmoticonInfoVisible = false;
    VIEW_chat->current_gif_stop();
    VIEW_chat->refresh_validate(0);
}
