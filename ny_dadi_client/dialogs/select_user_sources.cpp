// The user picker's left side: the hidden tab strip and its cards, the buddy tree with its
// local filter, the agile members, the server search and its result tree, the clicks on rows
// of every tree, and the creation of a buddy group.
#include <QDateTime>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "config/alert_groups.h"
#include "config/dadi_config.h"
#include "config/names_search.h"
#include "controls/gradient_panel.h"
#include "controls/graphic_button.h"
#include "controls/on_bit_btn.h"
#include "controls/on_scroll_bar.h"
#include "controls/on_section_label.h"
#include "controls/on_treeview_widget.h"
#include "core/common_helpers_text.h"
#include "core/date_time.h"
#include "core/log_thread.h"
#include "core/process_state.h"
#include "core/text_lookup.h"
#include "dialogs/dialog_common.h"
#include "dialogs/input_form.h"
#include "dialogs/select_user.h"
#include "forms/plain_label.h"
#include "graphics/canvas.h"
#include "main_context/main_context.h"
#include "model/buddy_tree_upkeep.h"
#include "model/buddy_treeview.h"
#include "model/contacts_item.h"
#include "model/contacts_node.h"
#include "model/list_rows.h"
#include "model/ps_requests.h"
#include "model/ps_tree.h"
#include "ns/ns_commands.h"
#include "rows/buddy_row.h"
#include "rows/row_frame.h"
#include "trees/person_search.h"

namespace {

// The right and bottom edges are outside: Left 10 and Right 30 accept x from 10 to 29. An empty
// rectangle contains nothing, so an icon or button without an area can never be hit.
bool contains(const TRect& r, int x, int y) {
    return !r.is_empty() && x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom;
}

// A click on the icon of these two users is swallowed by TR_sel_user_buddyMouseDown before the row
// is selected or a profile is requested.
bool reserved_user(const TNY_contacts_item* u) {
    return u->user_id == QLatin1String("velmor_sys_chat_bot") ||
           u->user_id == QLatin1String("velmor_sys_birthday");
}

// A text the buddy filter may run on: empty, or ending in ASCII or a composed syllable (a
// trailing lone jamo is a syllable still being typed).
bool filter_ready(const QString& text) {
    // Empty text must pass: Enter in an empty box then rebuilds the unfiltered tree. The test also
    // has to come first, because back() needs at least one character.
    if (text.isEmpty()) return true;
    const char16_t last = text.back().unicode();
    // The range is the block of composed Hangul syllables. A text ending in U+AC00 passes and one
    // ending in the lone jamo U+3131 does not; other non-ASCII endings, such as an accented Latin
    // letter, are refused too.
    return last < 0x80 || (last >= 0xAC00 && last <= 0xD7A3);
}

// Escapes the angle brackets, the ampersand and the double quote but not the single quote, so the
// result belongs inside a double-quoted attribute, as in the ADD_GROUP packet. That packet fills
// its placeholders with one arg call, so a "%1" typed in a name stays as it is.
QString attr(const QString& v) {
    return v.toHtmlEscaped();
}

}  // namespace

