// The login card as the dispatch server's answers shape it: its further controls, the domain
// menu and option links set up once from the first server list, and the rule-driven options
// (presence menu captions, chained check boxes, title, login programs) applied after every rule
// answer.
#include <QAction>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <array>

#include "config/dadi_config.h"
#include "config/dadi_rules.h"
#include "config/dadi_rules_apply.h"
#include "config/login_identity.h"
#include "config/names_search.h"
#include "core/cipher_libraries.h"
#include "core/log_thread.h"
#include "core/process_state.h"
#include "core/text_lookup.h"
#include "core/token_strings.h"
#include "forms/plain_label.h"
#include "main/main_form.h"
#include "main/main_login.h"
#include "main/own_state.h"
#include "main_context/main_context.h"
#include "net/command_codes.h"
#include "net/ds_client.h"

namespace {

const QChar kCaptionSep(20);

// The presence states of the menu, in menu order, with their settings.
struct TStateSettings {
    int state;
    QString TNY_dadi_config::*caption;
    QString TNY_dadi_config::*options;
    bool TNY_dadi_config::*visible;
};
#define NY_STATE(n)                                                                          \
    {                                                                                        \
        n, &TNY_dadi_config::Env_state_##n##_caption, &TNY_dadi_config::Env_state_##n##_opt, \
            &TNY_dadi_config::Env_state_##n##_visible                                        \
    }
const std::array<TStateSettings, 9> kStates = {{NY_STATE(0), NY_STATE(1), NY_STATE(2), NY_STATE(3),
                                                NY_STATE(4), NY_STATE(5), NY_STATE(6), NY_STATE(7),
                                                NY_STATE(10)}};
#undef NY_STATE

// An option of a "KEY = value, ..." list, compared without case; present tells whether the key
// appears at all.
QString option_value(const QString& options, const QString& key, bool* present = nullptr) {
    if (present) *present = false;
    for (const QString& item : options.split(QLatin1Char(','))) {
        const int eq = item.indexOf(QLatin1Char('='));
        const QString name = (eq < 0 ? item : item.left(eq)).trimmed();
        if (name.compare(key, Qt::CaseInsensitive) != 0) continue;
        if (present) *present = true;
        return eq < 0 ? QString() : item.mid(eq + 1).trimmed();
    }
    return {};
}

QCheckBox* add_check(QWidget* card, QLayout* row, const char* name, int text,
                     const QString& fallback) {
    auto* box = new QCheckBox(dictionary_text_or(text, fallback), card);
    box->setObjectName(QString::fromLatin1(name));
    box->hide();
    row->addWidget(box);
    return box;
}

QLabel* add_link(QWidget* card, QLayout* row, const char* name, int text, const QString& fallback) {
    auto* label = plain_label(dictionary_text_or(text, fallback), card);
    label->setObjectName(QString::fromLatin1(name));
    label->setCursor(Qt::PointingHandCursor);
    label->hide();
    row->addWidget(label);
    return label;
}

}  // namespace

