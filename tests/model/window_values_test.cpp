// What the model hands the windows: an address-book contact as an entry, the login SMS check
// after the own profile arrives, and the connection information of the local interface.
#include "core/text_lookup.h"
#include "model/call_table.h"
#include "model/contacts_user_data.h"
#include "model/udp_connect_values.h"
#include "model_fixture.h"

using WindowValues = ModelTest;

TEST_F(WindowValues, AddressBookContactBecomesAnOutsidePerson) {
    TNY_contacts_user_data a;
    a.key = "ADR_20240105120000123";
    // The entry's user_id comes from the key, so this value must not turn up in the result.
    a.id = "not-used";
    a.name = "Park";
    a.paycl_name = "Manager";
    a.comp_name = "Acme";
    a.dept_name = "Sales";
    // The parent key becomes the group code, while the department name becomes the group name.
    a.par_key = "G7";
    a.tel_mobile = "010-1234-5678";
    a.tel_comp = "02-555-0100";
    a.fax = "02-555-0199";
    a.email = "park@acme.example";
    a.comp_addr = "Seoul";
    a.post_code = "04524";
    a.birth = "19800101";
    a.etc1 = "met at the fair";
    TNY_contacts_item e;
    // The contact has no home number to give, so a value already in the entry has to survive the
    // assignment.
    e.user_tel_home = "kept";
    e.assign_contacts(&a);
    EXPECT_EQ(e.user_id, a.key);
    EXPECT_EQ(e.user_name, "Park");
    EXPECT_EQ(e.user_paycl_name, "Manager");
    EXPECT_EQ(e.user_comp_name, "Acme");
    EXPECT_EQ(e.user_group_code, "G7");
    EXPECT_EQ(e.user_group_name, "Sales");
    EXPECT_EQ(e.user_tel_mobile, "010-1234-5678");
    EXPECT_EQ(e.user_tel_office, "02-555-0100");
    EXPECT_EQ(e.user_tel_fax, "02-555-0199");
    EXPECT_EQ(e.user_email, "park@acme.example");
    EXPECT_EQ(e.user_address, "Seoul");
    EXPECT_EQ(e.user_zipno, "04524");
    EXPECT_EQ(e.user_birthday, "19800101");
    EXPECT_EQ(e.user_memo, "met at the fair");
    EXPECT_EQ(e.user_gubun, "4");
    EXPECT_EQ(e.user_tel_home, "kept");
    // A null contact leaves the entry as it was, rather than clearing it.
    e.assign_contacts(nullptr);
    EXPECT_EQ(e.user_name, "Park");
}

TEST_F(WindowValues, LoginSmsCheckAfterTheOwnProfile) {
    struct Case {
        const char* what;
        QString url, name, mobile;
        bool login_card, passes;
        int runs;       // SMS steps run
        int hint_text;  // 0: no hint
    };
    // The first three cases skip the check silently. With address, name and card present, a failed
    // run gives hint 1000123, and a missing mobile number gives 1000124 without running the step.
    const std::vector<Case> cases = {
        {"no SMS address", "", "Me", "010", true, true, 0, 0},
        {"no own name", "https://sms", "", "010", true, true, 0, 0},
        {"login card gone", "https://sms", "Me", "010", false, true, 0, 0},
        {"passes", "https://sms", "Me", "010", true, true, 1, 0},
        {"fails", "https://sms", "Me", "010", true, false, 1, 1000123},
        {"no mobile", "https://sms", "Me", "", true, true, 0, 1000124},
    };
    for (const Case& c : cases) {
        int runs = 0;
        std::vector<std::pair<QString, QString>> hints;
        // The three calls tell whether the login card is there, run the SMS step and show a hint.
        // They capture this pass's locals by reference and are replaced on the next pass.
        set_login_sms_calls({[&] { return c.login_card; },
                             [&] {
                                 ++runs;
                                 return c.passes;
                             },
                             [&](const QString& text, const QString& title, int ms) {
                                 EXPECT_EQ(ms, 5000);
                                 hints.push_back({text, title});
                             }});
        settings([&](TNY_dadi_config& s) { s.Env_login_SMS_URL = c.url; });
        TNY_contacts_item* me = add_user("me", c.name);
        // The number has to be in the entry before apply_self_user_info, which triggers the check.
        me->user_tel_mobile = c.mobile;
        apply_self_user_info(me);
        EXPECT_EQ(runs, c.runs) << c.what;
        if (c.hint_text) {
            // This has to stop the test on a wrong count, because the next lines read hints[0].
            ASSERT_EQ(hints.size(), 1u) << c.what;
            EXPECT_EQ(hints[0].first, dictionary_text(c.hint_text)) << c.what;
            EXPECT_EQ(hints[0].second, dictionary_text(91739)) << c.what;
        } else {
            EXPECT_TRUE(hints.empty()) << c.what;
        }
        // Each case adds "me" again, so the entries are freed first and no name or number carries
        // over.
        free_all_contacts_items();
    }
    // Empty calls replace the last lambdas, whose captured locals are gone once the loop ends.
    set_login_sms_calls({});
}

TEST_F(WindowValues, ConnectInformationFromProfileAndPhoneTable) {
    {
        TNY_registry_lock lock;
        self_contacts_item().user_tel_ipphone = "2345";
        self_contacts_item().user_tel_ipphone_trk = "9";
    }
    // Starting without a phone table shows that id and extension come from the own profile, while
    // has_call_table stays false.
    free_phone_users();
    TNY_udp_connect_values v = udp_connect_values();
    EXPECT_EQ(v.user_id, "me");
    EXPECT_EQ(v.ipphone, "2345");
    EXPECT_EQ(v.ipphone_trk, "9");
    EXPECT_FALSE(v.has_call_table);
    EXPECT_FALSE(v.logined);
    create_phone_users();
    self_phone_user()->call_state = "CS_CONNECTED";
    // The values are those of the moment of the call, so they are read again after the table and
    // the call state have changed.
    v = udp_connect_values();
    EXPECT_TRUE(v.has_call_table);
    EXPECT_EQ(v.call_state, "CS_CONNECTED");
    const QString text = udp_connect_info_text(v);
    // The trunk prefix and the extension are joined with a dash: "9" and "2345" give 9-2345.
    EXPECT_TRUE(text.contains("<tel_ipphone>9-2345</tel_ipphone><call_state>CS_CONNECTED"));
    free_phone_users();
}
