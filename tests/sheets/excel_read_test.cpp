// The imports of ids and user lists from CSV and ".xlsx" files: blank and blank-first lines
// skipped, the header left out, every row past the old 65,386-row stop read up to the cap, and
// hostile or malformed archives refused with a notice and nothing handed over.
#include "platform/ansi_codec.h"
#include "sheets_fixture.h"

namespace {

// Opening with WriteOnly truncates, so tests can reuse one path for several contents. The ASSERT
// leaves just this helper when it fails; the calling test goes on.
void write_file(const QString& file, const QByteArray& bytes) {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

const QByteArray kContentTypes =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types "
    "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>";
// The sheet is named by relationship id alone. A reader has to look rId7 up in the relationships
// to find the part, since neither "Data" nor the sheet id leads to its path.
const QByteArray kWorkbook =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
    "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
    "<sheets><sheet name=\"Data\" sheetId=\"1\" r:id=\"rId7\"/></sheets></workbook>";

// Targets are relative to the xl folder, so the shared strings lie at xl/strings/shared.xml and
// not under their customary name. The extra text goes in right after the closing quote of Target
// and therefore must begin with a space.
QByteArray rels(const QByteArray& sheet_target, const QByteArray& extra = {}) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships "
           "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
           "<Relationship Id=\"rId7\" "
           "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
           "Target=\"" +
           sheet_target + "\"" + extra +
           "/><Relationship Id=\"rId9\" "
           "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
           "sharedStrings\" Target=\"strings/shared.xml\"/></Relationships>";
}

// Rich text runs with a phonetic run, an entity, an empty string.
const QByteArray kShared =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><sst xmlns=\"http://schemas.openxmlformats.org/"
    "spreadsheetml/2006/main\" count=\"4\" uniqueCount=\"4\"><si><t>user_id</t></si>"
    "<si><r><t>ki</t></r><r><rPr><b/></rPr><t xml:space=\"preserve\">m01</t></r>"
    "<rPh sb=\"0\" eb=\"1\"><t>XX</t></rPh></si><si><t>A&amp;B &lt;c&gt;</t></si><si/></sst>";

// The rows are inserted as they stand, without escaping, so callers pass finished XML.
QByteArray sheet(const QByteArray& rows) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><worksheet "
           "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>" +
           rows + "</sheetData></worksheet>";
}

// Cells of type "s" hold an index into kShared: 0 is user_id, 1 is kim01 joined from two runs
// without the phonetic XX, 2 is A&B <c> and 3 is empty. B2 and row 3 are absent, so positions must
// come from the references and not from counting elements.
const QByteArray kRows =
    "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>2</v></c></row>"
    "<row r=\"2\"><c r=\"A2\" t=\"s\"><v>1</v></c><c r=\"C2\"><v>1012345678</v></c></row>"
    "<row r=\"4\"><c r=\"B4\" t=\"inlineStr\"><is><t>no id</t></is></c></row>"
    "<row r=\"70001\"><c r=\"A70001\" t=\"inlineStr\"><is><t> lee02 </t></is></c>"
    "<c r=\"B70001\" t=\"s\"><v>3</v></c><c r=\"J70001\"><v>9</v></c></row>";

}  // namespace

TEST_F(SheetsTest, CsvIdsSkipBlankAndBlankFirstLinesAndTheHeader) {
    const QString file = path("ids.csv");
    // Six lines: the header, an id with two further fields, a line with an empty first field, an
    // empty line, one of spaces, and an id with spaces around it that must be trimmed.
    write_file(file, "user_id,name\r\nid01,Kim,extra\r\n,blank first\r\n\r\n   \r\n id02 \r\n");
    take_rows();
    QString ids;
    ASSERT_TRUE(import_excel_user_ids(nullptr, file, ids));
    EXPECT_EQ(ids, "id01,id02,");
    // The header is handed over with the other rows but is left out of ids. Rows have one field
    // because this import reads one column.
    EXPECT_EQ(taken, (QList<QStringList>{{"user_id"}, {"id01"}, {"id02"}}));
    EXPECT_TRUE(notices.isEmpty());
}