// Builds the left side under PA_left: the tab strip, the search box, then one stacked card per
// source tree. The order matters inside it: cards must exist before their empty panels, and the
// trees before the loops that hook their events.
void TFM_select_user::build_sources() {
    PA_kind = new QWidget(PA_left);
    PA_kind->hide();  // every kind: the program clicks one tab once
    // The cast in the handler holds because the handler is set only on buttons made here.
    // BTN_chat_listClick tells the tabs apart by comparing the sender with the member pointers.
    auto tab = [this](const char* name) {
        auto* b = new TOnGraphicButton(PA_kind);
        b->setObjectName(QLatin1String(name));
        b->OnClick = [this](QObject* sender) {
            BTN_chat_listClick(static_cast<TOnGraphicButton*>(sender));
        };
        return b;
    };
    BTN_org = tab("BTN_org");
    BTN_buddy = tab("BTN_buddy");
    BTN_chat_list = tab("BTN_chat_list");
    BTN_chat_list->hide();
    BTN_srh = tab("BTN_srh");
    BTN_srh->hide();
    BTN_my_dept = tab("BTN_my_dept");
    BTN_agile = tab("BTN_agile");
    PM_org_popup = new QMenu(this);
    PM_org_popup->setObjectName(QStringLiteral("PM_org_popup"));

    PA_buddy_find = new TOnGradientPanel(PA_left);
    PA_buddy_find->setObjectName(QStringLiteral("PA_buddy_find"));
    ED_user_search = new QLineEdit(PA_buddy_find);
    ED_user_search->setObjectName(QStringLiteral("ED_user_search"));
    ED_user_search->setFrame(false);
    ED_user_search->installEventFilter(this);
    BTN_reset = new TOnBitBtn(PA_buddy_find);
    BTN_reset->setObjectName(QStringLiteral("BTN_reset"));
    BTN_reset->OnClick = [this](TOnBitBtn*) { BTN_resetClick(); };
    BTN_reset->hide();
    // Typing never filters by itself: Enter starts the filter or the search, while a text change
    // only updates the reset button and restores the tab's card once the box is empty.
    connect(ED_user_search, &QLineEdit::returnPressed, this, [this] { ED_user_searchEnter(); });
    // The handler runs one event loop turn after the edit and reads the box afresh, so it sees the
    // text as it is then. With the form as context object, a pending call is dropped if the form
    // is destroyed first.
    connect(ED_user_search, &QLineEdit::textChanged, this,
            [this] { QTimer::singleShot(0, this, [this] { ED_user_searchChange(); }); });

    PA_card_panel = new QStackedWidget(PA_left);
    // The tree and bar come in as references to members and are assigned before hook_tree is
    // called. hook_tree compares its argument with TR_sel_user_buddy, so that member must already
    // hold the new tree.
    auto card = [this](const char* name, TOnTreeviewWidget*& tree, const char* tree_name,
                       TOnScrollBar*& bar, const char* bar_name) {
        auto* c = new QWidget(PA_card_panel);
        c->setObjectName(QLatin1String(name));
        PA_card_panel->addWidget(c);
        tree = new TOnTreeviewWidget(c);
        tree->setObjectName(QLatin1String(tree_name));
        auto* layout = new QVBoxLayout(c);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(tree);
        bar = make_tree_bar(c, tree, bar_name);
        hook_tree(tree, false);
        return c;
    };
    PA_card_buddy = card("PA_card_buddy", TR_sel_user_buddy, "TR_sel_user_buddy",
                         SCR_user_buddy_tree_vert, "SCR_user_buddy_tree_vert");
    TR_sel_user_buddy->installEventFilter(this);
    PA_card_org = card("PA_card_org", TR_sel_org, "TR_sel_org", SCR_sel_org_tree_vert,
                       "SCR_sel_org_tree_vert");
    PA_card_search = card("PA_card_search", TR_sel_user_search, "TR_sel_user_search",
                          SCR_search_buddy_tree_vert, "SCR_search_buddy_tree_vert");
    PA_card_userlist = card("PA_card_userlist", TR_userlist, "TR_userlist", SCR_userlist_tree_vert,
                            "SCR_userlist_tree_vert");
    PA_card_agile = card("PA_card_agile", TR_user_agile, "TR_user_agile", SCR_agile_tree_vert,
                         "SCR_agile_tree_vert");
    // Whichever of these trees raises the event, BTN_add_groupClick inserts the group into the
    // buddy tree.
    for (TOnTreeviewWidget* tree : {TR_sel_user_buddy, TR_userlist, TR_user_agile})
        tree->OnAddButtonClick = [this](TOnTreeviewWidget*, int, int, int, int) {
            BTN_add_groupClick();
        };
    // An opened group shows picture 1, a shut one picture 0.
    for (TOnTreeviewWidget* tree : {TR_sel_user_buddy, TR_sel_org, TR_userlist, TR_user_agile}) {
        tree->OnExpanded = [](TOnTreeview*, TOnTreeNode* row) { row->SetImageIndex(1, 1); };
        tree->OnCollapsed = [](TOnTreeview*, TOnTreeNode* row) { row->SetImageIndex(0, 0); };
    }
    // Each panel is a child of its card, so it can only be seen while that card is the current
    // one. It starts hidden; the two panels that serve as a standing background are shown
    // explicitly below.
    auto empty = [](QWidget* parent, const char* name) {
        auto* p = new TOnGradientPanel(parent);
        p->setObjectName(QLatin1String(name));
        p->hide();
        return p;
    };
    PA_buddy_empty = empty(PA_card_buddy, "PA_buddy_empty");
    PA_user_empty = empty(PA_card_userlist, "PA_user_empty");
    PA_search_buddy_treeview = empty(PA_card_search, "PA_search_buddy_treeview");
    PA_search_buddy_treeview->show();
    // Behind the agile tree, which hides itself while it has no rows.
    PA_agile_treeview = empty(PA_card_agile, "PA_agile_treeview");
    PA_agile_treeview->show();
    PA_agile_treeview->lower();
    PA_org = new QWidget(PA_card_org);
    PA_org_tab = new QWidget(PA_left);
    PA_org_tab->setObjectName(QStringLiteral("PA_org_tab"));
    // The arrays count from 0 but the object names from 1: index 0 is SP_org_1 and LA_org_1.
    // eventFilter makes the same shift when it passes n + 1 to LA_org_Click.
    for (int n = 0; n < 3; ++n) {
        SP_org[n] = new QWidget(PA_org_tab);
        SP_org[n]->setObjectName(QStringLiteral("SP_org_%1").arg(n + 1));
        SP_org[n]->setAttribute(Qt::WA_StyledBackground);
        LA_org[n] = plain_label(SP_org[n]);
        LA_org[n]->setObjectName(QStringLiteral("LA_org_%1").arg(n + 1));
        LA_org[n]->setAlignment(Qt::AlignCenter);
        LA_org[n]->setCursor(Qt::PointingHandCursor);
        QFont f = LA_org[n]->font();
        f.setPointSize(9);
        LA_org[n]->setFont(f);
        // A label has no click signal, so the form's event filter turns the mouse press into
        // LA_org_Click.
        LA_org[n]->installEventFilter(this);
    }
}

