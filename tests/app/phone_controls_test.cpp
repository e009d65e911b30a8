// The main window's desk-phone controls against the NS peer and the HTTP peer's phone control
// server: the monitoring start reads the states and today's counts, the call events move the
// top phone button, the IVR, forwarding and do-not-disturb toggles show the server's answer,
// the period and filter buttons read the counts and the list, a call-history push adds its
// row, and the phone tab reads the history page by page and stores a call's memo.
#include "main_window/phone_controls.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMenu>
#include <QRegularExpression>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QWheelEvent>
#include <QtEndian>

#include "app/compose_dispatch.h"
#include "app/layout_wiring.h"
#include "app/phone_tab_wiring.h"
#include "client_fixture.h"
#include "config/dadi_buttons.h"
#include "config/dadi_config.h"
#include "config/phone_rules.h"
#include "config/skin_paths.h"
#include "controls/gradient_panel.h"
#include "controls/graphic_button.h"
#include "controls/on_bit_btn.h"
#include "controls/on_treeview_widget.h"
#include "core/process_state.h"
#include "core/text_lookup.h"
#include "dialogs/dialog_answerer.h"
#include "dispatch/phone_events.h"
#include "edits/on_custom_edit.h"
#include "forms/on_help_window.h"
#include "layout/layout_panels.h"
#include "layout/main_layout.h"
#include "layout/title_find_bars.h"
#include "main_window/main_skin.h"
#include "main_window/phone_menus.h"
#include "model/call_table.h"
#include "model/contacts_item.h"
#include "model/list_lines.h"
#include "model/list_paging.h"
#include "model/user_names.h"
#include "ns/ns_client.h"
#include "ns/ns_phone.h"
#include "ns/ns_records.h"
#include "ns/ns_test_client.h"
#include "peers/http_phone_service.h"
#include "peers/ns_peer.h"
#include "views/phone_tab.h"
#include "web/hint_windows.h"

namespace {

// Index of the phone list's entry in the function bar. SetUp makes entries 0 to 4 and marks this
// last one as the phone list, so the number also fixes the bar's length.
constexpr int kPhoneListButton = 4;

// Fixture with a logged-in main window between two local peers: ns_peer takes and pushes the
// binary packets, http answers the phone control server's requests out of the fields of phone. A
// test changes those fields, clicks or pushes, and then reads the window, the process-wide config
// and what the peers received.
class PhoneControls : public ClientTest {
protected:
    // The order matters: the peers' address, the rules and the own user are set before the window
    // is composed, the login comes after the window is shown, and the monitoring starts last
    // because it sends its requests at once.
    void SetUp() override {
        ClientTest::SetUp();
        // The built skin beside the program, so that the grabs show its pictures.
        QFile::link(QFileInfo(NY_CLIENT_PATH).absolutePath() + "/skin", root + "skin");
        start();
        set_image_directory(QStringLiteral("default"), root, dir.path());
        // The dnd and forwarding rules have to be on here: with them off PL_get_dnd and PL_get_fwd
        // send no request, and the start would not ask the server for those states.
        update_config([&](TNY_dadi_config& c) {
            c.Env_http_ip = "127.0.0.1";
            c.Env_http_port = http.port();
            c.Env_send_ipphone_yes = true;
            c.Env_use_gnb_dnd = c.Env_use_gnb_fwd = c.Env_use_gnb_ivr = true;
            c.Env_visible_mainform_ipt = true;
            c.Env_change_ipt_popupmenu = false;
            c.Env_alert_ipphone_no_popup = true;
            c.Env_send_ipphone_dialing_no_show = true;
            c.Env_visible_right_tab = true;
            c.Env_use_picture = false;
            c.Env_use_setup_phone = true;
        });
        set_own_user_id("kim");
        {
            // The lock is held just for the writes to the own contact; the inner block gives it
            // back before the window is composed.
            TNY_registry_lock lock;
            TNY_contacts_item& self = self_contacts_item();
            self.user_id = "kim";
            self.user_tel_ipphone = "2001";
            self.user_ipphone_dbgroup = "G1";
        }
        set_own_tel_codes("9", {});
        // The function bar: the phone list at its usual place.
        func_btn_list().clear();
        for (int i = 0; i <= kPhoneListButton; ++i) {
            auto* b = new TNY_dadi_btn_object(utfk_func);
            b->Fcaption = QStringLiteral("B%1").arg(i);
            if (i == kPhoneListButton) b->Furl_opt = "PROGRAM_PHONELIST=Y";
            func_btn_list().Push(b);
        }
        TFM_main& w = window();
        w.resize(1100, 700);
        compose_main_dispatch(w);
        compose_main_layout(w);
        compose_phone_controls(w);
        compose_phone_menus(w);
        PL_make_func_buttons(w);
        w.show();
        // A failed ASSERT leaves SetUp at this point and the test body is skipped, but TearDown
        // still runs. That is why TearDown checks ns before using it.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        w.PL_change_visible_card_panel(mc_main, false, true);

        point_ns_settings_at(ns_peer.port());
        ns = ns_client();
        ASSERT_NE(ns, nullptr);
        ns->set_user_id("kim");
        ASSERT_TRUE(login_test_ns_client(*ns));
        // The handler holds a reference to the window, so TearDown takes it off the client before
        // the form is destroyed.
        ns->FOnProcessRecieved = [&w](TNY_ns_packet_object* s, TNY_message_recieved_data& r) {
            w.PL_ns_processRecieved(s, r);
        };
        // Three different counts, so that a count shown on the wrong button is noticed.
        // Do-not-disturb starts as "Y" because an off state could not be told from one that was
        // not read. These must be set before the monitoring starts.
        phone.received = 2;
        phone.sent = 5;
        phone.missed = 1;
        phone.dnd = "Y";
        // The first connection's step.
        PL_start_ipphone_monitor();
    }
    void TearDown() override {
        // SetUp may have stopped before the client was fetched. The client is disconnected here
        // but not deleted, as the fixture does not own it.
        if (ns) {
            ns->FOnProcessRecieved = nullptr;
            ns->DisConnectNormal();
        }
        // A condition that stays false turns run_until into a plain pause with a running event
        // loop; here 20 ms let events that are still queued arrive while the window exists.
        run_until([] { return false; }, 20);
        set_own_tel_codes({}, {});
        // What was composed onto the window is released while the form still exists, the later
        // parts first: tab, menus and controls, then dispatch and layout, and the form after them.
        release_phone_tab();
        release_phone_menus();
        release_phone_controls();
        release_main_dispatch();
        release_main_layout();
        form.reset();
        func_btn_list().clear();
        // The call list outlives the window. Rows or an offset left here would make the next test
        // start its paging in the wrong place.
        phone_list().clear_object();
        phone_list().FOffset = 0;
        if (FC_phone_users()) FC_phone_users()->Clear();
        release_skin_paths();
        ClientTest::TearDown();
    }

