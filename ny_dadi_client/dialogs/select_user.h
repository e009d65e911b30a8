// The user picker: the one modal window in which the user chooses people (and for some
// purposes buddy groups) on behalf of another window. PL_show_select_user_form opens it for a
// purpose (TNY_select_users_kind); the left side holds the source trees (the buddy tree, the
// server search and its results, the agile members), the right side the picked entries. On OK
// the picks go back into the caller's list and select_user_result, or the picker itself starts
// the follow-up (a chat room, a memo) through the calls the main window installs.
//
// The picked look of a user comes from its registry entry's `selected` flag and its preset
// mark `Fnodelete`; those entries are shared by the whole program, so every close clears both.
//
// Threads: main thread only.
#pragma once

#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "core/call_slot.h"
#include "core/rect.h"
#include "forms/ny_form.h"
#include "model/select_users.h"

class QLabel;
class QLineEdit;
class QMenu;
class QStackedWidget;
class TNY_menu_entry;
struct TNY_image_list;
class TOnBitBtn;
class TOnGradientPanel;
class TOnHelpWindow;
class TOnGraphicButton;
class TOnSchemeForm;
class TOnScrollBar;
class TOnSectionLabel;
class TOnTreeNode;
class TOnTreeviewWidget;
class TNY_buddy_treeview;
class TNY_contacts_item;
class TNY_contacts_node;
class TNY_ps_tree;
class TNY_ps_tree_node;
struct TNY_trees_context;
class TNY_person_search;

enum TNY_select_users_kind : unsigned char {
    usuk_chat,
    usuk_nosave_chat,
    usuk_chat_invite,
    usuk_mention,
    usuk_chat_forward,
    usuk_msg,
    usuk_msg_noti,
    usuk_msg_invite,
    usuk_add_user,
    usuk_select_buddy,
    usuk_person_select_buddy,
    usuk_add_agile_user,
    usuk_add_group
};

// What OK leaves for the caller. The group is handed as copies of its caption, level and code;
// the node fields are looked up again by code in the buddy model on every read, so a model that
// changed after the picker closed gives null, never a dangling node.
struct TNY_fm_select_user_return_record {
    QString selected_code, selected_parent_code;
    int selected_level = 0;
    QString selected_group;
    QString selected_users;
    [[nodiscard]] TNY_contacts_node* selected_con_node() const;
    [[nodiscard]] TNY_contacts_node* selected_con_pnode() const;
    void Create();
};
extern TNY_fm_select_user_return_record select_user_result;

// The main window's parts that the picker starts or reads; each is skipped while unset.
struct TNY_select_user_calls {
    // Starts a chat room with the picks (no_save: the room keeps no history); the chat window
    // whose edit gets the focus after the picker has closed, or null.
    TNY_call<QWidget*(const TNY_select_users_list& users, bool no_save)> show_chat_form{
        "select_user", "show_chat_form"};
    TNY_call<void(QWidget* chat_window)> focus_chat_edit{"select_user", "focus_chat_edit"};
    // Opens the memo compose window for the picks (mode "SEND_DEST_NOTICE" for notices).
    TNY_call<QWidget*(const TNY_select_users_list& users, const QString& mode, bool top_most)>
        show_send_msg_form{"select_user", "show_send_msg_form"};
    TNY_call<void(QWidget* compose_window)> focus_send_msg_content{"select_user",
                                                                   "focus_send_msg_content"};
    // The profile card of a user beside the clicked picture (screen rectangle).
    TNY_call<void(TNY_contacts_item* user, const TRect& screen_rect)> show_user_profile{
        "select_user", "show_user_profile"};
    // Presence registration of the organisation tree's users ("|"-separated ids).
    TNY_call<void(const QString& ids)> register_friends{"select_user", "register_friends"};
    TNY_call<void(const QString& ids)> unregister_friends{"select_user", "unregister_friends"};
    // Saves picked departments into the buddy tree (lines "code=caption|seq|org|count").
    TNY_call<void(const QStringList& groups)> save_user_buddy_tree_dept{
        "select_user", "save_user_buddy_tree_dept"};
    // Queues the pictures of found or loaded users (null: the end marker of a batch).
    TNY_call<void(TNY_contacts_item* user)> request_user_picture{"select_user",
                                                                 "request_user_picture"};
    [[nodiscard]] bool main_stay_on_top() const { return stay_on_top && stay_on_top(); }
    TNY_call<bool()> stay_on_top{"select_user", "stay_on_top"};
};
// Set while a popup picker (the profile card) is open, so that Esc closes that popup first.
[[nodiscard]] bool& picker_popup_flag();

void set_select_user_calls(const TNY_select_user_calls& calls);
[[nodiscard]] const TNY_select_user_calls& select_user_calls();

