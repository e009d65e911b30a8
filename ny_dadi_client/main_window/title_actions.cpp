// The title bar's create buttons: groups, chats by the shown tree, the open-room directory and
// the AI summary's checks.
#include "main_window/title_actions.h"

#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QStackedWidget>
#include <chrono>

#include "config/dadi_config.h"
#include "config/skin_paths.h"
#include "controls/graphic_button.h"
#include "controls/on_treeview_widget.h"
#include "core/date_time.h"
#include "core/log_thread.h"
#include "core/process_state.h"
#include "core/text_lookup.h"
#include "dialogs/input_form.h"
#include "dialogs/select_user.h"
#include "forms/plain_label.h"
#include "layout/layout_panels.h"
#include "layout/main_layout.h"
#include "main/main_form.h"
#include "main/main_login.h"
#include "main_context/main_context.h"
#include "main_window/compose_ns_connection.h"
#include "memo/send_msg_open.h"
#include "model/buddy_tree_upkeep.h"
#include "model/buddy_treeview.h"
#include "model/chat_room_item.h"
#include "model/chat_room_lists.h"
#include "model/contacts_item.h"
#include "model/contacts_node.h"
#include "model/contacts_user_data.h"
#include "model/list_rows.h"
#include "model/user_names.h"
#include "model/work_records.h"
#include "ns/ns_requests.h"
#include "room/open_chat_list.h"
#include "room/open_chat_wizard.h"
#include "rows/persons_image.h"
#include "treenodes/tree_nodes.h"
#include "trees/buddy_tree_edits.h"
#include "web/drag_images.h"
#include "web/hint_windows.h"

namespace {

constexpr int kOpenChatCreate = 4661;
constexpr int kOpenListRead = 100631;
// The gap is compared inclusively: a second request exactly 3000 ms after the first is still
// refused.
constexpr std::int64_t kSummaryGapMs = 3000;

// When the AI summary was last asked for (0: not since the start).
std::int64_t g_last_summary_ms = 0;

constexpr int kSelfImage = 40, kStateButton = 20;

// The own picture and its presence button on the main window (made only with the option).
struct TSelfImage {
    // Both widgets are children of the main window. The QPointers turn null when the window
    // deletes them, so the checks on them stay valid whichever side goes first.
    QPointer<QLabel> FC_self_image;
    QPointer<TOnGraphicButton> FC_self_state_btn;
    // True while the own picture file is known and exists on disk; refreshed on each reposition.
    bool FC_self_no_draw_image = false;
    // Also serves as the mark that the install has run: a live connection makes a second install
    // do nothing.
    QMetaObject::Connection card_changed;
} g_self;

// Counts from the steady clock, so a change of the PC's time neither shortens nor stretches the
// summary gap. The value is only good for differences, not as a date.
std::int64_t now_ms() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void notice(TFM_main& window, int text, int ms) {
    add_log(QStringLiteral("[title_actions] notice %1").arg(text), 0);
    display_hint(&window, dictionary_text(text), dictionary_text(91739), ms,
                 QStringLiteral("help_info.png"));
}

// The contacts node selected in the buddy tree: a group row's group, a person row's group;
// the chat part of the contacts when nothing is selected.
TNY_contacts_node* selected_contacts_node() {
    if (!self_tree_user_node) return nullptr;
    if (TNY_buddy_treeview* rows = ns_connection_parts().buddy_rows) {
        TOnTreeNode* row = rows->tree().Selected();
        // A person row stands under its group, so the parent row is the one to ask for the group.
        if (row && TNY_buddy_treeview::node_user(row)) row = row->Parent();
        // A row without a group, or a person row without a parent, falls through to the default
        // below.
        if (TNY_contacts_node* group = row ? TNY_buddy_treeview::node_group(row) : nullptr)
            return group;
    }
    TNY_contacts_node* chat = self_tree_user_node->find_code(QStringLiteral("chat"));
    // Without a chat part the root of the contacts takes the new group.
    return chat ? chat : self_tree_user_node;
}

}  // namespace

void reset_title_actions() {
    g_last_summary_ms = 0;
}

