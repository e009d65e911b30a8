// TNY_main_layout: the layout of the main window's buddy card. It builds the list area
// (title bar, find bars, the card panel of the lists and their trees), the splitter and the
// right-hand pane with its cards, keeps the state that the list tabs share (which kind and
// tree are current, the find texts, the loading and mode flags) and owns the concerns that
// act on them: the list tabs (list_tabs.h), the title and find bars (title_find_bars.h), the
// find edits (find_edits.h), the title-area tab buttons (title_tab_buttons.h), the tab
// buttons and paging of the lists (tab_buttons.h) and the right-hand pane (right_pane.h).
//
// The main window creates it over its buddy card; what the lists' owners do (reading lists,
// running finds, showing documents) comes through TNY_layout_calls.
//
// Threads: main thread only.
#pragma once

#include <QPointer>
#include <QString>
#include <memory>
#include <vector>

#include "layout/layout_calls.h"
#include "layout/main_tab_kind.h"

class QLabel;
class QStackedWidget;
class QWidget;
class TNY_bar_panel;
class TNY_find_edit;
class TNY_round_shape;
class TOnGraphicButton;
class TOnScrollBar;
class TOnTreeviewWidget;
class TOnComboEdit;
class TOnChatView;
class TNY_list_tabs;
class TNY_title_find_bars;
class TNY_find_edits;
class TNY_title_tab_buttons;
class TNY_tab_buttons;
class TNY_right_pane;
class TNY_list_menus;
class TNY_person_menus;
class TNY_pause_timer;

// A pause timer (the buddy tree's live filter): started again by every start, it fires once
// when the interval has passed since the last start. Tests put a clock of their own in.
class TNY_pause_timer {
public:
    virtual ~TNY_pause_timer() = default;
    virtual void start(int ms) = 0;
    virtual void stop() = 0;
    [[nodiscard]] virtual bool active() const = 0;
    [[nodiscard]] virtual int interval() const = 0;
    std::function<void()> OnTimer;
};

class TNY_main_layout {
public:
    // Builds the controls into card (the main window's buddy card); form is the main window.
    TNY_main_layout(QWidget* form, QWidget* card);
    ~TNY_main_layout();
    TNY_main_layout(const TNY_main_layout&) = delete;
    TNY_main_layout& operator=(const TNY_main_layout&) = delete;

    TNY_layout_calls calls;

    [[nodiscard]] TNY_list_tabs& tabs() const { return *tabs_; }
    [[nodiscard]] TNY_title_find_bars& bars() const { return *bars_; }
    [[nodiscard]] TNY_find_edits& finds() const { return *finds_; }
    [[nodiscard]] TNY_title_tab_buttons& title_tabs() const { return *title_tabs_; }
    [[nodiscard]] TNY_tab_buttons& tab_buttons() const { return *tab_buttons_; }
    [[nodiscard]] TNY_right_pane& right() const { return *right_; }
    [[nodiscard]] TNY_list_menus& menus() const { return *menus_; }
    // The person menu of the person trees.
    [[nodiscard]] TNY_person_menus& person_menus() const { return *person_menus_; }

    // After login, once the buddy card shows: the title-area tab rows and the title and find
    // bar laid out for the card.
    void after_login();

    // The live-filter timer (TM_search_buddy); replacing it keeps its handler.
    [[nodiscard]] TNY_pause_timer& TM_search_buddy() const { return *search_timer_; }
    void set_search_timer(std::unique_ptr<TNY_pause_timer> timer);

