// The user picker: its window and controls, the purposes, the presets, the picked list, OK,
// Cancel, Clear and the opening routine. The source trees and the search are in
// select_user_sources.cpp.
#include "dialogs/select_user.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QScreen>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdlib>

#include "config/alert_groups.h"
#include "config/dadi_config.h"
#include "config/names_search.h"
#include "config/skin_paths.h"
#include "controls/gradient_panel.h"
#include "controls/graphic_button.h"
#include "controls/on_bit_btn.h"
#include "controls/on_section_label.h"
#include "controls/on_treeview_widget.h"
#include "core/log_thread.h"
#include "core/process_state.h"
#include "core/text_lookup.h"
#include "dialogs/dialog_answerer.h"
#include "dialogs/dialog_common.h"
#include "forms/scheme_form.h"
#include "model/buddy_tree_upkeep.h"
#include "model/buddy_treeview.h"
#include "model/contacts_item.h"
#include "model/contacts_node.h"
#include "model/friends.h"
#include "model/list_rows.h"
#include "model/ps_readers.h"
#include "model/ps_tree.h"
#include "trees/person_search.h"
#include "trees/tree_calls.h"
#include "web/control_factories.h"
#include "web/focus_window.h"

// Lets the user pick people or buddy groups in a modal window and hands the choice back to the
// window that opened it. PL_show_select_user_form builds the form, sets its purpose and presets,
// runs it modally and reads DialogResult. Picks live in three places that the add and remove steps
// keep together: the rows of the picked list, FC_selected_memory_users and, when given, the
// caller's FC_selected_list. OK copies the picks out or starts the follow-up window before
// PL_clear_picker drops the rows and resets the marks on the shared user entries. Code that ends
// the picker must therefore take what it needs before that step.
TNY_fm_select_user_return_record select_user_result;

namespace {

// The slot is a function-local static, so it is built on first use and does not depend on the
// initialisation order of other source files.
TNY_select_user_calls& calls_slot() {
    static TNY_select_user_calls c;
    return c;
}

// Separates the fields of a virtual group's id; PL_load_selected_list takes the caption from the
// field after the first separator.
constexpr QChar kBel(7);
const QString kVirtualGroup = QStringLiteral("VIRTUAL_GROUP");

// Looks a group up afresh in the current buddy model, testing the root itself before the search
// below it. The empty code is refused first, so a record that was never filled gives null instead
// of matching a node without a code.
TNY_contacts_node* find_group_code(const QString& code) {
    if (!self_tree_user_node || code.isEmpty()) return nullptr;
    if (self_tree_user_node->Fcode == code) return self_tree_user_node;
    return self_tree_user_node->find_code(code);
}

// Case-sensitive caption order, ties by the case-insensitive one.
bool caption_less(const TOnTreeNode* a, const TOnTreeNode* b) {
    const int c = QString::compare(a->Text, b->Text, Qt::CaseSensitive);
    if (c != 0) return c < 0;
    return QString::compare(a->Text, b->Text, Qt::CaseInsensitive) < 0;
}

}  // namespace

TNY_contacts_node* TNY_fm_select_user_return_record::selected_con_node() const {
    return find_group_code(selected_code);
}

TNY_contacts_node* TNY_fm_select_user_return_record::selected_con_pnode() const {
    return find_group_code(selected_parent_code);
}

// Assigning a fresh record resets every field, the level to 0 included, so a field added later is
// covered without a change here.
void TNY_fm_select_user_return_record::Create() {
    *this = TNY_fm_select_user_return_record();
}

// Returns a reference because both sides write it: whoever opens a popup sets it, and the Esc
// handler of the picker clears it.
bool& picker_popup_flag() {
    static bool flag = false;
    return flag;
}

void set_select_user_calls(const TNY_select_user_calls& calls) {
    calls_slot() = calls;
}

const TNY_select_user_calls& select_user_calls() {
    return calls_slot();
}

