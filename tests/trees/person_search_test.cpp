// Person searches, the text search's request texts and notices, virtual groups and the contact
// lookups, against the PS peer.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <atomic>
#include <functional>

#include "platform/event_wait.h"
#include "trees_fixture.h"

namespace {

// Runs the person searches and contact lookups against the loopback peer and checks both ends: the
// commands and texts the peer received, and what became of the answers in the contacts registry,
// the notices and the animation log. A test that needs answers sets respond before its first
// request, then calls search or lookup. Others only compare texts made from a configuration of
// their own. Background searches show their end through ctx.FC_loading_user_buddy, so their tests
// wait on that flag.
class PersonSearch : public TreesTest {};

// Runs events until done holds or ms pass.
bool wait_for(int ms, const std::function<bool()>& done) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms) {
        // Events are run between the checks, since anything posted to this thread by a worker
        // would stay queued if it only slept.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
    return done();
}

TEST_F(PersonSearch, SearchPsCutsTheIdsAndStopsTheAnimationAlsoOnFailure) {
    respond = [](const TPsPeerRequest&) {
        return std::vector<TPsPeerReply>{{6005, ps_xml_reply({person("a", "A")})}};
    };
    // The third argument limits the list: with 2, "a|b|c" goes out as a and b.
    EXPECT_TRUE(search.PL_search_ps(6005, true, 2, true, {}, upict_none, {}, "a|b|c"));
    ASSERT_EQ(sent(6005).size(), 1u);
    EXPECT_EQ(sent(6005)[0].ids(), QStringList({"a", "b"}));
    EXPECT_FALSE(search.PL_search_ps(6005, true, 0, true, {}, upict_none, {}, "  "));
    EXPECT_EQ(peer.requests().size(), 1u);  // an empty list sends nothing
    peer.stop();
    EXPECT_FALSE(search.PL_search_ps(6005, true, 0, true, {}, upict_none, {}, "x"));
    // Two pairs for three calls: the answered search and the one after stop() each switch it on
    // and off, while the blank list ends before the animation starts.
    EXPECT_EQ(animation, QStringList({"on", "off", "on", "off"}));
}

TEST_F(PersonSearch, BackgroundSearchKeepsTheFlagUntilItsThreadEnds) {
    respond = [](const TPsPeerRequest&) {
        return std::vector<TPsPeerReply>{{6006, ps_xml_reply({person("t1", "One")})}};
    };
    search.PL_search_ps_thread(6006, true, 0, false, {}, upict_none, "t1");
    // The flag must be up as soon as the call returns; otherwise the wait below would end before
    // the worker had done anything.
    EXPECT_TRUE(ctx.FC_loading_user_buddy.load());
    delay_while(5000, ctx.FC_loading_user_buddy);
    EXPECT_FALSE(ctx.FC_loading_user_buddy.load());
    EXPECT_NE(find_contacts_item_of_id("t1"), nullptr);  // loaded before the flag cleared
}

// A background search whose server never answers: the next one waits its bounded while, then
// goes out without joining the first's worker (which held the window until an answer came).
TEST_F(PersonSearch, ABackgroundSearchGoesOutWhileAnEarlierOneGetsNoAnswer) {
    // Both are atomic because the peer runs respond while the test thread polls and sets them.
    std::atomic<bool> release{false};
    std::atomic<int> asked{0};
    respond = [&](const TPsPeerRequest& r) {
        if (asked++ == 0) {
            QElapsedTimer held;
            held.start();
            while (!release && held.elapsed() < 60000) QThread::msleep(10);
        }
        const QString id = r.ids().value(0);
        return std::vector<TPsPeerReply>{{6006, ps_xml_reply({person(id, id.toUpper())})}};
    };
    search.PL_search_ps_thread(6006, true, 0, false, {}, upict_none, "s1");
    // The second search may start only after the first has reached the peer; otherwise either
    // could be the one held back.
    ASSERT_TRUE(wait_for(5000, [&] { return asked.load() == 1; }));
    QElapsedTimer second;
    second.start();
    search.PL_search_ps_thread(6006, true, 0, false, {}, upict_none, "s2");
    // The bound lies below the 60 seconds for which the first answer can be held, so a call that
    // waited for the first worker would exceed it.
    EXPECT_LT(second.elapsed(), 30000);
    EXPECT_EQ(find_contacts_item_of_id("s1"), nullptr);
    EXPECT_TRUE(ctx.FC_loading_user_buddy.load());
    // The server answers at last (the peer serves one request at a time): both are applied, and
    // the second's end clears the flag.
    release = true;
    EXPECT_TRUE(wait_for(5000, [&] {
        return find_contacts_item_of_id("s1") && find_contacts_item_of_id("s2") &&
               !ctx.FC_loading_user_buddy.load();
    }));
}

