// TFM_chat: the transcript's line menu (copy, paste into the input, select all, translation,
// the room notice, deleting for everyone) and the top bar's more menu (automatic translation,
// vote, ladder game, memo to the members, room settings, leaving).
#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QPointer>
#include <QTimer>

#include "chatview/on_chat_view.h"
#include "config/dadi_config.h"
#include "config/dadi_rules_globals.h"
#include "controls/graphic_button.h"
#include "core/cipher_hash.h"
#include "core/folders.h"
#include "core/log_thread.h"
#include "core/process_state.h"
#include "core/shell_helpers.h"
#include "core/text_lookup.h"
#include "core/token_strings.h"
#include "dialogs/dialog_common.h"
#include "dialogs/input_form.h"
#include "dialogs/msgbox.h"
#include "dialogs/select_user.h"
#include "edits/on_chat_rich_edit.h"
#include "forms/picture_helpers.h"
#include "forms/scheme_form.h"
#include "messages/chat_out.h"
#include "messages/chat_send_rules.h"
#include "messages/window_calls.h"
#include "model/chat_room_item.h"
#include "model/chat_room_lists.h"
#include "model/chat_room_setup.h"
#include "model/contacts_item.h"
#include "model/friends.h"
#include "model/list_rows.h"
#include "model/select_users.h"
#include "ns/ns_client.h"
#include "ns/ns_commands.h"
#include "ns/ns_records.h"
#include "ns/ns_requests.h"
#include "room/chat_form.h"
#include "room/chat_form_calls.h"
#include "room/chat_form_open.h"
#include "room/room_services.h"
#include "room/thread_form.h"
#include "rows/chat_line_builder.h"
#include "views/chat_tab.h"
#include "views/import_item.h"
#include "views/line_handlers.h"

namespace {

// Message number of a notice: PM_popup_add_noticeClick sends the line's own text under it, through
// the same send_chat_data call that PL_open_room_page uses.
constexpr int kChatNotice = 15782;
// Message number sent before the vote or ladder page opens. PL_open_room_page shows no page when
// this send fails.
constexpr int kChatScheduleAsk = 15028;
// Delay in milliseconds between sending a notice and reading the room's notice back.
constexpr int kNoticeRefreshMs = 500;
constexpr char kImportOptions[] = "UM=GET,WD=300,HG=500,WEB=IMPORTING";

// Appends the item at the end of the menu, so the order of the calls is the order on screen. The
// object name is the member's own name, and the menu owns the action.
QAction* add_item(QMenu* menu, const char* name, int text) {
    QAction* a = menu->addAction(dictionary_text(text));
    a->setObjectName(QLatin1String(name));
    return a;
}

// Shows a hint for the given number of milliseconds. Without a display_hint service nothing is
// shown, so a caller must not count on the user having seen it.
void long_hint(TNY_form* form, int text, int ms) {
    if (const auto& hint = chat_window_calls().shell.display_hint)
        hint(form, dictionary_text(text), dictionary_text(91739), ms);
}

// The translation is refused on a configured local address and without the permission.
bool translation_refused(TNY_form* form) {
    // A true result means the hint was already shown, so callers just return. The address is
    // tested first: when both conditions refuse, only hint 8000539 appears. PM_new_chat_menuPopup
    // tests the same two conditions silently to hide its entry.
    if (find_local_ip_in_list()) {
        long_hint(form, 8000539, 5000);
        return true;
    }
    if (!config()->Env_permit_chat_tr) {
        long_hint(form, 8000568, 5000);
        return true;
    }
    return false;
}

}  // namespace

