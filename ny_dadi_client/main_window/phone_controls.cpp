// The desk-phone controls of the main window and the phone events' calls they answer.
//
// The phone control server speaks plain HTTP, and its do-not-disturb paths take no "secret":
// that is the server's contract. The other paths carry a request token of the server's clock;
// the requests never log it (web/rest_web_calls.cpp).
#include "main_window/phone_controls.h"

#include <QComboBox>
#include <QDate>
#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>

#include "config/dadi_buttons.h"
#include "config/dadi_config.h"
#include "config/skin_paths.h"
#include "controls/graphic_button.h"
#include "controls/on_bit_btn.h"
#include "controls/on_treeview_widget.h"
#include "core/common_helpers_text.h"
#include "core/log_thread.h"
#include "core/process_state.h"
#include "core/text_lookup.h"
#include "dialogs/dial_pad.h"
#include "dialogs/phone_packet.h"
#include "dispatch/dispatch_table.h"
#include "dispatch/phone_events.h"
#include "edits/on_custom_edit.h"
#include "layout/layout_panels.h"
#include "layout/main_layout.h"
#include "layout/tab_buttons.h"
#include "layout/title_find_bars.h"
#include "layout/title_tab_buttons.h"
#include "main/main_form.h"
#include "main_context/main_context.h"
#include "main_window/func_buttons.h"
#include "main_window/phone_menus.h"
#include "model/buddy_treeview.h"
#include "model/call_table.h"
#include "model/contacts_item.h"
#include "model/contacts_node.h"
#include "model/list_lines.h"
#include "model/list_paging.h"
#include "ns/ns_client.h"
#include "ns/ns_records.h"
#include "ns/ns_requests.h"
#include "web/hint_windows.h"
#include "web/rest_web_calls.h"

namespace {

// Null before compose_phone_controls and after release_phone_controls, and by itself once the
// window is destroyed. The lookups below then return null, which their callers take as "nothing to
// do".
QPointer<TFM_main> g_window;
// The states shown ("Y" or "N"), applied again to buttons made later.
QString g_ivr = QStringLiteral("N"), g_fwd = QStringLiteral("N"), g_dnd = QStringLiteral("N");
// The start of the period whose counts were read last ("yyyyMMdd").
QString g_period_start;
// Kept so that release_phone_controls can cut the period combo off from CB_phone_termChange.
QMetaObject::Connection g_term_change;

constexpr int kFailText = 8000616, kFailMs = 3000, kBalloonMs = 2000;
// Positions in the function button list; a click handler checks with get_btn_info that the button
// exists before it clicks it.
constexpr int kPhoneListButton = 4, kContactsButton = 0;
// The "Tag" by which pressed_filter recognizes the call-kind button that is pressed.
constexpr int kPressedTag = 99;
// Compared with Env_comp_company in apply_fwd, where a match selects another pair of balloon
// texts.
const QString kKestrum = QStringLiteral("KESTRUM_GROUP");

TNY_main_layout* layout() {
    return g_window ? &g_window->main_layout() : nullptr;
}

TNY_title_find_bars* bars() {
    TNY_main_layout* m = layout();
    return m ? &m->bars() : nullptr;
}

TOnGraphicButton* func_button(const char* name) {
    return g_window ? g_window->findChild<TOnGraphicButton*>(QString::fromLatin1(name)) : nullptr;
}

// A null button or one without the property gives 0, which the state buttons read as off. On
// "BTN_func_server" buttons the same property is a position in the function button list.
int tag_of(const QObject* button) {
    return button ? button->property("Tag").toInt() : 0;
}

// The server's reply as an object (empty when it is none).
QJsonObject reply_of(const QString& text) {
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8());
    return doc.isObject() ? doc.object() : QJsonObject();
}

// Goes through a variant so that JSON booleans and numbers come out as text too: true gives
// "true", and a missing key gives an empty string.
QString value_of(const QJsonObject& o, const char* key) {
    return o.value(QLatin1String(key)).toVariant().toString();
}