// The shared result is emptied here, so after a cancelled picker the caller reads empty codes and
// ids and not those of an earlier opening. The controls must exist before PA_org and PA_org_tab
// are hidden and before the looks are applied at the end, which is why both build steps come
// first.
TFM_select_user::TFM_select_user(QWidget* owner) : TNY_form(owner) {
    setObjectName(QStringLiteral("FM_select_user"));
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    no_taskbar_button = true;
    form_type = uft_modal;
    NoReadForm = true;  // PL_load_form places it
    set_form_key(QStringLiteral("select_user"));
    FC_first = true;
    select_user_result.Create();
    FC_search_tree = std::make_unique<TNY_ps_tree>(QStringLiteral("TR_userlist"));
    FC_org_tree = std::make_unique<TNY_ps_tree>(QStringLiteral("TR_sel_org"));
    FC_dept_tree = std::make_unique<TNY_ps_tree>(QStringLiteral("TR_sel_user_buddy"));
    FC_branch_root = std::make_unique<TNY_contacts_node>();
    FC_branch_root->Fgroup = true;
    PM_org_tab = std::make_unique<TNY_menu_entry>();
    FC_trees_context = std::make_unique<TNY_trees_context>();
    FC_trees_context->search_view = FC_search_tree.get();
    FC_person_search = std::make_unique<TNY_person_search>(*FC_trees_context);
    PL_apply_charset();
    build_controls();
    build_sources();
    PA_org->hide();
    PA_org_tab->hide();
    make_org_popup_menu(*config(), true, *PM_org_tab,
                        [this](TNY_menu_entry* entry) { PL_select_org_menu(entry); });
    // The wait animation's frames "loading_och_big_01.png" to "..._18.png".
    if (const QString first = skin_image(QStringLiteral("loading_och_big_01.png"));
        !first.isEmpty())
        for (TOnTreeviewWidget* tree : wait_trees()) tree->LoadAniImagefile(first.chopped(6), 18);
    PL_apply_looks(false);
}

TFM_select_user::~TFM_select_user() {
    closing_ = true;
    FC_clear_treeview = true;
    dialog_form_list().delete_dialog(this);
    // The registration is global and outlives this window. It is withdrawn only when it names this
    // picker's tree, so that a later repaint does not reach a destroyed control and another
    // picker's registration stays.
    if (registered_select_tree() == TR_sel_user_search) set_registered_select_tree(nullptr);
    // The trees go before their bindings: unbind first so that no row object outlives a node.
    for (auto* tree : {TR_sel_user_buddy, TR_sel_org, TR_sel_user_search, TR_userlist,
                       TR_user_agile, TR_sel_selected_users})
        if (auto* v = view_of(tree)) clear_treenode_in_treeview(v, false);
    views_.clear();
    reset_buddy_branches();
    FC_org_rows.clear();
    FC_org_tree->Clear();
    org_group_rows().clear(FC_org_tree->Name);
    FC_selected_memory_users.clear();
    // Comes last and takes the focus away. PL_show_select_user_form relies on this having happened
    // when it focuses a chat or memo window after destroying the form.
    show_dummy_form(false);  // the focus leaves the closed picker
}

// The bindings refer to the tree by its base class, hence the cast before the addresses are
// compared. Null means that the tree has no binding, so callers that loop over several trees test
// the result.
TNY_buddy_treeview* TFM_select_user::view_of(const TOnTreeviewWidget* tree) const {
    for (const auto& v : views_)
        if (&v->tree() == static_cast<const TOnTreeview*>(tree)) return v.get();
    return nullptr;
}

