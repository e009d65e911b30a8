// Display names and the permission flags of user entries.
#include "model/list_rows.h"
#include "model_fixture.h"

using Names = ModelTest;

TEST_F(Names, BlankNameAndIdSuffix) {
    TNY_contacts_item* u = add_user("u1", "  ");
    // A name made only of blanks counts as no name, so "  " gives the placeholder with the id in
    // brackets.
    EXPECT_EQ(get_user_display_name(nullptr, u, 0, false, false), "No name[u1]");
    settings([](TNY_dadi_config& c) {
        // This setting alone adds nothing: the " <id>" suffix also needs the fourth argument to be
        // true, as the two calls for Kim below show.
        c.Env_view_user_id = true;
        c.Env_use_gbl_name = false;
    });
    TNY_contacts_item* x9 = add_user("x9", "");
    EXPECT_EQ(get_user_display_name(nullptr, x9, 0, true, false), "No name[x9] <x9>");
    EXPECT_EQ(get_user_display_name_group(nullptr, x9, 0, true, false), "No name[x9] <x9>");
    TNY_contacts_group_item row;
    row.Fuser_item = x9;
    row.Fuser_id = "x9";
    // With no user passed, the entry is taken from the row's Fuser_item, so the result matches the
    // direct call for x9.
    EXPECT_EQ(get_user_display_name(&row, nullptr, 0, true, false), "No name[x9] <x9>");
    // Blanks around a name are cut before the suffix is joined: " Kim " becomes "Kim <u1>".
    u->user_name = " Kim ";
    EXPECT_EQ(get_user_display_name(nullptr, u, 0, true, false), "Kim <u1>");
    EXPECT_EQ(get_user_display_name(nullptr, u, 0, false, false), "Kim");
    // The two system accounts keep a bare name although the setting and the argument that gave
    // "Kim <u1>" are both still on.
    for (const QString& id : {velmor_sys_chat_bot, velmor_sys_birthday}) {
        TNY_contacts_item* bot = add_user(id, "Bot");
        EXPECT_EQ(get_user_display_name(nullptr, bot, 0, true, false), "Bot");
    }
}

TEST_F(Names, NameKindAndDecorations) {
    TNY_contacts_item* u = add_user("u2", "Kim");
    u->user_gbl_name = "Kim G";
    u->user_payra_name = "Lead";
    settings([](TNY_dadi_config& c) {
        c.Env_use_gbl_name = false;
        c.Env_user_view_kind_local = 2;
    });
    EXPECT_EQ(get_user_display_name(nullptr, u, 0, false, false), "Kim");  // kind switch off
    // With the switch at "1" the local kind 2 set above takes effect and picks user_gbl_name, even
    // though Env_use_gbl_name is false.
    settings([](TNY_dadi_config& c) { c.Env_user_view_kind = "1"; });
    EXPECT_EQ(get_user_display_name(nullptr, u, 0, false, false), "Kim G");
    settings([](TNY_dadi_config& c) {
        c.Env_user_view_kind = "";
        // The kind is cleared first so that the base name is Kim again. Option "3" then puts
        // user_payra_name beside it when the third argument is 2.
        c.Env_user_name_opt = "3";
    });
    EXPECT_EQ(get_user_display_name(nullptr, u, 2, false, false), "Lead Kim");
    // The last argument wraps only the added "Lead" in font size marks; the name itself stays
    // plain.
    EXPECT_EQ(get_user_display_name(nullptr, u, 2, false, true),
              "/S_FONT_SIZE=-/Lead/E_FONT_SIZE/ Kim");
    settings([](TNY_dadi_config& c) { c.Env_chat_display_kind_after = "1"; });
    EXPECT_EQ(get_user_display_name(nullptr, u, 2, false, false), "Kim Lead");
    settings([](TNY_dadi_config& c) {
        c.Env_chat_display_kind_after = "";
        // Option "10" adds the id in parentheses. It stands after the name even with the
        // display-after setting cleared again.
        c.Env_user_name_opt = "10";
    });
    EXPECT_EQ(get_user_display_name(nullptr, u, 2, false, false), "Kim (u2)");
}