// Accepts the JSON value true as well as the text "true" in any case. A reply that could not be
// parsed has no "result" and so counts as failed.
bool succeeded(const QJsonObject& o) {
    return value_of(o, "result").compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

void fail_notice() {
    if (g_window)
        display_hint(g_window, dictionary_text(kFailText), {}, kFailMs,
                     skin_image(QStringLiteral("help_error.png")));
}

QString today_text() {
    return QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
}

// One state on its buttons: the function bar's (and, for IVR and forwarding, the phone bar's)
// "Tag", tool tip and picture; on_text names the state switched on, off_text off.
struct TStateLook {
    const char* kind;  // "ivr", "fwd", "dnd"
    // Null when the state has no button on the phone bar, or the bar is not made yet; show_state
    // then changes the function bar alone.
    TOnGraphicButton* bar_button;
    int on_text, off_text;
};

void show_state(const TStateLook& look, bool on) {
    // The tip takes the text of the opposite state, the one a click leads to: with IVR on it is
    // 8000621, with IVR off 8000620. The balloons use the text of the state just reached.
    const QString tip = dictionary_text(on ? look.off_text : look.on_text);
    const QString suffix = on ? QStringLiteral("_on.png") : QStringLiteral("_off.png");
    const QString kind = QString::fromLatin1(look.kind);
    const auto apply = [&](TOnGraphicButton* b, const QString& picture) {
        if (!b) return;
        // The click handlers read this value to decide which way to switch, so it has to change
        // together with the picture.
        b->setProperty("Tag", on ? 1 : 0);
        b->setToolTip(tip);
        b->SetBitmapFile(skin_image(picture));
        b->update();
    };
    // The kind makes both the object name and the picture name: "fwd" switched on gives
    // BTN_func_fwd with icon_func_fwd_on.png, and icon_p_ctrl_fwd_on.png on the phone bar.
    apply(func_button(("BTN_func_" + kind).toLatin1().constData()),
          QStringLiteral("icon_func_") + kind + suffix);
    apply(look.bar_button, QStringLiteral("icon_p_ctrl_") + kind + suffix);
}

void balloon(const QString& kind, bool on, int text) {
    if (!g_window) return;
    display_hint_image(g_window, dictionary_text(text),
                       skin_image(QStringLiteral("icon_func_") + kind +
                                  (on ? QStringLiteral("_on.png") : QStringLiteral("_off.png"))),
                       kBalloonMs);
}

// The comparison is exact: "y" or an empty text is refused. A reply that lacks its state field
// therefore leaves the shown state as it was.
bool is_state(const QString& state) {
    return state == u"Y" || state == u"N";
}

// Draws the stored state without asking the server, so it can also be run again for buttons that
// were made later.
void apply_ivr(bool no_balloon) {
    TNY_title_find_bars* b = bars();
    const bool on = g_ivr == u"Y";
    show_state({"ivr", b ? b->BTN_phone_ctrl_ivr : nullptr, 8000620, 8000621}, on);
    if (!no_balloon) balloon(QStringLiteral("ivr"), on, on ? 8000620 : 8000621);
}

void apply_fwd(bool no_balloon) {
    TNY_title_find_bars* b = bars();
    const bool on = g_fwd == u"Y";
    show_state({"fwd", b ? b->BTN_phone_ctrl_fwd : nullptr, 8000606, 8000607}, on);
    const auto c = config();
    // With this rule on, the "BTN_func_ipt" button shows the forwarding state as well, by its
    // picture only; its "Tag" and tool tip stay.
    if (c->Env_change_ipt_popupmenu)
        if (TOnGraphicButton* ipt = func_button("BTN_func_ipt")) {
            ipt->SetBitmapFile(skin_image(on ? QStringLiteral("icon_func_ipt_fwd_on.png")
                                             : QStringLiteral("icon_func_ipt_fwd_off.png")));
            ipt->update();
        }
    if (no_balloon) return;
    const bool kestrum = c->Env_comp_company == kKestrum;
    balloon(QStringLiteral("fwd"), on,
            on ? (kestrum ? 8000614 : 8000606) : (kestrum ? 8000615 : 8000607));
}

void apply_dnd(bool no_balloon) {
    const bool on = g_dnd == u"Y";
    show_state({"dnd", nullptr, 8000595, 8000596}, on);
    if (!no_balloon) balloon(QStringLiteral("dnd"), on, on ? 8000595 : 8000596);
}

// Null when there is no bar yet or the field is of another class; the dial and delete clicks then
// do nothing.
TOnCustomEdit* number_field() {
    TNY_title_find_bars* b = bars();
    return b ? dynamic_cast<TOnCustomEdit*>(b->ED_phone_number) : nullptr;
}

// The phone bar's buttons are made with its first layout: their clicks and states follow.
void wire_phone_bar() {
    TNY_title_find_bars* b = bars();
    // The call button stands for the whole bar: while it is missing, nothing is wired. This runs
    // at each repositioning, and since OnClick is assigned rather than added to, a repeated run
    // does not make a click fire twice.
    if (!b || !b->BTN_phone_ctrl_call) return;
    const auto click = [](TOnGraphicButton* button, std::function<void()> fn) {
        button->OnClick = [fn = std::move(fn)](QObject*) { fn(); };
    };
    TOnGraphicButton* ivr = b->BTN_phone_ctrl_ivr;
    TOnGraphicButton* fwd = b->BTN_phone_ctrl_fwd;
    click(ivr, [ivr] { BTN_phone_ivrClick(ivr); });
    click(fwd, [fwd] { BTN_phone_fwdClick(fwd); });
    click(b->BTN_phone_ctrl_pad, [] { BTN_phone_padClick(true); });
    click(b->BTN_phone_ctrl_call, BTN_phone_ctrl_callClick);
    click(b->BTN_phone_ctrl_delete, BTN_phone_ctrl_delClick);
    click(b->BTN_phone_ctrl_contacts, BTN_phone_ctrl_contactsClick);
    click(b->BTN_phone_ctrl_stop, BTN_phone_ctrl_stopClick);
    // The three count buttons share one handler, and each passes itself so that
    // BTN_phone_ctrl_recvClick can choose the matching filter.
    for (TOnGraphicButton* count :
         {b->BTN_phone_ctrl_recv, b->BTN_phone_ctrl_send, b->BTN_phone_ctrl_busy})
        click(count, [count] { BTN_phone_ctrl_recvClick(count); });
    // Buttons just made know nothing of the states, so the stored ones are drawn on them; no
    // balloon, because nothing has changed.
    apply_ivr(true);
    apply_fwd(true);
}

// Buttons are looked up by name and a missing one is skipped. It runs at compose and again at each
// repositioning, so function buttons made in between get their clicks.
void wire_func_bar() {
    if (TOnGraphicButton* b = func_button("BTN_func_ivr"))
        b->OnClick = [b](QObject*) { BTN_phone_ivrClick(b); };
    if (TOnGraphicButton* b = func_button("BTN_func_fwd"))
        b->OnClick = [b](QObject*) { BTN_phone_fwdClick(b); };
    if (TOnGraphicButton* b = func_button("BTN_func_dnd"))
        b->OnClick = [](QObject*) { BTN_func_dndClick(); };
    if (TOnGraphicButton* b = func_button("BTN_func_pad"))
        b->OnClick = [](QObject*) { BTN_phone_padClick(false); };
    if (TOnGraphicButton* b = func_button("BTN_func_ipt"))
        b->OnClick = [](QObject*) { BTN_func_iptClick(); };
}

QString pressed_filter() {
    TNY_title_find_bars* b = bars();
    // BTN_phone_all stands for the four filter buttons, which are taken to exist together. With
    // none of them pressed the filter is empty text.
    if (!b || !b->BTN_phone_all) return {};
    const std::pair<TOnBitBtn*, const char*> kinds[] = {{b->BTN_phone_all, "all"},
                                                        {b->BTN_phone_recv, "received"},
                                                        {b->BTN_phone_send, "sent"},
                                                        {b->BTN_phone_busy, "missed"}};
    for (const auto& [button, name] : kinds)
        if (tag_of(button) == kPressedTag) return QString::fromLatin1(name);
    return {};
}

// The lambdas capture nothing and look the controls up through g_window on each call. They can
// therefore be installed before the controls exist and cope with controls that are gone.
void install_event_calls() {
    TNY_phone_event_calls& c = phone_event_calls();
    c.set_top_phone_picture = [](const QString& picture) {
        TOnGraphicButton* b = FC_top_phone_btn();
        if (!b) return false;
        b->SetBitmapFile(skin_image(picture));
        b->update();
        return true;
    };
    c.place_top_phone_button = [](bool hidden) {
        // Only marked: the button also opens the call list, so the bar keeps showing it.
        if (TOnGraphicButton* b = FC_top_phone_btn())
            b->setProperty("HelpContext", hidden ? 99 : 0);
    };
    c.hide_phone_controls = [] {
        if (TNY_main_layout* m = layout(); m && m->PA_buddy_bottom) m->PA_buddy_bottom->hide();
        if (TOnGraphicButton* ipt = func_button("BTN_func_ipt")) ipt->hide();
    };
    c.reposition_phone_tab = [] {
        // Positioning comes first because the bar's buttons are made with its layout, and
        // wire_phone_bar gives up while they are missing.
        if (TNY_title_find_bars* b = bars()) b->PL_reposition_phone_tab();
        wire_phone_bar();
        wire_func_bar();
    };
    c.read_phone_settings = [] {
        PL_get_dnd();
        PL_get_fwd();
        PL_get_call_count({});
    };
    // Sets the shown state without a balloon and without a request to the server.
    c.set_fwd = [](const QString& on) { PL_set_fwd(on, true); };
    c.show_phone_list = [] {
        if (TNY_main_layout* m = layout(); m && m->TR_phone_list) m->TR_phone_list->show();
    };
    c.show_call_first = [](TNY_phone_list_data* row) {
        TNY_main_layout* m = layout();
        if (!m || !m->TR_phone_list) return;
        add_phone_list_node(m->TR_phone_list, row, true);
        m->TR_phone_list->update();
    };
    c.repaint_phone_list = [] {
        if (TNY_main_layout* m = layout(); m && m->TR_phone_list) m->TR_phone_list->update();
    };
    // Replaces the counters of today only; those of the chosen period in FC_period_call_counts
    // stay.
    c.set_today_call_counts = [](int received, int sent, int missed) {
        TNY_title_find_bars* b = bars();
        if (!b) return;
        b->FC_today_call_counts[0] = received;
        b->FC_today_call_counts[1] = sent;
        b->FC_today_call_counts[2] = missed;
        b->PL_refresh_today_call_count();
    };
    // Entry 0 of the combo is today, in line with CB_phone_termChange, which goes back as many
    // days as the index says.
    c.phone_period_today = [] {
        TNY_title_find_bars* b = bars();
        return b && b->CB_phone_term && b->CB_phone_term->currentIndex() == 0;
    };
    c.pressed_phone_filter = pressed_filter;
}

}  // namespace

