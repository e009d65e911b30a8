// Presence and picture updates on the main window.
#include "dispatch/presence_updates.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <exception>
#include <unordered_set>

#include "config/dadi_config.h"
#include "core/callbacks.h"
#include "core/html_text.h"
#include "core/log_thread.h"
#include "core/process_state.h"
#include "core/text_lookup.h"
#include "core/work_queue.h"
#include "dispatch/dispatch_table.h"
#include "main_context/main_context.h"
#include "main_context/work_messages.h"
#include "model/chat_room_item.h"
#include "model/chat_room_lists.h"
#include "model/contacts_item.h"
#include "model/contacts_node.h"
#include "model/ps_records.h"
#include "model/ps_requests.h"
#include "model/user_names.h"

namespace {

constexpr int kOffline = 9;
constexpr int kConnectAlertTitle = 21138;
constexpr int kConnectAlertText = 21139;
constexpr int kChatTabStateLines = 14;
const QString kNoChange = QStringLiteral("no change");

QString tf(bool b) {
    return b ? QStringLiteral("True") : QStringLiteral("False");
}

int number_or(const QString& text, int fallback) {
    bool ok = false;
    const int n = text.toInt(&ok);
    return ok ? n : fallback;
}

// The step under way, for the error line; its text is made only when a step fails.
struct TStep {
    const char* name = "";
    bool with_id = false;
    void operator()(const char* step, bool id = false) {
        name = step;
        with_id = id;
    }
    [[nodiscard]] QString text(const QString& user_id) const {
        const QString step = QString::fromLatin1(name);
        return with_id ? step + QStringLiteral("-user_id[") + user_id + QLatin1Char(']') : step;
    }
};

// The model nodes of the user inside the own buddy tree model.
std::vector<TNY_contacts_node*> buddy_nodes_of(TNY_contacts_item* entry) {
    std::vector<TNY_contacts_node*> out;
    if (!self_tree_user_node) return out;
    entry->Fcontacts_nodes.with_locked([&](std::vector<TNY_contacts_node*>& nodes) {
        for (TNY_contacts_node* n : nodes) {
            const TNY_contacts_node* top = n;
            while (top->Fparent) top = top->Fparent;
            if (top == self_tree_user_node) out.push_back(n);
        }
    });
    return out;
}

// The user's rows in view, read from the entry's back-links (live rows only).
std::unordered_set<TNY_tree_row*> rows_in_view(TNY_contacts_item* entry, const void* view_id) {
    std::unordered_set<TNY_tree_row*> rows;
    entry->Ftreenode_items.with_locked([&](std::vector<TNY_tree_row*>& items) {
        for (TNY_tree_row* r : items)
            if (r->tree_view() == view_id) rows.insert(r);
    });
    return rows;
}

// Removes the user's rows from the buddy tree; the model nodes forget them first, so no node
// keeps a pointer to a freed row.
void remove_user_rows(TNY_buddy_tree_view* view, TNY_contacts_item* entry) {
    const std::unordered_set<TNY_tree_row*> rows = rows_in_view(entry, view->view_id());
    for (TNY_contacts_node* n : buddy_nodes_of(entry))
        if (rows.count(n->Ftreenode)) n->Ftreenode = nullptr;
    entry->delete_treenode_item(view->view_id(), false, false);
}

// Adds a row for every model node of the user whose group shows and who has no row there.
void add_missing_user_rows(TNY_buddy_tree_view* view, TNY_contacts_item* entry) {
    const auto c = config();
    const std::unordered_set<TNY_tree_row*> rows = rows_in_view(entry, view->view_id());
    const bool pictures = c->get_draw_user_buddy(0);
    for (TNY_contacts_node* n : buddy_nodes_of(entry)) {
        if (n->Ftreenode && rows.count(n->Ftreenode)) continue;
        TNY_tree_row* parent = n->Fparent ? n->Fparent->Ftreenode : nullptr;
        if (!parent || parent->tree_view() != view->view_id()) continue;
        TNY_tree_row* row = view->add_row(
            parent, get_user_display_name(*c, nullptr, entry, user_name_kind(*c), false, false),
            entry->user_state, nullptr, entry, pictures ? 5 : 3);
        n->Ftreenode = row;
        entry->Ftreenode_items.add(row);
    }
}

}  // namespace

// ---- the change of one user ---------------------------------------------------------------------

