/*
 * Builds the list tabs' popup menus in the constructor as children of the buddy card, then opens
 * them and turns their clicks into new list orders. The buddy and organisation popups take their
 * ticks from the current state just before they open, while the room sort menus keep theirs from
 * click to click. A room order finds its tree through the item's parent menu; a buddy order goes
 * to the configuration first and to the tree afterwards. The context menus leave the constructor
 * empty and get their captions in PL_init_view_list_menus.
 */
#include "layout/list_menus.h"

#include <QAction>
#include <QMenu>

#include "config/dadi_config.h"
#include "config/skin_paths.h"
#include "controls/graphic_button.h"
#include "controls/on_treeview_widget.h"
#include "core/text_lookup.h"
#include "layout/find_edits.h"
#include "layout/layout_panels.h"
#include "layout/main_layout.h"
#include "layout/title_tab_buttons.h"

namespace {

// QMenu::addAction makes the menu the item's parent. tree_of and PM_chat_col_orderClick depend on
// that to get from an item back to its menu.
QAction* add_item(QMenu* menu, const char* name, const QString& caption) {
    QAction* item = menu->addAction(caption);
    item->setObjectName(QString::fromLatin1(name));
    return item;
}

QMenu* make_menu(QWidget* parent, const char* name) {
    auto* menu = new QMenu(parent);
    menu->setObjectName(QString::fromLatin1(name));
    return menu;
}

// One item of a view menu: its name, text number and picture (none: a plain caption).
struct TViewItem {
    // Doubles as the QAction's object name, the key by which fill_view_menu finds an item that
    // already exists.
    const char* name;
    int text;
    const char* picture;
};

// One picture per command, the same in every list.
constexpr char kOpenChat[] = "btn_tree_chat.png";
constexpr char kWriteMemo[] = "btn_msg_new.png";
constexpr char kPopup[] = "btn_popup.png";
constexpr char kDelete[] = "btn_msg_delete.png";

constexpr TViewItem kChatListItems[] = {
    {"PM_view_chat_list_open_chat", 500103, kOpenChat},
    {"PM_view_chat_list_open_input", 500114, nullptr},
    {"PM_view_chat_list_pin", 8000586, nullptr},
    {"PM_view_chat_list_alert", 8000587, nullptr},
    {"PM_view_chat_list_floating", 8000256, nullptr},
    {"PM_view_chat_list_open_msg", 30040, kWriteMemo},
    // One picture, not a button strip: a menu shows the whole file.
    {"PM_view_chat_list_goodbye", 91709, "btn_room_exit.png"},
    {"PM_chat_room_summary", 10000138, nullptr},
};
constexpr TViewItem kMsgItems[] = {
    {"PM_view_msg_open_msg", 500105, kWriteMemo},
    {"PM_view_msg_reply_msg", 30024, "btn_msg_reply.png"},
    {"PM_view_msg_open_chat", 500103, kOpenChat},
    {"PM_view_msg_open_recv_msg", 500190, kPopup},
    {"PM_view_msg_delete_msg", 30012, kDelete},
};
constexpr TViewItem kSentMsgItems[] = {
    {"PM_view_smsg_resend_msg", 30025, "btn_msg_resend.png"},
    {"PM_view_smsg_open_chat", 500103, kOpenChat},
    {"PM_view_smsg_open_recv_msg", 500190, kPopup},
    {"PM_view_smsg_delete_msg", 30012, kDelete},
    {"PM_view_smsg_retrieve_msg", 99931, "btn_msg_retrieve.png"},
};

// Looks each item up by object name and creates it only when it is missing, so items that the
// menu's owner added earlier keep their place and connections and just get a caption. A second run
// renews the captions without adding duplicates. The array length N is deduced, so a new table row
// needs no count changed.
template <size_t N>
void fill_view_menu(QMenu* menu, const TViewItem (&items)[N]) {
    for (const TViewItem& it : items) {
        QAction* item = menu->findChild<QAction*>(QString::fromLatin1(it.name));
        if (!item) item = add_item(menu, it.name, {});
        item->setText(
            menu_caption(it.text, it.picture ? QString::fromLatin1(it.picture) : QString()));
    }
}

}  // namespace