    TNY_main_layout& m() { return form->main_layout(); }
    TNY_title_find_bars& bars() { return m().bars(); }
    // Gives null when the bar has no button of that name, and the tests use the result mostly
    // without a check, so a renamed button ends in a crash and not in a failed expectation.
    TOnGraphicButton* func(const char* name) {
        return form->findChild<TOnGraphicButton*>(QString::fromLatin1(name));
    }
    // A button without the property gives 0, the same as a button that is off.
    static int tag(const QObject* b) { return b->property("Tag").toInt(); }
    // The paths the phone control server was asked, in order.
    QStringList paths() const {
        QStringList out;
        for (const THttpPeerRequest& r : http.requests())
            if (r.target != "/get_current_datetime") out << QString::fromUtf8(r.target);
        return out;
    }
    // Takes the last request whatever its path is, the clock request included, so it has to be
    // read right after the action under test. At least one request must have been made. A body
    // that is not a JSON object gives an empty object, whose members read as empty texts.
    QJsonObject last_body() const {
        return QJsonDocument::fromJson(http.requests().back().body).object();
    }
    // Builds the expected caption from the same dictionary entry with the count filled in, so the
    // tests do not depend on the wording.
    static QString count_text(int number, int count) {
        return fill_text_argument(dictionary_text(number), QString::number(count));
    }
    void click(QWidget* w) {
        // In a helper ASSERT leaves just the helper: for a hidden widget the failure is recorded,
        // no click is made and the test goes on.
        ASSERT_TRUE(w->isVisibleTo(form.get())) << w->objectName().toStdString();
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(w->width() / 2, w->height() / 2));
    }
    // Pushes one packet and lets the pump handle it (and the work message it may post).
    void push(int command, const QByteArray& body) {
        // Counted before the push, because the packet could be handled before a later count and
        // the wait would then miss its line. A higher number of "end..." lines in the log is the
        // sign that one more packet was worked off.
        const int before = log->lines().filter("end...").size();
        ASSERT_TRUE(ns_peer.push(command, body));
        ASSERT_TRUE(run_until([&] { return log->lines().filter("end...").size() > before; }));
        // The handler may have posted further work to the event loop, which gets another 50 ms.
        run_until([] { return false; }, 50);
    }
    // A finished call of the call history (HS_CALL_DATA kind 1) with its JSON.
    static QByteArray finished_call(const QByteArray& json) {
        // The body is 60 zero bytes, the kind as four little-endian bytes, then the JSON, which
        // therefore begins at offset 64.
        QByteArray body(60, '\0');
        const qint32 kind = qToLittleEndian(qint32(1));
        body.append(reinterpret_cast<const char*>(&kind), 4);
        return body + json;
    }
    // Reports a state of the one call the tests use: id c1, arriving at extension 2001, the own
    // number set in SetUp. Requests checked later carry this c1. As push() gets command and body
    // apart, the first 8 bytes of the made packet are cut off.
    void call_event(const char* state) {
        push(
            IPPHONE_RECV_DATA,
            make_ipphone_packet(IPPHONE_RECV_DATA, "kim",
                                QStringLiteral("<E><CALL num='2001' callid='c1' "
                                               "callparty='called' state='%1' call_count='0'/></E>")
                                    .arg(QLatin1String(state)))
                .mid(8));
    }

    // The call-control XML of the 12003 packets the peer got since the last call (the
    // monitoring's state requests left out).
    QStringList sent_xml() {
        QStringList out;
        int seen = 0;
        // The test order in the condition matters: seen grows for call requests alone, since the
        // two checks before it end the condition for other packets. With sent_taken_ at 2 and
        // three call requests, the first two meet 0 < 2 and 1 < 2 and are skipped, and the third
        // is returned.
        for (const TPeerPacket& p : ns_peer.received()) {
            if (p.command != IPPHONE_DATA || p.body.contains("<state ") || seen++ < sent_taken_)
                continue;
            // The XML starts behind the first 56 bytes of the body.
            out << QString::fromUtf8(p.body.mid(56));
        }
        // Moves the mark past what was returned, so a second call without new requests gives an
        // empty list.
        sent_taken_ += int(out.size());
        return out;
    }
    // Counts the call requests since the login, those already taken included. Its filter must stay
    // the same as the one in sent_xml, because wait_sent compares this number with sent_taken_.
    int call_requests() {
        int n = 0;
        for (const TPeerPacket& p : ns_peer.received())
            if (p.command == IPPHONE_DATA && !p.body.contains("<state ")) ++n;
        return n;
    }
    // Waits for n new call requests and answers them (fewer after the time-out).
    QStringList wait_sent(int n, int ms = 3000) {
        run_until([&] { return call_requests() >= sent_taken_ + n; }, ms);
        // The extra 50 ms let a surplus request arrive, so that a size check of exactly n notices
        // it.
        run_until([] { return false; }, 50);
        return sent_xml();
    }
    // Picks the item with a real mouse click at its place in the open menu, so a hidden or
    // disabled item fails here instead of being triggered past the menu's own rules.
    static void choose(QMenu* menu, const char* name) {
        ASSERT_TRUE(run_until([menu] { return menu->isVisible(); }, 3000));
        QAction* item = nullptr;
        for (QAction* a : menu->actions())
            if (a->objectName() == QLatin1String(name)) item = a;
        ASSERT_TRUE(item && item->isVisible() && item->isEnabled()) << name;
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
        run_until([] { return false; }, 50);
    }
    // Finds hidden items too, so that a test can check that they are hidden. Null when the menu
    // has no item of that name.
    static QAction* item_of(QMenu* menu, const char* name) {
        for (QAction* a : menu->actions())
            if (a->objectName() == QLatin1String(name)) return a;
        return nullptr;
    }
    // Lee: extension, office and mobile, written with dashes and blanks.
    TNY_contacts_item* lee() {
        (void)sent_xml();  // the monitoring's own requests are not the menus'
        // A contact registered earlier comes back as it stands, with whatever a test changed on
        // it; a test that alters its fields has to put them back.
        if (TNY_contacts_item* known = find_contacts_item_of_id("lee")) return known;
        auto* u = new TNY_contacts_item();
        u->user_id = "lee";
        u->user_name = "Lee";
        u->user_tel_company = "20-02";
        u->user_tel_office = "02 555-1234";
        u->user_tel_mobile = "010-9876-5432";
        register_contacts_item(u, false);
        return find_contacts_item_of_id("lee");
    }
    // The call menu of the contact, opened as the tree's phone icon opens it.
    QMenu* open_call_menu(TNY_contacts_item* contact) {
        PL_popup_call_menu(m().TR_user_buddy, contact,
                           m().TR_user_buddy->mapToGlobal(QPoint(40, 40)));
        QMenu* menu = PM_call_ctrl();
        run_until([menu] { return menu->isVisible(); }, 3000);
        return menu;
    }
    // How many call requests sent_xml has already handed out, counted over the whole test.
    int sent_taken_ = 0;

    // Declared before http because http is built from its responder. Members are destroyed in
    // reverse order, so the HTTP peer also goes first and the service it answers from outlives it.
    THttpPhoneService phone;
    THttpPeer http{phone.responder()};
    TNsPeer ns_peer;
    // Not owned; null until SetUp has fetched the client.
    TNY_ns_packet_object* ns = nullptr;
};

