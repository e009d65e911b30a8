// The chat window opener, the user check and the window's creation.
#include "room/chat_form_open.h"

#include <QElapsedTimer>
#include <QHash>
#include <QTextDocument>
#include <algorithm>

#include "chatview/on_chat_view.h"
#include "config/dadi_config.h"
#include "core/cipher_hash.h"
#include "core/date_time.h"
#include "core/fetch_rows.h"
#include "core/log_thread.h"
#include "core/process_state.h"
#include "core/text_lookup.h"
#include "edits/on_chat_rich_edit.h"
#include "forms/form_list.h"
#include "forms/scheme_form.h"
#include "messages/chat_out.h"
#include "messages/window_calls.h"
#include "model/chat_room_item.h"
#include "model/chat_room_lists.h"
#include "model/contacts_item.h"
#include "model/friends.h"
#include "model/user_names.h"
#include "room/chat_form.h"
#include "room/chat_form_calls.h"

namespace {

bool g_working = false;
// Room key -> the input box's text (rich text when it holds pictures), see keep_chat_inputs.
QHash<QString, QString> g_kept_inputs;
const QString kRichMark = QStringLiteral("rich:");
constexpr int kMaxRefusedNames = 5;

// Clears the opener's flag on every way out and writes the end log once a room was reached.
struct TOpenerFlag {
    bool end_log = false;
    TOpenerFlag() { g_working = true; }
    ~TOpenerFlag() {
        if (end_log) add_log(QStringLiteral("open_chat_form - end"), 3);
        g_working = false;
    }
};

void free_picked(TNY_chat_open_users* users) {
    if (!users) return;
    for (TNY_select_users*& p : users->picked) {
        delete p;
        p = nullptr;
    }
}

bool has_id(const QString& ids, const QString& id) {
    return ids.split(u'|', Qt::SkipEmptyParts).contains(id);
}

void add_id(QString& ids, const QString& id) {
    if (!has_id(ids, id)) ids += id + u'|';
}

struct TCheck {
    TNY_form* form = nullptr;
    TNY_chat_room_item* room = nullptr;
    QString accepted, refused;
    int offline = 0, fresh = 0, present = 0, given = 0, refused_count = 0;
    bool check_online = false;

    TNY_chat_room_item* members_room() const {
        if (auto* chat = qobject_cast<TFM_chat*>(form); chat && chat->room_item())
            return chat->room_item();
        return room;
    }
    void count_offline(const TNY_contacts_item* u) {
        if (check_online && u && !is_chat_state(false, u->user_state)) ++offline;
    }
    void refuse(const QString& name) {
        refused += name + u',';
        ++refused_count;
    }
    void take(const QString& id) {
        TNY_chat_room_item* r = members_room();
        if (r && has_id(r->Fattend_ids, id)) {
            ++present;
            return;
        }
        if (!has_id(accepted, id)) {
            add_id(accepted, id);
            ++fresh;
        }
    }
};

bool chat_allowed(const TNY_contacts_item* u) {
    return can_chat_with_user(u->user_id, u->user_group_code, u->user_add_group_code1,
                              u->user_add_group_code2, u->user_add_group_code3, u->user_field5);
}

TNY_chat_room_item* find_or_make_room(const QString& ids, const QString& title,
                                      const QString& gubun, bool& found) {
    found = true;
    const QString own = own_user_id();
    TNY_dadi_fetch_fields f;
    QString key, members;
    if (!title.isEmpty()) {
        QString sorted = ids;
        add_id(sorted, own);
        members = sorted;
        key = make_room_key(true, members, u'|', false);
        f.AddInteger(QStringLiteral("room_type"), 3);
        f.AddString(QStringLiteral("room_entry_names"), title);
    } else {
        QStringList list = ids.split(u'|', Qt::SkipEmptyParts);
        const bool self_chat = list.size() == 2 && list[0] == own && list[1] == own;
        if (!self_chat) {
            if (!list.contains(own)) list << own;
            list.sort();
            list.removeDuplicates();
        }
        members = list.join(u'|');
        key = make_room_key(false, members, u'|', list.size() == 2);
        f.AddInteger(QStringLiteral("room_type"), 0);
        f.AddString(QStringLiteral("room_entry_names"), {});
    }
    f.AddString(QStringLiteral("chat_type"), QStringLiteral("U"));
    f.AddString(QStringLiteral("room_key"), key);
    f.AddString(QStringLiteral("room_entry_ids"), members);
    f.AddString(QStringLiteral("room_last_data"), {});
    f.AddString(QStringLiteral("room_last_datetime"),
                to_qdatetime_local(server_now()).toString(QStringLiteral("yyyyMMddHHmmss")));
    f.AddString(QStringLiteral("chat_send_id"), own);
    f.AddInteger(QStringLiteral("room_new_count"), 0);
    f.AddString(QStringLiteral("chat_gubun"), QStringLiteral("chat"));
    TNY_chat_room_list& main = chat_room_list_main();
    if (TNY_chat_room_item* r = main.get_chat_item_in_chattingroom(key)) return r;
    auto& load = chat_window_calls().main.select_chat_collect_room_key;
    if (load)
        if (TNY_chat_room_item* r = load(key, gubun)) return r;
    found = false;
    return main.create_room_item(utnck_none, f, 0, false, false, false, false, true);
}

}  // namespace