// Creates the line menu and then extends the more menu. VIEW_chat, PM_new_chat_menu and
// PM_chat_auto_trans must exist before this runs, because handlers are attached to them here.
// Which items are visible is not settled now but each time a menu opens.
void TFM_chat::PL_build_menus() {
    PM_chat_popup_menu = new QMenu(this);
    PM_chat_popup_menu->setObjectName(QStringLiteral("PM_chat_popup_menu"));
    QMenu* m = PM_chat_popup_menu;
    PM_popup_chat_copy = add_item(m, "PM_popup_chat_copy", 20001);
    PM_popup_chat_paste = add_item(m, "PM_popup_chat_paste", 20005);
    PM_popup_chat_selectAll = add_item(m, "PM_popup_chat_selectAll", 20003);
    m->addSeparator();
    PM_popup_chat_translate = add_item(m, "PM_popup_chat_translate", 8710001);
    PM_chat_line_trans_ai = add_item(m, "PM_chat_line_trans_ai", 10000137);
    PM_popup_add_notice = add_item(m, "PM_popup_add_notice", 8710002);
    PM_popup_chat_thread = add_item(m, "PM_popup_chat_thread", 8710004);
    PM_popup_chat_sendTOme = add_item(m, "PM_popup_chat_sendTOme", 91630);
    PM_popup_chat_all_delete = add_item(m, "PM_popup_chat_all_delete", 8710003);
    PM_popup_chat_select_summary = add_item(m, "PM_popup_chat_select_summary", 10000136);
    m->addSeparator();
    PM_popup_chat_capture_select = add_item(m, "PM_popup_chat_capture_select", 8710005);
    PM_popup_chat_capture = add_item(m, "PM_popup_chat_capture", 8710006);
    PM_popup_chat_importing = add_item(m, "PM_popup_chat_importing", 8000782);
    // Stays hidden until PM_chat_popup_menuPopup has an answer from the server for the clicked
    // line.
    PM_popup_chat_importing->setVisible(false);
    connect(PM_popup_chat_importing, &QAction::triggered, this,
            [this] { PM_popup_chat_importingClick(); });
    // The two capture items share one handler; false captures for the selection item, true for the
    // other one. The flag is handed through to capture_chat_data.
    connect(PM_popup_chat_capture_select, &QAction::triggered, this,
            [this] { PM_chat_selected_captureClick(false); });
    connect(PM_popup_chat_capture, &QAction::triggered, this,
            [this] { PM_chat_selected_captureClick(true); });
    connect(PM_popup_chat_copy, &QAction::triggered, this, [this] {
        // A selection wins over the clicked line, even if that line lies outside it. Without a
        // selection the line's whole text goes to the clipboard, and nothing is copied when the
        // line has gone.
        if (VIEW_chat->SelectionExists())
            VIEW_chat->CopyText(false, false);
        else if (const TNYChatLineInfo* line = menu_line())
            QApplication::clipboard()->setText(line->Text);
    });
    connect(PM_popup_chat_paste, &QAction::triggered, this, [this] { PM_popup_chat_pasteClick(); });
    connect(PM_popup_chat_selectAll, &QAction::triggered, this, [this] {
        VIEW_chat->setFocus();
        VIEW_chat->SelectAll();
    });
    connect(PM_popup_chat_translate, &QAction::triggered, this,
            [this] { PM_popup_chat_translateClick(); });
    connect(PM_popup_add_notice, &QAction::triggered, this, [this] { PM_popup_add_noticeClick(); });
    connect(PM_popup_chat_thread, &QAction::triggered, this, [this] {
        if (const TNYChatLineInfo* line = menu_line(); line && FC_room_item)
            show_thread_form(FC_room_item, line->extra().ThreadKey);
    });
    connect(PM_popup_chat_all_delete, &QAction::triggered, this,
            [this] { PM_popup_chat_all_deleteClick(); });
    connect(PM_popup_chat_sendTOme, &QAction::triggered, this,
            [this] { PM_popup_chat_sendTOmeClick(); });
    // The two AI items call the same service with different arguments: translation passes false
    // and the line's text, the summary passes true and the line's key with an empty text.
    connect(PM_chat_line_trans_ai, &QAction::triggered, this, [this] {
        const TNYChatLineInfo* line = menu_line();
        auto& ai = chat_room_form_calls().show_ai;
        if (line && ai && FC_room_item && !form_close) ai(this, false, line->Text, {});
    });
    connect(PM_popup_chat_select_summary, &QAction::triggered, this, [this] {
        const TNYChatLineInfo* line = menu_line();
        auto& ai = chat_room_form_calls().show_ai;
        if (line && ai && FC_room_item && !form_close && !is_logouting())
            ai(this, true, {}, line->Linekey);
    });
    // The handler shows the menu only when PM_chat_popup_menuPopup finds the line. The coordinates
    // go straight to QMenu::popup, which expects a screen position, not one relative to the view.
    VIEW_chat->OnNYChatRightClick = [this](QObject*, const QString&, TNYChatDrawLineInfo* R, int,
                                           int x, int y) {
        if (!R || form_close) return;
        // Keeps the key and not the pointer R. popup() returns at once and the item is triggered
        // later, when the transcript may have changed, so every handler finds its line again
        // through menu_line().
        FC_menu_linekey = R->LineKey;
        if (PM_chat_popup_menuPopup()) PM_chat_popup_menu->popup(QPoint(x, y));
    };

    // The more menu's items after the automatic translation.
    QMenu* more = PM_new_chat_menu;
    PM_chat_pin = add_item(more, "PM_chat_pin", 8000462);
    // add_item put the pin entry at the end. Inserting an action the menu already holds moves it,
    // so it ends up just before the automatic translation.
    more->insertAction(PM_chat_auto_trans, PM_chat_pin);
    connect(PM_chat_pin, &QAction::triggered, this, [this] {
        auto& pin = chat_room_form_calls().pin_room;
        if (pin && FC_room_item && !form_close) pin(FC_room_item);
    });
    PM_chat_vote = add_item(more, "PM_chat_vote", 600305);
    PM_chat_ladder = add_item(more, "PM_chat_ladder", 8000471);
    PM_chat_msg = add_item(more, "PM_chat_msg", 2801);
    PM_chat_configure = add_item(more, "PM_chat_configure", 2600);
    PM_chat_exit = add_item(more, "PM_chat_exit", 91709);
    connect(PM_chat_auto_trans, &QAction::triggered, this, [this] { PM_chat_auto_transClick(); });
    connect(PM_chat_vote, &QAction::triggered, this, [this] { PL_open_room_page(false); });
    connect(PM_chat_ladder, &QAction::triggered, this, [this] { PL_open_room_page(true); });
    connect(PM_chat_msg, &QAction::triggered, this, [this] { PM_chat_send_msgClick(); });
    connect(PM_chat_configure, &QAction::triggered, this, [this] { PM_shortcut_setupClick(); });
    connect(PM_chat_exit, &QAction::triggered, this, [this] { PM_chat_closeClick(); });
    PL_build_more_items();
    // Visibility and the pin label depend on the room and the settings, so they are worked out
    // again at each opening.
    connect(more, &QMenu::aboutToShow, this, [this] { PM_new_chat_menuPopup(); });
}

