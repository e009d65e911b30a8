// Tray alerts: the routines that decide whether an alert may show, compose its title, text,
// picture and buttons, give it a kind and a key, and register it in the list of open alerts.
// The component that places, stacks and closes the alert windows is TOnNyPopup; the main
// window owns its instances and passes one to each routine.
//
// Every routine returns the alert window it showed (or updated), nil when nothing was shown.
//
// Threads: main thread only.
#pragma once

#include <QMutex>
#include <QPointer>
#include <QString>
#include <vector>

#include "popups/on_ny_popup.h"

class TNY_contacts_item;
class TNY_chat_room_item;
struct TNY_info_ipphone_record;

// Alert kinds (FC_kind_form).
inline constexpr char kAlertKindConnectUser[] = "CONNECT_USER";
inline constexpr char kAlertKindTranslateFile[] = "TRANSLATE_FILE";
inline constexpr char kAlertKindLink[] = "LINK";
inline constexpr char kAlertKindMsg[] = "MSG";
inline constexpr char kAlertKindChat[] = "CHAT";
inline constexpr char kAlertKindConfirmMsg[] = "CONFIRM_MSG";
// Fixed display time of the user and translation alerts, and of every alert once too many
// are open.
inline constexpr int kAlertCrowdedTime = 10000;

// The open alert windows by key. A window that was freed or hidden no longer counts. Any
// thread (guarded by its lock); the windows themselves are reached on the main thread only.
class TNY_popup_form_list {
public:
    void add_form(TNY_PopupForm* form);
    // The last open alert whose FC_form_key equals key; nil when none.
    [[nodiscard]] TNY_PopupForm* find_form(const QString& key);
    [[nodiscard]] int GetCount();
    void Clear();

private:
    void prune();
    QMutex lock_;
    std::vector<QPointer<TNY_PopupForm>> forms_;
};
[[nodiscard]] TNY_popup_form_list& popup_form_list();

// An address-book entry as a call alert uses it: its id, caption and picture (hex of a JPEG).
struct TNY_alert_address {
    QString id, caption, picture_hex;
};

// The alert popup owned by owner (its direct child); null when it has none. The popup class has
// no meta-object of its own, so findChild cannot tell it from any other child.
[[nodiscard]] TOnNyPopup* owned_alert_popup(const QObject* owner);
// The main window's alert look from the settings: size, colours, fonts, the title band's and
// close button's pictures, the sender's picture. Each alert takes it as the settings are then
// (the server's rules set the size after the login; the theme may change).
void apply_alert_popup_look(TOnNyPopup& popup);

// The display time: the scroll-time choice, or kAlertCrowdedTime once the list holds the
// configured most alerts.
[[nodiscard]] int alert_display_time();

TNY_PopupForm* alert_normal(TOnNyPopup* popup, const QString& title, const QString& text,
                            const TNY_contacts_item* contact);
TNY_PopupForm* alert_translate_file(TOnNyPopup* popup, const QString& title, const QString& text,
                                    TOnNyPopupClick on_click, const QString& job_id,
                                    const QString& url, const QString& file_label);
TNY_PopupForm* alert_link(TOnNyPopup* popup, const TNY_contacts_item* contact, const QString& title,
                          const QString& importance, TOnNyPopupClick on_click, const QString& url,
                          const QString& company, const QString& sender, const QString& key,
                          const QString& body);
// kind: "RECVMSG", "RECVMSG_NOTI" or "RECVMSG_PD".
TNY_PopupForm* alert_msg(TOnNyPopup* popup, const QString& kind, const TNY_contacts_item* sender,
                         TOnNyPopupClick on_click, const QString& sender_name,
                         const QString& msg_key, const QString& content);
TNY_PopupForm* alert_chat(TOnNyPopup* popup, const TNY_contacts_item* sender,
                          const TNY_chat_room_item* room, TOnNyPopupClick on_click);
TNY_PopupForm* alert_confirm(TOnNyPopup* popup, const QString& key, const QString& text,
                             const TNY_contacts_item* contact);
TNY_PopupForm* alert_phone(TOnNyPopup* popup, const TNY_info_ipphone_record& call,
                           const TNY_alert_address& address, TOnNyViewPopupClick on_view_click,
                           TOnNyPopupClick on_click, const TNY_contacts_item* contact);
TNY_PopupForm* alert_notice(TOnNyPopup* popup, const QString& key, const QString& text);