void TFM_select_user::build_controls() {
    auto button = [](QWidget* parent, const char* name) {
        auto* b = new TOnBitBtn(parent);
        b->setObjectName(QLatin1String(name));
        b->use_focus_rect = false;
        b->resize(90, 32);
        paint_dialog_button(b, true);
        return b;
    };
    // Must come first: PA_form is null until the frame is built, and the panels below take it as
    // their parent.
    build_skin_frame();
    PA_left = new QWidget(PA_form);
    PA_selected = new QWidget(PA_form);
    PA_buttons = new QWidget(PA_form);
    LA_title = make_dialog_label(PA_form, 10, true, config()->Env_panel_font_color);
    LA_title->hide();

    // PA_right and PA_selected_users share the right side. PL_refresh_selected_panel shows exactly
    // one of them, depending on whether the picked list has rows.
    PA_right = new TOnGradientPanel(PA_selected);
    PA_right->setObjectName(QStringLiteral("PA_right"));
    PA_selected_users = new QWidget(PA_selected);
    LA_selected_users = make_dialog_label(PA_selected, 10, true, 5722185);
    BTN_clear_users = button(PA_selected, "BTN_clear_users");
    BTN_clear_users->OnClick = [this](TOnBitBtn*) { BTN_clear_usersClick(); };
    TR_sel_selected_users = new TOnTreeviewWidget(PA_selected_users);
    auto* layout = new QVBoxLayout(PA_selected_users);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(TR_sel_selected_users);
    TR_sel_selected_users->setObjectName(QStringLiteral("TR_sel_selected_users"));
    SCR_selected_tree_vert =
        make_tree_bar(PA_selected_users, TR_sel_selected_users, "SCR_selected_tree_vert");
    hook_tree(TR_sel_selected_users, true);
    PA_selected_users->hide();

    BTN_add_group = button(PA_buttons, "BTN_add_group");
    BTN_add_group->OnClick = [this](TOnBitBtn*) { BTN_add_groupClick(); };
    BTN_add_group->hide();
    BTN_ok1 = button(PA_buttons, "BTN_ok1");
    BTN_ok1->OnClick = [this](TOnBitBtn*) { BTN_ok1Click(); };
    BTN_ok2 = button(PA_buttons, "BTN_ok2");
    BTN_ok2->hide();
    BTN_cancel = button(PA_buttons, "BTN_cancel");
    BTN_cancel->OnClick = [this](TOnBitBtn*) { BTN_cancelClick(); };
}

std::vector<TOnTreeviewWidget*> TFM_select_user::wait_trees() const {
    return {TR_sel_org, TR_sel_user_buddy, TR_sel_user_search};
}

void TFM_select_user::set_group_caption(const QString& v) {
    Fgroup_caption = v;
    PL_refresh_selected_panel();
}

// An empty caption hides the button, and the controls are placed again because the visible set may
// have changed. The Cancel button follows the same rule.
void TFM_select_user::set_caption_ok1(const QString& v) {
    Fcaption_ok1 = v;
    set_button_caption(BTN_ok1, v);
    BTN_ok1->setVisible(!v.isEmpty());
    PL_place_controls();
}

void TFM_select_user::set_caption_ok2(const QString& v) {
    Fcaption_ok2 = v;
    BTN_ok2->SetCaption(v);
    BTN_ok2->hide();
    PL_place_controls();
}

void TFM_select_user::set_caption_cancel(const QString& v) {
    Fcaption_cancel = v;
    set_button_caption(BTN_cancel, v);
    BTN_cancel->setVisible(!v.isEmpty());
    PL_place_controls();
}

// Adapts the window to FC_kind, so the kind and the group caption must be set before the call.
// Kinds that give no caption number (usuk_nosave_chat, usuk_select_buddy, usuk_add_agile_user)
// leave the window title as it is.
void TFM_select_user::PL_set_kind_form() {
    const bool search_bar = FC_kind != usuk_nosave_chat && FC_kind != usuk_chat_forward &&
                            FC_kind != usuk_person_select_buddy && FC_kind != usuk_add_group;
    PA_buddy_find->setVisible(search_bar);
    BTN_clear_users->setVisible(FC_kind != usuk_person_select_buddy);
    int caption = 0;
    switch (FC_kind) {
        case usuk_chat:
        case usuk_chat_invite:
        case usuk_chat_forward:
            caption = 500187;
            break;
        case usuk_mention:
            caption = 8000719;
            break;
        case usuk_msg:
        case usuk_msg_invite:
            caption = 500188;
            break;
        case usuk_msg_noti:
            caption = 500222;
            break;
        case usuk_add_user:
            caption = 8000428;
            ED_user_search->setPlaceholderText(dictionary_text(8000541));
            break;
        case usuk_add_group:
            caption = 10000056;
            break;
        case usuk_person_select_buddy:
            // A group is chosen here, not people to chat with.
            caption = 8000402;
            LA_title->SetCaption(Fgroup_caption);
            LA_title->show();
            break;
        default:
            break;
    }
    if (FC_kind == usuk_chat_forward) BTN_chat_list->show();
    PA_right->SetCaption(dictionary_text(FC_kind == usuk_add_group ? 10000057 : 8000120));
    if (caption) setWindowTitle(dictionary_text(caption));
    const bool groups = FC_kind == usuk_select_buddy || FC_kind == usuk_person_select_buddy;
    // Several groups can be marked for this kind, but OK refuses anything other than one countable
    // group, so the marking alone decides nothing.
    TR_sel_user_buddy->MultiSelect = FC_kind == usuk_person_select_buddy;
    BTN_add_group->setVisible(groups);
    PL_refresh_selected_panel();
    PL_place_controls();
}

