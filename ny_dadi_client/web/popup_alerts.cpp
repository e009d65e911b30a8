// The tray alerts and the list of open alert windows.
#include "web/popup_alerts.h"

#include <QFileInfo>
#include <QFontMetrics>
#include <QImage>

#include "config/dadi_config.h"
#include "config/skin_paths.h"
#include "core/folders.h"
#include "core/info_records.h"
#include "core/log_thread.h"
#include "core/path_names.h"
#include "core/process_state.h"
#include "core/text_lookup.h"
#include "graphics/markup_text.h"
#include "graphics/picture_cache.h"
#include "graphics/picture_formats.h"
#include "model/chat_line_record.h"
#include "model/chat_room_item.h"
#include "model/contacts_item.h"
#include "model/user_names.h"
#include "web/picture_queue.h"

// ---- the list of open alerts ------------------------------------------------------------------

void TNY_popup_form_list::prune() {
    std::erase_if(forms_, [](const QPointer<TNY_PopupForm>& f) { return !f || !f->isVisible(); });
}

void TNY_popup_form_list::add_form(TNY_PopupForm* form) {
    if (!form) return;
    QMutexLocker g(&lock_);
    prune();
    if (std::find(forms_.begin(), forms_.end(), form) == forms_.end()) forms_.emplace_back(form);
}

TNY_PopupForm* TNY_popup_form_list::find_form(const QString& key) {
    QMutexLocker g(&lock_);
    prune();
    for (auto it = forms_.rbegin(); it != forms_.rend(); ++it)
        if ((*it)->FC_form_key == key) return *it;
    return nullptr;
}

int TNY_popup_form_list::GetCount() {
    QMutexLocker g(&lock_);
    prune();
    return int(forms_.size());
}

void TNY_popup_form_list::Clear() {
    QMutexLocker g(&lock_);
    forms_.clear();
}

TNY_popup_form_list& popup_form_list() {
    static TNY_popup_form_list list;
    return list;
}

// ---- shared values ----------------------------------------------------------------------------

namespace {

bool popups_on() {
    return config()->use_popup(0);
}

bool alarms_off() {
    return config()->Env_alram_user_off;
}

QString user_name_of(const TNY_contacts_item* user, bool long_name) {
    if (!user) return {};
    TNY_registry_lock lock;
    return get_user_display_name(nullptr, user, long_name ? 2 : 0, false, false);
}

QString user_id_of(const TNY_contacts_item* user) {
    if (!user) return {};
    TNY_registry_lock lock;
    return user->user_id;
}

// The contact's picture, fetched from the server first when asked.
QString sender_picture(const TNY_contacts_item* user, bool fetch) {
    if (!user) return default_person_picture({});
    if (fetch) fetch_user_picture_now(user);
    return get_user_picture_file(user);
}

QString titled(int number, const QString& name) {
    return dictionary_text(number) + u' ' + name;
}

// Sets the kind and key and registers the window.
TNY_PopupForm* registered(TNY_PopupForm* form, const char* kind, const QString& key) {
    if (!form) return nullptr;
    form->FC_kind_form = QLatin1String(kind);
    form->FC_form_key = key;
    popup_form_list().add_form(form);
    return form;
}

// Updates an open alert in place (its timer keeps running).
void update_form(TNY_PopupForm* form, const QString& user_name, const QString& title,
                 const QString& text, const QString& picture) {
    form->FC_user_name = user_name;
    form->FC_imagefile = picture;
    form->set_title(title);
    // The text goes in through the layout, which leaves the exit timer as it runs.
    form->FC_text = text;
    form->PL_set_position_text();
}

// The address-book picture saved under the picture cache; empty when it does not decode or the
// id cannot name a file.
QString address_picture(const TNY_alert_address& a) {
    if (a.picture_hex.isEmpty() || !is_safe_path_name(a.id)) return {};
    const QImage picture = gfx_hex_to_jpeg(a.picture_hex);
    if (picture.isNull()) return {};
    const QString file = folder_tree().picture_cache_dir + u'/' + a.id;
    return picture.save(file, "JPG") ? file : QString();
}

int scaled(int v) {
    return qRound(v * config()->Env_scalefactor);
}

void set_phone_popup_height(TOnNyPopup* popup) {
    if (QFileInfo::exists(popup->btn_bmpfile1) || !popup->btn_caption1.isEmpty()) {
        popup->height = scaled(config()->Env_popup_phone_height);
        return;
    }
    const int font_height = QFontMetrics(popup->font.to_qfont()).height();
    popup->height = scaled(font_height + popup->person_height + popup->TitleHeight + 8);
}

QString chat_text(const TOnNyPopup& popup, const TNY_chat_room_item& room) {
    QString text;
    if (config()->Env_chat_alert_no_view_content || program_lock_state()) {
        text = popup.AlertContent.isEmpty() ? dictionary_text(99414) : popup.AlertContent;
    } else if (!popup.AlertContent.isEmpty()) {
        text = chat_line_short_text(room.Fviewctrl_kind, popup.AlertContent);
    } else {
        text = room.Flast_chat_data;
        if (room.Fchat_type == QLatin1String("RP") || room.Fchat_type == QLatin1String("TA")) {
            const QString marker = QStringLiteral("|CONTENTS=");
            const qsizetype at = text.indexOf(marker);
            if (at >= 0) text = text.mid(at + marker.size());
        } else if (room.Fchat_type == QLatin1String("LA")) {
            text = dictionary_text(8000476);
        }
        text = chat_line_short_text(room.Fviewctrl_kind, text);
    }
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    // Twice: a doubled mark ("//@") folds to a plain one as well.
    for (int pass = 0; pass < 2; ++pass) text.replace(QStringLiteral("/@"), QStringLiteral("@"));
    return text;
}

}  // namespace

