// The literal encoders per dialect, the single ":name" pass and the named-query parameters.
#include "fetch/sql_literals.h"

#include <gtest/gtest.h>

TEST(SqlLiterals, TextLiteralPerDialect) {
    struct Case {
        TNY_fetch_DB_kind kind;
        QString in, out;
    } cases[] = {
        {fdk_postsql, "O'Brien", "E'O''Brien'"},
        // An escape string: a backslash cannot escape the closing quote, whatever the
        // server's standard_conforming_strings.
        {fdk_postsql, "a\\'; drop table t; --", "E'a\\\\''; drop table t; --'"},
        {fdk_oracle, "''", "''''''"},
        {fdk_mssql, "a\\b", "'a\\b'"},
        {fdk_mysql, "a\\'b", "'a\\\\''b'"},
        {fdk_postsql, QString::fromUtf8("한글"), QString::fromUtf8("E'한글'")},
    };
    for (const Case& c : cases) {
        bool ok = false;
        EXPECT_EQ(sql_text_literal(c.kind, c.in, &ok), c.out) << c.in.toStdString();
        EXPECT_TRUE(ok);
    }
    bool ok = true;
    EXPECT_EQ(sql_text_literal(fdk_postsql, QString("a") + QChar(0) + "b", &ok), "");
    EXPECT_FALSE(ok);
    EXPECT_EQ(sql_int_literal(-42), "-42");
}

TEST(SqlLiterals, OnePassValueCannotBreakOut) {
    // The key holds the name of a later token: a repeated find-and-replace would put the
    // second value inside the first literal and close it.
    const QString tmpl =
        "select * from t where line_key = :line_key and line_num_date > :fr_line_num_date "
        "limit :to_rows";
    TNY_sql_values values{{"line_key", QString("x' or ':fr_line_num_date")},
                          {"fr_line_num_date", QString("2024' or '1'='1")},
                          {"to_rows", qint64(20)}};
    QString out;
    ASSERT_TRUE(replace_sql_params(tmpl, fdk_postsql, values, out));
    EXPECT_EQ(out,
              "select * from t where line_key = E'x'' or '':fr_line_num_date' and "
              "line_num_date > E'2024'' or ''1''=''1' limit 20");
}

TEST(SqlLiterals, TokensCastsQuotesAndMissingValues) {
    TNY_sql_values values{{"a", QString("1")}, {"ab", qint64(7)}};
    const struct {
        QString in, out;
    } cases[] = {
        {":a,:ab", "'1',7"},                  // longest name wins
        {"x::text", "x::text"},               // casts untouched
        {"':a' || :a", "':a' || '1'"},        // the template's literal is not scanned
        {"'it''s :a' :a", "'it''s :a' '1'"},  // doubled quote inside the literal
        {":missing :a:", ":missing '1':"},    // unknown tokens and a bare colon stay
    };
    for (const auto& c : cases) {
        QString out;
        ASSERT_TRUE(replace_sql_params(c.in, fdk_oracle, values, out));
        EXPECT_EQ(out, c.out) << c.in.toStdString();
    }
    QString out = "stale", error;
    EXPECT_FALSE(replace_sql_params(":a", fdk_oracle, {{"a", QString(QChar(0))}}, out, &error));
    EXPECT_TRUE(out.isEmpty());
    EXPECT_FALSE(error.isEmpty());
}

TEST(SqlLiterals, NamedParamsBarAndCap) {
    QByteArray out;
    ASSERT_TRUE(build_named_params({{"ROOM_KEY", "r1"}, {"WORD", "a|b"}}, TNY_param_bar::strip,
                                   false, out));
    EXPECT_EQ(out, "ROOM_KEY=r1|WORD=ab");
    QString error;
    EXPECT_FALSE(build_named_params({{"KEY", "a|b"}}, TNY_param_bar::refuse, false, out, &error));
    EXPECT_TRUE(out.isEmpty());
    EXPECT_FALSE(build_named_params({{"K=", "a"}}, TNY_param_bar::refuse, false, out));

    // "V=" plus the value: 512 bytes pass, 513 are an error (never cut).
    ASSERT_TRUE(build_named_params({{"V", QString(510, 'x')}}, TNY_param_bar::refuse, false, out));
    EXPECT_EQ(out.size(), 512);
    EXPECT_FALSE(
        build_named_params({{"V", QString(511, 'x')}}, TNY_param_bar::refuse, false, out, &error));
    EXPECT_TRUE(error.contains("513"));
    // UTF-8 counts bytes, not characters.
    EXPECT_FALSE(
        build_named_params({{"V", QString(200, QChar(0xD55C))}}, TNY_param_bar::refuse, true, out));
}