TOnGraphicButton* FC_top_phone_btn() {
    if (!g_window) return nullptr;
    const TNY_dadi_btn_list& list = func_btn_list();
    // Several function buttons can share this object name, so the choice behind each one's "Tag"
    // decides; the first that opens the phone list is returned.
    for (TOnGraphicButton* b :
         g_window->findChildren<TOnGraphicButton*>(QStringLiteral("BTN_func_server"))) {
        const TNY_dadi_btn_object* button = list.get_btn_info(tag_of(b));
        if (button && func_btn_choice(*button) == TNY_func_btn_choice::phone_list) return b;
    }
    return nullptr;
}

void PL_set_ivr(const QString& state, bool no_balloon) {
    if (!is_state(state)) return;
    g_ivr = state;
    apply_ivr(no_balloon);
}

void PL_set_fwd(const QString& state, bool no_balloon) {
    if (!is_state(state)) return;
    g_fwd = state;
    apply_fwd(no_balloon);
}

void PL_set_dnd(const QString& state, bool no_balloon) {
    if (!is_state(state)) return;
    g_dnd = state;
    apply_dnd(no_balloon);
}

void PL_get_dnd() {
    if (!config()->Env_use_gnb_dnd) return;
    const QJsonObject reply = reply_of(rcc_get_dnd());
    // A failed read keeps the state shown before and, unlike a failed IVR or forwarding click,
    // gives no notice.
    if (succeeded(reply)) PL_set_dnd(value_of(reply, "dndYn"), true);
}

