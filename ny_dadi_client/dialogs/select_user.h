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
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "core/rect.h"
#include "forms/ny_form.h"
#include "model/select_users.h"

class QLineEdit;
class QStackedWidget;
class TOnBitBtn;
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
    std::function<QWidget*(const TNY_select_users_list& users, bool no_save)> show_chat_form;
    std::function<void(QWidget* chat_window)> focus_chat_edit;
    // Opens the memo compose window for the picks (mode "SEND_DEST_NOTICE" for notices).
    std::function<QWidget*(const TNY_select_users_list& users, const QString& mode, bool top_most)>
        show_send_msg_form;
    std::function<void(QWidget* compose_window)> focus_send_msg_content;
    // The profile card of a user beside the clicked picture (screen rectangle).
    std::function<void(TNY_contacts_item* user, const TRect& screen_rect)> show_user_profile;
    // Presence registration of the organisation tree's users ("|"-separated ids).
    std::function<void(const QString&ids)> register_friends, unregister_friends;
    // Saves picked departments into the buddy tree (lines "code=caption|seq|org|count").
    std::function<void(const QStringList& groups)> save_user_buddy_tree_dept;
    [[nodiscard]] bool main_stay_on_top() const { return stay_on_top && stay_on_top(); }
    std::function<bool()> stay_on_top;
};
// Set while a popup picker (the profile card) is open, so that Esc closes that popup first.
[[nodiscard]] bool& picker_popup_flag();

void set_select_user_calls(const TNY_select_user_calls& calls);
[[nodiscard]] const TNY_select_user_calls& select_user_calls();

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
    TOnBitBtn* FC_select_tab = nullptr;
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
    bool PL_search_ps_org(int command, TNY_ps_tree_node* parent, int class_id, const QString& code,
                          const QString& org_code, const QString& user_id = {});
    bool FC_read_org_server = false;
    QString FC_search;
    QStringList FC_org_registered;  // ids registered for presence while the tree shows them

    // ---- handlers
    void BTN_chat_listClick(TOnBitBtn* sender);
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
    void PL_load_form() override;
    bool CloseQuery() override;

    // ---- controls
    QWidget* PA_left = nullptr;
    QWidget* PA_kind = nullptr;
    TOnBitBtn *BTN_org = nullptr, *BTN_buddy = nullptr, *BTN_chat_list = nullptr,
              *BTN_srh = nullptr, *BTN_my_dept = nullptr, *BTN_agile = nullptr;
    QWidget* PA_buddy_find = nullptr;
    QLineEdit* ED_user_search = nullptr;
    TOnBitBtn* BTN_reset = nullptr;
    QStackedWidget* PA_card_panel = nullptr;
    QWidget *PA_card_buddy = nullptr, *PA_card_org = nullptr, *PA_card_search = nullptr,
            *PA_card_userlist = nullptr, *PA_card_agile = nullptr;
    TOnTreeviewWidget *TR_sel_user_buddy = nullptr, *TR_sel_org = nullptr,
                      *TR_sel_user_search = nullptr, *TR_userlist = nullptr,
                      *TR_user_agile = nullptr, *TR_sel_selected_users = nullptr;
    TOnSectionLabel *PA_buddy_empty = nullptr, *PA_user_empty = nullptr, *LA_search_back = nullptr;
    QWidget* PA_org = nullptr;
    QWidget* PA_org_tab = nullptr;
    QWidget* PA_selected = nullptr;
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
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build_controls();
    void PL_reset_org();
    void unregister_org_users();
    void mirror_org(TOnTreeNode* row, const TNY_ps_tree_node* parent);
    [[nodiscard]] TNY_ps_tree_node* org_data_node(const TOnTreeNode* row) const;
    void TR_sel_orgGroupMouseDown(TOnTreeNode* row, int x, int y);
    void build_sources();
    void hook_tree(TOnTreeviewWidget* tree, bool selected_list);
    void first_tab();
    void show_card(QWidget* card);
    bool restore_tab_card();
    [[nodiscard]] bool is_picked(const TNY_contacts_item* user) const;
    [[nodiscard]] TOnTreeNode* selected_row_of(const QString& user_id) const;
    void repaint_sources();
    void fill_agile(const QString& filter);
    void fill_userlist();
    [[nodiscard]] std::vector<TOnTreeviewWidget*> source_trees() const;

    std::vector<std::unique_ptr<TNY_buddy_treeview>> views_;
    std::vector<std::unique_ptr<TNY_contacts_node>> FC_virtual_groups;
    std::unique_ptr<TNY_ps_tree> FC_search_tree;
    std::unique_ptr<TNY_ps_tree> FC_org_tree;
    QHash<const TNY_ps_tree_node*, TOnTreeNode*> FC_org_rows;
    std::unique_ptr<TNY_trees_context> FC_trees_context;
    std::unique_ptr<TNY_person_search> FC_person_search;
    bool closing_ = false;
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