void TFM_select_user::showEvent(QShowEvent* event) {
    TNY_form::showEvent(event);
    // Once the first opening is finished, a later show keeps the size and place the window has.
    if (showing_end) return;
    QScreen* screen = this->screen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1280, 800);
    // Takes 70 percent of the usable screen, the width capped at 800. An area of 1920 by 1040
    // gives 800 by 728; one 1000 wide gives 700.
    resize(std::min(area.width() * 7 / 10, 800), area.height() * 7 / 10);
    place_beside_owner();
    // The first tab is chosen once the event loop turns, after the window has been shown.
    // showing_end is set only then, and until it is, Esc and CloseQuery refuse to close. With the
    // form as context, the step is dropped if the form is destroyed first.
    QTimer::singleShot(0, this, [this] {
        first_tab();
        showing_end = true;
    });
}

void TFM_select_user::first_tab() {
    TOnGraphicButton* tab = nullptr;
    switch (FC_kind) {
        case usuk_add_user:
            tab = BTN_srh;
            break;
        case usuk_add_agile_user:
            tab = BTN_agile;
            break;
        case usuk_add_group:
            tab = BTN_org;
            break;
        // These two kinds start without a tab click, so no source is opened for them here.
        case usuk_nosave_chat:
        case usuk_chat_forward:
            break;
        default:
            tab = config()->Env_no_use_user_buddy ? BTN_org : BTN_buddy;
    }
    if (tab) BTN_chat_listClick(tab);
}

// ---- presets and picks ------------------------------------------------------------------------

void TFM_select_user::PL_load_selected_list(bool add_rows, int delete_kind) {
    if (!FC_selected_list || delete_kind < 0) return;  // kinds without presets load nothing
    const bool pics = config()->Env_view_use_pic;
    TR_sel_selected_users->hide();
    TNY_buddy_treeview* sel = view_of(TR_sel_selected_users);
    for (TNY_select_users* entry : *FC_selected_list) {
        if (!entry->user_id.contains(kVirtualGroup)) {
            TNY_contacts_item* user = find_contacts_item_of_id(entry->user_id);
            if (!user) continue;
            if (FC_no_delete) {
                user->Fnodelete = TNY_user_delete_kind(delete_kind);
                user->selected = true;
                // Remembered separately because the mark sits on an entry shared by the whole
                // program. PL_clear_picker walks this list to take the marks off again, even if
                // the user has no row by then.
                FC_marked_users.push_back(user);
            }
            if (add_rows) PL_add_selected_user(user, false);
        } else if (add_rows) {
            auto* group = new TNY_contacts_node;
            group->Fgroup = true;
            group->Fcode = entry->user_id;
            // The second field of the id is the caption: "VIRTUAL_GROUP7", the separator and
            // "Sales" give "Sales".
            group->Fcaption = entry->user_id.section(kBel, 1, 1);
            // The form owns the node while the row only points to it. The node thus has to stay in
            // this vector for as long as the row exists.
            FC_virtual_groups.emplace_back(group);
            sel->add_row(nullptr, group->Fcaption, 0, group, nullptr, pics ? 5 : 3);
        }
    }
    if (add_rows && TR_sel_selected_users->Items.Count() > 0) {
        // The top rows are collected before any is moved, since moving a row changes the sibling
        // chain being walked. Moving each to the end in sorted order leaves the whole level
        // sorted; rows with equal captions keep their earlier order.
        std::vector<TOnTreeNode*> tops;
        for (TOnTreeNode* n = TR_sel_selected_users->Items.GetFirstNode(); n;
             n = n->getNextSibling())
            tops.push_back(n);
        std::stable_sort(tops.begin(), tops.end(), caption_less);
        for (TOnTreeNode* n : tops) n->MoveTo(nullptr, naAdd);
        TR_sel_selected_users->EndScroll();
        PL_refresh_selected_panel();
    }
    TR_sel_selected_users->show();
}