TEST_F(PhoneControls, TheMonitoringReadsTheStatesAndTheCallEventsMoveTheTopPhoneButton) {
    // The whole list is compared, so one more request at the start would fail as well. No IVR
    // request is among them, which is why the IVR button is expected off below.
    EXPECT_EQ(paths(),
              QStringList({"/rcc/v2/get_dnd", "/rcc/v2/get_forwarding", "/rcc/v2/get_call_count"}));
    const QJsonObject count = last_body();
    EXPECT_EQ(count.value("userId").toString(), "kim");
    EXPECT_EQ(count.value("date").toString(), QDate::currentDate().toString("yyyyMMdd"));
    EXPECT_FALSE(count.value("secret").toString().isEmpty());
    // The server's do-not-disturb without a balloon; IVR starts off.
    EXPECT_EQ(tag(func("BTN_func_dnd")), 1);
    EXPECT_EQ(func("BTN_func_dnd")->toolTip(), dictionary_text(8000596));
    EXPECT_EQ(tag(bars().BTN_phone_ctrl_ivr), 0);
    // Today's counts on the phone bar and, the period being today, on the filter buttons.
    ASSERT_TRUE(m().PA_buddy_bottom->isVisibleTo(form.get()));
    EXPECT_EQ(bars().BTN_phone_ctrl_recv->Caption(), count_text(8000760, 2));
    EXPECT_EQ(bars().BTN_phone_ctrl_send->Caption(), count_text(8000761, 5));
    EXPECT_EQ(bars().BTN_phone_ctrl_busy->Caption(), count_text(8000762, 1));
    // The second count button is placed from the first one's width plus a gap of 10, so it has to
    // move along when a longer caption widens the first.
    EXPECT_EQ(bars().BTN_phone_ctrl_send->x(),
              bars().BTN_phone_ctrl_recv->x() + bars().BTN_phone_ctrl_recv->width() + 10);
    // BTN_phone_ctrl_send sits on the phone bar and shows today's count; BTN_phone_send is the
    // list's filter and shows the count of the chosen period. They agree here because that period
    // is today.
    EXPECT_EQ(bars().BTN_phone_send->Caption(), count_text(8000761, 5));

    // Fails here when the linked skin lacks the picture, before the comparisons of picture paths
    // further down.
    ASSERT_TRUE(QFileInfo::exists(skin_image("btn_ipphone_alert.png")));
    TOnGraphicButton* top = FC_top_phone_btn();
    ASSERT_NE(top, nullptr);
    QStringList pictures;
    for (const char* state : {"CS_ALERTING", "CS_CONNECTED", "CS_DISCONNECTED"}) {
        call_event(state);
        pictures << top->BitmapFile();
        // The window is grabbed after the first state alone, while the call rings.
        if (pictures.size() == 1) {
            QDir().mkpath(NY_SCREENS_DIR);
            form->grab().save(NY_SCREENS_DIR "/phone_controls_ringing.png");
        }
    }
    EXPECT_EQ(pictures,
              QStringList({skin_image("btn_ipphone_alert.png"), skin_image("btn_ipphone_use.png"),
                           skin_image("btn_ipphone.png")}));
}

// The phone bar, made with the phone rules, shows its counts on their own panel colours.
TEST_F(PhoneControls, TheCountsPanelHasItsOwnColours) {
    auto* counts = qobject_cast<TOnGradientPanel*>(bars().PA_phone_count);
    ASSERT_NE(counts, nullptr);
    // Begin and end colour are the same, so the panel is filled evenly and shows no gradient.
    EXPECT_EQ(counts->BeginColor(), TColor(0x00FBE4DB));
    EXPECT_EQ(counts->EndColor(), TColor(0x00FBE4DB));
    EXPECT_EQ(counts->BorderColor(), TColor(0x00E6E2DE));
    EXPECT_EQ(dynamic_cast<TOnCustomEdit*>(bars().ED_phone_number)->EmptyText(),
              dictionary_text(8000759));
}

// Follows the three switches through the server: a click sends the opposite of what is shown, and
// the buttons then take the state from the answer. Each part relies on the state the part before
// it left.
TEST_F(PhoneControls, TogglesShowWhatTheServerAnswers) {
    // IVR: make call, then end call; a refusal keeps the buttons.
    TOnGraphicButton* ivr = bars().BTN_phone_ctrl_ivr;
    click(ivr);
    EXPECT_EQ(paths().back(), "/rcc/v2/make_call");
    EXPECT_TRUE(phone.ivr);
    EXPECT_EQ(tag(ivr), 1);
    // The IVR state is shown by two buttons, one on the phone bar and one on the function bar, and
    // one answer has to move both.
    EXPECT_EQ(tag(func("BTN_func_ivr")), 1);
    EXPECT_EQ(ivr->toolTip(), dictionary_text(8000621));
    EXPECT_EQ(ivr->BitmapFile(), skin_image("icon_p_ctrl_ivr_on.png"));
    ASSERT_NE(message_hint_window(), nullptr);
    EXPECT_EQ(message_hint_window()->ClickCaption, dictionary_text(8000620));
    click(ivr);
    EXPECT_EQ(paths().back(), "/rcc/v2/end_call");
    EXPECT_FALSE(last_body().value("secret").toString().isEmpty());
    EXPECT_EQ(tag(ivr), 0);
    EXPECT_EQ(ivr->BitmapFile(), skin_image("icon_p_ctrl_ivr_off.png"));
    // The request still goes out when the server refuses, so the path is checked as well as the
    // unchanged tag. The refusal text is found in the hint's display window and not in
    // ClickCaption, which holds the balloons of successful changes.
    phone.refuse = true;
    click(ivr);
    EXPECT_EQ(paths().back(), "/rcc/v2/make_call");
    EXPECT_EQ(tag(ivr), 0);
    EXPECT_EQ(message_hint_window()->DisplayWindow()->DisplayCaption, dictionary_text(8000616));
    phone.refuse = false;

    // Forwarding asks for the opposite of the shown state.
    click(bars().BTN_phone_ctrl_fwd);
    EXPECT_EQ(paths().back(), "/rcc/v2/set_forwarding");
    EXPECT_EQ(last_body().value("forwordingOnYn").toString(), "Y");
    EXPECT_EQ(tag(bars().BTN_phone_ctrl_fwd), 1);
    EXPECT_EQ(func("BTN_func_fwd")->toolTip(), dictionary_text(8000607));

    // A forwarding event of the phone system shows without a balloon; the setters' balloon
    // texts follow the company.
    message_hint_window()->ClickCaption.clear();
    push(IPPHONE_RECV_DATA,
         make_ipphone_packet(IPPHONE_RECV_DATA, "kim", "<E><FWD type='OFF'/></E>").mid(8));
    EXPECT_EQ(tag(bars().BTN_phone_ctrl_fwd), 0);
    EXPECT_EQ(message_hint_window()->ClickCaption, "");
    // The same state takes another balloon text for the named company: "Y" gives 8000606 without
    // it and 8000614 with it. The last row passes neither "Y" nor "N" and expects exactly what the
    // row before left, tag 0 and text 8000615, so it has to stay behind that row.
    const struct {
        const char *company, *state;
        int tag, balloon;
    } setters[] = {{"", "Y", 1, 8000606},
                   {"", "N", 0, 8000607},
                   {"KESTRUM_GROUP", "Y", 1, 8000614},
                   {"KESTRUM_GROUP", "N", 0, 8000615},
                   {"", "maybe", 0, 8000615}};
    for (const auto& row : setters) {
        update_config([&](TNY_dadi_config& c) { c.Env_comp_company = row.company; });
        PL_set_fwd(row.state, false);
        EXPECT_EQ(tag(bars().BTN_phone_ctrl_fwd), row.tag) << row.state;
        EXPECT_EQ(message_hint_window()->ClickCaption, dictionary_text(row.balloon)) << row.state;
    }

    // Do-not-disturb (on since the start) asked off while the server keeps it on: it stays on.
    phone.forced_dnd = "Y";
    BTN_func_dndClick();
    EXPECT_EQ(paths().back(), "/rcc/set_dnd");
    EXPECT_EQ(last_body().value("dndYn").toString(), "N");
    // Unlike the IVR requests, this one goes to a path without "v2" and carries no secret.
    EXPECT_FALSE(last_body().contains("secret"));
    EXPECT_EQ(tag(func("BTN_func_dnd")), 1);
    phone.forced_dnd.clear();
    BTN_func_dndClick();
    EXPECT_EQ(tag(func("BTN_func_dnd")), 0);
    EXPECT_EQ(func("BTN_func_dnd")->BitmapFile(), skin_image("icon_func_dnd_off.png"));
    // A refused request changes nothing.
    phone.refuse = true;
    BTN_func_dndClick();
    EXPECT_EQ(tag(func("BTN_func_dnd")), 0);
    // Tokens of the requests stay out of the log.
    for (const THttpPeerRequest& r : http.requests()) {
        const QString secret = QJsonDocument::fromJson(r.body).object().value("secret").toString();
        if (!secret.isEmpty()) EXPECT_EQ(log->lines().filter(secret).size(), 0);
    }
}

