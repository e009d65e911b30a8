// The call table: phone events turned into entries, hashed and scanned lookups, counts and
// picks by state, the phone menu, window upkeep and the removal of ended calls.
#include "model/call_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <stdexcept>

#include "config/names_search.h"
#include "core/info_records.h"
#include "core/ny_thread.h"
#include "core/process_state.h"
#include "model_fixture.h"

namespace {

struct RecordingForm : TNY_call_form {
    explicit RecordingForm(bool popup = false, bool fail = false) : popup(popup), fail(fail) {}
    bool popup, fail;
    int closed = 0, popup_closed = 0;
    std::vector<bool> answers;
    [[nodiscard]] bool is_popup_form() const override { return popup; }
    void close() override {
        ++closed;
        if (fail) throw std::runtime_error("close failed");
    }
    void close_popup() override { ++popup_closed; }
    void enabled_answer(bool on) override { answers.push_back(on); }
};

TNY_info_ipphone_record event(const QString& call_id, const QString& state,
                              const QString& party = QStringLiteral("CALLED"),
                              const QString& num = {}) {
    TNY_info_ipphone_record e;
    e.call_id = call_id;
    e.call_state = state;
    e.call_party = party;
    e.num = num;
    e.key_num = num;
    e.call_co_gubun = QStringLiteral("OUT");
    return e;
}

std::unique_ptr<TNY_phone_user_data> entry(const QString& call_id, const QString& party = {},
                                           const QString& state = {}) {
    auto e = std::make_unique<TNY_phone_user_data>();
    e->call_id = call_id;
    e->call_party = party;
    if (!state.isEmpty()) e->call_state = state;
    return e;
}

TNY_phone_user_data* add(TNY_phone_users& t, std::unique_ptr<TNY_phone_user_data> e) {
    TNY_phone_user_data* raw = e.get();
    bool dup = false;
    EXPECT_TRUE(t.add_phone(e, dup));
    return raw;
}

class CallTable : public ModelTest {
protected:
    TNY_phone_users table{16, 1};
    TNY_phone_user_data self;
};

TEST_F(CallTable, EventsCreateAndUpdateEntries) {
    set_own_user_name(QStringLiteral("Kim"));

    // No call id: nothing changes, not even the current-call record.
    EXPECT_EQ(table.insert_update_call_info(QStringLiteral("RECV"), &self,
                                            event({}, QStringLiteral("CS_ALERTING"))),
              nullptr);
    EXPECT_EQ(self.call_state, QStringLiteral("CS_DISCONNECTED"));
    EXPECT_EQ(
        table.insert_update_call_info(QStringLiteral("RECV"), nullptr,
                                      event(QStringLiteral("1"), QStringLiteral("CS_ALERTING"))),
        nullptr);
    // An unknown call that is already over creates nothing.
    EXPECT_EQ(table.insert_update_call_info(
                  QStringLiteral("RECV"), &self,
                  event(QStringLiteral("9"), QStringLiteral("CS_DISCONNECTED"))),
              nullptr);
    EXPECT_EQ(table.Count(), 0);

    TNY_phone_user_data* e = table.insert_update_call_info(
        QStringLiteral("RECV"), &self,
        event(QStringLiteral("c1"), QStringLiteral("CS_ALERTING"), QStringLiteral("CALLED"),
              QStringLiteral("+82 (10) 1234-5678")));
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(table.Count(), 1);
    EXPECT_EQ(e->gubun, QStringLiteral("RECV"));
    EXPECT_EQ(e->user_id, QStringLiteral("me"));
    EXPECT_EQ(e->user_name, QStringLiteral("Kim"));
    EXPECT_EQ(e->phone_num, QStringLiteral("821012345678"));
    EXPECT_EQ(e->self_phone_num, QStringLiteral("+82 (10) 1234-5678"));
    EXPECT_EQ(e->co_gubun, QStringLiteral("OUT"));
    EXPECT_EQ(e->call_id, QStringLiteral("c1"));
    EXPECT_TRUE(e->join_hold_id.isEmpty());
    EXPECT_EQ(self.call_id, QStringLiteral("c1"));
    EXPECT_EQ(self.call_state, QStringLiteral("CS_ALERTING"));
    EXPECT_EQ(table.find_phone_of_callid(QStringLiteral("c1")), e);

    // Hold on a known call: the hold id is set on both records, the call id stays.
    auto hold = event(QStringLiteral("c1"), QStringLiteral("CS_HOLD"));
    hold.join_num = QStringLiteral("200");
    EXPECT_EQ(table.insert_update_call_info(QStringLiteral("RECV"), &self, hold), e);
    EXPECT_EQ(e->join_hold_id, QStringLiteral("c1"));
    EXPECT_EQ(self.join_hold_id, QStringLiteral("c1"));
    EXPECT_EQ(e->call_state, QStringLiteral("CS_HOLD"));
    EXPECT_EQ(e->join_phone_num, QStringLiteral("200"));
    EXPECT_EQ(e->phone_num, QStringLiteral("821012345678"));  // an empty num keeps it

    // A known call that ends keeps its entry until it is removed.
    EXPECT_EQ(table.insert_update_call_info(
                  QStringLiteral("RECV"), &self,
                  event(QStringLiteral("c1"), QStringLiteral("CS_DISCONNECTED"))),
              e);
    EXPECT_EQ(e->call_state, QStringLiteral("CS_DISCONNECTED"));
    EXPECT_EQ(table.Count(), 1);

    // A new call first seen held carries its id as hold id; "UPDATE" leaves the direction empty.
    TNY_phone_user_data* held = table.insert_update_call_info(
        QStringLiteral("UPDATE"), &self, event(QStringLiteral("c2"), QStringLiteral("CS_HELD")));
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->call_id, QStringLiteral("c2"));
    EXPECT_EQ(held->join_hold_id, QStringLiteral("c2"));
    EXPECT_EQ(self.join_hold_id, QStringLiteral("c2"));
    EXPECT_TRUE(held->gubun.isEmpty());
    EXPECT_EQ(table.Count(), 2);
}

