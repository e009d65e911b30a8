// The list popup of view kinds: one borderless list window (TFM_view_kinds) that the other
// windows open under a button, a label or a point of a list to show a short list and hand a
// choice back - room members, memo recipients and readers, found persons and groups,
// emoticons, colours, memo files, unsent memos, reactions and meeting accounts. The kind
// (TNY_dadi_ViewKinds) picks the content. TNY_select_view_kinds_picker carries the caller's
// arguments and events; it is freed when its window is destroyed.
//
// show_view_kinds_picker returns only after the popup has closed (the base form's popup loop
// runs meanwhile). At most one popup exists: opening one frees any other first. The window is
// reached only through a QPointer, so a popup freed by the next opener is never touched.
//
// Threads: main thread only.
#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "chatlines/chat_line_rows.h"  // TNYChatLinkInfo
#include "core/call_slot.h"
#include "core/rect.h"
#include "model/list_lines.h"  // TNY_dadi_ViewKinds

class TFM_view_kinds;
class TNYChatLineInfo;
class TNY_chat_room_item;
class TNY_contacts_item;
class TNY_zoom_list;
class TOnTreeviewWidget;
class TNY_form;
class TNY_ps_tree;

// Set while a view-kinds popup is up; windows test it before acting on Esc.
[[nodiscard]] bool& picker_open_flag();
// Set when a popup opens: a window that closes on Esc ignores (and clears) one Esc while set.
[[nodiscard]] bool& picker_escape_pending();
// Clears picker_escape_pending and tells whether it was set: the Esc belongs to the popup.
[[nodiscard]] bool take_picker_escape();

// A zero-size anchor that a caller places at a point of a list or editor; the popup pops up
// under it (or beside its parent when Side) and frees it when it closes.
class TNYPositionXY : public QWidget {
    Q_OBJECT

public:
    explicit TNYPositionXY(QWidget* parent = nullptr);
    int X = 0, Y = 0;
    bool Side = false;
};

// What the popup needs of the main window and the other windows; each is skipped while unset.
struct TNY_view_kinds_calls {
    // Readers of a memo: one "<id>" BEL "<read date>" line per receiver; false after an error.
    TNY_call<bool(const QString& memo_key, QStringList* list)> read_user_list{"view_kinds",
                                                                              "read_user_list"};
    // Loads the users of a "|" id list into the user registry (person server, command given).
    TNY_call<bool(int command, const QString& ids)> search_ps{"view_kinds", "search_ps"};
    // The room's member ids in the server's order for the sort word (fetch command 25027).
    TNY_call<QString(const QString& room_key, const QString& chat_kind, const QString& sort)>
        sort_user_list{"view_kinds", "sort_user_list"};
    // Open-room owner change (NS 4663), kick (by the room lists) and entering an open room (4668).
    TNY_call<void(const QString& room_key, const QString& old_owner, const QString& new_owner)>
        change_open_owner{"view_kinds", "change_open_owner"};
    TNY_call<void(const QString& room_key, const QString& user_id, bool open)> open_out_user{
        "view_kinds", "open_out_user"};
    TNY_call<void(const QString& json)> userlist_open_chat{"view_kinds", "userlist_open_chat"};
    // The users of the main window's buddy tree (the person find walks them).
    TNY_call<std::vector<TNY_contacts_item*>()> buddy_users{"view_kinds", "buddy_users"};
    // A group search (6054) for the text; the found groups as "<code>" BEL "<name>" lines.
    TNY_call<QStringList(const QString& text)> search_groups{"view_kinds", "search_groups"};
    // The profile card beside the screen rectangle; on_close runs when it closes.
    TNY_call<void(TNY_contacts_item* user, const TRect& screen_rect,
                  std::function<void()> on_close)>
        show_user_profile{"view_kinds", "show_user_profile"};
    // Asks the main window to check the meeting accounts' status into the tree.
    TNY_call<void(TOnTreeviewWidget* tree)> zoom_account_check{"view_kinds", "zoom_account_check"};
    // The program's meeting accounts (not owned; null: none).
    TNY_call<TNY_zoom_list*()> zoom_list{"view_kinds", "zoom_list"};
    // Shows a short notice (dictionary text) near the popup for ms.
    TNY_call<void(QWidget* near, int text, int ms)> display_hint{"view_kinds", "display_hint"};
    // Shows a file in the desktop's file manager (the finished download's folder).
    TNY_call<void(const QString& file)> show_in_folder{"view_kinds", "show_in_folder"};
};
void set_view_kinds_calls(const TNY_view_kinds_calls& calls);
// The groups a group search (6054) put into the tree, in reply order, as search_groups hands
// them over: "<group code>" BEL "<group name>"; groups without a code are left out.
[[nodiscard]] QStringList ps_group_lines(const TNY_ps_tree& tree);
[[nodiscard]] const TNY_view_kinds_calls& view_kinds_calls();