void PL_get_fwd() {
    if (!config()->Env_use_gnb_fwd) return;
    const QJsonObject reply = reply_of(rcc_get_forwarding());
    // The key has to be spelled exactly as the server sends it; if it is not found, the text is
    // empty and PL_set_fwd ignores it.
    if (succeeded(reply)) PL_set_fwd(value_of(reply, "forwordingOnYn"), true);
}

void PL_check_ipt() {
    if (TNY_ns_packet_object* ns = ns_client())
        (void)send_json_cmd_packet(*ns, 4950, QStringLiteral("{}"));
}

void PL_get_call_count(const QString& date) {
    TNY_title_find_bars* b = bars();
    if (!b) return;
    // Taken once, so that the default date and the comparison below agree even if midnight passes
    // while the server is being asked.
    const QString today = today_text();
    g_period_start = date.isEmpty() ? today : date;
    int* counts = b->FC_period_call_counts;
    // Zeroed before the request, so a failed reply shows zeros and not the counts of the period
    // chosen before. For today those zeros also reach the phone bar.
    counts[0] = counts[1] = counts[2] = 0;
    const QJsonObject reply = reply_of(rcc_get_call_count(g_period_start));
    if (succeeded(reply)) {
        counts[0] = reply.value(QLatin1String("recv")).toVariant().toInt();
        counts[1] = reply.value(QLatin1String("send")).toVariant().toInt();
        counts[2] = reply.value(QLatin1String("busy")).toVariant().toInt();
    }
    // Another period fills the filter buttons alone and returns before today's counters are
    // overwritten.
    if (g_period_start != today) {
        b->PL_refresh_search_call_count(counts[0], counts[1], counts[2]);
        return;
    }
    for (int i = 0; i < 3; ++i) b->FC_today_call_counts[i] = counts[i];
    b->PL_refresh_today_call_count();
}