// Turns the remembered key back into a line. The result is null before the first right click and
// when the line has gone. Use the pointer only until the next dialog or server wait, then call
// this again.
TNYChatLineInfo* TFM_chat::menu_line() {
    if (FC_menu_linekey.isEmpty()) return nullptr;
    return find_chat_line_of_key(VIEW_chat, FC_menu_linekey);
}

// Prepares the items for the line under FC_menu_linekey and tells the caller whether to open the
// menu; false means that the line is no longer there. It may wait on the server, so other events
// can run inside it.
bool TFM_chat::PM_chat_popup_menuPopup() {
    // Cleared first, so that an offer made for an earlier line does not stay when this line fails
    // the conditions or the check.
    PM_popup_chat_importing->setVisible(false);
    // A file a mobile client sent offers its import by the state the server keeps of it.
    const auto& check = chat_room_form_calls().check_importing;
    // The local conditions come before the check, so the server is asked only for a single file
    // line from a mobile sender, and only with file importing enabled.
    if (TNYChatLineInfo* file = menu_line();
        file && FC_room_item && check && config()->Env_use_file_importing &&
        VIEW_chat->SelectedLines().size() <= 1 && file->StyleNo == lk_file &&
        file->send_device == u"M") {
        // A copy, because the wait below may replace both the line and FC_menu_linekey.
        const QString key = file->Linekey;
        QString message, path, state;
        // The server knows the file by room key and line key joined with a bar: room "R1" and line
        // "77" ask for "R1|77". PM_popup_chat_importingClick builds the same key.
        const bool known = check(FC_room_item->room_key() + u'|' + key, message, path, state);
        // The check waits on the server: the line is looked up again.
        if (known && !form_close && FC_menu_linekey == key) {
            set_import_item(PM_popup_chat_importing, message, state);
            // Stores the returned path on the line found afresh, since the pointer from before the
            // wait may be stale.
            if (TNYChatLineInfo* again = menu_line()) again->extra_w().ext_filepath = path;
        }
    }
    // Looked up after the import check and not before it, for the same reason; everything below
    // reads this pointer.
    const TNYChatLineInfo* line = menu_line();
    if (!line) return false;
    const bool text = line->StyleNo == lk_text;
    // Copy is also offered on a line that is not text while a selection exists, matching the
    // handler, which takes the selection first.
    PM_popup_chat_copy->setVisible(text || VIEW_chat->SelectionExists());
    // Pasting goes into the input: not offered where the room takes no more lines.
    PM_popup_chat_paste->setVisible(text && ED_chat->isEnabled() &&
                                    !is_room_closed_for_input(FC_room_item));
    // Offered only where the program has a translation service.
    PM_popup_chat_translate->setVisible(text && config()->Env_use_translate &&
                                        chat_room_form_calls().translate);
    PM_popup_add_notice->setVisible(line->line_type == u"U" || line->line_type == u"L");
    const auto cfg = config();
    const bool ai = bool(chat_room_form_calls().show_ai);
    // Each AI item needs both the service and its own setting, so one can show without the other.
    PM_chat_line_trans_ai->setVisible(ai && cfg->Env_ai_chat_trans_line);
    PM_popup_chat_select_summary->setVisible(ai && cfg->Env_ai_chat_summary);
    PM_popup_chat_sendTOme->setVisible(text || line->StyleNo == lk_emoticon ||
                                       line->StyleNo == lk_file);
    PM_popup_chat_capture_select->setVisible(VIEW_chat->SelectionExists());
    // Both parts are needed: the line must be of type RP and carry a thread key, because the
    // handler opens the thread by that key.
    PM_popup_chat_thread->setVisible(!line->extra().ThreadKey.isEmpty() &&
                                     line->line_type == u"RP");
    // Only one's own lines, never a deleted line or a conference card, go for everyone.
    PM_popup_chat_all_delete->setVisible(line->sender_id == own_user_id() &&
                                         line->line_type != u"D" &&
                                         line->AcceptKind != rdakConference);
    PL_show_linekey_item(line);
    return true;
}

