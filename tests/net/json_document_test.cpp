// The JSON document: flattening into pair records, the level filter, the text helpers, the
// tree node and bounded handling of bad input.
#include "net/json_document.h"

#include <gtest/gtest.h>

namespace {

using K = TJSONWorkKind;

// One expected record. The depth is not part of the record: it is the Level() of the tree node
// that holds it, and it differs from the record's own level.
struct Row {
    K kind;
    const char* key;
    const char* value;
    int level, parent_level;
    bool is_array;
    int parent_index;
    int depth;
};

std::vector<TJSONPairValue> records(TNY_JSONDocument& doc) {
    TJSONList<TJSONPairValue> list;
    // The list is passed with its default level range, which selects every record.
    doc.GetListLevel(list);
    return list.List();
}

std::vector<TJSONPairValue> flatten(const QString& text, TNY_JSONDocument& doc) {
    doc.SetJsonText(text);
    // Setting the text only parses it; splite builds the records. The document comes from the
    // caller so that its state can be checked afterwards.
    doc.splite();
    return records(doc);
}

std::vector<int> depths(TNY_JSONDocument& doc) {
    std::vector<int> out;
    // The flag makes the walk enter child nodes. Parents come before their children, so entry i
    // here belongs to record i.
    doc.Node()->ForEach([&](TJSONNode* n) { out.push_back(n->Level()); }, true);
    return out;
}

const char* kExample = R"({"code":"0","list":[{"id":7},{"id":8}],"ids":["a","b"]})";

// Each object in the list array has its own start and end record, and the array itself has none.
// The fields below point back to the start of their element: list.id with value 7 has parent index
// 2, the one with value 8 has 5. Elements of ids are plain fields whose key ends in their own
// text.
TEST(JsonDocument, ExampleTableGivesElevenRecords) {
    const std::vector<Row> want = {
        {K::jwk_start, "ROOT", "Value", 1, 0, false, 0, 1},
        {K::jwk_field, "code", "0", 1, 1, false, 0, 2},
        {K::jwk_start, "list", "ProcessElement-TJSONObject", 2, 1, true, 0, 2},
        {K::jwk_field, "list.id", "7", 2, 2, true, 2, 3},
        {K::jwk_end, "list", "ProcessElement-TJSONObject", 2, 1, true, 0, 2},
        {K::jwk_start, "list", "ProcessElement-TJSONObject", 2, 1, true, 0, 2},
        {K::jwk_field, "list.id", "8", 2, 2, true, 5, 3},
        {K::jwk_end, "list", "ProcessElement-TJSONObject", 2, 1, true, 0, 2},
        {K::jwk_field, "ids.a", "a", 1, 1, true, 0, 2},
        {K::jwk_field, "ids.b", "b", 1, 1, true, 0, 2},
        {K::jwk_end, "ROOT", "Value", 1, 0, false, 0, 1},
    };
    TNY_JSONDocument doc;
    const auto got = flatten(QString::fromUtf8(kExample), doc);
    const auto got_depths = depths(doc);
    // The sizes must match before the loop, which indexes both vectors with the same counter.
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(got[i].AbsoluteIndex, int(i));
        EXPECT_EQ(got[i].gubun, want[i].kind);
        EXPECT_EQ(got[i].KeyName, QString::fromUtf8(want[i].key));
        EXPECT_EQ(got[i].Value, QString::fromUtf8(want[i].value));
        EXPECT_EQ(got[i].Level, want[i].level);
        EXPECT_EQ(got[i].ParentLevel, want[i].parent_level);
        EXPECT_EQ(got[i].isArray, want[i].is_array);
        EXPECT_EQ(got[i].ParentIndex, want[i].parent_index);
        EXPECT_EQ(got_depths[i], want[i].depth);
    }
    // The maximum is the tree depth of 3, not the highest level stored in a record, which is 2.
    EXPECT_EQ(doc.MaxLevel(), 3);
    EXPECT_TRUE(doc.IsActive());
    EXPECT_FALSE(doc.ParseError());
}