TEST_F(PersonSearch, BoundedWaitReturnsTheRetrysResult) {
    int calls = 0;
    respond = [&](const TPsPeerRequest&) {
        if (calls++ == 0) return std::vector<TPsPeerReply>{{6005, ps_xml_reply({})}};
        return std::vector<TPsPeerReply>{{6005, ps_xml_reply({person("w1", "W")})}};
    };
    search.retry_pause_ms = 20;
    // Called with 6006, yet both requests are counted as 6005. The first answer is empty, the
    // second holds w1, and the result is that of the second.
    EXPECT_TRUE(search.PL_search_ps_wait(6006, true, false, {}, upict_none, "w1", true));
    EXPECT_EQ(sent(6005).size(), 2u);
    EXPECT_NE(find_contacts_item_of_id("w1"), nullptr);
    // An empty id list counts as success here and sends nothing, so the count stays at 2;
    // PL_search_ps returns false for a blank one.
    EXPECT_TRUE(search.PL_search_ps_wait(6006, true, false, {}, upict_none, "", true));
    EXPECT_EQ(sent(6005).size(), 2u);
}

TEST_F(PersonSearch, TextSearchRequestForms) {
    TNY_dadi_config c;
    c.Env_virtual_group_list = "VG1,VG2";
    // Pair order and the field lists of the three forms.
    EXPECT_EQ(PL_make_ps_json_field_data(c, "kim", "NAME", "acme"),
              R"({"user_id":"me","search_word":"kim","org_group_code":"ACME",)"
              R"("search_field":["user_name","user_id"]})");
    // For GROUP the passed acme is not used: the code becomes "ORG002|ORG004", and row limits take
    // the place of the field list.
    EXPECT_EQ(PL_make_ps_json_field_data(c, "kim", "GROUP", "acme"),
              R"({"user_id":"me","search_word":"kim","org_group_code":"ORG002|ORG004",)"
              R"("view_row":"9999","last_row":"0"})");
    EXPECT_EQ(PL_make_ps_json_field_data_all(c, "kim", "PHONE", true, "acme"),
              R"({"user_id":"me","search_word":"kim","org_group_code":"ACME",)"
              R"("search_type":"detail","view_row":"9999","last_row":"0",)"
              R"("search_field":["phone"]})");
    // In this form acme becomes null, while the listed group VG2 below is sent. The page values
    // are JSON numbers, where the other forms send their row limits as strings.
    EXPECT_EQ(PL_make_ps_json_field_data_users(c, "kim", "WORK", false, "acme"),
              R"({"user_id":"me","search_word":"kim","org_group_code":null,"match_type":"or",)"
              R"("sort_by":"name","sort_order":"desc","equals":"LIKE","page":1,)"
              R"("view_size":9999,"search_field":["workname"]})");
    // A listed virtual group goes unchanged in all three.
    for (const QString& json : {PL_make_ps_json_field_data(c, "k", "ALL", "VG2"),
                                PL_make_ps_json_field_data_all(c, "k", "ALL", false, "VG2"),
                                PL_make_ps_json_field_data_users(c, "k", "ALL", false, "VG2")})
        EXPECT_TRUE(json.contains(R"("org_group_code":"VG2")")) << json.toStdString();
    // The names are split at the comma and trimmed before they become array entries.
    c.Env_search_type_all_field = " name , phone ";
    EXPECT_TRUE(PL_make_ps_json_field_data_users(c, "k", "ALL", false, "x")
                    .endsWith(R"("search_field":["name","phone"]})"));
    const std::pair<std::function<void(TNY_dadi_config&)>, int> commands[] = {
        {[](TNY_dadi_config&) {}, 6053},
        {[](TNY_dadi_config& c) { c.Env_use_search_all_dual = true; }, 6056},
        {[](TNY_dadi_config& c) { c.Env_use_search_common = true; }, 6059}};
    for (const auto& [set, command] : commands) {
        TNY_dadi_config v;
        set(v);
        EXPECT_EQ(text_search_command(v, "NAME"), command);
        EXPECT_EQ(text_search_command(v, "GROUP"), 6054);
    }
}