// Opens the period list with the mouse through the panel that covers the combo's arrow, then picks
// with the keyboard, so both the forwarding of the press and the reaction to the choice are
// covered.
TEST_F(PhoneControls, APressBesideThePeriodDropsItsListDownAndAChosenPeriodReadsTheCounts) {
    click(FC_top_phone_btn());
    QComboBox* term = bars().CB_phone_term;
    QWidget* arrow = bars().PA_phone_term;
    ASSERT_TRUE(arrow->isVisibleTo(form.get()));
    // The panel lies over the combo's arrow.
    EXPECT_TRUE(term->geometry().contains(arrow->geometry().center()));
    QTest::mouseClick(arrow, Qt::LeftButton, {}, arrow->rect().center());
    ASSERT_TRUE(run_until([term] { return term->view()->isVisible(); }, 3000));
    // Changed from the 2 of the start, so that the caption shows whether the counts were read
    // again.
    phone.received = 4;
    // From entry 0, today, one key down reaches entry 1, and Return takes it: the request must
    // carry yesterday's date.
    QTest::keyClick(term->view(), Qt::Key_Down);
    QTest::keyClick(term->view(), Qt::Key_Return);
    ASSERT_TRUE(run_until([term] { return !term->view()->isVisible(); }, 3000));
    EXPECT_EQ(term->currentIndex(), 1);
    EXPECT_EQ(last_body().value("date").toString(),
              QDate::currentDate().addDays(-1).toString("yyyyMMdd"));
    EXPECT_EQ(bars().BTN_phone_recv->Caption(), count_text(8000760, 4));
}

TEST_F(PhoneControls, ThePeriodAndTheFiltersReadTheCountsAndTheListAgain) {
    int reloads = 0;
    // Replaces the list's reader by a counter, so the test sees how often the list would be read
    // again without needing the phone tab.
    m().calls.view_phone_find = [&](const QString&) { ++reloads; };
    // The top phone button opens the call list.
    click(FC_top_phone_btn());
    ASSERT_TRUE(m().TR_phone_list->isVisibleTo(form.get()));
    // Running totals after four steps: the received filter gives 1, the same filter again stays at
    // 1, the new period makes it 2, and the "All" button after that adds nothing. A total that
    // grows too early shows which step read the list once too often.
    QList<int> seen;
    click(bars().BTN_phone_recv);
    seen << reloads;
    click(bars().BTN_phone_recv);
    seen << reloads;
    // Two days back: the period's counts on the filter buttons, the list read again.
    phone.received = 9;
    bars().CB_phone_term->setCurrentIndex(2);
    EXPECT_EQ(last_body().value("date").toString(),
              QDate::currentDate().addDays(-2).toString("yyyyMMdd"));
    EXPECT_EQ(bars().BTN_phone_recv->Caption(), count_text(8000760, 9));
    EXPECT_EQ(bars().BTN_phone_ctrl_recv->Caption(), count_text(8000760, 2));  // still today's
    seen << reloads;
    click(bars().BTN_phone_all);
    seen << reloads;
    EXPECT_EQ(seen, QList<int>({1, 1, 2, 2}));
    EXPECT_EQ(m().FC_phone_order, "All");

    // A count of the phone bar opens today's calls of its kind.
    click(bars().BTN_phone_ctrl_busy);
    EXPECT_EQ(bars().CB_phone_term->currentIndex(), 0);
    EXPECT_EQ(m().FC_phone_order, "Missed");
    EXPECT_EQ(tag(bars().BTN_phone_busy), 99);
    EXPECT_EQ(tag(bars().BTN_phone_all), 0);
    EXPECT_EQ(reloads, 3);

    // The number field: delete takes the last character, dial sends the dialable ones.
    auto* number = dynamic_cast<TOnCustomEdit*>(bars().ED_phone_number);
    ASSERT_NE(number, nullptr);
    // Seven characters go in; delete takes the "x" and leaves "02-123", dash included.
    number->SetText("02-123x");
    click(bars().BTN_phone_ctrl_delete);
    EXPECT_EQ(number->Text(), "02-123");
}

TEST_F(PhoneControls, StatesAreReadOnlyWithTheirRulesAndStopActsOnlyOnARunningCall) {
    update_config([](TNY_dadi_config& c) {
        c.Env_use_gnb_dnd = c.Env_use_gnb_fwd = false;
        c.Env_send_ipphone_ars_num = "7000";
    });
    // Taken after the start's own requests. Each getter has to return without a request while its
    // rule is off, so the number stays the same after both calls.
    const int asked = http.request_count();
    PL_get_dnd();
    PL_get_fwd();
    EXPECT_EQ(http.request_count(), asked);

    // The stop button transfers the call to the ARS number only while it rings or runs.
    // The monitoring start's service-state request first.
    ASSERT_TRUE(ns_peer.wait_count(IPPHONE_DATA, 1, 3000));
    const int before = ns_peer.count(IPPHONE_DATA);
    // The first press comes without a call, the second while it rings, the third after its end.
    // The final count of before + 1 means that just the second one sent a packet.
    BTN_phone_ctrl_stopClick();
    call_event("CS_ALERTING");
    BTN_phone_ctrl_stopClick();
    ASSERT_TRUE(ns_peer.wait_count(IPPHONE_DATA, before + 1, 3000));
    EXPECT_TRUE(
        ns_peer.received().back().body.contains(R"(<sstrf actcallid="c1" trftonum="7000" />)"));
    call_event("CS_DISCONNECTED");
    BTN_phone_ctrl_stopClick();
    // Gives a wrongly sent packet time to arrive before the count is compared.
    run_until([] { return false; }, 100);
    EXPECT_EQ(ns_peer.count(IPPHONE_DATA), before + 1);
}

TEST_F(PhoneControls, ACallHistoryPushAddsItsRowAndTodaysCounts) {
    // The counts 3, 5 and 2 differ from the 2, 5 and 1 read at the start, so the captions show
    // that the push's own todayCnt was taken over.
    const QByteArray json =
        R"({"searchPk":"P7","callType":"RECEIVE","otherUserName":"Lee","otherPhoneNumber":"2009",)"
        R"("todayCnt":{"recvCnt":3,"sendCnt":5,"missedCnt":2}})";
    const QByteArray body = finished_call(json);
    push(10008, body);
    ASSERT_TRUE(run_until([&] { return m().TR_phone_list->Items.Count() == 1; }));
    EXPECT_EQ(bars().BTN_phone_ctrl_recv->Caption(), count_text(8000760, 3));
    EXPECT_EQ(bars().BTN_phone_busy->Caption(), count_text(8000762, 2));
    EXPECT_EQ(phone_list().Count(), 1);
    // The pushed call also moves the paging offset, which counts calls received so far.
    EXPECT_EQ(phone_list().FOffset, 1);
    // The same call again: one row still.
    push(10008, body);
    run_until([] { return false; }, 100);
    EXPECT_EQ(m().TR_phone_list->Items.Count(), 1);
    EXPECT_EQ(phone_list().FOffset, 1);
}

