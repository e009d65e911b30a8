// The readers of the imports: the first sheet of an ".xlsx" file through libzip and the XML
// reader (cells by their types and number formats, formulas by their stored results), and the
// choice of the reader by the file's first bytes. Every cell is read as text, trimmed.
//
// Why the ".xlsx" reader looks only inside the archive: the sheet and the shared strings are
// found through the workbook's relationships, and a relationship may point outside the
// package (TargetMode "External") or climb out of it with ".."; such a target is refused, so
// a file can never make the import open anything but its own entries. Entries are inflated
// with the caps of the zip guard, counted on the bytes actually inflated.
#include <zip.h>

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <memory>

#include "core/zip_extract.h"
#include "net/xml_reader.h"
#include "sheets/excel_support.h"

namespace {

// Discarding closes the archive without writing anything back, which fits one opened only for
// reading.
struct TZipClose {
    void operator()(zip_t* z) const { zip_discard(z); }
};
using zip_ptr = std::unique_ptr<zip_t, TZipClose>;

// The archive's entries, read whole within the caps.
class TPackage {
public:
    // Opens the archive and checks the number of entries before any is read. After a refusal the
    // handle stays with zip_ and is closed when the package goes.
    bool open(const QString& path, QString& error) {
        int code = 0;
        zip_.reset(zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code));
        if (!zip_) {
            // zip_open reports only a number; libzip needs an error object to turn it into words,
            // and that object has to be finished again.
            zip_error_t e;
            zip_error_init_with_code(&e, code);
            error = QString::fromUtf8(zip_error_strerror(&e));
            zip_error_fini(&e);
            return false;
        }
        if (zip_get_num_entries(zip_.get(), 0) > limits_.max_entries) {
            error = QStringLiteral("too many entries");
            return false;
        }
        return true;
    }
    // Call only after open succeeded. Flags of 0 ask for the exact name, upper and lower case
    // included.
    [[nodiscard]] bool has(const QString& name) const {
        return zip_name_locate(zip_.get(), name.toUtf8().constData(), 0) >= 0;
    }
    // The entry's bytes; false when it is missing, unreadable or over a cap.
    bool read(const QString& name, QByteArray& out, QString& error) {
        const zip_int64_t index = zip_name_locate(zip_.get(), name.toUtf8().constData(), 0);
        if (index < 0) {
            error = QStringLiteral("no entry ") + name;
            return false;
        }
        zip_file_t* f = zip_fopen_index(zip_.get(), zip_uint64_t(index), 0);
        if (!f) {
            error = QStringLiteral("unreadable entry ") + name;
            return false;
        }
        // Emptied first because the caller reuses one buffer for all entries.
        out.clear();
        char buf[65536];
        bool ok = true;
        for (;;) {
            const zip_int64_t n = zip_fread(f, buf, sizeof buf);
            if (n < 0) {
                error = QStringLiteral("unreadable entry ") + name;
                ok = false;
                break;
            }
            if (n == 0) break;
            // The sum runs over every read of this package, so many middling entries hit the total
            // cap just as one huge entry hits its own. Both are checked before the append, so out
            // never grows past the entry cap.
            total_ += n;
            if (out.size() + n > limits_.max_entry_bytes || total_ > limits_.max_total_bytes) {
                error = QStringLiteral("entry too large: ") + name;
                ok = false;
                break;
            }
            out.append(buf, qsizetype(n));
        }
        // The loop leaves by break and never by return, so the entry is closed after an error as
        // well.
        zip_fclose(f);
        return ok;
    }

private:
    zip_ptr zip_;
    TNY_zip_limits limits_;
    qint64 total_ = 0;
};

// Some programs write "x:row" where others write "row"; comparing without the prefix reads both.
QString local_name(const QString& tag) {
    const qsizetype colon = tag.indexOf(u':');
    return colon < 0 ? tag : tag.mid(colon + 1);
}

// The value of the attribute whose name, without its prefix, is name.
QString attribute(const TAttrList& attrs, const QString& name) {
    for (int i = 0; i < attrs.Count(); ++i)
        if (local_name(attrs.Name(i)) == name) return attrs.Value(i);
    return {};
}