TEST_F(PersonSearch, TextSearchNoticesAndTheNoResultLook) {
    QList<QByteArray> many;
    for (int i = 0; i < 11; ++i)
        many << ps_json_object({{"user_id", QString("u%1").arg(i)}, {"user_name", "N"}});
    bool empty = false;
    respond = [&](const TPsPeerRequest& r) {
        const QByteArray list = empty ? "[]" : ps_json_array(many);
        return std::vector<TPsPeerReply>{{r.command, "{\"result\":" + list + "}"}};
    };
    // The first call stops at this setting, the second at the length: " k " is one character once
    // trimmed, and 2 are needed. Both end in a notice without a request.
    update_config([](TNY_dadi_config& c) { c.Env_search_gubun = 0; });
    search.PL_user_search_buddy("kim", "NAME", "acme");
    update_config([](TNY_dadi_config& c) {
        c.Env_search_gubun = 1;
        c.Env_max_search_length = 2;
    });
    search.PL_user_search_buddy(" k ", "NAME", "acme");
    EXPECT_TRUE(peer.requests().empty());
    search.PL_user_search_buddy("kim", "NAME", "acme");
    ASSERT_EQ(sent(6053).size(), 1u);
    empty = true;
    search.PL_user_search_buddy("kim", "NAME", "acme");
    // The last search adds no notice; an empty result goes to show_no_result instead.
    ASSERT_EQ(notices.size(), 3) << notices.join(";").toStdString();
    EXPECT_EQ(notices[0], dictionary_text(10071) + "/3000");
    EXPECT_EQ(notices[1], dictionary_text(8000433) + "/3000");
    EXPECT_TRUE(notices[2].contains("11")) << notices[2].toStdString();
    EXPECT_EQ(no_result, QStringList({dictionary_text(500185)}));
}

TEST_F(PersonSearch, VirtualGroupTexts) {
    QString ids;
    EXPECT_EQ(
        virtual_group_text(R"({"search_user":[{"group_name":"bcc","user_ids":["x","y"]}]})", ids),
        "\r\rx|y");
    EXPECT_EQ(ids, "x|y");
    // The text has three places separated by \r, for recv, cc and bcc. An empty cc keeps its
    // place, so the result is "a\r\rb"; the group other has no place, and its id o is left out.
    EXPECT_EQ(virtual_group_text(R"({"search_user":[{"group_name":"recv","user_ids":["a"]},)"
                                 R"({"group_name":"other","user_ids":["o"]},)"
                                 R"({"group_name":"cc","user_ids":[]},)"
                                 R"({"group_name":"bcc","user_ids":["b"]}]})",
                                 ids),
              "a\r\rb");
    // The ids of the earlier call, x and y, are gone: the output is replaced, not extended.
    EXPECT_EQ(ids, "a|b");
    EXPECT_EQ(virtual_group_text("not json", ids), "");
}

