// The room and contact commands of the notification server, answered by the main window.
#include "main_window/room_json_commands.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <utility>

#include "controls/gradient_panel.h"
#include "controls/graphic_button.h"
#include "controls/on_treeview_widget.h"
#include "core/log_thread.h"
#include "core/process_state.h"
#include "core/text_lookup.h"
#include "core/token_strings.h"
#include "dialogs/input_form.h"
#include "dispatch/json_commands.h"
#include "layout/find_edits.h"
#include "layout/layout_panels.h"
#include "layout/list_menus.h"
#include "layout/main_layout.h"
#include "main/main_form.h"
#include "main_context/main_context.h"
#include "main_window/compose_ns_connection.h"
#include "main_window/list_helpers.h"
#include "main_window/main_parts.h"
#include "main_window/translated_files.h"
#include "messages/window_calls.h"
#include "model/chat_room_item.h"
#include "model/chat_room_lists.h"
#include "model/contacts_item.h"
#include "model/list_rows.h"
#include "model/user_names.h"
#include "ns/ns_requests.h"
#include "room/chat_form_open.h"
#include "room/room_services.h"
#include "trees/buddy_tree.h"
#include "views/chat_tab.h"

namespace {

QPointer<TFM_main> g_form;

// The command's object; a text that is no JSON object is logged and changes nothing.
bool read_object(const QString& name, const QString& json, QJsonObject& out) {
    const QJsonDocument doc = QJsonDocument::fromJson(json.toUtf8());
    if (!doc.isObject()) {
        add_log(QStringLiteral("[%1] no json object").arg(name), 1);
        return false;
    }
    out = doc.object();
    return true;
}

// A value as text: strings as they stand, numbers in decimal, arrays and objects as their JSON
// text, anything missing as empty.
QString text_of(const QJsonObject& o, const char* key) {
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isString()) return v.toString();
    if (v.isDouble() || v.isBool()) return v.toVariant().toString();
    if (v.isArray())
        return QString::fromUtf8(QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact));
    if (v.isObject())
        return QString::fromUtf8(QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact));
    return {};
}

// The "|" member list with the id once more, unless it is there already.
QString with_member(const QString& ids, const QString& id) {
    return token_index(ids, id, u'|') > 0 ? ids : add_token(ids, id, u'|');
}

void search_user(const QString& id) {
    if (const auto& search = chat_window_calls().main.search_ps) search(id, nullptr);
}

void show_in_front(TNY_chat_room_item* room) {
    if (TNY_form* f =
            PL_show_chat_form(room, get_main_topmost(), ucom_plain, nullptr, {}, {}, false, {})) {
        f->raise();
        f->activateWindow();
    }
}

void repaint(TOnTreeviewWidget* tree) {
    if (tree) tree->update();
}

// The chat tab forgets the room it shows and hides its chat pane.
void forget_tab_room(TNY_chat_tab* tab) {
    if (TNY_chat_room_item* room = tab->chat_tab_room; room && room->FMainForm == g_form.data())
        room->FMainForm = nullptr;
    tab->chat_tab_room = nullptr;
    if (tab->PA_tab_right_chat_form) tab->PA_tab_right_chat_form->setVisible(false);
}

// ---- open rooms -------------------------------------------------------------------------------

void create_open_chat(const QString& json) {
    QJsonObject o;
    TNY_chat_tab* tab = main_chat_tab();
    if (!read_object(QStringLiteral("CREATE_OPEN_CHAT"), json, o) || !tab) return;
    const QString key = text_of(o, "room_key");
    if (key.isEmpty()) return;
    TNY_chat_room_item* room = tab->PL_select_chat_collect_room_key(key, QStringLiteral("open"));
    if (room && text_of(o, "create_user_id") == own_user_id()) show_in_front(room);
}

TNY_chat_room_item* open_room(const QJsonObject& o) {
    const QString key = text_of(o, "room_key");
    return key.isEmpty() ? nullptr : chat_room_list_open().get_chat_item_in_chattingroom(key);
}

