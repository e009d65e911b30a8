// Files that other programs wrote, kept beside this test (made by files/make_files.py): one
// address book saved by LibreOffice Calc as ".xls", ".xlsx" and CSV in UTF-8 and code page
// 949, written by openpyxl, and as CSV with a byte-order mark and CR LF; each reads to the
// rows the spreadsheet shows. Then the number formats that make a date, and hostile legacy
// files refused with a reason.
#include "sheets_fixture.h"

namespace {

QString fixture(const char* name) {
    return QStringLiteral(NY_SHEET_FILES_DIR "/") + QLatin1String(name);
}

const QStringList kHead = {
    QStringLiteral("이름"),         QStringLiteral("직위"),     QStringLiteral("휴대폰"),
    QStringLiteral("메일"),         QStringLiteral("집전화"),   QStringLiteral("회사전화"),
    QStringLiteral("팩스"),         QStringLiteral("회사"),     QStringLiteral("부서"),
    QStringLiteral("생일"),         QStringLiteral("우편번호"), QStringLiteral("집주소"),
    QStringLiteral("회사우편번호"), QStringLiteral("회사주소")};

// The rows as LibreOffice shows the book: a date column, a quoted comma, a line break and
// quotes inside cells, a leading zero kept, empty text cells, formulas by their results.
QList<QStringList> shown_book() {
    return {kHead,
            {QStringLiteral("홍길동"), QStringLiteral("과장"), "010-1234-5678", "hong@example.com",
             "", "02-555-1234", "", "Acme, Inc.", QStringLiteral("영업부"), "1985-03-15", "04524",
             QStringLiteral("서울시 중구\n세종대로 110"), "", ""},
            {"Kim \"KJ\" Jin", "Manager", "+82-10-2222-3333", "kj@example.com", "", "", "",
             "Quote \"Co\"", "", "1990-12-01", "", "London", "", ""},
            {QStringLiteral("이순신"), "", "", "", "", "", "", "", "", "", "", "", "", "2"},
            {QStringLiteral("박영희"), "", "", "", "", "", "", "", "", "1234.5", "", "", "", ""}};
}

}  // namespace