// With a picture the result is text, the single character with code 20, then the skin path;
// without one it is the bare text. QChar(20) is one control character, not the digits "20".
QString menu_caption(int text_number, const QString& picture) {
    const QString text = dictionary_text(text_number);
    return picture.isEmpty() ? text : text + QChar(20) + skin_image(picture);
}

// Needs m.CARD_buddy to exist already, since it becomes the Qt parent of the menus; this class
// just keeps pointers to them.
TNY_list_menus::TNY_list_menus(TNY_main_layout& m) : m_(m) {
    QWidget* owner = m.CARD_buddy;
    const auto sort_menu = [this, owner](const char* name, const char* recent, const char* noread,
                                         QAction*& recent_item, QAction*& noread_item) {
        QMenu* menu = make_menu(owner, name);
        recent_item = add_item(menu, recent, dictionary_text(8000455));
        noread_item = add_item(menu, noread, dictionary_text(8000456));
        // The two items are not in an exclusive QActionGroup, so Qt does not untick one when the
        // other is chosen; PM_chat_col_orderClick does that.
        for (QAction* item : {recent_item, noread_item}) {
            item->setCheckable(true);
            QObject::connect(item, &QAction::triggered, menu,
                             [this, item] { PM_chat_col_orderClick(item); });
        }
        recent_item->setChecked(true);
        return menu;
    };
    PM_chat_collect_opt = sort_menu("PM_chat_collect_opt", "PM_chat_col_recent",
                                    "PM_chat_col_noread", PM_chat_col_recent, PM_chat_col_noread);
    PM_open_chat_collect_opt =
        sort_menu("PM_open_chat_collect_opt", "PM_open_chat_col_recent", "PM_open_chat_col_noread",
                  PM_open_chat_col_recent, PM_open_chat_col_noread);
    PM_agile_chat_collect_opt =
        sort_menu("PM_agile_chat_collect_opt", "PM_agile_chat_col_recent",
                  "PM_agile_chat_col_noread", PM_agile_chat_col_recent, PM_agile_chat_col_noread);

    PM_buddy_opt = make_menu(owner, "PM_buddy_opt");
    // The position in this array is the sort type passed to PM_buddy_sortClick and stored in the
    // configuration: PM_buddy_sort_group at index 2 is type 2. Reordering the rows would change
    // the meaning of values already stored.
    const std::pair<QAction**, const char*> orders[] = {
        {&PM_buddy_sort_name, "PM_buddy_sort_name"},
        {&PM_buddy_sort_paycl, "PM_buddy_sort_paycl"},
        {&PM_buddy_sort_group, "PM_buddy_sort_group"},
        {&PM_buddy_sort_company, "PM_buddy_sort_company"},
        {&PM_buddy_sort_memo, "PM_buddy_sort_memo"}};
    // Runs parallel to orders; a 0 means there is no dictionary number, so index 3 takes the
    // literal caption instead.
    const int order_texts[] = {8000580, 8000581, 8000582, 0, 10000290};
    for (int type = 0; type < 5; ++type) {
        QAction* item = add_item(
            PM_buddy_opt, orders[type].second,
            order_texts[type] ? dictionary_text(order_texts[type]) : QStringLiteral("회사명 순"));
        item->setCheckable(true);
        item->setStatusTip(QStringLiteral("RADIO"));
        QObject::connect(item, &QAction::triggered, PM_buddy_opt,
                         [this, type] { PM_buddy_sortClick(type); });
        *orders[type].first = item;
    }
    PM_buddy_view_online = add_item(PM_buddy_opt, "PM_buddy_view_online", dictionary_text(8000583));
    PM_buddy_view_all = add_item(PM_buddy_opt, "PM_buddy_view_all", dictionary_text(8000584));
    for (QAction* item : {PM_buddy_view_online, PM_buddy_view_all})
        item->setStatusTip(QStringLiteral("CHECK"));

    PM_new_org_tab = make_menu(owner, "PM_new_org_tab");
    int tag = 0;
    for (auto [item, name] : {std::pair{&PM_org1, "PM_org1"}, std::pair{&PM_org2, "PM_org2"},
                              std::pair{&PM_org3, "PM_org3"}}) {
        *item = add_item(PM_new_org_tab, name, {});
        (*item)->setCheckable(true);
        (*item)->setData(++tag);
        // tag is captured by value, so each item keeps its own number 1, 2 or 3 although the loop
        // goes on counting.
        QObject::connect(*item, &QAction::triggered, PM_new_org_tab,
                         [this, tag] { m_.title_tabs().PL_choose_org_tab(tag); });
    }

    PM_view_chat_list = make_menu(owner, "PM_view_chat_list");
    // The memo lists' menus: their owner adds and serves the items; only captions are set here.
    PM_view_msg = make_menu(owner, "PM_VIEW_msg_list");
    PM_view_smsg = make_menu(owner, "PM_VIEW_send_msg_list");
}

