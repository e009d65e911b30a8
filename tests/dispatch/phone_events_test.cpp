// The main window's phone events from 12006 packets of the NS peer: a ringing call raises the
// presence, the call table entry, the phone button picture and (deferred) the caller popup; its
// end restores the presence and closes the popup; an outgoing call pops up only with its
// setting; recordings open only as web addresses; forwarding reaches the phone controls.
#include "dispatch/phone_events.h"

#include <gtest/gtest.h>

#include <QtEndian>

#include "dispatch_fixture.h"
#include "model/call_table.h"
#include "model/contacts_item.h"
#include "model/list_lines.h"
#include "model/list_paging.h"
#include "model/list_rows.h"
#include "model/user_names.h"
#include "ns/ns_phone.h"

namespace {

// A popup window that records its closing.
class TPopup : public TNY_call_form {
public:
    explicit TPopup(QStringList& seen) : seen_(seen) {}
    [[nodiscard]] bool is_popup_form() const override { return true; }
    // Closing only records itself. The object stays in the fixture's popups list, so pointers to
    // it remain valid after the close.
    void close() override { seen_ << "closed"; }

private:
    // This refers to the fixture's list, which must outlive the popup; the fixture declares popups
    // after seen, so the popups are destroyed first.
    QStringList& seen_;
};

class PhoneEvents : public DispatchTest {
protected:
    void SetUp() override {
        DispatchTest::SetUp();
        login();
        set_own_user_id("kim");
        // The caller named in a CIDINFO element is looked up among the registered contacts, so lee
        // must exist before the first event.
        auto* lee = new TNY_contacts_item;
        lee->user_id = "lee";
        register_contacts_item(lee, false);
        // This is the state before the call, which the ringing test expects to find in
        // user_state_prev.
        self_contacts_item().user_state = 2;
        TNY_phone_event_calls c;
        c.set_top_phone_picture = [this](const QString& p) {
            pictures << p;
            return true;
        };
        c.show_mcid_popup = [this](TNY_contacts_item* caller) {
            seen << "popup:" + caller->user_id;
            popups.push_back(std::make_unique<TPopup>(seen));
            // The code under test gets a plain pointer; ownership stays with popups.
            return popups.back().get();
        };
        c.show_mcid_popup_url = [this](const QString& url) {
            seen << "rec:" + url;
            popups.push_back(std::make_unique<TPopup>(seen));
            return popups.back().get();
        };
        c.shell_open = [this](const QString& url) { seen << "open:" + url; };
        c.set_fwd = [this](const QString& on) { seen << "fwd:" + on; };
        c.stop_sound = [this] { seen << "quiet"; };
        c.show_dial_pad = [this] { seen << "pad"; };
        set_phone_event_calls(c);
        record(99947);
    }
    void TearDown() override {
        // Both checks run while the popups and the callbacks still exist, because the current form
        // pointers refer to objects owned by this fixture.
        PL_check_popup_form();
        PL_check_popup_rec_form();
        // The callbacks capture this fixture, so they must not stay registered once it is gone.
        set_phone_event_calls({});
        if (FC_phone_users()) FC_phone_users()->Clear();
        free_all_contacts_items();
        DispatchTest::TearDown();
    }
    // Pushes one event document and waits until the pump has handled it and its callbacks.
    void event(const QString& xml) {
        // The count is taken before the push, so "end..." lines of earlier events cannot satisfy
        // the wait below.
        const int before = dispatch_lines().filter("end...").size();
        // The peer takes the command as a separate argument, so the first eight bytes of the built
        // packet are cut off. A failed ASSERT here leaves only this helper, and the calling test
        // goes on.
        ASSERT_TRUE(peer->push(IPPHONE_RECV_DATA,
                               make_ipphone_packet(IPPHONE_RECV_DATA, "kim", xml).mid(8)));
        ASSERT_TRUE(run_until([&] { return dispatch_lines().filter("end...").size() > before; }));
        // Work that the event has deferred gets 30 ms of the message loop to run.
        run_until([] { return false; }, 30);
    }
    // This list hides the base class member of the same name. Callback entries land here, while
    // recorded messages such as 99947 must be read through DispatchTest::seen.
    QStringList seen, pictures;
    // Each popup is held by its own pointer, so its address does not change when the vector grows.
    std::vector<std::unique_ptr<TPopup>> popups;
};

TEST_F(PhoneEvents, ARingingCallPopsUpRaisesThePresenceAndItsEndRestoresBoth) {
    event(R"(<E><CIDINFO>{"userId":"lee"}</CIDINFO>)"
          R"(<CALL num='2001' callid='c1' callparty='called' state='CS_ALERTING'/></E>)");
    // The popup is raised after the event itself, hence a wait instead of a direct check.
    ASSERT_TRUE(run_until([&] { return seen.contains("popup:lee"); }));
    ASSERT_NE(FC_phone_users()->find_phone_of_callid("c1"), nullptr);
    EXPECT_EQ(self_contacts_item().user_state_prev, 2);
    EXPECT_EQ(find_contacts_item_of_id("lee")->user_callid, "c1");
    // The global form pointer and the own phone user must both refer to the same popup.
    EXPECT_EQ(FC_phone_user_form(), popups.back().get());
    EXPECT_EQ(self_phone_user()->user_form, popups.back().get());
    // The server echoes the phone state back.
    self_contacts_item().user_state = 6;

    // Answered: the dial pad takes over from the popup.
    event("<E><CALL num='2001' callid='c1' callparty='called' state='CS_CONNECTED'/></E>");
    EXPECT_TRUE(seen.contains("pad"));
    EXPECT_TRUE(seen.contains("closed"));
    EXPECT_EQ(FC_phone_user_form(), nullptr);
    event(
        "<E><CALL num='2001' callid='c1' callparty='called' state='CS_DISCONNECTED' "
        "call_count='0'/></E>");
    EXPECT_EQ(FC_phone_users()->Count(), 0);
    EXPECT_TRUE(seen.contains("quiet"));
    // One picture for each phase, in order: ringing, connected, ended.
    EXPECT_EQ(pictures,
              QStringList({"btn_ipphone_alert.png", "btn_ipphone_use.png", "btn_ipphone.png"}));
    // Two presence changes: the phone state, then the state before the call.
    ASSERT_TRUE(run_until([&] { return DispatchTest::seen.filter("99947:").size() == 2; }));
    // The 6 is the value set by hand above as the server's echo, and the 2 is the state saved when
    // the call rang.
    EXPECT_EQ(log->lines()
                  .filter("[PHONE_STATE_CHANGE] call_state=CS_DISCONNECTED, user_state=6, "
                          "user_state_prev=2")
                  .size(),
              1);
}

TEST_F(PhoneEvents, OutgoingCallsRecordingsAndForwarding) {
    update_config([](TNY_dadi_config& c) {
        c.Env_send_ipphone_dial_alert_popup = false;
        c.Env_use_gnb_fwd = true;
    });
    event("<E><CALL num='3001' callid='o1' callparty='calling' state='CS_DIALING'/></E>");
    EXPECT_NE(FC_phone_users()->find_phone_of_callid("o1"), nullptr);
    // QStringList::contains compares whole entries. These calls carry no CIDINFO, so the caller's
    // id is empty and the entry is exactly "popup:".
    EXPECT_FALSE(seen.contains("popup:"));
    update_config([](TNY_dadi_config& c) { c.Env_send_ipphone_dial_alert_popup = true; });
    event("<E><CALL num='3002' callid='o2' callparty='calling' state='CS_DIALING'/></E>");
    ASSERT_TRUE(run_until([&] { return seen.contains("popup:"); }));

    event("<E><REC type='A' url='http://rec/1'/></E>");
    ASSERT_TRUE(run_until([&] { return seen.contains("open:http://rec/1"); }));
    EXPECT_TRUE(seen.contains("rec:http://rec/1"));
    event("<E><REC type='A' url='file:///etc/passwd'/></E>");
    // Waiting for the recording popup makes sure the event took effect before the next line checks
    // that nothing was opened.
    ASSERT_TRUE(run_until([&] { return seen.contains("rec:file:///etc/passwd"); }));
    EXPECT_FALSE(seen.contains("open:file:///etc/passwd"));
    event("<E><REC type='E'/></E>");
    // Type E ends the recording, which leaves no current recording form.
    EXPECT_EQ(FC_phone_user_rec_form(), nullptr);
    event("<E><FWD type='ON' fwdnum='4001'/></E>");
    // Type ON arrives at the control as "Y", while the log line writes the same state as True.
    EXPECT_TRUE(seen.contains("fwd:Y"));
    EXPECT_EQ(log->lines().filter("[PL_ns_phone_forward] fwd=True").size(), 1);
}

TEST_F(PhoneEvents, TheMonitoringStartsWithTheRightAndTheOwnExtensionAndThePopupButtons) {
    QStringList steps;
    // This is a reference to the registered callbacks, so the assignments below add to those of
    // SetUp without registering again.
    TNY_phone_event_calls& c = phone_event_calls();
    c.hide_phone_controls = [&] { steps << "hide"; };
    c.place_top_phone_button = [&](bool hidden) { steps << QStringLiteral("top:%1").arg(hidden); };
    c.reposition_phone_tab = [&] { steps << "tab"; };
    c.read_phone_settings = [&] { steps << "read"; };
    c.send_service_state = [&] { steps << "service"; };
    c.answer_call = [&](const QString&, const QString& id) { steps << "answer:" + id; };
    c.clear_call = [&](const QString& user, const QString& id, const TNY_phone_user_data* call) {
        steps << QStringLiteral("clear:%1:%2:%3").arg(user, id).arg(call != nullptr);
    };
    update_config([](TNY_dadi_config& s) {
        s.Env_send_ipphone_yes = false;
        s.Env_send_iphone_use_state = false;
    });
    // PL_start_ipphone_monitor is called three times: with the right switched off, with an
    // extension but an empty dbgroup, and with everything set.
    PL_start_ipphone_monitor();
    update_config([](TNY_dadi_config& s) { s.Env_send_ipphone_yes = true; });
    self_contacts_item().user_tel_ipphone = "2001";
    self_contacts_item().user_ipphone_dbgroup.clear();
    PL_start_ipphone_monitor();
    self_contacts_item().user_ipphone_dbgroup = "G1";
    PL_start_ipphone_monitor();
    // The list covers all three calls. The sequence from "top:0" to "service" appears once, so
    // only one call went through; the 0 means that the top button is not hidden.
    EXPECT_EQ(steps, QStringList({"hide", "hide", "top:0", "tab", "read", "service"}));
    EXPECT_EQ(log->lines().filter("ipphone or dbgroup is null.").size(), 1);
    EXPECT_TRUE(ipphone_monitor_started());
    EXPECT_EQ(self_phone_user()->gubun, "SNED");
    EXPECT_EQ(self_phone_user()->user_id, "kim");

    steps.clear();
    event("<E><CALL num='2009' callid='c7' callparty='called' state='CS_ALERTING'/></E>");
    PL_phone_popup_answer("c7");
    // An unknown call id is ignored when answering: no "answer:zz" appears in the expected steps.
    PL_phone_popup_answer("zz");
    PL_phone_popup_hangup("c7");
    // Hanging up an unknown id still clears, but with the own user id, an empty call id and no
    // call data, which gives "clear:kim::0".
    PL_phone_popup_hangup("zz");
    EXPECT_EQ(steps, QStringList({"answer:c7",
                                  "clear:" + FC_phone_users()->find_phone_of_callid("c7")->user_id +
                                      ":c7:1",
                                  "clear:kim::0"}));
}

}  // namespace