// Adds the clicked line's text after what is already typed. The clipboard is not involved, despite
// the name.
void TFM_chat::PM_popup_chat_pasteClick() {
    const TNYChatLineInfo* line = menu_line();
    QString text = line ? line->Text : QString();
    // With ReplaceTab on, a tab followed by four spaces shrinks back to a single tab, so the input
    // does not receive the extra spaces.
    if (VIEW_chat->ReplaceTab) text.replace(QStringLiteral("\t    "), QStringLiteral("\t"));
    const QString before = ED_chat->Text().trimmed();
    ED_chat->Clear();
    // The typed text was trimmed and gets one space before the addition: "Hi  " plus the line "ok"
    // gives "Hi ok". An empty input takes the line's text alone.
    ED_chat->AddText(before.isEmpty() ? text : before + u' ' + text);
    ED_chat->setFocus();
    ED_chat->moveCursor(QTextCursor::End);
}

// Translates one line and sends the result as a line of its own. The target language comes from
// the room's setup, or is asked for once when none is stored. An empty result, or a line that went
// during the translation, ends in hint 700061.
void TFM_chat::PM_popup_chat_translateClick() {
    TNY_chat_room_item* room = FC_room_item;
    const TNYChatLineInfo* line = menu_line();
    if (!room || !line || form_close || translation_refused(this)) return;
    // Key, ownership and text are copied now, because the dialog and the translation below can let
    // the line disappear.
    const QString key = line->Linekey;
    const bool own = line->sender_id == own_user_id();
    // The line's own text: a selection's text carries the sender and the time.
    const QString text = line->Text;
    TNY_chat_setup& setup = room->chat_setup_info();
    QString language;
    // A negative index means that no language has been chosen for this room yet.
    if (setup.select_tgt_lang < 0) {
        QString answer;
        if (showmodal_input(this, uik_translate_option, answer, dictionary_text(700055),
                            dictionary_text(21604)) != umk_ok)
            return;
        // The dialog answers with the language and its index joined by a bar. From "xx|2" this
        // takes "xx" for the present call and 2 for the setup.
        language = answer.section(u'|', 0, 0);
        bool ok = false;
        const int index = answer.section(u'|', 1, 1).toInt(&ok);
        // If the second part is not a number, the language still serves this translation but is
        // not stored, so the next one asks again.
        if (ok) {
            setup.select_tgt_lang = index;
            room->save_setup_info();
        }
    } else if (setup.select_tgt_lang <= 3) {
        // Indexes 0 to 3 map to the entries 1000010 to 1000013, so a stored 2 reads 1000012. A
        // higher index leaves the language empty, which skips the service and leads to the failure
        // hint.
        language = dictionary_text(1000010 + setup.select_tgt_lang);
    }
    if (form_close || FC_room_item != room) return;
    chat_hint(this, dictionary_text(700058), 1000);
    auto& translate = chat_room_form_calls().translate;
    const QString result = translate && !language.isEmpty() ? translate(text, language) : QString();
    // Searches by the saved key and not by menu_line(), as another right click may have changed
    // the menu's line during the translation.
    const TNYChatLineInfo* still = find_chat_line_of_key(VIEW_chat, key);
    if (result.isEmpty() || !still) {
        long_hint(this, 700061, 3000);
        return;
    }
    // The translation line stands right under the translated one.
    int number = -1;
    for (int i = 0; i < VIEW_chat->LineCount() && number < 0; ++i)
        if (VIEW_chat->PeekChatLineInfo(i) == still) number = i;
    // The index is set for this one send and put back to 0 right after it, so later lines are not
    // placed by it. A line at position 4 gets its translation at 5.
    VIEW_chat->insert_index = number + 1;
    PL_send_chat(true, own, result);
    VIEW_chat->insert_index = 0;
}

