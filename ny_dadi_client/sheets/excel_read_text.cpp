// The readers' text forms: CSV files as spreadsheet programs save them, and a cell's number
// as the spreadsheet shows it (dates and times by the cell's number format).
//
// Why a CSV file with a NUL is refused: the importers pick the reader by the first bytes, so
// any file that is neither a zip nor a compound file comes here; a picture or a document
// renamed to ".csv" must not become contacts made of its bytes.
#include <QDate>
#include <QFile>
#include <QStringDecoder>
#include <cmath>

#include "platform/ansi_codec.h"
#include "sheets/excel_support.h"

namespace {

// The text of the file's bytes: UTF-8 (with or without a byte-order mark) or UTF-16 by its
// mark; bytes that are not valid UTF-8 are read in the ANSI code page, as a Korean spreadsheet
// program saves CSV.
QString csv_text_of(const QByteArray& bytes) {
    if (bytes.startsWith("\xEF\xBB\xBF")) return QString::fromUtf8(bytes.mid(3));
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        QStringDecoder utf16(bytes.startsWith("\xFF\xFE") ? QStringDecoder::Utf16LE
                                                          : QStringDecoder::Utf16BE);
        return utf16(bytes.mid(2));
    }
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(bytes);
    if (utf8.hasError()) text = from_ansi(bytes);
    return text;
}

// The letters of a format code that show a part of a date or a time, with the quoted texts,
// escaped characters, fills, paddings and bracketed colours and conditions left out; elapsed
// time ("[h]") counts as a time.
QString format_letters(const QString& code) {
    QString section = code;
    // Only the first section (positive numbers) says what the cell shows.
    for (qsizetype i = 0, quoted = 0; i < section.size(); ++i) {
        if (section[i] == u'"') quoted ^= 1;
        if (section[i] == u'\\') ++i;
        if (!quoted && i < section.size() && section[i] == u';') {
            section.truncate(i);
            break;
        }
    }
    QString letters;
    for (qsizetype i = 0; i < section.size(); ++i) {
        const QChar c = section[i];
        if (c == u'"') {
            while (++i < section.size() && section[i] != u'"') {
            }
        } else if (c == u'\\' || c == u'_' || c == u'*') {
            ++i;
        } else if (c == u'[') {
            const qsizetype close = section.indexOf(u']', i);
            const QString inner = section.mid(i + 1, close < 0 ? -1 : close - i - 1).toLower();
            if (!inner.isEmpty() && (inner[0] == u'h' || inner[0] == u'm' || inner[0] == u's') &&
                inner.count(inner[0]) == inner.size())
                letters += u'h';
            if (close < 0) break;
            i = close;
        } else {
            letters += c.toLower();
        }
    }
    letters.remove(QStringLiteral("general"));
    letters.remove(QStringLiteral("am/pm"));
    letters.remove(QStringLiteral("a/p"));
    return letters;
}

}  // namespace

TNY_sheet_number_kind sheet_number_kind(int format_id, const QString& code) {
    if ((format_id >= 14 && format_id <= 17) || (format_id >= 27 && format_id <= 31) ||
        format_id == 36 || (format_id >= 50 && format_id <= 58))
        return snk_date;
    if ((format_id >= 18 && format_id <= 21) || (format_id >= 32 && format_id <= 35) ||
        (format_id >= 45 && format_id <= 47))
        return snk_time;
    if (format_id == 22) return snk_date_time;
    if (format_id < 164 && code.isEmpty()) return snk_number;
    const QString letters = format_letters(code);
    const bool date = letters.contains(u'y') || letters.contains(u'd');
    const bool time = letters.contains(u'h') || letters.contains(u's');
    if (date && time) return snk_date_time;
    if (date) return snk_date;
    if (time) return snk_time;
    // "mmm" alone is a month.
    return letters.contains(u'm') ? snk_date : snk_number;
}

QString sheet_number_text(double value, TNY_sheet_number_kind kind, bool date_1904) {
    if (kind != snk_number && std::isfinite(value) && value >= 0 && value < 2958466) {
        qint64 days = qint64(std::floor(value));
        qint64 seconds = std::llround((value - double(days)) * 86400.0);
        if (seconds >= 86400) {
            ++days;
            seconds -= 86400;
        }
        // The 1900 system counts a 29 February 1900 that never was: serials below it are one
        // day later than the plain count from 1899-12-30.
        QDate base = date_1904 ? QDate(1904, 1, 1) : QDate(1899, 12, 30);
        if (!date_1904 && days < 60) base = base.addDays(1);
        const QString date = base.addDays(days).toString(QStringLiteral("yyyy-MM-dd"));
        const QString time = QStringLiteral("%1:%2:%3")
                                 .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
                                 .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
                                 .arg(seconds % 60, 2, 10, QLatin1Char('0'));
        if (kind == snk_date) return date;
        if (kind == snk_time) return time;
        return date + u' ' + time;
    }
    if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e15)
        return QString::number(qint64(value));
    return QString::number(value, 'g', 15);
}

void read_csv_text(const QString& text, int columns, TNY_sheet_table& table) {
    QStringList fields;
    QString field;
    bool quoted = false;      // inside a quoted field
    bool was_quoted = false;  // the current field began with a quote
    bool blank = true;        // the row so far holds nothing but blanks, unquoted
    const auto end_field = [&] {
        fields << field;
        field.clear();
        was_quoted = false;
    };
    const auto end_row = [&] {
        end_field();
        const bool empty = blank && fields.size() == 1;
        if (!empty && !table.capped) {
            if (table.rows.size() >= kSheetMaxRows) {
                table.capped = true;
            } else {
                QStringList cells(columns);
                for (int i = 0; i < columns && i < fields.size(); ++i)
                    cells[i] = fields[i].trimmed();
                table.rows << cells;
            }
        }
        fields.clear();
        blank = true;
    };
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n && !table.capped; ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == u'"') {
                if (i + 1 < n && text[i + 1] == u'"') {
                    field += u'"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n') {
                // A line break inside a cell is one "\n", however the file ends its lines.
            } else {
                field += c;
            }
            continue;
        }
        if (c == u'"' && field.trimmed().isEmpty() && !was_quoted) {
            // Blanks before the opening quote are no part of the value.
            field.clear();
            quoted = was_quoted = true;
            blank = false;
        } else if (c == u',') {
            end_field();
            blank = false;
        } else if (c == u'\n' || c == u'\r') {
            if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n') ++i;
            end_row();
        } else {
            field += c;
            if (!c.isSpace()) blank = false;
        }
    }
    // The last row, with or without its line end; an open quote runs to the end of the file.
    if (!table.capped && (!field.isEmpty() || !fields.isEmpty() || was_quoted)) end_row();
}

bool read_sheet_bytes(const QString& file_path, QByteArray& bytes, QString& error) {
    QFile f(file_path);
    if (!f.open(QIODevice::ReadOnly)) {
        error = f.errorString();
        return false;
    }
    if (f.size() > kMaxSheetFileBytes) {
        error = QStringLiteral("the file is too large");
        return false;
    }
    bytes = f.readAll();
    return true;
}

bool read_csv_file(const QString& file_path, int columns, TNY_sheet_table& table, QString& error) {
    table = {};
    QByteArray bytes;
    if (!read_sheet_bytes(file_path, bytes, error)) return false;
    const QString text = csv_text_of(bytes);
    if (text.contains(QChar(0))) {
        error = QStringLiteral("the file is no spreadsheet and no text");
        return false;
    }
    read_csv_text(text, columns, table);
    if (table.rows.isEmpty()) {
        error = QStringLiteral("the file holds nothing");
        return false;
    }
    return true;
}
