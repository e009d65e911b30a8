// The unread-count badges and the main window's small work messages.
#include "main/main_badges.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QLabel>
#include <QThread>

#include "config/button_bar_layout.h"
#include "config/dadi_config.h"
#include "config/names_search.h"
#include "config/skin_paths.h"
#include "controls/align_layout.h"
#include "controls/gradient_panel.h"
#include "controls/graphic_button.h"
#include "core/log_thread.h"
#include "core/process_state.h"
#include "core/text_lookup.h"
#include "core/work_queue.h"
#include "dispatch/dispatch_table.h"
#include "forms/plain_label.h"
#include "layout/layout_panels.h"
#include "layout/main_layout.h"
#include "layout/title_tab_buttons.h"
#include "localdb/memo_store.h"
#include "main/main_form.h"
#include "main_context/main_context.h"
#include "messages/chat_out.h"
#include "model/chat_room_lists.h"
#include "model/contacts_item.h"
#include "ns/ns_client.h"

namespace {

constexpr int kBannerText = 8000220;
constexpr int kGoodbyeTitle = 8000350;
constexpr int kGoodbyeOpenText = 8000351;
constexpr int kGoodbyeText = 10000034;
constexpr int kGoodbyeOk = 90980;
constexpr int kProfileWaitMs = 1000;
constexpr int kBannerHeight = 36;

void call(const std::function<void()>& fn) {
    if (fn) fn();
}

// A number badge on a bar button of the function-button list.
// The shared badge picture under the number.
QString badge_picture() {
    return skin_image(QStringLiteral("noti_badge.png"));
}

void set_badge(TNY_btn_bar_button* button, int count) {
    if (!button) return;
    // The bar's buttons are made with the "new" mark's picture, whose letter would show through
    // the number.
    button->HotImageFile = badge_picture();
    button->Frames = 1;
    button->hot_count_use = button->hot_count_int_use = true;
    button->hot_count = count > 0;
    button->hot_count_int = count;
}

void set_badge(TOnGraphicButton* button, int count, bool front = false) {
    if (!button) return;
    if (button->HotImageFile() != badge_picture()) button->SetHotImageFile(badge_picture());
    button->no_fix_text_left = true;
    button->hot_count_use = button->hot_count_int_use = true;
    button->hot_count_front = front;
    button->hot_count = count > 0;
    button->hot_count_int = count;
    button->update();
}

// The badge of the function list's button with the tag, on the list's button and on the bar's
// button made from it.
void set_func_badge(QWidget& window, int tag, int count) {
    TNY_btn_bar_button* button = func_btn_list().find_button_tag(tag);
    set_badge(button, count);
    if (!button) return;
    for (auto* b : window.findChildren<TOnGraphicButton*>(QStringLiteral("BTN_func_server")))
        if (b->property("Tag").toInt() == button->Tag) set_badge(b, count);
}

// Runs fn after every resize of the watched widget.
class TResizeWatch : public QObject {
public:
    TResizeWatch(QWidget* watched, std::function<void()> fn)
        : QObject(watched), fn_(std::move(fn)) {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Resize || event->type() == QEvent::Show) fn_();
        return false;
    }

private:
    std::function<void()> fn_;
};

// Two "|"-separated id lists as one.
QString joined_ids(QString first, const QString& second) {
    if (!first.isEmpty() && !first.endsWith(u'|')) first += u'|';
    return first + second;
}

QString error_text(const std::exception& e) {
    return QString::fromUtf8(e.what());
}

}  // namespace

TNY_main_badges::TNY_main_badges(TFM_main& window) : w_(window) {}

TNY_main_badges::~TNY_main_badges() = default;

// ---- badges ------------------------------------------------------------------------------------

void TNY_main_badges::PL_sync_chat_btn() {
    try {
        const TUnReadCountRecord& u = unread_counts();
        set_func_badge(w_, 1, u.chat_count + u.agile_count + u.open_count);
        for (TOnGraphicButton* b : w_.main_layout().title_tabs().FC_chat_tab_btns) {
            if (b->Code == u"chat_common")
                set_badge(b, u.chat_count);
            else if (b->Code == u"chat_agile")
                set_badge(b, u.agile_count);
            else if (b->Code == u"chat_open")
                set_badge(b, u.open_count);
        }
    } catch (const std::exception& e) {
        add_log(QStringLiteral("[PL_sync_chat_btn] error - ") + error_text(e), 3);
    }
}

