// The person trees' mouse and key handlers.
#include "trees/person_trees.h"

#include <QGuiApplication>
#include <QTimer>
#include <algorithm>

#include "config/dadi_config.h"
#include "config/phone_rules.h"
#include "controls/on_treeview_widget.h"
#include "core/callbacks.h"
#include "core/log_thread.h"
#include "core/process_state.h"
#include "core/text_lookup.h"
#include "model/buddy_treeview.h"
#include "model/contacts_item.h"
#include "model/contacts_node.h"
#include "model/list_rows.h"
#include "model/user_names.h"

namespace {

constexpr int kHoverMs = 500;
constexpr int kMenuLift = 5;
// The buddy-request group's caption.
constexpr int kRequestGroupText = 8100014;

bool in_x(const TRect& r, int x) {
    return !r.is_empty() && x >= r.Left && x < r.Right;
}

bool in_xy(const TRect& r, int x, int y) {
    return in_x(r, x) && y >= r.Top && y < r.Bottom;
}

bool system_code(const QString& code) {
    return code == velmor_sys_chat_bot || code == velmor_sys_birthday ||
           code == velmor_sys_self_group;
}

bool is_system_person(const TNY_contacts_item* user) {
    return user && (user->user_id == velmor_sys_chat_bot || user->user_id == velmor_sys_birthday);
}

}  // namespace

TNY_person_trees::TNY_person_trees() = default;

TNY_person_trees::~TNY_person_trees() {
    detach();
}

TNY_contacts_item* TNY_person_trees::person_of(const TOnTreeNode* row) {
    return row ? TNY_buddy_treeview::node_user(row) : nullptr;
}

TNY_contacts_node* TNY_person_trees::group_of(const TOnTreeNode* row) {
    if (!row || person_of(row)) return nullptr;
    return TNY_buddy_treeview::node_group(row);
}

bool TNY_person_trees::own_row(const TOnTreeNode* row) {
    const TNY_contacts_item* user = person_of(row);
    return user && user->user_id == own_user_id();
}

bool TNY_person_trees::in_own_group(const TOnTreeNode* row) const {
    const TNY_contacts_node* parent = row ? TNY_buddy_treeview::node_group(row->Parent()) : nullptr;
    return parent && parent->Fno_work == buddy_no_save_self;
}

void TNY_person_trees::post(const QString& name, std::function<void()> fn) {
    post_dadi_callback(name, std::move(fn), alive_);
}