// Safe to call again for a user who is already picked: the row is looked up by id and the memory
// list by pointer before anything is added. Loading presets passes refresh as false and updates
// the panel once after the last row.
void TFM_select_user::PL_add_selected_user(TNY_contacts_item* user, bool refresh) {
    if (!user) return;
    const bool pics = config()->Env_view_use_pic;
    if (!selected_row_of(user->user_id))
        view_of(TR_sel_selected_users)
            ->add_row(nullptr, user->user_name, 2, nullptr, user, pics ? 5 : 3);
    user->selected = true;
    if (std::find(FC_selected_memory_users.begin(), FC_selected_memory_users.end(), user) ==
        FC_selected_memory_users.end())
        FC_selected_memory_users.push_back(user);
    if (refresh) {
        TR_sel_selected_users->show();
        TR_sel_selected_users->EndScroll();
        PL_refresh_selected_panel();
    }
    if (FC_selected_list) add_select_user(FC_selected_list, user);
    repaint_sources();
}

// A preset marked uudk_nodelete does not count as picked, although it has a row and its selected
// flag is set. PL_toggle_user depends on this difference to tell a removable pick from a fixed
// one.
bool TFM_select_user::is_picked(const TNY_contacts_item* user) const {
    return std::any_of(FC_selected_memory_users.begin(), FC_selected_memory_users.end(),
                       [&](const TNY_contacts_item* u) {
                           return u->user_id == user->user_id && u->selected &&
                                  u->Fnodelete != uudk_nodelete;
                       });
}

// Searches from the last row backwards and skips group rows. The match is by user id, so it also
// works when the caller holds a different pointer for the same person.
TOnTreeNode* TFM_select_user::selected_row_of(const QString& user_id) const {
    const std::vector<TOnTreeNode*> nodes = TR_sel_selected_users->Items.Nodes();
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
        TNY_contacts_item* u = TNY_buddy_treeview::node_user(*it);
        if (u && u->user_id == user_id && !TNY_buddy_treeview::node_group(*it)) return *it;
    }
    return nullptr;
}

// A click has three outcomes: a picked user is removed, a user who has a row but is not removable
// brings a notice, and anyone else is added. When a group is being chosen, clicks on people do
// nothing.
void TFM_select_user::PL_toggle_user(TNY_contacts_item* user) {
    if (!user || FC_kind == usuk_person_select_buddy) return;
    if (is_picked(user)) {
        user->selected = false;
        PL_remove_selected_user(user);
    } else if (selected_row_of(user->user_id)) {
        dialog_notice(this, dictionary_text(8000600), 1000, uni_info);
    } else {
        PL_add_selected_user(user, true);
    }
}

void TFM_select_user::PL_remove_selected_user(TNY_contacts_item* user) {
    TOnTreeNode* row = user ? selected_row_of(user->user_id) : nullptr;
    // Without a row nothing is changed, neither the flag nor the caller's list. PL_unselect_user
    // clears the flag itself beforehand for that reason.
    if (!row) return;
    const QString id = user->user_id;
    std::erase_if(FC_selected_memory_users,
                  [&](const TNY_contacts_item* u) { return u->user_id == id; });
    row->Delete();
    user->selected = false;
    if (FC_selected_list) {
        add_log(QStringLiteral("[delete_ny_select_users] ") + user->user_name, 0);
        for (auto it = FC_selected_list->begin(); it != FC_selected_list->end(); ++it)
            if ((*it)->user_id == id) {
                // The list holds plain pointers, so the entry is freed before its slot goes. The
                // loop must end after the erase, because the iterator is no longer valid.
                delete *it;
                FC_selected_list->erase(it);
                break;
            }
    }
    PL_refresh_selected_panel();
    repaint_sources();
}

// Differs from PL_remove_selected_user in that the selected flag is cleared even when the user has
// no row in the picked list.
void TFM_select_user::PL_unselect_user(TNY_contacts_item* user) {
    if (!user) return;
    user->selected = false;
    PL_remove_selected_user(user);
}

void TFM_select_user::PL_remove_selected_group(TOnTreeNode* row) {
    TNY_contacts_node* group = TNY_buddy_treeview::node_group(row);
    if (!group) return;
    if (FC_kind != usuk_msg_invite)
        for (int i = 0; i < FC_selected_group_list.size(); ++i)
            if (FC_selected_group_list[i].section(u'=', 0, 0) == group->Fcode) {
                FC_selected_group_list.removeAt(i);
                break;
            }
    row->Delete();
    PL_refresh_selected_panel();
}