// Gives a tree its TNY_buddy_treeview wrapper, owned by views_, and the shared mouse handler and
// painter. selected_list affects painting only, where it marks the rows as belonging to the chosen
// side.
void TFM_select_user::hook_tree(TOnTreeviewWidget* tree, bool selected_list) {
    views_.push_back(std::make_unique<TNY_buddy_treeview>(*tree));
    // The buddy card's finds make the rows that come into view, as the buddy list does.
    if (tree == TR_sel_user_buddy) views_.back()->set_defer_rows(true);
    tree->ItemHeight = config()->get_treeview_item_height(0);
    tree->UserCursor = true;  // the picker sets the cursor over rows
    tree->installEventFilter(this);
    // One handler serves every hooked tree; it receives the tree as an argument and branches on
    // it, so a change there has to be checked against each tree.
    tree->OnUseBeforeMouseDown = [this](TOnTreeviewWidget* t, TOnTreeNode* n, int x, int y) {
        TR_sel_user_buddyMouseDown(t, n, x, y);
    };
    hook_row_painter(tree, [this, tree, selected_list](TOnTreeviewWidget* t, TOnTreeNode* n,
                                                       TNY_canvas& c, const TRect& r, unsigned s,
                                                       int stage, bool& pi, bool& dd) {
        // While the rows are being cleared or the form is closing, the painter leaves before it
        // looks at the node or the configuration, and only reports dd as false.
        if (FC_clear_treeview || closing_) {
            dd = false;
            return;
        }
        TNY_buddy_paint_args args;
        args.use_pic = config()->Env_view_use_pic;
        // Adding to a group gives 3 on both sides. Choosing persons gives 2 in the selected list
        // and 1 in a source tree. Every other purpose of the picker gives 0.
        args.kind = FC_kind == usuk_add_group             ? 3
                    : FC_kind == usuk_person_select_buddy ? (selected_list ? 2 : 1)
                                                          : 0;
        args.is_selected_list = selected_list;
        args.is_picker_list = true;
        args.is_buddy_tree = tree == TR_sel_user_buddy;
        args.is_org_tree = tree == TR_sel_org;
        args.is_search_tree = tree == TR_sel_user_search;
        custom_drawitem_treeview_buddy(args, t, n, c, r, s, stage, pi, dd);
    });
}