TEST_F(SheetsTest, CsvUserListsJoinNineFieldsAndReadAnsiOrUtf8) {
    const QString file = path("users.csv");
    // The byte-order mark must not end up in the first header field. The hex escape stops at "h",
    // which is no hexadecimal digit. The second line has ten fields, of which j is dropped; the
    // third has two and is padded to nine, which makes eight bars.
    write_file(file, "\xEF\xBB\xBFh1,h2\na,b,c,d,e,f,g,h,i,j\nk , l\n");
    QStringList rows;
    ASSERT_TRUE(import_excel_user_list(nullptr, file, rows));
    EXPECT_EQ(rows, (QStringList{"a|b|c|d|e|f|g|h|i", "k|l|||||||"}));

    // A spreadsheet program's CSV in the ANSI code page.
    write_file(file, to_ansi(QStringLiteral("이름\n김철수,서울\n")));
    // The list still holds the two rows of the first import, and the result must be this file's
    // row alone.
    ASSERT_TRUE(import_excel_user_list(nullptr, file, rows));
    EXPECT_EQ(rows, QStringList{QStringLiteral("김철수|서울|||||||")});
}

TEST_F(SheetsTest, XlsxCellsComeFromTheArchivesOwnEntries) {
    const QString file = path("ids.xlsx");
    // The sheet's target, taken from the xl folder, is xl/sheets/../data/first.xml and must
    // resolve to xl/data/first.xml. A step up is fine as long as it stays inside the package.
    write_zip(file, {{"[Content_Types].xml", kContentTypes},
                     {"xl/workbook.xml", kWorkbook},
                     {"xl/_rels/workbook.xml.rels", rels("sheets/../data/first.xml")},
                     {"xl/strings/shared.xml", kShared},
                     {"xl/data/first.xml", sheet(kRows)}});
    take_rows();
    QStringList rows;
    ASSERT_TRUE(import_excel_user_list(nullptr, file, rows)) << notices.join(" ").toStdString();
    // Row 4 has no id and is skipped; row 70001, far past 65,386, is read; column J is not.
    EXPECT_EQ(rows, (QStringList{"kim01||1012345678||||||", "lee02||||||||"}));
    // The header, kim01 and lee02 are handed over; the row without an id does not reach the taker
    // either.
    ASSERT_EQ(taken.size(), 3);
    EXPECT_EQ(taken[0], (QStringList{"user_id", "A&B <c>", "", "", "", "", "", "", ""}));
}