// The tree of the picker whose server search ran last; the arriving pictures of found users
// repaint it (with the result list it stands for). Null when no open picker searched.
[[nodiscard]] TOnTreeviewWidget* registered_select_tree();
void set_registered_select_tree(TOnTreeviewWidget* tree);
void repaint_registered_select_tree();

// What the pointer over a person-list row asks for: a hand over the row's active marks, and
// the mark's hint (empty: none). A group's more mark; a person's close mark, client mark (with
// device forwarding), state mark (a hand for the own user only) and picture (no hand for the
// reserved ids).
struct TNY_user_row_pointer {
    bool hand = false;
    QString hint;
};
[[nodiscard]] TNY_user_row_pointer user_row_pointer(TOnTreeNode* node, int x, int y);
// Follows the pointer over a person list: its cursor and hint by user_row_pointer; the hint
// goes with a button release.
void follow_user_row_pointer(TOnTreeviewWidget* tree);

class TFM_select_user : public TNY_form {
    Q_OBJECT

public:
    explicit TFM_select_user(QWidget* owner = nullptr);
    ~TFM_select_user() override;

    // ---- properties
    void set_kind(TNY_select_users_kind v) { FC_kind = v; }
    [[nodiscard]] TNY_select_users_kind kind() const { return FC_kind; }
    void set_group_caption(const QString& v);
    void set_caption_ok1(const QString& v);
    void set_caption_ok2(const QString& v);
    void set_caption_cancel(const QString& v);
    void set_room_item(void*) {}

    TNY_select_users_kind FC_kind = usuk_chat;
    bool FC_no_delete = false;
    QString FC_max_userids;
    TNY_buddy_treeview* FC_main_user_buddy = nullptr;  // not owned
    QString Fgroup_caption;
    TNY_select_users_list* FC_selected_list = nullptr;         // the caller's; never freed here
    std::vector<TNY_contacts_item*> FC_selected_memory_users;  // entries not owned
    std::vector<TNY_contacts_item*> FC_marked_users;           // presets marked; not owned
    QStringList FC_selected_group_list;
    QString FC_selected_user_ids;
    QString Fcaption_ok1, Fcaption_ok2, Fcaption_cancel;
    bool FC_first = true;
    bool FC_clear_treeview = false;
    TOnGraphicButton* FC_select_tab = nullptr;
    QString FC_self_user_find_txt, FC_self_search_find_txt;
    // The windows OK opened, focused after the picker has closed.
    QPointer<QWidget> FC_chat_window, FC_msg_window;

    // ---- steps
    void PL_set_kind_form();
    void PL_load_selected_list(bool add_rows, int delete_kind);
    void PL_add_selected_user(TNY_contacts_item* user, bool refresh);
    void PL_toggle_user(TNY_contacts_item* user);
    void PL_remove_selected_user(TNY_contacts_item* user);
    void PL_unselect_user(TNY_contacts_item* user);
    void PL_remove_selected_group(TOnTreeNode* row);
    void PL_refresh_selected_panel();
    void PL_clear_picker(bool shade);
    void PL_find_sel_user_buddy_treeview(TOnTreeviewWidget* tree, const QString& text);
    void PL_search_agile_member();
    void PL_search_users_server(const QString& text, const QString& field_type);
    void PL_place_controls();
    // ---- organisation card
    void PL_build_org_by_code(const QString& org_code);
    // Finds the own user's department in the tree (asking the server for the user, then for
    // the path to the department when it has no row yet) and selects it; 99020 on failure.
    void PL_locate_own_org_user();
    bool FC_org_located = false;  // the own user was looked for once
    void PL_load_org_children(TOnTreeNode* row, bool add_box);
    void PL_add_selected_group(TOnTreeNode* row);
    // One organisation request; its rows go into view below parent (none without a view),
    // the users it reads into users when given.
    bool PL_search_ps_org(int command, TNY_ps_tree* view, TNY_ps_tree_node* parent, int class_id,
                          const QString& code, const QString& org_code, const QString& user_id = {},
                          QList<TNY_contacts_item*>* users = nullptr);
    bool FC_read_org_server = false;
    QString FC_search;
    QStringList FC_org_registered;  // ids registered for presence while the tree shows them
    // The organisation views (one entry per organisation tab, then the extra groups) and the
    // tab strip over the card.
    std::unique_ptr<TNY_menu_entry> PM_org_tab;
    TNY_menu_entry* FC_selected_org_menu_item = nullptr;
    int FC_select_org_index = -1;  // 1..4: a configured tab, above: a menu entry; -1: none
    int FC_current_org = 0;        // 1..3: the tab label last chosen
    void PL_select_org_menu(TNY_menu_entry* entry);
    [[nodiscard]] QString current_org_code() const;
    void PL_build_self_org();
    void PL_build_self_org_dynamic();
    void LA_org_Click(int tab);
    void PL_reposition_org_tab();
    [[nodiscard]] bool org_tab_visible() const;
    QLabel* LA_org[3] = {};
    QWidget* SP_org[3] = {};
    // ---- group loads and picks
    // Opens a group row of the buddy or organisation tree, reading its content from the server
    // the first time (the branch of a top-level kind group, a department's children).
    void PL_buddy_treeview_selected_node_action(TOnTreeNode* row, TOnTreeviewWidget* tree,
                                                bool add_box);
    void PL_load_buddy_branch(TNY_contacts_node* group, TOnTreeNode* row);
    // Picks whole groups: the department itself (add_group), every user below (add_all, one
    // server request for a department), else the users directly below the selected rows.
    void PL_add_selected_user_list(bool add_group, bool add_all);
    TOnTreeNode* FC_selected_treenode = nullptr;  // the group whose load is pending
    TOnHelpWindow* FC_busy_hint = nullptr;        // owned by the window
    TOnTreeNode* FC_hint_treenode = nullptr;      // the row under the mouse

