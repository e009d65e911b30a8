// Phone-number rules: internal or outside, prefixes, trunk dial and display strings, each
// rule over a table of numbers.
#include "config/phone_rules.h"

#include <gtest/gtest.h>

#include "config/dadi_config.h"

namespace {

class PhoneRules : public ::testing::Test {
protected:
    void TearDown() override {
        set_own_tel_codes({}, {});
        set_phone_ready(false);
    }
    TNY_dadi_config c;
};

TEST_F(PhoneRules, InnerPhoneByDigitCountAndPrefix) {
    struct Case {
        const char* prefix;
        int count;
        const char* number;
        int expected;
    };
    const Case cases[] =
        {
            {"", 4, "4711", 0},   {"", 4, "47115", -1},   {"", 0, "47115", 0},
            {"9", 4, "94711", 0}, {"9", 4, "947115", -1}, {"9", 4, "4711", 0},
            {"", 4, "47-11", -1},  // the length rule counts the number as passed in
        };
    for (const Case& t : cases) {
        c.Env_send_ipphone_prefix = t.prefix;
        c.Env_inner_tel_count = t.count;
        EXPECT_EQ(is_inner_phone(c, t.number), t.expected) << t.prefix << " " << t.number;
    }
}

TEST_F(PhoneRules, DidBlocksGiveTheLastMatchingLength) {
    c.Env_inner_tel_count = 4;
    c.FC_did_blocks = {"02", "0212", "031"};
    int n = 0;
    EXPECT_TRUE(except_did(c, "021234567", &n));
    EXPECT_EQ(n, 4);
    EXPECT_TRUE(except_did(c, "0298765", &n));
    EXPECT_EQ(n, 2);
    EXPECT_FALSE(except_did(c, "0411", &n));
    EXPECT_EQ(n, -1);
    EXPECT_EQ(is_inner_phone(c, "02-1234-5678"), 4);
    EXPECT_EQ(is_inner_phone_except_phone(c, "0311234567"), 3);

    // Internal numbers after the DID prefix are removed.
    c.FC_did_blocks = {"0212"};
    c.FC_in_did_blocks = {"070"};
    c.FC_in_tel_blocks = {"5678", "a1"};
    EXPECT_TRUE(except_phone(c, "02125678"));
    EXPECT_TRUE(except_phone(c, "070A1"));
    EXPECT_FALSE(except_phone(c, "0705679"));
    EXPECT_EQ(is_inner_phone_except_phone(c, "0705678"), 0);
    EXPECT_EQ(is_inner_phone_except_phone(c, "0705679"), -1);

    c.FC_did_include_blocks = {"1588"};
    EXPECT_EQ(is_inner_phone(c, "15881234"), 4);
}

TEST_F(PhoneRules, PrefixAddAndRemove) {
    c.Env_send_ipphone_yes = true;
    const struct {
        const char* prefix;
        const char* number;
        const char* expected;
    } add[] = {{"0", "0107711", "00107711"},
               {"9", "0107711", "90107711"},
               {"9", "9107711", "9107711"},
               {"", "0107711", "0107711"}};
    for (const auto& t : add) {
        c.Env_send_ipphone_prefix = t.prefix;
        EXPECT_EQ(add_prefix_num(c, t.number), t.expected) << t.prefix << " " << t.number;
    }
    c.Env_send_ipphone_yes = false;
    c.Env_send_ipphone_prefix = "9";
    EXPECT_EQ(add_prefix_num(c, "0107711"), "0107711");

    EXPECT_EQ(no_prefix_num(c, "9-02-713-4576"), "027134576");
    EXPECT_EQ(no_prefix_num(c, "9123456789"), "9123456789");
    for (bool del : {false, true}) {
        c.Env_send_ipphone_prefix_del = del;
        EXPECT_EQ(no_prefix_num(c, "9471"), "9471");
    }
    c.Env_send_ipphone_prefix_del = true;
    EXPECT_EQ(no_prefix_num(c, "9123456789"), "123456789");
}

TEST_F(PhoneRules, CheckAddPrefixClassifiesAndCuts) {
    c.Env_send_ipphone_yes = true;
    c.Env_send_ipphone_prefix = "9";
    c.Env_send_ipphone_prefix_count = 1;
    c.Env_inner_tel_count = 4;
    c.Env_inner_count = 4;
    c.FC_did_blocks = {"02713"};
    QString result, in = "x";

    check_add_prefix_phone_num(c, false, "010-1234-5678", &result, false, &in);
    EXPECT_EQ(result, "901012345678");
    EXPECT_EQ(in, "0");
    check_add_prefix_phone_num(c, true, "4711", &result, false, &in);
    EXPECT_EQ(result, "4711");
    EXPECT_EQ(in, "1");
    // A DID number keeps its last Env_inner_count digits.
    check_add_prefix_phone_num(c, false, "027134576", &result, false, &in);
    EXPECT_EQ(result, "4576");
    EXPECT_EQ(in, "1");
    c.Env_inner_count = 0;
    check_add_prefix_phone_num(c, false, "027134576", &result, false, &in);
    EXPECT_EQ(result, "");

    // Prefix rules off: dial characters, with the prefix unless inner or manual.
    c.Env_send_ipphone_prefix_count = 0;
    in = "unchanged";
    check_add_prefix_phone_num(c, false, "010-1234-5678", &result, false, &in);
    EXPECT_EQ(result, "901012345678");
    check_add_prefix_phone_num(c, false, "010-1234-5678", &result, true, &in);
    EXPECT_EQ(result, "01012345678");
    EXPECT_EQ(in, "unchanged");
}

TEST_F(PhoneRules, TrunkDialAndDisplay) {
    TNY_person_phone p{"0212345678", "4711", "81", "3"};
    QString out;
    EXPECT_TRUE(add_trunk_num_dial(c, nullptr, false, &out).isEmpty());
    EXPECT_EQ(add_trunk_num_dial(c, &p, false, &out), "814711");
    c.Env_send_add_channel = true;
    EXPECT_EQ(add_trunk_num_dial(c, &p, false, &out), "8134711");
    EXPECT_EQ(out, "8134711");

    c.Env_send_same_no_trk = true;
    set_own_tel_codes("81", "3");
    EXPECT_EQ(add_trunk_num_dial(c, &p, true, &out), "0212345678");
    set_own_tel_codes("81", "5");  // other channel on the own trunk
    EXPECT_EQ(add_trunk_num_dial(c, &p, false, &out), "34711");
    set_own_tel_codes("82", "5");
    EXPECT_EQ(add_trunk_num_dial(c, &p, false, &out), "8134711");
    c.Env_send_add_channel = false;
    EXPECT_EQ(add_trunk_num_dial(c, &p, false, &out), "814711");

    EXPECT_EQ(add_trunk_num_display(c, &p, false, &out), "814711");
    set_own_tel_codes("81", "");
    EXPECT_EQ(add_trunk_num_display(c, &p, true, &out), "0212345678");
    c.Env_send_same_no_trk = false;
    EXPECT_EQ(add_trunk_num_display(c, &p, false, &out), "814711");
}

TEST_F(PhoneRules, TrunkTextsAreFormatted) {
    QString out;
    c.Env_send_add_channel = true;
    EXPECT_EQ(add_trunk_num_text(c, "02", "12", &out, "34567890"), "02-123456-7890");
    c.Env_send_add_channel = false;
    EXPECT_EQ(make_trunk_phone_text(c, "", "12", "01012345678"), "010-1234-5678");
    c.Env_user_no_format_tel = "ALL";
    EXPECT_EQ(make_trunk_phone_text(c, "", "", "01012345678"), "01012345678");

    EXPECT_EQ(add_local_trunk_dial(c, "81-0212345678"), "81-0212345678");
    c.Env_local_trunk = " 81 ";
    EXPECT_EQ(add_local_trunk_dial(c, "810212345678"), "0212345678");
}

TEST_F(PhoneRules, EnableIpphoneNeedsTheServer) {
    c.Env_send_ipphone_yes = true;
    EXPECT_FALSE(enable_ipphone(c));
    set_phone_ready(true);
    EXPECT_TRUE(enable_ipphone(c));
    c.Env_send_ipphone_no_func = true;
    EXPECT_FALSE(enable_ipphone(c));
}

}  // namespace