void TNY_person_trees::attach(TOnTreeviewWidget* buddy, const std::vector<TOnTreeviewWidget*>& org,
                              TOnTreeviewWidget* search, TOnTreeviewWidget* selected) {
    detach();
    buddy_ = buddy;
    search_ = search;
    selected_ = selected;
    if (!FC_HoverTimer) {
        FC_HoverTimer = new QTimer();
        FC_HoverTimer->setSingleShot(true);
        QObject::connect(FC_HoverTimer, &QTimer::timeout, FC_HoverTimer, [this] {
            // The row under the remembered point now: the remembered row may be gone (the
            // rows are rebuilt), so it is only compared, never read.
            TOnTreeNode* row =
                FC_HoverTV ? FC_HoverTV->GetNodeAt(FC_HoverPos.x(), FC_HoverPos.y()) : nullptr;
            if (row && row == FC_HoverNode && calls.show_hover_info)
                calls.show_hover_info(FC_HoverTV, row);
        });
    }
    std::vector<TOnTreeviewWidget*> all;
    if (buddy) all.push_back(buddy);
    for (TOnTreeviewWidget* t : org)
        if (t) all.push_back(t);
    if (search) all.push_back(search);
    for (TOnTreeviewWidget* tree : all) {
        tree->OnMouseDown = [this](TOnTreeviewWidget* t, Qt::MouseButton b, Qt::KeyboardModifiers s,
                                   int x, int y) { TR_user_buddyMouseDown(t, b, s, x, y); };
        tree->OnMouseMove = [this](TOnTreeviewWidget* t, Qt::MouseButton, Qt::KeyboardModifiers s,
                                   int x, int y) { TR_user_buddyMouseMove(t, s, x, y); };
        tree->OnMouseUp = [this](TOnTreeviewWidget* t, Qt::MouseButton b, Qt::KeyboardModifiers s,
                                 int x, int y) { TR_user_buddyMouseUp(t, b, s, x, y); };
        tree->OnDblClick = [this](TOnTreeviewWidget* t) { PL_treeview_dblclick(t); };
        // A group's double click comes here too: the action decides whether it opens.
        tree->OnParentDblClick = [this](TOnTreeviewWidget* t, TOnTreeNode*) {
            PL_treeview_dblclick(t);
        };
        tree->OnKeyDown = [this](TOnTreeviewWidget* t, int& key, Qt::KeyboardModifiers s) {
            PL_treeview_keydown(t, key, s);
        };
        tree->OnMouseLeave = [this](TOnTreeviewWidget*) {
            if (FC_HoverTimer) FC_HoverTimer->stop();
        };
        if (tree != search) {
            tree->OnExpanded = [this, tree](TOnTreeview*, TOnTreeNode* n) {
                PL_treeview_expanded(tree, n);
            };
            tree->OnCollapsed = [this, tree](TOnTreeview*, TOnTreeNode* n) {
                PL_treeview_collapsed(tree, n);
            };
        }
        tree->setMouseTracking(true);
        // Ctrl and Shift choose several people for one command.
        tree->MultiSelect = true;
        attached_.emplace_back(tree);
    }
    if (buddy) {
        buddy->OnExpanding = [this, buddy](TOnTreeview*, TOnTreeNode* n, bool& allow) {
            TR_user_buddyExpanding(buddy, n, allow);
        };
        buddy->OnCollapsing = [this, buddy](TOnTreeview*, TOnTreeNode* n, bool& allow) {
            TR_user_buddyCollapsing(buddy, n, allow);
        };
    }
    if (selected) {
        selected->OnMouseDown = [this](TOnTreeviewWidget* t, Qt::MouseButton b,
                                       Qt::KeyboardModifiers s, int x,
                                       int y) { TR_user_buddyMouseDown(t, b, s, x, y); };
        selected->OnMouseUp = [this](TOnTreeviewWidget* t, Qt::MouseButton b,
                                     Qt::KeyboardModifiers s, int x,
                                     int y) { TR_user_buddyMouseUp(t, b, s, x, y); };
        // An ordinary handler: the notification client detaches and restores it.
        selected->OnMouseMove = [this](TOnTreeviewWidget* t, Qt::MouseButton,
                                       Qt::KeyboardModifiers s, int x,
                                       int y) { TR_user_buddyMouseMove(t, s, x, y); };
        selected->setMouseTracking(true);
        attached_.emplace_back(selected);
    }
}

void TNY_person_trees::detach() {
    for (const QPointer<TOnTreeviewWidget>& t : attached_) {
        if (!t) continue;
        t->OnMouseDown = t->OnMouseMove = t->OnMouseUp = nullptr;
        t->OnDblClick = nullptr;
        t->OnParentDblClick = nullptr;
        t->OnKeyDown = nullptr;
        t->OnMouseLeave = nullptr;
        t->OnExpanded = t->OnCollapsed = nullptr;
        t->OnExpanding = t->OnCollapsing = nullptr;
    }
    attached_.clear();
    delete FC_HoverTimer;
    FC_HoverTimer = nullptr;
    FC_HoverNode = nullptr;
    FC_selected_treenode = nullptr;
    multi_.clear();
    trim_row_ = nullptr;
    buddy_ = search_ = selected_ = nullptr;
}

void TNY_person_trees::PL_treeview_mouse_enter(TOnTreeviewWidget* tree) {
    FC_select_treeview = tree;
    if (calls.set_current_tree) calls.set_current_tree(tree);
}

void TNY_person_trees::popup_at(TOnTreeviewWidget* tree, int x, int y, bool person) {
    const QPoint screen = tree->mapToGlobal(QPoint(x, y - kMenuLift));
    if (person) {
        if (calls.show_person_menu) calls.show_person_menu(tree, screen);
    } else if (calls.show_state_menu) {
        calls.show_state_menu(screen);
    }
}

