// Fetch rows: typed fields, look-ups by name and the row list.
#include "core/fetch_rows.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <array>
#include <memory>
#include <set>
#include <thread>
#include <vector>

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

TEST(FetchFields, RowsOwnRunIsReusedAfterEachClear) {
    // Across the row's own run and past it, cleared between rounds: every round reads its own
    // texts (none left from the round before), a field taken out of the own run leaves the rest
    // in order, and the texts are freed (the sanitizer's leak check).
    TNY_dadi_fetch_fields row;
    for (const int fields : {kFetchFieldsInline - 1, kFetchFieldsInline, kFetchFieldsInline + 1,
                             3 * kFetchFieldsInline, 2}) {
        row.clear_object();
        for (int i = 0; i < fields; ++i)
            row.AddString(QString("f%1").arg(i), QString("v%1-%2").arg(fields).arg(i));
        ASSERT_EQ(row.Count(), fields);
        EXPECT_EQ(row.FieldString("f0"), QString("v%1-0").arg(fields));
        EXPECT_EQ(row.FieldString(QString("f%1").arg(fields - 1)),
                  QString("v%1-%2").arg(fields).arg(fields - 1));
        EXPECT_EQ(row.Fields(QString("f%1").arg(fields)), nullptr);
        row.delete_item(row.Fields("f1"));
        QStringList names;
        row.with_locked([&](const auto& items) {
            for (const TNY_dadi_fetch_result_item* item : items) names << item->Fieldname;
        });
        ASSERT_EQ(names.size(), fields - 1);
        EXPECT_EQ(names.first(), "f0");
        if (fields > 2) EXPECT_EQ(names[1], "f2");
    }
}

TEST(FetchFields, RowsMadeAfterFreedOnesAreFreshAndDistinct) {
    // Rows made on a worker and freed here (more than the kept store takes), then a page made
    // again: every new row is empty, its own object, and keeps what is put in it.
    constexpr int kRows = 3000;
    std::vector<std::unique_ptr<TNY_dadi_fetch_fields>> made(kRows);
    std::thread worker([&] {
        for (auto& row : made) {
            row = std::make_unique<TNY_dadi_fetch_fields>();
            row->KeyIndex = 7;
            row->AddStrings({{"room_key", "r"}, {"line_key", QString::number(qintptr(&row))}});
        }
    });
    worker.join();
    made.clear();
    std::vector<std::unique_ptr<TNY_dadi_fetch_fields>> again(kRows);
    std::set<const void*> seen;
    for (int i = 0; i < kRows; ++i) {
        again[size_t(i)] = std::make_unique<TNY_dadi_fetch_fields>();
        TNY_dadi_fetch_fields& row = *again[size_t(i)];
        EXPECT_EQ(row.Count(), 0);
        EXPECT_EQ(row.KeyIndex, -1);
        EXPECT_TRUE(seen.insert(&row).second);
        row.AddInteger("n", i);
    }
    for (int i = 0; i < kRows; ++i) ASSERT_EQ(again[size_t(i)]->FieldInteger("n"), i);
}

TEST(InlinePtrVector, GrowsPastItsOwnRoomKeepingOrderAndErases) {
    int values[40];
    TNY_inline_ptr_vector<int*, 4> v;
    for (int i = 0; i < 40; ++i) {
        values[i] = i;
        v.push_back(&values[i]);
        if (i == 2) EXPECT_EQ(v.capacity(), 4U);  // still in its own room
    }
    ASSERT_EQ(v.size(), 40U);
    EXPECT_GE(v.capacity(), 40U);
    v.erase(v.begin() + 3);  // from the middle
    v.erase(v.begin());      // the head
    v.pop_back();            // the tail
    std::vector<int> seen;
    for (int* p : v) seen.push_back(*p);
    ASSERT_EQ(seen.size(), 37U);
    EXPECT_EQ(seen.front(), 1);
    EXPECT_EQ(seen[2], 4);
    EXPECT_EQ(seen.back(), 38);
    EXPECT_EQ(*v.back(), 38);
    v.clear();
    EXPECT_TRUE(v.empty());
    v.push_back(&values[5]);
    EXPECT_EQ(*v.front(), 5);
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