// Filter levels count from 0 while tree depth counts from 1, so the range 0 to 1 selects depths 1
// and 2. Records 3 and 6, the two list.id fields at depth 3, drop out.
TEST(JsonDocument, LevelFilterTakesDepthRange) {
    TNY_JSONDocument doc;
    flatten(QString::fromUtf8(kExample), doc);
    TJSONList<TJSONPairValue> list;
    list.Level = 0;
    list.ToLevel = 1;
    doc.GetListLevel(list);
    std::vector<int> indexes;
    for (const auto& r : list.List()) indexes.push_back(r.AbsoluteIndex);
    EXPECT_EQ(indexes, (std::vector<int>{0, 1, 2, 4, 5, 7, 8, 9, 10}));

    list.Level = 0;
    list.ToLevel = doc.MaxLevel();
    doc.GetListLevel(list);
    EXPECT_EQ(list.Count(), 11);

    list.Level = 2;  // ToLevel below Level is raised to it: depth 3 only
    list.ToLevel = 0;
    doc.GetListLevel(list);
    // The corrected bound is written back to the caller's list. The count of 2 after the earlier
    // 11 shows that each call replaces the content and does not add to it.
    EXPECT_EQ(list.ToLevel, 2);
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.at(0).KeyName, "list.id");
}

TEST(JsonDocument, ShapesOfSmallDocuments) {
    struct Case {
        const char* text;
        std::vector<std::tuple<K, QString, QString, bool>> want;
    };
    // Scalars without a name take their key from their own text with the first and last character
    // cut off: 1234 gives 23, true gives ru, 42 gives nothing. An empty object as a member leaves
    // no record. In nested arrays each array level adds a dot, so the single digits below m have
    // the key m followed by two dots.
    const std::vector<Case> cases = {
        {"{}", {{K::jwk_start, "ROOT", "Value", false}, {K::jwk_end, "ROOT", "Value", false}}},
        {"[]",
         {{K::jwk_start, "ROOT-ARRAY", "Array", true}, {K::jwk_end, "ROOT-ARRAY", "Array", true}}},
        {R"({"m":{}})",
         {{K::jwk_start, "ROOT", "Value", false}, {K::jwk_end, "ROOT", "Value", false}}},
        {R"("abc")", {{K::jwk_field, "abc", "abc", false}}},
        {"42", {{K::jwk_field, "", "42", false}}},
        {"1234", {{K::jwk_field, "23", "1234", false}}},
        {"true", {{K::jwk_field, "ru", "true", false}}},
        {R"([{"id":1},{"id":2}])",
         {{K::jwk_start, "ROOT-ARRAY", "Array", true},
          {K::jwk_start, "", "ProcessElement-TJSONObject", true},
          {K::jwk_field, "id", "1", true},
          {K::jwk_end, "", "ProcessElement-TJSONObject", true},
          {K::jwk_start, "", "ProcessElement-TJSONObject", true},
          {K::jwk_field, "id", "2", true},
          {K::jwk_end, "", "ProcessElement-TJSONObject", true},
          {K::jwk_end, "ROOT-ARRAY", "Array", true}}},
        {R"({"m":[[1,2],[3]]})",
         {{K::jwk_start, "ROOT", "Value", false},
          {K::jwk_field, "m..", "1", true},
          {K::jwk_field, "m..", "2", true},
          {K::jwk_field, "m..", "3", true},
          {K::jwk_end, "ROOT", "Value", false}}},
        // Nested object member: its own start and end, dotted keys below it, null kept as text.
        {R"({"a":{"b":null,"c":{"d":"x"}},"e":false})",
         {{K::jwk_start, "ROOT", "Value", false},
          {K::jwk_start, "a", "processPair-TJSONObject", false},
          {K::jwk_field, "a.b", "null", false},
          {K::jwk_start, "a.c", "processPair-TJSONObject", false},
          {K::jwk_field, "a.c.d", "x", false},
          {K::jwk_end, "a.c", "processPair-TJSONObject", false},
          {K::jwk_end, "a", "processPair-TJSONObject", false},
          {K::jwk_field, "e", "false", false},
          {K::jwk_end, "ROOT", "Value", false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TNY_JSONDocument doc;
        const auto got = flatten(QString::fromUtf8(c.text), doc);
        ASSERT_EQ(got.size(), c.want.size());
        for (size_t i = 0; i < got.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(got[i].gubun, std::get<0>(c.want[i]));
            EXPECT_EQ(got[i].KeyName, std::get<1>(c.want[i]));
            EXPECT_EQ(got[i].Value, std::get<2>(c.want[i]));
            EXPECT_EQ(got[i].isArray, std::get<3>(c.want[i]));
        }
        EXPECT_FALSE(doc.ParseError());
    }
}

// A lone scalar has no ROOT record around it, so its level is 0 and its parent level -1. Its tree
// node still sits at depth 1, which is what MaxLevel reports.
TEST(JsonDocument, TopLevelScalarRecordAndMaxLevel) {
    TNY_JSONDocument doc;
    const auto got = flatten("\"abc\"", doc);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].Level, 0);
    EXPECT_EQ(got[0].ParentLevel, -1);
    EXPECT_EQ(got[0].ParentIndex, 0);
    EXPECT_EQ(depths(doc), std::vector<int>{1});
    EXPECT_EQ(doc.MaxLevel(), 1);
}

// Numbers keep their source text, so 1.50 keeps its zero and the 23-digit value loses nothing to a
// floating-point type. Both members named z stay, in source order. String values are unescaped,
// and the surrogate pair becomes one code point.
TEST(JsonDocument, KeepsOrderDuplicatesNumberTextAndEscapes) {
    TNY_JSONDocument doc;
    const auto got = flatten(
        QString::fromUtf8(R"({"z":1.50,"a":-0.0e+10,"z":12345678901234567890123,)"
                          R"("s":"line\nnext \u00e9\ud83d\ude00 \"q\" \/","k\"ey":"v","t\tb":1})"),
        doc);
    // Six members plus the start and end of ROOT.
    ASSERT_EQ(got.size(), 8u);
    EXPECT_EQ(got[1].KeyName, "z");
    EXPECT_EQ(got[1].Value, "1.50");
    EXPECT_EQ(got[2].KeyName, "a");
    EXPECT_EQ(got[2].Value, "-0.0e+10");
    EXPECT_EQ(got[3].KeyName, "z");
    EXPECT_EQ(got[3].Value, "12345678901234567890123");
    EXPECT_EQ(got[4].Value, QString::fromUtf8("line\nnext \u00e9\U0001F600 \"q\" /"));
    EXPECT_EQ(got[5].KeyName, "k\\\"ey");  // names keep their escaped form
    EXPECT_EQ(got[6].KeyName, "t\\tb");
}