void TNY_main_login::build_card_controls() {
    QWidget* card = w_.CARD_login;
    auto* layout = qobject_cast<QVBoxLayout*>(card->layout());
    // The domain part beside the user id.
    auto* boxes = qobject_cast<QVBoxLayout*>(w_.SP_edit_box->layout());
    auto* domain_row = new QHBoxLayout();
    LA_domain_sep = plain_label(card);
    LA_domain_sep->setObjectName(QStringLiteral("LA_domain_sep"));
    LA_domain_name = plain_label(card);
    LA_domain_name->setObjectName(QStringLiteral("LA_domain_name"));
    BT_domain = new QToolButton(card);
    BT_domain->setObjectName(QStringLiteral("BT_domain"));
    BT_domain->setPopupMode(QToolButton::InstantPopup);
    PM_domain = new QMenu(BT_domain);
    PM_domain->setObjectName(QStringLiteral("PM_domain"));
    BT_domain->setMenu(PM_domain);
    BT_domain->setText(QStringLiteral("▾"));
    for (QWidget* part :
         {static_cast<QWidget*>(LA_domain_sep), static_cast<QWidget*>(LA_domain_name),
          static_cast<QWidget*>(BT_domain)}) {
        part->hide();
        domain_row->addWidget(part);
    }
    domain_row->addStretch(1);
    if (boxes) boxes->insertLayout(boxes->indexOf(w_.ED_user_id) + 1, domain_row);
    // The check boxes under the automatic login.
    auto* checks = new QHBoxLayout();
    CB_save_id = add_check(card, checks, "CB_save_id", 91805, QStringLiteral("Save ID"));
    CB_save_pass = add_check(card, checks, "CB_save_pass", 91806, QStringLiteral("Save password"));
    CB_use_proxy = add_check(card, checks, "CB_use_proxy", 91807, QStringLiteral("Use proxy"));
    CB_offline_login =
        add_check(card, checks, "CB_offline_login", 91808, QStringLiteral("Log in offline"));
    CB_use_no_sso =
        add_check(card, checks, "CB_use_no_sso", 91809, QStringLiteral("No single sign-on"));
    // The option links below the login button.
    auto* links = new QHBoxLayout();
    LA_opt1 = add_link(card, links, "LA_opt1", 91810, QStringLiteral("Member information"));
    LA_opt2 = add_link(card, links, "LA_opt2", 91811, QStringLiteral("More"));
    LA_lock_repass =
        add_link(card, links, "LA_lock_repass", 91812, QStringLiteral("Reset password"));
    if (layout) {
        layout->insertLayout(layout->indexOf(w_.CB_auto_login) + 1, checks);
        layout->insertLayout(layout->indexOf(w_.BTN_login) + 1, links);
    }
    QObject::connect(w_.CB_auto_login, &QCheckBox::clicked, &w_, [this] { CB_auto_loginClick(); });
    QObject::connect(CB_save_id, &QCheckBox::clicked, &w_, [this] { CB_save_idClick(); });
    QObject::connect(CB_save_pass, &QCheckBox::clicked, &w_, [this] { CB_save_passClick(); });
    QObject::connect(CB_offline_login, &QCheckBox::clicked, &w_,
                     [this] { CB_offline_loginClick(); });
    PL_apply_login_check_states();
    // The presence menu: display text, DC4, the part the owner-drawn menu shows apart.
    PM_user_state = new QMenu(&w_);
    PM_user_state->setObjectName(QStringLiteral("PM_user_state"));
    for (const TStateSettings& s : kStates) {
        QAction* item = PM_user_state->addAction(get_state_name(*config(), s.state) + kCaptionSep);
        item->setData(s.state);
        QObject::connect(item, &QAction::triggered, &w_, [item] {
            if (!item->property("no_click").toBool())
                PL_change_self_state(QStringLiteral("PL_change_user_state_click"),
                                     item->data().toInt(), false, true);
        });
        state_items << item;
    }
    PM_user_state->addSeparator();
    PM_change_alias = PM_user_state->addAction(dictionary_text(91761));
    PM_change_alias->setObjectName(QStringLiteral("PM_change_alias"));
    PM_change_job_state = PM_user_state->addAction(dictionary_text(91762));
    PM_change_job_state->setObjectName(QStringLiteral("PM_change_job_state"));
    QObject::connect(PM_change_alias, &QAction::triggered, &w_, [this] {
        if (calls.show_setup_page) calls.show_setup_page(2);
    });
    QObject::connect(PM_change_job_state, &QAction::triggered, &w_, [this] {
        if (calls.show_setup_page) calls.show_setup_page(3);
    });
    QObject::connect(PM_user_state, &QMenu::aboutToShow, &w_, [this] { PM_user_statePopup(); });
}

void TNY_main_login::PM_user_statePopup() {
    const auto c = config();
    for (QAction* item : state_items) item->setVisible(!c->Env_no_use_state);
    if (!c->Env_no_use_state) PL_apply_state_menus();
    PM_change_job_state->setVisible(c->Env_edit_job_state && !c->Env_use_field1_hint);
}

void TNY_main_login::PL_select_domain_item(int index) {
    const auto c = config();
    if (index < 0 || index >= c->FC_domain_items.size()) return;
    LA_domain_name->setText(c->FC_domain_items.at(index));
    LA_domain_sep->setText(get_domain_sep(*c));
    set_domain_index(index);
}

void TNY_main_login::PL_after_server_info(TNY_ds_packet_object& client) {
    const int command = client.command;
    const QString name = get_ds_command_name(command);
    add_log(QStringLiteral("[PL_after_server_info-START] ") + name, 3);
    if (command == DS_GET_RULES || command == DS_NO_UPGRADE_CHANGE) {
        PL_after_rule_info();
        return;
    }
    if (w_.visible_card() != mc_login) return;
    if (domain_set_) {
        add_log(QStringLiteral("[PL_after_server_info-END] ") + name +
                    QStringLiteral(" self_set_domain_completed.."),
                3);
        return;
    }
    if (command == DS_UPGRADE_CHECK || client.gubun == QLatin1String("ALL-FIRST"))
        domain_set_ = true;
    const auto c = config();
    // The domain menu.
    PM_domain->clear();
    for (int i = 0; i < c->FC_domain_items.size(); ++i) {
        QAction* item = PM_domain->addAction(c->FC_domain_items.at(i));
        item->setData(i);
        QObject::connect(item, &QAction::triggered, &w_, [this, i] { PL_select_domain_item(i); });
    }
    const int chosen = domain_index();
    PL_select_domain_item(
        chosen >= 0 && chosen < c->FC_domain_items.size() ? chosen : c->Env_domain_default_idx);
    const bool domains = get_domain_visible(*c) && !c->FC_domain_items.isEmpty();
    LA_domain_sep->setVisible(domains);
    LA_domain_name->setVisible(domains);
    BT_domain->setVisible(domains);
    PL_apply_login_links();
    // The user id edit takes alphanumeric input: no input-method switch on this platform.
    if (user_id_ime_alpha.load()) w_.ED_user_id->setInputMethodHints(Qt::ImhPreferLatin);
    if (domains)
        if (const auto& layout = main_context().layout.apply_login_form) layout();
    add_log(QStringLiteral("[PL_after_server_info-END] ") + name, 3);
}