bool chat_opener_working() {
    return g_working;
}

void show_offline_users_hint(TNY_form* form, TNY_chat_room_item* room, int offline) {
    if (!config()->Env_check_online_user || offline <= 0) return;
    chat_hint(form, dictionary_text(room && room->Froom_type == 1 ? 600501 : 600502), 3000);
}

bool check_chat_invite_users(TNY_form* form, const QString& ids, QString& accepted, int& offline,
                             TNY_chat_open_users* users, TNY_chat_room_item* room,
                             bool any_status) {
    const auto cfg = config();
    TCheck c;
    c.form = form;
    c.room = room;
    c.check_online = cfg->Env_check_online_user;
    if (users) {
        for (TNY_contacts_item* u : users->contacts) {
            if (!u) continue;
            ++c.given;
            if (u->user_f_status != QLatin1String("A") && !any_status) continue;
            c.count_offline(u);
            if (!chat_allowed(u))
                c.refuse(get_user_display_name_id(0, u));
            else
                c.take(u->user_id);
        }
        auto& lookup = chat_window_calls().main.get_contacts_item_userid;
        for (TNY_select_users*& p : users->picked) {
            if (!p) continue;
            ++c.given;
            TNY_contacts_item* u =
                lookup ? lookup(p->user_id, false) : find_contacts_item_of_id(p->user_id);
            if (u && !any_status && u->user_f_status != QLatin1String("A")) continue;
            const bool allowed = can_chat_with_user(
                p->user_id, p->user_group_code, p->user_add_group_code1, p->user_add_group_code2,
                p->user_add_group_code3, p->user_field5);
            if (allowed && p->user_chat_enabled) {
                c.count_offline(u);
                c.take(p->user_id);
            } else {
                c.refuse(p->user_name);
            }
            delete p;
            p = nullptr;
        }
    } else {
        for (const QString& id : ids.split(u'|', Qt::SkipEmptyParts)) {
            ++c.given;
            TNY_contacts_item* u = find_contacts_item_of_id(id);
            if (!u || u->user_f_status != QLatin1String("A")) continue;
            if (!chat_allowed(u) || !u->user_chat_enabled) {
                c.refuse(get_user_display_name_id(0, u));
                continue;
            }
            c.count_offline(u);
            c.take(id);
        }
    }
    accepted = c.accepted;
    offline = c.offline;
    bool answer = true;
    const int limit = cfg->Env_max_send_chat_cnt;
    // A limit of 0 means no limit, for invitations as well as for new rooms.
    if (limit > 0) {
        const bool ordinary =
            room && (room->Fchat_gubun.isEmpty() || room->Fchat_gubun == QLatin1String("chat"));
        const int total = room ? (ordinary ? room->Fattended_count + c.fresh : 0) : c.fresh;
        if ((room ? ordinary : true) && total > limit) {
            chat_hint(form, fill_text_argument(dictionary_text(21029), QString::number(limit)),
                      3000);
            answer = false;
        }
    }
    if (!c.refused.isEmpty()) {
        QStringList names = c.refused.left(c.refused.size() - 1).split(u',');
        QString text = names.join(u',');
        if (names.size() > kMaxRefusedNames)
            text = names.first() + u' ' +
                   fill_text_argument(dictionary_text(3110), QString::number(names.size() - 1));
        chat_hint(form, fill_text_argument(dictionary_text(25506), text), 3000);
        if (c.given == 1 || c.refused_count >= c.given) return false;
    }
    if (c.present > 0) chat_hint(form, dictionary_text(600235), 3000);
    return answer;
}