TEST_F(SheetsTest, HostileOrMalformedArchivesAreRefusedWholeWithANotice) {
    struct Case {
        const char* name;
        QByteArray rels, sheet;
        bool strings = true;
    };
    // The last 30 characters are exactly the closing tags of row, sheetData and worksheet (6 + 12
    // + 12). The cells are complete, so the missing end of the document is the sole sign of the
    // damage.
    const QByteArray cut = sheet(kRows).left(sheet(kRows).size() - 30);
    // In the out-of-range case the first row is valid and the second asks for string 99 of four,
    // so a reader that handed rows over while parsing would already have given one away.
    const Case cases[] = {
        {"climbs out of the package", rels("../../../../etc/passwd"), sheet(kRows)},
        {"external target", rels("file:///etc/passwd", " TargetMode=\"External\""), sheet(kRows)},
        {"truncated sheet", rels("data/first.xml"), cut},
        {"shared string out of range", rels("data/first.xml"),
         sheet("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>"
               "<row r=\"2\"><c r=\"A2\" t=\"s\"><v>99</v></c></row>")},
        {"not a zip", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = path("bad.xlsx");
        // Empty relationships mark the case that is no archive. Its text begins with the signature
        // of a zip entry, so the first bytes alone suggest a workbook.
        if (c.rels.isEmpty()) {
            write_file(file, "PK\x03\x04 this is no archive");
        } else {
            write_zip(file, {{"xl/workbook.xml", kWorkbook},
                             {"xl/_rels/workbook.xml.rels", c.rels},
                             {"xl/strings/shared.xml", kShared},
                             {"xl/data/first.xml", c.sheet}});
        }
        // The fixture's lists would otherwise carry over from the case before, and the count of
        // one notice below would fail.
        taken.clear();
        notices.clear();
        take_rows();
        // The old value shows that a refused import clears its result instead of leaving it as it
        // was.
        QString ids = "stale";
        EXPECT_FALSE(import_excel_user_ids(nullptr, file, ids));
        EXPECT_TRUE(ids.isEmpty());
        EXPECT_TRUE(taken.isEmpty());
        ASSERT_EQ(notices.size(), 1);
        EXPECT_TRUE(notices[0].startsWith("The file could not be read ("))
            << notices[0].toStdString();
    }
}

TEST_F(SheetsTest, LongFilesAreReadPastTheOldStopUpToTheCap) {
    // An export of 66,000 chat lines imports back whole.
    const int lines = 66000;
    // The lambda can use lines without capturing it because it is a const int with a constant
    // initializer; a value computed at run time would need a capture.
    xls_event().FOnGetNextRecord = [](int rec) { return rec < lines; };
    xls_event().FOnGetColumnValue = [](int rec, const QString& column) {
        // The date is the first column of the chat export and the import takes its ids from the
        // first column, so the record numbers come back as ids.
        return column == u"send_date" ? QString::number(rec) : QString();
    };
    const QString file = path("long.xlsx");
    ASSERT_TRUE(save_excel_chat(nullptr, file));
    clear_xls_event();
    // take_rows is not called in this test, so the ids must be filled without a taker for the
    // rows.
    QString ids;
    ASSERT_TRUE(import_excel_user_ids(nullptr, file, ids));
    // The list ends in a comma, which would otherwise give an empty last part and a count one too
    // high.
    const QStringList got = ids.split(u',', Qt::SkipEmptyParts);
    ASSERT_EQ(got.size(), lines);
    EXPECT_EQ(got.last(), QString::number(lines - 1));
    EXPECT_TRUE(notices.isEmpty());

    // Past the cap the rest is left out, and the user is told.
    QByteArray csv;
    // The longest line, "u200009" with its line feed, takes 8 bytes.
    csv.reserve((kSheetMaxRows + 10) * 8);
    for (int i = 0; i < kSheetMaxRows + 10; ++i) csv += "u" + QByteArray::number(i) + "\n";
    write_file(path("huge.csv"), csv);
    ASSERT_TRUE(import_excel_user_ids(nullptr, path("huge.csv"), ids));
    // The cap counts the header too. Line u0 is taken as the header, so 200,000 rows read give
    // 199,999 ids.
    EXPECT_EQ(ids.count(u','), kSheetMaxRows - 1);
    ASSERT_EQ(notices.size(), 1);
    EXPECT_EQ(notices[0], "Only the first 200000 rows of the file were read.|Notice|5000");
}

TEST(SheetColumns, LettersAndReferences) {
    // Column letters have no zero digit: after Z (25) comes AA (26), and the two-letter names end
    // at 26 + 26 * 26 - 1 = 701.
    const std::pair<int, const char*> cases[] = {{0, "A"},   {8, "I"},    {13, "N"},   {25, "Z"},
                                                 {26, "AA"}, {701, "ZZ"}, {702, "AAA"}};
    for (const auto& [n, letters] : cases) {
        EXPECT_EQ(sheet_column_letters(n), letters);
        EXPECT_EQ(sheet_reference_column(QString(letters) + "12"), n);
    }
    // A reference without letters, or with four of them, names no column and gives -1.
    EXPECT_EQ(sheet_reference_column("12"), -1);
    EXPECT_EQ(sheet_reference_column("ABCD1"), -1);
}

namespace {

// A legacy ".xls" file as a spreadsheet program writes it: a compound file holding one
// "Workbook" stream of BIFF8 records (globals with the sheet's place and the shared strings,
// then the sheet's cells as shared-string labels).
class TXlsWriter {
public:
    // rows of strings; an empty string leaves its cell out. extra: records put in the globals
    // after their BOF.
    static QByteArray make(const QList<QStringList>& rows, const QByteArray& extra = {}) {
        // Distinct strings in the order of their first use; the cells written below refer to them
        // by position in this list.
        QStringList strings;
        for (const QStringList& r : rows)
            for (const QString& s : r)
                if (!s.isEmpty() && !strings.contains(s)) strings << s;
        QByteArray sst;
        put32(sst, quint32(strings.size()));
        put32(sst, quint32(strings.size()));
        for (const QString& s : strings) {
            put16(sst, quint16(s.size()));
            sst += char(1);  // UTF-16 characters
            for (QChar ch : s) put16(sst, ch.unicode());
        }
        const QByteArray name = "Sheet1";
        QByteArray globals = bof(0x0005) + extra + record(0x0042, le16(1200));
        // BOUNDSHEET comes before the sheet but must state where it starts, so the offset is
        // summed up in advance: this record (4 + 8 + name), then the shared strings with their
        // 4-byte header, then the 4-byte end record. For the rows user_id and kim01 that is 26 +
        // 18 = 44, then 44 + 4 + 38 + 4 = 90. A record added to the globals after this point must
        // be added to the sum.
        const qsizetype sheet_place = globals.size() + 4 + 8 + name.size();
        const qsizetype sheet_start = sheet_place + 4 + sst.size() + 4;
        QByteArray bound = le32(quint32(sheet_start));
        bound += char(0);
        bound += char(0);
        bound += char(name.size());
        bound += char(0);  // 8-bit characters
        bound += name;
        globals += record(0x0085, bound) + record(0x00FC, sst) + record(0x000A, {});
        QByteArray sheet = bof(0x0010);
        // First row and the row after the last, then the same for the columns, so the ends are
        // counts and not last indexes.
        QByteArray dim = le32(0) + le32(quint32(rows.size())) + le16(0);
        qsizetype cols = 0;
        for (const QStringList& r : rows) cols = std::max(cols, r.size());
        dim += le16(quint16(cols)) + le16(0);
        sheet += record(0x0200, dim);
        for (qsizetype r = 0; r < rows.size(); ++r)
            for (qsizetype c = 0; c < rows[r].size(); ++c) {
                if (rows[r][c].isEmpty()) continue;
                sheet += record(0x00FD, le16(quint16(r)) + le16(quint16(c)) + le16(0) +
                                            le32(quint32(strings.indexOf(rows[r][c]))));
            }
        sheet += record(0x000A, {});
        return compound(globals + sheet);
    }
    // An Excel 5 book ("Book" stream, BIFF5): strings are bytes of the code page the book
    // names, here 949, in LABEL cells.
    static QByteArray make_excel5(const QList<QStringList>& rows) {
        const QByteArray name = "Sheet1";
        QByteArray globals = bof(0x0005, 0x0500) + record(0x0042, le16(949));
        // The same sum for the older layout: the record has no byte for the character width and no
        // shared strings follow, which gives 26 + 4 + 6 + 1 + 6 + 4 = 47.
        const qsizetype sheet_start = globals.size() + 4 + 6 + 1 + name.size() + 4;
        globals += record(0x0085, le32(quint32(sheet_start)) + QByteArray(2, '\0') +
                                      char(name.size()) + name) +
                   record(0x000A, {});
        QByteArray sheet = bof(0x0010, 0x0500);
        for (qsizetype r = 0; r < rows.size(); ++r)
            for (qsizetype c = 0; c < rows[r].size(); ++c) {
                // The length written below counts bytes, not characters: a name of two Hangul
                // syllables takes four bytes in code page 949.
                const QByteArray text = to_ansi(rows[r][c]);
                sheet += record(0x0204, le16(quint16(r)) + le16(quint16(c)) + le16(0) +
                                            le16(quint16(text.size())) + text);
            }
        return compound(globals + sheet + record(0x000A, {}), "Book");
    }

    // Type, body length, body. The length field has 16 bits and nothing here splits a longer body,
    // so a body must stay below 65,536 bytes. It is public because the enciphered case builds its
    // own record.
    static QByteArray record(quint16 type, const QByteArray& body) {
        return le16(type) + le16(quint16(body.size())) + body;
    }

private:
    // Low byte first whatever the host's byte order: 0x0809 becomes 09 08.
    static QByteArray le16(quint16 v) {
        QByteArray b(2, '\0');
        b[0] = char(v & 0xFF);
        b[1] = char(v >> 8);
        return b;
    }
    static QByteArray le32(quint32 v) { return le16(quint16(v & 0xFFFF)) + le16(quint16(v >> 16)); }
    static void put16(QByteArray& b, quint16 v) { b += le16(v); }
    static void put32(QByteArray& b, quint32 v) { b += le32(v); }
    // Kind 0x0005 opens the globals and 0x0010 a sheet; version 0x0600 is BIFF8 and 0x0500 BIFF5.
    // With its header the record is 20 bytes, a size the patch offsets in the hostile-file test
    // count on.
    static QByteArray bof(quint16 kind, quint16 version = 0x0600) {
        return record(0x0809, le16(version) + le16(kind) + le16(0x0DBB) + le16(0x07CC) + le32(0) +
                                  le32(0x06));
    }
    // The compound file: header, one FAT sector, one directory sector, the stream's sectors
    // (at least 4,096 bytes, so no mini stream is needed).
    static QByteArray compound(QByteArray stream, const QString& name = "Workbook") {
        if (stream.size() < 4096) stream += QByteArray(4096 - stream.size(), '\0');
        // Rounds up to whole 512-byte sectors; the shortest padded stream, 4,096 bytes, gives 8.
        const int sectors = int((stream.size() + 511) / 512);
        stream += QByteArray(sectors * 512 - stream.size(), '\0');
        QByteArray head;
        head += QByteArray::fromHex("D0CF11E0A1B11AE1") + QByteArray(16, '\0');
        // The 9 and the 6 are powers of two: sectors of 512 bytes and mini sectors of 64.
        head +=
            le16(0x003E) + le16(0x0003) + le16(0xFFFE) + le16(9) + le16(6) + QByteArray(6, '\0');
        // One FAT sector, the directory in sector 1, and neither mini FAT nor further FAT lists.
        // The 4096 is the size below which a stream would belong in the mini stream, hence the
        // padding above.
        head += le32(0) + le32(1) + le32(1) + le32(0) + le32(4096) + le32(0xFFFFFFFE) + le32(0) +
                le32(0xFFFFFFFE) + le32(0);
        head += le32(0);  // the FAT lies in sector 0
        while (head.size() < 512) head += le32(0xFFFFFFFF);
        // An entry tells which sector follows its own. Sector 0 is marked as the FAT itself, and
        // sector 1, the directory, ends its chain at once.
        QByteArray fat = le32(0xFFFFFFFD) + le32(0xFFFFFFFE);
        // Part i of the stream lies in sector 2 + i, so its entry points to 3 + i, and the last
        // one ends the chain. The single FAT sector has 128 entries, two of them taken, so the
        // stream may have at most 126 sectors, or 64,512 bytes.
        for (int i = 0; i < sectors; ++i)
            fat += le32(i + 1 < sectors ? quint32(3 + i) : 0xFFFFFFFE);
        while (fat.size() < 512) fat += le32(0xFFFFFFFF);
        // Builds one 128-byte directory entry. The name has 64 bytes including its closing zero,
        // so it may have at most 31 characters. The name length falls at byte 64, the start sector
        // at 116 and the size at 120, where the hostile cases patch them.
        const auto entry = [](const QString& name, char type, quint32 child, quint32 start,
                              quint32 size) {
            QByteArray e;
            for (QChar ch : name) e += le16(ch.unicode());
            e += QByteArray(64 - e.size(), '\0');
            // The length is in bytes and counts the closing zero: "Book" gives 10.
            e += le16(quint16((name.size() + 1) * 2));
            e += type;
            e += char(1);  // black
            e += le32(0xFFFFFFFF) + le32(0xFFFFFFFF) + le32(child);
            e += QByteArray(16 + 4 + 16, '\0');
            e += le32(start) + le32(size) + le32(0);
            return e;
        };
        // The root's child is entry 1, the book's stream, which starts in sector 2.
        QByteArray dir = entry("Root Entry", 5, 1, 0xFFFFFFFE, 0) +
                         entry(name, 2, 0xFFFFFFFF, 2, quint32(stream.size()));
        // Two unused entries fill the sector. Their sibling and child numbers are set to "none",
        // because zero would point at the root entry.
        while (dir.size() < 512) {
            QByteArray unused(128, '\0');
            unused.replace(68, 12, QByteArray(12, char(0xFF)));
            dir += unused;
        }
        // The order fixes the sector numbers used above: FAT at byte 512, directory at 1024,
        // stream at 1536.
        return head + fat + dir + stream;
    }
};

}  // namespace

TEST_F(SheetsTest, LegacyXlsFilesAreReadFromTheirRecords) {
    const QString file = path("users.xls");
    // The empty third cell is left out of the file, so Seoul must land in the fourth field by its
    // column number.
    write_file(file, TXlsWriter::make({{"user_id", "name"},
                                       {"kim01", QStringLiteral("김철수"), "", "Seoul"},
                                       {"", "no id"},
                                       {"lee02"}}));
    take_rows();
    QStringList rows;
    ASSERT_TRUE(import_excel_user_list(nullptr, file, rows)) << notices.join(" ").toStdString();
    EXPECT_EQ(rows, (QStringList{QStringLiteral("kim01|김철수||Seoul|||||"), "lee02||||||||"}));
    EXPECT_EQ(taken.size(), 3);

    // A file that only looks like one.
    write_file(file, QByteArray::fromHex("D0CF11E0A1B11AE1") + QByteArray(600, 'x'));
    // The file made above has 608 bytes, more than the 512-byte header, so it is not refused
    // merely for being too short to hold one.
    notices.clear();
    EXPECT_FALSE(import_excel_user_list(nullptr, file, rows));
    // The list held two rows from the good file and must be emptied by the failed import.
    EXPECT_TRUE(rows.isEmpty());
    ASSERT_EQ(notices.size(), 1);
    EXPECT_TRUE(notices[0].startsWith("The file could not be read (")) << notices[0].toStdString();
}

TEST_F(SheetsTest, AnExcel5BookReadsInItsCodePage) {
    write_file(path("old.xls"), TXlsWriter::make_excel5({{"user_id", QStringLiteral("이름")},
                                                         {"kim01", QStringLiteral("김철수")}}));
    EXPECT_EQ(read_back(path("old.xls"), 2),
              (QList<QStringList>{{"user_id", QStringLiteral("이름")},
                                  {"kim01", QStringLiteral("김철수")}}));
}

TEST_F(SheetsTest, HostileLegacyFilesAreRefusedWithTheirReason) {
    // The made file: header, the sector table in sector 0, the directory in sector 1 (the
    // book's stream entry second), the stream from sector 2 at byte 1536; in the stream the
    // globals' BOF (20 bytes), CODEPAGE (6), BOUNDSHEET (18), then the shared strings.
    const QByteArray good = TXlsWriter::make({{"user_id"}, {"kim01"}});
    // The bytes are taken by value, so good stays unchanged and a case differs from it in its one
    // patched field.
    const auto put32 = [](QByteArray b, qsizetype at, quint32 v) {
        for (int i = 0; i < 4; ++i) b[at + i] = char(v >> (8 * i));
        return b;
    };
    const auto put16 = [](QByteArray b, qsizetype at, quint16 v) {
        b[at] = char(v);
        b[at + 1] = char(v >> 8);
        return b;
    };
    // Cutting at 1,700 bytes keeps 164 bytes of the stream, and its records end at byte 160. What
    // no longer holds is the 4,096-byte size in the directory, so that is the reason expected
    // there.
    const struct {
        const char* what;
        QByteArray bytes;
        const char* error;
    } cases[] = {
        {"no sector table", put32(good, 0x2C, 0), "malformed sector table"},
        {"sector size", put16(good, 0x1E, 20), "unknown sector size"},
        {"stream starts past the end", put32(good, 1024 + 128 + 116, 0x7FFFFFF0),
         "a stream's sectors are broken"},
        {"stream longer than the file", put32(good, 1024 + 128 + 120, 0x7FFFFFF0),
         "a stream is longer than the file"},
        {"record past the stream", put16(good, 1536 + 44 + 2, 0xFFFF), "the file is cut short"},
        {"sheet outside the stream", put32(good, 1536 + 26 + 4, 0x00FFFFFF),
         "the file holds no readable sheet"},
        {"cut in the middle", good.left(1700), "a stream is longer than the file"},
        {"enciphered",
         TXlsWriter::make({{"user_id"}}, TXlsWriter::record(0x002F, QByteArray(6, 1))),
         "the file is protected by a password"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        write_file(path("bad.xls"), c.bytes);
        TNY_sheet_table table;
        QString error;
        EXPECT_FALSE(read_sheet_file(path("bad.xls"), 2, table, error));
        EXPECT_TRUE(error.contains(QLatin1String(c.error))) << error.toStdString();
        EXPECT_TRUE(table.rows.isEmpty());
    }
    // The unchanged file reads; so does one whose root entry states a name far longer than an
    // entry holds (a length once read as it stood, past a buffer on the stack).
    for (const QByteArray& bytes : {good, put16(good, 1024 + 64, 0xFFFE)}) {
        write_file(path("good.xls"), bytes);
        // The file has one column and two are asked for, so the rows come back padded with an
        // empty field.
        EXPECT_EQ(read_back(path("good.xls"), 2),
                  (QList<QStringList>{{"user_id", ""}, {"kim01", ""}}));
    }
}