void TNY_person_trees::TR_user_buddyMouseDown(TOnTreeviewWidget* tree, Qt::MouseButton button,
                                              Qt::KeyboardModifiers shift, int x, int y) {
    // 1.
    PL_treeview_mouse_enter(tree);
    tree->Hidehint(QStringLiteral("TR_user_buddyMouseDown"));
    add_log(QStringLiteral("[TR_user_buddyMouseDown-space]-") + tree->objectName() +
                QStringLiteral("="),
            0);
    // 2.
    TOnTreeNode* row = tree->GetNodeAt(x, y);
    const bool plain = !(shift & (Qt::ControlModifier | Qt::ShiftModifier));
    if (!row) {
        // 4.
        if (tree == selected_ && (button == Qt::RightButton || button == Qt::MiddleButton))
            popup_at(tree, x, y, true);
        return;
    }
    TNY_contacts_item* user = person_of(row);
    current_contact = user;
    // 3.
    if (button == Qt::RightButton && plain) {
        tree->SetSelectedNode(row);
        if (!user) {
            if (calls.show_group_menu)
                calls.show_group_menu(tree, tree->mapToGlobal(QPoint(x, y - kMenuLift)));
            return;
        }
        if (tree == buddy_ && in_own_group(row) && !is_system_person(user)) {
            popup_at(tree, x, y, false);
            return;
        }
        if (user->user_id != velmor_sys_birthday) popup_at(tree, x, y, true);
        return;
    }
    if (button != Qt::LeftButton) return;
    // A plain press on one of several chosen rows keeps them chosen for a drag; the release
    // leaves only the pressed row (8).
    trim_row_ = nullptr;
    if (plain) {
        const bool kept = tree == multi_tree_ && multi_.size() > 1 &&
                          std::find(multi_.begin(), multi_.end(), row) != multi_.end() &&
                          std::all_of(multi_.begin(), multi_.end(), [tree](TOnTreeNode* n) {
                              for (TOnTreeNode* m = tree->Items.GetFirstNode(); m; m = m->GetNext())
                                  if (m == n) return true;
                              return false;
                          });
        if (kept) {
            tree->Selections = multi_;
            trim_row_ = row;
        } else {
            multi_.clear();
        }
    }
    // 5. The left press on a row's text area.
    if (plain) {
        add_log(QStringLiteral("[TR_user_buddyMouseDown] FL_tmp_node.Selected := True"), 0);
        tree->SetSelectedNode(row);
    }
    TOnTreeNode* previous = FC_selected_treenode;
    FC_selected_treenode = tree == selected_ ? nullptr : tree->Selected();
    if (FC_selected_treenode && FC_selected_treenode->Text == dictionary_text(kRequestGroupText))
        return;
    if (!plain) {
        extend_selection(tree, row, previous, shift & Qt::ShiftModifier);
        return;
    }
    const TNY_contacts_node* group = group_of(row);
    const bool on_check = group && in_x(group->Fcheck_rect, x);
    const bool group_click = !user && !on_check && !in_own_group(row);
    TOnTreeNode* pressed = FC_selected_treenode;
    QPointer<TOnTreeviewWidget> guarded(tree);
    post(QStringLiteral("TFM_main.TR_user_buddyMouseDown"), [this, guarded, pressed, group_click] {
        // 7. Only when the pressed row is still the tree's selected row (rows may be rebuilt).
        if (!guarded || !pressed || FC_selected_treenode != pressed ||
            guarded->Selected() != pressed || guarded == search_ || guarded->FDragged)
            return;
        if (calls.node_action) calls.node_action(guarded, pressed, !group_click);
    });
    // 6. The drag starts once the mouse leaves the drag distance with the button held.
    interaction.arm(tree, row, x, y);
}