TOnNyPopup* owned_alert_popup(const QObject* owner) {
    if (!owner) return nullptr;
    for (QObject* child : owner->children())
        if (auto* popup = dynamic_cast<TOnNyPopup*>(child)) return popup;
    return nullptr;
}

void apply_alert_popup_look(TOnNyPopup& popup) {
    const auto c = config();
    // The corner and the cascade the settings chose.
    popup.popup_position = c->Env_recv_alert_pos_window_opt;
    popup.options = uptPicture | (c->Env_recv_alert_cascade_window ? uptCascadePopups : 0);
    popup.person_shape_kind = c->get_person_shape_kind();
    popup.person_shape_div = c->Env_person_shape_div;
    popup.width = c->Env_popup_width;
    popup.height = c->Env_popup_height;
    popup.label_char = c->Env_popup_label_char;
    popup.label_width = c->Env_popup_label_width;
    popup.emoticon_list = &eml_emoticons();
    popup.begincolor = popup.endcolor = c->Env_popup_color;
    popup.bordercolor = gfx_color_darken(c->Env_skin_color, 64);
    for (TNY_font* f : {&popup.font, &popup.titlefont}) {
        f->Name = c->Env_font_name;
        f->Size = c->get_popup_font_size() + (c->Env_user_alert_popup_font_plus ? 1 : 0);
        f->Color = c->Env_popup_font_color;
    }
    popup.titlefont.Style |= fsBold;
    const QString close = skin_image(QStringLiteral("alert_close.png"));
    popup.set_imagefile_ci(skin_image(QStringLiteral("alert_title.png")));
    popup.set_imagefile_exit(close);
    popup.FrameSize = gfx_cached_picture(close).width() / 4;
    popup.person_empty_file = default_person_picture({});
    popup.person_width = popup.person_height = c->get_scale_factor(42);
    popup.TitleHeight = c->get_font_height(1);
}

int alert_display_time() {
    const auto c = config();
    if (popup_form_list().GetCount() >= c->Env_use_visible_popup_max) return kAlertCrowdedTime;
    return c->get_popup_scroll_time();
}

// ---- the alerts -------------------------------------------------------------------------------

TNY_PopupForm* alert_normal(TOnNyPopup* popup, const QString& title, const QString& text,
                            const TNY_contacts_item* contact) {
    if (!popup || !contact || !popups_on() || !is_popup_allowed() || alarms_off()) return nullptr;
    apply_alert_popup_look(*popup);
    const QString id = user_id_of(contact);
    add_log(QStringLiteral("[alert_normal] key=%1, Asend_id=%2").arg(title, id), 0);
    popup->company.clear();
    const QString picture = sender_picture(contact, true);
    TNY_PopupForm* form = popup->ShowPopup(title, text, picture, user_name_of(contact, false),
                                           kAlertCrowdedTime, 0, 0, {}, id, {}, false);
    popup->AlertContent.clear();
    return registered(form, kAlertKindConnectUser, id);
}