// A relationship target inside the package, relative to base ("xl/"); empty when it leaves
// the package.
QString package_path(const QString& base, const QString& target) {
    // With base "xl/", "worksheets/sheet1.xml" gives "xl/worksheets/sheet1.xml", "/xl/styles.xml"
    // gives "xl/styles.xml" and "../a.xml" gives "a.xml", while "../../a.xml" gives an empty text.
    QString path = target;
    // Has to come before the split, or a ".." written with backslashes would pass as part of a
    // name.
    path.replace(u'\\', u'/');
    if (path.contains(QStringLiteral("://"))) return {};
    path = path.startsWith(u'/') ? path.mid(1) : base + path;
    QStringList kept;
    for (const QString& part : path.split(u'/')) {
        if (part.isEmpty() || part == QStringLiteral(".")) continue;
        if (part == QStringLiteral("..")) {
            if (kept.isEmpty()) return {};
            kept.removeLast();
            continue;
        }
        kept << part;
    }
    return kept.join(u'/');
}

// Collects the attributes of the elements of one name, in document order.
class TAttrSink : public TNY_xml_part_sink {
public:
    // attrs must be the list of the parser that runs the scan: start reads the current element's
    // attributes through this reference.
    TAttrSink(const TAttrList& attrs, QString tag, QStringList names)
        : attrs_(attrs), tag_(std::move(tag)), names_(std::move(names)) {}
    void start(const QString& name, int, bool) override {
        if (local_name(name) != tag_) return;
        QStringList values;
        // One value is added per name asked for, empty when absent, so callers may index rel[3] or
        // book[0][0] without checking the length.
        for (const QString& n : names_) values << attribute(attrs_, n);
        found << values;
    }
    void text(const QString&, bool) override {}
    void end(const QString&) override {}
    QList<QStringList> found;

private:
    const TAttrList& attrs_;
    QString tag_;
    QStringList names_;
};

// Runs a scan of its own for each call. Broken XML is not reported here; it shows only as fewer
// elements found, so callers test for an empty list.
QList<QStringList> element_attributes(const QByteArray& xml, const QString& tag,
                                      const QStringList& names) {
    TNY_xml_parser parser;
    TAttrSink sink(parser.XmlScan().CurAttr, tag, names);
    parser.scan_xml_parts(QString::fromUtf8(xml), true, sink);
    return sink.found;
}

// The shared strings: each "si" is its "t" texts joined, phonetic runs left out.
class TSharedStrings : public TNY_xml_part_sink {
public:
    // The flags say where the scan stands: text counts only inside a "t" within an "si" and
    // outside any phonetic run.
    void start(const QString& name, int, bool empty) override {
        const QString n = local_name(name);
        if (n == u"sst") {
            in_sst_ = !empty;
            if (empty) closed = true;
        } else if (n == u"si") {
            if (empty) {
                // An empty item still takes its place in the list. Cells name strings by position,
                // so skipping it would shift every later one: after "a", "" and "b", index 2 must
                // give "b".
                strings << QString();
            } else {
                in_si_ = true;
                current_.clear();
            }
        } else if (n == u"rPh" && !empty) {
            // A phonetic run holds a "t" of its own; taking it would mix the reading aid into the
            // cell's text.
            ++phonetic_;
        } else if (n == u"t" && !empty && in_si_ && phonetic_ == 0) {
            in_t_ = true;
        }
    }
    void text(const QString& content, bool) override {
        // Text in several formatted runs arrives in pieces: "Hel" and "lo" become "Hello".
        if (in_t_) current_ += content;
    }
    void end(const QString& name) override {
        const QString n = local_name(name);
        if (n == u"t") {
            in_t_ = false;
        } else if (n == u"rPh") {
            if (phonetic_ > 0) --phonetic_;
        } else if (n == u"si" && in_si_) {
            strings << current_;
            in_si_ = false;
        } else if (n == u"sst" && in_sst_) {
            // Stays false when the part breaks off early, which is how read_xlsx_file notices a
            // cut list.
            closed = true;
        }
    }
    QStringList strings;
    bool closed = false;

private:
    bool in_sst_ = false, in_si_ = false, in_t_ = false;
    int phonetic_ = 0;
    QString current_;
};