TEST(JsonDocument, SameTextTwiceAndSpliteTwiceGiveOneSet) {
    TNY_JSONDocument doc;
    int changes = 0;
    // The counter shows that setting the same text again does not count as a change: two calls
    // give one notification.
    doc.OnChange = [&](TNY_JSONDocument*) { ++changes; };
    doc.SetJsonText(QString::fromUtf8(kExample));
    doc.SetJsonText(QString::fromUtf8(kExample));
    doc.splite();
    // A second splite replaces the records. If it appended, there would be 22 instead of 11.
    doc.splite();
    const auto got = records(doc);
    ASSERT_EQ(got.size(), 11u);
    EXPECT_EQ(got.front().AbsoluteIndex, 0);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(doc.JsonText(), QString::fromUtf8(kExample));

    doc.SetJsonText(QString());  // drops value and records
    EXPECT_FALSE(doc.IsActive());
    EXPECT_EQ(doc.Node()->Count(), 0);
}

TEST(JsonDocument, WhiteSpaceOutsideLiteralsIsIgnored) {
    TNY_JSONDocument doc;
    // The input also has an ideographic space, U+3000, between the members; it is skipped like
    // ordinary white space. The blank inside the literal stays.
    const auto got =
        flatten(QString::fromUtf8("\n{ \"a\" :\t\"x y\" ,\u3000\"b\" : [ 1 , 2 ] }\r\n"), doc);
    // ROOT start, the field a, the two elements of b and ROOT end.
    ASSERT_EQ(got.size(), 5u);
    EXPECT_EQ(got[1].Value, "x y");
    EXPECT_EQ(got[3].KeyName, "b.");  // UnQuote of "2" is ''
    EXPECT_FALSE(doc.ParseError());
}