TEST_F(CallTable, HashedLookupsKeepBucketsOrderedAndRefuseDuplicates) {
    QStringList ids;
    for (int i = 0; i < 60; ++i) ids << QStringLiteral("call-%1").arg(i * 7919 % 1000);
    std::mt19937 rng(7);
    std::shuffle(ids.begin(), ids.end(), rng);
    for (const QString& id : ids) add(table, entry(id));
    ASSERT_EQ(table.Count(), 60);
    for (const QString& id : ids) {
        TNY_phone_user_data* e = table.find_phone_of_callid(id);
        ASSERT_NE(e, nullptr) << id.toStdString();
        EXPECT_EQ(e->call_id, id);
        EXPECT_EQ(table.find_phone_of_callid_all(id), e);
    }
    EXPECT_EQ(table.find_phone_of_callid(QStringLiteral("call-x")), nullptr);
    EXPECT_EQ(table.call_phone_count(), 60);

    auto again = entry(ids[5]);
    bool dup = false;
    EXPECT_FALSE(table.add_phone(again, dup));
    EXPECT_TRUE(dup);
    EXPECT_NE(again, nullptr);  // still the caller's
    EXPECT_EQ(table.Count(), 60);

    EXPECT_TRUE(table.delete_phone_of_callid(ids[5]));
    EXPECT_FALSE(table.delete_phone_of_callid(ids[5]));
    EXPECT_EQ(table.find_phone_of_callid(ids[5]), nullptr);
    EXPECT_EQ(table.Count(), 59);
    for (int i = 6; i < 60; ++i) EXPECT_NE(table.find_phone_of_callid(ids[i]), nullptr);

    EXPECT_TRUE(table.update_call_id(ids[7], QStringLiteral("300")));
    EXPECT_FALSE(table.update_call_id(QStringLiteral("nope"), QStringLiteral("300")));
    EXPECT_EQ(table.find_phone_of_call(QStringLiteral("nope"), QStringLiteral("300")),
              table.find_phone_of_callid(ids[7]));
    EXPECT_EQ(table.find_phone_of_call(QStringLiteral("nope"), QStringLiteral("  ")), nullptr);
}