// The number format of each cell format ("xf" of "cellXfs", by position) and the codes of
// the book's own number formats.
class TStyles : public TNY_xml_part_sink {
public:
    // The list belongs to styles_parser in read_xlsx_file, so that same parser must scan the
    // styles and outlive this object.
    explicit TStyles(const TAttrList& attrs) : attrs_(attrs) {}
    void start(const QString& name, int, bool empty) override {
        const QString n = local_name(name);
        if (n == u"cellXfs") {
            // "xf" elements also stand in other lists, such as "cellStyleXfs". Only those of
            // "cellXfs" are what a cell's style index counts, so the others must not be added.
            in_xfs_ = !empty;
        } else if (n == u"xf" && in_xfs_) {
            xf_formats << attribute(attrs_, QStringLiteral("numFmtId")).toInt();
        } else if (n == u"numFmt") {
            codes.insert(attribute(attrs_, QStringLiteral("numFmtId")).toInt(),
                         attribute(attrs_, QStringLiteral("formatCode")));
        }
    }
    void text(const QString&, bool) override {}
    void end(const QString& name) override {
        if (local_name(name) == u"cellXfs") in_xfs_ = false;
    }
    // What the cell format of the index shows.
    [[nodiscard]] TNY_sheet_number_kind kind(int xf) const {
        // An index outside the list reads as a plain number, which also covers a book without
        // styles, where the list is empty.
        if (xf < 0 || xf >= xf_formats.size()) return snk_number;
        // Formats the book does not define itself have no code here, so an empty code goes along
        // and the id has to decide.
        return sheet_number_kind(xf_formats[xf], codes.value(xf_formats[xf]));
    }
    QList<int> xf_formats;
    QHash<int, QString> codes;
    // Set from the workbook part, not the styles; it is kept here because the cells need it
    // together with the number kind.
    bool date_1904 = false;

private:
    const TAttrList& attrs_;
    bool in_xfs_ = false;
};

// The cells of one sheet.
class TSheetCells : public TNY_xml_part_sink {
public:
    // Holds references only: the strings, the styles and the table must outlive the scan, and the
    // first two must be complete before it starts.
    TSheetCells(const TAttrList& attrs, const QStringList& strings, const TStyles& styles,
                int columns, TNY_sheet_table& table)
        : attrs_(attrs), strings_(strings), styles_(styles), columns_(columns), table_(table) {}

    void start(const QString& name, int, bool empty) override {
        const QString n = local_name(name);
        if (n == u"worksheet") {
            if (empty) closed = true;
        } else if (n == u"row") {
            // Every row starts with exactly columns_ empty texts, so cells missing from the file
            // read as empty and callers can index any column asked for.
            row_ = QStringList(columns_);
            column_ = -1;
            const int number = attribute(attrs_, QStringLiteral("r")).toInt();
            // A row without a number follows the one before. The number only serves the references
            // in unresolved: row 5 right after row 2 is still the next entry in the table.
            row_number_ = number > 0 ? number : row_number_ + 1;
            // Relies on the parser not calling end for an empty element; otherwise the row would
            // be added twice.
            if (empty) end_row();
        } else if (n == u"c") {
            const int col = sheet_reference_column(attribute(attrs_, QStringLiteral("r")));
            // Empty cells are often left out of the file, so the reference decides the column:
            // "C3" gives 2, and a cell without a reference after it gives 3.
            column_ = col >= 0 ? col : column_ + 1;
            type_ = attribute(attrs_, QStringLiteral("t"));
            style_ = attribute(attrs_, QStringLiteral("s")).toInt();
            value_.clear();
            formula_ = false;
            in_cell_ = !empty;
        } else if ((n == u"v" || n == u"t") && !empty && in_cell_) {
            // "v" holds a stored value and "t" the text of an inline string. A formula's own text
            // is not collected, as neither is open then.
            in_text_ = true;
        } else if (n == u"f" && in_cell_) {
            // Also set for an empty "f", as cells sharing a formula have one with no text.
            formula_ = true;
        }
    }
    void text(const QString& content, bool) override {
        if (in_text_) value_ += content;
    }
    void end(const QString& name) override {
        const QString n = local_name(name);
        if (n == u"v" || n == u"t") {
            in_text_ = false;
        } else if (n == u"c" && in_cell_) {
            in_cell_ = false;
            end_cell();
        } else if (n == u"row") {
            end_row();
        } else if (n == u"worksheet") {
            closed = true;
        }
    }