TNY_PopupForm* alert_translate_file(TOnNyPopup* popup, const QString& title, const QString& text,
                                    TOnNyPopupClick on_click, const QString& job_id,
                                    const QString& url, const QString& file_label) {
    if (!popup || !popups_on() || !is_popup_allowed()) return nullptr;
    apply_alert_popup_look(*popup);
    popup->company = title;
    TNY_PopupForm* form = popup->ShowPopup(title, text, {}, {}, kAlertCrowdedTime, 0, 0,
                                           std::move(on_click), job_id, url, false);
    popup->AlertContent.clear();
    if (!form) return nullptr;
    form->FC_opt1 = url;
    form->FC_opt2 = file_label;
    return registered(form, kAlertKindTranslateFile, job_id);
}

TNY_PopupForm* alert_link(TOnNyPopup* popup, const TNY_contacts_item* contact, const QString& title,
                          const QString& importance, TOnNyPopupClick on_click, const QString& url,
                          const QString& company, const QString& sender, const QString& key,
                          const QString& body) {
    if (!popup) return nullptr;
    const auto c = config();
    if (c->Env_alram_user_off && !c->Env_force_recv_alert) return nullptr;
    if (c->get_link_open_window_opt() == 1 && !program_lock_state()) return nullptr;
    if ((!popups_on() && !c->Env_force_recv_alert) || !is_popup_allowed()) return nullptr;
    apply_alert_popup_look(*popup);
    int time = alert_display_time();
    // An important alert stays until the user closes it.
    if (popup->imagefile_icon == skin_dir() + QStringLiteral("alert_impt_icon.png")) time = 0;
    const QString old_company = popup->company;
    popup->company = company;
    const QString picture = contact ? sender_picture(contact, false) : default_person_picture({});
    TNY_PopupForm* form =
        popup->ShowPopup(title, sender + QStringLiteral("\r\n") + body, picture, sender, time, 0, 0,
                         std::move(on_click), key, url, importance == QLatin1String("IMPT"));
    popup->company = old_company;
    popup->AlertContent.clear();
    return registered(form, kAlertKindLink, key);
}

TNY_PopupForm* alert_msg(TOnNyPopup* popup, const QString& kind, const TNY_contacts_item* sender,
                         TOnNyPopupClick on_click, const QString& sender_name,
                         const QString& msg_key, const QString& content) {
    if (!popup || is_logining() || alarms_off() || program_lock_state() || !popups_on() ||
        !is_popup_allowed())
        return nullptr;
    apply_alert_popup_look(*popup);
    const bool noti = kind == QLatin1String("RECVMSG_NOTI");
    const QString name = sender ? user_name_of(sender, true) : sender_name;
    QString text = content;
    if (config()->Env_msg_alert_no_view_content) text = dictionary_text(noti ? 99436 : 99413);
    const QString old_company = popup->company;
    if (kind == QLatin1String("RECVMSG"))
        popup->company = dictionary_text(21027);
    else if (noti)
        popup->company = dictionary_text(21070);
    else if (kind == QLatin1String("RECVMSG_PD"))
        popup->company = dictionary_text(91420);
    const QString picture = sender ? sender_picture(sender, false) : QString();
    TNY_PopupForm* form =
        popup->ShowPopup(titled(500104, name), text, picture, name, alert_display_time(), 0, 0,
                         std::move(on_click), msg_key, {}, false);
    popup->company = old_company;
    popup->AlertContent.clear();
    return registered(form, kAlertKindMsg, msg_key);
}

TNY_PopupForm* alert_chat(TOnNyPopup* popup, const TNY_contacts_item* sender,
                          const TNY_chat_room_item* room, TOnNyPopupClick on_click) {
    if (!popup || is_logining() || !room || alarms_off() || !is_popup_allowed() || !popups_on())
        return nullptr;
    apply_alert_popup_look(*popup);
    const QString key = room->room_key();
    const QString text = chat_text(*popup, *room);
    // One alert per room: the older one goes before the new one shows.
    if (TNY_PopupForm* old = popup_form_list().find_form(key)) old->close_popup();
    const QString name = user_name_of(sender, true);
    // A room with a title of its own is named by it, as in its list row and window caption
    // (two rooms of the same people are told apart); the sender then leads the text.
    const QString title =
        room->Froom_title ? room->Fattend_names.section(QChar(20), -1) : QString();
    TNY_PopupForm* form =
        popup->ShowPopup(titled(600327, title.isEmpty() ? name : title),
                         title.isEmpty() ? text : name + QStringLiteral(": ") + text,
                         sender_picture(sender, false), user_name_of(sender, false),
                         alert_display_time(), 0, 0, std::move(on_click), key, {}, false);
    return registered(form, kAlertKindChat, key);
}

