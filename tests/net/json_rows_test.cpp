// JSON texts to fetch rows.
#include "net/json_rows.h"

#include <gtest/gtest.h>

namespace {

QStringList names(TNY_dadi_fetch_fields* row) {
    QStringList out;
    row->with_locked([&](const auto& items) {
        for (const auto* item : items) out << item->Fieldname;
    });
    return out;
}

TEST(JsonRows, OneRowPerObjectStart) {
    TNY_json_document_work work;
    work.Execute(
        QString::fromUtf8(R"({"code":"0","list":[{"id":7,"nm":null},{"id":8}],"tail":"t"})"));
    // ROOT, two list elements; "tail" follows the nested objects and lands in the last row.
    ASSERT_EQ(work.Count, 3);
    TNY_dadi_fetch_fields* root = work.GetFields(0);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->KeyIndex, 1);
    EXPECT_EQ(root->FieldString("@json_key@"), "ROOT");
    EXPECT_EQ(root->FieldInteger("level"), 1);
    EXPECT_EQ(root->FieldString("code"), "0");

    TNY_dadi_fetch_fields* first = work.GetFields(1);
    EXPECT_EQ(first->KeyIndex, 2);
    EXPECT_EQ(names(first), (QStringList{"@json_key@", "level", "list.id", "list.nm"}));
    EXPECT_EQ(first->FieldString("@json_key@"), "list");
    EXPECT_EQ(first->FieldInteger("level"), 2);
    EXPECT_EQ(first->FieldString("list.id"), "7");
    ASSERT_NE(first->Fields("list.nm"), nullptr);
    EXPECT_EQ(first->FieldString("list.nm"), QString());  // null is stored empty

    TNY_dadi_fetch_fields* second = work.GetFields(2);
    EXPECT_EQ(second->FieldString("list.id"), "8");
    EXPECT_EQ(second->FieldString("tail"), "t");
    EXPECT_EQ(work.GetFields(3), nullptr);
    EXPECT_FALSE(work.ParseError());

    work.Execute(QString::fromUtf8(R"([{"a":1}])"));  // replaces the rows
    EXPECT_EQ(work.Count, 2);
    EXPECT_EQ(work.Result().Count(), 2);
}

TEST(JsonRows, LevelFilterAndFieldsBeforeAnyRow) {
    TNY_json_document_work work;
    work.Level = 1;  // depth 2 and below: the ROOT start is left out
    work.ToLevel = 5;
    work.Execute(QString::fromUtf8(R"({"before":"x","o":{"k":"v"}})"));
    ASSERT_EQ(work.Count, 1);
    EXPECT_EQ(work.GetFields(0)->FieldString("@json_key@"), "o");
    EXPECT_EQ(work.GetFields(0)->FieldString("o.k"), "v");
    EXPECT_EQ(work.GetFields(0)->Fields("before"), nullptr);  // dropped: no row yet

    work.Level = -1;
    work.ToLevel = -1;
    work.Execute("\"scalar\"");
    EXPECT_EQ(work.Count, 0);
}

TEST(JsonRows, MalformedTextGivesRowsBeforeTheFault) {
    TNY_json_document_work work;
    work.Execute(QString::fromUtf8(R"([{"id":1},{"id":2},{"id":)"));
    EXPECT_TRUE(work.ParseError());
    EXPECT_EQ(work.Count, 3);  // ROOT-ARRAY and the two complete elements
    EXPECT_EQ(work.GetFields(2)->FieldString("id"), "2");
}

TEST(JsonRows, RestOptionsLowerKeyAndErrorField) {
    TNY_JSONDocument doc;
    doc.SetJsonText(QString::fromUtf8(R"({"Err_Code":"E1","Data":{"x":1}})"));
    doc.splite();
    TNY_dadi_fetch_result result;
    TNY_json_rows_options options;
    options.lower_case_key = true;
    options.error_field_name = "err_code";
    std::optional<QString> error;
    EXPECT_EQ(json_records_to_rows(doc, result, options, &error), 2);
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(*error, "E1");
    EXPECT_EQ(result.GetFields(1)->FieldString("@json_key@"), "data");
    EXPECT_EQ(result.GetFields(1)->FieldString("Data.x"), "1");
}

}  // namespace