// Call-history pushes (10008 packets): a finished call becomes one row of the phone list, shown
// at the top and counted in the read offset only when it passes the pressed filter; the same
// call pushed again is dropped; today's counts come with it; a memo change reaches the row.
class CallHistory : public PhoneEvents {
protected:
    void SetUp() override {
        PhoneEvents::SetUp();
        // The phone list is global, so rows and offset left by another test would spoil the counts
        // here.
        phone_list().clear_object();
        phone_list().FOffset = 0;
        // The base SetUp registers a whole new set of callbacks, so these must be added after it.
        TNY_phone_event_calls& c = phone_event_calls();
        c.show_phone_list = [this] { seen << "list"; };
        c.show_call_first = [this](TNY_phone_list_data* row) { seen << "top:" + row->searchPk; };
        c.repaint_phone_list = [this] { seen << "repaint"; };
        c.set_today_call_counts = [this](int r, int s, int m) {
            seen << QStringLiteral("today:%1/%2/%3").arg(r).arg(s).arg(m);
        };
        // This and the filter below are read through the fixture at call time, so a test can
        // change them between pushes.
        c.phone_period_today = [this] { return today; };
        c.pressed_phone_filter = [this] { return filter; };
    }
    void TearDown() override {
        phone_list().clear_object();
        PhoneEvents::TearDown();
    }
    void push(int kind, const QByteArray& json) {
        // The body is 60 zero bytes, then the kind as a little-endian 32-bit number at offset 60,
        // then the JSON from offset 64.
        QByteArray body(60, '\0');
        const qint32 k = qToLittleEndian(qint32(kind));
        body.append(reinterpret_cast<const char*>(&k), 4);
        body.append(json);
        // Each push must produce two more "end..." lines: with 10 before it, the wait ends at 12.
        const int before = dispatch_lines().filter("end...").size();
        ASSERT_TRUE(peer->push(10008, body));
        // The packet, then the work message it posts.
        ASSERT_TRUE(
            run_until([&] { return dispatch_lines().filter("end...").size() > before + 1; }));
    }
    bool today = true;
    QString filter = "all";
};