bool TNY_main_presence_view::PL_change_state_to_treeview(const QString& user_id,
                                                         const QString& state,
                                                         const QString& exstate, bool alert) {
    TNY_contacts_item* entry = find_contacts_item_of_id(user_id);
    if (!entry) return false;
    const int old_state = entry->user_state;
    if (state != kNoChange) {
        entry->user_state = TNY_PS_recieved_items::str_to_state_imageindex(state);
        if (entry->user_state != old_state)
            refresh_user_enabled_flags(entry, *config(), own_user_id());
    }
    return PL_change_state_to_treeview(entry, old_state, state, exstate, alert);
}

bool TNY_main_presence_view::PL_change_state_to_treeview(TNY_contacts_item* entry, int old_state,
                                                         const QString& state,
                                                         const QString& exstate, bool alert) {
    TStep step;
    const QString id = entry->user_id;
    try {
        const auto c = config();
        const int now = entry->user_state;
        const bool changed = state != kNoChange && now != old_state;
        const int number = number_or(state, 0);
        if (exstate != kNoChange && (number == 0 || number == kOffline)) {
            entry->user_extstate = number_or(exstate, 0);
            if (!changed) refresh_user_enabled_flags(entry, *c, own_user_id());
        }

        TNY_buddy_tree_view* view = calls.buddy_view ? calls.buddy_view() : nullptr;
        const bool went_offline = now == kOffline && old_state != kOffline;
        bool recount = false;
        if (c->Env_display_contacts_type == 1) {
            // The buddy tree lists only users who are not offline.
            if (went_offline) {
                step("FL_user.delete_treenode_item");
                if (view) remove_user_rows(view, entry);
                recount = true;
            } else if (now != kOffline && state != kNoChange && view) {
                step("FL_user.add_treenode_item");
                const int before = rows_in_view(entry, view->view_id()).size();
                add_missing_user_rows(view, entry);
                recount = changed || int(rows_in_view(entry, view->view_id()).size()) != before;
            }
        } else {
            recount = went_offline || (old_state == kOffline && now != kOffline);
        }

        if (state != kNoChange) {
            step("FL_user.update_contacts_nodes_imageindex", true);
            for (TNY_contacts_node* n : buddy_nodes_of(entry)) n->FImageIndex = now;
            step("FL_user.update_treenode_items_imageindex", true);
            if (!entry->update_treenode_items_imageindex()) throw std::runtime_error("rows");
        }
        if (recount && view) {
            step("FL_user.calculate_all_treenode_items", true);
            if (!entry->calculate_all_treenode_items(view->view_id()))
                throw std::runtime_error("count");
        }

        if (alert && c->Env_chat_display_state && !c->Env_no_use_state) {
            step("if (Assigned(GVAR_chat_rooms)) and");
            const bool own = id == own_user_id();
            if (chat_room_list_main().Count() > 0 && (!own || c->Env_use_chat_only_left)) {
                step("GVAR_chat_rooms.PL_alert_state_to_chattingroom");
                if (log_wanted(0))
                    add_log(QStringLiteral("PL_change_state_to_treeview[Achat] user_id[%1] [state "
                                           ":%2<>%3]")
                                .arg(id)
                                .arg(old_state)
                                .arg(now),
                            0);
                try {
                    (void)chat_room_list_main().alert_state_to_chattingroom(id, now);
                } catch (const std::exception& e) {
                    add_log(QStringLiteral("[PL_change_state_to_treeview-PL_alert_state_change] ") +
                                QString::fromUtf8(e.what()),
                            1);
                }
            }
            if (calls.chat_tab_room && calls.chat_tab_room() && calls.change_user_state_at_chat_tab)
                calls.change_user_state_at_chat_tab(id, now, true);
        }
        return true;
    } catch (const std::exception& e) {
        add_log(QStringLiteral("[PL_change_state_to_treeview-%1] %2")
                    .arg(step.text(id), QString::fromUtf8(e.what())),
                1);
        return false;
    }
}

// ---- the work messages --------------------------------------------------------------------------

