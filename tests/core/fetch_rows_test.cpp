// Fetch rows: typed fields, look-ups by name and the row list.
#include "core/fetch_rows.h"

#include <gtest/gtest.h>

#include <array>

namespace {

TEST(FetchFields, TypedFieldsAndLookups) {
    TNY_dadi_fetch_fields row;
    EXPECT_EQ(row.KeyIndex, -1);
    row.AddString("name", "kim");
    row.AddInteger("count", 42);
    row.AddDate("when", 45000.5);
    row.AddString(" \t", "ignored");  // blank names add nothing
    row.AddString("", "ignored");
    row.AddString("name", "second");  // same name: lookups find the first
    EXPECT_EQ(row.Count(), 4);

    EXPECT_EQ(row.FieldString("name"), "kim");
    EXPECT_EQ(row.FieldString("Name"), QString());  // case counts
    EXPECT_EQ(row.FieldInteger("count"), 42);
    EXPECT_EQ(row.FieldString("count"), QString());  // an integer field has no text
    EXPECT_EQ(row.FieldDate("when"), 45000.5);
    EXPECT_EQ(row.FieldInteger("missing"), 0);
    EXPECT_EQ(row.Fields("missing"), nullptr);
    ASSERT_NE(row.Fields("count"), nullptr);
    EXPECT_EQ(row.Fields("count")->ValueInt, 42);

    const TDateTime before = local_now();
    const TDateTime absent = row.FieldDate("missing");
    EXPECT_GE(absent, before);
    EXPECT_LE(absent, local_now());

    row.UpdateString("name", "lee");
    row.UpdateString("extra", "new");
    EXPECT_EQ(row.FieldString("name"), "lee");
    EXPECT_EQ(row.FieldString("extra"), "new");
    EXPECT_EQ(row.Count(), 5);
}

TEST(FetchFields, FieldsKeepTheirPlaceWhileTheRowGrowsAndGoWithIt) {
    TNY_dadi_fetch_fields row;
    row.AddString("first", "a");
    TNY_dadi_fetch_result_item* first = row.Fields("first");
    for (int i = 0; i < 200; ++i) row.AddInteger(QString::number(i), i);
    EXPECT_EQ(row.Fields("first"), first);  // still the same field, readable
    EXPECT_EQ(first->Value, "a");
    EXPECT_EQ(row.FieldInteger("199"), 199);

    row.delete_item(row.Fields("7"));  // taken out of the row
    EXPECT_EQ(row.Fields("7"), nullptr);
    EXPECT_EQ(row.Count(), 200);
    row.clear_object();
    EXPECT_EQ(row.Count(), 0);
    EXPECT_EQ(row.Fields("first"), nullptr);
    row.AddString("again", "b");
    EXPECT_EQ(row.FieldString("again"), "b");
}

TEST(FetchFields, ReservedAndBatchedFieldsReadBackInOrder) {
    // A row sized ahead, then filled past its size in single fields and batches; cleared and
    // filled again.
    TNY_dadi_fetch_fields row;
    row.Reserve(3);
    row.AddStrings({{"a", "1"}, {" ", "blank"}, {"b", "2"}});
    TNY_dadi_fetch_result_item* a = row.Fields("a");
    row.AddInteger("n", 7);
    row.AddStrings({{"c", "3"}, {"d", "4"}, {"e", "5"}, {"f", "6"}});
    row.Reserve(40);
    for (int i = 0; i < 50; ++i) row.AddString(QString("x%1").arg(i), QString::number(i));
    row.Reserve(0);
    EXPECT_EQ(row.Count(), 57);
    EXPECT_EQ(row.Fields("a"), a);
    QStringList names;
    row.with_locked([&](const auto& items) {
        for (const TNY_dadi_fetch_result_item* item : items) names << item->Fieldname;
    });
    EXPECT_EQ(names.mid(0, 8), QStringList({"a", "b", "n", "c", "d", "e", "f", "x0"}));
    EXPECT_EQ(names.last(), "x49");
    EXPECT_EQ(row.FieldInteger("n"), 7);
    EXPECT_EQ(row.FieldString("x49"), "49");
    row.delete_item(row.Fields("c"));
    EXPECT_EQ(row.FieldString("c"), QString());
    EXPECT_EQ(row.FieldString("d"), "4");
    row.clear_object();
    row.AddStrings({{"g", "7"}});
    EXPECT_EQ(row.Count(), 1);
    EXPECT_EQ(row.FieldString("g"), "7");
    // A batch with room for the fields after it: they follow it in order.
    row.AddStrings({{"h", "8"}, {"i", "9"}}, 20);
    for (int i = 0; i < 20; ++i) row.AddInteger(QString("y%1").arg(i), i);
    EXPECT_EQ(row.Count(), 23);
    EXPECT_EQ(row.FieldString("i"), "9");
    EXPECT_EQ(row.FieldInteger("y19"), 19);
}

TEST(FetchFields, MovedBatchTakesTheTextsInOrder) {
    // A batch of 17 (past one run of the store), a blank name among them, the texts taken out.
    TNY_dadi_fetch_fields row;
    std::array<std::pair<QString, QString>, 17> fields;
    for (int i = 0; i < 17; ++i)
        fields[size_t(i)] = {i == 5 ? QString("  ") : QString("f%1").arg(i), QString::number(i)};
    row.AddStrings(fields, 2);
    row.AddInteger("after", 1);
    EXPECT_EQ(row.Count(), 17);
    EXPECT_EQ(row.FieldString("f0"), "0");
    EXPECT_EQ(row.FieldString("f16"), "16");
    EXPECT_EQ(row.FieldInteger("after"), 1);
    EXPECT_TRUE(fields[0].second.isEmpty());
    QStringList names;
    row.with_locked([&](const auto& items) {
        for (const TNY_dadi_fetch_result_item* item : items) names << item->Fieldname;
    });
    EXPECT_EQ(names.mid(4, 3), QStringList({"f4", "f6", "f7"}));
    EXPECT_EQ(names.last(), "after");
}

TEST(FetchResult, GetFieldsByIndex) {
    TNY_dadi_fetch_result result;
    for (int i = 0; i < 3; ++i) {
        auto* row = new TNY_dadi_fetch_fields;
        row->KeyIndex = i;
        result.Push(row);
    }
    ASSERT_NE(result.GetFields(2), nullptr);
    EXPECT_EQ(result.GetFields(2)->KeyIndex, 2);
    EXPECT_EQ(result.GetFields(3), nullptr);  // equal to the count
    EXPECT_EQ(result.GetFields(-1), nullptr);
}

}  // namespace