// Sends the clicked line's text again as a room notice, with data built from the line's target_id.
// On failure the focus just returns to the input; on success the notice is read back after a short
// delay.
void TFM_chat::PM_popup_add_noticeClick() {
    TNY_chat_room_item* room = FC_room_item;
    TNYChatLineInfo* line = menu_line();
    TNY_ns_packet_object* ns = chat_room_ns();
    if (!room || !line || form_close) return;
    const QString json = PL_make_json_data(nullptr, {}, line->extra().target_id);
    const bool sent =
        ns && send_chat_data(*ns, SB_CHAT_DATA, kChatNotice, room, &FC_chat_font, line->Text, true,
                             {}, nullptr, this, true, nullptr, false, json);
    if (!sent) {
        ED_chat->setFocus();
        return;
    }
    // The server has the notice a moment later.
    QTimer::singleShot(kNoticeRefreshMs, this, [self = QPointer<TFM_chat>(this)] {
        if (self && !self->closing()) self->PL_check_room_notice();
    });
}

// The line is checked before the question, so nobody is asked about a line that has gone, and
// fetched again after it. The room trees are repainted only when the delete request was sent.
void TFM_chat::PM_popup_chat_all_deleteClick() {
    TNY_chat_room_item* room = FC_room_item;
    if (!room || form_close || !menu_line()) return;
    if (showmodal_dialog(this, nullptr, dictionary_text(500330), {}, dictionary_text(90978),
                         dictionary_text(90979)) != umk_ok)
        return;
    TNYChatLineInfo* line = menu_line();  // the dialog let other lines in
    TNY_ns_packet_object* ns = chat_room_ns();
    if (!line || !ns || form_close) return;
    if (send_delete_chat_line(*ns, room, *line, true))
        if (const auto& repaint = room_window_calls().repaint_chat_trees) repaint();
}

// Acts on the import state: UPLOAD and DENIED open the import page, PROCEEDING offers to cancel,
// APPROVE starts the download. Any other state does nothing.
void TFM_chat::PM_popup_chat_importingClick() {
    TNY_chat_room_item* room = FC_room_item;
    TNYChatLineInfo* line = menu_line();
    if (!room || !line || form_close) return;
    // The state is read from the item's tooltip, which therefore carries data: changing that text
    // for display would break the comparisons below.
    const QString state = PM_popup_chat_importing->toolTip();
    const QString key = room->room_key() + u'|' + line->Linekey;
    if (state == u"UPLOAD" || state == u"DENIED") {
        const QString url = file_import_page_url(key, room->Fchat_gubun);
        add_log(QStringLiteral("import url=") + url, 0);
        if (const auto& show = chat_room_form_calls().show_web_form)
            show(this, room->room_key(), QLatin1String(kImportOptions), url, false);
    } else if (state == u"PROCEEDING") {
        if (showmodal_dialog(this, nullptr, dictionary_text(8000801), {}, dictionary_text(90978),
                             dictionary_text(90979)) != umk_ok ||
            form_close)
            return;
        const auto& cancel = chat_room_form_calls().cancel_importing;
        // Without a cancel service the reply stays empty, and that shows the failure hint 8000803.
        // SUCCESS is accepted in upper or lower case.
        const QString reply = cancel ? cancel(key) : QString();
        if (!form_close) long_hint(this, reply.toUpper() == u"SUCCESS" ? 8000802 : 8000803, 5000);
    } else if (state == u"APPROVE") {
        if (FC_handlers) FC_handlers->PL_external_file_download(line, line->DrawLineInfo);
    }
}

void TFM_chat::PM_popup_chat_sendTOmeClick() {
    TNY_chat_room_item* room = FC_room_item;
    if (!room || form_close || !menu_line()) return;
    // The key is fetched before the line is used, because fetching it can let other events run. An
    // empty key means that nothing is sent.
    const QString key = make_send_line_key(room, chat_window_calls().main.get_recv_line_key);
    // The key was awaited: the line may have gone meanwhile.
    if (TNYChatLineInfo* line = menu_line(); line && !key.isEmpty() && !form_close)
        (void)send_chat_data_to_me(chat_room_ns(), VIEW_chat, line, &FC_chat_font, key, this);
}