// The keep-alive's day change: yesterday's calls leave today's list and its counters restart.
TEST_F(PhoneControls, ANewDayEmptiesTodaysCallListAndCounters) {
    ASSERT_TRUE(compose_phone_tab(window()));
    const QByteArray json =
        R"({"searchPk":"P8","callType":"SEND","otherUserName":"Lee","otherPhoneNumber":"2009",)"
        R"("todayCnt":{"recvCnt":4,"sendCnt":6,"missedCnt":1}})";
    const QByteArray body = finished_call(json);
    push(10008, body);
    ASSERT_TRUE(run_until([&] { return m().TR_phone_list->Items.Count() == 1; }));
    ASSERT_EQ(bars().BTN_phone_ctrl_send->Caption(), count_text(8000761, 6));
    ASSERT_EQ(bars().CB_phone_term->currentIndex(), 0);

    // Posts the work message directly instead of waiting for a real change of the day.
    ns->add_msg_data_work(DATA_VELMOR_REFRESH_CALL_COUNT, nullptr, {}, {}, {});
    ASSERT_TRUE(run_until([&] { return m().TR_phone_list->Items.Count() == 0; }));
    EXPECT_EQ(phone_list().Count(), 0);
    EXPECT_EQ(phone_list().FOffset, 0);
    // The service would still answer 2, 5 and 1, so the zeros cannot come from a new request: the
    // counters are reset in the client.
    EXPECT_EQ(bars().BTN_phone_ctrl_recv->Caption(), count_text(8000760, 0));
    EXPECT_EQ(bars().BTN_phone_ctrl_send->Caption(), count_text(8000761, 0));
    EXPECT_EQ(bars().BTN_phone_ctrl_busy->Caption(), count_text(8000762, 0));
}

// Runs the phone tab from the first page to the stored memo. With a page size of 20, the 25
// different calls and one duplicate need exactly two requests.
TEST_F(PhoneControls, ThePhoneTabReadsTwoHistoryPagesShowsACallAndStoresItsMemo) {
    for (int i = 0; i < 25; ++i) {
        QJsonObject call{
            {"index", i},
            {"searchPk", QStringLiteral("C%1").arg(i)},
            {"ringStartDatetime", QStringLiteral("2026-12-20 10:%1:00").arg(i, 2, 10, QChar('0'))},
            {"dadiDurationTime", "00:01:30"},
            {"myPhoneNumber", "2001"},
            {"otherPhoneNumber", QStringLiteral("010-1234-%1").arg(i, 4, 10, QChar('0'))},
            {"otherUserName", QStringLiteral("Caller %1").arg(i)},
            {"otherDeptName", "Sales"},
            {"callType", i % 2 ? "SEND" : "RECEIVE"},
            {"redirectType", "normal"},
            {"originalMemo", i == 0 ? "call back" : ""}};
        // Call C1 alone is forwarded; its text is checked further down.
        if (i == 1) {
            call["redirectType"] = "forward";
            call["redirectUserName"] = "Lee";
            call["redirectPhoneNumber"] = "2009";
        }
        phone.calls.push_back(call);
    }
    // The same call twice on the service: the list keeps one.
    phone.calls.push_back(phone.calls[24]);
    TNY_phone_tab* tab = compose_phone_tab(window());
    ASSERT_TRUE(tab);
    m().FC_tab_right_visible = true;
    click(FC_top_phone_btn());
    TOnTreeviewWidget* tree = m().TR_phone_list;
    // A click on the top phone button opens the list and reads the first page, so 20 of the 25
    // rows are there before any scrolling.
    ASSERT_TRUE(run_until([&] { return tree->Items.Count() == 20; }, 10000));
    // Picks the history requests out by path, since count and state requests go to the same peer.
    const auto history = [&] {
        std::vector<THttpPeerRequest> out;
        for (const THttpPeerRequest& r : http.requests())
            if (r.target == "/rcc/v2/get_user_call_history") out.push_back(r);
        return out;
    };
    ASSERT_EQ(history().size(), 1u);
    // The members in the service's order; the service's day for an unchosen period.
    const QString body = QString::fromUtf8(history()[0].body);
    // Matched as text because parsing into a QJsonObject sorts the members by key, and the order
    // in which they were sent would be lost.
    const QRegularExpression shape(
        R"re(^\{"user_id":"kim","secret":"[^"]+","start_date":"(\d{4}-\d\d-\d\d)",)re"
        R"re("end_date":"(\d{4}-\d\d-\d\d)","call_type_list":\["All"\],"search_list":)re"
        R"re(\[\{"search_field_list":\["USER_PHONE","USER_NAME"\],"search_key_list":)re"
        R"re(\[""\]\}\],"offset":0,"size":20\}$)re");
    const QRegularExpressionMatch match = shape.match(body);
    ASSERT_TRUE(match.hasMatch()) << body.toStdString();
    // The day is taken in UTC, which can differ from the local date around midnight; the count
    // requests of the other tests use the local date. With no period chosen, start and end are the
    // same day.
    EXPECT_EQ(match.captured(1), QDateTime::currentDateTimeUtc().date().toString("yyyy-MM-dd"));
    EXPECT_EQ(match.captured(2), match.captured(1));
    EXPECT_EQ(phone_list().FOffset, 20);
    EXPECT_FALSE(phone_list().FEndData);

    // The wheel at the end of the tree reads the next page from offset 20.
    for (int i = 0; i < 20 && tree->Items.Count() < 25; ++i) {
        const QPointF at = tree->rect().center();
        QWheelEvent e(at, tree->mapToGlobal(at), {}, QPoint(0, -360), Qt::NoButton, {},
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(tree, &e);
        run_until([] { return false; }, 100);
    }
    ASSERT_EQ(tree->Items.Count(), 25);
    ASSERT_EQ(history().size(), 2u);
    EXPECT_TRUE(history()[1].body.contains(R"("offset":20,"size":20})"));
    // The offset counts the entries the service delivered and not the rows added: 20 plus the 6 of
    // the second page. As 6 is less than the 20 asked for, the end of the data is reached.
    EXPECT_EQ(phone_list().FOffset, 26);
    EXPECT_TRUE(phone_list().FEndData);

    // The first call in the pane with its memo; the forwarded one names where it went.
    TOnTreeNode* shown = nullptr;
    // The tree has been scrolled, so its first node may lie above the visible part. The search
    // takes the first row that fits into the view completely, because a click on another could
    // miss it.
    for (TOnTreeNode* n = tree->Items.GetFirstNode(); n && !shown; n = n->GetNext())
        if (const TRect r = tree->DisplayRect(n); r.Top >= 0 && r.Bottom <= tree->height())
            shown = n;
    ASSERT_TRUE(shown);
    const TRect r = tree->DisplayRect(shown);
    QTest::mouseClick(tree, Qt::LeftButton, {}, QPoint(r.Left + 60, (r.Top + r.Bottom) / 2));
    ASSERT_TRUE(run_until([&] { return tab->FC_select_tab_phone_lineinfo != nullptr; }));
    EXPECT_EQ(tab->LA_send_num->text(), tab->FC_select_tab_phone_lineinfo->otherPhoneNumber);
    EXPECT_TRUE(m().PA_tab_right_phone_form->isVisible());
    EXPECT_FALSE(m().PA_tab_right_phone_empty->isVisible());
    EXPECT_EQ(TNY_phone_tab::call_type_text(*phone_list().find_list("C1")), "forward (Lee / 2009)");
    // A copy, so that adding a department does not change the row in the list. With one the text
    // is built differently: the department in brackets after the name, and no slash before the
    // number.
    TNY_phone_list_data with_dept = *phone_list().find_list("C1");
    with_dept.redirectDeptName = "Sales";
    EXPECT_EQ(TNY_phone_tab::call_type_text(with_dept), "forward (Lee[Sales] 2009)");

    // A memo typed into the pane is stored on the service for that call.
    const QString key = tab->FC_select_tab_phone_lineinfo->searchPk;
    tab->RD_phone_content->clear();
    QTest::keyClicks(tab->RD_phone_content, "Asked for the offer");
    auto* save = form->findChild<QWidget*>("BTN_phone_memo");
    ASSERT_TRUE(save);
    click(save);
    ASSERT_TRUE(run_until([&] { return phone.memos.contains(key); }));
    EXPECT_EQ(phone.memos.value(key), "Asked for the offer");
    // The row in the client has to take the new memo too, otherwise choosing it again would show
    // the old one.
    EXPECT_EQ(tab->FC_select_tab_phone_lineinfo->originalMemo, "Asked for the offer");
    const QJsonObject sent = QJsonDocument::fromJson(http.requests().back().body).object();
    EXPECT_EQ(sent.value("search_pk").toString(), key);
    EXPECT_EQ(sent.value("user_id").toString(), "kim");
    EXPECT_FALSE(sent.value("secret").toString().isEmpty());
    form->grab().save(QStringLiteral(NY_SCREENS_DIR "/phone-tab.png"));
}

}  // namespace