// The owners change only when the command names them.
void change_open_owners(const QString& name, const QString& json, bool with_line) {
    QJsonObject o;
    if (!read_object(name, json, o) || !o.contains(QLatin1String("add_owners"))) return;
    TNY_chat_room_item* room = open_room(o);
    if (!room) return;
    // An array of ids is the owner list the room keeps as "|"-joined ids.
    const QJsonValue add = o.value(QLatin1String("add_owners"));
    QStringList ids;
    for (const QJsonValue& id : add.toArray()) ids << id.toVariant().toString();
    const QString owners = add.isArray() ? ids.join(u'|') : text_of(o, "add_owners").remove(u'"');
    room->Fopen_owner = owners;
    if (with_line)
        main_parts_calls().add_chat_command_line(room->room_key(), QStringLiteral("CO"), owners,
                                                 owners);
}

void change_open_room(const QString& json) {
    QJsonObject o;
    if (!read_object(QStringLiteral("CHANGE_OPEN_ROOM"), json, o)) return;
    TNY_chat_room_item* room = open_room(o);
    if (!room) return;
    const QString title = text_of(o, "room_title");
    room->Fopen_title = title;
    room->set_attend_names(title);
    room->Froom_members = title;
    room->Fopen_desc = text_of(o, "description");
    // The room's row in the open-chat list shows the new title.
    if (TNY_chatlist_item* row = room->Fchat_list_item; row && row->Flineinfo) {
        QStringList subject = row->Flineinfo->extra().Subject.split(u'|');
        subject[0] = title;
        row->Flineinfo->extra_w().Subject = subject.join(u'|');
    }
    if (room->Fform) room->Fform->PL_room_display_users();
    TNY_chat_tab* tab = main_chat_tab();
    if (tab && tab->chat_tab_room == room) tab->PL_room_display_users();
    if (tab) repaint(tab->TR_open_chat_list);
}

void join_open_chat(const QString& json) {
    QJsonObject o;
    if (!read_object(QStringLiteral("JOIN_OPEN_CHAT"), json, o)) return;
    const QString user = text_of(o, "user_id");
    if (user.isEmpty()) return;
    if (user != own_user_id()) {
        search_user(user);
        if (TNY_chat_room_item* room = open_room(o)) {
            room->set_attend_ids(with_member(room->Fattend_ids, user));
            main_parts_calls().add_chat_command_line(room->room_key(), QStringLiteral("J"), user,
                                                     {});
        }
        return;
    }
    TNY_chat_tab* tab = main_chat_tab();
    const QString key = text_of(o, "room_key");
    if (tab && !key.isEmpty() && text_of(o, "result") == u"100")
        (void)tab->PL_select_chat_collect_room_key(key, QStringLiteral("open"));
    // The join that waits on the answer ends only now, with the room in the open list: its
    // caller opens the room's window from there.
    if (TNY_ns_packet_object* ns = ns_client())
        apply_common_json_result(*ns, json, QStringLiteral("JOIN_OPEN_CHAT"));
}

// ---- agile rooms ------------------------------------------------------------------------------

// With a key: that agile room's window and the chat tab let it go. Without: the chat tab lets
// an agile room go. Then the agile rooms are read again, newest first.
void clear_agile_room(TNY_chat_tab* tab, const QString& room_key) {
    TNY_chat_room_list& agile = chat_room_list_agile();
    if (!room_key.isEmpty()) {
        if (TNY_chat_room_item* room = agile.get_chat_item_in_chattingroom(room_key)) {
            if (tab->chat_tab_room == room) forget_tab_room(tab);
            // Closing may free a room without a row: nothing of it is read afterwards.
            if (TNY_form* form = std::exchange(room->Fform, nullptr)) form->close();
        }
    } else if (tab->chat_tab_room && tab->chat_tab_room->Fchat_gubun == u"agile") {
        forget_tab_room(tab);
    }
    PL_clear_chat_room_list(agile, false);
    agile.clear_all_chat_rooms();
    if (!g_form) return;
    TNY_main_layout& m = g_form->main_layout();
    TOnTreeviewWidget* before = m.FC_current_treeview;
    m.FC_current_treeview = tab->TR_agile_chat_list;
    m.menus().PM_chat_col_orderClick(m.menus().PM_agile_chat_col_recent);
    m.FC_current_treeview = before;
}