class TNY_select_view_kinds_picker : public QObject {
    Q_OBJECT

public:
    explicit TNY_select_view_kinds_picker(QObject* owner = nullptr);
    ~TNY_select_view_kinds_picker() override;

    bool FC_use_parent = false;
    QPointer<QWidget> FC_owner_ctrl;  // the anchor
    QString FC_title;
    TNY_dadi_ViewKinds FC_kind = utvk_chat;
    QPointer<TFM_view_kinds> FC_form;  // the window; null before creation and after destruction
    int FC_popup_position = 0;
    bool Fno_change_form = false;
    bool FC_no_deactive = false;
    bool FC_click_invite = false;
    QString FC_change_ids;
    bool FC_change = false;
    QString FC_value, FC_value2, FC_roomkey, FC_owner_id;
    QString FC_image_key;
    int FC_image_idx = -1;
    QString FC_image_kind;
    TNY_chat_room_item* FC_room_item = nullptr;  // not owned
    // The chosen line and clicked link (copies; valid for the life of the picker).
    std::unique_ptr<TNYChatLineInfo> FC_lineinfo;
    std::unique_ptr<TNYChatLinkInfo> FC_linkinfo;
    bool FC_close_after_click = false;
    std::function<void(TNY_select_view_kinds_picker*)> FC_on_close;
    std::function<void(TNY_select_view_kinds_picker*, TNYChatLineInfo* line)> FC_OnSelectLineinfo;
    QString FC_owner_form;

    // Creates and fills the window (once), then places it and runs its popup loop; returns
    // when the popup has closed.
    void select_popup(QWidget* owner, QWidget* anchor, bool use_parent);
    // The window's destroy notification: on_close, clears picker_open_flag, unregisters (which
    // frees the picker).
    void PL_viewform_picker_destroy();
    // Stores a copy of the line as the result and fires the select event.
    void report_line(const TNYChatLineInfo* line);
};

// Opens the popup of the kind; returns after it closed. The picker is valid only inside the
// two events (it may be freed by then). owner may be null. The room item is kept only for the
// member kinds 11, 39 and 40.
TNY_select_view_kinds_picker* show_view_kinds_picker(
    TNY_form* owner, TNY_dadi_ViewKinds kind, const QString& title, const QString& value,
    const QString& value2, QWidget* anchor, bool no_deactive,
    std::function<void(TNY_select_view_kinds_picker*)> on_close,
    std::function<void(TNY_select_view_kinds_picker*, TNYChatLineInfo*)> on_select,
    const QString& room_key = {}, const QString& owner_id = {},
    TNY_chat_room_item* room_item = nullptr);

// The room's members in the people popup under anchor (see room_members_view_kind), the
// open-popup flag set while it is up; returns after it closed.
void show_room_members_picker(TNY_form* owner, TNY_chat_room_item* room, QWidget* anchor,
                              bool no_deactive);

// The typed text reaches the open popup (its person find refills).
void find_select_view_picker(const QString& text);
// A presence change reaches every open popup.
void change_state_select_view_pickers(const QString& user_id, const QString& state);
// The number of registered popups (at most one after an opening).
[[nodiscard]] int view_kinds_picker_count();
// The window of the last registered popup, or null.
[[nodiscard]] TFM_view_kinds* current_view_kinds_form();
// Ends and frees every registered popup (used at program end).
void close_view_kinds_pickers();