void TNY_person_trees::extend_selection(TOnTreeviewWidget* tree, TOnTreeNode* row,
                                        TOnTreeNode* previous, bool range) {
    // The row of the last plain press stays chosen (it may be gone: only a row still in the
    // tree is taken).
    bool known = false;
    for (TOnTreeNode* n = tree->Items.GetFirstNode(); n && previous && !known; n = n->GetNext())
        known = n == previous;
    if (!known || previous == row) previous = nullptr;
    std::vector<TOnTreeNode*>& chosen = tree->Selections;
    if (range && previous) {
        chosen.clear();
        bool inside = false;
        for (TOnTreeNode* n = tree->Items.GetFirstNode(); n; n = n->GetNext()) {
            const bool edge = n == previous || n == row;
            if (edge) inside = !inside;
            if ((inside || edge) && n->IsVisible()) chosen.push_back(n);
            if (edge && !inside) break;
        }
    } else if (previous && std::find(chosen.begin(), chosen.end(), previous) == chosen.end()) {
        chosen.insert(chosen.begin(), previous);
    }
    if (std::find(chosen.begin(), chosen.end(), row) == chosen.end()) chosen.push_back(row);
    multi_ = chosen;
    multi_tree_ = tree;
    tree->update();
}

void TNY_person_trees::TR_user_buddyMouseMove(TOnTreeviewWidget* tree, Qt::KeyboardModifiers, int x,
                                              int y) {
    if (calls.closing && calls.closing()) return;
    if (interaction.drag_detect(tree, x, y, QGuiApplication::mouseButtons() & Qt::LeftButton))
        return;
    // 1.
    if (calls.list_hover) calls.list_hover(tree, QPoint(x, y));
    // 2.
    FC_select_treeview = tree;
    if (tree != selected_ && calls.set_current_tree) calls.set_current_tree(tree);
    // 3. The hand over the parts that react to a click.
    TOnTreeNode* row = tree->GetNodeAt(x, y);
    if (!row) {
        if (FC_HoverTimer) FC_HoverTimer->stop();
        FC_HoverTV = nullptr;
        FC_HoverNode = nullptr;
        return;
    }
    bool hand = false;
    if (const TNY_contacts_item* user = person_of(row)) {
        if (is_system_person(user) && (in_x(user->Ficon_rect, x) || in_x(user->Fcheck_rect, x)))
            return;
        for (const TRect* r :
             {&user->Fmore_rect, &user->Ficon_rect, &user->Fstate_rect, &user->Fmessage_rect,
              &user->Fchat_rect, &user->Fhomepage_rect, &user->Fcheck_rect, &user->Fclose_rect})
            hand = hand || in_xy(*r, x, y);
    } else if (const TNY_contacts_node* group = group_of(row)) {
        for (const TRect* r : {&group->Fmore_rect, &group->Flink_rect, &group->Flink2_rect,
                               &group->Fnote_rect, &group->Fcheck_rect})
            hand = hand || in_x(*r, x);
    }
    if (hand)
        tree->setCursor(Qt::PointingHandCursor);
    else
        tree->unsetCursor();
    // 4. The hover timer.
    if (!FC_HoverTimer) return;
    if (tree != FC_HoverTV || row != FC_HoverNode) {
        FC_HoverTV = tree;
        FC_HoverNode = row;
        FC_HoverPos = QPoint(x, y);
        FC_HoverTimer->start(kHoverMs);
    } else if (FC_HoverPos != QPoint(x, y)) {
        FC_HoverPos = QPoint(x, y);
        FC_HoverTimer->start(kHoverMs);
    }
}