TEST_F(Names, PersonRowAndOwnUser) {
    settings([](TNY_dadi_config& c) { c.Env_use_gbl_name = false; });
    TNY_contacts_item* u = add_user("u3", "Kim");
    TNY_contacts_group_item row;
    row.Fuser_item = u;
    // The row's own name and rank win over the entry's: the entry says Kim, yet the result is
    // "Rank Row Name".
    row.Fnation_name = "Row Name";
    row.Fpaycl_name = "Rank";
    settings([](TNY_dadi_config& c) { c.Env_user_name_opt = "2"; });
    EXPECT_EQ(get_user_display_name(&row, nullptr, 2, false, false), "Rank Row Name");
    {
        // The own entry is written under the registry lock, and the block releases it before the
        // names are read below.
        TNY_registry_lock lock;
        self_contacts_item().user_name = "Me";
    }
    EXPECT_EQ(get_user_display_name(nullptr, nullptr, 0, false, false), "Me");
    // A third argument of 9 gives the own user's name whichever entry is passed: u is Kim, the
    // answer is "Me".
    EXPECT_EQ(get_user_display_name(nullptr, u, 9, false, false), "Me");
}

TEST_F(Names, NamesOfIds) {
    settings([](TNY_dadi_config& c) { c.Env_use_gbl_name = false; });
    for (int i = 1; i <= 7; ++i) add_user(QString("n%1").arg(i), QString("N%1").arg(i));
    // The last argument caps the number of names, so seven ids give five. A cap of 0, used below,
    // means no limit.
    EXPECT_EQ(get_user_names_of_ids(0, "n1|n2|n3|n4|n5|n6|n7|", ',', false, {}, 5),
              "N1,N2,N3,N4,N5");
    // An unknown id is dropped together with its separator, leaving no gap between N1 and N2.
    EXPECT_EQ(get_user_names_of_ids(0, "n1|zz|n2", ',', false, {}, 0), "N1,N2");
    // The fallback text is the result when no id in the list could be resolved.
    EXPECT_EQ(get_user_names_of_ids(0, "zz", ',', false, "Fallback", 0), "Fallback");
    TNY_contacts_item* d = find_contacts_item_of_id("n1");
    d->user_group_name = "Dev";
    // The company number is left empty so that the mobile number 010 fills the place after the
    // slash in "N1(Dev/010)".
    d->user_tel_company = "";
    d->user_tel_mobile = "010";
    settings([](TNY_dadi_config& c) {
        c.Env_chat_display_kind = "4";
        c.Env_user_name_opt = "0";
    });
    EXPECT_EQ(get_user_names_of_ids(1, "n1", ',', false, {}, 0), "N1(Dev/010)");
}

using Flags = ModelTest;

namespace {

// Registers an entry whose state is already set to 2. The tests here change the returned pointer's
// fields but do not delete it.
TNY_contacts_item* online_user(const QString& id) {
    auto* u = new TNY_contacts_item;
    u->user_id = id;
    u->user_state = 2;
    register_contacts_item(u, false);
    return u;
}

}  // namespace