// A Ctrl click on the groups of kind 10 adds to the row chosen before it (the control's own
// multi-selection starts with the Ctrl-clicked row).
bool TFM_select_user::eventFilter(QObject* watched, QEvent* event) {
    // The focus change is only noted here, not consumed: the event goes on to the base class and
    // the line edit still handles its own focus.
    if (watched == ED_user_search &&
        (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        PL_find_focus(event->type() == QEvent::FocusIn);
    // Returning true consumes the press, so the label itself and the base class never see it.
    if (event->type() == QEvent::MouseButtonPress)
        for (int n = 0; n < 3; ++n)
            if (watched == LA_org[n]) {
                LA_org_Click(n + 1);
                return true;
            }
    if (auto* tree = dynamic_cast<TOnTreeviewWidget*>(watched); tree && !FC_clear_treeview) {
        // Right on a shut group of the buddy or organisation tree opens it as a click would.
        if (event->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent*>(event)->key() == Qt::Key_Right &&
            (tree == TR_sel_user_buddy || tree == TR_sel_org)) {
            TOnTreeNode* row = tree->Selected();
            // User rows and groups already open fall through, which leaves the Right key to the
            // control's own handling. For a shut group, returning true keeps the control from
            // acting on the same key as well.
            if (row && !row->Expanded() && !TNY_buddy_treeview::node_user(row)) {
                PL_buddy_treeview_selected_node_action(row, tree, false);
                return true;
            }
        }
        if (event->type() == QEvent::MouseMove) {
            const QPoint p = static_cast<QMouseEvent*>(event)->position().toPoint();
            TR_sel_user_buddyMouseMove(tree, p.x(), p.y());
        } else if (event->type() == QEvent::MouseButtonRelease) {
            tree->Hidehint(QStringLiteral("up"));
        }
    }
    if (watched == TR_sel_user_buddy && event->type() == QEvent::MouseButtonPress &&
        FC_kind == usuk_person_select_buddy &&
        (static_cast<QMouseEvent*>(event)->modifiers() & Qt::ControlModifier)) {
        // The filter sees the press before the tree does, so Selected() still names the row chosen
        // earlier. The row is added only if it is not yet in Selections, which keeps repeated Ctrl
        // clicks from listing it twice.
        TOnTreeNode* before = TR_sel_user_buddy->Selected();
        auto& rows = TR_sel_user_buddy->Selections;
        if (before && std::find(rows.begin(), rows.end(), before) == rows.end())
            rows.push_back(before);
    }
    return TNY_form::eventFilter(watched, event);
}

// The trees one picks from; the selected list TR_sel_selected_users is not among them.
std::vector<TOnTreeviewWidget*> TFM_select_user::source_trees() const {
    return {TR_sel_user_buddy, TR_sel_org, TR_sel_user_search, TR_userlist, TR_user_agile};
}

void TFM_select_user::show_card(QWidget* card) {
    PA_card_panel->setCurrentWidget(card);
}

// ---- tabs ------------------------------------------------------------------------------------

void TFM_select_user::BTN_chat_listClick(TOnGraphicButton* sender) {
    const auto c = config();
    // The refusal comes before any state changes, so the tab that was active stays down and its
    // card stays in view.
    if (sender == BTN_org && !c->Env_permit_member) {
        dialog_notice(this, dictionary_text(8000571), 2000, uni_info, QStringLiteral(" "));
        return;
    }
    // All tabs are raised first and the sender is pressed at the end, so exactly one of them stays
    // down.
    for (TOnGraphicButton* b : tab_buttons()) b->Setdown(false);
    FC_select_tab = sender;
    if (FC_kind != usuk_select_buddy && FC_kind != usuk_person_select_buddy &&
        FC_kind != usuk_add_group) {
        // Without the blocker, clearing the box would queue ED_user_searchChange. That would find
        // the box empty and call restore_tab_card for the tab just selected, rebuilding the buddy
        // tree and losing its remembered filter.
        const QSignalBlocker block(ED_user_search);
        ED_user_search->clear();
        PA_buddy_find->show();
    }
    PA_org_tab->hide();
    if (sender == BTN_buddy) {
        PA_buddy_empty->hide();
        show_card(PA_card_buddy);
        {
            // Puts back the filter last used on this tab, so that the box agrees with the rows
            // still in the tree. The signal stays blocked because nothing has to be searched
            // again.
            const QSignalBlocker block(ED_user_search);
            ED_user_search->setText(FC_self_user_find_txt);
        }
        // FC_first is shared with the agile tab: whichever of the two is opened first loads the
        // selected list, and the other then skips it. Later clicks on this tab keep the rows that
        // are there.
        if (self_tree_user_node && TR_sel_user_buddy->Items.Count() == 0 && FC_first) {
            PL_load_selected_list(
                true, FC_kind == usuk_chat_invite || FC_kind == usuk_mention ? uudk_nodelete
                      : FC_kind == usuk_msg_invite || FC_kind == usuk_select_buddy ||
                              FC_kind == usuk_person_select_buddy
                          ? uudk_selected_delete
                          : -1);
            FC_first = false;
            PL_find_sel_user_buddy_treeview(TR_sel_user_buddy, {});
        }
        if (TR_sel_user_buddy->Items.Count() == 0) {
            PA_buddy_empty->SetCaption(dictionary_text(8000131));
            PA_buddy_empty->show();
        }
    } else if (sender == BTN_org) {
        show_card(PA_card_org);
        // With organisation views configured, the first one is chosen once and later visits keep
        // the current choice. The own user is located in the branch without a chosen view, and
        // FC_org_located limits that to the first time.
        if (!FC_selected_org_menu_item && PM_org_tab->Count() > 0) {
            PL_select_org_menu(PM_org_tab->Items(0));
            FC_current_org = FC_select_org_index;
        } else if (TR_sel_org->Items.Count() == 0) {
            // No organisation views configured: the first organisation.
            PL_build_org_by_code(org_tab_name1());
            if (!FC_org_located) {
                FC_org_located = true;
                add_log(QStringLiteral("11"), 0);
                PL_locate_own_org_user();
            }
        }
        // The strip was hidden above for every tab; only the organisation tab can bring it back.
        PA_org_tab->setVisible(org_tab_visible());
    } else if (sender == BTN_srh) {
        show_card(PA_card_search);
        const QSignalBlocker block(ED_user_search);
        ED_user_search->setText(FC_self_search_find_txt);
    } else if (sender == BTN_agile) {
        show_card(PA_card_agile);
        // Follows the buddy tab's first load, but fills the tree before the selected list and
        // always uses the no-delete style.
        if (self_tree_user_node && TR_user_agile->Items.Count() == 0 && FC_first) {
            fill_agile({});
            PL_load_selected_list(false, uudk_nodelete);
            FC_first = false;
        }
    }
    sender->Setdown(true);
    place_tab_buttons();
    PL_place_controls();
    working_end = true;
    // isHidden() tells whether the panel itself was hidden. isVisible() would also be false while
    // the form is not yet on screen, and the box would then miss the focus at opening.
    if (!PA_buddy_find->isHidden()) ED_user_search->setFocus();
}

// ---- buddy card ------------------------------------------------------------------------------

void TFM_select_user::PL_find_sel_user_buddy_treeview(TOnTreeviewWidget* tree,
                                                      const QString& text) {
    // The whole tree is rebuilt on every call, so node pointers taken from it earlier must not be
    // kept across one. Without the user's own root node there is nothing to copy, and the old rows
    // stay.
    if (!self_tree_user_node) {
        add_log(QStringLiteral("[PL_find_sel_user_buddy_treeview] It do not assigned the "
                               "self_tree_user_node."),
                1);
        return;
    }
    TNY_buddy_treeview* view = view_of(tree);
    const bool draw = config()->get_draw_user_buddy(0);
    tree->ShowAni();
    clear_treenode_in_treeview(view, false);
    reset_buddy_branches();
    // The groups' rows here are the picker's own (their selection-tree links): the main
    // buddy list keeps its links, by which the server's answers place their rows.
    if (FC_kind == usuk_person_select_buddy)
        self_tree_user_node->make_user_buddy_treeview(view, {}, false, true, draw, true, true,
                                                      nullptr, false, true, true, false);
    else
        self_tree_user_node->copy_user_buddy_treeview_active(view, text, draw, false, nullptr);
    // The animation started before the clearing ends here, ahead of the steps that may open a
    // notice.
    tree->StopAni();
    // The copy rebuilt the rows; picked users keep their look through their entries.
    for (TNY_contacts_item* u : FC_selected_memory_users) u->selected = true;
    if (tree->Items.GetFirstNode()) {  // any row (counting walks them all)
        tree->Hidehint(QStringLiteral("find"));
        PA_buddy_empty->hide();
        // The build sorted the rows by kind (the rows it leaves unmade come in that order).
        if (TOnTreeNode* first = tree->Items.GetFirstNode()) tree->SetExpanded(first, true);
    } else if (!text.isEmpty()) {
        // With member access, a find without hits leaves an empty tree behind a message. Otherwise
        // the full tree is put back first and the notice follows. The inner call passes empty
        // text, so it cannot enter this branch again and the recursion ends after one step.
        if (config()->Env_permit_member) {
            PA_buddy_empty->SetCaption(dictionary_text(8000137));
            PA_buddy_empty->show();
        } else {
            PL_find_sel_user_buddy_treeview(tree, {});
            FC_self_user_find_txt.clear();
            dialog_notice(this, dictionary_text(8000137), 2000, uni_info);
        }
    }
    tree->update();
}

// ---- agile card ------------------------------------------------------------------------------

void TFM_select_user::fill_agile(const QString& filter) {
    // Rebuilds the list from FC_max_userids, ids joined by a bar: "a||b" gives a and b, as empty
    // parts are skipped. Ids without a contacts entry are left out. The filter matches any part of
    // the user name and is case-sensitive; an empty filter keeps everyone.
    TNY_buddy_treeview* view = view_of(TR_user_agile);
    clear_treenode_in_treeview(view, false);
    const bool pics = config()->Env_view_use_pic;
    for (const QString& id : FC_max_userids.split(u'|', Qt::SkipEmptyParts)) {
        TNY_contacts_item* u = find_contacts_item_of_id(id);
        if (!u || (!filter.isEmpty() && !u->user_name.contains(filter))) continue;
        view->add_row(nullptr, u->user_id, 2, nullptr, u, pics ? 5 : 3);
    }
    // Hiding the tree uncovers PA_agile_treeview behind it. This also happens when a filter
    // matches nobody, and the next fill with rows shows the tree again.
    TR_user_agile->setVisible(TR_user_agile->Items.Count() > 0);
}

// Spaces around the text are dropped, so a box holding only spaces lists every member.
void TFM_select_user::PL_search_agile_member() {
    fill_agile(ED_user_search->text().trimmed());
}

// ---- search box ------------------------------------------------------------------------------

// The buddy tab shows its whole tree again, the organisation tab its card; false for the
// other tabs.
bool TFM_select_user::restore_tab_card() {
    if (FC_select_tab == BTN_buddy) {
        show_card(PA_card_buddy);
        // The remembered filter has to go as well, or the next click on the buddy tab would write
        // it back into the box above an unfiltered tree.
        FC_self_user_find_txt.clear();
        PL_find_sel_user_buddy_treeview(TR_sel_user_buddy, {});
        return true;
    }
    if (FC_select_tab == BTN_org) {
        PA_org_tab->setVisible(org_tab_visible());
        show_card(PA_card_org);
        PL_place_controls();
        return true;
    }
    return false;
}

void TFM_select_user::ED_user_searchChange() {
    // The call arrives through a zero timer, so the form may have started closing since the edit.
    if (closing_) return;
    const bool text = !ED_user_search->text().isEmpty();
    BTN_reset->setVisible(text);
    if (!text) restore_tab_card();
}

void TFM_select_user::ED_user_searchEnter() {
    const QString text = ED_user_search->text();
    if (FC_select_tab == BTN_buddy) {
        show_card(PA_card_buddy);
        FC_self_user_find_txt = text;
        // The text is remembered even when it ends in an unfinished syllable; in that case the
        // tree keeps its present rows.
        if (filter_ready(text)) PL_find_sel_user_buddy_treeview(TR_sel_user_buddy, text);
    } else if (FC_select_tab == BTN_agile) {
        PL_search_agile_member();
    } else {
        // Every tab other than buddy and agile searches the server, including the organisation
        // tab. The results appear on the user list card while FC_select_tab stays unchanged, which
        // lets a reset find the way back.
        FC_self_search_find_txt = text;
        PL_search_users_server(text, QStringLiteral("NAMEGROUP"));
    }
    PA_org_tab->hide();
    PL_place_controls();
}

void TFM_select_user::BTN_resetClick() {
    // The card is restored here directly, and the box is then cleared with its signal blocked so
    // the change handler does not restore it a second time. For the same reason the reset button
    // must be hidden by hand below.
    if (!restore_tab_card()) {
        if (FC_select_tab == BTN_srh) show_card(PA_card_search);
        fill_agile({});
    }
    const QSignalBlocker block(ED_user_search);
    ED_user_search->clear();
    BTN_reset->hide();
}

// ---- server search ---------------------------------------------------------------------------

void TFM_select_user::PL_search_users_server(const QString& text, const QString& field_type) {
    const auto c = config();
    // Registered before the checks, so it takes effect even when the search is then refused.
    set_registered_select_tree(TR_sel_user_search);
    if (c->Env_search_gubun == 0) {
        dialog_notice(this, dictionary_text(10071), 3000, uni_error);
        return;
    }
    if (text.isEmpty()) {
        dialog_notice(this, dictionary_text(4102), 3000, uni_error);
        return;
    }
    // The length is a display length, not a character count. The message names half the minimum
    // first and then the minimum: a setting of 4 gives 2 and 4.
    if (utf8_display_len(text) < c->Env_max_search_length) {
        dialog_notice(
            this,
            dictionary_text(4103).arg(c->Env_max_search_length / 2).arg(c->Env_max_search_length),
            3000, uni_error);
        return;
    }
    // kind goes in as the requested field and may come back changed; an empty kind ends the search
    // without a notice.
    QString kind = field_type, keyword;
    get_search_values(*c, text, kind, keyword);
    if (kind.isEmpty()) return;
    TR_sel_user_search->hide();
    setCursor(Qt::BusyCursor);
    // Old results go before the request, so that after a failed search fill_userlist does not list
    // the previous people again.
    FC_search_tree->Clear();
    // The common search asks with request 6059 over "ALL"; the other asks with 6053 and the field
    // in kind. The number and the JSON must be switched together.
    const bool common = c->Env_use_search_common;
    const QString json =
        common ? PL_make_ps_json_field_data_users(*c, keyword, QStringLiteral("ALL"), false, {})
               : PL_make_ps_json_field_data(*c, keyword, kind, {});
    const bool ok = FC_person_search->PL_search_user(common ? 6059 : 6053, json, {}, false, false,
                                                     {FC_search_tree.get(), nullptr}, kind);
    unsetCursor();
    // The result tree is read as soon as the call returns. The list is refilled on failure too, so
    // rows of an earlier search never stay under the message.
    const auto found = fill_userlist();
    show_card(PA_card_userlist);
    if (ok && !found->empty()) {
        PA_user_empty->hide();
        PA_search_buddy_treeview->SetCaption({});
        PA_search_buddy_treeview->SetBackImageFile({});
        // Pictures of the people shown (their rows paint them when made), then the end marker
        // of the batch.
        if (const auto& request = select_user_calls().request_user_picture) {
            if (c->Env_buddy_picture)
                for (TNY_contacts_item* u : *found) request(u);
            request(nullptr);
        }
    } else {
        PA_user_empty->SetCaption(dictionary_text(8000137));
        PA_user_empty->show();
    }
}

// The found people become rows of TR_userlist, one per user, in the reply's order, made as
// they come into view (a broad find answers thousands). Gives the people.
std::shared_ptr<const std::vector<TNY_contacts_item*>> TFM_select_user::fill_userlist() {
    TNY_buddy_treeview* view = view_of(TR_userlist);
    clear_treenode_in_treeview(view, false);
    const int height = config()->Env_view_use_pic ? 5 : 3;
    auto users = std::make_shared<std::vector<TNY_contacts_item*>>();
    // A person can occur at several places in the result tree. The first occurrence sets the
    // position of the row and later ones are dropped.
    QSet<const TNY_contacts_item*> seen;
    std::function<void(const TNY_ps_tree_node*)> walk = [&](const TNY_ps_tree_node* n) {
        if (TNY_contacts_item* u = n->user_item(); u && !seen.contains(u)) {
            seen.insert(u);
            users->push_back(u);
        }
        for (const auto& child : n->children()) walk(child.get());
    };
    for (const auto& root : FC_search_tree->roots()) walk(root.get());
    // Nothing is deferred for an empty result; the cleared tree then simply stays empty.
    if (!users->empty()) {
        // Entries freed at a logout are never read.
        const std::uint64_t generation = contacts_entries_generation();
        // The callback outlives this function, so the position and the list are held by shared
        // pointers. The caller gets the same list, as const, since the callback reads it by index.
        auto next = std::make_shared<size_t>(0);
        // The view is told the row count and the full height in advance: 120 people at height 5
        // are announced as 600. Asked for 50 rows at a time, the callback makes 50, 50 and 20, and
        // then returns false.
        view->defer_rows(int(users->size()), int(users->size()) * height,
                         [view, users, next, height, generation](int n) {
                             // This check has to precede any use of the list, whose plain pointers
                             // do not keep the entries alive.
                             if (generation != contacts_entries_generation()) return false;
                             TNY_registry_lock lock;  // the presence worker writes the entries
                             int made = 0;
                             for (; made < n && *next < users->size(); ++made) {
                                 TNY_contacts_item* u = (*users)[(*next)++];
                                 view->add_row(nullptr, u->user_name, 2, nullptr, u, height);
                             }
                             return made > 0;
                         });
    }
    for (TNY_contacts_item* u : FC_selected_memory_users) u->selected = true;
    TR_userlist->update();
    return users;
}

// ---- clicks ----------------------------------------------------------------------------------

void TFM_select_user::TR_sel_user_buddyMouseDown(TOnTreeviewWidget* tree, TOnTreeNode* node, int x,
                                                 int y) {
    // Takes the press before the tree does. Icon and close button are tested first, because both
    // lie inside the row and would otherwise count as a click on the person.
    if (!node || FC_clear_treeview) return;
    TNY_contacts_node* group = TNY_buddy_treeview::node_group(node);
    // A node that carries a group is treated as a group; the user is looked up only when there is
    // none.
    TNY_contacts_item* user = group ? nullptr : TNY_buddy_treeview::node_user(node);
    if (user) {
        if (contains(user->Ficon_rect, x, y)) {
            if (reserved_user(user)) return;
            tree->SetSelectedNode(node);
            user->Fmouse_rect = user->Ficon_rect;
            // Ficon_rect is in the tree's coordinates and the profile needs screen ones. An icon
            // at 10,20 sized 30 by 30, in a tree at 100,200, becomes 110,220 to 140,250.
            const QPoint at =
                tree->mapToGlobal(QPoint(user->Ficon_rect.Left, user->Ficon_rect.Top));
            const TRect screen{at.x(), at.y(), at.x() + user->Ficon_rect.Width(),
                               at.y() + user->Ficon_rect.Height()};
            if (select_user_calls().show_user_profile)
                select_user_calls().show_user_profile(user, screen);
            return;
        }
        if (contains(user->Fclose_rect, x, y)) {
            tree->SetSelectedNode(node);
            PL_unselect_user(user);
            return;
        }
        // When persons are chosen by selection, a click on the row itself is left to the control's
        // own selection; only the icon and the close button act here.
        if (FC_kind == usuk_person_select_buddy) return;
        if (tree == TR_sel_selected_users) {
            if (FC_kind == usuk_msg_invite) PL_remove_selected_user(user);
            return;
        }
        PL_toggle_user(user);
        return;
    }
    // Organisation rows carry a TNY_contacts_group_item instead of a contacts node. Rows that are
    // neither user, group nor organisation unit ignore the click.
    const bool org_row = node->DataAs<TNY_contacts_group_item>() != nullptr;
    if (!group && !org_row) return;
    if (tree == TR_sel_selected_users) {
        const TRect box = group ? group->Fmore_rect : TRect{};
        // Only the last 20 pixels of the box remove the group: with Right at 200, x from 180 to
        // 199. Organisation rows get an empty box and so cannot be removed this way.
        if (!box.is_empty() && x >= box.Right - 20 && x < box.Right) {
            if (FC_kind == usuk_msg_invite) {
                node->Delete();
                PL_refresh_selected_panel();
            } else {
                PL_remove_selected_group(node);
            }
        }
        return;
    }
    // The groups of kinds 9 and 10 are chosen, not opened.
    if ((tree != TR_sel_org && tree != TR_sel_user_buddy) || FC_kind == usuk_select_buddy ||
        FC_kind == usuk_person_select_buddy)
        return;
    // With Ctrl or Shift held the click extends the selection, so the group must not open or shut
    // as well.
    if (QGuiApplication::keyboardModifiers() & (Qt::ControlModifier | Qt::ShiftModifier)) return;
    TR_sel_groupMouseDown(tree, node, x, y);
}

// ---- new buddy group -------------------------------------------------------------------------

void TFM_select_user::BTN_add_groupClick() {
    // Kinds 9 and 10 offer Fgroup_caption as the initial name, the others start empty. The dialog
    // writes its answer into the same variable.
    QString name = (FC_kind == usuk_select_buddy || FC_kind == usuk_person_select_buddy)
                       ? Fgroup_caption
                       : QString();
    const TNY_modal_kind r =
        showmodal_input(this, uik_input, name, dictionary_text(11700), dictionary_text(11701));
    name = name.trimmed();
    // The name is trimmed before this test, so one made only of spaces counts as a cancel. Both
    // ways out of the method call Hidehint with the same key.
    if (r != umk_ok || name.isEmpty() || !FC_main_user_buddy || !self_tree_user_node) {
        TR_sel_user_buddy->Hidehint(QStringLiteral("add_group"));
        return;
    }
    // A group goes under the root unless lower levels are allowed and a group row is selected; a
    // selected user row also leads to the root.
    TNY_contacts_node* parent = self_tree_user_node;
    if (config()->Env_create_low_level_group)
        if (TNY_contacts_node* g = TNY_buddy_treeview::node_group(TR_sel_user_buddy->Selected()))
            parent = g;
    // The offset is a fraction of days: 0.5 adds 43200000 ms, or twelve hours. The stamp thus
    // follows the server's clock and goes down to the millisecond, which keeps codes made one
    // after another apart.
    const QString stamp = QDateTime::currentDateTime()
                              .addMSecs(qint64(server_time_offset.load() * 86400000.0))
                              .toString(QStringLiteral("yyyyMMddhhmmsszzz"));
    const QString code =
        QStringLiteral("GROUP_%1_%2").arg(self_tree_user_node->Fmax_seq).arg(stamp);
    // The group enters the local model and tree first, which gives the lookup below a row to
    // select. The packet afterwards carries the same code, so both sides know the group by one id.
    make_treeview_groupname(FC_main_user_buddy, parent, code, nullptr, view_of(TR_sel_user_buddy),
                            -1, name);
    if (TOnTreeNode* row =
            find_treeview_group_name_or_user(view_of(TR_sel_user_buddy), true, name, {}))
        TR_sel_user_buddy->SetSelectedNode(row);
    // Values are escaped: a name with a quote or a bracket must not change the element.
    const QString xml =
        QStringLiteral(
            "<contacts type=\"ADD_GROUP\">\r<node gubun=\"G\"  pid=\"%1\" pname=\"%2\" "
            "plevel=\"%3\" id=\"%4\" name=\"%5\" />\r</contacts>")
            .arg(attr(parent->Fcode), attr(parent->Fcaption), QString::number(parent->Flevel),
                 attr(code), attr(name));
    // The change packet is sent only while there is a client connection; the save that follows is
    // called either way.
    if (TNY_ns_packet_object* ns = ns_client()) send_change_buddy(*ns, xml);
    save_buddy_to_server(false);
    PA_buddy_empty->hide();
    TR_sel_user_buddy->Hidehint(QStringLiteral("add_group"));
}