void TFM_chat::PM_chat_inviteClick() {
    TNY_chat_room_item* room = FC_room_item;
    // working blocks a second invitation while the picker of the first is still open.
    if (!room || form_close || working) return;
    working = true;
    // The picker runs a loop in which this window may close and go (a logout closes them all).
    struct Done {
        // A guarded pointer, so that the destructor frees the list on every return path but
        // touches working only if the window still exists.
        QPointer<TFM_chat> w;
        TNY_select_users_list list;
        ~Done() {
            free_ny_select_users(&list);
            if (w) w->working = false;
        }
    } done{this, {}};
    const QString key = room->room_key();
    make_select_users_of_ids(&done.list, room->Fattend_ids);
    const bool agile = room->Fchat_gubun == QLatin1String("agile");
    QString group_ids;
    if (agile) {
        // An upper key of "N" marks this room as the upper one, so its own key is used; otherwise
        // the group is looked up by its upper key. If that room is not in the list, group_ids
        // stays empty.
        const QString upper = room->Fupper_room_key == u"N" ? key : room->Fupper_room_key;
        if (const TNY_chat_room_item* group =
                chat_room_list_agile().get_chat_item_in_chattingroom(upper))
            group_ids = group->Fattend_ids;
    }
    // The members stay picked and cannot be taken out: an invitation only adds.
    const QStringList members = room->Fattend_ids.split(u'|', Qt::SkipEmptyParts);
    if (PL_show_select_user_form(this, agile ? usuk_add_agile_user : usuk_chat_invite, false,
                                 Skin_form && Skin_form->TopmostPushed(), &done.list, nullptr, {},
                                 nullptr, true, group_ids) != umk_ok)
        return;
    // Tested before any member is read: after the picker this object itself may be gone.
    if (!done.w) return;
    // The picker let other events in: the room may have gone.
    room = FC_room_item;
    // The key is compared, not just the pointer, so people picked for one room are not invited
    // into another that the form shows by now.
    if (!room || room->room_key() != key || form_close) return;
    // The people picked now; the members the picker started with are no news to the room.
    QStringList picked;
    // The list holds the old members too. With members "a|b" and a list of a, b and c, only c is
    // checked and invited.
    for (const TNY_select_users* u : done.list)
        if (!members.contains(u->user_id)) picked << u->user_id;
    QString accepted;
    int offline = 0;
    if (!check_chat_invite_users(this, picked.join(u'|'), accepted, offline, nullptr, room,
                                 false) ||
        accepted.isEmpty())
        return;
    // Room type 1 leads to a new room, except for the agile and open kinds, which take the new
    // people into the existing one.
    if (room->Froom_type == 1 && !agile && room->Fchat_gubun != QLatin1String("open")) {
        // A one-to-one room keeps its two members; the others get a room of their own.
        add_log(QStringLiteral("[PM_chat_inviteClick] new user_id => ") + accepted, 0);
        show_chat_form_of_users(accepted + room->Fattend_ids, false, 0);
        return;
    }
    QString ids = room->Fattend_ids;
    // Ids are added one at a time with the bar as separator. Skipping empty parts keeps a trailing
    // bar from adding a nameless member.
    for (const QString& id : accepted.split(u'|', Qt::SkipEmptyParts))
        ids = add_token(ids, id, u'|');
    room->set_attend_ids(ids);
    if (TNY_ns_packet_object* ns = chat_room_ns())
        (void)send_invite_user(*ns, room, accepted, this, true);
}

// ---- more menu --------------------------------------------------------------------------------

void TFM_chat::PM_new_chat_menuPopup() {
    // Runs just before the more menu shows. The room may be null here: the pin and leave items are
    // then hidden, while the others depend on settings and services alone.
    const auto cfg = config();
    TNY_chat_room_item* room = FC_room_item;
    const TNY_chatlist_item* row = room ? room->Fchat_list_item : nullptr;
    PM_chat_pin->setVisible(row && chat_room_form_calls().pin_room);
    // The label names the opposite of the present state: a pinned row shows 8000485, otherwise the
    // text given when the item was built.
    PM_chat_pin->setText(dictionary_text(row && row->Fuse_pin ? 8000485 : 8000462));
    PM_chat_auto_trans->setVisible(!find_local_ip_in_list() && cfg->Env_permit_chat_tr);
    PM_chat_vote->setVisible(!cfg->Env_send_poll_url.isEmpty());
    PM_chat_ladder->setVisible(!cfg->Env_ladder_url.isEmpty());
    PM_chat_configure->setVisible(bool(chat_room_form_calls().show_room_setup));
    PM_chat_exit->setVisible(room && room->Froom_state != u"O" && room->Fupper_room_key != u"N");
    PM_chat_video->setVisible(cfg->Env_comp_company == u"KESTRUM_BANK");
    // PM_chat_save is a submenu, so its entry is hidden through menuAction(); setVisible on the
    // menu itself would open or close the popup.
    PM_chat_save->menuAction()->setVisible(bool(chat_room_form_calls().get_chat_contents));
}