TNY_PopupForm* alert_confirm(TOnNyPopup* popup, const QString& key, const QString& text,
                             const TNY_contacts_item* contact) {
    const auto c = config();
    add_log(QStringLiteral("[alert_confirm] key=%1, Asend_id=%2, Env_alert_confirm_msg=%3")
                .arg(key, user_id_of(contact),
                     c->Env_alert_confirm_msg ? QStringLiteral("True") : QStringLiteral("False")),
            0);
    if (!popup || !contact || !popups_on() || !is_popup_allowed() || alarms_off()) return nullptr;
    if (!c->Env_alert_confirm_msg) {
        add_log(QStringLiteral("[alert_confirm-alert_confirm_msg] False"), 0);
        return nullptr;
    }
    apply_alert_popup_look(*popup);
    const QString title = titled(500104, user_name_of(contact, true));
    QString shown = text;
    if (c->Env_msg_alert_no_view_content || program_lock_state() || text.isEmpty())
        shown = dictionary_text(99435);
    popup->company = dictionary_text(99433);
    const QString picture = sender_picture(contact, true);
    const QString name = user_name_of(contact, false);
    if (TNY_PopupForm* open = popup_form_list().find_form(key)) {
        add_log(QStringLiteral("[alert_confirm] Aroom_key[%1] Exists form.").arg(key), 0);
        update_form(open, name, title, shown, picture);
        return open;
    }
    TNY_PopupForm* form = popup->ShowPopup(title, shown, picture, name, alert_display_time(), 0, 0,
                                           {}, key, {}, false);
    popup->AlertContent.clear();
    return registered(form, kAlertKindConfirmMsg, key);
}

TNY_PopupForm* alert_phone(TOnNyPopup* popup, const TNY_info_ipphone_record& call,
                           const TNY_alert_address& address, TOnNyViewPopupClick on_view_click,
                           TOnNyPopupClick on_click, const TNY_contacts_item* contact) {
    add_log(QStringLiteral("[alert_phone] call_id=%1, key_num=%2").arg(call.call_id, call.key_num),
            0);
    if (!popup || !popups_on() || !is_popup_allowed() || alarms_off()) return nullptr;
    apply_alert_popup_look(*popup);
    const bool incoming = call.call_party == QLatin1String("CALLED");
    QString title, picture;
    if (contact) {
        picture = sender_picture(contact, true);
        title = user_name_of(contact, false);
    } else {
        picture = default_person_picture({});
        title = call.num;
        if (!address.id.isEmpty()) {
            title = address.caption;
            const QString saved = address_picture(address);
            if (!saved.isEmpty()) picture = saved;
        }
    }
    const QString text = dictionary_text(incoming ? 61101 : 61105);
    // A call's alert has the phone alert's width (the next alert takes the alert size again).
    popup->width = config()->Env_popup_phone_width;
    set_phone_popup_height(popup);
    if (TNY_PopupForm* open = popup_form_list().find_form(call.call_id)) {
        add_log(QStringLiteral("[alert_phone] key[%1] Exists form.").arg(call.call_id), 0);
        update_form(open, title, title, text, picture);
        return open;
    }
    add_log(QStringLiteral("[alert_phone] key[%1] create form.").arg(call.call_id), 0);
    popup->company = dictionary_text(incoming ? 61100 : 61103);
    const bool no_buttons = config()->Env_send_ipphone_no_visible_person_btn;
    const QString skin = skin_dir();
    TNY_PopupForm* form = popup->ShowPopup(
        title, text, picture, title, !no_buttons && incoming, !no_buttons,
        skin + QStringLiteral("btn_call_pad_call.png"),
        skin + QStringLiteral("btn_call_pad_end.png"), 3, config()->get_popup_scroll_time(), 0, 0,
        call.call_id, call.num, call.num, {}, no_buttons ? TOnNyPopupClick{} : std::move(on_click),
        no_buttons ? TOnNyViewPopupClick{} : std::move(on_view_click));
    popup->AlertContent.clear();
    if (!form) return nullptr;
    form->FC_form_key = call.call_id;
    popup_form_list().add_form(form);
    return form;
}

TNY_PopupForm* alert_notice(TOnNyPopup* popup, const QString& key, const QString& text) {
    if (!popup) return nullptr;
    apply_alert_popup_look(*popup);
    if (TNY_PopupForm* open = popup_form_list().find_form(key)) return open;
    popup->company.clear();
    TNY_PopupForm* form =
        popup->ShowPopup(dictionary_text(500090), text, {}, {}, 0, 0, 0, {}, key, {}, false);
    if (!form) return nullptr;
    form->FC_form_key = key;
    popup_form_list().add_form(form);
    return form;
}