    // ---- controls (owned by the card through Qt parents) -----------------------------------
    QWidget* FM_main = nullptr;
    QWidget* CARD_buddy = nullptr;
    TNY_bar_panel* PA_buddy = nullptr;        // the list area
    QWidget* PA_buddy_client = nullptr;       // its client below the title
    TNY_bar_panel* PA_buddy_title = nullptr;  // title bar
    QLabel* LA_title = nullptr;
    TNY_bar_panel* PA_org_select = nullptr;  // organisation tab buttons
    TNY_bar_panel* PA_chat_list = nullptr;   // chat tab buttons
    TNY_bar_panel* PA_msg_list = nullptr;    // message tab buttons
    TNY_bar_panel* PA_advert = nullptr;
    TNY_bar_panel* PA_search_ctrls = nullptr;
    QStackedWidget* PA_tab_card = nullptr;
    QWidget *CARD_tab_buddy = nullptr, *CARD_tab_org1 = nullptr, *CARD_tab_org2 = nullptr,
            *CARD_tab_org3 = nullptr, *CARD_tab_org4 = nullptr, *CARD_tab_search = nullptr,
            *CARD_tab_addr = nullptr, *CARD_tab_web_svc = nullptr, *CARD_tab_msg = nullptr,
            *CARD_tab_chat = nullptr, *CARD_tab_more = nullptr, *CARD_tab_notice = nullptr,
            *CARD_tab_svc = nullptr, *CARD_tab_no_service = nullptr, *CARD_tab_phone = nullptr,
            *CARD_tab_link = nullptr;
    // Bars of the cards.
    TNY_bar_panel *PA_buddy_find = nullptr, *PA_chat_find = nullptr, *PA_msg_find = nullptr,
                  *PA_phone_find = nullptr, *PA_link_find = nullptr, *PA_org_tab = nullptr,
                  *PA_search_filter = nullptr, *PA_search_tab = nullptr, *PA_phone_filter = nullptr,
                  *PA_link_filter = nullptr, *PA_link_bottom = nullptr, *PA_buddy_bottom = nullptr;
    QWidget* PA_buddy_trees = nullptr;  // the trees of the buddy card
    // Trees and their scroll bars.
    TOnTreeviewWidget *TR_user_buddy = nullptr, *TR_org1_buddy = nullptr, *TR_org2_buddy = nullptr,
                      *TR_org3_buddy = nullptr, *TR_org4_buddy = nullptr, *TR_user_search = nullptr,
                      *TR_chat_list = nullptr, *TR_open_chat_list = nullptr,
                      *TR_agile_chat_list = nullptr, *TR_recv_msg_list = nullptr,
                      *TR_send_msg_list = nullptr, *TR_res_msg_list = nullptr,
                      *TR_phone_list = nullptr, *TR_link_list = nullptr,
                      *TR_selected_users = nullptr;
    // The service tab's tree of service buttons.
    TOnTreeviewWidget* TR_svc = nullptr;
    // The address-book card: its find bar and edit, the tree of groups and contacts with its
    // panel (which shows the no-result text in the tree's place), the find list.
    TNY_bar_panel* PA_addr_find = nullptr;
    TNY_find_edit* ED_find_addr = nullptr;
    QLabel* PA_user_addr_treeview = nullptr;
    TOnTreeviewWidget* TR_user_addr = nullptr;
    TOnScrollBar* SCR_user_addr_tree_vert = nullptr;
    TOnChatView* VIEW_addr_list = nullptr;
    // The empty-list panels of the room trees (shown in place of their tree).
    QLabel *PA_chat_view = nullptr, *PA_open_chat = nullptr, *PA_agile_chat = nullptr;
    TOnScrollBar *SCR_user_buddy_tree_vert = nullptr, *SCR_org1_buddy_tree_vert = nullptr,
                 *SCR_org2_buddy_tree_vert = nullptr, *SCR_org3_buddy_tree_vert = nullptr,
                 *SCR_user_search_tree_vert = nullptr, *SCR_view_chat_list_vert = nullptr,
                 *SCR_view_open_chat_list_vert = nullptr, *SCR_view_agile_chat_list_vert = nullptr,
                 *SCR_view_recv_msg_list_vert = nullptr, *SCR_view_send_msg_list_vert = nullptr,
                 *SCR_view_send_msg_res_list_vert = nullptr, *SCR_phone_tree_vert = nullptr,
                 *SCR_link_tree_vert = nullptr;
    // The right-hand pane.
    QWidget* SPLIT_tab_right_part = nullptr;
    TNY_bar_panel* PA_tab_right_part = nullptr;
    QStackedWidget* PA_tab_right = nullptr;
    QWidget *CARD_tab_right_users = nullptr, *CARD_tab_right_chat = nullptr,
            *CARD_tab_right_msg = nullptr, *CARD_tab_right_addr = nullptr,
            *CARD_tab_right_no_serivce = nullptr, *CARD_tab_right_alert = nullptr,
            *CARD_tab_right_phone = nullptr;
    TNY_bar_panel* PA_tab_right_users_top = nullptr;
    QLabel* LA_selected_users = nullptr;
    QLabel *PA_tab_right_users_empty = nullptr, *PA_tab_right_chat_empty = nullptr,
           *PA_tab_right_msg_empty = nullptr, *PA_tab_right_link_empty = nullptr,
           *PA_tab_right_phone_empty = nullptr;
    QWidget *PA_tab_right_users_view = nullptr, *PA_tab_right_users_form = nullptr,
            *PA_tab_right_chat_form = nullptr, *PA_tab_right_msg_form = nullptr,
            *PA_tab_right_link_form = nullptr, *PA_tab_right_phone_form = nullptr;

