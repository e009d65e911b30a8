// The unread-count badges of the main window (function buttons, chat and message tab buttons,
// the urgent banner over the message lists) and the small work messages that the main window's
// core answers: a room left, the re-layout, the video-device check, the message-box switch, a
// user's new picture, a profile card opened again and the chat tab's invite.
//
// Windows outside the main window (profile cards, the user picker, the shared message box, the
// chat window) are reached through TNY_main_badge_calls; app/ installs them, each is skipped
// while unset (or answers its stated default).
//
// Threads: main thread only.
#pragma once

#include <QString>
#include <functional>

#include "core/call_slot.h"

class QLabel;
class QWidget;
class TFM_main;
class TNY_chat_room_item;
class TNY_contacts_item;
class TOnGradientPanel;
class TOnGraphicButton;

struct TNY_main_badge_calls {
    // The shared message box with one button.
    TNY_call<void(const QString& title, const QString& text, const QString& ok)> message_box{
        "main_badge", "message_box"};
    // The room the chat tab shows (null when none).
    TNY_call<TNY_chat_room_item*()> chat_tab_room{"main_badge", "chat_tab_room"};
    // The chat tab forgets its room.
    TNY_call<void()> forget_chat_tab_room{"main_badge", "forget_chat_tab_room"};
    // A box button of the message tab by its code ("unread", "recv", "send", "send_res").
    TNY_call<void(const QString& button)> inout_click{"main_badge", "inout_click"};
    // The main window's views and open windows draw the user with picture file; the current
    // tree and list are repainted.
    TNY_call<void(const QString& user_id, const QString& file)> user_picture_changed{
        "main_badge", "user_picture_changed"};
    // The cached picture file of a user (empty when none).
    TNY_call<QString(const QString& user_id)> cached_picture{"main_badge", "cached_picture"};
    // A profile card of the user is open.
    TNY_call<bool(const QString& user_id)> profile_card_open{"main_badge", "profile_card_open"};
    // Opens the profile card of a user at the screen point.
    TNY_call<void(TNY_contacts_item* user, int x, int y)> show_user_profile{"main_badge",
                                                                            "show_user_profile"};
    // The user picker (kind 2 or 11) over the preselected ids ("|"-joined) and, for kind 11,
    // the agile room whose members it offers; picked gets the chosen ids. False without OK.
    TNY_call<bool(int kind, const QString& preselected, TNY_chat_room_item* agile_room,
                  QString& picked)>
        pick_users{"main_badge", "pick_users"};
    // The ids of picked that are not yet members of the room ("|"-joined).
    TNY_call<QString(TNY_chat_room_item* room, const QString& picked)> new_room_members{
        "main_badge", "new_room_members"};
    // Opens a new chat with the ids ("|"-joined).
    TNY_call<void(const QString& ids)> show_chat_form{"main_badge", "show_chat_form"};
    // The skinned frame's mini-mode change is running; the right pane is in use; its base
    // width; the right pane laid out; the narrow layout.
    TNY_call<bool()> mini_mode_changing{"main_badge", "mini_mode_changing"};
    TNY_call<bool()> use_right{"main_badge", "use_right"};
    TNY_call<int()> right_base_width{"main_badge", "right_base_width"};
    TNY_call<void()> reposition_right_chat_title{"main_badge", "reposition_right_chat_title"};
    TNY_call<void()> narrow_layout{"main_badge", "narrow_layout"};
    // Today's missed calls of the phone views.
    TNY_call<int()> missed_call_count{"main_badge", "missed_call_count"};
};

class TNY_main_badges {
public:
    explicit TNY_main_badges(TFM_main& window);
    ~TNY_main_badges();
    TNY_main_badges(const TNY_main_badges&) = delete;
    TNY_main_badges& operator=(const TNY_main_badges&) = delete;

    TNY_main_badge_calls calls;

    void PL_sync_chat_btn();
    void PL_sync_msg_btn();
    // The urgent banner's close picture of the current skin (nothing before the banner exists).
    void set_urgency_close_picture();
    void PL_sync_link_btn();
    void pl_sync_phone_btn();
    // The four in the order the refresh runs them.
    void PL_refresh_unread_count();

    // The urgent banner (made on first use over the message lists).
    TOnGradientPanel* PA_inout_top_menu = nullptr;
    QLabel* LA_urgency_info = nullptr;
    TOnGraphicButton* BTN_urgency_close = nullptr;
    // The urgent count last shown.
    int FC_urgency_cnt = 0;

    // A room was left; quiet: without the message box.
    void PL_goodbye_user(const QString& room_key, bool quiet);
    void PL_data_velmor_form_resize();
    void PL_check_web_cam();
    void PL_show_inout_box(int box);
    // Shows the user's new picture everywhere the user is drawn.
    void PL_change_user_picture(const QString& user_id);
    void PL_data_velmor_recreate_user_form(const QString& user_id, const QString& point);
    void PL_data_velmor_chat_invite_click();

    // Registers 99949, 100609, 100610, 99998, 100005, 100019, 99944, 100002 and 100010.
    void install_rows();

private:
    void PL_show_urgency_banner(int count, bool force_visible);
    void BTN_urgency_closeClick();
    void place_urgency_banner();
    TFM_main& w_;
    bool resizing_ = false;
};
