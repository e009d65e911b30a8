// Fetch rows: typed fields, look-ups by name and the row list.
#include "core/fetch_rows.h"

#include <gtest/gtest.h>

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