    bool closed = false;
    QString fault;

private:
    // Turns the collected text into the cell's value by its type. Types not named below, such as
    // formula text and inline strings, keep their text and are only trimmed.
    void end_cell() {
        QString value = value_;
        if (type_ == u"s") {
            bool ok = false;
            const int index = value.trimmed().toInt(&ok);
            if (!ok || index < 0 || index >= strings_.size()) {
                // The first fault is kept and the scan goes on; read_xlsx_file then drops the
                // whole table. This check comes before the column test, so a bad index in a column
                // nobody asked for also stops the import.
                if (fault.isEmpty()) fault = QStringLiteral("a cell names no shared string");
                return;
            }
            value = strings_[index];
        } else if (type_ == u"b") {
            value = value.trimmed() == u"1" ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
        } else if (type_ == u"d") {
            // An ISO date and time: the date alone when the time is midnight.
            value = value.trimmed().replace(u'T', u' ');
            // The zone mark goes first so the midnight test can match: "2024-03-05T00:00:00Z"
            // becomes "2024-03-05 00:00:00" and then "2024-03-05".
            if (value.endsWith(u'Z')) value.chop(1);
            if (value.endsWith(QStringLiteral(" 00:00:00"))) value.chop(9);
        } else if (type_.isEmpty() || type_ == u"n") {
            value = value.trimmed();
            if (formula_ && value.isEmpty()) {
                // A formula the writing program never calculated: no result to give.
                if (column_ >= 0 && column_ < columns_)
                    table_.unresolved
                        << sheet_column_letters(column_) + QString::number(row_number_);
            } else if (!value.isEmpty()) {
                bool ok = false;
                const double number = value.toDouble(&ok);
                const TNY_sheet_number_kind kind = styles_.kind(style_);
                // A plain whole number keeps its digits as written, since a double would round a
                // long one such as an 18-digit id. Dates, fractions and exponents like "1.5E+3"
                // need the conversion.
                if (ok && (kind != snk_number || value.contains(u'.') ||
                           value.contains(u'e', Qt::CaseInsensitive)))
                    value = sheet_number_text(number, kind, styles_.date_1904);
            }
        }
        // Cells beyond the columns asked for are dropped here.
        if (column_ >= 0 && column_ < columns_) row_[column_] = value.trimmed();
    }
    void end_row() {
        // Rows past the cap are left out but the scan runs on, because the sheet's end must still
        // be seen for the file to count as whole. The header row counts toward the cap.
        if (table_.rows.size() >= kSheetMaxRows) {
            table_.capped = true;
            return;
        }
        table_.rows << row_;
    }
    const TAttrList& attrs_;
    const QStringList& strings_;
    const TStyles& styles_;
    int columns_;
    TNY_sheet_table& table_;
    QStringList row_;
    // column_ counts from 0, with -1 before the first cell of a row; row_number_ counts from 1 as
    // the file does.
    int column_ = -1, style_ = 0, row_number_ = 0;
    QString type_, value_;
    bool in_cell_ = false, in_text_ = false, formula_ = false;
};

}  // namespace

QString sheet_column_letters(int column) {
    QString letters;
    // Letters have no zero, hence the n - 1 at each step. Column 27 starts as n = 28: 27 % 26
    // gives "B", then n = 1 gives "A", so the result is "AB". Column 25 gives "Z" and stops.
    for (int n = column + 1; n > 0; n = (n - 1) / 26) letters.prepend(QChar(u'A' + (n - 1) % 26));
    return letters;
}

// The reverse of sheet_column_letters, reading up to the first character that is no letter: "AB12"
// runs 1, then 1 * 26 + 2 = 28, and returns 27. Without leading letters it returns -1, and the
// caller counts on from the previous cell.
int sheet_reference_column(const QString& reference) {
    int column = 0;
    int letters = 0;
    for (const QChar ch : reference) {
        const char16_t c = ch.toUpper().unicode();
        if (c < u'A' || c > u'Z') break;
        // The format's last column is XFD, so a fourth letter cannot be valid; stopping here also
        // keeps the sum from overflowing.
        if (++letters > 3) return -1;
        column = column * 26 + (c - u'A' + 1);
    }
    return letters ? column - 1 : -1;
}