TFM_chat* create_chat_form(bool blink, TNY_chat_room_item* room, bool topmost, int mode) {
    auto* form = new TFM_chat();
    if (TNY_form_list* list = form_list()) list->add_form(uft_chat, form, false, {});
    form->Setroom_item(room);
    room->Fform = form;
    const QString kept = take_kept_chat_input(room->room_key());
    if (!kept.isEmpty() && form->ED_chat->document()->isEmpty()) {
        if (kept.startsWith(kRichMark))
            form->ED_chat->setHtml(kept.mid(kRichMark.size()));
        else
            form->ED_chat->setPlainText(kept);
        form->ED_chat->moveCursor(QTextCursor::End);
    }
    form->FC_NoReadForm = true;
    if (auto& made = chat_room_form_calls().form_made) made(form);
    if (blink) {
        form->enter_blink_mode();
        form->Skin_form->SetTopmostPushed(false);
        form->PL_timer_taskbar_count();
        return form;
    }
    if (mode == ucom_no_activate) form->ShowHideForm(false);
    form->FC_NoReadForm = false;
    form->PL_load_form();
    form->ShowDelay(mode == ucom_no_activate);
    if (mode != ucom_no_activate) form->ActivateForm();
    auto& on_top = chat_window_calls().main.stay_on_top;
    if (topmost || (on_top && on_top())) form->Skin_form->SetTopmostPushed(false);
    return form;
}

void keep_chat_inputs() {
    TNY_form_list* list = form_list();
    if (!list) return;
    std::vector<TNY_form*> forms;
    list->find_form_list(forms, uft_chat);
    for (TNY_form* f : forms) {
        auto* chat = qobject_cast<TFM_chat*>(f);
        if (!chat || !chat->room_item() || !chat->ED_chat) continue;
        QTextDocument* doc = chat->ED_chat->document();
        if (doc->isEmpty() || doc->toPlainText().trimmed().isEmpty()) continue;
        // A picture stands in the plain text as the object mark: only the rich text keeps it.
        const QString plain = doc->toPlainText();
        g_kept_inputs.insert(
            chat->room_item()->room_key(),
            plain.contains(QChar::ObjectReplacementCharacter) ? kRichMark + doc->toHtml() : plain);
        add_log(QStringLiteral("[keep_chat_inputs] %1").arg(chat->room_item()->room_key()), 3);
    }
}

QString take_kept_chat_input(const QString& room_key) {
    return g_kept_inputs.take(room_key);
}

void clear_kept_chat_inputs() {
    g_kept_inputs.clear();
}

