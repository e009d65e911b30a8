// REST result rows: JSON replies to rows (nested objects, arrays, members after a nested
// object, nulls), the lookups the REST client uses, field access rules and the owning lists.
#include "net/rest_rows.h"

#include <gtest/gtest.h>

#include <QDateTime>

namespace {

TEST(RestRows, JsonRepliesBecomeRows) {
    TNY_table_fields t;
    // Matched without regard to case: the reply spells it "err_code", and its value still reaches
    // errorValue.
    t.errorFieldName = "ERR_CODE";
    t.JSONToTableFields(
        R"({"code":"200","data":{"token":"T1","inner":{"x":1},"after":"a"},"message":null,"err_code":"E7"})");
    // The rows are the outer object, "data" and "inner"; plain members and the null become fields,
    // not rows.
    ASSERT_EQ(t.Count(), 3);
    EXPECT_EQ(t.GetFields(0)->Name, "ROOT");
    EXPECT_EQ(t.GetFields(1)->Name, "data");
    // An empty row name stands for the outermost object.
    EXPECT_EQ(t.GetValue("", "code"), "200");
    EXPECT_EQ(t.GetValue("data", "token"), "T1");
    EXPECT_EQ(t.GetFields(1)->FieldString("data.token"), "T1");
    // The member after the nested object returns to its own row.
    EXPECT_EQ(t.GetValue("data", "after"), "a");
    EXPECT_EQ(t.GetValue(QStringList{"data", "inner"}, "x"), "1");
    EXPECT_EQ(t.GetValue("", "message"), "");  // null
    // A null reads as an empty text just like a missing field, so the field pointer is what tells
    // the two apart.
    EXPECT_NE(t.GetFields(0)->Fields("message"), nullptr);
    EXPECT_EQ(t.GetValue("nothing", "code"), "");
    EXPECT_EQ(t.errorValue, "E7");
    // Key indexes start at 1 and row positions at 0, so key index 2 is the row at position 1.
    EXPECT_EQ(t.find_keyindex(2), t.GetFields(1));
    EXPECT_EQ(t.find_fields(t.GetFields(1)->AbsoluteIndex), t.GetFields(1));
    EXPECT_TRUE(t.find_value("200", "code"));
    EXPECT_EQ(t.GetKey({"a", "b"}), "a.b");

    TNY_table_fields arr;
    arr.JSONToTableFields(R"([{"n":"2"},{"n":"1"}])");
    ASSERT_EQ(arr.Count(), 3);
    EXPECT_EQ(arr.GetFields(0)->Name, "ROOT-ARRAY");
    for (int i : {1, 2}) {
        EXPECT_EQ(arr.GetFields(i)->Name, "");
        EXPECT_TRUE(arr.GetFields(i)->IsArray);
        EXPECT_EQ(arr.GetFields(i)->KeyIndex, i + 1);
    }
    // Array elements have an empty name, so they are fetched together under it; the ROOT-ARRAY row
    // is not among them.
    EXPECT_EQ(arr.GetArray("", -1).size(), 2u);
    arr.SortKey = "n";
    arr.SortAsc();
    EXPECT_EQ(arr.GetFields(0)->Name, "ROOT-ARRAY");  // no field sorts as ''
    EXPECT_EQ(arr.GetFields(1)->FieldString("n"), "1");
    arr.SortDesc();
    EXPECT_EQ(arr.GetFields(0)->FieldString("n"), "2");
    arr.ClearFields();
    EXPECT_EQ(arr.Count(), 0);
    EXPECT_EQ(arr.GetFields(0), nullptr);
}

TEST(RestRows, FieldAccessRules) {
    TNY_field_items row;
    row.AddString("  ", "x");
    EXPECT_EQ(row.Count(), 0);
    row.AddString("num", "12");
    row.AddString("dash", "1-2");
    row.AddString("Code", "first");
    row.AddString("code", "second");
    auto* both = new TNY_field_item;
    both->Fieldname = "abc";
    both->Value = "abc";
    both->ValueInt = 5;
    row.Push(both);
    row.Push(both);  // already there
    row.AddInteger("only_int", 9);
    // The six are num, dash, Code, code, abc and only_int: the blank name and the repeated Push()
    // add nothing, while names that differ only in case are both kept.
    EXPECT_EQ(row.Count(), 6);
    EXPECT_EQ(row.FieldInteger("num"), 12);
    // The text "abc" is no number, so ValueInt is used; "12" above is read from the text.
    EXPECT_EQ(row.FieldInteger("abc"), 5);
    EXPECT_EQ(row.FieldInteger("dash"), 0);
    EXPECT_EQ(row.FieldInteger("only_int"), 9);
    EXPECT_EQ(row.FieldInteger("missing"), 0);
    EXPECT_EQ(row.FieldString("CODE"), "first");
    // The parts are not simply run together, so "co" and "de" do not find "code".
    EXPECT_EQ(row.FieldString(QStringList{"co", "de"}), "");
    row.UpdateString("code", "new");
    // Reading by name gives the first match whatever its case, so the update has to reach the
    // field added as "Code".
    EXPECT_EQ(row.FieldString("code"), "new");
    row.UpdateString("added", "v");
    EXPECT_EQ(row.FieldString("added"), "v");
    row.AddDate("when", 45000.5);
    EXPECT_EQ(row.FieldDate("when"), 45000.5);
    // A missing date reads as the current time, not as 0, so it cannot serve as a test for
    // absence.
    EXPECT_GT(row.FieldDate("none"), 40000);  // now

    TNY_list<TNY_field_item> list;
    auto* a = new TNY_field_item;
    auto* b = new TNY_field_item;
    list.Push(a);
    list.Push(b);
    EXPECT_EQ(list.Pop_tail(), b);
    // Pop_tail() hands the item to the caller, who then has to delete it.
    delete b;
    EXPECT_EQ(list.find(a), a);
    list.remove(a);
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.Pop(), nullptr);

    TNY_result_list<TNY_field_item> r1, r2;
    r2.Push(new TNY_field_item);
    r1.Assign(r2);  // taken over: one owner only
    EXPECT_EQ(r1.List.size(), 1u);
    // Had both lists kept the pointer, the item would be deleted twice at the end of the test.
    EXPECT_TRUE(r2.List.empty());
}

}  // namespace