void PL_click_create_group(TFM_main& window) {
    QString name;
    // Any answer but OK ends here, before anything in the tree has changed.
    if (showmodal_input(&window, uik_input, name, dictionary_text(8000368),
                        dictionary_text(11701)) != umk_ok)
        return;
    name = name.trimmed();
    if (name.isEmpty()) return;
    TNY_contacts_node* node = selected_contacts_node();
    TNY_trees_context* trees = main_context().trees;
    // Both are needed further down, so they are checked before the placeholder row is deleted or a
    // node is added.
    if (!node || !trees) return;
    // The new group sits one level below the chosen node, and the search for equal names looks at
    // that level.
    const int level = node->Flevel + 1;
    // A name already taken gets a number, always added to the typed name and not to the last
    // attempt: with "Team" and "Team_1" present the loop tries "Team", then "Team_1", and stops at
    // "Team_2".
    QString caption = name;
    for (int i = 1; node->find_group_node(caption.trimmed(), level); ++i)
        caption = QStringLiteral("%1_%2").arg(name).arg(i);
    // The empty group's placeholder row goes once the group has a real child.
    if (node->Fcode == u"callAddress" || node->Fcode == u"chat")
        if (TOnTreeNode* row = TNY_buddy_treeview::node_of(node->Ftreenode))
            if (TOnTreeNode* first = row->getFirstChild();
                first && first->Text == dictionary_text(8000425))
                first->Delete();
    // The key joins the own user id with a UTC time stamp, which keeps groups of different users
    // apart. The order is the parent's present count, read before the new node is added.
    TNY_contacts_group_data group{own_user_id() + get_utc_now_stamp(true), node->count(), 0,
                                  caption, QStringLiteral("ROOT")};
    TNY_contacts_node::add_grop_node(group.key, caption, buddy_save, node, level, group.order,
                                     nullptr, true, false, false, {}, 0, {});
    group.depth = 1;
    group.par_key = QStringLiteral("chat");
    const QString json = PL_make_contacts_json_data(*trees, group);
    add_log(QStringLiteral("add_contacts"), 0);
    add_log(json, 3);
}

void PL_click_create_chat(TFM_main& window) {
    TNY_main_layout& m = window.main_layout();
    TOnTreeviewWidget* tree = m.FC_current_treeview;
    // The shown tree is recognised by comparing pointers with the layout's lists. A tree that is
    // none of the three does nothing.
    if (tree == m.TR_chat_list) {
        (void)PL_show_select_user_form(&window, usuk_chat, false, get_main_topmost(), nullptr,
                                       nullptr, {}, nullptr, false, {});
    } else if (tree && tree == m.TR_agile_chat_list) {
        // Collects the group rows an agile channel can be made in: the row's room must be found in
        // the agile list and its state must be neither N nor S. The pointers belong to the tree's
        // rows and are used only during this call.
        std::vector<TNY_chatlist_item*> spaces;
        for (TOnTreeNode* n = tree->Items.GetFirstNode(); n; n = n->GetNext()) {
            auto* row = n->DataAs<TNY_chatlist_item>();
            if (!row || !row->Fgroup) continue;
            const TNY_chat_room_item* room =
                chat_room_list_agile().get_chat_item_in_chattingroom(row->Fagile_key);
            if (room && room->Froom_state != u"N" && room->Froom_state != u"S")
                spaces.push_back(row);
        }
        // With no usable space the dialog is not opened at all; the user sees notice 8000252 for
        // three seconds.
        if (spaces.empty()) return notice(window, 8000252, 3000);
        QString json;
        (void)show_create_open_chat(QStringLiteral("AGILE"), spaces, nullptr, json);
    } else if (tree && tree == m.TR_open_chat_list) {
        QString json;
        // The request goes out only after OK with a non-empty text, and only while there is a
        // notification server connection.
        if (show_create_open_chat(QStringLiteral("OPEN"), {}, nullptr, json) == umk_ok &&
            !json.isEmpty())
            if (TNY_ns_packet_object* ns = ns_client()) send_open_chat(*ns, kOpenChatCreate, json);
    }
}

void PL_click_open_list(TFM_main& window) {
    TOnTreeviewWidget* tree = window.main_layout().TR_open_chat_list;
    // The tree's FLoginData flag lets the read of the open rooms be queued only once for the tree.
    // It is set before the push, so further clicks find it set and go straight to the directory
    // window, which opens without waiting for the queued read.
    if (tree && !tree->FLoginData) {
        tree->FLoginData = true;
        auto job = std::make_unique<TNY_message_send_data>();
        job->cmd = kOpenListRead;
        push_message_send_data(std::move(job));
    }
    (void)show_openchat_list();
}

bool PL_click_tab_msg_ai_allowed(TFM_main& window) {
    // This check comes first, so a click without unread memos does not start the 3000 ms gap.
    if (unread_counts().msg_count <= 0) {
        notice(window, 10000140, 2000);
        return false;
    }
    const std::int64_t now = now_ms();
    // Zero means no summary was asked for yet and passes. With a last time of 10000, a click at
    // 13000 is refused and one at 13001 is allowed. A refused click leaves the stored time alone,
    // so repeated clicks do not push the wait further out.
    if (g_last_summary_ms != 0 && now - g_last_summary_ms <= kSummaryGapMs) {
        notice(window, 10000135, 2000);
        return false;
    }
    g_last_summary_ms = now;
    return true;
}

// True says only that the name was one of these buttons, not that the action went through: a
// cancelled dialog still gives true.
bool PL_title_button_click(TFM_main& window, const QString& button) {
    if (button == u"FC_create_group_menu") {
        PL_click_create_group(window);
    } else if (button == u"FC_create_msg_menu") {
        (void)show_send_msg_to_users({}, {}, nullptr, false, false);
    } else if (button == u"FC_create_chat_menu") {
        PL_click_create_chat(window);
    } else if (button == u"FC_open_list_menu") {
        PL_click_open_list(window);
    } else {
        return false;
    }
    return true;
}