// A fault does not discard what was read before it. Containers still open get their end record, so
// starts and ends stay paired: a literal cut short after the first member leaves ROOT, a and the
// ROOT end, which is 3 records.
TEST(JsonDocument, MalformedInputKeepsRecordsBeforeTheFault) {
    struct Case {
        const char* text;
        int records;  // records after splite
    };
    const std::vector<Case> cases = {
        // ROOT, a, the first element's start, c and end, ROOT end (the open element is empty)
        {R"({"a":1,"b":[{"c":2},{"d":)", 6},
        {R"({"a":1,"b":tru})", 3},
        {R"({"a":"open)", 2},
        {R"({"a":01})", 3},  // the 0 was read before the fault
        {R"({"a":1}x)", 3},
        {R"({"a":1,})", 3},
        {"{\"a\":\"raw\ttab\"}", 2},
        {R"([1,2)", 4},
        {"x", 0},
        {"\"", 0},
        {"-", 0},
        {R"("\u12")", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TNY_JSONDocument doc;
        const auto got = flatten(QString::fromUtf8(c.text), doc);
        EXPECT_TRUE(doc.ParseError());
        EXPECT_EQ(int(got.size()), c.records);
        // After a fault the document text is empty even when records exist, so callers must check
        // ParseError and not the text. The document is active only if something was read.
        EXPECT_EQ(doc.JsonText(), QString());
        EXPECT_EQ(doc.IsActive(), c.records > 0);
    }
    TNY_JSONDocument doc;
    // Empty input is not an error; it just leaves the document inactive.
    flatten("", doc);
    EXPECT_FALSE(doc.ParseError());
    EXPECT_FALSE(doc.IsActive());
}

TEST(JsonDocument, NestingDepthIsBounded) {
    const int limit = TNY_JSONDocument::kMaxDepth;
    TNY_JSONDocument doc;
    QString ok =
        QString(limit - 1, QLatin1Char('[')) + "{\"k\":1}" + QString(limit - 1, QLatin1Char(']'));
    flatten(ok, doc);
    EXPECT_FALSE(doc.ParseError());
    // Only the start and end of the root array sit directly below the tree root; everything else
    // hangs deeper.
    EXPECT_EQ(doc.Node()->Count(), 2);

    // Input this deep must be stopped by the depth check, since one recursive call per bracket
    // could exhaust the stack.
    const QString deep = QString(100000, QLatin1Char('[')) + QString(100000, QLatin1Char(']'));
    flatten(deep, doc);
    EXPECT_TRUE(doc.ParseError());
    // The brackets at positions 0 to limit - 1 are accepted, so the first refused one is at
    // position limit.
    EXPECT_EQ(doc.ErrorPosition(), limit);

    QString deep_objects;
    // These objects are never closed, so the input breaks the depth rule before its missing end is
    // reached.
    for (int i = 0; i < limit + 5; ++i) deep_objects += "{\"a\":";
    flatten(deep_objects, doc);
    EXPECT_TRUE(doc.ParseError());
    EXPECT_GE(doc.MaxLevel(), limit - 1);  // the nested starts read before the fault
}

// The records made straight from the parsed value equal the kept ones, filter included.
TEST(JsonDocument, RecordsFromTheValueEqualTheKeptRecords) {
    const char* texts[] = {
        R"({"a":1,"o":{"b":"x","c":[1,{"d":null},[true,"e"]]},"l":[{"f":2},{"g":{}}],"h":[]})",
        R"([{"id":1},{"id":2,"sub":{"k":"v\n"}},3,"s"])",
        R"("scalar")",
        R"({"a\"b":{"c":1}})",
        R"([{"id":1},{"id":2},{"id":)",  // cut: the records before the fault
    };
    // The pairs cover no filter (-1, -1), the top depth alone, a middle range, a reversed range
    // and one that reaches past the deepest record.
    const int filters[][2] = {{-1, -1}, {0, 0}, {1, 2}, {2, 1}, {3, 9}};
    for (const char* text : texts) {
        TNY_JSONDocument doc;
        doc.SetJsonText(QString::fromUtf8(text));
        doc.splite();
        for (const auto& f : filters) {
            std::vector<TJSONPairValue> kept, made;
            // The first walk reads the records stored by splite, the second makes them from the
            // parsed value. A change to how either builds keys, levels or indexes must be made in
            // both.
            doc.ForEachRecord(f[0], f[1], [&](const TJSONPairValue& r) { kept.push_back(r); });
            doc.ForEachValueRecord(f[0], f[1], [&](const TJSONPairValue& r) { made.push_back(r); });
            ASSERT_EQ(made.size(), kept.size()) << text << " " << f[0] << "-" << f[1];
            for (size_t i = 0; i < kept.size(); ++i) {
                const TJSONPairValue &a = kept[i], &b = made[i];
                EXPECT_TRUE(a.gubun == b.gubun && a.KeyName == b.KeyName && a.Value == b.Value &&
                            a.Level == b.Level && a.ParentLevel == b.ParentLevel &&
                            a.isArray == b.isArray && a.AbsoluteIndex == b.AbsoluteIndex &&
                            a.ParentIndex == b.ParentIndex)
                    << text << " record " << i;
            }
        }
    }
}