// Goes from the workbook to its relationships, then to the strings and styles, and reads the sheet
// last, because its cells refer to both. Any failure leaves the table empty.
bool read_xlsx_file(const QString& file_path, int columns, TNY_sheet_table& table, QString& error) {
    table = {};
    TPackage package;
    if (!package.open(file_path, error)) return false;

    // The first sheet and the shared strings, through the workbook's relationships.
    QString sheet_path = QStringLiteral("xl/worksheets/sheet1.xml");
    QString strings_path, styles_path = QStringLiteral("xl/styles.xml");
    TNY_xml_parser styles_parser;
    TStyles styles(styles_parser.XmlScan().CurAttr);
    QByteArray xml;
    // An archive without a workbook part falls back on the usual paths for sheet and styles, but
    // has no shared strings, so a cell that names one ends the import.
    if (package.has(QStringLiteral("xl/workbook.xml"))) {
        if (!package.read(QStringLiteral("xl/workbook.xml"), xml, error)) return false;
        const QList<QStringList> sheets =
            element_attributes(xml, QStringLiteral("sheet"), {QStringLiteral("id")});
        if (sheets.isEmpty()) {
            error = QStringLiteral("the workbook names no sheet");
            return false;
        }
        // The first sheet is the first the workbook lists, whatever its entry is called; the id
        // leads to the entry through the relationships.
        const QString rid = sheets.first().first();
        const QList<QStringList> book =
            element_attributes(xml, QStringLiteral("workbookPr"), {QStringLiteral("date1904")});
        styles.date_1904 =
            !book.isEmpty() && (book[0][0] == u"1" || book[0][0].toLower() == u"true");
        if (!package.read(QStringLiteral("xl/_rels/workbook.xml.rels"), xml, error)) return false;
        const QList<QStringList> rels =
            element_attributes(xml, QStringLiteral("Relationship"),
                               {QStringLiteral("Id"), QStringLiteral("Type"),
                                QStringLiteral("Target"), QStringLiteral("TargetMode")});
        bool found = false;
        for (const QStringList& rel : rels) {
            const bool external =
                rel[3].compare(QStringLiteral("External"), Qt::CaseInsensitive) == 0;
            // An empty path marks a refused target. For the sheet that is an error; for strings or
            // styles the target is passed over and the earlier value stays.
            const QString path = external ? QString() : package_path(QStringLiteral("xl/"), rel[2]);
            if (rel[0] == rid) {
                if (path.isEmpty()) {
                    error = QStringLiteral("the sheet lies outside the file");
                    return false;
                }
                sheet_path = path;
                found = true;
            } else if (rel[1].endsWith(QStringLiteral("/sharedStrings")) && !path.isEmpty()) {
                // Only the end of the type is compared, as its beginning differs between the two
                // variants of the format.
                strings_path = path;
            } else if (rel[1].endsWith(QStringLiteral("/styles")) && !path.isEmpty()) {
                styles_path = path;
            }
        }
        if (!found) {
            error = QStringLiteral("the sheet's relationship is missing");
            return false;
        }
    }

    QStringList strings;
    if (!strings_path.isEmpty() && package.has(strings_path)) {
        if (!package.read(strings_path, xml, error)) return false;
        TNY_xml_parser parser;
        TSharedStrings sink;
        parser.scan_xml_parts(QString::fromUtf8(xml), true, sink);
        // A cut list would leave indexes pointing at nothing, so the import stops here with a
        // clearer message than a cell's fault.
        if (!sink.closed) {
            error = QStringLiteral("the shared strings are malformed");
            return false;
        }
        strings = sink.strings;
    }

    // Without the styles every number reads as a number.
    if (package.has(styles_path)) {
        if (!package.read(styles_path, xml, error)) return false;
        // Must be styles_parser, whose attribute list styles reads; with another parser every
        // format would be looked up in the wrong list.
        styles_parser.scan_xml_parts(QString::fromUtf8(xml), true, styles);
    }

    if (!package.read(sheet_path, xml, error)) return false;
    TNY_xml_parser parser;
    TSheetCells sink(parser.XmlScan().CurAttr, strings, styles, columns, table);
    parser.scan_xml_parts(QString::fromUtf8(xml), true, sink);
    if (!sink.closed || !sink.fault.isEmpty()) {
        error = sink.fault.isEmpty() ? QStringLiteral("the sheet is malformed") : sink.fault;
        // The scan has already added rows by now; clearing them keeps half a sheet from reaching
        // the caller.
        table = {};
        return false;
    }
    return true;
}

bool read_sheet_file(const QString& file_path, int columns, TNY_sheet_table& table,
                     QString& error) {
    table = {};
    QFile f(file_path);
    if (!QFileInfo(file_path).isFile() || !f.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("no such file: ") + file_path;
        return false;
    }
    // The content says what the file is: an export named ".xls" may hold an ".xlsx" book.
    const QByteArray head = f.read(8);
    // The readers open the file again by its path, so this handle is finished with after the first
    // bytes.
    f.close();
    bool ok;
    if (head.startsWith("PK\x03\x04") || head.startsWith("PK\x05\x06"))
        ok = read_xlsx_file(file_path, columns, table, error);
    else if (head.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"))
        ok = read_xls_file(file_path, columns, table, error);
    else
        ok = read_csv_file(file_path, columns, table, error);
    // Applies to all three readers. Rows of empty cells still count as rows here; import_rows
    // leaves out those without a first value.
    if (ok && table.rows.isEmpty()) {
        error = QStringLiteral("the file holds nothing");
        ok = false;
    }
    // Whatever a reader left behind on failure is dropped, so a false result comes with an empty
    // table.
    if (!ok) table = {};
    return ok;
}