    // ---- handlers
    void BTN_chat_listClick(TOnGraphicButton* sender);
    void ED_user_searchEnter();
    void ED_user_searchChange();
    void BTN_resetClick();
    void BTN_ok1Click();
    void BTN_cancelClick();
    void BTN_clear_usersClick();
    void BTN_add_groupClick();
    void TR_sel_user_buddyMouseDown(TOnTreeviewWidget* tree, TOnTreeNode* node, int x, int y);

    void PL_assign_dictionary() override;
    void PL_load_image_file() override;
    // The look steps, run in this order at creation and again when the look changes.
    void PL_apply_scale(bool apply_to_main) override;
    void PL_apply_skin_form() override;
    void PL_apply_form() override;
    void PL_apply_skin_color(TColor colour) override;
    void PL_apply_charset();
    // BTN_org's picture menu: one radio entry per organisation view, the shown one checked.
    void PL_fill_org_popup();
    void PL_check_org_popup();
    void PL_load_form() override;
    // The geometry, and the picked list's width as a panel value.
    void PL_save_form() override;
    bool CloseQuery() override;

    // ---- controls
    TOnSchemeForm* Skin_form = nullptr;
    QWidget* PA_form = nullptr;  // the body below the skin frame's caption
    QWidget* PA_left = nullptr;
    QWidget* PA_kind = nullptr;
    TOnGraphicButton *BTN_org = nullptr, *BTN_buddy = nullptr, *BTN_chat_list = nullptr,
                     *BTN_srh = nullptr, *BTN_my_dept = nullptr, *BTN_agile = nullptr;
    QMenu* PM_org_popup = nullptr;  // owned by the window
    TOnGradientPanel* PA_buddy_find = nullptr;
    // The search box's panel colours while it has the focus and while it has not.
    TColor FC_find_focus_color = clWindow, FC_find_kill_color = clWindow;
    QLineEdit* ED_user_search = nullptr;
    TOnBitBtn* BTN_reset = nullptr;
    // Its picture: the skin's strip holds four frames, the button shows the first.
    std::shared_ptr<TNY_image_list> FC_reset_frames;
    QStackedWidget* PA_card_panel = nullptr;
    QWidget *PA_card_buddy = nullptr, *PA_card_org = nullptr, *PA_card_search = nullptr,
            *PA_card_userlist = nullptr, *PA_card_agile = nullptr;
    TOnTreeviewWidget *TR_sel_user_buddy = nullptr, *TR_sel_org = nullptr,
                      *TR_sel_user_search = nullptr, *TR_userlist = nullptr,
                      *TR_user_agile = nullptr, *TR_sel_selected_users = nullptr;
    // Each tree's own vertical bar (the picked list's too).
    TOnScrollBar *SCR_user_buddy_tree_vert = nullptr, *SCR_sel_org_tree_vert = nullptr,
                 *SCR_search_buddy_tree_vert = nullptr, *SCR_userlist_tree_vert = nullptr,
                 *SCR_agile_tree_vert = nullptr, *SCR_selected_tree_vert = nullptr;
    // Panels over a card with nothing to show: a centred picture and a text.
    TOnGradientPanel *PA_buddy_empty = nullptr, *PA_user_empty = nullptr,
                     *PA_search_buddy_treeview = nullptr, *PA_agile_treeview = nullptr;
    QWidget* PA_org = nullptr;
    QWidget* PA_org_tab = nullptr;
    QWidget* PA_selected = nullptr;
    TOnGradientPanel* PA_right = nullptr;  // behind the picked list while it is empty
    QWidget* PA_selected_users = nullptr;
    TOnSectionLabel* LA_selected_users = nullptr;
    TOnSectionLabel* LA_title = nullptr;
    TOnBitBtn* BTN_clear_users = nullptr;
    QWidget* PA_buttons = nullptr;
    TOnBitBtn *BTN_add_group = nullptr, *BTN_ok1 = nullptr, *BTN_ok2 = nullptr,
              *BTN_cancel = nullptr;