TEST_F(Flags, BlockCodesAndStates) {
    settings([](TNY_dadi_config& c) {
        // These settings stay fixed for the whole loop, so that only the block code and the state
        // decide the flags.
        c.Env_use_save_option = 0;
        c.Env_use_chat_form = false;
        c.Env_use_send_block_msg = true;
        c.Env_send_file_yes = true;
    });
    struct Case {
        const char* block;
        int state;
        bool chat, memo;
    };
    // At state 2 an empty code leaves both open, "0" closes both, "1" closes chat and "2" closes
    // memos. With no code, state -9 closes only memos and state 9 only chat.
    const Case cases[] = {{"", 2, true, true},   {"0", 2, false, false}, {"1", 2, false, true},
                          {"2", 2, true, false}, {"", -9, true, false},  {"", 9, false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(QString("%1/%2").arg(c.block).arg(c.state).toStdString());
        // Block and state together make a distinct id for each case, such as "b02" or "b-9", so no
        // case meets an entry left by an earlier one.
        TNY_contacts_item* u = online_user(QString("b%1%2").arg(c.block).arg(c.state));
        u->user_block = c.block;
        u->user_state = c.state;
        // The flags are worked out from the entry's fields at this call, so it has to follow the
        // changes to block and state.
        set_user_enabled_flags(u);
        EXPECT_EQ(u->user_chat_enabled, c.chat);
        EXPECT_EQ(u->user_msg_enabled, c.memo);
    }
}

TEST_F(Flags, OwnUserGetsNoFileOrVideo) {
    settings([](TNY_dadi_config& c) {
        c.Env_send_file_yes = true;
        c.Env_send_video_yes = true;
    });
    TNY_contacts_item* other = online_user("other");
    // "me" is the own user's id in this fixture; both entries get identical fields, so the id
    // alone makes the difference.
    TNY_contacts_item* me = online_user("me");
    for (auto* u : {other, me}) {
        u->user_extstate = 1;
        set_user_enabled_flags(u);
    }
    EXPECT_TRUE(other->user_snd_file_enabled);
    EXPECT_TRUE(other->user_video_enabled);
    EXPECT_FALSE(me->user_snd_file_enabled);
    EXPECT_FALSE(me->user_video_enabled);
    other->user_extstate = 2;  // busy: no chat, no video bit
    // Calling again must also withdraw what an earlier call granted: the video flag was true above
    // and is false afterwards.
    set_user_enabled_flags(other);
    EXPECT_FALSE(other->user_chat_enabled);
    EXPECT_FALSE(other->user_video_enabled);
}

TEST_F(Flags, ChatStates) {
    EXPECT_TRUE(is_chat_state(false, 6));
    EXPECT_TRUE(is_chat_state(false, 2));
    // State 3 depends on the first argument: refused with false, accepted with true. States 0 and
    // 9 are refused even with true.
    EXPECT_FALSE(is_chat_state(false, 3));
    EXPECT_FALSE(is_chat_state(true, 0));
    EXPECT_FALSE(is_chat_state(true, 9));
    EXPECT_TRUE(is_chat_state(true, 3));
}

using Rules = ModelTest;

TEST_F(Rules, RuleListForms) {
    {
        TNY_registry_lock lock;
        auto& s = self_contacts_item();
        // The cases below lean on these own values: group G1 for the group rules, and ACME for the
        // rules that compare user_field5.
        s.user_group_code = "G1";
        s.user_field5 = "ACME";
    }
    const auto c = config();
    struct Case {
        QStringList list;
        // With START and LENGTH, a USERS rule compares a piece of the id: from position 2, counted
        // from 1, two characters of "1234" give "23". A START that is no number matches nobody.
        const char* id;
        const char* group;
        // A value that differs from the own ACME restricts under INOUT and USE_USER_FIELD5.
        // COMPANY compares the part before the semicolon, so "BETA;x" matches "BETA;y".
        const char* field5;
        bool restricted;
    };
    // In G1/G2|G3 the own group G1 stands before the slash, so people of G2 and G3 are restricted;
    // with G9 there the line does not apply. APPOINT_GROUP needs both the own group and the other
    // person's group in its list, while GROUPS looks only at the other person's.
    const Case cases[] = {
        {{}, "x", "G2", "", false},
        {{"Alice", "bob"}, "ALICE", "G2", "", true},  // plain ids, case ignored
        {{"Alice"}, "carol", "G2", "", false},
        {{"MASTER_DETAIL_GROUP=G1/G2|G3"}, "x", "G3", "", true},
        {{"MASTER_DETAIL_GROUP=G1/G2|G3"}, "x", "G4", "", false},
        {{"MASTER_DETAIL_GROUP=G9/G4"}, "x", "G4", "", false},
        {{"APPOINT_GROUP=G1|G5"}, "x", "G5", "", true},
        {{"APPOINT_GROUP=G7|G5"}, "x", "G5", "", false},  // own user not appointed
        {{"APPOINT_GROUP=USE_USER_FIELD5"}, "x", "G5", "OTHER", true},
        {{"APPOINT_GROUP=USE_USER_FIELD5"}, "x", "G5", "ACME", false},
        {{"GROUPS=G5|G6"}, "x", "G6", "", true},
        {{"GROUPS=G5|G6"}, "x", "G7", "", false},
        {{"USERS=ab|cd"}, "cd", "G7", "", true},
        {{"USERS=23", "START=2", "LENGTH=2"}, "1234", "G7", "", true},
        {{"USERS=23", "START=x", "LENGTH=2"}, "1234", "G7", "", false},
        {{"INOUT=user_field5"}, "x", "G7", "BETA", true},
        {{"INOUT=user_field5"}, "x", "G7", "ACME", false},
        {{"COMPANY=BETA;x|GAMMA"}, "x", "G7", "BETA;y", true},
        {{"COMPANY=BETA|"}, "x", "G7", "", false},  // an empty item restricts nobody
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.list.join(" / ").toStdString() + " " + k.id);
        EXPECT_EQ(is_user_in_rule_list(*c, false, k.list, k.id, k.group, "", "", "", k.field5),
                  k.restricted);
    }
}

