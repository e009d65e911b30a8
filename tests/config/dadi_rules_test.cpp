// The rule set: which received entries it takes, and the lookups the settings code reads.
#include "config/dadi_rules.h"

#include <gtest/gtest.h>

#include "config/dadi_button_groups.h"

namespace {

struct Row {
    const char* rule_code;
    const char* lang;
    const char* code;
    const char* v1;
    const char* v2;
    int allow_dup;
};

// Offers one entry; returns Add_function's answer.
bool offer(TNY_dadi_rules& rules, const Row& r) {
    auto e = std::make_unique<TNY_dadi_rule_data>();
    e->rule_code = QString::fromUtf8(r.rule_code);
    e->lang_name = QString::fromUtf8(r.lang);
    e->func_code = QString::fromUtf8(r.code);
    e->func_value1 = QString::fromUtf8(r.v1);
    e->func_value2 = QString::fromUtf8(r.v2);
    e->allow_dup = r.allow_dup;
    const bool taken = rules.Add_function(e);
    // Ownership follows the answer: a taken entry moved into the set, a refused one did not.
    EXPECT_EQ(taken, e == nullptr);
    return taken;
}

TNY_dadi_rules make(std::initializer_list<Row> rows) {
    TNY_dadi_rules rules;
    for (const Row& r : rows) offer(rules, r);
    return rules;
}

}  // namespace

TEST(DadiRules, DefaultRuleCodeIsMd5OfDefault) {
    EXPECT_EQ(default_rule_code(), QStringLiteral("5B39C8B553C821E7CDDC6DA64B5BD2EE"));
}

TEST(DadiRules, DuplicatePolicy) {
    const QString def = default_rule_code();
    const QByteArray d = def.toLatin1();

    // Non-numeric first entry with allow_dup 0: the second is dropped.
    auto text = make({});
    EXPECT_TRUE(offer(text, {"R1", "KOR", "FUNC_A", "Y", "", 0}));
    EXPECT_FALSE(offer(text, {"R2", "KOR", "FUNC_A", "N", "", 0}));
    ASSERT_EQ(text.Count(), 1);
    EXPECT_EQ(text.Items(0)->func_value1, QStringLiteral("Y"));

    // Numeric first entry from an ordinary rule group: both stay, the first wins find_func_code,
    // the merged value is the larger number.
    auto numeric =
        make({{"R1", "KOR", "FUNC_N", "5", "", 0}, {"R2", "KOR", "FUNC_N", "12", "", 0}});
    ASSERT_EQ(numeric.Count(), 2);
    EXPECT_EQ(numeric.find_func_code(QStringLiteral("kor"), QStringLiteral("FUNC_N"))->rule_code,
              QStringLiteral("R1"));
    QString v1, v2;
    numeric.find_func_code_value(true, QStringLiteral("KOR"), QStringLiteral("FUNC_N"), v1, v2);
    EXPECT_EQ(v1, QStringLiteral("12"));

    // Numeric first entry from the default group: overwritten in place, the set does not grow.
    auto over = make({{"R0", "KOR", "OTHER", "x", "", 0}});
    EXPECT_TRUE(offer(over, {d.constData(), "KOR", "FUNC_D", "1", "a", 0}));
    EXPECT_FALSE(offer(over, {"R9", "KOR", "FUNC_D", "7", "b", 0}));
    ASSERT_EQ(over.Count(), 2);
    EXPECT_EQ(over.Items(1)->rule_code, QStringLiteral("R9"));
    EXPECT_EQ(over.Items(1)->func_value1, QStringLiteral("7"));
    EXPECT_EQ(over.Items(1)->func_value2, QStringLiteral("b"));

    // allow_dup other than 0 always appends; languages are told apart exactly, the empty
    // language is a language of its own for the policy.
    auto dup = make({{"R1", "KOR", "FUNC_L", "a", "", -1}, {"R2", "KOR", "FUNC_L", "b", "", 0}});
    EXPECT_EQ(dup.Count(), 2);
    auto langs = make({{"R1", "", "FUNC_X", "a", "", 0},
                       {"R1", "KOR", "FUNC_X", "b", "", 0},
                       {"R1", "ENG", "FUNC_X", "c", "", 0},
                       {"R1", "eng", "FUNC_X", "d", "", 0}});
    EXPECT_EQ(langs.Count(), 3);
    EXPECT_EQ(langs.find_func_code(QStringLiteral("  JPN "), QStringLiteral("FUNC_X"))->func_value1,
              QStringLiteral("a"));
    EXPECT_EQ(langs.find_func_lang_code(QStringLiteral("JPN"), QStringLiteral("FUNC_X")), nullptr);
    EXPECT_EQ(langs.find_func_code(QStringLiteral("ENG"), QStringLiteral("func_x")), nullptr);

    langs.Clear();
    EXPECT_EQ(langs.Count(), 0);
}