TNY_form* PL_show_chat_form(TNY_chat_room_item* room, bool topmost, int mode,
                            TNY_chat_open_users* users, const QString& room_title,
                            const QStringList& lines, bool blink, const QString& from) {
    const auto cfg = config();
    if (g_working || cfg->Env_use_block_chat) {
        free_picked(users);
        add_log(QStringLiteral("[PL_show_chat_form] GVAR_CHAT_func_working is true."), 3);
        return nullptr;
    }
    TOpenerFlag flag;
    add_log(QStringLiteral("[STEP] PL_show_chat_form..."), 0);
    QString accepted;
    int offline = 0;
    if (users && !users->empty()) {
        if (!check_chat_invite_users(nullptr, {}, accepted, offline, users, nullptr,
                                     from == QLatin1String("SRH_USER"))) {
            free_picked(users);
            return nullptr;
        }
    }
    QString invitees, new_ids;
    bool make_new = false;
    QString gubun;
    if (room) {
        gubun = room->Fchat_gubun;
        auto& hide = room_add_calls().hide_bottom_notify;
        if (hide && room->FLineInfo) hide(room->FLineInfo);
        if (mode == ucom_invite) {
            invitees = accepted;
            if (room->Froom_type == 1) {
                new_ids = accepted + room->Fattend_ids;
                make_new = true;
            }
        }
    } else {
        make_new = true;
        invitees = accepted;
        new_ids = accepted;
        QString bare = accepted;
        if (bare.endsWith(u'|')) bare.chop(1);
        if (bare == own_user_id()) {
            new_ids = bare + u'|' + bare;
            add_log(QStringLiteral("[PL_show_chat_form] self new chat => %1").arg(new_ids), 0);
        }
    }
    add_log(QStringLiteral("open_chat_form - start"), 3);
    flag.end_log = true;
    bool existed = room != nullptr;
    if (make_new) {
        room = find_or_make_room(new_ids, room_title, gubun, existed);
    }
    if (!room) return nullptr;
    bool created = false;
    TFM_chat* form = qobject_cast<TFM_chat*>(room->Fform);
    if (form) {
        form->ShowForeground();
    } else {
        try {
            form = create_chat_form(blink, room, topmost, mode);
            created = true;
        } catch (const std::exception& e) {
            add_log(
                QStringLiteral("[ERROR] [PL_show_chat_form] %1").arg(QString::fromUtf8(e.what())),
                1);
            room->Fform = nullptr;
            throw;
        }
    }
    show_offline_users_hint(form, room, offline);
    form->FC_use_history = existed && created && mode != ucom_invite && !form->FC_blink_form;
    if (form->FC_use_history) {
        form->PL_view_chat_data(true, false);
    } else if (!form->FC_blink_form) {
        form->VIEW_chat->FirstReadData = true;
        form->Setfirst_load_data(true);
        form->working_end = true;
    }
    const QPointer<TFM_chat> shown(form);
    form->PL_request_trans_state();
    if (!shown) return nullptr;
    auto& ns_of = chat_room_form_calls().ns;
    TNY_ns_packet_object* ns = ns_of ? ns_of() : nullptr;
    if (mode == ucom_files) {
        for (const QString& l : lines)
            if (!l.trimmed().isEmpty()) form->PL_add_file(l.trimmed());
    } else if (mode == ucom_lines) {
        form->ED_chat->setPlainText(lines.join(u'\n'));
        form->ED_chat->setFocus();
    }
    if ((mode == ucom_invite || (make_new && created && room->Froom_type == 2)) && ns &&
        !invitees.isEmpty())
        send_invite_user(*ns, room, invitees, form, true);
    else if (mode == ucom_remote_pc && ns)
        send_remote_pc(*ns, 15015, room, form, true, nullptr, {});
    form->VIEW_chat->refresh_force();
    return form;
}

TNY_form* show_chat_form_of_users(const QString& ids, bool topmost, int mode) {
    TNY_chat_open_users users;
    make_select_users_of_ids(&users.picked, ids);
    if (users.picked.empty()) return nullptr;
    TNY_form* form = PL_show_chat_form(nullptr, topmost, mode, &users, {}, {}, false, {});
    free_ny_select_users(&users.picked);  // the slots the check left
    return form;
}

void PL_show_blinked_chat_form(TNY_chat_room_item* room) {
    if (!room) return;
    if (auto* form = qobject_cast<TFM_chat*>(room->Fform)) {
        add_log(
            QStringLiteral("[PL_show_blinked_chat_form] call the PL_blinked_chat_show function."),
            0);
        form->PL_blinked_chat_show(false);
    }
}