bool TNY_person_trees::person_zone(TOnTreeviewWidget* tree, TOnTreeNode* row,
                                   TNY_contacts_item* user, int x, int y) {
    const auto c = config();
    add_log(QStringLiteral("Selected user => %1=> FL_more_rect=%2,%3")
                .arg(user->user_name)
                .arg(user->Fmore_rect.Left)
                .arg(user->Fmore_rect.Top),
            0);
    add_log(QStringLiteral("Selected user => %1=> icon_rect=%2,%3,%4")
                .arg(user->user_name)
                .arg(x)
                .arg(user->Ficon_rect.Left)
                .arg(user->Ficon_rect.Right),
            0);
    const TRect shown = tree->DisplayRect(row);
    const QPoint corner = tree->mapToGlobal(QPoint(shown.Left, shown.Top));
    const QRect screen(corner, QSize(shown.Width(), shown.Height()));
    const bool system = is_system_person(user);
    if (!system && in_x(user->Fmore_rect, x)) {
        if (tree->Selections.size() < 2) tree->SetSelectedNode(row);
        popup_at(tree, x, y, true);
        return true;
    }
    if (own_row(row) && in_xy(user->Fstate_rect, x, y)) {
        tree->SetSelectedNode(row);
        popup_at(tree, x, y, false);
        return true;
    }
    if (!system &&
        (in_x(user->Ficon_rect, x) || (c->Env_no_use_state && in_x(user->Fstate_rect, x)))) {
        tree->SetSelectedNode(row);
        if (own_row(row) || (c->Env_use_self_user_chg_state_in_buddy && in_own_group(row)))
            popup_at(tree, x, y, false);
        else if (calls.show_user_info)
            calls.show_user_info(user, screen);
        return true;
    }
    if (user->user_id == velmor_sys_birthday && in_x(user->Ficon_rect, x)) {
        tree->SetSelectedNode(row);
        if (calls.show_birthday_list) calls.show_birthday_list(tree, row);
        return true;
    }
    if (c->Env_use_treeview_checkbox && in_x(user->Fcheck_rect, x)) {
        const bool checked = tree->StateChecked(row);
        tree->SetChecked(row, !checked);
        if (checked) tree->SetCheckParentNodes(row, false);
        tree->update();
        return true;
    }
    if (tree == buddy_ && in_xy(user->Falias_rect, x, y)) {
        tree->SetSelectedNode(row);
        if (calls.change_alias) calls.change_alias();
        return true;
    }
    if (tree == selected_ && in_x(user->Fclose_rect, x)) {
        tree->SetSelectedNode(row);
        if (calls.delete_selected_user) calls.delete_selected_user(row);
        return true;
    }
    if (own_row(row) && in_x(user->Fjstate_rect, x)) {
        tree->SetSelectedNode(row);
        if (calls.change_job_state) calls.change_job_state();
        return true;
    }
    if (user->user_home_enabled && in_x(user->Fhomepage_rect, x)) {
        tree->SetSelectedNode(row);
        if (calls.open_homepage) calls.open_homepage(user->user_homepage);
        return true;
    }
    if (user->user_msg_enabled && in_xy(user->Fmessage_rect, x, y)) {
        tree->SetSelectedNode(row);
        if (calls.PL_send_msg_to_selected) calls.PL_send_msg_to_selected(tree, false);
        return true;
    }
    if (user->user_chat_enabled && in_xy(user->Fchat_rect, x, y)) {
        tree->SetSelectedNode(row);
        if (calls.PL_chat_with_selected) calls.PL_chat_with_selected(tree);
        return true;
    }
    if (in_x(user->Ffile_rect, x)) {
        tree->SetSelectedNode(row);
        return true;
    }
    if (phone_zone(tree, row, user, x, y)) return true;
    if (user->user_mail_enabled && in_xy(user->Fmail_rect, x, y)) {
        tree->SetSelectedNode(row);
        if (calls.mail_to) calls.mail_to(user);
        return true;
    }
    if (user->user_video_enabled && in_xy(user->Fcamera_rect, x, y)) {
        tree->SetSelectedNode(row);
        return true;
    }
    return false;
}

