// Reply rows read straight from the scan: slots, positions, texts and row ends.
#include "fetch/fetch_reply_rows.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct TRowSeen {
    std::vector<std::pair<QString, QString>> values;  // name and text, for the names asked
    std::vector<int> positions;
};

std::vector<TRowSeen> read_rows(const QString& body, const QStringList& names, int* count) {
    TNY_fetch_packet_object client;
    std::vector<TRowSeen> seen;
    *count = for_each_xml_row(client, body, true, [&](const TNY_xml_row_slots& s) {
        TRowSeen row;
        for (const QString& n : names) {
            if (s.has(n)) row.values.emplace_back(n, s.value(n));
            row.positions.push_back(s.position(n));
        }
        seen.push_back(row);
    });
    return seen;
}

using TValues = std::vector<std::pair<QString, QString>>;

}  // namespace

TEST(FetchReplyRows, SlotsTakeTheLastTextOfEachChildInStartOrder) {
    const QString body = QStringLiteral(
        "<rows><ROW><A>1</A><c/><d>null</d><f>x&amp;amp;y</f><b>old</b><e>t<sub>s</sub>u</e>"
        "<b>new</b></ROW>"
        "<row><a>2</a></row><row/><row><a>3</a><b>cut");
    int count = 0;
    const QStringList names{"a", "b", "c", "d", "e", "f", "sub"};
    const auto rows = read_rows(body, names, &count);
    ASSERT_EQ(count, 3);
    ASSERT_EQ(rows.size(), 3u);
    // Names in lower case; an empty tag reads "empty", "null" reads empty; a reference decoded
    // by the scanner and then "&amp;" turned back into "&"; the later b wins with its position;
    // a grandchild is no slot and the text after it is the element's text.
    EXPECT_EQ(
        rows[0].values,
        (TValues{{"a", "1"}, {"b", "new"}, {"c", "empty"}, {"d", ""}, {"e", "u"}, {"f", "x&y"}}));
    EXPECT_EQ(rows[0].positions, (std::vector<int>{0, 6, 1, 2, 5, 3, -1}));
    // A row never keeps the slots of the row before; an empty row has none; a row cut short
    // by the end of the text is not handed on.
    EXPECT_EQ(rows[1].values, (TValues{{"a", "2"}}));
    EXPECT_TRUE(rows[2].values.empty());
}

TEST(FetchReplyRows, SlotsStayTheRowsOwnWhenARowOpensInsideACell) {
    // A row opened inside a cell starts a row of its own; the cell's later text is not put
    // into it.
    int count = 0;
    const auto rows =
        read_rows(QStringLiteral("<rows><row><a>x<row><b>1</b></row>late</a></row></rows>"),
                  {"a", "b"}, &count);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(rows[0].values, (TValues{{"b", "1"}}));
}