    // The trees bound as buddy views (row objects, unlinking users when cleared).
    [[nodiscard]] TNY_buddy_treeview* view_of(const TOnTreeviewWidget* tree) const;
    // The person-server search results before they become rows of TR_userlist.
    [[nodiscard]] TNY_ps_tree& search_results() { return *FC_search_tree; }

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build_controls();
    void build_skin_frame();
    [[nodiscard]] std::vector<TOnGraphicButton*> tab_buttons() const;
    [[nodiscard]] std::vector<TOnTreeviewWidget*> all_trees() const;
    [[nodiscard]] std::vector<TOnScrollBar*> tree_bars() const;
    void place_tab_buttons();
    // A vertical bar for the tree, at the right edge of its card (placed with the cards).
    TOnScrollBar* make_tree_bar(QWidget* card, TOnTreeviewWidget* tree, const char* name);
    void PL_find_focus(bool focused);
    void PL_reset_org();
    void unregister_org_users();
    // Rows of the control for the data nodes below parent that have none yet (the
    // organisation tree, or the department branches inside the buddy tree).
    void mirror_org(TOnTreeNode* row, const TNY_ps_tree_node* parent);
    [[nodiscard]] TNY_ps_tree_node* org_data_node(const TOnTreeNode* row) const;
    void TR_sel_groupMouseDown(TOnTreeviewWidget* tree, TOnTreeNode* row, int x, int y);
    void post_group_load(TOnTreeviewWidget* tree, TOnTreeNode* row, bool add_box);
    [[nodiscard]] bool holds_row(const TOnTreeviewWidget* tree, const TOnTreeNode* row) const;
    void reset_buddy_branches();
    void collect_users(TOnTreeNode* row, bool recursive, QList<TNY_contacts_item*>& out) const;
    bool read_group_users(int class_id, const QString& org_code, QList<TNY_contacts_item*>& out);
    void TR_sel_user_buddyMouseMove(TOnTreeviewWidget* tree, int x, int y);
    void place_beside_owner();
    [[nodiscard]] std::vector<TOnTreeviewWidget*> wait_trees() const;
    void build_sources();
    void hook_tree(TOnTreeviewWidget* tree, bool selected_list);
    void first_tab();
    void show_card(QWidget* card);
    bool restore_tab_card();
    [[nodiscard]] bool is_picked(const TNY_contacts_item* user) const;
    [[nodiscard]] TOnTreeNode* selected_row_of(const QString& user_id) const;
    void repaint_sources();
    void fill_agile(const QString& filter);
    std::shared_ptr<const std::vector<TNY_contacts_item*>> fill_userlist();
    [[nodiscard]] std::vector<TOnTreeviewWidget*> source_trees() const;

    std::vector<std::unique_ptr<TNY_buddy_treeview>> views_;
    std::vector<std::unique_ptr<TNY_contacts_node>> FC_virtual_groups;
    std::unique_ptr<TNY_ps_tree> FC_search_tree;
    std::unique_ptr<TNY_ps_tree> FC_org_tree;
    QHash<const TNY_ps_tree_node*, TOnTreeNode*> FC_org_rows;
    // Department branches read into the buddy tree: their data nodes (one root per buddy
    // department opened) and the groups of fetched kind branches.
    std::unique_ptr<TNY_ps_tree> FC_dept_tree;
    QHash<const TNY_ps_tree_node*, TOnTreeNode*> FC_dept_rows;
    std::unique_ptr<TNY_contacts_node> FC_branch_root;
    QSet<const TNY_contacts_node*> FC_read_groups;  // buddy departments whose children came
    int FC_selected_width = 0;  // the picked list's width, kept under the form key
    std::unique_ptr<TNY_trees_context> FC_trees_context;
    std::unique_ptr<TNY_person_search> FC_person_search;
    bool closing_ = false;
    bool placing_ = false;  // the layout guard
};

// Opens the picker (arguments in the callers' order; room_item is not used). nil owner:
// umk_cancel and no window; the focus-work block refuses kinds 0, 5 and 6 with a notice.
// The answering seam is asked first (kind udk_select_users, variant = the kind; its answer
// text is the "|" id list put into the caller's list and selected_users).
TNY_modal_kind PL_show_select_user_form(TNY_form* owner, TNY_select_users_kind kind,
                                        bool disable_task, bool top_most,
                                        TNY_select_users_list* selected_list, void* room_item,
                                        const QString& group_caption,
                                        TNY_buddy_treeview* main_user_buddy, bool no_delete,
                                        const QString& max_userids);
