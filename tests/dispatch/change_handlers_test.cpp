// The button, deputy and emoticon handlers after a login at the peers, with packets pushed by
// the NS peer through the dispatcher.
#include "dispatch/change_handlers.h"

#include <gtest/gtest.h>

#include "config/dadi_buttons.h"
#include "ns_life_fixture.h"

namespace {

// A 4254 body: the JSON text's length at offset 60 of the packet and the text at 64.
QByteArray deputy_body(const QByteArray& json) {
    QByteArray body(52, '\0');
    const qint32 n = qToLittleEndian<qint32>(json.size());
    body.append(reinterpret_cast<const char*>(&n), 4);
    return body + json;
}

}  // namespace

class ChangeHandlerTest : public NsLifeTest {
protected:
    static TNY_change_handlers& handlers() { return *ns_connection_parts().handlers; }
    // Pushes a packet and lets the dispatcher and the deferred calls run.
    void push(std::int32_t command, const QByteArray& body) {
        const QString name = QStringLiteral("[PL_ns_processRecieved] start[");
        const int before = logged(name);
        ASSERT_TRUE(peer->push(command, body));
        ASSERT_TRUE(run_until([&] { return logged(name) > before; }));
        run_until([] { return false; }, 50);
    }
};

TEST_F(ChangeHandlerTest, DeputyListKeepsEveryIdAndTheLastRowsDates) {
    log_in();
    push(4254, deputy_body(R"({"list":[
        {"deputy_id":"lee","deputy_st_date":"20260101","deputy_end_date":"20260110"},
        {"deputy_id":"park","deputy_st_date":"20260201","deputy_end_date":"20260210"}]})"));
    EXPECT_EQ(deputy_state().ids, "lee|park|");
    EXPECT_EQ(deputy_state().start_date, "20260201");
    EXPECT_EQ(deputy_state().end_date, "20260210");
    EXPECT_EQ(logged("deputy user     : lee|park|"), 1);

    // A list without rows empties the deputies and writes no line.
    push(4254, deputy_body(R"({"list":[]})"));
    EXPECT_TRUE(deputy_state().ids.isEmpty());
    EXPECT_TRUE(deputy_state().end_date.isEmpty());
    EXPECT_EQ(logged("deputy user     :"), 1);
}

TEST_F(ChangeHandlerTest, EveryFinishedButtonPackageRebuildsMenusThenRunsTheAfterLoginSteps) {
    log_in();
    record(100618);
    QStringList steps;
    TNY_change_handler_calls& c = handlers().calls;
    c.build_service_tab = [&] { steps << "service"; };
    c.make_user_popup_items = [&] { steps << "popup"; };
    c.login_after_change_state = [&] { steps << "after-login"; };
    bool hotclip_open = false;
    c.hotclip_open = [&] { return hotclip_open; };
    c.open_hot_clips = [&] { steps << "hot-clips"; };

    push(4034, QByteArray(40, '\0'));
    ASSERT_TRUE(run_until([&] { return seen.size() == 1; }));
    EXPECT_EQ(steps, QStringList({"popup", "after-login", "hot-clips"}));

    update_config([](TNY_dadi_config& s) { s.Env_use_service_tab = true; });
    hotclip_open = true;
    steps.clear();
    push(4037, QByteArray(40, '\0'));
    ASSERT_TRUE(run_until([&] { return seen.size() == 2; }));
    EXPECT_EQ(steps, QStringList({"service", "popup", "after-login"}));
    EXPECT_EQ(seen, QStringList({"100618:", "100618:"}));
}

TEST_F(ChangeHandlerTest, EmoticonChangeRereadsTheOwnProfileBeforeTheDownload) {
    log_in();
    const int profiles = ps_count(6005);
    int profiles_at_download = -1;
    handlers().calls.start_emoticon_download = [&] { profiles_at_download = ps_count(6005); };
    push(4771, QByteArray(60, '\0'));
    ASSERT_TRUE(run_until([&] { return profiles_at_download >= 0; }));
    EXPECT_EQ(profiles_at_download, profiles + 1);
    EXPECT_FALSE(main_context().trees->FC_loading_user_buddy.load());
}

TEST_F(ChangeHandlerTest, PopupItemsRunTheirButtonByHintIndex) {
    TNY_dadi_btn_object run, search;
    TNY_dadi_btn_list& list = func_btn_list();
    list.FpopupMenus = {&run, nullptr, &search};
    list.Fprogram_search = &search;
    QStringList done;
    QString first_user;
    TNY_change_handler_calls& c = handlers().calls;
    c.click_main_func_btn = [&](TNY_dadi_btn_object* b) { done << (b == &run ? "run" : "?"); };
    c.run_btn_popup_url = [&](TNY_dadi_btn_object* b, const QString& name) {
        done << (b == &search ? "search:" + name : "?");
    };
    c.first_user_of_current_tree = [&] { return first_user; };
    for (const char* hint : {"user_popup|", "user_popup", "user_popup|x", "user_popup|-1",
                             "user_popup|3", "user_popup|1", "user_popup|2"})
        handlers().PL_click_user_popup_btn(hint);  // nothing: bad index, no item, no user
    first_user = "LEE";
    handlers().PL_click_user_popup_btn("user_popup|0");
    handlers().PL_click_user_popup_btn("user_popup|2");
    EXPECT_EQ(done, QStringList({"run", "search:LEE"}));
    list.FpopupMenus.clear();
    list.Fprogram_search = nullptr;
}