TNY_list_menus::~TNY_list_menus() = default;

// Compares the object names exactly, including case, over the six room sort items.
QAction* TNY_list_menus::order_item(const QString& name) const {
    for (QAction* item :
         {PM_chat_col_recent, PM_chat_col_noread, PM_open_chat_col_recent, PM_open_chat_col_noread,
          PM_agile_chat_col_recent, PM_agile_chat_col_noread})
        if (item->objectName() == name) return item;
    return nullptr;
}

// Works from the parent menu, so an item of another menu, or a null item, gives null.
TOnTreeviewWidget* TNY_list_menus::tree_of(const QAction* item) const {
    const QObject* menu = item ? item->parent() : nullptr;
    if (menu == PM_chat_collect_opt) return m_.TR_chat_list;
    if (menu == PM_open_chat_collect_opt) return m_.TR_open_chat_list;
    if (menu == PM_agile_chat_collect_opt) return m_.TR_agile_chat_list;
    return nullptr;
}

void TNY_list_menus::PM_chat_col_orderClick(QAction* item) {
    TNY_main_layout& m = m_;
    TOnTreeviewWidget* tree = m.FC_current_treeview;
    if (!tree || !item) return;
    if (tree->FSyncData && tree->FFirstReadData) {
        // The tree is still being filled in the background.
        m.notice(dictionary_text(8000788), 3000);
        return;
    }
    // Only the current tree's own menu orders it.
    if (tree_of(item) != tree) return;
    const auto* menu = static_cast<QMenu*>(item->parent());
    // Qt has already toggled the clicked item when triggered arrives, so a click on the ticked
    // item would leave the menu without a tick. Setting both items here restores exactly one.
    for (QAction* other : menu->actions()) other->setChecked(other == item);
    // Relies on the constructor adding the newest-first item first; an action inserted before it
    // would swap the two orders.
    const bool recent = item == menu->actions().value(0);
    tree->FOrderType = recent ? 0 : 1;
    // The other two room trees are read again through the chat find, with the text now in its
    // edit, so an active search survives the change of order.
    if (tree != m.TR_agile_chat_list) {
        if (m.calls.view_chat_collect_find)
            m.calls.view_chat_collect_find(m.FC_find_edit_chat->Text(), tree);
        return;
    }
    // An agile tree that has its first data is just sorted; one without it has to be fetched.
    if (tree->FFirstReadData) {
        if (m.calls.sort_agile_list) m.calls.sort_agile_list(tree);
        return;
    }
    // Runs after this click handler has returned. The tree is captured now, so a tab change in
    // between does not redirect the fetch to another tree.
    m.queue_to_main_thread([&m, tree] {
        if (m.calls.view_chat_collect_fetch) m.calls.view_chat_collect_fetch(tree);
    });
}