// Switches the room's automatic translation. Switching off needs no question; switching on asks
// for a language first. The room's fields change only after the request was sent, so a failed send
// leaves the old state showing.
void TFM_chat::PM_chat_auto_transClick() {
    TNY_chat_room_item* room = FC_room_item;
    TNY_ns_packet_object* ns = chat_room_ns();
    if (!room || form_close || translation_refused(this) || !ns) return;
    if (room->Fauto_trans_status) {
        if (send_set_trans_lang(*ns, false, room->room_key(), {})) {
            room->Fauto_trans_status = false;
            PL_apply_auto_translate(false);
        }
        return;
    }
    QString answer;
    if (showmodal_input(this, uik_translate_option, answer, dictionary_text(700092),
                        dictionary_text(21604)) != umk_ok ||
        FC_room_item != room)
        return;
    const QString language = answer.section(u'|', 0, 0);
    // An empty language counts as no choice and leaves the translation off. Unlike the line
    // translation, the answer's index is not used here.
    if (!language.isEmpty() && send_set_trans_lang(*ns, true, room->room_key(), language)) {
        room->Fauto_trans_status = true;
        room->Fauto_trans_lang = language;
        PL_apply_auto_translate(false);
    }
}

// Serves both entries: ladder selects the ladder page, otherwise the vote page. The address is
// filled in from the room and the window options come from the settings.
void TFM_chat::PL_open_room_page(bool ladder) {
    TNY_chat_room_item* room = FC_room_item;
    TNY_ns_packet_object* ns = chat_room_ns();
    auto& show = chat_room_form_calls().show_web_form;
    if (!room || !ns || form_close) return;
    if (!send_chat_data(*ns, SB_CHAT_DATA, kChatScheduleAsk, room, nullptr, {}, false, {}, nullptr,
                        this, true, nullptr, false, {}))
        return;
    const auto cfg = config();
    const QString url = fill_room_url(ladder ? cfg->Env_ladder_url : cfg->Env_send_poll_url, *room);
    QString options = ladder ? cfg->Env_ladder_opt : cfg->Env_send_poll_url_opt;
    // These defaults apply only to a ladder page whose options are not configured.
    if (ladder && options.isEmpty()) options = QStringLiteral("UM=GET,WD=680,HG=650,WEB=LADDER");
    options += ladder ? QStringLiteral(",WEB=LADDER") : QStringLiteral(",WEB=POLL");
    // Only the value Y, in either case, asks for the Edge browser; any other value leaves it off.
    const bool edge = find_key_value(options, QStringLiteral("EDGEBROWSER"), QStringLiteral(","),
                                     QStringLiteral("="))
                          .toUpper() == u"Y";
    if (show) show(this, room->room_key(), options, url, edge);
}

void TFM_chat::PM_chat_send_msgClick() {
    TNY_chat_room_item* room = FC_room_item;
    auto& compose = chat_room_form_calls().show_memo_to_room;
    if (!room || form_close) return;
    // The question and the memo window's page load wait with events running: the room's window
    // may be closed meanwhile.
    const QPointer<TFM_chat> alive(this);
    // Titled by what the entry does, as the search window's: the dictionary's 99424 asks
    // about upgrades.
    const TNY_modal_kind answer =
        showmodal_dialog(this, nullptr, dictionary_text(8000466), {}, dictionary_text(500165),
                         dictionary_text(500166), {}, {}, QStringLiteral(" "));
    // alive stands first so that the comparison with FC_room_item is never read from a deleted
    // form. Closing the question cancels; both buttons go on to the memo.
    if (!alive || answer == umk_close || answer == umk_none || !compose || FC_room_item != room)
        return;
    working = true;
    // The first button quotes the transcript's lines (sender and text), the second does not.
    std::vector<std::pair<QString, QString>> lines;
    // Only text lines are quoted, in transcript order; files, emoticons and other kinds are left
    // out.
    if (answer == umk_ok)
        for (int i = 0; i < VIEW_chat->LineCount(); ++i)
            if (const TNYChatLineInfo* l = VIEW_chat->PeekChatLineInfo(i);
                l && l->StyleNo == lk_text)
                lines.emplace_back(l->sender_name, l->Text);
    // lines is a local, so the pointer is good only during this call. Null tells the memo window
    // that there is nothing to quote.
    compose(room, answer == umk_ok ? &lines : nullptr);
    if (alive) working = false;
}

// Unlike the more menu's entry, this way of leaving skips tidy_left_room. The result tells the
// caller whether the user agreed.
bool TFM_chat::PM_chat_outClick() {
    return PL_leave_room(false);
}

