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

class TNY_buddy_tree_view;
class TNY_contacts_item;
class TNY_contacts_node;
class TNY_ps_event;
class TNY_ps_tree;
class TNY_tree_row;

// Short notices of the main window (a balloon with a title, shown for ms).
struct TNY_tree_notice_calls {
    std::function<void(const QString& text, const QString& title, int ms)> show_notice;
    std::function<void()> hide_notice;
};

// The wait animation: a tree view's own, or the work animation over another control.
struct TNY_tree_wait_calls {
    std::function<void(const void* control, bool on)> wait_animation;
};

// The search tab of the main window.
struct TNY_search_tab_calls {
    // The no-result look: the result tree hidden and emptied, the panel's picture and text.
    std::function<void(const QString& text)> show_no_result;
    // The panel's text and picture cleared (results follow).
    std::function<void()> clear_no_result;
    // The main tab card switched to the first (1) or second (2) organisation tree.
    std::function<void(int org_tree)> show_org_card;
    // The filter bar shown and the organisation tabs hidden, before a search.
    std::function<void()> show_search_filter;
    // The first result row selected and the go-to-organisation command run.
    std::function<void()> goto_org_of_first_row;
    std::function<void(bool visible)> show_result_tree;
};

// The buddy tree control and its neighbours.
struct TNY_buddy_view_calls {
    std::function<void()> set_item_heights;
    std::function<void(bool on)> set_person_drawing;  // person pictures of the transcript lists
    std::function<void(bool visible)> show_buddy_tree;
    std::function<void()> hide_hint;
    std::function<void(TNY_tree_row* row, bool children)> expand_row;
    std::function<void()> add_spacer_row;
    std::function<void()> refresh_birthday_group;
    std::function<void()> enable_sort_menu;
    std::function<void()> repaint;
    // Every tree view of the main window emptied (the build's clear step).
    std::function<void(const QString& caller)> clear_all_treeview;
    // The notification client announces the buddies as watched friends.
    std::function<void()> register_friends;
    // The current text of the buddy tree's find box.
    std::function<QString()> find_text;
    // Runs fn later on the main thread (a deferred callback named for the log).
    std::function<void(const QString& name, std::function<void()> fn)> post_callback;
    // A department group's row and node removed (its department code given).
    std::function<void(TNY_contacts_node* node, const QString& dept_code)> delete_group_row;
    // The buddy tree asked again and rebuilt.
    std::function<void()> refresh_user_buddy;
};

// The buddy-request prompts of the main window.
struct TNY_buddy_request_calls {
    // The card confirm box "BUDDY": true on OK.
    std::function<bool(const QString& title, const QString& text, const QString& text2)> confirm;
    // The shared message box: true on OK.
    std::function<bool(const QString& text, const QString& ok, const QString& cancel)> ask;
    // The settings window, modal, on its buddy-request page.
    std::function<void()> show_request_page;
    // The popup alert of a user.
    std::function<void(const QString& title, const QString& text, TNY_contacts_item* user)> alert;
};

// The notification connection: a JSON command sent (false when it could not be).
struct TNY_tree_ns_calls {
    std::function<bool(int command, const QString& json)> send_json_cmd;
    // The users ("|"-separated ids) are watched for their presence.
    std::function<void(const QString& ids)> register_friends;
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