// Value texts share storage while they are made; each must still read, end and change on its
// own, and outlive the document that made it.
TEST(JsonDocument, ValueTextsOutliveTheDocumentAndChangeAlone) {
    constexpr int kItems = 3000;  // far more texts than one shared block holds
    // The vector is declared outside the block, so the document is gone before any text is
    // checked.
    std::vector<QString> values;
    {
        QString text = QStringLiteral("[");
        for (int i = 0; i < kItems; ++i)
            text +=
                QStringLiteral("%1{\"k\":\"v%2\",\"n\":%2,\"e\":\"\"}").arg(i ? "," : "").arg(i);
        // One value of 300 characters follows the many short ones, so a long text is covered as
        // well.
        text += QStringLiteral(",{\"k\":\"") + QString(300, u'L') + QStringLiteral("\"}]");
        TNY_JSONDocument doc;
        doc.SetJsonText(text);
        doc.splite();
        doc.ForEachValueRecord(-1, -1, [&](const TJSONPairValue& r) {
            if (r.gubun == TJSONWorkKind::jwk_field) values.push_back(r.Value);
        });
        // Three fields for each of the 3000 items plus the long one make 9001. Start and end
        // records were left out by the check on the kind.
        ASSERT_EQ(int(values.size()), kItems * 3 + 1);
    }
    for (int i = 0; i < kItems; ++i) {
        SCOPED_TRACE(i);
        // The fields of item i are at 3i, 3i + 1 and 3i + 2: the text, the number and the empty
        // string.
        const QString& v = values[size_t(3 * i)];
        ASSERT_EQ(v, QStringLiteral("v%1").arg(i));
        EXPECT_EQ(v.utf16()[v.size()], 0);  // ends where it reads
        EXPECT_EQ(values[size_t(3 * i + 1)], QString::number(i));
        EXPECT_TRUE(values[size_t(3 * i + 2)].isEmpty());
    }
    EXPECT_EQ(values.back(), QString(300, u'L'));

    // One text grows and another is overwritten. The texts of the next item, at 3 and 4, must not
    // change, as they would if a write went into shared storage.
    values[0] += QStringLiteral("xyz");
    values[1].replace(0, 1, QStringLiteral("#"));
    EXPECT_EQ(values[0], QStringLiteral("v0xyz"));
    EXPECT_EQ(values[1], QStringLiteral("#"));
    EXPECT_EQ(values[3], QStringLiteral("v1"));
    EXPECT_EQ(values[4], QStringLiteral("1"));

    // The last holder of its storage may grow in place.
    QString last = values[3];
    // Clearing the vector drops the other holders, so the append below works on a text that may be
    // the only one left on its storage.
    values.clear();
    last += QString(500, u'z');
    EXPECT_EQ(last, QStringLiteral("v1") + QString(500, u'z'));
}

