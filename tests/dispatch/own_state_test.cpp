// The own presence state against the NS peer: what is sent, when nothing is, the registry's
// copy, and the state pictures.
#include "main/own_state.h"

#include <gtest/gtest.h>

#include <QtEndian>

#include "dispatch_fixture.h"
#include "model/contacts_item.h"
#include "model/user_names.h"

using OwnStateTest = DispatchTest;

TEST_F(OwnStateTest, SameStateSendsOnlyWhenForcedNegativeIsSentAsZero) {
    login();
    ns_client()->set_user_id("kim");
    ns_client()->set_user_state(8);
    // The test never deletes this item; the call to free_all_contacts_items at the end clears it
    // from the registry.
    auto* own = new TNY_contacts_item;
    own->user_id = "kim";
    register_contacts_item(own, false);
    QList<int> buttons;
    set_own_state_calls({[&](int state) { buttons << state; }, {}});
    // States sent up to here are counted so that mid(before) leaves only those of the four calls
    // below.
    const int before = sent_states(peer->received()).size();

    PL_change_self_state("menu", -1, false, true);
    PL_change_self_state("menu", 0, false, true);   // the same: nothing sent
    PL_change_self_state("menu", 0, true, true);    // forced: sent again
    PL_change_self_state("menu", 3, false, false);  // not sent
    ASSERT_TRUE(peer->wait_for(
        3000, [&](const auto& packets) { return sent_states(packets).size() >= before + 2; }));
    // The wait above ends at two packets; these extra 100 ms let an unwanted third one arrive
    // before the exact comparison.
    run_until([] { return false; }, 100);
    EXPECT_EQ(sent_states(peer->received()).mid(before), QList<int>({0, 0}));
    EXPECT_EQ(buttons, QList<int>({0, 0, 0, 3}));
    // The unsent 3 reaches the button and the client, while the self item checked below still
    // holds 0, the last state sent.
    EXPECT_EQ(ns_client()->user_state(), 3);
    EXPECT_EQ(own->user_state, 2);
    EXPECT_EQ(log->lines().filter("[PL_change_self_state] Astate is -1, change Astate = 0").size(),
              1);
    EXPECT_EQ(log->lines().filter("[PL_change_self_state] menu, state=0").size(), 2);
    EXPECT_EQ(self_contacts_item().user_state, 0);
    // Offline login stays on only for the offline state.
    int cleared = 0;
    set_own_state_calls({{}, [&] { ++cleared; }});
    update_config([](TNY_dadi_config& c) { c.Env_use_offline_login = true; });
    PL_change_self_state("menu", 8, false, true);
    EXPECT_TRUE(config()->Env_use_offline_login);
    PL_change_self_state("menu", 1, false, true);
    EXPECT_FALSE(config()->Env_use_offline_login);
    // The default -1 would show that the value was not stored; 0 proves that it was written, not
    // just changed in memory.
    EXPECT_EQ(config()->ReadInteger("system", "use_offline_login", -1), 0);
    EXPECT_EQ(self_contacts_item().user_state, 1);
    EXPECT_EQ(cleared, 1);
    // The callbacks capture locals of this test by reference, so they are dropped before those
    // locals go out of scope.
    set_own_state_calls({});
    free_all_contacts_items();
}

TEST(OwnStatePictures, StateFileNames) {
    const std::vector<std::pair<int, QString>> cases = {
        {0, "state_0.png"}, {7, "state_7.png"}, {13, "state_9.png"}, {-1, "state_8.png"},
        {8, "keep"},        {12, "keep"},       {10, "state_9.png"}};
    for (const auto& [state, expected] : cases) {
        // The name is reset for each case, so "keep" in the result means the function left its
        // argument alone, as for 8 and 12.
        QString file = "keep";
        PL_get_state_filename(state, file);
        EXPECT_EQ(file, expected) << state;
    }
}