void TNY_main_badges::PL_sync_msg_btn() {
    try {
        const TUnReadCountRecord& u = unread_counts();
        set_func_badge(w_, 2, u.msg_count);
        if (u.msg_count == 0) {
            db_update_message_confirm_all(false);
            db_update_message_confirm_all(true);
        }
        const auto& tabs = w_.main_layout().title_tabs().FC_msg_tab_btns;
        if (!tabs.empty()) set_badge(tabs.front(), u.msg_count, true);
        const int now = u.urgent_count;
        if (now == 0)
            PL_show_urgency_banner(0, false);
        else if (now > FC_urgency_cnt)
            PL_show_urgency_banner(now, true);
        else if (now < FC_urgency_cnt)
            PL_show_urgency_banner(now, false);
        FC_urgency_cnt = now;
    } catch (const std::exception& e) {
        add_log(QStringLiteral("[PL_sync_msg_btn] error - ") + error_text(e), 3);
    }
}

void TNY_main_badges::PL_sync_link_btn() {
    try {
        set_func_badge(w_, 3, unread_counts().link_count);
    } catch (const std::exception& e) {
        add_log(QStringLiteral("[pl_sync_link_btn] error - ") + error_text(e), 3);
    }
}

void TNY_main_badges::pl_sync_phone_btn() {
    try {
        if (!config()->Env_use_phone_busy_cnt) return;
        set_func_badge(w_, 4, calls.missed_call_count ? calls.missed_call_count() : 0);
    } catch (const std::exception& e) {
        add_log(QStringLiteral("[pl_sync_link_btn] error - ") + error_text(e), 3);
    }
}

void TNY_main_badges::PL_refresh_unread_count() {
    PL_sync_msg_btn();
    PL_sync_chat_btn();
    PL_sync_link_btn();
    pl_sync_phone_btn();
}

// Shows the banner with count (force_visible) or only updates its text; 0 hides it.
void TNY_main_badges::PL_show_urgency_banner(int count, bool force_visible) {
    if (count <= 0) {
        if (PA_inout_top_menu) PA_inout_top_menu->hide();
        return;
    }
    if (!PA_inout_top_menu) {
        TNY_main_layout& m = w_.main_layout();
        PA_inout_top_menu = new TOnGradientPanel(m.CARD_tab_msg);
        PA_inout_top_menu->setObjectName(QStringLiteral("PA_inout_top_menu"));
        PA_inout_top_menu->hide();
        LA_urgency_info = plain_label(PA_inout_top_menu);
        LA_urgency_info->setObjectName(QStringLiteral("LA_urgency_info"));
        BTN_urgency_close = new TOnGraphicButton(PA_inout_top_menu);
        BTN_urgency_close->setObjectName(QStringLiteral("BTN_urgency_close"));
        set_urgency_close_picture();
        BTN_urgency_close->OnClick = [this](QObject*) { BTN_urgency_closeClick(); };
        new TResizeWatch(PA_inout_top_menu, [this] { place_urgency_banner(); });
        if (auto* layout = dynamic_cast<TNY_align_layout*>(m.CARD_tab_msg->layout())) {
            layout->addAligned(PA_inout_top_menu, alTop);
            layout->setExtent(PA_inout_top_menu, kBannerHeight);
        } else {
            PA_inout_top_menu->setGeometry(0, 0, m.CARD_tab_msg->width(), kBannerHeight);
        }
    }
    const auto c = config();
    PA_inout_top_menu->SetBeginColor(c->Env_urgency_color);
    PA_inout_top_menu->SetEndColor(c->Env_urgency_color);
    LA_urgency_info->setText(
        fill_text_argument(dictionary_text(kBannerText), QString::number(count)));
    LA_urgency_info->setStyleSheet(QStringLiteral("color: white; font-weight: bold;"));
    if (force_visible) PA_inout_top_menu->show();
    place_urgency_banner();
}

