// The main menu, the settings menu and their commands.
#include "main/main_menus.h"

#include <QAction>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>

#include "config/dadi_config.h"
#include "config/login_identity.h"
#include "config/prog_opt.h"
#include "controls/on_treeview_widget.h"
#include "core/log_thread.h"
#include "core/process_state.h"
#include "core/text_lookup.h"
#include "forms/ny_form_menus.h"
#include "layout/main_layout.h"
#include "main/main_form.h"
#include "main/main_layout_events.h"
#include "main/main_lock.h"
#include "main/main_login.h"
#include "main/main_menus_items.h"
#include "main_context/main_context.h"
#include "model/contacts_item.h"
#include "net/ds_client.h"
#include "platform/event_wait.h"

namespace {

using TItem = TNY_main_menu_item;

constexpr TItem kMain[] = {
    {&TNY_main_menus::PM_main_new_chat, "PM_main_new_chat", 500301},
    {&TNY_main_menus::PM_main_new_msg, "PM_main_new_msg", 500302},
    {&TNY_main_menus::PM_main_new_notice, "PM_main_new_notice", 600329},
    {&TNY_main_menus::PM_main_setup, "PM_main_setup", 21253},
    {&TNY_main_menus::PM_main_chg_pass, "PM_main_chg_pass", 70003},
    {&TNY_main_menus::PM_main_lock_prog, "PM_main_lock_prog", 21275},
    {&TNY_main_menus::PM_main_logout, "PM_main_logout", 21263},
    {&TNY_main_menus::PM_main_prg_doc, "PM_main_prg_doc", 700139},
    {&TNY_main_menus::PM_main_prg_upgrade, "PM_main_prg_upgrade", 99405},
    {&TNY_main_menus::PM_main_prg_info, "PM_main_prg_info", 500303},
    {&TNY_main_menus::PM_main_close, "PM_main_close", 21277},
};

constexpr TItem kSetup[] = {
    {&TNY_main_menus::PM_go_setup, "PM_go_setup", 21253},
    {&TNY_main_menus::PM_go_lock, "PM_go_lock", 21275},
    {&TNY_main_menus::PM_go_logout, "PM_go_logout", 21263},
    {&TNY_main_menus::PM_go_exit, "PM_go_exit", 21277},
};

constexpr TItem kTray[] = {
    {&TNY_main_menus::PM_tray_new_msg, "PM_tray_new_msg", 500302},
    {&TNY_main_menus::PM_tray_new_chat, "PM_tray_new_chat", 500301},
    {&TNY_main_menus::PM_tray_new_open, "PM_tray_new_open", 21304},
    {&TNY_main_menus::PM_tray_lock, "PM_tray_lock", 21275},
    {&TNY_main_menus::PM_tray_logout, "PM_tray_logout", 21263},
    {&TNY_main_menus::PM_tray_close, "PM_tray_close", 21277},
};

QMenu* make_menu(TFM_main& w, const char* name) {
    auto* menu = new QMenu(&w);
    menu->setObjectName(QString::fromLatin1(name));
    return menu;
}

}  // namespace

