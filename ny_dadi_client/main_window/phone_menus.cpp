// The main window's phone menus.
#include "main_window/phone_menus.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QPointer>

#include "config/dadi_config.h"
#include "config/phone_rules.h"
#include "controls/graphic_button.h"
#include "controls/on_treeview_widget.h"
#include "core/cipher_hash.h"
#include "core/common_helpers_text.h"
#include "core/date_time.h"
#include "core/log_thread.h"
#include "core/process_state.h"
#include "core/shell_helpers.h"
#include "core/text_lookup.h"
#include "core/token_strings.h"
#include "dialogs/dial_pad.h"
#include "dialogs/input_form.h"
#include "dialogs/msgbox.h"
#include "dialogs/phone_packet.h"
#include "dispatch/phone_events.h"
#include "layout/layout_panels.h"
#include "layout/main_layout.h"
#include "layout/title_find_bars.h"
#include "main/main_form.h"
#include "main_context/main_context.h"
#include "main_window/main_parts.h"
#include "main_window/phone_controls.h"
#include "memo/send_msg_open.h"
#include "model/buddy_treeview.h"
#include "model/call_table.h"
#include "model/contacts_item.h"
#include "model/contacts_node.h"
#include "model/list_lines.h"
#include "model/list_paging.h"
#include "model/list_rows.h"
#include "room/chat_form_open.h"
#include "settings_ui/setup_form.h"
#include "trees/person_trees.h"
#include "web/rest_web_calls.h"