void TNY_main_badges::BTN_urgency_closeClick() {
    PL_show_urgency_banner(0, false);
}

// The banner's own picture, 12 by 12; the picture pass gives it again on a theme switch.
void TNY_main_badges::set_urgency_close_picture() {
    if (!BTN_urgency_close) return;
    BTN_urgency_close->SetBitmapFile(skin_image(QStringLiteral("urgency_close.png")));
    BTN_urgency_close->resize(12, 12);
}

void TNY_main_badges::place_urgency_banner() {
    if (!PA_inout_top_menu) return;
    const int h = PA_inout_top_menu->height() > 0 ? PA_inout_top_menu->height() : kBannerHeight;
    LA_urgency_info->adjustSize();
    LA_urgency_info->move(16, (h - LA_urgency_info->height()) / 2);
    BTN_urgency_close->move(PA_inout_top_menu->width() - 10 - BTN_urgency_close->width(),
                            (h - BTN_urgency_close->height()) / 2);
}

// ---- rooms, layout, devices
// ----------------------------------------------------------------------

void TNY_main_badges::PL_goodbye_user(const QString& room_key, bool quiet) {
    TNY_chat_room_list* list = nullptr;
    TNY_chat_room_item* room = nullptr;
    for (TNY_chat_room_list* l :
         {&chat_room_list_main(), &chat_room_list_open(), &chat_room_list_agile()}) {
        if ((room = l->get_chat_item_in_chattingroom(room_key))) {
            list = l;
            break;
        }
    }
    if (!room) return;
    if (!quiet && calls.message_box) {
        const bool group = list != &chat_room_list_main();
        QString text = dictionary_text(kGoodbyeText);
        if (group) {
            const auto c = config();
            text = fill_text_argument(
                fill_text_argument(dictionary_text(kGoodbyeOpenText), room->Fopen_title),
                get_multi_lang_name(*c, c->Env_program_title));
        }
        calls.message_box(dictionary_text(kGoodbyeTitle), text, dictionary_text(kGoodbyeOk));
    }
    if (calls.chat_tab_room && calls.chat_tab_room() == room) {
        call(calls.forget_chat_tab_room);
        if (QWidget* pane = w_.main_layout().PA_tab_right_chat_form) pane->hide();
    }
    list->delete_chat_item(room, QStringLiteral("TNY_ns_packet_object.send_goodbye_user"));
}

void TNY_main_badges::PL_data_velmor_form_resize() {
    if (resizing_) return;
    resizing_ = true;
    add_log(QStringLiteral("[PL_data_velmor_form_resize]..."), 0);
    const bool mini = calls.mini_mode_changing && calls.mini_mode_changing();
    const bool right = calls.use_right && calls.use_right();
    if (!mini && right) {
        const int base = calls.right_base_width ? calls.right_base_width() : 0;
        TNY_main_layout& m = w_.main_layout();
        const int buddy = m.PA_buddy ? m.PA_buddy->width() : 0;
        if (w_.width() > base * 2 - 50 && w_.width() > buddy)
            call(calls.reposition_right_chat_title);
        else
            call(calls.narrow_layout);
    }
    resizing_ = false;
}

void TNY_main_badges::PL_check_web_cam() {
    add_log(QStringLiteral("[WEBCAM] Video device install -> ") +
                QLatin1String(get_videodevice() > 0 ? "True" : "False"),
            0);
}

void TNY_main_badges::PL_show_inout_box(int box) {
    TUnReadCountRecord& u = unread_counts();
    const auto click = [this](const char* button) {
        if (calls.inout_click) calls.inout_click(QLatin1String(button));
    };
    if (box == 25871) {
        u.msg_recv_change = u.msg_unread_change = true;
        click("unread");
        click("recv");
    } else if (box == 25872) {
        u.msg_send_change = u.msg_send_res_change = true;
        click("send");
        click("send_res");
    }
}

