// The flat-item XML reader: item order, depths, end-tag items, contents and their kinds, the
// ampersand rule, lookups, and malformed texts.
#include "net/xml_reader.h"

#include <gtest/gtest.h>

namespace {

// Plain copies of what the tests compare about one item. The braces in the expected lists fill the
// fields by position, so a change in field order must be carried through them all.
struct Item {
    QString tag;
    int depth;
    QString content;
    QString kind;
    bool end;
    bool operator==(const Item&) const = default;
};

// GoogleTest finds this by argument-dependent lookup when a comparison fails, so it has to stay in
// the same namespace as Item.
void PrintTo(const Item& i, std::ostream* os) {
    *os << "{" << i.tag.toStdString() << ", " << i.depth << ", " << i.content.toStdString() << ", "
        << i.kind.toStdString() << ", " << i.end << "}";
}

// Walks the flat list by index, from 0 to Count() - 1, and copies the values out, so the result
// outlives the reader that read() destroys on return.
std::vector<Item> items_of(const TNY_xml_parser& r) {
    std::vector<Item> out;
    const TNY_xml_node& n = r.XmlNode();
    for (int i = 0; i < n.Count(); ++i)
        out.push_back(
            {n[i]->NameTag(), n[i]->Depth(), n[i]->Content(), n[i]->DataType(), n[i]->EndTag()});
    return out;
}

// Takes a new reader for every call, so no flag or item carries over from one text to the next.
// InsertEndTag is set before the scan that fills the list. The scan's own result is not looked at:
// a malformed text is judged by the items it leaves.
std::vector<Item> read(const QString& text, bool end_tags = true, bool no_amp = false) {
    TNY_xml_parser r;
    r.InsertEndTag = end_tags;
    r.scan_xml_data(text, no_amp);
    return items_of(r);
}

}  // namespace

TEST(XmlReader, FlatItemsWithDepthAndEndTags) {
    // An end-tag item carries depth 0 however deep its element lies: "c" opens at 1 and closes at
    // 0. Depth therefore cannot pair an end with its start; the order of the items does that.
    EXPECT_EQ(read(QStringLiteral("<o><c>1</c><c>2</c></o>")),
              (std::vector<Item>{{"o", 0, "", "", false},
                                 {"c", 1, "1", "NORMAL", false},
                                 {"c", 0, "", "", true},
                                 {"c", 1, "2", "NORMAL", false},
                                 {"c", 0, "", "", true},
                                 {"o", 0, "", "", true}}));
    // Without end-tag items; the outer element keeps the last text part after its children.
    EXPECT_EQ(read(QStringLiteral("<?xml version=\"1.0\"?><o>lead<c><![CDATA[x<y]]></c>\n "
                                  "<e a=\"1\"/>\n</o>"),
                   false),
              (std::vector<Item>{{"<?xml?>", 0, "", "", false},
                                 {"o", 0, "\n", "NORMAL", false},
                                 {"c", 1, "x<y", "CDATA", false},
                                 {"e", 1, "empty", "", false}}));
    // The word "null" as content reads as blank but keeps the kind NORMAL, whereas an empty
    // element such as w gets the content "empty" and a blank kind. With end tags on, even w is
    // followed by an end item.
    EXPECT_EQ(read(QStringLiteral("<a><v>null</v><w/></a>")),
              (std::vector<Item>{{"a", 0, "", "", false},
                                 {"v", 1, "", "NORMAL", false},
                                 {"v", 0, "", "", true},
                                 {"w", 1, "empty", "", false},
                                 {"w", 0, "", "", true},
                                 {"a", 0, "", "", true}}));
}