namespace {

constexpr int kAnswerWaitMs = 10000;

struct TPhoneMenus {
    QPointer<TFM_main> form;
    QMenu *call_ctrl = nullptr, *callcenter = nullptr, *phone_ctrl = nullptr, *phone_opt = nullptr,
          *phonelist = nullptr, *func_ipt = nullptr;
    // PM_call_ctrl's person (looked up again by id at each click).
    QString call_user_id;
};

TPhoneMenus g;

QAction* item(QMenu* menu, const char* name, int text, std::function<void()> run = {}) {
    QAction* a = menu->addAction(dictionary_text(text));
    a->setObjectName(QLatin1String(name));
    if (run) QObject::connect(a, &QAction::triggered, menu, std::move(run));
    return a;
}

QAction* action(QMenu* menu, const char* name) {
    if (!menu) return nullptr;
    for (QAction* a : menu->actions())
        if (a->objectName() == QLatin1String(name)) return a;
    return nullptr;
}

int tag_of(const QAction* a) {
    return a ? a->property("Tag").toInt() : 0;
}

QString hint_of(const QAction* a) {
    return a ? a->property("Hint").toString() : QString();
}

bool ringing_or_connected() {
    const QString state = get_call_state();
    return state == u"CS_ALERTING" || state == u"CS_CONNECTED";
}

QString current_call_id() {
    const TNY_phone_user_data* self = self_phone_user();
    return self ? self->call_id : QString();
}

// The event loop turns until the call connects or the time is up.
void wait_for_connected(int ms) {
    QElapsedTimer clock;
    clock.start();
    while (get_call_state() != u"CS_CONNECTED" && clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// ---- PM_call_ctrl ------------------------------------------------------------------------------

enum class TCallItem { company, office, mobile, ipphone };

void PM_call_ctrl_click(TCallItem kind) {
    QAction* a = action(g.call_ctrl, kind == TCallItem::company  ? "PM_tel_comp"
                                     : kind == TCallItem::office ? "PM_tel_office"
                                     : kind == TCallItem::mobile ? "PM_tel_mobile"
                                                                 : "PM_tel_ipphone");
    TNY_contacts_item* contact = find_contacts_item_of_id(g.call_user_id);
    bool confirmed = false;
    if (contact && (contact->user_working_flag == u"1" || contact->user_working_flag == u"2")) {
        if (!g.form || showmodal_dialog(g.form, nullptr, {}, dictionary_text(8000488),
                                        dictionary_text(90978), dictionary_text(90979)) != umk_ok)
            return;
        confirmed = true;
    }
    QString number = keep_dial_chars(hint_of(a));
    if (number.isEmpty()) return;
    bool inner = false;
    if (kind == TCallItem::company || kind == TCallItem::ipphone) {
        const bool company = kind == TCallItem::company;
        TNY_person_phone phone;
        (company ? phone.user_tel_company : phone.user_tel_ipphone) = number;
        if (contact) {
            phone.user_tel_ipphone_trk = contact->user_tel_ipphone_trk;
            phone.user_tel_ipphone_chl = contact->user_tel_ipphone_chl;
        }
        number = add_trunk_num_dial(*config(), &phone, company, nullptr);
        inner = true;
    }
    const QString state = get_call_state();
    if (state == u"CS_CONNECTED") {
        single_transfer_call(own_user_id(), current_call_id(), number, inner, confirmed);
    } else if (state == u"CS_ALERTING") {
        answer_call(own_user_id(), current_call_id());
        wait_for_connected(kAnswerWaitMs);
        single_transfer_call(own_user_id(), current_call_id(), number, inner, confirmed);
    } else {
        make_call(own_user_id(), number, inner, confirmed);
    }
}

void PM_tel_confClick() {
    const TNY_contacts_item* contact = find_contacts_item_of_id(g.call_user_id);
    if (!contact) return;
    const QString number = QString(contact->user_tel_company).remove(u'-');
    const QJsonDocument reply =
        QJsonDocument::fromJson(rcc_blind_conference_call(keep_dial_chars(number)).toUtf8());
    add_log(QStringLiteral("conference result = ") +
                reply.object().value(QLatin1String("result")).toVariant().toString(),
            3);
}

void PM_tel_pickupClick() {
    const TNY_contacts_item* contact = find_contacts_item_of_id(g.call_user_id);
    if (!contact) return;
    QString number = contact->user_tel_ipphone;
    if (number.isEmpty()) number = contact->user_tel_office;
    if (ringing_or_connected()) return;
    pickup_call_rcc(own_user_id(), keep_dial_chars(number));
}

void make_call_menu() {
    QMenu* m = g.call_ctrl = new QMenu;
    m->setObjectName(QStringLiteral("PM_call_ctrl"));
    item(m, "PM_call_user", 8000439)->setVisible(false);
    item(m, "PM_tel_comp", 8000360, [] { PM_call_ctrl_click(TCallItem::company); });
    item(m, "PM_tel_office", 8000361, [] { PM_call_ctrl_click(TCallItem::office); });
    item(m, "PM_tel_mobile", 8000362, [] { PM_call_ctrl_click(TCallItem::mobile); });
    item(m, "PM_tel_ipphone", 21506, [] { PM_call_ctrl_click(TCallItem::ipphone); });
    item(m, "PM_tel_conf", 8000613, PM_tel_confClick);
    item(m, "PM_tel_pickup", 10000076, PM_tel_pickupClick);
}

// Shows the items for the contact; false when the menu has nothing to offer.
bool PM_call_ctrlPopup(TOnTreeviewWidget* tree, const TNY_contacts_item* contact) {
    QMenu* m = g.call_ctrl;
    for (const char* name : {"PM_tel_comp", "PM_tel_office", "PM_tel_mobile", "PM_tel_ipphone"})
        action(m, name)->setVisible(false);
    if (!tree || !contact) return false;
    g.call_user_id = contact->user_id;
    const bool idle_person = contact->user_phone_state == 0;
    const bool busy_call = ringing_or_connected();
    struct Number {
        const char* name;
        QString number;
        int caption, transfer_caption;
        bool needs_idle;
    };
    const Number numbers[] = {
        {"PM_tel_comp", contact->user_tel_company, 8000360, 8000363, true},
        {"PM_tel_office", contact->user_tel_office, 8000361, 8000364, true},
        {"PM_tel_mobile", contact->user_tel_mobile, 8000362, 8000365, false},
        {"PM_tel_ipphone", contact->user_tel_ipphone, 21506, 21511, true},
    };
    bool any = false;
    for (const Number& n : numbers) {
        QAction* a = action(m, n.name);
        const bool ipphone = QLatin1String(n.name) == QLatin1String("PM_tel_ipphone");
        a->setVisible(!ipphone && !n.number.trimmed().isEmpty());
        a->setEnabled(!n.needs_idle || idle_person);
        a->setProperty("Hint", n.number);
        const QString caption = dictionary_text(busy_call ? n.transfer_caption : n.caption);
        a->setText(caption + QStringLiteral(" (") + n.number + u')');
        any = any || a->isVisible();
    }
    QAction* conf = action(m, "PM_tel_conf");
    QAction* pickup = action(m, "PM_tel_pickup");
    conf->setVisible(busy_call && config()->Env_use_conf_call);
    conf->setText(dictionary_text(8000613));
    pickup->setText(dictionary_text(10000076));
    pickup->setVisible(contact->user_phone_state == 8 && !busy_call);
    return any || conf->isVisible() || pickup->isVisible();
}

// ---- PM_callcenter -----------------------------------------------------------------------------

void make_callcenter_menu() {
    QMenu* m = g.callcenter = new QMenu;
    m->setObjectName(QStringLiteral("PM_callcenter"));
    for (const char* name : {"PM_callcenter_phone1", "PM_callcenter_phone2"}) {
        QAction* a = item(m, name, QLatin1String(name).endsWith('1') ? 8000647 : 8000648);
        QObject::connect(a, &QAction::triggered, m, [a] {
            const QString number = keep_dial_chars(hint_of(a));
            if (!number.isEmpty()) make_call(own_user_id(), number, false, false);
        });
    }
}

// ---- PM_phone_ctrl -----------------------------------------------------------------------------

void PM_phone_answer_callClick() {
    TNY_phone_users* table = FC_phone_users();
    const QString id = current_call_id();
    TNY_phone_user_data* call = table && !id.isEmpty() ? table->find_phone_of_callid(id) : nullptr;
    if (!call) return;
    call->enabled_answer(false);
    answer_call(call->user_id.isEmpty() ? own_user_id() : call->user_id, call->call_id);
}

void PM_phone_hold_callClick(QAction* a) {
    if (tag_of(a) == 1) {
        retrieve_call(own_user_id(), current_call_id());
        a->setProperty("Tag", 0);
        a->setText(dictionary_text(21215));
    } else {
        hold_call(own_user_id(), current_call_id());
        a->setProperty("Tag", 1);
        a->setText(dictionary_text(21216));
    }
}

void PM_phone_dnd_callClick(QAction* a) {
    const bool on = tag_of(a) != 1;
    a->setProperty("Tag", on ? 1 : 0);
    a->setText(dictionary_text(on ? 21217 : 21211));
}

// Asks for a phone number; empty on Cancel or for anything but a phone number.
QString ask_number(int title, int prompt) {
    QString text;
    if (!g.form || showmodal_input(g.form, uik_input, text, dictionary_text(title),
                                   dictionary_text(prompt)) != umk_ok)
        return {};
    return is_phone_number_text(text) ? text.trimmed() : QString();
}

void PM_phone_fwd_callClick(QAction* a) {
    if (tag_of(a) == 1) {
        set_forward_call(own_user_id(), hint_of(a), QStringLiteral("off"), QStringLiteral("1"));
        return;
    }
    const QString number = ask_number(21603, 21604);
    if (!number.isEmpty())
        set_forward_call(own_user_id(), number, QStringLiteral("on"), QStringLiteral("1"));
}

void PM_phone_pickupClick() {
    const auto c = config();
    if (c->Env_send_ipphone_pickup_option == u"NORMAL") return;
    if (c->Env_send_ipphone_pickup_hotuse && !c->Env_send_ipphone_pickup_hotkey.isEmpty()) {
        pickup_call(own_user_id(), {});
        return;
    }
    const QString number = ask_number(21607, 21608);
    if (!number.isEmpty()) pickup_call(own_user_id(), number);
}

// The five screen options: the check mark flips and the setting follows, in memory only.
using TOption = bool TNY_dadi_config::*;
const std::pair<const char*, TOption> kOptions[] = {
    {"PM_phone_recv_open", &TNY_dadi_config::Env_send_ipphone_answer_show},
    {"PM_phone_hangup_close", &TNY_dadi_config::Env_send_ipphone_hangup_close},
    {"PM_phone_dial_open", &TNY_dadi_config::Env_send_ipphone_dialing_no_show},
    {"PM_phone_no_open_alert", &TNY_dadi_config::Env_alert_ipphone_no_popup},
    {"PM_phone_remove_alert_voice", &TNY_dadi_config::Env_send_ipphone_remove_voice},
};

void make_phone_ctrl_menu() {
    QMenu* m = g.phone_ctrl = new QMenu;
    m->setObjectName(QStringLiteral("PM_phone_ctrl"));
    item(m, "PM_phone_make_call", 21209);
    item(m, "PM_phone_answer_call", 21212, PM_phone_answer_callClick);
    item(m, "PM_phone_hangup_call", 21214,
         [] { clear_call(own_user_id(), current_call_id(), self_phone_user()); });
    QAction* hold = item(m, "PM_phone_hold_call", 21215);
    QObject::connect(hold, &QAction::triggered, m, [hold] { PM_phone_hold_callClick(hold); });
    item(m, "PM_phone_transfer_call", 21213);
    item(m, "PM_phone_pickup", 21222, PM_phone_pickupClick);
    QAction* fwd = item(m, "PM_phone_fwd_call", 21210);
    QObject::connect(fwd, &QAction::triggered, m, [fwd] { PM_phone_fwd_callClick(fwd); });
    QAction* dnd = item(m, "PM_phone_dnd_call", 21211);
    QObject::connect(dnd, &QAction::triggered, m, [dnd] { PM_phone_dnd_callClick(dnd); });
    m->addSeparator();
    const int texts[] = {21225, 21227, 700045, 91736, 21235};
    int i = 0;
    for (const auto& [name, field] : kOptions) {
        QAction* a = item(m, name, texts[i++]);
        a->setCheckable(true);
        a->setProperty("Hint", QStringLiteral("CHECK"));
        const TOption option = field;
        QObject::connect(a, &QAction::triggered, m, [option](bool checked) {
            update_config([&](TNY_dadi_config& c) { c.*option = checked; });
        });
    }
    m->addSeparator();
    item(m, "PM_phone_reconnect", 21224, PL_ipphone_reconnect);
    for (QAction* a : {hold, fwd, dnd}) a->setProperty("Tag", 0);
}

void PM_phone_ctrlPopup() {
    QMenu* m = g.phone_ctrl;
    const auto c = config();
    const TNY_phone_user_data* call = self_phone_user();
    const bool in_use = call && call->is_call_use();
    const auto set = [m](const char* name, bool visible, bool enabled) {
        QAction* a = action(m, name);
        a->setVisible(visible);
        a->setEnabled(enabled);
    };
    set("PM_phone_make_call", c->Env_use_dial_pad, !in_use);
    set("PM_phone_answer_call", true, call && call->is_call_alert());
    set("PM_phone_hangup_call", true, in_use);
    set("PM_phone_hold_call", c->Env_send_ipphone_hold, call && call->is_call_connect());
    set("PM_phone_transfer_call", true, call && call->is_call_transfer());
    set("PM_phone_pickup", c->Env_send_ipphone_pickup, true);
    set("PM_phone_fwd_call", c->Env_send_ipphone_fwd, !in_use);
    set("PM_phone_dnd_call", c->Env_send_ipphone_dnd_yn, !c->Env_send_ipphone_fwd || !in_use);
    for (const auto& [name, field] : kOptions) action(m, name)->setChecked((*c).*field);
}

// ---- PM_phone_opt and PM_phonelist -------------------------------------------------------------

void PM_phone_all_orderClick(QAction* clicked) {
    for (QAction* a : g.phone_opt->actions()) a->setChecked(a == clicked);
    static const char* const kWords[] = {"All", "Missed", "Send", "Receive"};
    const int tag = tag_of(clicked);
    if (!g.form || tag < 0 || tag > 3) return;
    TNY_main_layout& m = g.form->main_layout();
    const QString word = QLatin1String(kWords[tag]);
    if (word == m.FC_phone_order) return;
    m.FC_phone_order = word;
    phone_list().FOffset = 0;
    m.calls.view_phone_find(m.FC_find_edit_phone ? m.FC_find_edit_phone->Text() : QString());
}

void make_phone_opt_menu() {
    QMenu* m = g.phone_opt = new QMenu;
    m->setObjectName(QStringLiteral("PM_phone_opt"));
    const std::pair<const char*, int> items[] = {{"PM_phone_all_order", 8000451},
                                                 {"PM_phone_busy_order", 8000452},
                                                 {"PM_phone_send_order", 8000453},
                                                 {"PM_phone_recv_order", 8000454}};
    int tag = 0;
    for (const auto& [name, text] : items) {
        QAction* a = item(m, name, text);
        a->setCheckable(true);
        a->setProperty("Tag", tag++);
        a->setProperty("Hint", QStringLiteral("RADIO"));
        QObject::connect(a, &QAction::triggered, m, [a] { PM_phone_all_orderClick(a); });
    }
}

const TNY_phone_list_data* selected_call_row() {
    if (!g.form) return nullptr;
    const TOnTreeviewWidget* tree = g.form->main_layout().TR_phone_list;
    const TOnTreeNode* node = tree ? tree->Selected() : nullptr;
    return node ? node->DataAs<TNY_phone_list_data>() : nullptr;
}

// The known user of the selected row, or null.
TNY_contacts_item* selected_row_user() {
    const TNY_phone_list_data* row = selected_call_row();
    if (!row || row->otherUserId.isEmpty()) return nullptr;
    return main_parts_calls().contact_of_id(row->otherUserId, false);
}

void make_phonelist_menu() {
    QMenu* m = g.phonelist = new QMenu;
    m->setObjectName(QStringLiteral("PM_phonelist"));
    item(m, "PM_phonelist_call", 8000439, [] {
        const TNY_phone_list_data* row = selected_call_row();
        if (!row) return;
        const QString number = keep_dial_chars(QString(row->otherPhoneNumber).remove(u'-'));
        if (!number.isEmpty()) make_call(own_user_id(), number, false, false);
    });
    item(m, "PM_phonelist_chat", 21281, [] {
        if (const TNY_contacts_item* user = selected_row_user())
            show_chat_form_of_users(user->user_id, get_main_topmost(), 0);
    });
    item(m, "PM_phonelist_msg", 21280, [] {
        if (const TNY_contacts_item* user = selected_row_user())
            show_send_msg_to_users(user->user_id, {}, nullptr, false, false);
    });
}

void PM_phonelistPopup() {
    const bool known = selected_row_user() != nullptr;
    action(g.phonelist, "PM_phonelist_chat")->setVisible(known);
    action(g.phonelist, "PM_phonelist_msg")->setVisible(known);
    action(g.phonelist, "PM_phonelist_call")->setVisible(true);
}

// ---- PM_func_ipt -------------------------------------------------------------------------------

TOnGraphicButton* bar_button(const char* name) {
    return g.form ? g.form->findChild<TOnGraphicButton*>(QLatin1String(name)) : nullptr;
}

void make_func_ipt_menu() {
    QMenu* m = g.func_ipt = new QMenu;
    m->setObjectName(QStringLiteral("PM_func_ipt"));
    item(m, "PM_ipt_pad", 10000158, [] {
        if (g.form) (void)show_dial_pad(g.form, {}, get_main_topmost(), false);
    });
    item(m, "PM_ipt_fwd", 10000159, [] {
        // The forwarding button of the phone bar switches it; without that bar, the function
        // bar's own.
        TOnGraphicButton* fwd = g.form ? g.form->main_layout().bars().BTN_phone_ctrl_fwd : nullptr;
        BTN_phone_fwdClick(fwd ? fwd : bar_button("BTN_func_fwd"));
    });
    for (const char* name : {"PM_ipt_setfwd", "PM_ipt_setup"})
        item(m, name, QLatin1String(name) == QLatin1String("PM_ipt_setup") ? 10000161 : 10000160,
             [] {
                 if (g.form) (void)showmodal_setup(g.form, get_main_topmost(), false, 11);
             });
    QObject::connect(m, &QMenu::aboutToShow, m, [] {
        TOnGraphicButton* fwd = g.form ? g.form->main_layout().bars().BTN_phone_ctrl_fwd : nullptr;
        const bool on = fwd && fwd->property("Tag").toInt() == 1;
        action(g.func_ipt, "PM_ipt_fwd")->setText(dictionary_text(on ? 8000607 : 8000606));
    });
}

}  // namespace

void BTN_func_iptClick() {
    if (!g.form) return;
    PL_check_ipt();
    TNY_main_layout& m = g.form->main_layout();
    if (config()->Env_change_ipt_popupmenu) {
        TOnGraphicButton* setup = bar_button("BTN_func_setup");
        QWidget* more = g.form->findChild<QWidget*>(QStringLiteral("PA_func_btns_more"));
        if (!g.func_ipt || !setup || !more) return;
        // Right of the settings button, its top edge at the button's top.
        const int x = setup->mapTo(g.form, QPoint(setup->width() + 4, 0)).x();
        const int y =
            more->mapTo(g.form, QPoint(0, 0)).y() + setup->y() - g.func_ipt->sizeHint().height();
        g.func_ipt->popup(g.form->mapToGlobal(QPoint(x, y)));
        return;
    }
    const bool show = !(m.PA_buddy_bottom && m.PA_buddy_bottom->isVisible());
    update_config([show](TNY_dadi_config& c) { c.Env_visible_mainform_ipt = show; });
    config()->UpdateBool(QStringLiteral("person"), QStringLiteral("visible_mainform_ipt"), show);
    m.bars().PL_reposition_phone_tab();
}

bool is_phone_number_text(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return false;
    for (const QChar ch : t)
        if (!(ch >= u'0' && ch <= u'9') && ch != u'#' && ch != u'*' && ch != u'+' && ch != u'-')
            return false;
    return true;
}

QString phone_url_token(const QString& user_id, const QString& stamp, const QString& options) {
    const QString sep = QStringLiteral(","), is = QStringLiteral("=");
    const QString key = find_key_value(options, QStringLiteral("KEY"), sep, is);
    const QString iv = find_key_value(options, QStringLiteral("IV"), sep, is);
    return url_encode_path(aes_cbc_encrypt_text2(user_id + u'_' + stamp, key, iv));
}

void PL_call_phone_url(const QString& url) {
    if (url.trimmed().isEmpty()) return;
    QString target = url;
    if (target.contains(QLatin1String("(%USER_ID%)")))
        target.replace(
            QLatin1String("(%USER_ID%)"),
            phone_url_token(own_user_id(), get_utc_now_stamp(), config()->Env_profile_good_opt));
    // The page opens in the system's browser only as a web address.
    if (!target.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) &&
        !target.startsWith(QLatin1String("https://"), Qt::CaseInsensitive)) {
        add_log(QStringLiteral("[PL_call_phone_url] not a web address"), 1);
        return;
    }
    shell_open(target);
}

void PL_ipphone_reconnect() {
    if (!config()->Env_send_ipphone_yes) {
        phone_event_calls().hide_phone_controls();
        return;
    }
    const TNY_contacts_item& own = self_contacts_item();
    if (own.user_tel_ipphone.isEmpty() || own.user_ipphone_dbgroup.isEmpty()) {
        add_log(QStringLiteral("ipphone or dbgroup is null. ipphone=") + own.user_tel_ipphone +
                    QStringLiteral(" dbgroup=") + own.user_ipphone_dbgroup,
                1);
        return;
    }
    PL_start_ipphone_monitor();
}

void PL_popup_call_menu(TOnTreeviewWidget* tree, TNY_contacts_item* contact, const QPoint& screen) {
    if (g.call_ctrl && PM_call_ctrlPopup(tree, contact)) g.call_ctrl->popup(screen);
}

void PL_popup_callcenter_menu(TOnTreeviewWidget* tree, const QPoint& screen) {
    QMenu* m = g.callcenter;
    if (!m || !tree) return;
    QAction* one = action(m, "PM_callcenter_phone1");
    QAction* two = action(m, "PM_callcenter_phone2");
    one->setVisible(false);
    two->setVisible(false);
    const TNY_contacts_node* group = TNY_buddy_treeview::node_group(tree->Selected());
    if (!group) return;
    const QString first = group->Fphone_no1, second = group->Fphone_no2;
    if (first.isEmpty() != second.isEmpty()) {
        const QString number = keep_dial_chars(first.isEmpty() ? second : first);
        if (!number.isEmpty()) make_call(own_user_id(), number, false, false);
        return;
    }
    if (first.isEmpty()) return;
    one->setText(dictionary_text(8000647));
    two->setText(dictionary_text(8000648));
    one->setProperty("Hint", first);
    two->setProperty("Hint", second);
    one->setVisible(true);
    two->setVisible(true);
    m->popup(screen);
}

void PL_show_phone_menu() {
    TOnGraphicButton* top = FC_top_phone_btn();
    if (!g.phone_ctrl || !top) return;
    PM_phone_ctrlPopup();
    g.phone_ctrl->popup(top->mapToGlobal(QPoint(0, top->height() + 5)));
}

QMenu* PM_call_ctrl() {
    return g.call_ctrl;
}
QMenu* PM_callcenter() {
    return g.callcenter;
}
QMenu* PM_phone_ctrl() {
    return g.phone_ctrl;
}
QMenu* PM_phone_opt() {
    return g.phone_opt;
}
QMenu* PM_phonelist() {
    return g.phonelist;
}
QMenu* PM_func_ipt() {
    return g.func_ipt;
}

namespace {

// The top phone button's right click (the button itself leaves the press to its parents).
class TTopPhoneFilter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::ContextMenu) {
            TOnGraphicButton* top = FC_top_phone_btn();
            const QPoint at = static_cast<QContextMenuEvent*>(event)->globalPos();
            if (top && top->isVisible() && top->rect().contains(top->mapFromGlobal(at))) {
                PL_show_phone_menu();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

QPointer<TTopPhoneFilter> g_filter;

}  // namespace

void compose_phone_menus(TFM_main& window) {
    release_phone_menus();
    g.form = &window;
    make_call_menu();
    make_callcenter_menu();
    make_phone_ctrl_menu();
    make_phone_opt_menu();
    make_phonelist_menu();
    make_func_ipt_menu();
    QPointer<TFM_main> form(&window);
    window.person_trees().calls.show_call_menu = [form](TOnTreeviewWidget* tree,
                                                        const QPoint& screen) {
        if (!form || !tree) return;
        TNY_contacts_item* contact = TNY_buddy_treeview::node_user(tree->Selected());
        if (!contact) contact = form->person_trees().current_contact;
        PL_popup_call_menu(tree, contact, screen);
    };
    window.person_trees().interaction.calls.open_phone_url = PL_call_phone_url;
    if (TOnTreeviewWidget* list = window.main_layout().TR_phone_list)
        list->OnMouseUp = [](TOnTreeviewWidget* tree, Qt::MouseButton button, Qt::KeyboardModifiers,
                             int x, int y) {
            if (button != Qt::RightButton || !g.phonelist) return;
            TOnTreeNode* node = tree->GetNodeAt(x, y);
            if (!node) return;
            tree->SetSelectedNode(node);
            PM_phonelistPopup();
            g.phonelist->popup(tree->mapToGlobal(QPoint(x, y - 5)));
        };
    g_filter = new TTopPhoneFilter(&window);
    window.installEventFilter(g_filter);
}

void release_phone_menus() {
    if (g.form) {
        g.form->person_trees().calls.show_call_menu = nullptr;
        if (TOnTreeviewWidget* list = g.form->main_layout().TR_phone_list)
            list->OnMouseUp = nullptr;
    }
    delete g_filter;
    for (QMenu* m : {g.call_ctrl, g.callcenter, g.phone_ctrl, g.phone_opt, g.phonelist, g.func_ipt})
        delete m;
    g = {};
}