void TNY_main_badges::PL_change_user_picture(const QString& user_id) {
    add_log(QStringLiteral("PL_change_user_picture] user_id=") + user_id, 0);
    const QString file = calls.cached_picture ? calls.cached_picture(user_id) : QString();
    if (calls.user_picture_changed) calls.user_picture_changed(user_id, file);
}

void TNY_main_badges::PL_data_velmor_recreate_user_form(const QString& user_id,
                                                        const QString& point) {
    TNY_contacts_item* user = find_contacts_item_of_id(user_id);
    if (!user) return;
    add_log(QStringLiteral("[PL_data_velmor_recreate_user_form] start checking..."), 0);
    // The old card closes on its own; the wait keeps the event loop running.
    QElapsedTimer clock;
    clock.start();
    while (calls.profile_card_open && calls.profile_card_open(user_id) &&
           clock.elapsed() < kProfileWaitMs)
        QEventLoop().processEvents(QEventLoop::AllEvents, 10);
    add_log(QStringLiteral("[PL_data_velmor_recreate_user_form] finish checking..."), 0);
    const QStringList xy = point.split(u',');
    bool ok = false;
    int x = xy.value(0).trimmed().toInt(&ok);
    if (!ok) x = w_.x() + w_.width();
    int y = xy.value(1).trimmed().toInt(&ok);
    if (!ok) y = w_.y();
    user->Fmouse_rect = TRect{x, y, x, y};
    if (calls.show_user_profile) calls.show_user_profile(user, x, y);
}

void TNY_main_badges::PL_data_velmor_chat_invite_click() {
    TNY_chat_room_item* room = calls.chat_tab_room ? calls.chat_tab_room() : nullptr;
    if (!room || !calls.pick_users) return;
    const bool agile = room->Fchat_gubun == u"agile";
    TNY_chat_room_item* agile_room = nullptr;
    if (agile) {
        const QString upper =
            room->Fupper_room_key == u"N" ? room->room_key() : room->Fupper_room_key;
        agile_room = chat_room_list_agile().get_chat_item_in_chattingroom(upper);
    }
    QString picked;
    if (!calls.pick_users(agile ? 11 : 2, room->Fattend_ids, agile_room, picked)) return;
    const QString fresh = calls.new_room_members ? calls.new_room_members(room, picked) : picked;
    if (fresh.isEmpty()) return;
    if (room->Froom_type == 1 && !agile && room->Fchat_gubun != u"open") {
        add_log(QStringLiteral("[PL_data_velmor_chat_invite_click] new user_id => ") + fresh, 0);
        if (calls.show_chat_form) calls.show_chat_form(joined_ids(room->Fattend_ids, fresh));
        return;
    }
    room->set_attend_ids(joined_ids(room->Fattend_ids, fresh));
    if (TNY_ns_packet_object* ns = ns_client()) send_invite_user(*ns, room, fresh, &w_, true);
}

// ---- rows
// ------------------------------------------------------------------------------------------

void TNY_main_badges::install_rows() {
    set_dispatch_row(99949, [this](TNY_message_recieved_data&) { PL_refresh_unread_count(); });
    set_dispatch_row(100609,
                     [this](TNY_message_recieved_data& r) { PL_goodbye_user(r.user_ids, false); });
    set_dispatch_row(100610,
                     [this](TNY_message_recieved_data& r) { PL_goodbye_user(r.user_ids, true); });
    set_dispatch_row(99998, [this](TNY_message_recieved_data&) { PL_data_velmor_form_resize(); });
    set_dispatch_row(100005, [this](TNY_message_recieved_data&) { PL_check_web_cam(); });
    set_dispatch_row(100019, [this](TNY_message_recieved_data& r) {
        PL_show_inout_box(r.user_ids.trimmed().toInt());
    });
    set_dispatch_row(99944, [this](TNY_message_recieved_data& r) {
        if (r.user_obj) PL_change_user_picture(r.user_obj->work_object_user_id());
    });
    set_dispatch_row(100002, [this](TNY_message_recieved_data& r) {
        PL_data_velmor_recreate_user_form(r.user_ids, r.user_data);
    });
    set_dispatch_row(100010,
                     [this](TNY_message_recieved_data&) { PL_data_velmor_chat_invite_click(); });
}