// Brings the right side in line with the number of rows; call it after each change to the picked
// list. The early return covers calls made before the label has been built.
void TFM_select_user::PL_refresh_selected_panel() {
    if (!LA_selected_users) return;
    LA_selected_users->SetCaption(dictionary_text(FC_kind == usuk_add_group ? 10000059 : 500183));
    const bool rows = TR_sel_selected_users->Items.Count() > 0;
    PA_selected_users->setVisible(rows);
    PA_right->setVisible(!rows);
    BTN_clear_users->setEnabled(rows);
}

// The source trees show the picked state from the shared user entry, and the same person may
// appear in several of them, so all are repainted after a change.
void TFM_select_user::repaint_sources() {
    for (TOnTreeviewWidget* t : source_trees()) t->update();
    TR_sel_selected_users->update();
}

void TFM_select_user::BTN_clear_usersClick() {
    // When inviting to a chat or mentioning, the fixed presets stay. For other kinds the rows go
    // regardless of their mark.
    const bool keep = FC_kind == usuk_chat_invite || FC_kind == usuk_mention;
    for (TOnTreeNode* n : TR_sel_selected_users->Items.Nodes()) {
        TNY_contacts_item* u = TNY_buddy_treeview::node_user(n);
        if (keep && u && u->Fnodelete == uudk_nodelete) continue;
        if (u) u->selected = false;
        n->Delete();
    }
    FC_selected_memory_users.clear();
    PL_refresh_selected_panel();
    if (FC_selected_list) {
        // Presets that stay keep their list entries: OK skips them anyway.
        std::erase_if(*FC_selected_list, [&](TNY_select_users* e) {
            TNY_contacts_item* u = find_contacts_item_of_id(e->user_id);
            if (keep && u && u->Fnodelete == uudk_nodelete) return false;
            // The entry is freed inside the test because the list holds plain pointers. Entries
            // whose id finds no user, such as virtual groups, are removed as well.
            delete e;
            return true;
        });
    }
    FC_selected_group_list.clear();
    repaint_sources();
}

// ---- OK, Cancel, Esc, clearing ---------------------------------------------------------------