void TNY_list_menus::PL_popup_chat_sort_menu() {
    TNY_main_layout& m = m_;
    TOnTreeviewWidget* tree = m.FC_current_treeview;
    // A current tree that is none of the three room trees, null included, leaves no menu to open.
    QMenu* menu = tree == m.TR_chat_list         ? PM_chat_collect_opt
                  : tree == m.TR_open_chat_list  ? PM_open_chat_collect_opt
                  : tree == m.TR_agile_chat_list ? PM_agile_chat_collect_opt
                                                 : nullptr;
    if (!menu) return;
    TOnGraphicButton* button = m.FC_chat_sort_menu;
    // Global coordinates are needed by popup; a button 24 pixels high puts the menu 28 pixels
    // below the button's top edge.
    menu->popup(button->mapToGlobal(QPoint(0, button->height() + 4)));
}

void TNY_list_menus::PL_popup_buddy_sort_menu() {
    const int current = config()->Env_display_contacts_sort_type;
    int type = 0;
    // The list has to follow the sort types 0 to 4: a stored 2 ticks PM_buddy_sort_group, and a
    // value outside the range ticks nothing.
    for (QAction* item : {PM_buddy_sort_name, PM_buddy_sort_paycl, PM_buddy_sort_group,
                          PM_buddy_sort_company, PM_buddy_sort_memo})
        item->setChecked(type++ == current);
    PM_buddy_view_online->setVisible(false);
    PM_buddy_view_all->setVisible(false);
    TOnGraphicButton* button = m_.FC_buddy_sort_menu;
    PM_buddy_opt->popup(button->mapToGlobal(QPoint(0, button->height() + 4)));
}

void TNY_list_menus::PL_popup_buddy_org_filter() {
    const int current = m_.title_tabs().FC_current_org_tab;
    int n = 0;
    // n runs from 1 to 3 like the tags set in the constructor, so the tick, the caption and the
    // click all mean the same organisation tab.
    for (QAction* item : {PM_org1, PM_org2, PM_org3}) {
        ++n;
        item->setVisible(TNY_title_tab_buttons::org_tab_set(n));
        item->setText(TNY_title_tab_buttons::org_tab_caption(n));
        item->setChecked(n == current);
    }
    TOnGraphicButton* button = m_.FC_buddy_org_filter;
    PM_new_org_tab->popup(button->mapToGlobal(QPoint(0, button->height() + 4)));
}

void TNY_list_menus::PM_buddy_sortClick(int sort_type) {
    TNY_main_layout& m = m_;
    // Choosing the current order again does no work; the tick that Qt toggled is put right by the
    // next PL_popup_buddy_sort_menu.
    if (sort_type == config()->Env_display_contacts_sort_type) return;
    // Changes the running value, which the popup's tick and the check above read; UpdateInteger
    // then writes the same number under its key.
    update_config(
        [sort_type](TNY_dadi_config& c) { c.Env_display_contacts_sort_type = sort_type; });
    config()->UpdateInteger(QStringLiteral("buddy"), QStringLiteral("display_contacts_sort_type"),
                            sort_type);
    // With a find text present the tree is sorted as it stands, because clearing the edit and
    // refreshing would throw the find result away.
    if (!m.finds().FC_find_edit_user_txt.isEmpty()) {
        if (m.calls.sort_buddy_tree) m.calls.sort_buddy_tree();
        return;
    }
    m.FC_find_edit->SetText({});
    if (m.calls.refresh_user_buddy) m.calls.refresh_user_buddy(false);
}

void TNY_list_menus::PL_init_view_list_menus() {
    fill_view_menu(PM_view_chat_list, kChatListItems);
    fill_view_menu(PM_view_msg, kMsgItems);
    fill_view_menu(PM_view_smsg, kSentMsgItems);
    // Comes after fill_view_menu, which may be what creates this item; before it the lookup could
    // return null and the item would stay visible.
    if (QAction* input = PM_view_chat_list->findChild<QAction*>(
            QStringLiteral("PM_view_chat_list_open_input"))) {
        input->setVisible(false);
        input->setStatusTip(QStringLiteral("CHECK"));
    }
    if (m_.calls.init_view_lists) m_.calls.init_view_lists();
}
