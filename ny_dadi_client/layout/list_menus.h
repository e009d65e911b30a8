// The popup menus of the list tabs that the layout opens or captions: the sort menus of the
// three room trees (newest first or unread first) with their common order command, and the
// context menus of the list views (rooms, received memos, sent memos), whose captions carry
// the command's picture behind a separator character. What the view menus' items do belongs
// to the lists' owners.
//
// Threads: main thread only.
#pragma once

#include <QString>

class QAction;
class QMenu;
class TNY_main_layout;
class TOnTreeviewWidget;

class TNY_list_menus {
public:
    explicit TNY_list_menus(TNY_main_layout& m);
    ~TNY_list_menus();
    TNY_list_menus(const TNY_list_menus&) = delete;
    TNY_list_menus& operator=(const TNY_list_menus&) = delete;

    // Room tree sort menus, each with its newest-first and unread-first item.
    QMenu *PM_chat_collect_opt = nullptr, *PM_open_chat_collect_opt = nullptr,
          *PM_agile_chat_collect_opt = nullptr;
    QAction *PM_chat_col_recent = nullptr, *PM_chat_col_noread = nullptr,
            *PM_open_chat_col_recent = nullptr, *PM_open_chat_col_noread = nullptr,
            *PM_agile_chat_col_recent = nullptr, *PM_agile_chat_col_noread = nullptr;
    // The buddy tree's sort menu: five orders (by their sort type 0..4) and two view items.
    QMenu* PM_buddy_opt = nullptr;
    QAction *PM_buddy_sort_name = nullptr, *PM_buddy_sort_paycl = nullptr,
            *PM_buddy_sort_group = nullptr, *PM_buddy_sort_company = nullptr,
            *PM_buddy_sort_memo = nullptr, *PM_buddy_view_online = nullptr,
            *PM_buddy_view_all = nullptr;
    // The organisation filter: one item per organisation tab (tags 1..3).
    QMenu* PM_new_org_tab = nullptr;
    QAction *PM_org1 = nullptr, *PM_org2 = nullptr, *PM_org3 = nullptr;
    // Context menus of the list views.
    QMenu *PM_view_chat_list = nullptr, *PM_view_msg = nullptr, *PM_view_smsg = nullptr;

    // The sort item by its name ("PM_chat_col_recent" ...); null for any other name.
    [[nodiscard]] QAction* order_item(const QString& name) const;
    // Marks the item in its menu and reads the current tree in that order.
    void PM_chat_col_orderClick(QAction* item);
    // The sort menu of the current room tree, below the chat sort button.
    void PL_popup_chat_sort_menu();
    // The buddy sort menu below its button, the current order ticked.
    void PL_popup_buddy_sort_menu();
    // A new buddy order: stored, then the tree sorted again (in place while a find shows).
    void PM_buddy_sortClick(int sort_type);
    // The organisation filter below its button: the tabs with a code, the shown one ticked.
    void PL_popup_buddy_org_filter();
    // Captions of the view menus' items; the list views' top buttons and kinds (once, after
    // login).
    void PL_init_view_list_menus();

private:
    // The tree whose menu holds the item.
    [[nodiscard]] TOnTreeviewWidget* tree_of(const QAction* item) const;
    TNY_main_layout& m_;
};

// A menu caption: the text, and, with a picture, the separator and the picture's full path.
[[nodiscard]] QString menu_caption(int text_number, const QString& picture = {});