void PL_make_self_image(TFM_main& window) {
    // Makes the widgets once: with the option off or the picture already there the call does
    // nothing, so it can run at every card change. Both start hidden, and PL_reposition_self_image
    // decides when they show.
    if (!config()->Env_user_self_picture || g_self.FC_self_image) return;
    const int side = config()->get_scale_factor(kSelfImage);
    auto* image = plain_label(&window);
    image->setObjectName(QStringLiteral("FC_self_image"));
    image->setAttribute(Qt::WA_TranslucentBackground);
    image->resize(side, side);
    image->hide();
    image->raise();
    g_self.FC_self_image = image;
    auto* state = new TOnGraphicButton(&window);
    state->setObjectName(QStringLiteral("FC_self_state_btn"));
    state->resize(config()->get_scale_factor(kStateButton),
                  config()->get_scale_factor(kStateButton));
    state->ImageLayout = ilTopCenter;
    state->SetBitmapFile(skin_image(QStringLiteral("state_plus.png")));
    state->SetMulti_div(1);
    state->setCursor(Qt::PointingHandCursor);
    state->hide();
    // The click handler holds a guarded pointer and does nothing once the window is gone.
    const QPointer<TFM_main> form(&window);
    state->OnClick = [form](QObject*) {
        if (form) PL_popup_user_state(*form);
    };
    g_self.FC_self_state_btn = state;
}

// With place off, the widgets stay where they are and only the drawing and the visibility are
// brought up to date. Nothing happens until PL_make_self_image has made both widgets.
void PL_reposition_self_image(TFM_main& window, bool place) {
    QLabel* image = g_self.FC_self_image;
    TOnGraphicButton* state = g_self.FC_self_state_btn;
    if (!config()->Env_user_self_picture || !image || !state) return;
    // Two levels must agree: the window shows its main card, and the buddy card is the current
    // page within that one.
    const bool buddy_card = window.visible_card() == mc_main && window.PA_main_card &&
                            window.PA_main_card->currentWidget() == window.CARD_buddy;
    const TNY_contacts_item* self = find_contacts_item_of_id(own_user_id());
    const QString file = user_picture_file(self);
    g_self.FC_self_no_draw_image = !file.isEmpty() && QFileInfo::exists(file);
    if (place) {
        const int side = config()->get_scale_factor(kSelfImage);
        image->setGeometry(10, 6, side, side);
        // The button's centre lies on the picture's right edge and its bottom is level with the
        // picture's. With sides of 40 and 20 the picture is at 10,6 and the button at 40,26.
        state->move(image->x() + side - state->width() / 2, image->y() + side - state->height());
    }
    // The own id stands in for the name while the own contacts entry is not found.
    const QString name =
        self ? get_user_display_name(nullptr, self, 0, false, false) : own_user_id();
    draw_user_picture(name, file, image, false, 14, frame_title_color(&window));
    image->setVisible(buddy_card);
    state->setVisible(buddy_card);
    // The widgets are siblings of the window's other children, so they are raised each time they
    // show to lie above them.
    if (buddy_card) {
        image->raise();
        state->raise();
    }
}

void PL_popup_user_state(TFM_main& window) {
    TOnGraphicButton* state = g_self.FC_self_state_btn;
    QMenu* menu = window.login().PM_user_state;
    if (!state || !menu) return;
    // popup returns at once and does not wait for the choice; the menu belongs to the login part,
    // not to the button.
    menu->popup(state->mapToGlobal(QPoint(0, state->height() + 2)));
}

void install_title_actions(TFM_main& window) {
    // Needs the main card to exist already, so the window must be composed before this runs.
    if (!window.PA_main_card || g_self.card_changed) return;
    const QPointer<TFM_main> form(&window);
    // The option comes with the login's rules: the picture is made when the main card first
    // shows with it, and follows the card.
    g_self.card_changed =
        QObject::connect(window.PA_main_card, &QStackedWidget::currentChanged, &window, [form] {
            // Making comes before placing. While the option is off the first call makes nothing,
            // and the second then returns because the widgets are missing.
            if (!form) return;
            PL_make_self_image(*form);
            PL_reposition_self_image(*form, true);
        });
}

void release_title_actions() {
    // The connection goes first, so no card change can make the picture again during the release.
    // Clearing it lets a later install connect anew.
    QObject::disconnect(g_self.card_changed);
    g_self.card_changed = {};
    // Deleting null is harmless when the option never made the widgets, and the QPointers become
    // null by themselves after the delete.
    delete g_self.FC_self_image.data();
    delete g_self.FC_self_state_btn.data();
    g_self.FC_self_no_draw_image = false;
    g_last_summary_ms = 0;
}