void TNY_main_login::PL_apply_login_links() {
    const auto c = config();
    LA_opt1->setVisible(c->Env_use_member_manage);
    LA_opt2->setVisible(c->Env_use_login_bottom_btn);
    LA_lock_repass->hide();
    const QString url = c->Env_memeber_url.toUpper();
    const bool by_url = url.contains(QLatin1String("HTTP")) ||
                        url.contains(QLatin1String("WWW.")) ||
                        option_value(c->Env_memeber_url_opt, QStringLiteral("CONFIRM_PASSWORD"))
                                .compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0;
    if (c->Env_member_enroll || c->Env_member_chg || by_url) LA_opt1->show();
    if (by_url && option_value(c->Env_memeber_url_opt, QStringLiteral("NO_VISIBLE_MEMBER"))
                          .compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0)
        LA_opt1->hide();
}

void TNY_main_login::PL_after_rule_info() {
    bool apply_skin = false;
    get_rules(dadi_rules(), true, apply_skin);
    const QString rule_id = ds_rule_user_id();
    if (!rule_id.isEmpty() && rule_id != own_user_id()) {
        QString login_id;
        set_login_user_id(*config(), rule_id, false, false, login_id);
        w_.ED_user_id->setText(own_user_id());
    }
    PL_apply_state_menus();
    PL_apply_other_rule();
    if (const auto& resize = main_context().layout.resize_form) resize();
}

void TNY_main_login::PL_apply_other_rule() {
    const auto c = config();
    if (c->Env_login_encrypt_method == QLatin1String("DLL_USER_ID") ||
        c->Env_login_encrypt_method == QLatin1String("DLL_PASSWORD")) {
        free_nyx_c_login();
        load_nyx_c_login();
    }
    if (!c->Env_link_encrypt_key.isEmpty()) {
        free_nyx_c_link();
        load_nyx_c_link();
    }
    const TNY_main_layout_calls& look = main_context().layout;
    if (look.apply_form) look.apply_form();
    if (look.apply_skin_color) look.apply_skin_color(c->Env_skin_color);
    if (look.apply_scale) look.apply_scale(false);
    // The button groups marked deleted go; the codes of the others are sent with the login.
    update_config([](TNY_dadi_config& s) {
        QString codes;
        s.Env_buttons.Arrange_button(codes);
        button_group_code_list() = codes;
    });
    PL_apply_login_checkboxes();
    PL_set_program_title();
    if (calls.apply_view_options) calls.apply_view_options();
    run_login_programs(*config());
}

void TNY_main_login::PL_apply_login_checkboxes() {
    const auto c = config();
    if (c->Env_no_login_screen) {
        for (QWidget* box :
             {static_cast<QWidget*>(CB_save_id), static_cast<QWidget*>(w_.CB_auto_login),
              static_cast<QWidget*>(CB_use_proxy), static_cast<QWidget*>(CB_use_no_sso),
              static_cast<QWidget*>(CB_offline_login)})
            box->hide();
    } else {
        CB_save_id->setVisible(c->Env_save_user_id_show);
        CB_save_pass->setVisible(c->Env_save_user_pass_show);
        w_.CB_auto_login->setVisible(c->Env_auto_login_show);
        CB_use_proxy->setVisible(c->Env_visible_proxy);
        CB_offline_login->setVisible(c->Env_visible_offline_login);
        CB_use_no_sso->setVisible(c->Env_visible_sso);
    }
    if (!c->Env_change_login_checkbox) return;
    // The chain: the password is saved only with the id, automatic login only with the password.
    const QSignalBlocker b1(CB_save_pass), b2(w_.CB_auto_login);
    CB_save_pass->setEnabled(CB_save_id->isChecked());
    if (!CB_save_id->isChecked()) CB_save_pass->setChecked(false);
    w_.CB_auto_login->setEnabled(CB_save_pass->isChecked());
    if (!CB_save_pass->isChecked()) w_.CB_auto_login->setChecked(false);
}

void TNY_main_login::PL_apply_state_menus() {
    const auto c = config();
    for (int i = 0; i < int(kStates.size()) && i < state_items.size(); ++i) {
        const TStateSettings& s = kStates[size_t(i)];
        PL_apply_state_menu(state_items[i], (*c).*s.caption, (*c).*s.options, (*c).*s.visible);
    }
}

void TNY_main_login::PL_apply_state_menu(QAction* item, const QString& caption,
                                         const QString& options, bool visible) {
    if (!item || caption.trimmed().isEmpty()) return;
    const QString second = item->text().section(kCaptionSep, 1, 1);
    item->setText(get_multi_lang_name(caption) + kCaptionSep + second);
    bool has_visible = false;
    option_value(options, QStringLiteral("VISIBLE"), &has_visible);
    if (!has_visible) return;
    item->setVisible(visible);
    item->setProperty("no_click",
                      option_value(options, QStringLiteral("ONCLICK"))
                              .compare(QLatin1String("FALSE"), Qt::CaseInsensitive) == 0);
}