void TFM_chat::PM_chat_closeClick() {
    (void)PL_leave_room(true);
}

// Asks, then says goodbye to the room. True means that the user confirmed, not that the server was
// reached: the result of the send is dropped.
bool TFM_chat::PL_leave_room(bool tidy) {
    TNY_chat_room_item* room = FC_room_item;
    if (!room || form_close) return false;
    // A room of type 1 gets an extra explanation in the question.
    const QString description = room->Froom_type == 1 ? dictionary_text(8000787) : QString();
    if (showmodal_dialog(this, nullptr, dictionary_text(25504), description, dictionary_text(90978),
                         dictionary_text(90979)) != umk_ok ||
        FC_room_item != room)
        return false;
    FC_send_say_goodbye = true;
    // Before the leave line: its answer may take the room away.
    if (tidy)
        if (const auto& tidy_room = chat_room_form_calls().tidy_left_room) tidy_room(room);
    if (TNY_ns_packet_object* ns = chat_room_ns())
        (void)send_goodbye_user(*ns, room, own_user_id(), this);
    return true;
}

// ---- transcript capture -----------------------------------------------------------------------

void TFM_chat::PM_chat_selected_captureClick(bool visible) {
    if (!FC_room_item || form_close) return;
    capture_chat_transcript(this, VIEW_chat, FC_room_item, visible,
                            [this](const QString& file) { PL_add_file(file); });
}

// Draws the transcript into a picture in the room's cache folder, shows a preview and lets the
// user save, send or drop it. It uses only its arguments and the shared services, so another form
// can call it with its own view and send_file.
void capture_chat_transcript(TNY_form* owner, TOnChatView* view, TNY_chat_room_item* room,
                             bool visible, const std::function<void(const QString&)>& send_file) {
    if (!owner || !view || !room) return;
    const QString folder = get_home_db_dir(true) + QStringLiteral("cache/chat/") +
                           room->room_key() + QStringLiteral("/pic");
    QDir().mkpath(folder);
    // The time down to the millisecond keeps the names of successive captures apart.
    const QString file =
        folder + QStringLiteral("/ccap_") +
        QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmsszzz")) +
        QStringLiteral(".jpg");
    // Both the view's answer and the file on disk are checked, because the preview and send_file
    // below need a real file.
    if (!view->capture_chat_data(visible, file) || !QFileInfo(file).isFile()) {
        long_hint(owner, 500160, 3000);
        return;
    }
    const QString preview = image_to_thumbnail_data(folder, file, 800, 800);
    // The save dialog runs events, during which the view may be destroyed; save_as then stops
    // without drawing.
    const QPointer<TOnChatView> shown = view;
    const auto save_as = [owner, shown, visible, &file] {
        const QString path = ask_save_file_path(owner, config()->get_download_dir(),
                                                QFileInfo(file).fileName(), QStringLiteral(".jpg"));
        if (path.isEmpty() || !shown) return;
        // Drawn again into the chosen file, then shown.
        if (shown->capture_chat_data(visible, path)) (void)shell_open(path, {}, owner);
    };
    // The same answers mean different things in the two dialogs. With memos enabled the order is
    // save, memo, send; without them it is send, save. Change a button and its branch together.
    if (config()->Env_send_msg_yes) {
        const TNY_modal_kind answer = showmodal_dialog(
            owner, owner, dictionary_text(8000527), preview, dictionary_text(8000530),
            dictionary_text(8000528), dictionary_text(8000529), QString::fromLatin1(kMsgboxPicture),
            dictionary_text(500156));
        // Saved or sent as a memo, the picture stays in the room's cache folder.
        if (answer == umk_ok) {
            save_as();
            return;
        }
        if (answer == umk_btn2) {
            // The memo window receives a fixed word in place of the picture's path.
            if (const auto& memo = chat_room_form_calls().show_send_msg_to_room)
                memo(room, QStringLiteral("SEND_CAPTURE"));
            return;
        }
        if (answer == umk_btn3) {
            // The file stays on disk after this call, so the receiver can still read it later.
            send_file(file);
            return;
        }
    } else {
        const TNY_modal_kind answer =
            showmodal_dialog(owner, owner, dictionary_text(700157), preview, dictionary_text(2604),
                             dictionary_text(10061), QString::fromLatin1(kMsgboxPicture));
        if (answer == umk_ok) {
            send_file(file);
            return;
        }
        if (answer == umk_btn2) {
            save_as();
            return;
        }
    }
    // Reached only when no button's action was taken, such as on closing the dialog; the unused
    // picture is then removed.
    QFile::remove(file);
}