void TFM_select_user::BTN_ok1Click() {
    if (FC_kind == usuk_person_select_buddy) {
        // The control's own selection (click, Ctrl and Shift clicks); the spacer row and the
        // chat group do not count.
        std::vector<TOnTreeNode*> rows = TR_sel_user_buddy->Selections;
        if (TOnTreeNode* n = TR_sel_user_buddy->Selected();
            n && std::find(rows.begin(), rows.end(), n) == rows.end())
            rows.push_back(n);
        int count = 0;
        for (TOnTreeNode* n : rows) {
            if (n->Text == QLatin1String("NO_DRAW_TREENODE")) continue;
            const TNY_contacts_node* g = TNY_buddy_treeview::node_group(n);
            if (g && g->Fcode.compare(QLatin1String("CHAT"), Qt::CaseInsensitive) == 0) continue;
            ++count;
        }
        if (count != 1) {
            dialog_notice(this, dictionary_text(8000419), 2000, uni_info);
            return;
        }
    }
    show_shade_frame(true, this, clBtnShadow);
    // Stands in when the caller gave no list, so the follow-up calls get a list either way. Its
    // entries are freed at the end; those of the caller's list stay with the caller.
    TNY_select_users_list temporary;
    TNY_select_users_list* list = FC_selected_list ? FC_selected_list : &temporary;
    const bool skip = FC_kind == usuk_chat_invite || FC_kind == usuk_mention;
    QString ids;
    for (TOnTreeNode* n : TR_sel_selected_users->Items.Nodes()) {
        TNY_contacts_item* u = TNY_buddy_treeview::node_user(n);
        if (!u || TNY_buddy_treeview::node_group(n)) continue;
        if (skip && u->Fnodelete == uudk_nodelete) continue;
        // Each user is put in front and each group is appended afterwards. Rows A, B and group G
        // therefore give "B|A|G|", with a separator after every id.
        ids = u->user_id + u'|' + ids;
        add_select_user(list, u);
    }
    for (TOnTreeNode* n : TR_sel_selected_users->Items.Nodes())
        if (TNY_contacts_node* g = TNY_buddy_treeview::node_group(n)) ids += g->Fcode + u'|';
    FC_selected_user_ids = ids;
    const TNY_select_user_calls& calls = select_user_calls();
    switch (FC_kind) {
        case usuk_chat:
        case usuk_nosave_chat:
            // The returned window is kept in a guarded pointer and focused only after the picker
            // is gone. With no picks, no window is opened.
            if (!list->empty() && calls.show_chat_form)
                FC_chat_window = calls.show_chat_form(*list, FC_kind == usuk_nosave_chat);
            break;
        case usuk_msg:
        case usuk_msg_noti:
            if (!list->empty() && calls.show_send_msg_form)
                FC_msg_window = calls.show_send_msg_form(
                    *list,
                    FC_kind == usuk_msg_noti ? QStringLiteral("SEND_DEST_NOTICE") : QString(),
                    calls.main_stay_on_top());
            break;
        case usuk_select_buddy:
        case usuk_person_select_buddy: {
            TNY_contacts_node* g = TNY_buddy_treeview::node_group(TR_sel_user_buddy->Selected());
            if (!g) {
                dialog_notice(this, dictionary_text(500315), 2000, uni_info);
                break;
            }
            // The group is copied out by value here, because clearing the picker further down
            // removes the rows and branches that the node may belong to.
            select_user_result.selected_code = g->Fcode;
            select_user_result.selected_parent_code = g->Fparent ? g->Fparent->Fcode : QString();
            select_user_result.selected_level = g->Flevel;
            select_user_result.selected_group = g->Fcaption;
            select_user_result.selected_users = FC_selected_user_ids;
            break;
        }
        case usuk_add_group:
            if (!FC_selected_group_list.isEmpty() && calls.save_user_buddy_tree_dept)
                calls.save_user_buddy_tree_dept(FC_selected_group_list);
            break;
        case usuk_chat_invite:
        case usuk_mention:
        case usuk_msg_invite:
        case usuk_add_agile_user:
            select_user_result.selected_users = FC_selected_user_ids;
            break;
        default:
            break;
    }
    free_ny_select_users(&temporary);
    // No shade is asked for since this method put one up itself and takes it down next.
    // DialogResult is set last, when the clearing is complete.
    PL_clear_picker(false);
    show_shade_frame(false, this, clBtnShadow);
    DialogResult = umk_ok;
}

void TFM_select_user::BTN_cancelClick() {
    PL_clear_picker(true);
    DialogResult = umk_cancel;
}

void TFM_select_user::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        // Esc closes only when the window has finished opening, no work is running and no popup is
        // open. Otherwise the key is swallowed and the popup flag reset, so the next Esc can close
        // the picker. Setting closing_ keeps a repeated Esc from clearing twice.
        if (!closing_ && showing_end && working_end && !picker_popup_flag()) {
            PL_clear_picker(true);
            closing_ = true;
            DialogResult = umk_cancel;
        } else {
            picker_popup_flag() = false;
        }
        return;
    }
    TNY_form::keyPressEvent(event);
}

bool TFM_select_user::CloseQuery() {
    if (!showing_end || !working_end || working) {
        Skin_form->NoClose();  // the frame keeps the window
        return false;
    }
    // OK, Cancel and Esc have cleared the picker and set a result by now. Only a close by another
    // route arrives without a result and still needs the clearing.
    if (DialogResult == umk_none) PL_clear_picker(true);
    return TNY_form::CloseQuery();
}