TEST_F(CallHistory, ARowIsAddedOnceShownWhenItPassesTheFilterAndItsMemoChanges) {
    push(1, R"({"searchPk":"P1","callType":"receive","otherUserName":"Lee",)"
            R"("todayCnt":{"recvCnt":3,"sendCnt":1}})");
    // The counts carry no missed calls, so the third number becomes 0.
    EXPECT_EQ(seen, QStringList({"list", "today:3/1/0", "top:P1"}));
    ASSERT_EQ(phone_list().Count(), 1);
    EXPECT_EQ(phone_list().find_list("P1")->otherUserName, "Lee");
    EXPECT_EQ(phone_list().FOffset, 1);

    // The same call again: listed once, the offset stays.
    seen.clear();
    // The repeated call has the same searchPk but an upper-case type; the key alone makes it a
    // duplicate.
    push(1, R"({"searchPk":"P1","callType":"RECEIVE"})");
    EXPECT_EQ(seen, QStringList({"list"}));
    EXPECT_EQ(phone_list().Count(), 1);
    EXPECT_EQ(phone_list().FOffset, 1);

    // Added but not shown: another filter, another period, no filter pressed.
    const struct {
        const char* filter;
        bool today;
        const char* call_type;
        // This tells whether the row should go to the top. Case does not matter for the type:
        // "send" passes the "sent" filter and "missed" passes "missed". A period other than today
        // hides even a row that "all" would pass.
        bool shown;
    } rows[] = {{"missed", true, "SEND", false},
                {"sent", true, "send", true},
                {"all", false, "SEND", false},
                {"", true, "MISSED", false},
                {"missed", true, "missed", true}};
    // P1 is already listed, so the five cases use the keys P2 to P6.
    int n = 2;
    for (const auto& row : rows) {
        seen.clear();
        filter = row.filter;
        today = row.today;
        const QString key = QStringLiteral("P%1").arg(n++);
        // The offset carries over from case to case, so the difference is checked: 1 for a shown
        // row, 0 for a hidden one.
        const int offset = phone_list().FOffset;
        push(1, QStringLiteral(R"({"searchPk":"%1","callType":"%2"})")
                    .arg(key, row.call_type)
                    .toUtf8());
        EXPECT_EQ(seen.contains("top:" + key), row.shown) << row.filter << row.call_type;
        EXPECT_EQ(phone_list().FOffset - offset, row.shown ? 1 : 0) << row.filter;
        // The filter decides only about showing; a hidden row is in the list all the same.
        EXPECT_NE(phone_list().find_list(key), nullptr);
    }

    seen.clear();
    // Kind 2 is the memo change, and its key is spelled search_pk, unlike the searchPk of kind 1.
    push(2, R"({"search_pk":"P1","memo":"call back"})");
    EXPECT_EQ(phone_list().find_list("P1")->memo, "call back");
    EXPECT_EQ(seen, QStringList({"repaint"}));
    // Not an object: nothing.
    push(1, "[1,2]");
    // Six rows are P1 and the five cases; neither the duplicate, the memo nor the array added one.
    EXPECT_EQ(phone_list().Count(), 6);
}