TEST(DadiRules, SingleValue) {
    auto rules = make({{"R1", "KOR", "FUNC_M", "5", " w ", -1},
                       {"R2", "", "FUNC_M", "12", "", -1},
                       {"R3", "KOR", "FUNC_M", "7", "", -1},
                       {"R1", "KOR", "FUNC_Z", "0", "", -1},
                       {"R2", "KOR", "FUNC_Z", "-3", "", -1},
                       {"R1", "ENG", "FUNC_T", " text ", "", -1},
                       {"R2", "ENG", "FUNC_T", "later", "", -1}});
    QString v1 = QStringLiteral("stale"), v2 = QStringLiteral("stale");
    const TNY_dadi_rule_data* e =
        rules.find_func_code_value(false, QStringLiteral("KOR"), QStringLiteral("FUNC_M"), v1, v2);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->rule_code, QStringLiteral("R1"));
    EXPECT_EQ(v1, QStringLiteral("5"));
    EXPECT_EQ(v2, QStringLiteral("w"));

    // Merged: maximum of the numbers; a text value replaces the running one, untrimmed.
    e = rules.find_func_code_value(true, QStringLiteral("KOR"), QStringLiteral("FUNC_M"), v1, v2);
    EXPECT_EQ(e->rule_code, QStringLiteral("R3"));
    EXPECT_EQ(v1, QStringLiteral("12"));
    EXPECT_EQ(v2, QString());  // the later empty texts replace " w "
    rules.find_func_code_value(true, QStringLiteral("KOR"), QStringLiteral("FUNC_Z"), v1, v2);
    EXPECT_EQ(v1, QString());
    rules.find_func_code_value(true, QStringLiteral("ENG"), QStringLiteral("FUNC_T"), v1, v2);
    EXPECT_EQ(v1, QStringLiteral("later"));

    EXPECT_EQ(
        rules.find_func_code_value(true, QStringLiteral("KOR"), QStringLiteral("NONE"), v1, v2),
        nullptr);
    EXPECT_TRUE(v1.isEmpty() && v2.isEmpty());
}

TEST(DadiRules, SeveralValues) {
    auto rules = make({{"R1", "KOR", "LIST", "a, ,b", "", -1},
                       {"R1", "KOR", "LIST", "", "", -1},
                       {"R1", "KOR", "PAIR", "ten", "10", -1},
                       {"R1", "KOR", "PAIR", "two", "2", -1},
                       {"R1", "KOR", "PAIR", "none", "", -1},
                       {"R1", "KOR", "PAIR", "x", "2", -1}});
    QStringList out{QStringLiteral("old")};
    rules.find_func_code_values(QStringLiteral("KOR"), QStringLiteral("LIST"), out, false, false,
                                QStringLiteral(","));
    EXPECT_EQ(out, (QStringList{QStringLiteral("a"), QStringLiteral("b"), QString()}));

    rules.find_func_code_values(QStringLiteral("KOR"), QStringLiteral("PAIR"), out, false, false,
                                QString());
    EXPECT_EQ(out.first(), QStringLiteral("ten\r10"));
    rules.find_func_code_values(QStringLiteral("KOR"), QStringLiteral("PAIR"), out, false, true,
                                QString());
    EXPECT_EQ(out, (QStringList{QStringLiteral("none"), QStringLiteral("two\r2"),
                                QStringLiteral("x\r2"), QStringLiteral("ten\r10")}));
    // Agubun true leaves the second value out.
    rules.find_func_code_values(QStringLiteral("KOR"), QStringLiteral("PAIR"), out, true, false,
                                QString());
    EXPECT_EQ(out.first(), QStringLiteral("ten"));

    rules.find_func_code_values(QStringLiteral("KOR"), QStringLiteral("NONE"), out, false, false,
                                QString());
    EXPECT_TRUE(out.isEmpty());
}

