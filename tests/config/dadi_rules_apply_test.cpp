// The rule application: a table of rule cases, the settings cache on real files, an empty and a
// full rule set, stability of a second run, error isolation and the single published snapshot.
#include "config/dadi_rules_apply.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <atomic>
#include <functional>
#include <thread>

#include "config/dadi_config.h"
#include "config/dadi_rules.h"
#include "config/dadi_rules_globals.h"
#include "config/names_search.h"
#include "core/builtin_keys.h"
#include "core/process_state.h"
#include "log_capture.h"

namespace {

using C = TNY_dadi_config;

// Names of the fields whose values differ between two settings objects.
template <class T>
bool same_value(const T& a, const T& b) {
    // A type without an equality operator counts as equal, so a change in such a field goes
    // unnoticed by differing_fields. Give a new field type an operator== if these comparisons are
    // to cover it.
    if constexpr (requires { a == b; })
        return a == b;
    else
        return true;
}

// Walks the field list through the preprocessor, so a field added to config_fields.def is compared
// without any change here. An empty result means that no comparable difference was found.
QStringList differing_fields(const C& a, const C& b) {
    QStringList out;
// The three macros must be defined before the include, which expands one comparison per declared
// field, and undefined after it so that another include can give them a new meaning.
#define NY_KEY(type, name, def, sec, key, form, rdef) \
    if (!same_value(a.name, b.name)) out << QStringLiteral(#name);
// Such a line has no type and adds a further key for an already declared field; expanding it to
// nothing keeps that field from being reported twice.
#define NY_MORE(name, sec, key, form, rdef)
#define NY_FIELD(type, name, def) \
    if (!same_value(a.name, b.name)) out << QStringLiteral(#name);
#include "config/config_fields.def"
#undef NY_KEY
#undef NY_MORE
#undef NY_FIELD
    // These lists are compared by hand through member pointers. They all report the same text
    // FC_list, so a failure shows that one of them differs but not which.
    for (auto list : {&C::FC_focus_work_times, &C::FC_listview_search, &C::FC_org_etc_groups,
                      &C::FC_transfer_numbers, &C::FC_did_blocks, &C::FC_kill_programs,
                      &C::FC_env_msg_block_user, &C::FC_time_zones, &C::FC_inner_groups})
        if (a.*list != b.*list) out << QStringLiteral("FC_list");
    return out;
}

// A missing file and an empty file both give an empty array, which is why the empty-rule test also
// asks whether the cache file exists.
QByteArray read_file(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Holds the rule list and the environment that get_rules_on works with. A test adds rows with add,
// calls run and looks at the returned settings and at the process-wide values the run sets.
struct RulesApply : ::testing::Test {
    QTemporaryDir dir;
    TNY_dadi_rules rules;
    TNY_rules_apply_env env;

    void SetUp() override {
        reset_process_state();
        reset_rules_globals();
        set_office_ip_prefixes({});
        set_own_user_id(QStringLiteral("u01"));
        set_own_group_code(QStringLiteral("G1"));
        set_org_tab4({}, {});
        QDir(dir.path()).mkpath(QStringLiteral("data"));
        env.data_dir = dir.filePath(QStringLiteral("data"));
        // This folder is named but not created; the run itself has to make it, which the
        // empty-rule test checks.
        env.program_data_dir = dir.filePath(QStringLiteral("prog"));
        env.local_ips = QStringLiteral("10.9.9.9");
    }
    // Cleans up after the test as well, so that tests of other fixtures in the same process do not
    // meet leftovers.
    void TearDown() override {
        reset_process_state();
        reset_rules_globals();
        set_org_tab4({}, {});
    }

    QString ini_path() const { return dir.filePath(QStringLiteral("nyx_config.ini")); }
    QString cache_path() const { return dir.filePath(QStringLiteral("data/nyx_env_set.dat")); }
    C fresh() const { return C(ini_path()); }

    // Adds one row as the server would deliver it. Codes may be added more than once, and several
    // cases depend on that. An empty language name means that the row applies in any language.
    void add(const char* code, const QString& v1 = {}, const QString& v2 = {},
             const QString& lang = {}) {
        auto e = std::make_unique<TNY_dadi_rule_data>();
        e->func_code = QLatin1String(code);
        e->func_value1 = v1;
        e->func_value2 = v2;
        e->lang_name = lang;
        e->allow_dup = -1;
        e->rule_code = QStringLiteral("R1");
        rules.Add_function(e);
    }

    // Takes the settings by value, so the caller's object stays as it was and the result must be
    // picked up from the return value. Process-wide values are changed all the same, and some
    // tests call run for those alone.
    C run(C c) {
        bool skin = false;
        get_rules_on(c, rules, true, skin, env);
        return c;
    }
    C run() { return run(fresh()); }
};

// ---- cases drawn from the rule families -----------------------------------------------------

struct RuleCase {
    const char* name;
    // Prepares the case by adding rows to the fixture; it may also set process-wide values that
    // the rules look at.
    std::function<void(RulesApply&)> rules;
    std::function<void(const C&)> check;
};

TEST_F(RulesApply, RuleCases) {
    const auto s = [](const char* t) { return QString::fromUtf8(t); };
    const RuleCase cases[] = {
        // Company, organisation and presence states.
        {"page size raised to 20",
         [&](RulesApply& t) {
             t.add("FUNC_COMP_1", s("ACME"), s("CHAT_PAGE_DATA_COUNT=5,PAGE_COUNT=x"));
         },
         [](const C& c) {
             // The page counts are process-wide values, not settings fields. The sent 5 is below
             // the minimum and becomes 20, and the x that is no number leaves the count at 10.
             EXPECT_EQ(chat_page_data_count, 20);
             EXPECT_EQ(fetch_page_count, 10);
             EXPECT_EQ(c.Env_comp_company, QStringLiteral("ACME"));
         }},
        {"page size taken when larger",
         [&](RulesApply& t) {
             t.add("FUNC_COMP_1", s("ACME"), s("CHAT_PAGE_DATA_FIRST_COUNT=35"));
         },
         [](const C&) { EXPECT_EQ(chat_page_data_first_count, 35); }},
        {"separator chr(7)", [&](RulesApply& t) { t.add("FUNC_COMP_20", s("SEP=chr(7)")); },
         [](const C& c) { EXPECT_EQ(c.Env_use_gbl_name_sep, QChar(7)); }},
        {"separator semicolon", [&](RulesApply& t) { t.add("FUNC_COMP_20", s("SEP=;")); },
         [](const C& c) { EXPECT_EQ(c.Env_use_gbl_name_sep, QChar(u';')); }},
        {"separator absent", [&](RulesApply& t) { t.add("FUNC_COMP_20", s("KIND=korean")); },
         [](const C& c) {
             // A rule without SEP does not leave the constructed semicolon in place but switches
             // to the vertical bar. The KIND text is stored in capitals.
             EXPECT_EQ(c.Env_use_gbl_name_sep, QChar(u'|'));
             EXPECT_EQ(c.Env_use_gbl_name_lang, QStringLiteral("KOREAN"));
         }},
        {"profile edit assigned", [&](RulesApply& t) { t.add("FUNC_COMP_26"); },
         [](const C& c) {
             // A row without any values is still a rule: its presence alone switches both kinds of
             // profile change on.
             EXPECT_EQ(c.Env_comp_26, QStringLiteral("Assigned"));
             EXPECT_TRUE(c.Env_member_chg);
             EXPECT_TRUE(c.Env_member_chg_pass);
         }},
        {"first send-to-all line wins",
         [&](RulesApply& t) {
             t.add("FUNC_COMP_29", s("PART=SEND_ALL_MSG,TIME=09:00~18:30,COUNT=3"));
             t.add("FUNC_COMP_29", s("PART=send_all_msg,TIME=07:00~08:00,COUNT=9"));
         },
         [](const C& c) {
             // PART matches in any case, so both rows are recognised, yet the times and the count
             // come from the first one. The colon is removed, turning 09:00 into 0900. Each of the
             // two rows still adds its own INIT entry.
             EXPECT_EQ(c.Env_send_all_msg_time_fr, QStringLiteral("0900"));
             EXPECT_EQ(c.Env_send_all_msg_time_to, QStringLiteral("1830"));
             EXPECT_EQ(c.Env_send_all_msg_time_cnt, 3);
             EXPECT_EQ(c.FC_focus_work_apply, QStringList({"INIT", "INIT"}));
         }},
        {"blank state caption changes nothing; no VISIBLE hides",
         [&](RulesApply& t) {
             t.add("FUNC_STATE_3", s("   "), s("VISIBLE=TRUE"));
             t.add("FUNC_STATE_4", s("Meeting"), s("COLOR=1"));
         },
         [](const C& c) {
             // A caption of blanks only makes the whole row void, so state 3 keeps its visible
             // default. State 4 has a caption but no VISIBLE option, and that absence hides it.
             EXPECT_TRUE(c.Env_state_3_caption.isEmpty());
             EXPECT_TRUE(c.Env_state_3_visible);
             EXPECT_EQ(c.Env_state_4_caption, QStringLiteral("Meeting"));
             EXPECT_FALSE(c.Env_state_4_visible);
         }},
        {"no top node without its rule", [](RulesApply&) {},
         [](const C& c) { EXPECT_TRUE(c.Env_org_group_no_topnode); }},
        {"rule of another language ignored",
         [&](RulesApply& t) {
             // The row for another language stands first on purpose: if the language were ignored,
             // "other" could be taken in its place.
             t.add("FUNC_COMP_21", s("other"), {}, s("english"));
             t.add("FUNC_COMP_21", s("mine"), {}, {});
         },
         [](const C& c) { EXPECT_EQ(c.Env_comp_21, QStringLiteral("mine")); }},
        // Memos, chats, files, ciphers.
        {"memo groups match an added group ignoring case",
         [&](RulesApply& t) {
             // The user's main group G1 is not in A|B, so only the added group b can match, and
             // only if case is ignored. The code must not survive into the next case, which
             // expects no match.
             set_own_add_group_code(2, s("b"));
             t.add("FUNC_MSG_1", s("GROUPS=A|B"));
         },
         [](const C& c) { EXPECT_TRUE(c.Env_send_msg_yes); }},
        {"memo groups leave others out",
         [&](RulesApply& t) { t.add("FUNC_MSG_1", s("GROUPS=A|B")); },
         [](const C& c) { EXPECT_FALSE(c.Env_send_msg_yes); }},
        {"memo rule without values allows", [&](RulesApply& t) { t.add("FUNC_MSG_1"); },
         [](const C& c) { EXPECT_TRUE(c.Env_send_msg_yes); }},
        {"memo rule absent forbids", [](RulesApply&) {},
         [](const C& c) { EXPECT_FALSE(c.Env_send_msg_yes); }},
        {"largest file size merged",
         [&](RulesApply& t) {
             // Two rows with the same code are combined by taking the larger number, so the limit
             // is 20 and not the first row's 10.
             t.add("FUNC_FILE_2", s("10"));
             t.add("FUNC_FILE_2", s("20"));
         },
         [](const C& c) { EXPECT_EQ(c.Env_max_filesize, 20); }},
        {"file size not a number", [&](RulesApply& t) { t.add("FUNC_FILE_2", s("abc")); },
         [](const C& c) { EXPECT_EQ(c.Env_max_filesize, 0); }},
        {"MOBILE still enciphers files",
         [&](RulesApply& t) { t.add("FUNC_ENCRYPT_5", s("MOBILE")); },
         [](const C& c) { EXPECT_EQ(c.Env_file_encrypt_method, QStringLiteral("AES-256")); }},
        {"link key without KEY option", [&](RulesApply& t) { t.add("FUNC_ENCRYPT_1", s("k123")); },
         [](const C& c) {
             // Text without a KEY= part is taken whole as the key, and the second value then stays
             // empty instead of being derived from it.
             EXPECT_EQ(c.Env_link_encrypt_key, QStringLiteral("k123"));
             EXPECT_TRUE(c.Env_link_encrypt_iv.isEmpty());
         }},
        {"chat display kinds", [&](RulesApply& t) { t.add("FUNC_CHAT_11", s("1,3")); },
         [](const C& c) { EXPECT_EQ(c.Env_chat_display_kind_after, QStringLiteral("3")); }},
        {"server chat block words kept",
         [&](RulesApply& t) { t.add("FUNC_CHAT_12", s("foo,bar")); },
         [](const C& c) { EXPECT_EQ(c.Env_chat_block_words, QStringLiteral("foo,bar")); }},
        {"built-in chat block words without a list", [](RulesApply&) {},
         [](const C& c) {
             EXPECT_EQ(c.Env_chat_block_words, QString::fromUtf8("바보,멍청이,똥개"));
         }},
        {"web editor defaults",
         [&](RulesApply& t) {
             // The image settings of the editor are checked without any options in its own rule,
             // so both values come from defaults.
             t.add("FUNC_SVR_5", s("10.1.1.1"), s("8080"));
             t.add("FUNC_MSG_40");
         },
         [](const C& c) {
             EXPECT_EQ(c.Env_editor_img_tgt, QStringLiteral("(%TARGET_HOST%)"));
             EXPECT_TRUE(c.Env_editor_img_url.startsWith(QStringLiteral("http://")));
         }},
        // Phone, servers, remote control, SMS.
        {"no phone rule", [](RulesApply&) {},
         [](const C& c) {
             // Even with no phone rule the related settings get usable values: prefix 9, one
             // digit, 30 seconds and a system name. Only the permission is off.
             EXPECT_FALSE(c.Env_send_ipphone_yes);
             EXPECT_EQ(c.Env_send_ipphone_prefix, QStringLiteral("9"));
             EXPECT_EQ(c.Env_send_ipphone_prefix_count, 1);
             EXPECT_EQ(c.Env_send_ipphone_auto_anw_sec, 30);
             EXPECT_FALSE(c.Env_send_ipphone_alert_sysname.isEmpty());
         }},
        {"phone answer delay not a number",
         [&](RulesApply& t) {
             t.add("FUNC_VOICE_3", s("PBX"), s("ANSWER_SEC=x,HOLD=TRUE,PREFIX=0"));
         },
         [](const C& c) {
             // One unreadable option does not spoil the others: the delay x falls back to 30 while
             // HOLD and PREFIX from the same text are taken.
             EXPECT_TRUE(c.Env_send_ipphone_yes);
             EXPECT_TRUE(c.Env_send_ipphone_hold);
             EXPECT_EQ(c.Env_send_ipphone_auto_anw_sec, 30);
             EXPECT_EQ(c.Env_send_ipphone_prefix, QStringLiteral("0"));
         }},
        {"server address with non-numeric port",
         [&](RulesApply& t) { t.add("FUNC_SVR_1", s("10.0.0.5"), s("x")); },
         [](const C& c) {
             // The address is used although its port is not a number; the port alone falls back to
             // its default.
             EXPECT_EQ(c.Env_ns_ip, QStringLiteral("10.0.0.5"));
             EXPECT_EQ(c.Env_ns_port, 12571);
         }},
        {"remote server with options keeps its company",
         [&](RulesApply& t) {
             t.add("FUNC_SVR_7", s("10.0.0.7"), s("COMPANY=RC,PORT=x,RELAY_PORT=7001"));
         },
         [](const C& c) {
             // Each option is judged separately again: the bad PORT becomes 20000, while the
             // company and the relay port from the same text are kept.
             EXPECT_EQ(c.Env_rs_company, QStringLiteral("RC"));
             EXPECT_EQ(c.Env_rs_port, 20000);
             EXPECT_EQ(c.Env_rs_relay_port, 7001);
         }},
        {"remote control denied to the named user",
         [&](RulesApply& t) {
             t.add("FUNC_REMOTE_1", s("PATH=rc,IP=10.0.0.8"));
             t.add("FUNC_REMOTE_3", s("USERS=x|U01"));
         },
         // The closing step turns it on again: a program and an address are set.
         [](const C& c) { EXPECT_TRUE(c.Env_send_remote_yes); }},
        {"SMS length 0", [&](RulesApply& t) { t.add("FUNC_SMS_5", s("0")); },
         [](const C& c) { EXPECT_EQ(c.Env_send_sms_max_data, 80); }},
        // User rules.
        {"keep-alive raised", [&](RulesApply& t) { t.add("FUNC_USER_29", s("5")); },
         [](const C& c) { EXPECT_EQ(c.Env_user_keep_alive, 10); }},
        {"keep-alive lowered to the NS time-out",
         [&](RulesApply& t) { t.add("FUNC_USER_29", s("90")); },
         [](const C& c) {
             // Two limits apply and the lower bound has the last word. With a time-out of 60 the
             // sent 90 becomes 60; with a time-out of 5 it becomes 10, not 5.
             EXPECT_EQ(c.Env_user_keep_alive,
                       c.Env_ns_timeout < 10 ? 10 : std::min(90, c.Env_ns_timeout));
         }},
        {"keep-alive not a number", [&](RulesApply& t) { t.add("FUNC_USER_29", s("abc")); },
         [](const C& c) { EXPECT_EQ(c.Env_user_keep_alive, 10); }},
        {"search columns sorted",
         [&](RulesApply& t) {
             t.add("FUNC_USER_45");
             t.add("FUNC_USER_13");
         },
         [](const C& c) {
             // The rows were added in reverse, so the order shown comes from sorting. Each entry
             // joins the code and a number with a carriage return; without a value these codes get
             // 6 and 10, and a value replaces them, as the full rule set shows.
             EXPECT_EQ(c.FC_listview_search, QStringList({"FUNC_USER_13\r6", "FUNC_USER_45\r10"}));
             EXPECT_TRUE(c.Env_visible_tel_mobile);
         }},
        {"search kind all items wins",
         [&](RulesApply& t) {
             t.add("FUNC_USER_4");
             t.add("FUNC_USER_73");
         },
         [](const C& c) { EXPECT_EQ(c.Env_search_gubun, 1); }},
        {"search kind org groups after own list",
         [&](RulesApply& t) {
             t.add("FUNC_USER_73");
             t.add("FUNC_USER_7", s("ORG1"));
         },
         [](const C& c) {
             EXPECT_EQ(c.Env_search_gubun, 7);
             EXPECT_EQ(c.Env_ps_org_groups, QStringList{"ORG1"});
         }},
        {"popup width only", [&](RulesApply& t) { t.add("FUNC_USER_64", s("WIDTH=400")); },
         [](const C& c) {
             // Expected and actual width use the same scaling, so the case holds on any screen
             // scale. The phone popup follows the general width when it has no rule of its own.
             EXPECT_EQ(c.Env_popup_width, c.get_scale_factor(400));
             EXPECT_EQ(c.Env_popup_phone_width, c.Env_popup_width);
         }},
        {"department count of another value",
         [&](RulesApply& t) { t.add("FUNC_USER_161", s("7")); },
         [](const C& c) {
             // A value that is none of the special ones selects the plain variant, and the other
             // two flags must then stay off. The full rule set sends 0 and gets
             // Env_lower_all_user.
             EXPECT_TRUE(c.Env_lower_user);
             EXPECT_FALSE(c.Env_lower_all_user || c.Env_lower_group);
         }},
        // Message box, URLs, AI, permissions, REST.
        {"no AI rule", [](RulesApply&) {},
         [](const C& c) {
             // Without a rule the token falls back to the built-in one, so an empty field here
             // would mean that the fallback was lost.
             EXPECT_EQ(c.Env_api_token, builtin_keys()->api_token);
             EXPECT_FALSE(c.Env_ai_chat_summary);
         }},
        {"AI words any case",
         [&](RulesApply& t) { t.add("FUNC_AI_1", s("tok"), s("sum_chat_room")); },
         [](const C& c) {
             // The option words match in any case, and only the named function is switched on; the
             // others stay off.
             EXPECT_EQ(c.Env_api_token, QStringLiteral("tok"));
             EXPECT_TRUE(c.Env_ai_chat_summary);
             EXPECT_FALSE(c.Env_ai_msg_summary_list);
         }},
        {"failure pages apart",
         [&](RulesApply& t) {
             t.add("FUNC_URL_20", s("FAIL1=a,FAIL2=b,FAIL1_CODE=1,FAIL2_CODE=2"));
         },
         [](const C& c) {
             // FAIL1 is also the beginning of FAIL1_CODE, so option names must be matched whole. A
             // search by prefix could mix up the page and the code.
             EXPECT_EQ(c.Env_fail_url, QStringLiteral("a"));
             EXPECT_EQ(c.Env_fail_url2, QStringLiteral("b"));
             EXPECT_EQ(c.Env_fail_code2, QStringLiteral("2"));
         }},
        {"meeting switched off by V2",
         [&](RulesApply& t) { t.add("FUNC_URL_50", s("http://m"), s("false")); },
         [](const C& c) {
             // Switching the meeting off does not discard its address: the URL is stored and only
             // the use flag is cleared.
             EXPECT_EQ(c.Env_tandrel_con_join_url, QStringLiteral("http://m"));
             EXPECT_FALSE(c.Env_tandrel_con_use);
         }},
        {"file rule for everybody lets files go both ways",
         [&](RulesApply& t) { t.add("FUNC_FILE_1"); },
         [](const C& c) { EXPECT_TRUE(c.Env_send_file_yes && c.Env_download_file_yes); }},
        {"file rule naming others leaves downloading only",
         [&](RulesApply& t) { t.add("FUNC_FILE_1", s("USERS=u77|u78")); },
         [](const C& c) {
             // The rule exists but does not name u01. Its presence allows downloading, while
             // sending needs the user to be covered by it.
             EXPECT_FALSE(c.Env_send_file_yes);
             EXPECT_TRUE(c.Env_download_file_yes);
         }},
        {"capture rule lets the capture tool start",
         [&](RulesApply& t) { t.add("FUNC_USER_97", s("MULTI_SCREEN=TRUE")); },
         [](const C& c) { EXPECT_TRUE(c.Env_user_capture && c.Env_use_capture_multi); }},
        {"no capture rule, no capture", [](RulesApply&) {},
         [](const C& c) { EXPECT_FALSE(c.Env_user_capture); }},
        {"no file rule, no files", [](RulesApply&) {},
         [](const C& c) { EXPECT_FALSE(c.Env_send_file_yes || c.Env_download_file_yes); }},
        {"file permission needs file sending",
         [&](RulesApply& t) { t.add("FUNC_CLASS_1", s("FILE=TRUE,MEMBER=TRUE")); },
         [](const C& c) {
             // FUNC_CLASS_1 grants FILE, but no file rule allows sending, so the file permission
             // is taken back. MEMBER does not depend on it and stays granted.
             EXPECT_FALSE(c.Env_permit_file);
             EXPECT_TRUE(c.Env_permit_member);
         }},
        {"REST without PORT still closes the run",
         [&](RulesApply& t) { t.add("FUNC_NY_1", s("TENANT=t1")); },
         [](const C& c) {
             // A missing PORT gives 0 and must not end the run early: the last two values checked
             // here are set by the steps that complete a run.
             EXPECT_EQ(c.Env_rest_api_tenant, QStringLiteral("t1"));
             EXPECT_EQ(c.Env_rest_api_base_port, 0);
             EXPECT_EQ(c.Env_user_name_opt, QStringLiteral("10"));
             EXPECT_EQ(c.Env_chat_display_kind, QStringLiteral("0"));
         }},
        // Customer rules.
        {"auto close raised to 120", [&](RulesApply& t) { t.add("FUNC_KM_26", s("30")); },
         [](const C& c) { EXPECT_EQ(c.Env_messenger_auto_close, 120); }},
        {"auto close absent", [](RulesApply&) {},
         [](const C& c) { EXPECT_EQ(c.Env_messenger_auto_close, -1); }},
        {"unlimited size negative", [&](RulesApply& t) { t.add("FUNC_KM_31", s("-5")); },
         [](const C& c) { EXPECT_EQ(c.Env_unlimit_file_max_size, 0); }},
        {"unlimited size", [&](RulesApply& t) { t.add("FUNC_KM_31", s("700")); },
         [](const C& c) { EXPECT_EQ(c.Env_unlimit_file_max_size, 700); }},
        {"contact upload USE=false",
         [&](RulesApply& t) { t.add("FUNC_KM_27", s("USE=false,FONT_SIZE=12")); },
         [](const C& c) {
             // USE=false switches the function off, but the remaining options of the row are still
             // read. A row without USE switches it on, as in the full rule set.
             EXPECT_FALSE(c.Env_use_upload_contacts);
             EXPECT_EQ(c.Env_contacts_info_font_size, 12);
         }},
        {"memo block list compares exactly",
         [&](RulesApply& t) {
             // U01 and u01 count as different users in this list, unlike the memo groups above,
             // where case is ignored. The memo permission therefore stays on here and goes off in
             // the next case.
             t.add("FUNC_MSG_1");
             t.add("FUNC_ZELT_1", s("U01"));
         },
         [](const C& c) { EXPECT_TRUE(c.Env_send_msg_yes); }},
        {"memo block list names the user",
         [&](RulesApply& t) {
             t.add("FUNC_MSG_1");
             t.add("FUNC_ZELT_1", s("u01"));
         },
         [](const C& c) { EXPECT_FALSE(c.Env_send_msg_yes); }},
        {"always-on switches", [](RulesApply&) {},
         [](const C& c) {
             // No row is needed for these: the run sets both for every user.
             EXPECT_TRUE(c.Env_conference_yes);
             EXPECT_TRUE(c.Env_use_server_linekey);
         }},
    };
    // SetUp runs once for the whole table, so the loop has to clear the rules and the process-wide
    // values itself. The check must follow its run directly, because several checks read
    // process-wide values that the next run changes.
    for (const RuleCase& rc : cases) {
        SCOPED_TRACE(rc.name);
        rules.Clear();
        reset_rules_globals();
        rc.rules(*this);
        const C c = run();
        rc.check(c);
    }
}

// The fourth tab is kept in process-wide state. Once it has a name, a further rule does not
// replace it, so ORG8 leaves ORG9 in place; only a run with no such row empties it.
TEST_F(RulesApply, FourthTabKeptOnSecondRunUnlessListEmpty) {
    add("FUNC_ORG_15", QStringLiteral("ORG9"), QStringLiteral("Other"));
    C c = run();
    EXPECT_EQ(org_tab_name4(), QStringLiteral("ORG9"));
    rules.Clear();
    add("FUNC_ORG_15", QStringLiteral("ORG8"), QStringLiteral("Else"));
    // Feeds the earlier result back in, as a second rule delivery in a running program would.
    c = run(c);
    EXPECT_EQ(org_tab_name4(), QStringLiteral("ORG9"));
    rules.Clear();
    c = run(c);
    EXPECT_TRUE(org_tab_name4().isEmpty());
}

TEST_F(RulesApply, OfficeNetworkSwitchesFilePermissionOff) {
    add("FUNC_FILE_1");
    add("FUNC_CLASS_1", QStringLiteral("FILE=TRUE"));
    EXPECT_TRUE(run().Env_permit_file);
    set_office_ip_prefixes({QStringLiteral("10.9.9")});
    EXPECT_FALSE(run().Env_permit_file);
    EXPECT_EQ(office_ip(), QStringLiteral("10.9.9.9"));
    // The network is cleared first, so that the member class alone explains the last refusal.
    set_office_ip_prefixes({});
    set_own_member_class(QStringLiteral("9"));
    EXPECT_FALSE(run().Env_permit_file);
}

// ---- the settings cache ---------------------------------------------------------------------

TEST_F(RulesApply, SettingsCacheWritesOnlyNewVersions) {
    // A cache line is section, bar, key, this control character and the version, ended by CR LF.
    // The version is all the cache keeps; the value itself goes to the settings file.
    const QString bel(QChar(7));
    add("FUNC_COMP_6",
        QStringLiteral("TYPE=integer,SECTION=chat,IDENT=chat_ai_cnt,VALUE=42,VERSION=1"));
    add("FUNC_COMP_6",
        QStringLiteral("TYPE=STRING,SECTION=skin,IDENT=SKIN_name,VALUE=blue,VERSION=3"));
    add("FUNC_COMP_6", QStringLiteral("TYPE=COLOR,SECTION=x,IDENT=y,VALUE=1,VERSION=7"));
    // The run reports through this variable whether a skin setting was pushed. It is passed in
    // again as true later and comes back false, so the run sets it in both directions.
    bool skin = false;
    C c = fresh();
    get_rules_on(c, rules, true, skin, env);
    EXPECT_TRUE(skin);
    EXPECT_EQ(c.Env_chat_ai_cnt, 42);  // reloaded from the file after the write
    // The third row is remembered with its version although its COLOR value was not written to the
    // settings file, as the checks below show. The lines keep the order of the rows and the
    // spelling of the keys.
    EXPECT_EQ(read_file(cache_path()),
              ("chat|chat_ai_cnt" + bel + "1\r\nskin|SKIN_name" + bel + "3\r\nx|y" + bel + "7\r\n")
                  .toUtf8());
    const QByteArray ini = read_file(ini_path());
    EXPECT_TRUE(ini.contains("chat_ai_cnt=42"));
    EXPECT_FALSE(ini.contains("[x]"));

    // Equal versions write nothing: a user's later change stays.
    c.UpdateInteger(QStringLiteral("chat"), QStringLiteral("chat_ai_cnt"), 5);
    // The rules are unchanged, so every version equals the cached one and nothing is pushed. The
    // user's 5 must not go back to 42, and no skin change is reported.
    get_rules_on(c, rules, true, skin, env);
    EXPECT_FALSE(skin);
    EXPECT_TRUE(read_file(ini_path()).contains("chat_ai_cnt=5"));

    // A raised version writes again; a second line for the same key compares with the first.
    rules.Clear();
    // Version 2 is above the cached 1, so 43 is written. The second row has the same version as
    // the first and differs only in the case of the section, so its 44 no longer counts as newer.
    add("FUNC_COMP_6",
        QStringLiteral("TYPE=INTEGER,SECTION=CHAT,IDENT=chat_ai_cnt,VALUE=43,VERSION=2"));
    add("FUNC_COMP_6",
        QStringLiteral("TYPE=INTEGER,SECTION=chat,IDENT=chat_ai_cnt,VALUE=44,VERSION=2"));
    get_rules_on(c, rules, true, skin, env);
    EXPECT_TRUE(read_file(ini_path()).contains("chat_ai_cnt=43"));
    // The cache takes the spelling of the row that was applied, here CHAT in capitals.
    EXPECT_TRUE(read_file(cache_path()).startsWith(("CHAT|chat_ai_cnt" + bel + "2\r\n").toUtf8()));
    // Both lists serve only during the run and are empty afterwards, so entries cannot pile up
    // from one run to the next.
    EXPECT_TRUE(c.FC_env_settings.isEmpty());
    EXPECT_TRUE(c.FC_env_rule_settings.isEmpty());
}

TEST_F(RulesApply, KeysAndPushedValuesStayOutOfTheLog) {
    // The capture must exist before the rows are added and applied, or early log lines would
    // escape the search below.
    TLogCapture log;
    add("FUNC_ENCRYPT_1", QStringLiteral("KEY=link-secret-1"));
    add("FUNC_ENCRYPT_4", QStringLiteral("login-secret-2"));
    add("FUNC_COMP_6",
        QStringLiteral("TYPE=STRING,SECTION=sso,IDENT=sso_token,VALUE=token-secret-3,VERSION=1"));
    const C c = run();
    // Proves that the key rule really took effect; otherwise the log could lack the text merely
    // because the row was skipped.
    EXPECT_EQ(c.Env_link_encrypt_key, QStringLiteral("link-secret-1"));
    const QString all = log.lines().join(u'\n');
    for (const char* secret : {"link-secret-1", "login-secret-2", "token-secret-3"})
        EXPECT_FALSE(all.contains(QLatin1String(secret))) << secret;
    // The setting's name is still there to trace the push by.
    EXPECT_TRUE(all.contains(QLatin1String("sso_token"))) << all.toStdString();
}

// Without the forced-away rule the away time is the user's own choice, not the start value.
TEST_F(RulesApply, TheAwayTimeIsTheUsersChoiceWithoutTheForcedAwayRule) {
    C c = fresh();
    c.Env_empty = 7;  // 30 minutes
    // The result is dropped on purpose: only the process-wide away time matters here, and it must
    // follow the 7 in the settings, which stands for 30 minutes.
    run(c);
    EXPECT_EQ(away_time_ms.load(), 30 * 60 * 1000);
    // Once the rule is present its 2 minutes replace the user's 30, although c still holds the
    // same choice.
    add("FUNC_USER_39", QStringLiteral("2"));
    run(c);
    EXPECT_EQ(away_time_ms.load(), 2 * 60 * 1000);
}

// ---- whole runs -----------------------------------------------------------------------------

TEST_F(RulesApply, EmptyRuleSetLeavesResetValues) {
    C first = run();
    // The cache file is written even when there is nothing to remember. Existence is tested
    // separately because read_file gives the same result for a missing file.
    EXPECT_TRUE(QFile::exists(cache_path()));
    EXPECT_TRUE(read_file(cache_path()).isEmpty());
    EXPECT_TRUE(QFileInfo(env.program_data_dir + QStringLiteral("/dn_temporary")).isDir());
    EXPECT_FALSE(first.Env_download_file_yes || first.Env_send_file_yes || first.Env_user_capture);

    // Rule-controlled settings changed in between come back to their built-in values.
    C changed = first;
    // Gives each of these rule-controlled settings a value unlike the one a run without rules
    // leaves. Any that the next run fails to reset is named by differing_fields; a new
    // rule-controlled setting is worth adding here.
    changed.Env_comp_company = QStringLiteral("X");
    changed.Env_send_msg_yes = true;
    changed.Env_user_keep_alive = 77;
    changed.Env_popup_font_color = 1;
    changed.Env_api_token = QStringLiteral("old");
    changed.Env_send_ipphone_prefix = QStringLiteral("7");
    changed.Env_messenger_auto_close = 5;
    changed.Env_state_3_caption = QStringLiteral("x");
    changed.Env_max_filesize = 9;
    changed.Env_help_url = QStringLiteral("h");
    changed.FC_listview_search << QStringLiteral("x");
    changed.Env_use_gbl_name_sep = QChar(u'#');
    EXPECT_EQ(differing_fields(run(changed), first), QStringList());
}

// A realistic rule set of a few hundred rows across every family.
void add_full_rule_set(RulesApply& t) {
    const auto s = [](const char* x) { return QString::fromUtf8(x); };
    t.add("FUNC_COMP_1", s("ACME"), s("UNIQUE=acme,PAGE_COUNT=30,USE_MSG_FILE_LINK=TRUE"));
    t.add("FUNC_COMP_2", s("ACME Talk"));
    t.add("FUNC_COMP_3");
    t.add("FUNC_COMP_19", s("2,DESC"));
    t.add("FUNC_COMP_22", s("WIDTH1=90,END_ATTACH=TRUE"));
    // The blank before IN2 and the empty entry after it must both vanish, which leaves three
    // groups.
    t.add("FUNC_COMP_37", s("IN1, IN2,,IN3"));
    t.add("FUNC_COMP_39", s("DB_KIND=1,SQL_KIND=mssql"));
    t.add("FUNC_COMP_43", s("KST"), s("9"));
    t.add("FUNC_ORG_1", s("ORG001"), s("Company"));
    t.add("FUNC_ORG_6", s("1"), s("Mine"));
    t.add("FUNC_ORG_21", s("chat,dept"));
    for (int i = 1; i <= 7; ++i)
        t.add(qPrintable(QStringLiteral("FUNC_STATE_%1").arg(i)), QStringLiteral("S%1").arg(i),
              s("VISIBLE=TRUE"));
    t.add("FUNC_FILE_1", s("USERS=u01"));
    t.add("FUNC_FILE_2", s("500"));
    t.add("FUNC_MSG_1", s("RESERVED_MSG=TRUE"));
    t.add("FUNC_MSG_6", s("bad,worse"));
    t.add("FUNC_CHAT_1");
    t.add("FUNC_CHAT_12", s("x,y"));
    t.add("FUNC_ENCRYPT_2", s("AES"));
    t.add("FUNC_ENCRYPT_6", s("LZ"));
    t.add("FUNC_VIDEO_2", s("http://v"), s("o"));
    t.add("FUNC_VIDEO_5");
    t.add("FUNC_VOICE_3", s("PBX"), s("PREFIX=8,PREFIX_COUNT=1,HOLD=TRUE,ANSWER_SEC=5"));
    // Mixed forms on purpose: the hyphen in 02-123 is dropped, but the star in 031*4 is kept, and
    // the second value becomes the number of inner digits, 3.
    t.add("FUNC_VOICE_6", s("02-123,031*4"), s("3"));
    // B is added before A so that the expected list A, B can only come from sorting.
    t.add("FUNC_VOICE_20", s("B"), s("2"));
    t.add("FUNC_VOICE_20", s("A"), s("1"));
    t.add("FUNC_SVR_1", s("10.0.0.1"), s("12000"));
    t.add("FUNC_SVR_5", s("10.0.0.5"), s("8081"));
    t.add("FUNC_SMS_2", s("http://sms"), s("COMPANY=k,MAXSND=10,EDIT=TRUE"));
    t.add("FUNC_POLL_1", s("http://poll"));
    t.add("FUNC_USER_6");
    t.add("FUNC_USER_13", s("3"));
    t.add("FUNC_USER_14");
    t.add("FUNC_USER_29", s("20"));
    t.add("FUNC_USER_39", s("5"));
    t.add("FUNC_USER_64", s("WIDTH=300,HEIGHT=200,FONT_COLOR=clRed"));
    t.add("FUNC_USER_76", s("Item"));
    t.add("FUNC_USER_161", s("0"));
    t.add("FUNC_BOX_1");
    t.add("FUNC_URL_2", s("http://s1"), s("o1"));
    t.add("FUNC_URL_4", s("http://d"), s("o"));
    t.add("FUNC_URL_40", s("http://tr"), s("key"));
    t.add("FUNC_AI_1", s("token"), s("TR_CHAT_LINE"));
    t.add("FUNC_CLASS_1", s("FILE=TRUE"));
    t.add("FUNC_NY_1", s("TENANT=t,DOMAIN=d,VER=1,PORT=8443"));
    t.add("FUNC_KM_13", s("pdf,doc"));
    t.add("FUNC_KM_22", s("50"));
    t.add("FUNC_KM_27", s("FONT_COLOR=clBlue"));
    // Filler rows as a real rule set carries them: many codes no step reads, and repeats.
    for (int i = 0; i < 300; ++i)
        t.add(qPrintable(QStringLiteral("FUNC_EXTRA_%1").arg(i)), QStringLiteral("v%1").arg(i));
}

TEST_F(RulesApply, FullRuleSetAppliedAndStable) {
    add_full_rule_set(*this);
    const C once = run();
    // The unique name was sent as "acme"; the rule stores it in capitals.
    EXPECT_EQ(once.Env_comp_unique, QStringLiteral("ACME"));
    EXPECT_EQ(fetch_page_count, 30);
    EXPECT_EQ(main_program_title(), QStringLiteral("ACME Talk"));
    EXPECT_EQ(once.Env_treeview_sort_md, QStringLiteral("DESC"));
    EXPECT_EQ(once.FC_inner_groups, QStringList({"IN1", "IN2", "IN3"}));
    EXPECT_EQ(once.Env_save_sql_kind, 1);
    EXPECT_EQ(org_tab_opt(1), QStringLiteral("Company"));
    EXPECT_EQ(self_dept_tab, 1);
    // The option lists chat and dept only, so the third kind has to stay off.
    EXPECT_TRUE(once.Env_contacts_chat && once.Env_contacts_dept && !once.Env_contacts_coop);
    EXPECT_EQ(once.Env_state_7_caption, QStringLiteral("S7"));
    EXPECT_EQ(once.Env_send_file_users, QStringLiteral("u01"));
    // The file rule names the user: the closing step leaves sending and downloading on.
    EXPECT_TRUE(once.Env_send_file_yes && once.Env_download_file_yes);
    EXPECT_TRUE(once.Env_permit_file);
    EXPECT_EQ(once.Env_max_filesize, 500);
    EXPECT_TRUE(once.Env_send_msg_yes && once.Env_send_res_msg && once.Env_send_chat_yes);
    EXPECT_EQ(once.Env_msg_block_words, QStringLiteral("bad,worse"));
    EXPECT_EQ(once.Env_chat_block_words, QStringLiteral("x,y"));
    EXPECT_EQ(once.Env_compress_type, 1);
    EXPECT_TRUE(once.Env_send_video_con_yes && once.Env_send_video_opt_yes);
    EXPECT_EQ(once.Env_send_ipphone_prefix, QStringLiteral("8"));
    EXPECT_EQ(once.Env_send_ipphone_auto_anw_sec, 5);
    EXPECT_EQ(once.FC_did_blocks, QStringList({"02123", "031*4"}));
    EXPECT_EQ(once.Env_inner_count, 3);
    EXPECT_EQ(once.FC_transfer_numbers, QStringList({"A\r1", "B\r2"}));
    EXPECT_EQ(once.Env_ns_port, 12000);
    EXPECT_EQ(once.Env_http_port, 8081);
    EXPECT_EQ(once.Env_send_sms_method, 1);
    EXPECT_EQ(once.Env_send_sms_max_cnt, 10);
    EXPECT_EQ(once.Env_send_poll_url, QStringLiteral("http://poll"));
    EXPECT_EQ(once.Env_search_gubun, 3);
    // The value 3 sent with FUNC_USER_13 replaces the 6 it has without one, while FUNC_USER_14 has
    // no value and gets 4.
    EXPECT_EQ(once.FC_listview_search, QStringList({"FUNC_USER_13\r3", "FUNC_USER_14\r4"}));
    // The same two limits as in the keep-alive cases: the sent 20 is cut to the time-out if that
    // is shorter, but never below 10.
    EXPECT_EQ(once.Env_user_keep_alive, std::max(10, std::min(20, once.Env_ns_timeout)));
    // The forced-away rule is part of this set, so the setting and the process-wide away time have
    // to agree.
    EXPECT_EQ(away_time_ms.load(), once.get_empty_nm());
    // The colour name is turned into a number with red in the lowest byte.
    EXPECT_EQ(once.Env_popup_font_color, 0x0000FF);
    EXPECT_TRUE(once.Env_use_field1_hint);
    EXPECT_TRUE(once.Env_lower_all_user);
    EXPECT_TRUE(once.Env_use_inout_box && once.Env_use_user_info_url && once.Env_use_translate);
    EXPECT_EQ(once.FC_search_urls, QStringList{"http://s1\ro1"});
    EXPECT_EQ(once.Env_api_token, QStringLiteral("token"));
    EXPECT_TRUE(once.Env_ai_chat_trans_line);
    EXPECT_EQ(once.Env_rest_api_base_port, 8443);
    EXPECT_EQ(once.Env_send_file_ext, QStringLiteral("PDF,DOC"));
    EXPECT_EQ(once.Env_notice_message_count, 50);
    EXPECT_TRUE(once.Env_use_upload_contacts);
    EXPECT_EQ(once.Env_contacts_info_font_color, QStringLiteral("clBlue"));

    // Applies the same rules to their own result. A step that appended to a list without emptying
    // it first, or that built on its earlier output, would show here as a named difference.
    EXPECT_EQ(differing_fields(run(once), once), QStringList());
}

// ---- publishing -----------------------------------------------------------------------------

TEST_F(RulesApply, ReadersSeeOldOrNewSettingsNeverAMix) {
    // Publishes a settings object first, because the reader thread dereferences config() from its
    // first pass on.
    create_config(ini_path());
    std::atomic<bool> stop{false};
    std::atomic<int> mixed{0}, reads{0};
    std::thread reader([&] {
        while (!stop) {
            // One call per pass: both fields are then read from the same published object. Two
            // calls could fall on either side of a publish and report a mix that no single object
            // ever had.
            const auto c = config();
            // The run sets both or neither; a half-applied object would show one alone.
            if (c->Env_comp_company.isEmpty() != c->Env_help_url.isEmpty()) ++mixed;
            ++reads;
        }
    });
    // Even rounds set both values and odd rounds clear both, so each round after the first swaps
    // between the two states the reader may see.
    for (int i = 0; i < 6; ++i) {
        rules.Clear();
        if (i % 2 == 0) {
            add("FUNC_COMP_1", QStringLiteral("ACME"));
            add("FUNC_URL_6", QStringLiteral("http://help"));
        }
        bool skin = false;
        get_rules(rules, true, skin, env);
        // get_rules has published its result by the time it returns, so the new state must be
        // visible at once in this thread.
        EXPECT_EQ(config()->Env_comp_company.isEmpty(), i % 2 == 1);
    }
    // The flag must be set before join, since the reader loops until it sees it.
    stop = true;
    reader.join();
    EXPECT_EQ(mixed.load(), 0);
    // Zero mixed objects would mean nothing if the reader had never made a pass.
    EXPECT_GT(reads.load(), 0);
    // Replaces the published object, whose path points into the temporary folder that is deleted
    // with this fixture.
    create_config({});
}

}  // namespace
