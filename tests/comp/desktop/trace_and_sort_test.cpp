// The monitoring log's file and lines, and the list views' column comparison.
#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>

#include "desktop/on_monitoring_component.h"
#include "forms/list_view_compare.h"
#include "platform/ansi_codec.h"

TEST(MonitoringLog, StampedLinesReplaceTheOldFile) {
    EXPECT_EQ(TOnMonitoringComponent::stamped_line(QDateTime(QDate(2026, 1, 5), QTime(7, 8, 9, 45)),
                                                   QStringLiteral("paint")),
              QStringLiteral("[2026-01-05 07:08:09:045] paint"));

    QTemporaryDir dir;
    TOnMonitoringComponent log;
    log.FileName = dir.filePath(QStringLiteral("view.log"));
    {
        QFile old(log.FileName);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("an older run\r\n");
    }
    EXPECT_FALSE(log.WriteLog(QStringLiteral("before open")));
    ASSERT_TRUE(log.CreateFileLog());
    EXPECT_TRUE(log.WriteLog(QStringLiteral("first")));
    EXPECT_TRUE(log.WriteLog(QString()));
    EXPECT_TRUE(log.WriteLog(QStringLiteral("한글")));
    EXPECT_TRUE(log.CloseFileLog());
    EXPECT_FALSE(log.WriteLog(QStringLiteral("after close")));

    QFile file(log.FileName);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    const QList<QByteArray> lines = bytes.split('\n');
    ASSERT_EQ(lines.size(), 4);  // three lines and the empty rest after the last line end
    const QRegularExpression stamp(
        QStringLiteral(R"(^\[\d{4}-\d\d-\d\d \d\d:\d\d:\d\d:\d{3}\] $)"));
    EXPECT_TRUE(lines[0].endsWith("] first\r"));
    EXPECT_TRUE(stamp.match(QString::fromLatin1(lines[1].chopped(1))).hasMatch())
        << lines[1].data();
    EXPECT_TRUE(lines[2].endsWith("] " + to_ansi(QStringLiteral("한글")) + "\r"));
    EXPECT_TRUE(lines[3].isEmpty());

    log.FileName = dir.filePath(QStringLiteral("missing/view.log"));
    EXPECT_FALSE(log.CreateFileLog());
}

namespace {

TOnListItem row(const QString& caption, int image, std::vector<TOnListSubItem> subs = {}) {
    return {caption, image, std::move(subs)};
}

std::vector<QString> sorted_captions(std::vector<TOnListItem> rows, int column) {
    std::stable_sort(rows.begin(), rows.end(), [&](const auto& a, const auto& b) {
        return list_view_column_compare(&a, &b, column) < 0;
    });
    std::vector<QString> out;
    for (const auto& r : rows)
        out.push_back(r.caption.isEmpty() ? QString::number(r.image_index) : r.caption);
    return out;
}

}  // namespace

TEST(ListViewCompare, SortsByColumnBothWays) {
    list_view_sort_ascending = true;
    // Captions: ASCII folded, Hangul by code point after Latin letters.
    const std::vector<TOnListItem> names = {row("bob", 0), row("홍길동", 0), row("Alice", 0),
                                            row("김철수", 0)};
    EXPECT_EQ(sorted_captions(names, 0),
              (std::vector<QString>{"Alice", "bob", "김철수", "홍길동"}));
    // Empty captions: the picture indexes as text, 10 before 9.
    EXPECT_EQ(sorted_captions({row("", 9), row("", 10), row("", 2)}, 0),
              (std::vector<QString>{"10", "2", "9"}));

    // Column 1: the hidden key after BEL sorts; a text without BEL by all of it.
    const std::vector<TOnListItem> keyed = {
        row("late", 0,
            {{"Kim\x07"
              "20260301",
              -1}}),
        row("early", 0,
            {{"Lee\x07"
              "20250101",
              -1}}),
        row("plain", 0, {{"20251231", -1}}),
    };
    EXPECT_EQ(sorted_captions(keyed, 1), (std::vector<QString>{"early", "plain", "late"}));

    // The direction is one flag for every list: set by one sort, it holds for the next list.
    list_view_sort_ascending = false;
    EXPECT_EQ(sorted_captions(keyed, 1), (std::vector<QString>{"late", "plain", "early"}));
    EXPECT_EQ(sorted_captions(names, 0),
              (std::vector<QString>{"홍길동", "김철수", "bob", "Alice"}));
    list_view_sort_ascending = true;
}

TEST(ListViewCompare, MissingCellsAndPictures) {
    list_view_sort_ascending = false;
    const TOnListItem short_row = row("a", 0, {{"x", -1}});
    const TOnListItem long_row = row("b", 0, {{"x", -1}, {"y", -1}});
    const TOnListItem pictures1 = row("c", 0, {{"", 10}});
    const TOnListItem pictures2 = row("d", 0, {{"", 9}});
    const struct {
        const TOnListItem *a, *b;
        int column, sign;
    } cases[] = {
        {&short_row, &long_row, 2, 0},   // item1 lacks the column: equal
        {&long_row, &short_row, 2, -1},  // item2 lacks it: -1, the direction not applied
        {&long_row, nullptr, 0, -1},     // nothing to read
        {&pictures1, &pictures2, 1, 1},  // "10" before "9", negated
        {&short_row, &short_row, 1, 0},
    };
    for (const auto& c : cases) {
        const int r = list_view_column_compare(c.a, c.b, c.column);
        EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.column;
    }
    list_view_sort_ascending = true;
}