namespace {

// Takes one contact's menu through three states of the own call: idle it dials, connected it
// transfers the call, and ringing it answers the call before transferring it.
TEST_F(PhoneControls, TheCallMenuDialsWhenIdleTransfersWhenConnectedAndAnswersARingingCall) {
    TNY_contacts_item* contact = lee();
    ASSERT_TRUE(contact);
    QMenu* menu = open_call_menu(contact);
    ASSERT_TRUE(menu->isVisible());
    // Visible items show the dictionary text followed by the number as the contact has it, dashes
    // and blanks included. Lee has no IP phone number, and that item is expected hidden.
    const struct {
        const char* name;
        bool visible;
        QString caption;
    } idle[] = {{"PM_tel_comp", true, dictionary_text(8000360) + " (20-02)"},
                {"PM_tel_office", true, dictionary_text(8000361) + " (02 555-1234)"},
                {"PM_tel_mobile", true, dictionary_text(8000362) + " (010-9876-5432)"},
                {"PM_tel_ipphone", false, {}},
                {"PM_tel_conf", false, {}},
                {"PM_tel_pickup", false, {}},
                {"PM_call_user", false, {}}};
    for (const auto& row : idle) {
        QAction* a = item_of(menu, row.name);
        ASSERT_TRUE(a) << row.name;
        EXPECT_EQ(a->isVisible(), row.visible) << row.name;
        if (row.visible) EXPECT_EQ(a->text(), row.caption) << row.name;
    }
    QDir().mkpath(NY_SCREENS_DIR);
    menu->grab().save(NY_SCREENS_DIR "/phone-call-menu.png");
    // Idle: the mobile number is dialled with its digits only.
    choose(menu, "PM_tel_mobile");
    QStringList sent = wait_sent(1);
    ASSERT_EQ(sent.size(), 1) << qPrintable(sent.join("\n"));
    EXPECT_TRUE(sent[0].contains(R"(<make destnum="01098765432" inner="0" />)"))
        << qPrintable(sent[0]);

    // A connected call: the transfer captions, and the mobile item transfers it.
    call_event("CS_CONNECTED");
    menu = open_call_menu(contact);
    // The captions change with the call: for the mobile number text 8000362 becomes 8000365, for
    // the extension 8000360 becomes 8000363.
    EXPECT_EQ(item_of(menu, "PM_tel_mobile")->text(),
              dictionary_text(8000365) + " (010-9876-5432)");
    EXPECT_EQ(item_of(menu, "PM_tel_comp")->text(), dictionary_text(8000363) + " (20-02)");
    EXPECT_FALSE(item_of(menu, "PM_tel_conf")->isVisible());
    choose(menu, "PM_tel_mobile");
    sent = wait_sent(1);
    ASSERT_EQ(sent.size(), 1);
    EXPECT_TRUE(sent[0].contains(R"(<sstrf actcallid="c1" trftonum="01098765432" />)"))
        << qPrintable(sent[0]);
    // The same item must not start a second call besides the transfer.
    EXPECT_FALSE(sent[0].contains("<make"));

    // Ringing: answered first, then transferred once the call connects.
    call_event("CS_ALERTING");
    menu = open_call_menu(contact);
    // The timer is set before the item is chosen, because the transfer goes out after the call has
    // connected and that event has to arrive in the meantime. ns_peer.push is used directly, as
    // push() would wait inside the timer's call until the packet is handled.
    QTimer::singleShot(300, form.get(), [&] {
        ASSERT_TRUE(
            ns_peer.push(IPPHONE_RECV_DATA,
                         make_ipphone_packet(IPPHONE_RECV_DATA, "kim",
                                             "<E><CALL num='2001' callid='c1' callparty='called' "
                                             "state='CS_CONNECTED' call_count='0'/></E>")
                             .mid(8)));
    });
    QElapsedTimer clock;
    clock.start();
    choose(menu, "PM_tel_office");
    sent = wait_sent(2);
    // Both requests are needed in this order, as the transfer names a call that must have been
    // answered. The office number "02 555-1234" is sent as 025551234.
    ASSERT_EQ(sent.size(), 2);
    EXPECT_TRUE(sent[0].contains(R"(<answer callid="c1" />)")) << qPrintable(sent[0]);
    EXPECT_TRUE(sent[1].contains(R"(trftonum="025551234")")) << qPrintable(sent[1]);
    // The clock started before the choice, so the limit covers the answer, the wait for the
    // connection and the transfer together.
    EXPECT_LT(clock.elapsed(), 8000);
}

TEST_F(PhoneControls, TheCallMenuAsksFirstForAPersonAwayAndOffersPickUpForARingingPhone) {
    TNY_contacts_item* contact = lee();
    ASSERT_TRUE(contact);
    // The two fields make Lee a person who is away and whose phone is not idle. The first leads to
    // the question before dialling, the second to the disabled items and the pick-up.
    contact->user_working_flag = "2";
    contact->user_phone_state = 8;
    QMenu* menu = open_call_menu(contact);
    // Not idle: the extension and office are offered disabled; pick-up shows.
    EXPECT_FALSE(item_of(menu, "PM_tel_comp")->isEnabled());
    EXPECT_FALSE(item_of(menu, "PM_tel_office")->isEnabled());
    EXPECT_TRUE(item_of(menu, "PM_tel_mobile")->isEnabled());
    EXPECT_TRUE(item_of(menu, "PM_tel_pickup")->isVisible());
    EXPECT_EQ(item_of(menu, "PM_tel_pickup")->text(), dictionary_text(10000076));
    {
        // The answer is prepared before the item is chosen, because the question appears during
        // the choice. The block ends this script before the next one with another answer is made.
        TNY_dialog_script script;
        script.answer(umk_cancel);
        choose(menu, "PM_tel_mobile");
        ASSERT_EQ(script.asked().size(), 1u);
        EXPECT_EQ(script.asked()[0].text("description"), dictionary_text(8000488));
        // After the cancel nothing may be sent; half a second is waited to see that.
        EXPECT_TRUE(wait_sent(1, 500).isEmpty());
    }
    TNY_dialog_script script;
    script.answer(umk_ok);
    menu = open_call_menu(contact);
    choose(menu, "PM_tel_mobile");
    EXPECT_EQ(wait_sent(1).size(), 1);
    // Lee stays in the contact registry and lee() hands out the same item again, so the two fields
    // are put back.
    contact->user_working_flag.clear();
    contact->user_phone_state = 0;
}

// Works on the top button's context menu, which is one object reused for every opening. Its items
// are checked after each opening, as their state follows the call.
TEST_F(PhoneControls, ThePhoneMenuFollowsTheCallAndItsTogglesAndOptionsChangeOnlyWhatTheySay) {
    update_config([](TNY_dadi_config& c) {
        c.Env_send_ipphone_hold = c.Env_send_ipphone_fwd = c.Env_send_ipphone_dnd_yn = true;
        c.Env_send_ipphone_pickup = true;
        c.Env_send_ipphone_pickup_option = "NORMAL";
        c.Env_send_ipphone_answer_show = false;
    });
    (void)sent_xml();
    TOnGraphicButton* top = FC_top_phone_btn();
    ASSERT_TRUE(top);
    QMenu* menu = PM_phone_ctrl();
    // Sends the context menu event straight to the button and returns whether the menu became
    // visible, so that a test can assert each opening.
    const auto open = [&] {
        QContextMenuEvent e(QContextMenuEvent::Mouse, top->rect().center(),
                            top->mapToGlobal(top->rect().center()));
        QApplication::sendEvent(top, &e);
        return run_until([menu] { return menu->isVisible(); }, 3000);
    };
    ASSERT_TRUE(open());
    EXPECT_FALSE(item_of(menu, "PM_phone_answer_call")->isEnabled());
    EXPECT_FALSE(item_of(menu, "PM_phone_hangup_call")->isEnabled());
    EXPECT_TRUE(item_of(menu, "PM_phone_fwd_call")->isEnabled());
    menu->hide();
    call_event("CS_ALERTING");
    ASSERT_TRUE(open());
    // The reverse of the idle state: answer and hang-up are now possible, forwarding is not, and
    // hold stays disabled because the call is not connected yet.
    EXPECT_TRUE(item_of(menu, "PM_phone_answer_call")->isEnabled());
    EXPECT_TRUE(item_of(menu, "PM_phone_hangup_call")->isEnabled());
    EXPECT_FALSE(item_of(menu, "PM_phone_hold_call")->isEnabled());
    EXPECT_FALSE(item_of(menu, "PM_phone_fwd_call")->isEnabled());
    menu->grab().save(NY_SCREENS_DIR "/phone-control-menu.png");
    menu->hide();
    call_event("CS_CONNECTED");
    // Hold and retrieve in turn, each with its request and caption.
    for (const char* expected : {"<hold callid=\"c1\"", "<retrieve callid=\"c1\""}) {
        ASSERT_TRUE(open());
        choose(menu, "PM_phone_hold_call");
        const QStringList sent = wait_sent(1);
        ASSERT_EQ(sent.size(), 1);
        EXPECT_TRUE(sent[0].contains(QLatin1String(expected))) << qPrintable(sent[0]);
    }
    // After the second choice, the retrieve, the call runs again and the item is back at text
    // 21215.
    EXPECT_EQ(item_of(menu, "PM_phone_hold_call")->text(), dictionary_text(21215));
    call_event("CS_DISCONNECTED");
    // Do-not-disturb flips its caption and sends nothing; an option flips its setting.
    for (int text : {21217, 21211}) {
        ASSERT_TRUE(open());
        choose(menu, "PM_phone_dnd_call");
        EXPECT_EQ(item_of(menu, "PM_phone_dnd_call")->text(), dictionary_text(text));
    }
    ASSERT_TRUE(open());
    EXPECT_FALSE(item_of(menu, "PM_phone_recv_open")->isChecked());
    choose(menu, "PM_phone_recv_open");
    EXPECT_TRUE(config()->Env_send_ipphone_answer_show);
    // Forwarding asks for a number: cancelled or not a phone number, nothing goes out.
    TNY_dialog_script script;
    // One answer for each of the three rounds below, used in this order: a cancel, a text with
    // letters, and a number with a dash.
    script.answer(umk_cancel, {}, udk_input);
    script.answer(umk_ok, "12ab", udk_input);
    script.answer(umk_ok, "010-77", udk_input);
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(open());
        choose(menu, "PM_phone_fwd_call");
    }
    ASSERT_EQ(script.asked().size(), 3u);
    EXPECT_EQ(script.asked()[0].text("title"), dictionary_text(21603));
    QStringList sent = wait_sent(1);
    // No request was taken since the hold and retrieve loop. One single entry therefore also
    // proves that the do-not-disturb flips, the option and the first two forwarding rounds sent
    // nothing.
    ASSERT_EQ(sent.size(), 1);
    EXPECT_TRUE(sent[0].contains(R"(<fwd act="true" type="all" fwdnum="01077" />)"))
        << qPrintable(sent[0]);
    // Pick-up in the "NORMAL" mode does nothing.
    ASSERT_TRUE(open());
    choose(menu, "PM_phone_pickup");
    // Still the three forwarding questions: the pick-up neither asks for anything nor sends a
    // request.
    EXPECT_EQ(script.asked().size(), 3u);
    EXPECT_TRUE(wait_sent(1, 300).isEmpty());
}