TNY_main_menus::TNY_main_menus(TFM_main& window) : w_(window) {
    PM_main_menu = make_menu(w_, "PM_main_menu");
    for (const TItem& it : kMain) {
        QAction* item = PM_main_menu->addAction(QString());
        item->setObjectName(QString::fromLatin1(it.name));
        this->*it.field = item;
        if (it.field == &TNY_main_menus::PM_main_new_notice ||
            it.field == &TNY_main_menus::PM_main_prg_upgrade)
            PM_main_menu->addSeparator();
    }
    PM_setup = make_menu(w_, "PM_setup");
    for (const TItem& it : kSetup) {
        QAction* item = PM_setup->addAction(QString());
        item->setObjectName(QString::fromLatin1(it.name));
        this->*it.field = item;
    }
    PM_tray_menu = make_menu(w_, "PM_tray_menu");
    for (const TItem& it : kTray) {
        QAction* item = PM_tray_menu->addAction(QString());
        item->setObjectName(QString::fromLatin1(it.name));
        this->*it.field = item;
    }
    const auto on = [this](QAction* item, void (TNY_main_menus::*command)()) {
        QObject::connect(item, &QAction::triggered, PM_main_menu,
                         [this, command] { (this->*command)(); });
    };
    const auto call = [this](QAction* item, TNY_call<void()> TNY_main_menu_calls::*c) {
        QObject::connect(item, &QAction::triggered, PM_main_menu, [this, c] {
            if (calls.*c) (calls.*c)();
        });
    };
    call(PM_main_new_chat, &TNY_main_menu_calls::new_chat);
    call(PM_main_new_msg, &TNY_main_menu_calls::new_msg);
    call(PM_main_new_notice, &TNY_main_menu_calls::new_notice);
    call(PM_main_chg_pass, &TNY_main_menu_calls::change_password);
    on(PM_main_setup, &TNY_main_menus::PM_main_setupClick);
    on(PM_main_lock_prog, &TNY_main_menus::PM_main_lock_progClick);
    on(PM_main_logout, &TNY_main_menus::PM_main_logoutClick);
    on(PM_main_close, &TNY_main_menus::PM_main_closeClick);
    on(PM_go_setup, &TNY_main_menus::PM_main_setupClick);
    on(PM_go_lock, &TNY_main_menus::PM_main_lock_progClick);
    on(PM_go_logout, &TNY_main_menus::PM_main_logoutClick);
    on(PM_go_exit, &TNY_main_menus::PM_main_closeClick);
    call(PM_tray_new_msg, &TNY_main_menu_calls::new_msg);
    call(PM_tray_new_chat, &TNY_main_menu_calls::new_chat);
    QObject::connect(PM_tray_new_open, &QAction::triggered, PM_tray_menu,
                     [this] { w_.PL_show_main(); });
    QObject::connect(PM_tray_lock, &QAction::triggered, PM_tray_menu, [this] {
        if (w_.visible_card() != mc_lock) PM_main_lock_progClick();
    });
    QObject::connect(PM_tray_logout, &QAction::triggered, PM_tray_menu, [this] {
        PM_main_logoutClick();
        // The window may wait in the tray or behind others: its login card comes forward, the
        // keys going where the logout put them.
        if (w_.visible_card() != mc_login) return;
        QWidget* focus = w_.focusWidget();
        w_.PL_show_main();
        if (focus) focus->setFocus();
    });
    on(PM_tray_close, &TNY_main_menus::PM_main_closeClick);
    QObject::connect(PM_tray_menu, &QMenu::aboutToShow, PM_tray_menu,
                     [this] { PM_tray_menuPopup(); });
    QObject::connect(PM_main_prg_doc, &QAction::triggered, PM_main_menu, [this] {
        const auto c = config();
        if (calls.run_web) calls.run_web(c->Env_main_menu_doc_url, c->Env_main_menu_doc_opt);
    });
    QObject::connect(PM_main_prg_upgrade, &QAction::triggered, PM_main_menu,
                     [this] { PM_main_prg_upgradeClick(); });
    QObject::connect(PM_main_menu, &QMenu::aboutToShow, PM_main_menu,
                     [this] { PM_main_menuPopup(); });
    QObject::connect(PM_setup, &QMenu::aboutToShow, PM_setup, [this] { PM_setupPopup(); });
    w_.PL_popup_menu_itrate(PM_main_menu, true);
    w_.PL_popup_menu_itrate(PM_setup, true);
    w_.PL_popup_menu_itrate(PM_tray_menu, true);
    make_func_more_menu();
    assign_dictionary();
}

TNY_main_menus::~TNY_main_menus() = default;

void TNY_main_menus::assign_dictionary() {
    for (const TItem& it : kMain) (this->*it.field)->setText(dictionary_text(it.text));
    PM_main_prg_info->setText(dictionary_text(500303) + QLatin1Char(' ') +
                              QLatin1String(kClientReleaseNumber));
    for (const TItem& it : kSetup) (this->*it.field)->setText(dictionary_text(it.text));
    for (const TItem& it : kTray) (this->*it.field)->setText(dictionary_text(it.text));
    assign_more_dictionary();
}

void TNY_main_menus::PM_main_menuPopup() {
    const auto c = config();
    const bool ds_connected = global_ds_client().Connected();
    const auto step = [&](bool active) {
        // The user's own kind: kinds 0 and 1 (and an unknown one) change no password here.
        bool chg_pass = false;
        if (get_change_password(*c)) {
            TNY_registry_lock lock;
            const TNY_contacts_item* own = find_contacts_item_of_id(own_user_id());
            const QString kind = own ? own->user_gubun : QString();
            chg_pass = !kind.isEmpty() && kind != u"0" && kind != u"1";
        }
        if (!chg_pass) chg_pass = c->Env_use_cloud_chg_pass && !ds_connected;
        PM_main_chg_pass->setVisible(calls.change_password.is_set() && chg_pass);
        PM_main_lock_prog->setVisible(false);
        PM_main_logout->setVisible(false);
        PM_main_prg_info->setVisible(false);
        PM_main_prg_upgrade->setVisible(!c->Env_no_use_add_upgrade_main_menu && !ds_connected);
        PM_main_new_notice->setVisible(active && c->Env_msg_notice_enroll);
        PM_main_new_chat->setEnabled(active);
        PM_main_new_msg->setEnabled(active && c->Env_send_msg_yes);
        PM_main_new_msg->setVisible(active && c->Env_send_msg_yes);
        PM_main_prg_doc->setVisible(c->Env_visible_main_menu_doc);
        for (QAction* item : {PM_main_setup, PM_main_lock_prog, PM_main_logout, PM_main_close})
            item->setEnabled(active);
    };
    step(false);
    switch (w_.visible_card()) {
        case mc_main:
            step(true);
            break;
        case mc_login:
            PM_main_setup->setEnabled(true);
            PM_main_prg_info->setEnabled(true);
            PM_main_close->setEnabled(true);
            break;
        default:
            PM_main_prg_info->setEnabled(true);
            PM_main_close->setEnabled(true);
            break;
    }
}