void TNY_main_presence_view::presence_changed(const TNY_changed_dadi_state& change,
                                              TNY_contacts_item* entry, int old_state) {
    const bool own = change.user_id == own_user_id();
    // A batch brings thousands of changes: the trace line is made only when it is written.
    const auto line = [&] {
        return QStringLiteral(
                   "[PL_data_changed_state(%1)-%2] user_id[%3] state[%4] "
                   "phone_state[%5")
            .arg(change.user_pos, change.user_gubun, change.user_id, change.user_state,
                 change.user_phone_state);
    };
    if (log_wanted(0)) add_log(line() + QLatin1Char(']'), 0);
    if (change.user_gubun != QLatin1String("STATE")) return;
    if (own) {
        add_log(line() + QStringLiteral("] send_state[") + tf(change.user_send_state) +
                    QLatin1Char(']'),
                3);
        if (calls.show_self_state_button) calls.show_self_state_button();
    }
    if (!PL_change_state_to_treeview(entry, old_state, change.user_state, change.user_exstate,
                                     true))
        return;
    if (config()->Env_no_use_state) return;
    if (calls.change_state_select_user_pickers)
        calls.change_state_select_user_pickers(change.user_id);
    if (calls.change_state_select_view_pickers)
        calls.change_state_select_view_pickers(change.user_id, change.user_state);
    if (!own || !calls.change_self_state) return;
    const int s = number_or(change.user_state, kOffline);
    if (s != kOffline) {
        calls.change_self_state(QStringLiteral("PL_data_changed_state"), s - 1, false,
                                change.user_send_state);
    } else if (config()->Env_use_mobile_back_fore_state) {
        // The server lost the other client's state: this client sends its present one again.
        TNY_ns_packet_object* ns = ns_client();
        calls.change_self_state(QStringLiteral("PL_data_changed_state"), ns ? ns->user_state() : 0,
                                true, true);
    } else {
        calls.change_self_state(QStringLiteral("PL_data_changed_state-STATE_SVR_DISP_OFFLINE"), 8,
                                false, change.user_send_state);
    }
}

void TNY_main_presence_view::presence_alert(const TNY_changed_dadi_state& change) {
    add_log(QStringLiteral("[PL_data_changed_state_alert] ") + change.user_id, 0);
    TNY_contacts_item* entry = find_contacts_item_of_id(change.user_id);
    if (!entry || entry->user_f_status != QLatin1String("A") || !calls.alert_normal) return;
    calls.alert_normal(dictionary_text(kConnectAlertTitle),
                       get_user_display_name(*config(), nullptr, entry, 2, false, false) +
                           dictionary_text(kConnectAlertText),
                       entry);
}

void TNY_main_presence_view::presence_batch_done(int) {
    // One repaint per batch, however many users it changed.
    if (calls.refresh_current_treeview)
        calls.refresh_current_treeview(QStringLiteral("PL_data_changed_state"));
}

// ---- the chat tab's states ----------------------------------------------------------------------

bool TNY_main_presence_view::PL_get_state_ps(const QString& ids, QStringList& out) {
    if (ids.isEmpty()) return false;
    const QString request = QStringLiteral("{   \"user_id\":%1,   \"dest_id\":%2}")
                                .arg(json_escape_string(own_user_id()), json_escape_string(ids));
    TNY_ps_event event;
    event.FCallbackErrorEvent = calls.network_error;
    event.FOnError = [](TNY_ps_packet_object* sender, const QString& data,
                        TNY_error_position position) {
        add_log(QStringLiteral("[PL_get_state_ps] %1 (%2)").arg(data).arg(int(position)), 1);
        (void)sender;
    };
    bool ok = false;
    try {
        ok = search_ps_data(6055, event, false, nullptr, nullptr, upict_none, QStringLiteral("6"),
                            request);
    } catch (const std::exception& e) {
        add_log(QStringLiteral("[PL_get_state_ps] ") + QString::fromUtf8(e.what()), 1);
        return false;
    }
    if (!ok) return false;
    const QJsonDocument doc = QJsonDocument::fromJson(ps_last_user_state.toUtf8());
    if (doc.isArray())
        for (const QJsonValue& v : doc.array()) {
            const QJsonObject o = v.toObject();
            out << o.value(QLatin1String("user_id")).toVariant().toString() + QLatin1Char('|') +
                       o.value(QLatin1String("user_state")).toVariant().toString();
        }
    return true;
}