    // ---- controls made at run time by the title and find bars ------------------------------
    TOnGraphicButton *FC_tab_visible_menu = nullptr, *FC_create_group_menu = nullptr,
                     *FC_create_msg_menu = nullptr, *FC_create_chat_menu = nullptr,
                     *FC_tab_msg_ai_menu = nullptr, *FC_open_list_menu = nullptr,
                     *FC_buddy_sort_menu = nullptr, *FC_buddy_org_filter = nullptr,
                     *FC_find_refresh_srh = nullptr, *FC_chat_sort_menu = nullptr,
                     *FC_chat_refresh_srh = nullptr, *FC_msg_sort_menu = nullptr,
                     *FC_msg_refresh_srh = nullptr, *FC_phone_refresh_srh = nullptr,
                     *FC_link_refresh_srh = nullptr;
    TNY_round_shape *FC_find_edit_shape = nullptr, *FC_find_edit_chat_shape = nullptr,
                    *FC_find_edit_msg_shape = nullptr, *FC_find_edit_link_shape = nullptr;
    TNY_find_edit *FC_find_edit = nullptr, *FC_find_edit_chat = nullptr,
                  *FC_find_edit_msg = nullptr, *FC_find_edit_phone = nullptr,
                  *FC_find_edit_link = nullptr;

    // ---- tab state ---------------------------------------------------------------------------
    TNY_dadi_screen_tab_kind FC_selected_screen_tab_kind = utstk_buddy;
    TNY_dadi_screen_tab_kind FC_select_current_kind = utstk_buddy;
    TNY_dadi_screen_tab_kind FC_select_prev_kind = utstk_buddy;
    // The list that find, refresh, menus and paging act on (controls of the card, not owned).
    TOnTreeviewWidget* FC_current_treeview = nullptr;
    TOnScrollBar* FC_current_tree_vert_scollbar = nullptr;
    QWidget* FC_current_tab_kind_ctrl = nullptr;
    bool FC_loading = false;
    bool FC_tab_right_visible = false;
    bool FC_no_right_part = false;
    bool FC_click_right_menu = false;
    bool FC_first_load = true;
    bool FC_phone_ctrl_click = false;
    // A period change: the next call-kind filter click reads the list again.
    bool FC_phone_term_change = false;
    QString FC_phone_order;
    // The detail lines of the pane (not owned; none after a switch).
    const void* FC_select_tab_msg_lineinfo = nullptr;
    const void* FC_select_tab_link_lineinfo = nullptr;

    // ---- helpers -------------------------------------------------------------------------------
    // The card of the lists that shows now.
    [[nodiscard]] QWidget* active_card() const;
    // The tree's scroll bar top at 0 (the bar's own top inside its card).
    static void scroll_bar_top0(TOnScrollBar* bar);
    // Runs fn on the main thread after the current event (dropped when the window is gone).
    void queue_to_main_thread(std::function<void()> fn) const;
    // The notice of a text number's text, title 91739, for ms.
    void notice(const QString& text, int ms) const;
    // The user's width of the list area (the framework's saved panel width).
    int FC_saved_buddy_width = 380;
    // Aligns a widget of an alignment layout anew (left or client).
    static void realign(QWidget* widget, int align);

private:
    void build_list_area();
    void build_cards();
    void build_right_pane();
    std::unique_ptr<TNY_pause_timer> search_timer_;
    std::unique_ptr<TNY_list_tabs> tabs_;
    std::unique_ptr<TNY_title_find_bars> bars_;
    std::unique_ptr<TNY_find_edits> finds_;
    std::unique_ptr<TNY_title_tab_buttons> title_tabs_;
    std::unique_ptr<TNY_tab_buttons> tab_buttons_;
    std::unique_ptr<TNY_right_pane> right_;
    std::unique_ptr<TNY_list_menus> menus_;
    std::unique_ptr<TNY_person_menus> person_menus_;
};