TEST_F(PhoneControls, TheCallHistoryRowMenuDialsWithoutDashesAndOffersChatOnlyForKnownUsers) {
    lee();
    // One call with a user id and one without. Their keys become "Plee" and "P"; with equal keys
    // the list would keep just one row.
    for (const char* other : {"lee", ""}) {
        QJsonObject call{{"searchPk", QStringLiteral("P") + other},
                         {"ringStartDatetime", "2026-12-20 10:00:00"},
                         {"otherPhoneNumber", "010-3333-4444"},
                         {"otherUserId", other},
                         {"otherUserName", "Caller"},
                         {"callType", "RECEIVE"}};
        phone.calls.push_back(call);
    }
    TNY_phone_tab* tab = compose_phone_tab(window());
    ASSERT_TRUE(tab);
    click(FC_top_phone_btn());
    TOnTreeviewWidget* tree = m().TR_phone_list;
    ASSERT_TRUE(run_until([&] { return tree->Items.Count() == 2; }, 10000));
    QMenu* menu = PM_phonelist();
    QStringList seen;
    for (TOnTreeNode* n = tree->Items.GetFirstNode(); n; n = n->GetNext()) {
        const TRect r = tree->DisplayRect(n);
        QTest::mouseClick(tree, Qt::RightButton, {}, QPoint(r.Left + 60, (r.Top + r.Bottom) / 2));
        // The same menu object serves both rows, so its items are read after it opened for the row
        // just clicked.
        ASSERT_TRUE(run_until([menu] { return menu->isVisible(); }, 3000));
        const TNY_phone_list_data* row = n->DataAs<TNY_phone_list_data>();
        seen << row->otherUserId;
        EXPECT_EQ(item_of(menu, "PM_phonelist_chat")->isVisible(), !row->otherUserId.isEmpty());
        EXPECT_EQ(item_of(menu, "PM_phonelist_msg")->isVisible(), !row->otherUserId.isEmpty());
        // Dialling also closes the menu, which the next row's right click needs. The dashes of
        // 010-3333-4444 must be gone from the request.
        choose(menu, "PM_phonelist_call");
        const QStringList sent = wait_sent(1);
        ASSERT_EQ(sent.size(), 1);
        EXPECT_TRUE(sent[0].contains(R"(destnum="01033334444")")) << qPrintable(sent[0]);
    }
    // Sorted because the order of rows in the tree is not the subject here; the comparison ensures
    // that both kinds of call were met.
    seen.sort();
    EXPECT_EQ(seen, QStringList({"", "lee"}));
}

}  // namespace