TEST_F(CallTable, ScannedLookupsAndRemovals) {
    RecordingForm own, other;
    TNY_phone_user_data* a = add(table, entry(QStringLiteral("12")));
    a->phone_num = QStringLiteral("100");
    a->key_num = QStringLiteral("k100");
    a->inner_phone_num = QStringLiteral("i100");
    a->crossRef_id = QStringLiteral("x1");
    a->invoke_id = 41;
    a->Form = &own;
    a->user_form = &other;
    TNY_phone_user_data* b = add(table, entry(QStringLiteral("34")));
    b->phone_num = QStringLiteral("100");

    EXPECT_EQ(table.find_phone_of_key_num(QStringLiteral("k100")), a);
    EXPECT_EQ(table.find_phone_of_inner_tel(QStringLiteral("i100")), a);
    EXPECT_EQ(table.find_phone_of_crossRef_id(QStringLiteral("x1")), a);
    EXPECT_EQ(table.find_phone_of_crossRef_id(QStringLiteral("X1")), nullptr);
    EXPECT_EQ(table.find_phone_of_invoke_id(41), a);
    EXPECT_EQ(table.find_phone_of_form(&other), a);
    EXPECT_EQ(table.find_phone_of_callid_form(QStringLiteral("12")), &own);
    EXPECT_EQ(table.find_phone_of_tel_call_count(QStringLiteral("100")), 2);
    EXPECT_EQ(table.find_phone_of_conf_tel(QStringLiteral("A12")), a);
    EXPECT_EQ(table.find_phone_of_conf_tel(QStringLiteral("2")), nullptr);

    table.set_user_form_nil(&other);
    EXPECT_EQ(a->user_form, nullptr);
    EXPECT_EQ(other.closed + other.popup_closed, 0);

    EXPECT_TRUE(table.delete_phone_of_conf_tel(QStringLiteral("B34")));
    EXPECT_FALSE(table.delete_phone_of_tel(QStringLiteral("999")));
    EXPECT_TRUE(table.delete_phone_of_tel(QStringLiteral("100")));
    EXPECT_EQ(own.closed, 1);  // freeing an entry closes its windows
    EXPECT_EQ(table.Count(), 0);

    // An entry without call id matches every conference key.
    TNY_phone_user_data* blank = add(table, entry({}));
    EXPECT_EQ(table.find_phone_of_conf_tel(QStringLiteral("anything")), blank);
    EXPECT_TRUE(table.delete_phone_of_call_id_all({}));
    EXPECT_EQ(table.Count(), 0);
}

TEST_F(CallTable, PicksByKindFollowPartyAndState) {
    struct Case {
        const char* party;
        const char* state;
        int kind;
        bool taken;
    };
    const Case cases[] = {
        {"CALLING", "CS_DISCONNECTED", 1, true}, {"OTHER", "CS_CONNECTED", 2, false},
        {"CALLING", "CS_HOLD", 2, true},         {"IDLE", "CS_CONNECTED", 2, true},
        {"IDLE", "CS_HOLD", 2, false},           {"CALLED", "CS_ALERTING", 3, true},
        {"CALLING", "CS_ALERTING", 3, false},    {"IDLE", "CS_CONNECTED", 4, true},
        {"CALLED", "CS_HOLD", 4, false},         {"CALLING", "CS_HOLD", 5, true},
        {"IDLE", "CS_DIALING", 6, true},         {"CALLING", "CS_DIALING", 6, false},
        {"CALLED", "CS_ALERTING", 6, false},     {"IDLE", "CS_HOLD", 7, true},
        {"CALLED", "CS_ALERTING", 7, false},     {"CALLED", "CS_ALERTING", 8, false},
    };
    for (const Case& c : cases) {
        TNY_phone_users t(16, 1);
        TNY_phone_user_data* e = add(t, entry(QStringLiteral("1"), QString::fromLatin1(c.party),
                                              QString::fromLatin1(c.state)));
        EXPECT_EQ(t.get_phone_user(c.kind), c.taken ? e : nullptr)
            << c.party << " " << c.state << " kind " << c.kind;
    }
    EXPECT_EQ(table.get_phone_user(1), nullptr);
}

