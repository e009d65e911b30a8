// The exports written and read back cell by cell: captions from the dictionary, the title row
// merged and formatted, wrapping where the column set says, and failures told in the balloon
// with nothing left behind.
#include <QFileInfo>
#include <QRegularExpression>

#include "core/text_lookup.h"
#include "model/addr_records.h"
#include "sheets_fixture.h"

namespace {

// Returns the raw XML of the first sheet, for what read_back does not return: merged ranges,
// column elements and the style number on a cell.
QString sheet_xml(const QString& file) {
    return QString::fromUtf8(SheetsTest::entry(file, "xl/worksheets/sheet1.xml"));
}

}  // namespace

TEST_F(SheetsTest, ChatExportReadsBackCellByCell) {
    give_rows({
        {{"send_date", "2026-12-27"},
         {"subject", "AM 09:30"},
         {"send_name", "김철수"},
         {"contents", "first line\nsecond <line> & more"}},
        {{"send_date", "2026-12-27"}, {"subject", "AM 09:31"}, {"send_name", "Lee"}},
    });
    const QString file = path("chat.xlsx");
    ASSERT_TRUE(save_excel_chat(nullptr, file));
    EXPECT_TRUE(notices.isEmpty());
    // A finished export may leave no ".part" file beside the workbook; the last test asks the same
    // of a failed one.
    EXPECT_FALSE(QFileInfo::exists(file + ".part"));
    // Five columns are asked for although the chat set has four, so the empty fifth field shows
    // that nothing was written to the right of the message.
    const QList<QStringList> rows = read_back(file, 5);
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0], (QStringList{"Date", "Time", "Sender", "Message", ""}));
    EXPECT_EQ(rows[1], (QStringList{"2026-12-27", "AM 09:30", "김철수",
                                    "first line\nsecond <line> & more", ""}));
    // This record was given no contents, and the missing field must come out as an empty cell
    // rather than fail the export.
    EXPECT_EQ(rows[2], (QStringList{"2026-12-27", "AM 09:31", "Lee", "", ""}));
    // Widths in pixels; only the contents column wraps.
    const QString styles = QString::fromUtf8(entry(file, "xl/styles.xml"));
    // A workbook stores a cell format once and cells refer to it by number, so the count is of
    // wrapping formats, not of wrapping cells.
    EXPECT_EQ(styles.count("wrapText=\"1\""), 1) << styles.toStdString();
    EXPECT_TRUE(styles.contains("horizontal=\"left\"")) << styles.toStdString();
    EXPECT_TRUE(styles.contains("vertical=\"center\"")) << styles.toStdString();
    // The space after "col" keeps the enclosing "<cols>" element out of the count.
    EXPECT_EQ(sheet_xml(file).count("<col "), 4);
}

TEST_F(SheetsTest, RecipientsExportHasTheMergedGreyTitleRow) {
    give_rows({{{"recv_name", "Kim"}, {"read_date", "2026-12-27 09:30"}},
               {{"recv_name", "Lee"}, {"read_date", ""}}});
    const QString file = path("recv.xlsx");
    ASSERT_TRUE(save_excel_recv_users(nullptr, "Budget memo", file));
    const QList<QStringList> rows = read_back(file, 3);
    // Title, captions and two records make four rows; the title pushes the captions to the second
    // row and the data to the third.
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows[0], (QStringList{"Budget memo", "", ""}));
    EXPECT_EQ(rows[1], (QStringList{"To", "Read at", ""}));
    EXPECT_EQ(rows[2], (QStringList{"Kim", "2026-12-27 09:30", ""}));
    EXPECT_EQ(rows[3], (QStringList{"Lee", "", ""}));
    // The merge spans the width of the column set: two columns give A1:B1 here, four give A1:D1 in
    // the open chat test.
    EXPECT_TRUE(sheet_xml(file).contains("<mergeCell ref=\"A1:B1\"/>"))
        << sheet_xml(file).toStdString();
    const QString styles = QString::fromUtf8(entry(file, "xl/styles.xml"));
    EXPECT_TRUE(styles.contains("<sz val=\"12\"/>"));
    EXPECT_TRUE(styles.contains("<color rgb=\"FFFFFFFF\"/>"));
    EXPECT_TRUE(styles.contains("FF808080"));  // 50 % grey fill
    EXPECT_EQ(styles.count("wrapText=\"1\""), 0);
}

TEST_F(SheetsTest, OpenChatMembersGetTheFormattedTitleOverFourColumns) {
    give_rows({
        {{"user_name", "Kim"},
         {"user_paycl_name", "Manager"},
         {"user_comp_name", "Velmor"},
         {"user_group_name", "Sales"}},
        {{"user_name", "Lee"}},
        {{"user_name", "Park"}, {"user_group_name", "R&D"}},
    });
    const QString file = path("members.xlsx");
    const QString title = excel_open_list_title("Lunch club");
    EXPECT_EQ(title, "Members of the open chat Lunch club");
    ASSERT_TRUE(save_excel_open_list(nullptr, title, file));
    const QList<QStringList> rows = read_back(file, 4);
    ASSERT_EQ(rows.size(), 5);
    EXPECT_EQ(rows[0].first(), title);
    EXPECT_EQ(rows[1], (QStringList{"Name", "Class", "Company", "Department"}));
    // Index 4 is the third member, after title, captions, Kim and Lee. The ampersand must be
    // escaped in the sheet's XML and come back as a single character.
    EXPECT_EQ(rows[4], (QStringList{"Park", "", "", "R&D"}));
    EXPECT_TRUE(sheet_xml(file).contains("<mergeCell ref=\"A1:D1\"/>"));
}