void agile_event(const QString& json) {
    QJsonObject o;
    TNY_chat_tab* tab = main_chat_tab();
    if (!read_object(QStringLiteral("AGILE"), json, o) || !tab) return;
    const QString event = text_of(o, "event").toUpper();
    TNY_chat_room_list& agile = chat_room_list_agile();
    const QString key = text_of(o, "agile_roomkey");
    TNY_chat_room_item* room = key.isEmpty() ? nullptr : agile.get_chat_item_in_chattingroom(key);
    if (event.isEmpty()) {
        const QString open_key = text_of(o, "agile_room_key");
        if (open_key.isEmpty()) {
            repaint(tab->TR_agile_chat_list);
            return;
        }
        if (!tab->TR_agile_chat_list->FFirstReadData && g_form) {
            TNY_main_layout& m = g_form->main_layout();
            m.FC_current_treeview = tab->TR_agile_chat_list;
            m.menus().PM_chat_col_orderClick(m.menus().PM_agile_chat_col_recent);
        }
        if (TNY_chat_room_item* r = agile.get_chat_item_in_chattingroom(open_key)) show_in_front(r);
        return;
    }
    if (event == u"CREATE_ROOM" || event == u"CREATE_CHANNEL_ROOM") {
        clear_agile_room(tab, {});
    } else if (event == u"CHANGE_ROOM_TITLE") {
        const QString title = text_of(o, "agile_name");
        if (room && !title.isEmpty()) {
            room->Fagile_title = title;
            room->set_attend_names(title);
            room->Froom_members = title;
        }
    } else if (event == u"STOP_ROOM" || event == u"RESTORE_ROOM") {
        if (room) {
            const QString state = event == u"STOP_ROOM" ? QStringLiteral("S") : QStringLiteral("Y");
            room->Froom_state = state;
            agile.edit_agile_child_room_state(room->Fagile_code, state);
        }
    } else if (event == u"DELETE_ROOM") {
        if (room) {
            const QString code = room->Fagile_code;
            if (tab->chat_tab_room && tab->chat_tab_room->Fagile_code == code) forget_tab_room(tab);
            agile.delete_agile_room(code);
        }
    } else if (event == u"ADD_USER") {
        const QString user = text_of(o, "add_user_id");
        if (user == own_user_id()) {
            clear_agile_room(tab, {});
        } else if (!user.isEmpty()) {
            search_user(user);
            if (room) {
                room->set_attend_ids(with_member(room->Fattend_ids, user));
                main_parts_calls().add_chat_command_line(key, QStringLiteral("J"), user, {});
            }
        }
    } else if (event == u"DEL_USER") {
        const QString user = text_of(o, "del_user_id");
        if (user == own_user_id()) {
            // The tree is read again: no repaint of the rooms that went.
            clear_agile_room(tab, key);
            return;
        }
        if (room && !user.isEmpty()) {
            room->set_attend_ids(remove_token(room->Fattend_ids, user, u'|'));
            agile.edit_agile_child_room(room->Fagile_code, user);
            main_parts_calls().add_chat_command_line(key, QStringLiteral("O"), user, {});
        }
    }
    repaint(tab->TR_agile_chat_list);
}

// ---- contacts ---------------------------------------------------------------------------------