TEST(DadiRules, CommaListAndKindName) {
    TNY_dadi_rules rules;
    QStringList out{QStringLiteral("old")};
    rules.find_func_sep_values(QStringLiteral("02-123-4567, ,*12#3a"), out, false,
                               QLatin1Char(','));
    EXPECT_EQ(out, (QStringList{QStringLiteral("021234567"), QStringLiteral("*12#3")}));
    rules.find_func_sep_values(QStringLiteral(" a ,,b"), out, true, QLatin1Char(';'));
    EXPECT_EQ(out, (QStringList{QStringLiteral(" a "), QStringLiteral("b")}));

    auto e = std::make_unique<TNY_dadi_rule_data>();
    e->lang_name = QStringLiteral("ENG");
    e->func_code = QStringLiteral("K1");
    e->func_kind = QStringLiteral("MENU");
    e->func_name = QStringLiteral("Help");
    e->func_value1 = QStringLiteral(" v1 ");
    e->func_value2 = QStringLiteral("v2");
    ASSERT_TRUE(rules.Add_function(e));
    QString v1 = QStringLiteral("x"), v2 = QStringLiteral("y");
    rules.find_func_kind_name_value(QStringLiteral("MENU"), QStringLiteral("Help"), v1, v2);
    EXPECT_EQ(v1, QStringLiteral(" v1 "));
    EXPECT_EQ(v2, QStringLiteral("v2"));
    rules.find_func_kind_name_value(QStringLiteral("MENU"), QStringLiteral("help"), v1, v2);
    EXPECT_TRUE(v1.isEmpty() && v2.isEmpty());
}

TEST(DadiRules, LoadedRuleCodes) {
    set_loaded_rule_codes(QStringLiteral("R1\aR2\a"));
    EXPECT_EQ(loaded_rule_codes(), QStringLiteral("R1\aR2\a"));
    set_loaded_rule_codes({});
    EXPECT_TRUE(loaded_rule_codes().isEmpty());
}

TEST(DadiRules, ButtonGroupsFromRules) {
    const QString def = QString::fromUtf16(kDefaultServiceGroupCode);
    const QByteArray d = def.toUtf8();
    auto rules = make({{"R1", "KOR", "G_NEW", "FUNCTION BUTTON", "svc_tab=true", -1},
                       {"R1", "ENG", "G_OTHER_LANG", "FUNCTION BUTTON", "", -1},
                       {"R1", "KOR", "G_OLD", "COUNT BUTTON", "", -1},
                       {"R1", "", d.constData(), "FUNCTION BUTTON", "", -1},
                       {"R1", "KOR", "G_CNT", "COUNT BUTTON", "SVC_TAB=TRUE", -1}});
    TNY_dadi_button_group_list groups;
    groups.add_service_tab(def, QStringLiteral("Service"));
    auto old = std::make_unique<TNY_dadi_button_group_info>();
    old->Fbtn_code = QStringLiteral("G_OLD");
    old->Fbtn_ver = QStringLiteral("7");
    old->Fbtn_order = QStringLiteral("00042");
    old->Fbtn_filname_ini = QStringLiteral("G_OLD_ver_7.dat");
    old->Fbtn_del_yn = true;
    old->Fbtn_svc_tab = true;
    ASSERT_TRUE(groups.Add_button(QStringLiteral("G_OLD"), old));

    rules.find_func_btn_values(QStringLiteral("KOR"), QStringLiteral("FUNCTION BUTTON"), groups);
    rules.find_func_btn_values(QStringLiteral("KOR"), QStringLiteral("COUNT BUTTON"), groups);

    ASSERT_EQ(groups.Count(), 4);  // default, G_OLD, G_NEW, G_CNT; no other language
    const TNY_dadi_button_group_info* g = groups.Find_button(QStringLiteral("G_NEW"));
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->Fbtn_kind, utfk_func);
    EXPECT_EQ(g->Fbtn_order, QStringLiteral("00001"));
    EXPECT_TRUE(g->Fbtn_new);
    EXPECT_EQ(g->Fbtn_ver, QStringLiteral("1"));
    EXPECT_EQ(g->Fbtn_filname_ini, QStringLiteral("G_NEW_ver_1.dat"));
    EXPECT_EQ(g->Fbtn_filname_zip, QStringLiteral("G_NEW.zip"));
    EXPECT_TRUE(g->Fbtn_svc_tab);
    EXPECT_EQ(groups.Find_button(QStringLiteral("G_CNT"))->Fbtn_order, QStringLiteral("00005"));
    EXPECT_EQ(groups.Find_button(QStringLiteral("G_CNT"))->Fbtn_kind, utfk_count);

    // A known group keeps version, order and files; kind, mark and tab flag are refreshed.
    g = groups.Find_button(QStringLiteral("G_OLD"));
    EXPECT_EQ(g->Fbtn_kind, utfk_count);
    EXPECT_EQ(g->Fbtn_ver, QStringLiteral("7"));
    EXPECT_EQ(g->Fbtn_order, QStringLiteral("00042"));
    EXPECT_EQ(g->Fbtn_filname_ini, QStringLiteral("G_OLD_ver_7.dat"));
    EXPECT_FALSE(g->Fbtn_del_yn);
    EXPECT_FALSE(g->Fbtn_svc_tab);
    // The default service group keeps its tab flag although the rule does not ask for it.
    EXPECT_TRUE(groups.Find_button(def)->Fbtn_svc_tab);
}