TEST_F(CallTable, CountsSkipConferenceLegsAndTheLastAlertingWins) {
    const QString states[] = {QStringLiteral("CS_ALERTING"), QStringLiteral("CS_DIALING"),
                              QStringLiteral("CS_CONNECTED"), QStringLiteral("CS_HOLD"),
                              QStringLiteral("CS_BUSY")};
    for (const QString& s : states) {
        TNY_phone_user_data e;
        e.call_state = s;
        EXPECT_EQ(e.is_call_transfer(), e.is_call_connect());
        EXPECT_EQ(e.is_call_use(),
                  s != QStringLiteral("CS_HOLD") && s != QStringLiteral("CS_BUSY"));
    }

    add(table, entry(QStringLiteral("a"), QStringLiteral("IDLE"), QStringLiteral("CS_HOLD")));
    EXPECT_EQ(table.called_phone_count(), 1);
    EXPECT_FALSE(table.exists_called());  // held by an idle party is no call in use
    add(table, entry(QStringLiteral("b"), QStringLiteral("CALLED"), QStringLiteral("CS_ALERTING")));
    add(table, entry(QStringLiteral("c"), QStringLiteral("CALLED"), QStringLiteral("CS_ALERTING")));
    TNY_phone_user_data* leg = add(
        table, entry(QStringLiteral("d"), QStringLiteral("CALLED"), QStringLiteral("CS_ALERTING")));
    leg->conf_calling = true;
    TNY_phone_user_data* connected = add(
        table, entry(QStringLiteral("e"), QStringLiteral("IDLE"), QStringLiteral("CS_CONNECTED")));
    EXPECT_TRUE(table.exists_called());
    EXPECT_EQ(table.called_phone_count(), 5);
    EXPECT_EQ(table.conf_call_phone_count(), 2);
    EXPECT_EQ(table.conf_connected_phone_count(), 1);
    connected->conf_calling = true;
    EXPECT_EQ(table.conf_connected_phone_count(), 0);

    // Kind 3 takes the first alerting call in scan order, conf_call_phone_number the last.
    leg->conf_calling = false;
    leg->call_party = QStringLiteral("CALLING");
    TNY_phone_user_data* first = table.get_phone_user(3);
    TNY_phone_user_data* last = table.conf_call_phone_number();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(last, nullptr);
    // Of b, c and d (all alerting) the last in scan order is never the first called one.
    EXPECT_NE(first, last);
    leg->call_state = QStringLiteral("CS_CONNECTED");
    table.delete_phone_of_callid(first->call_id);
    EXPECT_EQ(table.conf_call_phone_number(), table.get_phone_user(3));
}

TEST_F(CallTable, PhoneMenuListsCallsByKind) {
    TNY_menu_entry menu;
    int tag = 0;
    menu.Tag = &tag;
    int clicks = 0;
    const TNY_menu_entry::Click click = [&](TNY_menu_entry*) { ++clicks; };
    int drawn = 0;
    const auto owner_draw = [&](TNY_menu_entry*) { ++drawn; };

    table.make_phone_menu(owner_draw, menu, click, 2);
    EXPECT_EQ(menu.Count(), 0);
    EXPECT_TRUE(menu.Hint.isEmpty());

    TNY_phone_user_data* busy = add(
        table, entry(QStringLiteral("b1"), QStringLiteral("CALLED"), QStringLiteral("CS_BUSY")));
    busy->phone_num = QStringLiteral("555");
    menu.OnClick = click;
    table.make_phone_menu(owner_draw, menu, click, 2);
    EXPECT_EQ(menu.Count(), 0);  // one call: only the hint
    EXPECT_EQ(menu.Hint, QStringLiteral("b1"));
    EXPECT_TRUE(bool(menu.OnClick));

    TNY_phone_user_data* hold = add(
        table, entry(QStringLiteral("h1"), QStringLiteral("CALLING"), QStringLiteral("CS_HOLD")));
    hold->phone_num = QStringLiteral("777");
    add(table, entry(QStringLiteral(" "), QStringLiteral("CALLED"), QStringLiteral("CS_HOLD")));
    table.make_phone_menu(owner_draw, menu, click, 2);
    EXPECT_FALSE(bool(menu.OnClick));
    ASSERT_EQ(menu.Count(), 2);  // the blank call id is skipped
    QStringList captions;
    for (int i = 0; i < menu.Count(); ++i) {
        captions << menu.Items(i)->Caption;
        EXPECT_EQ(menu.Items(i)->Tag, &tag);
        menu.Items(i)->OnClick(menu.Items(i));
    }
    captions.sort();
    EXPECT_EQ(captions, (QStringList{QStringLiteral("777 : Hold..."), QStringLiteral("Busy...")}));
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(drawn, 2);

    menu.clear();
    table.make_phone_menu(owner_draw, menu, click, 5);
    ASSERT_EQ(menu.Count(), 1);  // busy calls show only in kind 2
    EXPECT_EQ(menu.Items(0)->Hint, QStringLiteral("h1"));
    menu.clear();
    table.make_phone_menu(owner_draw, menu, click, 3);
    EXPECT_EQ(menu.Count(), 0);
}