TEST_F(SheetsTest, FilesOfOtherProgramsReadAsTheSpreadsheetShowsThem) {
    struct Case {
        const char* file;
        QStringList unresolved;
    };
    const Case cases[] = {
        {"book.xls", {}},
        {"book.xlsx", {}},
        {"book_utf8.csv", {}},
        {"book_cp949.csv", {}},
        {"book_bom.csv", {}},
        // openpyxl stores no formula results: they read empty, and say where they are.
        {"book_openpyxl.xlsx", {"A4", "N4"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // Copied under a name that says nothing, so the content alone picks the reader.
        const QString file = path("import.dat");
        QFile::remove(file);
        ASSERT_TRUE(QFile::copy(fixture(c.file), file));
        TNY_sheet_table table;
        QString error;
        ASSERT_TRUE(read_sheet_file(file, 14, table, error)) << error.toStdString();
        QList<QStringList> want = shown_book();
        if (!c.unresolved.isEmpty()) want[3][0] = want[3][13] = QString();
        EXPECT_EQ(table.rows, want);
        EXPECT_EQ(table.unresolved, c.unresolved);
    }

    // The import says which of the cells it reads had no result (a user list reads nine
    // columns, so N4 is not among them).
    notices.clear();
    QStringList rows;
    ASSERT_TRUE(import_excel_user_list(nullptr, fixture("book_openpyxl.xlsx"), rows));
    ASSERT_EQ(notices.size(), 1);
    EXPECT_TRUE(notices[0].contains(": A4. ")) << notices[0].toStdString();
}

TEST_F(SheetsTest, ALongLegacyBookReadsEveryRowAcrossTheSharedStringRecords) {
    // LibreOffice's 2,000-row book with Korean and plain names and empty text cells; its
    // shared strings run over many records, some strings split between two.
    TNY_sheet_table table;
    QString error;
    ASSERT_TRUE(read_sheet_file(fixture("long.xls"), 3, table, error)) << error.toStdString();
    ASSERT_EQ(table.rows.size(), 2001);
    const QString family = QStringLiteral("김이박최정강조윤장임");
    const QStringList given = {QStringLiteral("민준"), QStringLiteral("서연"),
                               QStringLiteral("도윤"), QStringLiteral("지우"),
                               QStringLiteral("하준"), QStringLiteral("서윤"),
                               QStringLiteral("은우"), QStringLiteral("지민")};
    int wrong = 0;
    for (int i = 1; i <= 2000; ++i) {
        const QStringList want = {i % 5 ? family[i % 10] + given[i % 8] + QString::number(i)
                                        : QStringLiteral("user%1").arg(i),
                                  i % 3 ? QStringLiteral("사원") : QString(),
                                  QStringLiteral("010-%1-%2")
                                      .arg(i / 100, 4, 10, QChar(u'0'))
                                      .arg(i, 4, 10, QChar(u'0'))};
        if (table.rows[i] != want && ++wrong < 5)
            ADD_FAILURE() << "row " << i << ": " << table.rows[i].join(u'|').toStdString();
    }
    EXPECT_EQ(wrong, 0);
}

TEST(SheetNumbers, FormatsThatShowDatesAndTimes) {
    const struct {
        int id;
        const char* code;
        TNY_sheet_number_kind kind;
    } cases[] = {
        {0, "", snk_number},
        {2, "", snk_number},
        {14, "", snk_date},
        {20, "", snk_time},
        {22, "", snk_date_time},
        {31, "", snk_date},  // the Korean "yyyy년 mm월 dd일"
        {164, "General", snk_number},
        {164, "yyyy\\-mm\\-dd", snk_date},
        {165, "0.00E+00", snk_number},
        {166, "\"day\" 0", snk_number},
        {167, "[Red]#,##0;[Blue]-#,##0", snk_number},
        {168, "[$-412]yyyy\"년\" m\"월\" d\"일\"", snk_date},
        {169, "h:mm AM/PM", snk_time},
        {170, "[h]:mm", snk_time},
        {171, "yyyy-mm-dd hh:mm:ss", snk_date_time},
        {172, "mmm", snk_date},
        {173, "0_);(0)", snk_number},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sheet_number_kind(c.id, QString::fromUtf8(c.code)), c.kind) << c.code;

    const struct {
        double value;
        TNY_sheet_number_kind kind;
        bool date_1904;
        const char* text;
    } texts[] = {
        {31121, snk_date, false, "1985-03-15"},
        {31121.75, snk_date_time, false, "1985-03-15 18:00:00"},
        {0.5, snk_time, false, "12:00:00"},
        {1, snk_date, false, "1900-01-01"},
        {61, snk_date, false, "1900-03-01"},
        {29659, snk_date, true, "1985-03-15"},
        {0.99999999, snk_date_time, false, "1900-01-01 00:00:00"},
        {-1, snk_date, false, "-1"},
        {1012345678, snk_number, false, "1012345678"},
        {0.1 + 0.2, snk_number, false, "0.3"},
        {1234.5, snk_number, false, "1234.5"},
        {1e20, snk_number, false, "1e+20"},
    };
    for (const auto& t : texts)
        EXPECT_EQ(sheet_number_text(t.value, t.kind, t.date_1904), t.text) << t.text;
}

TEST(SheetCsv, QuotedFieldsCommasLineBreaksAndLineEnds) {
    const struct {
        const char* text;
        QList<QStringList> rows;
    } cases[] = {
        {"a,\"b,c\",d\r\n", {{"a", "b,c", "d"}}},
        {"\"say \"\"hi\"\"\",x\n", {{"say \"hi\"", "x"}}},
        {"\"two\r\nlines\",x\r\ny,z", {{"two\nlines", "x"}, {"y", "z"}}},
        {"\r\n  \n,\n", {{"", ""}}},
        {" \"spaced\" ,b\n", {{"spaced", "b"}}},
        {"a\"b,c\n", {{"a\"b", "c"}}},
        {"\"open to the end,\nstill\n", {{"open to the end,\nstill", ""}}},
        {"\"\"\n", {{"", ""}}},
    };
    for (const auto& c : cases) {
        TNY_sheet_table table;
        read_csv_text(QString::fromUtf8(c.text), 2, table);
        QList<QStringList> want;
        for (QStringList r : c.rows) {
            while (r.size() < 2) r << QString();
            want << r.mid(0, 2);
        }
        EXPECT_EQ(table.rows, want) << c.text;
    }
}

TEST_F(SheetsTest, EmptyAndNonTextFilesAreRefusedWithTheirReason) {
    const struct {
        const char* name;
        QByteArray bytes;
        const char* error;
    } cases[] = {
        {"empty.csv", "", "the file holds nothing"},
        {"blank.csv", "\r\n \r\n", "the file holds nothing"},
        {"picture.csv", QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16),
         "the file is no spreadsheet and no text"},
    };
    for (const auto& c : cases) {
        QFile f(path(c.name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.bytes);
        f.close();
        TNY_sheet_table table;
        QString error;
        EXPECT_FALSE(read_sheet_file(path(c.name), 3, table, error)) << c.name;
        EXPECT_EQ(error, c.error) << c.name;
        EXPECT_TRUE(table.rows.isEmpty());
    }
}