TEST(JsonDocument, TextHelpers) {
    EXPECT_EQ(TNY_JSONDocument::escapeJSON(QString::fromUtf8("a\tb\"c\\d/e\bf\fg\nh\ri\x01")),
              QString::fromUtf8("a\\tb\\\"c\\\\d\\/e\\bf\\fg\\nh\\ri\x01"));
    EXPECT_EQ(TNY_JSONDocument::StripNonJson(QString::fromUtf8("{ \"k\" : \"x y\" }")),
              QString::fromUtf8("{\"k\":\"x y\"}"));
    // The escaped quote does not end the literal, so the two blanks after it are kept while those
    // outside go.
    EXPECT_EQ(TNY_JSONDocument::StripNonJson(QString::fromUtf8(R"({ "k" : "a\"  b" })")),
              QString::fromUtf8(R"({"k":"a\"  b"})"));
    // UnQuote cuts the first and last character without checking that they are quotes, so two
    // characters leave nothing and abc leaves b. The array keys above depend on this.
    EXPECT_EQ(TNY_JSONDocument::UnQuote("ab"), QString());
    EXPECT_EQ(TNY_JSONDocument::UnQuote("\"abc\""), "abc");
    EXPECT_EQ(TNY_JSONDocument::UnQuote("abc"), "b");
    EXPECT_EQ(json_work_kind_name(TJSONWorkKind::jwk_end), "jwk_end");
    // A value outside the enumeration gives an empty name.
    EXPECT_EQ(json_work_kind_name(TJSONWorkKind(7)), QString());
}

TEST(JsonDocument, EstimatedByteSizeIsCompactUtf8Length) {
    TNY_JSONDocument doc;
    EXPECT_EQ(doc.EstimatedByteSize(), 0);
    const QString compact = QString::fromUtf8(R"({"a":[1,"\u00e9",{"b":null}],"c":{}})");
    doc.SetJsonText(QString::fromUtf8(R"({ "a" : [ 1, "é", {"b": null} ], "c": {} })"));
    // The compact text is 36 characters long. The raw string spells the accented letter as a
    // six-character escape, while the parsed value needs two bytes for it, so the estimate is 36 -
    // 6 + 2 = 32.
    EXPECT_EQ(doc.EstimatedByteSize(), compact.size() - 6 + 2);  // \u00e9 is 2 bytes of UTF-8
}

TEST(TreeNode, AddDeleteParentAndSort) {
    using N = TNode<int>;
    N root(0);
    for (int v : {5, 3, 9, 1, 7}) root.Add(v);
    // Values were added in the order 5, 3, 9, 1, 7, so index 2 holds 9.
    N* nine = root.Get(2);
    nine->Add(2);
    nine->Add(1);
    EXPECT_EQ(nine->Index(), 2);
    EXPECT_EQ(nine->Get(0)->Level(), 2);

    // The comparison returns a negative, zero or positive difference. The flag sorts every level,
    // so the children of 9 change from 2, 1 to 1, 2 as well.
    root.Sort([](N* a, N* b) { return a->Data - b->Data; }, true);
    std::vector<int> order;
    root.ForEach([&](N* n) { order.push_back(n->Data); }, true);
    // The node 9 is now last, so its children follow it at the end of the walk.
    EXPECT_EQ(order, (std::vector<int>{1, 3, 5, 7, 9, 1, 2}));

    N other(100);
    // The node leaves the old parent's array and joins the new one together with its children, and
    // existing pointers to it stay valid.
    nine->SetParent(&other);  // moves the subtree
    EXPECT_EQ(root.Count(), 4);
    EXPECT_EQ(other.Count(), 1);
    EXPECT_EQ(nine->Parent(), &other);

    // The arguments are a start index and a count. From 1, 3, 5, 7 this removes 3 and 5.
    root.Delete(1, 2);
    ASSERT_EQ(root.Count(), 2);
    EXPECT_EQ(root.Get(0)->Data, 1);
    EXPECT_EQ(root.Get(1)->Data, 7);
    delete root.Get(0);  // a freed child leaves its parent's array
    EXPECT_EQ(root.Count(), 1);
    root.Delete(5, 1);  // out of range: nothing
    EXPECT_EQ(root.Count(), 1);
}

}  // namespace