TEST_F(CallTable, WindowsCloseWithTheirCallsAndFailuresAreContained) {
    RecordingForm failing(false, true), popup(true), plain;
    TNY_phone_user_data* a = add(table, entry(QStringLiteral("a")));
    a->Form = &failing;
    a->user_form = &popup;
    a->caller_num = QStringLiteral("1");
    a->run_program = true;
    a->enabled_answer(false);
    EXPECT_EQ(popup.answers, std::vector<bool>{false});
    TNY_phone_user_data* b = add(table, entry(QStringLiteral("b")));
    b->user_form = &plain;
    b->enabled_answer(true);  // not a popup: ignored
    EXPECT_TRUE(plain.answers.empty());

    table.close_forms();
    EXPECT_EQ(failing.closed, 1);
    EXPECT_EQ(a->Form, nullptr);  // cleared although its close failed
    EXPECT_EQ(popup.popup_closed, 1);
    EXPECT_EQ(popup.closed, 0);
    EXPECT_EQ(plain.closed, 1);
    EXPECT_TRUE(a->caller_num.isEmpty());
    EXPECT_FALSE(a->run_program);

    // Freeing an entry closes its windows; a failing close does not escape the destructor.
    a->Form = &failing;
    b->user_form = &plain;
    table.Clear();
    EXPECT_EQ(failing.closed, 2);
    EXPECT_EQ(plain.closed, 2);
    EXPECT_EQ(table.Count(), 0);

    // A call's worker is stopped and joined with its entry.
    auto e = entry(QStringLiteral("t"));
    e->clear_thread = std::make_unique<TNY_thread>(true);
    e->clear_thread->Start(true);
    e.reset();
    SUCCEED();
}

class CallRemoval : public CallTable {
protected:
    void SetUp() override {
        CallTable::SetUp();
        create_phone_users();
    }
    void TearDown() override {
        free_phone_users();
        CallTable::TearDown();
    }
};

TEST_F(CallRemoval, EndedCallsLeaveTheTableAndClearAllEmptiesIt) {
    TNY_phone_users& t = *FC_phone_users();
    RecordingForm form;
    add(t, entry(QStringLiteral("c1"), QStringLiteral("CALLED"), QStringLiteral("CS_CONNECTED")));
    TNY_phone_user_data* c2 =
        add(t, entry(QStringLiteral("c2"), QStringLiteral("CALLING"), QStringLiteral("CS_HOLD")));
    c2->join_hold_id = QStringLiteral("c2");
    c2->join_user_name = QStringLiteral("Lee");
    TNY_phone_user_data* c3 = add(t, entry(QStringLiteral("c3")));
    c3->phone_num = QStringLiteral("300");

    EXPECT_TRUE(delete_phone_call_id(QStringLiteral("c1"), {}, QStringLiteral("t1"), 2, {}));
    EXPECT_EQ(t.Count(), 2);
    EXPECT_TRUE(delete_phone_call_id(QStringLiteral("zz"), QStringLiteral("300"),
                                     QStringLiteral("t2"), 1, {}));
    EXPECT_EQ(t.Count(), 1);
    // The current-call record follows the call that remains.
    EXPECT_EQ(self_phone_user()->call_id, QStringLiteral("c2"));
    EXPECT_EQ(self_phone_user()->call_state, QStringLiteral("CS_HOLD"));
    EXPECT_EQ(self_phone_user()->join_hold_id, QStringLiteral("c2"));
    EXPECT_EQ(self_phone_user()->join_user_name, QStringLiteral("Lee"));
    EXPECT_FALSE(delete_phone_call_id(QStringLiteral("zz"), {}, QStringLiteral("t3"), 1, {}));
    EXPECT_EQ(t.Count(), 1);

    // CLEAR_ALL empties the table and closes the windows although nothing matched.
    c2->Form = &form;
    EXPECT_FALSE(
        delete_phone_call_id(QStringLiteral("CLEAR_ALL"), {}, QStringLiteral("t4"), 1, {}));
    EXPECT_EQ(t.Count(), 0);
    EXPECT_EQ(form.closed, 1);

    // A call count of 0 clears as well.
    add(t, entry(QStringLiteral("c4")));
    add(t, entry(QStringLiteral("c5")));
    EXPECT_TRUE(delete_phone_call_id(QStringLiteral("c4"), {}, QStringLiteral("t5"), 0, {}));
    EXPECT_EQ(t.Count(), 0);
}

}  // namespace