bool TNY_person_trees::phone_zone(TOnTreeviewWidget* tree, TOnTreeNode* row,
                                  TNY_contacts_item* user, int x, int y) {
    const auto c = config();
    const bool ipphone = enable_ipphone(*c);
    const int state = user->user_phone_state;
    const bool usable = ipphone && state != 8 && state != 9 && state != 99 &&
                        !(state == 20 && c->Env_send_ipphone_no_monitor_opt == 1);
    const auto dial = [this](const QString& number) {
        if (!number.isEmpty() && interaction.calls.dial) interaction.calls.dial(number);
    };
    const auto busy_hint = [this, ipphone] {
        if (ipphone && calls.show_hint) calls.show_hint(90921);
    };
    const auto call_active = [this] { return calls.call_active && calls.call_active(); };
    if (user->user_phone_enabled &&
        (in_x(user->Fcall_office_rect, x) || in_x(user->Fcall_mobile_rect, x)))
        return true;
    if (user->user_phone_enabled && in_x(user->Fipphone_rect, x)) {
        tree->SetSelectedNode(row);
        if (c->Env_send_iphone_use_state) return true;
        if (c->Env_send_ipphone_treeview_self_dial && own_row(row)) return true;
        if (c->Env_send_ipphone_treeview_direct_call) {
            QStringList numbers;
            for (const QString& n :
                 {user->user_tel_office, user->user_tel_company, user->user_tel_mobile})
                if (!n.trimmed().isEmpty()) numbers << n;
            if (numbers.size() == 1) {
                dial(numbers.front());
                return true;
            }
        }
        if (calls.show_call_menu) calls.show_call_menu(tree, tree->mapToGlobal(QPoint(x, y)));
        return true;
    }
    const TNY_person_phone phone{user->user_tel_company, user->user_tel_ipphone,
                                 user->user_tel_ipphone_trk, user->user_tel_ipphone_chl};
    struct Number {
        const TRect& rect;
        std::function<QString()> number;
    };
    const Number numbers[] = {
        {user->Foffice_tel_rect, [user] { return user->user_tel_office; }},
        {user->Fcomp_tel_rect,
         [&c, &phone] { return add_trunk_num_dial(*c, &phone, true, nullptr); }},
        {user->Fipphone_tel_rect,
         [&c, &phone] { return add_trunk_num_dial(*c, &phone, false, nullptr); }},
    };
    for (const Number& n : numbers) {
        if (!in_xy(n.rect, x, y)) continue;
        tree->SetSelectedNode(row);
        if (!usable || c->Env_send_iphone_use_state || call_active())
            busy_hint();
        else
            dial(n.number());
        return true;
    }
    if (ipphone && !c->Env_send_iphone_use_state && in_xy(user->Fmobile_tel_rect, x, y)) {
        tree->SetSelectedNode(row);
        if (call_active())
            busy_hint();
        else
            dial(user->user_tel_mobile);
        return true;
    }
    return false;
}

void TNY_person_trees::TR_user_buddyMouseUp(TOnTreeviewWidget* tree, Qt::MouseButton button,
                                            Qt::KeyboardModifiers shift, int x, int y) {
    if (calls.closing && calls.closing()) return;
    interaction.release(tree);
    // 8. A release that started no drag leaves only the pressed row chosen.
    if (TOnTreeNode* pressed = trim_row_; pressed && button == Qt::LeftButton) {
        trim_row_ = nullptr;
        multi_.clear();
        if (tree == multi_tree_ && !tree->FDragged) {
            tree->Selections.clear();
            tree->SetSelectedNode(pressed);
            tree->update();
        }
    }
    tree->Hidehint(QStringLiteral("TR_user_buddyMouseUp"));
    if (FC_expanded_treeview && tree != search_ && tree != selected_) {
        add_log(QStringLiteral("[TR_user_buddyMouseUp] FC_expanded_treeview is true..."), 0);
        return;
    }
    if (button != Qt::LeftButton || (shift & (Qt::ControlModifier | Qt::ShiftModifier))) return;
    TOnTreeNode* row = tree->GetNodeAt(x, y);
    if (!row) return;
    tree->FDragged = false;
    if (tree->sel_rect().Height() > 9 && tree->MoveSelect()) {
        add_log(QStringLiteral("[TR_user_buddyMouseUp] TOnTreeview(Sender).sel_rect aread is "
                               "invalid..."),
                0);
        return;
    }
    TNY_contacts_item* user = person_of(row);
    if (!user) {
        if (TNY_contacts_node* group = group_of(row))
            interaction.group_zone(tree, row, group, x);
        else if (!row->DataAs<TNY_contacts_group_item>())
            add_log(QStringLiteral("[TR_user_buddyMouseUp] Object is invalid..."), 0);
        return;
    }
    if (person_zone(tree, row, user, x, y)) return;
    // Anywhere else on the row.
    if (user->user_gubun != u"4") {
        if (user->user_f_status == u"A" || tree != buddy_) {
            if (!is_system_person(user) && calls.add_selected_user) calls.add_selected_user(user);
        } else if (calls.right_pane_shown && calls.right_pane_shown() && calls.show_hint) {
            calls.show_hint(10000277);
        }
    } else if (calls.right_pane_shown && calls.right_pane_shown() && calls.show_hint) {
        calls.show_hint(10000111);
    }
}