#include <openssl/evp.h>

namespace {

// AES-CBC decryption of a base64 text with the key and IV completed with NULs to the key's
// length class, as the phone page's server reads the token.
QString decipher_token(const QString& token, const QString& key, const QString& iv) {
    // The key's length chooses the cipher: "short" has 5 characters, gets 11 NULs and is used with
    // AES-128, while a key of 24 characters needs no filling and takes AES-192.
    const int m = key.size() <= 16 ? 16 : key.size() <= 24 ? 24 : 32;
    QByteArray k = key.toUtf8(), v = iv.toUtf8();
    k.append(QByteArray(m - k.size(), '\0'));
    // The IV is filled to the 16 bytes of an AES block whatever the key's length: "iv1" gets 13
    // NULs. A longer one is not filled, and the cipher reads its first 16 bytes.
    v.append(QByteArray(std::max<qsizetype>(0, 16 - v.size()), '\0'));
    // The reverse of how the token was made: the percent encoding comes off first, as its
    // characters are not base64.
    const QByteArray in = QByteArray::fromBase64(QByteArray::fromPercentEncoding(token.toLatin1()));
    const EVP_CIPHER* cipher = m == 16   ? EVP_aes_128_cbc()
                               : m == 24 ? EVP_aes_192_cbc()
                                         : EVP_aes_256_cbc();
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    // Decryption may write up to one block more than it was given, so the buffer has 32 bytes to
    // spare.
    QByteArray out(in.size() + 32, '\0');
    int n = 0, tail = 0;
    // The chain stops at the first step that fails. n is the length written by the update and tail
    // what the final step adds behind it. The final step also checks the padding, so a wrong key
    // usually fails there.
    const bool ok =
        EVP_DecryptInit_ex(ctx, cipher, nullptr, reinterpret_cast<const unsigned char*>(k.data()),
                           reinterpret_cast<const unsigned char*>(v.data())) == 1 &&
        EVP_DecryptUpdate(ctx, reinterpret_cast<unsigned char*>(out.data()), &n,
                          reinterpret_cast<const unsigned char*>(in.data()), int(in.size())) == 1 &&
        EVP_DecryptFinal_ex(ctx, reinterpret_cast<unsigned char*>(out.data()) + n, &tail) == 1;
    EVP_CIPHER_CTX_free(ctx);
    // The fallback text cannot equal an expected value, so a failure shows in the comparison.
    return ok ? QString::fromUtf8(out.left(n + tail)) : QStringLiteral("<not deciphered>");
}

TEST(PhoneUrlToken, TheServerDeciphersTheUserAndTheStampWithTheOptionsKey) {
    // The rows cover a full key and IV, the two options in reverse order with a blank between them
    // and values that need filling, and a key of 24 characters.
    const struct {
        const char *options, *key, *iv;
    } rows[] = {
        {"KEY=abcdefghijklmnop,IV=1234567890abcdef", "abcdefghijklmnop", "1234567890abcdef"},
        {"IV=iv1, KEY=short", "short", "iv1"},
        {"KEY=abcdefghijklmnopqrstuvwx,IV=0011223344556677", "abcdefghijklmnopqrstuvwx",
         "0011223344556677"}};
    for (const auto& row : rows) {
        const QString token = phone_url_token("kim", "20261228010203", row.options);
        // Path-encoded: the "+" and "=" of base64 do not stay as they are.
        EXPECT_FALSE(token.contains('+') || token.contains('=')) << qPrintable(token);
        EXPECT_EQ(decipher_token(token, row.key, row.iv), "kim_20261228010203") << row.options;
    }
}

TEST(PhoneNumberText, OnlyDigitsAndTheDialSignsMakeAPhoneNumber) {
    // Blanks around the number are accepted, a text of nothing but blanks is not. "*" and "#"
    // count as dial signs; "12ab" is the kind of input for which the forwarding question sends
    // nothing.
    const std::pair<const char*, bool> rows[] = {{"010-1234-5678", true}, {"*72#", true},
                                                 {"+82 2", false},        {"12ab", false},
                                                 {"  ", false},           {" 2001 ", true}};
    for (const auto& [text, expected] : rows)
        EXPECT_EQ(is_phone_number_text(QString::fromLatin1(text)), expected) << text;
}

TEST_F(PhoneControls, TheIpPhoneButtonShowsThePhonePanelOrItsMenuByTheMenuRule) {
    TOnGraphicButton* ipt = func("BTN_func_ipt");
    ASSERT_TRUE(ipt);
    // The packets with this command sent so far; hiding the panel must add one.
    const int checks = ns_peer.count(4950);
    // Without the menu rule the button shows and hides the phone panel, and keeps the choice.
    ASSERT_TRUE(m().PA_buddy_bottom->isVisibleTo(form.get()));
    // Which fixed buttons the bar shows is the bar's own rule (the own profile decides it),
    // not this test's.
    ipt->setVisible(true);
    ASSERT_TRUE(ipt->isVisible());
    // The click changes both the panel and the setting behind it, and a second click brings both
    // back.
    click(ipt);
    EXPECT_FALSE(config()->Env_visible_mainform_ipt);
    EXPECT_FALSE(m().PA_buddy_bottom->isVisibleTo(form.get()));
    EXPECT_TRUE(ns_peer.wait_count(4950, checks + 1, 2000));
    click(ipt);
    EXPECT_TRUE(config()->Env_visible_mainform_ipt);
    EXPECT_TRUE(m().PA_buddy_bottom->isVisibleTo(form.get()));
    // With it the menu opens; its forwarding item names what a click would do.
    update_config([](TNY_dadi_config& c) { c.Env_change_ipt_popupmenu = true; });
    click(ipt);
    QMenu* menu = PM_func_ipt();
    ASSERT_TRUE(run_until([menu] { return menu->isVisible(); }, 3000));
    // Forwarding is off at this point, so the item offers to turn it on with text 8000606. After
    // the choice the same item has to read 8000607 at the next opening.
    EXPECT_EQ(item_of(menu, "PM_ipt_fwd")->text(), dictionary_text(8000606));
    choose(menu, "PM_ipt_fwd");
    EXPECT_EQ(paths().back(), "/rcc/v2/set_forwarding");
    EXPECT_EQ(tag(bars().BTN_phone_ctrl_fwd), 1);
    click(ipt);
    ASSERT_TRUE(run_until([menu] { return menu->isVisible(); }, 3000));
    EXPECT_EQ(item_of(menu, "PM_ipt_fwd")->text(), dictionary_text(8000607));
    // An open popup would still hold the mouse when TearDown starts, so it is closed here.
    menu->hide();
}

}  // namespace