TEST_F(Rules, RuleModeUsesInnerGroupsAndKindLine) {
    {
        TNY_registry_lock lock;
        self_contacts_item().user_group_code = "IN";
    }
    const QStringList list = {"INOUT=RULE"};
    // No inner groups are set yet, so the RULE mode restricts nobody.
    EXPECT_FALSE(is_user_in_rule_list(*config(), false, list, "x", "OUT", "", "", "", ""));
    settings([](TNY_dadi_config& c) { c.FC_inner_groups = {"IN"}; });
    // The own group IN is now an inner group, so a person of OUT is restricted while one of IN,
    // checked next, is not.
    EXPECT_TRUE(is_user_in_rule_list(*config(), false, list, "x", "OUT", "", "", "", ""));
    EXPECT_FALSE(is_user_in_rule_list(*config(), false, list, "x", "IN", "", "", "", ""));
    // A kind line names the file kinds still allowed: only file mode stays restricted.
    const QStringList with_kind = {"INOUT=RULE", "KIND=pdf|txt"};
    EXPECT_FALSE(is_user_in_rule_list(*config(), false, with_kind, "x", "OUT", "", "", "", ""));
    // The check above also has a side effect: it stores the KIND list, in capitals, in the
    // configuration, so this line must follow it.
    EXPECT_EQ(config()->Env_can_send_file_ext, "PDF|TXT");
    EXPECT_TRUE(is_user_in_rule_list(*config(), true, with_kind, "x", "OUT", "", "", "", ""));
}

TEST_F(Rules, FileExtensionsAndGroupLists) {
    EXPECT_FALSE(is_file_ext_in_list("", "PDF"));
    // An empty list accepts a file name with an extension, but an empty file name is refused even
    // when a list is given.
    EXPECT_TRUE(is_file_ext_in_list("a.pdf", ""));
    EXPECT_TRUE(is_file_ext_in_list("a.pdf", "TXT,PDF"));
    EXPECT_FALSE(is_file_ext_in_list("a.doc", "TXT,PDF"));
    EXPECT_TRUE(is_file_kind_allowed("a.doc", ""));
    // Here the listed extension is the one refused, for a path that does not exist, while the
    // unlisted .doc passes.
    EXPECT_FALSE(is_file_kind_allowed("/nonexistent/a.pdf", "PDF|TXT"));
    EXPECT_TRUE(is_file_kind_allowed("/nonexistent/a.doc", "PDF|TXT"));
    EXPECT_TRUE(is_in_group_list({}, "G", "", "", ""));
    // One matching field is enough: the group X is not listed, but B in a later argument is.
    EXPECT_TRUE(is_in_group_list({"A", "B"}, "X", "", "B", ""));
    // An empty list item must not match the empty arguments, or everybody without those fields
    // would count as listed.
    EXPECT_FALSE(is_in_group_list({"A", ""}, "X", "", "", ""));
}