// Takes back the marks on the shared user entries first and empties the trees afterwards.
// Left-over marks would show these people as picked or fixed at the next opening. The caller's
// list itself keeps its entries.
void TFM_select_user::PL_clear_picker(bool shade) {
    FC_clear_treeview = true;
    if (shade) show_shade_frame(true, this, clBtnShadow);
    if (FC_selected_list && FC_no_delete)
        for (TNY_select_users* e : *FC_selected_list)
            if (TNY_contacts_item* u = find_contacts_item_of_id(e->user_id)) {
                u->Fnodelete = uudk_none;
                u->selected = false;
            }
    // Every user marked or picked in this opening, also those removed meanwhile: the entries
    // are the program's only instances.
    for (TNY_contacts_item* u : FC_marked_users) {
        u->selected = false;
        u->Fnodelete = uudk_none;
    }
    for (TNY_contacts_item* u : FC_selected_memory_users) {
        u->selected = false;
        u->Fnodelete = uudk_none;
    }
    TR_sel_user_buddy->Hidehint(QStringLiteral("clear"));
    PL_reset_org();
    for (auto* tree :
         {TR_user_agile, TR_sel_user_buddy, TR_userlist, TR_sel_org, TR_sel_selected_users})
        if (auto* v = view_of(tree)) clear_treenode_in_treeview(v, false);
    // Follows the emptying of the trees, so that no row still points to a branch node when the
    // branches are dropped.
    reset_buddy_branches();
    FC_search_tree->Clear();
    if (shade) show_shade_frame(false, this, clBtnShadow);
}

// ---- opening ---------------------------------------------------------------------------------

TNY_modal_kind PL_show_select_user_form(TNY_form* owner, TNY_select_users_kind kind,
                                        bool disable_task, bool top_most,
                                        TNY_select_users_list* selected_list, void* room_item,
                                        const QString& group_caption,
                                        TNY_buddy_treeview* main_user_buddy, bool no_delete,
                                        const QString& max_userids) {
    if (!owner) return umk_cancel;
    const auto c = config();
    if ((kind == usuk_chat && c->focus_work_chat_block) ||
        ((kind == usuk_msg || kind == usuk_msg_noti) && c->focus_work_msg_block)) {
        dialog_notice(nullptr, dictionary_text(99702), 3000, uni_error);
        return umk_cancel;
    }
    TNY_dialog_question q;
    q.kind = udk_select_users;
    q.variant = int(kind);
    q.owner = owner;
    q.texts = {{QStringLiteral("group_caption"), group_caption},
               {QStringLiteral("max_userids"), max_userids},
               {QStringLiteral("no_delete"), no_delete ? QStringLiteral("1") : QString()}};
    if (const auto a = ask_dialog_answerer(q)) {
        // The constructor that normally empties the result is not reached on this path, so it is
        // done here. Ids are taken over only when the answer is OK.
        select_user_result.Create();
        if (a->result == umk_ok) {
            select_user_result.selected_users = a->text;
            if (selected_list) make_select_users_of_ids(selected_list, a->text);
        }
        return a->result;
    }
    add_log(QStringLiteral("[STEP] PL_show_select_user_form..."), 0);
    auto form = std::make_unique<TFM_select_user>();
    form->ParentName = owner->objectName();
    form->parent_form = owner;
    form->hide_ctrl = owner;
    dialog_form_list().add_dialog(form.get());
    form->set_caption_ok1(dictionary_text(10000));
    form->set_caption_ok2({});
    form->set_caption_cancel(dictionary_text(10001));
    // The right panel is refreshed here while the kind still has its default. PL_set_kind_form
    // refreshes it again once the real kind is known, so that call must come after set_kind.
    form->set_group_caption(group_caption);
    form->set_room_item(room_item);
    form->FC_selected_list = selected_list;
    form->FC_main_user_buddy = main_user_buddy;
    form->set_kind(kind);
    form->FC_no_delete = no_delete;
    form->FC_max_userids = max_userids;
    form->PL_set_kind_form();
    owner->related_form = form.get();
    form->PL_load_form();
    form->ShowModalDelay(disable_task, is_pc_suspended(), top_most, is_program_close());
    // Copied now because the form is destroyed before this function returns.
    const TNY_modal_kind result = form->DialogResult;
    form->PL_save_form();
    // The windows are carried over in guarded pointers, which turn null if a window has been
    // destroyed in the meantime; the focus calls are then skipped.
    QPointer<QWidget> chat = form->FC_chat_window, msg = form->FC_msg_window;
    // Destroyed before the focus calls: the destructor moves the focus away from the picker and
    // would otherwise take it from the new chat or memo window.
    form.reset();
    const TNY_select_user_calls& calls = select_user_calls();
    if (chat && calls.focus_chat_edit) calls.focus_chat_edit(chat);
    if (msg && calls.focus_send_msg_content) calls.focus_send_msg_content(msg);
    return result;
}