void TNY_main_menus::PM_setupPopup() {
    PM_go_lock->setVisible(config()->Env_use_lock);
}

void TNY_main_menus::PM_tray_menuPopup() {
    const auto c = config();
    const auto update_tray_items = [&](bool enabled) {
        PM_tray_new_msg->setVisible(c->Env_send_msg_yes);
        PM_tray_lock->setVisible(c->Env_use_lock);
        PM_tray_logout->setVisible(!c->Env_user_logout_close);
        for (const TItem& it : kTray) (this->*it.field)->setEnabled(enabled);
    };
    update_tray_items(false);
    switch (w_.visible_card()) {
        case mc_main:
            update_tray_items(true);
            break;
        case mc_login:
            PM_tray_new_open->setEnabled(true);
            PM_tray_close->setEnabled(true);
            break;
        case mc_lock:
            PM_tray_new_open->setEnabled(true);
            PM_tray_logout->setEnabled(true);
            PM_tray_close->setEnabled(true);
            break;
        default:
            break;
    }
}

void TNY_main_menus::Skin_formMenuButton(const QPoint& screen) {
    PM_main_menu->popup(screen);
}

void TNY_main_menus::PL_popup_setup(QWidget* button) {
    if (!button) return;
    // Beside the button, its bottom at the button's bottom (the bar stands at the left edge).
    PM_setupPopup();
    const QSize size = PM_setup->sizeHint();
    PM_setup->popup(button->mapToGlobal(QPoint(button->width(), button->height() - size.height())));
}

void TNY_main_menus::PM_main_setupClick() {
    const auto before = config();
    const bool consult = before->Env_view_use_consult,
               portal_contacts = before->Env_view_use_portal_contacts,
               portal_share = before->Env_view_use_portal_share;
    if (calls.show_setup) calls.show_setup(w_.visible_card() == mc_login);
    PL_apply_main_panels();
    if (calls.apply_view_options) calls.apply_view_options();
    const auto after = config();
    if (w_.visible_card() == mc_main &&
        (consult != after->Env_view_use_consult ||
         portal_contacts != after->Env_view_use_portal_contacts ||
         portal_share != after->Env_view_use_portal_share) &&
        calls.refresh_user_buddy)
        calls.refresh_user_buddy();
}

void TNY_main_menus::PL_apply_main_panels() {
    const auto c = config();
    // 2. The function bar: hidden by the option, shown when always shown, else it waits for
    // the pointer.
    if (QWidget* bar = w_.layout_events().PA_func_btns) {
        if (prog_opt().opt_no_visible_left_menu)
            bar->hide();
        else if (c->Env_main_func_always)
            bar->show();
        w_.layout_events().PL_dock_func_bar();
    }
    if (calls.apply_news) calls.apply_news(c->Env_main_news_visible && c->Env_main_news);
}

void TNY_main_menus::PM_main_logoutClick() {
    if (w_.visible_card() == mc_login) return;
    add_log(QStringLiteral("[PM_main_logoutClick]"), 3);
    w_.PL_save_form();
    update_config([](TNY_dadi_config& c) { login_check(c, false); });
    w_.login().PL_logout(ulot_normal);
    // A floating function bar waits hidden again for the next login.
    if (QWidget* bar = w_.layout_events().PA_func_btns; bar && !config()->Env_main_func_always)
        bar->hide();
    delay(0);
    w_.PL_change_visible_card_panel(mc_login, false, false);
    if (!w_.ED_user_id->text().isEmpty()) w_.ED_password->setFocus();
}

void TNY_main_menus::PM_main_closeClick() {
    add_log(QStringLiteral("[PM_main_closeClick]"), 3);
    TNY_main_layout& m = w_.main_layout();
    if (m.FC_current_treeview) m.FC_current_treeview->hide();
    if (m.TR_selected_users) m.TR_selected_users->hide();
    set_program_close();
    w_.PL_save_form();
    w_.login().PL_logout(ulot_normal);
    if (w_.close()) QCoreApplication::quit();
}

void TNY_main_menus::PM_main_lock_progClick() {
    if (w_.visible_card() != mc_main) return;
    w_.PL_save_form();
    ::PL_lock_program(w_);
}

void TNY_main_menus::PM_main_prg_upgradeClick() {
    if (calls.check_upgrade && calls.check_upgrade()) w_.login().PL_upgrade_program();
}