TEST_F(PersonSearch, LookupConditionTextsAndTheMobileRetry) {
    respond = [](const TPsPeerRequest& r) {
        if (r.text == "ID|kim" || r.text == "MOBILE|0101234")
            return std::vector<TPsPeerReply>{{6007, ps_xml_reply({person("kim", "Kim")})}};
        return std::vector<TPsPeerReply>{{6007, ps_xml_reply({})}};
    };
    {
        TNY_registry_lock l;
        self_contacts_item().user_ipphone_hostname = "pbx1";
    }
    update_config([](TNY_dadi_config& c) { c.Env_find_ipphone_kind = "IPPHONE"; });
    EXPECT_NE(lookup.PL_get_contacts_item_userid("kim", true, true, false, "t", usc_id, false),
              nullptr);
    // In the registry now: no second request, unless refresh is asked.
    lookup.PL_get_contacts_item_userid("kim", true, true, false, "t", usc_id, false);
    EXPECT_EQ(sent(6007).size(), 1u);
    lookup.PL_get_contacts_item_userid("kim", true, true, true, "t", usc_id, false);
    lookup.PL_get_contacts_item_userid("a@b.c", true, true, false, "t", usc_email, false);
    lookup.PL_get_contacts_item_userid("0101234", true, true, false, "t", usc_phone, false);
    QStringList texts;
    for (const TPsPeerRequest& r : sent(6007)) texts << r.text;
    // The phone number is first sent under the kind from the configuration, with the own contact's
    // host name after \r. That answer is empty, so the bare number is sent again as MOBILE.
    EXPECT_EQ(texts, QStringList({"ID|kim", "ID|kim", "MAIL|a@b.c", "IPPHONE|0101234\rpbx1",
                                  "MOBILE|0101234"}));
}

TEST_F(PersonSearch, PhoneLookupCleansRetriesWithTheTrunkAndRemembersOwnerless) {
    respond = [](const TPsPeerRequest& r) {
        return std::vector<TPsPeerReply>{{r.command, ps_xml_reply({})}};
    };
    update_config([](TNY_dadi_config& c) {
        c.Env_find_ipphone_kind = "PHONE";
        c.Env_local_trunk = " 9 ";
        c.Env_inner_tel_count = 4;  // longer numbers are outside numbers
    });
    // The dashes go first, leaving nine digits. That is more than the inner length of 4, so after
    // the empty answer the trimmed trunk 9 is put in front and the number sent once more.
    EXPECT_EQ(lookup.PL_get_contacts_item_phone("02-345-6789", true), nullptr);
    QStringList texts;
    for (const TPsPeerRequest& r : sent(6007)) texts << r.text;
    EXPECT_EQ(texts, QStringList({"PHONE|023456789", "PHONE|9023456789"}));
    // Written without dashes the number is still recognised, since the cleaned form is what is
    // remembered.
    EXPECT_EQ(lookup.PL_get_contacts_item_phone("023456789", true), nullptr);
    EXPECT_EQ(sent(6007).size(), 2u);  // remembered: the server is not asked again
    for (int i = 0; i < 105; ++i)
        (void)lookup.PL_get_contacts_item_phone(QString::number(7000000 + i), false);
    // The memory of ownerless numbers is bounded: after 106 different numbers it may hold at most
    // 101.
    EXPECT_LE(lookup.ownerless_numbers().size(), 101);
}

TEST_F(PersonSearch, ExpiredUserGivesTheLastNameOfTheAnswer) {
    respond = [](const TPsPeerRequest& r) {
        // The first object has an empty user_name and a name under the upper-case key; the last
        // object's name wins, with its entity decoded.
        return std::vector<TPsPeerReply>{
            {6052, R"([{"user_name":"","USER_NAME":"Old"},{"user_name":"Park &amp; Co"}])"}};
    };
    EXPECT_EQ(lookup.PL_expired_user("gone"), "Park & Co");
    ASSERT_EQ(sent(6052).size(), 1u);
    EXPECT_EQ(sent(6052)[0].text, R"({"user_id":"me","dest_id":"gone"})");
    EXPECT_EQ(lookup.PL_expired_user(""), "");
}

}  // namespace