void BTN_phone_ivrClick(TOnGraphicButton* button) {
    const int tag = tag_of(button);
    // The argument is true when IVR is on now. Tag 0 sends false and, on success, shows "Y"; tag 1
    // sends true and then shows "N". The buttons move only after the server has agreed; otherwise
    // they stay and the failure notice appears.
    if (succeeded(reply_of(rcc_make_or_end_call(tag == 1))))
        PL_set_ivr(tag == 0 ? QStringLiteral("Y") : QStringLiteral("N"), false);
    else
        fail_notice();
}

void BTN_phone_fwdClick(TOnGraphicButton* button) {
    const int tag = tag_of(button);
    // Same scheme as the IVR click: the present "Tag" goes to the server, and the opposite state
    // is shown only on success.
    if (succeeded(reply_of(rcc_set_forwarding(tag == 1))))
        PL_set_fwd(tag == 0 ? QStringLiteral("Y") : QStringLiteral("N"), false);
    else
        fail_notice();
}

void BTN_func_dndClick() {
    // The present state is read from the function bar's button, as this state has no button on the
    // phone bar. A failed reply changes nothing and gives no notice.
    const QJsonObject reply = reply_of(rcc_set_dnd(tag_of(func_button("BTN_func_dnd")) == 1));
    // The server's state is shown, which need not be the one asked for.
    if (succeeded(reply)) PL_set_dnd(value_of(reply, "dndYn"), false);
}

void BTN_phone_padClick(bool from_bar) {
    if (g_window) (void)show_dial_pad(g_window, {}, get_main_topmost(), from_bar);
}

void BTN_phone_ctrl_callClick() {
    TOnCustomEdit* field = number_field();
    if (!field) return;
    const QString number = keep_dial_chars(field->Text());
    // Text without a dialable character starts no call and stays in the field; the field is
    // emptied only after a call was requested.
    if (number.isEmpty()) return;
    make_call(own_user_id(), number, false, true);
    field->SetText({});
}

void BTN_phone_ctrl_delClick() {
    TOnCustomEdit* field = number_field();
    if (!field) return;
    QString text = field->Text();
    // "0123" becomes "012"; chopping an empty text does nothing.
    text.chop(1);
    field->SetText(text);
    // Set after the text, so that the caret stands behind the last remaining character and typing
    // goes on there.
    field->SetSelStart(text.size());
}

void BTN_phone_ctrl_contactsClick() {
    TNY_main_layout* m = layout();
    if (!m || !func_btn_list().get_btn_info(kContactsButton)) return;
    // Reset before the click, so that the click below runs with no current tab button.
    m->title_tabs().FC_current_org_tab_btn = nullptr;
    PL_click_main_func_btn(*g_window, kContactsButton);
    TOnTreeviewWidget* tree = m->TR_user_buddy;
    if (!tree) return;
    // Walks the nodes in tree order to the first group with the code "callAddress". Nodes that
    // carry a person are passed over, and if no such group exists the selection stays as it is.
    for (TOnTreeNode* n = tree->Items.GetFirstNode(); n; n = n->GetNext()) {
        const TNY_contacts_node* group = TNY_buddy_treeview::node_group(n);
        if (group && !TNY_buddy_treeview::node_user(n) && group->Fcode == u"callAddress") {
            tree->SetSelected(n);
            n->SetExpanded(true);
            return;
        }
    }
}