TEST(XmlReader, AmpersandRule) {
    // With no_amp false, "&amp;" becomes "&" and other references stay as written. With it true
    // they are decoded, but once: "&amp;lt;" stops at "&lt;" and does not go on to "<".
    const struct {
        const char* text;
        bool no_amp;
        const char* content;
    } cases[] = {
        {"<a>A&B</a>", false, "A&B"},      {"<a>&lt;</a>", false, "&lt;"},
        {"<a>&lt;</a>", true, "<"},        {"<a>&amp;</a>", false, "&"},
        {"<a>&amp;lt;</a>", true, "&lt;"}, {"<a>&#65;</a>", false, "&#65;"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto items = read(QString::fromUtf8(c.text), false, c.no_amp);
        // Stops the test before items[0] is read from a list that might be empty.
        ASSERT_EQ(items.size(), 1u);
        EXPECT_EQ(items[0].content, c.content);
    }
    TNY_xml_parser r;
    r.scan_xml_data(QStringLiteral("<a t=\"x&amp;y\">1</a>"));
    EXPECT_EQ(r.XmlNode()[0]->AttrValue, QStringList{"x&amp;y"});  // values are not mended
}

TEST(XmlReader, LookupsIgnoreCase) {
    TNY_xml_parser r;
    r.scan_xml_data(
        QStringLiteral("<List><User ID=\"7\" name=\"kim\" Age=\"3\">x</User>"
                       "<Empty/></List>"));
    // A reader left at its defaults adds no end-tag items, so the indexes below are List 0, User 1
    // and Empty 2.
    const TNY_xml_node& n = r.XmlNode();
    EXPECT_EQ(n.find(QStringLiteral("user")), 1);
    EXPECT_EQ(n.find(QStringLiteral("none")), -1);
    EXPECT_EQ(n.get_content(QStringLiteral("USER")), "x");
    // A missing tag and an empty one both read as "" here; find, with its -1, tells them apart.
    EXPECT_EQ(n.get_content(QStringLiteral("none")), "");
    // Names and values are parallel lists in name order, not in the order written: ID comes first
    // in the text but stands at index 1, beside its value "7".
    EXPECT_EQ(n[1]->AttrName, QStringList({"Age", "ID", "name"}));
    EXPECT_EQ(n[1]->AttrValue, QStringList({"3", "7", "kim"}));
    EXPECT_EQ(TNY_xml_node::get_attr_content(n[1], QStringLiteral("Id")), "7");
    EXPECT_EQ(TNY_xml_node::get_attr_content(n[1], QStringLiteral("ID")), "7");
    // The index counts in the sorted list, so "name", written second, is found at 2.
    EXPECT_EQ(TNY_xml_node::find_attr_tag(n[1], QStringLiteral("NAME")), 2);
    EXPECT_EQ(TNY_xml_node::find_attr_tag(n[1], QStringLiteral("x")), -1);
    EXPECT_EQ(TNY_xml_node::get_attr_content(n[2], QStringLiteral("ID")), "");
    EXPECT_EQ(TNY_xml_node::get_attr_content(nullptr, QStringLiteral("ID")), "");
    // An index past the end gives a null item, which get_attr_content accepts and answers with "",
    // as the line before shows. Such a chained lookup needs no check of its own.
    EXPECT_EQ(n[99], nullptr);

    // A second scan replaces the items; add appends one.
    r.scan_xml_data(QStringLiteral("<b/>"));
    ASSERT_EQ(r.XmlNode().Count(), 1);
    // The new item is returned, and its GetContent decodes the text that add was given.
    EXPECT_EQ(r.XmlNode().add(QStringLiteral("t"), QStringLiteral("a&amp;b"))->GetContent(), "a&b");
    EXPECT_EQ(r.XmlNode().Count(), 2);
}

TEST(XmlReader, DocumentTypeItemOnlyWhenAsked) {
    const QString text = QStringLiteral("<!DOCTYPE r [<!ENTITY e \"v\">]><r>&e;</r>");
    TNY_xml_parser r;
    // Without the flag the declaration leaves no trace in the list, and the one item counted is r.
    r.scan_xml_data(text);
    EXPECT_EQ(r.XmlNode().Count(), 1);
    // The flag works from the next scan on, so the same reader can be used again. The DTD item
    // comes first and shares depth 0 with the root element.
    r.InsetDTDTag = true;
    r.scan_xml_data(text, true);
    EXPECT_EQ(items_of(r),
              (std::vector<Item>{{"DTD", 0, "", "", false}, {"r", 0, "v", "NORMAL", false}}));
}

TEST(XmlReader, MalformedTextKeepsItemsReadBeforeTheFault) {
    // A stray end tag closes the level being read, whatever its name.
    EXPECT_EQ(read(QStringLiteral("<a><b>1</x><c>2</c></a>"), false),
              (std::vector<Item>{{"a", 0, "", "", false},
                                 {"b", 1, "1", "NORMAL", false},
                                 {"c", 1, "2", "NORMAL", false}}));
    // At the top level it ends the text.
    EXPECT_EQ(read(QStringLiteral("<a/></z><b/>"), false),
              (std::vector<Item>{{"a", 0, "empty", "", false}}));
    // The text stops inside an attribute value, yet b is kept as an item at its proper depth, with
    // blank content and kind.
    EXPECT_EQ(read(QStringLiteral("<a><b x=\"1"), false),
              (std::vector<Item>{{"a", 0, "", "", false}, {"b", 1, "", "", false}}));
    EXPECT_TRUE(read(QStringLiteral("no markup at all")).empty());
    EXPECT_TRUE(read(QString()).empty());

    // Deep nesting is read without recursion.
    const int kDepth = 100000;
    // None of these tags is closed, so every one opens a further level, and all of them must still
    // be in the list when the text runs out.
    QString deep = QStringLiteral("<d>").repeated(kDepth);
    TNY_xml_parser r;
    r.scan_xml_data(deep);
    // Has to hold before the next line, since an index out of range gives a null item. Depth
    // starts at 0, which puts the last of 100000 items at 99999.
    ASSERT_EQ(r.XmlNode().Count(), kDepth);
    EXPECT_EQ(r.XmlNode()[kDepth - 1]->Depth(), kDepth - 1);
}

TEST(XmlReader, AttributeValuesDecodeReferences) {
    // What cannot be decoded stays as written: an unknown name, a reference without digits, zero,
    // the surrogate 0xD800, and 1114112, which is one past the last Unicode code point.
    const struct {
        const char* value;  // as written in the attribute
        const char* read;   // what get_attr_content gives
    } cases[] = {
        {"a&amp;b", "a&b"},
        {"&lt;&gt;&quot;&apos;", "<>\"'"},
        {"&amp;lt;", "&lt;"},  // decoded once
        {"&#65;&#x42;&#x1F600;", "AB\xF0\x9F\x98\x80"},
        {"A&B", "A&B"},  // a bare "&" stays
        {"a & b;", "a & b;"},
        {"&nbsp;&x;&#;&#0;&#xD800;&#1114112;", "&nbsp;&x;&#;&#0;&#xD800;&#1114112;"},
        {"tail&", "tail&"},
        {"&amp", "&amp"},
        {"q=1&amp;r=2&s", "q=1&r=2&s"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        TNY_xml_parser r;
        // The value is set between double quotes, so a row that needs one must write it as
        // "&quot;".
        r.scan_xml_data(QStringLiteral("<a v=\"%1\"/>").arg(QString::fromUtf8(c.value)));
        ASSERT_EQ(r.XmlNode().Count(), 1);
        EXPECT_EQ(TNY_xml_node::get_attr_content(r.XmlNode()[0], QStringLiteral("v")),
                  QString::fromUtf8(c.read));
    }
    // The raw value, for readers that decode it themselves.
    TNY_xml_parser r;
    r.scan_xml_data(QStringLiteral("<a v=\"x&amp;lt;\"/>"));
    EXPECT_EQ(TNY_xml_node::get_attr_raw(r.XmlNode()[0], QStringLiteral("V")), "x&amp;lt;");
    // With no_amp the scanner has decoded the values already: not decoded a second time.
    r.scan_xml_data(QStringLiteral("<a v=\"&amp;lt;\"/>"), true);
    // A second decoding would turn this "&lt;" into "<".
    EXPECT_EQ(TNY_xml_node::get_attr_content(r.XmlNode()[0], QStringLiteral("v")), "&lt;");
}