void TNY_main_presence_view::PL_check_room_users_state() {
    const TNY_chat_room_item* room = calls.chat_tab_room ? calls.chat_tab_room() : nullptr;
    if (!room || room->Fchat_gubun == QLatin1String("open") || !calls.chat_tab_visible_senders)
        return;
    const QStringList senders = calls.chat_tab_visible_senders();
    if (senders.isEmpty()) return;
    QStringList ids;
    for (int i = 0; i < senders.size() && i < kChatTabStateLines; ++i)
        if (!senders[i].isEmpty() && !ids.contains(senders[i])) ids << senders[i];
    QStringList answers;
    if (PL_get_state_ps(ids.join(QLatin1Char('|')), answers) && calls.change_user_state_at_chat_tab)
        for (const QString& a : answers) {
            const int n = number_or(a.section(QLatin1Char('|'), 1), 0);
            calls.change_user_state_at_chat_tab(a.section(QLatin1Char('|'), 0, 0),
                                                n <= 0 || n == kOffline ? kOffline : n + 1, false);
        }
    if (calls.repaint_chat_tab) calls.repaint_chat_tab();
}

// ---- wiring -------------------------------------------------------------------------------------

void TNY_main_presence_view::install() {
    for (int n : {DATA_VELMOR_CHANGED_STATE, DATA_VELMOR_CHANGED_STATE_ALERT})
        set_dispatch_row(
            n, [this](TNY_message_recieved_data& r) { apply_changed_dadi_state_work(r, this); });
    set_dispatch_row(99943, [this](TNY_message_recieved_data&) {
        if (calls.refresh_current_treeview)
            calls.refresh_current_treeview(
                QStringLiteral("PL_data_velmor_refresh_current_treeview"));
        add_log(QStringLiteral("[PL_data_velmor_refresh_current_treeview]..."), 0);
    });
    set_dispatch_row(100004, [this](TNY_message_recieved_data&) {
        if (calls.refresh_treeview) calls.refresh_treeview();
    });
}

void TNY_main_presence_view::release() {
    for (int n : {DATA_VELMOR_CHANGED_STATE, DATA_VELMOR_CHANGED_STATE_ALERT, 99943, 100004})
        set_dispatch_row(n, {});
}

// ---- the picture worker -------------------------------------------------------------------------

void PL_on_after_dorun_ny_dadi_get_picture_queue(TNY_main_presence_view& view, bool has_request,
                                                 int pic_type, const QString& user_id) {
    const QString name = QStringLiteral("TFM_main.PL_on_after_dorun_ny_dadi_get_picture_queue");
    auto later = [&name](std::function<void()> fn) {
        auto* cb = new TNY_callback(
            0, {}, {}, [fn = std::move(fn)](int) { fn(); }, nullptr, {}, name);
        if (!add_dadi_callback(cb, 0)) delete cb;
    };
    const QString prefix = QStringLiteral("[PL_on_after_dorun_ny_dadi_get_picture_queue");
    const auto repaint_tree = [&view] {
        if (view.calls.refresh_current_treeview)
            view.calls.refresh_current_treeview(
                QStringLiteral("PL_data_velmor_refresh_current_treeview"));
    };
    if (!has_request) {
        add_log(prefix + QStringLiteral("] Draw user picture-null]"), 0);
        later(repaint_tree);
        return;
    }
    const auto c = config();
    if (!c->get_draw_user_buddy(0) &&
        (c->get_show_picture_kind() != 1 || pic_type == upict_buddy_treeview))
        return;
    add_log(prefix + QStringLiteral("]....pic_type=%1").arg(pic_type), 0);
    if (pic_type == upict_all_item) {
        add_log(
            prefix + QStringLiteral("-upict_all_item] Draw user picture. user id[%1]").arg(user_id),
            0);
        later(repaint_tree);
    }
    if (pic_type == upict_select_treeview) {
        add_log(prefix + QStringLiteral("-upict_select_treeview] Draw user picture. user id[%1]")
                             .arg(user_id),
                0);
        later([&view] {
            if (view.calls.refresh_treeview) view.calls.refresh_treeview();
        });
    }
    if (pic_type == upict_user_form)
        add_log(prefix +
                    QStringLiteral("-upict_user_form] Draw user picture. user id[%1]").arg(user_id),
                0);
    if (pic_type == upict_chat_item || pic_type == upict_inout_item || pic_type == upict_all_item ||
        pic_type == upict_all_item_recall) {
        add_log(prefix + QStringLiteral("-upict_all_item,upict_chat_item,upict_inout_item,"
                                        "upict_all_item_recall] Draw user picture. user id[%1]")
                             .arg(user_id),
                0);
        // The closure holds its own copy of the id: the request dies when this returns.
        later([&view, id = user_id] {
            if (view.calls.change_user_picture) view.calls.change_user_picture(id);
        });
        if (user_id == own_user_id()) PG_push_work_message(100024, nullptr);
    }
}
