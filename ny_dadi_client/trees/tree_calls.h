// What the buddy tree, the person searches and the contact lookups ask of the windows: small
// call sets (notices, wait animations, the search tab, the buddy tree's rows) that the window
// layer installs when it assembles the main window. Every call is skipped while unset, so the
// tree code runs alone in tests, which record the calls.
//
// Also here: TNY_trees_context, the state these routines share with the main window (the two
// tree views, the background-search and build flags, the department-group list).
//
// Threads: main thread only, except the two flags (atomics).
#pragma once

#include <QHash>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

#include "core/call_slot.h"

class TNY_buddy_tree_view;
class TNY_contacts_item;
class TNY_contacts_node;
class TNY_ps_event;
class TNY_ps_tree;
class TNY_tree_row;

// Short notices of the main window (a balloon with a title, shown for ms).
struct TNY_tree_notice_calls {
    TNY_call<void(const QString& text, const QString& title, int ms)> show_notice{"tree_notice",
                                                                                  "show_notice"};
    TNY_call<void()> hide_notice{"tree_notice", "hide_notice"};
};

// The wait animation: a tree view's own, or the work animation over another control.
struct TNY_tree_wait_calls {
    TNY_call<void(const void* control, bool on)> wait_animation{"tree_wait", "wait_animation"};
};

// The search tab of the main window.
struct TNY_search_tab_calls {
    // The no-result look: the result tree hidden and emptied, the panel's picture and text.
    TNY_call<void(const QString& text)> show_no_result{"search_tab", "show_no_result"};
    // The panel's text and picture cleared (results follow).
    TNY_call<void()> clear_no_result{"search_tab", "clear_no_result"};
    // The main tab card switched to the first (1) or second (2) organisation tree.
    TNY_call<void(int org_tree)> show_org_card{"search_tab", "show_org_card"};
    // The filter bar shown and the organisation tabs hidden, before a search.
    TNY_call<void()> show_search_filter{"search_tab", "show_search_filter"};
    // The first result row selected and the go-to-organisation command run.
    TNY_call<void()> goto_org_of_first_row{"search_tab", "goto_org_of_first_row"};
    TNY_call<void(bool visible)> show_result_tree{"search_tab", "show_result_tree"};
};

// The buddy tree control and its neighbours.
struct TNY_buddy_view_calls {
    TNY_call<void()> set_item_heights{"buddy_view", "set_item_heights"};
    TNY_call<void(bool on)> set_person_drawing{
        "buddy_view", "set_person_drawing"};  // person pictures of the transcript lists
    TNY_call<void(bool visible)> show_buddy_tree{"buddy_view", "show_buddy_tree"};
    TNY_call<void()> hide_hint{"buddy_view", "hide_hint"};
    TNY_call<void(TNY_tree_row* row, bool children)> expand_row{"buddy_view", "expand_row"};
    TNY_call<void()> add_spacer_row{"buddy_view", "add_spacer_row"};
    TNY_call<void()> refresh_birthday_group{"buddy_view", "refresh_birthday_group"};
    TNY_call<void()> enable_sort_menu{"buddy_view", "enable_sort_menu"};
    TNY_call<void()> repaint{"buddy_view", "repaint"};
    // Every tree view of the main window emptied (the build's clear step).
    TNY_call<void(const QString& caller)> clear_all_treeview{"buddy_view", "clear_all_treeview"};
    // The notification client announces the buddies as watched friends.
    TNY_call<void()> register_friends{"buddy_view", "register_friends"};
    // The current text of the buddy tree's find box.
    TNY_call<QString()> find_text{"buddy_view", "find_text"};
    // Runs fn later on the main thread (a deferred callback named for the log).
    TNY_call<void(const QString& name, std::function<void()> fn)> post_callback{"buddy_view",
                                                                                "post_callback"};
    // A department group's row and node removed (its department code given).
    TNY_call<void(TNY_contacts_node* node, const QString& dept_code)> delete_group_row{
        "buddy_view", "delete_group_row"};
    // The buddy tree asked again and rebuilt.
    TNY_call<void()> refresh_user_buddy{"buddy_view", "refresh_user_buddy"};
};

// The buddy-request prompts of the main window.
struct TNY_buddy_request_calls {
    // The card confirm box "BUDDY": true on OK.
    TNY_call<bool(const QString& title, const QString& text, const QString& text2)> confirm{
        "buddy_request", "confirm"};
    // The shared message box: true on OK.
    TNY_call<bool(const QString& text, const QString& ok, const QString& cancel)> ask{
        "buddy_request", "ask"};
    // The settings window, modal, on its buddy-request page.
    TNY_call<void()> show_request_page{"buddy_request", "show_request_page"};
    // The popup alert of a user.
    TNY_call<void(const QString& title, const QString& text, TNY_contacts_item* user)> alert{
        "buddy_request", "alert"};
};

// The notification connection: a JSON command sent (false when it could not be).
struct TNY_tree_ns_calls {
    TNY_call<bool(int command, const QString& json)> send_json_cmd{"tree_ns", "send_json_cmd"};
    // The users ("|"-separated ids) are watched for their presence.
    TNY_call<void(const QString& ids)> register_friends{"tree_ns", "register_friends"};
};

// The main window's handlers of a fresh person-search event (network error, error,
// after-read, register friends).
using TNY_ps_event_setup = std::function<void(TNY_ps_event&)>;

struct TNY_tree_window_calls {
    TNY_tree_notice_calls notice;
    TNY_tree_wait_calls wait;
    TNY_search_tab_calls search_tab;
    TNY_buddy_view_calls buddy;
    TNY_tree_ns_calls ns;
    TNY_buddy_request_calls requests;
    TNY_ps_event_setup setup_ps_event;
};

struct TNY_trees_context {
    TNY_tree_window_calls calls;
    TNY_buddy_tree_view* buddy_view = nullptr;  // TR_user_buddy; not owned
    TNY_ps_tree* search_view = nullptr;         // TR_user_search; not owned
    std::atomic<bool> FC_loading_user_buddy{false};
    std::atomic<bool> build_running{false};
    // The login's request check came while the buddy tree was being built: its default group
    // and the chat node's rows wait for the build's end (main thread).
    bool default_group_after_build = false;
    // The login took the chat node's rows out: a later build of the tree from the server (a
    // changed list setting) takes them out again (main thread).
    bool chat_group_dropped = false;
    QString FC_find_edit_search_txt;
    int FC_current_org_tab = 1;
    // Department code -> "<name>|<c_id>|<id>[|<org_code>]".
    QHash<QString, QString> FC_dept_group_list;
    // Department groups sent to the server and waiting for its answer, outside the model.
    struct NodeFree {
        void operator()(TNY_contacts_node* node) const;
    };
    std::vector<std::unique_ptr<TNY_contacts_node, NodeFree>> FC_add_dept_data;
    // The department group whose deletion waits for the server's answer; not owned.
    TNY_contacts_node* FC_delete_buddy_node = nullptr;
    QString FC_delete_buddy_gcode;
    // Frees the buddy model (its rows and back-links first); set while a buddy tree exists.
    std::function<void()> free_buddy_model;

    // The calls, each skipped while unset.
    void notice(const QString& text, int ms) const;
    void hide_notice() const;
    void wait_animation(const void* control, bool on) const;
    bool send_json_cmd(int command, const QString& json) const;
};