void TNY_person_trees::PL_treeview_dblclick(TOnTreeviewWidget* tree) {
    PL_treeview_node_action(tree);
}

void TNY_person_trees::PL_treeview_keydown(TOnTreeviewWidget* tree, int& key,
                                           Qt::KeyboardModifiers shift) {
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        key = 0;
        PL_treeview_node_action(tree);
        return;
    }
    if (tree == search_) {
        // Ctrl+A selects every person of the search result.
        if (key == Qt::Key_A && (shift & Qt::ControlModifier)) {
            key = 0;
            tree->Selections.clear();
            for (TOnTreeNode* n = tree->Items.GetFirstNode(); n; n = n->GetNext())
                if (person_of(n)) tree->Selections.push_back(n);
            multi_ = tree->Selections;
            multi_tree_ = tree;
            tree->update();
        }
        return;
    }
    if (key == Qt::Key_Delete) {
        key = 0;
        if (tree == buddy_ && calls.delete_from_group) calls.delete_from_group();
        return;
    }
    if (key == Qt::Key_Right) {
        key = 0;
        TOnTreeNode* row = tree->Selected();
        if (row && !row->Expanded() && calls.node_action) calls.node_action(tree, row, true);
    }
}

bool TNY_person_trees::PL_check_group_chat(TOnTreeviewWidget* tree) const {
    if (!config()->Env_no_use_group_chat || tree == buddy_) return false;
    const TOnTreeNode* row = tree ? tree->Selected() : nullptr;
    return row && (row->ImageIndex == 0 || row->ImageIndex == 1);
}

void TNY_person_trees::PL_treeview_node_action(TOnTreeviewWidget* tree) {
    if (!tree) return;
    TOnTreeNode* row = tree->Selected();
    // 1.
    if (row) {
        if (const TNY_contacts_node* group = group_of(row)) {
            if (system_code(group->Fcode)) return;
            expand_asked_ = true;
        }
        if (const TNY_contacts_item* user = person_of(row);
            user && user->user_id == velmor_sys_birthday) {
            if (calls.show_birthday_list) calls.show_birthday_list(tree, row);
            return;
        }
        // A department among the search's hits.
        if (tree == search_)
            if (const auto* group = row->DataAs<TNY_contacts_group_item>();
                group && !group->Fuser_item) {
                if (calls.goto_group_org) calls.goto_group_org(*group);
                return;
            }
    }
    // 2.
    const auto c = config();
    if (!c->Env_treeview_enter_after_action || !row) return;
    TNY_contacts_item* user = person_of(row);
    if (!user) return;
    // 3.
    if (user->user_f_status != u"A" && user->user_id != own_user_id() && tree == buddy_) return;
    // 4.
    const bool memo = c->Env_user_dbl_click != 0 ||
                      (c->Env_check_online_user && user->user_state == kStateOffline);
    if (memo) {
        if (calls.PL_send_msg_to_selected) calls.PL_send_msg_to_selected(tree, false);
        return;
    }
    // 5.
    if (!PL_check_group_chat(tree) && calls.PL_chat_with_selected)
        calls.PL_chat_with_selected(tree);
}

void TNY_person_trees::PL_treeview_expanded(TOnTreeviewWidget*, TOnTreeNode* row) {
    if (row && !person_of(row)) row->SetImageIndex(1, 1);
    FC_expanded_treeview = false;
}

void TNY_person_trees::PL_treeview_collapsed(TOnTreeviewWidget*, TOnTreeNode* row) {
    if (row && !person_of(row)) row->SetImageIndex(0, 0);
    FC_expanded_treeview = false;
}

void TNY_person_trees::TR_user_buddyExpanding(TOnTreeviewWidget*, TOnTreeNode* row, bool& allow) {
    if (calls.closing && calls.closing()) return;
    if (!expand_asked_) return;
    expand_asked_ = false;
    if (TNY_contacts_node::is_no_expand_user_buddy(group_of(row))) allow = false;
}

void TNY_person_trees::TR_user_buddyCollapsing(TOnTreeviewWidget*, TOnTreeNode* row, bool& allow) {
    expand_asked_ = false;
    if (TNY_contacts_node::is_no_expand_user_buddy(group_of(row))) allow = false;
}