void add_contacts(const QString&) {
    if (!g_form) return;
    TNY_main_layout& m = g_form->main_layout();
    m.finds().FC_find_edit_user_txt.clear();
    if (m.FC_find_edit) m.FC_find_edit->SetText({});
    PL_refresh_user_buddy(true);
    if (const auto& hint = chat_window_calls().shell.display_hint)
        hint(g_form, dictionary_text(8000667), {}, 3000);
}

// A contact group another user shares: offered with his display name, or his id when unknown.
void send_contacts(const QString& json) {
    QJsonObject o;
    if (!read_object(QStringLiteral("SEND_CONTACTS"), json, o)) return;
    const QJsonObject data = o.value(QLatin1String("data")).toObject();
    const QString sender = text_of(data, "send_id");
    const TNY_contacts_item* user = sender.isEmpty() ? nullptr : find_contacts_item_of_id(sender);
    const QString name = user ? get_user_display_name(nullptr, user, 0, false, false) : sender;
    if (const auto& show = room_command_calls().show_recv_contacts)
        show(text_of(data, "group_name"), text_of(data, "message"), text_of(data, "group_id"), name,
             sender);
}

// ---- room services ----------------------------------------------------------------------------

// The chat tab's conference button: the meeting asked for, then made on the REST server for the
// room the tab shows.
void conference_click(TNY_chat_tab* tab) {
    TNY_chat_room_item* room = tab->chat_tab_room;
    if (!room || !g_form) return;
    const QString key = room->room_key();
    QString answer;
    if (showmodal_input(g_form, uik_meet, answer, dictionary_text(10000080)) != umk_ok) return;
    // The modal loop may have let the room go.
    room = tab->chat_tab_room;
    if (!room || room->room_key() != key || !g_form) return;
    if (PL_create_conference(answer, room)) return;
    if (const auto& hint = chat_window_calls().shell.display_hint)
        hint(g_form, dictionary_text(700084), {}, 3000);
}

const char* const kNames[] = {"CREATE_OPEN_CHAT", "CHANGE_OPEN_ALERT", "CHANGE_OPEN_OWNER",
                              "CHANGE_OPEN_ROOM", "JOIN_OPEN_CHAT",    "AGILE",
                              "ADD_CONTACTS",     "SEND_CONTACTS"};

}  // namespace

TNY_room_command_calls& room_command_calls() {
    static TNY_room_command_calls calls;
    return calls;
}

void install_room_json_commands(TFM_main& window) {
    g_form = &window;
    set_json_cmd_handler(QStringLiteral("CREATE_OPEN_CHAT"), create_open_chat);
    set_json_cmd_handler(QStringLiteral("CHANGE_OPEN_ALERT"), [](const QString& json) {
        change_open_owners(QStringLiteral("CHANGE_OPEN_ALERT"), json, false);
    });
    set_json_cmd_handler(QStringLiteral("CHANGE_OPEN_OWNER"), [](const QString& json) {
        change_open_owners(QStringLiteral("CHANGE_OPEN_OWNER"), json, true);
    });
    set_json_cmd_handler(QStringLiteral("CHANGE_OPEN_ROOM"), change_open_room);
    set_json_cmd_handler(QStringLiteral("JOIN_OPEN_CHAT"), join_open_chat);
    set_json_cmd_handler(QStringLiteral("AGILE"), agile_event);
    set_json_cmd_handler(QStringLiteral("ADD_CONTACTS"), add_contacts);
    set_json_cmd_handler(QStringLiteral("SEND_CONTACTS"), send_contacts);
    if (TNY_chat_tab* tab = main_chat_tab(); tab && tab->BTN_conference)
        tab->BTN_conference->OnClick = [tab](QObject*) { conference_click(tab); };
    install_translated_files(window);
}

void release_room_json_commands() {
    release_translated_files();
    if (TNY_chat_tab* tab = main_chat_tab(); tab && tab->BTN_conference)
        tab->BTN_conference->OnClick = nullptr;
    for (const char* name : kNames) set_json_cmd_handler(QString::fromLatin1(name), {});
    g_form = nullptr;
}