// Ends the call by transferring it to the number in Env_send_ipphone_ars_num rather than by a
// hang-up request. That needs the user's own phone number and group and this target number, so
// without one of them the click does nothing.
void BTN_phone_ctrl_stopClick() {
    const TNY_contacts_item& own = self_contacts_item();
    const QString ars = config()->Env_send_ipphone_ars_num;
    if (own.user_tel_ipphone.isEmpty() || own.user_ipphone_dbgroup.isEmpty() || ars.isEmpty())
        return;
    const QString state = get_call_state();
    // Only a ringing or connected call can be transferred; in other states the click is ignored.
    if (state != u"CS_ALERTING" && state != u"CS_CONNECTED") return;
    const TNY_phone_user_data* self = self_phone_user();
    if (self) single_transfer_call(own_user_id(), self->call_id, ars, false, false);
}

void BTN_phone_ctrl_recvClick(TOnGraphicButton* button) {
    TNY_main_layout* m = layout();
    if (!m || !func_btn_list().get_btn_info(kPhoneListButton)) return;
    TNY_title_find_bars& b = m->bars();
    // Moving the combo to today can call CB_phone_termChange at once. With this flag set, that
    // handler still reads the counts but skips its own click on the "all" filter, which would
    // otherwise come before the filter chosen below.
    m->FC_phone_ctrl_click = true;
    PL_click_main_func_btn(*g_window, kPhoneListButton);
    if (b.CB_phone_term) b.CB_phone_term->setCurrentIndex(0);
    m->FC_phone_ctrl_click = false;
    // A button that is neither the sent nor the missed count falls to the received filter.
    TOnBitBtn* filter = button == b.BTN_phone_ctrl_send   ? b.BTN_phone_send
                        : button == b.BTN_phone_ctrl_busy ? b.BTN_phone_busy
                                                          : b.BTN_phone_recv;
    m->tab_buttons().BTN_phone_allClick(filter);
}

void CB_phone_termChange(int index) {
    TNY_main_layout* m = layout();
    // A combo reports index -1 when nothing is selected; that is no period.
    if (!m || index < 0) return;
    // The paging starts over, since an offset into the former period's list means nothing in the
    // new one.
    phone_list().FOffset = 0;
    // The index is the number of days to go back: 0 gives today, 2 gives now minus 172800 seconds,
    // of which only the date is kept.
    PL_get_call_count(QDateTime::currentDateTime()
                          .addSecs(-24 * 3600 * qint64(index))
                          .toString(QStringLiteral("yyyyMMdd")));
    if (m->FC_phone_ctrl_click) return;
    // Set before the click, so that the filter's click runs with the period change already marked.
    m->FC_phone_term_change = true;
    m->tab_buttons().BTN_phone_allClick(m->bars().BTN_phone_all);
}

void PL_data_velmor_refresh_call_count() {
    TNY_main_layout* m = layout();
    if (!m) return;
    TNY_title_find_bars& b = m->bars();
    // The list is cleared only while it shows today; a list of another period stays. The counters
    // below fall to zero in either case.
    if (b.CB_phone_term && b.CB_phone_term->currentIndex() == 0 && m->calls.clear_list)
        m->calls.clear_list(QStringLiteral("phone"));
    for (int& count : b.FC_today_call_counts) count = 0;
    b.PL_refresh_today_call_count();
}

void compose_phone_controls(TFM_main& window) {
    // Set first, because the wiring below finds its buttons through it.
    g_window = &window;
    // The states are file-wide and outlast a window, so a new one starts from "N" until the
    // server's states are read.
    g_ivr = g_fwd = g_dnd = QStringLiteral("N");
    install_event_calls();
    // The phone bar is not wired here: its buttons come with its first layout, and
    // reposition_phone_tab wires them then.
    wire_func_bar();
    set_dispatch_row(DATA_VELMOR_REFRESH_CALL_COUNT,
                     [](TNY_message_recieved_data&) { PL_data_velmor_refresh_call_count(); });
    if (QComboBox* term = window.main_layout().bars().CB_phone_term)
        g_term_change =
            QObject::connect(term, &QComboBox::currentIndexChanged, term, CB_phone_termChange);
}

void release_phone_controls() {
    // The dispatch row and the combo's connection are taken off before the window is forgotten, so
    // neither calls in here afterwards.
    set_dispatch_row(DATA_VELMOR_REFRESH_CALL_COUNT, {});
    QObject::disconnect(g_term_change);
    g_window = nullptr;
}