TEST_F(SheetsTest, MemoAndAddressExportsCarryTheirColumnSets) {
    give_rows({{{"send_date", "20261227"}, {"recv_refer_name", "Choi"}, {"contents", "body"}}});
    const QString memo = path("memo.xlsx");
    ASSERT_TRUE(save_excel_msg(nullptr, memo));
    QList<QStringList> rows = read_back(memo, 6);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0], (QStringList{"Date", "Subject", "From", "To", "Cc", "Contents"}));
    EXPECT_EQ(rows[1], (QStringList{"20261227", "", "", "", "Choi", "body"}));
    // Recipients, copies and contents wrap; date, subject and sender do not.
    const QString xml = sheet_xml(memo);
    // Gives the style number of a cell, or an empty string when the cell is absent or has no "s"
    // attribute directly after its reference.
    const auto style = [&](const char* cell) {
        const QRegularExpression re(QStringLiteral("<c r=\"%1\" s=\"(\\d+)\"").arg(cell));
        return re.match(xml).captured(1);
    };
    // Without this check the comparisons below could pass on two empty strings. C2 has no text in
    // this record, so its match with A2 also shows that an empty cell is written with its column's
    // format.
    EXPECT_FALSE(style("A2").isEmpty()) << xml.toStdString();
    EXPECT_EQ(style("A2"), style("C2"));
    EXPECT_EQ(style("D2"), style("F2"));
    EXPECT_EQ(style("E2"), style("F2"));
    EXPECT_NE(style("A2"), style("F2"));
    // Three columns wrap, yet they share a single format, so the attribute occurs once.
    EXPECT_EQ(QString::fromUtf8(entry(memo, "xl/styles.xml")).count("wrapText=\"1\""), 1);

    TNY_addr_record kim;
    init_addr_record(kim);
    kim.addr_caption = "Kim";
    kim.addr_tel_company = "02-555-1000";
    kim.addr_comp_addr = "Seoul";
    given.clear();
    // Record numbers start at 0, so "rec < 1" offers exactly one record.
    xls_event().FOnGetNextRecord = [](int rec) { return rec < 1; };
    // The lambda holds kim by reference, so kim must outlive the save_excel call below.
    xls_event().FOnGetColumnValue = [&](int, const QString& column) {
        return excel_addr_value(kim, column);
    };
    const QString book = path("book.xlsx");
    ASSERT_TRUE(save_excel(nullptr, book));
    rows = read_back(book, 14);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0],
              (QStringList{"Name", "Position", "Mobile", "E-mail", "Home phone", "Office phone",
                           "Fax", "Company", "Department", "Birthday", "Home postal code",
                           "Home address", "Office postal code", "Office address"}));
    EXPECT_EQ(rows[1], (QStringList{"Kim", "", "", "", "", "02-555-1000", "", "", "", "", "", "",
                                    "", "Seoul"}));
    // The address book's columns have no field formats.
    EXPECT_FALSE(QString::fromUtf8(entry(book, "xl/styles.xml")).contains("horizontal=\"left\""));
}

TEST_F(SheetsTest, AFailedExportShowsTheBalloonAndLeavesNoFile) {
    give_rows({{{"send_date", "x"}}});
    // The parent folder does not exist, so the file cannot be created and both exports have to
    // fail.
    const QString missing = path("no_such_folder/chat.xlsx");
    EXPECT_FALSE(save_excel_chat(nullptr, missing));
    EXPECT_FALSE(save_excel(nullptr, missing));
    ASSERT_EQ(notices.size(), 2);
    // The chat export reports under the tag save_excel_msg, not under the name of the function
    // called here.
    EXPECT_TRUE(notices[0].startsWith("[save_excel_msg] ")) << notices[0].toStdString();
    EXPECT_TRUE(notices[0].endsWith("|Notice|5000")) << notices[0].toStdString();
    EXPECT_TRUE(notices[1].startsWith("[save_excel] ")) << notices[1].toStdString();
    EXPECT_FALSE(QFileInfo::exists(missing));
    EXPECT_FALSE(QFileInfo::exists(missing + ".part"));

    // An export over an existing file replaces it; a text longer than a cell holds is cut to
    // the cell's size instead of failing the export.
    const QString old = path("old.xlsx");
    {
        // The inner block closes the file, which flushes the old content to disk before the export
        // replaces it.
        QFile f(old);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old content");
    }
    give_rows({{{"contents", QString(40000, u'x')}}});
    ASSERT_TRUE(save_excel_chat(nullptr, old));
    // 40,000 characters are cut to 32,767, the most an Excel cell holds. value() yields an empty
    // default for a missing row or column, so a failed read shows up as size 0 instead of a crash.
    EXPECT_EQ(read_back(old, 4).value(1).value(3).size(), 32767);
}
