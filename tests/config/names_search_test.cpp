// Names in the UI language, department paths, state and call captions, tabs, the organisation
// menu, search kinds and block words, time zones and the alert-group rebuild.
#include "config/names_search.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "config/alert_group_list.h"
#include "config/dadi_config.h"
#include "core/cipher_hash.h"
#include "core/date_time.h"
#include "core/folders.h"
#include "core/process_state.h"
#include "core/text_lookup.h"

namespace {

const QString kKorEng = QStringLiteral("김철수;Kim Chulsoo");

TNY_dadi_config lang_config(const QString& ui, bool multi = true,
                            const QString& langs = QStringLiteral("korean|english|japanese")) {
    TNY_dadi_config c;
    c.Env_language_name = ui;
    c.Env_use_gbl_name_multi = multi;
    c.Env_use_gbl_name_lang = langs;
    return c;
}

TEST(NamesSearch, MultiLangNamePicksTheUiLanguageField) {
    struct Case {
        QString ui, text;
        bool multi;
        QString langs, expected;
    } cases[] = {
        {"english", kKorEng, true, "korean|english|japanese", "Kim Chulsoo"},
        {"English", kKorEng, true, " Korean | ENGLISH ", "Kim Chulsoo"},
        {"korean", kKorEng, true, "korean|english|japanese", QStringLiteral("김철수")},
        {"french", kKorEng, true, "korean|english|japanese", QStringLiteral("김철수")},
        // The UI field is blank: the first field stands in; here that is blank too.
        {"japanese", " 김 ;Kim; ", true, "korean|english|japanese", QStringLiteral("김")},
        {"korean", ";Kim", true, "korean|english|japanese", ""},
        {"english", "  Solo  ", true, "korean|english|japanese", "Solo"},
        {"english", "", true, "korean|english|japanese", ""},
        // One name and one other-language name: the second unless the languages match.
        {"english", kKorEng, false, "korean", "Kim Chulsoo"},
        {"KOREAN", kKorEng, false, "korean", QStringLiteral("김철수")},
        {"english", QStringLiteral("김;"), false, "korean", QStringLiteral("김;")},
        {"english", " Solo ", false, "korean", "Solo"},
    };
    for (const Case& t : cases) {
        const TNY_dadi_config c = lang_config(t.ui, t.multi, t.langs);
        EXPECT_EQ(get_multi_lang_name(c, t.text), t.expected)
            << t.ui.toStdString() << " " << t.text.toStdString();
    }
    TNY_dadi_config slash = lang_config(QStringLiteral("english"));
    slash.Env_use_gbl_name_sep = u'/';
    EXPECT_EQ(get_multi_lang_name(slash, QStringLiteral("가/Ga")), QStringLiteral("Ga"));
}

TEST(NamesSearch, GblNameByLanguageMode) {
    EXPECT_EQ(get_gbl_name(lang_config("english"), kKorEng, "x"), "Kim Chulsoo");
    EXPECT_EQ(get_gbl_name(lang_config("english"), "Solo", "x"), "Solo");
    EXPECT_EQ(get_gbl_name(lang_config("english", false), "Solo", "x"), "Solo");
    EXPECT_EQ(get_gbl_name(lang_config("korean", false, "korean"), kKorEng, "Kim"), kKorEng);
    const TNY_dadi_config all = lang_config("english", false, "all");
    EXPECT_EQ(get_gbl_name(all, kKorEng, "Kim"), kKorEng + "(Kim)");
    EXPECT_EQ(get_gbl_name(all, kKorEng, "  "), kKorEng);
    const TNY_dadi_config other = lang_config("english", false, "korean");
    set_own_gbl_name({});
    EXPECT_EQ(get_gbl_name(other, kKorEng, "Kim"), kKorEng);
    set_own_gbl_name("Me");
    EXPECT_EQ(get_gbl_name(other, kKorEng, "Kim"), "Kim");
    set_own_gbl_name({});
}

TEST(NamesSearch, PullGroupNameShowsTheUpperLevels) {
    const TNY_dadi_config c = lang_config("english");
    struct Case {
        QString path, expected;
    } cases[] = {
        {"HQ/Sales/Team1", "HQ > Sales "},
        {"HQ/Sales/Team1/", "HQ > Sales "},
        {"HQ/", "HQ "},
        {QStringLiteral("본사;HQ||영업;Sales||1팀;Team1"), "HQ > Sales "},
        {"Alone", ""},
        {"", ""},
    };
    for (const Case& t : cases)
        EXPECT_EQ(remake_pull_group_name(c, t.path), t.expected) << t.path.toStdString();
}

TEST(NamesSearch, StateAndCallCaptions) {
    TNY_dadi_config c = lang_config("english");
    c.Env_state_0_caption = QStringLiteral("온라인;Online");
    c.Env_state_7_caption = "Lunch";
    c.Env_state_10_caption = "Meeting";
    EXPECT_EQ(get_state_name(c, 0), "Online");
    EXPECT_EQ(get_state_name(c, 8), "Lunch");
    EXPECT_EQ(get_state_name(c, 13), "Meeting");
    EXPECT_EQ(get_state_name(c, 1), dictionary_text(21002));
    EXPECT_EQ(get_state_name(c, 7), dictionary_text(21008));
    EXPECT_EQ(get_state_name(c, 9), "9");
    EXPECT_EQ(get_state_name(c, -1), "-1");
    c.Env_state_7_caption.clear();
    EXPECT_EQ(get_state_name(c, 8), dictionary_text(21009));

    EXPECT_EQ(get_call_state_name("PickUp"), dictionary_text(10000166));
    EXPECT_EQ(get_call_state_name("pickupfrom"), dictionary_text(10000171));
    EXPECT_EQ(get_call_state_name("Ringing"), "Ringing");
}

TEST(NamesSearch, GroupCountsTitleAndSwitches) {
    struct Group {
        QString Flower_all_user = "30", Flower_user = "5", Flower_group = "2";
    } g;
    TNY_dadi_config c;
    EXPECT_EQ(get_group_user_count(c, g), "5");
    c.Env_lower_group = true;
    EXPECT_EQ(get_group_user_count(c, g), "2");
    c.Env_lower_all_user = true;
    EXPECT_EQ(get_group_user_count(c, g), "30");

    EXPECT_EQ(get_group_company_code("ZZ"), "9999");
    EXPECT_FALSE(is_halden_bank(c));
    c.Env_comp_unique = "DOVUREDIDI";
    EXPECT_TRUE(is_halden_bank(c));

    TNY_dadi_config t = lang_config("english");
    t.Env_program_title = QStringLiteral("메신저;Messenger");
    EXPECT_EQ(read_program_title(t), "Messenger");
    EXPECT_EQ(main_program_title(), QStringLiteral("메신저;Messenger"));
    t.Env_program_title = "  ";
    EXPECT_EQ(read_program_title(t), "TANDREL");
    EXPECT_EQ(t.Env_program_title, "TANDREL");
    set_main_program_title({});
}

TEST(NamesSearch, TabListsAndOrganisationMenu) {
    TNY_dadi_config c;
    add_chat_tab_list(c);
    ASSERT_EQ(c.FC_chat_tab_list.size(), 3u);
    EXPECT_EQ(c.FC_chat_tab_list[1].StringSub2, "chat_agile");
    EXPECT_EQ(c.FC_chat_tab_list[0].StringData, dictionary_text(800017));
    EXPECT_EQ(c.FC_chat_tab_list[0].typemedia, -1);
    c.Env_no_use_collab_tab = true;
    add_chat_tab_list(c);
    ASSERT_EQ(c.FC_chat_tab_list.size(), 2u);
    EXPECT_EQ(c.FC_chat_tab_list[1].StringSub2, "chat_open");
    add_msg_tab_list(c);
    ASSERT_EQ(c.FC_msg_tab_list.size(), 3u);
    EXPECT_EQ(c.FC_msg_tab_list[2].StringSub2, "msg_res");

    set_org_tab_name1("ORG777");
    add_org_tab_list(c);
    ASSERT_EQ(c.FC_org_tab_list.size(), 2u);
    EXPECT_EQ(c.FC_org_tab_list[0].StringSub2, "contacts");
    EXPECT_EQ(c.FC_org_tab_list[1].StringSub1, "ORG777");
    set_org_tab_name1("ORG002");

    // Tabs: contacts (skipped), org, the fourth tab (skipped), another.
    c.FC_org_tab_list.push_back(TNY_dadi_string_object(-1, "ORG009", "Fourth"));
    c.FC_org_tab_list.push_back(TNY_dadi_string_object(-1, "ORG010", QStringLiteral("가;Partner")));
    set_org_tab4("ORG009", "Fourth");
    c.Env_language_name = "english";
    c.FC_org_etc_groups = QStringList{"ORG004\r" + QStringLiteral("조직;Org A"), "ORG005\rOrg B"};

    TNY_menu_entry menu;
    for (int i = 0; i < 5; ++i) menu.add(QString::number(i), {}, {});
    int clicked = 0;
    make_org_popup_menu(c, true, menu, [&](TNY_menu_entry*) { ++clicked; });
    ASSERT_EQ(menu.Count(), 4);
    QStringList hints, captions;
    QList<int> tags;
    for (int i = 0; i < menu.Count(); ++i) {
        hints << menu.Items(i)->Hint;
        captions << menu.Items(i)->Caption;
        tags << org_menu_tag(menu.Items(i));
    }
    EXPECT_EQ(hints, QStringList({"ORG777", "ORG010", "ORG004", "ORG005"}));
    EXPECT_EQ(captions[1], "Partner");
    EXPECT_EQ(captions[2], "Org A");
    EXPECT_EQ(tags, QList<int>({2, 4, 5, 6}));
    menu.Items(0)->OnClick(menu.Items(0));
    EXPECT_EQ(clicked, 1);

    // Not full: the first three entries stay, the other groups follow from tag 3.
    make_org_popup_menu(c, false, menu, {});
    ASSERT_EQ(menu.Count(), 5);
    EXPECT_EQ(menu.Items(2)->Hint, "ORG004");
    EXPECT_EQ(org_menu_tag(menu.Items(3)), 3);
    set_org_tab4({}, {});
}

TEST(NamesSearch, SearchValuesByGubun) {
    set_own_user_id("me");
    set_own_group_code("G01");
    TNY_dadi_config c;
    c.Env_ps_org_groups = QStringList{"A", "B C", "D,E"};
    c.Env_ps_user_org_groups = QStringList{"X"};
    const QString bel(u'\x07');
    struct Case {
        int gubun, type;
        QString kind, keyword;
    } cases[] = {
        {1, 0, "ALL", "kim"},
        {1, 1, "ONLINE", "kim"},
        {1, 2, "OFFLINE", "kim"},
        {2, 0, "ID", "kim"},
        {3, 0, "NAME", "kim"},
        {4, 0, "ALL-GROUP", "me" + bel + "kim" + bel + "A,\"B C\",\"D,E\""},
        {5, 0, "kept", "kim"},
        {6, 0, "VIEW-GROUP", "me" + bel + "kim" + bel + "X"},
        {7, 0, "ALL-VIEW-GROUP", "me" + bel + "kim" + bel + "A,\"B C\",\"D,E\",X"},
        {8, 0, "ALL_GROUP_CODE", "KEY=kim\rGROUP_CODE=G01"},
    };
    for (const Case& t : cases) {
        c.Env_search_gubun = t.gubun;
        c.Env_search_type = t.type;
        QString kind = "kept", keyword;
        get_search_values(c, "kim", kind, keyword);
        EXPECT_EQ(kind, t.kind) << t.gubun;
        EXPECT_EQ(keyword, t.keyword) << t.gubun;
    }
    set_own_user_id({});
    set_own_group_code({});
}

TEST(NamesSearch, BlockWordsAndRemoteAutoAccept) {
    TNY_dadi_config c;
    EXPECT_FALSE(PL_search_check_block_words(c, "anything"));
    c.Env_search_block_words = "salary,,secret";
    EXPECT_TRUE(PL_search_check_block_words(c, "my salary 2024"));
    EXPECT_FALSE(PL_search_check_block_words(c, "top secret"));  // after the empty field
    EXPECT_FALSE(PL_search_check_block_words(c, "SALARY"));      // case counts
    c.Env_search_block_words = "a1,b2";
    EXPECT_TRUE(PL_search_check_block_words(c, "xb2x"));

    c.Env_auto_remote_yes = true;
    EXPECT_TRUE(get_auto_remote_yes(c, "anyone"));
    c.Env_auto_remote_yes_of_sender = true;
    EXPECT_TRUE(get_auto_remote_yes(c, "anyone"));  // no list: the plain switch
    c.Env_auto_remote_user_id = "boss, admin";
    EXPECT_TRUE(get_auto_remote_yes(c, "admin"));
    EXPECT_FALSE(get_auto_remote_yes(c, "anyone"));
    EXPECT_FALSE(get_auto_remote_yes(c, "Boss"));
}

TEST(NamesSearch, TimeZoneShiftsServerUtc) {
    TNY_dadi_config c;
    c.FC_time_zones = QStringList{"KST\r9:00", "IST\r5:30", "NST\r-3:30", "BAD\rx:y"};
    EXPECT_TRUE(is_time_zone(c, "PST").isEmpty());
    struct Case {
        QString code;
        double minutes;
    } cases[] = {{"KST", 540}, {"IST", 330}, {"NST", -210}, {"BAD", 0}};
    for (const Case& t : cases) {
        const QString stamp = is_time_zone(c, t.code);
        ASSERT_EQ(stamp.size(), 17) << t.code.toStdString();
        bool ok = false;
        const TDateTime got = stamp_to_datetime_plain(stamp.left(14), &ok);
        ASSERT_TRUE(ok);
        const double diff_s = (got - (server_utc_now() + t.minutes / 1440.0)) * 86400.0;
        EXPECT_LT(std::abs(diff_s), 5.0) << t.code.toStdString();
    }
}

TEST(NamesSearch, AlertVoiceRebuildsTheListFromTheSettingsFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath("nyx_config.ini");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[alert_voice]\r\n Mail =mail.wav\r\nNews=news.wav\r\n");
    f.close();
    TNY_dadi_config c(path);
    set_own_user_id("u01");
    dadi_alert_list().add_alert("old", "Old", 3, {});
    setup_alert_voice(c);
    TNY_dadi_alert_list& list = dadi_alert_list();
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(list.Items(0)->Fdb_group_id, "ALL_ALERT_GROUP_ID");
    EXPECT_EQ(list.Items(0)->Fgroup_name, dictionary_text(2461));
    EXPECT_EQ(list.Items(1)->Fgroup_name, "Mail");
    EXPECT_EQ(list.Items(1)->Fdb_group_id, hash_text("u01Mail", hash_md5, true));
    EXPECT_EQ(list.Items(2)->Ffile_name, get_program_dir(true) + "Sound/news.wav");
    list.Clear();
    set_own_user_id({});
}

}  // namespace
